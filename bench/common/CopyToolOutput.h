#pragma once

// What the output benchmarks share: a copy tool's output of 1,000,000 lines,
// the fake copy tool set up to print it, the copy run that captures it, and
// the clock and memory figures.
#include "project/ProjectModel.h"
#include "run/CopyRun.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>

namespace bench {
constexpr int toolLineCount = 1'000'000;
constexpr int toolLineBytes = 100; // including CR LF

// Line `i` of the tool's output, without its CR LF: a file list as the copy
// tool prints it.
inline QByteArray toolLine(int i)
{
    const QByteArray line = QByteArray("    Neue Datei  \t      4096\t/quelle/verzeichnis/unterverzeichnis/datei-")
                            + QByteArray::number(i).rightJustified(7, '0') + ".txt";
    return line.leftJustified(toolLineBytes - 2, ' ');
}

inline bool writeToolOutput(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 0; i < toolLineCount; ++i) {
        block += toolLine(i) + "\r\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

// Makes the fake copy tool print `toolOutput`; the script lies beside it.
inline bool scriptFakeCopyTool(const QString& toolOutput)
{
    const QString script = toolOutput + QStringLiteral(".script");
    QFile scriptFile(script);
    if (!scriptFile.open(QIODevice::WriteOnly) || scriptFile.write("file " + QFile::encodeName(toolOutput) + "\n") < 0)
        return false;
    qputenv("FAKE_COPY_SCRIPT", QFile::encodeName(script));
    return true;
}

// Points the project at the fake copy tool and a report log in `directory`.
inline void setUpCopyRun(const QString& copyTool, const QString& directory)
{
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        s.RobocopyPath = copyTool;
        s.RobocopyLogfile = directory + QStringLiteral("/report.log");
    });
}

// One copy run from `directory`/quelle; `directory`/quelle must exist.
inline void runCopy(const QString& directory)
{
    StartCopy(directory + QStringLiteral("/quelle"), directory + QStringLiteral("/ziel"));
}

inline double secondsOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// The copy run with standard output sent to `consoleFile`, as a scheduler
// that logs the program's output would see it; the seconds it took.
inline double timeCopyToConsoleFile(const QString& directory, const QString& consoleFile)
{
    std::fflush(stdout);
    const int savedStdout = ::dup(1);
    FILE* target = std::fopen(QFile::encodeName(consoleFile).constData(), "w");
    ::dup2(::fileno(target), 1);

    QElapsedTimer timer;
    timer.start();
    runCopy(directory);
    std::fflush(stdout);
    const double seconds = secondsOf(timer);

    ::dup2(savedStdout, 1);
    ::close(savedStdout);
    std::fclose(target);
    return seconds;
}

inline double millisecondsOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// `sh -c command`, timed.
inline double timeShell(const QString& command)
{
    QElapsedTimer timer;
    timer.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    shell.waitForFinished(-1);
    return secondsOf(timer);
}

// The best of three runs, so that a comparison does not flatter the program.
template <typename Measure>
double bestOfThree(Measure measure)
{
    double best = measure();
    for (int run = 1; run < 3; ++run)
        best = std::min(best, measure());
    return best;
}

// The peak resident memory of this process image. VmHWM, not ru_maxrss:
// Linux carries ru_maxrss over from the parent across fork and exec, so a
// child started by a benchmark would report the parent's peak.
inline double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0; // kB
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}
}
