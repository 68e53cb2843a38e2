#include "TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Classify.h"
#include "DirectIo.h"
#include "Eta.h"
#include "FreeSpace.h"
#include "Lines.h"
#include "Metadata.h"
#include "Modified.h"
#include "Paths.h"
#include "RunHours.h"
#include "Selection.h"
#include "StopRequest.h"
#include "TreeRemoval.h"
#include "Versions.h"

namespace engine {
namespace {

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string withoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The open directory and every directory above it, as the system sees them
// (by "..", so links on the way do not count), up to the root.
std::vector<std::pair<dev_t, ino_t>> physicalAncestors(int dirFd) {
    std::vector<std::pair<dev_t, ino_t>> chain;
    int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    for (int level = 0; fd >= 0 && level < 100000; ++level) {
        struct stat st;
        if (::fstat(fd, &st) != 0 || (!chain.empty() && chain.back() == std::pair{st.st_dev, st.st_ino})) break;
        chain.emplace_back(st.st_dev, st.st_ino);
        int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
    }
    if (fd >= 0) ::close(fd);
    return chain;
}

std::vector<std::pair<dev_t, ino_t>> physicalAncestors(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() < 0 ? std::vector<std::pair<dev_t, ino_t>>{} : physicalAncestors(fd.get());
}

// Made meanwhile by someone else: usable if it is a directory and not a link.
bool isRealDirectory(int dirFd, const char* name) {
    struct stat st;
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

const char* nameOf(const auto& entry) { return entry.name; }

// The index of the name in a list sorted by name, or the list's size.
template <class List>
std::size_t indexOf(const List& list, const char* name) {
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [](const auto& entry, const char* n) { return nameBefore(nameOf(entry), n); });
    return it != list.end() && std::strcmp(nameOf(*it), name) == 0 ? std::size_t(it - list.begin()) : list.size();
}

const char* exclusionText(Exclusion e, const Texts& t) {
    switch (e) {
        case Exclusion::Named: return t.named;
        case Exclusion::Attrib: return t.attrib;
        case Exclusion::Large: return t.large;
        case Exclusion::Small: return t.small;
        case Exclusion::TooOld: return t.tooOld;
        case Exclusion::TooNew: return t.tooNew;
        case Exclusion::Link: return t.link;
        case Exclusion::None: break;
    }
    return "";
}

const char* classText(FileClass c, const Options& o, const Texts& t) {
    switch (c) {
        case FileClass::NewFile: return o.excludeLonely ? t.lonely : t.newFile;
        case FileClass::Newer: return t.newer;
        case FileClass::Older: return t.older;
        case FileClass::Changed: return t.changed;
        case FileClass::Same: return t.same;
        case FileClass::Tweaked: return t.tweaked;
        case FileClass::Mismatch: return t.mismatch;
    }
    return "";
}

// Read before main, while no other thread may create files.
const mode_t kUmask = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}();

// The permissions a directory ends with: the source's with /COPY:A and
// /DCOPY:A; one made without them gets the usual permissions of a new
// directory, and one that was there keeps its own.
mode_t directoryMode(const FileInfo& source, const Options& o, bool created, mode_t current) {
    if (o.copyAttributes && o.copyDirAttributes) return source.mode & 01777;
    if (!created) return current & 07777;
    return 0777 & ~kUmask;
}

}  // namespace

TreeWalk::TreeWalk(const Options& options, Output& output, const Texts& texts, Counters& counters, std::int64_t nowNs)
    : o_(options), out_(output), t_(texts), c_(counters), nowNs_(nowNs), pool_(options.threads) {}

// The copy threads count too: each figure is updated on its own, without a lock.
void TreeWalk::count(CounterRow Counters::*row, std::int64_t CounterRow::*column, std::int64_t n) {
    std::atomic_ref((c_.*row).*column).fetch_add(n, std::memory_order_relaxed);
}

void TreeWalk::error(int code, const char* action, const std::string& path) {
    out_.line(errorLines(t_, code, action, path));
}

void TreeWalk::fileLine(const std::string& cls, const Entry& file, const std::string& fullPath) {
    if (!o_.noFileList) out_.line(engine::fileLine(o_, cls, file.info.size, file.info.mtimeNs, file.name, fullPath));
}

bool TreeWalk::checkStop() {
    if (!stopRequested()) return false;
    std::atomic_ref(c_.stopped).store(true);
    return true;
}

