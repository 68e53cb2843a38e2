// The versions folder (/VERSIONS, /VERSIONDAYS): what a run deletes or
// replaces is kept in a run folder, byte for byte with its mode and times, and
// copying that run folder back puts it all back; what cannot be kept is
// neither deleted nor replaced; old run folders go, nothing else does; a
// versions folder inside the destination is no part of the mirror.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "EngineHarness.h"
#include "Versions.h"

using namespace enginetest;
using engine::versionsPairName;
namespace fs = std::filesystem;

namespace {

bool has(const RunResult& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

// Every file and link below root (the versions folder left out) with its
// content or target, permission bits and modification time to the nanosecond.
std::map<std::string, std::string> fileStates(const std::string& root, const std::string& skip = "") {
    std::map<std::string, std::string> states;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = it->path().string().substr(root.size() + 1);
        if (!skip.empty() && (rel == skip || rel.starts_with(skip + "/"))) {
            it.disable_recursion_pending();
            continue;
        }
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        std::ostringstream line;
        line << std::oct << (st.st_mode & 07777) << std::dec << " " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec
             << " ";
        if (S_ISLNK(st.st_mode)) line << "-> " << fs::read_symlink(it->path()).string();
        else line << readText(it->path().string());
        states[rel] = line.str();
    }
    return states;
}

// The summary's versions line as the program reads it: files, bytes, run folder.
struct VersionsLine {
    bool found = false;
    long long files = 0, bytes = 0;
    std::string runFolder;
};

VersionsLine versionsLine(const std::string& output) {
    static const std::regex kLine(R"(^\s*(Versions|Aufbewahrt)\s*:\s*(\d+) (files|Dateien), (\d+) (bytes|Bytes) in (.*)$)");
    VersionsLine found;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, kLine)) continue;
        found = {true, std::stoll(m[2]), std::stoll(m[4]), m[6]};
    }
    return found;
}

