#pragma once

#include <QByteArray>
#include <QString>

// What looking for a file to read found.
enum class FileReadResult {
    Read,             // a regular file, read whole
    Missing,          // nothing goes by that name
    NotRegularFile,   // a directory, a FIFO, a device, a socket
    TooLarge,         // more bytes than the reader takes
    Unreadable,       // there, but the system refused (no permission, an I/O error)
    NameNotEncodable, // the name has no form in the file system's encoding
};

// Reads a whole regular file of at most `maxBytes`. Nothing else that goes by
// the name is opened for reading, so a FIFO cannot block the reader and a
// device cannot feed it without end. For Unreadable, `systemError` (when
// given) gets the system's reason.
FileReadResult ReadRegularFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes,
                               QString* systemError = nullptr);

// Whether anything goes by the name (a link by what it points to). A name
// that cannot be looked up (a directory on the way without permission, a
// name without encoding) counts as taken: that nothing is there cannot be
// told.
bool FileNameIsTaken(const QString& fileName);
