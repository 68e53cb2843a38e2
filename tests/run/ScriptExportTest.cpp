/*
 * Tests the export of shell scripts and the refusal to save over anything that is not a regular
 * file. Three kinds of save are covered: ShellQuote, the script that calls the copy tool once per
 * directory pair, and the script that starts the program on its project file. The fixture points
 * the tool path at the fake copy tool, which appends each call to args.txt as an 'argc=' line
 * followed by one argument per line. The fixture also sets parameters that hold quotes and a
 * command substitution. Tests run an exported script with /bin/sh, read the calls it recorded, and
 * compare them with the calls StartCopy records for the same settings.
 */
#include "robocopy/ScriptExport.h"

#include "RunTestSupport.h"
#include "SpecialFiles.h"
#include "project/ProjectFile.h"
#include "run/CopyRun.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
class ScriptExport : public RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        // Every call of the fake tool writes its arguments here, whether it comes from a script or
        // from StartCopy.
        qputenv("FAKE_COPY_ARGS", QFile::encodeName(path("args.txt")));
        edit([this](ProjectSettings& s) {
            s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
            // The parameters mix double quotes, single quotes and a $(...) that would create the
            // file 'pwned' if a shell expanded it. Tests check that this file never appears.
            s.RobocopyParameter = " /NP \"/XF:mein $(touch " + path("pwned") + ") file\" 'x'";
        });
    }

    // Runs the script with sh; returns the tool's recorded invocations.
    QList<QStringList> runScript(const QString& script)
    {
        // Several calls land in this one file, so it is removed first to hold only this script's
        // calls.
        QFile::remove(path("args.txt"));
        QProcess sh;
        sh.start("/bin/sh", {script});
        // Waits up to 30 s. A timeout fails the check, but whatever was recorded is still read.
        EXPECT_TRUE(sh.waitForFinished(30000));
        return invocations();
    }

    QList<QStringList> invocations() const
    {
        QList<QStringList> result;
        // Each 'argc=' line opens a new call, and any line before the first one is ignored.
        for (const QString& line : QString::fromUtf8(readFile(path("args.txt"))).split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith("argc="))
                result.append(QStringList());
            else if (!result.isEmpty())
                result.last().append(line);
        }
        return result;
    }

    QStringList scriptLines(const QString& name) const
    {
        // Splitting on newlines leaves an empty last element after the final newline, and the line
        // counts below include it.
        return QString::fromUtf8(readFile(path(name))).split('\n');
    }
};

