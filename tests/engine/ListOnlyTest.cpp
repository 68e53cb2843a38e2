// /L is the engine's own promise to change nothing: with every switch it
// accepts, and with the switches that write most together, a list-only run
// leaves source, destination and every file a switch names exactly as they
// were (kind, mode, size, content, link target, mtime and ctime to the
// nanosecond), and creates nothing, not even a missing destination root.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "EngineHarness.h"
#include "Usage.h"

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Everything below `root` as lstat and the bytes see it, root included.
std::map<std::string, std::string> snapshot(const std::string& root) {
    // Maps each path below root to one line of its lstat fields, link target and bytes; comparing
    // two snapshots finds any creation, removal or change.
    std::map<std::string, std::string> entries;
    auto record = [&entries, &root](const fs::path& path) {
        struct stat st {};
        // An entry that lstat cannot read is left out rather than failing the walk.
        if (::lstat(path.c_str(), &st) != 0) return;
        std::ostringstream line;
        // Mode in octal, then size, mtime and ctime to the nanosecond, and owner; ctime moves on
        // any chmod, chown or time set, so even a pure metadata write shows.
        line << std::oct << st.st_mode << std::dec << " size " << st.st_size << " mtime " << st.st_mtim.tv_sec << '.'
             << st.st_mtim.tv_nsec << " ctime " << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec << " uid "
             << st.st_uid;
        if (S_ISLNK(st.st_mode)) line << " -> " << fs::read_symlink(path).string();
        if (S_ISREG(st.st_mode)) line << " content " << readText(path.string());
        // Keys drop the root prefix, so the same entry has the same key in both snapshots.
        entries[path.string().substr(root.size())] = line.str();
    };
    record(root);
    std::error_code ec;
    // With the error_code overloads, a walk error ends the loop instead of throwing; the default
    // iterator does not descend into directory links such as linkdir.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        record(it->path());
    return entries;
}

// A source and a destination that differ in every way the engine knows:
// new, newer, older, changed, same, extra files and directories, a
// mismatch, a read-only and a hidden file, links; and a log file that exists.
void makeTrees(const TempDir& dir) {
    // newer.txt is younger in src (age 10 against 5000) and older.txt older, changed.txt differs
    // only in size at the same age, and mismatch is a file here but a directory in dst.
    makeTree(dir / "src", {{"new.txt", "new"},
                           {"same.txt", "same"},
                           {"newer.txt", "newer", 10},
                           {"older.txt", "older", 5000},
                           {"changed.txt", "changed, longer"},
                           {".hidden", "h"},
                           {"mismatch", "a file here"},
                           {"sub/b.txt", "b"},
                           {"sub/deep/c.txt", "c"},
                           {"empty/", ""},
                           {"moved/m.txt", "m"}});
    fs::create_symlink("new.txt", dir / "src/link.txt");
    fs::create_directory_symlink("sub", dir / "src/linkdir");
    // new.txt becomes read-only (0440), so a switch that changed attributes would show in its
    // mode.
    fs::permissions(dir / "src/new.txt", fs::perms::owner_read | fs::perms::group_read);
    makeTree(dir / "dst", {{"same.txt", "same"},
                           {"newer.txt", "newe", 5000},
                           {"older.txt", "olde", 10},
                           {"changed.txt", "changed"},
                           {"extra.txt", "extra"},
                           {"extradir/x.txt", "x"},
                           {"mismatch/", ""},
                           {"sub/", ""},
                           {".versions/2000-01-01 000000/old.txt", "kept long ago"}});
    fs::create_symlink("same.txt", dir / "dst/extralink");
    // The job file names its own /LOG, /UNILOG+ and /SAVE targets under logs, so the /JOB case
    // checks that none of them is written either.
    makeTree(dir / "logs", {{"old.log", "last night's report\n"},
                            {"job.RCJ", "/LOG:" + (dir / "logs/fromjob.log") + "\r\n/UNILOG+:" +
                                            (dir / "logs/old.log") + "\r\n/SAVE:" + (dir / "logs/again") + "\r\n"}});
}

struct ListOnlyCase {
    std::vector<std::string> switches;
};

