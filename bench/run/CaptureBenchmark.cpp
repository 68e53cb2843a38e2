// Captures a copy tool that prints 1,000,000 lines (about 100 MB) through the
// copy run (RunCaptured, the console front end writing to a file, the report
// log) and compares the time with `cat | tee` of the same bytes, which also
// passes them through a pipe into a log file and a console file. Prints the
// times, the ratio and the peak memory of this process.
#include "../common/CopyToolOutput.h"
#include "support/AppState.h"
#include "support/ConsoleFrontEnd.h"
#include "support/FrontEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {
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
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString toolOutput = dir.filePath(QStringLiteral("tool-output.txt"));
    if (!dir.isValid() || !bench::writeToolOutput(toolOutput) || !bench::scriptFakeCopyTool(toolOutput)
        || !QDir(dir.path()).mkpath(QStringLiteral("quelle"))) {
        std::fprintf(stderr, "Die Testdaten konnten nicht angelegt werden.\n");
        return 1;
    }

    ConsoleFrontEnd console;
    setFrontEnd(&console);
    appState().AutoMode = true;
    const double megabytesBefore = bench::peakMegabytes();
    const double outputMegabytes = double(QFile(toolOutput).size()) / (1024.0 * 1024.0);

    const QString teeCommand = QStringLiteral("cat '%1' | tee '%2' > '%3'")
                                   .arg(toolOutput, dir.filePath(QStringLiteral("tee.log")),
                                        dir.filePath(QStringLiteral("tee.out")));
    const double teeSeconds = bench::bestOfThree([&] { return bench::timeShell(teeCommand); });
    bench::setUpCopyRun(QStringLiteral(FAKE_COPY_TOOL), dir.path());
    const double captureSeconds = bench::timeCopyToConsoleFile(dir.path(), dir.filePath(QStringLiteral("console.out")));
    const double peak = bench::peakMegabytes();
    const qsizetype lines = console.outputLineCount();
    setFrontEnd(nullptr);

    std::printf("Ausgabe des Kopierwerkzeugs:    %d Zeilen, %.1f MiB (erfasst: %lld Zeilen)\n", bench::toolLineCount,
                outputMegabytes, static_cast<long long>(lines));
    std::printf("cat Datei | tee Log > Konsole:  %.3f s (bestes von 3)\n", teeSeconds);
    std::printf("Erfassung (Kopierlauf):         %.3f s\n", captureSeconds);
    std::printf("Verhältnis zu cat | tee:        %.2f (Ziel: höchstens 1.5)\n", captureSeconds / teeSeconds);
    std::printf("Report-Log und Konsole:         %s\n", outputKeptWhole(toolOutput, dir) ? "vollständig" : "FEHLERHAFT");
    std::printf("Spitzenspeicher:                %.1f MiB (vor dem Lauf %.1f MiB), %.2f x Ausgabe (Ziel: unter 3)\n",
                peak, megabytesBefore, peak / outputMegabytes);
    return 0;
}
