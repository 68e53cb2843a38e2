/*
 * Tests the classic slash switches and the script options of the command line. A project named by
 * /P: is scanned first and the other switches override it afterwards in either order; values lose
 * quotes and blanks, and a switch counts only at the start of an argument. A missing project is
 * ignored, while an unreadable one sets an error status, and relative project names resolve
 * against the current directory. CommandLineTest and ClassicSwitch reset the application state
 * before and after each test and the settings before it, and a recording front end collects
 * messages and the run log. ParseProgramOptions splits script options from classic switches, and
 * ProcessExitCode folds the status into the process exit code.
 */
#include "RecordingFrontEnd.h"
#include "app/CommandLine.h"
#include "app/ConsoleVersions.h"
#include "app/ProgramOptions.h"
#include "app/ResetToDefaults.h"
#include "app/Startup.h"
#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "support/PathHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        appState() = AppState{};
        ResetToDefaults();
    }
    void TearDown() override { appState() = AppState{}; }

    static const ProjectSettings& settings() { return projectModel().settings(); }

    // Writes a project whose only section is [Robocopy] with the given lines, which should end in
    // CRLF like the header; the path comes back so the call fits inside an argument list.
    static QString writeProject(const QString& path, const QByteArray& robocopySection)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Robocopy]\r\n" + robocopySection);
        return path;
    }

    RecordingFrontEnd ui;
    ScopedFrontEnd scope{ui};
};

TEST_F(CommandLineTest, OverridesAreAppliedAfterTheScanWhateverTheOrder)
{
    QTemporaryDir dir;
    const QString project = writeProject(dir.filePath(QStringLiteral("a.prj")),
                                         "CopySource=/projekt/quelle\r\nCopyDestination=/projekt/ziel\r\n");
    // Both orders are tried: in each, /S: beats the project's /projekt/quelle, and the project
    // file is still recorded.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("/P:") + project, QStringLiteral("/S:/quelle")},
          QStringList{QStringLiteral("/S:/quelle"), QStringLiteral("/P:") + project}}) {
        // Reset between the orders so the second parse starts without the first one's result.
        ResetToDefaults();
        ParseCommandLine(arguments);
        EXPECT_EQ(settings().CopySource, QStringLiteral("/quelle"));
        EXPECT_EQ(appState().ProjectFile, project);
    }
}

TEST_F(CommandLineTest, AnEmptyLaterValueIsNotApplied)
{
    ParseCommandLine({QStringLiteral("/S:/eins"), QStringLiteral("/S:")});
    EXPECT_EQ(settings().CopySource, QString());
}

TEST_F(CommandLineTest, ValuesLoseQuotesAndBlanks)
{
    // Blanks around a value and its quotes are dropped; in the subject each quoted piece loses its
    // quotes while the placeholder stays. Lower-case /d: and /l: match like upper case.
    ParseCommandLine({QStringLiteral("/d:  \"/ziel mit blank\" "),
                      QStringLiteral("/B:\"Report\" @RESULTSHORT@ \"x\""),
                      QStringLiteral("/l:/var/log/report.log"), QStringLiteral("/R:/var/log/run.log")});
    EXPECT_EQ(settings().CopyDestination, QStringLiteral("/ziel mit blank"));
    EXPECT_EQ(settings().MailAccount.Subject, QStringLiteral("Report @RESULTSHORT@ x"));
    EXPECT_EQ(settings().RobocopyLogfile, QStringLiteral("/var/log/report.log"));
    EXPECT_EQ(settings().RobocopyOverAllLogfile, QStringLiteral("/var/log/run.log"));
}

// One argument and what parsing it alone must give: automatic mode, a window placement reset and
// the run log.
struct SwitchCase {
    const char* argument;
    bool autoMode;
    bool resetForm;
    const char* runLog; // the run log it sets, or nullptr
};

class ClassicSwitch : public testing::TestWithParam<SwitchCase> {
protected:
    void SetUp() override
    {
        appState() = AppState{};
        ResetToDefaults();
    }
    void TearDown() override { appState() = AppState{}; }
    RecordingFrontEnd ui;
    ScopedFrontEnd scope{ui};
};

