/*
 * Runs a trial with the preview switch for many ways of setting up logging, waiting and
 * monitoring, and checks that each prints the same planned result and changes nothing in the
 * workspace. The fixture creates seven three-byte source files, three three-byte extras in the
 * destination, an old report log and a job file, then saves a project built from one case's
 * options and extra parameters. snapshot records every entry under the workspace by lstat and
 * content before and after the run, and changes lists any difference. Each case also names the
 * single "Hinweis:" line it expects, or none.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {
// Everything below `root` as lstat and the bytes see it, root included:
// kind and mode, size, content, mtime and ctime to the nanosecond.
std::map<std::string, std::string> snapshot(const QString& rootPath)
{
    namespace fs = std::filesystem;
    // Paths are compared as encoded bytes; each key drops this root prefix, so both snapshots
    // share keys.
    const std::string root = QFile::encodeName(rootPath).toStdString();
    std::map<std::string, std::string> entries;
    const auto record = [&](const fs::path& path) {
        // lstat describes a link itself, so a link planted or changed by the run is seen without
        // following it.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return;
        std::ostringstream line;
        // Mode in octal, size, and both times to the nanosecond: ctime also catches metadata
        // changes that leave the content and mtime unchanged.
        line << std::oct << st.st_mode << std::dec << " size " << st.st_size << " mtime " << st.st_mtim.tv_sec << '.'
             << st.st_mtim.tv_nsec << " ctime " << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
        // Only regular files add their content; directories and links are described by their stat
        // values alone.
        if (S_ISREG(st.st_mode))
            line << " content " << ReadBytes(QFile::decodeName(path.c_str())).toStdString();
        // The root itself is recorded under the empty remainder of its path.
        entries[path.string().substr(root.size())] = line.str();
    };
    record(root);
    std::error_code error;
    // An error stops the walk instead of throwing; entries not yet reached are then absent in that
    // snapshot.
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        record(it->path());
    return entries;
}

std::string changes(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::string text;
    // For a run that wrote a new logs/run.log and touched report.log the text would be a "created"
    // line and a "changed" line; an empty string means no difference.
    for (const auto& [path, state] : after) {
        const auto was = before.find(path);
        if (was == before.end())
            text += "created " + path + "\n";
        else if (was->second != state)
            text += "changed " + path + ": " + was->second + " -> " + state + "\n";
    }
    // Entries present before but gone afterwards, such as a deleted extra, are reported as
    // removed.
    for (const auto& [path, state] : before)
        if (!after.count(path))
            text += "removed " + path + "\n";
    return text;
}

// One way a job may log, write, wait or watch; the trial's result is the same
// for all of them. `%W` in a value stands for the workspace.
struct TrialCase {
    const char* name;
    // Each pair is set under [Robocopy] after the fixed keys, so a case can override those.
    QList<std::pair<const char*, const char*>> options; // [Robocopy] keys of the project
    const char* extraParameters;                       // appended to the default " /NP /TEE"
    const char* note;                                  // a "Hinweis:" line expected, or empty
};

class TrialSwitches : public ::testing::TestWithParam<TrialCase> {
protected:
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    const QString logs = workspace.path(QStringLiteral("logs"));
    // Every case uses a freshly saved project at this path.
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));

    // Seven files to copy, three extras to delete, last night's report log.
    void SetUp() override
    {
        // The logs folder holds the fixed report and run logs, kept apart from source and
        // destination.
        ASSERT_TRUE(QDir().mkpath(source) && QDir().mkpath(destination) && QDir().mkpath(logs));
        for (int i = 1; i <= 7; ++i)
            write(source + QStringLiteral("/datei%1.txt").arg(i), "neu");
        for (int i = 1; i <= 3; ++i)
            write(destination + QStringLiteral("/alt%1.txt").arg(i), "alt");
        // An existing report log, so cases that log to it must show it unchanged after the trial.
        write(logs + QStringLiteral("/report.log"), "der Report der letzten Nacht\n");
        // A job file whose /LOG: would create aus-auftrag.log if it were honoured.
        write(logs + QStringLiteral("/auftrag.rcj"), "/LOG:" + QFile::encodeName(logs) + "/aus-auftrag.log\n");
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString expand(const char* text) const
    {
        // The workspace path ends with a separator, which is dropped, so "%W/logs/u.log" becomes
        // one slash-separated path.
        return QString::fromUtf8(text).replace(QStringLiteral("%W"), workspace.path(QString()).chopped(1));
    }

    void saveProject(const TrialCase& c) const
    {
        const QString robocopy = QStringLiteral("Robocopy");
        ProjectFile project;
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(robocopy, QStringLiteral("CopySource"), source)
            .set(robocopy, QStringLiteral("CopyDestination"), destination)
            .set(robocopy, QStringLiteral("RobocopyLogfile"), logs + QStringLiteral("/report.log"))
            .set(robocopy, QStringLiteral("RobocopyOverAllLogfile"), logs + QStringLiteral("/run.log"))
            .set(robocopy, QStringLiteral("RobocopyPurging"), QStringLiteral("1"))
            .set(robocopy, QStringLiteral("RobocopyParameter"), QStringLiteral(" /NP /TEE ") + expand(c.extraParameters));
        for (const auto& [key, value] : c.options)
            project.set(robocopy, QString::fromUtf8(key), expand(value));
        project.save(projectPath);
    }
};

TEST_P(TrialSwitches, ShowsWhatTheRunWouldDoAndWritesNothing)
{
    const TrialCase& c = GetParam();
    saveProject(c);
    // Taken after saving the project, so only the trial's own effects appear in the comparison.
    const auto before = snapshot(workspace.path(QString()));
    const ProgramResult result = workspace.run({QStringLiteral("--preview"), QStringLiteral("/P:") + projectPath});
    const auto after = snapshot(workspace.path(QString()));

    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    // Robocopy return 3 combines copied files (1) and extra files (2).
    EXPECT_TRUE(lines.contains(QStringLiteral("Paar 1: %1 => %2 (Robocopy-Rückgabewert 3)").arg(source, destination)))
        << result.describe();
    // Seven new files of three bytes each, 21 bytes; the three extras give 9.
    EXPECT_TRUE(lines.contains(QStringLiteral("Summe\tGesamt\tNeu\t7\t21"))) << result.describe();
    EXPECT_TRUE(lines.contains(QStringLiteral("Summe\tGesamt\tExtra\t3\t9"))) << result.describe();
    EXPECT_TRUE(lines.contains(QStringLiteral("Im Ziel würden 3 Dateien und 0 Verzeichnisse gelöscht.")))
        << result.describe();
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(lines.contains(QStringLiteral("Neu\t3\t%1/datei%2.txt").arg(source).arg(i))) << result.describe();
    const QStringList notes = lines.filter(QRegularExpression(QStringLiteral("^Hinweis: ")));
    // An empty note means the case expects no "Hinweis:" line at all; otherwise exactly the one
    // given, with %W expanded.
    if (*c.note)
        EXPECT_EQ(notes, QStringList{QStringLiteral("Hinweis: ") + expand(c.note)}) << result.describe();
    else
        EXPECT_TRUE(notes.isEmpty()) << result.describe();
    // The program's own temporary files and diagnostic log live elsewhere;
    // in the workspace nothing is created, written or touched.
    EXPECT_EQ(changes(before, after), "") << result.describe();
}

// Cases cover option keys and raw switches, logs in source, destination or logs, job files, saved
// jobs, run hours and monitoring; only the job-file and monitor cases expect a note, and /MON:0
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrialSwitches,
    ::testing::Values(
        TrialCase{"NoClassesOption", {{"RobocopyLogSuppressFileClasses", "1"}}, "", ""},
        TrialCase{"NoClasses", {}, "/NC", ""},
        TrialCase{"NoFileList", {}, "/NFL", ""},
        TrialCase{"NoFileOrDirectoryList", {}, "/NFL /NDL", ""},
        TrialCase{"NoSizesHeaderSummary", {{"RobocopyLogSuppressDirFileSize", "1"}}, "/njh /NJS /NS /ETA", ""},
        TrialCase{"NoLoggingOptions",
                  {{"RobocopyLogVerbose", "0"},
                   {"RobocopyLogExtra", "0"},
                   {"RobocopyLogListTimestamp", "0"},
                   {"RobocopyLogDisplayFullPathnames", "0"}},
                  "",
                  ""},
        TrialCase{"LogOfLastNight", {}, "/LOG:%W/logs/report.log", ""},
        TrialCase{"LogWithoutTee", {}, "/LOG:%W/logs/neu.log /NFL", ""},
        TrialCase{"AppendedLogInTheSource", {}, "/LOG+:%W/quelle/report.log", ""},
        TrialCase{"QuotedLogInTheDestination", {}, "\"/LOG:%W/ziel/mit Leerzeichen.log\" /TEE", ""},
        TrialCase{"UnicodeLogs", {}, "/UNILOG:%W/logs/u.log /UNILOG+:%W/logs/report.log /UNICODE", ""},
        TrialCase{"SavedJobAndRunHours", {}, "/SAVE:%W/logs/gespeichert /RH:0000-0001 /PF /LFSM /LFSM:10M", ""},
        TrialCase{"JobFile", {}, "/JOB:%W/logs/auftrag.rcj",
                  "Der Probelauf lässt /JOB:%W/logs/auftrag.rcj weg: was die Job-Datei vorgibt, zeigt er nicht."},
        TrialCase{"MonitorChanges", {}, "/MON:1",
                  "Der echte Lauf würde danach die Quelle weiter überwachen (/MON:1)."},
        TrialCase{"MonitorMinutes", {}, "/mot:1",
                  "Der echte Lauf würde danach die Quelle weiter überwachen (/mot:1)."},
        TrialCase{"MonitorOptions",
                  {{"RobocopyMonitorChanges", "3"}, {"RobocopyMonitorMinutes", "2"}},
                  "",
                  "Der echte Lauf würde danach die Quelle weiter überwachen (/MON:3 /MOT:2)."},
        TrialCase{"NoMonitorAtZero", {}, "/MON:0", ""}),
    [](const ::testing::TestParamInfo<TrialCase>& info) { return std::string(info.param.name); });
}