void setTimes(const std::string& path, std::time_t seconds, long nanoseconds) {
    const timespec ts[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A destination of 1,000 files in 20 folders, every file with its own content,
// one of four permission sets and its own time to the nanosecond.
void makeThousandFiles(const std::string& root) {
    const mode_t modes[] = {0644, 0600, 0755, 0444};
    for (int i = 0; i < 1000; ++i) {
        const std::string dir = root + "/folder" + std::to_string(i % 20) + "/inner" + std::to_string(i % 3);
        fs::create_directories(dir);
        const std::string path = dir + "/file" + std::to_string(i) + ".dat";
        std::ofstream(path, std::ios::binary) << "content of file " << i << std::string(std::size_t(i % 7) * 100, 'x');
        ASSERT_EQ(::chmod(path.c_str(), modes[i % 4]), 0);
        setTimes(path, 1600000000 + i * 1000, 1000 * i + 7);
    }
}

// The swapped-mirror accident: a mirror from an empty source deletes the
// whole destination. Every file is in the run folder as it was, and copying
// the run folder back (as the program puts a run back) restores it all,
// also when that source lies inside the destination itself.
TEST(EngineVersions, MirrorFromAnEmptySourceKeepsEveryFileAndCopyingTheRunBackRestoresIt) {
    for (const bool relative : {true, false}) {
        SCOPED_TRACE(relative ? "relative versions folder" : "absolute versions folder");
        TempDir dir;
        fs::create_directories(dir / "empty");
        makeThousandFiles(dir / "dst");
        const auto before = fileStates(dir / "dst");
        ASSERT_EQ(before.size(), 1000u);
        const std::string folder = relative ? ".versions" : dir / "versions";

        const RunResult mirror = runEngine({dir / "empty", dir / "dst", "/MIR", "/VERSIONS:" + folder, "/R:0", "/W:0"});
        EXPECT_EQ(mirror.exitCode, 2) << mirror.output;
        EXPECT_TRUE(fileStates(dir / "dst", ".versions").empty());
        const VersionsLine kept = versionsLine(mirror.output);
        ASSERT_TRUE(kept.found) << mirror.output;
        EXPECT_EQ(kept.files, 1000);
        const std::string root = relative ? dir / "dst/.versions" : dir / ("versions/" + versionsPairName(dir / "dst"));
        EXPECT_EQ(fs::path(kept.runFolder).parent_path().string(), std::string(root)) << kept.runFolder;
        EXPECT_EQ(fileStates(kept.runFolder), before);
        long long bytes = 0;
        for (const auto& [path, state] : before) bytes += fs::file_size(kept.runFolder + "/" + path);
        EXPECT_EQ(kept.bytes, bytes);

        const RunResult back = runEngine({kept.runFolder, dir / "dst", "/E", "/IS", "/IT", "/COPY:DAT", "/DCOPY:T",
                                          "/SL", "/VERSIONS:" + folder, "/R:0", "/W:0"});
        EXPECT_EQ(back.exitCode, 1) << back.output;
        EXPECT_EQ(fileStates(dir / "dst", ".versions"), before) << back.output;
        EXPECT_EQ(fileStates(kept.runFolder), before) << "the run folder itself stays as it was";
    }
}

// Putting a run back replaces what is there now, and that is kept in a run
// folder of its own (" (2)" when in the same second), so it can be undone.
TEST(EngineVersions, PuttingARunBackKeepsWhatItReplaces) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "second", 10}});
    makeTree(dir / "dst", {{"a.txt", "first", 5000}});
    const RunResult run = runEngine({dir / "src", dir / "dst", "/MIR", "/VERSIONS:.v", "/R:0", "/W:0"});
    const std::string first = versionsLine(run.output).runFolder;
    ASSERT_EQ(readTree(first), (Tree{{"a.txt", "first"}})) << run.output;
    const RunResult back = runEngine({first, dir / "dst", "/E", "/IS", "/IT", "/COPY:DAT", "/DCOPY:T", "/SL",
                                      "/VERSIONS:.v", "/R:0", "/W:0"});
    EXPECT_EQ(back.exitCode, 1) << back.output;
    EXPECT_EQ(readText(dir / "dst/a.txt"), "first");
    const std::string second = versionsLine(back.output).runFolder;
    EXPECT_NE(second, first);
    EXPECT_EQ(readTree(second), (Tree{{"a.txt", "second"}})) << back.output;
    EXPECT_EQ(readTree(first), (Tree{{"a.txt", "first"}})) << back.output;
}

// pairName: what the engine names an absolute versions folder's subfolder.
TEST(EngineVersions, AnAbsoluteFolderGetsOneSubfolderPerDestination) {
    EXPECT_EQ(engine::versionsPairName("/srv/backup/daten"), "srv_backup_daten");
    EXPECT_EQ(engine::versionsPairName("/"), "_");
    std::int64_t t = 0;
    for (const char* name : {"2026-12-16 020000", "2026-12-16 020000 (2)", "2026-12-16 020000 (17)"})
        EXPECT_TRUE(engine::parseRunFolderName(name, t)) << name;
    for (const char* name : {"2026-12-16 02000", "2026-12-16 020000x", "2026-12-16 020000 (0)", "2026-12-16 020000 ()",
                             "2026-13-16 020000", "2026-12-16T020000", "notes", "2026-12-16 020000 (2) copy"})
        EXPECT_FALSE(engine::parseRunFolderName(name, t)) << name;
    ASSERT_TRUE(engine::parseRunFolderName(engine::runFolderName(1800000000), t));
    EXPECT_EQ(t, 1800000000);
}

struct LanguageCase {
    const char* lang;
    const char* keptClass;
    const char* summary;  // the start of the versions line
};

