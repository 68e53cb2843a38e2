#pragma once
// Copies one file safely: the data goes to a partial file beside the target
// (see PartialFile) and is renamed over it only when complete, with mode and times already set,
// so the target is never seen truncated and the old version survives until the
// new one is complete. A new file is written without any name (O_TMPFILE,
// where the file system has it) and linked in when complete: nothing is left
// behind even by a run that is killed. A restartable copy (/Z) keeps its temporary file when
// stopped and resumes it next time if its mark names the same source. A link
// kept as a link (/SL) is made beside the target with the same target text
// and renamed over it, which replaces a link and never follows it.

#include <cstdint>
#include <string>

#include "Fd.h"
#include "FileInfo.h"
#include "Options.h"

namespace engine {

// The file "name" of the source directory to the same name in the destination
// directory; the path is for messages only.
struct CopyRequest {
    DirHandle sourceDir, destDir;
    std::string name;
    std::string sourcePath;
    FileInfo sourceInfo;
    bool withData = true;  // false: the new file is created empty (/CREATE, /COPY without D)
    bool targetExists = false;
    std::string leftover;  // a marked partial file of this target left by an earlier run
    bool isLink = false;  // /SL: the source is a link, copied as a link
};

enum class CopyStatus { Done, Failed, Stopped };

struct CopyOutcome {
    CopyStatus status = CopyStatus::Done;
    int error = 0;  // errno of a failure
};

CopyOutcome copyFile(const CopyRequest& request, const Options& o);

// Sets mode, owner and times of an existing file as /COPY, /A+ and /A- ask,
// with the attributes also its ACLs and extended attributes as /COPY:S asks
// (used without D and by /SECFIX and /TIMFIX). Returns 0 or an errno value.
int applyMetadata(int sourceDirFd, int dirFd, const std::string& name, const FileInfo& sourceInfo, const Options& o,
                  bool attributes, bool times);

}  // namespace engine
