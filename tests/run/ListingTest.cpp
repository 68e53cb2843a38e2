/*
 * Tests how Listing turns the engine's listing output into classified entries. ParseListingLine
 * reads one line into kind, class, size, time and name. Listing takes the lines of each source and
 * destination pair after beginPair, joins names to the last directory line, and keeps totals per
 * class for each pair and overall, with the exit code set after the pair's lines. The literal
 * table pins the line format, and the parameterised test runs the real engine on trial trees in
 * English and German with several switches. The last tests feed hand-written lines to check paths,
 * pairs and kept files.
 */
#include "run/Listing.h"
#include "TrialTrees.h"

#include <QTemporaryDir>

#include <map>

namespace {

// A few of the engine's lines as they stand, to show the format.
struct LiteralLine {
    // One raw engine line as printed, with the label and size columns padded by blanks and tabs.
    const char* line;
    ListingLine::Kind kind;
    // An EntryClass as int, or -1 for lines with no class label, such as the bare directory line.
    int entryClass;
    // Bytes, with unit sizes scaled by 1024 and rounded: "4.9 k" gives 4.9 x 1024 = 5017.6, so
    // 5018, and "1.5 m" gives 1572864. The value is -1 when the size column is empty.
    qint64 size;
    // The /TS timestamp as the number yyyyMMddHHmmss, e.g. "2025/06/02 09:30:00" gives
    // 20250602093000; -1 when the line has none.
    qint64 time;
    // The name as written after any timestamp; a relative name stays relative at this level.
    const char* name;
};

// The label alone sets the class, and its case matters: "same" and "gleich" are Unchanged but
// "Same" is Same, and lowercase "older" is Skipped while "Älter" is Older. A line with no class
// label but with a count and a path ending in "/" is a directory line with class -1.
const LiteralLine literalLines[] = {
    {"\t    New File  \t          3000\tneu datei.txt", ListingLine::File, int(EntryClass::New), 3000, -1,
     "neu datei.txt"},
    {"\t       Newer  \t         4.9 k\t2025/06/02 09:30:00 /q/Größer ü.txt", ListingLine::File,
     int(EntryClass::Newer), 5018, 20250602093000, "/q/Größer ü.txt"},
    {"\t       Älter  \t         1.5 m\tälter.txt", ListingLine::File, int(EntryClass::Older), 1572864, -1,
     "älter.txt"},
    {"\t*EXTRA Datei  \t       1234567\t/z/extra datei.txt", ListingLine::File, int(EntryClass::Extra), 1234567,
     -1, "/z/extra datei.txt"},
    {"\t       named  \t            10\tausgeschlossen.tmp", ListingLine::File, int(EntryClass::Skipped), 10, -1,
     "ausgeschlossen.tmp"},
    {"\t   Optimiert  \t\trechte.txt", ListingLine::File, int(EntryClass::Tweaked), -1, -1, "rechte.txt"},
    // An unchanged file without /IS: not copied, but no filter left it out.
    {"\t        same  \t          1500\tgleich.txt", ListingLine::File, int(EntryClass::Unchanged), 1500, -1,
     "gleich.txt"},
    {"\t      gleich  \t          1500\tgleich.txt", ListingLine::File, int(EntryClass::Unchanged), 1500, -1,
     "gleich.txt"},
    {"\t        Same  \t          1500\tgleich.txt", ListingLine::File, int(EntryClass::Same), 1500, -1,
     "gleich.txt"},
    {"\t       older  \t          2000\tälter.txt", ListingLine::File, int(EntryClass::Skipped), 2000, -1,
     "älter.txt"},
    // The German engine writes these two filter classes with a capital letter.
    {"\t    Attribut  \t            10\tschreibgeschützt.txt", ListingLine::File, int(EntryClass::Skipped), 10, -1,
     "schreibgeschützt.txt"},
    {"\tLinkschleife  \t             4\t/q/zurück", ListingLine::File, int(EntryClass::Skipped), 4, -1, "/q/zurück"},
    // /IM: copied for a changed change time, as a tweaked file is.
    {"\t    Modified  \t           700\tgeändert.txt", ListingLine::File, int(EntryClass::Tweaked), 700, -1,
     "geändert.txt"},
    {"\t Modifiziert  \t           700\tgeändert.txt", ListingLine::File, int(EntryClass::Tweaked), 700, -1,
     "geändert.txt"},
    {"\tNeues Verz.        1\t/q/neues verz/", ListingLine::Directory, int(EntryClass::NewDir), 1, -1,
     "/q/neues verz/"},
    {"\t*EXTRA Dir        -1\t/z/alt verz/", ListingLine::Directory, int(EntryClass::ExtraDir), -1, -1,
     "/z/alt verz/"},
    // A file the run moves into the versions folder, named by its place in the destination.
    {"\t        Kept  \t          4096\t/z/alt datei.txt", ListingLine::File, int(EntryClass::Kept), 4096, -1,
     "/z/alt datei.txt"},
    {"\t  Aufbewahrt  \t         1.5 k\t2026/12/16 02:00:00 /z/ä.txt", ListingLine::File, int(EntryClass::Kept), 1536,
     20261216020000, "/z/ä.txt"},
    {"\t                   7\t/q/unter ordner/", ListingLine::Directory, -1, 7, -1, "/q/unter ordner/"},
    {"   Source : /q/", ListingLine::Other, -1, -1, -1, ""},
    {"2026/01/01 10:00:00 ERROR 13 (0x0000000D) Copying File /q/a", ListingLine::Other, -1, -1, -1, ""},
};

TEST(ListingLineTest, ReadsTheFieldsOfLiteralLines)
{
    for (const LiteralLine& expected : literalLines) {
        SCOPED_TRACE(expected.line);
        // The line goes in as bytes, so names compare byte for byte in UTF-8 as the literals hold
        // them.
        const ListingLine line = ParseListingLine(QByteArrayView(expected.line));
        EXPECT_EQ(line.kind, expected.kind);
        // Other lines, such as the source header and error lines, carry no fields worth checking.
        if (expected.kind == ListingLine::Other)
            continue;
        EXPECT_EQ(line.entryClass, expected.entryClass);
        EXPECT_EQ(line.size, expected.size);
        EXPECT_EQ(line.time, expected.time);
        EXPECT_EQ(line.name, QByteArrayView(expected.name));
    }
}

struct Expected {
    EntryClass entryClass;
    qint64 size; // -1: a directory
    // True for entries that exist only in the destination, so their expected path is built on the
    // destination root.
    bool inDestination;
};

// The relative paths of MakeTrialTrees and what the listing must say of them.
const std::map<QString, Expected> expectedEntries = {
    {"neu datei.txt", {EntryClass::New, 3000, false}},
    {"Größer ü.txt", {EntryClass::Newer, 5000, false}},
    {"unter ordner/älter.txt", {EntryClass::Older, 2000, false}},
    {"geändert.txt", {EntryClass::Changed, 4096, false}},
    {"rechte.txt", {EntryClass::Tweaked, 700, false}},
    {"gleich.txt", {EntryClass::Same, 1500, false}},
    {"konflikt", {EntryClass::Mismatch, 10, false}},
    {"extra datei.txt", {EntryClass::Extra, 1234567, true}},
    {"alt verz/", {EntryClass::ExtraDir, -1, true}},
    {"neues verz/", {EntryClass::NewDir, -1, false}},
    {"neues verz/innen.txt", {EntryClass::New, 800000, false}},
    {"ausgeschlossen.tmp", {EntryClass::Skipped, 10, false}},
};

struct EngineCase {
    const char* name;
    const char* locale;
    QStringList switches;
    // Set when /BYTES is given, so sizes are exact rather than rounded to one decimal of a unit.
    bool exactBytes;
    bool verbose; // skipped entries listed
};

class ListingEngineTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(ListingEngineTest, ClassifiesEveryEntryOfTheEnginesRealOutput)
{
    const EngineCase& c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Blanks and umlauts in both roots check that paths with spaces and non-ASCII letters come
    // through whole.
    const QString source = temp.filePath("quelle mit ä");
    const QString destination = temp.filePath("ziel ö");
    MakeTrialTrees(source, destination);
    // /XF *.tmp makes ausgeschlossen.tmp the one Skipped entry; its line is expected only in the
    // cases that pass /V, which is what verbose marks.
    const QByteArray output = RunEngine(
        QStringList{source, destination, "/E", "/IS", "/IT", "/XF", "*.tmp", "/L", "/R:0", "/W:0"} + c.switches,
        c.locale);

