#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {
struct ProgramResult {
    int exitCode = -1;
    QString out, err;
};

// Runs the built program without a display, as a scheduler would.
ProgramResult runProgram(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TRALVISYNC_TEST_BIN_DIR "/tralvisync"), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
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
    const QString expectedTail = QStringLiteral("\"%1\" \"/ziel\" /V /X /TS /FP /ZB /COPY:DAT /S /E /R:0 /W:0  /NP /TEE\n")
                                     .arg(source.path());
    EXPECT_TRUE(result.out.endsWith(expectedTail)) << result.out.toStdString();
    EXPECT_TRUE(result.out.startsWith(QLatin1Char('"')));
}

TEST(PrintCommand, KeepsTheRootDirectory)
{
    const ProgramResult result = runProgram({QStringLiteral("--print-command"), QStringLiteral("/S:/"),
                                             QStringLiteral("/D:/ziel")});
    EXPECT_TRUE(result.out.contains(QStringLiteral(" \"/\" \"/ziel\" "))) << result.out.toStdString();
}

TEST(ScriptOptions, HelpAndVersionNeedNoDisplay)
{
    const ProgramResult help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("/AUTO")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("Rückgabewert")));
    const ProgramResult version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Tralvisync ")));
}

TEST(ScriptOptions, AnUnknownOptionFailsOnStandardError)
{
    const ProgramResult result = runProgram({QStringLiteral("--gibt-es-nicht")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains(QStringLiteral("--gibt-es-nicht")));
}
}
