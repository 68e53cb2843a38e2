/*
 * Runs the update check with hooks: the check request is watched by a non-blocking progress dialog
 * that exists only for this call, and each download gets a DownloadProgress over the window.
 */
#include "ui/UpdateCommand.h"

#include "support/AppState.h"
#include "ui/DownloadProgress.h"
#include "ui/UpdateCheckProgress.h"
#include "update/HttpGet.h"
#include "update/UpdateCheck.h"

#include <QCoreApplication>

void CheckForUpdate(QWidget* window)
{
    UpdateCheckProgress checkProgress(window);
    UpdateHooks hooks;
    hooks.watchCheck = [&checkProgress](HttpGet& request) { checkProgress.watch(request); };
    hooks.watchDownload = [window](HttpGet& download) { new DownloadProgress(window, download); };
    // Leaves the event loop without the close question about unsaved changes.
    hooks.closeProgram = [] { QCoreApplication::exit(ProcessExitCode(appState())); };
    CheckForUpdate(CurrentUpdateSettings(), hooks);
}
