/*
 * Turns the SMTP client's events into status-line text and progress positions, plus log lines when
 * debug logging is on. They also set MailSent and MailFinished in the app state.
 */
#include "mail/SmtpReportHandlers.h"

#include "support/AppState.h"
#include "support/DebugLog.h"

#include <limits>

namespace {
void debugLog(const QString& text)
{
    // Writes only while debug logging is switched on in the app state.
    if (appState().DebugLogging)
        WriteDebugLog(text);
}

// The progress bar takes an int; a mail beyond 2 GiB stays at its end.
int progressPosition(qint64 bytes)
{
    // For example, 3 GiB gives 2147483647.
    return int(std::min<qint64>(bytes, std::numeric_limits<int>::max()));
}
}

void IdSMTPConnected()
{
    ShowProgress(QString(), QStringLiteral("Connected"), 0);
    debugLog(QStringLiteral("    SMTP.Connected : Connected"));
}

void IdSMTPStatus(const QString& text)
{
    ShowProgress(QString(), text, 0);
    debugLog(QStringLiteral("    SMTP.Status : ") + text);
}

void IdSMTPWorkBegin(qint64 total)
{
    ShowProgress(QString(), QStringLiteral("WorkBegin : AWorkCountMax : (%1 Bytes )").arg(total), 0);
    debugLog(QStringLiteral("    SMTP.WorkBegin : (%1 Bytes )").arg(total));
}

void IdSMTPWork(qint64 done)
{
    const qint64 size = appState().MailSize;
    // With a known MailSize the text shows sent bytes against the total and the bar moves; without
    // it the bar stays at 0.
    if (size > 0)
        ShowProgress(QString(), QStringLiteral("Sende ... (%1 Bytes  von %2 gesendet)").arg(done).arg(size),
                     progressPosition(done));
    else
        ShowProgress(QString(), QStringLiteral("Sende ... (%1 Bytes gesendet)").arg(done), 0);
    debugLog(QStringLiteral("    SMTP.Work : Sende ... (%1 Bytes gesendet)").arg(done));
}

void IdSMTPWorkEnd()
{
    ShowProgress(QString(), QString(), 0);
    debugLog(QStringLiteral("    SMTP.WorkEnd : "));
    // Set when the data phase ends, so both flags are true together.
    appState().MailSent = true;
    appState().MailFinished = true;
}

void IdSMTPDisconnected()
{
    ShowProgress(QString(), QStringLiteral("Disonnected"), 0);
    debugLog(QStringLiteral("    SMTP.Disonnected : Disonnected"));
    // A disconnect ends the run without touching MailSent, so a run that never reached WorkEnd is
    // still told apart by that flag.
    appState().MailFinished = true;
}