void TreeWalk::run() {
    sourceRoot_ = withSlash(o_.source);
    destRootPath_ = withSlash(o_.destination);
    sourceMatchRoot_ = withSlash(absolutePath(o_.source));
    destMatchRoot_ = withSlash(absolutePath(o_.destination));
    SourceDir source;
    source.path = sourceRoot_;
    source.info = readFileInfo(sourceRoot_);
    if (!checkRoots(source.info, destRootPath_) || !checkVersions(source.info)) {
        c_.fatal = true;
        return;
    }
    source.fd = openDirAt(AT_FDCWD, sourceRoot_.c_str());
    if (!source.fd) {
        error(errno, t_.accessingSource, sourceRoot_);
        c_.fatal = true;
        return;
    }
    DirState dest;
    dest.path = dest.name = destRootPath_;
    dest.exists = dest.existedBefore = destRoot_.exists;
    dest.mode = destRoot_.mode;
    sourceAncestors_ = physicalAncestors(sourceRoot_);
    if (!dest.exists && !o_.listOnly && !o_.noCopy) {
        std::error_code ec;  // the parents of the destination; the directory itself is counted below
        std::filesystem::create_directories(std::filesystem::path(dest.path).parent_path().parent_path(), ec);
    }
    // A destination that cannot be made fails like any directory (8); the run still ends with its summary.
    if (!ensureDir(dest) && !o_.noCopy) {
        count(&Counters::dirs, &CounterRow::total);
        return;
    }
    destRoot_ = readFileInfo(dest.path);
    destRootId_ = {destRoot_.dev, destRoot_.ino};
    walk(source, dest, 1, nullptr);
    pool_.waitIdle();
    c_.copySeconds = copying_.seconds();
    if (keeper_ && o_.versionDays > 0 && !o_.listOnly)
        keeper_->removeOldRuns(o_.versionDays,
                               [this](int err, const std::string& where) { error(err, t_.deletingOldVersions, where); });
    if (keeper_) c_.runFolder = keeper_->runFolder();
    if (takeExtendedUnsupported()) out_.line(t_.extendedUnsupported);
    if (takeDirectIoRefused()) out_.line(t_.unbufferedUnavailable);
}

// Fatal before anything is touched: a source that is not a readable directory,
// a destination that is a file (or lies below one), and one directory on both
// sides however it is spelled (with /MOV it would copy every file onto itself
// and then delete it).
bool TreeWalk::checkRoots(const FileInfo& sourceInfo, const std::string& destination) {
    if (!sourceInfo.exists || !sourceInfo.isDir) {
        int err = sourceInfo.error ? sourceInfo.error : sourceInfo.exists ? ENOTDIR : ENOENT;
        error(err, t_.accessingSource, sourceRoot_);
        return false;
    }
    destRoot_ = readFileInfo(withoutSlash(destination));
    if (destRoot_.error || (destRoot_.exists && !destRoot_.isDir)) {
        error(destRoot_.error ? destRoot_.error : ENOTDIR, t_.creatingDestination, destination);
        return false;
    }
    if (destRoot_.exists && destRoot_.dev == sourceInfo.dev && destRoot_.ino == sourceInfo.ino) {
        out_.line(std::string("\n") + t_.error + " : " + t_.sameDirectory + " : " + printable(destination) + "\n");
        return false;
    }
    return true;
}

// The versions folder is placed before anything is touched; one that lies in
// the source or holds the destination, by its path or (through links) as the
// system sees it, is refused.
bool TreeWalk::checkVersions(const FileInfo& sourceInfo) {
    if (o_.versionsFolder.empty()) return true;
    VersionsPlace place;
    VersionsRefusal refusal =
        placeVersions(o_.versionsFolder, withoutSlash(sourceMatchRoot_), withoutSlash(destMatchRoot_), place);
    if (refusal == VersionsRefusal::None && o_.versionsFolder.starts_with('/')) {
        auto holds = [](const std::vector<std::pair<dev_t, ino_t>>& chain, const FileInfo& info) {
            return std::find(chain.begin(), chain.end(), std::pair<dev_t, ino_t>{info.dev, info.ino}) != chain.end();
        };
        // A folder not made yet lies where its nearest existing parent lies.
        std::string existing = absolutePath(o_.versionsFolder);
        while (existing != "/" && !readFileInfo(existing).isDir)
            existing = std::filesystem::path(existing).parent_path().string();
        const FileInfo folder = readFileInfo(o_.versionsFolder);
        if (holds(physicalAncestors(existing), sourceInfo)) refusal = VersionsRefusal::InsideSource;
        else if (folder.isDir && destRoot_.exists && holds(physicalAncestors(withoutSlash(destRootPath_)), folder))
            refusal = VersionsRefusal::HoldsDestination;
    }
    if (refusal != VersionsRefusal::None) {
        const char* reason = refusal == VersionsRefusal::InsideSource ? t_.versionsInSource : t_.versionsHoldDestination;
        out_.line(std::string("\n") + t_.error + " : " + reason + " : " + printable(o_.versionsFolder) + "\n");
        return false;
    }
    versionsRel_ = place.protectedRel;
    versionsFolder_ = place.folder;
    const std::size_t slash = versionsRel_.rfind('/');
    versionsParent_ = slash == std::string::npos ? "" : versionsRel_.substr(0, slash + 1);
    versionsName_ = versionsRel_.substr(slash == std::string::npos ? 0 : slash + 1);
    keeper_ = std::make_unique<VersionKeeper>(place.root, withoutSlash(destRootPath_), nowNs_ / 1000000000);
    c_.runFolder = keeper_->runFolder();
    return true;
}

