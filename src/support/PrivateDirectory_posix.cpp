/*
 * Creates and checks the directories that hold the user's own files. lstat shows whether the path
 * is missing; missing parents are made with mkpath and the last directory with mode 0700.
 * checkPrivateDirectory then opens the path without following a link and runs its ownership and
 * mode checks through fstat on that descriptor. Problems come back as German messages.
 */
#include "support/PrivateDirectory.h"

#include <QDir>
#include <QFile>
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

// Checks the directory itself, never what a link there points to.
bool checkPrivateDirectory(const QString& path, QString& problem)
{
    // O_NOFOLLOW makes a link fail with ELOOP and O_DIRECTORY makes a file fail with ENOTDIR;
    // fstat on the descriptor then checks what was actually opened, not a name looked up a second
    // time.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int code = errno;
        problem = code == ELOOP || code == ENOTDIR
                      ? QStringLiteral("\"%1\" ist kein Verzeichnis, sondern ein Link oder eine Datei.").arg(path)
                      : QStringLiteral("Das Verzeichnis \"%1\" lässt sich nicht öffnen: %2.").arg(path, systemError(code));
        return false;
    }
    struct stat status {};
    const bool statted = ::fstat(descriptor, &status) == 0;
    ::close(descriptor);
    if (!statted) {
        problem = QStringLiteral("Das Verzeichnis \"%1\" lässt sich nicht prüfen.").arg(path);
        return false;
    }
    if (status.st_uid != ::geteuid()) {
        problem = QStringLiteral("Das Verzeichnis \"%1\" gehört einem anderen Benutzer.").arg(path);
        return false;
    }
    // Any group or other bit fails: mode 0750 leaves 050 here and is reported as "750".
    if ((status.st_mode & 077) != 0) {
        problem = QStringLiteral("Das Verzeichnis \"%1\" ist auch für andere Benutzer zugänglich (Modus %2, erwartet 700).")
                      .arg(path)
                      .arg(status.st_mode & 07777, 3, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

// An absolute base directory of the user's own that passes the check.
bool isPrivateBase(const QString& base)
{
    QString ignored;
    return QDir::isAbsolutePath(base) && checkPrivateDirectory(base, ignored);
}
}

bool MakePrivateDirectory(const QString& path, QString& problem)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // lstat does not follow a link, so an existing link counts as present and is left for the
    // check to reject rather than being created over.
    if (::lstat(name.constData(), &status) != 0) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent)) {
            problem = QStringLiteral("Das Verzeichnis \"%1\" lässt sich nicht anlegen.").arg(parent);
            return false;
        }
        // EEXIST is accepted because the directory may have appeared after the lstat; the check
        // below still decides.
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            problem = QStringLiteral("Das Verzeichnis \"%1\" lässt sich nicht anlegen: %2.").arg(path, systemError(errno));
            return false;
        }
    }
    return checkPrivateDirectory(path, problem);
}

QString RuntimeDirectory(QString& problem)
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty())
        base = QStringLiteral("/run/user/%1").arg(::geteuid());
    // If the base fails the check, the /tmp name is used instead, and MakePrivateDirectory checks
    // it as well, so one owned by someone else is refused.
    const QString path = isPrivateBase(base) ? base + QStringLiteral("/tralvisync")
                                             : QStringLiteral("/tmp/tralvisync-%1").arg(::geteuid());
    return MakePrivateDirectory(path, problem) ? path : QString();
}
