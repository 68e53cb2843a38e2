/*
 * Speaks SMTP over a QSslSocket in blocking calls that keep the window alive. Every wait goes
 * through waitUntil, which alternates short socket waits with the front end's event processing
 * until a condition holds, a deadline passes or the socket drops. connectToServer opens the socket
 * (TLS from the start when implicit TLS is set), reads the 220 greeting and sends EHLO. send then
 * upgrades with STARTTLS unless the socket is already encrypted, checks whether an address needs
 * SMTPUTF8, authenticates, sends MAIL FROM and RCPT TO, and streams the mail through a
 * dot-stuffing writer. Each step stores its German message in m_error and returns false, and the
 * && chain in send stops at the first false.
 */
#include "mail/SmtpClient.h"

#include "mail/DotStuffingWriter.h"
#include "mail/MimeMessage.h"
#include "mail/NetworkErrorText.h"
#include "support/FrontEnd.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace {
// A reply of more lines than this is a broken or hostile server.
constexpr int MaxReplyLines = 100;
// Rounds of challenge and response; the longest mechanism (LOGIN) needs two.
constexpr int MaxSaslSteps = 5;
// Waits are cut into slices so the window's events run between them.
constexpr int WaitSlice = 50;
// The socket's send buffer is drained at this mark, so a large attachment
// is never held in memory as a whole.
constexpr qint64 SendBufferLimit = 1024 * 1024;
// Progress is reported each time this much more of the mail is on its way.
constexpr qint64 ProgressStep = 64 * 1024;
// The answer to QUIT is not worth a long wait: the mail is done or failed.
constexpr int QuitTimeout = 2000;

// Counts the bytes of a mail without keeping them.
class ByteCounter : public QIODevice {
public:
    // Opened at construction because writes to a closed QIODevice fail. Unbuffered hands every
    // write straight to writeData, so count is exact as soon as writeTo returns.
    ByteCounter() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    qint64 count = 0;

protected:
    // A write-only sink: every read reports an error.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        // Discards the bytes and keeps only their number, so sendData can announce the mail's size
        // before the server sees any of it.
        count += size;
        return size;
    }
};

// Makes server text fit for an error message: it keeps at most the first 120 bytes and shows every
// byte outside printable ASCII, control and UTF-8 bytes alike, as '?'.
QString printable(const QByteArray& bytes)
{
    QString text;
    for (const char c : bytes.left(120))
        text += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    return text;
}

// Wording for timeouts in German messages: whole seconds when the value divides by 1000, so 30000
// gives "30 Sekunden" and 2500 gives "2500 Millisekunden".
QString duration(int milliseconds)
{
    if (milliseconds % 1000 == 0)
        return QStringLiteral("%1 Sekunden").arg(milliseconds / 1000);
    return QStringLiteral("%1 Millisekunden").arg(milliseconds);
}

// Runs the thread's events until the socket's state changes, at most
// `milliseconds`: the name lookup and the connection attempt make progress
// only there. (waitForConnected would look the name up blocking and give the
// attempt up when its own wait ends.)
void waitForStateChange(QAbstractSocket& socket, int milliseconds)
{
    QEventLoop loop;
    // The timer has the loop as its context, and the loop ends at whichever comes first, the timer
    // or a state change.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QAbstractSocket::stateChanged, &loop, &QEventLoop::quit);
    // ExcludeUserInputEvents keeps clicks and keys from being handled inside this nested loop.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The first address of the envelope or the header whose local part goes
// beyond ASCII, which only a server with SMTPUTF8 takes; empty when none does.
QString internationalAddress(const MimeMessage& message)
{
    // Checks the sender, then the recipients, then the reply-to addresses, and returns the first
    // match so the error text can name it.
    for (const MailAddress& entry : QList<MailAddress>{message.from} + message.recipients + message.replyTo)
        if (NeedsSmtpUtf8(entry.address))
            return entry.address;
    return QString();
}

QByteArray ehloDomain(const QHostAddress& local)
{
    // Without a host name of its own the client names itself by its address.
    if (local.protocol() == QAbstractSocket::IPv6Protocol)
        return "[IPv6:" + local.toString().toLatin1() + ']';
    return '[' + local.toString().toLatin1() + ']';
}
}