TEST_F(ScriptExport, ShellQuoteKeepsEveryCharacterLiteral)
{
    // Each text becomes one single-quoted word. An inner single quote closes the quote, adds an
    // escaped quote and reopens it. Nothing else is changed: not $, backquotes, double quotes or
    // backslashes. The empty text gives ''.
    const QList<std::pair<QString, QString>> cases = {
        {"", "''"}, {"plain", "'plain'"}, {"it's", R"('it'\''s')"}, {"$(id) `id` \"x\" \\", R"('$(id) `id` "x" \')"},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(ShellQuote(text), quoted);
}

TEST_F(ScriptExport, RobocopyScriptRunsTheSameCommandsAsTheCopyRun)
{
    // Names with a blank, both kinds of quotes and a $(...) check that each path reaches the tool
    // as one unchanged argument.
    const QStringList names = {"eins", "zwei mit Blank", "drei'\"$(x)"};
    QList<DirPair> pairs;
    for (const QString& name : names) {
        ASSERT_TRUE(QDir(temp.path()).mkpath(name));
        // The sources carry spaces around them and a trailing slash. The check at the end shows
        // the tool receives them trimmed and without the slash.
        pairs.append({" " + path(name) + "/ ", path("ziel/" + name)});
    }
    edit([&](ProjectSettings& s) { s.DirPairs = pairs; });
    ASSERT_TRUE(SaveRobocopyBatch(path("robocopy.sh")));

    const QStringList lines = scriptLines("robocopy.sh");
    // Eleven lines: the shebang, five header lines, one blank line, three commands and the empty
    // element after the final newline.
    ASSERT_EQ(lines.size(), 11); // shebang, header box, blank line, three commands, final break
    EXPECT_EQ(lines[0], "#!/bin/sh");
    EXPECT_EQ(lines[1], "#        ***********************************************");
    EXPECT_EQ(lines[2], "#        ***  RoboCopy-Parameter wurden erzeugt von  ***");
    // Every header line, the box lines included, is exactly 56 characters wide.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(lines[i].size(), 56) << lines[i].toStdString();
    EXPECT_TRUE(lines[6].isEmpty());
    EXPECT_TRUE(QFileInfo(path("robocopy.sh")).isExecutable());

    const QList<QStringList> fromScript = runScript(path("robocopy.sh"));
    ASSERT_EQ(fromScript.size(), 3);
    // The shell did not run the $(...) in the parameters.
    EXPECT_FALSE(QFile::exists(path("pwned")));
    QFile::remove(path("args.txt"));
    // StartCopy gets the same pairs, trimmed as the script has them, so both must record identical
    // argument lists.
    for (const DirPair& pair : pairs)
        StartCopy(pair.Source.trimmed(), pair.Destination);
    EXPECT_EQ(fromScript, invocations());
    EXPECT_EQ(fromScript[1].mid(0, 2), QStringList({path("zwei mit Blank"), path("ziel/zwei mit Blank")}));
    // The last three arguments are the parameters split as a command line would split them. The
    // quoted /XF part stays one argument without its double quotes, while single quotes are kept
    // as plain characters.
    EXPECT_EQ(fromScript[1].mid(fromScript[1].size() - 3),
              QStringList({"/NP", "/XF:mein $(touch " + path("pwned") + ") file", "'x'"}));
}

// The versions folder reaches the engine as one argument with its days, from
// the script as from the copy run.
TEST_F(ScriptExport, VersionsSwitchesReachTheScriptAndTheRunAlike)
{
    ASSERT_TRUE(QDir(temp.path()).mkpath("quelle"));
    edit([&](ProjectSettings& s) {
        s.CopySource = path("quelle");
        s.CopyDestination = path("ziel");
        s.RobocopyVersionsFolder = path("alte Versionen");
        s.RobocopyVersionsDays = 7;
    });
    ASSERT_TRUE(SaveRobocopyBatch(path("versionen.sh")));
    const QList<QStringList> fromScript = runScript(path("versionen.sh"));
    ASSERT_EQ(fromScript.size(), 1);
    // The /VERSIONS: switch and the folder path with its blank form a single argument.
    EXPECT_TRUE(fromScript[0].contains("/VERSIONS:" + path("alte Versionen"))) << fromScript[0].join('|').toStdString();
    EXPECT_TRUE(fromScript[0].contains("/VERSIONDAYS:7")) << fromScript[0].join('|').toStdString();
    QFile::remove(path("args.txt"));
    StartCopy(path("quelle"), path("ziel"));
    EXPECT_EQ(fromScript, invocations());
}

TEST_F(ScriptExport, LastSourceDirectoryIsAppendedWhenAsked)
{
    ASSERT_TRUE(QDir(temp.path()).mkpath("Daten/Fotos"));
    for (const bool append : {true, false}) {
        edit([&](ProjectSettings& s) {
            s.CopySource = path("Daten/Fotos/");
            // The destination has no trailing slash in one pass and has one in the other. The
            // check shows both forms end without it.
            s.CopyDestination = append ? path("Backup") : path("Backup/");
            s.RobocopyAddLastSourceSubDirToDestDir = append;
        });
        ASSERT_TRUE(SaveRobocopyBatch(path("one.sh")));
        const QList<QStringList> fromScript = runScript(path("one.sh"));
        ASSERT_EQ(fromScript.size(), 1);
        // The source's last directory, Fotos, is added to the destination only when asked. The
        // source's trailing slash is dropped either way.
        EXPECT_EQ(fromScript[0].mid(0, 2),
                  QStringList({path("Daten/Fotos"), append ? path("Backup/Fotos") : path("Backup")}));
    }
}

TEST_F(ScriptExport, SelfScriptNeedsAProjectFile)
{
    appState().AutoMode = false;
    // Without a project file the save fails and nothing is written.
    EXPECT_FALSE(SaveSelfBatch(path("self.sh")));
    EXPECT_FALSE(QFile::exists(path("self.sh")));
    EXPECT_EQ(console.messages, QStringList{"Tralvisync: Speichern Sie zuerst die Einstellungen als Projektdatei."});

    appState().ProjectFile = "/jobs/Nacht mit Blank.prj";
    ASSERT_TRUE(SaveSelfBatch(path("self.sh")));
    const QStringList lines = scriptLines("self.sh");
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "#!/bin/sh");
    EXPECT_EQ(lines[1], "#        ***********************************************");
    EXPECT_EQ(lines[4], lines[1]);
    // The program path and each argument are quoted as one word each, so the project path keeps
    // its blank.
    EXPECT_EQ(lines[6], ShellQuote(ProgramPath()) + " '/AUTO' '/P:/jobs/Nacht mit Blank.prj'");
    EXPECT_TRUE(QFileInfo(path("self.sh")).isExecutable());
}

// Saving replaces the target through a rename: over a device node or a FIFO
// that would put a regular file in its place (as root, /dev/null). Such a
// target is refused with a message and stays what it is.
TEST_F(ScriptExport, ScriptsAndProjectsAreNotSavedOverWhatIsNoRegularFile)
{
    appState().AutoMode = false;
    appState().ProjectFile = path("job.prj");
    const QString device = path("null");
    const QString fifo = path("fifo");
    ASSERT_TRUE(MakeFifo(fifo));
    // Each target is paired with the kind FileKind reports for it: 'p' for a FIFO, 'd' for a
    // directory, 'c' for a character device.
    QList<std::pair<QString, char>> targets = {{fifo, 'p'}, {temp.path(), 'd'}};
    // The device is added only if MakeNullDevice succeeds, so the test still runs where no device
    // node can be made.
    if (MakeNullDevice(device))
        targets.prepend({device, 'c'});
    const QList<std::pair<const char*, bool (*)(const QString&)>> saves = {
        {"robocopy script", SaveRobocopyBatch}, {"self script", SaveSelfBatch}, {"project", SaveProject}};
    for (const auto& target : targets) {
        for (const auto& save : saves) {
            console.messages.clear();
            EXPECT_FALSE(save.second(target.first)) << save.first;
            // The target keeps its kind after the refused save.
            EXPECT_EQ(FileKind(target.first), target.second) << save.first;
            EXPECT_EQ(console.messages,
                      QStringList{"Tralvisync: \"" + target.first
                                  + "\" ist keine reguläre Datei (z. B. ein Gerät, eine FIFO oder ein Verzeichnis) "
                                    "und wird nicht überschrieben."})
                << save.first;
        }
    }
    EXPECT_EQ(appState().ProjectFile, path("job.prj")) << "a refused save names no new project file";
}
}
