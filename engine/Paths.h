#pragma once
// Paths written the way the user likes ("dst/", "a/./b", "../x", relative to
// the current directory) made comparable: absolute, without ".", "..", empty
// parts or a trailing "/". Purely by the text: no link is followed.

#include <string>

#include "Options.h"

namespace engine {

std::string absolutePath(const std::string& path);

// Every file or directory entry that names a path (holds a "/") in the
// absolute form, so that it compares with the absolute form of a candidate.
// Source and destination stay as given: the system resolves them for copying.
void makeEntryPathsAbsolute(Options& o);

}  // namespace engine
