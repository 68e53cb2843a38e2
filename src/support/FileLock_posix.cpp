/*
 * Takes a per-user exclusive lock by flock on a named file in the runtime directory, polling until
 * it is taken or the wait runs out. The open descriptor is the lock, held in m_descriptor until
 * the destructor closes it.
 */
#include "support/FileLock.h"

#include "support/PrivateDirectory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Poll interval: a 120 ms wait tries at about 0, 50, 100 and 150 ms before it answers Busy.
constexpr int retryMilliseconds = 50;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
}

FileLock::~FileLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FileLock::Result FileLock::take(const QString& name, int waitMilliseconds, QString& error)
{
    // `error` is passed on as RuntimeDirectory leaves it.
    const QString directory = RuntimeDirectory(error);
    if (directory.isEmpty())
        return Result::Unavailable;
    const QByteArray path = QFile::encodeName(directory + QLatin1Char('/') + name);
    // O_NOFOLLOW: nobody else can plant a link in the checked directory,
    // but a lock file is never anything but a plain file.
    m_descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    // On failure m_descriptor stays -1, so the destructor closes nothing.
    if (m_descriptor < 0) {
        error = QStringLiteral("Die Sperrdatei \"%1\" lässt sich nicht anlegen: %2.")
                    .arg(QFile::decodeName(path), systemError(errno));
        return Result::Unavailable;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // LOCK_NB keeps each try from blocking, so the timer can bound the wait.
        if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0)
            return Result::Taken;
        // EINTR is retried like a held lock; any other error ends the wait at once.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = QStringLiteral("Die Sperrdatei \"%1\" lässt sich nicht sperren: %2.")
                        .arg(QFile::decodeName(path), systemError(errno));
            return Result::Unavailable;
        }
        // With a wait of 0 the first failed try answers Busy.
        if (waited.elapsed() >= waitMilliseconds)
            return Result::Busy;
        QThread::msleep(retryMilliseconds);
    }
}
