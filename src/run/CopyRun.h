#pragma once

#include <QByteArrayView>
#include <QString>

// The line the output gets on every call after a stop was requested.
inline const QString AbortLine = QStringLiteral("********* Vorgang abgebrochen *********");

// One copy run: the copy tool once for `source` and `destination`, with its
// output shown live, the result block after it, the report log written and
// the start and end records in the RunLog. True when the tool was run
// (whatever its exit code), false when the run ended before it started.
// The first pass of a job starts the output view and the report log anew; a
// later pass (`continuesJob`) adds to them, so that they hold every pair.
bool StartCopy(const QString& source, const QString& destination, bool continuesJob = false);

// Appends `line` and CR LF to the RunLog `fileName` (nothing for a blank
// name) and shows the whole file in the run-log view. False when the file
// could not be written; that has been reported then.
bool AppendRunLog(const QString& fileName, const QString& line);
// Appends a record "<time stamp> : <text>" to the RunLog `fileName` as
// AppendRunLog does.
bool AppendRunLogRecord(const QString& fileName, const QString& text);
// Adds the output lines from `firstLine` on to the end of the report log file.
void AppendOutputToReportLog(qsizetype firstLine = 0);

// The callbacks of the copy tool's capture: a line goes to the output view,
// the window stays alive, and a requested stop reaches the capture. The line
// comes as UTF-8 (see RunCapturedUtf8); a text with line breaks in it (the
// rest after a stop) goes to the output view as its lines.
void HandleOutputLine(QByteArrayView utf8Line, bool& cancel);
void HandleIdle();
