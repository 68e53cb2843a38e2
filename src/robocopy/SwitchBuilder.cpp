/*
 * Builds the Robocopy switch string from a project's settings by feeding each option, in a fixed
 * order, into a small string accumulator. Flags become bare switches, and the copy and attribute
 * options become letter sets gathered from the settings. List options become one switch followed
 * by one argument per entry, and numbers and dates are formatted or dropped when unset. The build
 * gates the newer switches, and the accumulated text is returned as is, ending with the user's own
 * parameters.
 */
#include "robocopy/SwitchBuilder.h"

#include "support/CommandLineSplitter.h"
#include "support/TextCompare.h"

#include <QDate>

#include <array>

namespace {
// One attribute and its two settings: the add/remove action read for /A+: and /A-:, and the
// include/exclude filter read for /IA: and /XA:.
struct AttributeLetter {
    char letter;
    AttributeAction ProjectSettings::*action; // nullptr: cannot be added or removed
    AttributeFilter ProjectSettings::*filter;
    bool needsNewerBuild;                     // the action needs XP026 or XP027
};

// Shared by actionLetters and filterLetters through member pointers, so the row order R, A, S, H,
// N, T, C, E, O is the letter order in all four switches; 'O' has no action, so it can only be
// filtered.
constexpr std::array<AttributeLetter, 9> attributeLetters = {{
    {'R', &ProjectSettings::RobocopyAddRemoveAttr, &ProjectSettings::RobocopyExIncludeReadOnly, false},
    {'A', &ProjectSettings::RobocopyAddRemoveArchiv, &ProjectSettings::RobocopyExIncludeArchiv, false},
    {'S', &ProjectSettings::RobocopyAddRemoveSystem, &ProjectSettings::RobocopyExIncludeSystem, false},
    {'H', &ProjectSettings::RobocopyAddRemoveHidden, &ProjectSettings::RobocopyExIncludeHidden, false},
    {'N', &ProjectSettings::RobocopyAddRemoveNotIndexed, &ProjectSettings::RobocopyExIncludeNotIndexed, false},
    {'T', &ProjectSettings::RobocopyAddRemoveTemporary, &ProjectSettings::RobocopyExIncludeTemporary, false},
    {'C', &ProjectSettings::RobocopyAddRemoveCompressed, &ProjectSettings::RobocopyExIncludeCompressed, true},
    {'E', &ProjectSettings::RobocopyAddRemoveEncrypted, &ProjectSettings::RobocopyExIncludeEncrypted, true},
    {'O', nullptr, &ProjectSettings::RobocopyExIncludeOffline, false},
}};

// A list entry reaches the copy tool as exactly one argument, whatever it
// holds (POSIX names may hold a double quote): an entry that the splitter
// gives back as it is stays as it is, any other is quoted as source and
// destination are. So "a b" becomes "\"a b\"" as ever, while a"b cannot end
// its quotes and start a switch of its own.
QString listArgument(const QString& entry)
{
    // An empty entry, or one the splitter returns unchanged, passes through, so a plain pattern
    // such as *.tmp stays unquoted.
    if (entry.isEmpty() || SplitCommandLine(entry) == QStringList{entry})
        return entry;
    return QuoteCommandLineArgument(entry);
}

// Collects switches into one text; nothing is removed or reordered once added, so the order of
// calls is the order on the command line.
class SwitchString {
public:
    // Every piece gets one leading blank, so no caller has to add separators.
    void add(const QString& switchText) { m_text += QLatin1Char(' ') + switchText; }
    void addIf(bool condition, const char* switchText)
    {
        if (condition)
            add(QLatin1String(switchText));
    }
    void addLetters(const char* switchText, const QString& letters)
    {
        if (!letters.isEmpty())
            add(QLatin1String(switchText) + letters);
    }
    void addList(const char* switchText, const QStringList& entries)
    {
        // No entries means no switch at all, not a bare /IF or /XD.
        if (entries.isEmpty())
            return;
        add(QLatin1String(switchText));
        for (const QString& entry : entries)
            add(listArgument(TrimText(entry)));
    }
    // A number text appears as stored, but only when its value is above 0.
    void addNumberText(const char* switchText, const QString& text)
    {
        // "1048576" gives " /MAX:1048576"; "0", "-5" or a text that is no number fails `ok` or the
        // test and adds nothing.
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok && value > 0)
            add(QLatin1String(switchText) + text);
    }
    void addDate(const char* switchText, double days)
    {
        // A number that is no day adds nothing, so an unset date needs no flag of its own.
        if (IsDayNumber(days))
            add(QLatin1String(switchText) + RobocopyDateText(days));
    }
    // A path value joined to its switch ("/VERSIONS:"), quoted as a list
    // entry is, so that the switch and its path stay one argument.
    void addPath(const char* switchText, const QString& path)
    {
        add(QLatin1String(switchText) + listArgument(path));
    }
    // The text is neither quoted nor checked; an empty one still adds its blank, which
    // copyCommand's TrimText of the whole string removes.
    void appendVerbatim(const QString& text) { m_text += QLatin1Char(' ') + text; }
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Letters in the fixed order D, A, T, S, O, U; with none set the result is empty and addLetters
// leaves /COPY: out.
QString copyLetters(const ProjectSettings& s)
{
    QString letters;
    if (s.RobocopyCopyFileData) letters += QLatin1Char('D');
    if (s.RobocopyCopyFileAttr) letters += QLatin1Char('A');
    if (s.RobocopyCopyFileTimestamp) letters += QLatin1Char('T');
    if (s.RobocopyCopyFileNTFSSec) letters += QLatin1Char('S');
    if (s.RobocopyCopyFileNTFSOwnership) letters += QLatin1Char('O');
    if (s.RobocopyCopyFileNTFSAudit) letters += QLatin1Char('U');
    return letters;
}

// An attribute counts only with a non-null action equal to `wanted`; C and E also need
// `newerBuild`. Example: R and C set to Add on an XP010 build give "R", so " /A+:R".
QString actionLetters(const ProjectSettings& s, AttributeAction wanted, bool newerBuild)
{
    QString letters;
    for (const AttributeLetter& a : attributeLetters)
        if (a.action && s.*a.action == wanted && (newerBuild || !a.needsNewerBuild))
            letters += QLatin1Char(a.letter);
    return letters;
}

// Every row has a filter, so O can appear here; with R and H set to IncludeIf the result is "RH",
// giving " /IA:RH".
QString filterLetters(const ProjectSettings& s, AttributeFilter wanted)
{
    QString letters;
    for (const AttributeLetter& a : attributeLetters)
        if (s.*a.filter == wanted)
            letters += QLatin1Char(a.letter);
    return letters;
}

// Any other mode yields nullptr, and the caller adds no switch.
const char* copyModeSwitch(CopyMode mode)
{
    switch (mode) {
    case Restartable: return "/Z";
    case Backup: return "/B";
    case RestartableBackup: return "/ZB";
    default: return nullptr;
    }
}

const char* archiveSwitch(ArchiveBitMode mode)
{
    switch (mode) {
    case ArchivedOnly: return "/A";
    case ArchivedOnlyAndReset: return "/M";
    default: return nullptr;
    }
}
}