SmtpClient::SmtpClient(QObject* parent) : QObject(parent) {}

// abort drops the connection at once without QUIT; only disconnectFromServer takes leave of the
// server.
SmtpClient::~SmtpClient()
{
    if (m_socket)
        m_socket->abort();
}

QString SmtpClient::lastReplyText() const
{
    // Empty when no complete reply has been read since the last connect; otherwise only the first
    // line, decoded as UTF-8.
    return m_lastReply.lines.isEmpty() ? QString() : QString::fromUtf8(m_lastReply.lines.first());
}

// Returns false so a step can end with return fail(...) and its callers just pass the false on;
// only the latest message is kept.
bool SmtpClient::fail(const QString& text)
{
    m_error = text;
    return false;
}

QString SmtpClient::server() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

// The code plus the printable first line, such as "535 Authentication failed", or just the code
// when the text is empty.
QString SmtpClient::describe(const Reply& reply) const
{
    const QString text = reply.lines.isEmpty() ? QString() : printable(reply.lines.first());
    return text.isEmpty() ? QString::number(reply.code) : QString::number(reply.code) + QLatin1Char(' ') + text;
}

// m_open guards this, so status and disconnected are emitted once per connection, however many
// failures notice the loss.
void SmtpClient::noteConnectionLost()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT status(QStringLiteral("Verbindung getrennt."));
    Q_EMIT disconnected();
}

// True once `done` holds; false after `timeout` milliseconds or when the
// connection is gone.
bool SmtpClient::waitUntil(const std::function<bool()>& done, int timeout, const std::function<void(int)>& wait)
{
    // One deadline covers the whole wait, so repeated slices can't stretch it. With a timeout of 0
    // the condition is checked only once.
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        // Checked before each slice, so a dropped socket ends the wait at once instead of using up
        // the rest of the timeout.
        if (m_socket->state() == QAbstractSocket::UnconnectedState || deadline.hasExpired())
            return false;
        // Each slice is at most WaitSlice and shorter near the deadline. For example, 120 ms left
        // gives slices of 50, 50 and 20, with the front end's events run after each.
        wait(int(std::min<qint64>(deadline.remainingTime(), WaitSlice)));
        frontEnd().processEvents();
    }
    return true;
}

// Tells a drop from a timeout by the socket state; only a drop counts as the end of the
// connection.
bool SmtpClient::failWaiting(int timeout)
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        noteConnectionLost();
        return fail(QStringLiteral("Die Verbindung zum SMTP-Server %1 wurde unterbrochen.").arg(server()));
    }
    return fail(QStringLiteral("Zeitüberschreitung: Der SMTP-Server %1 hat nicht innerhalb von %2 geantwortet.")
                    .arg(server(), duration(timeout)));
}

bool SmtpClient::writeBytes(const QByteArray& bytes)
{
    // A write that takes less than the whole array is treated as a lost connection.
    if (m_socket->write(bytes) != bytes.size()) {
        noteConnectionLost();
        return fail(QStringLiteral("Die Verbindung zum SMTP-Server %1 wurde unterbrochen.").arg(server()));
    }
    m_socket->flush();
    // Waits only until the pending plain and encrypted bytes fall below 1 MiB, not until all are
    // sent. This lets sendData feed a large mail piece by piece while memory stays bounded.
    const auto drained = [&] { return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < SendBufferLimit; };
    // A lost connection also empties the buffers; it must not count as sent.
    if (waitUntil(drained, m_readTimeout, [&](int slice) { m_socket->waitForBytesWritten(slice); })
        && m_socket->state() == QAbstractSocket::ConnectedState)
        return true;
    return failWaiting(m_readTimeout);
}

