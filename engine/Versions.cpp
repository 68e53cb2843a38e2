/*
 * Keeps the earlier state of destination files in a run folder under a versions root, and removes
 * run folders older than a number of days. placeVersions resolves the folder against the
 * destination, refuses one that holds the destination or lies in the source, and sets the root for
 * this pair. VersionKeeper makes the run folder, named from its start time, only on the first
 * keepCopy or keepMove, then mirrors destination subdirectories inside it through dirFor, which
 * caches the chain of open directories so files in one directory reuse handles. Files are kept by
 * hard link or rename first, and by a copy of data, mode and times when that is refused.
 */
#include "Versions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "DirNames.h"
#include "FileCopy.h"
#include "FileInfo.h"
#include "Paths.h"
#include "TreeRemoval.h"

namespace engine {
namespace {

// A second run in the same second gets " (2)", " (3)", ...
constexpr int kMaxRunsPerSecond = 1000;

// a equals b or lies inside it (both absolute, without a trailing "/").
bool within(const std::string& a, const std::string& b) {
    // Plain text prefix checks: "/a/bc" is not within "/a/b" because of the added "/", and every
    // path is within "/".
    return a == b || b == "/" || a.starts_with(b + "/");
}

bool isDigits(const std::string& s, std::size_t from, std::size_t count) {
    if (from + count > s.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The first variant is the bare name; n = 3 gives "name (3)".
std::string variantName(const std::string& base, int n) {
    return n == 1 ? base : base + " (" + std::to_string(n) + ")";
}

}  // namespace

// Flattens the destination into one name: "/data/backup" becomes "data_backup", and "/" becomes
// "_".
std::string versionsPairName(const std::string& destAbs) {
    std::string name = destAbs;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    for (char& c : name)
        if (c == '/') c = '_';
    return name.empty() ? "_" : name;
}

VersionsRefusal placeVersions(const std::string& folder, const std::string& sourceAbs, const std::string& destAbs,
                              VersionsPlace& place) {
    const bool absolute = folder.starts_with('/');
    const std::string folderAbs = absolutePath(absolute ? folder : destAbs + "/" + folder);
    // An absolute folder gets a subfolder per destination (folder "/v", destination "/data/b"
    // gives "/v/data_b"), so several pairs can share it; a relative folder is the root itself. The
    // "/" case avoids a doubled slash.
    place.root = absolute ? (folderAbs == "/" ? "" : folderAbs) + "/" + versionsPairName(destAbs) : folderAbs;
    // On refusal root is already set but folder and protectedRel are left as they were.
    if (within(destAbs, folderAbs)) return VersionsRefusal::HoldsDestination;
    const bool insideDestination = within(folderAbs, destAbs);
    // A relative folder inside a destination that lies inside the source is
    // no part of the source's walk (the destination never is).
    if (within(folderAbs, sourceAbs) && (absolute || !insideDestination)) return VersionsRefusal::InsideSource;
    place.folder = folderAbs;
    // The folder relative to the destination: destination "/d" and folder "/d/old" give "old";
    // empty when outside it.
    place.protectedRel = insideDestination ? folderAbs.substr(destAbs == "/" ? 1 : destAbs.size() + 1) : "";
    return VersionsRefusal::None;
}

// Uses local time, in the format parseRunFolderName reads back.
std::string runFolderName(std::int64_t epochSeconds) {
    const std::time_t t = std::time_t(epochSeconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    char name[80];  // room for any int, which the compiler cannot rule out
    std::snprintf(name, sizeof name, "%04d-%02d-%02d %02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

bool parseRunFolderName(const std::string& name, std::int64_t& epochSeconds) {
    // "yyyy-MM-dd HHmmss", then nothing or " (n)"
    if (name.size() < 17 || !isDigits(name, 0, 4) || name[4] != '-' || !isDigits(name, 5, 2) || name[7] != '-' ||
        !isDigits(name, 8, 2) || name[10] != ' ' || !isDigits(name, 11, 6))
        return false;
    // A suffix must be " (n)" with one to four digits and no leading zero, so the name is 21 to 24
    // characters; the size check runs before digits is used.
    if (name.size() > 17) {
        const std::size_t digits = name.size() - 20;
        if (name.size() < 21 || name.compare(17, 2, " (") != 0 || name.back() != ')' || !isDigits(name, 19, digits) ||
            name[19] == '0' || digits > 4)
            return false;
    }
    std::tm local{};
    local.tm_year = std::stoi(name.substr(0, 4)) - 1900;
    local.tm_mon = std::stoi(name.substr(5, 2)) - 1;
    local.tm_mday = std::stoi(name.substr(8, 2));
    local.tm_hour = std::stoi(name.substr(11, 2));
    local.tm_min = std::stoi(name.substr(13, 2));
    local.tm_sec = std::stoi(name.substr(15, 2));
    // Lets mktime decide whether daylight saving applies.
    local.tm_isdst = -1;
    // Day 31 passes in every month; mktime then normalizes it into the next month.
    if (local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 || local.tm_min > 59 ||
        local.tm_sec > 60)
        return false;
    const std::time_t t = std::mktime(&local);
    if (t == std::time_t(-1)) return false;
    epochSeconds = t;
    return true;
}

VersionKeeper::VersionKeeper(std::string root, std::string destRoot, std::int64_t startSeconds)
    : root_(std::move(root)), destRoot_(std::move(destRoot)), baseName_(runFolderName(startSeconds)),
      start_(startSeconds) {
    // Mode and times of the file as it was; nothing else travels (no owner,
    // no access lists), so keeping works for every user who may delete it.
    copyOptions_.copyData = copyOptions_.copyAttributes = copyOptions_.copyTimes = true;
    copyOptions_.copyOwner = copyOptions_.copySecurity = false;
}

// Before anything is kept this is the first variant not yet on disk, which another run may take
// before openRunFolder makes it; if all 999 exist, the bare name.
std::string VersionKeeper::runFolder() const {
    if (!runName_.empty()) return root_ + "/" + runName_;
    struct stat st;
    for (int n = 1; n < kMaxRunsPerSecond; ++n) {
        const std::string path = root_ + "/" + variantName(baseName_, n);
        if (::lstat(path.c_str(), &st) != 0) return path;
    }
    return root_ + "/" + baseName_;
}

// Owner rwx is always added so the keeper can create entries inside the copy; 0700 if the
// destination root failed to open or the entry is no directory.
mode_t VersionKeeper::modeOfDestDir(const std::string& relDir) const {
    struct stat st;
    const std::string path = relDir.empty() ? "." : relDir;
    if (destRootDir_ && ::fstatat(destRootDir_->get(), path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode))
        return (st.st_mode & 0777) | 0700;
    return 0700;
}

// Made when the first file is kept: a run that keeps nothing leaves no trace.
int VersionKeeper::openRunFolder() {
    // Succeeds once; a failed attempt is retried on the next keep.
    if (runDir_) return 0;
    std::error_code ec;
    // Its error is reported only if the root then cannot be opened.
    std::filesystem::create_directories(root_, ec);
    rootDir_ = openDirAt(AT_FDCWD, root_.c_str());
    if (!rootDir_) return ec ? ec.value() : errno;
    destRootDir_ = openDirAt(AT_FDCWD, destRoot_.c_str());
    const mode_t mode = modeOfDestDir("");
    for (int n = 1; n < kMaxRunsPerSecond; ++n) {
        const std::string name = variantName(baseName_, n);
        // EEXIST means another run took this name in the same second; the next variant is tried.
        if (::mkdirat(rootDir_->get(), name.c_str(), mode) == 0) {
            runDir_ = openDirAt(rootDir_->get(), name.c_str(), false);
            if (!runDir_) return errno;
            runName_ = name;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// The directory relDir of the run folder, made as far as needed, each with
// the permissions of the destination directory it stands for.
int VersionKeeper::dirFor(const std::string& relDir, DirHandle& out) {
    if (int err = openRunFolder()) return err;
    std::vector<std::string> parts;
    for (std::size_t start = 0, end; start < relDir.size(); start = end + 1) {
        end = relDir.find('/', start);
        if (end == std::string::npos) end = relDir.size();
        if (end > start) parts.push_back(relDir.substr(start, end - start));
    }
    // Reuses the longest matching head of the chain: after "a/b/c", a file in "a/b/d" opens
    // nothing for "a/b" and only makes "d".
    std::size_t same = 0;
    while (same < parts.size() && same < chain_.size() && chain_[same].first == parts[same]) ++same;
    chain_.resize(same);
    DirHandle parent = same ? chain_[same - 1].second : runDir_;
    std::string prefix;
    for (std::size_t i = 0; i < same; ++i) prefix += parts[i] + "/";
    for (std::size_t i = same; i < parts.size(); ++i) {
        prefix += parts[i] + "/";
        // An existing directory is accepted as it is; the mode applies only when one is made.
        if (::mkdirat(parent->get(), parts[i].c_str(), modeOfDestDir(prefix)) != 0 && errno != EEXIST) return errno;
        DirHandle dir = openDirAt(parent->get(), parts[i].c_str(), false);
        if (!dir) return errno;
        chain_.emplace_back(parts[i], dir);
        parent = dir;
    }
    out = parent;
    return 0;
}

// Stopped becomes ECANCELED, and any other failure its own error, or EIO when it has none.
int VersionKeeper::copyInto(const DirHandle& from, const char* name, const DirHandle& to) {
    const FileInfo info = readFileInfoAt(from->get(), name, true);
    if (info.error) return info.error;
    if (!info.exists) return ENOENT;
    const CopyRequest request{from, to, name, name, info, true, false, "", isLinkItself(info)};
    const CopyOutcome outcome = copyFile(request, copyOptions_);
    if (outcome.status == CopyStatus::Stopped) return ECANCELED;
    return outcome.status == CopyStatus::Done ? 0 : (outcome.error ? outcome.error : EIO);
}

int VersionKeeper::keepCopy(const DirHandle& dir, const std::string& relDir, const char* name) {
    DirHandle to;
    if (int err = dirFor(relDir, to)) return err;
    // A second name for the same data: the destination's name is then
    // renamed over by the new file, and the old data live on here.
    if (::linkat(dir->get(), name, to->get(), name, 0) == 0) return 0;
    // Copies only when a link cannot cross filesystems, is not allowed or supported, the link
    // count is full, or the name is already kept; other errors are returned.
    if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP && errno != EEXIST) return errno;
    return copyInto(dir, name, to);
}

int VersionKeeper::keepMove(const DirHandle& dir, const std::string& relDir, const char* name) {
    DirHandle to;
    if (int err = dirFor(relDir, to)) return err;
    if (::renameat(dir->get(), name, to->get(), name) == 0) return 0;
    if (errno != EXDEV) return errno;
    if (int err = copyInto(dir, name, to)) return err;
    // ENOENT counts as done, since the copy is already kept.
    return ::unlinkat(dir->get(), name, 0) == 0 || errno == ENOENT ? 0 : errno;
}

// Removes run folders whose name parses and whose time is more than days whole days before this
// run's start: days 7 keeps a run exactly 604800 seconds older and removes one a second older.
void VersionKeeper::removeOldRuns(int days, const std::function<void(int, const std::string&)>& problem) {
    // O_NOFOLLOW leaves a root that is a symbolic link unopened, so nothing is removed through it.
    Fd root(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.get() < 0) return;  // nothing kept yet
    std::vector<std::string> old;
    int readError = 0;
    // Names are gathered first so removing does not change the directory while it is being listed.
    forEachName(root.get(), [&](const char* name) {
        std::int64_t time = 0;
        if (parseRunFolderName(name, time) && start_ - time > std::int64_t(days) * 86400) old.emplace_back(name);
    }, readError);
    for (const std::string& name : old) {
        struct stat st;
        // Only a real directory: a link of that name is no run folder of ours.
        if (::fstatat(root.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
        // Problems are reported with the full path under root_.
        removeTree(root.get(), name, [&](int err, const std::string& where) { problem(err, root_ + "/" + where); });
    }
}

}  // namespace engine