// The versions folder known by what it is, not by its name: a path through a
// link may lead it into the destination under another name.
bool TreeWalk::isVersionsFolder(const FileInfo& info) {
    if (!keeper_ || !info.isDir || info.isLink) return false;
    if (versionsId_ == std::pair<dev_t, ino_t>{0, 0}) {
        const FileInfo folder = readFileInfo(versionsFolder_);
        if (!folder.exists || !folder.isDir) return false;
        versionsId_ = {folder.dev, folder.ino};
    }
    return versionsId_ == std::pair<dev_t, ino_t>{info.dev, info.ino};
}

std::string TreeWalk::relativeDir(const DirState& dest) const {
    return dest.path.substr(std::min(dest.path.size(), destRootPath_.size()));
}

bool TreeWalk::holdsVersionsFolder(const DirState& dest) const {
    return !versionsName_.empty() && dest.path.size() >= destRootPath_.size() &&
           dest.path.compare(destRootPath_.size(), std::string::npos, versionsParent_) == 0;
}

// Lists the file as kept and, in a real run, keeps it: moved into the run
// folder, or a copy left there of a file about to be replaced. False when it
// could not be kept; the file must then stay as it is.
bool TreeWalk::keepFile(const DirHandle& dir, const std::string& relDir, const std::string& name, bool move) {
    const std::string path = destRootPath_ + relDir + name;
    const FileInfo info = readFileInfoAt(dir->get(), name.c_str(), true);
    if (!info.exists && !info.error) return true;  // gone meanwhile: nothing to keep, nothing to lose
    int err = info.error;
    if (!err && !o_.listOnly)
        err = move ? keeper_->keepMove(dir, relDir, name.c_str()) : keeper_->keepCopy(dir, relDir, name.c_str());
    if (err) {
        error(err, t_.keepingFile, path);
        count(&Counters::files, &CounterRow::failed);
        return false;
    }
    c_.keptFiles += 1;
    c_.keptBytes += info.size;
    if (!o_.noFileList) out_.line(engine::fileLine(o_, t_.kept, info.size, info.mtimeNs, path, path));
    return true;
}

// An extra directory that is purged: a link is kept as a link; a real
// directory has every file below it kept and is removed once empty.
void TreeWalk::keepExtraDir(const DirState& dest, const std::string& name, const FileInfo& info) {
    if (info.isLink) {
        keepFile(dest.fd, relativeDir(dest), name, true);
        return;
    }
    if (holdsSource(info)) {
        out_.line("\t" + std::string(t_.sourceInsideTarget) + "\t" + printable(withSlash(dest.path + name)));
        return;
    }
    bool failed = false;
    keepTree(dest.fd, relativeDir(dest), name, failed);
    if (failed) count(&Counters::dirs, &CounterRow::failed);
}