// A replaced file's old content, a purged extra directory's nested files
// with their paths, and links (kept as links, never followed), each listed
// right after the line it belongs to.
TEST(EngineVersions, ReplacedPurgedAndLinkedFilesAreKeptAndListed) {
    for (const LanguageCase& c : {LanguageCase{"C", "Kept", "Versions : 5 files, "},
                                  LanguageCase{"de_DE.UTF-8", "Aufbewahrt", "Aufbewahrt : 5 Dateien, "}}) {
        SCOPED_TRACE(c.lang);
        TempDir dir;
        makeTree(dir / "src", {{"a.txt", "new content", 10}, {"same.txt", "same"}});
        makeTree(dir / "dst", {{"a.txt", "old", 5000},
                               {"same.txt", "same"},
                               {"gone/x/y.txt", "nested"},
                               {"gone/z.txt", "zz"},
                               {"outside/keep.txt", "not in the mirror's way"}});
        fs::create_symlink("same.txt", dir / "dst/filelink");
        fs::create_directory_symlink(dir / "dst/outside", dir / "dst/dirlink");
        const RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/XD", "outside", "/VERSIONS:.v", "/R:0", "/W:0"},
                                      {{"LC_ALL", c.lang}});
        EXPECT_EQ(r.exitCode, 3) << r.output;
        const VersionsLine kept = versionsLine(r.output);
        ASSERT_TRUE(kept.found) << r.output;
        EXPECT_TRUE(has(r, c.summary)) << r.output;
        EXPECT_EQ(readTree(kept.runFolder), (Tree{{"a.txt", "old"},
                                                  {"gone/", ""},
                                                  {"gone/x/", ""},
                                                  {"gone/x/y.txt", "nested"},
                                                  {"gone/z.txt", "zz"},
                                                  {"filelink", "->same.txt"},
                                                  {"dirlink", "->" + (dir / "dst/outside")}}));
        EXPECT_EQ(readTree(dir / "dst/outside"), (Tree{{"keep.txt", "not in the mirror's way"}}));
        EXPECT_EQ(readText(dir / "dst/a.txt"), "new content");
        EXPECT_FALSE(fs::exists(dir / "dst/gone"));
        // Each kept line follows the line of its file.
        const std::string keptLine = std::string("\t *") + c.keptClass;
        const std::size_t replaced = r.output.find("a.txt\n");
        ASSERT_NE(replaced, std::string::npos) << r.output;
        const std::size_t next = r.output.find(c.keptClass, replaced);
        ASSERT_NE(next, std::string::npos) << r.output;
        EXPECT_NE(r.output.substr(next, r.output.find('\n', next) - next).find(dir / "dst/a.txt"), std::string::npos)
            << r.output;
        for (const char* path : {"gone/x/y.txt", "gone/z.txt", "filelink", "dirlink"})
            EXPECT_TRUE(std::regex_search(r.output, std::regex(keptLine + " *\t *[0-9]+\t" + dir.path() + "/dst/" + std::string(path) +
                                                               "\n")))
                << path << "\n" << r.output;

        // /L lists the same and writes nothing.
        TempDir dry;
        makeTree(dry / "src", {{"a.txt", "new content", 10}});
        makeTree(dry / "dst", {{"a.txt", "old", 5000}, {"gone/x/y.txt", "nested"}});
        const RunResult listed = runEngine({dry / "src", dry / "dst", "/MIR", "/L", "/VERSIONS:.v"}, {{"LC_ALL", c.lang}});
        const VersionsLine wouldKeep = versionsLine(listed.output);
        EXPECT_EQ(wouldKeep.files, 2) << listed.output;
        EXPECT_EQ(wouldKeep.bytes, 9) << listed.output;
        EXPECT_FALSE(fs::exists(dry / "dst/.v")) << listed.output;
        EXPECT_EQ(readText(dry / "dst/a.txt"), "old");
    }
}

// A small tmpfs, unmounted at the end of the test however it ends.
class SmallTmpfs {
public:
    SmallTmpfs(const std::string& where, const std::string& size) : target_(where) {
        fs::create_directories(where);
        mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return mounted_; }