// Paths hold "/" and may hold a colon: on POSIX a switch counts only at the
// start of an argument, and its value is the rest of that argument.
TEST_P(ClassicSwitch, CountsOnlyAtTheStartOfAnArgument)
{
    const SwitchCase& c = GetParam();
    const CommandLineResult result = ParseCommandLine({QString::fromUtf8(c.argument)});
    EXPECT_EQ(appState().AutoMode, c.autoMode);
    EXPECT_EQ(result.resetWindowPlacement, c.resetForm);
    EXPECT_EQ(projectModel().settings().RobocopyOverAllLogfile, c.runLog ? QString::fromUtf8(c.runLog) : QString());
    // AsksForAutoMode on the argument alone has to agree with the mode the full parse set.
    EXPECT_TRUE(AsksForAutoMode({QString::fromUtf8(c.argument)}) == c.autoMode);
}

// The r: inside /home/r:x/a.prj is part of the path, not a run-log switch; x/resetform does not
// start with a switch; in the last case everything after /S: is the source, so none of the
// switches inside it counts.
INSTANTIATE_TEST_SUITE_P(Posix, ClassicSwitch, testing::Values(
    SwitchCase{"/AUTOMATIC", true, false, nullptr},
    SwitchCase{"/auto", true, false, nullptr},
    SwitchCase{"/ResetForm", false, true, nullptr},
    SwitchCase{"/r:/var/log/run.log", false, false, "/var/log/run.log"},
    SwitchCase{"/P:/srv/autojobs/x.prj", false, false, nullptr},
    SwitchCase{"/P:/home/r:x/a.prj", false, false, nullptr},
    SwitchCase{"x/resetform", false, false, nullptr},
    SwitchCase{"/S:/D:/L:/B:/R:/P:/AUTO/RESETFORM", false, false, nullptr}));

TEST_F(CommandLineTest, TheRunLogViewShowsAnExistingRunLog)
{
    QTemporaryDir dir;
    const QString runLog = dir.filePath(QStringLiteral("run.log"));
    QFile file(runLog);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2026-12-15  10:00:00 : START (\"/a\" => \"/b\")\r\n");
    file.close();
    // Once /R: names an existing file, its contents reach the front end's run log view.
    ParseCommandLine({QStringLiteral("/R:") + runLog});
    EXPECT_TRUE(ui.runLog.contains(QStringLiteral("START")));
}

