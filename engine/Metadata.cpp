#include "Metadata.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "Fd.h"
#include "PartialFile.h"

namespace engine {
namespace {

std::atomic<bool> gUnsupported{false};

bool isAcl(std::string_view name) {
    return name == "system.posix_acl_access" || name == "system.posix_acl_default";
}

// The engine's own mark of a partial file is neither copied nor removed.
bool isCopiedXattr(std::string_view name) {
    if (name == kPartialMarkAttribute) return false;
    return name.starts_with("user.") || name.starts_with("trusted.") || name.starts_with("security.");
}

bool wanted(std::string_view name, ExtendedParts parts) {
    return (parts.acls && isAcl(name)) || (parts.xattrs && isCopiedXattr(name));
}

// The names of the kinds asked for; empty where the file system has none.
std::vector<std::string> namesOf(int fd, ExtendedParts parts, int& error) {
    std::vector<char> list;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0) {
            if (size < 0 && errno != ENOTSUP) error = errno;
            return {};
        }
        list.resize(std::size_t(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(std::size_t(got));
            break;
        }
        if (errno != ERANGE) {
            error = errno;
            return {};
        }
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; at < list.size();) {
        std::string name(list.data() + at);
        at += name.size() + 1;
        if (wanted(name, parts)) names.push_back(std::move(name));
    }
    return names;
}

// The value of one attribute; false (with errno set) when it cannot be read.
bool valueOf(int fd, const std::string& name, std::vector<char>& value) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(std::size_t(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// A refusal that concerns only this attribute: a namespace the process may
// not write, or (unsupported) a destination without extended attributes.
bool leftOut(int error, const std::string& name) {
    if (error == ENOTSUP) {
        gUnsupported = true;
        return true;
    }
    return error == EPERM && !name.starts_with("user.");
}

}  // namespace

ExtendedParts extendedPartsOfFile(const Options& o) { return {o.copySecurity, o.copySecurity && !o.skipStreams}; }

ExtendedParts extendedPartsOfDir(const Options& o) { return {o.copySecurity, o.copyDirXattrs}; }

int copyExtended(int sourceFd, int destFd, ExtendedParts parts) {
    if (!parts.any()) return 0;
    int error = 0;
    const std::vector<std::string> names = namesOf(sourceFd, parts, error);
    if (error) return error;
    std::vector<char> value;
    for (const std::string& name : names) {
        if (!valueOf(sourceFd, name, value)) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return errno;
        }
        if (::fsetxattr(destFd, name.c_str(), value.data(), value.size(), 0) != 0 && !leftOut(errno, name))
            return errno;
    }
    // What the destination has beyond the source goes (an ACL removed since the last run).
    for (const std::string& name : namesOf(destFd, parts, error)) {
        if (std::find(names.begin(), names.end(), name) == names.end() && ::fremovexattr(destFd, name.c_str()) != 0 &&
            errno != ENODATA && !leftOut(errno, name))
            return errno;
    }
    return 0;
}

int copyExtendedFrom(int sourceDirFd, const char* name, int destFd, ExtendedParts parts) {
    if (!parts.any()) return 0;
    Fd source(::openat(sourceDirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    if (source.get() < 0) return errno;
    return copyExtended(source.get(), destFd, parts);
}

bool takeExtendedUnsupported() { return gUnsupported.exchange(false); }

}  // namespace engine
