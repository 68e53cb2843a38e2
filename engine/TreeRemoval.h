#pragma once
// Removes a directory with all it holds, relative to its open parent: a link
// inside is removed as a link and never followed, a directory where another
// file system (or a bind mount) is mounted is never entered and stays with
// what it holds, and no path is ever resolved, so any depth works.

#include <functional>
#include <string>

namespace engine {

// Called for each entry that could not be removed: the errno (EXDEV for a
// mount point that was left alone) and the entry's path relative to the
// parent, beginning with the name given.
using RemovalProblem = std::function<void(int error, const std::string& path)>;

// True when both open directories belong to the same mount.
bool onSameMount(int dirFd, int otherDirFd);

// True when all of it is gone.
bool removeTree(int parentFd, const std::string& name, const RemovalProblem& problem);

}  // namespace engine
