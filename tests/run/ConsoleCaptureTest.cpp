/*
 * Runs the fake copy tool through RunCaptured and checks what the line and idle callbacks receive,
 * the exit codes, and how a stop request is handled. Each test writes a script with the RunTest
 * fixture's scriptTool; the tool reads one command per line, such as out, sleep, exit, stdin and
 * repeat, and expands escapes like \n in its output text. Capture records what the callbacks saw.
 * Negative results stand for a start failure (-1), a missing line callback (-2) and termination
 * after a stop (-3).
 */
#include "run/ConsoleCapture.h"

#include "RunTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString tool = QStringLiteral(FAKE_COPY_TOOL);

// What the callbacks saw.
struct Capture {
    // Only non-empty lines are kept; the callback is also called with an empty line to poll for a
    // stop request, and polls counts those calls.
    QStringList lines; // non-empty lines
    int polls = 0;
    int idles = 0;
    qsizetype longest = 0;
    qsizetype characters = 0;
    bool keepLines = true;
    QString cancelAt; // set the cancel flag on this line

    // The callbacks capture this, so the Capture must outlive the RunCaptured call.
    OutputLineCallback lineCallback()
    {
        return [this](const QString& line, bool& cancel) {
            if (line.isEmpty()) {
                ++polls;
                return;
            }
            longest = qMax(longest, line.size());
            characters += line.size();
            if (keepLines)
                lines.append(line);
            // Setting cancel asks RunCaptured to stop the program.
            if (line == cancelAt)
                cancel = true;
        };
    }
    IdleCallback idleCallback()
    {
        return [this] { ++idles; };
    }
};

class ConsoleCapture : public RunTest {
protected:
    int run(Capture& capture, const QString& parameters = QString(), bool useInputPipe = false)
    {
        // The program starts in the temporary directory; useInputPipe decides whether its stdin is
        // a pipe the runner can write to.
        return RunCaptured(tool, parameters, temp.path(), useInputPipe, capture.idleCallback(),
                           capture.lineCallback());
    }
};

TEST_F(ConsoleCapture, CutsLinesAtEveryKindOfBreak)
{
    struct Case {
        const char* name;
        QString script;
        QStringList lines;
        int exitCode;
    };
    // CR LF, a lone CR and a CR after CR LF each end one line without making an empty one, and a
    // last line without a break is still delivered. Code page 850 and UTF-8 bytes both come back
    // as the same umlauts, and arbitrary bytes still give one line.
    const QList<Case> cases = {
        {"LF", "out a\\nb\\n\nexit 1", {"a", "b"}, 1},
        {"CR LF", "out a\\r\\nb\\r\\n\nexit 3", {"a", "b"}, 3},
        {"CR LF CR", "out a\\r\\n\\rb\\r\\n\\r", {"a", "b"}, 0},
        {"lone CR", "out 10%\\r20%\\r\\n", {"10%", "20%"}, 0},
        {"unterminated last line", "out a\\nlast", {"a", "last"}, 0},
        {"only an unterminated line", "out x", {"x"}, 0},
        {"nothing at all", "exit 16", {}, 16},
        {"code page 850", "out Gr\\x94\\xe1e \\x84\\x81 \\x8e\\x99\\x9a\\n", {"Größe äü ÄÖÜ"}, 0},
        {"UTF-8", "out Gr\\xc3\\xb6\\xc3\\x9fe\\n", {"Größe"}, 0},
        {"binary bytes", "out \\x01\\x02\\xff\\xfe\\n", {QString::fromUtf8("\x01\x02\u00A0\u25A0")}, 0},
        {"slow output", "out a\\n\nsleep 100\nout b\\n\nsleep 100\nout c", {"a", "b", "c"}, 0},
    };
    for (const Case& c : cases) {
        scriptTool(c.script);
        Capture capture;
        EXPECT_EQ(run(capture), c.exitCode) << c.name;
        EXPECT_EQ(capture.lines, c.lines) << c.name;
        // Polling happens even when the program prints nothing.
        EXPECT_GT(capture.polls, 0) << c.name;
    }
}

TEST_F(ConsoleCapture, PollsAndCallsIdleWhileTheProgramIsSilent)
{
    scriptTool("out a\\n\nsleep 300\nout b\\n");
    Capture capture;
    EXPECT_EQ(run(capture), 0);
    EXPECT_EQ(capture.lines, QStringList({"a", "b"}));
    // During the sleep the idle callback runs more than once, and the line callback is polled more
    // often still.
    EXPECT_GT(capture.idles, 1);
    EXPECT_GT(capture.polls, capture.idles);
}

