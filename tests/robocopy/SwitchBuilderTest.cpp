/*
 * Table-driven tests of BuildRobocopyParameters, which turns ProjectSettings and the detected tool
 * build into one switch string, and of RobocopyDateText. Each row edits settings that start with
 * every switch-producing option off, so only its own switches appear around the retry and wait
 * pair. The rows fix the switch order, which switches each build gets, how list entries are quoted
 * and which sizes and dates are dropped. A default-constructed project must give defaultSwitches
 * for every build.
 */
#include "robocopy/SwitchBuilder.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <functional>

namespace {
// The exact string for a new project, blanks included, since it is compared character for
// character.
const QString defaultSwitches =
    QStringLiteral(" /V /X /TS /FP /ZB /COPY:DAT /S /E /R:0 /W:0  /NP /TEE");

// A project with every switch-producing option off.
ProjectSettings bareSettings()
{
    ProjectSettings s;
    s.RobocopyLogVerbose = s.RobocopyLogExtra = s.RobocopyLogListTimestamp = false;
    s.RobocopyLogDisplayFullPathnames = false;
    // NoMode gives neither /Z nor /B.
    s.RobocopyCopyMode = NoMode;
    s.RobocopyCopyFileData = s.RobocopyCopyFileAttr = s.RobocopyCopyFileTimestamp = false;
    s.RobocopyCopySubDirs = s.RobocopyCopyEmptySubDirs = false;
    // User parameters are appended verbatim at the end, so they are cleared to keep them out of
    // every row.
    s.RobocopyParameter.clear();
    return s;
}

double days(int year, int month, int day)
{
    // Day 0 is 30 December 1899, so days(1899, 12, 31) is 1; dates in the settings are held as
    // these day numbers.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// The name becomes the test name, edit changes the bare settings, build is the detected tool
// version and expected is the exact output.
struct BuilderCase {
    const char* name;
    std::function<void(ProjectSettings&)> edit;
    RobocopyVersion build;
    const char* expected;
};

class SwitchBuilderTable : public testing::TestWithParam<BuilderCase> {};

TEST_P(SwitchBuilderTable, BuildsTheExpectedSwitchString)
{
    ProjectSettings settings = bareSettings();
    GetParam().edit(settings);
    EXPECT_EQ(BuildRobocopyParameters(settings, GetParam().build).toStdString(),
              std::string(GetParam().expected));
}

using V = RobocopyVersion;
const BuilderCase builderCases[] = {
    {"nothing_set", [](ProjectSettings&) {}, V::XP027, " /R:0 /W:0 "},
    {"logging_flags", [](ProjectSettings& s) {
         s.RobocopyLogVerbose = s.RobocopyLogExtra = s.RobocopyLogListTimestamp = true;
         s.RobocopyLogDisplayFullPathnames = s.RobocopyLogSuppressFileClasses = true;
         // The logging switches come before the retry pair, always in the order /V /X /TS /FP /NC
         // /NS.
         s.RobocopyLogSuppressDirFileSize = true; }, V::Unknown, " /V /X /TS /FP /NC /NS /R:0 /W:0 "},
    {"copy_modes_z", [](ProjectSettings& s) { s.RobocopyCopyMode = Restartable; }, V::Unknown, " /Z /R:0 /W:0 "},
    {"copy_modes_b", [](ProjectSettings& s) { s.RobocopyCopyMode = Backup; }, V::Unknown, " /B /R:0 /W:0 "},
    {"copy_mode_out_of_range", [](ProjectSettings& s) { s.RobocopyCopyMode = CopyMode(7); }, V::Unknown, " /R:0 /W:0 "},
    {"only_audit", [](ProjectSettings& s) { s.RobocopyCopyFileNTFSAudit = true; }, V::Unknown, " /COPY:U /R:0 /W:0 "},
    {"all_copy_letters", [](ProjectSettings& s) {
         s.RobocopyCopyFileData = s.RobocopyCopyFileAttr = s.RobocopyCopyFileTimestamp = true;
         s.RobocopyCopyFileNTFSSec = s.RobocopyCopyFileNTFSOwnership = s.RobocopyCopyFileNTFSAudit = true; },
     V::Unknown, " /COPY:DATSOU /R:0 /W:0 "},
    {"archive_a", [](ProjectSettings& s) { s.RobocopyArchivBitCopyMode = ArchivedOnly; }, V::Unknown, " /A /R:0 /W:0 "},
    {"archive_m", [](ProjectSettings& s) { s.RobocopyArchivBitCopyMode = ArchivedOnlyAndReset; }, V::Unknown, " /M /R:0 /W:0 "},
    {"level_without_flag", [](ProjectSettings& s) { s.RobocopyTreeDepthLevel = 3; }, V::Unknown, " /R:0 /W:0 "},
    {"level_with_flag", [](ProjectSettings& s) {
         // The level is written as /LEV only when the depth flag is set as well, unlike the row
         // before.
         s.RobocopyTreeDepthLevel = 3; s.RobocopyOnlySpecifiedTreeDepth = true; }, V::Unknown, " /LEV:3 /R:0 /W:0 "},
    {"rows_11_to_25_in_order", [](ProjectSettings& s) {
         s.RobocopyCopySubDirs = s.RobocopyCopyEmptySubDirs = s.RobocopyMoveFiles = true;
         s.RobocopyMoveDirsFiles = s.RobocopyPurging = s.RobocopyNetworkRetryError = true;
         s.RobocopyCopyTweakFiles = s.RobocopyCopyOnlyAs83Names = s.RobocopyFAT2SecondGranularity = true;
         s.RobocopyCreateOnlyTree = s.RobocopyTurnOffLongPaths = s.RobocopyListFilesOnly = true;
         // All of these come before the retry pair, in the fixed order shown in the expected
         // string.
         s.RobocopyIncludeSameFiles = s.RobocopyNoCopy = true; },
     V::Unknown, " /S /E /MOV /MOVE /PURGE /TBD /IT /FAT /FFT /CREATE /256 /L /IS /NOCOPY /R:0 /W:0 "},
    {"negative_retries", [](ProjectSettings& s) {
         // Retry count and wait are written unchecked, so a negative count gives /R:-5.
         s.RobocopyNumberOfRetrys = -5; s.RobocopyRetryWaitSeconds = 30; }, V::Unknown, " /R:-5 /W:30 "},
    {"newer_switches_left_out_for_unknown", [](ProjectSettings& s) {
         s.RobocopyLogBytes = s.RobocopySecurityFix = s.RobocopyTimeFix = true;
         s.RobocopyCompensateOneHourDif = s.RobocopyExcludeDirJunctionpoints = true;
         s.RobocopyExcludeFileJunctionpoints = s.RobocopyCopyDirTimestamps = true;
         // For an unknown build these switches are left out, and so is the compressed add; the
         // compressed filter is still written as /IA:C.
         s.RobocopyAddRemoveCompressed = Add; s.RobocopyExIncludeCompressed = IncludeIf; },
     V::Unknown, " /R:0 /W:0 /IA:C "},
    {"newer_switches_left_out_for_xp010", [](ProjectSettings& s) {
         s.RobocopyLogBytes = s.RobocopySecurityFix = true; }, V::XP010, " /R:0 /W:0 "},
    {"xp026_repeats_and_no_dcopy", [](ProjectSettings& s) {
         s.RobocopyLogBytes = s.RobocopySecurityFix = s.RobocopyTimeFix = true;
         s.RobocopyCompensateOneHourDif = s.RobocopyExcludeDirJunctionpoints = true;
         // For XP026 the expected string has /BYTES twice and /XJD /XJF both before and after the
         // retry pair, and no /DCOPY:T even though directory timestamps are on.
         s.RobocopyExcludeFileJunctionpoints = s.RobocopyCopyDirTimestamps = true; },
     V::XP026, " /BYTES /SECFIX /TIMFIX /BYTES /DST /XJD /XJF /R:0 /W:0 /XJD /XJF "},
    {"xp027_dcopy_after_nocopy", [](ProjectSettings& s) {
         // From XP027 on, /DCOPY:T follows /NOCOPY and comes before /SECFIX.
         s.RobocopyNoCopy = s.RobocopyCopyDirTimestamps = s.RobocopySecurityFix = true; },
     V::XP027, " /NOCOPY /DCOPY:T /SECFIX /R:0 /W:0 "},
    {"attribute_actions", [](ProjectSettings& s) {
         // Letters to add gather into one /A+: and letters to remove into one /A-:, placed after
         // the retry pair.
         s.RobocopyAddRemoveAttr = Add; s.RobocopyAddRemoveHidden = Add; s.RobocopyAddRemoveArchiv = Remove; },
     V::Unknown, " /R:0 /W:0 /A+:RH /A-:A "},
    {"attribute_actions_c_e_with_newer_build", [](ProjectSettings& s) {
         s.RobocopyAddRemoveCompressed = Add; s.RobocopyAddRemoveEncrypted = Remove;
         // The output is "TC" although compressed was set before temporary, so the letters follow
         // a fixed order and not the order of assignment.
         s.RobocopyAddRemoveTemporary = Add; }, V::XP026, " /R:0 /W:0 /A+:TC /A-:E "},
    {"attribute_filters_all_letters", [](ProjectSettings& s) {
         s.RobocopyExIncludeReadOnly = s.RobocopyExIncludeArchiv = s.RobocopyExIncludeSystem = IncludeIf;
         s.RobocopyExIncludeHidden = s.RobocopyExIncludeNotIndexed = s.RobocopyExIncludeTemporary = ExcludeIf;
         // IncludeIf letters go to /IA: and ExcludeIf letters to /XA:, each group in its own fixed
         // letter order.
         s.RobocopyExIncludeCompressed = s.RobocopyExIncludeEncrypted = s.RobocopyExIncludeOffline = IncludeIf; },
     V::Unknown, " /R:0 /W:0 /IA:RASCEO /XA:HNT "},
    {"attribute_value_out_of_range", [](ProjectSettings& s) {
         // Enum values outside the known range give no letter and no switch.
         s.RobocopyAddRemoveAttr = AttributeAction(5); s.RobocopyExIncludeSystem = AttributeFilter(-1); },
     V::Unknown, " /R:0 /W:0 "},
    {"exclusion_flags_in_order", [](ProjectSettings& s) {
         s.RobocopyExcludeJunctionpoints = s.RobocopyExcludeOlderFiles = s.RobocopyExcludeNewerFiles = true;
         s.RobocopyExcludeChangedFiles = s.RobocopyExcludeExtraFiles = s.RobocopyExcludeLonelyFiles = true; },
     V::Unknown, " /R:0 /W:0 /XJ /XO /XN /XC /XX /XL "},
    {"lists_quote_entries_with_blanks", [](ProjectSettings& s) {
         s.RobocopyIncludeFiles = {QStringLiteral("*.doc"), QStringLiteral(" my file.txt ")};
         s.RobocopyExcludeFiles = {QStringLiteral("*.tmp")};
         // Entries are trimmed; only those containing a blank are wrapped in quotes.
         s.RobocopyExcludeDirs = {QStringLiteral("Alte Daten"), QStringLiteral("cache")}; },
     V::Unknown, " /R:0 /W:0 /IF *.doc \"my file.txt\" /XF *.tmp /XD \"Alte Daten\" cache "},
    // Every entry is one argument of the tool: a quote in it is escaped as
    // in source and destination, so it can neither end the quotes nor start
    // a switch.
    {"lists_entries_with_quotes_stay_one_argument", [](ProjectSettings& s) {
         s.RobocopyIncludeFiles = {QStringLiteral("a\" /PURGE \"*"), QStringLiteral("x\"y")};
         s.RobocopyExcludeDirs = {QStringLiteral("\"Alte Daten\""), QStringLiteral("Ende\\ mit Backslash\\")}; },
     V::Unknown, " /R:0 /W:0 /IF \"a\\\" /PURGE \\\"*\" \"x\\\"y\" /XD \"\\\"Alte Daten\\\"\" \"Ende\\ mit Backslash\\\\\" "},
    {"sizes_letters_and_negative", [](ProjectSettings& s) {
         // A size holding a letter or a minus sign gives no switch at all.
         s.RobocopyMaxFileSize = QStringLiteral("12a"); s.RobocopyMinFileSize = QStringLiteral("-4"); },
     V::Unknown, " /R:0 /W:0 "},
    {"sizes_kept_as_typed", [](ProjectSettings& s) {
         // A valid size keeps the text as typed, the leading zero included.
         s.RobocopyMaxFileSize = QStringLiteral("1000"); s.RobocopyMinFileSize = QStringLiteral("0500"); },
     V::Unknown, " /R:0 /W:0 /MAX:1000 /MIN:0500 "},
    {"size_beyond_32_bits", [](ProjectSettings& s) { s.RobocopyMaxFileSize = QStringLiteral("5000000000"); },
     V::Unknown, " /R:0 /W:0 /MAX:5000000000 "},
    {"dates", [](ProjectSettings& s) {
         s.RobocopyMaxFileAge = days(2011, 3, 15); s.RobocopyMinFileAge = days(2011, 12, 1);
         // Dates are written as year, month and day digits, one switch for each of the four
         // fields.
         s.RobocopyMaxLastFileAccess = days(2000, 1, 1); s.RobocopyMinLastFileAccess = days(1999, 12, 31); },
     V::Unknown, " /R:0 /W:0 /MAXAGE:20110315 /MINAGE:20111201 /MAXLAD:20000101 /MINLAD:19991231 "},
    {"monitor_minutes_only", [](ProjectSettings& s) {
         // A monitor count of "0" gives no switch of its own, while the minutes alone still give
         // /MOT:10.
         s.RobocopyMonitorChanges = QStringLiteral("0"); s.RobocopyMonitorMinutes = QStringLiteral("10"); },
     V::Unknown, " /R:0 /W:0 /MOT:10 "},
    {"versions_folder_with_days", [](ProjectSettings& s) {
         // Once a versions folder is set, zero days is still written.
         s.RobocopyVersionsFolder = QStringLiteral(".versionen"); s.RobocopyVersionsDays = 0; },
     V::Unknown, " /R:0 /W:0 /VERSIONS:.versionen /VERSIONDAYS:0 "},
    {"versions_folder_quoted_and_trimmed_before_user_parameters", [](ProjectSettings& s) {
         // The folder is trimmed and quoted because it has a blank; the default day count gives
         // /VERSIONDAYS:30, and the user parameters follow after the trailing blank.
         s.RobocopyVersionsFolder = QStringLiteral(" /srv/alte Versionen "); s.RobocopyParameter = QStringLiteral("/MT:2"); },
     V::XP027, " /R:0 /W:0 /VERSIONS:\"/srv/alte Versionen\" /VERSIONDAYS:30 /MT:2"},
    {"versions_days_alone_give_nothing", [](ProjectSettings& s) {
         // A day count without a non-blank folder gives nothing.
         s.RobocopyVersionsFolder = QStringLiteral("  "); s.RobocopyVersionsDays = 7; },
     V::Unknown, " /R:0 /W:0 "},
    {"user_parameters_verbatim", [](ProjectSettings& s) { s.RobocopyParameter = QStringLiteral("  /MT:8 "); },
     V::Unknown, " /R:0 /W:0   /MT:8 "},
};

INSTANTIATE_TEST_SUITE_P(Rows, SwitchBuilderTable, testing::ValuesIn(builderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwitchBuilder, NewProjectGivesTheDefaultStringForEveryBuild)
{
    // Each of the four builds must give the same defaults, so no default option depends on the
    // build.
    for (RobocopyVersion build : {V::Unknown, V::XP010, V::XP026, V::XP027})
        EXPECT_EQ(BuildRobocopyParameters(ProjectSettings{}, build), defaultSwitches);
}

// Only a whole day number from 1 (31 December 1899) to 2958465 (31 December
// 9999) is a date; anything else counts as no date and gives no switch.
TEST(SwitchBuilder, OnlyWholeDayNumbersInRangeAreDates)
{
    struct Case { double days; const char* text; };
    // The cases cover both ends of the range, a fractional day, values just outside it, zero, NaN
    // and the infinities.
    const Case cases[] = {
        {1, "18991231"}, {2958465, "99991231"}, {days(2011, 3, 15), "20110315"},
        {0, ""}, {-1, ""}, {2958466, ""}, {3000000, ""}, {1e300, ""}, {-1e10, ""}, {1e-300, ""},
        {days(2011, 3, 15) + 0.75, ""}, {std::nan(""), ""}, {HUGE_VAL, ""}, {-HUGE_VAL, ""},
    };
    for (const Case& c : cases) {
        ProjectSettings s = bareSettings();
        // All four date fields get the same value, so one expected string with a repeated %1
        // covers every switch.
        s.RobocopyMaxFileAge = s.RobocopyMinFileAge = s.RobocopyMaxLastFileAccess = s.RobocopyMinLastFileAccess = c.days;
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(RobocopyDateText(c.days), text) << c.days;
        const QString expected = text.isEmpty()
            ? QStringLiteral(" /R:0 /W:0 ")
            : QStringLiteral(" /R:0 /W:0 /MAXAGE:%1 /MINAGE:%1 /MAXLAD:%1 /MINLAD:%1 ").arg(text);
        EXPECT_EQ(BuildRobocopyParameters(s, V::XP027), expected) << c.days;
    }
}
}
