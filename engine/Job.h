#pragma once
// One call of the engine: parses the arguments, prints the header, runs the
// pass (and, with /MON or /MOT, the later passes), prints the summary and
// returns the exit code.

#include <string>
#include <vector>

namespace engine {

int runRobocopy(const std::vector<std::string>& args);

}  // namespace engine
