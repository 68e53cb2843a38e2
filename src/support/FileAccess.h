#pragma once

#include <QFile>
#include <QString>

// Opening files by name where the name may stand for something other than a
// regular file, or lie in a directory that others can write to. On POSIX
// "an existing file" that the program deletes or replaces is a regular file:
// a device such as /dev/null or a FIFO is written into, never unlinked or
// renamed over, and only regular files are read.

// Opens a file by name for writing and answers its descriptor (-1 on
// failure, with the reason in `error`); `mode` is WriteOnly with Truncate or
// Append. A FIFO is opened without waiting for a reader and fails when it has
// none; a file that does not exist yet is made with the permission bits
// `newFileMode` (less the umask). A file in the program's state directory
// makes that directory first and is refused when it fails its check (see
// MakePrivateDirectory). In a directory that everyone may write into, a
// link is never followed, a new file is for its owner only and a file of
// another user is refused.
int OpenDescriptorForWriting(const QString& fileName, QIODevice::OpenMode mode, unsigned newFileMode, QString& error);

// Opens `file` (named already) for reading when it is a regular file (links
// followed); never waits for a FIFO's writer and never opens a device.
bool OpenRegularFileForReading(QFile& file);

// In a shared temporary directory (sticky, like /tmp) anyone may plant a file
// or a link under a name the program is going to use, so the program keeps
// its files in a private subdirectory there. Returns `directory` itself when
// it is not shared; in a shared one its subdirectory "tralvisync-<uid>", made
// (0700) when missing; empty when that name is a link, no directory, another
// user's, or open to others.
QString PrivateTempDirectory(const QString& directory);

// Whether two names stand for one directory as the file system sees it: both
// exist and have the same device and inode. Case, links, "..", a trailing
// separator and a case-insensitive file system are thus the file system's
// own answer; a name that does not exist is never the same as another.
bool IsSameDirectory(const QString& first, const QString& second);
