/*
 * Tests the trial run. It calls the copy tool in list-only mode for each directory pair and
 * gathers the reported entries into a Listing, leaving trees, logs, mail, project and console
 * output unchanged. The fixture builds the source and destination trees with MakeTrialTrees and
 * points the project at the real engine, with purging, debug logging and log files on. It also
 * counts mail attempts through the report mailer. Further tests compare the trial's arguments with
 * a real run's, and check the exit statuses added on failures, whether the listing accounts for
 * the tool's exit value, stopping on request, and the German count texts.
 */
#include "RunTestSupport.h"
#include "TrialTrees.h"

#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "run/CopyRun.h"
#include "run/Deletions.h"
#include "run/Job.h"
#include "run/TrialReport.h"
#include "run/TrialRun.h"
#include "support/PathHelpers.h"

#include <QDirIterator>

#include <sys/stat.h>

namespace {

// Everything of a tree a run could change: each entry's kind, size, mode,
// content, and its modification and change times in nanoseconds.
QStringList snapshot(const QString& root)
{
    QStringList entries;
    // Hidden and system entries are included so that nothing a run might touch is missed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // The root is listed too, so a change to its own times also shows.
    QStringList paths{root};
    while (it.hasNext())
        paths.append(it.next());
    for (const QString& path : paths) {
        struct stat info {};
        // lstat records a symbolic link as the link itself instead of following it.
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QFile file(path);
        // Only regular files are read, and the first 32 bytes are kept as 64 hex characters.
        const QByteArray content = S_ISREG(info.st_mode) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Besides mtime, ctime is kept, because it also moves when only metadata such as the mode
        // or the times is changed.
        entries.append(QStringLiteral("%1 mode=%2 size=%3 mtime=%4.%5 ctime=%6.%7 %8")
                           .arg(path)
                           .arg(info.st_mode, 0, 8)
                           .arg(info.st_size)
                           .arg(info.st_mtim.tv_sec)
                           .arg(info.st_mtim.tv_nsec)
                           .arg(info.st_ctim.tv_sec)
                           .arg(info.st_ctim.tv_nsec)
                           .arg(QString::fromLatin1(content.toHex().left(64))));
    }
    // Sorting makes the comparison independent of the order in which the directories are walked.
    entries.sort();
    return entries;
}

class Trial : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // The debug log is removed so that its absence after a trial can be checked.
        QFile::remove(DebugLogPath());
        source = path("quelle ä");
        destination = path("ziel ö");
        MakeTrialTrees(source, destination);
        // Any file placed under TEMP lands in the test's temporary directory.
        qputenv("TEMP", QFile::encodeName(temp.path()));
        edit([this](ProjectSettings& s) {
            s.RobocopyPath = EnginePath();
            s.CopySource = source;
            s.CopyDestination = destination;
            // Purging makes the listing include extra entries and what extra directories hold, as
            // the first test counts.
            s.RobocopyPurging = true;
            s.RobocopyDebugLogging = true;
            s.RobocopyLogfile = path("report.log");
            s.RobocopyOverAllLogfile = path("run.log");
        });
        // Counts every mail attempt; a trial must make none.
        SetReportMailer([this] {
            ++mails;
            return true;
        });
    }

    void TearDown() override
    {
        qunsetenv("TEMP");
        QFile::remove(ProgramDirectory() + "MailBody.txt");
        RunTest::TearDown();
    }

    QString source;
    QString destination;
    int mails = 0;
};

