#pragma once
// Where the engine's lines go: the console (unless only a log file is wanted,
// i.e. /LOG without /TEE) and the log file of /LOG or /LOG+. Every line is
// written whole and flushed at once, so a reader sees it as soon as it exists;
// the copy threads of /MT share one Output.

#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

class Output {
public:
    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Opens the log file; false (with errno set) when it cannot be opened, and
    // then the lines still go to the console.
    bool openLog(const std::string& path, bool append, bool alsoConsole);
    void line(const std::string& text);
    // Suppresses every line (the silent look-ahead of the monitor mode).
    void setSilent(bool silent) { silent_ = silent; }

private:
    std::mutex mutex_;
    std::FILE* log_ = nullptr;
    bool console_ = true;
    bool silent_ = false;
};

}  // namespace engine
