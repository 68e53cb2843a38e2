#pragma once
// Where the engine's lines go: the console (unless only a log file is wanted,
// i.e. /LOG without /TEE) and the log file of /LOG or /LOG+. Every line is
// written whole; the copy threads of /MT share one Output.
//
// A line is not flushed on its own: a helper thread flushes what is pending
// at most 50 ms after it was written, so a reader (the front end's live view,
// someone following the log) still sees every line at once to the eye, while
// a run of many small files writes its lines a buffer at a time instead of a
// system call per line. On a terminal the console flushes every line anyway.

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class Output {
public:
    Output() = default;
    ~Output();  // flushes what is pending
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Opens the log file; false (with errno set) when it cannot be opened, and
    // then the lines still go to the console. unicode (/UNILOG): the log is
    // written in UTF-16LE with CR LF, beginning with a byte order mark.
    bool openLog(const std::string& path, bool append, bool alsoConsole, bool unicode = false);
    void line(const std::string& text);
    // Suppresses every line (the silent look-ahead of the monitor mode).
    void setSilent(bool silent) { silent_ = silent; }

private:
    void flushPending();
    void keepFlushing();

    std::mutex mutex_;
    std::condition_variable written_;
    std::FILE* log_ = nullptr;
    bool console_ = true;
    bool unicode_ = false;
    bool silent_ = false;
    bool pending_ = false;  // written, not yet flushed
    bool closing_ = false;
    std::thread flusher_;  // started with the first line
};

}  // namespace engine
