#pragma once

#include <QIODevice>
#include <QString>

// A file opened for writing (a log, a saved copy of a mail) whose every write
// goes to the system at once and is checked. The first failed write is kept
// with the system's reason ("No space left on device", "File too large"),
// which a buffered QFile on a full disk does not always tell; every write
// after it is refused.
//
// Appending to a regular file, a failed writer can take its bytes back
// (`restore`), so that the file holds what it held before, byte for byte.
class CheckedFileWriter : public QIODevice {
public:
    CheckedFileWriter() = default;
    ~CheckedFileWriter() override;

    // Opens the file as OpenDescriptorForWriting does (a device or a FIFO is
    // written into, never replaced).
    bool open(const QString& fileName, QIODevice::OpenMode mode, unsigned newFileMode);
    // Closes the file; false with the reason when a write or the close
    // failed.
    bool finish();
    // After a failed append: the file is cut back to the size it had at the
    // open, unless someone else has written to it since. Then closed.
    void restore();
    // The reason of the first failure.
    QString failure() const { return m_failure; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(const QString& reason);

    int m_descriptor = -1;
    qint64 m_sizeAtOpen = -1; // -1: no regular file, or not appending
    qint64 m_written = 0;
    QString m_failure;
};
