/*
 * Starts the built tralvisync binary as a child process with no display variables and checks its
 * command-line behaviour from the outside. The tests cover the printed copy command for given
 * source, destination and project switches, help, version and unknown-option handling, and the
 * self script written by --export-self-script. They also cover the stop on an unreadable project
 * and the refusal to save over a FIFO or device node. Every test goes through runProgram, which
 * collects the exit code and both output streams; a run that does not finish in 30 seconds yields
 * the default ProgramResult, whose -1 and empty texts fail the expectations instead of hanging the
 * suite.
 */
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Exit code and both output streams of one run; the defaults, -1 and empty texts, stand for a run
// that was killed after timing out.
struct ProgramResult {
    int exitCode = -1;
    QString out, err;
};

// Runs the built program without a display, as a scheduler would.
ProgramResult runProgram(const QStringList& arguments, const QString& workingDirectory = QString())
{
    QProcess process;
    // An empty workingDirectory leaves the child in the test's own current directory, as QProcess
    // does for an empty path.
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three are removed so that neither an X11 display, a Wayland display nor a forced Qt
    // platform can be picked up from the surrounding session.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    // The macro is a string literal, joined with the binary's name at compile time.
    process.start(QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/tralvisync"), arguments);
    // On timeout the child is killed and waited for before the default result is returned, so no
    // stray process outlives the test.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Both streams are read only after the exit and decoded as UTF-8, which the German texts with
    // umlauts checked below need.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(PrintCommand, PrintsTheQuotedPathsAndTheDefaultSwitches)
{
    QTemporaryDir source;
    const ProgramResult result = runProgram({QStringLiteral("--print-command"),
                                             QStringLiteral("/S:") + source.path() + QStringLiteral("/"),
                                             QStringLiteral("/D:/ziel/")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The trailing slashes given on /S: and /D: are gone in the printed paths: source.path() plus
    // "/" prints as the bare temporary path, and /ziel/ prints as /ziel. The double blank before
    // /NP is part of the expected text.
    const QString expectedTail = QStringLiteral("\"%1\" \"/ziel\" /V /X /TS /FP /ZB /COPY:DAT /S /E /R:0 /W:0  /NP /TEE\n")
                                     .arg(source.path());
    EXPECT_TRUE(result.out.endsWith(expectedTail)) << result.out.toStdString();
    // What comes before the paths must itself start with a quote.
    EXPECT_TRUE(result.out.startsWith(QLatin1Char('"')));
}

// The copy tool runs in the program directory: a relative path is printed as
// the job makes it, absolute against the current directory.
TEST(PrintCommand, PrintsRelativePathsAsTheRunUsesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("quelle")));
    const ProgramResult result = runProgram({QStringLiteral("--print-command"), QStringLiteral("/S:quelle/"),
                                             QStringLiteral("/D:../ziel")},
                                            dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // canonicalPath resolves links in the temporary path, as the expected output does. For a
    // directory /tmp/abc, quelle/ prints as "/tmp/abc/quelle" and ../ziel prints as "/tmp/ziel".
    const QString here = QDir(dir.path()).canonicalPath();
    EXPECT_TRUE(result.out.contains(QStringLiteral(" \"%1/quelle\" \"%2/ziel\" ")
                                        .arg(here, QFileInfo(here).absolutePath())))
        << result.out.toStdString();
}

TEST(PrintCommand, KeepsTheRootDirectory)
{
    const ProgramResult result = runProgram({QStringLiteral("--print-command"), QStringLiteral("/S:/"),
                                             QStringLiteral("/D:/ziel")});
    // /S:/ must print as "/" and not as an empty path, so stripping a trailing slash has to stop
    // at the root.
    EXPECT_TRUE(result.out.contains(QStringLiteral(" \"/\" \"/ziel\" "))) << result.out.toStdString();
}

// The project's versions folder and days come after the switches of the
// settings; a folder with a blank stays one argument.
TEST(PrintCommand, PrintsTheVersionsSwitchesOfTheProject)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("versionen.prj"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section is written with CRLF line ends, which the project reader must accept; a day
    // count of 0 must still be printed.
    file.write("[Robocopy]\r\nRobocopyVersionsFolder=/srv/alte Versionen\r\nRobocopyVersionsDays=0\r\n");
    file.close();
    const ProgramResult result = runProgram({QStringLiteral("--print-command"), QStringLiteral("/P:") + project,
                                             QStringLiteral("/S:") + dir.path(), QStringLiteral("/D:/ziel")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral(" /VERSIONS:\"/srv/alte Versionen\" /VERSIONDAYS:0")))
        << result.out.toStdString();
}

TEST(ScriptOptions, HelpAndVersionNeedNoDisplay)
{
    const ProgramResult help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // The help text must name /AUTO and carry the exit-value section, found by its German heading.
    EXPECT_TRUE(help.out.contains(QStringLiteral("/AUTO")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("Rückgabewert")));
    const ProgramResult version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Tralvisync ")));
}

TEST(ScriptOptions, AnUnknownOptionFailsOnStandardError)
{
    const ProgramResult result = runProgram({QStringLiteral("--gibt-es-nicht")});
    // A usage error ends with 2 and writes nothing to standard output, only a message naming the
    // option.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains(QStringLiteral("--gibt-es-nicht")));
}

// The script runs from anywhere (cron starts it in the home directory), and a
// relative /P: name would be taken relative to the program's directory. The
// overrides given go into the script as well, their paths absolute too.
TEST(ScriptOptions, TheSelfScriptNamesTheProjectByItsAbsolutePathAndKeepsTheOverrides)
{
    QTemporaryDir dir;
    // Both options are given in one run with relative names, which resolve against the working
    // directory dir.
    const ProgramResult result = runProgram({QStringLiteral("--save-project"), QStringLiteral("nacht.prj"),
                                             QStringLiteral("--export-self-script"), QStringLiteral("nacht.sh"),
                                             QStringLiteral("/S:/quelle"), QStringLiteral("/D:ziel"),
                                             QStringLiteral("/B:Bericht \"'x'\" @SRC@")},
                                            dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QFile script(dir.filePath(QStringLiteral("nacht.sh")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    const QString here = QDir(dir.path()).canonicalPath();
    // Each argument is single-quoted for a POSIX shell, and an embedded single quote becomes '\''
    // so that /B:Bericht "'x'" @SRC@ survives as written, double quotes and @SRC@ included.
    // /D:ziel becomes absolute against the canonical dir, while /S:/quelle stays as given.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" '/AUTO' '/P:%1/nacht.prj' '/S:/quelle' '/D:%1/ziel' "
                                             "'/B:Bericht '\\''x'\\'' @SRC@'\n")
                                  .arg(here)))
        << text.toStdString();
}

// Unattended, a project that is there but cannot be read stops the program
// before anything is copied: the defaults would copy what it leaves out.
TEST(UnreadableProject, CopiesNothingAndEndsWithItsOwnStatus)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("quelle"));
    const QString destination = dir.filePath(QStringLiteral("ziel"));
    ASSERT_TRUE(QDir().mkpath(source));
    QFile file(source + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = dir.filePath(QStringLiteral("ordner.prj"));
    ASSERT_TRUE(QDir().mkdir(folder));

    const QStringList overrides = {QStringLiteral("/S:") + source, QStringLiteral("/D:") + destination,
                                   QStringLiteral("/L:") + dir.filePath(QStringLiteral("report.log"))};
    // ordner.prj is a directory, so it exists but cannot be read as a project. The run must end
    // with 128, name the folder on standard error and leave a.txt uncopied.
    const ProgramResult job = runProgram(QStringList{QStringLiteral("/AUTO"), QStringLiteral("/P:") + folder} + overrides);
    EXPECT_EQ(job.exitCode, 128);
    EXPECT_TRUE(job.err.contains(folder)) << job.err.toStdString();
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/a.txt")));

    // --print-command ends with the same 128 and prints no command at all.
    const ProgramResult print = runProgram(QStringList{QStringLiteral("--print-command"), QStringLiteral("/P:") + folder} + overrides);
    EXPECT_EQ(print.exitCode, 128);
    EXPECT_TRUE(print.out.isEmpty()) << print.out.toStdString();

    // A project that does not exist is passed over, as ever.
    const ProgramResult missing = runProgram(QStringList{QStringLiteral("--print-command"),
                                                         QStringLiteral("/P:") + dir.filePath(QStringLiteral("fehlt.prj"))} + overrides);
    // A missing project only yields a warning naming its path on standard error, and the exit code
    // stays 0.
    EXPECT_EQ(missing.exitCode, 0) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains(QStringLiteral("\"%1\" wurde nicht gefunden").arg(dir.filePath(QStringLiteral("fehlt.prj")))))
        << missing.err.toStdString();
}

// A FIFO would make the save wait for a writer forever; a device node would
// be replaced by a regular file.
TEST(ScriptOptions, SavesAreRefusedOverWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // The FIFO is required; a device node is added only when MakeNullDevice succeeds, and is then
    // checked before the FIFO.
    ASSERT_TRUE(MakeFifo(fifo));
    QList<std::pair<QString, char>> targets = {{fifo, 'p'}};
    const QString device = dir.filePath(QStringLiteral("null"));
    if (MakeNullDevice(device))
        targets.prepend({device, 'c'});
    for (const auto& target : targets) {
        for (const char* option : {"--save-project", "--export-robocopy-script"}) {
            const ProgramResult result = runProgram({QString::fromLatin1(option), target.first});
            // Both save options must fail with 1 and name the path in the "not a regular file"
            // message.
            EXPECT_EQ(result.exitCode, 1) << option;
            EXPECT_TRUE(result.err.contains(QStringLiteral("\"%1\" ist keine reguläre Datei").arg(target.first)))
                << option << ": " << result.err.toStdString();
            // The target must still be of the kind recorded with it, so a refused save may not
            // replace it with a regular file.
            EXPECT_EQ(FileKind(target.first), target.second) << option;
        }
    }
}
}
