#include "mail/MimeMessage.h"
#include "mail/SmtpClient.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include "ClosedPort.h"
#include "MailTestPeers.h"
#include "SlowNameLookup.h"

namespace {
// Serves both as the SMTP password and as the OTP pass phrase behind the expected OTP and SKEY
// answers.
const QString OtpPassPhrase = QStringLiteral("This is a test.");

MimeMessage testMessage()
{
    MimeMessage message;
    message.messageId = "<kvx20110315143005A9I8H6L1ABHW678H832@local>";
    message.date = QDateTime::currentDateTime();
    message.from = {"absender@example.org", "absender@example.org"};
    message.recipients = {{"", "empfaenger@example.org"}};
    message.subject = "Test";
    // Lines begin with one dot, two dots and a lone dot, so the body is only sent intact if dots
    // are stuffed.
    message.addTextPart(".Punkt am Zeilenanfang\r\n..\r\n.\r\nEnde\r\n");
    return message;
}

// order collects the names of the signals that carry no count; begin and lastWork hold byte counts
// and stay -1 until their signal fires.
struct Events {
    QStringList order;
    qint64 begin = -1;
    qint64 lastWork = -1;
};

// The lambdas capture events by reference, so events must outlive the client's connections.
void record(SmtpClient& client, Events& events)
{
    QObject::connect(&client, &SmtpClient::connected, [&] { events.order.append("connected"); });
    QObject::connect(&client, &SmtpClient::workBegin, [&](qint64 n) { events.order.append("workBegin"); events.begin = n; });
    QObject::connect(&client, &SmtpClient::work, [&](qint64 n) { events.lastWork = n; });
    QObject::connect(&client, &SmtpClient::workEnd, [&] { events.order.append("workEnd"); });
    QObject::connect(&client, &SmtpClient::disconnected, [&] { events.order.append("disconnected"); });
}

void configure(SmtpClient& client, int port, SMTPAuthentificationType type, const QString& user, const QString& password)
{
    client.setHost("127.0.0.1");
    client.setPort(port);
    client.setAuthenticationType(type);
    client.setUsername(user);
    client.setPassword(password);
    client.setConnectTimeout(5000);
    client.setReadTimeout(5000);
    // With all mechanisms enabled, each case is limited only by what the server announces and by
    // the user name.
    client.setSaslMechanisms({SaslMechanism::CramSha1, SaslMechanism::CramMd5, SaslMechanism::Skey, SaslMechanism::Otp,
                              SaslMechanism::Anonymous, SaslMechanism::External, SaslMechanism::Login,
                              SaslMechanism::Plain});
}

class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        // Trusts the test CA; certificates signed otherwise still fail, as the cases with
        // untrusted certificates show.
        qputenv("TRALVISYNC_CA_FILE", Certificates().caFile.toLocal8Bit());
    }

    // --otp-response comes last so that a test can replace its value through arguments.last().
    QStringList scriptedArguments(const QString& mode, const QString& auth = QString(), bool trusted = true)
    {
        const TestCertificates& c = Certificates();
        return {"--mode", mode, "--cert", trusted ? c.serverCert : c.untrustedCert, "--key",
                trusted ? c.serverKey : c.untrustedKey, "--auth", auth, "--user", "tester", "--password", OtpPassPhrase,
                "--otp-response", "x"};
    }
};
}

