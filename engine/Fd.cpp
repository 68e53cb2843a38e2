/*
 * Opens a directory relative to another and hands it out as a shared, self-closing descriptor.
 */
#include "Fd.h"

#include <fcntl.h>

namespace engine {

DirHandle openDirAt(int parent, const char* name, bool followLink) {
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    return fd < 0 ? nullptr : std::make_shared<const Fd>(fd);
}

}  // namespace engine
