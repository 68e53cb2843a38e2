/*
 * Deletes a directory tree through open directory descriptors, judging each directory by its statx
 * mount id and device. removeTree reads the parent's place, then removeEntry takes one entry: it
 * unlinks a non-directory, reports EXDEV for a directory on another mount, and otherwise opens it
 * without following links. It checks the opened directory again and lets removeInside empty it
 * before removing it. removeInside goes on after a failure, so whatever can be removed is removed.
 */
#include "TreeRemoval.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "DirNames.h"
#include "Fd.h"

namespace engine {
namespace {

// The mount an entry belongs to; a bind mount of a directory of the same file
// system has the device of its mount point, so the device alone does not tell.
struct Place {
    // exists false with error 0 means the name was not there (ENOENT).
    bool exists = false, isDir = false;
    std::uint64_t mount = 0;
    dev_t device = 0;
    int error = 0;
};

Place placeOf(int dirFd, const char* name) {
    Place place;
    struct statx st;
    // An empty name with AT_EMPTY_PATH describes dirFd itself.
    const int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
    if (::statx(dirFd, name, flags, STATX_TYPE | STATX_MNT_ID, &st) != 0) {
        if (errno != ENOENT) place.error = errno;
        return place;
    }
    place.exists = true;
    place.isDir = S_ISDIR(st.stx_mode);
    // Without a mount id from the kernel this is 0, so sameMount then rests on the device when the
    // other side also has 0.
    place.mount = (st.stx_mask & STATX_MNT_ID) ? st.stx_mnt_id : 0;
    place.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    return place;
}

bool sameMount(const Place& a, const Place& b) { return a.device == b.device && a.mount == b.mount; }

bool removeInside(int dirFd, const Place& here, const std::string& path, const RemovalProblem& problem);

bool removeEntry(int dirFd, const Place& parent, const char* name, const std::string& path,
                 const RemovalProblem& problem) {
    const Place place = placeOf(dirFd, name);
    if (place.error) {
        problem(place.error, path);
        return false;
    }
    // Gone meanwhile counts as removed.
    if (!place.exists) return true;
    if (!place.isDir) {
        if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return true;
        problem(errno, path);
        return false;
    }
    if (!sameMount(place, parent)) {
        problem(EXDEV, path);
        return false;
    }
    Fd dir(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        problem(errno, path);
        return false;
    }
    // Opened without following a link; had the name been swapped for another
    // mount meanwhile, the open directory tells.
    const Place opened = placeOf(dir.get(), "");
    // Compared with the parent, so a mount swapped in after the first check is still refused.
    if (!sameMount(opened, parent)) {
        problem(EXDEV, path);
        return false;
    }
    if (!removeInside(dir.get(), opened, path, problem)) return false;
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    problem(errno, path);
    return false;
}

bool removeInside(int dirFd, const Place& here, const std::string& path, const RemovalProblem& problem) {
    std::vector<std::string> names;
    int readError = 0;
    // All names are read before any removal, so deleting does not disturb the reading.
    if (!forEachName(dirFd, [&](const char* name) { names.emplace_back(name); }, readError) || readError) {
        problem(readError ? readError : errno, path);
        return false;
    }
    bool all = true;
    // removeEntry comes first so every entry is tried even after a failure.
    for (const std::string& name : names) all = removeEntry(dirFd, here, name.c_str(), path + "/" + name, problem) && all;
    return all;
}

}  // namespace

bool onSameMount(int dirFd, int otherDirFd) {
    const Place a = placeOf(dirFd, ""), b = placeOf(otherDirFd, "");
    // An error on either side gives false.
    return !a.error && !b.error && sameMount(a, b);
}

bool removeTree(int parentFd, const std::string& name, const RemovalProblem& problem) {
    const Place parent = placeOf(parentFd, "");
    if (parent.error) {
        problem(parent.error, name);
        return false;
    }
    return removeEntry(parentFd, parent, name.c_str(), name, problem);
}

}  // namespace engine
