/*
 * Runs the built program through Workspace::run in unattended and help modes, then checks its exit
 * code, standard output, standard error and the tree it copied. The fixture fills a source tree
 * before each test. project() builds a fresh project from source to destination with a report log;
 * each test may change that project and must save it to projectPath before the run. Tests pass
 * switches such as /AUTO, /P:, /S: and /D:, plus extra environment. deadDisplay supplies a DISPLAY
 * with no server behind it, and lines turns standard error into lines that can be compared whole.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// An X display number on which no server listens: neither its socket file
// nor, as far as a test can tell, anything else.
QString deadDisplay()
{
    // Tries the numbers 917 to 999 in order and returns the first one that has neither the X
    // socket nor the lock file, giving ":917" when that number is free.
    for (int number = 917; number < 1000; ++number)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    // Empty when all 83 numbers are taken; the stale display test asserts that it is not empty
    // before using it.
    return QString();
}

// Splits at '\n' and drops the one empty piece that a final newline leaves, so "a\nb\n" gives
// ["a", "b"] and an empty text gives an empty list.
QStringList lines(const QString& text)
{
    QStringList result = text.split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// An unattended start with a project of one source and destination and
// no mail.
class UnattendedStart : public ::testing::Test {
protected:
    // Members are built in declaration order, so the workspace must stay first: the three paths
    // below call its path() while they are constructed.
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));

    // Only the source is made here and nothing creates the destination, so a test can tell from
    // its absence that no copy ran.
    void SetUp() override { MakeSourceTree(source, QStringLiteral("Start")); }

    // Returns a new object on each call, so a test that adds or changes keys on its copy leaves
    // the base settings of the other tests as they are.
    ProjectFile project() const
    {
        ProjectFile project;
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination)
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path(QStringLiteral("report.log")));
        return project;
    }
};

// A scheduler that inherited DISPLAY from a session that has ended: the job
// runs without a window instead of Qt's abort.
TEST_F(UnattendedStart, AStaleDisplayRunsTheJobOnTheConsole)
{
    const QString display = deadDisplay();
    // Without a free number the test cannot build its stale environment, so it stops here.
    ASSERT_FALSE(display.isEmpty());
    project().save(projectPath);

    // /AUTO with /P: runs the saved project without asking; the map adds DISPLAY to the child's
    // environment.
    const ProgramResult result = workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath},
                                               {{QStringLiteral("DISPLAY"), display}});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    EXPECT_EQ(ReadTree(destination), ReadTree(source));
    // Exactly one line on standard error, naming the display in quotes, and no other complaint.
    EXPECT_EQ(lines(result.err),
              QStringList{QStringLiteral("Tralvisync: Der Bildschirm ist nicht erreichbar (DISPLAY=\"%1\"); "
                                         "der Auftrag läuft ohne Fenster.")
                              .arg(display)})
        << result.describe();
    // Exit code 0 while the engine reports 1: robocopy uses 1 for files copied without failure.
    EXPECT_TRUE(result.out.contains(QStringLiteral("Robocopy-Rückgabewert (1):"))) << result.describe();
}

// Help, and what a start that wants the window says when there is no display.
TEST_F(UnattendedStart, HelpAndVersionInsteadOfAnAbortWithoutADisplay)
{
    // staleDisplay either sets DISPLAY to a dead display or leaves the map empty;
    // reasonOnStandardError expects both the reason on standard error and the version as the start
    // of standard output.
    struct Case {
        QStringList arguments;
        bool staleDisplay;
        int exitCode;
        bool reasonOnStandardError;
    };
    // The help switches end with 0 with or without a display; no arguments, or /P: without /AUTO,
    // ask for the window and end with 2.
    const QList<Case> cases = {
        {{QStringLiteral("/?")}, true, 0, false},
        {{QStringLiteral("-h")}, true, 0, false},
        {{QStringLiteral("--help")}, true, 0, false},
        {{QStringLiteral("/?")}, false, 0, false},
        {{}, true, 2, true},
        {{}, false, 2, true},
        {{QStringLiteral("/P:") + projectPath}, true, 2, true},
    };
    project().save(projectPath);
    for (const Case& c : cases) {
        QMap<QString, QString> environment;
        if (c.staleDisplay)
            environment.insert(QStringLiteral("DISPLAY"), deadDisplay());
        const ProgramResult result = workspace.run(c.arguments, environment);
        // A label for the failure messages, such as "--help stale DISPLAY", or " no DISPLAY" for
        // the empty argument list.
        const std::string name = (c.arguments.join(' ') + (c.staleDisplay ? " stale DISPLAY" : " no DISPLAY")).toStdString();
        ASSERT_TRUE(result.finished) << name << "\n" << result.describe();
        EXPECT_EQ(result.exitCode, c.exitCode) << name << "\n" << result.describe();
        // Every case, help or refusal, prints the usage text on standard output.
        EXPECT_TRUE(result.out.contains(QStringLiteral("Rückgabewert eines Auftrags"))) << name << "\n" << result.describe();
        EXPECT_EQ(result.err.startsWith(QStringLiteral("Tralvisync: Das Hauptfenster kann nicht geöffnet werden")),
                  c.reasonOnStandardError)
            << name << "\n" << result.describe();
        EXPECT_EQ(result.out.startsWith(QStringLiteral("Tralvisync 1.")), c.reasonOnStandardError)
            << name << ": the version comes first\n" << result.describe();
    }
    // None of the seven runs may copy anything, so the project's destination is never created.
    EXPECT_FALSE(QFileInfo::exists(destination));
}

// On a case-sensitive file system two names that differ in case are two
// folders; the same folder under another name is refused.
TEST_F(UnattendedStart, FoldersAreTheSameOnlyWhenTheFileSystemSaysSo)
{
    // Each case gives a /D: path, whether that path is first made a symbolic link, and the
    // expected exit code.
    struct Case {
        const char* name;
        QString destination;
        bool link; // the destination is made a link to the source
        int exitCode;
    };
    const QString upper = workspace.path(QStringLiteral("Daten"));
    // "daten" differs from "Daten" only in case and is a new folder, so the copy ends with 0; the
    // link and the path with a trailing '/' reach the same folder and are refused with 1.
    const QList<Case> cases = {
        {"other case", workspace.path(QStringLiteral("daten")), false, 0},
        {"same folder through a link", workspace.path(QStringLiteral("verweis")), true, 1},
        {"same folder with a trailing separator", upper + QStringLiteral("/"), false, 1},
    };
    // The source of these runs; /S: below puts it in place of the project's source.
    MakeSourceTree(upper, QStringLiteral("Groß"));
    ProjectFile settings = project();
    settings.save(projectPath);
    for (const Case& c : cases) {
        if (c.link) {
            // QFile::link makes a symbolic link here and fails if the name already exists, so only
            // one case may use "verweis".
            ASSERT_TRUE(QFile::link(upper, c.destination));
        }
        const ProgramResult result = workspace.run(
            {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath, QStringLiteral("/S:") + upper,
             QStringLiteral("/D:") + c.destination});
        ASSERT_TRUE(result.finished) << c.name << "\n" << result.describe();
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.describe();
        // A successful case must have copied the whole tree; a refused one must give its reason on
        // standard error.
        if (c.exitCode == 0) {
            EXPECT_EQ(ReadTree(c.destination), ReadTree(upper)) << c.name;
        } else {
            EXPECT_TRUE(result.err.contains(QStringLiteral("Quell- und Zielverzeichnis dürfen nicht identisch sein. (1)")))
                << c.name << "\n" << result.describe();
        }
    }
}

// A list of pairs is what runs; /S: and /D: beside it are named as ignored.
TEST_F(UnattendedStart, OverridesBesideAPairListAreIgnoredWithAWarning)
{
    const QString pairDestination = workspace.path(QStringLiteral("paarziel"));
    ProjectFile settings = project();
    // A pair list entry is "source;destination", split at ';'.
    settings.set(QStringLiteral("Robocopy-DirPairs"), QStringLiteral("Pair0"), source + QLatin1Char(';') + pairDestination)
        .save(projectPath);
    const QString other = workspace.path(QStringLiteral("anderes"));
    // /D: names a folder that the pair list does not.
    const ProgramResult result = workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath,
                                                QStringLiteral("/D:") + other});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    EXPECT_EQ(ReadTree(pairDestination), ReadTree(source));
    // The ignored /D: target is never created.
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(lines(result.err), QStringList{QStringLiteral(
                                     "Tralvisync: Hinweis: Das Projekt enthält eine Liste von Quell-/Zielpaaren; sie "
                                     "gilt, /S: und /D: werden nicht verwendet.")})
        << result.describe();
}

// A project that is not there: the run goes on with the defaults, as ever,
// but the name is on standard error, beside the failure it leads to.
TEST_F(UnattendedStart, AMissingProjectIsNamed)
{
    // A path in the workspace that no test writes.
    const QString missing = workspace.path(QStringLiteral("fehlt.prj"));
    const ProgramResult result = workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + missing});
    ASSERT_TRUE(result.finished) << result.describe();
    // The exit code 1 comes from the second complaint: with the defaults there is no existing
    // source.
    EXPECT_EQ(result.exitCode, 1) << result.describe();
    // The note about the project comes first, then the failure it leads to, each on a line of its
    // own.
    EXPECT_EQ(lines(result.err),
              QStringList({QStringLiteral("Tralvisync: Die Projektdatei \"%1\" wurde nicht gefunden; es gelten die "
                                          "Vorgaben und die übrigen Schalter.")
                               .arg(missing),
                           QStringLiteral("Tralvisync: Es wurde kein Quellverzeichnis angegeben oder dieses existiert "
                                          "nicht. (1)")}))
        << result.describe();
}

// The script that --export-self-script writes runs, from another directory,
// with the overrides given when it was written.
TEST_F(UnattendedStart, TheSelfScriptCarriesTheOverrides)
{
    ProjectFile settings = project();
    // The project's source is a folder that does not exist, so the script can only succeed through
    // the /S: given at export.
    settings.set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), workspace.path(QStringLiteral("nicht-da")))
        .save(projectPath);
    // The blank in the destination, and the quotes and @SRC@ in /B:, must survive the shell's
    // quoting in the written script.
    const QString script = workspace.path(QStringLiteral("nacht.sh"));
    // The overrides relative to the workspace, where the export runs.
    const ProgramResult exported = workspace.run(
        {QStringLiteral("--export-self-script"), script, QStringLiteral("/P:") + projectPath, QStringLiteral("/S:quelle"),
         QStringLiteral("/D:ziel mit Blank"), QStringLiteral("/R:lauf.log"), QStringLiteral("/B:Bericht 'nachts' @SRC@")});
    ASSERT_TRUE(exported.finished && exported.exitCode == 0) << exported.describe();

    QProcess shell;
    // The script runs from the root directory, so the relative overrides only reach the workspace
    // if the export made them absolute.
    shell.setWorkingDirectory(QDir::rootPath());
    shell.start(QStringLiteral("/bin/sh"), {script});
    // Waits up to 20 seconds for the whole job.
    ASSERT_TRUE(shell.waitForFinished(20000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    // The copy went to the /D: folder with its blank, not to the project's destination.
    EXPECT_EQ(ReadTree(workspace.path(QStringLiteral("ziel mit Blank"))), ReadTree(source));
    // The run log has CR LF line ends; its first record must name the absolute source and
    // destination.
    const QStringList runLog = ReadCrLfLines(workspace.path(QStringLiteral("lauf.log")));
    ASSERT_FALSE(runLog.isEmpty());
    EXPECT_TRUE(runLog[0].endsWith(QStringLiteral(" : START (\"%1\" => \"%2\")")
                                       .arg(source, workspace.path(QStringLiteral("ziel mit Blank")))))
        << runLog[0].toStdString();
    // @SRC@ in the /B: text was replaced by the absolute source path, so the report log holds
    // "Bericht 'nachts' " followed by that path.
    EXPECT_TRUE(ReadBytes(workspace.path(QStringLiteral("report.log")))
                    .contains(QStringLiteral("Bericht 'nachts' %1").arg(source).toUtf8()));
}
}
