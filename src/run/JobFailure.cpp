#include "run/JobFailure.h"

#include "support/AppState.h"
#include "support/DebugLog.h"
#include "support/Dialogs.h"

bool ReportJobFailure(const QString& message, int value, const QString& debugLine)
{
    if (!appState().AutoMode)
        ShowNotice(message);
    if (appState().DebugLogging)
        WriteDebugLog(debugLine.isEmpty() ? QStringLiteral("%1 (%2)").arg(message).arg(value) : debugLine);
    AddToExitStatus(value);
    return false;
}

void CountJobFailure(const QString& message, int value)
{
    if (appState().DebugLogging)
        WriteDebugLog(QStringLiteral("%1 (%2)").arg(message).arg(value));
    AddToExitStatus(value);
}
