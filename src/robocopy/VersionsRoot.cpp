/*
 * Computes where one pair's replaced files are kept, from the versions folder setting and the
 * pair's destination.
 */
#include "robocopy/VersionsRoot.h"

#include <QDir>

QString VersionsPairName(const QString& destination)
{
    QString name = QDir::cleanPath(destination);
    // "/" cleans to "/", loses its slash and becomes "_" below.
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QString VersionsRoot(const QString& folder, const QString& destination)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // "versions" with destination "/srv/d" gives "/srv/d/versions", with no pair subfolder.
    if (QDir::isRelativePath(trimmed))
        return QDir::cleanPath(destination + QLatin1Char('/') + trimmed);
    return QDir::cleanPath(trimmed) + QLatin1Char('/') + VersionsPairName(destination);
}
