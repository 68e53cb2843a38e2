// The program on a machine that two users share, each a real user id: the
// user who runs a job and another one who tries to read its report or to
// make it write somewhere else. The job runs as user 65533 (no name needed),
// the other user is 65534; both are set in the child process as setpriv
// does (groups, group, user).
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t runner = 65533;
constexpr uid_t other = 65534;

void becomeUser(uid_t user)
{
    const gid_t group = gid_t(user);
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
        ::_exit(121);
}

// A shell command as the other user; true when it succeeded.
bool asOtherUser(const QString& command)
{
    QProcess shell;
    shell.setChildProcessModifier([] { becomeUser(other); });
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    return shell.waitForFinished(10000) && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SharedMachine : public ::testing::Test {
protected:
    Workspace workspace;
    // The runner's own folder: project, trees, state and runtime directory.
    const QString home = workspace.path(QStringLiteral("home"));
    const QString projectPath = home + QStringLiteral("/job.prj");
    const QString stateHome = home + QStringLiteral("/state");
    const QString runtime = home + QStringLiteral("/run");
    // The fallback runtime directory of the runner, as another user can make it.
    const QString fallbackRuntime = QStringLiteral("/tmp/tralvisync-%1").arg(runner);

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to run as two other users";
        // The workspace is root's (0700): both users may pass through it.
        ASSERT_EQ(::chmod(QFile::encodeName(workspace.path(QString())).constData(), 0755), 0);
        QDir(fallbackRuntime).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QDir().mkpath(runtime));
        MakeSourceTree(home + QStringLiteral("/quelle"), QStringLiteral("geteilt"));
    }

    void TearDown() override { QDir(fallbackRuntime).removeRecursively(); }

    ProjectFile project(const QString& reportLog) const
    {
        ProjectFile project;
        project.set(QStringLiteral("Email"), QStringLiteral("EmailNotification"), QStringLiteral("2"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), home + QStringLiteral("/quelle"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), home + QStringLiteral("/ziel"))
            .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), reportLog);
        return project;
    }

    // Hands the runner's folder over (owner, 0700 for the runtime directory).
    void handOver() const
    {
        ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(runner), home}), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    }

    // An unattended run of the project as the runner.
    ProgramResult runAsRunner(const QMap<QString, QString>& environment) const
    {
        QMap<QString, QString> variables = {{QStringLiteral("XDG_STATE_HOME"), stateHome},
                                            {QStringLiteral("XDG_RUNTIME_DIR"), runtime},
                                            {QStringLiteral("HOME"), home}};
        for (auto it = environment.begin(); it != environment.end(); ++it)
            variables.insert(it.key(), it.value());
        QProcess process;
        process.setChildProcessModifier([] { becomeUser(runner); });
        workspace.start(process, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath}, variables);
        return Workspace::finish(process);
    }
};

// A project that an earlier version saved with its default report log in
// the private temporary directory, which the other user has made first
// (0777): the log goes to the runner's state directory instead, and the run
// lock to the runtime directory; the other user can read neither.
TEST_F(SharedMachine, AFormerDefaultReportLogGoesToTheRunnersStateDirectory)
{
    ASSERT_TRUE(asOtherUser(QStringLiteral("mkdir -m 0777 %1 && chmod 0777 %1").arg(fallbackRuntime)));
    project(fallbackRuntime + QStringLiteral("/Tralvisync-Report.log")).save(projectPath);
    handOver();

    const ProgramResult result = runAsRunner({});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    EXPECT_TRUE(QDir(fallbackRuntime).isEmpty()) << "written into the other user's directory";
    const QString report = stateHome + QStringLiteral("/tralvisync/Tralvisync-Report.log");
    EXPECT_TRUE(ReadBytes(report).contains("Robocopy-Rückgabewert")) << result.describe();
    EXPECT_FALSE(asOtherUser(QStringLiteral("cat %1 >/dev/null").arg(report)));
    EXPECT_FALSE(QDir(runtime + QStringLiteral("/tralvisync")).entryList({QStringLiteral("projekt-*.lock")}).isEmpty());
}