TEST_F(Trial, ListsEveryPairAndLeavesTreesLogsMailAndProjectAsTheyWere)
{
    // Everything a mail needs is set up, so the count of zero below depends on the trial alone.
    writeFile(ProgramDirectory() + "MailBody.txt", "Bericht");
    edit([](ProjectSettings& s) {
        s.EmailNotification = Always;
        s.MailAccount.SMTPServer = "127.0.0.1";
    });
    // A mismatch makes the copy tool report an error (4), as a run would.
    ASSERT_TRUE(QFile::remove(source + "/konflikt"));
    ASSERT_TRUE(QDir(destination + "/konflikt").removeRecursively());
    ASSERT_TRUE(QFile::remove(source + "/ausgeschlossen.tmp"));
    // Debug logging is on and the project is unmodified, and both must be the same afterwards.
    appState().DebugLogging = true;
    appState().Modified = false;
    const ProjectSettings before = projectModel().settings();
    const QStringList sourceBefore = snapshot(source);
    const QStringList destinationBefore = snapshot(destination);
    // A line from an earlier run must remain the only output line.
    console.appendOutputLine("Ausgabe des letzten Laufs");

    Listing listing;
    EXPECT_TRUE(RunTrial(listing));

    EXPECT_EQ(appState().ExitStatus, 0);
    EXPECT_EQ(snapshot(source), sourceBefore);
    EXPECT_EQ(snapshot(destination), destinationBefore);
    EXPECT_FALSE(QFile::exists(path("report.log")));
    EXPECT_FALSE(QFile::exists(path("run.log")));
    EXPECT_FALSE(QFile::exists(DebugLogPath()));
    EXPECT_EQ(mails, 0);
    EXPECT_TRUE(projectModel().settings() == before);
    EXPECT_FALSE(appState().Modified);
    EXPECT_TRUE(appState().DebugLogging) << "the job's setting is back";
    EXPECT_EQ(outputLines(), QStringList{"Ausgabe des letzten Laufs"});

    // There is one pair, because no DirPairs are set and the source and destination settings form
    // it.
    ASSERT_EQ(listing.pairs().size(), 1);
    EXPECT_EQ(listing.pairs()[0].source, source);
    const ListingTotals totals = listing.totals();
    EXPECT_EQ(totals[EntryClass::New].count, 2);
    // The project purges: what the extra directory holds is listed under it.
    EXPECT_EQ(totals[EntryClass::Extra].count, 1 + 2);
    // The extra directory 'alt verz' and its subdirectory 'innen'.
    EXPECT_EQ(totals[EntryClass::ExtraDir].count, 1 + 1);
    EXPECT_EQ(totals[EntryClass::NewDir].count, 1);
    QStringList paths;
    for (qsizetype i = 0; i < listing.size(); ++i)
        paths.append(listing.path(i));
    const qsizetype extraDirectory = paths.indexOf(destination + "/alt verz/");
    ASSERT_GE(extraDirectory, 0) << paths.join('\n').toStdString();
    // A directory is followed by its contents in depth order, and each directory path ends in a
    // slash.
    EXPECT_EQ(paths.mid(extraDirectory, 4),
              (QStringList{destination + "/alt verz/", destination + "/alt verz/eins.txt",
                           destination + "/alt verz/innen/", destination + "/alt verz/innen/zwei.txt"}));
    EXPECT_EQ(listing.entry(extraDirectory + 1).entryClass, EntryClass::Extra);
    EXPECT_EQ(listing.entry(extraDirectory + 2).entryClass, EntryClass::ExtraDir);

    // /PURGE: the extra file, and the extra directory with what it holds.
    const Deletions deletions = CountDeletions(listing, true);
    EXPECT_EQ(deletions.files, 1 + 2);
    EXPECT_EQ(deletions.directories, 1 + 1);
    EXPECT_EQ(DeletionText(deletions), "Im Ziel würden 3 Dateien und 2 Verzeichnisse gelöscht.");
    // firstEntry indexes the listing's first entry that would be deleted, which lies in the
    // destination.
    ASSERT_GE(deletions.firstEntry, 0);
    EXPECT_TRUE(listing.path(deletions.firstEntry).startsWith(destination));
    EXPECT_FALSE(CountDeletions(listing, false).any()) << "without /PURGE or /MIR nothing is deleted";
    EXPECT_EQ(snapshot(destination), destinationBefore) << "counting only reads";
}

