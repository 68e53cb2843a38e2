#include "DirNames.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// A name is at most NAME_MAX (255) bytes, so every name fits in a block. The
// blocks grow from small (a deep chain of directories holds one per level) to
// large (a large directory needs few).
constexpr std::size_t kFirstBlock = 256, kLargestBlock = 64 * 1024;

}  // namespace

bool nameBefore(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

const char* DirNames::keep(const char* name, std::size_t length) {
    if (blocks_.empty() || used_ + length + 1 > blockSize_) {
        blockSize_ = std::max(blocks_.empty() ? kFirstBlock : std::min(2 * blockSize_, kLargestBlock), length + 1);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        used_ = 0;
    }
    char* copy = blocks_.back().get() + used_;
    std::memcpy(copy, name, length + 1);
    used_ += length + 1;
    return copy;
}

bool forEachName(int dirFd, const std::function<void(const char*)>& visit, int& readError) {
    const int fd = ::dup(dirFd);
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        errno = err;
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            readError = errno;
            break;
        }
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        visit(name);
    }
    ::closedir(d);
    return true;
}

bool DirNames::read(int dirFd) {
    if (!forEachName(dirFd, [this](const char* name) { names_.push_back(keep(name, std::strlen(name))); },
                     readError_))
        return false;
    std::sort(names_.begin(), names_.end(), nameBefore);
    return true;
}

void DirNames::releaseIndex() {
    names_.clear();
    names_.shrink_to_fit();
}

}  // namespace engine
