/*
 * Checks the destination's free space with fstatvfs against a floor and, when a file would cut
 * into it, prints one line and polls every 500 ms until the file fits or a stop comes.
 */
#include "FreeSpace.h"

#include <sys/statvfs.h>

#include <cstdio>

#include "Lines.h"
#include "StopRequest.h"

namespace engine {
namespace {

// True while the file fits above the floor, or the file system cannot tell.
bool fits(int destDirFd, std::int64_t fileSize, const Options& o, std::int64_t& floor) {
    struct statvfs fs;
    if (::fstatvfs(destDirFd, &fs) != 0) return true;
    const auto unit = std::int64_t(fs.f_frsize);
    // Example: 1,000,000 blocks of 4096 bytes with no n gives a floor of 409,600,000 bytes.
    floor = o.freeSpaceFloor > 0 ? o.freeSpaceFloor : std::int64_t(fs.f_blocks) * unit / 10;
    // f_bavail leaves out the blocks reserved for the superuser.
    return std::int64_t(fs.f_bavail) * unit - fileSize >= floor;
}

}  // namespace

bool waitForFreeSpace(int destDirFd, std::int64_t fileSize, const Options& o, Output& out, const Texts& t) {
    std::int64_t floor = 0;
    if (!o.lowFreeSpace || o.listOnly || fits(destDirFd, fileSize, o, floor)) return !stopRequested();
    char line[160];
    std::snprintf(line, sizeof line, t.lowSpaceFormat, formatSize(floor + fileSize, o.bytes).c_str());
    out.line(line);
    while (!fits(destDirFd, fileSize, o, floor))
        if (!sleepUnlessStopped(500)) return false;
    return true;
}

}  // namespace engine
