#pragma once

#include <csignal>

#include <sys/resource.h>

// Writes to files beyond `bytes` fail with EFBIG while it lives, as on a full
// disk (SIGXFSZ ignored, so that the write fails instead of ending the test).
// The soft limit of this process is lowered and restored, which needs no
// privileges; child processes started meanwhile inherit it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    sighandler_t m_oldHandler = nullptr;
};
