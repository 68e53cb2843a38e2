/*
 * Runs SendMail end to end against local SMTP peer processes and checks what arrives there. The
 * checks cover envelope, headers, parts, authentication events, diagnostic log lines, and the
 * status texts and message boxes recorded by the test front end. The fixture starts a server per
 * test and points the account settings at its port through useServer. It then reads back the
 * server's JSON view of each numbered mail and its event list. Tests change settings through
 * account before calling SendMail, and SetUp and TearDown set the SMTP time-out override to 0, so
 * the 500 ms that one test sets does not reach another. The last tests call the report handlers
 * and the settings selectors directly, without a server.
 */
#include "mail/MailSelectors.h"
#include "mail/SendMail.h"
#include "mail/SmtpReportHandlers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QProcess>

#include "MailTestFixture.h"

namespace {
// Given both to the server and to the account; later checks search the log and the saved copy for
// it, in plain form and in base64.
const QString Password = QStringLiteral("Geheim-7xQ!pw");

// Hex SHA-256 of a file's content; a file that cannot be opened gives the digest of empty input,
// not an error.
QString sha256OfFile(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Set in the child process that measures the memory of a large mail.
constexpr char StreamingChildVariable[] = "TRALVISYNC_STREAMING_CHILD";
// Ten minutes in milliseconds, the limit for the child process that sends the large mail.
constexpr int ChildTimeout = 600000;

// Peak resident set size of this process in KiB, read from the VmHWM line of /proc/self/status.
// When the line is missing, the empty capture converts to 0.
qint64 peakResidentKiB()
{
    const QString status = ReadTextFile("/proc/self/status");
    const QRegularExpressionMatch m = QRegularExpression("VmHWM:\\s+(\\d+) kB").match(status);
    return m.captured(1).toLongLong();
}

class SendMailTest : public MailTestFixture {
protected:
    void SetUp() override
    {
        MailTestFixture::SetUp();
        SetSmtpTimeoutForTesting(0);
    }
    void TearDown() override
    {
        SetSmtpTimeoutForTesting(0);
        MailTestFixture::TearDown();
    }

    // Starts the SMTP peer script with the fixture's user and password and points the account at
    // its port with no authentication. With starttls the script gets a certificate, trusted or
    // untrusted; without one it offers no STARTTLS. smtputf8 makes it announce that extension.
    // Callers that want authentication call useServer again.
    std::unique_ptr<PeerServer> startServer(bool starttls = true, bool trusted = true, bool smtputf8 = false)
    {
        const TestCertificates& c = Certificates();
        QStringList arguments = {"--user", "tester", "--password", Password};
        if (smtputf8)
            arguments += "--smtputf8";
        if (starttls)
            arguments += {"--cert", trusted ? c.serverCert : c.untrustedCert, "--key", trusted ? c.serverKey : c.untrustedKey};
        auto server = std::make_unique<PeerServer>("aiosmtpd_server.py", arguments);
        EXPECT_TRUE(server->started());
        useServer(server->port());
        return server;
    }

    // Writes port, authentication type, user and password into the account settings; the defaults
    // mean no authentication and no user.
    static void useServer(int port, SMTPAuthentificationType type = satNone, const QString& user = QString(),
                          const QString& password = Password)
    {
        account([&](ProjectSettings& s) {
            s.MailAccount.SMTPPort = port;
            s.MailAccount.SMTPAuthentification = type;
            s.MailAccount.Username = user;
            s.MailAccount.Password = password;
        });
    }

    // Index of the first line at or after from that starts with prefix, or -1; used to check that
    // log lines come in order.
    static int indexOf(const QStringList& lines, const QString& prefix, int from = 0)
    {
        for (int i = from; i < lines.size(); ++i)
            if (lines[i].startsWith(prefix))
                return i;
        return -1;
    }
};
}

TEST_F(SendMailTest, DeliversAValidReportMailThroughStartTls)
{
    // The display name with umlauts must stay out of the envelope: MAIL FROM and Reply-To carry
    // only the bare address.
    account([](ProjectSettings& s) { s.MailAccount.Sender = QString::fromUtf8("Jürgen Müller <absender@example.org>"); });
    auto server = startServer();
    useServer(server->port(), satDefault, "tester");
    EXPECT_TRUE(SendMail());
    EXPECT_TRUE(appState().MailSent);
    EXPECT_TRUE(appState().MailFinished);

    const QJsonObject mail = server->mail(1);
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_TRUE(mail["tls"].toBool());
    EXPECT_EQ(mail["login"].toString(), "tester");
    EXPECT_EQ(mail["mail_from"].toString(), "absender@example.org");
    // The two recipients are not set by this test, so they come from the fixture's settings; both
    // reach the envelope and the To header.
    EXPECT_EQ(mail["rcpt_tos"].toArray(), QJsonArray({"eins@example.org", "zwei@example.org"}));
    EXPECT_EQ(mail["to"].toArray(), QJsonArray({"eins@example.org", "zwei@example.org"}));
    EXPECT_EQ(mail["reply_to"].toArray(), QJsonArray({"absender@example.org"}));
    EXPECT_EQ(mail["subject"].toString(), QString::fromUtf8("Report Erfolgreich – Grüße"));
    EXPECT_TRUE(mail["message_id"].toString().startsWith("<kvx"));
    EXPECT_TRUE(mail["date_ok"].toBool());
    EXPECT_EQ(mail["content_type"].toString(), "multipart/mixed");
    EXPECT_EQ(mail["defects"].toArray(), QJsonArray());

    const QJsonArray parts = mail["parts"].toArray();
    ASSERT_EQ(parts.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject text = parts[i].toObject();
        EXPECT_EQ(text["content_type"].toString(), "text/plain");
        EXPECT_EQ(text["charset"].toString(), "utf-8");
        EXPECT_EQ(text["disposition"].toString(), "inline");
        // Both text parts carry the same UTF-8 body, with its indentation and trailing blanks kept
        // and CRLF line ends.
        EXPECT_EQ(text["text"].toString(), QString::fromUtf8("Hallo,\r\n  eingerückt ohne Platzhalter  \r\nErgebnis: Erfolgreich\r\n"));
    }
    const QJsonObject attachment = parts[2].toObject();
    EXPECT_EQ(attachment["disposition"].toString(), "attachment");
    EXPECT_EQ(attachment["filename"].toString(), "Tralvisync-Report.log");
    // The attachment's digest must equal that of the report log on disk, so it arrived byte for
    // byte.
    EXPECT_EQ(attachment["sha256"].toString(), sha256OfFile(appState().ReportLogPath));

    // Nothing of the mail or the login before TLS.
    const QStringList events = server->events();
    // Exactly one event may show tls=False; a login or mail command sent before the handshake
    // would add a second.
    EXPECT_EQ(events.filter("tls=False").size(), 1) << events.join('|').toStdString(); // the first EHLO only
    // satDefault with a user name authenticates with LOGIN.
    EXPECT_TRUE(events.contains("AUTH LOGIN ok"));
}

TEST_F(SendMailTest, DiagnosticLinesFollowTheStepsAndNeverHoldThePassword)
{
    auto server = startServer();
    useServer(server->port(), satSASL, "tester");
    ASSERT_TRUE(SendMail());
    const QStringList lines = debugLines();
    // The head of the debug log must match exactly: a line of 62 asterisks, then server, user,
    // type and port, with no line for the password.
    const QStringList head = {QString(62, '*'), "  Starte SendMail", "   SMTPServer : 127.0.0.1",
                              "   SMTPUsername : tester", "   SMTPAuthenticationType : satSASL",
                              QStringLiteral("   SMTPPort : %1").arg(server->port())};
    ASSERT_GE(lines.size(), head.size());
    EXPECT_EQ(lines.mid(0, head.size()), head);
    int at = int(head.size());
    // These prefixes must appear in this order, with other lines allowed between them, because
    // each search starts where the previous one matched.
    for (const QString& prefix : QStringList{"   Messages-ID : <kvx", "   From : absender@example.org",
                                  "   Mailto : eins@example.org, zwei@example.org", "   Attachement : ",
                                  "   EmailMessage als temp. Datei gespeichert in : \"", "   Mailsize : ",
                                  "   Starte SMTP.Sendmail", "    SMTP.Connected : Connected", "    SMTP.Status : ",
                                  "    SMTP.WorkBegin : (", "    SMTP.Work : Sende ... (", "    SMTP.WorkEnd : ",
                                  "    SMTP.Sendmail : OK", "    SMTP.Disonnected : Disonnected", "  Ende SendMail"}) {
        const int found = indexOf(lines, prefix, at);
        EXPECT_GE(found, at) << prefix.toStdString();
        // max keeps at from falling back to -1 when a prefix is missing, so one failure does not
        // hide the order of the rest.
        at = std::max(at, found);
    }
    EXPECT_EQ(lines.last(), "  Ende SendMail");
    // The connected handler logs exactly once per SendMail.
    EXPECT_EQ(lines.filter(QRegularExpression("^    SMTP\\.Connected")).size(), 1);
    EXPECT_TRUE(server->events().contains("AUTH PLAIN ok"));
    const QString mailSize = QString::number(appState().MailSize);
    EXPECT_TRUE(lines.contains("    SMTP.WorkBegin : (" + mailSize + " Bytes )"));
    EXPECT_TRUE(lines.contains("    SMTP.Work : Sende ... (" + mailSize + " Bytes gesendet)"));
    // The status bar gets both the sent and the total count, while the log line has only the sent
    // count.
    EXPECT_TRUE(ui.statusTexts.contains("Sende ... (" + mailSize + " Bytes  von " + mailSize + " gesendet)"));
    EXPECT_EQ(ui.progressMaximum, appState().MailSize);
    EXPECT_FALSE(ui.progressHidden);

    // The password is in no diagnostic line and in no saved copy.
    EXPECT_FALSE(ReadTextFile(DebugLogPath()).contains(Password));
    // SendMail leaves exactly one temporary copy of the message. It must hold neither the password
    // nor the password alone in base64.
    ASSERT_EQ(tempCopies().size(), 1);
    const QString copy = ReadTextFile(tempPath(tempCopies().first()));
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_FALSE(copy.contains(Password));
    EXPECT_FALSE(copy.contains(QString::fromLatin1(Password.toUtf8().toBase64())));
}

TEST_F(SendMailTest, AuthenticationTypes)
{
    // Rows give the settings type, user and password, whether the mail arrives, and the AUTH
    // events the server must log. A wrong password makes LOGIN fail, and then nothing is sent.
    const struct { SMTPAuthentificationType type; QString user; QString password; bool sent; QStringList auth; } cases[] = {
        {satNone, "tester", Password, true, {}},
        {satDefault, "", Password, true, {}},           // no user name: no AUTH at all
        {satDefault, "tester", Password, true, {"AUTH LOGIN ok"}},
        {satSASL, "tester", Password, true, {"AUTH PLAIN ok"}},
        {satDefault, "tester", "falsch", false, {"AUTH LOGIN refused"}},
        {satSASL, "", Password, false, {}},             // nothing usable without a user name
    };
    for (const auto& c : cases) {
        // A fresh server per row, so that mail(1) and the event list belong to that row alone.
        auto server = startServer();
        useServer(server->port(), c.type, c.user, c.password);
        EXPECT_EQ(SendMail(), c.sent) << int(c.type) << " " << c.user.toStdString();
        EXPECT_EQ(server->events().filter("AUTH"), c.auth) << int(c.type) << " " << c.user.toStdString();
        EXPECT_EQ(!server->mail(1).isEmpty(), c.sent);
    }
}

TEST_F(SendMailTest, SenderNamesWithCommasStayOneReplyToEntry)
{
    // Quoted and unquoted display names with a comma must both stay one address; splitting at the
    // comma would give two Reply-To entries.
    for (const char* sender : {"\"Müller, Jörg\" <j@example.org>", "Müller, Jörg <j@example.org>"}) {
        account([&](ProjectSettings& s) { s.MailAccount.Sender = QString::fromUtf8(sender); });
        auto server = startServer();
        ASSERT_TRUE(SendMail()) << sender;
        const QJsonObject mail = server->mail(1);
        EXPECT_EQ(mail["reply_to"].toArray(), QJsonArray({"j@example.org"})) << sender;
        EXPECT_EQ(mail["reply_to_names"].toArray(), QJsonArray({QString::fromUtf8("Müller, Jörg")})) << sender;
        EXPECT_EQ(mail["from"].toArray(), QJsonArray({"j@example.org"})) << sender;
        EXPECT_EQ(mail["defects"].toArray(), QJsonArray()) << sender;
    }
}

TEST_F(SendMailTest, ControlCharactersInHeaderSettingsAreRefused)
{
    // Each row puts a CR, an LF or another control character into one header setting; field is the
    // German field name that the error message quotes.
    const struct { QString field; std::function<void(TMailAccount&)> edit; } cases[] = {
        {"Absender", [](TMailAccount& a) { a.Sender = "absender@example.org\rBcc: fremd@example.org"; }},
        {"Absender", [](TMailAccount& a) { a.Sender = "Name\x01 <absender@example.org>"; }},
        {"Empfänger", [](TMailAccount& a) { a.Receipt = "eins@example.org\nBcc: fremd@example.org"; }},
        {"Betreff", [](TMailAccount& a) { a.Subject = "Report\r\nBcc: fremd@example.org"; }},
    };
    for (const auto& c : cases) {
        QFile::remove(DebugLogPath());
        // All three fields are reset to clean values before the edit, so each row tests only its
        // own field.
        account([&](ProjectSettings& s) {
            s.MailAccount.Sender = "absender@example.org";
            s.MailAccount.Receipt = "eins@example.org";
            s.MailAccount.Subject = "Report";
            c.edit(s.MailAccount);
        });
        auto server = startServer();
        EXPECT_FALSE(SendMail()) << c.field.toStdString();
        // The refusal comes before MAIL FROM, so the server sees no transaction.
        EXPECT_TRUE(server->events().filter("MAIL").isEmpty()) << c.field.toStdString();
        const QString log = ReadTextFile(DebugLogPath());
        const QString error = "Das Feld \"" + c.field + "\" enthält ein Steuerzeichen";
        EXPECT_TRUE(log.contains("    SMTP.Sendmail : Error:" + error)) << log.toStdString();
        // Nothing of the value reaches the diagnostic log.
        EXPECT_FALSE(log.contains("fremd@example.org")) << log.toStdString();
    }
}

TEST_F(SendMailTest, InternationalAddresses)
{
    // Rows give sender, receipt, whether the server announces SMTPUTF8, the expected envelope
    // addresses, and the start of the error when sending must fail.
    const struct { QString sender; QString receipt; bool smtputf8; QString mailFrom; QString rcpt; QString error; } cases[] = {
        // Domains with umlauts go out in their ASCII form.
        {"info@müller.de", "eins@bücher.example", false, "info@xn--mller-kva.de", "eins@xn--bcher-kva.example", ""},
        // A local part with umlauts needs a server that offers SMTPUTF8.
        {"absender@example.org", "jörg@example.org", false, "", "", "Die Adresse \"jörg@example.org\""},
        {"jörg@müller.de", "eins@example.org", false, "", "", "Die Adresse \"jörg@müller.de\""},
        {"jörg@müller.de", "jörg@example.org", true, "jörg@xn--mller-kva.de", "jörg@example.org", ""},
    };
    for (const auto& c : cases) {
        account([&](ProjectSettings& s) {
            s.MailAccount.Sender = c.sender;
            s.MailAccount.Receipt = c.receipt;
        });
        QFile::remove(DebugLogPath());
        auto server = startServer(true, true, c.smtputf8);
        // SendMail succeeds exactly when no error is expected.
        EXPECT_EQ(SendMail(), c.error.isEmpty()) << c.receipt.toStdString();
        const QJsonObject mail = server->mail(1);
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(mail.isEmpty());
            EXPECT_TRUE(server->events().filter("MAIL").isEmpty());
            const QString log = ReadTextFile(DebugLogPath());
            // The error line names the address and mentions SMTPUTF8.
            EXPECT_TRUE(log.contains("    SMTP.Sendmail : Error:" + c.error) && log.contains("SMTPUTF8"))
                << log.toStdString();
            continue;
        }
        EXPECT_EQ(mail["mail_from"].toString().toStdString(), c.mailFrom.toStdString());
        EXPECT_EQ(mail["rcpt_tos"].toArray(), QJsonArray({c.rcpt}));
        // The From and To headers carry the same converted addresses as the envelope.
        EXPECT_EQ(mail["from"].toArray(), QJsonArray({c.mailFrom}));
        EXPECT_EQ(mail["to"].toArray(), QJsonArray({c.rcpt}));
        EXPECT_EQ(mail["smtputf8"].toBool(), c.smtputf8) << c.sender.toStdString();
        EXPECT_EQ(mail["defects"].toArray(), QJsonArray()) << c.sender.toStdString();
    }
}