TEST_F(CommandLineTest, AMissingProjectIsIgnoredSilently)
{
    // A project that does not exist leaves no project file and shows no message.
    ParseCommandLine({QStringLiteral("/P:/gibt/es/nicht.prj")});
    EXPECT_EQ(appState().ProjectFile, QString());
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Only a project that does not exist stands back for the defaults; one that
// is there but cannot be read is an error, told in a box unless unattended.
TEST_F(CommandLineTest, AProjectThatCannotBeReadIsAnError)
{
    QTemporaryDir dir;
    // A directory exists under the project's name but cannot be read as a file, which gives the
    // unreadable case.
    const QString folder = dir.filePath(QStringLiteral("ordner.prj"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Attended and unattended runs expect the same error status and no recorded project; only the
    // number of message boxes differs.
    for (const bool unattended : {false, true}) {
        appState() = AppState{};
        ResetToDefaults();
        ui.messages.clear();
        QStringList arguments = {QStringLiteral("/P:") + folder, QStringLiteral("/S:/quelle")};
        if (unattended)
            arguments.append(QStringLiteral("/AUTO")); // after /P:, and still no box
        const CommandLineResult result = ParseCommandLine(arguments);
        EXPECT_TRUE(result.unreadableProject.contains(folder));
        EXPECT_EQ(appState().ExitStatus, UnreadableProjectStatus);
        EXPECT_EQ(appState().ProjectFile, QString());
        EXPECT_EQ(ui.messages.size(), unattended ? 0 : 1);
    }

    // An empty name names no project (nor the program's directory).
    appState() = AppState{};
    ResetToDefaults();
    // The second argument is blanks around empty quotes, which is also empty once stripped, so the
    // status stays 0.
    EXPECT_TRUE(ParseCommandLine({QStringLiteral("/P:"), QStringLiteral("/P: \"\" ")}).unreadableProject.isEmpty());
    EXPECT_EQ(appState().ExitStatus, 0);
}

TEST_F(CommandLineTest, OverridesGoThroughTheChangePath)
{
    QString shown;
    QObject listener; // ends the connection with the test
    QObject::connect(&projectModel(), &ProjectModel::parameterDisplayChanged, &listener,
                     [&](const QString& text) { shown = text; });
    // An override has to emit parameterDisplayChanged and set Modified, just as a change made in
    // the window does.
    ParseCommandLine({QStringLiteral("/S:/quelle")});
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(appState().Modified);
}

// A /P: value, whether the result is the current directory joined with the tail, and that tail.
struct ResolveCase {
    const char* value;
    bool relativeToCurrent;
    const char* expectedTail;
};

class ProjectArgument : public testing::TestWithParam<ResolveCase> {};

// The tests run as root in a writable program directory: a relative name is
// still the shell's, relative to the current directory.
TEST_P(ProjectArgument, IsResolvedAgainstTheCurrentDirectoryUnlessAbsolute)
{
    const ResolveCase& c = GetParam();
    const QString resolved = ResolveProjectArgument(QString::fromUtf8(c.value));
    const QString tail = QString::fromUtf8(c.expectedTail);
    // With /work as the current directory, projekt.prj must become /work/projekt.prj and ../a.prj
    // /work/../a.prj; an absolute name comes back as it is, without its quotes.
    EXPECT_EQ(resolved, c.relativeToCurrent ? QDir::current().absoluteFilePath(tail) : tail);
}

INSTANTIATE_TEST_SUITE_P(Posix, ProjectArgument, testing::Values(
    ResolveCase{"projekt.prj", true, "projekt.prj"},
    ResolveCase{"unter/a.prj", true, "unter/a.prj"},
    ResolveCase{"../a.prj", true, "../a.prj"},
    ResolveCase{"/srv/jobs/nacht.prj", false, "/srv/jobs/nacht.prj"},
    ResolveCase{"\"/srv/mit blank.prj\"", false, "/srv/mit blank.prj"}));

TEST_F(CommandLineTest, NothingCrashesOnOddArguments)
{
    // Empty, a lone quote, paired quotes, a lone slash, empty and half-quoted /P:, 100000 slashes,
    // non-Latin text and a chain of switches in one argument.
    const QStringList odd = {QString(), QStringLiteral("\""), QStringLiteral("\"\"\"\""),
                             QStringLiteral("/"), QStringLiteral("/P:"), QStringLiteral("/P:\""),
                             QString(100000, QLatin1Char('/')), QStringLiteral("/S:äöü€日本"),
                             QStringLiteral("/S:/D:/L:/B:/R:/P:/AUTO/RESETFORM")};
    const CommandLineResult result = ParseCommandLine(odd);
    EXPECT_FALSE(result.resetWindowPlacement);
    EXPECT_FALSE(appState().AutoMode);
    // Only the chain takes effect: the later /S: replaces the earlier non-Latin source, and its
    // value is everything after /S:.
    EXPECT_EQ(settings().CopySource, QStringLiteral("/D:/L:/B:/R:/P:/AUTO/RESETFORM"));
}

TEST(ProgramOptions, SeparatesScriptOptionsFromClassicSwitches)
{
    // Script options may sit between classic switches; the value after --save-project is consumed,
    // and the classic switches stay in their order.
    const ProgramOptions options = ParseProgramOptions(
        {QStringLiteral("/AUTO"), QStringLiteral("--save-project"), QStringLiteral("/tmp/x.prj"),
         QStringLiteral("--print-command"), QStringLiteral("/S:/q")});
    EXPECT_TRUE(options.error.isEmpty());
    EXPECT_TRUE(options.printCommand);
    EXPECT_EQ(options.saveProject, QStringLiteral("/tmp/x.prj"));
    EXPECT_EQ(options.classicArguments, (QStringList{QStringLiteral("/AUTO"), QStringLiteral("/S:/q")}));
    EXPECT_TRUE(options.hasConsoleAction());
}

TEST(ProgramOptions, PreviewIsAConsoleActionThatKeepsTheClassicSwitches)
{
    const ProgramOptions options = ParseProgramOptions(
        {QStringLiteral("--preview"), QStringLiteral("/P:job.prj"), QStringLiteral("/S:/q"), QStringLiteral("/D:/z")});
    EXPECT_TRUE(options.error.isEmpty());
    EXPECT_TRUE(options.preview);
    EXPECT_TRUE(options.hasConsoleAction());
    EXPECT_EQ(options.classicArguments,
              (QStringList{QStringLiteral("/P:job.prj"), QStringLiteral("/S:/q"), QStringLiteral("/D:/z")}));
    // A classic switch alone does not set preview.
    EXPECT_FALSE(ParseProgramOptions({QStringLiteral("/P:job.prj")}).preview);
}

// The run is the next argument, blanks and all; "/D:" is where it goes, not
// what the project is started with.
TEST(ProgramOptions, VersionOptionsAreConsoleActions)
{
    const ProgramOptions list = ParseProgramOptions({QStringLiteral("--list-versions"), QStringLiteral("/P:job.prj")});
    EXPECT_TRUE(list.error.isEmpty());
    EXPECT_TRUE(list.listVersions);
    EXPECT_TRUE(list.hasConsoleAction());
    const ProgramOptions restore = ParseProgramOptions(
        {QStringLiteral("--restore-version"), QStringLiteral("2026-12-16 020000 (2)"), QStringLiteral("--preview"),
         QStringLiteral("/P:job.prj"), QStringLiteral("/d:/anderswo"), QStringLiteral("/S:/q")});
    EXPECT_TRUE(restore.error.isEmpty());
    EXPECT_EQ(restore.restoreVersion, QStringLiteral("2026-12-16 020000 (2)"));
    EXPECT_TRUE(restore.preview);
    EXPECT_TRUE(restore.hasConsoleAction());
    // Lower-case /d: is dropped as well, while /P: and /S: stay in order.
    EXPECT_EQ(RestoreStartArguments(restore.classicArguments),
              (QStringList{QStringLiteral("/P:job.prj"), QStringLiteral("/S:/q")}));
    // A missing value and an empty value after --restore-version are both errors that name the
    // option.
    for (const QStringList& missing : {QStringList{QStringLiteral("--restore-version")},
                                       QStringList{QStringLiteral("--restore-version"), QString()}})
        EXPECT_TRUE(ParseProgramOptions(missing).error.contains(QStringLiteral("--restore-version")));
}

TEST(ProgramOptions, RejectsUnknownOptionsAndMissingValues)
{
    EXPECT_FALSE(ParseProgramOptions({QStringLiteral("--frobnicate")}).error.isEmpty());
    EXPECT_FALSE(ParseProgramOptions({QStringLiteral("--save-project")}).error.isEmpty());
    // Classic switches alone are no console action.
    EXPECT_FALSE(ParseProgramOptions({QStringLiteral("/P:a.prj")}).hasConsoleAction());
}

TEST(ExitCode, KeepsFailuresVisibleBeyond255)
{
    // 128 comes back unchanged; 256 comes back as the bits, 64; and 292 comes back as 64|32|4 =
    // 100.
    AppState state;
    state.ExitStatus = 128; // two failed Robocopy runs
    state.ExitStatusBits = 64;
    EXPECT_EQ(ProcessExitCode(state), 128);
    state.ExitStatus = 256; // four failed runs would read as success in 8 bits
    EXPECT_EQ(ProcessExitCode(state), 64);
    state.ExitStatus = 64 * 4 + 32 + 4;
    state.ExitStatusBits = 64 | 32 | 4;
    EXPECT_EQ(ProcessExitCode(state), 100);
}
}
