#include "run/RunProgress.h"

#include "run/ListingLine.h"
#include "run/TrialReport.h"
#include "support/CommandLineSplitter.h"
#include "support/FrontEnd.h"
#include "support/TextCompare.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>

namespace {
constexpr qint64 displayIntervalMilliseconds = 200;
constexpr int linesPerClockReading = 64;
constexpr int busyRange = 100;
constexpr int busyStep = 5;

const QLocale& german()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// "1,2 von 3,4 GB": both in the unit of the total.
QString bytesOfTotal(qint64 done, qint64 total)
{
    if (total < 1024)
        return QStringLiteral("%1 von %2 Bytes").arg(german().toString(done), german().toString(total));
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double divisor = 1024;
    int unit = 0;
    while (double(total) / divisor >= 1024 && unit < 3) {
        divisor *= 1024;
        ++unit;
    }
    return QStringLiteral("%1 von %2 %3")
        .arg(german().toString(double(done) / divisor, 'f', 1), german().toString(double(total) / divisor, 'f', 1),
             QLatin1String(units[unit]));
}

bool listsFileLines(const QString& switches)
{
    const QStringList arguments = SplitCommandLine(switches);
    return std::none_of(arguments.begin(), arguments.end(),
                        [](const QString& argument) { return UpperAscii(argument) == QLatin1String("/NFL"); });
}

struct JobDisplay {
    RunProgress progress;
    std::optional<ProgressTotals> totals;
    QElapsedTimer sinceStart;   // copying time, from the first pass
    QElapsedTimer sinceDisplay;
    int linesSinceClock = 0;
    int busyPosition = 0;
};

JobDisplay& job()
{
    static JobDisplay display;
    return display;
}

void show(bool passEnded = false)
{
    JobDisplay& display = job();
    FrontEnd& ui = frontEnd();
    const RunProgress& progress = display.progress;
    const int permille = progress.permille();
    // Without totals the bar tells what is done and the status line keeps
    // naming the pair. A bar without a maximum (Qt's busy bar) shows no
    // text, so the busy bar is one that keeps moving along.
    if (!progress.fileLinesListed()) {
        ui.setProgressMaximum(1);
        ui.setProgress(0);
        ui.setProgressText(NoProgressText);
    } else if (permille < 0) {
        ui.setProgressMaximum(busyRange);
        ui.setProgress(display.busyPosition = (display.busyPosition + busyStep) % (busyRange + 1));
        ui.setProgressText(progress.statusText(0));
    } else {
        ui.setProgressMaximum(1000);
        ui.setProgress(permille);
        ui.setProgressText(QString());
        ui.setStatusText(progress.statusText(passEnded ? 0 : display.sinceStart.elapsed()));
    }
    display.sinceDisplay.start();
}
}

QString TimeLeftText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("noch etwa %1 Sek.").arg(std::max<qint64>(seconds, 1));
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return QStringLiteral("noch etwa %1 Min.").arg(minutes);
    return QStringLiteral("noch etwa %1 Std. %2 Min.").arg(minutes / 60).arg(minutes % 60);
}

RunProgress::RunProgress(std::optional<ProgressTotals> totals, bool fileLinesListed)
    : m_totals(totals), m_fileLinesListed(fileLinesListed)
{
}

namespace {
// A file a run remembers for a failure line that follows it: with /MT the
// error comes a while after the file's line.
constexpr size_t recentFiles = 4096;

// "… ERROR 5 (0x00000005) Copying File /q/a.txt" (or in German): the path.
// A file whose old version could not be kept in the versions folder is not
// replaced either: a failure of its copy too, named by its destination path.
QByteArrayView failedCopyPath(QByteArrayView line)
{
    static const QByteArrayView actions[] = {"Copying File ", "Kopieren der Datei ",
                                             "Keeping File in the Versions Folder ",
                                             "Aufbewahren der Datei im Versionsordner "};
    const qsizetype code = line.indexOf("(0x");
    if (code < 0 || !(line.contains(" ERROR ") || line.contains(" FEHLER ")))
        return {};
    const qsizetype close = line.indexOf(") ", code);
    if (close < 0)
        return {};
    const QByteArrayView action = line.sliced(close + 2);
    for (QByteArrayView known : actions)
        if (action.startsWith(known))
            return action.sliced(known.size());
    return {};
}

bool namesPath(const QByteArray& name, QByteArrayView path)
{
    return path == name || (path.endsWith(name) && path.size() > name.size() && path[path.size() - name.size() - 1] == '/');
}
}

