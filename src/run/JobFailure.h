#pragma once

#include <QString>

// A failure of a job, told three ways at once: a message box (not when
// unattended), a debug line (while debug logging is on) and its value added to
// ExitStatus. The debug line is the message followed by the value in
// parentheses, unless another one is given. Returns false, so that a check can
// end with it.
bool ReportJobFailure(const QString& message, int value, const QString& debugLine = QString());

// A failure whose reason the user has been shown already: only the debug line
// and the value, so that one failure shows one box.
void CountJobFailure(const QString& message, int value);
