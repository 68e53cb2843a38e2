// Project values written to change what runs: a control character in a path
// or list entry, a double quote in a name filter entry.
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Writes the bytes over any earlier content. The ASSERT_TRUE inside this void helper returns only
// from the helper, so a file that cannot be opened fails the test while the calling SetUp carries
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A source with a file, a destination with a file that a purge would delete.
class HostileValues : public ::testing::Test {
public:
    // Declared before the paths below because members are initialised in declaration order and
    // each path is built with workspace.path; moving it lower would call path on an object not yet
    // constructed.
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    // Exists only in the destination, so a purge of the destination would delete it; its survival
    // shows that the copy tool did not run.
    const QString keptFile = destination + QStringLiteral("/bleibt.txt");
    // Read line by line after each job to find the single refusal record.
    const QString runLog = workspace.path(QStringLiteral("run.log"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));

protected:
    // Removes the diagnostic log first so DebugLogTexts later returns only this run's lines;
    // neu.txt exists only in the source, so finding it in the destination shows that a copy
    // happened.
    void SetUp() override
    {
        QFile::remove(ProgramDebugLogPath());
        ASSERT_TRUE(QDir().mkpath(source));
        ASSERT_TRUE(QDir().mkpath(destination));
        writeFile(source + QStringLiteral("/neu.txt"), "neu\n");
        writeFile(keptFile, "bleibt\n");
    }
    // Removes the diagnostic log again so its lines do not carry over into the next test.
    void TearDown() override { QFile::remove(ProgramDebugLogPath()); }

    // Returned by value, so each test gets its own project with purging and diagnostic logging on
    // and may overwrite any key before saving it.
    ProjectFile purgingProject() const
    {
        ProjectFile project;
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination)
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), workspace.path(QStringLiteral("report.log")))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), runLog)
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPurging"), QStringLiteral("1"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyDebugLogging"), QStringLiteral("1"));
        return project;
    }
};

struct ControlCase {
    const char* name;
    const char* key;
    QString (*value)(const HostileValues&); // with the control character
    const char* setting;                  // as the message names it
    // The character code the refusal names, equal to the QChar value placed in the string, e.g. 27
    // for QChar(27).
    int code;
};

// Lets googletest print a case by its name; without it a failing case would be shown as raw bytes,
// function pointer included.
void PrintTo(const ControlCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControlCharacter : public HostileValues, public ::testing::WithParamInterface<ControlCase> {};

// Each setting is checked at three entry points in turn: the /AUTO job, the script export and the
// command print. Each must refuse with exit code 1 and leave no copy, script or command behind.
TEST_P(ControlCharacter, IsRefusedBeforeAnythingRunsOrIsExported)
{
    const ControlCase& c = GetParam();
    ProjectFile project = purgingProject();
    // Keys beginning with "Pair", such as "Pair0", go into the Robocopy-DirPairs section. Every
    // other key goes into the Robocopy section, where it replaces the value purgingProject set;
    // e.g. CopySource becomes the source, a NUL and "/anders".
    const QString section = QString::fromLatin1(c.key).startsWith(QLatin1String("Pair"))
                                ? QStringLiteral("Robocopy-DirPairs")
                                : QStringLiteral("Robocopy");
    project.set(section, QString::fromLatin1(c.key), c.value(*this)).save(projectPath);
    // For TabInAListEntry this becomes the message for setting "RobocopyExcludeFiles, Eintrag 2"
    // with code 9; the same text is expected in the run log, the diagnostic log and on standard
    // error.
    const QString problem = QStringLiteral("Die Einstellung \"%1\" enthält ein Steuerzeichen (Zeichencode %2)")
                                .arg(QString::fromUtf8(c.setting))
                                .arg(c.code);

    const ProgramResult job = workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath});
    // ASSERT rather than EXPECT: a process that did not finish has no meaningful exit code or
    // files to check.
    ASSERT_TRUE(job.finished) << job.describe();
    EXPECT_EQ(job.exitCode, 1) << job.describe();
    // A copy would have created neu.txt in the destination and the purge would have removed
    // bleibt.txt, so both files unchanged means the tool was never started.
    EXPECT_TRUE(QFile::exists(keptFile)) << "the copy tool ran";
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/neu.txt"))) << "the copy tool ran";
    // The refusal is the run log's only record; a run log whose own name is
    // refused is not written at all, neither under that name nor a shorter one.
    const QStringList records = ReadCrLfLines(runLog);
    if (QLatin1String(c.key) == QLatin1String("RobocopyOverAllLogfile")) {
        EXPECT_FALSE(QFile::exists(runLog));
        // Builds the refused name again from the same fixture paths, e.g. runLog followed by
        // QChar(127) and ".alt".
        EXPECT_FALSE(QFile::exists(c.value(*this)));
    } else {
        // Exactly one record; only its ending is compared, so whatever precedes " : FEHLER : " is
        // left free.
        ASSERT_EQ(records.size(), 1) << records.join('\n').toStdString();
        EXPECT_TRUE(records[0].endsWith(QStringLiteral(" : FEHLER : ") + problem
                                        + QStringLiteral("; der Kopiervorgang wird nicht gestartet. (1)")))
            << records[0].toStdString();
    }
    // The diagnostic log holds the refusal in every case, including the run log case, where no run
    // log exists at all.
    EXPECT_TRUE(DebugLogTexts().contains(problem + QStringLiteral("; der Kopiervorgang wird nicht gestartet. (1)")))
        << DebugLogTexts().join('\n').toStdString();

    const QString script = workspace.path(QStringLiteral("kopie.sh"));
    const ProgramResult exported =
        workspace.run({QStringLiteral("--export-robocopy-script"), script, QStringLiteral("/P:") + projectPath});
    // The export fails the same way: exit 1, exactly one line on standard error with the program's
    // prefix, and no script file.
    EXPECT_EQ(exported.exitCode, 1) << exported.describe();
    EXPECT_EQ(exported.err, QStringLiteral("Tralvisync: ") + problem + QStringLiteral("; das Skript wird nicht geschrieben.\n"));
    EXPECT_FALSE(QFileInfo::exists(script));

    const ProgramResult printed = workspace.run({QStringLiteral("--print-command"), QStringLiteral("/P:") + projectPath});
    EXPECT_EQ(printed.exitCode, 1) << printed.describe();
    // Standard output must be empty, so not even part of the command is printed before the
    // refusal.
    EXPECT_TRUE(printed.out.isEmpty()) << printed.describe();
    EXPECT_EQ(printed.err, problem + QStringLiteral("; der Befehl wird nicht ausgegeben.\n"));
}