// Keeps the files below the directory, never following a link or entering
// another mount, and leaves the versions folder where it lies (no failure:
// what holds it stays); true when the directory is gone.
bool TreeWalk::keepTree(const DirHandle& parent, const std::string& relDir, const std::string& name, bool& failed) {
    const std::string rel = relDir + name;
    if (rel == versionsRel_) return false;
    const std::string path = destRootPath_ + rel + "/";
    DirHandle dir = openDirAt(parent->get(), name.c_str(), false);
    DirNames names;
    failed = true;  // until the end says otherwise
    if (!dir || !names.read(dir->get())) {
        error(errno, t_.deletingExtraDir, path);
        return false;
    }
    if (!onSameMount(parent->get(), dir->get())) {
        out_.line("\t" + std::string(t_.mountPointKept) + "\t" + printable(path));
        return false;
    }
    failed = names.readError() != 0;
    if (failed) error(names.readError(), t_.deletingExtraDir, path);
    bool holdsVersions = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const FileInfo entry = readFileInfoAt(dir->get(), names[i], true);
        const bool isDir = entry.isDir && !entry.isLink;
        bool failedInside = false;
        if (isDir && isVersionsFolder(entry)) holdsVersions = true;
        else if (isDir && !keepTree(dir, rel + "/", names[i], failedInside) && !failedInside) holdsVersions = true;
        else if (!isDir && !keepFile(dir, rel + "/", names[i], true)) failedInside = true;
        failed = failed || failedInside;
    }
    if (failed || holdsVersions || o_.listOnly) return false;
    if (::unlinkat(parent->get(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    failed = true;
    error(errno, t_.deletingExtraDir, path);
    return false;
}

// Every entry that cannot be read, and a listing cut short, is an error: its
// copy in the destination must not be taken for an extra. The names come
// sorted, so the files and directories are listed in order as they are read.
bool TreeWalk::readSource(const SourceDir& dir, Listing& listing) {
    DirNames& names = listing.names;
    if (!names.read(dir.fd->get())) {
        error(errno, t_.scanningSource, dir.path);
        return false;
    }
    std::vector<Entry>& entries = listing.files;  // the directories move out below
    entries.resize(names.size());
    split_.run(names.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            entries[i] = {names[i], readFileInfoAt(dir.fd->get(), names[i], o_.copyLinks)};
    });
    std::size_t kept = 0;
    for (Entry& entry : entries) {
        const char* name = entry.name;
        const FileInfo& info = entry.info;
        // Links that lead in a circle stay so however often the run is
        // repeated: skipped with a line (as a file), not failed every time.
        if (info.error && !(info.isLink && info.error == ELOOP)) {
            listing.complete = false;
            listing.unreadable.emplace_back(name);
            const std::string path = dir.path + name;
            if (!nameSelected(o_, name, sourceMatchPath(path)) && dirExcludedByName(o_, name, sourceMatchPath(path)))
                continue;
            error(info.error, t_.accessingSourceEntry, path);
            count(&Counters::files, &CounterRow::total);
            count(&Counters::files, &CounterRow::failed);
            continue;
        }
        if (!info.exists || info.brokenLink) continue;  // vanished, or a link to nothing: no data to copy
        if (info.isDir) listing.dirs.push_back(entry);
        else entries[kept++] = entry;
    }
    entries.resize(kept);
    if (names.readError()) {
        error(names.readError(), t_.scanningSource, dir.path);
        listing.complete = false;
    }
    names.releaseIndex();  // the entries point at the names themselves
    return true;
}

// Only the names are read here, in the system's order, and each is looked up
// in the sorted source listing; an entry itself is read (lstat) when it is
// compared or reported, once.
TreeWalk::DestView TreeWalk::readDest(const DirState& dest, const Listing& listing) {
    DestView view;
    view.holdsFile.resize(listing.files.size());
    view.holdsDir.resize(listing.dirs.size());
    if (!dest.existedBefore || !dest.fd) return view;
    int readError = 0;  // as before: what cannot be read of the destination is simply not there
    const bool holdsVersions = holdsVersionsFolder(dest);
    forEachName(dest.fd->get(), [&](const char* name) {
        if (holdsVersions && versionsName_ == name) return;  // no part of the mirror
        if (std::size_t i = indexOf(listing.files, name); i < listing.files.size()) {
            view.holdsFile[i] = true;
        } else if (std::size_t j = indexOf(listing.dirs, name); j < listing.dirs.size()) {
            view.holdsDir[j] = true;
        } else if (!std::binary_search(listing.unreadable.begin(), listing.unreadable.end(), name) &&
                   !isLeftoverOf(dest, listing, name, view)) {
            view.extras.emplace_back(name);
        }
    }, readError);
    std::sort(view.extras.begin(), view.extras.end());
    std::sort(view.partials.begin(), view.partials.end());
    return view;
}

// A partial file that this engine left for one of the listed files (only a
// marked one: a name proves nothing) is kept for that file's copy, not an extra.
bool TreeWalk::isLeftoverOf(const DirState& dest, const Listing& listing, const char* name, DestView& view) {
    if (!looksLikePartialName(name)) return false;
    const auto found = readPartialMark(dest.fd->get(), name);
    if (!found || indexOf(listing.files, found->target.c_str()) == listing.files.size()) return false;
    view.partials.emplace_back(found->target, name);
    return true;
}

// What the destination holds for each file of the next batch, read two at a
// time (see RangeSplit); the batch keeps the memory small in a large directory.
void TreeWalk::readDestBatch(const DirState& dest, const DestView& view, const std::vector<Entry>& files,
                             std::size_t first, std::vector<FileInfo>& infos) {
    constexpr std::size_t kBatch = 4096;
    infos.assign(std::min(kBatch, files.size() - first), FileInfo{});
    split_.run(infos.size(), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (view.holdsFile[first + i]) infos[i] = readFileInfoAt(dest.fd->get(), files[first + i].name, o_.copyLinks);
    });
}

void TreeWalk::walk(const SourceDir& source, DirState& dest, int level, const std::shared_ptr<Pending>& parentPending) {
    if (checkStop()) return;
    Listing listing;
    count(&Counters::dirs, &CounterRow::total);
    if (!readSource(source, listing) || !openExisting(dest)) {
        count(&Counters::dirs, &CounterRow::failed);
        return;
    }
    const DestView destView = readDest(dest, listing);
    std::vector<Entry>& files = listing.files;
    if (dest.existedBefore) count(&Counters::dirs, &CounterRow::skipped);
    if (!o_.noDirList)
        out_.line(dirLine(o_, dest.existedBefore ? "" : t_.newDir, std::int64_t(files.size()), source.path));
    if (o_.emptySubdirs || level == 1) ensureDir(dest);

    auto pending = std::make_shared<Pending>();
    pending->parent = parentPending;
    ancestors_.emplace_back(source.info.dev, source.info.ino);
    if (!o_.excludeExtra) handleExtras(dest, destView.extras, listing);
    const auto& partials = destView.partials;
    // A source entry of the versions folder's name is not copied into it.
    const bool holdsVersions = holdsVersionsFolder(dest);
    std::vector<FileInfo> destFiles;
    for (std::size_t i = 0, batchStart = 0; i < files.size(); ++i) {
        if (checkStop()) break;
        if (i == batchStart + destFiles.size()) {
            batchStart = i;
            readDestBatch(dest, destView, files, i, destFiles);
        }
        const Entry& file = files[i];
        if (holdsVersions && versionsName_ == file.name) continue;
        std::string leftover;
        if (!partials.empty()) {
            auto it = std::lower_bound(partials.begin(), partials.end(), std::pair<std::string, std::string>{file.name, ""});
            if (it != partials.end() && it->first == file.name) leftover = it->second;
        }
        handleFile(source, dest, file, destFiles[i - batchStart], leftover, pending);
    }
    files.clear();
    files.shrink_to_fit();

    bool descend = o_.subdirs && (o_.levels == 0 || level < o_.levels);
    for (std::size_t i = 0; i < listing.dirs.size(); ++i) {
        if (!descend || checkStop()) break;
        const Entry& dir = listing.dirs[i];
        if (holdsVersions && versionsName_ == dir.name) continue;
        const FileInfo destDir = destView.holdsDir[i] ? readFileInfoAt(dest.fd->get(), dir.name, o_.copyLinks) : FileInfo{};
        handleSubdir(source, dest, dir, destDir, level, pending);
    }
    ancestors_.pop_back();

    if (!dest.existedBefore && !dest.created) count(&Counters::dirs, &CounterRow::skipped);
    pending->finish = finishing(source, dest, level);
}

