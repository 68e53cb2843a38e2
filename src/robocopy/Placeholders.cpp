/*
 * Produces the German result texts of a copy run and expands the @…@ placeholders in user text.
 * The exit-code tables turn a Robocopy code into a long or a short text. The Run… functions
 * combine that text with the stop cause and exit code held in the application state.
 * ExtractSummary copies the summary table from the output view, and ExpandPlaceholders gathers all
 * of these and substitutes them through replaceIgnoringAsciiCase.
 */
#include "robocopy/Placeholders.h"

#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "support/FrontEnd.h"
#include "support/TextCompare.h"

#include <QDateTime>

#include <array>
#include <csignal>

namespace {
// Indexed by exit code. Entries 0 to 15 combine the COPY, XTRA, MISM and FAIL markers as the bits
// 1, 2, 4 and 8, e.g. 9 is FAIL with COPY; entry 16 is the fatal error.
const std::array<const char*, 17> resultTexts = {
    "Erfolgreich - keine Änderungen gefunden und somit nichts kopiert\r\n(   --no change--   )",
    "Erfolgreich\r\n(               COPY)",
    "Erfolgreich - aber zusätzliche Dateien im Ziel\r\n(          XTRA     )",
    "Erfolgreich - aber zusätzliche Dateien im Ziel\r\n(          XTRA COPY)",
    "Überprüfen: Dateien/Ordner mit identischen Namen\r\n(     MISM          )",
    "Überprüfen: Dateien/Ordner mit identischen Namen und korrekt kopierte Dateien\r\n(     MISM      COPY)",
    "Überprüfen: Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel.\r\n(     MISM XTRA     )",
    "Überprüfen: Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel und korrekt kopierte Dateien\r\n(     MISM XTRA COPY)",
    "Fehler: Nicht kopierte Dateien\r\n(FAIL               )",
    "Fehler: Nicht kopierte Dateien und korrekt kopierte Dateien\r\n(FAIL           COPY)",
    "Fehler: Nicht kopierte Dateien und zusätzliche Dateien im Ziel\r\n(FAIL      XTRA     )",
    "Fehler: Nicht kopierte Dateien, zusätzliche Dateien im Ziel und korrekt kopierte Dateien\r\n(FAIL      XTRA COPY)",
    "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen\r\n(FAIL MISM          )",
    "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen und korrekt kopierte Dateien\r\n(FAIL MISM      COPY)",
    "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel\r\n(FAIL MISM XTRA     )",
    "Fehler: Nicht kopierte Dateien, Dateien/Ordner mit identischen Namen, zusätzliche Dateien im Ziel und korrekt kopierte Dateien\r\n(FAIL MISM XTRA COPY)",
    "Fehler: Es wurde nichts kopiert, evtl. stimmen die RoboCopyParameter nicht.\r\n(***FATAL ERROR  ***)",
};
constexpr int stillActiveCode = 259;
// The capture's code for a tool that it ended, or that a signal ended.
constexpr int terminatedCode = -3;
const char* const cancelledText = "Fehler: Der Kopiervorgang wurde abgebrochen\r\n(***CANCELD      ***)";

// Matched against a trimmed output line, in Robocopy's English and German wording.
const QString englishSummaryHeader =
    QStringLiteral("Total    Copied   Skipped  Mismatch    FAILED    Extras");
const QString germanSummaryHeader =
    QStringLiteral("Insgesamt   KopiertÜbersprungenKeine Übereinstimmung    FEHLER    Extras");
const QString summaryFallback = QStringLiteral(
    "Keine Zusammenstellung im LOG enthalten (Der Vorgang wurde abgebrochen oder schwerwiegender Fehler");

// The stop signals by their usual names.
QString signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    }
    // Any other signal is shown as its number.
    return QString::number(signal);
}

constexpr qsizetype summarySearchLines = 30;
constexpr qsizetype summaryLinesAbove = 1;
constexpr qsizetype summaryLines = 8;

// Replaces every occurrence, folding only the letters a to z; text put in is
// not searched again within the same step.
QString replaceIgnoringAsciiCase(const QString& text, const QString& placeholder, const QString& value)
{
    // The search runs on an upper-cased copy while the pieces are cut from the original text. This
    // works because folding only a to z leaves every index in place.
    const QString folded = UpperAscii(text);
    const QString key = UpperAscii(placeholder);
    QString result;
    qsizetype from = 0;
    for (qsizetype at = folded.indexOf(key); at >= 0; at = folded.indexOf(key, from)) {
        result += QStringView(text).sliced(from, at - from);
        result += value;
        from = at + key.size();
    }
    // No match leaves from at 0, and the original text is returned unchanged.
    if (from == 0)
        return text;
    result += QStringView(text).sliced(from);
    return result;
}
}

QString ResultText(int exitCode)
{
    // Codes 0 to 16 use the table and stillActiveCode gets the cancelled text. Any other code,
    // such as terminatedCode, gives "Unbekannter Fehler: (-3)" with its own number.
    if (exitCode >= 0 && exitCode < int(resultTexts.size()))
        return QString::fromUtf8(resultTexts[size_t(exitCode)]);
    if (exitCode == stillActiveCode)
        return QString::fromUtf8(cancelledText);
    return QStringLiteral("Unbekannter Fehler: (%1)").arg(exitCode);
}

