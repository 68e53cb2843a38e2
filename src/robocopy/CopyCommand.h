#pragma once

#include "project/ProjectSettings.h"

#include <QList>
#include <QString>

// The source as the copy tool gets it: without a trailing separator. On POSIX
// the root "/" stays "/", since an empty path would name nothing.
QString EffectiveSource(const QString& source);
// The destination, with the source's last directory name appended when
// `addLastSourceSubDir` is set, without a trailing separator.
QString EffectiveDestination(const QString& source, const QString& destination,
                             bool addLastSourceSubDir);

// A relative source or destination, trimmed and made absolute against the
// current directory, as a job makes it before it runs (the copy tool runs in
// the program directory); any other path as it is.
QString AbsoluteCopyPath(const QString& path);

// The pairs a job runs, trimmed: every DirPair in order, or the single
// source and destination when the list is empty.
QList<DirPair> JobPasses(const ProjectSettings& settings);

// The parameters of the copy tool: source and destination quoted so that
// SplitCommandLine gives back exactly these two paths (even a name with a
// double quote or a final backslash), then the trimmed switches.
QString CopyToolParameters(const QString& effectiveSource, const QString& effectiveDestination,
                           const QString& trimmedSwitches);

// "<path>" "<source>" "<destination>" <switches>: the command line of one pass,
// quoted as the copy run passes it.
QString CopyCommandLine(const QString& robocopyPath, const QString& effectiveSource,
                        const QString& effectiveDestination, const QString& trimmedSwitches);
