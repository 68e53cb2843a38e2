/*
 * Fills a FileInfo from fstatat without following links, then, unless links are kept as
 * themselves, takes the data from the link's target instead. A missing entry yields a default
 * FileInfo with exists false and no error. readLinkAt and the small predicates work on these
 * results.
 */
#include "FileInfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace engine {
namespace {

std::int64_t nanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

FileInfo readFileInfoAt(int dirFd, const char* name, bool keepLinks) {
    FileInfo info;
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // ENOENT is the normal "gone" case and leaves error at 0.
        if (errno != ENOENT) info.error = errno;
        return info;
    }
    info.exists = true;
    if (S_ISLNK(st.st_mode)) {
        info.isLink = true;
        struct stat target;
        // Followed once even with keepLinks, so linkToDir is known either way.
        const bool reached = ::fstatat(dirFd, name, &target, 0) == 0;
        info.linkToDir = reached && S_ISDIR(target.st_mode);
        if (!keepLinks) {
            if (reached) st = target;
            // A link through a file ("file.txt/x") leads nowhere, like one to a missing name.
            else if (errno == ENOENT || errno == ENOTDIR) info.brokenLink = true;
            else info.error = errno;
        }
    }
    info.isDir = S_ISDIR(st.st_mode);
    info.size = st.st_size;
    // st_blocks counts 512-byte units: 8 blocks (4096 bytes) for a 10000-byte file means holes.
    info.sparse = S_ISREG(st.st_mode) && std::int64_t(st.st_blocks) * 512 < std::int64_t(st.st_size);
    info.mtimeNs = nanoseconds(st.st_mtim);
    info.atimeNs = nanoseconds(st.st_atim);
    info.mode = st.st_mode;
    info.uid = st.st_uid;
    info.gid = st.st_gid;
    info.dev = st.st_dev;
    info.ino = st.st_ino;
    return info;
}

FileInfo readFileInfo(const std::string& path) { return readFileInfoAt(AT_FDCWD, path.c_str()); }

bool isLinkItself(const FileInfo& info) { return S_ISLNK(info.mode); }

bool readLinkAt(int dirFd, const char* name, std::string& target) {
    // Tries 256, 1024, 4096, 16384 and 65536 bytes.
    for (std::size_t size = 256; size <= (1u << 16); size *= 4) {
        target.resize(size);
        ssize_t n = ::readlinkat(dirFd, name, target.data(), size);
        if (n < 0) return false;
        // A result that fills the buffer may be cut short, so only a shorter one is taken as
        // complete.
        if (std::size_t(n) < size) {
            target.resize(std::size_t(n));
            return true;
        }
    }
    errno = ENAMETOOLONG;
    return false;
}

bool isSpecial(const FileInfo& info) {
    // Without these checks a missing entry, whose mode is 0, would count as special.
    return info.exists && !info.brokenLink && !info.error && !S_ISDIR(info.mode) && !S_ISREG(info.mode) &&
           !S_ISLNK(info.mode);
}

bool isReadOnly(const FileInfo& info) { return (info.mode & S_IWUSR) == 0; }

bool isHiddenName(const std::string& name) { return !name.empty() && name[0] == '.'; }

}  // namespace engine
