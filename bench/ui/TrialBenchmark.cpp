// The trial run of 1,000,000 entries (BENCH_ENTRIES) on a real tree of empty
// files, against the goals: the preview within 2x the engine's own /L run on
// the console, peak memory at most 2x the listing's size, sorting and
// filtering the table within 200 ms, and the progress display at most 5 % of
// a real run of the same files. Prints the figures; asserts nothing.
#include "../common/CopyToolOutput.h"
#include "project/ProjectModel.h"
#include "robocopy/ParameterDisplay.h"
#include "robocopy/SwitchBuilder.h"
#include "run/RunProgress.h"
#include "run/TrialRun.h"
#include "run/TrialSwitches.h"
#include "support/AppState.h"
#include "support/ConsoleFrontEnd.h"
#include "support/FrontEnd.h"
#include "ui/ListingModel.h"
#include "ui/PreviewView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {
// With 1,000,000 entries this gives 1000 directories.
constexpr int filesPerDirectory = 1000;

// `entries` empty files in directories of a thousand.
bool makeTree(const QString& root, qint64 entries)
{
    // Directory N holds files N·1000 up to the entry count, numbered across the whole tree. With
    // 2500 entries, verz 2 holds files 2000 to 2499. mkdir and O_EXCL both fail on existing names,
    // so the tree must be new.
    for (qint64 made = 0; made < entries; made += filesPerDirectory) {
        const QByteArray directory = QFile::encodeName(root) + "/verz " + QByteArray::number(made / filesPerDirectory);
        if (::mkdir(directory.constData(), 0755) != 0)
            return false;
        for (qint64 i = made; i < std::min(entries, made + filesPerDirectory); ++i) {
            const int fd = ::open((directory + "/datei " + QByteArray::number(i) + ".txt").constData(),
                                  O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
                return false;
            ::close(fd);
        }
    }
    return true;
}

// A value at or below the goal is "erreicht".
void verdict(const char* label, double value, double goal, const char* unit)
{
    std::printf("%-34s %10.3f %s (Ziel: höchstens %.3f) %s\n", label, value, unit, goal,
                value <= goal ? "erreicht" : "VERFEHLT");
}

// The wall time of `action` in milliseconds.
template <typename Action>
double milliseconds(Action action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return bench::millisecondsOf(timer);
}
}