// The directory's permissions (as cp -a and rsync -a carry them) and, with
// /DCOPY:T, its times, once everything inside it is written; /MOVE takes a
// source directory away once it is empty (the source root stays).
std::function<void()> TreeWalk::finishing(const SourceDir& source, const DirState& dest, int level) {
    const bool apply = dest.exists && dest.fd && !o_.listOnly && !o_.noCopy;
    // Only a directory that is in the destination was moved; one left out
    // (empty under /S) stays where it is.
    const bool remove = o_.moveDirs && source.inTree && level > 1 && !o_.listOnly && dest.exists;
    if (!apply && !remove) return nullptr;
    DirHandle destFd = dest.fd, sourceFd = source.fd, parentFd = source.parent ? source.parent->fd : nullptr;
    return [this, apply, remove, destFd, sourceFd, parentFd, name = source.name, path = dest.path, mode = dest.mode,
            created = dest.created, info = source.info, sourcePath = source.path] {
        if (apply && o_.copyOwner && ::fchown(destFd->get(), info.uid, info.gid) != 0)
            error(errno, t_.creatingDestination, path);
        const mode_t wanted = directoryMode(info, o_, created, mode);
        if (apply && (mode & 07777) != wanted && ::fchmod(destFd->get(), wanted) != 0)
            error(errno, t_.creatingDestination, path);
        if (apply && o_.copyAttributes)
            if (int err = copyExtended(sourceFd->get(), destFd->get(), extendedPartsOfDir(o_)))
                error(err, t_.creatingDestination, path);
        if (apply && o_.copyDirTimes) {
            timespec ts[2] = {{time_t(info.atimeNs / 1000000000), long(info.atimeNs % 1000000000)},
                              {time_t(info.mtimeNs / 1000000000), long(info.mtimeNs % 1000000000)}};
            ::futimens(destFd->get(), ts);
        }
        // Still holding what was not moved (excluded or skipped files) is no failure.
        if (remove && parentFd && !stopRequested() && ::unlinkat(parentFd->get(), name.c_str(), AT_REMOVEDIR) != 0 &&
            errno != ENOTEMPTY && errno != EEXIST) {
            error(errno, t_.deletingSource, sourcePath);
            count(&Counters::dirs, &CounterRow::failed);
        }
    };
}

void TreeWalk::handleExtras(const DirState& dest, const std::vector<std::string>& extraNames, const Listing& listing) {
    std::vector<std::pair<std::string, FileInfo>> extras;
    for (const std::string& name : extraNames) {
        FileInfo info = readFileInfoAt(dest.fd->get(), name.c_str(), o_.copyLinks);
        if (info.exists) extras.emplace_back(name, info);
    }
    const bool deletes = o_.purge && dest.inTree && listing.complete && dest.fd;
    const bool mayDelete = deletes && !o_.listOnly;
    for (const auto& [name, info] : extras) {
        const std::string path = dest.path + name;
        const std::string matchPath = destMatchPath(path);
        if (info.isDir) {
            if (dirExcludedByName(o_, name, matchPath) || isVersionsFolder(info)) continue;
            count(&Counters::dirs, &CounterRow::extras);
            if (!o_.noDirList) out_.line(dirLine(o_, t_.extraDir, -1, withSlash(path)));
            if (deletes && keeper_) keepExtraDir(dest, name, info);
            else if (mayDelete) removeExtraDir(dest, name, info);
            continue;
        }
        if (!nameSelected(o_, name, matchPath) && !o_.reportAllExtras) continue;
        count(&Counters::files, &CounterRow::extras);
        count(&Counters::bytes, &CounterRow::extras, info.size);
        if (!o_.noFileList)
            out_.line(engine::fileLine(o_, t_.extraFile, info.size, info.mtimeNs, path, path));
        if (deletes && keeper_ && nameSelected(o_, name, matchPath)) {
            keepFile(dest.fd, relativeDir(dest), name, true);
        } else if (mayDelete && nameSelected(o_, name, matchPath) && ::unlinkat(dest.fd->get(), name.c_str(), 0) != 0) {
            error(errno, t_.deletingExtraFile, path);
            count(&Counters::files, &CounterRow::failed);
        }
    }
}

