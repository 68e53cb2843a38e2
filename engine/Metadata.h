#pragma once
// What /COPY:S and /DCOPY:E carry beyond the permission bits, as extended
// attributes of the files: the POSIX ACLs (system.posix_acl_access, and of a
// directory its default ACL system.posix_acl_default) and the extended
// attributes of the user., trusted. and security. namespaces. The destination
// ends with exactly the source's set of the kinds asked for.
//
// trusted. and security. need privileges: where they are refused they are
// left out without a word. A destination file system that keeps no extended
// attributes at all is noted once (extendedUnsupportedSeen) instead of
// failing every file.

#include "Options.h"

namespace engine {

struct ExtendedParts {
    bool acls = false;
    bool xattrs = false;
    bool any() const { return acls || xattrs; }
};

ExtendedParts extendedPartsOfFile(const Options& o);
ExtendedParts extendedPartsOfDir(const Options& o);

// Copies between two open files; returns 0 or an errno value.
int copyExtended(int sourceFd, int destFd, ExtendedParts parts);

// The same, with the source given by name in an open directory.
int copyExtendedFrom(int sourceDirFd, const char* name, int destFd, ExtendedParts parts);

// True once a destination refused extended attributes as unsupported; the
// walk names it in one line at the end of the run and clears it.
bool takeExtendedUnsupported();

}  // namespace engine
