// robocopy: the Robocopy-compatible copy engine that Tralvisync drives on POSIX.

#include <csignal>
#include <string>
#include <vector>

#include "Job.h"

int main(int argc, char** argv) {
    // Beyond a file size limit (ulimit -f) a write fails with EFBIG and the
    // file fails like one on a full disk, instead of the signal ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    return engine::runRobocopy(std::vector<std::string>(argv + 1, argv + argc));
}
