/*
 * Finds the temporary directory and makes uniquely named, owner-only temporary files in it, tests
 * names for files and non-regular files, and deletes only regular files. The temporary directory
 * goes through PrivateTempDirectory, so a shared directory such as /tmp is replaced by the user's
 * private subdirectory before any file is made. DelayWithMessages waits while still running the
 * front end's events.
 */
#include "support/FileHelpers.h"

#include "support/FileAccess.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>

namespace {
// An unset variable gives an empty value, which counts as no directory.
bool isExistingDirectory(const QByteArray& value)
{
    return !value.isEmpty() && QFileInfo(QString::fromLocal8Bit(value)).isDir();
}

#ifdef Q_OS_WIN
const QString fallbackTempDirectory = QStringLiteral("C:\\TEMP");
#else
const QString fallbackTempDirectory = QStringLiteral("/tmp");
#endif
}

bool IsExistingFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

QString GetTempDirectory()
{
#ifdef Q_OS_WIN
    const char* variables[] = {"TEMP", "TMP"};
#else
    const char* variables[] = {"TEMP", "TMP", "TMPDIR"};
#endif
    // The first variable in the listed order that names an existing directory wins; one naming a
    // missing directory is skipped, never created.
    for (const char* name : variables) {
        const QByteArray value = qgetenv(name);
        if (isExistingDirectory(value))
            return PrivateTempDirectory(QString::fromLocal8Bit(value));
    }
    // Only the fallback is created (with its parents); when that fails the result is empty.
    if (QDir().mkpath(fallbackTempDirectory))
        return PrivateTempDirectory(fallbackTempDirectory);
    return QString();
}

QString CreateTempFileName()
{
    const QString directory = GetTempDirectory();
    if (directory.isEmpty())
        return QString();
    // The name is the prefix, a hexadecimal number and ".TMP"; creating the
    // file exclusively makes it unique even against other processes, and
    // never follows a link planted under that name. Its content (a report,
    // a mail) is the owner's only.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The random value is cut to 16 bits, so there are at most 65536 names, with no zero
        // padding: 0xA3F gives "$KVA3F.TMP".
        const QString name = AddTrailingBackslash(directory)
                             + QStringLiteral("$KV%1.TMP")
                                   .arg(QString::number(quint32(QRandomGenerator::global()->generate() & 0xFFFF), 16).toUpper());
        QFile file(name);
        // NewOnly fails when the name exists, so a taken name only costs one attempt; the file is
        // closed again when `file` goes out of scope, left empty on disk.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return name;
    }
    return QString();
}

qint64 FileSizeOf(const QString& fileName)
{
    if (!IsExistingFile(fileName))
        return 0;
    return QFileInfo(fileName).size();
}

bool IsNoRegularFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isFile();
}

QString NoRegularFileMessage(const QString& fileName)
{
    return QStringLiteral("\"%1\" ist keine reguläre Datei (z. B. ein Gerät, eine FIFO oder ein Verzeichnis) "
                          "und wird nicht überschrieben.")
        .arg(fileName);
}

bool DeleteFileWithRetry(const QString& fileName)
{
    // A missing name, a directory or a device returns false before any remove is tried.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return false;
    // At most two removes, stopping once the name is gone; the result is judged by existence, not
    // by what remove returned.
    for (int attempt = 0; attempt < 2 && QFileInfo::exists(fileName); ++attempt)
        QFile::remove(fileName);
    return !QFileInfo::exists(fileName);
}

int EraseFile(const QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return -1;
    QFile file(fileName);
    // Owner write permission is added first; if that fails the file is left alone.
    if (!file.setPermissions(file.permissions() | QFile::WriteOwner))
        return -1;
    if (std::remove(QFile::encodeName(fileName).constData()) == 0)
        return 0;
    // When remove fails without setting errno, the generic -1 is returned.
    return errno != 0 ? errno : -1;
}

void DelayWithMessages(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Zero or a negative value returns at once, without processing any events.
    while (timer.elapsed() < milliseconds) {
        frontEnd().processEvents();
        // Unlike the original busy loop, yield the processor between rounds.
        QThread::msleep(1);
    }
}
