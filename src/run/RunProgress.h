#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <deque>

#include <optional>

// What a run is to copy, from a trial run of the same job made just before.
struct ProgressTotals {
    qint64 files = 0;
    qint64 bytes = 0;
};

// "noch etwa 45 Sek.", "noch etwa 2 Min.", "noch etwa 1 Std. 5 Min."
QString TimeLeftText(qint64 seconds);

// The overall progress of a real run, counted from its output: every file
// line of a class that is copied is a file (and its bytes) done, until an
// error line says that copying it failed: then it counts as failed instead.
// With totals the progress is a share of them (failed files are passed too),
// with the time left from the rate so far; without, only what is done; with
// /NFL the tool prints no file lines, and no progress can be shown. More done
// than counted before means that the source changed: the text says so.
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
    qint64 filesFailed() const { return m_failedFiles; }
    // Per mille of the totals (bytes, or files when there are no bytes);
    // -1 without totals or file lines.
    int permille() const;
    // "1.234 von 5.678 Dateien, 1,2 von 3,4 GB, noch etwa 2 Min." after
    // `elapsedMilliseconds` of copying (the status line; 0 at the end: no
    // time left); without totals "1.234 Dateien, 1,2 GB kopiert" (the bar).
    // Failed files follow the files done: "(2 fehlgeschlagen)".
    QString statusText(qint64 elapsedMilliseconds) const;

private:
    struct Listed {
        QByteArray name; // as the file line gave it (a full path with /FP)
        qint64 size;
    };
    void addFailure(QByteArrayView path);
    bool beyondTotals() const;
    double passedShare() const;

    std::optional<ProgressTotals> m_totals;
    bool m_fileLinesListed = true;
    qint64 m_files = 0;
    qint64 m_bytes = 0;
    qint64 m_failedFiles = 0;
    qint64 m_failedBytes = 0;
    std::deque<Listed> m_recent;   // the last files counted as done, for a failure that follows
    QSet<QByteArray> m_failedPaths; // a failure told again on a retry counts once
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
// Without totals what the bar shows at the end says nothing about the job
// (a moving bar, or the /NFL text): the bar is cleared then.
void EndJobProgress();
// The progress of the current job, for tests.
const RunProgress& JobProgress();
