#include "support/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file that the name stands for: a link's target, where there is one.
QString replacedFile(const QString& fileName)
{
    const QString target = QFileInfo(fileName).canonicalFilePath();
    return target.isEmpty() ? fileName : target;
}

// A new file of a name nobody else uses, beside `target`, made exclusively.
int createSibling(const QString& target, mode_t mode, QByteArray& siblingName, QString& error)
{
    const QFileInfo info(target);
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const QString name = info.absolutePath() + QStringLiteral("/.") + info.fileName()
                             + QStringLiteral(".tvsave-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        siblingName = QFile::encodeName(name);
        const int descriptor = ::open(siblingName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST) {
            error = systemError(errno);
            return -1;
        }
    }
    error = systemError(EEXIST);
    return -1;
}

// Gives the new file the old one's permission bits (when there was one) and
// the bytes, and syncs it: the data is on the disk before the name points to
// it, so that a crash after the rename finds the new content, not an empty
// file.
bool fillSibling(int descriptor, std::optional<mode_t> keptMode, QByteArrayView bytes, QString& error)
{
    if (keptMode && ::fchmod(descriptor, *keptMode) != 0) {
        error = systemError(errno);
        return false;
    }
    if (!WriteAllBytes(descriptor, bytes, error))
        return false;
    if (::fsync(descriptor) != 0) {
        error = systemError(errno);
        return false;
    }
    return true;
}

// The directory's entry of the rename reaches the disk too; where a file
// system cannot sync a directory, the file itself is safe all the same.
void syncDirectory(const QString& target)
{
    const int directory = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    ::fsync(directory);
    ::close(directory);
}
}

bool WriteAllBytes(int descriptor, QByteArrayView bytes, QString& error, qint64* done)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    const auto result = [&](bool ok) {
        if (done)
            *done = bytes.size() - left;
        return ok;
    };
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing without an error would repeat forever.
        if (written <= 0) {
            error = systemError(written < 0 ? errno : ENOSPC);
            return result(false);
        }
        data += written;
        left -= written;
    }
    return result(true);
}

bool ReplaceFileContents(const QString& fileName, QByteArrayView bytes, unsigned newFileMode, QString& error)
{
    if (fileName.isEmpty()) {
        error = systemError(ENOENT);
        return false;
    }
    const QString target = replacedFile(fileName);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool exists = ::stat(targetName.constData(), &existing) == 0;

    QByteArray siblingName;
    const int descriptor = createSibling(target, mode_t(newFileMode), siblingName, error);
    if (descriptor < 0)
        return false;
    bool written = fillSibling(descriptor, exists ? std::optional<mode_t>(existing.st_mode & 07777) : std::nullopt,
                               bytes, error);
    if (::close(descriptor) != 0 && written) {
        error = systemError(errno);
        written = false;
    }
    if (written && ::rename(siblingName.constData(), targetName.constData()) != 0) {
        error = systemError(errno);
        written = false;
    }
    if (!written) {
        ::unlink(siblingName.constData());
        return false;
    }
    syncDirectory(target);
    return true;
}