    Listing listing;
    // beginPair comes first, because addLine attaches each entry to the latest pair and resolves
    // names against that pair's roots.
    listing.beginPair(source, destination);
    for (const QByteArray& line : output.split('\n'))
        listing.addLine(line);

    // Keyed by full path; a path listed twice would collapse to one key, which the size check
    // further down catches.
    std::map<QString, qsizetype> found;
    for (qsizetype i = 0; i < listing.size(); ++i)
        found[listing.path(i)] = i;
    ListingTotals expectedTotals;
    for (const auto& [relative, expected] : expectedEntries) {
        SCOPED_TRACE(relative.toStdString());
        // Without /V, Skipped entries are absent from the output, so they are neither looked up
        // nor counted.
        if (expected.entryClass == EntryClass::Skipped && !c.verbose)
            continue;
        const QString path = (expected.inDestination ? destination : source) + "/" + relative;
        const auto at = found.find(path);
        ASSERT_NE(at, found.end()) << output.toStdString();
        const ListingEntry& entry = listing.entry(at->second);
        EXPECT_EQ(entry.entryClass, expected.entryClass);
        if (expected.size < 0) {
            EXPECT_EQ(entry.size, -1);
        } else if (c.exactBytes) {
            EXPECT_EQ(entry.size, expected.size);
        } else { // "4.9 k": one decimal of the unit
            // Without /BYTES, sizes come rounded, e.g. 5000 listed as "4.9 k" reads back as 5018,
            // well inside the 5% band of 250.
            EXPECT_NEAR(double(entry.size), double(expected.size), expected.size * 0.05);
        }
        // Only counts are compared per class, so the bytes added here are 0.
        expectedTotals.add(expected.entryClass, 0);
    }
    EXPECT_EQ(listing.size(), qsizetype(found.size())) << "one entry per path";
    // All twelve expected entries, less ausgeschlossen.tmp when skipped entries are not listed.
    EXPECT_EQ(qsizetype(found.size()), c.verbose ? 12 : 11) << output.toStdString();
    // All lines went to one pair, so its totals are the whole run's.
    const ListingTotals totals = listing.pairs().first().totals;
    for (int i = 0; i < EntryClassCount; ++i)
        EXPECT_EQ(totals.byClass[i].count, expectedTotals.byClass[i].count) << EntryClassName(EntryClass(i)).toStdString();
    if (c.exactBytes) {
        // 803000 = 3000 for neu datei.txt + 800000 for neues verz/innen.txt.
        EXPECT_EQ(totals[EntryClass::New].bytes, 803000);
        // The copied total leaves out Mismatch, Extra, ExtraDir and Skipped but includes Same:
        // 816296 bytes over seven files.
        EXPECT_EQ(totals.copied().bytes, 3000 + 5000 + 2000 + 4096 + 700 + 1500 + 800000);
        EXPECT_EQ(totals.copied().count, 7);
    }
}

// Each case's name becomes the test's suffix, so a failure names the language and switches.
INSTANTIATE_TEST_SUITE_P(
    Formats, ListingEngineTest,
    ::testing::Values(EngineCase{"English", "C", {}, false, false},
                      EngineCase{"EnglishBytes", "C", {"/BYTES"}, true, false},
                      EngineCase{"EnglishProjectDefaults", "C", {"/V", "/X", "/TS", "/FP"}, false, true},
                      EngineCase{"German", "de_DE.UTF-8", {"/V"}, false, true},
                      EngineCase{"GermanBytesTimesFullPaths", "de_DE.UTF-8", {"/BYTES", "/TS", "/FP", "/V", "/X"},
                                 true, true}),
    [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

TEST(ListingTimeTest, ReadsTheTimeWhenListedWithTimestamps)
{
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        QTemporaryDir temp;
        MakeTrialTrees(temp.filePath("q"), temp.filePath("z"));
        // The new directory's entry carries no time and keeps -1, while files and the extra file
        // read the listed stamp.
        const QByteArray output =
            RunEngine(QStringList{temp.filePath("q"), temp.filePath("z"), "/E", "/L", "/TS"}, locale);
        Listing listing;
        listing.beginPair(temp.filePath("q"), temp.filePath("z"));
        for (const QByteArray& line : output.split('\n'))
            listing.addLine(line);
        std::map<QString, qint64> times;
        for (qsizetype i = 0; i < listing.size(); ++i)
            times[listing.path(i)] = listing.entry(i).time;
        EXPECT_EQ(times[temp.filePath("q/neu datei.txt")], 20250602093000);
        EXPECT_EQ(times[temp.filePath("q/unter ordner/älter.txt")], 20240301080000);
        EXPECT_EQ(times[temp.filePath("z/extra datei.txt")], 20240301080000);
        EXPECT_EQ(times[temp.filePath("q/neues verz/")], -1);
    }
}

// Without /IS an unchanged file is listed (under /V) as not copied: it is
// "Gleich", not left out; a file a filter leaves out stays "Übersprungen".
TEST(ListingTest, UnchangedFilesAreNotCopiedButNotSkipped)
{
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        QTemporaryDir temp;
        MakeTrialTrees(temp.filePath("q"), temp.filePath("z"));
        // /XO turns unter ordner/älter.txt from Older into Skipped, which the third check below
        // relies on.
        const QByteArray output = RunEngine(
            QStringList{temp.filePath("q"), temp.filePath("z"), "/E", "/XF", "*.tmp", "/XO", "/L", "/V"}, locale);
        Listing listing;
        listing.beginPair(temp.filePath("q"), temp.filePath("z"));
        for (const QByteArray& line : output.split('\n'))
            listing.addLine(line);
        std::map<QString, EntryClass> classes;
        for (qsizetype i = 0; i < listing.size(); ++i)
            classes[listing.path(i)] = listing.entry(i).entryClass;
        EXPECT_EQ(classes[temp.filePath("q/gleich.txt")], EntryClass::Unchanged) << output.toStdString();
        EXPECT_EQ(classes[temp.filePath("q/ausgeschlossen.tmp")], EntryClass::Skipped);
        EXPECT_EQ(classes[temp.filePath("q/unter ordner/älter.txt")], EntryClass::Skipped) << "left out by /XO";
        EXPECT_EQ(EntryClassName(EntryClass::Unchanged), "Gleich");
        EXPECT_FALSE(IsCopyClass(EntryClass::Unchanged));
        EXPECT_EQ(listing.totals().copied().count, 4) << "new (2), newer, changed";
    }
}

TEST(ListingTest, ExtrasNamedWithoutPathLieInTheDestinationsDirectory)
{
    // Other tools name an extra file without its directory; it is the
    // destination's directory at the same place as the source's.
    Listing listing;
    // The roots carry no trailing slash; the directory line below supplies the subfolder.
    listing.beginPair("/q", "/z");
    // A directory line adds no entry; it sets the folder that later bare names are joined to.
    listing.addLine("\t                   2\t/q/a b/");
    // A bare extra name goes under the destination: the source root "/q" in "/q/a b/" is swapped
    // for "/z".
    listing.addLine("\t*EXTRA File  \t            10\tweg.txt");
    listing.addLine("\t    New File  \t            20\tneu.txt");
    // Only the two files count as entries; the directory line added none.
    ASSERT_EQ(listing.size(), 2);
    EXPECT_EQ(listing.path(0), "/z/a b/weg.txt");
    EXPECT_EQ(listing.path(1), "/q/a b/neu.txt");
    EXPECT_EQ(listing.totals()[EntryClass::Extra].bytes, 10);
}

TEST(ListingTest, KeepsTheEntriesOfEachPairApart)
{
    Listing listing;
    listing.beginPair("/q1", "/z1");
    listing.addLine("\t    New File  \t            20\ta");
    // setExitCode is called after the pair's lines and lands on the current pair.
    listing.setExitCode(1);
    listing.beginPair("/q2", "/z2");
    listing.addLine("\t    New File  \t            30\tb");
    listing.addLine("\t*EXTRA Dir        -1\t/z2/c/");
    listing.setExitCode(3);
    ASSERT_EQ(listing.pairs().size(), 2);
    EXPECT_EQ(listing.pairs()[0].totals[EntryClass::New].bytes, 20);
    EXPECT_EQ(listing.pairs()[1].totals[EntryClass::New].bytes, 30);
    EXPECT_EQ(listing.pairs()[1].totals[EntryClass::ExtraDir].count, 1);
    EXPECT_EQ(listing.pairs()[1].exitCode, 3);
    // Entry indexes run across all pairs: "a" is 0, "b" is 1 and "c" is 2, and each entry records
    // the index of its pair.
    EXPECT_EQ(listing.entry(2).pair, 1);
    EXPECT_EQ(listing.path(1), "/q2/b");
    // totals() adds the pairs together: one New entry in each gives 2.
    EXPECT_EQ(listing.totals()[EntryClass::New].count, 2);
}

// What the run would keep follows the line of the file it belongs to; it is
// counted by itself and is no copy work.
TEST(ListingTest, KeptFilesAreAClassOfTheirOwn)
{
    Listing listing;
    listing.beginPair("/q", "/z");
    listing.addLine("\t                   2\t/q/a/");
    listing.addLine("\t       Newer  \t           100\tb.txt");
    // The Kept line names its file by full destination path and becomes an entry of its own, right
    // after the Newer entry it follows.
    listing.addLine("\t        Kept  \t            80\t/z/a/b.txt");
    listing.addLine("\t*EXTRA File  \t            10\t/z/a/weg.txt");
    listing.addLine("\t        Kept  \t            10\t/z/a/weg.txt");
    // Four entries: b.txt, its kept copy, weg.txt and its kept copy; the directory line adds none.
    ASSERT_EQ(listing.size(), 4);
    EXPECT_EQ(listing.entry(1).entryClass, EntryClass::Kept);
    EXPECT_EQ(listing.path(1), "/z/a/b.txt");
    EXPECT_EQ(listing.totals()[EntryClass::Kept].count, 2);
    // 90 = 80 + 10 from the two Kept lines.
    EXPECT_EQ(listing.totals()[EntryClass::Kept].bytes, 90);
    // Only the Newer entry's 100 bytes are copy work; Kept and Extra add nothing to it.
    EXPECT_EQ(listing.totals().copied().bytes, 100);
    EXPECT_EQ(EntryClassName(EntryClass::Kept), QStringLiteral("Aufbewahrt"));
}
}
