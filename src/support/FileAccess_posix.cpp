#include "support/FileAccess.h"

#include "support/PathHelpers.h"
#include "support/PrivateDirectory.h"

#include <QFileInfo>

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

// Anyone may write into the directory (as into /tmp): the name may be
// another user's file or a link planted there.
bool isWritableByOthers(const QString& directory)
{
    struct stat status {};
    return ::stat(QFile::encodeName(directory).constData(), &status) == 0 && (status.st_mode & S_IWOTH);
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
    const QString directory = QFileInfo(fileName).absolutePath();
    // The program's own state directory is made on its first use, and only
    // written into once it has passed its check.
    if (AddTrailingBackslash(directory) == StateDirectory() && !MakePrivateDirectory(directory, error))
        return -1;
    const bool shared = isWritableByOthers(directory);
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (shared ? O_NOFOLLOW : 0);
    const bool truncate = !mode.testFlag(QIODevice::Append) && mode.testFlag(QIODevice::Truncate);
    flags |= mode.testFlag(QIODevice::Append) ? O_APPEND : 0;
    const int descriptor =
        ::open(QFile::encodeName(fileName).constData(), flags, mode_t(shared ? newFileMode & 0600 : newFileMode));
    if (descriptor < 0) {
        error = errno == ELOOP ? QStringLiteral("Die Datei ist ein Link in einem Verzeichnis, in das alle schreiben dürfen.")
                               : systemError(errno);
        return -1;
    }
    // In a directory open to everyone another user may have made the file
    // first, to read what is written into it.
    struct stat status {};
    if (shared && (::fstat(descriptor, &status) != 0 || status.st_uid != ::geteuid())) {
        ::close(descriptor);
        error = QStringLiteral("Die Datei gehört einem anderen Benutzer und liegt in einem Verzeichnis, "
                               "in das alle schreiben dürfen.");
        return -1;
    }
    if (truncate && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && ::ftruncate(descriptor, 0) != 0) {
        error = systemError(errno);
        ::close(descriptor);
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
    // Nobody else can rename or remove our entry in a sticky directory, so
    // what is checked here stays so.
    QString problem;
    return MakePrivateDirectory(path, problem) ? path : QString();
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
