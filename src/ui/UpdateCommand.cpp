#include "ui/UpdateCommand.h"

#include "support/AppState.h"
#include "ui/DownloadProgress.h"
#include "update/HttpGet.h"
#include "update/UpdateCheck.h"

#include <QCoreApplication>

void CheckForUpdate(QWidget* window)
{
    UpdateHooks hooks;
    hooks.watchDownload = [window](HttpGet& download) { new DownloadProgress(window, download); };
    // Leaves the event loop without the close question about unsaved changes.
    hooks.closeProgram = [] { QCoreApplication::exit(ProcessExitCode(appState())); };
    CheckForUpdate(CurrentUpdateSettings(), hooks);
}
