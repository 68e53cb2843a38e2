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
// The short result of the last run: "Fehler" when it was stopped (or the
// tool was ended), else ShortResultText of its exit code.
QString RunShortResultText();
// Who stopped the last run, as a sentence without its full stop ("Der
// Kopiervorgang wurde durch das Signal SIGTERM abgebrochen"); empty when
// nothing stopped it.
QString RunStopText();
// The eight lines around Robocopy's summary table in the output view, each
// followed by CR, or the fallback text when no summary header is found.
QString ExtractSummary();
// Replaces @DATUM@, @RESULTSHORT@, @ROBOCOPYRESULT@, @RESULT@, @SRC@, @DEST@
// and @SUMMARY@ (without regard to case, in this order) and trims the result.
// @SUMMARY@ ends with the pass's KeptSummary line when there is one.
QString ExpandPlaceholders(const QString& text);
