#pragma once

#include <QString>

// The directory for temporary files: TEMP, TMP (and on POSIX TMPDIR) when they
// name an existing directory, else the system default, created if needed;
// empty when none can be had. Returned as the environment gives it, except
// that in a shared (sticky) directory such as /tmp it is the user's private
// subdirectory there (see PrivateTempDirectory).
QString GetTempDirectory();
// A new, empty, uniquely named file "$KV….TMP" in the temporary directory,
// readable and writable by the owner only; the caller deletes it. Empty when
// no file could be created.
QString CreateTempFileName();

// True when the name is not empty and names an existing file, not a directory.
bool IsExistingFile(const QString& fileName);
// True when something exists under the name that is not a regular file (a
// device, a FIFO, a directory; links followed): what a save must not replace.
bool IsNoRegularFile(const QString& fileName);
// The message that refuses a save over such a name.
QString NoRegularFileMessage(const QString& fileName);

// Size of a file in bytes, 0 when it does not exist or cannot be read.
qint64 FileSizeOf(const QString& fileName);
// Both deletes take regular files only: a device node or a FIFO under the
// name stays (deleting /dev/null as root would break the system).
// True when the file no longer exists afterwards; false for a missing file.
bool DeleteFileWithRetry(const QString& fileName);
// 0 when deleted, the system's error code when the delete failed, -1 when the
// file does not exist (or is no regular file) or its permissions could not be
// cleared.
int EraseFile(const QString& fileName);

// Returns after `milliseconds`, processing the front end's events meanwhile.
void DelayWithMessages(int milliseconds);
