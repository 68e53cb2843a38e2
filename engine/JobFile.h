#pragma once
// Robocopy's job files (".RCJ"): /SAVE:name writes the switches of a command
// line to name.RCJ, /JOB:name takes them from one. The layout is Robocopy's:
// the source as /SD:, the destination as /DD:, the file names under /IF and
// the exclusions under /XD and /XF one per line, then every other switch on a
// line of its own; "::" begins a comment. A file written on Windows (UTF-8 or
// UTF-16 with a byte order mark, CR LF) reads as well.

#include <string>
#include <vector>

#include "Options.h"

namespace engine {

// "nightly" -> "nightly.RCJ"; a name that already ends in ".rcj" (any case) stays.
std::string jobFilePath(const std::string& name);

// The arguments a job file's text stands for: one per line, where a line of
// several known switches counts as several; comments and blank lines go.
std::vector<std::string> jobFileArguments(const std::string& bytes);

struct JobFileFailure {
    std::string path;
    int error = 0;
};

// The arguments with every /JOB:name replaced by the arguments of its file;
// false with the failure when a file cannot be read.
bool expandJobFiles(const std::vector<std::string>& args, std::vector<std::string>& expanded,
                    JobFileFailure& failure);

// The text /SAVE writes for these options and the switches as given.
std::string jobFileText(const std::string& name, const Options& o, const std::vector<std::string>& switches);

// Writes it; false with the failure when the file cannot be written.
bool saveJobFile(const Options& o, const std::vector<std::string>& switches, JobFileFailure& failure);

}  // namespace engine
