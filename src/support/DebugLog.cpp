#include "support/DebugLog.h"

#include "support/FileAccess.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <unistd.h>

QString DebugLogPath()
{
    return StateDirectory() + DebugLogFileName;
}

void WriteDebugLog(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTime();
    // German like every text of the program, whatever the locale of cron or
    // the shell: the short date, a blank and the long time; at midnight only the date.
    const QLocale locale(QLocale::German, QLocale::Germany);
    QString stamp = locale.toString(now.date(), QLocale::ShortFormat);
    if (now.time() != QTime(0, 0)) {
        // The long format carries a time-zone name that the log does not want.
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        timeFormat.remove(QLatin1Char('t'));
        stamp += QLatin1Char(' ') + locale.toString(now.time(), timeFormat.trimmed());
    }

    // A log that cannot be written (its directory failed its check) must
    // not stop the job.
    QString error;
    const int descriptor = OpenDescriptorForWriting(DebugLogPath(), QIODevice::WriteOnly | QIODevice::Append, 0600, error);
    if (descriptor < 0)
        return;
    QFile file;
    if (file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
        file.write((stamp + QStringLiteral(" : ") + text + QStringLiteral("\r\n")).toUtf8());
    else
        ::close(descriptor);
}

void ShowProgress(const QString& logLine, const QString& statusText, int position)
{
    FrontEnd& ui = frontEnd();
    ui.setProgress(position);
    if (!TrimText(logLine).isEmpty())
        ui.appendOutputLine(logLine);
    ui.setStatusText(statusText);
    ui.processEvents();
}
