// The edges of real trees where data could be lost or a run could hang: the
// same directory on both sides, entries that cannot be read, FIFOs, sockets
// and devices, directory permissions, a file where the destination should be,
// exclusions written as paths, and names holding wildcard characters.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>

#include "EngineHarness.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Returns the permission, setuid, setgid and sticky bits of the entry itself (lstat does not
// follow a link). A missing entry gives 0, so it fails any expected mode such as 0700.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Searches the engine's output, which holds its stdout and stderr together because the harness
// sends both through one pipe.
bool has(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

// Each case names the source again under another spelling: itself, with "./", with a trailing
// slash, through a link, or through "s/..". Every run must stop with exit code 16 and a "same
// directory" line, and the tree must stay whole even under /MOV, /MOVE or /MIR, which would
// otherwise delete from or purge the source.
TEST(EngineEdges, SameDirectoryOnBothSidesIsFatalBeforeAnythingIsTouched) {
    TempDir dir;
    // readTree lists each directory as its own entry with a trailing slash, so "s/" has to be in
    // the expected tree.
    const Tree before = {{"a.txt", "a"}, {"s/", ""}, {"s/b.txt", "b"}};
    // The link is made before src exists; it starts to resolve once makeTree creates src in the
    // loop.
    fs::create_directory_symlink(dir / "src", dir / "alias");
    struct Case {
        std::string destination;
        std::vector<std::string> switches;
    } cases[] = {
        {dir / "src", {"/MOV", "/IS"}},
        {dir / "./src", {"/MOV", "/IS"}},
        {dir / "src/", {"/MOVE", "/IS", "/E"}},
        {dir / "alias", {"/MOVE", "/IS", "/E"}},
        {dir / "src/s/..", {"/MIR", "/IS"}},
    };
    for (const auto& c : cases) {
        // This runs before every case, so each case starts with a full source even if an earlier
        // case removed files.
        makeTree(dir / "src", {{"a.txt", "a"}, {"s/b.txt", "b"}});
        std::vector<std::string> args = {dir / "src", c.destination, "/R:0", "/W:0"};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        RunResult r = runEngine(args);
        // The test name treats 16 as fatal, meaning the engine refused to run before any copy or
        // delete.
        EXPECT_EQ(r.exitCode, 16) << c.destination << "\n" << r.output;
        EXPECT_TRUE(has(r, "same directory")) << r.output;
        EXPECT_EQ(readTree(dir / "src"), before) << c.destination;
    }
}

// The source "long" is a link whose target is a 300-byte name, so the engine cannot resolve it. It
// must report a failure, keep the only destination copy under /MIR, and also leave the extra
// gone.txt in place. The Files row's fifth value, which the other tests also read as failures,
// must be 1.
TEST(EngineEdges, UnreadableEntryIsAFailureAndItsCopyIsNeverPurged) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {{"a.txt", "a"}, {"long", "the only copy"}, {"gone.txt", "extra"}});
    fs::create_symlink(std::string(300, 'n'), dir / "src/long");  // a name too long to be looked up, even by root
    RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
    // Only the failure bit is checked, so other bits the run sets do not matter.
    EXPECT_EQ(r.exitCode & 8, 8) << r.output;
    EXPECT_TRUE(has(r, "ERROR 36 (0x00000024)")) << r.output;
    EXPECT_EQ(readText(dir / "dst/long"), "the only copy");
    EXPECT_TRUE(fs::exists(dir / "dst/gone.txt")) << "a directory read incompletely is not purged";
    EXPECT_EQ(summaryRow(r.output, "Files")[4], 1) << r.output;
}

// link.txt points into secret, which root owns with mode 0700, so the user nobody cannot open the
// target. The engine must fail with error 13 and keep the copy that is already in the destination.
TEST(EngineEdges, LinkToAnInaccessibleTargetIsAFailureForAnUnprivilegedUser) {
    if (!canRunUnprivileged()) GTEST_SKIP() << "needs root, setpriv and an engine the user nobody can run";
    TempDir dir;
    // mkdtemp creates the directory with mode 0700; 0755 lets the user nobody get through it to
    // src and dst.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    makeTree(dir / "secret", {{"file.txt", "private"}});
    ASSERT_EQ(::chmod((dir / "secret").c_str(), 0700), 0);
    makeTree(dir / "src", {{"a.txt", "a"}});
    fs::create_symlink(dir / "secret/file.txt", dir / "src/link.txt");
    makeTree(dir / "dst", {{"a.txt", "a"}, {"link.txt", "copied when it was readable"}});
    // The recursive iterator leaves out dst itself, which is why the chown below is needed. Giving
    // the tree to 65534 lets the unprivileged engine replace or delete entries in it.
    for (const auto& entry : fs::recursive_directory_iterator(dir / "dst"))
        ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((dir / "dst").c_str(), 65534, 65534), 0);
    RunResult r = runEngineUnprivileged({dir / "src", dir / "dst", "/MIR", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode & 8, 8) << r.output;
    EXPECT_TRUE(has(r, "ERROR 13 (0x0000000D)")) << r.output;
    EXPECT_EQ(readText(dir / "dst/link.txt"), "copied when it was readable");
}