QString RobocopyDateText(double days)
{
    // Checked here too, so a caller outside addDate gets an empty text rather than a date for a
    // non-day number.
    if (!IsDayNumber(days))
        return QString();
    const QDate base(1899, 12, 30);
    // The base is day 0 and qint64 truncates toward zero, so 45000 and 45000.75 both give
    // "20230315".
    return base.addDays(qint64(days)).toString(QStringLiteral("yyyyMMdd"));
}

QString BuildRobocopyParameters(const ProjectSettings& s, RobocopyVersion build)
{
    // XP026 and XP027 share the newer switches; only XP027 adds /DCOPY:T. Any other build, Unknown
    // included, gets none of them.
    const bool xp026or027 = build == RobocopyVersion::XP026 || build == RobocopyVersion::XP027;
    const bool xp027 = build == RobocopyVersion::XP027;
    SwitchString out;

    out.addIf(s.RobocopyLogVerbose, "/V");
    out.addIf(s.RobocopyLogExtra, "/X");
    out.addIf(s.RobocopyLogListTimestamp, "/TS");
    out.addIf(s.RobocopyLogDisplayFullPathnames, "/FP");
    out.addIf(s.RobocopyLogSuppressFileClasses, "/NC");
    out.addIf(s.RobocopyLogSuppressDirFileSize, "/NS");
    out.addIf(xp026or027 && s.RobocopyLogBytes, "/BYTES");
    // copyModeSwitch gives nullptr for modes without a switch, so the condition skips them.
    if (const char* mode = copyModeSwitch(s.RobocopyCopyMode))
        out.add(QLatin1String(mode));
    out.addLetters("/COPY:", copyLetters(s));
    if (const char* archive = archiveSwitch(s.RobocopyArchivBitCopyMode))
        out.add(QLatin1String(archive));
    out.addIf(s.RobocopyCopySubDirs, "/S");
    out.addIf(s.RobocopyCopyEmptySubDirs, "/E");
    out.addIf(s.RobocopyMoveFiles, "/MOV");
    out.addIf(s.RobocopyMoveDirsFiles, "/MOVE");
    out.addIf(s.RobocopyPurging, "/PURGE");
    // The depth is written whatever its value while the option is on, e.g. 3 gives " /LEV:3".
    if (s.RobocopyOnlySpecifiedTreeDepth)
        out.add(QStringLiteral("/LEV:%1").arg(s.RobocopyTreeDepthLevel));
    out.addIf(s.RobocopyNetworkRetryError, "/TBD");
    out.addIf(s.RobocopyCopyTweakFiles, "/IT");
    out.addIf(s.RobocopyCopyOnlyAs83Names, "/FAT");
    out.addIf(s.RobocopyFAT2SecondGranularity, "/FFT");
    out.addIf(s.RobocopyCreateOnlyTree, "/CREATE");
    out.addIf(s.RobocopyTurnOffLongPaths, "/256");
    out.addIf(s.RobocopyListFilesOnly, "/L");
    out.addIf(s.RobocopyIncludeSameFiles, "/IS");
    out.addIf(s.RobocopyNoCopy, "/NOCOPY");
    out.addIf(xp027 && s.RobocopyCopyDirTimestamps, "/DCOPY:T");
    out.addIf(xp026or027 && s.RobocopySecurityFix, "/SECFIX");
    out.addIf(xp026or027 && s.RobocopyTimeFix, "/TIMFIX");
    // /BYTES and the two junction switches stand twice with the newer builds;
    // command lines and scripts made by earlier versions carry them so.
    out.addIf(xp026or027 && s.RobocopyLogBytes, "/BYTES");
    out.addIf(xp026or027 && s.RobocopyCompensateOneHourDif, "/DST");
    out.addIf(xp026or027 && s.RobocopyExcludeDirJunctionpoints, "/XJD");
    out.addIf(xp026or027 && s.RobocopyExcludeFileJunctionpoints, "/XJF");
    // Retries and wait are written even when 0, so every result holds at least these two switches.
    out.add(QStringLiteral("/R:%1").arg(s.RobocopyNumberOfRetrys));
    out.add(QStringLiteral("/W:%1").arg(s.RobocopyRetryWaitSeconds));
    // Passing the build gate as `newerBuild` drops C and E from both actions on older builds even
    // when the settings still hold them.
    out.addLetters("/A+:", actionLetters(s, Add, xp026or027));
    out.addLetters("/A-:", actionLetters(s, Remove, xp026or027));
    // Filters have no build gate, and an attribute can stand in both /A+: and /IA: because action
    // and filter are separate settings.
    out.addLetters("/IA:", filterLetters(s, IncludeIf));
    out.addLetters("/XA:", filterLetters(s, ExcludeIf));
    out.addIf(xp026or027 && s.RobocopyExcludeDirJunctionpoints, "/XJD");
    out.addIf(xp026or027 && s.RobocopyExcludeFileJunctionpoints, "/XJF");
    // /XJ is written for every build, unlike /XJD and /XJF.
    out.addIf(s.RobocopyExcludeJunctionpoints, "/XJ");
    out.addIf(s.RobocopyExcludeOlderFiles, "/XO");
    out.addIf(s.RobocopyExcludeNewerFiles, "/XN");
    out.addIf(s.RobocopyExcludeChangedFiles, "/XC");
    out.addIf(s.RobocopyExcludeExtraFiles, "/XX");
    out.addIf(s.RobocopyExcludeLonelyFiles, "/XL");
    // Entries keep their order; each is trimmed and quoted on its own.
    out.addList("/IF", s.RobocopyIncludeFiles);
    out.addList("/XF", s.RobocopyExcludeFiles);
    out.addList("/XD", s.RobocopyExcludeDirs);
    // Size and monitor values are texts in the settings and appear exactly as stored, not
    // reformatted.
    out.addNumberText("/MAX:", s.RobocopyMaxFileSize);
    out.addNumberText("/MIN:", s.RobocopyMinFileSize);
    // These settings are day numbers turned into yyyyMMdd by RobocopyDateText.
    out.addDate("/MAXAGE:", s.RobocopyMaxFileAge);
    out.addDate("/MINAGE:", s.RobocopyMinFileAge);
    out.addDate("/MAXLAD:", s.RobocopyMaxLastFileAccess);
    out.addDate("/MINLAD:", s.RobocopyMinLastFileAccess);
    out.addNumberText("/MON:", s.RobocopyMonitorChanges);
    out.addNumberText("/MOT:", s.RobocopyMonitorMinutes);
    // The engine's own switches; it makes each pair's subfolder itself.
    const QString versionsFolder = TrimText(s.RobocopyVersionsFolder);
    // Without a folder neither versions switch appears; the day count is written only with the
    // folder, whatever its value.
    if (!versionsFolder.isEmpty()) {
        out.addPath("/VERSIONS:", versionsFolder);
        out.add(QStringLiteral("/VERSIONDAYS:%1").arg(s.RobocopyVersionsDays));
    }
    // Last, so the user's parameters follow every generated switch; they are split into arguments
    // later along with the rest.
    out.appendVerbatim(s.RobocopyParameter);
    return out.text();
}
