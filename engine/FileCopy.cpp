#include "FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "DirectIo.h"
#include "Metadata.h"
#include "PartialFile.h"
#include "StopRequest.h"
#include "Throttle.h"

namespace engine {
namespace {

// Large enough for speed, small enough that a stop is seen well within 500 ms.
constexpr std::size_t kChunk = 8u << 20;

mode_t processUmask() {
    static const mode_t mask = [] {
        mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return mask;
}

// Only a regular file is read with plain reads: the name may have become a
// device since it was listed, and a device's data never ends.
bool isRegularFile(int fd, int& error) {
    struct stat st;
    if (::fstat(fd, &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = EINVAL;
    else return true;
    return false;
}

// Copies from the offset up to the size the source had when it was listed (no
// extra call to find its end). copy_file_range lets the kernel share blocks
// where the file system can; where it cannot be used between these two
// files, or the pace or /J forbids it, plain reads and writes take over.
CopyStatus copyData(int in, int out, std::int64_t offset, std::int64_t size, int& error, const Pace& pace,
                    const Options& o) {
    off_t inPos = offset, outPos = offset;
    bool direct = o.unbuffered && offset % off_t(kDirectAlign) == 0 && enableDirectIo(in, out);
    bool kernelCopy = pace.kernelCopy && !direct;
    const std::size_t chunk = pace.maxChunk ? pace.maxChunk : kChunk;
    // Aligned as O_DIRECT wants it, in whole blocks.
    std::vector<char> storage;
    char* buffer = nullptr;
    std::size_t bufferSize = 0;
    auto usePlainReads = [&] {
        if (!isRegularFile(in, error)) return false;
        bufferSize = (std::min<std::size_t>(chunk, 1u << 20) + kDirectAlign - 1) / kDirectAlign * kDirectAlign;
        storage.resize(bufferSize + kDirectAlign);
        buffer = storage.data() + (kDirectAlign - reinterpret_cast<std::uintptr_t>(storage.data()) % kDirectAlign);
        return true;
    };
    if (!kernelCopy && !usePlainReads()) return CopyStatus::Failed;
    while (inPos < size) {
        if (stopRequested()) return CopyStatus::Stopped;
        const std::size_t wanted = std::size_t(std::min<std::int64_t>(std::int64_t(chunk), size - inPos));
        if (kernelCopy) {
            ssize_t n = ::copy_file_range(in, &inPos, out, &outPos, wanted, 0);
            if (n > 0 && pace.throttled && !afterBlock(o, std::size_t(n))) return CopyStatus::Stopped;
            if (n > 0) continue;
            if (n == 0) return CopyStatus::Done;  // it became shorter meanwhile
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EPERM) {
                error = errno;
                return CopyStatus::Failed;
            }
            if (!usePlainReads()) return CopyStatus::Failed;
            kernelCopy = false;
        }
        // O_DIRECT reads whole blocks; what lies beyond the listed size is not written.
        const std::size_t want = direct ? std::min(bufferSize, (wanted + kDirectAlign - 1) / kDirectAlign * kDirectAlign)
                                        : std::min(bufferSize, wanted);
        ssize_t n = ::pread(in, buffer, want, inPos);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && direct && errno == EINVAL) {  // refused after all: buffered from here
            disableDirectIo(in);
            disableDirectIo(out);
            direct = false;
            continue;
        }
        if (n < 0) { error = errno; return CopyStatus::Failed; }
        if (n == 0) return CopyStatus::Done;
        n = std::min<ssize_t>(n, ssize_t(size - inPos));
        if (direct && std::size_t(n) % kDirectAlign != 0) {  // the last, partial block
            disableDirectIo(out);
            direct = false;
        }
        for (ssize_t written = 0; written < n;) {
            ssize_t w = ::pwrite(out, buffer + written, std::size_t(n - written), outPos);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) { error = errno; return CopyStatus::Failed; }
            written += w;
            outPos += w;
        }
        inPos += n;
        if (pace.throttled && !afterBlock(o, std::size_t(n))) return CopyStatus::Stopped;
    }
    return CopyStatus::Done;
}


// A file with holes keeps them: only its data ranges (SEEK_DATA, SEEK_HOLE)
// are copied, and the size is set at the end, which leaves a trailing hole.
CopyStatus copySparse(int in, int out, std::int64_t offset, std::int64_t size, int& error, const Pace& pace,
                      const Options& o) {
    for (off_t pos = offset; pos < size;) {
        off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole is left
        if (data < 0) return copyData(in, out, pos, size, error, pace, o);  // no hole support here: copy it all
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) hole = size;
        hole = std::min<off_t>(hole, size);
        CopyStatus status = copyData(in, out, data, hole, error, pace, o);
        if (status != CopyStatus::Done) return status;
        pos = hole;
    }
    if (::ftruncate(out, size) != 0) {
        error = errno;
        return CopyStatus::Failed;
    }
    return CopyStatus::Done;
}

mode_t targetMode(const FileInfo& source, const Options& o, bool attributes, mode_t current) {
    mode_t mode = attributes ? (source.mode & 0777) : current;
    if (o.addAttrs.readOnly) mode &= ~mode_t(0222);
    if (o.removeAttrs.readOnly) mode |= S_IWUSR;
    return mode;
}

// modeIsSet: the file was created with the mode it needs (saves a call).
int setMetadata(int fd, const FileInfo& source, const Options& o, bool attributes, bool times, mode_t current,
                bool modeIsSet) {
    // The owner first: changing it clears set-id bits, and set-id bits are only
    // carried over together with the owner.
    bool ownerCopied = o.copyOwner && ::fchown(fd, source.uid, source.gid) == 0;
    mode_t mode = targetMode(source, o, attributes, current);
    if (ownerCopied && attributes) mode |= source.mode & 07000;
    if (!(modeIsSet && !ownerCopied) && ::fchmod(fd, mode) != 0) return errno;
    if (times) {
        timespec ts[2];
        ts[0] = {time_t(source.atimeNs / 1000000000), long(source.atimeNs % 1000000000)};
        ts[1] = {time_t(source.mtimeNs / 1000000000), long(source.mtimeNs % 1000000000)};
        if (::futimens(fd, ts) != 0) return errno;
    }
    return 0;
}

// Gives an unnamed file (O_TMPFILE) its name. linkat with AT_EMPTY_PATH needs
// a privilege; without it the file is linked through /proc. Returns 0 or errno.
int linkUnnamed(int fd, int dirFd, const char* name) {
    static std::atomic<bool> emptyPathWorks{true};
    if (emptyPathWorks) {
        if (::linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM) return errno;
        emptyPathWorks = false;
    }
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, dirFd, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// A leftover partial file of this target is resumed (/Z) if its mark names
// the same version of the source, and removed otherwise. Returns its
// descriptor, or -1 when there is none to resume.
int reuseLeftover(int dirFd, const CopyRequest& request, const Options& o, std::int64_t& offset) {
    const auto found = readPartialMark(dirFd, request.leftover.c_str());
    if (!found || found->target != request.name) return -1;
    const FileInfo& source = request.sourceInfo;
    if (o.restartable && request.withData && found->size == source.size && found->mtimeNs == source.mtimeNs) {
        int fd = ::openat(dirFd, request.leftover.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size <= source.size) {
            offset = st.st_size;
            return fd;
        }
        if (fd >= 0) ::close(fd);
    }
    ::unlinkat(dirFd, request.leftover.c_str(), 0);
    return -1;
}

// Links the unnamed file under a free partial name and renames that over the
// target (which appeared meanwhile). Returns 0 or errno.
int linkOverTarget(int fd, int dirFd, const std::string& target) {
    for (unsigned variant = 0; variant < kPartialVariants; ++variant) {
        const std::string name = partialNameFor(target, variant);
        int err = linkUnnamed(fd, dirFd, name.c_str());
        if (err == EEXIST) continue;
        if (err) return err;
        if (::renameat(dirFd, name.c_str(), dirFd, target.c_str()) == 0) return 0;
        err = errno;
        ::unlinkat(dirFd, name.c_str(), 0);
        return err;
    }
    return EEXIST;
}

// The link's own times and owner are set without following it (its
// permissions mean nothing on POSIX).
CopyOutcome copyLink(const CopyRequest& request, const Options& o) {
    const int destDir = request.destDir->get();
    std::string target;
    if (!readLinkAt(request.sourceDir->get(), request.name.c_str(), target)) return {CopyStatus::Failed, errno};
    // A link carries no mark, so a name that is taken is never reused.
    std::string temp;
    for (unsigned variant = 0; temp.empty() && variant < kPartialVariants; ++variant) {
        temp = partialNameFor(request.name, variant);
        if (::symlinkat(target.c_str(), destDir, temp.c_str()) == 0) break;
        if (errno != EEXIST) return {CopyStatus::Failed, errno};
        temp.clear();
    }
    if (temp.empty()) return {CopyStatus::Failed, EEXIST};
    const FileInfo& source = request.sourceInfo;
    if (o.copyOwner) (void)::fchownat(destDir, temp.c_str(), source.uid, source.gid, AT_SYMLINK_NOFOLLOW);
    int error = 0;
    if (o.copyTimes) {
        timespec ts[2] = {{time_t(source.atimeNs / 1000000000), long(source.atimeNs % 1000000000)},
                          {time_t(source.mtimeNs / 1000000000), long(source.mtimeNs % 1000000000)}};
        if (::utimensat(destDir, temp.c_str(), ts, AT_SYMLINK_NOFOLLOW) != 0) error = errno;
    }
    if (!error && ::renameat(destDir, temp.c_str(), destDir, request.name.c_str()) != 0) error = errno;
    if (!error) return {};
    ::unlinkat(destDir, temp.c_str(), 0);
    return {CopyStatus::Failed, error};
}

}  // namespace

CopyOutcome copyFile(const CopyRequest& request, const Options& o) {
    if (request.isLink) return copyLink(request, o);
    CopyOutcome outcome;
    const int destDir = request.destDir->get();
    // O_NONBLOCK: should the name have become a FIFO since it was read, the
    // open must not wait for a writer; copyData refuses what is not a regular
    // file. The size and holes are those of the listing, which saves a call
    // per file: a file that changes meanwhile differs in time or size from
    // its copy and is copied again by the next run.
    const std::int64_t size = request.sourceInfo.size;
    Fd in(request.withData ? ::openat(request.sourceDir->get(), request.name.c_str(),
                                      O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)
                           : -1);
    if (request.withData && in.get() < 0) return {CopyStatus::Failed, errno};

    // A new file gets the permissions it will keep at once, where the umask
    // allows; a partial file that may be kept (/Z) stays writable for its owner.
    const mode_t fresh = 0666 & ~processUmask();
    const mode_t wanted = targetMode(request.sourceInfo, o, o.copyAttributes, fresh);
    const mode_t createMode = o.restartable ? 0600 : wanted & 0777;
    std::int64_t offset = 0;
    int outFd = request.leftover.empty() ? -1 : reuseLeftover(destDir, request, o, offset);
    const bool resumed = outFd >= 0;
    std::string partial;  // the name of the partial file, where it has one
    if (resumed) partial = request.leftover;
    // A new file (not one that may be kept for /Z) is made without a name.
    bool unnamed = !resumed && !o.restartable && !request.targetExists;
    if (unnamed) outFd = ::openat(destDir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    if (outFd < 0) {
        unnamed = false;
        if (!resumed) outFd = createPartial(destDir, request.name, request.sourceInfo, createMode, partial);
    }
    if (outFd < 0) return {CopyStatus::Failed, errno};
    Fd out(outFd);

    if (request.withData) {
        const Pace pace = paceFor(o, size);
        outcome.status = request.sourceInfo.sparse && o.keepHoles
                             ? copySparse(in.get(), out.get(), offset, size, outcome.error, pace, o)
                             : copyData(in.get(), out.get(), offset, size, outcome.error, pace, o);
    }
    if (outcome.status == CopyStatus::Done) {
        const bool created = !resumed && (createMode & ~processUmask()) == wanted;
        outcome.error = setMetadata(out.get(), request.sourceInfo, o, o.copyAttributes, o.copyTimes, fresh, created);
        if (!outcome.error)
            outcome.error = in.get() >= 0 ? copyExtended(in.get(), out.get(), extendedPartsOfFile(o))
                                          : copyExtendedFrom(request.sourceDir->get(), request.name.c_str(), out.get(),
                                                             extendedPartsOfFile(o));
        if (outcome.error) outcome.status = CopyStatus::Failed;
    }
    if (outcome.status == CopyStatus::Stopped && o.restartable) return outcome;  // kept, marked, for the next run
    if (outcome.status == CopyStatus::Done && unnamed) {
        int err = linkUnnamed(out.get(), destDir, request.name.c_str());
        if (err == EEXIST) err = linkOverTarget(out.get(), destDir, request.name);  // the name appeared meanwhile
        if (err) outcome = {CopyStatus::Failed, err};
        return outcome;  // closing the file frees it if it got no name
    }
    if (outcome.status == CopyStatus::Done) unmarkPartial(out.get());
    if (outcome.status == CopyStatus::Done && ::close(out.release()) != 0) {
        outcome = {CopyStatus::Failed, errno};
    }
    if (outcome.status == CopyStatus::Done && ::renameat(destDir, partial.c_str(), destDir, request.name.c_str()) != 0) {
        outcome = {CopyStatus::Failed, errno};
    }
    if (outcome.status != CopyStatus::Done && !unnamed) ::unlinkat(destDir, partial.c_str(), 0);
    return outcome;
}

int applyMetadata(int sourceDirFd, int dirFd, const std::string& name, const FileInfo& sourceInfo, const Options& o,
                  bool attributes, bool times) {
    Fd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return errno ? errno : EIO;
    const int error = setMetadata(fd.get(), sourceInfo, o, attributes, times, st.st_mode & 07777, false);
    if (error || !attributes) return error;
    return copyExtendedFrom(sourceDirFd, name.c_str(), fd.get(), extendedPartsOfFile(o));
}

}  // namespace engine
