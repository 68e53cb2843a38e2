// Captures a copy tool that prints 1,000,000 lines (about 100 MB) through the
// copy run (RunCaptured, the console front end writing to a file, the report
// log) and compares the time with `cat` of the same bytes into a file, both
// file to file and through a pipe. Prints the times, the ratios and the peak
// memory of this process.
#include "project/ProjectModel.h"
#include "run/CopyRun.h"
#include "support/AppState.h"
#include "support/ConsoleFrontEnd.h"
#include "support/FrontEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int lineCount = 1'000'000;
constexpr int lineBytes = 100; // including CR LF

bool writeToolOutput(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    for (int i = 0; i < lineCount; ++i) {
        QByteArray line = QByteArray("    Neue Datei  \t      4096\t/quelle/verzeichnis/unterverzeichnis/datei-")
                          + QByteArray::number(i).rightJustified(7, '0') + ".txt";
        block += line.leftJustified(lineBytes - 2, ' ') + "\r\n";
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

double secondsOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// `cat input > output`: file to file, which the kernel may copy without
// handing the bytes to a program at all.
double timeCatToFile(const QString& input, const QString& output)
{
    QElapsedTimer timer;
    timer.start();
    QProcess cat;
    cat.setStandardOutputFile(output);
    cat.start(QStringLiteral("cat"), {input});
    cat.waitForFinished(-1);
    return secondsOf(timer);
}

// `cat input | cat > output`: the bytes pass a pipe to a second program, as
// the copy tool's output passes a pipe to the capture.
double timeCatThroughPipe(const QString& input, const QString& output)
{
    QElapsedTimer timer;
    timer.start();
    QProcess producer;
    QProcess consumer;
    producer.setStandardOutputProcess(&consumer);
    consumer.setStandardOutputFile(output);
    producer.start(QStringLiteral("cat"), {input});
    consumer.start(QStringLiteral("cat"), QStringList());
    producer.waitForFinished(-1);
    consumer.waitForFinished(-1);
    return secondsOf(timer);
}

// The best of three runs, so that the comparison does not flatter the capture.
template <typename Measure>
double bestOfThree(Measure measure)
{
    double best = measure();
    for (int run = 1; run < 3; ++run)
        best = std::min(best, measure());
    return best;
}

// The copy run with standard output sent to `consoleFile`, as a scheduler
// that logs the program's output would see it.
double timeCapture(const QTemporaryDir& dir, const QString& consoleFile)
{
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
        s.RobocopyLogfile = dir.filePath(QStringLiteral("report.log"));
    });
    std::fflush(stdout);
    const int savedStdout = ::dup(1);
    FILE* target = std::fopen(QFile::encodeName(consoleFile).constData(), "w");
    ::dup2(::fileno(target), 1);

    QElapsedTimer timer;
    timer.start();
    StartCopy(dir.filePath(QStringLiteral("quelle")), dir.filePath(QStringLiteral("ziel")));
    std::fflush(stdout);
    const double seconds = secondsOf(timer);

    ::dup2(savedStdout, 1);
    ::close(savedStdout);
    std::fclose(target);
    return seconds;
}

// The report log and the console file must begin with the tool's output
// (the console file with LF for CR LF), or the figures mean nothing.
bool outputKeptWhole(const QString& toolOutput, const QTemporaryDir& dir)
{
    QFile tool(toolOutput), report(dir.filePath(QStringLiteral("report.log"))),
        console(dir.filePath(QStringLiteral("console.out")));
    if (!tool.open(QIODevice::ReadOnly) || !report.open(QIODevice::ReadOnly) || !console.open(QIODevice::ReadOnly))
        return false;
    QByteArray expected = tool.readAll();
    if (!report.readAll().startsWith(expected))
        return false;
    expected.replace("\r\n", "\n");
    return console.readAll().startsWith(expected);
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString toolOutput = dir.filePath(QStringLiteral("tool-output.txt"));
    const QString script = dir.filePath(QStringLiteral("tool-script.txt"));
    if (!dir.isValid() || !writeToolOutput(toolOutput) || !QDir(dir.path()).mkpath(QStringLiteral("quelle"))) {
        std::fprintf(stderr, "Die Testdaten konnten nicht angelegt werden.\n");
        return 1;
    }
    QFile scriptFile(script);
    scriptFile.open(QIODevice::WriteOnly);
    scriptFile.write("file " + QFile::encodeName(toolOutput) + "\n");
    scriptFile.close();
    qputenv("FAKE_COPY_SCRIPT", QFile::encodeName(script));

    ConsoleFrontEnd console;
    setFrontEnd(&console);
    appState().AutoMode = true;
    const double megabytesBefore = peakMegabytes();
    const double outputMegabytes = double(QFile(toolOutput).size()) / (1024.0 * 1024.0);

    const QString catOutput = dir.filePath(QStringLiteral("cat.out"));
    const double catFileSeconds = bestOfThree([&] { return timeCatToFile(toolOutput, catOutput); });
    const double catPipeSeconds = bestOfThree([&] { return timeCatThroughPipe(toolOutput, catOutput); });
    const double captureSeconds = timeCapture(dir, dir.filePath(QStringLiteral("console.out")));
    const double peak = peakMegabytes();
    const qsizetype lines = console.outputLineCount();
    setFrontEnd(nullptr);

    std::printf("Ausgabe des Kopierwerkzeugs: %d Zeilen, %.1f MiB (erfasst: %lld Zeilen)\n", lineCount,
                outputMegabytes, static_cast<long long>(lines));
    std::printf("cat Datei > Datei:           %.3f s (bestes von 3)\n", catFileSeconds);
    std::printf("cat Datei | cat > Datei:     %.3f s (bestes von 3)\n", catPipeSeconds);
    std::printf("Erfassung (Kopierlauf):      %.3f s\n", captureSeconds);
    std::printf("Verhältnis zu cat > Datei:   %.2f (Ziel: höchstens 2)\n", captureSeconds / catFileSeconds);
    std::printf("Verhältnis zu cat | cat:     %.2f (Ziel: höchstens 2)\n", captureSeconds / catPipeSeconds);
    std::printf("Report-Log und Konsole:      %s\n",
                outputKeptWhole(toolOutput, dir) ? "vollständig" : "FEHLERHAFT");
    std::printf("Spitzenspeicher:             %.1f MiB (vor dem Lauf %.1f MiB), %.2f x Ausgabe (Ziel: unter 3)\n",
                peak, megabytesBefore, peak / outputMegabytes);
    return 0;
}
