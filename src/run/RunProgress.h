#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// What a run is to copy, from a trial run of the same job made just before.
struct ProgressTotals {
    qint64 files = 0;
    qint64 bytes = 0;
};

// "noch etwa 45 Sek.", "noch etwa 2 Min.", "noch etwa 1 Std. 5 Min."
QString TimeLeftText(qint64 seconds);

// The overall progress of a real run, counted from its output: every file
// line of a class that is copied is a file (and its bytes) done. With totals
// the progress is a share of them, with the time left from the rate so far;
// without, only what is done; with /NFL the tool prints no file lines, and no
// progress can be shown.
class RunProgress {
public:
    RunProgress() = default;
    RunProgress(std::optional<ProgressTotals> totals, bool fileLinesListed);

    void addLine(QByteArrayView utf8Line);
    void setFileLinesListed(bool listed) { m_fileLinesListed = listed; }

    bool hasTotals() const { return m_totals.has_value(); }
    bool fileLinesListed() const { return m_fileLinesListed; }
    qint64 filesDone() const { return m_files; }
    qint64 bytesDone() const { return m_bytes; }
    // Per mille of the totals (bytes, or files when there are no bytes);
    // -1 without totals or file lines.
    int permille() const;
    // "1.234 von 5.678 Dateien, 1,2 von 3,4 GB, noch etwa 2 Min." after
    // `elapsedMilliseconds` of copying (the status line); without totals
    // "1.234 Dateien, 1,2 GB kopiert" (the bar).
    QString statusText(qint64 elapsedMilliseconds) const;

private:
    std::optional<ProgressTotals> m_totals;
    bool m_fileLinesListed = true;
    qint64 m_files = 0;
    qint64 m_bytes = 0;
};

// The text the progress bar shows when the tool lists no files.
inline const QString NoProgressText = QStringLiteral("Kein Fortschritt anzeigbar (/NFL)");

// The progress of the job that runs now, shown on the front end.
// BeginJobProgress starts it (the window, before a job, with the totals of its
// trial, if any); each pass of the copy run tells its switches, hands over
// its output lines and ends. The front end is updated at most every 200 ms.
void BeginJobProgress(std::optional<ProgressTotals> totals);
void BeginPassProgress(const QString& switches);
void ObserveRunLine(QByteArrayView utf8Line);
void EndPassProgress();
// The progress of the current job, for tests.
const RunProgress& JobProgress();
