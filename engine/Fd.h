#pragma once
// An open file descriptor, closed with its owner. Directories are shared as
// DirHandle: the walk and the copy jobs of /MT that still work in a directory
// keep it open, and every name is used relative to it (openat and friends),
// so no path is resolved again and no path length limit applies.

#include <unistd.h>

#include <memory>

namespace engine {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { int fd = fd_; fd_ = -1; return fd; }

private:
    int fd_;
};

using DirHandle = std::shared_ptr<const Fd>;

// Opens a directory below an open one (AT_FDCWD: by path); null with errno
// set on failure. followLink: a link is followed as a junction is (a source
// entry listed as a link); otherwise a link fails (ELOOP), so a directory
// swapped for a link after it was listed redirects nothing.
DirHandle openDirAt(int parent, const char* name, bool followLink = true);

}  // namespace engine