TEST_F(Trial, RunsEachPairWithTheRunsArgumentsAndItsOwnOutputSwitches)
{
    qputenv("FAKE_COPY_ARGS", QFile::encodeName(path("args.txt")));
    edit([this](ProjectSettings& s) {
        s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
        s.DirPairs = {{source, path("ziel1")}, {source, path("ziel2")}};
        // The run's parameters carry the output switches /NP, /TEE, /LOG and /NC, and an excluded
        // directory whose name has a blank.
        s.RobocopyParameter = QStringLiteral("/NP /TEE /LOG:\"%1\" /XD \"a b\" /NC").arg(path("log.txt"));
        s.RobocopyVersionsFolder = QStringLiteral("alte Versionen");
    });
    // A real run records the reference arguments first.
    ASSERT_TRUE(StartCopy(source, path("ziel1")));
    const QByteArray runArguments = readFile(path("args.txt"));
    QFile::remove(path("args.txt"));

    Listing listing;
    EXPECT_TRUE(RunTrial(listing));
    const QByteArray trialArguments = readFile(path("args.txt"));
    // The run's arguments without those that write or shape the output, then the trial's own.
    QList<QByteArray> expected;
    // Skips the 'argc=' line and the empty text after the last newline, so only the arguments
    // remain. Switches that write or shape the output are dropped.
    for (const QByteArray& argument : runArguments.split('\n').mid(1, runArguments.count('\n') - 1))
        if (!QList<QByteArray>{"/V", "/X", "/TS", "/FP", "/NP", "/TEE", "/NC"}.contains(argument)
            && !argument.startsWith("/LOG:"))
            expected.append(argument);
    // /L makes the tool only list. /V, /TS, /FP and /NP give verbose lines with time stamps and
    // full paths, without percentages.
    expected += QList<QByteArray>{"/L", "/V", "/TS", "/FP", "/NP"};
    const QByteArray expectedFirst =
        "argc=" + QByteArray::number(expected.size()) + "\n" + expected.join('\n') + "\n";
    // Only the first call is compared in full; the second pair is checked by its destination.
    EXPECT_TRUE(trialArguments.startsWith(expectedFirst)) << trialArguments.toStdString() << "\n--- expected:\n"
                                                          << expectedFirst.toStdString();
    EXPECT_TRUE(expected.contains("a b")) << runArguments.toStdString();
    // The engine writes nothing under /L: the trial lists what it would keep.
    EXPECT_TRUE(expected.contains("/VERSIONS:alte Versionen")) << runArguments.toStdString();
    // The run adds 30 days even though only the versions folder was set.
    EXPECT_TRUE(expected.contains("/VERSIONDAYS:30")) << runArguments.toStdString();
    // One call for each of the two pairs.
    EXPECT_EQ(trialArguments.count("argc="), 2);
    EXPECT_TRUE(trialArguments.contains(QFile::encodeName(path("ziel2"))));
    EXPECT_EQ(listing.pairs().size(), 2);
}

struct FailureCase {
    const char* name;
    const char* script; // for the fake tool; nullptr: the tool is missing
    bool sourceMissing;
    // The ExitStatus the job is expected to end with.
    int exitStatus;
};

class TrialFailure : public Trial, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TrialFailure, AddsTheJobsFailureValues)
{
    const FailureCase& c = GetParam();
    edit([&](ProjectSettings& s) {
        // A path that does not exist makes the tool missing.
        s.RobocopyPath = c.script ? QStringLiteral(FAKE_COPY_TOOL) : path("fehlt");
        if (c.sourceMissing)
            s.CopySource = path("fehlt");
    });
    if (c.script)
        scriptTool(c.script);
    Listing listing;
    EXPECT_FALSE(RunTrial(listing));
    EXPECT_EQ(appState().ExitStatus, c.exitStatus);
    EXPECT_FALSE(QFile::exists(path("report.log")));
    EXPECT_FALSE(QFile::exists(path("run.log")));
}

