/*
 * Reports a job's failures on several channels at once. ReportJobFailure shows a notice box when
 * interactive, then RecordJobFailure tells the failure and adds its value to the exit status,
 * while TellJobFailure only tells it. Telling writes a line on standard error when unattended, a
 * debug line while debug logging is on, and a record in the overall run log.
 */
#include "run/JobFailure.h"

#include "project/ProjectModel.h"
#include "run/CopyRun.h"
#include "support/AppState.h"
#include "support/DebugLog.h"
#include "support/Dialogs.h"

#include <cstdio>

bool ReportJobFailure(const QString& message, int value, const QString& debugLine, const QString& detail)
{
    if (!appState().AutoMode)
        ShowNotice(message);
    RecordJobFailure(message, value, debugLine, detail);
    return false;
}

namespace {
void tell(const QString& message, int value, const QString& debugLine, const QString& detail)
{
    // With message "Copy failed", detail "disk full" and value 8 the line is "Copy failed: disk
    // full (8)"; an empty detail gives "Copy failed (8)".
    const QString line =
        QStringLiteral("%1 (%2)").arg(detail.isEmpty() ? message : message + QStringLiteral(": ") + detail).arg(value);
    TellUnattended(line);
    if (appState().DebugLogging)
        WriteDebugLog(debugLine.isEmpty() ? QStringLiteral("%1 (%2)").arg(message).arg(value) : debugLine);
    AppendRunLogRecord(projectModel().settings().RobocopyOverAllLogfile, QStringLiteral("FEHLER : ") + line);
}
}

void RecordJobFailure(const QString& message, int value, const QString& debugLine, const QString& detail)
{
    tell(message, value, debugLine, detail);
    AddToExitStatus(value);
}

void TellJobFailure(const QString& message, int value, const QString& detail)
{
    tell(message, value, QString(), detail);
}

void TellUnattended(const QString& text)
{
    if (!appState().AutoMode)
        return;
    // Standard output may be the same log; what was written before comes first.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", appState().AppTitle.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}
