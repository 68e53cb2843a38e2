/*
 * Sends a message to a dialog or to standard error, depending on the mode, and also to the debug
 * log.
 */
#include "support/ProblemReport.h"

#include "support/AppState.h"
#include "support/DebugLog.h"
#include "support/Dialogs.h"

#include <cstdio>

void ReportProblem(const QString& message)
{
    if (!appState().AutoMode) {
        ShowNotice(message);
    } else {
        // Flushed first, so output already sent to standard output appears before the message when
        // both share a stream.
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    if (appState().DebugLogging)
        WriteDebugLog(message);
}
