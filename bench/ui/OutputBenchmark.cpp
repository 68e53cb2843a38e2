// The live output of a copy tool that prints 1,000,000 lines (about 95 MiB),
// on the console and in the window, side by side with `cat | tee` of the same
// bytes; then what the window answers on that output after the run. Each
// figure is printed beside its goal.
//
// The console run and the window run each run in a process of their own
// (this program started again with "--console" or "--window"), so that each
// peak memory figure is that run's alone.
#include "../common/CopyToolOutput.h"
#include "support/AppState.h"
#include "support/ConsoleFrontEnd.h"
#include "support/FrontEnd.h"
#include "ui/LogSearch.h"
#include "ui/LogView.h"
#include "ui/MainWindow.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
// User and system time of this process so far.
double processorSeconds()
{
    // Only this process's own user and system time is counted, because RUSAGE_SELF leaves out
    // child processes, so the copy tool's own processor time is never part of a "processor"
    // figure.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are added up separately. For example, 1 s 700000 µs of user time
    // plus 0 s 600000 µs of system time gives 1 + 1300000/1e6 = 2.3 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// 15 minutes, or 900000 ms. A child that has not finished by then is killed and hands back no
// figures, and compareRuns reports it as NICHT BEENDET.
constexpr int childTimeoutMilliseconds = 15 * 60 * 1000;
// The probe's expected gap. Anything beyond it counts as lateness.
constexpr int probeIntervalMilliseconds = 10;

// Figures a child process hands to the parent, one "name value" per line.
void printFigure(const char* name, double value)
{
    // runChild keeps a line only if a single space splits it into exactly two parts, so figure
    // names must not contain spaces.
    std::printf("%s %.6f\n", name, value);
}

// The copy run with the console front end, its standard output going to a
// file as a scheduler's log would take it.
int runOnConsole(const QString& copyTool, const QString& directory)
{
    // Counts the lines the run passes to the console, which are printed afterwards as "lines".
    ConsoleFrontEnd console;
    setFrontEnd(&console);
    appState().AutoMode = true;
    // The report log goes to `directory`/report.log, which the parent checks with keptWhole once
    // this process ends.
    bench::setUpCopyRun(copyTool, directory);
    const double processorBefore = processorSeconds();
    // Standard output goes to console.out only during the run. The figures below are printed after
    // it is restored, so they reach the pipe the parent reads.
    const double seconds = bench::timeCopyToConsoleFile(directory, directory + QStringLiteral("/console.out"));
    printFigure("seconds", seconds);
    printFigure("processor", processorSeconds() - processorBefore);
    // The high-water mark of this child alone, since the console and window runs never share a
    // process.
    printFigure("peak", bench::peakMegabytes());
    printFigure("lines", double(console.outputLineCount()));
    // The front end is reset before `console` is destroyed at the end of this function.
    setFrontEnd(nullptr);
    return 0;
}

// How late a timer of 10 ms fires while the copy runs: the gaps between its
// firings beyond 10 ms.
class LatenessProbe {
public:
    // Each firing records the time since the previous firing minus 10 ms, never below 0, and then
    // restarts the clock. A firing 37 ms after the one before records 27 ms, and one after 9.8 ms
    // records 0. QTimer fires only when this thread dispatches events, so the gaps show how long
    // the run held the event loop.
    LatenessProbe()
    {
        // A precise timer keeps the timer's own slack out of the lateness.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(probeIntervalMilliseconds);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_late.append(std::max(0.0, bench::millisecondsOf(m_clock) - probeIntervalMilliseconds));
            m_clock.start();
        });
    }
    void start()
    {
        // The clock starts before the timer, so the first firing is measured from start().
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // Returns 0 when the timer never fired during the run.
    double worst() const { return m_late.isEmpty() ? 0 : *std::max_element(m_late.begin(), m_late.end()); }
    double percentile99() const
    {
        if (m_late.isEmpty())
            return 0;
        QList<double> sorted = m_late;
        std::sort(sorted.begin(), sorted.end());
        // The index is size·99/100 of the sorted gaps. With 1000 firings that is index 990, so the
        // ten largest gaps lie above the value returned.
        return sorted.at(std::min(sorted.size() - 1, sorted.size() * 99 / 100));
    }
    // The number of gaps recorded, printed as "probes", shows how many times the event loop ran
    // the timer at all.
    qsizetype firings() const { return m_late.size(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<double> m_late;
};

// sendEvent delivers synchronously, so press and release have been handled when this returns and a
// caller's timer includes their handling.
void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Until the window has painted what changed.
void repaintNow(QWidget* view)
{
    // Pending events, such as posted updates, are delivered first. repaint() then paints at once
    // instead of scheduling a paint. A scroll area paints on its viewport, so the viewport is the
    // widget repainted.
    QApplication::processEvents();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        area->viewport()->repaint();
    else
        view->repaint();
}

// Ctrl+End in the report log view, until the end is painted.
double timeScrollToEnd(LogView* view)
{
    // Wall time from the key press until the end of the log is painted.
    QElapsedTimer timer;
    timer.start();
    sendKey(view, Qt::Key_End, Qt::ControlModifier);
    repaintNow(view);
    return bench::millisecondsOf(timer);
}

// Ctrl+F in the report log view and one press of the find button for a word
// near the end, until the hit is painted; the hit's line as a check.
double timeSearchNearTheEnd(MainWindow& window, LogView* view)
{
    // The search is created only on the first call. Later calls find the existing LogSearch.
    if (!window.findChild<LogSearch*>())
        new LogSearch(view, window.findChild<LogView*>(QStringLiteral("memoRunlog")), &window);
    // The line ten before the end, 999990. Its word is zero-padded to seven digits, as toolLine
    // numbers its lines.
    const int wordLine = bench::toolLineCount - 10;
    sendKey(view, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = window.findChild<QDialog*>(QStringLiteral("FindDialog1"));
    dialog->findChild<QLineEdit*>()->setText(QStringLiteral("DATEI-%1").arg(wordLine, 7, 10, QLatin1Char('0')));
    // The dialog is on screen before the user can press its button.
    QApplication::processEvents();
    // Processor time is taken beside wall time because wall time on a shared machine also holds
    // waiting.
    const double processorBefore = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    // click() emits the button's signal synchronously, so the search has run when it returns.
    dialog->findChild<QPushButton*>(QStringLiteral("cmdFind"))->click();
    repaintNow(view);
    const double milliseconds = bench::millisecondsOf(timer);
    printFigure("searchProcessor", (processorSeconds() - processorBefore) * 1000);
    // Records 1 if the line at appState().FindPosition - 1 is the target line, else 0. compareRuns
    // prints NICHT GEFUNDEN for 0.
    const bool found = view->lines().lineAt(appState().FindPosition - 1) == wordLine;
    printFigure("searchFound", found ? 1 : 0);
    return milliseconds;
}

// The RunLog tab shown with a RunLog of `fileName`'s lines.
double timeRunLogTab(MainWindow& window, LogView* runLogView, const QString& fileName)
{
    auto* tabs = window.findChild<QTabWidget*>();
    // The RunLog file is set before the clock starts, so only showing the tab is timed. The tool's
    // output holds exactly toolLineCount lines.
    projectModel().change(SettingKind::LogFile, [&](ProjectSettings& s) { s.RobocopyOverAllLogfile = fileName; });
    QElapsedTimer timer;
    timer.start();
    tabs->setCurrentIndex(tabs->indexOf(runLogView));
    // The file is loaded explicitly, and inside the timing, only when switching tabs did not
    // already fill the view with every line.
    if (runLogView->lineCount() != bench::toolLineCount) // the tab has not filled the view itself
        ShowRunLogFile(fileName);
    repaintNow(runLogView);
    const double milliseconds = bench::millisecondsOf(timer);
    // The line count is printed so the parent can show how many lines the tab figure is for.
    printFigure("runlogLines", double(runLogView->lineCount()));
    return milliseconds;
}

// Window mode, run in a child process: the window is shown and its pending events are handled
// before the clock starts, so the first layout and paint are not timed.
int runInWindow(const QString& copyTool, const QString& directory)
{
    MainWindow window;
    setFrontEnd(&window);
    appState().AutoMode = true;
    window.show();
    QApplication::processEvents();
    bench::setUpCopyRun(copyTool, directory);
    // Printed before the run so the parent can show what the peak was without the output.
    printFigure("peakBefore", bench::peakMegabytes());

    // The probe runs only across runCopy, the span where the window has to stay responsive.
    LatenessProbe probe;
    probe.start();
    const double processorBefore = processorSeconds();
    QElapsedTimer timer;
    timer.start();
    bench::runCopy(directory);
    const double seconds = bench::secondsOf(timer);
    probe.stop();
    printFigure("seconds", seconds);
    printFigure("processor", processorSeconds() - processorBefore);
    printFigure("peak", bench::peakMegabytes());
    printFigure("lines", double(window.outputLineCount()));
    printFigure("lateWorst", probe.worst());
    printFigure("late99", probe.percentile99());
    printFigure("probes", double(probe.firings()));

    // Scrolling and searching use the report log view. The RunLog view is needed for the tab
    // switch and by the LogSearch constructor.
    auto* reportLogView = window.findChild<LogView*>(QStringLiteral("memoLog"));
    auto* runLogView = window.findChild<LogView*>(QStringLiteral("memoRunlog"));
    printFigure("scrollEnd", timeScrollToEnd(reportLogView));
    printFigure("search", timeSearchNearTheEnd(window, reportLogView));
    // The tool's output file serves as the RunLog, so the tab has the same 1,000,000 lines to
    // show.
    printFigure("runlogTab", timeRunLogTab(window, runLogView, directory + QStringLiteral("/tool-output.txt")));
    setFrontEnd(nullptr);
    return 0;
}

// Starts this same executable with two arguments, so its main takes a child branch. The child's
// standard error passes straight through, and only standard output is parsed into figures.
QMap<QString, double> runChild(const QString& mode, const QString& directory)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, directory});
    QMap<QString, double> figures;
    // On timeout the child is killed and reaped, and the empty map marks the run as unfinished.
    if (!child.waitForFinished(childTimeoutMilliseconds)) {
        child.kill();
        child.waitForFinished();
        return figures;
    }
    // For example, "peak 412.500000" becomes figures["peak"] = 412.5. Lines that do not split into
    // exactly two parts are ignored.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
    }
    return figures;
}