    // Writes one file until the file system is full.
    void fill() const {
        const int fd = ::open((target_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(65536, 'f');
        for (int i = 0; i < 100000 && ::write(fd, block.data(), block.size()) > 0;) ++i;
        ::close(fd);
    }

private:
    std::string target_;
    bool mounted_ = false;
};

// Versions on another file system are copied there (with mode and times, no
// partial file left); a full versions disk leaves the destination's files in
// place and unchanged, with an error line and exit bit 8.
TEST(EngineVersions, AnotherFileSystemGetsCopiesAndAFullOneKeepsTheDestination) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempDir dir;
    SmallTmpfs tmpfs(dir / "vfs", "1m");
    if (!tmpfs.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    const std::string big(300000, 'b');
    makeTree(dir / "src", {{"a.txt", "new", 10}, {"big.bin", "new big", 10}});
    makeTree(dir / "dst", {{"a.txt", "old a", 5000}, {"big.bin", big, 5000}, {"extra.txt", "extra"}});
    ASSERT_EQ(::chmod((dir / "dst/extra.txt").c_str(), 0640), 0);
    setTimes(dir / "dst/extra.txt", 1500000000, 123456789);
    const auto before = fileStates(dir / "dst");

    const RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/VERSIONS:" + (dir / "vfs"), "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode, 3) << r.output;
    const VersionsLine kept = versionsLine(r.output);
    ASSERT_TRUE(kept.found) << r.output;
    EXPECT_EQ(kept.files, 3);
    EXPECT_EQ(fileStates(kept.runFolder), before);  // names, content, mode and times; nothing partial beside them
    EXPECT_EQ(readTree(dir / "dst"), (Tree{{"a.txt", "new"}, {"big.bin", "new big"}}));

    // Full: nothing can be kept, so nothing is replaced or deleted.
    makeTree(dir / "dst", {{"a.txt", "old a", 5000}, {"big.bin", big, 5000}, {"extra.txt", "extra"}});
    const auto full = fileStates(dir / "dst");
    tmpfs.fill();
    const RunResult r2 = runEngine({dir / "src", dir / "dst", "/MIR", "/VERSIONS:" + (dir / "vfs"), "/R:0", "/W:0"});
    EXPECT_EQ(r2.exitCode & 8, 8) << r2.output;
    EXPECT_EQ(fileStates(dir / "dst"), full) << r2.output;
    EXPECT_TRUE(has(r2, "Keeping File in the Versions Folder " + (dir / "dst/big.bin"))) << r2.output;
    EXPECT_TRUE(has(r2, "Keeping File in the Versions Folder " + (dir / "dst/extra.txt"))) << r2.output;
    EXPECT_TRUE(has(r2, std::strerror(ENOSPC))) << r2.output;
    EXPECT_GE(summaryRow(r2.output, "Files")[4], 2) << r2.output;
}

// A versions folder that cannot be written (another user's, read-only) keeps
// the destination as it is: the real permission check of a second user.
TEST(EngineVersions, AFolderWithoutPermissionKeepsTheDestination) {
    if (!canRunUnprivileged()) GTEST_SKIP() << "no second user here";
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "new", 10}});
    makeTree(dir / "dst", {{"a.txt", "old", 5000}, {"extra.txt", "extra"}});
    fs::create_directories(dir / "versions");
    for (const std::string& path : {dir.path(), dir / "src", dir / "dst", dir / "src/a.txt", dir / "dst/a.txt",
                                    dir / "dst/extra.txt"})
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
    ASSERT_EQ(::chmod((dir / "versions").c_str(), 0755), 0);  // root's: no writing for the user
    const auto before = fileStates(dir / "dst");
    const RunResult r =
        runEngineUnprivileged({dir / "src", dir / "dst", "/MIR", "/VERSIONS:" + (dir / "versions"), "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode & 8, 8) << r.output;
    EXPECT_EQ(fileStates(dir / "dst"), before) << r.output;
    EXPECT_TRUE(has(r, std::strerror(EACCES))) << r.output;
}

// Retention removes exactly the run folders past the limit: never a foreign
// file or folder, never a link named like a run (nor what it points to).
TEST(EngineVersions, RetentionRemovesOnlyOldRunFolders) {
    TempDir dir;
    const std::string root = dir / "dst/.v";
    const std::string recent = engine::runFolderName(std::time(nullptr) - 2 * 86400);
    makeTree(dir / "src", {{"a.txt", "a"}});
    makeTree(dir / "dst", {{"a.txt", "a"}});
    makeTree(root, {{"2000-01-01 000000/old.txt", "old"},
                    {"2000-01-01 000000 (2)/deep/old.txt", "old"},
                    {recent + "/recent.txt", "recent"},
                    {"notes.txt", "mine"},
                    {"mine/2000-01-01 000000/own.txt", "mine"},
                    {"2000-01-01 000000 backup/own.txt", "mine"}});
    makeTree(dir / "elsewhere", {{"precious.txt", "precious"}});
    fs::create_directory_symlink(dir / "elsewhere", root + "/2000-01-02 000000");
    fs::create_directory_symlink(dir / "elsewhere", root + "/2000-01-01 000000/link");

    const RunResult listed = runEngine({dir / "src", dir / "dst", "/MIR", "/L", "/VERSIONS:.v", "/VERSIONDAYS:3"});
    EXPECT_TRUE(fs::exists(root + "/2000-01-01 000000")) << "a listing removes nothing\n" << listed.output;

    const RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/VERSIONS:.v", "/VERSIONDAYS:3"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readTree(root), (Tree{{recent + "/", ""},
                                    {recent + "/recent.txt", "recent"},
                                    {"notes.txt", "mine"},
                                    {"mine/", ""},
                                    {"mine/2000-01-01 000000/", ""},
                                    {"mine/2000-01-01 000000/own.txt", "mine"},
                                    {"2000-01-01 000000 backup/", ""},
                                    {"2000-01-01 000000 backup/own.txt", "mine"},
                                    {"2000-01-02 000000", "->" + (dir / "elsewhere")}}))
        << r.output;
    EXPECT_EQ(readTree(dir / "elsewhere"), (Tree{{"precious.txt", "precious"}}));

    // 0 keeps for ever.
    makeTree(root, {{"2000-01-01 000000/old.txt", "old"}});
    runEngine({dir / "src", dir / "dst", "/MIR", "/VERSIONS:.v", "/VERSIONDAYS:0"});
    EXPECT_TRUE(fs::exists(root + "/2000-01-01 000000/old.txt"));
}

