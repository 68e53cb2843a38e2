#pragma once

#include <QString>

// The two-line German text for a Robocopy exit code.
QString ResultText(int exitCode);
// The result of the last run: ResultText of its exit code, unless the run was
// stopped (by the user, by closing the window, by a signal) and the tool was
// ended by that: then the text says who stopped it.
QString RunResultText();
// "Erfolgreich", "Überprüfen", "Fehler", or empty for a negative code.
QString ShortResultText(int exitCode);
// The eight lines around Robocopy's summary table in the output view, each
// followed by CR, or the fallback text when no summary header is found.
QString ExtractSummary();
// Replaces @DATUM@, @RESULTSHORT@, @ROBOCOPYRESULT@, @RESULT@, @SRC@, @DEST@
// and @SUMMARY@ (without regard to case, in this order) and trims the result.
QString ExpandPlaceholders(const QString& text);