// A missing tool gives 8, a missing source gives 1, and a tool that exits with 8 gives 64.
INSTANTIATE_TEST_SUITE_P(
    Values, TrialFailure,
    ::testing::Values(FailureCase{"ToolMissing", nullptr, false, 8},
                      FailureCase{"SourceMissing", "exit 0", true, 1},
                      FailureCase{"ToolReportsAnError", "out \\tNew File  \\t 1\\tx\\n\nexit 8", false, 64}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A listing that does not account for what the tool's value says (a copy
// tool in another language, output it cannot read) is not "nothing to do".
struct ReadCase {
    const char* name;
    const char* script;
    bool fullyRead;
};

class TrialReading : public Trial, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TrialReading, TellsWhetherTheEntriesAccountForTheToolsValue)
{
    const ReadCase& c = GetParam();
    edit([](ProjectSettings& s) { s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL); });
    scriptTool(c.script);
    Listing listing;
    RunTrial(listing);
    ASSERT_EQ(listing.pairs().size(), 1);
    EXPECT_EQ(listing.pairs()[0].fullyRead(), c.fullyRead);
    EXPECT_EQ(listing.fullyRead(), c.fullyRead);
}

// fullyRead holds when the listed entries cover the exit value's flags: 1 with a readable copy
// line, 2 with an extra line. It is false when the class word is French, when exit 3 comes with no
// extra line, when a mismatch (4) comes with nothing listed, or when 9 carries the failure flag.
INSTANTIATE_TEST_SUITE_P(
    Values, TrialReading,
    ::testing::Values(ReadCase{"NothingFoundNothingListed", "exit 0", true},
                      ReadCase{"CopiesListed", "out \\t    New File  \\t 1\\tx\\n\nexit 1", true},
                      ReadCase{"ExtrasListed", "out \\t *EXTRA File  \\t 1\\t/z/x\\n\nexit 2", true},
                      ReadCase{"CopiesUnread", "out \\t    Nouveau fichier  \\t 1\\tx\\n\nexit 1", false},
                      ReadCase{"ExtrasUnread", "out \\t    New File  \\t 1\\tx\\n\nexit 3", false},
                      ReadCase{"MismatchUnread", "exit 4", false},
                      ReadCase{"FailedPass", "out \\t    New File  \\t 1\\tx\\n\nexit 9", false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(Trial, StopsWhenTheStopIsRequested)
{
    // A hundred file lines followed by a five-second sleep, so the stop request arrives while the
    // tool is still running.
    scriptTool("repeat 100 \\t    New File  \\t    1\\tx\\n\nsleep 5000\nexit 0");
    edit([](ProjectSettings& s) {
        s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
    });
    // Requests the stop once, at the first event processing while the trial is running.
    console.onEvents = [] {
        if (appState().Running && !appState().CancelRequested)
            RequestStop();
    };
    Listing listing;
    EXPECT_FALSE(RunTrial(listing));
    EXPECT_EQ(appState().ExitStatus, 32 + 64) << "the stop and the stopped tool, as in a job";
    EXPECT_FALSE(appState().Running);
    // Some lines may have been read before the stop, but at most the hundred the tool printed.
    EXPECT_LE(listing.size(), 100);
}

// A count of one takes the singular, in the bars, the progress and the
// deletion line alike.
TEST(TrialReport, NamesCountsInTheirGermanNumber)
{
    // Zero takes the plural, and one takes the singular. Large counts get a dot every three
    // digits.
    const struct {
        qint64 count;
        const char* files;
        const char* directories;
    } cases[] = {{0, "0 Dateien", "0 Verzeichnisse"},
                 {1, "1 Datei", "1 Verzeichnis"},
                 {2, "2 Dateien", "2 Verzeichnisse"},
                 {1234567, "1.234.567 Dateien", "1.234.567 Verzeichnisse"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FileCountText(c.count), QString::fromUtf8(c.files));
        EXPECT_EQ(DirectoryCountText(c.count), QString::fromUtf8(c.directories));
    }
    Deletions one;
    one.files = 1;
    one.directories = 1;
    EXPECT_EQ(DeletionText(one), QStringLiteral("Im Ziel würden 1 Datei und 1 Verzeichnis gelöscht."));
    // With a versions folder the files are said to be moved into it, while the directories are
    // still deleted.
    EXPECT_EQ(DeletionText(one, QStringLiteral(".versionen")),
              QStringLiteral("Im Ziel würden 1 Datei in den Versionsordner \".versionen\" verschoben und 1 Verzeichnis "
                             "gelöscht."));
    // The byte size follows the same singular rule.
    EXPECT_EQ(ByteSizeText(1), QStringLiteral("1 Byte"));
}

}
