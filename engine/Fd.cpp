#include "Fd.h"

#include <fcntl.h>

namespace engine {

DirHandle openDirAt(int parent, const char* name) {
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? nullptr : std::make_shared<const Fd>(fd);
}

}  // namespace engine
