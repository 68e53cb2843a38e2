/*
 * String helpers for directory separators, plus the paths of the program itself and of its state
 * directory.
 */
#include "support/PathHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString AddTrailingBackslash(const QString& path, QChar separator)
{
    // An empty path stays empty instead of becoming the root separator.
    if (path.isEmpty() || path.endsWith(separator))
        return path;
    return path + separator;
}

QString RemoveTrailingBackslash(const QString& path, QChar separator)
{
    // Only one separator goes: "a//" becomes "a/".
    return path.endsWith(separator) ? path.chopped(1) : path;
}

QString RemoveLeadingBackslash(const QString& path, QChar separator)
{
    return path.startsWith(separator) ? path.mid(1) : path;
}

QString LastPathComponent(const QString& path, QChar separator)
{
    const QString trimmed = RemoveTrailingBackslash(path, separator);
    const qsizetype last = trimmed.lastIndexOf(separator);
    // For "/home/x/Projekt/" the result is "/Projekt", separator included.
    return last < 0 ? QString() : trimmed.mid(last);
}

QString ProgramPath()
{
    // Without an application object, the path comes from the /proc/self/exe link instead.
    if (QCoreApplication::instance())
        return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    return QDir::toNativeSeparators(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

QString ProgramDirectory()
{
    return AddTrailingBackslash(QDir::toNativeSeparators(QFileInfo(ProgramPath()).absolutePath()));
}

QString StateDirectory()
{
    // The XDG base directory rules ignore a relative value.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return AddTrailingBackslash(QDir::toNativeSeparators(base + QStringLiteral("/tralvisync")));
}
