#pragma once

#include <QString>

// A problem that stops nothing but is told: a message box when interactive,
// a line on standard error when unattended, and a debug line while debug
// logging is on.
void ReportProblem(const QString& message);