std::vector<ListOnlyCase> cases(const TempDir& dir) {
    std::vector<ListOnlyCase> all;
    // Each switch the engine accepts, run alone; the cases after this loop add values or combine
    // the switches that write most.
    for (std::string s :
         {"/?", "/V", "/X", "/TS", "/FP", "/NC", "/NS", "/BYTES", "/Z", "/B", "/ZB", "/COPY:DATSOU", "/COPY:DAT",
          "/A", "/M", "/S", "/E", "/MOV", "/MOVE", "/PURGE", "/MIR", "/LEV:2", "/TBD", "/IT", "/FAT", "/FFT",
          "/CREATE", "/256", "/L", "/IS", "/NOCOPY", "/DCOPY:DAT", "/DCOPY:T", "/SECFIX", "/TIMFIX", "/DST", "/XJD",
          "/XJF", "/XJ", "/R:2", "/W:1", "/A+:RH", "/A-:R", "/IA:R", "/XA:H", "/XO", "/XN", "/XC", "/XX", "/XL",
          "/MAX:10", "/MIN:1", "/MAXAGE:1", "/MINAGE:1", "/MAXLAD:1", "/MINLAD:1", "/MON:1", "/MOT:1", "/NP", "/TEE",
          "/NFL", "/NDL", "/NJH", "/NJS", "/MT", "/MT:4", "/SL", "/J", "/EFSRAW", "/SEC", "/COPYALL", "/NODCOPY",
          "/NOOFFLOAD", "/NOCLONE", "/COMPRESS", "/SPARSE:Y", "/SPARSE:N", "/SJ", "/REG", "/IPG:1", "/IoRate:1M",
          "/IoMaxSize:64K", "/Threshold:1K", "/RH:0000-2359", "/PF", "/LFSM", "/LFSM:1M", "/IM", "/ETA", "/UNICODE",
          "/QUIT", "/NOSD", "/NODD"})
        all.push_back({{s}});
    all.push_back({{"/IF", "*.txt"}});
    all.push_back({{"/XF", "same.txt"}});
    all.push_back({{"/XD", "sub"}});
    all.push_back({{"/LOG:" + (dir / "logs/new.log")}});
    all.push_back({{"/UNILOG:" + (dir / "logs/new.log")}});
    all.push_back({{"/UNILOG+:" + (dir / "logs/old.log"), "/TEE"}});
    all.push_back({{"/SAVE:" + (dir / "logs/saved")}});
    all.push_back({{"/JOB:" + (dir / "logs/job")}});
    // A saved job would appear as a new entry under logs, so the /SAVE targets are covered by the
    // snapshot too.
    all.push_back({{"/SD:" + (dir / "src"), "/DD:" + (dir / "dst"), "/SAVE:" + (dir / "logs/old")}});
    // An existing log named with /LOG must not be truncated, and with /LOG+ not appended to.
    all.push_back({{"/LOG:" + (dir / "logs/old.log")}});
    all.push_back({{"/LOG+:" + (dir / "logs/old.log"), "/TEE"}});
    // Logs placed inside the source or destination tree, together with /MIR, where any written log
    // would show up as a new entry.
    all.push_back({{"/LOG:" + (dir / "src/inside.log"), "/MIR"}});
    all.push_back({{"/LOG:" + (dir / "dst/report.log"), "/MIR", "/TEE"}});
    all.push_back({{"/MIR", "/MOVE", "/IS", "/IT", "/SECFIX", "/TIMFIX", "/A+:RH", "/A-:R", "/COPY:DATO",
                    "/DCOPY:DAT", "/CREATE", "/R:0", "/W:0"}});
    all.push_back({{"/MIR", "/MOV", "/MT:8", "/SL", "/XX", "/XL", "/IS"}});
    all.push_back({{"/E", "/PURGE", "/NOCOPY", "/SECFIX", "/TIMFIX"}});
    all.push_back({{"/VERSIONS:.versions"}});
    // The .versions entry made beforehand in dst must survive /VERSIONDAYS:1 as well.
    all.push_back({{"/MIR", "/VERSIONS:.versions", "/VERSIONDAYS:1"}});
    all.push_back({{"/MIR", "/SL", "/VERSIONS:" + (dir / "logs/versions"), "/VERSIONDAYS:1"}});
    return all;
}

