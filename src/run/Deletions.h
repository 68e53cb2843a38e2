#pragma once

#include "run/Listing.h"

#include <QString>

// What a run would delete in the destinations, by the listing of its trial.
struct Deletions {
    qint64 files = 0;
    qint64 directories = 0;
    qsizetype firstEntry = -1; // the listing's first entry that would go; -1: none

    bool any() const { return files > 0 || directories > 0; }
};

// Whether the copy tool deletes extras with these switches (/PURGE, /MIR,
// unless /L lists only).
bool SwitchesPurge(const QString& switches);

// Counts the extras of `listing`, when the run purges: the trial lists what
// an extra directory holds as extras too (ExtraContents).
Deletions CountDeletions(const Listing& listing, bool purges);

// "Im Ziel würden N Dateien und M Verzeichnisse gelöscht."; with a versions
// folder the files are named as moved into it instead.
QString DeletionText(const Deletions& deletions, const QString& versionsFolder = QString());
