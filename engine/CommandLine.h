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
    // The switches as given, in order, without /IF /XF /XD (their entries
    // are in the options) and without /SD: and /DD:.
    std::vector<std::string> switches;
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

// Switch names and letters compare without regard to case, in ASCII only.
std::string upper(std::string s);

// True when the argument names a switch the engine knows (with or without value).
bool isKnownSwitch(const std::string& arg);

// The options in effect written as switches, defaults included, as the
// "Options" header line shows them ("/S /E /DCOPY:DA /COPY:DAT /R:1000000 /W:30").
// File lists stand in lines of their own and are not repeated here.
std::vector<std::string> effectiveSwitches(const Options& o);

}  // namespace engine