// The destination cannot be made inside locked. The run must end with exactly 8, not 16, so the
// engine goes on after the failure. The Dirs row must show one directory in total and one failed.
TEST(EngineEdges, DirectoryThatCannotBeCreatedIsAFailureNotFatal) {
    if (!canRunUnprivileged()) GTEST_SKIP() << "needs root, setpriv and an engine the user nobody can run";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "locked", {});  // root's: the user nobody cannot make anything in it
    RunResult r = runEngineUnprivileged({dir / "src", dir / "locked/dst", "/E", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 8) << r.output;
    EXPECT_TRUE(has(r, "ERROR 13 (0x0000000D) Creating Destination Directory")) << r.output;
    EXPECT_EQ(summaryRow(r.output, "Dirs"), (std::vector<long long>{1, 0, 0, 0, 1, 0})) << r.output;
}

// Without privileges a new file is linked in through /proc.
TEST(EngineEdges, UnprivilegedUserCopiesNewFiles) {
    if (!canRunUnprivileged()) GTEST_SKIP() << "needs root, setpriv and an engine the user nobody can run";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    makeTree(dir / "src", {{"a.txt", "a"}, {"s/b.txt", "b"}});
    makeTree(dir / "dst", {});
    // Only the destination root is given to the user nobody; a.txt, s/ and s/b.txt must be created
    // by that user.
    ASSERT_EQ(::chown((dir / "dst").c_str(), 65534, 65534), 0);
    RunResult r = runEngineUnprivileged({dir / "src", dir / "dst", "/E", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}, {"s/", ""}, {"s/b.txt", "b"}}));
}

// A FIFO, a socket, a character device when mknod is allowed, and a link to the FIFO. A read open
// of a FIFO waits for a writer, so an engine that opened one would hang until finish kills it
// after 15 s. That kill gives exit code -1 and fails the test.
TEST(EngineEdges, SpecialFilesAreSkippedWithALineAndNeverOpened) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    ASSERT_EQ(::mkfifo((dir / "src/fifo").c_str(), 0644), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "src/sock";
    // sun_path has a fixed size. Because address was zero-filled and the path is shorter than the
    // field, the copy below always leaves a terminating NUL.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // bind creates the socket file in src. The descriptor stays open until the engine has
    // finished.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<std::string> specials = {"fifo", "sock"};
    // A /dev/zero-like device, where this test may make one.
    if (::mknod((dir / "src/zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) specials.push_back("zero");
    // The relative target "fifo" resolves inside src, so the engine has to see that the link leads
    // to a special file and report it under the link's own name.
    fs::create_symlink("fifo", dir / "src/link-to-fifo");
    specials.push_back("link-to-fifo");

    // Started directly instead of through runEngine so that the run gets its own 15-second limit.
    EngineProcess engine({dir / "src", dir / "dst", "/R:0", "/W:0"});
    engine.closeInput();
    RunResult r = engine.finish(15000);
    ::close(sock);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}}));
    for (const auto& name : specials)
        EXPECT_TRUE(has(r, "special file") && has(r, "\t" + name + "\n")) << name << "\n" << r.output;
    // Files row: the total is a.txt plus each special file, with 1 copied and every special file
    // skipped. With the device present that is {5, 1, 4, 0, 0, 0}; without it, {4, 1, 3, 0, 0, 0}.
    EXPECT_EQ(summaryRow(r.output, "Files"), (std::vector<long long>{1 + long(specials.size()), 1,
                                                                     long(specials.size()), 0, 0, 0}));
}