TEST_F(SendMailTest, ZippedReportArrivesAsOneEntryArchive)
{
    // With CompressReportToZIP the third part becomes a zip archive that holds the log under its
    // own name and carries an archive comment. A null zip_bad_file and a matching digest for the
    // single entry show that the archive is intact.
    account([](ProjectSettings& s) { s.CompressReportToZIP = true; });
    auto server = startServer();
    ASSERT_TRUE(SendMail());
    const QJsonObject zip = server->mail(1)["parts"].toArray()[2].toObject();
    EXPECT_EQ(zip["content_type"].toString(), "application/zip");
    EXPECT_EQ(zip["filename"].toString(), "Tralvisync-Report.zip");
    EXPECT_EQ(zip["zip_entries"].toArray(), QJsonArray({"Tralvisync-Report.log"}));
    EXPECT_EQ(zip["zip_comment"].toString(), "Tralvisync-Report");
    EXPECT_TRUE(zip["zip_bad_file"].isNull());
    EXPECT_EQ(zip["zip_sha256"].toArray(), QJsonArray({sha256OfFile(appState().ReportLogPath)}));
}

TEST_F(SendMailTest, RefusingServersFailWithTheErrorLineAndABoxWhenInteractive)
{
    // Two refusals, a server without STARTTLS and one with an untrusted certificate, each run in
    // auto and in interactive mode.
    const struct { bool starttls; bool trusted; QString error; } cases[] = {
        {false, true, "bietet kein STARTTLS an"},
        {true, false, "TLS-Verbindung"},
    };
    for (const auto& c : cases) {
        for (const bool autoMode : {true, false}) {
            QFile::remove(DebugLogPath());
            ui.messages.clear();
            appState().AutoMode = autoMode;
            auto server = startServer(c.starttls, c.trusted);
            EXPECT_FALSE(SendMail());
            EXPECT_FALSE(appState().MailSent);
            EXPECT_TRUE(server->events().filter("MAIL").isEmpty());
            EXPECT_TRUE(server->mail(1).isEmpty());
            const QStringList lines = debugLines();
            // An error line starts one of two ways, for a refused reply or for a failed TLS
            // handshake; max picks whichever index is not -1.
            const int error = indexOf(lines, "    SMTP.Sendmail : Error:Der SMTP-Server 127.0.0.1:");
            const int tlsError = indexOf(lines, "    SMTP.Sendmail : Error:Die TLS-Verbindung zum SMTP-Server");
            const int found = std::max(error, tlsError);
            ASSERT_GE(found, 0) << lines.join('\n').toStdString();
            EXPECT_TRUE(lines[found].contains(c.error)) << lines[found].toStdString();
            EXPECT_EQ(lines.last(), "  Ende SendMail");
            // The text after the prefix must also be a status text and, in interactive mode, the
            // body of the one message box.
            const QString message = lines[found].mid(QString("    SMTP.Sendmail : Error:").size());
            EXPECT_TRUE(ui.statusTexts.contains(message));
            // Auto mode opens no box; interactive mode opens exactly one, with a fixed caption.
            if (autoMode) {
                EXPECT_TRUE(ui.messages.isEmpty());
            } else {
                ASSERT_EQ(ui.messages.size(), 1);
                EXPECT_EQ(ui.messages.first(), "Folgender Fehler ist aufgetreten:\r" + message);
                EXPECT_EQ(ui.captions.first(), "Tralvisync - Hinweis");
            }
        }
    }
}

