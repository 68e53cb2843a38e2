/*
 * Runs the built program as a separate process with command-line options and checks its exit code,
 * standard output and error output. The update check is pointed at a local UpdateServer through
 * environment variables. The task options work on a crontab object whose table the tests set
 * beforehand and read back afterwards. TaskLine over NewTask gives each expected task line, and
 * TaskOptionTest gives each test a fresh directory holding a minimal project.
 */
#include "CrontabStandIn.h"

#include "update/CronTable.h"
#include "update/ScheduledTask.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
struct ProgramResult {
    // A default exitCode of -1 marks a run that did not finish in time.
    int exitCode = -1;
    QString out, err;
};

const QString program = QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/tralvisync");

// Runs the built program without a display, with the environment of the test.
ProgramResult runProgram(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both display variables are removed from the copied environment, so the options have to work
    // without any window.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // After 60 seconds the process is killed and reaped, and a default result with exit code -1 is
    // returned.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(CheckUpdateOption, ExitsWithWhatItFound)
{
    UpdateServer server;
    ASSERT_TRUE(server.started());
    // The child process inherits these variables through the system environment that runProgram
    // copies.
    ScopedVariable url("TRALVISYNC_UPDATE_URL", server.url("/files/tralvisync.update").toUtf8());
    ScopedVariable caFile("TRALVISYNC_CA_FILE", TestKeys().certificate.toLocal8Bit());
    // The built program's own version is the project's.
    const struct {
        int status;
        QByteArray body;
        int exitCode;
        const char* output;
    } cases[] = {
        {200, "[UpdateInfos]\nNewVersion=" TRALVISYNC_VERSION "\nDownloadURL=https://127.0.0.1/s\n", 0,
         "Sie haben die aktuellste Version installiert.\n"},
        {200, "[UpdateInfos]\nNewVersion=99.1\nDownloadURL=https://127.0.0.1/s\nProgName=Tralvisync\n", 1,
         "Es liegt ein Update der Version 99.1 für Tralvisync vor: https://127.0.0.1/s\n"},
        {404, "[UpdateInfos]\nNewVersion=99.1\nDownloadURL=https://127.0.0.1/s\n", 2, ""},
        {200, "kein Inhalt", 2, ""},
    };
    for (const auto& c : cases) {
        // Each case reroutes the same path, so the program always asks for the same URL.
        server.route("/files/tralvisync.update", c.status, c.body);
        const ProgramResult result = runProgram({"--check-update"});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.body.constData() << result.err.toStdString();
        EXPECT_EQ(result.out, QString::fromUtf8(c.output));
        // The error text must appear exactly when the exit code is 2, and never in the other
        // cases.
        EXPECT_EQ(result.err.contains("konnten nicht abgerufen oder gelesen werden"), c.exitCode == 2)
            << result.err.toStdString();
    }
    // Only the information was ever asked for.
    for (const QString& request : server.requests())
        EXPECT_TRUE(request.startsWith("/files/tralvisync.update ")) << request.toStdString();
}

class TaskOptionTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        // A project with only an empty section is enough for the task options, which need the file
        // to exist.
        WriteFile(project, "[Robocopy]\n");
    }

    CrontabStandIn crontab;
    QTemporaryDir directory;
    // Initialised after directory because members are initialised in declaration order. The name
    // contains a space and a percent sign.
    const QString project = directory.filePath("Nacht 100%.prj");
};

