#pragma once
// Turns the arguments of "robocopy <source> <destination> [file ...] [switch ...]"
// into Options. A switch is an argument that names a known switch, in any case;
// an unknown argument that begins with "/" counts as a path while the source or
// destination is still missing (POSIX paths begin with "/"), and as an invalid
// parameter afterwards.

#include <string>
#include <vector>

#include "Options.h"

namespace engine {

struct ParseResult {
    Options options;
    int invalidIndex = 0;  // 1-based argument number of the first invalid parameter, 0 = none
    std::string invalidArgument;
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

// True when the argument names a switch the engine knows (with or without value).
bool isKnownSwitch(const std::string& arg);

}  // namespace engine