// A relative versions folder is no part of the mirror: never an extra, never
// purged, never copied into from a source folder of its name.
TEST(EngineVersions, ARelativeFolderIsNoPartOfTheMirror) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "a"}, {".v/planted.txt", "from the source"}, {"sub/b.txt", "b"}});
    makeTree(dir / "dst", {{".v/2000-01-01 000000/old.txt", "old"}, {"sub/.v/x.txt", "an ordinary folder here"}});
    const RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/VERSIONS:.v", "/R:0", "/W:0"});
    EXPECT_EQ(r.exitCode & ~3, 0) << r.output;
    EXPECT_FALSE(has(r, dir / "dst/.v/\n")) << r.output;  // not an extra
    EXPECT_FALSE(has(r, dir / "src/.v/\n")) << r.output;  // not copied into
    const std::string run = fs::path(versionsLine(r.output).runFolder).filename();
    EXPECT_EQ(readTree(dir / "dst/.v"), (Tree{{"2000-01-01 000000/", ""},
                                              {"2000-01-01 000000/old.txt", "old"},
                                              {run + "/", ""},
                                              {run + "/sub/", ""},
                                              {run + "/sub/.v/", ""},
                                              {run + "/sub/.v/x.txt", "an ordinary folder here"}}))
        << r.output;
    EXPECT_EQ(readTree(dir / "dst/sub"), (Tree{{"b.txt", "b"}})) << "only the root's folder is the versions folder";

    // A folder deeper down: the extra directory holding it is purged around it.
    TempDir second;
    makeTree(second / "src", {{"a.txt", "a"}});
    makeTree(second / "dst", {{"backup/versions/2000-01-01 000000/old.txt", "old"}, {"backup/other.txt", "other"}});
    const RunResult deeper =
        runEngine({second / "src", second / "dst", "/MIR", "/VERSIONS:backup/versions", "/R:0", "/W:0"});
    EXPECT_EQ(deeper.exitCode, 3) << "what holds the versions folder stays, and that is no failure\n" << deeper.output;
    const std::string run2 = fs::path(versionsLine(deeper.output).runFolder).filename();
    EXPECT_EQ(readTree(second / "dst/backup"), (Tree{{"versions/", ""},
                                                  {"versions/2000-01-01 000000/", ""},
                                                  {"versions/2000-01-01 000000/old.txt", "old"},
                                                  {"versions/" + run2 + "/", ""},
                                                  {"versions/" + run2 + "/backup/", ""},
                                                  {"versions/" + run2 + "/backup/other.txt", "other"}}))
        << deeper.output;

    // An absolute folder whose path leads through a link into the destination:
    // known by what it is, it is no extra either.
    TempDir third;
    makeTree(third / "src", {{"a.txt", "new", 10}});
    makeTree(third / "dst", {{"a.txt", "old", 5000}, {"v/2000-01-01 000000/old.txt", "old"}});
    fs::create_directory_symlink(third / "dst", third / "link");
    const RunResult linked = runEngine({third / "src", third / "dst", "/MIR", "/VERSIONS:" + (third / "link/v"), "/R:0", "/W:0"});
    EXPECT_EQ(linked.exitCode, 1) << linked.output;
    EXPECT_FALSE(has(linked, "EXTRA")) << linked.output;
    const std::string run3 = fs::path(versionsLine(linked.output).runFolder).filename();
    const std::string pair = versionsPairName(third / "dst");
    EXPECT_EQ(readTree(third / "dst/v"), (Tree{{"2000-01-01 000000/", ""},
                                               {"2000-01-01 000000/old.txt", "old"},
                                               {pair + "/", ""},
                                               {pair + "/" + run3 + "/", ""},
                                               {pair + "/" + run3 + "/a.txt", "old"}}))
        << linked.output;
}

