#include "support/FileAccess.h"

#include "support/PathHelpers.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Once open, reads and writes wait as usual (a FIFO's reader may be slow).
void makeBlocking(int descriptor)
{
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
}

bool adopt(QFile& file, int descriptor, QIODevice::OpenMode mode)
{
    if (file.open(descriptor, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    return false;
}
}

int OpenDescriptorForWriting(const QString& fileName, QIODevice::OpenMode mode, unsigned newFileMode, QString& error)
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
    flags |= mode.testFlag(QIODevice::Append) ? O_APPEND : mode.testFlag(QIODevice::Truncate) ? O_TRUNC : 0;
    const int descriptor = ::open(QFile::encodeName(fileName).constData(), flags, mode_t(newFileMode));
    if (descriptor < 0) {
        error = systemError(errno);
        return -1;
    }
    makeBlocking(descriptor);
    return descriptor;
}

bool OpenRegularFileForReading(QFile& file)
{
    const int descriptor = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    makeBlocking(descriptor);
    return adopt(file, descriptor, QIODevice::ReadOnly);
}

QString PrivateTempDirectory(const QString& directory)
{
    struct stat status;
    if (::stat(QFile::encodeName(directory).constData(), &status) != 0 || !(status.st_mode & S_ISVTX))
        return directory;
    const QString path = AddTrailingBackslash(directory) + QStringLiteral("tralvisync-%1").arg(::getuid());
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    // Nobody else can rename or remove our entry in a sticky directory, so
    // what is checked here stays so.
    if (::lstat(name.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & 077) != 0)
        return QString();
    return path;
}

bool IsSameDirectory(const QString& first, const QString& second)
{
    struct stat a = {};
    struct stat b = {};
    if (first.isEmpty() || second.isEmpty() || ::stat(QFile::encodeName(first).constData(), &a) != 0
        || ::stat(QFile::encodeName(second).constData(), &b) != 0)
        return false;
    return S_ISDIR(a.st_mode) && S_ISDIR(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
