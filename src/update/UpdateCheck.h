#pragma once

#include "update/UpdateSettings.h"

#include <QString>

#include <functional>

class HttpGet;

// The keys of the update information file, section "UpdateInfos".
struct UpdateInformation {
    QString NewVersion;
    QString DownloadURL;
    QString ProgName;
    bool ForceCloseApp = false;
};

struct UpdateFinding {
    enum Outcome {
        NotNewer,    // the offered version is not newer than the own one
        Newer,       // a newer version can be had
        Unavailable, // the information could not be fetched, or lacked a
                     // version or an https download address
        Cancelled    // the user cancelled a request of the check
    };
    Outcome outcome = Unavailable;
    UpdateInformation information;
    // Why the information is unavailable, in German.
    QString reason;
};

// Asks the server whether a newer version exists: fetches the information
// file into a temporary file, which is gone again on every path, and
// compares the versions. Shows nothing. `watch`, when given, sees each
// request before it starts (to show it and offer a cancel).
UpdateFinding FindUpdate(const UpdateSettings& settings, const std::function<void(HttpGet&)>& watch = {});

// What the update check needs of the window.
struct UpdateHooks {
    // Shows the requests of the check while they run and lets the user
    // cancel them.
    std::function<void(HttpGet&)> watchCheck;
    // Shows the setup download while it runs and lets the user cancel it.
    std::function<void(HttpGet&)> watchDownload;
    // Ends the program at once, without asking about unsaved changes.
    std::function<void()> closeProgram;
};

// The whole check on the user's request: finds an update (a failure is told
// with its reason, never as "no newer version"; a cancel shows nothing), offers it, fetches
// the setup and its detached signature (DownloadURL + ".sig") and hands a
// verified setup to the desktop to open; it never runs the file itself. A
// failed download leaves no setup file and offers the manual download; a
// setup without a usable signature or one that fails the check is deleted,
// told, and nothing else is offered. True when a newer version was found,
// whatever the user chose.
bool CheckForUpdate(const UpdateSettings& settings, const UpdateHooks& hooks);

// Where the setup of `programName` is stored: the temporary directory and the
// program name, reduced to characters that cannot leave that directory. No
// ".exe": the desktop tells the kind of file by its content.
QString SetupFileName(const QString& programName);
