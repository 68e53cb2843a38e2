#pragma once

#include "project/ProjectSettings.h"
#include "run/Listing.h"
#include "run/VersionRuns.h"

#include <QList>
#include <QString>

// Putting a run back: its files are copied from the run folder to their
// places in the destination, by a copy run of the job machinery with fixed
// switches. What the copy replaces is kept as a version of its own (the
// project's versions folder, never pruned by it), so the putting back can be
// undone the same way.

// The switches of the copy besides /R:0 /W:0: every file of the run folder,
// even an unchanged one, with its data, attributes and times, links as
// links; the versions folder with no retention.
QString RestoreSwitches(const QString& versionsFolder);

// The passes of putting back run `runName`: for every pair that has a run
// folder of this name, from that folder to the pair's destination, or to
// `otherDestination` (made absolute) when it is given. Empty when no pair has
// the run.
QList<DirPair> RestorePasses(const QList<VersionRun>& runs, const QString& runName,
                             const QString& otherDestination = QString());

// The project that a putting back runs as: the passes with RestoreSwitches,
// and from `project` only its copy tool, logs, mail and how the output is
// logged. No other option of the project changes what is copied.
ProjectSettings RestoreProject(const ProjectSettings& project, const QList<DirPair>& passes);

// A job (RunJob: validation, the project's run lock, report log, RunLog,
// mail, exit values) or a trial run (RunTrial) of `passes`, with the
// program's project standing in for RestoreProject while it runs; the project
// and whether it was modified are as before afterwards. The window is not
// told of the stand-in.
void RunRestoreJob(const QList<DirPair>& passes);
bool RunRestoreTrial(const QList<DirPair>& passes, Listing& listing);