// The name lambda turns each case's name into the test name, so the names must stay unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Settings, ControlCharacter,
    ::testing::Values(
        // The directory before the NUL exists: the tool would have purged it.
        ControlCase{"NulInTheSource", "CopySource",
                    [](const HostileValues& f) { return f.source + QChar(0) + QStringLiteral("/anders"); },
                    "CopySource", 0},
        ControlCase{"EscapeInTheDestination", "CopyDestination",
                    [](const HostileValues& f) { return f.destination + QChar(27) + QStringLiteral("x"); },
                    "CopyDestination", 27},
        ControlCase{"StartOfHeadingInAPairDestination", "Pair0",
                    [](const HostileValues& f) {
                        // The pair is source, ';' and destination; the control character comes
                        // after the ';', which is why the message names "Pair0, Ziel".
                        return f.source + QLatin1Char(';') + f.destination + QChar(1) + QStringLiteral("x");
                    },
                    "Pair0, Ziel", 1},
        ControlCase{"TabInAListEntry", "RobocopyExcludeFiles",
                    [](const HostileValues&) { return QStringLiteral("*.tmp;a\tb"); },
                    "RobocopyExcludeFiles, Eintrag 2", 9},
        // The engine's arguments would end at the NUL: "/XF a" instead.
        ControlCase{"NulInTheExtraParameters", "RobocopyParameter",
                    [](const HostileValues&) { return QStringLiteral("/XF a") + QChar(0) + QStringLiteral("b /NP"); },
                    "RobocopyParameter", 0},
        ControlCase{"DeleteInTheRunLog", "RobocopyOverAllLogfile",
                    [](const HostileValues& f) { return f.runLog + QChar(127) + QStringLiteral(".alt"); },
                    "RobocopyOverAllLogfile", 127}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// One command-line switch per case: switchText is its prefix, setting the project key it
// overrides, value builds the rest of the argument and code is the character code the message
// names.
struct OverrideCase {
    const char* name;
    const char* switchText;
    const char* setting;
    QString (*value)(const HostileValues&); // with the control character
    int code;
};

void PrintTo(const OverrideCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControlCharacterInAnOverride : public HostileValues, public ::testing::WithParamInterface<OverrideCase> {};

// An override from the command line with a control character is refused
// before the project is saved, a script exported or the job run: a newline
// would otherwise start another line of the script or the crontab.
TEST_P(ControlCharacterInAnOverride, IsRefusedBeforeAnythingIsSavedExportedOrRun)
{
    const OverrideCase& c = GetParam();
    // The saved project is clean; only the override carries the control character.
    purgingProject().save(projectPath);
    // A snapshot of the file's bytes, used to show that saving onto the same path left it
    // untouched.
    const QByteArray projectBefore = ReadBytes(projectPath);
    // E.g. "/S:" followed by the source, a newline and "/etc".
    const QString override = QString::fromLatin1(c.switchText) + c.value(*this);
    // The two-string arg fills %1 and %2, and the later int arg fills %3: for NewlineInTheSource
    // these are "/S:", "CopySource" and 10. One text serves all five commands.
    const QString problem = QStringLiteral("Der Schalter %1 (Einstellung \"%2\") enthält ein Steuerzeichen (Zeichencode %3); "
                                           "es wird nichts gespeichert, exportiert oder ausgeführt.\n")
                                .arg(QString::fromLatin1(c.switchText), QString::fromLatin1(c.setting))
                                .arg(c.code);
    const QString saved = workspace.path(QStringLiteral("neu.prj"));
    const QString script = workspace.path(QStringLiteral("auto.sh"));
    // Five entry points, the second saving over the project itself; the same override is appended
    // to each.
    const QList<QStringList> commands = {
        {QStringLiteral("--save-project"), saved, QStringLiteral("/P:") + projectPath, override},
        {QStringLiteral("--save-project"), projectPath, QStringLiteral("/P:") + projectPath, override},
        {QStringLiteral("--export-self-script"), script, QStringLiteral("/P:") + projectPath, override},
        {QStringLiteral("--create-task"), QStringLiteral("/P:") + projectPath, override},
        {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath, override},
    };
    for (const QStringList& command : commands) {
        // Every command, not only --create-task, runs with TRALVISYNC_CRONTAB set to /bin/false;
        // the expected result is still the refusal alone.
        const ProgramResult result = workspace.run(command, {{QStringLiteral("TRALVISYNC_CRONTAB"), QStringLiteral("/bin/false")}});
        ASSERT_TRUE(result.finished) << result.describe();
        // Exit code 2 for a refused override, where a refused project value in the cases above
        // ends with 1.
        EXPECT_EQ(result.exitCode, 2) << command.join(' ').toStdString() << "\n" << result.describe();
        // An exact comparison, so the refusal must be the only output on standard error.
        EXPECT_EQ(result.err, problem) << result.describe();
    }
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_FALSE(QFileInfo::exists(script));
    // Byte equality shows that the second command did not rewrite the project it was told to save
    // over.
    EXPECT_EQ(ReadBytes(projectPath), projectBefore);
    EXPECT_TRUE(QFile::exists(keptFile)) << "the copy tool ran";
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ControlCharacterInAnOverride,
    ::testing::Values(
        OverrideCase{"NewlineInTheSource", "/S:", "CopySource",
                     [](const HostileValues& f) { return f.source + QStringLiteral("\n/etc"); }, 10},
        OverrideCase{"EscapeInTheDestination", "/D:", "CopyDestination",
                     [](const HostileValues& f) { return f.destination + QChar(27) + QStringLiteral("x"); }, 27},
        OverrideCase{"NewlineInTheReportLog", "/L:", "RobocopyLogfile",
                     [](const HostileValues& f) { return f.workspace.path(QStringLiteral("a\nb.log")); }, 10},
        OverrideCase{"CarriageReturnInTheRunLog", "/R:", "RobocopyOverAllLogfile",
                     [](const HostileValues& f) { return f.runLog + QStringLiteral("\rx"); }, 13},
        OverrideCase{"NewlineInTheSubject", "/B:", "Subject",
                     [](const HostileValues&) { return QStringLiteral("Bericht\nBcc: x@example.org"); }, 10}),
    [](const ::testing::TestParamInfo<OverrideCase>& info) { return std::string(info.param.name); });

// A double quote in a name filter entry ends no quotes and starts no switch:
// the entry reaches the engine as one argument, and /PURGE, which the entry
// spells out, deletes nothing.
TEST_F(HostileValues, AQuoteInANameFilterEntryAddsNoSwitch)
{
    // The entry holds two double quotes with the text " /PURGE " between them.
    const QString entry = QStringLiteral("a\" /PURGE \"*");
    ProjectFile project = purgingProject();
    // Purging is turned off, so only a /PURGE that broke out of the entry could delete bleibt.txt.
    project.set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPurging"), QStringLiteral("0"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyIncludeFiles"), entry)
        .save(projectPath);

    const ProgramResult printed = workspace.run({QStringLiteral("--print-command"), QStringLiteral("/P:") + projectPath});
    EXPECT_EQ(printed.exitCode, 0) << printed.describe();
    // Each inner quote is printed escaped with a backslash and the whole entry is wrapped in one
    // pair of quotes, so it stays one argument after /IF.
    EXPECT_TRUE(printed.out.contains(QStringLiteral(" /R:0 /W:0 /IF \"a\\\" /PURGE \\\"*\"  /NP /TEE\n")))
        << printed.describe();

    const ProgramResult job = workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath});
    ASSERT_TRUE(job.finished) << job.describe();
    EXPECT_EQ(job.exitCode, 0) << job.describe();
    EXPECT_TRUE(QFile::exists(keptFile)) << job.describe();
    // neu.txt does not match the entry taken as a literal name, so the include filter lets nothing
    // through.
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/neu.txt"))) << "the filter let another name through";
}
}
