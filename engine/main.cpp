// robocopy: the Robocopy-compatible copy engine that Tralvisync drives on POSIX.

#include <string>
#include <vector>

#include "Job.h"

int main(int argc, char** argv) {
    return engine::runRobocopy(std::vector<std::string>(argv + 1, argv + argc));
}
