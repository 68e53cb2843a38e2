#include "robocopy/RobocopyHelp.h"

#include "support/Dialogs.h"

#include <QDir>
#include <QFileInfo>

QString RobocopyDocumentationPath(const QString& robocopyPath)
{
    // A bare file name (or none) stands for the current directory.
    const QDir directory(QFileInfo(robocopyPath).path());
    return QDir::cleanPath(directory.absoluteFilePath(QStringLiteral("robocopy.doc")));
}

QString OpenRobocopyDocumentation(const QString& robocopyPath)
{
    const QString documentation = RobocopyDocumentationPath(robocopyPath);
    if (!QFileInfo(documentation).isFile())
        return QStringLiteral("Datei \"") + QDir::toNativeSeparators(documentation)
               + QStringLiteral("\" wurde nicht gefunden.");
    ShellOpen(documentation);
    return QString();
}