// Without a runtime directory of the runner's own, the lock's fallback in
// /tmp is another user's (0777): the run stops before copying, names the
// directory, and writes nothing into it.
TEST_F(SharedMachine, AnotherUsersFallbackRuntimeDirectoryStopsTheRun)
{
    ASSERT_TRUE(asOtherUser(QStringLiteral("mkdir -m 0777 %1 && chmod 0777 %1").arg(fallbackRuntime)));
    project(QString()).save(projectPath);
    handOver();

    const ProgramResult result = runAsRunner({{QStringLiteral("XDG_RUNTIME_DIR"), QString()}});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 2) << result.describe();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Das Verzeichnis \"%1\" gehört einem anderen Benutzer.").arg(fallbackRuntime)))
        << result.describe();
    EXPECT_TRUE(QDir(fallbackRuntime).isEmpty()) << "written into the other user's directory";
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/ziel"))) << "copied without the lock";
}

// A report log appended to in a directory that everyone may write into,
// where the other user has planted a link to a file of the runner's: the
// link is not followed, the file keeps its content, and the failure counts.
TEST_F(SharedMachine, ALinkPlantedForTheReportLogIsNotFollowed)
{
    const QString shared = workspace.path(QStringLiteral("offen"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString precious = home + QStringLiteral("/wichtig.txt");
    writeBytes(precious, "wertvoll\n");
    const QString reportLog = shared + QStringLiteral("/report.log");
    ASSERT_TRUE(asOtherUser(QStringLiteral("ln -s %1 %2").arg(precious, reportLog)));
    project(reportLog).set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyAppendLog"), QStringLiteral("1")).save(projectPath);
    handOver();

    const ProgramResult result = runAsRunner({});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 8) << result.describe();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Die Report-Log-Datei \"%1\" konnte nicht geschrieben werden").arg(reportLog)))
        << result.describe();
    EXPECT_EQ(ReadBytes(precious), QByteArray("wertvoll\n"));
}

// A project saved by one user with this build's defaults and run by another:
// the saved file names neither this build's copy tool nor the saver's report
// log, so the runner's run uses its own defaults and succeeds.
TEST_F(SharedMachine, AProjectSavedByOneUserRunsWithTheDefaultsOfAnother)
{
    const ProgramResult saved = workspace.run({QStringLiteral("--save-project"), projectPath,
                                               QStringLiteral("/S:") + home + QStringLiteral("/quelle"),
                                               QStringLiteral("/D:") + home + QStringLiteral("/ziel")},
                                              {{QStringLiteral("XDG_STATE_HOME"), workspace.path(QStringLiteral("root-state"))}});
    ASSERT_TRUE(saved.finished) << saved.describe();
    ASSERT_EQ(saved.exitCode, 0) << saved.describe();
    const QByteArray text = ReadBytes(projectPath);
    EXPECT_TRUE(text.contains("RobocopyPath=\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("RobocopyLogfile=\r\n")) << text.toStdString();
    handOver();

    const ProgramResult result = runAsRunner({});
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    EXPECT_TRUE(QFileInfo::exists(stateHome + QStringLiteral("/tralvisync/Tralvisync-Report.log"))) << result.describe();
    EXPECT_EQ(ReadTree(home + QStringLiteral("/ziel")), ReadTree(home + QStringLiteral("/quelle")));
}
}

namespace {
// A relative /P: is the shell's for every user, root included, whose
// program directory is writable: the project just saved is the one exported.
TEST(RelativeProjectName, IsTakenFromTheCurrentDirectoryAlsoForRoot)
{
    const Workspace workspace;
    const ProgramResult saved = workspace.run({QStringLiteral("--save-project"), QStringLiteral("neu.prj"),
                                               QStringLiteral("/S:") + workspace.path(QStringLiteral("quelle")),
                                               QStringLiteral("/D:") + workspace.path(QStringLiteral("ziel"))});
    ASSERT_EQ(saved.exitCode, 0) << saved.describe();
    const ProgramResult exported =
        workspace.run({QStringLiteral("--export-self-script"), QStringLiteral("s.sh"), QStringLiteral("/P:neu.prj")});
    ASSERT_EQ(exported.exitCode, 0) << exported.describe();
    EXPECT_TRUE(ReadBytes(workspace.path(QStringLiteral("s.sh"))).contains(("/P:" + workspace.path(QStringLiteral("neu.prj"))).toUtf8()))
        << ReadBytes(workspace.path(QStringLiteral("s.sh"))).toStdString();
}
}