QString RunStopText()
{
    const AppState& state = appState();
    switch (state.RunStopCause) {
    case StopCause::None:
        return QString();
    case StopCause::User:
        return QStringLiteral("Der Kopiervorgang wurde vom Benutzer abgebrochen");
    case StopCause::WindowClosed:
        return QStringLiteral("Der Kopiervorgang wurde abgebrochen, weil das Programm geschlossen wurde");
    case StopCause::Signal:
        return state.StopSignal > 0
                   ? QStringLiteral("Der Kopiervorgang wurde durch das Signal %1 abgebrochen").arg(signalName(state.StopSignal))
                   : QStringLiteral("Der Kopiervorgang wurde durch ein Signal abgebrochen");
    }
    // Reached only for a value outside the listed causes.
    return QString();
}

QString RunResultText()
{
    const AppState& state = appState();
    const bool endedByStop = state.RobocopyExitCode == terminatedCode || state.RobocopyExitCode == stillActiveCode;
    const QString stop = RunStopText();
    // The stop text replaces the result only when both conditions hold. A run stopped by the user
    // that still ends with code 1 on its own reports code 1's text, and terminatedCode without a
    // stop cause reports the unknown-error text.
    if (!endedByStop || stop.isEmpty())
        return ResultText(state.RobocopyExitCode);
    return QStringLiteral("Fehler: %1\r\n(***CANCELD      ***)").arg(stop);
}

QString RunShortResultText()
{
    const AppState& state = appState();
    // Any stop cause gives "Fehler", even when the tool ended with a success code.
    if (state.RunStopCause != StopCause::None || state.RobocopyExitCode == terminatedCode)
        return QStringLiteral("Fehler");
    return ShortResultText(state.RobocopyExitCode);
}

QString ShortResultText(int exitCode)
{
    // Codes 0 to 3 succeed and 4 to 7 ask for a check. Every code from 8 up, including 16 and
    // stillActiveCode, is an error.
    if (exitCode < 0)
        return QString();
    if (exitCode <= 3)
        return QStringLiteral("Erfolgreich");
    if (exitCode <= 7)
        return QStringLiteral("Überprüfen");
    return QStringLiteral("Fehler");
}

QString ExtractSummary()
{
    const FrontEnd& output = frontEnd();
    const qsizetype count = output.outputLineCount();
    // With fewer than two lines there is no room for the line above a header.
    if (count < 2)
        return summaryFallback;
    const qsizetype lowest = qMax<qsizetype>(1, count - summarySearchLines);
    for (qsizetype header = count - 1; header >= lowest; --header) {
        const QString line = TrimText(output.outputLine(header));
        if (line != englishSummaryHeader && line != germanSummaryHeader)
            continue;
        QString summary;
        for (qsizetype i = header - summaryLinesAbove; i < header - summaryLinesAbove + summaryLines; ++i)
            summary += (i < count ? output.outputLine(i) : QString()) + QLatin1Char('\r');
        return summary;
    }
    return summaryFallback;
}

QString ExpandPlaceholders(const QString& text)
{
    // Text without '@' cannot hold a placeholder, so it is returned untrimmed.
    if (!text.contains(QLatin1Char('@')))
        return text;
    // Queued events run before the exit code, the settings and the output are read.
    frontEnd().processEvents();
    const int code = appState().RobocopyExitCode;
    const ProjectSettings& settings = projectModel().settings();
    QString result = text;
    // Each replacement runs over the result of the previous one, so a later key is also found
    // inside values inserted earlier, such as a path that holds "@SUMMARY@".
    result = replaceIgnoringAsciiCase(result, QStringLiteral("@DATUM@"),
                                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss")));
    result = replaceIgnoringAsciiCase(result, QStringLiteral("@RESULTSHORT@"), RunShortResultText());
    result = replaceIgnoringAsciiCase(result, QStringLiteral("@ROBOCOPYRESULT@"), QString::number(code));
    result = replaceIgnoringAsciiCase(result, QStringLiteral("@RESULT@"), RunResultText());
    // While a pass runs, PassSource and PassDestination give its pair; otherwise the project's own
    // source and destination are used.
    const bool inPass = !appState().PassSource.isEmpty();
    result = replaceIgnoringAsciiCase(result, QStringLiteral("@SRC@"),
                                      inPass ? appState().PassSource : settings.CopySource);
    result = replaceIgnoringAsciiCase(result, QStringLiteral("@DEST@"),
                                      inPass ? appState().PassDestination : settings.CopyDestination);
    // The pass's versions line ends the summary, in the summary's form.
    const QString kept = appState().KeptSummary;
    result = replaceIgnoringAsciiCase(result, QStringLiteral("@SUMMARY@"),
                                      kept.isEmpty() ? ExtractSummary() : ExtractSummary() + kept + QLatin1Char('\r'));
    return TrimText(result);
}
