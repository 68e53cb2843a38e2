#pragma once

#include "support/FileLock.h"

// One run of a project at a time. A job holds the lock of its project (by
// the project file's absolute path) from its start to its end, whether it
// runs unattended or from the window. A second run of the same project does
// not wait: it copies nothing, writes a line into the RunLog, says that
// another run of the project is under way (a box, or standard error
// unattended) and adds 2. A project without a file is not locked. A lock
// that cannot be had at all (the runtime directory failed its check) stops
// the job the same way, with the reason.
class ProjectRunLock {
public:
    // Takes the lock of the current project file. False, with all of the
    // above done, when another run holds it or it cannot be had.
    bool take();

private:
    FileLock m_lock;
};

// The name of a project's lock file: the same for every way of naming the
// project (a relative name, a link), different for two projects of the same
// file name in different directories.
QString ProjectLockName(const QString& projectFile);
