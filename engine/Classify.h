#pragma once
// The class of a selected source file against what the destination holds, and
// whether that class is copied under the given switches.

#include "FileInfo.h"
#include "Options.h"

namespace engine {

enum class FileClass { NewFile, Newer, Older, Changed, Same, Tweaked, Mismatch };

// sameLinkTarget: for two links kept as links (/SL), whether their target
// texts are equal. A link and a file of the same time differ (Changed).
FileClass classifyFile(const FileInfo& source, const FileInfo& dest, const Options& o, bool sameLinkTarget = true);

// Lonely files (/XL), older (/XO), newer (/XN) and changed (/XC) may be left
// out; same and tweaked files are copied only with /IS and /IT; a mismatch never.
bool classIsCopied(FileClass c, const Options& o);

}  // namespace engine
