/*
 * Table-driven tests of the path string helpers. Each PathCase names a helper that takes a path
 * and a separator, an input, and an expected result written with backslashes. The test runs every
 * case twice: once as written, and once with each backslash rewritten to a slash and the slash
 * passed as separator. The case name becomes the name of the instantiated test and also tags each
 * failure message.
 */
#include "support/PathHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using PathFunction = std::function<QString(const QString&, QChar)>;

struct PathCase {
    const char* name;
    PathFunction function;
    const char* input;
    const char* expected;
};

class PathHelperTable : public testing::TestWithParam<PathCase> {};

// Each case runs with the backslash and, rewritten, with the slash.
TEST_P(PathHelperTable, WorksOnBothSeparators)
{
    const PathCase& c = GetParam();
    for (QChar separator : {QChar(u'\\'), QChar(u'/')}) {
        // Only backslashes are rewritten, so table entries must write every separator as a
        // backslash. For the slash run, "C:\\Daten" becomes "C:/Daten".
        auto onSeparator = [&](const char* text) {
            return QString::fromUtf8(text).replace(QLatin1Char('\\'), separator);
        };
        EXPECT_EQ(c.function(onSeparator(c.input), separator), onSeparator(c.expected))
            << c.name << " with " << char(separator.unicode());
    }
}

// In this table, LastPathComponent keeps the leading separator and gives an empty string for a
// bare name or a drive root. RemoveTrailingBackslash strips only one separator.
const PathCase pathCases[] = {
    {"add_missing", AddTrailingBackslash, "C:\\Daten", "C:\\Daten\\"},
    {"add_present", AddTrailingBackslash, "C:\\Daten\\", "C:\\Daten\\"},
    {"add_empty", AddTrailingBackslash, "", ""},
    {"remove_drive_root", RemoveTrailingBackslash, "C:\\", "C:"},
    {"remove_only_one_of_two", RemoveTrailingBackslash, "C:\\Daten\\\\", "C:\\Daten\\"},
    {"remove_none", RemoveTrailingBackslash, "C:\\Daten", "C:\\Daten"},
    {"remove_empty", RemoveTrailingBackslash, "", ""},
    {"remove_leading", RemoveLeadingBackslash, "\\Projekt", "Projekt"},
    {"remove_leading_none", RemoveLeadingBackslash, "Projekt", "Projekt"},
    {"remove_leading_empty", RemoveLeadingBackslash, "", ""},
    {"last_component_trailing", LastPathComponent, "C:\\Daten\\Projekt\\", "\\Projekt"},
    {"last_component_unc", LastPathComponent, "\\\\server\\freigabe", "\\freigabe"},
    {"last_component_bare_name", LastPathComponent, "Projekt", ""},
    {"last_component_drive_root", LastPathComponent, "C:\\", ""},
    {"last_component_umlaut", LastPathComponent, "D:\\Bilder\\Übersicht", "\\Übersicht"},
};

// Case names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, PathHelperTable, testing::ValuesIn(pathCases),
                         [](const auto& info) { return std::string(info.param.name); });
}
