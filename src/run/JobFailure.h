#pragma once

#include <QString>

// A failure of a job, told at once: a message box when interactive, a line
// on standard error when unattended, a debug line (while debug logging is
// on), a record in the RunLog (when one is set), and its value added to
// ExitStatus. The debug line is the message followed by the value in
// parentheses, unless another one is given. `detail` (the reason behind a
// short message) follows the message on standard error and in the RunLog.
// Returns false, so that a check can end with it.
bool ReportJobFailure(const QString& message, int value, const QString& debugLine = QString(),
                      const QString& detail = QString());

// The same without the box, for a failure whose reason the user has been
// shown already, so that one failure shows one box.
void RecordJobFailure(const QString& message, int value, const QString& debugLine = QString(),
                      const QString& detail = QString());

// The same for a failure whose value has been added already (a stop counts
// when it is asked for, the copy tool's failure when it ends).
void TellJobFailure(const QString& message, int value, const QString& detail = QString());

// Unattended: `text` as one line on standard error, after the program's name
// and the output written so far. Interactive: nothing.
void TellUnattended(const QString& text);
