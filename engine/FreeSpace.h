#pragma once
// /LFSM[:n]: low free space mode. Before a file is copied, the destination's
// file system must keep at least the floor free once the file is in (n bytes,
// or 10 % of the file system); until it does, the copy waits, with a line,
// instead of failing for want of space.

#include <cstdint>

#include "Options.h"
#include "Output.h"
#include "Texts.h"

namespace engine {

// False when a stop was requested while waiting.
bool waitForFreeSpace(int destDirFd, std::int64_t fileSize, const Options& o, Output& out, const Texts& t);

}  // namespace engine