// A link is removed as a link; a real directory with all it holds, without
// following any link inside it or entering another mount, and never when the
// source lies within it.
void TreeWalk::removeExtraDir(const DirState& dest, const std::string& name, const FileInfo& info) {
    const std::string path = dest.path + name;
    if (info.isLink) {
        if (::unlinkat(dest.fd->get(), name.c_str(), 0) != 0) error(errno, t_.deletingExtraDir, path);
        return;
    }
    if (holdsSource(info)) {
        out_.line("\t" + std::string(t_.sourceInsideTarget) + "\t" + printable(withSlash(path)));
        return;
    }
    const bool removed = removeTree(dest.fd->get(), name, [&](int err, const std::string& where) {
        if (err == EXDEV) out_.line("\t" + std::string(t_.mountPointKept) + "\t" + printable(withSlash(dest.path + where)));
        else error(err, t_.deletingExtraDir, dest.path + where);
    });
    if (!removed) count(&Counters::dirs, &CounterRow::failed);
}

bool TreeWalk::sameLinkTarget(const SourceDir& source, const DirState& dest, const std::string& name) const {
    std::string sourceTarget, destTarget;
    return dest.fd && readLinkAt(source.fd->get(), name.c_str(), sourceTarget) &&
           readLinkAt(dest.fd->get(), name.c_str(), destTarget) && sourceTarget == destTarget;
}

bool TreeWalk::holdsSource(const FileInfo& dir) const {
    return std::find(sourceAncestors_.begin(), sourceAncestors_.end(), std::pair<dev_t, ino_t>{dir.dev, dir.ino}) !=
           sourceAncestors_.end();
}

void TreeWalk::handleFile(const SourceDir& source, DirState& dest, const Entry& file, const FileInfo& destInfo,
                          const std::string& leftover, const std::shared_ptr<Pending>& pending) {
    const std::string fullPath = source.path + file.name;
    const std::int64_t size = file.info.size;
    Exclusion exclusion = fileExclusion(o_, file.name, sourceMatchPath(fullPath), file.info, nowNs_);
    if (exclusion == Exclusion::Named) {
        if (o_.verbose) fileLine(t_.named, file, fullPath);
        return;
    }
    count(&Counters::files, &CounterRow::total);
    count(&Counters::bytes, &CounterRow::total, size);
    auto skip = [&](const std::string& cls, bool show) {
        count(&Counters::files, &CounterRow::skipped);
        count(&Counters::bytes, &CounterRow::skipped, size);
        if (show) fileLine(cls, file, fullPath);
    };
    // Reading a FIFO would wait for a writer for ever, a device like /dev/zero never ends.
    if (isSpecial(file.info)) return skip(t_.special, true);
    if (exclusion != Exclusion::None) return skip(exclusionText(exclusion, t_), o_.verbose);
    if (file.info.error) return skip(t_.linkLoop, true);

    const bool link = isLinkItself(file.info);
    const bool sameTarget = !link || !isLinkItself(destInfo) || sameLinkTarget(source, dest, file.name);
    FileClass cls = classifyFile(file.info, destInfo, o_, sameTarget);
    if (cls == FileClass::Mismatch) {
        count(&Counters::files, &CounterRow::mismatch);
        count(&Counters::bytes, &CounterRow::mismatch, size);
        fileLine(t_.mismatch, file, fullPath);
        return;
    }
    const bool modified = o_.includeModified && (cls == FileClass::Same || cls == FileClass::Tweaked) &&
                          dest.fd && changedSinceCopy(source.fd->get(), dest.fd->get(), file.name, link);
    bool copy = modified || (classIsCopied(cls, o_) && !(o_.createOnly && cls != FileClass::NewFile));
    if (!copy || o_.noCopy) {
        skip(skippedForm(classText(cls, o_, t_)), o_.verbose || (o_.noCopy && copy));
        if (destInfo.exists && dest.fd && !o_.listOnly && !o_.noCopy && !link && (o_.securityFix || o_.timeFix))
            applyMetadata(source.fd->get(), dest.fd->get(), file.name, file.info, o_, o_.securityFix && o_.copyAttributes,
                          o_.timeFix && o_.copyTimes);
        return;
    }
    if (stopAtEndOfRunHours(o_, out_, t_)) return;
    fileLine(modified ? t_.modified : classText(cls, o_, t_), file, fullPath);
    if (o_.eta && !o_.listOnly)
        if (std::string line = etaLine(t_, size, std::atomic_ref(c_.bytes.copied).load(), copying_.seconds(),
                                       std::time(nullptr));
            !line.empty())
            out_.line(line);
    // What is about to be replaced is kept first; what cannot be kept is not replaced.
    if (keeper_ && destInfo.exists && (o_.copyData || link) && !keepFile(dest.fd, relativeDir(dest), file.name, false)) {
        count(&Counters::bytes, &CounterRow::failed, size);
        return;
    }
    if (o_.listOnly) {
        count(&Counters::files, &CounterRow::copied);
        count(&Counters::bytes, &CounterRow::copied, size);
        return;
    }
    if (!ensureDir(dest)) {
        count(&Counters::files, &CounterRow::failed);
        count(&Counters::bytes, &CounterRow::failed, size);
        return;
    }
    if (!o_.copyData && destInfo.exists && !link) {
        // Without D the data of an existing file stays; only its mode and times follow.
        int err = applyMetadata(source.fd->get(), dest.fd->get(), file.name, file.info, o_, o_.copyAttributes,
                                o_.copyTimes);
        if (err) error(err, t_.copyingFile, fullPath);
        count(&Counters::files, err ? &CounterRow::failed : &CounterRow::copied);
        return;
    }
    CopyRequest request{source.fd, dest.fd, file.name, fullPath, file.info, o_.copyData && !o_.createOnly,
                        destInfo.exists, leftover, link};
    bool deleteSource = o_.moveFiles && source.inTree;
    pool_.submit([this, request, deleteSource, pending] { copyWithRetries(request, deleteSource); });
}