bool SmtpClient::readLine(QByteArray& line, const QDeadlineTimer& deadline)
{
    const auto complete = [&] {
        // Moves all available socket data into m_input each time, so bytes beyond the current line
        // stay buffered for the next call.
        m_input += m_socket->readAll();
        // Also stops waiting once more than MaxReplyLine bytes have arrived without a line feed,
        // so an endless line can't keep growing the buffer until the deadline.
        return m_input.contains('\n') || m_input.size() > MaxReplyLine;
    };
    // Only the time left of the whole reply's deadline, clamped so it is never negative; an
    // expired deadline fails at the first check.
    const int remaining = int(std::max<qint64>(deadline.remainingTime(), 0));
    if (!waitUntil(complete, remaining, [&](int slice) { m_socket->waitForReadyRead(slice); }))
        return failWaiting(m_readTimeout);
    const qsizetype end = m_input.indexOf('\n');
    // A line feed past position 1000, or none at all, means the line is too long. A line of 1000
    // bytes plus its line feed passes, while 1001 bytes fail.
    if (end < 0 || end > MaxReplyLine)
        return fail(QStringLiteral("Eine Antwortzeile des SMTP-Servers %1 ist länger als %2 Zeichen.")
                        .arg(server()).arg(MaxReplyLine));
    // The line feed is removed here and a carriage return before it below, so a bare line feed
    // also ends a line.
    line = m_input.left(end);
    m_input.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

// "250-first" lines continue a reply, "250 last" or "250" end it.
bool SmtpClient::readReply(Reply& reply)
{
    reply = Reply();
    // A server that sends one line now and then holds no job for long.
    const QDeadlineTimer deadline(m_readTimeout);
    for (int count = 0; count < MaxReplyLines; ++count) {
        QByteArray line;
        if (!readLine(line, deadline))
            return false;
        // A reply line must start with three digits followed by nothing, a space or a hyphen.
        bool numeric = line.size() >= 3;
        for (int i = 0; i < 3 && numeric; ++i)
            numeric = line[i] >= '0' && line[i] <= '9';
        const bool wellFormed = numeric && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        const int code = numeric ? line.left(3).toInt() : 0;
        // Every line of a multi-line reply must carry the first line's code, so "250-a" followed
        // by "251 b" is rejected.
        if (!wellFormed || (count > 0 && code != reply.code))
            return fail(QStringLiteral("Ungültige Antwort des SMTP-Servers %1: \"%2\"").arg(server(), printable(line)));
        reply.code = code;
        // Keeps only the text after the code and its separator; for a bare "250" this is empty.
        reply.lines.append(line.mid(4));
        if (line.size() == 3 || line[3] == ' ') {
            // Only complete replies become m_lastReply, which lastReplyCode and describe report.
            m_lastReply = reply;
            return true;
        }
    }
    return fail(QStringLiteral("Die Antwort des SMTP-Servers %1 hat mehr als %2 Zeilen.").arg(server()).arg(MaxReplyLines));
}

bool SmtpClient::command(const QByteArray& line, Reply& reply)
{
    // Sends the line with CRLF and then waits for the whole reply; a failed write skips the read.
    return writeBytes(line + "\r\n") && readReply(reply);
}

bool SmtpClient::greet()
{
    Reply reply;
    if (!command("EHLO " + ehloDomain(m_socket->localAddress()), reply))
        return false;
    if (reply.code != 250)
        return fail(QStringLiteral("Der SMTP-Server %1 hat EHLO abgelehnt: %2").arg(server(), describe(reply)));
    // Cleared so that the list sent after STARTTLS replaces the one sent in clear.
    m_extensions.clear();
    m_authMechanisms.clear();
    // The first line is the greeting text, so keywords start at the second. Each line is
    // upper-cased and its spaces collapsed, so "auth  login Plain" records AUTH with LOGIN and
    // PLAIN.
    for (qsizetype i = 1; i < reply.lines.size(); ++i) {
        QList<QByteArray> words = reply.lines[i].toUpper().simplified().split(' ');
        QByteArray keyword = words.takeFirst();
        // Old servers announce "AUTH=LOGIN PLAIN".
        if (keyword.startsWith("AUTH=")) {
            words.prepend(keyword.mid(5));
            keyword = "AUTH";
        }
        m_extensions.insert(keyword);
        if (keyword == "AUTH")
            for (const QByteArray& word : words)
                m_authMechanisms.insert(word);
    }
    return true;
}

bool SmtpClient::connectToServer()
{
    // Resets all per-connection state, so the client can connect again after a failure; an old
    // socket is aborted without QUIT.
    m_error.clear();
    m_input.clear();
    m_lastReply = Reply();
    if (m_socket)
        m_socket->abort();
    m_socket = std::make_unique<QSslSocket>();
    m_open = false;

    Q_EMIT status(QStringLiteral("Verbinde mit %1 ...").arg(server()));
    // With implicit TLS the certificate checks must be set before connecting, because the
    // handshake starts with the connection.
    if (m_implicitTls && !prepareTls())
        return false;
    if (m_implicitTls)
        m_socket->connectToHostEncrypted(m_host, quint16(m_port), m_host);
    else
        m_socket->connectToHost(m_host, quint16(m_port));
    const auto connected = [&] { return m_socket->state() == QAbstractSocket::ConnectedState; };
    if (!waitUntil(connected, m_connectTimeout, [&](int slice) { waitForStateChange(*m_socket, slice); })) {
        // An unconnected socket means the attempt failed with a socket error. Any other state
        // means the attempt was still under way when the connect timeout ran out.
        const QString reason = m_socket->state() == QAbstractSocket::UnconnectedState
            ? SocketErrorText(m_socket->error(), m_host)
            : QStringLiteral("Zeitüberschreitung nach %1").arg(duration(m_connectTimeout));
        m_socket->abort();
        return fail(QStringLiteral("Die Verbindung zum SMTP-Server %1 ist fehlgeschlagen: %2").arg(server(), reason));
    }
    m_open = true;
    Q_EMIT this->connected();
    const auto encrypted = [&] { return m_socket->isEncrypted(); };
    // With implicit TLS the handshake gets its own connect timeout after the TCP connection, and
    // nothing is read before it completes.
    if (m_implicitTls && !waitUntil(encrypted, m_connectTimeout, [&](int slice) { m_socket->waitForEncrypted(slice); }))
        return tlsFailed(m_connectTimeout);

    Reply greeting;
    if (!readReply(greeting))
        return false;
    // Only 220 is accepted as a greeting; a 554, for example, ends the connect with the server's
    // text.
    if (greeting.code != 220)
        return fail(QStringLiteral("Der SMTP-Server %1 hat die Verbindung abgelehnt: %2").arg(server(), describe(greeting)));
    return greet();
}

// The system's roots and those of TRALVISYNC_CA_FILE, the host name checked.
bool SmtpClient::prepareTls()
{
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    const QString caFile = qEnvironmentVariable("TRALVISYNC_CA_FILE");
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        // An extra file that yields no certificate is an error, so a misset variable doesn't
        // quietly fall back to the system roots alone.
        if (extra.isEmpty())
            return fail(QStringLiteral("Die Zertifikatsdatei \"%1\" aus TRALVISYNC_CA_FILE enthält kein lesbares Zertifikat.")
                            .arg(caFile));
        authorities += extra;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::SecureProtocols);
    // VerifyPeer makes the handshake fail on a certificate that doesn't chain to these roots.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setCaCertificates(authorities);
    m_socket->setSslConfiguration(configuration);
    // The certificate must name m_host, the host the user configured.
    m_socket->setPeerVerifyName(m_host);
    return true;
}

