#pragma once

#include <QString>

inline const QString DebugLogFileName = QStringLiteral("Tralvisync-DebugLogfile.log");

// Appends "<date time> : <text>" to the diagnostic log in StateDirectory(),
// never beside the program (an installed program's directory belongs to the
// package). Callers test DebugLogging first; this writes unconditionally.
void WriteDebugLog(const QString& text);
// The file WriteDebugLog appends to.
QString DebugLogPath();

// Live output of a job: progress bar, an output line (unless blank), the
// status line, then one round of events.
void ShowProgress(const QString& logLine, const QString& statusText, int position);