TEST_F(SmtpClientTest, SaslMechanismsAuthenticateInTheirOrder)
{
    // Rows give the mechanisms the server announces, the user name, the AUTH events expected, and
    // for OTP and SKEY the answer the server demands.
    const struct { QString offered; QString user; QStringList expected; QByteArray otp; } cases[] = {
        {"CRAM-MD5", "tester", {"AUTH CRAM-MD5 ok"}, ""},
        {"CRAM-SHA1", "tester", {"AUTH CRAM-SHA1 ok"}, ""},
        {"ANONYMOUS", "", {"AUTH ANONYMOUS ok"}, ""},
        {"EXTERNAL", "", {"AUTH EXTERNAL ok"}, ""},
        {"OTP", "tester", {"AUTH OTP ok"}, "50fe1962c4965880"},
        {"SKEY", "tester", {"AUTH SKEY ok"}, "c5e612776e6c237a"},
        // PLAIN is tried first; its refusal moves on to the next announced one.
        {"CRAM-SHA1 PLAIN", "tester", {"AUTH PLAIN refused", "AUTH CRAM-SHA1 ok"}, ""},
        // Without a user name only ANONYMOUS and EXTERNAL are usable.
        {"CRAM-MD5 ANONYMOUS", "", {"AUTH ANONYMOUS ok"}, ""},
    };
    for (const auto& c : cases) {
        QStringList arguments = scriptedArguments("normal", c.offered);
        // Overwrites the --otp-response value with this row's expected answer.
        arguments.last() = QString::fromLatin1(c.otp);
        PeerServer server("scripted_smtp.py", arguments);
        ASSERT_TRUE(server.started());
        SmtpClient client;
        configure(client, server.port(), satSASL, c.user, OtpPassPhrase);
        const bool sent = client.connectToServer() && client.send(testMessage());
        EXPECT_TRUE(sent) << c.offered.toStdString() << ": " << client.errorText().toStdString();
        client.disconnectFromServer();
        // Keeps only events that name a mechanism after AUTH, in the order the server saw them.
        QStringList authEvents = server.events().filter(QRegularExpression("^AUTH [A-Z]"));
        EXPECT_EQ(authEvents, c.expected) << c.offered.toStdString();
    }
}

TEST_F(SmtpClientTest, SaslFailsWhenNothingIsUsableOrAllAreRefused)
{
    // Rows: only unknown mechanisms offered, a mechanism that needs a user name but has none, and
    // known mechanisms with a wrong password. The first two fail before any attempt, the last
    // after every offer is refused.
    const struct { QString offered; QString user; QString password; QString error; } cases[] = {
        {"GSSAPI NTLM", "tester", OtpPassPhrase, "kein verwendbares Anmeldeverfahren"},
        {"CRAM-MD5", "", OtpPassPhrase, "kein verwendbares Anmeldeverfahren"},
        {"CRAM-MD5 CRAM-SHA1", "tester", "falsch", "Anmeldung am SMTP-Server"},
    };
    for (const auto& c : cases) {
        PeerServer server("scripted_smtp.py", scriptedArguments("normal", c.offered));
        ASSERT_TRUE(server.started());
        SmtpClient client;
        configure(client, server.port(), satSASL, c.user, c.password);
        EXPECT_FALSE(client.connectToServer() && client.send(testMessage()));
        EXPECT_TRUE(client.errorText().contains(c.error)) << client.errorText().toStdString();
        client.disconnectFromServer();
        EXPECT_TRUE(server.events().filter("MAIL").isEmpty());
    }
}

