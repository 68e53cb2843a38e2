#pragma once
// The versions folder (/VERSIONS, /VERSIONDAYS): what a run deletes or
// overwrites in the destination is kept in a run folder named after the run's
// start ("2026-12-16 020000") below the versions root, at its path relative to
// the destination root, with its mode and times; a link stays a link.
//
// The versions root: a relative folder lies inside the destination
// ("<destination>/<folder>"); an absolute one is shared by every destination,
// so each gets a subfolder named after the destination's path
// ("/srv/backup/daten" -> "<folder>/srv_backup_daten").
//
// Keeping is done by name, relative to open directories: on the same file
// system a rename (or, for a file that is replaced, a hard link, so the
// destination keeps its file until the new one is complete); across file
// systems a copy under the copy engine's rule that no partial file ever
// carries the final name, and only then the removal.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Fd.h"
#include "Options.h"

namespace engine {

enum class VersionsRefusal { None, InsideSource, HoldsDestination };

struct VersionsPlace {
    std::string root;          // absolute
    std::string protectedRel;  // the folder's path inside the destination ("" when it lies outside)
    std::string folder;        // absolute: the folder itself, for an absolute one the parent of every root
};

// Where the versions of the destination go; sourceAbs and destAbs are
// absolute. Refuses a folder that lies inside the source (its own copies
// would be copied again) or that is, or contains, the destination.
VersionsRefusal placeVersions(const std::string& folder, const std::string& sourceAbs, const std::string& destAbs,
                              VersionsPlace& place);

// "/srv/backup/daten" -> "srv_backup_daten", "/" -> "_".
std::string versionsPairName(const std::string& destAbs);

// The local time as a run folder's name, "yyyy-MM-dd HHmmss".
std::string runFolderName(std::int64_t epochSeconds);

// The time a run folder's name stands for; false for every other name (also
// "yyyy-MM-dd HHmmss (n)" is a run folder, a second run in the same second).
bool parseRunFolderName(const std::string& name, std::int64_t& epochSeconds);

class VersionKeeper {
public:
    // destRoot: the destination root as the run uses it (for the modes of
    // the directories made in the run folder).
    VersionKeeper(std::string root, std::string destRoot, std::int64_t startSeconds);

    // The file "name" of dir, to relDir ("" or "a/b/") in the run folder.
    // keepCopy leaves it where it is (it is about to be replaced), keepMove
    // takes it away (it is about to be deleted). 0 or an errno value.
    int keepCopy(const DirHandle& dir, const std::string& relDir, const char* name);
    int keepMove(const DirHandle& dir, const std::string& relDir, const char* name);

    // The run folder's full path (the one it would get while nothing is kept yet).
    std::string runFolder() const;

    // Removes the run folders whose time lies more than `days` days before
    // the run's start; nothing else in the versions root is touched, no link
    // is followed and no other mount entered.
    void removeOldRuns(int days, const std::function<void(int error, const std::string& path)>& problem);

private:
    int dirFor(const std::string& relDir, DirHandle& out);
    int openRunFolder();
    int copyInto(const DirHandle& from, const char* name, const DirHandle& to);
    mode_t modeOfDestDir(const std::string& relDir) const;

    std::string root_, destRoot_, baseName_, runName_;
    std::int64_t start_;
    DirHandle rootDir_, runDir_, destRootDir_;
    // The directories of the last relDir in the run folder: the walk keeps
    // file after file in the same directory.
    std::vector<std::pair<std::string, DirHandle>> chain_;
    Options copyOptions_;
};

}  // namespace engine
