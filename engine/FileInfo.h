#pragma once
// What the engine needs to know of one directory entry, read with lstat and,
// for a link, with stat of its target (or, where links are kept as links,
// of the link itself). An entry that does not exist (or a link
// to nothing) is a normal case; any other failure to read it is kept in error,
// so that it is reported and never taken for an entry that is gone.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace engine {

// Laid out small (48 bytes): a listing holds one for every entry of a
// directory. Linux's device numbers fit in 32 bits, its modes in 16 and its
// errno values in 8 (the largest is 133).
struct FileInfo {
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t atimeNs = 0;
    ino_t ino = 0;
    std::uint32_t dev = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    std::uint16_t mode = 0;
    std::uint8_t error = 0;       // errno of a failure other than "does not exist"
    bool exists : 1 = false;
    bool isDir : 1 = false;       // after following a link
    bool isLink : 1 = false;      // the entry itself is a symbolic link
    bool brokenLink : 1 = false;  // a link whose target does not exist
    bool linkToDir : 1 = false;   // a link whose target is a directory
    bool sparse : 1 = false;      // a regular file with fewer blocks than its size needs
};
static_assert(sizeof(FileInfo) == 48);

FileInfo readFileInfo(const std::string& path);
// The same for an entry of an open directory; saves resolving the whole path.
// keepLinks: a link is described as itself (its size is the length of its
// target text, its times its own) and never counts as broken or unreadable.
FileInfo readFileInfoAt(int dirFd, const char* name, bool keepLinks = false);

// A link described as itself (see keepLinks).
bool isLinkItself(const FileInfo& info);

// The target text of a link; false with errno set when it cannot be read.
bool readLinkAt(int dirFd, const char* name, std::string& target);

// A FIFO, socket or device (after following a link): never opened for reading.
// A link kept as a link is none of these.
bool isSpecial(const FileInfo& info);

// R: the owner may not write it. H: the name begins with ".".
bool isReadOnly(const FileInfo& info);
bool isHiddenName(const std::string& name);

}  // namespace engine