TEST_F(SmtpClientTest, TransmitsTheMailDotStuffedWithItsEvents)
{
    PeerServer server("scripted_smtp.py", scriptedArguments("normal"));
    ASSERT_TRUE(server.started());
    SmtpClient client;
    configure(client, server.port(), satNone, "", "");
    Events events;
    record(client, events);
    const MimeMessage message = testMessage();
    ASSERT_TRUE(client.connectToServer() && client.send(message)) << client.errorText().toStdString();
    client.disconnectFromServer();

    // The expected bytes come from writing the same message to a buffer. The server's DATA event
    // must carry their size and SHA-256, so the dot-stuffed lines arrived unchanged.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    message.writeTo(buffer);
    const QByteArray mail = buffer.data();
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(mail, QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(server.events().contains(QStringLiteral("DATA %1 %2").arg(mail.size()).arg(digest)))
        << server.events().join('|').toStdString();
    // workBegin reports the total size, and the last work signal reports that same total.
    EXPECT_EQ(events.order, QStringList({"connected", "workBegin", "workEnd", "disconnected"}));
    EXPECT_EQ(events.begin, mail.size());
    EXPECT_EQ(events.lastWork, mail.size());
    // TLS came before anything of the mail.
    const QStringList seen = server.events();
    EXPECT_LT(seen.indexOf("TLS"), seen.indexOf("MAIL"));
}

TEST_F(SmtpClientTest, MisbehavingServersEndInAClearError)
{
    // Rows give the server mode, whether its certificate is trusted, part of the expected error,
    // and whether workEnd fired. Only refuse-data rejects after the whole body was sent, so only
    // it sees workEnd.
    const struct { QString mode; bool trusted; QString error; bool workEnded; } cases[] = {
        {"silent", true, "Zeitüberschreitung", false},
        {"garbage", true, "Ungültige Antwort", false},
        {"long-line", true, "länger als 1000 Zeichen", false},
        {"endless-reply", true, "mehr als 100 Zeilen", false},
        {"no-starttls", true, "bietet kein STARTTLS an", false},
        {"refuse-starttls", true, "hat STARTTLS abgelehnt: 454", false},
        {"starttls-injection", true, "vor dem TLS-Handshake", false},
        {"normal", false, "TLS-Verbindung", false},
        {"drop-in-data", true, "unterbrochen", false},
        {"refuse-data", true, "nicht angenommen: 554 Message refused", true},
    };
    for (const auto& c : cases) {
        PeerServer server("scripted_smtp.py", scriptedArguments(c.mode, QString(), c.trusted));
        ASSERT_TRUE(server.started());
        SmtpClient client;
        configure(client, server.port(), satNone, "", "");
        // Only the silent server has to run into the time-out; the others
        // answer, however slowly a loaded machine lets them.
        client.setReadTimeout(c.mode == "silent" ? 500 : 20000);
        Events events;
        record(client, events);
        MimeMessage message = testMessage();
        // Enough data that a dropped connection is noticed while sending.
        message.addTextPart(QString(16 * 1024 * 1024, 'x'));
        EXPECT_FALSE(client.connectToServer() && client.send(message)) << c.mode.toStdString();
        EXPECT_TRUE(client.errorText().contains(c.error)) << c.mode.toStdString() << ": " << client.errorText().toStdString();
        EXPECT_EQ(events.order.contains("workEnd"), c.workEnded) << c.mode.toStdString();
        client.disconnectFromServer();
        // A server that drops during DATA has already seen MAIL, so that mode is left out of the
        // check for no MAIL.
        if (!c.workEnded && c.mode != "drop-in-data") {
            EXPECT_TRUE(server.events().filter("MAIL").isEmpty()) << c.mode.toStdString();
        }
        // disconnected must fire once for each connected, in failing cases too.
        EXPECT_EQ(events.order.count("disconnected"), events.order.count("connected")) << c.mode.toStdString();
    }
}

TEST_F(SmtpClientTest, CertificateForAnotherHostIsRefused)
{
    const TestCertificates& c = Certificates();
    // The certificate belongs to another host, so it must be refused even though it comes from the
    // test setup.
    PeerServer server("scripted_smtp.py", {"--mode", "normal", "--cert", c.otherHostCert, "--key", c.otherHostKey});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    configure(client, server.port(), satNone, "", "");
    EXPECT_FALSE(client.connectToServer() && client.send(testMessage()));
    EXPECT_TRUE(client.errorText().contains("TLS-Verbindung")) << client.errorText().toStdString();
    client.disconnectFromServer();
    EXPECT_TRUE(server.events().filter("MAIL").isEmpty());
}

TEST_F(SmtpClientTest, ClosedPortAndMissingConnectionFail)
{
    // 0 means no closed port could be found, and the test stops.
    const int port = ClosedPort();
    ASSERT_NE(port, 0);
    SmtpClient client;
    configure(client, port, satNone, "", "");
    EXPECT_FALSE(client.connectToServer());
    EXPECT_TRUE(client.errorText().contains("ist fehlgeschlagen")) << client.errorText().toStdString();
    // send without a connection fails instead of connecting on its own.
    EXPECT_FALSE(client.send(testMessage()));
    client.disconnectFromServer();
}

TEST_F(SmtpClientTest, ConnectWaitsForLateServersAndSlowNameLookups)
{
    // Rows give mode, host, connect time-out and expected error; late-accept and a 1.5 s lookup
    // must both succeed within 30 s.
    const struct { QString mode; QString host; int connectTimeout; QString error; } cases[] = {
        // The server's listen queue is full: the connection stands after about a second.
        {"late-accept", "127.0.0.1", 30000, ""},
        {"normal", SlowHostName(1500), 30000, ""},
        // A lookup slower than the time-out ends in a time-out.
        {"normal", SlowHostName(3000), 500, "Zeitüberschreitung nach 500 Millisekunden"},
    };
    for (const auto& c : cases) {
        PeerServer server("scripted_smtp.py", scriptedArguments(c.mode));
        ASSERT_TRUE(server.started());
        SmtpClient client;
        configure(client, server.port(), satNone, "", "");
        client.setHost(c.host);
        client.setConnectTimeout(c.connectTimeout);
        const bool connected = client.connectToServer();
        EXPECT_EQ(connected, c.error.isEmpty()) << c.host.toStdString() << ": " << client.errorText().toStdString();
        EXPECT_TRUE(client.errorText().contains(c.error)) << client.errorText().toStdString();
        client.disconnectFromServer();
        // EHLO reaches the server exactly when the connection succeeded.
        EXPECT_EQ(server.events().contains("EHLO"), connected) << c.host.toStdString();
    }
}

// "SSL/TLS": TLS from the first byte (RFC 8314), with the same checks of the
// certificate as after STARTTLS, and no STARTTLS inside it.
TEST_F(SmtpClientTest, ImplicitTlsSpeaksTlsFromTheFirstByte)
{
    const TestCertificates& certificates = Certificates();
    const struct { const char* name; QString cert, key; bool sent; } cases[] = {
        {"trusted", certificates.serverCert, certificates.serverKey, true},
        {"untrusted", certificates.untrustedCert, certificates.untrustedKey, false},
        {"other host", certificates.otherHostCert, certificates.otherHostKey, false},
    };
    for (const auto& c : cases) {
        PeerServer server("scripted_smtp.py", {"--mode", "normal", "--implicit-tls", "--cert", c.cert, "--key", c.key});
        ASSERT_TRUE(server.started());
        SmtpClient client;
        configure(client, server.port(), satNone, "", "");
        // Implicit TLS skips the plain greeting and STARTTLS, yet untrusted and other-host
        // certificates are still refused.
        client.setImplicitTls(true);
        const bool sent = client.connectToServer() && client.send(testMessage());
        EXPECT_EQ(sent, c.sent) << c.name << ": " << client.errorText().toStdString();
        if (!c.sent) {
            EXPECT_TRUE(client.errorText().contains("Die TLS-Verbindung zum SMTP-Server")) << client.errorText().toStdString();
        }
        client.disconnectFromServer();
        const QStringList events = server.events();
        EXPECT_EQ(events.contains("MAIL"), c.sent) << c.name;
        // No STARTTLS may appear inside a connection that is already TLS.
        EXPECT_FALSE(events.contains("STARTTLS")) << c.name;
    }
}

// A reply whose every line comes in time but that never ends in time: the
// read time-out bounds the whole reply, not each line.
TEST_F(SmtpClientTest, AReplyTakesAtMostTheReadTimeOutAsAWhole)
{
    PeerServer server("scripted_smtp.py", scriptedArguments("dripping-reply"));
    ASSERT_TRUE(server.started());
    SmtpClient client;
    configure(client, server.port(), satNone, "", "");
    // 1.5 s for the whole reply, although each line of the dripping reply arrives quickly enough
    // on its own.
    client.setReadTimeout(1500);
    EXPECT_FALSE(client.connectToServer() && client.send(testMessage()));
    EXPECT_TRUE(client.errorText().contains("Zeitüberschreitung")) << client.errorText().toStdString();
    client.disconnectFromServer();
}

// Qt's own reasons are English; the user reads German ones.
TEST_F(SmtpClientTest, NetworkErrorsAreToldInGerman)
{
    const int port = ClosedPort();
    ASSERT_NE(port, 0);
    SmtpClient client;
    configure(client, port, satNone, "", "");
    EXPECT_FALSE(client.connectToServer());
    // The whole text is checked, so an English reason passed through from Qt would fail; the port
    // comes from ClosedPort.
    EXPECT_EQ(client.errorText(), QStringLiteral("Die Verbindung zum SMTP-Server 127.0.0.1:%1 ist fehlgeschlagen: "
                                                 "Die Gegenstelle hat die Verbindung abgewiesen.")
                                      .arg(port));
    client.disconnectFromServer();
}
