/*
 * Reads a whole regular file into memory up to a size limit, reporting which way the read failed,
 * and tests whether a file name is taken. On Windows the tests go through QFileInfo and QFile.
 * Elsewhere stat, open and fstat work on the encoded name, so an object put in place between the
 * test and the open is still refused. A lookup failure for a name that cannot be encoded is
 * reported as NameNotEncodable rather than Missing. Both paths end in readBounded, which checks
 * the limit again while reading, since a file may grow after its size was taken.
 */
#include "project/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A name decoded from bytes that were no text holds the replacement
// character; a file of that name may not exist, the one meant may.
bool isEncodable(const QString& fileName)
{
    // The round trip catches characters the local file name encoding cannot hold; such a name
    // becomes other bytes, so a failed lookup says nothing about the file meant.
    return !fileName.contains(QChar::ReplacementCharacter)
           && QFile::decodeName(QFile::encodeName(fileName)) == fileName;
}

// Reads what the open file holds, but no more than `maxBytes`.
FileReadResult readBounded(QFile& file, qint64 expectedBytes, qint64 maxBytes, QByteArray& bytes)
{
    constexpr qint64 pieceBytes = 1 << 16;
    bytes.clear();
    // The extra piece leaves room to read past the expected size and to reach end of file without
    // reallocating.
    bytes.reserve(qsizetype(qMin(expectedBytes, maxBytes) + pieceBytes + 1));
    // Every round adds at least one byte or ends, and more than maxBytes end it.
    for (;;) {
        const qsizetype before = bytes.size();
        // Asking for at most maxBytes + 1 - before bytes lets a file of exactly maxBytes end on a
        // zero read, while one byte more pushes the size over the limit. Example: maxBytes 10 and
        // before 10 give want 1; got 1 makes 11, so TooLarge.
        const qint64 want = qMin(pieceBytes, maxBytes + 1 - before);
        bytes.resize(before + qsizetype(want));
        const qint64 got = file.read(bytes.data() + before, want);
        if (got < 0) {
            bytes.clear();
            return FileReadResult::Unreadable;
        }
        bytes.resize(before + qsizetype(got));
        // This comes before the end-of-file test, so a file that grew past the limit after its
        // size was taken is refused.
        if (bytes.size() > maxBytes) {
            bytes.clear();
            return FileReadResult::TooLarge;
        }
        if (got == 0)
            return FileReadResult::Read;
    }
}
}

#ifdef Q_OS_WIN
FileReadResult ReadRegularFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes,
                               QString* systemError)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return FileReadResult::Missing;
    if (!info.isFile())
        return FileReadResult::NotRegularFile;
    // Refused before opening, so an oversized file is never read; readBounded still checks, since
    // the size can change.
    if (info.size() > maxBytes)
        return FileReadResult::TooLarge;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (systemError)
            *systemError = file.errorString();
        return FileReadResult::Unreadable;
    }
    return readBounded(file, info.size(), maxBytes, bytes);
}

bool FileNameIsTaken(const QString& fileName)
{
    return !fileName.isEmpty() && QFileInfo::exists(fileName);
}
#else
namespace {
FileReadResult lookupFailure(const QString& fileName, int error, QString* systemError)
{
    // Only errors that mean "no such entry" can become Missing; any other errno is Unreadable with
    // its system text.
    if (error == ENOENT || error == ENOTDIR)
        return isEncodable(fileName) ? FileReadResult::Missing : FileReadResult::NameNotEncodable;
    if (systemError)
        *systemError = qt_error_string(error);
    return FileReadResult::Unreadable;
}
}

FileReadResult ReadRegularFile(const QString& fileName, qint64 maxBytes, QByteArray& bytes,
                               QString* systemError)
{
    if (fileName.isEmpty())
        return FileReadResult::Missing;
    const QByteArray name = QFile::encodeName(fileName);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return lookupFailure(fileName, errno, systemError);
    if (!S_ISREG(status.st_mode))
        return FileReadResult::NotRegularFile;
    if (status.st_size > maxBytes)
        return FileReadResult::TooLarge;
    // Without blocking: should a FIFO have taken the name since the test,
    // the open returns at once and the test of the open file refuses it.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return lookupFailure(fileName, errno, systemError);
    // The open descriptor is checked again, since the name may now lead to an object other than
    // the one stat saw.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return FileReadResult::NotRegularFile;
    }
    QFile file;
    // AutoCloseHandle hands the descriptor to QFile, which closes it later; only when the open
    // fails is it closed here.
    if (!file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        if (systemError)
            *systemError = file.errorString();
        return FileReadResult::Unreadable;
    }
    const FileReadResult result = readBounded(file, status.st_size, maxBytes, bytes);
    if (result == FileReadResult::Unreadable && systemError)
        *systemError = file.errorString();
    return result;
}

bool FileNameIsTaken(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    struct stat status {};
    if (::stat(QFile::encodeName(fileName).constData(), &status) == 0)
        return true;
    // A failed stat counts as taken unless it is a plain no-such-entry error for an encodable
    // name, so an unencodable name or another error such as denied permission reports true.
    return lookupFailure(fileName, errno, nullptr) != FileReadResult::Missing;
}
#endif
