/*
 * Checks ParseKeptSummary and KeptSummaryText against one table of engine lines. Each row gives
 * the raw line, whether it must be read, the numbers and folder it must yield, and the German
 * sentence the summary then prints. Rows that must be rejected carry zeros and empty strings that
 * are never checked.
 */
#include "run/KeptSummary.h"

#include <gtest/gtest.h>

namespace {
struct SummaryCase {
    const char* line;
    // Whether ParseKeptSummary must return a value; when false, the remaining fields of the row
    // are not looked at.
    bool read;
    qint64 files;
    qint64 bytes;
    const char* runFolder;
    const char* text; // the German line of the report
};

// The engine's line in both languages, aligned with the summary's labels,
// beside lines that only look like it.
const SummaryCase summaryCases[] = {
    {"   Versions : 1234 files, 2254857830 bytes in /srv/v/srv_backup/2026-12-16 020000", true, 1234, 2254857830,
     "/srv/v/srv_backup/2026-12-16 020000", "Aufbewahrt: 1.234 Dateien, 2,1 GB in /srv/v/srv_backup/2026-12-16 020000"},
    {"  Aufbewahrt : 1 Dateien, 1 Bytes in /ziel/.versionen/2026-12-16 020000 (2)", true, 1, 1,
     "/ziel/.versionen/2026-12-16 020000 (2)", "Aufbewahrt: 1 Datei, 1 Byte in /ziel/.versionen/2026-12-16 020000 (2)"},
    {"Versions:0 files, 0 bytes in ", true, 0, 0, "", "Aufbewahrt: 0 Dateien, 0 Bytes"},
    {"Versions : 0 files, 0 bytes in /ziel/.versionen/2026-12-16 020000", true, 0, 0,
     "/ziel/.versionen/2026-12-16 020000", "Aufbewahrt: 0 Dateien, 0 Bytes"},
    {"   Versions : 12 files, 3 k in /v", false, 0, 0, "", ""},
    {"   Versions : -1 files, 3 bytes in /v", false, 0, 0, "", ""},
    {"   Versions : 99999999999999999999 files, 3 bytes in /v", false, 0, 0, "", ""},
    {"\t    New File  \t            10\tVersions : 1 files, 1 bytes in /v", false, 0, 0, "", ""},
    {"       Files :         3         2         1         0         0         0", false, 0, 0, "", ""},
};

TEST(KeptSummary, ReadsTheEnginesLineAndSaysItInGerman)
{
    for (const SummaryCase& c : summaryCases) {
        SCOPED_TRACE(c.line);
        const std::optional<KeptSummary> kept = ParseKeptSummary(QString::fromUtf8(c.line));
        // ASSERT rather than EXPECT, because the field checks below would read an empty optional.
        ASSERT_EQ(kept.has_value(), c.read);
        if (!kept)
            continue;
        EXPECT_EQ(kept->files, c.files);
        EXPECT_EQ(kept->bytes, c.bytes);
        EXPECT_EQ(kept->runFolder, QString::fromUtf8(c.runFolder));
        // Bytes are put in binary units with a German decimal comma: 2254857830 / 1073741824 is
        // about 2.1, so "2,1 GB". A count of 1 takes the singular forms, and a zero count drops
        // the folder even when the line names one.
        EXPECT_EQ(KeptSummaryText(*kept), QString::fromUtf8(c.text));
    }
}
}