struct RefusedCase {
    const char* name;
    std::string folder;  // relative to the test's directory when it begins without "/"
    bool relativeSwitch;
};

// A folder inside the source (its copies would be copied again), or one that
// is or holds the destination, is refused before anything runs.
TEST(EngineVersions, AFolderInTheSourceOrHoldingTheDestinationIsRefused) {
    for (const RefusedCase& c : {RefusedCase{"inside the source", "src/versions", false},
                                 RefusedCase{"the source itself", "src", false},
                                 RefusedCase{"through a link into the source", "linktosrc/versions", false},
                                 RefusedCase{"through a link, not there yet", "linktosrc/new/versions", false},
                                 RefusedCase{"the destination", "dst", false},
                                 RefusedCase{"above the destination", "", false},
                                 RefusedCase{"relative: the destination", ".", true},
                                 RefusedCase{"relative: above the destination", "..", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeTree(dir / "src", {{"a.txt", "new", 10}, {"versions/", ""}});
        makeTree(dir / "dst", {{"a.txt", "old", 5000}, {"extra.txt", "extra"}});
        fs::create_directory_symlink(dir / "src", dir / "linktosrc");
        const std::string folder = c.relativeSwitch ? c.folder : c.folder.empty() ? dir.path() : dir / c.folder;
        const auto before = fileStates(dir.path());
        const RunResult r = runEngine({dir / "src", dir / "dst", "/MIR", "/VERSIONS:" + folder, "/R:0", "/W:0"});
        EXPECT_EQ(r.exitCode, 16) << r.output;
        EXPECT_TRUE(has(r, "ERROR : The versions folder")) << r.output;
        EXPECT_EQ(fileStates(dir.path()), before) << r.output;
        EXPECT_FALSE(fs::exists(dir / "src/versions/" + versionsPairName(dir / "dst"))) << r.output;
    }
}

// Job files carry both switches like any other.
TEST(EngineVersions, JobFilesCarryTheSwitches) {
    TempDir dir;
    makeTree(dir / "src", {{"a.txt", "new", 10}});
    makeTree(dir / "dst", {{"a.txt", "old", 5000}});
    const RunResult saved = runEngine({dir / "src", dir / "dst", "/VERSIONS:my versions", "/VERSIONDAYS:7",
                                       "/SAVE:" + (dir / "job"), "/QUIT"});
    EXPECT_EQ(saved.exitCode, 0) << saved.output;
    const RunResult r = runEngine({"/JOB:" + (dir / "job")});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(has(r, "/VERSIONS:my versions /VERSIONDAYS:7")) << r.output;
    EXPECT_EQ(readTree(versionsLine(r.output).runFolder), (Tree{{"a.txt", "old"}})) << r.output;
}

}  // namespace
