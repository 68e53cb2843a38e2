/*
 * Sends the report mail in one blocking call. SendMail resets the mail state, configures a fresh
 * SmtpClient from the project's account, composes the message through ComposeReportMail, sends it,
 * and processes events until the state says the transfer is finished. The report handlers are
 * connected to the client's signals, and SendMail reads the outcome from MailSent. Each failure
 * goes through reportError, which logs it, stores it in the state and shows it unless automatic
 * mode is on.
 */
#include "mail/SendMail.h"

#include "mail/MimeMessage.h"
#include "mail/ReportMail.h"
#include "mail/SmtpClient.h"
#include "mail/SmtpReportHandlers.h"
#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "support/DebugLog.h"
#include "support/Dialogs.h"
#include "support/FrontEnd.h"

#include <algorithm>
#include <limits>

namespace {
constexpr int StandardTimeout = 30000;
// Set by SetSmtpTimeoutForTesting; a value of 0 or less keeps the 30-second standard for both
// connecting and reading.
int timeoutOverride = 0;
// Rounds of events while waiting for the end of a transfer that the client
// has already reported when its send returns.
constexpr int MaxFinishRounds = 1000;

void debugLog(const QString& text)
{
    if (appState().DebugLogging)
        WriteDebugLog(text);
}

// An unknown type gives an empty line, which configure skips.
QString authenticationLine(SMTPAuthentificationType type)
{
    switch (type) {
    case satNone: return QStringLiteral("   SMTPAuthenticationType : satNone");
    case satDefault: return QStringLiteral("   SMTPAuthenticationType : satDefault");
    case satSASL: return QStringLiteral("   SMTPAuthenticationType : satSASL");
    }
    return QString();
}

void configure(SmtpClient& client, const TMailAccount& account)
{
    const int timeout = timeoutOverride > 0 ? timeoutOverride : StandardTimeout;
    client.setConnectTimeout(timeout);
    client.setReadTimeout(timeout);
    client.setPort(account.SMTPPort);
    client.setHost(account.SMTPServer);
    client.setUsername(account.Username);
    client.setPassword(account.Password); // never written anywhere
    client.setAuthenticationType(account.SMTPAuthentification);
    // "SSL/TLS" is TLS from the first byte; "STARTTLS" and "Keine" both
    // require STARTTLS, so that nothing goes out in clear.
    client.setImplicitTls(account.SMTPEncryption == SslTls);

    debugLog(QStringLiteral("   SMTPServer : ") + account.SMTPServer);
    debugLog(QStringLiteral("   SMTPUsername : ") + account.Username);
    const QString authentication = authenticationLine(account.SMTPAuthentification);
    if (!authentication.isEmpty())
        debugLog(authentication);
    debugLog(QStringLiteral("   SMTPPort : ") + QString::number(account.SMTPPort));
}

void connectHandlers(SmtpClient& client)
{
    QObject::connect(&client, &SmtpClient::connected, &IdSMTPConnected);
    QObject::connect(&client, &SmtpClient::status, &IdSMTPStatus);
    QObject::connect(&client, &SmtpClient::workBegin, &IdSMTPWorkBegin);
    QObject::connect(&client, &SmtpClient::work, &IdSMTPWork);
    QObject::connect(&client, &SmtpClient::workEnd, &IdSMTPWorkEnd);
    QObject::connect(&client, &SmtpClient::disconnected, &IdSMTPDisconnected);
}

QString lastReply(const SmtpClient& client)
{
    const QString text = client.lastReplyText();
    // A reply 550 with the text "Rejected" reads "550 Rejected"; without text only the code
    // remains.
    return QString::number(client.lastReplyCode()) + (text.isEmpty() ? QString() : QLatin1Char(' ') + text);
}

void reportError(const QString& message)
{
    debugLog(QStringLiteral("    SMTP.Sendmail : Error:") + message);
    appState().MailSent = false;
    appState().MailFailure = message;
    // The message appears in the progress line and, outside automatic mode, in a box; then the
    // progress line is cleared again.
    ShowProgress(QString(), message, 0);
    if (!appState().AutoMode)
        ShowMessageBox(QStringLiteral("Folgender Fehler ist aufgetreten:\r") + message,
                       appState().AppTitle + QStringLiteral(" - Hinweis"));
    ShowProgress(QString(), QString(), 0);
}
}

void SetSmtpTimeoutForTesting(int milliseconds)
{
    timeoutOverride = milliseconds;
}

bool SendMail()
{
    AppState& state = appState();
    state.MailFinished = false;
    state.MailSent = false;
    state.MailFailure.clear();

    // A new client (with a new TLS layer) and a new message for every mail,
    // so nothing of an earlier mail survives.
    SmtpClient client;
    MimeMessage message;
    state.MailSize = 0;
    debugLog(QString(62, QLatin1Char('*')));
    debugLog(QStringLiteral("  Starte SendMail"));

    const TMailAccount account = projectModel().settings().MailAccount;
    configure(client, account);

    QString failure;
    state.MailSize = ComposeReportMail(message, &failure);
    // A size of 0 hides the progress display.
    if (state.MailSize == 0)
        frontEnd().hideProgress();
    // The bar counts bytes; a mail beyond its integer range shows full.
    frontEnd().setProgressMaximum(int(std::min<qint64>(state.MailSize, std::numeric_limits<int>::max())));
    frontEnd().setProgress(0);

    client.setSaslMechanisms({SaslMechanism::CramSha1, SaslMechanism::CramMd5, SaslMechanism::Skey,
                              SaslMechanism::Otp, SaslMechanism::Anonymous, SaslMechanism::External,
                              SaslMechanism::Login, SaslMechanism::Plain});
    client.setPort(account.SMTPPort);
    connectHandlers(client);

    bool result = false;
    // Sending starts only when composing left no failure; a failed connect or send takes the
    // client's error text.
    if (failure.isEmpty()) {
        debugLog(QStringLiteral("   Starte SMTP.Sendmail"));
        if (!client.connectToServer() || !client.send(message))
            failure = client.errorText();
    }
    if (failure.isEmpty()) {
        // Events are processed until the state says finished or 1000 rounds pass, and the result
        // is then read from MailSent.
        for (int round = 0; round < MaxFinishRounds && !state.MailFinished; ++round)
            frontEnd().processEvents();
        result = state.MailSent;
        if (result) {
            debugLog(QStringLiteral("    SMTP.Sendmail : OK"));
            ShowProgress(QString(), QString(), 0);
        } else {
            // The one box of a failed mail tells its reason; the job's line
            // says whose reason it is.
            reportError(lastReply(client));
            // MailFailure is overwritten after reportError, so the stored text names the server as
            // the source while the box shows the bare reply.
            state.MailFailure = QStringLiteral("Der SMTP-Server hat die E-Mail nicht angenommen: ") + lastReply(client);
        }
    } else {
        reportError(failure);
    }

    // Disconnecting runs on every path, after success and after failure.
    client.disconnectFromServer();
    debugLog(QStringLiteral("  Ende SendMail"));
    return result;
}
