#include "Output.h"

#include <chrono>

#include "Utf16.h"

namespace engine {
namespace {

// Late enough to gather the lines of many small files, early enough that a
// reader sees each line as it happens.
constexpr auto kFlushDelay = std::chrono::milliseconds(50);

}  // namespace

Output::~Output() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    written_.notify_one();
    if (flusher_.joinable()) flusher_.join();
    flushPending();
    if (log_) std::fclose(log_);
}

bool Output::openLog(const std::string& path, bool append, bool alsoConsole, bool unicode) {
    log_ = std::fopen(path.c_str(), append ? "ae" : "we");
    if (!log_) return false;  // the console stays, to tell why
    console_ = alsoConsole;
    unicode_ = unicode;
    // Appending to a log that has text already: its mark is at its beginning.
    if (unicode_ && std::ftell(log_) == 0 && (std::fseek(log_, 0, SEEK_END), std::ftell(log_) == 0))
        std::fwrite("\xFF\xFE", 1, 2, log_);
    return true;
}

void Output::line(const std::string& text) {
    if (silent_) return;
    std::lock_guard lock(mutex_);
    if (console_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }
    if (log_ && unicode_) {
        std::string windows;  // a block of several lines: each ends in CR LF
        for (char c : text) windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const std::string wide = utf8ToUtf16le(windows + "\r\n");
        std::fwrite(wide.data(), 1, wide.size(), log_);
    } else if (log_) {
        std::fwrite(text.data(), 1, text.size(), log_);
        std::fputc('\n', log_);
    }
    if (pending_) return;
    pending_ = true;
    if (!flusher_.joinable()) flusher_ = std::thread([this] { keepFlushing(); });
    written_.notify_one();
}

// Called with the lock held, or once the flusher has ended.
void Output::flushPending() {
    if (console_) std::fflush(stdout);
    if (log_) std::fflush(log_);
    pending_ = false;
}

void Output::keepFlushing() {
    std::unique_lock lock(mutex_);
    while (!closing_) {
        written_.wait(lock, [this] { return pending_ || closing_; });
        // The lines of the next 50 ms join those pending; closing ends the wait.
        written_.wait_for(lock, kFlushDelay, [this] { return closing_; });
        flushPending();
    }
}

}  // namespace engine
