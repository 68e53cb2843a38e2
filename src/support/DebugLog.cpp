#include "support/DebugLog.h"

#include "support/FrontEnd.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

QString DebugLogPath()
{
    // An installed program cannot write beside itself.
    return (IsProgramDirectoryWritable() ? ProgramDirectory() : StateDirectory()) + DebugLogFileName;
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

    const QString path = DebugLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // a write-protected program directory must not stop the job
    file.write((stamp + QStringLiteral(" : ") + text + QStringLiteral("\r\n")).toUtf8());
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
