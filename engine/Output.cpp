#include "Output.h"

namespace engine {

Output::~Output() {
    if (log_) std::fclose(log_);
}

bool Output::openLog(const std::string& path, bool append, bool alsoConsole) {
    log_ = std::fopen(path.c_str(), append ? "ae" : "we");
    if (!log_) return false;  // the console stays, to tell why
    console_ = alsoConsole;
    return true;
}

void Output::line(const std::string& text) {
    if (silent_) return;
    std::lock_guard lock(mutex_);
    if (console_) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (log_) {
        std::fwrite(text.data(), 1, text.size(), log_);
        std::fputc('\n', log_);
        std::fflush(log_);
    }
}

}  // namespace engine
