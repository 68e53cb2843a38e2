#pragma once
// When /MOV and /MOVE may delete a source file after its copy.

#include "FileInfo.h"

namespace engine {

// The source goes only when its data are in the destination (the copy exists,
// is of the same kind and has the size the source was listed with) and it did
// not change while it was read (the same size and time as listed).
bool sourceMayGo(const FileInfo& listed, const FileInfo& sourceNow, const FileInfo& copy, bool isLink);

}  // namespace engine