// Each destination directory must end with its source's mode. locked (0555) must still receive
// ro.txt, so applying the mode cannot block writing the contents.
TEST(EngineEdges, DirectoryPermissionsFollowTheContents) {
    TempDir dir;
    makeTree(dir / "src", {{"private/key", "k"}, {"shared/doc", "d"}, {"locked/ro.txt", "r"}});
    ASSERT_EQ(::chmod((dir / "src/private/key").c_str(), 0600), 0);
    // The key is restricted first, then its directory, so both modes are in place before the run.
    ASSERT_EQ(::chmod((dir / "src/private").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((dir / "src/shared").c_str(), 0775), 0);
    ASSERT_EQ(::chmod((dir / "src/locked").c_str(), 0555), 0);
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(modeOf(dir / "dst/private"), 0700u);
    EXPECT_EQ(modeOf(dir / "dst/shared"), 0775u);
    EXPECT_EQ(modeOf(dir / "dst/locked"), 0555u);
    EXPECT_EQ(readText(dir / "dst/locked/ro.txt"), "r");
    // An existing directory gets the mode too.
    ASSERT_EQ(::chmod((dir / "dst/private").c_str(), 0755), 0);
    // Nothing is copied on this run (exit 0), yet the changed mode of the existing directory must
    // go back to 0700.
    RunResult again = runEngine({dir / "src", dir / "dst", "/E", "/R:0", "/W:0"});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(modeOf(dir / "dst/private"), 0700u);
}

// The destination is the file, the file with a slash, or a path below the file. No /R or /W is
// given, so the default retries are in force. The run must still exit 16 within 15 s without
// "Retrying", and the file must be untouched.
TEST(EngineEdges, DestinationThatIsAFileIsFatalAtOnce) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir.path(), {{"file", "not a directory"}});
    for (const std::string& destination : {dir / "file", dir / "file/", dir / "file/below"}) {
        EngineProcess engine({dir / "src", destination});  // the default retries and waits
        engine.closeInput();
        RunResult r = engine.finish(15000);
        EXPECT_EQ(r.exitCode, 16) << destination << "\n" << r.output;
        EXPECT_FALSE(has(r, "Retrying")) << r.output;
        EXPECT_EQ(readText(dir / "file"), "not a directory");
    }
}

// Each exclusion is spelled unlike the destination: trailing slash, "./", "//", "..", or relative
// against absolute. /MIR must purge drop/ but keep the excluded extras keep/ and x.txt.
TEST(EngineEdges, PathExclusionsMatchHoweverThePathIsWritten) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}});
    // A path relative to the working directory, so the cases below can mix relative and absolute
    // forms of the same location.
    const std::string relativeDst = fs::relative(dir / "dst", fs::current_path()).string();
    struct Case {
        std::string destination;
        std::vector<std::string> exclusions;
    } cases[] = {
        {dir / "dst", {"/XD", dir / "dst/keep/", "/XF", dir / "dst/./x.txt"}},
        {dir / "dst", {"/XD", dir / "dst//keep", "/XF", dir / "dst/keep/../x.txt"}},
        {relativeDst, {"/XD", dir / "dst/keep", "/XF", dir / "dst/x.txt"}},
        {dir / "dst/", {"/XD", relativeDst + "/keep/", "/XF", relativeDst + "/x.txt"}},
    };
    for (const auto& c : cases) {
        // Rebuilt before every case, because the previous /MIR purged drop/.
        makeTree(dir / "dst", {{"keep/old.txt", "o"}, {"x.txt", "x"}, {"drop/d.txt", "d"}});
        std::vector<std::string> args = {dir / "src", c.destination, "/MIR", "/R:0", "/W:0"};
        args.insert(args.end(), c.exclusions.begin(), c.exclusions.end());
        RunResult r = runEngine(args);
        EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "a"}, {"keep/", ""}, {"keep/old.txt", "o"}, {"x.txt", "x"}}))
            << c.destination << " " << c.exclusions[1] << "\n" << r.output;
    }
}

// The names contain *, ? and [ ]. They must be copied under their own names and picked up by the
// default selection.
TEST(EngineEdges, NamesWithWildcardCharactersAreSelected) {
    TempDir dir;
    const Tree names = {{"*star", "1"}, {"a*b.txt", "2"}, {"what?", "3"}, {"[x]", "4"}};
    std::vector<Item> items;
    // Tree is a map, so items are built in name order; each Item takes the name and content and
    // keeps its default age.
    for (const auto& [name, content] : names) items.push_back({name, content});
    makeTree(dir / "src", items);
    RunResult r = runEngine({dir / "src", dir / "dst", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), names);
}