void TreeWalk::copyWithRetries(const CopyRequest& request, bool deleteSource) {
    if (!waitForFreeSpace(request.destDir->get(), request.sourceInfo.size, o_, out_, t_)) {
        std::atomic_ref(c_.stopped).store(true);
        return;
    }
    CopyOutcome outcome;
    for (int attempt = 0;; ++attempt) {
        copying_.begin();  // the attempts only: waiting for a retry is no copy time
        outcome = copyFile(request, o_);
        copying_.end();
        if (outcome.status != CopyStatus::Failed) break;
        error(outcome.error, t_.copyingFile, request.sourcePath);
        if (attempt >= o_.retries) {
            if (o_.retries > 0) out_.line(t_.retryLimit);
            break;
        }
        char waiting[128];
        std::snprintf(waiting, sizeof waiting, t_.waitingFormat, o_.waitSeconds);
        out_.line(waiting);
        if (!sleepUnlessStopped(o_.waitSeconds * 1000)) {
            outcome.status = CopyStatus::Stopped;
            break;
        }
    }
    const std::int64_t size = request.sourceInfo.size;
    if (outcome.status == CopyStatus::Stopped) {
        std::atomic_ref(c_.stopped).store(true);
        return;
    }
    if (outcome.status == CopyStatus::Failed) {
        count(&Counters::files, &CounterRow::failed);
        count(&Counters::bytes, &CounterRow::failed, size);
        return;
    }
    count(&Counters::files, &CounterRow::copied);
    count(&Counters::bytes, &CounterRow::copied, size);
    // A move that wrote no data (/CREATE, /COPY without D) keeps the source.
    if (!deleteSource || !request.withData) return;
    // The source goes only when its data are in the destination and it did
    // not change while it was read.
    const char* name = request.name.c_str();
    FileInfo now = readFileInfoAt(request.sourceDir->get(), name, request.isLink);
    FileInfo copied = readFileInfoAt(request.destDir->get(), name, request.isLink);
    bool verified = now.exists && copied.exists && now.size == size && now.mtimeNs == request.sourceInfo.mtimeNs &&
                    copied.size == size && isLinkItself(copied) == request.isLink;
    if (verified && ::unlinkat(request.sourceDir->get(), name, 0) != 0) {
        error(errno, t_.deletingSource, request.sourcePath);
        count(&Counters::files, &CounterRow::failed);
    }
}

void TreeWalk::handleSubdir(const SourceDir& source, DirState& dest, const Entry& dir, const FileInfo& destInfo,
                            int level, const std::shared_ptr<Pending>& pending) {
    const std::string path = withSlash(source.path + dir.name);
    if (dirExcludedByName(o_, dir.name, sourceMatchPath(source.path + dir.name)) ||
        (dir.info.isLink && (o_.excludeLinks || o_.excludeDirLinks))) {
        if (o_.verbose && !o_.noDirList) out_.line(dirLine(o_, dir.info.isLink ? t_.link : t_.named, 0, path));
        return;
    }
    if (isDestinationRoot(dir.info)) {
        if (o_.verbose) out_.line("\t" + std::string(t_.insideDestination) + "\t" + printable(path));
        return;
    }
    for (const auto& [dev, ino] : ancestors_) {
        if (dev == dir.info.dev && ino == dir.info.ino) {
            out_.line("\t" + std::string(t_.loopSkipped) + "\t" + printable(path));
            return;
        }
    }
    const FileInfo target = destInfo.isLink ? replaceDestLink(dest, dir.name, path) : destInfo;
    if (destInfo.isLink && target.exists) return;
    if (!target.exists && o_.excludeLonely) {
        if (o_.verbose && !o_.noDirList) out_.line(dirLine(o_, t_.lonely, 0, path));
        return;
    }
    if (target.exists && !target.isDir) {
        count(&Counters::dirs, &CounterRow::total);
        count(&Counters::dirs, &CounterRow::mismatch);
        if (!o_.noDirList) out_.line(dirLine(o_, t_.mismatch, 0, path));
        return;
    }
    // Copying into it would write into, purge or move into the very tree
    // being read (a source inside the destination with a directory of its own name).
    if (target.exists && liesInSource(target)) {
        count(&Counters::dirs, &CounterRow::total);
        count(&Counters::dirs, &CounterRow::mismatch);
        out_.line("\t" + std::string(t_.destinationInSource) + "\t" + printable(withSlash(dest.path + dir.name)));
        return;
    }
    SourceDir child{path, dir.name, openDirAt(source.fd->get(), dir.name, dir.info.isLink), dir.info, &source,
                    source.inTree && !dir.info.isLink};
    if (!child.fd) {
        error(errno, t_.scanningSource, path);
        count(&Counters::dirs, &CounterRow::total);
        count(&Counters::dirs, &CounterRow::failed);
        return;
    }
    DirState targetDir;
    targetDir.path = withSlash(dest.path + dir.name);
    targetDir.name = dir.name;
    targetDir.exists = targetDir.existedBefore = target.exists;
    targetDir.mode = target.mode;
    targetDir.inTree = dest.inTree;
    targetDir.parent = &dest;
    walk(child, targetDir, level + 1, pending);
}

