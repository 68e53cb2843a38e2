#pragma once

#include <QString>

// A lock that several processes of the user share: flock on a file in the
// user's runtime directory (see RuntimeDirectory). The system lets it go
// when its holder ends, however it ends (kill -9 included), so a lock is
// never left behind by a crash. The descriptor is not inherited by programs
// the holder starts.
class FileLock {
public:
    enum class Result {
        Taken,      // held by this object until it is destroyed
        Busy,       // held by another process (for the whole wait)
        Unavailable // the lock file could not be made; `error` says why
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of that name, waiting up to `waitMilliseconds` (0: not
    // at all) while another process holds it.
    Result take(const QString& name, int waitMilliseconds, QString& error);

private:
    int m_descriptor = -1;
};