void RunProgress::addLine(QByteArrayView utf8Line)
{
    const ListingLine line = ParseListingLine(utf8Line);
    if (line.kind != ListingLine::File) {
        const QByteArrayView failed = failedCopyPath(utf8Line);
        if (!failed.isEmpty())
            addFailure(failed);
        return;
    }
    // /NC leaves the class out: every file line listed is then one copied.
    const bool copied = line.entryClass >= 0 ? IsCopyClass(EntryClass(line.entryClass)) : line.classText.isEmpty();
    if (!copied)
        return;
    ++m_files;
    const qint64 size = std::max<qint64>(line.size, 0);
    m_bytes += size;
    m_recent.push_back({line.name.toByteArray(), size});
    if (m_recent.size() > recentFiles)
        m_recent.pop_front();
}

void RunProgress::addFailure(QByteArrayView path)
{
    const QByteArray key = path.toByteArray();
    if (m_failedPaths.contains(key))
        return;
    m_failedPaths.insert(key);
    ++m_failedFiles;
    for (auto it = m_recent.rbegin(); it != m_recent.rend(); ++it) {
        if (!namesPath(it->name, path))
            continue;
        m_bytes -= it->size;
        m_failedBytes += it->size;
        m_recent.erase(std::next(it).base());
        --m_files;
        return;
    }
    // Its line is long gone: the file no longer counts as done, its bytes stay unknown.
    if (m_files > 0)
        --m_files;
}

bool RunProgress::beyondTotals() const
{
    return m_totals && (m_files + m_failedFiles > m_totals->files || m_bytes + m_failedBytes > m_totals->bytes);
}

// The share of the totals the run has passed, copied or failed.
double RunProgress::passedShare() const
{
    return m_totals->bytes > 0 ? double(m_bytes + m_failedBytes) / double(m_totals->bytes)
         : m_totals->files > 0 ? double(m_files + m_failedFiles) / double(m_totals->files)
                               : 1.0;
}

int RunProgress::permille() const
{
    if (!m_totals || !m_fileLinesListed)
        return -1;
    return int(std::clamp(passedShare(), 0.0, 1.0) * 1000);
}

QString RunProgress::statusText(qint64 elapsedMilliseconds) const
{
    if (!m_fileLinesListed)
        return NoProgressText;
    const QString failed =
        m_failedFiles > 0 ? QStringLiteral(" (%1 fehlgeschlagen)").arg(german().toString(m_failedFiles)) : QString();
    if (!m_totals)
        return QStringLiteral("%1%2, %3 kopiert").arg(FileCountText(m_files), failed, ByteSizeText(m_bytes));
    // More than the count before the run found: the source has changed since.
    if (beyondTotals())
        return QStringLiteral("%1%2, %3 kopiert; die Quelle hat sich seit dem Zählen geändert (%4 gezählt)")
            .arg(FileCountText(m_files), failed, ByteSizeText(m_bytes), FileCountText(m_totals->files));
    QString text = QStringLiteral("%1 von %2%3, %4")
                       .arg(german().toString(m_files), FileCountText(m_totals->files), failed,
                            bytesOfTotal(m_bytes, m_totals->bytes));
    // The rate so far; none before a second of copying or at the end.
    const int done = permille();
    if (elapsedMilliseconds >= 1000 && done > 0 && done < 1000) {
        const double share = passedShare();
        const double left = elapsedMilliseconds / 1000.0 * (1.0 - share) / share;
        text += QStringLiteral(", ") + TimeLeftText(qint64(left + 0.5));
    }
    return text;
}

void BeginJobProgress(std::optional<ProgressTotals> totals)
{
    JobDisplay& display = job();
    display = JobDisplay{};
    display.totals = totals;
    display.progress = RunProgress(totals, true);
}

void BeginPassProgress(const QString& switches)
{
    JobDisplay& display = job();
    // The counts go on over the passes of a job.
    display.progress.setFileLinesListed(listsFileLines(switches));
    if (!display.sinceStart.isValid())
        display.sinceStart.start();
    // The status line names the pair first; the progress follows it soon.
    display.sinceDisplay.start();
}

void ObserveRunLine(QByteArrayView utf8Line)
{
    JobDisplay& display = job();
    display.progress.addLine(utf8Line);
    // The clock is read every few lines, and always on a poll (an empty line).
    if (!utf8Line.isEmpty() && ++display.linesSinceClock < linesPerClockReading)
        return;
    display.linesSinceClock = 0;
    if (!display.sinceDisplay.isValid() || display.sinceDisplay.elapsed() >= displayIntervalMilliseconds)
        show();
}

void EndPassProgress()
{
    show(true);
}

void EndJobProgress()
{
    if (job().progress.permille() < 0)
        frontEnd().clearProgress();
}

const RunProgress& JobProgress()
{
    return job().progress;
}
