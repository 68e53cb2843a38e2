#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces a file's whole content so that it is either the old content or the
// new one, never a mixture or a cut-off file: the bytes go into a new file
// beside it, every write and the close are checked, the new file is synced to
// the disk, and only then does it take the old one's place by a rename. On any
// failure the old file stays as it was, the new file is removed, and `error`
// gets the system's reason ("No space left on device", "File too large").
//
// A link is followed: the file it points to is replaced and the link stays.
// An existing file keeps its permission bits; a new one gets `newFileMode`
// less the umask. The caller makes sure that no device or FIFO goes by the
// name (a rename would put a regular file in its place).
bool ReplaceFileContents(const QString& fileName, QByteArrayView bytes, unsigned newFileMode, QString& error);

// Writes all of `bytes` to the open descriptor, going on after interrupted or
// partial writes; false with the system's reason in `error`. `done` (when
// given) gets the bytes written, also those before a failure.
bool WriteAllBytes(int descriptor, QByteArrayView bytes, QString& error, qint64* done = nullptr);
