#pragma once
// Which source files and directories take part in a run: names (file list, /IF,
// /XF, /XD), links (/XJ /XJD /XJF), attributes (/A /M /IA /XA), size (/MAX /MIN)
// and dates (/MAXAGE /MINAGE /MAXLAD /MINLAD).

#include <cstdint>
#include <string>

#include "FileInfo.h"
#include "Options.h"

namespace engine {

enum class Exclusion { None, Named, Attrib, Large, Small, TooOld, TooNew, Link };

// The file list and /XF alone; also decides which extra files count as selected.
bool nameSelected(const Options& o, const std::string& name, const std::string& fullPath);

bool dirExcludedByName(const Options& o, const std::string& name, const std::string& fullPath);

// Every file filter, the name first. nowNs is the start of the run.
Exclusion fileExclusion(const Options& o, const std::string& name, const std::string& fullPath,
                        const FileInfo& info, std::int64_t nowNs);

// The time limit an /MAXAGE-style value stands for, in nanoseconds since the epoch.
std::int64_t ageLimitNs(long value, std::int64_t nowNs);

}  // namespace engine
