#pragma once
// Test support: real directory trees in a temporary directory, and the built
// engine run as a child process with its output captured.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace enginetest {

// A file to create: path relative to the tree root, content, age in seconds
// (relative to one fixed base time, so equal ages mean equal times). A path
// ending in "/" is a directory.
struct Item {
    std::string path;
    std::string content;
    int age = 1000;
};

// Path -> content; directories appear with a trailing "/" and no content.
using Tree = std::map<std::string, std::string>;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void makeTree(const std::string& root, const std::vector<Item>& items);
Tree readTree(const std::string& root);  // empty when root does not exist
std::string readText(const std::string& path);

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// The engine as a child: stdout and stderr into one pipe, stdin a pipe.
class EngineProcess {
public:
    // launcher: a command put in front of the engine (e.g. one that drops privileges).
    EngineProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                  const std::vector<std::string>& launcher = {});
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Reads output until it contains the text or the time is up; true if seen.
    bool waitForOutput(const std::string& text, int timeoutMs);
    void writeInput(const std::string& bytes);
    void closeInput();
    void signal(int sig);
    RunResult finish(int timeoutMs = 60000);  // kills the child if it outlives the time

private:
    bool readSome(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    std::string output_;
};

// Runs to the end with standard input closed at once (end of input must not stop it).
RunResult runEngine(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});

// The same as the user "nobody" through setpriv; false when that is not possible here.
bool canRunUnprivileged();
RunResult runEngineUnprivileged(const std::vector<std::string>& args);

// A file that cannot be replaced or removed (immutable) while the object
// lives: a copy onto it fails on the real mechanism, even for root.
class ImmutableFile {
public:
    explicit ImmutableFile(const std::string& path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool isSet() const { return set_; }

private:
    bool setImmutable(bool on);
    int fd_;
    bool set_ = false;
};

// The counts of one row of the summary table ("Dirs", "Files"), six values.
std::vector<long long> summaryRow(const std::string& output, const std::string& label);

}  // namespace enginetest