TEST_F(ConsoleCapture, PassesTheArgumentsAsTheSplitterGivesThem)
{
    const QString argsFile = path("args.txt");
    // The tool writes its argument count and arguments to this file, showing that $(id) and ;
    // reach it literally rather than through a shell.
    qputenv("FAKE_COPY_ARGS", QFile::encodeName(argsFile));
    Capture capture;
    EXPECT_EQ(run(capture, R"("/a b" "c\"d" /X:1 $(id) ;)"), 0);
    EXPECT_EQ(readFile(argsFile), QByteArray("argc=5\n/a b\nc\"d\n/X:1\n$(id)\n;\n"));
}

TEST_F(ConsoleCapture, ReportsProgramsThatCannotStart)
{
    writeFile(path("not-executable"), "#!/bin/sh\n");
    // A missing file, a directory and a script without execute permission all give -1 without any
    // poll.
    const QStringList commands = {path("missing"), temp.path(), path("not-executable")};
    for (const QString& command : commands) {
        Capture capture;
        EXPECT_EQ(RunCaptured(command, QString(), temp.path(), false, {}, capture.lineCallback()), -1)
            << command.toStdString();
        EXPECT_EQ(capture.polls, 0);
    }
    // Without a line callback the result is -2, even for a working tool.
    EXPECT_EQ(RunCaptured(tool, QString(), temp.path(), false, {}, {}), -2);
}

TEST_F(ConsoleCapture, BareNameIsTakenFromTheCurrentDirectoryNotFromPath)
{
    // "sh" exists in PATH, but not in the current directory.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    Capture capture;
    // A name without a directory is looked for in the current directory only, so sh is not found
    // even though it is on PATH.
    const int result = RunCaptured("sh", "-c \"echo started\"", temp.path(), false, {}, capture.lineCallback());
    QDir::setCurrent(previous);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(capture.lines.isEmpty());
}

TEST_F(ConsoleCapture, StopWithoutInputPipeTerminatesAtOnce)
{
    scriptTool("out started\\n\nsleep 20000\nout never\\n");
    Capture capture;
    capture.cancelAt = "started";
    // Without an input pipe, a stop terminates the program at once: the result is -3, and the
    // later output never arrives.
    EXPECT_EQ(run(capture), -3);
    EXPECT_EQ(capture.lines, QStringList({"started"}));
}

TEST_F(ConsoleCapture, StopWithInputPipeSendsEightCtrlCFirst)
{
    struct Case {
        const char* name;
        QString afterInput;
        int exitCode;
    };
    const QList<Case> cases = {
        {"ends by itself after Ctrl+C", "exit 7", 7},
        {"keeps running and is terminated", "sleep 20000", -3},
    };
    for (const Case& c : cases) {
        const QString received = path("stdin.bin");
        QFile::remove(received);
        // The tool records its stdin for a while and then either exits with 7, which RunCaptured
        // returns, or keeps sleeping and is terminated with -3. In both cases it must have
        // received exactly eight 0x03 bytes.
        scriptTool("out started\\n\nstdin " + received + " 10000\n" + c.afterInput + "\n");
        Capture capture;
        capture.cancelAt = "started";
        EXPECT_EQ(run(capture, QString(), true), c.exitCode) << c.name;
        EXPECT_EQ(readFile(received), QByteArray(8, '\x03')) << c.name;
    }
}

TEST_F(ConsoleCapture, StandardInputIsEmptyWithoutInputPipe)
{
    const QString received = path("stdin.bin");
    // Without a pipe the tool's stdin read ends with nothing: the file is created empty, and exit
    // code 2 comes through.
    scriptTool("stdin " + received + " 10000\nexit 2\n");
    Capture capture;
    EXPECT_EQ(run(capture), 2);
    EXPECT_TRUE(QFileInfo::exists(received));
    EXPECT_EQ(readFile(received), QByteArray());
}

TEST_F(ConsoleCapture, DeliversLargeOutputCompleteAndInOrder)
{
    // 200000 CR LF lines plus a final one check that nothing is lost or reordered under heavy
    // output.
    scriptTool("repeat 200000 Datei kopiert: /quelle/verzeichnis/datei.txt 100%\\r\\n\nout Ende\\r\\n");
    Capture capture;
    EXPECT_EQ(run(capture), 0);
    ASSERT_EQ(capture.lines.size(), 200001);
    EXPECT_EQ(capture.lines.first(), "Datei kopiert: /quelle/verzeichnis/datei.txt 100%");
    EXPECT_EQ(capture.lines.last(), "Ende");
}

TEST_F(ConsoleCapture, HugeOutputWithoutLineBreakArrivesInBoundedPieces)
{
    constexpr qsizetype total = 100'000'000;
    scriptTool(QStringLiteral("repeat %1 x\n").arg(total));
    Capture capture;
    // Lines are not kept, to avoid storing 100 million characters; only the total and the longest
    // piece are tracked.
    capture.keepLines = false;
    EXPECT_EQ(run(capture), 0);
    EXPECT_EQ(capture.characters, total);
    // With no line break at all, the output is still handed over in pieces no longer than
    // CaptureMaxLineBytes, and their lengths add up to the whole.
    EXPECT_LE(capture.longest, CaptureMaxLineBytes);
}
}