std::string joined(const std::vector<std::string>& switches) {
    std::string text;
    for (const auto& s : switches) text += (text.empty() ? "" : " ") + s;
    return text;
}

// Runs the engine; a run that keeps watching (/MON, /MOT) is stopped once
// its first pass has had its time.
RunResult runListOnly(const std::vector<std::string>& args, bool watches) {
    EngineProcess engine(args);
    engine.closeInput();
    if (watches) {
        // The text is not expected in the output, so this call becomes a 1500 ms pause that gives
        // the first pass its time before SIGTERM.
        engine.waitForOutput("\x01never printed", 1500);
        engine.signal(SIGTERM);
    }
    return engine.finish(30000);
}

bool watches(const std::vector<std::string>& switches) {
    // A prefix match, so /MON:1 and /MOT:1 both count.
    for (const auto& s : switches)
        if (s.starts_with("/MON") || s.starts_with("/MOT")) return true;
    return false;
}

TEST(EngineListOnly, ChangesNothingWithAnySwitch) {
    TempDir dir;
    makeTrees(dir);
    for (const ListOnlyCase& c : cases(dir)) {
        // Each case runs against the existing destination and against one under a missing parent,
        // which /L must not create.
        for (const std::string& destination : {dir / "dst", dir / "absent/dst"}) {
            // Taken anew for each run and over the whole temporary directory, so logs and the
            // missing parent are checked too.
            const auto before = snapshot(dir.path());
            std::vector<std::string> args = {dir / "src", destination, "/L"};
            args.insert(args.end(), c.switches.begin(), c.switches.end());
            const RunResult r = runListOnly(args, watches(c.switches));
            // Any code below 16 passes; 16 is the fatal code, as a missing job file gives in the
            // job tests.
            EXPECT_LT(r.exitCode, 16) << joined(c.switches) << "\n" << r.output;
            const auto after = snapshot(dir.path());
            // Entries only in after were created, entries in both must match, and entries only in
            // before were removed.
            for (const auto& [path, state] : after) {
                const auto was = before.find(path);
                if (was == before.end())
                    ADD_FAILURE() << joined(c.switches) << " -> " << destination << ": created " << path;
                else
                    EXPECT_EQ(was->second, state) << joined(c.switches) << " -> " << destination << ": changed " << path;
            }
            for (const auto& [path, state] : before)
                EXPECT_TRUE(after.count(path)) << joined(c.switches) << " -> " << destination << ": removed " << path;
        }
    }
}

// A log file given with /L is not written: its lines come to the console.
TEST(EngineListOnly, ListsOnTheConsoleInsteadOfTheLogFile) {
    TempDir dir;
    makeTrees(dir);
    const RunResult r = runEngine({dir / "src", dir / "dst", "/L", "/LOG:" + (dir / "logs/new.log")});
    // Exit code 7 holds, among its bits, the 1 for files to copy and the 2 for extras seen in the
    // link tests; the list still names new.txt.
    EXPECT_EQ(r.exitCode, 7) << r.output;
    EXPECT_NE(r.output.find("new.txt"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "logs/new.log"));
}

// The table above holds every switch the engine's help names.
TEST(EngineListOnly, TheTableHoldsEverySwitchOfTheHelp) {
    TempDir dir;
    std::set<std::string> tested;
    // Each switch name is collected with any ":value" cut off, so "/LOG:..." counts as /LOG and
    // "/A+:RH" as /A+.
    for (const ListOnlyCase& c : cases(dir))
        for (const std::string& s : c.switches)
            if (s.starts_with('/')) tested.insert(s.substr(0, s.find(':')));
    // Group 2 is a switch: "/" and an upper-case letter, then letters or digits, an optional + or
    // -, or else "/?"; group 1 requires the start of the text or a character other than a letter
    // or hyphen before it, so a slash inside a word is not read as a switch.
    static const std::regex kSwitch(R"((^|[^A-Za-z-])(/[A-Z][A-Za-z0-9]*[+-]?|/\?))");
    const std::string help = engine::usageText(engine::Language::English);
    for (auto it = std::sregex_iterator(help.begin(), help.end(), kSwitch); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(tested.count((*it)[2].str())) << (*it)[2].str() << " is missing in the list-only table";
}

}  // namespace
