/*
 * Test harness that builds file trees in a private temporary directory, runs the engine binary as
 * a child process and reads back the results. makeTree and readTree turn a tree into a map from
 * relative path to content, where a directory appears as "name/" with empty content and a link as
 * "->target". EngineProcess forks the engine with a single pipe for stdout and stderr and one pipe
 * for stdin. A caller may write input or wait for output, must close the input, and then calls
 * finish once to collect the exit code and output. runEngine, runEngineUnprivileged and summaryRow
 * wrap this sequence and parse the summary table.
 */
#include "EngineHarness.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace enginetest {
namespace {

// Fixed once per test binary, 100000 s before start-up. Every file age counts back from it, so an
// item aged 10 is newer than one aged 5000.
const std::time_t kBaseTime = std::time(nullptr) - 100000;

void setAge(const std::string& path, int age) {
    // Access time and modification time are both set to the same age.
    timespec ts[2] = {{kBaseTime - age, 0}, {kBaseTime - age, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

// mkdtemp replaces the XXXXXX in place and creates the directory with mode 0700.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tralvisync-engine-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// Errors are collected in ec rather than thrown, so a failed cleanup never ends the test from the
// destructor.
TempDir::~TempDir() {
    std::error_code ec;
    // Files made read-only by a test must not keep their directory.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// A path ending in '/' makes a directory; any other path creates its parents, writes the file and
// then sets its age.
void makeTree(const std::string& root, const std::vector<Item>& items) {
    fs::create_directories(root);
    for (const auto& item : items) {
        std::string path = root + "/" + item.path;
        if (item.path.ends_with('/')) {
            fs::create_directories(path);
            continue;
        }
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so its last write lands before
        // setAge and cannot move the mtime afterwards.
        std::ofstream(path, std::ios::binary) << item.content;
        setAge(path, item.age);
    }
}

namespace {

// Links are read as links, never followed (links in a circle among them).
void readInto(Tree& tree, const fs::path& dir, const std::string& prefix) {
    // Each entry's type is taken from symlink_status, so a link is recorded by its target text and
    // never followed. This also covers links that form a loop.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string rel = prefix + entry.path().filename().string();
        const auto type = entry.symlink_status().type();
        if (type == fs::file_type::symlink) {
            tree[rel] = "->" + fs::read_symlink(entry.path()).string();
        } else if (type == fs::file_type::directory) {
            tree[rel + "/"] = "";
            readInto(tree, entry.path(), rel + "/");
        } else {
            tree[rel] = readText(entry.path().string());
        }
    }
}

}  // namespace

Tree readTree(const std::string& root) {
    Tree tree;
    std::error_code ec;
    // A missing root gives an empty tree, the same as an empty directory.
    if (!fs::exists(root, ec)) return tree;
    readInto(tree, root, "");
    return tree;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// launcher, when given, is put in front of the engine path, so execv runs the launcher with the
// engine command line as its arguments.
EngineProcess::EngineProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                             const std::vector<std::string>& launcher) {
    int outPipe[2], inPipe[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the executed program; the dup2 copies onto
    // descriptors 0 to 2 do not carry the flag and stay open.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(inPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv = launcher;
    argv.push_back(ROBOCOPY_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(inPipe[0], 0);
        ::dup2(outPipe[1], 1);
        ::dup2(outPipe[1], 2);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "C", 1);
        // Applied after the locale reset, so a caller's env can override LANG.
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> cargs;
        for (auto& a : argv) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(inPipe[0]);
    // The parent keeps the read end of output and the write end of input. Closing the child's ends
    // lets a read see EOF once the child exits.
    out_ = outPipe[0];
    in_ = inPipe[1];
}

// Kills and reaps a child that finish never collected.
EngineProcess::~EngineProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
}

// Returns false on timeout, poll error, EOF or read error; each call reads at most 64 KiB.
bool EngineProcess::readSome(int timeoutMs) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[65536];
    ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, std::size_t(n));
    return true;
}

// Output is read in slices of at most 100 ms until the text appears anywhere in what has been
// collected so far, including output read earlier.
bool EngineProcess::waitForOutput(const std::string& text, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        readSome(int(std::min<long long>(left, 100)));
    }
    return true;
}

void EngineProcess::writeInput(const std::string& bytes) {
    if (::write(in_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) throw std::runtime_error("write failed");
}

void EngineProcess::closeInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

void EngineProcess::signal(int sig) { ::kill(pid_, sig); }

// The pipe is drained in 20 ms slices while waiting, so a child blocked on a full pipe can still
// exit. After the deadline the child gets SIGKILL, which makes exitCode -1.
RunResult EngineProcess::finish(int timeoutMs) {
    RunResult r;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        readSome(20);
    }
    // Collects what is left in the pipe after the child exits, until EOF.
    while (readSome(0)) {
    }
    // Cleared so the destructor will not kill a process that has already been reaped.
    pid_ = -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = output_;
    return r;
}

RunResult runEngine(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    EngineProcess p(args, env);
    p.closeInput();
    return p.finish();
}

namespace {
// setpriv runs the command as nobody:nogroup with no supplementary groups; "--" ends setpriv's own
// options.
const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
}

// Needs root, because setpriv has to switch users, and an executable setpriv. It then checks that
// the user nobody can run the engine with "/?" and get exit 0 within 10 s.
bool canRunUnprivileged() {
    if (::geteuid() != 0 || ::access(kAsNobody[0].c_str(), X_OK) != 0) return false;
    EngineProcess probe({"/?"}, {}, kAsNobody);  // the engine must be reachable for that user
    probe.closeInput();
    return probe.finish(10000).exitCode == 0;
}

RunResult runEngineUnprivileged(const std::vector<std::string>& args) {
    EngineProcess p(args, {}, kAsNobody);
    p.closeInput();
    return p.finish();
}

// set_ is true only if the file opened and the flag was set, so the destructor clears only a flag
// this object set.
ImmutableFile::ImmutableFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    set_ = fd_ >= 0 && setImmutable(true);
}

ImmutableFile::~ImmutableFile() {
    if (set_) setImmutable(false);
    if (fd_ >= 0) ::close(fd_);
}

// Reads the inode flags, changes only the immutable bit and writes them back, so the other flags
// are kept.
bool ImmutableFile::setImmutable(bool on) {
    int flags = 0;
    if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
}

// Finds lines shaped like "  Label : numbers" and reads integers after the colon until the first
// item that is not a number. For example, "   Files : 5 1 4 0 0 0" with the label "Files" gives
// {5, 1, 4, 0, 0, 0}. Each matching line clears the values first, so the last match wins, even one
// with no numbers at all.
std::vector<long long> summaryRow(const std::string& output, const std::string& label) {
    std::istringstream lines(output);
    std::string line;
    std::vector<long long> values;
    while (std::getline(lines, line)) {
        auto colon = line.find(" :");
        if (colon == std::string::npos || line.substr(0, colon).find_first_not_of(' ') == std::string::npos) continue;
        std::string name = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
        if (name != label) continue;
        std::istringstream fields(line.substr(colon + 2));
        long long v;
        values.clear();
        while (fields >> v) values.push_back(v);
    }
    return values;
}

}  // namespace enginetest
