#pragma once
// A partial file: what a copy writes beside its target, under a temporary
// name (".<name>.tvpart"), before it is renamed over the target. The name
// alone proves nothing, since a user may keep a file of that name. Every
// partial file the engine makes carries a mark in an extended attribute (the
// target's name and the size and time of the source being copied), and only a
// marked file is ever resumed or removed as a leftover; every other file is an
// ordinary file, whatever its name. Where the file system keeps no user
// attributes the mark is missing, and a leftover stays an ordinary file.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FileInfo.h"

namespace engine {

// The extended attribute that holds the mark; it never travels with a copy.
inline constexpr const char* kPartialMarkAttribute = "user.tralvisync.partial";

struct PartialMark {
    std::int64_t size = 0;     // of the source being copied
    std::int64_t mtimeNs = 0;  // of the source being copied
    std::string target;        // the name the partial file is renamed to
};

// ".<name>.tvpart", the name shortened to fit the system's 255 bytes; a
// variant (n > 0) where that name is taken by another file.
std::string partialNameFor(const std::string& target, unsigned variant = 0);
bool looksLikePartialName(std::string_view name);

// Partial names tried for one target before a copy gives up.
constexpr unsigned kPartialVariants = 100;

// Creates a new, marked partial file for the target under the first free
// name, never touching a file that is there; returns its descriptor (or -1
// with errno set) and the name it got.
int createPartial(int dirFd, const std::string& target, const FileInfo& source, mode_t mode, std::string& name);

// The mark of a regular file, if it carries one.
std::optional<PartialMark> readPartialMark(int dirFd, const char* name);

// Takes the mark off before the file becomes the target.
void unmarkPartial(int fd);

}  // namespace engine
