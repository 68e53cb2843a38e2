#pragma once

#include "support/AppState.h"

#include <QString>
#include <QStringList>

// The switches of a trial run, formed from the job's own (its options and its
// extra parameters alike). Whatever writes a file (/LOG, /UNILOG, /SAVE and
// their forms), waits (/MON, /MOT, /RH, /PF, /LFSM) or changes the form of the
// output (/TEE, /NC, /NFL, /NDL, /NJH, /NJS, /NS, /NP, /ETA, /UNICODE, /V, /X,
// /TS, /FP, /BYTES) is left out; the trial adds its own output switches, so
// that it reads every entry whatever the job logs. Everything else stays, in
// its order, one argument for one.
struct TrialSwitches {
    QString switches;   // for the copy tool, after source and destination
    QString monitoring; // the job's own /MON:n and /MOT:m (above 0), empty when it does not watch
    QStringList unread; // switches left out whose effect the trial cannot show (/JOB:file)
};

TrialSwitches FormTrialSwitches(const QString& jobSwitches, RobocopyVersion build);

// The notes a trial shows beside its listing: that the real run would go on
// watching, and what the trial left out unread.
QStringList TrialNotes(const TrialSwitches& trial);