// Deeper than a path may be long (4096 bytes): every name is reached from its
// open directory. The tree is made and read the same way here.
TEST(EngineEdges, TreeDeeperThanThePathLimit) {
    TempDir dir;
    makeTree(dir / "src", {});
    const std::string level = "a-directory-name-of-thirty-chars";
    // The name is 32 bytes, or 33 with its slash, so 200 levels come to 6,600 bytes.
    const int depth = 200;  // 6,600 bytes of path
    int fd = ::open((dir / "src").c_str(), O_RDONLY | O_DIRECTORY);
    // Each directory is created and opened relative to its parent's descriptor, so no call ever
    // receives more than one name.
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
        int child = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = child;
    }
    ASSERT_GE(fd, 0);
    int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(file, "deep", 4), 4);
    ::close(file);
    ::close(fd);

    // /NFL and /NDL leave out the per-file and per-directory lines, which keeps 200 levels of
    // output small.
    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/NFL", "/NDL", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // 201 directories counted and copied: the 200 levels plus the source root.
    EXPECT_EQ(summaryRow(r.output, "Dirs"), (std::vector<long long>{depth + 1, depth + 1, 0, 0, 0, 0})) << r.output;
    fd = ::open((dir / "dst").c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        int child = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = child;
    }
    ASSERT_GE(fd, 0);
    char content[8] = {};
    file = ::openat(fd, "bottom.txt", O_RDONLY);
    // The buffer starts zeroed, so after a 4-byte read the text is NUL-terminated for
    // EXPECT_STREQ.
    EXPECT_EQ(::read(file, content, sizeof content), 4);
    EXPECT_STREQ(content, "deep");
    ::close(file);
    ::close(fd);
    // Running /MIR over the copied tree must find nothing to copy and nothing to purge.
    RunResult again = runEngine({dir / "src", dir / "dst", "/MIR", "/NFL", "/NDL", "/R:0", "/W:0"});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    // rm walks relative to open directories too; a path-based removal could not.
    EXPECT_EQ(std::system(("rm -rf " + dir.path() + "/src " + dir.path() + "/dst").c_str()), 0);
}

// With copy threads a directory gets its mode and times only after its last
// file is in, and /MOVE removes it only after its last file is gone.
TEST(EngineEdges, CopyThreadsFinishEachDirectoryAfterItsFiles) {
    // 12 directories of 15 files each, 3,000 to 3,014 bytes, filled with one letter per directory,
    // copied by four threads.
    TempDir dir;
    std::vector<Item> items;
    for (int d = 0; d < 12; ++d)
        for (int f = 0; f < 15; ++f)
            items.push_back({"d" + std::to_string(d) + "/f" + std::to_string(f), std::string(3000 + f, 'a' + d)});
    makeTree(dir / "src", items);
    // Taken before the mode and time changes; readTree records only names and content, so those
    // changes do not affect it.
    const Tree expected = readTree(dir / "src");
    // Setting d3's mode at the destination before its last file lands could get in the way of
    // writing that file.
    ASSERT_EQ(::chmod((dir / "src/d3").c_str(), 0555), 0);
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    // Writing d5's 15 files updates its mtime. /DCOPY:T must set the old time after the last of
    // them, or the check below would see the time of the run.
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "src/d5").c_str(), old, 0), 0);

    RunResult r = runEngine({dir / "src", dir / "dst", "/E", "/MT:4", "/DCOPY:T", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(readTree(dir / "dst"), expected);
    EXPECT_EQ(modeOf(dir / "dst/d3"), 0555u);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "dst/d5").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);

    // Made writable again so the mode does not stop /MOVE from deleting d3's files.
    ASSERT_EQ(::chmod((dir / "src/d3").c_str(), 0755), 0);
    RunResult moved = runEngine({dir / "src", dir / "moved", "/MOVE", "/E", "/MT:4", "/R:0", "/W:0"});
    EXPECT_EQ(moved.exitCode, 1) << moved.output;
    EXPECT_EQ(readTree(dir / "moved"), expected);
    // readTree returns an empty tree whether src was removed or left empty, so either result
    // passes.
    EXPECT_EQ(readTree(dir / "src"), Tree{});
}

// The file is 64 MiB, with data only at offset 0 and at 20 MiB.
TEST(EngineEdges, SparseFileStaysSparse) {
    TempDir dir;
    makeTree(dir / "src", {});
    const off_t size = 64 << 20;
    int fd = ::open((dir / "src/disk.img").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "middle", 6, 20 << 20), 6);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    struct stat source {};
    ASSERT_EQ(::stat((dir / "src/disk.img").c_str(), &source), 0);
    // st_blocks counts 512-byte units. If the source already has 64 MiB allocated, its file system
    // made no holes and there is nothing to test.
    if (source.st_blocks * 512 >= size) GTEST_SKIP() << "this file system keeps no holes";

    RunResult r = runEngine({dir / "src", dir / "dst", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    struct stat copy {};
    ASSERT_EQ(::stat((dir / "dst/disk.img").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, size);
    // The copy must allocate less than 1 MiB, so the holes must be kept rather than written as
    // zeros.
    EXPECT_LT(copy.st_blocks * 512, 1 << 20) << "the holes were written out";
    // The whole 64 MiB are compared, so the holes must read back as zeros.
    EXPECT_EQ(readText(dir / "dst/disk.img"), readText(dir / "src/disk.img"));
}

}  // namespace
