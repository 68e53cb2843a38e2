#pragma once
// What the engine needs to know of one directory entry, read with lstat and,
// for a link, with stat of its target.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace engine {

struct FileInfo {
    bool exists = false;
    bool isDir = false;       // after following a link
    bool isLink = false;      // the entry itself is a symbolic link
    bool brokenLink = false;  // a link whose target does not exist
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t atimeNs = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    dev_t dev = 0;
    ino_t ino = 0;
};

FileInfo readFileInfo(const std::string& path);
// The same for an entry of an open directory; saves resolving the whole path.
FileInfo readFileInfoAt(int dirFd, const char* name);

// R: the owner may not write it. H: the name begins with ".".
bool isReadOnly(const FileInfo& info);
bool isHiddenName(const std::string& name);

}  // namespace engine