int main(int argc, char* argv[])
{
    // Set before QApplication is created, so the benchmark needs no display and ignores any
    // platform already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // BENCH_ENTRIES changes the size of the tree. Without it, one million files are made.
    const qint64 entries = qEnvironmentVariableIsSet("BENCH_ENTRIES") ? qEnvironmentVariable("BENCH_ENTRIES").toLongLong()
                                                                       : 1000000;
    // BENCH_DIR chooses where the tree is made. QTemporaryDir replaces the XXXXXX to get a unique
    // directory.
    QTemporaryDir dir(qEnvironmentVariableIsSet("BENCH_DIR") ? qEnvironmentVariable("BENCH_DIR") + "/trial-XXXXXX"
                                                             : QDir::tempPath() + "/trial-XXXXXX");
    const QString source = dir.filePath("quelle");
    const QString engine = QStringLiteral(TRALVISYNC_BIN_DIR "/robocopy");
    QElapsedTimer making;
    making.start();
    if (!dir.isValid() || !QDir().mkpath(source) || !makeTree(source, entries)) {
        std::fprintf(stderr, "Der Baum konnte nicht angelegt werden.\n");
        return 1;
    }
    std::printf("Baum: %lld Dateien in %.1f s angelegt (%s)\n", entries, bench::secondsOf(making),
                qPrintable(dir.path()));

    ConsoleFrontEnd console(false);
    setFrontEnd(&console);
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        s.RobocopyPath = engine;
        s.CopySource = source;
        s.CopyDestination = dir.filePath("ziel");
    });
    // Runs before the switches are built, since building them reads appState().RobocopyVersion.
    DetectRobocopyBuild();
    // The console run gets exactly the trial's command line.
    const QString trialSwitches =
        FormTrialSwitches(BuildRobocopyParameters(projectModel().settings(), appState().RobocopyVersion),
                          appState().RobocopyVersion)
            .switches;
    const QString listingFile = dir.filePath("listing.txt");
    // The switches are left unquoted so the shell splits them into separate arguments. Each run
    // rewrites listing.txt.
    const auto engineList = [&] {
        return bench::timeShell(QStringLiteral("'%1' '%2' '%3' %4 > '%5'")
                                    .arg(engine, source, dir.filePath("ziel"), trialSwitches, listingFile));
    };
    // Taking the best of three makes the console figure as low as it gets, which makes the 2x goal
    // harder to meet.
    const double consoleSeconds = bench::bestOfThree(engineList);
    const double listingMegabytes = double(QFile(listingFile).size()) / (1024.0 * 1024.0);
    std::printf("Kopiermodul /L auf der Konsole:    %10.3f s (bestes von 3), Auflistung %.1f MiB\n", consoleSeconds,
                listingMegabytes);

    std::printf("  Schalter: %s\n", qPrintable(trialSwitches));
    // The view is shown and its events handled before the memory baseline, so the window's own
    // setup does not count against the trial.
    PreviewView view;
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    const double megabytesBefore = bench::peakMegabytes();
    // Handling events after runTrial brings work queued by the trial into the time.
    const double trialSeconds = milliseconds([&] {
                                    view.runTrial();
                                    QApplication::processEvents();
                                }) / 1000.0;
    // VmHWM is a high-water mark, so this counts only the growth beyond the peak reached before
    // the trial. A trial that stays below that earlier peak adds 0.
    const double peakAdded = bench::peakMegabytes() - megabytesBefore;
    std::printf("Probelauf bis zur Vorschau:        %10.3f s, %lld Einträge\n", trialSeconds,
                qint64(view.listing()->size()));
    verdict("  Verhältnis zur Konsole:", trialSeconds / consoleSeconds, 2.0, "x");
    std::printf("  Speicher der Einträge:           %10.1f MiB\n", view.listing()->memoryBytes() / 1048576.0);
    verdict("  Spitzenspeicher zusätzlich:", peakAdded / listingMegabytes, 2.0, "x Auflistung");

    auto* model = view.findChild<ListingModel*>();
    const char* const columnNames[] = {"Klasse", "Pfad", "Größe", "Zeit"};
    // columnNames is indexed by column, so it needs one name per ListingModel column.
    for (int column = 0; column < ListingModel::ColumnCount; ++column)
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const QByteArray label = QByteArray("  Sortieren nach ") + columnNames[column]
                                     + (order == Qt::AscendingOrder ? " auf:" : " ab:");
            verdict(label.constData(), milliseconds([&] { model->sort(column, order); }), 200.0, "ms");
        }
    // The class filter stays on while the text filter is timed, so the printed row count reflects
    // both filters.
    verdict("  Filter Klasse Neu:", milliseconds([&] { model->setClassFilter(int(EntryClass::New)); }), 200.0, "ms");
    verdict("  Filter Text \"datei 99\":", milliseconds([&] { model->setTextFilter("datei 99"); }), 200.0, "ms");
    std::printf("    (%d Zeilen)\n", model->rowCount());
    // Both filters are cleared in one timed step, and -1 clears the class filter.
    verdict("  Filter aufheben:", milliseconds([&] {
                model->setTextFilter(QString());
                model->setClassFilter(-1);
            }),
            200.0, "ms");

    // The progress costs its line callback: each line of the run's output
    // parsed and counted, the display at most every 200 ms.
    const QString runSwitches = BuildRobocopyParameters(projectModel().settings(), appState().RobocopyVersion);
    // A real copy of the same tree into kopie, with its output thrown away. Its time is the base
    // for the progress share.
    const double runSeconds = bench::timeShell(QStringLiteral("'%1' '%2' '%3' %4 > /dev/null")
                                                   .arg(engine, source, dir.filePath("kopie"), runSwitches));
    // The progress is fed the lines of the console /L listing, split at LF.
    QFile listing(listingFile);
    listing.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = listing.readAll().split('\n');
    // The job and pass are begun before any line is observed.
    BeginJobProgress(ProgressTotals{entries, 0});
    BeginPassProgress(runSwitches);
    const double progressSeconds = milliseconds([&] {
                                       for (const QByteArray& line : lines)
                                           ObserveRunLine(line);
                                   }) / 1000.0;
    // filesDone shows how many files the progress counted from those lines.
    std::printf("Echter Lauf (Kopiermodul):         %10.3f s, Fortschritt dazu %.3f s für %lld Dateien\n",
                runSeconds, progressSeconds, JobProgress().filesDone());
    // For example, 0.3 s of progress against a 12 s run is 2.5 %, inside the 5 % goal.
    verdict("  Anteil des Fortschritts:", 100.0 * progressSeconds / runSeconds, 5.0, "%");
    setFrontEnd(nullptr);
    return 0;
}