TEST_F(SendMailTest, SilentServerTimesOut)
{
    const TestCertificates& c = Certificates();
    PeerServer server("scripted_smtp.py", {"--mode", "silent", "--cert", c.serverCert, "--key", c.serverKey});
    ASSERT_TRUE(server.started());
    useServer(server.port());
    // Shortens the time-out to 500 ms so that this case ends quickly; TearDown sets it back to 0.
    SetSmtpTimeoutForTesting(500);
    EXPECT_FALSE(SendMail());
    EXPECT_GE(indexOf(debugLines(), "    SMTP.Sendmail : Error:Zeitüberschreitung"), 0)
        << debugLines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SendMailTest, SecondMailCarriesNothingOfTheFirst)
{
    auto server = startServer();
    ASSERT_TRUE(SendMail());
    // The second send drops the attachment and changes the receipt. The second mail must show
    // neither, so nothing from the first send may carry over.
    account([](ProjectSettings& s) {
        s.AddReportToMail = false;
        s.MailAccount.Receipt = "dritter@example.org";
    });
    QFile::remove(DebugLogPath());
    ASSERT_TRUE(SendMail());
    const QJsonObject second = server->mail(2);
    // Without the attachment the message is multipart/alternative with its two text parts, not
    // multipart/mixed.
    EXPECT_EQ(second["parts"].toArray().size(), 2);
    EXPECT_EQ(second["content_type"].toString(), "multipart/alternative");
    EXPECT_EQ(second["rcpt_tos"].toArray(), QJsonArray({"dritter@example.org"}));
    // The debug log was removed before the second send, so any attachment line here would come
    // from that send.
    EXPECT_EQ(debugLines().filter("Attachement").size(), 0);
}