TEST_F(TaskOptionTest, CreateWritesOneLineAndReplacesTheOldOne)
{
    // The MAILTO line does not belong to the program and must survive every change to the table.
    crontab.setTable("MAILTO=ich\n");
    ProgramResult result = runProgram({"--create-task", "/P:" + project, "--at", "02:30"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString line = TaskLine(*NewTask(program, project, QTime(2, 30)));
    EXPECT_EQ(result.out, line + "\n");
    EXPECT_EQ(crontab.table(), "MAILTO=ich\n" + line.toUtf8() + "\n");

    // Creating again with another time replaces the old line instead of adding a second one.
    result = runProgram({"--create-task", "/P:" + project, "--at", "23:05"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(crontab.table(), "MAILTO=ich\n" + TaskLine(*NewTask(program, project, QTime(23, 5))).toUtf8() + "\n");

    result = runProgram({"--delete-task", "/P:" + project});
    EXPECT_EQ(result.exitCode, 0);
    // Deleting prints the removed line, which starts with the cron fields for 23:05: minute 5,
    // hour 23.
    EXPECT_TRUE(result.out.startsWith("5 23 * * * ")) << result.out.toStdString();
    EXPECT_EQ(crontab.table(), "MAILTO=ich\n");
}

// The overrides given with --create-task are part of the task: cron runs the
// project with them, each one argument however it is written.
TEST_F(TaskOptionTest, TheTaskKeepsTheOverrides)
{
    // The project's own source does not exist, so the run below copies the file only if the /S:
    // override replaces that source.
    WriteFile(project, "[Email]\nEmailNotification=2\n[Robocopy]\nCopySource=/gibt/es/nicht\n");
    const QString source = directory.filePath("Quelle 50%");
    // Names with a space, a percent sign and single quotes check that each override stays one
    // argument inside the cron line.
    const QString destination = directory.filePath("Ziel 'b'");
    ASSERT_TRUE(QDir().mkpath(source));
    WriteFile(source + "/a.txt", "Inhalt\n");
    const QStringList overrides = {"/S:" + source, "/D:" + destination, "/L:" + directory.filePath("report.log"),
                                   "/R:" + directory.filePath("run.log"), "/B:Bericht 100% @SRC@"};
    const ProgramResult result = runProgram(QStringList{"--create-task", "/P:" + project, "--at", "02:30"} + overrides);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QString line = TaskLine(*NewTask(program, project, QTime(2, 30), overrides));
    EXPECT_EQ(result.out, line + "\n");
    EXPECT_EQ(crontab.table(), line.toUtf8() + "\n");

    // The stored line is run and its effects are checked: the file is copied, the run log names
    // the override source, and @SRC@ in the report text is replaced by the source path.
    RunLikeCron(line);
    EXPECT_EQ(ReadFile(destination + "/a.txt"), "Inhalt\n");
    EXPECT_TRUE(ReadFile(directory.filePath("run.log")).contains(" : START (\"" + source.toUtf8() + "\" => "));
    EXPECT_TRUE(ReadFile(directory.filePath("report.log")).contains("Bericht 100% " + source.toUtf8()));
}

// Two projects of the same file name in different directories, their tasks
// made by two programs at the same moment: both tasks stay, and so does a
// foreign line that ends in their marker.
TEST_F(TaskOptionTest, TwoProjectsOfOneNameMadeAtOnceKeepATaskEach)
{
    QDir(directory.path()).mkpath("a");
    QDir(directory.path()).mkpath("b");
    const QStringList projects = {directory.filePath("a/nacht.prj"), directory.filePath("b/nacht.prj")};
    for (const QString& path : projects)
        WriteFile(path, "[Robocopy]\n");
    // This line carries the same marker as the first project's task, so matching on the marker
    // alone cannot tell it apart from that task.
    const QByteArray foreign = "MAILTO=admin@example.org " + TaskMarker(TaskName(projects[0])).toUtf8() + "\n";
    crontab.slowDown();
    // Each round starts from the same foreign table and runs both processes against each other
    // again.
    for (int round = 0; round < 3; ++round) {
        crontab.setTable(foreign);
        QProcess first, second;
        first.start(program, {"--create-task", "/P:" + projects[0], "--at", "01:00"});
        second.start(program, {"--create-task", "/P:" + projects[1], "--at", "02:00"});
        ASSERT_TRUE(first.waitForFinished(60000) && second.waitForFinished(60000));
        EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        const QByteArray lineA = TaskLine(*NewTask(program, projects[0], QTime(1, 0))).toUtf8() + "\n";
        const QByteArray lineB = TaskLine(*NewTask(program, projects[1], QTime(2, 0))).toUtf8() + "\n";
        const QByteArray table = crontab.table();
        // Either order is accepted, because which process finishes its change last is not fixed.
        EXPECT_TRUE(table == foreign + lineA + lineB || table == foreign + lineB + lineA) << "round " << round << "\n"
                                                                                            << table.toStdString();
    }

    // Deleting the first project's task removes only its own line and leaves the foreign line and
    // the second task.
    const ProgramResult deleted = runProgram({"--delete-task", "/P:" + projects[0]});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    EXPECT_EQ(crontab.table(), foreign + TaskLine(*NewTask(program, projects[1], QTime(2, 0))).toUtf8() + "\n");
}

TEST_F(TaskOptionTest, FailuresEndWithAMessageAndANonZeroStatus)
{
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--create-task", "/P:" + directory.filePath("fehlt.prj")}, "wurde nicht gefunden"},
        {{"--create-task"}, "/P:<Datei>"},
        {{"--delete-task"}, "/P:<Datei>"},
        {{"--create-task", "/P:" + project, "--at", "25:00"}, "--at"},
    };
    // Each failing call must exit non-zero with a message naming the problem. None of them may
    // create the crontab.
    for (const auto& c : cases) {
        const ProgramResult result = runProgram(c.arguments);
        EXPECT_NE(result.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    }
    EXPECT_FALSE(crontab.exists());

    // The refusal text the crontab gives has to reach the program's error output as it is.
    crontab.refuseWrites("crontab: Zugriff verweigert");
    const ProgramResult refused = runProgram({"--create-task", "/P:" + project});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("crontab: Zugriff verweigert")) << refused.err.toStdString();

    // Pointing the crontab variable at a path that does not exist makes deleting fail, with that
    // path named in the message.
    ScopedVariable missing("TRALVISYNC_CRONTAB", "/nonexistent/crontab");
    const ProgramResult absent = runProgram({"--delete-task", "/P:" + project});
    EXPECT_NE(absent.exitCode, 0);
    EXPECT_TRUE(absent.err.contains("/nonexistent/crontab")) << absent.err.toStdString();
}
}
