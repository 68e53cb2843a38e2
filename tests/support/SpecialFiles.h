#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// Things other than regular files, put where the program expects a file.

// A FIFO; false when it could not be made.
inline bool MakeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A character device node like the system's null device; false when it could
// not be made (that needs root).
inline bool MakeNullDevice(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// What is under `path` itself (links not followed): 'f' a regular file, 'p' a
// FIFO, 'c' a character device, 'd' a directory, 'l' a link, '-' nothing.
inline char FileKind(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return '-';
    if (S_ISREG(status.st_mode))
        return 'f';
    if (S_ISFIFO(status.st_mode))
        return 'p';
    if (S_ISCHR(status.st_mode))
        return 'c';
    if (S_ISDIR(status.st_mode))
        return 'd';
    return S_ISLNK(status.st_mode) ? 'l' : '?';
}

// The permission bits of what is under `path` (links not followed).
inline unsigned FileMode(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}
