/*
 * Compares the inode change times, in nanoseconds, of one name in the source and destination
 * directories. A stat failure on either side counts as unchanged, and keepLinks looks at a link
 * itself.
 */
#include "Modified.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>

namespace engine {

bool changedSinceCopy(int sourceDirFd, int destDirFd, const char* name, bool keepLinks) {
    const int flags = keepLinks ? AT_SYMLINK_NOFOLLOW : 0;
    struct stat source, dest;
    if (::fstatat(sourceDirFd, name, &source, flags) != 0 || ::fstatat(destDirFd, name, &dest, flags) != 0)
        return false;
    const auto ns = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return ns(source.st_ctim) > ns(dest.st_ctim);
}

}  // namespace engine