TEST_F(SendMailTest, LargeReportLogIsStreamed)
{
    // The peak memory of a process counts from its start, and earlier tests
    // raise it: the mail is sent by a child process that runs this test alone.
    if (!qEnvironmentVariableIsSet(StreamingChildVariable)) {
        // The parent only starts the same executable, filtered to this test and marked by the
        // variable. It forwards the child's output and requires the child to exit normally with
        // code 0.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(StreamingChildVariable, "1");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SendMailTest.LargeReportLogIsStreamed"});
        ASSERT_TRUE(child.waitForFinished(ChildTimeout)) << "the child process did not finish";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << "the child process failed (its output is above)";
        return;
    }

    // Several hundred megabytes: a mail built in memory would hold the log
    // more than once; streamed, the process stays far below one copy.
    constexpr qint64 LogSize = 300LL * 1024 * 1024;
    {
        QFile log(appState().ReportLogPath);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A line is 100 bytes and a block 10486 lines, 1,048,600 bytes. Blocks are written while
        // fewer than LogSize bytes are on disk, which takes 300 blocks and gives 314,580,000
        // bytes.
        const QByteArray line = QByteArray(98, 'r') + "\r\n";
        QByteArray block;
        for (int i = 0; i < 10486; ++i)
            block += line;
        for (qint64 written = 0; written < LogSize; written += block.size())
            ASSERT_EQ(log.write(block), block.size());
    }
    appState().DebugLogging = false;
    const TestCertificates& c = Certificates();
    PeerServer server("scripted_smtp.py", {"--mode", "normal", "--cert", c.serverCert, "--key", c.serverKey});
    ASSERT_TRUE(server.started());
    useServer(server.port());
    ASSERT_TRUE(SendMail());
    EXPECT_GT(appState().MailSize, LogSize);
    // The server logs exactly one DATA event whose byte count equals MailSize, so the whole stream
    // arrived.
    EXPECT_EQ(server.events().filter(QStringLiteral("DATA %1 ").arg(appState().MailSize)).size(), 1);
    // Peak resident memory must stay below half the log size, about 150 MiB.
    EXPECT_LT(peakResidentKiB() * 1024, LogSize / 2);
}