// A link in the destination where the source has a directory is never
// followed: /PURGE replaces it by a directory (the link goes, never what it
// points to); otherwise it is a mismatch with one line. Returns what is there
// afterwards (nothing once the link is gone).
FileInfo TreeWalk::replaceDestLink(const DirState& dest, const char* name, const std::string& path) {
    const bool replace = o_.purge && dest.inTree && !o_.noCopy;
    if (replace && keeper_) {
        if (keepFile(dest.fd, relativeDir(dest), name, true)) return FileInfo{};
        count(&Counters::dirs, &CounterRow::total);
        FileInfo kept;
        kept.exists = true;
        return kept;
    }
    if (replace && (o_.listOnly || ::unlinkat(dest.fd->get(), name, 0) == 0 || errno == ENOENT)) return FileInfo{};
    count(&Counters::dirs, &CounterRow::total);
    if (replace) {
        error(errno, t_.deletingExtraDir, dest.path + name);
        count(&Counters::dirs, &CounterRow::failed);
    } else {
        count(&Counters::dirs, &CounterRow::mismatch);
        if (!o_.noDirList) out_.line(dirLine(o_, t_.mismatch, 0, path));
    }
    FileInfo kept;
    kept.exists = true;
    return kept;
}

// A real directory of the destination (links there are never entered) enters
// the source tree only as the source root itself.
bool TreeWalk::liesInSource(const FileInfo& info) const {
    return !sourceAncestors_.empty() && std::pair<dev_t, ino_t>{info.dev, info.ino} == sourceAncestors_.front();
}

bool TreeWalk::isDestinationRoot(const FileInfo& info) const {
    return destRoot_.exists && info.dev == destRoot_.dev && info.ino == destRoot_.ino;
}

// A destination directory that was there before is opened when it is walked.
bool TreeWalk::openExisting(DirState& dir) {
    if (!dir.existedBefore || dir.fd) return true;
    dir.fd = dir.parent && dir.parent->fd ? openDirAt(dir.parent->fd->get(), dir.name.c_str(), false)
                                          : openDirAt(AT_FDCWD, dir.path.c_str());
    if (dir.fd) return true;
    error(errno, t_.accessingDestination, dir.path);
    return false;
}

bool TreeWalk::ensureDir(DirState& dir) {
    if (dir.exists) return true;
    if (dir.parent && !ensureDir(*dir.parent)) return false;
    if (o_.noCopy) return false;
    if (!o_.listOnly) {
        // Private until its contents are in; the finishing step gives it the source's permissions.
        const int parentFd = dir.parent ? dir.parent->fd->get() : AT_FDCWD;
        const char* name = dir.parent ? dir.name.c_str() : dir.path.c_str();
        if (::mkdirat(parentFd, name, 0700) != 0 && !(errno == EEXIST && isRealDirectory(parentFd, name))) {
            error(errno, t_.creatingDestination, dir.path);
            count(&Counters::dirs, &CounterRow::failed);
            return false;
        }
        dir.fd = openDirAt(parentFd, name, !dir.parent);
        if (!dir.fd) {
            error(errno, t_.creatingDestination, dir.path);
            count(&Counters::dirs, &CounterRow::failed);
            return false;
        }
    }
    dir.mode = S_IFDIR | 0700;
    dir.exists = dir.created = true;
    count(&Counters::dirs, &CounterRow::copied);
    return true;
}

std::string TreeWalk::sourceMatchPath(const std::string& path) const {
    return sourceMatchRoot_ + path.substr(std::min(path.size(), sourceRoot_.size()));
}

std::string TreeWalk::destMatchPath(const std::string& path) const {
    return destMatchRoot_ + path.substr(std::min(path.size(), destRootPath_.size()));
}

}  // namespace engine
