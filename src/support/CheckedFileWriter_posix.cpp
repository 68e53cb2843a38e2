/*
 * Implements CheckedFileWriter on a POSIX descriptor. open records the size of an appended regular
 * file, writeData hands each write straight to WriteAllBytes and counts the bytes that got
 * through, and restore uses that count to cut the file back. The first failure sticks and refuses
 * every later write.
 */
#include "support/CheckedFileWriter.h"

#include "support/FileAccess.h"
#include "support/FileReplace.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

CheckedFileWriter::~CheckedFileWriter()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool CheckedFileWriter::open(const QString& fileName, QIODevice::OpenMode mode, unsigned newFileMode)
{
    m_descriptor = OpenDescriptorForWriting(fileName, mode, newFileMode, m_failure);
    if (m_descriptor < 0)
        return false;
    struct stat status {};
    if (mode.testFlag(QIODevice::Append) && ::fstat(m_descriptor, &status) == 0 && S_ISREG(status.st_mode))
        m_sizeAtOpen = status.st_size;
    // Unbuffered keeps QIODevice from holding bytes back, so each write reaches writeData and is
    // checked at once.
    return QIODevice::open(mode | QIODevice::Unbuffered);
}

void CheckedFileWriter::fail(const QString& reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
    setErrorString(m_failure);
}

qint64 CheckedFileWriter::writeData(const char* data, qint64 size)
{
    if (!m_failure.isEmpty())
        return -1;
    QString reason;
    qint64 done = 0;
    const bool written = WriteAllBytes(m_descriptor, QByteArrayView(data, size), reason, &done);
    // Counted even on failure, because a partial write still grew the file and restore must take
    // those bytes back.
    m_written += done;
    if (!written) {
        fail(reason);
        return -1;
    }
    return size;
}

bool CheckedFileWriter::finish()
{
    QIODevice::close();
    if (m_descriptor >= 0 && ::close(m_descriptor) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    m_descriptor = -1;
    return m_failure.isEmpty();
}

void CheckedFileWriter::restore()
{
    struct stat status {};
    // Example: 100 bytes at open and 40 written, so 140 now means the file is cut to 100. Any
    // other size means another writer added bytes, and the file is left alone.
    if (m_descriptor >= 0 && m_sizeAtOpen >= 0 && ::fstat(m_descriptor, &status) == 0
        && status.st_size == m_sizeAtOpen + m_written)
        static_cast<void>(::ftruncate(m_descriptor, m_sizeAtOpen));
    finish();
}
