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

void show()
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
        ui.setStatusText(progress.statusText(display.sinceStart.elapsed()));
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

void RunProgress::addLine(QByteArrayView utf8Line)
{
    const ListingLine line = ParseListingLine(utf8Line);
    if (line.kind != ListingLine::File)
        return;
    // /NC leaves the class out: every file line listed is then one copied.
    const bool copied = line.entryClass >= 0 ? IsCopyClass(EntryClass(line.entryClass)) : line.classText.isEmpty();
    if (!copied)
        return;
    ++m_files;
    if (line.size > 0)
        m_bytes += line.size;
}

int RunProgress::permille() const
{
    if (!m_totals || !m_fileLinesListed)
        return -1;
    const double share = m_totals->bytes > 0 ? double(m_bytes) / double(m_totals->bytes)
                         : m_totals->files > 0 ? double(m_files) / double(m_totals->files)
                                               : 1.0;
    return int(std::clamp(share, 0.0, 1.0) * 1000);
}

QString RunProgress::statusText(qint64 elapsedMilliseconds) const
{
    if (!m_fileLinesListed)
        return NoProgressText;
    if (!m_totals)
        return QStringLiteral("%1, %2 kopiert").arg(FileCountText(m_files), ByteSizeText(m_bytes));
    QString text = QStringLiteral("%1 von %2, %3")
                       .arg(german().toString(m_files), FileCountText(m_totals->files),
                            bytesOfTotal(m_bytes, m_totals->bytes));
    // The rate so far; none before a second of copying or past the totals.
    const int done = permille();
    if (elapsedMilliseconds >= 1000 && done > 0 && done < 1000) {
        const double share = m_totals->bytes > 0 ? double(m_bytes) / double(m_totals->bytes)
                                                 : double(m_files) / double(m_totals->files);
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
    show();
}

const RunProgress& JobProgress()
{
    return job().progress;
}