bool SmtpClient::tlsFailed(int timeout)
{
    // Reports one kind of reason: handshake errors first, otherwise a timeout if the socket still
    // lives, otherwise the socket's own error.
    QStringList reasons;
    if (!m_socket->sslHandshakeErrors().isEmpty())
        reasons.append(SslErrorsText(m_socket->sslHandshakeErrors()));
    if (reasons.isEmpty() && m_socket->state() != QAbstractSocket::UnconnectedState)
        reasons.append(QStringLiteral("Zeitüberschreitung nach %1").arg(duration(timeout)));
    if (reasons.isEmpty())
        reasons.append(SocketErrorText(m_socket->error(), m_host));
    // Aborting and reporting the loss means no further command goes over a connection whose
    // handshake failed.
    m_socket->abort();
    noteConnectionLost();
    return fail(QStringLiteral("Die TLS-Verbindung zum SMTP-Server %1 ist fehlgeschlagen: %2")
                    .arg(server(), reasons.join(QStringLiteral("; "))));
}

bool SmtpClient::startTls()
{
    // Already encrypted by implicit TLS: there is nothing to upgrade and no second EHLO.
    if (m_socket->isEncrypted())
        return true;
    if (!m_extensions.contains("STARTTLS"))
        return fail(QStringLiteral("Der SMTP-Server %1 bietet kein STARTTLS an; die E-Mail wird nicht unverschlüsselt gesendet.")
                        .arg(server()));
    if (!prepareTls())
        return false;

    Q_EMIT status(QStringLiteral("Starte TLS ..."));
    Reply reply;
    if (!command("STARTTLS", reply))
        return false;
    if (reply.code != 220)
        return fail(QStringLiteral("Der SMTP-Server %1 hat STARTTLS abgelehnt: %2").arg(server(), describe(reply)));
    // Anything the server sent before the handshake came in clear and could
    // have been put there by someone on the way (RFC 3207 section 6).
    if (!m_input.isEmpty())
        return fail(QStringLiteral("Der SMTP-Server %1 hat vor dem TLS-Handshake weitere Daten gesendet.").arg(server()));

    // The handshake starts only after the 220 reply, and only when no data is left in the buffer.
    m_socket->startClientEncryption();
    const auto encrypted = [&] { return m_socket->isEncrypted(); };
    if (!waitUntil(encrypted, m_readTimeout, [&](int slice) { m_socket->waitForEncrypted(slice); }))
        return tlsFailed(m_readTimeout);
    // EHLO again: the extensions and AUTH mechanisms announced in clear are replaced by those
    // announced over TLS.
    return greet();
}

