/*
 * Tests ExpandPlaceholders and ExtractSummary on top of the RunTest fixture. Each case fills the
 * console's output with numbered lines and perhaps a summary header, and sets project settings or
 * the app state's exit code and kept summary. It then compares the expanded text. The summary is
 * found only by its exact header near the end of the output, and placeholders match without regard
 * to ASCII case and are replaced one kind after another.
 */
#include "robocopy/Placeholders.h"

#include "RunTestSupport.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
const QString englishHeader = "               Total    Copied   Skipped  Mismatch    FAILED    Extras";
const QString germanHeader = "           Insgesamt   KopiertÜbersprungenKeine Übereinstimmung    FEHLER    Extras";
// What ExtractSummary returns when no header is found in the lines it searches.
const QString fallback =
    "Keine Zusammenstellung im LOG enthalten (Der Vorgang wurde abgebrochen oder schwerwiegender Fehler";

class Placeholders : public RunTest {
protected:
    void setOutput(const QStringList& lines)
    {
        // Clears first so each case starts from empty output rather than adding to the previous
        // one.
        console.clearOutput();
        for (const QString& line : lines)
            console.appendOutputLine(line);
    }

    // Output lines "L0".."L<count-1>" with the header at `headerAt`.
    QStringList numberedOutput(qsizetype count, qsizetype headerAt, const QString& header)
    {
        QStringList lines;
        for (qsizetype i = 0; i < count; ++i)
            lines.append(i == headerAt ? header : QStringLiteral("L%1").arg(i));
        return lines;
    }
};

TEST_F(Placeholders, SummaryIsTheEightLinesAroundTheHeader)
{
    struct Case {
        const char* name;
        qsizetype count;
        qsizetype headerAt;
        QString header;
        QString summary;
    };
    // The summary is the line before the header, the header and six lines after it, each ended by
    // "\r"; missing lines come out empty, so a header at 8 of 10 yields L7, the header, L9 and
    // five empty lines. The header must lie within the last 30 lines: at 10 of 40 it is exactly 30
    // from the end and found, at 9 it is not. The match is case sensitive.
    const QList<Case> cases = {
        {"English header", 40, 30, englishHeader,
         "L29\r" + englishHeader + "\rL31\rL32\rL33\rL34\rL35\rL36\r"},
        {"German header", 40, 30, germanHeader,
         "L29\r" + germanHeader + "\rL31\rL32\rL33\rL34\rL35\rL36\r"},
        {"header among the last lines", 10, 8, englishHeader,
         "L7\r" + englishHeader + "\rL9\r\r\r\r\r\r"},
        {"header exactly 30 lines from the end", 40, 10, englishHeader,
         "L9\r" + englishHeader + "\rL11\rL12\rL13\rL14\rL15\rL16\r"},
        {"header 31 lines from the end", 40, 9, englishHeader, fallback},
        {"header on the first line is never looked at", 5, 0, englishHeader, fallback},
        {"only one line", 1, 0, englishHeader, fallback},
        {"no header", 20, -1, englishHeader, fallback},
        {"header text with other case", 20, 10, englishHeader.toLower(), fallback},
    };
    for (const Case& c : cases) {
        setOutput(numberedOutput(c.count, c.headerAt, c.header));
        EXPECT_EQ(ExtractSummary(), c.summary) << c.name;
    }
}

// With versions on, the pass's German versions line ends the mail's summary.
TEST_F(Placeholders, SummaryEndsWithWhatThePassKept)
{
    setOutput(numberedOutput(20, 10, englishHeader));
    const QString table = "L9\r" + englishHeader + "\rL11\rL12\rL13\rL14\rL15\rL16\r";
    appState().KeptSummary = "Aufbewahrt: 2 Dateien, 1,0 KB in /v/2026-12-16 020000";
    // The kept line follows the table's last "\r" directly.
    EXPECT_EQ(ExpandPlaceholders("Zusammenfassung:\n@SUMMARY@"),
              "Zusammenfassung:\n" + table + "Aufbewahrt: 2 Dateien, 1,0 KB in /v/2026-12-16 020000");
    appState().KeptSummary.clear();
    // Without a kept line the result is trimmed, so the table loses its closing "\r".
    EXPECT_EQ(ExpandPlaceholders("@SUMMARY@"), table.chopped(1));
}

TEST_F(Placeholders, ReplacesEveryPlaceholderInOrderWithoutRegardToCase)
{
    edit([](ProjectSettings& s) {
        s.CopySource = "/quelle";
        s.CopyDestination = "/ziel";
    });
    setOutput(numberedOutput(12, 4, englishHeader));
    struct Case {
        int code;
        QString text;
        QString expanded;
    };
    // Text holding an "@" is trimmed after expansion, so the table loses its last "\r" and "  one
    // @ trims  \r\n" loses its blanks and break. Text without "@" comes back as it is. A code of
    // -1 gives an empty short result.
    const QList<Case> cases = {
        {1, "@RESULTSHORT@ (@ROBOCOPYRESULT@)", "Erfolgreich (1)"},
        {-1, "[@resultshort@] @RoboCopyResult@ @Result@", "[] -1 Unbekannter Fehler: (-1)"},
        {259, "@RESULTSHORT@: @RESULT@", "Fehler: Fehler: Der Kopiervorgang wurde abgebrochen\r\n(***CANCELD      ***)"},
        {0, "Kopie von \"@SRC@\" nach \"@dest@\"", "Kopie von \"/quelle\" nach \"/ziel\""},
        {0, "@SUMMARY@", "L3\r" + englishHeader + "\rL5\rL6\rL7\rL8\rL9\rL10"},
        {0, "  no placeholder, blanks kept  ", "  no placeholder, blanks kept  "},
        {0, "  one @ trims  \r\n", "one @ trims"},
        {0, "@SRC@@SRC@", "/quelle/quelle"},
    };
    for (const Case& c : cases) {
        appState().RobocopyExitCode = c.code;
        EXPECT_EQ(ExpandPlaceholders(c.text), c.expanded) << c.text.toStdString();
    }
}

TEST_F(Placeholders, DateHasTheFixedFormat)
{
    const QString expanded = ExpandPlaceholders("@Datum@");
    // Two blanks separate date and time, and every field is zero-padded.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d  \d\d:\d\d:\d\d$)").match(expanded).hasMatch())
        << expanded.toStdString();
    const QDateTime stamp = QDateTime::fromString(expanded, "yyyy-MM-dd  HH:mm:ss");
    // The parsed stamp must lie within 120 seconds of the current local time.
    EXPECT_LE(qAbs(stamp.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(Placeholders, ValuesPutInAreSearchedByLaterSteps)
{
    // A source path that holds "@DEST@" gets the destination put into it;
    // a destination that holds "@SRC@" does not get the source.
    edit([](ProjectSettings& s) {
        s.CopySource = "/a/@DEST@";
        s.CopyDestination = "/b/@SRC@";
    });
    // @SRC@ is replaced first, so the "@DEST@" it brings in is replaced by the next step. The
    // "@SRC@" that @DEST@ brings in comes after the source step and stays.
    EXPECT_EQ(ExpandPlaceholders("@SRC@ | @DEST@"), "/a//b/@SRC@ | /b/@SRC@");
}

TEST_F(Placeholders, OnlyAsciiLettersAreFolded)
{
    // The long s folds to "s" in Unicode, but is no placeholder letter.
    edit([](ProjectSettings& s) { s.CopySource = "/q"; });
    // Lowercase "@src@" still matches, while the long s leaves its token untouched.
    EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8("@src@ @\u017FRC@")), QString::fromUtf8("/q @\u017FRC@"));
}
}