TEST(SmtpReportHandlers, ShowTheirTextsAndSetTheirFlags)
{
    EnsureApplication();
    RecordingFrontEnd ui;
    setFrontEnd(&ui);
    AppState& state = appState();
    state.DebugLogging = false;
    state.MailSent = state.MailFinished = false;

    // With MailSize 5000 the progress text shows sent and total; after it is set to 0, the total
    // is left out.
    state.MailSize = 5000;
    IdSMTPConnected();
    IdSMTPStatus("Verbinde");
    IdSMTPWorkBegin(5000);
    IdSMTPWork(1234);
    state.MailSize = 0;
    IdSMTPWork(1234);
    // Work events alone set neither flag; workEnd sets both, and disconnect sets only
    // MailFinished.
    EXPECT_FALSE(state.MailSent || state.MailFinished);
    IdSMTPWorkEnd();
    EXPECT_TRUE(state.MailSent && state.MailFinished);
    state.MailSent = state.MailFinished = false;
    IdSMTPDisconnected();
    EXPECT_TRUE(state.MailFinished && !state.MailSent);

    // One status text per handler call, in call order; WorkEnd shows an empty text.
    EXPECT_EQ(ui.statusTexts, QStringList({"Connected", "Verbinde", "WorkBegin : AWorkCountMax : (5000 Bytes )",
                                           "Sende ... (1234 Bytes  von 5000 gesendet)", "Sende ... (1234 Bytes gesendet)",
                                           "", "Disonnected"}));
    // Only the first Work call moves the bar, to 1234; the one with MailSize 0 and every other
    // handler give position 0.
    EXPECT_EQ(ui.positions, QList<int>({0, 0, 0, 1234, 0, 0, 0}));
    EXPECT_TRUE(ui.output.isEmpty());
    // Unhooks the recording front end before it goes out of scope.
    setFrontEnd(nullptr);
}

