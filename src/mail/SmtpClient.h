#pragma once

#include "mail/SaslMechanisms.h"
#include "project/ProjectSettings.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class MimeMessage;
class QSslSocket;

// An SMTP client that never sends mail text in clear: it greets with EHLO,
// requires STARTTLS with a verified server certificate, greets again over TLS,
// authenticates and transmits. With implicit TLS (port 465, RFC 8314) the
// connection is TLS from its first byte, with the same certificate checks. The calls block; the window stays alive
// because every wait lets the front end's events run. Progress arrives as the
// six signals. Failures come back as false with a German `errorText()`.
class SmtpClient : public QObject {
    Q_OBJECT
public:
    explicit SmtpClient(QObject* parent = nullptr);
    ~SmtpClient() override;

    void setHost(const QString& host) { m_host = host; }
    void setPort(int port) { m_port = port; }
    void setUsername(const QString& username) { m_credentials.username = username; }
    void setPassword(const QString& password) { m_credentials.password = password; }
    void setAuthenticationType(SMTPAuthentificationType type) { m_authType = type; }
    void setConnectTimeout(int milliseconds) { m_connectTimeout = milliseconds; }
    // The longest a whole reply may take, however slowly its lines come.
    void setReadTimeout(int milliseconds) { m_readTimeout = milliseconds; }
    void setImplicitTls(bool implicitTls) { m_implicitTls = implicitTls; }
    // The mechanisms for satSASL, tried from the last registered to the first.
    void setSaslMechanisms(const QList<SaslMechanism>& mechanisms) { m_saslMechanisms = mechanisms; }

    // Opens the connection: the server's greeting and EHLO.
    bool connectToServer();
    // STARTTLS, EHLO again, authentication, envelope and data.
    bool send(const MimeMessage& message);
    // QUIT when connected; reports the end of a connection that was open.
    void disconnectFromServer();

    QString errorText() const { return m_error; }
    int lastReplyCode() const { return m_lastReply.code; }
    // The first line of the last reply's text.
    QString lastReplyText() const;

    // Reply lines longer than this are an error (RFC 5321's text line limit).
    static constexpr int MaxReplyLine = 1000;

Q_SIGNALS:
    void connected();
    void status(const QString& text);
    void workBegin(qint64 total);
    void work(qint64 done);
    void workEnd();
    void disconnected();

private:
    struct Reply {
        int code = 0;
        QList<QByteArray> lines;
    };

    bool fail(const QString& text);
    QString server() const;
    QString describe(const Reply& reply) const;
    bool waitUntil(const std::function<bool()>& done, int timeout, const std::function<void(int)>& wait);
    bool failWaiting(int timeout);
    void noteConnectionLost();

    bool writeBytes(const QByteArray& bytes);
    bool readLine(QByteArray& line, const QDeadlineTimer& deadline);
    bool readReply(Reply& reply);
    bool command(const QByteArray& line, Reply& reply);
    bool greet();
    bool prepareTls();
    bool tlsFailed(int timeout);
    bool startTls();
    bool authenticate();
    bool authenticateWith(SaslMechanism mechanism, bool& accepted);
    bool acceptsAddresses(const MimeMessage& message);
    bool sendEnvelope(const MimeMessage& message);
    bool sendData(const MimeMessage& message);

    QString m_host;
    int m_port = 25;
    SaslCredentials m_credentials;
    SMTPAuthentificationType m_authType = satNone;
    int m_connectTimeout = 30000;
    int m_readTimeout = 30000;
    bool m_implicitTls = false;
    QList<SaslMechanism> m_saslMechanisms;

    std::unique_ptr<QSslSocket> m_socket;
    bool m_open = false;
    QByteArray m_input;
    QSet<QByteArray> m_extensions;
    QSet<QByteArray> m_authMechanisms;
    Reply m_lastReply;
    QString m_error;
};
