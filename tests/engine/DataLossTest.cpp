// Cases where a copy, move or purge once lost data or left its destination:
// a user's file that looks like a partial copy, a move that wrote no data, a
// purge through a mount point or a link, empty folders removed by a move,
// failed moves reported as success, and links in the destination.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "EngineHarness.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

bool has(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

void chownTree(const std::string& root) {
    ASSERT_EQ(::lchown(root.c_str(), 65534, 65534), 0);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
}

// A file named like a partial copy is the user's own: copied, moved and kept
// like any other, whatever the engine does with its namesake.
TEST(EngineDataLoss, FileNamedLikeAPartialCopyIsAnOrdinaryFile) {
    for (const std::string mode : {"/MOV", "/MIR"}) {
        TempDir dir;
        makeTree(dir / "src", {{"foo", "new version", 10}, {".foo.tvpart", "precious notes"}});
        makeTree(dir / "dst", {{"foo", "old", 5000}});
        RunResult r = runEngine({dir / "src", dir / "dst", mode, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, 1) << mode << r.output;
        EXPECT_EQ(readTree(dir / "dst"), (Tree{{"foo", "new version"}, {".foo.tvpart", "precious notes"}}))
            << mode << r.output;
    }
}

TEST(EngineDataLoss, DestinationOnlyFileNamedLikeAPartialCopyIsAnExtra) {
    TempDir dir;
    makeTree(dir / "src", {{"foo", "new version", 10}});
    makeTree(dir / "dst", {{"foo", "old", 5000}, {".foo.tvpart", "precious notes"}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/X", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_TRUE(has(r, "*EXTRA File")) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"foo", "new version"}, {".foo.tvpart", "precious notes"}})) << r.output;
}

// The temporary name of a name of 248 to 255 bytes does not fit; the copy
// must still work, new or replacing, restartable or not.
TEST(EngineDataLoss, LongestNamesAreCopiedInEveryMode) {
    for (const std::string mode : {"", "/Z", "/ZB"}) {
        for (std::size_t length : {248u, 255u}) {
            TempDir dir;
            const std::string name(length, 'n'), other(length - 1, 'o');
            makeTree(dir / "src", {{name, "new", 10}, {other, "fresh", 10}});
            makeTree(dir / "dst", {{name, "old", 5000}});
            std::vector<std::string> args = {dir / "src", dir / "dst", "/R:0", "/W:0"};
            if (!mode.empty()) args.push_back(mode);
            RunResult r = runEngine(args);
            EXPECT_EQ(r.exitCode, 1) << mode << " " << length << r.output;
            EXPECT_EQ(readTree(dir / "dst"), (Tree{{name, "new"}, {other, "fresh"}})) << mode << " " << length;
        }
    }
}

// A move deletes the source only when its data are in the destination.
TEST(EngineDataLoss, MoveThatCopiesNoDataKeepsTheSource) {
    for (const std::vector<std::string>& switches : {std::vector<std::string>{"/MOV", "/CREATE"},
                                                    std::vector<std::string>{"/MOV", "/COPY:T"}}) {
        TempDir dir;
        makeTree(dir / "src", {{"a.txt", "the data"}});
        std::vector<std::string> args = {dir / "src", dir / "dst", "/R:0", "/W:0"};
        args.insert(args.end(), switches.begin(), switches.end());
        RunResult r = runEngine(args);
        EXPECT_EQ(readTree(dir / "src"), (Tree{{"a.txt", "the data"}})) << switches[1] << r.output;
    }
}

// Unmounted at the end of the test however it ends.
class BindMount {
public:
    BindMount(const std::string& from, const std::string& to) : target_(to) {
        mounted_ = ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }
    ~BindMount() {
        if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string target_;
    bool mounted_ = false;
};

TEST(EngineDataLoss, PurgeNeverCrossesAMountPoint) {
    if (::geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}, {"s/b.txt", "b"}});
    makeTree(dir / "dst", {{"extra/m/", ""}, {"extra/gone.txt", "x"}});
    BindMount mount(dir / "src", dir / "dst/extra/m");
    if (!mount.mounted()) GTEST_SKIP() << "mount --bind is not allowed here: " << std::strerror(errno);
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode & 8, 8) << r.output;
    EXPECT_TRUE(fs::exists(dir / "src/a.txt")) << r.output;
    EXPECT_TRUE(fs::exists(dir / "src/s/b.txt")) << r.output;
    EXPECT_FALSE(fs::exists(dir / "dst/extra/gone.txt")) << r.output;
}

// A chain of 60 folders of 100-byte names below root (6,000 bytes of path,
// more than PATH_MAX), opened folder by folder; returns the deepest or -1.
int openDeepChain(const std::string& root, bool create) {
    const std::string level(100, 'd');
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < 60 && fd >= 0; ++i) {
        if (create) ::mkdirat(fd, level.c_str(), 0755);
        int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    return fd;
}

bool existsIn(int dirFd, const char* name) {
    struct stat st;
    return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

TEST(EngineDataLoss, PurgeRemovesExtrasDeeperThanAnyPathLimit) {
    TempDir dir;
    makeTree(dir / "src", {});
    makeTree(dir / "dst", {});
    for (const char* side : {"src", "dst"}) {
        int fd = openDeepChain(dir / side, true);
        ASSERT_GE(fd, 0);
        if (std::string(side) == "src") ::close(::openat(fd, "a.txt", O_WRONLY | O_CREAT, 0644));
        if (std::string(side) == "dst") {
            ::mkdirat(fd, "extra", 0755);
            int extra = ::openat(fd, "extra", O_RDONLY | O_DIRECTORY);
            ::mkdirat(extra, "inner", 0755);
            ::close(::openat(extra, "inner.txt", O_WRONLY | O_CREAT, 0644));
            ::close(extra);
        }
        ::close(fd);
    }
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    int bottom = openDeepChain(dir / "dst", false);
    ASSERT_GE(bottom, 0);
    EXPECT_TRUE(existsIn(bottom, "a.txt"));
    EXPECT_FALSE(existsIn(bottom, "extra")) << r.output;
    ::close(bottom);
}

TEST(EngineDataLoss, MoveRemovesOnlyTheFoldersItMoved) {
    TempDir dir;
    makeTree(dir / "src", {{"projekt/a.txt", "a"}, {"projekt/leer/", ""}});
    RunResult r = runEngine({dir / "src", dir / "dst", "/S", "/MOVE", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"projekt/", ""}, {"projekt/a.txt", "a"}}));
    EXPECT_EQ(readTree(dir / "src"), (Tree{{"projekt/", ""}, {"projekt/leer/", ""}}));
}

// A source that cannot be deleted is a failed move: a line and bit 8.
TEST(EngineDataLoss, MoveThatCannotDeleteTheSourceFails) {
    if (!canRunUnprivileged()) GTEST_SKIP() << "needs root, setpriv and an engine the user nobody can run";
    struct Case {
        std::vector<Item> items;
        std::string move;
        std::string line;
    } cases[] = {
        {{{"ro/f.txt", "f"}}, "/MOV", "Deleting Source"},
        {{{"ro/sub/", ""}}, "/MOVE", "ro/sub"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        makeTree(dir / "src", c.items);
        makeTree(dir / "dst", {});
        chownTree(dir / "src");
        chownTree(dir / "dst");
        ASSERT_EQ(::chmod((dir / "src/ro").c_str(), 0555), 0);
        RunResult r = runEngineUnprivileged({dir / "src", dir / "dst", "/E", c.move, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode & 8, 8) << c.move << r.output;
        EXPECT_TRUE(has(r, "ERROR 13 (0x0000000D)")) << c.move << r.output;
        EXPECT_TRUE(has(r, c.line)) << c.move << r.output;
        const std::string row = c.move == "/MOV" ? "Files" : "Dirs";
        EXPECT_EQ(summaryRow(r.output, row).at(4), 1) << c.move << r.output;
    }
}

// A link in the destination where the source has a folder is never written
// through: replaced by a folder with /PURGE and /MIR, a mismatch otherwise.
TEST(EngineDataLoss, LinkInTheDestinationIsNeverFollowed) {
    struct Case {
        std::string mode;
        int exitCode;
        Tree dst;
    } cases[] = {
        {"/E", 4, {{"sub", "->OUTSIDE"}}},
        {"/MIR", 1, {{"sub/", ""}, {"sub/a.txt", "new"}}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        makeTree(dir / "outside", {{"a.txt", "not ours"}, {"b.txt", "not ours either"}});
        makeTree(dir / "src", {{"sub/a.txt", "new", 10}});
        makeTree(dir / "dst", {});
        fs::create_directory_symlink(dir / "outside", dir / "dst/sub");
        RunResult r = runEngine({dir / "src", dir / "dst", c.mode, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.mode << r.output;
        Tree expected = c.dst;
        if (expected.count("sub")) expected["sub"] = "->" + (dir / "outside");
        EXPECT_EQ(readTree(dir / "dst"), expected) << c.mode << r.output;
        EXPECT_EQ(readTree(dir / "outside"), (Tree{{"a.txt", "not ours"}, {"b.txt", "not ours either"}})) << c.mode;
        RunResult again = runEngine({dir / "src", dir / "dst", c.mode, "/R:0", "/W:0"});
        EXPECT_EQ(again.exitCode, c.mode == "/MIR" ? 0 : 4) << c.mode << again.output;
    }
}

}  // namespace
