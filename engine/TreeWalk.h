#pragma once
// Walks the source tree beside the destination tree, one directory at a time:
// prints the directory line, reports (and with /PURGE removes) what only the
// destination holds, classifies and copies the files, then descends. Every
// directory is held open and its entries are reached relative to it, so the
// cost of a directory does not grow with its depth.
//
// Safety rules kept here: nothing is deleted through a link or outside the
// tree being purged or moved; a directory that leads back into one already
// being walked is skipped; the destination, when it lies inside the source,
// is not walked as part of the source; a destination directory that is the
// source root or lies inside the source tree is never written into; with a
// versions folder nothing is deleted or replaced before it is kept there, and
// a versions folder inside the destination is no part of the mirror.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BusyTime.h"
#include "Counters.h"
#include "DirNames.h"
#include "CopyPool.h"
#include "Fd.h"
#include "FileCopy.h"
#include "FileInfo.h"
#include "Options.h"
#include "Output.h"
#include "PartialFile.h"
#include "RangeSplit.h"
#include "Texts.h"
#include "Versions.h"

namespace engine {

class TreeWalk {
public:
    TreeWalk(const Options& options, Output& output, const Texts& texts, Counters& counters, std::int64_t nowNs);
    // Runs one pass; a fatal error sets counters.fatal, a stop counters.stopped.
    void run();

private:
    struct Entry {
        const char* name;  // held by the listing's names
        FileInfo info;
    };
    // One source directory as read: its files (FIFOs, sockets and devices
    // among them), its subdirectories, and the names that could not be read,
    // each in byte order of the names.
    struct Listing {
        DirNames names;
        std::vector<Entry> files, dirs;
        std::vector<std::string> unreadable;
        bool complete = true;  // false: the destination's extras must stay
    };
    // What the destination directory holds beside a source listing, found in
    // one pass over its names without keeping them: which of the source's
    // files and subdirectories it holds (by index), its extras and the
    // marked partial files left for listed files (target and partial name),
    // each in byte order.
    struct DestView {
        std::vector<bool> holdsFile, holdsDir;
        std::vector<std::string> extras;
        std::vector<std::pair<std::string, std::string>> partials;
    };
    struct SourceDir {
        std::string path;  // with a trailing "/", for lines and exclusions
        std::string name;
        DirHandle fd;
        FileInfo info;
        const SourceDir* parent = nullptr;
        bool inTree = true;  // reached without passing a link: /MOVE may delete
    };
    struct DirState {
        std::string path;  // with a trailing "/"
        std::string name;
        DirHandle fd;      // open once it exists (never in a listing run)
        mode_t mode = 0;   // the permissions it has now
        bool exists = false;
        bool existedBefore = false;
        bool created = false;
        bool inTree = true;  // reached without passing a link: deletions allowed
        DirState* parent = nullptr;
    };
    // What is left to do for a directory once its last copy has finished
    // (its mode and times, /MOVE's removal): run when the last holder lets go.
    // A directory's copies and its subdirectories hold it, so it runs after them.
    struct Pending {
        std::shared_ptr<Pending> parent;
        std::function<void()> finish;
        ~Pending() {
            if (finish) finish();
        }
    };

    void walk(const SourceDir& source, DirState& dest, int level, const std::shared_ptr<Pending>& parentPending);
    bool checkRoots(const FileInfo& sourceInfo, const std::string& destination);
    bool checkVersions(const FileInfo& sourceInfo);
    bool holdsVersionsFolder(const DirState& dest) const;
    bool isVersionsFolder(const FileInfo& info);
    std::string relativeDir(const DirState& dest) const;
    bool keepFile(const DirHandle& dir, const std::string& relDir, const std::string& name, bool move);
    void keepExtraDir(const DirState& dest, const std::string& name, const FileInfo& info);
    bool keepTree(const DirHandle& parent, const std::string& relDir, const std::string& name, bool& failed);
    bool readSource(const SourceDir& dir, Listing& listing);
    DestView readDest(const DirState& dest, const Listing& listing);
    bool isLeftoverOf(const DirState& dest, const Listing& listing, const char* name, DestView& view);
    void readDestBatch(const DirState& dest, const DestView& view, const std::vector<Entry>& files, std::size_t first,
                       std::vector<FileInfo>& infos);
    void handleExtras(const DirState& dest, const std::vector<std::string>& extraNames, const Listing& listing);
    void removeExtraDir(const DirState& dest, const std::string& name, const FileInfo& info);
    void handleFile(const SourceDir& source, DirState& dest, const Entry& file, const FileInfo& destInfo,
                    const std::string& leftover, const std::shared_ptr<Pending>& pending);
    void copyWithRetries(const CopyRequest& request, bool deleteSource);
    void handleSubdir(const SourceDir& source, DirState& dest, const Entry& dir, const FileInfo& destInfo, int level,
                      const std::shared_ptr<Pending>& pending);
    bool openExisting(DirState& dir);
    bool ensureDir(DirState& dir);
    std::function<void()> finishing(const SourceDir& source, const DirState& dest, int level);
    bool isDestinationRoot(const FileInfo& info) const;
    FileInfo replaceDestLink(const DirState& dest, const char* name, const std::string& path);
    bool liesInSource(const FileInfo& info) const;
    bool holdsSource(const FileInfo& dir) const;
    bool sameLinkTarget(const SourceDir& source, const DirState& dest, const std::string& name) const;
    void count(CounterRow Counters::*row, std::int64_t CounterRow::*column, std::int64_t n = 1);
    void error(int code, const char* action, const std::string& path);
    void fileLine(const std::string& cls, const Entry& file, const std::string& fullPath);
    bool checkStop();
    std::string sourceMatchPath(const std::string& path) const;
    std::string destMatchPath(const std::string& path) const;

    const Options& o_;
    Output& out_;
    const Texts& t_;
    Counters& c_;
    std::int64_t nowNs_;
    std::vector<std::pair<dev_t, ino_t>> ancestors_;
    FileInfo destRoot_;
    std::pair<dev_t, ino_t> destRootId_{};
    std::vector<std::pair<dev_t, ino_t>> sourceAncestors_;  // the source root and all above it
    // The roots as given (with "/") and as absolute paths for exclusions.
    std::string sourceRoot_, destRootPath_, sourceMatchRoot_, destMatchRoot_;
    // The versions folder: the keeper (null without /VERSIONS) and, when the
    // folder lies inside the destination, its path there ("a/b"), split into
    // the directory holding it ("a/") and its name ("b").
    std::unique_ptr<VersionKeeper> keeper_;
    std::string versionsRel_, versionsParent_, versionsName_;
    std::string versionsFolder_;                // absolute, as placed
    std::pair<dev_t, ino_t> versionsId_{0, 0};  // once it exists
    BusyTime copying_;
    RangeSplit split_;
    CopyPool pool_;  // last: its threads end before the rest goes
};

}  // namespace engine