TEST(MailSelectors, EncryptionChoiceSetsItsPortAndAuthTheType)
{
    // Indexes 0, 1 and 2 pick no encryption, SSL/TLS and STARTTLS with ports 25, 465 and 587. Any
    // other index, negative or too large, falls back to STARTTLS on 587.
    const struct { int index; int port; MailEncryption encryption; } cases[] = {
        {0, 25, NoEncryption}, {1, 465, SslTls}, {2, 587, StartTls}, {-1, 587, StartTls}, {3, 587, StartTls},
    };
    for (const auto& c : cases) {
        comboEncryptionChange(c.index);
        EXPECT_EQ(projectModel().settings().MailAccount.SMTPPort, c.port) << c.index;
        EXPECT_EQ(projectModel().settings().MailAccount.SMTPEncryption, c.encryption) << c.index;
    }
    // The authentication combo index is stored directly as the type value.
    for (const int index : {0, 1, 2}) {
        comboSMTPAuthChange(index);
        EXPECT_EQ(projectModel().settings().MailAccount.SMTPAuthentification, index);
    }
    // An index past the last entry, here 7, is stored as satSASL.
    comboSMTPAuthChange(7);
    EXPECT_EQ(projectModel().settings().MailAccount.SMTPAuthentification, satSASL);
}