// The report log must begin with the tool's output, or the figures mean
// nothing.
const char* keptWhole(const QString& directory)
{
    // Both runs write the same report.log, so each check is made right after its run. Both files
    // are read whole into this process.
    QFile tool(directory + QStringLiteral("/tool-output.txt")), report(directory + QStringLiteral("/report.log"));
    if (!tool.open(QIODevice::ReadOnly) || !report.open(QIODevice::ReadOnly))
        return "FEHLERHAFT";
    return report.readAll().startsWith(tool.readAll()) ? "vollständig" : "FEHLERHAFT";
}

// A value equal to the goal passes. A ratio of exactly 1.5 against the goal 1.5 is "erreicht".
const char* verdict(double value, double goal)
{
    return value <= goal ? "erreicht" : "VERFEHLT";
}

// The parent writes the tool's output once in the temporary directory. Both children find it there
// and script the fake tool from it, and the quelle directory must exist for runCopy.
int compareRuns()
{
    QTemporaryDir dir;
    const QString toolOutput = dir.filePath(QStringLiteral("tool-output.txt"));
    if (!dir.isValid() || !bench::writeToolOutput(toolOutput) || !QDir(dir.path()).mkpath(QStringLiteral("quelle"))) {
        std::fprintf(stderr, "Die Testdaten konnten nicht angelegt werden.\n");
        return 1;
    }
    const double outputMegabytes = double(QFile(toolOutput).size()) / (1024.0 * 1024.0);
    const QString teeCommand = QStringLiteral("cat '%1' | tee '%2' > '%3'")
                                   .arg(toolOutput, dir.filePath(QStringLiteral("tee.log")),
                                        dir.filePath(QStringLiteral("tee.out")));
    // The cat | tee baseline is timed before either child runs, taking the best of three.
    const double teeSeconds = bench::bestOfThree([&] { return bench::timeShell(teeCommand); });
    auto console = runChild(QStringLiteral("--console"), dir.path());
    const char* consoleOutput = keptWhole(dir.path());
    // A platform already set is kept, and only an empty or missing one becomes offscreen. QProcess
    // passes this environment on, so the window child runs without a display, and the label below
    // names the platform.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    auto window = runChild(QStringLiteral("--window"), dir.path());
    const char* windowOutput = keptWhole(dir.path());
    // A missing "seconds" means that child timed out or stopped before printing its figures. Only
    // the baseline and which run finished are printed, and the exit code is 1.
    if (!console.contains(QStringLiteral("seconds")) || !window.contains(QStringLiteral("seconds"))) {
        std::printf("cat Datei | tee Log > Konsole: %.3f s (bestes von 3)\n", teeSeconds);
        std::printf("Konsole: %s, Fenster: %s (Zeitlimit %d min)\n",
                    console.contains(QStringLiteral("seconds")) ? "beendet" : "NICHT BEENDET",
                    window.contains(QStringLiteral("seconds")) ? "beendet" : "NICHT BEENDET",
                    childTimeoutMilliseconds / 60000);
        return 1;
    }

    // The console run is compared with cat | tee. The window run is compared with the console run,
    // not with tee.
    const double consoleRatio = console.value(QStringLiteral("seconds")) / teeSeconds;
    const double windowRatio = window.value(QStringLiteral("seconds")) / console.value(QStringLiteral("seconds"));
    // For example, a window peak of 180 MiB against 95.4 MiB of output gives 1.89, inside the goal
    // of 2.
    const double memoryRatio = window.value(QStringLiteral("peak")) / outputMegabytes;
    std::printf("Ausgabe des Kopierwerkzeugs:   %d Zeilen, %.1f MiB\n", bench::toolLineCount, outputMegabytes);
    std::printf("cat Datei | tee Log > Konsole: %.3f s (bestes von 3)\n", teeSeconds);
    std::printf("Konsole (/AUTO):               %.3f s (Prozessorzeit %.3f s), %.0f Zeilen, Report-Log %s\n",
                console.value(QStringLiteral("seconds")), console.value(QStringLiteral("processor")),
                console.value(QStringLiteral("lines")), consoleOutput);
    std::printf("  Verhältnis zu cat | tee:     %.2f (Ziel: höchstens 1.5) %s\n", consoleRatio, verdict(consoleRatio, 1.5));
    std::printf("  Spitzenspeicher:             %.1f MiB\n", console.value(QStringLiteral("peak")));
    // Padded to 31 columns with %-31s, so the window figures line up under the other labels.
    const QByteArray windowLabel = "Fenster (" + qgetenv("QT_QPA_PLATFORM") + "):";
    std::printf("%-31s%.3f s (Prozessorzeit %.3f s), %.0f Zeilen, Report-Log %s\n", windowLabel.constData(),
                window.value(QStringLiteral("seconds")),
                window.value(QStringLiteral("processor")), window.value(QStringLiteral("lines")), windowOutput);
    std::printf("  Verhältnis zur Konsole:      %.2f (Ziel: höchstens 3) %s\n", windowRatio, verdict(windowRatio, 3));
    std::printf("  Spitzenspeicher:             %.1f MiB (vor dem Lauf %.1f MiB), %.2f x Ausgabe (Ziel: höchstens 2) %s\n",
                window.value(QStringLiteral("peak")), window.value(QStringLiteral("peakBefore")), memoryRatio,
                verdict(memoryRatio, 2));
    // Only the worst gap is judged against 100 ms. The 99th percentile and the count are printed
    // for context.
    std::printf("  Zeitgeber 10 ms, Verspätung: höchstens %.1f ms, 99. Perzentil %.1f ms, %.0f Auslösungen "
                "(Ziel: höchstens 100 ms) %s\n",
                window.value(QStringLiteral("lateWorst")), window.value(QStringLiteral("late99")),
                window.value(QStringLiteral("probes")), verdict(window.value(QStringLiteral("lateWorst")), 100));
    std::printf("Nach dem Lauf, %.0f Zeilen im Report-Log:\n", window.value(QStringLiteral("lines")));
    std::printf("  Strg+Ende:                   %.1f ms (Ziel: höchstens 200 ms) %s\n",
                window.value(QStringLiteral("scrollEnd")), verdict(window.value(QStringLiteral("scrollEnd")), 200));
    std::printf("  Strg+F, Wort nahe dem Ende:  %.1f ms (Prozessorzeit %.1f ms), %s (Ziel: höchstens 200 ms) %s\n",
                window.value(QStringLiteral("search")), window.value(QStringLiteral("searchProcessor")),
                window.value(QStringLiteral("searchFound")) > 0 ? "gefunden" : "NICHT GEFUNDEN",
                verdict(window.value(QStringLiteral("search")), 200));
    std::printf("  RunLog-Reiter, %.0f Zeilen: %.1f ms (Ziel: höchstens 200 ms) %s\n",
                window.value(QStringLiteral("runlogLines")), window.value(QStringLiteral("runlogTab")),
                verdict(window.value(QStringLiteral("runlogTab")), 200));
    return 0;
}
}

// With exactly two arguments the program runs as a child. With any other count, or an unknown
// mode, it runs the comparison.
int main(int argc, char* argv[])
{
    const QString mode = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString directory = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString copyTool = QStringLiteral(FAKE_COPY_TOOL);
    if (mode == QStringLiteral("--window")) {
        // The window run needs QApplication for widgets. The console run and the parent get by
        // with QCoreApplication.
        QApplication application(argc, argv);
        // Each child points the fake copy tool at the shared output file through the environment
        // it hands on to the tool.
        bench::scriptFakeCopyTool(directory + QStringLiteral("/tool-output.txt"));
        return runInWindow(copyTool, directory);
    }
    QCoreApplication application(argc, argv);
    if (mode == QStringLiteral("--console")) {
        bench::scriptFakeCopyTool(directory + QStringLiteral("/tool-output.txt"));
        return runOnConsole(copyTool, directory);
    }
    return compareRuns();
}
