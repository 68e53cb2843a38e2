/*
 * Turns user-written paths into absolute, normalized text. A relative path is prefixed with the
 * current directory, then split on "/" with "." and empty parts dropped and ".." popping the
 * previous part.
 */
#include "Paths.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace engine {
namespace {

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too short, so it doubles up to just over 1 MiB. Any other
        // failure falls back to "/".
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

void makeEntriesAbsolute(std::vector<std::string>& entries) {
    // Entries without "/" are names matched in any directory, so they stay as given.
    for (auto& entry : entries)
        if (entry.find('/') != std::string::npos) entry = absolutePath(entry);
}

}  // namespace

std::string absolutePath(const std::string& path) {
    const std::string full = !path.empty() && path[0] == '/' ? path : currentDirectory() + "/" + path;
    std::vector<std::string> parts;
    // For example, "/a/./b/../c/" keeps a and c and gives "/a/c". A ".." at the root is dropped:
    // "/../x" gives "/x".
    for (std::size_t start = 0; start <= full.size();) {
        std::size_t end = full.find('/', start);
        if (end == std::string::npos) end = full.size();
        std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& part : parts) result += "/" + part;
    return result.empty() ? "/" : result;
}

void makeEntryPathsAbsolute(Options& o) {
    makeEntriesAbsolute(o.fileSpecs);
    makeEntriesAbsolute(o.excludeFiles);
    makeEntriesAbsolute(o.excludeDirs);
}

}  // namespace engine