bool SmtpClient::authenticateWith(SaslMechanism mechanism, bool& accepted)
{
    const QByteArray name = SaslMechanismName(mechanism);
    Q_EMIT status(QStringLiteral("Anmeldung mit %1 ...").arg(QString::fromLatin1(name)));
    QByteArray line = "AUTH " + name;
    // An initial response goes with AUTH when the mechanism has one; an empty one is written as
    // "=".
    if (const std::optional<QByteArray> initial = SaslInitialResponse(mechanism, m_credentials))
        line += ' ' + (initial->isEmpty() ? QByteArray("=") : initial->toBase64());
    Reply reply;
    if (!command(line, reply))
        return false;
    // Answers at most MaxSaslSteps challenges; a server still sending 334 after that gets "*"
    // below.
    for (int step = 0; reply.code == 334 && step < MaxSaslSteps; ++step) {
        // A challenge that isn't valid base64 leaves decoded empty, so the answer becomes "*".
        const auto decoded = QByteArray::fromBase64Encoding(reply.lines.value(0).trimmed(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        const std::optional<QByteArray> answer =
            decoded ? SaslResponse(mechanism, m_credentials, *decoded, step) : std::nullopt;
        // "*" cancels an exchange the client cannot go on with.
        if (!command(answer ? answer->toBase64() : QByteArray("*"), reply))
            return false;
    }
    if (reply.code == 334 && !command("*", reply))
        return false;
    // accepted reports the server's verdict (235 or not); the return value reports only whether
    // the connection and the protocol held.
    accepted = reply.code == 235;
    return true;
}

bool SmtpClient::authenticate()
{
    QList<SaslMechanism> candidates;
    // satDefault sends no AUTH when no user name is set or the server doesn't offer LOGIN. Any
    // type other than satDefault and satSASL never authenticates.
    if (m_authType == satDefault) {
        if (m_credentials.username.isEmpty() || !m_authMechanisms.contains("LOGIN"))
            return true;
        candidates.append(SaslMechanism::Login);
    } else if (m_authType == satSASL) {
        // Reverse order: with mechanisms registered as [A, B] and both offered and usable, B is
        // tried first.
        for (auto it = m_saslMechanisms.crbegin(); it != m_saslMechanisms.crend(); ++it)
            if (m_authMechanisms.contains(SaslMechanismName(*it)) && IsSaslMechanismUsable(*it, m_credentials))
                candidates.append(*it);
        if (candidates.isEmpty())
            return fail(QStringLiteral("Der SMTP-Server %1 bietet kein verwendbares Anmeldeverfahren an.").arg(server()));
    } else {
        return true;
    }
    // A rejected mechanism moves on to the next one, while a broken connection stops at once.
    for (const SaslMechanism mechanism : candidates) {
        bool accepted = false;
        if (!authenticateWith(mechanism, accepted))
            return false;
        if (accepted)
            return true;
    }
    // All mechanisms were rejected; the message quotes the last reply, which belongs to the last
    // mechanism tried.
    return fail(QStringLiteral("Die Anmeldung am SMTP-Server %1 ist fehlgeschlagen: %2").arg(server(), describe(m_lastReply)));
}

bool SmtpClient::acceptsAddresses(const MimeMessage& message)
{
    // Runs before authentication and the envelope, so a server without SMTPUTF8 is refused with a
    // clear message before any address is sent.
    const QString address = internationalAddress(message);
    if (address.isEmpty() || m_extensions.contains("SMTPUTF8"))
        return true;
    return fail(QStringLiteral("Die Adresse \"%1\" hat vor dem \"@\" Zeichen außerhalb von ASCII (etwa Umlaute). "
                               "Der SMTP-Server %2 nimmt solche Adressen nicht an, er bietet kein SMTPUTF8 an.")
                    .arg(address, server()));
}

bool SmtpClient::sendEnvelope(const MimeMessage& message)
{
    const bool international = !internationalAddress(message).isEmpty();
    Reply reply;
    // Domains go in their ASCII form, and the SMTPUTF8 parameter is added only when some address
    // needs it.
    if (!command("MAIL FROM:<" + AsciiDomainForm(message.from.address).toUtf8() + '>'
                     + (international ? " SMTPUTF8" : ""), reply))
        return false;
    if (reply.code != 250)
        return fail(QStringLiteral("Der SMTP-Server %1 hat den Absender <%2> abgelehnt: %3")
                        .arg(server(), message.from.address, describe(reply)));
    for (const MailAddress& recipient : message.recipients) {
        if (!command("RCPT TO:<" + AsciiDomainForm(recipient.address).toUtf8() + '>', reply))
            return false;
        // 251 (user not local, will forward) counts as accepted as well.
        if (reply.code != 250 && reply.code != 251)
            return fail(QStringLiteral("Der SMTP-Server %1 hat den Empfänger <%2> abgelehnt: %3")
                            .arg(server(), recipient.address, describe(reply)));
    }
    return true;
}

bool SmtpClient::sendData(const MimeMessage& message)
{
    // The mail is composed once into the counter before DATA. This gives workBegin its total, and
    // a composing error fails before the server is told to expect data.
    ByteCounter counter;
    QString error;
    if (!message.writeTo(counter, &error))
        return fail(error);

    Reply reply;
    if (!command("DATA", reply))
        return false;
    if (reply.code != 354)
        return fail(QStringLiteral("Der SMTP-Server %1 hat DATA abgelehnt: %2").arg(server(), describe(reply)));

    Q_EMIT status(QStringLiteral("Sende E-Mail ..."));
    Q_EMIT workBegin(counter.count);
    qint64 reported = 0;
    // Each chunk goes through writeBytes, which keeps the send buffer under 1 MiB and records a
    // failed write in m_error.
    DotStuffingWriter writer([&](const QByteArray& bytes) { return writeBytes(bytes); });
    connect(&writer, &QIODevice::bytesWritten, this, [&](qint64) {
        // work is emitted only after another 64 KiB since the last report; after a report at
        // 70000, the next comes at 135536 or later.
        if (writer.written() - reported >= ProgressStep) {
            reported = writer.written();
            Q_EMIT work(reported);
        }
    });
    if (!message.writeTo(writer, &error))
        return m_error.isEmpty() ? fail(error) : false;
    // The mail ends with a line break, so the end mark is a line of its own.
    if (!writeBytes(".\r\n"))
        return false;
    Q_EMIT work(writer.written());
    Q_EMIT workEnd();

    if (!readReply(reply))
        return false;
    if (reply.code != 250)
        return fail(QStringLiteral("Der SMTP-Server %1 hat die E-Mail nicht angenommen: %2").arg(server(), describe(reply)));
    return true;
}

bool SmtpClient::send(const MimeMessage& message)
{
    // Needs a connection opened by connectToServer that is still up.
    if (!m_open || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return fail(QStringLiteral("Keine Verbindung zum SMTP-Server %1.").arg(server()));
    if (!IsEnvelopeAddress(message.from.address))
        return fail(QStringLiteral("Ungültige Absenderadresse: \"%1\"").arg(message.from.address));
    if (message.recipients.isEmpty())
        return fail(QStringLiteral("Keine Empfängeradresse angegeben."));
    for (const MailAddress& recipient : message.recipients)
        if (!IsEnvelopeAddress(recipient.address))
            return fail(QStringLiteral("Ungültige Empfängeradresse: \"%1\"").arg(recipient.address));

    // Encryption comes before any address or credential leaves the client, and the chain stops at
    // the first false.
    return startTls() && acceptsAddresses(message) && authenticate() && sendEnvelope(message) && sendData(message);
}

void SmtpClient::disconnectFromServer()
{
    if (!m_socket)
        return;
    if (m_open && m_socket->state() == QAbstractSocket::ConnectedState) {
        Q_EMIT status(QStringLiteral("Trenne Verbindung ..."));
        // The outcome is settled; QUIT is a courtesy whose failure changes nothing.
        const QString error = m_error;
        const Reply lastReply = m_lastReply;
        const int readTimeout = m_readTimeout;
        // A 30000 ms read timeout, for example, becomes 2000 for QUIT and is restored right after.
        m_readTimeout = std::min(m_readTimeout, QuitTimeout);
        Reply reply;
        command("QUIT", reply);
        m_readTimeout = readTimeout;
        m_error = error;
        m_lastReply = lastReply;
        m_socket->disconnectFromHost();
        const auto closed = [&] { return m_socket->state() == QAbstractSocket::UnconnectedState; };
        // A server that doesn't close within QuitTimeout is aborted.
        if (!waitUntil(closed, QuitTimeout, [&](int slice) { m_socket->waitForDisconnected(slice); }))
            m_socket->abort();
    } else {
        m_socket->abort();
    }
    // Emits disconnected only if the connection had been open.
    noteConnectionLost();
}
