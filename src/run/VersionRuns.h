#pragma once

#include "project/ProjectSettings.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One run folder of a pair: what one run of the copy engine kept of the files
// it deleted or overwrote in the pair's destination.
struct VersionRun {
    QString name;        // "2026-12-16 020000", or with " (2)" when the second was taken
    QString destination; // the pair's effective, absolute destination
    QString folder;      // the run folder: <versions root>/<name>
    qint64 files = 0;    // files and links in it, at any depth
    qint64 bytes = 0;
};

// A file kept in a run folder.
struct RunFile {
    QString path;       // relative to the run folder, "/" between the names
    qint64 size = 0;    // a link: the length of its target
    QDateTime modified; // invalid for a link
    bool link = false;
};

// Whether `name` is one the copy engine gives a run folder: the run's local
// start time as "yyyy-MM-dd HHmmss", a real date and time, optionally
// followed by " (n)" with n from 2 on.
bool IsRunFolderName(const QString& name);

// The run folders of every pair of the project (JobPasses), the newest run
// first, pairs in their order within a run. Nothing when the project keeps
// no versions. Folders of another name beside them are left out.
QList<VersionRun> ListVersionRuns(const ProjectSettings& settings);

// The files of a run folder, by path, found without following any link.
QList<RunFile> ListRunFiles(const QString& runFolder);
