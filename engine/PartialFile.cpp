/*
 * Creates, recognizes and unmarks partial files. createPartial names each try with partialNameFor,
 * opens it exclusively and writes the mark through mark(). It removes an existing file only when
 * readPartialMark shows that file's mark names the same target. The mark is text: size,
 * modification time in nanoseconds, then the target name.
 */
#include "PartialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "Fd.h"

namespace engine {
namespace {

constexpr const char* kSuffix = ".tvpart";
constexpr const char* kMark = kPartialMarkAttribute;
constexpr std::size_t kNameMax = 255;

void mark(int fd, const std::string& target, const FileInfo& source) {
    char head[64];
    // Two 64-bit numbers need at most 20 characters each, so 64 bytes hold both with their spaces.
    // For example, size 1024 and time 5 give "1024 5 " before the target.
    const int n = std::snprintf(head, sizeof head, "%" PRId64 " %" PRId64 " ", source.size, source.mtimeNs);
    const std::string value = std::string(head, std::size_t(n)) + target;
    // Without user attributes here the file stays unmarked: never removed on a guess.
    (void)::fsetxattr(fd, kMark, value.data(), value.size(), 0);
}

}  // namespace

std::string partialNameFor(const std::string& target, unsigned variant) {
    const std::string tail = (variant ? "." + std::to_string(variant) : std::string()) + kSuffix;
    std::string name = "." + target;
    // For example, a 250-byte target with variant 0 gives 251 + 7 = 258 bytes, so the name is cut
    // to 248 bytes and the result is exactly 255.
    if (name.size() + tail.size() > kNameMax) name.resize(kNameMax - tail.size());
    return name + tail;
}

bool looksLikePartialName(std::string_view name) {
    const std::string_view suffix = kSuffix;
    // Needs at least one byte between the leading dot and the suffix: ".x.tvpart" passes,
    // "..tvpart" does not.
    return name.size() > suffix.size() + 1 && name[0] == '.' && name.ends_with(suffix);
}

int createPartial(int dirFd, const std::string& target, const FileInfo& source, mode_t mode, std::string& name) {
    constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_CREAT | O_EXCL;
    for (unsigned variant = 0; variant < kPartialVariants; ++variant) {
        name = partialNameFor(target, variant);
        int fd = ::openat(dirFd, name.c_str(), kFlags, mode);
        if (fd < 0 && errno == EEXIST) {
            // A leftover of this same target from an earlier run may go; anything else stays.
            const auto found = readPartialMark(dirFd, name.c_str());
            if (!found || found->target != target || ::unlinkat(dirFd, name.c_str(), 0) != 0) continue;
            fd = ::openat(dirFd, name.c_str(), kFlags, mode);
        }
        if (fd >= 0) mark(fd, target, source);
        // A failure other than EEXIST ends the search at once. A name taken by an unmarked or
        // foreign file moves on to the next variant.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::optional<PartialMark> readPartialMark(int dirFd, const char* name) {
    Fd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    char value[512];
    // One byte is kept for the terminator. A longer value makes fgetxattr fail, and the file then
    // counts as unmarked.
    const ssize_t n = ::fgetxattr(fd.get(), kMark, value, sizeof value - 1);
    if (n <= 0) return std::nullopt;
    value[n] = '\0';
    PartialMark found;
    int consumed = 0;
    // %n records where the target begins; the trailing space in the format also consumes the
    // separator before it.
    if (std::sscanf(value, "%" SCNd64 " %" SCNd64 " %n", &found.size, &found.mtimeNs, &consumed) != 2 || consumed == 0)
        return std::nullopt;
    found.target.assign(value + consumed, std::size_t(n - consumed));
    return found;
}

void unmarkPartial(int fd) { (void)::fremovexattr(fd, kMark); }

}  // namespace engine
