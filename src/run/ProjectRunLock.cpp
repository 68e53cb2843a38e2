/*
 * Takes the run lock of the current project. The project file is trimmed and resolved to its
 * canonical path, or to its absolute path when it cannot be resolved, and hashed with SHA-256 into
 * a lock file name for FileLock. A lock held by another run stops this run with exit value 2. A
 * lock that cannot be created stops it the same way, with FileLock's reason appended.
 */
#include "run/ProjectRunLock.h"

#include "project/ProjectModel.h"
#include "run/JobFailure.h"
#include "support/AppState.h"
#include "support/TextCompare.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
QString absoluteProjectPath(const QString& projectFile)
{
    const QFileInfo info(projectFile);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the absolute path is the
    // fallback; links are resolved only when the file exists.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void reportRunUnderWay(const QString& projectFile)
{
    ReportJobFailure(QStringLiteral("Das Projekt \"%1\" wird gerade von einem anderen Lauf ausgeführt; "
                                    "dieser Lauf kopiert nichts.")
                         .arg(projectFile),
                     2);
}
}

QString ProjectLockName(const QString& projectFile)
{
    // QFile::encodeName gives the path in the file system's encoding, so the 64 hex digits of its
    // hash are the same for every spelling that resolves to one path.
    const QByteArray path = QFile::encodeName(absoluteProjectPath(projectFile));
    return QStringLiteral("projekt-%1.lock")
        .arg(QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex()));
}

bool ProjectRunLock::take()
{
    const QString projectFile = TrimText(appState().ProjectFile);
    if (projectFile.isEmpty())
        return true;
    QString error;
    switch (m_lock.take(ProjectLockName(projectFile), 0, error)) {
    case FileLock::Result::Taken:
        return true;
    case FileLock::Result::Busy:
        // Busy stops this run with exit value 2 after the message; nothing is retried.
        reportRunUnderWay(projectFile);
        return false;
    case FileLock::Result::Unavailable:
        break;
    }
    // Without its lock a second run could copy at the same time.
    return ReportJobFailure(QStringLiteral("Die Sperre für das Projekt \"%1\" konnte nicht angelegt werden; "
                                           "dieser Lauf kopiert nichts. %2")
                                .arg(projectFile, error),
                            2);
}
