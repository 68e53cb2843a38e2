#pragma once
// /IM (include modified): a file that is the same by size and time is
// modified when its source changed otherwise after its copy was last written:
// permissions, owner, ACLs or extended attributes, all of which move the
// change time (ctime) that no copy can set.

namespace engine {

bool changedSinceCopy(int sourceDirFd, int destDirFd, const char* name, bool keepLinks);

}  // namespace engine
