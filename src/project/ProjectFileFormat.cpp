/*
 * Maps a project's settings to and from its profile file. Two tables pair each Robocopy key with a
 * ProjectSettings member pointer. readFields and writeFields visit that pointer, and the
 * parseValue and formatValue overloads for its type convert the text; the Email section and the
 * directory pairs are handled by hand. Reading starts from this machine's defaults, and every key
 * that is absent or gives no value keeps its default. Writing loads the existing file first so
 * that foreign keys stay, sets the Email keys, the head keys, a rebuilt pair section and the
 * remaining keys, then saves the document in one replacement.
 */
#include "project/ProjectFile.h"

#include "project/IniProfile.h"
#include "project/PasswordScrambler.h"
#include "project/SplitList.h"
#include "support/TextCompare.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <variant>

// The project file is read from one snapshot of the file and written in one
// atomic replacement: a save either lands whole or leaves the old file, and a
// load never sees half of a save. The keys go in the order of the helpers'
// key-by-key writes, so the file looks exactly as if written key by key.

namespace {
// The section names, which IniDocument matches without regard to case.
const QString EmailSection = QStringLiteral("Email");
const QString RobocopySection = QStringLiteral("Robocopy");
const QString PairSection = QStringLiteral("Robocopy-DirPairs");

using PS = ProjectSettings;
using Field = std::variant<QString PS::*, bool PS::*, int PS::*, double PS::*, QStringList PS::*,
                           CopyMode PS::*, ArchiveBitMode PS::*, AttributeAction PS::*,
                           AttributeFilter PS::*>;

// One table row: the key name in the Robocopy section and the member it fills. The variant
// alternative fixes the type the value is parsed and formatted as.
struct KeyField {
    const char* key;
    Field field;
};

// The Robocopy keys written before the pair section.
const KeyField robocopyHeadKeys[] = {
    {"RobocopyPath", &PS::RobocopyPath},
    {"RobocopyParameter", &PS::RobocopyParameter},
    {"CopySource", &PS::CopySource},
    {"CopyDestination", &PS::CopyDestination},
};

// The Robocopy keys written after the pair section, in file order.
const KeyField robocopyKeys[] = {
    {"RobocopyAppendLog", &PS::RobocopyAppendLog},
    {"RobocopyDeleteLog", &PS::RobocopyDeleteLog},
    {"RobocopyLogfile", &PS::RobocopyLogfile},
    {"RobocopyOverAllLogfile", &PS::RobocopyOverAllLogfile},
    {"RobocopyDebugLogging", &PS::RobocopyDebugLogging},
    {"RobocopyLogVerbose", &PS::RobocopyLogVerbose},
    {"RobocopyLogExtra", &PS::RobocopyLogExtra},
    {"RobocopyLogListTimestamp", &PS::RobocopyLogListTimestamp},
    {"RobocopyLogDisplayFullPathnames", &PS::RobocopyLogDisplayFullPathnames},
    {"RobocopyLogSuppressFileClasses", &PS::RobocopyLogSuppressFileClasses},
    {"RobocopyLogSuppressDirFileSize", &PS::RobocopyLogSuppressDirFileSize},
    {"RobocopyAddLastSourceSubDirToDestDir", &PS::RobocopyAddLastSourceSubDirToDestDir},
    {"RobocopyLogBytes", &PS::RobocopyLogBytes},
    {"RobocopyCopyMode", &PS::RobocopyCopyMode},
    {"RobocopyCopyFileData", &PS::RobocopyCopyFileData},
    {"RobocopyCopyFileAttr", &PS::RobocopyCopyFileAttr},
    {"RobocopyCopyFileTimestamp", &PS::RobocopyCopyFileTimestamp},
    {"RobocopyCopyFileNTFSSec", &PS::RobocopyCopyFileNTFSSec},
    {"RobocopyCopyFileNTFSOwnership", &PS::RobocopyCopyFileNTFSOwnership},
    {"RobocopyCopyFileNTFSAudit", &PS::RobocopyCopyFileNTFSAudit},
    {"RobocopyArchivBitCopyMode", &PS::RobocopyArchivBitCopyMode},
    {"RobocopyCopySubDirs", &PS::RobocopyCopySubDirs},
    {"RobocopyCopyEmptySubDirs", &PS::RobocopyCopyEmptySubDirs},
    {"RobocopyMoveFiles", &PS::RobocopyMoveFiles},
    {"RobocopyMoveDirsFiles", &PS::RobocopyMoveDirsFiles},
    {"RobocopyPurging", &PS::RobocopyPurging},
    {"RobocopyOnlySpecifiedTreeDepth", &PS::RobocopyOnlySpecifiedTreeDepth},
    {"RobocopyTreeDepthLevel", &PS::RobocopyTreeDepthLevel},
    {"RobocopyNetworkRetryError", &PS::RobocopyNetworkRetryError},
    {"RobocopyCopyTweakFiles", &PS::RobocopyCopyTweakFiles},
    {"RobocopyCopyOnlyAs83Names", &PS::RobocopyCopyOnlyAs83Names},
    {"RobocopyFAT2SecondGranularity", &PS::RobocopyFAT2SecondGranularity},
    {"RobocopyCreateOnlyTree", &PS::RobocopyCreateOnlyTree},
    {"RobocopyTurnOffLongPaths", &PS::RobocopyTurnOffLongPaths},
    {"RobocopyListFilesOnly", &PS::RobocopyListFilesOnly},
    {"RobocopyIncludeSameFiles", &PS::RobocopyIncludeSameFiles},
    {"RobocopyNoCopy", &PS::RobocopyNoCopy},
    {"RobocopyNumberOfRetrys", &PS::RobocopyNumberOfRetrys},
    {"RobocopyRetryWaitSeconds", &PS::RobocopyRetryWaitSeconds},
    {"RobocopyCopyDirTimestamps", &PS::RobocopyCopyDirTimestamps},
    {"RobocopySecurityFix", &PS::RobocopySecurityFix},
    {"RobocopyTimeFix", &PS::RobocopyTimeFix},
    {"RobocopyCompensateOneHourDif", &PS::RobocopyCompensateOneHourDif},
    {"RobocopyAddRemoveAttr", &PS::RobocopyAddRemoveAttr},
    {"RobocopyAddRemoveArchiv", &PS::RobocopyAddRemoveArchiv},
    {"RobocopyAddRemoveSystem", &PS::RobocopyAddRemoveSystem},
    {"RobocopyAddRemoveHidden", &PS::RobocopyAddRemoveHidden},
    {"RobocopyAddRemoveNotIndexed", &PS::RobocopyAddRemoveNotIndexed},
    {"RobocopyAddRemoveTemporary", &PS::RobocopyAddRemoveTemporary},
    {"RobocopyAddRemoveCompressed", &PS::RobocopyAddRemoveCompressed},
    {"RobocopyAddRemoveEncrypted", &PS::RobocopyAddRemoveEncrypted},
    {"RobocopyExIncludeReadOnly", &PS::RobocopyExIncludeReadOnly},
    {"RobocopyExIncludeArchiv", &PS::RobocopyExIncludeArchiv},
    {"RobocopyExIncludeSystem", &PS::RobocopyExIncludeSystem},
    {"RobocopyExIncludeHidden", &PS::RobocopyExIncludeHidden},
    {"RobocopyExIncludeNotIndexed", &PS::RobocopyExIncludeNotIndexed},
    {"RobocopyExIncludeTemporary", &PS::RobocopyExIncludeTemporary},
    {"RobocopyExIncludeCompressed", &PS::RobocopyExIncludeCompressed},
    {"RobocopyExIncludeEncrypted", &PS::RobocopyExIncludeEncrypted},
    {"RobocopyExIncludeOffline", &PS::RobocopyExIncludeOffline},
    {"RobocopyExcludeDirJunctionpoints", &PS::RobocopyExcludeDirJunctionpoints},
    {"RobocopyExcludeFileJunctionpoints", &PS::RobocopyExcludeFileJunctionpoints},
    {"RobocopyExcludeJunctionpoints", &PS::RobocopyExcludeJunctionpoints},
    {"RobocopyExcludeOlderFiles", &PS::RobocopyExcludeOlderFiles},
    {"RobocopyExcludeNewerFiles", &PS::RobocopyExcludeNewerFiles},
    {"RobocopyExcludeChangedFiles", &PS::RobocopyExcludeChangedFiles},
    {"RobocopyExcludeExtraFiles", &PS::RobocopyExcludeExtraFiles},
    {"RobocopyExcludeLonelyFiles", &PS::RobocopyExcludeLonelyFiles},
    {"RobocopyIncludeFiles", &PS::RobocopyIncludeFiles},
    {"RobocopyExcludeFiles", &PS::RobocopyExcludeFiles},
    {"RobocopyExcludeDirs", &PS::RobocopyExcludeDirs},
    {"RobocopyMaxFileSize", &PS::RobocopyMaxFileSize},
    {"RobocopyMinFileSize", &PS::RobocopyMinFileSize},
    {"RobocopyMaxFileAge", &PS::RobocopyMaxFileAge},
    {"RobocopyMinFileAge", &PS::RobocopyMinFileAge},
    {"RobocopyMaxLastFileAccess", &PS::RobocopyMaxLastFileAccess},
    {"RobocopyMinLastFileAccess", &PS::RobocopyMinLastFileAccess},
    {"RobocopyMonitorChanges", &PS::RobocopyMonitorChanges},
    {"RobocopyMonitorMinutes", &PS::RobocopyMonitorMinutes},
    // Newer than the format's first readers, which pass over it.
    {"RobocopyCountBeforeRun", &PS::RobocopyCountBeforeRun},
    {"RobocopyVersionsFolder", &PS::RobocopyVersionsFolder},
    {"RobocopyVersionsDays", &PS::RobocopyVersionsDays},
};

// Strings go out unchanged; setValue turns any line break in them into a blank.
QString formatValue(const QString& value) { return value; }
QString formatValue(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
QString formatValue(int value) { return QString::number(value); }
QString formatValue(double value) { return FormatIniFloat(value); }
// A list whose stored text begins and ends with the same quote (one entry
// "a b", or "x";"y") would lose those quotes on reading, as every enclosed
// value does; one more pair around it, which reading takes off, keeps it as
// it was from save to save.
QString formatValue(const QStringList& value)
{
    const QString text = JoinList(value);
    // This is the same test as the reader's unquote: a joined text that is a single quote
    // character has size 1 and gets no extra pair.
    const bool enclosed = text.size() >= 2 && text.front() == text.back()
                          && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''));
    return enclosed ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}
template <typename Enum>
    requires std::is_enum_v<Enum>
QString formatValue(Enum value)
{
    // An enumeration is stored as its integer value, which the enum parseValue reads back.
    return QString::number(int(value));
}

// Each answers false when the stored text gives no value, so that the
// key's default applies: an empty text, no integer, no number.
bool parseValue(const QString& text, QString& value)
{
    // An empty stored string gives the key's fallback. This is how a report log that
    // withDefaultsLeftEmpty wrote empty comes back as this user's default.
    value = text;
    return !text.isEmpty();
}
bool parseValue(const QString& text, bool& value)
{
    // Any integer counts: "2" or "-1" reads as true and "0" as false, while text such as "yes"
    // gives the default.
    int number = 0;
    if (!ParseIniInteger(text, number))
        return false;
    value = number != 0;
    return true;
}
// Decimal, or hexadecimal after "0x", within the range of int: "0x10" gives 16.
bool parseValue(const QString& text, int& value) { return ParseIniInteger(text, value); }
// The numbers of a project are its dates; one that is no day number is missing.
bool parseValue(const QString& text, double& value)
{
    double number = 0;
    // Unparsable text and a number that IsDayNumber rejects both give the default.
    if (!ParseIniFloat(text, number) || !IsDayNumber(number))
        return false;
    value = number;
    return true;
}
bool parseValue(const QString& text, QStringList& value)
{
    if (text.isEmpty())
        return false;
    // Splits at ';' with '#' passed to SplitList. An empty text never gets here, so an empty list
    // on disk reads as the default list.
    SplitList(text, QLatin1Char(';'), QLatin1Char('#'), value);
    return true;
}
// Enumeration values are passed on without a range check.
template <typename Enum>
    requires std::is_enum_v<Enum>
bool parseValue(const QString& text, Enum& value)
{
    int number = 0;
    if (!ParseIniInteger(text, number))
        return false;
    // ParseIniInteger takes "0x" hexadecimal here too, so "0x2" gives the enumerator with value 2.
    value = static_cast<Enum>(number);
    return true;
}

template <typename T>
void readKey(const IniDocument& document, const QString& section, const char* key, T& target,
             const T& fallback)
{
    // A scratch value, so that a failed parse leaves no partial result: the target always ends as
    // either the parsed value or the fallback.
    T value{};
    // An absent key gives a null string, which every parseValue overload rejects, so it falls back
    // too.
    target = parseValue(document.value(section, QLatin1String(key)), value) ? value : fallback;
}

template <typename T>
void writeKey(IniDocument& document, const QString& section, const char* key, const T& value)
{
    // setValue replaces an existing key where it stands and appends a new one at the end of its
    // section. The order of writeKey calls is therefore the order of keys in a new file.
    document.setValue(section, QLatin1String(key), formatValue(value));
}

void readFields(const IniDocument& document, const KeyField& entry, PS& settings, const PS& defaults)
{
    // The lambda is instantiated once per alternative. For a bool PS::* member, settings.*member
    // is a bool, and the bool parseValue overload is picked at compile time. Every table key lives
    // in the Robocopy section.
    std::visit([&](auto member) { readKey(document, RobocopySection, entry.key, settings.*member, defaults.*member); },
               entry.field);
}

void writeFields(IniDocument& document, const KeyField& entry, const PS& settings)
{
    // Mirrors readFields, with formatValue chosen by the member's type.
    std::visit([&](auto member) { writeKey(document, RobocopySection, entry.key, settings.*member); },
               entry.field);
}

// A value outside the three cases falls out of the switch and is named "satNone".
const char* authenticationName(SMTPAuthentificationType type)
{
    switch (type) {
    case satDefault:
        return "satDefault";
    case satSASL:
        return "satSASL";
    case satNone:
        break;
    }
    return "satNone";
}

// Older projects name the login methods of the mail component they came from.
bool parseAuthentication(const QString& text, SMTPAuthentificationType& type)
{
    // Compared after UpperAscii against upper-case spellings only. Text that matches none returns
    // false and leaves `type` as it was.
    const QString name = UpperAscii(text);
    if (name == QLatin1String("SATDEFAULT") || name == QLatin1String("LOGIN") || name == QLatin1String("ATLOGIN"))
        type = satDefault;
    else if (name == QLatin1String("SATNONE") || name == QLatin1String("NONE") || name == QLatin1String("ATNONE"))
        type = satNone;
    else if (name == QLatin1String("SATSASL"))
        type = satSASL;
    else
        return false;
    return true;
}

// An entry "key=value" whose value is "source;destination".
DirPair parsePairEntry(const QString& entry)
{
    // For the entry "Pair0=/src;/dst" the value is "/src;/dst". Splitting at the first ';' gives
    // source "/src" and destination "/dst", and any later ';' stays in the destination.
    const QString value = entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
    const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
    // Without a ';', the whole value becomes the destination and the source stays empty.
    if (semicolon < 0)
        return DirPair{QString(), TrimText(value)};
    return DirPair{TrimText(value.left(semicolon)), TrimText(value.mid(semicolon + 1))};
}

QString unreadableProjectText(const QString& fileName, FileReadResult result, const QString& systemError)
{
    // Any result not listed, Unreadable among them, gets the system's reason. With
    // MaxProfileFileBytes at 16 * 1024 * 1024, the size text reads 16.
    switch (result) {
    case FileReadResult::NotRegularFile:
        return QStringLiteral("Die Projektdatei \"%1\" ist keine gewöhnliche Datei "
                              "(sondern z. B. ein Verzeichnis oder eine Gerätedatei).").arg(fileName);
    case FileReadResult::TooLarge:
        return QStringLiteral("Die Projektdatei \"%1\" ist größer als %2 MiB.")
            .arg(fileName).arg(MaxProfileFileBytes / (1024 * 1024));
    case FileReadResult::NameNotEncodable:
        return QStringLiteral("Der Name der Projektdatei \"%1\" lässt sich im Dateisystem nicht darstellen.")
            .arg(fileName);
    default:
        return QStringLiteral("Die Projektdatei \"%1\" kann nicht gelesen werden (%2).").arg(fileName, systemError);
    }
}

// Earlier versions wrote the default report log with the path of the
// machine it was saved on, in the private temporary directory of that user:
// ".../tralvisync-<uid>/Tralvisync-Report.log".
bool isFormerDefaultReportLog(const QString& path)
{
    // Compiled once. "/tmp/tralvisync-1000/Tralvisync-Report.log" matches, while
    // "/tmp/mytralvisync-1000/Tralvisync-Report.log" does not, because the name must start the
    // path or follow a '/'. escape keeps the '.' in the file name literal.
    static const QRegularExpression former(QStringLiteral("(^|/)tralvisync-[0-9]+/") + QRegularExpression::escape(ReportLogFileName)
                                           + QLatin1Char('$'));
    return former.match(path).hasMatch();
}

// A value that is this machine's default is written empty, so that the
// project means the default of the machine and user that runs it; every
// version reads an empty value as its default.
PS withDefaultsLeftEmpty(PS settings)
{
    // An exact string comparison. When no copy tool lies beside the program, DefaultRobocopyPath
    // is empty, and an empty path stays empty.
    if (settings.RobocopyPath == DefaultRobocopyPath())
        settings.RobocopyPath.clear();
    if (settings.RobocopyLogfile == DefaultReportLogPath())
        settings.RobocopyLogfile.clear();
    return settings;
}

PS defaultSettings()
{
    // The report log default comes from this user's state directory and is set here over the
    // default-constructed value.
    PS defaults;
    defaults.RobocopyLogfile = DefaultReportLogPath();
    return defaults;
}

void readMailAccount(const IniDocument& document, TMailAccount& mail, const TMailAccount& defaults)
{
    readKey(document, EmailSection, "SMTPServer", mail.SMTPServer, defaults.SMTPServer);
    readKey(document, EmailSection, "SMTPPort", mail.SMTPPort, defaults.SMTPPort);
    QString authentication;
    // An absent key reads as "satNone". Text that parseAuthentication does not know leaves the
    // type as the caller seeded it.
    readKey(document, EmailSection, "SMTPAuthentification", authentication, QStringLiteral("satNone"));
    parseAuthentication(authentication, mail.SMTPAuthentification);
    readKey(document, EmailSection, "Username", mail.Username, defaults.Username);
    // The password goes through DecodePassword rather than readKey, so an absent or undecodable
    // value gives an empty password, not the default.
    mail.Password = DecodePassword(document.value(EmailSection, QStringLiteral("Password")));
    readKey(document, EmailSection, "Receipt", mail.Receipt, defaults.Receipt);
    readKey(document, EmailSection, "Sender", mail.Sender, defaults.Sender);
    readKey(document, EmailSection, "Subject", mail.Subject, defaults.Subject);
    readKey(document, EmailSection, "SMTPEncryption", mail.SMTPEncryption, defaults.SMTPEncryption);
}

void writeEmailSection(IniDocument& document, const PS& settings)
{
    const TMailAccount& mail = settings.MailAccount;
    writeKey(document, EmailSection, "SMTPServer", mail.SMTPServer);
    writeKey(document, EmailSection, "SMTPPort", mail.SMTPPort);
    // The write order differs from the read order: SMTPEncryption comes third here, which sets its
    // place in a new file.
    writeKey(document, EmailSection, "SMTPEncryption", mail.SMTPEncryption);
    writeKey(document, EmailSection, "SMTPAuthentification", QString::fromLatin1(authenticationName(mail.SMTPAuthentification)));
    writeKey(document, EmailSection, "Username", mail.Username);
    writeKey(document, EmailSection, "Password", EncodePassword(mail.Password));
    writeKey(document, EmailSection, "Receipt", mail.Receipt);
    writeKey(document, EmailSection, "Sender", mail.Sender);
    writeKey(document, EmailSection, "Subject", mail.Subject);
    // These three settings sit outside MailAccount but are stored in the Email section.
    writeKey(document, EmailSection, "EmailNotification", settings.EmailNotification);
    writeKey(document, EmailSection, "AddReportToMail", settings.AddReportToMail);
    writeKey(document, EmailSection, "CompressReportToZIP", settings.CompressReportToZIP);
}
}

ProjectSettings ReadProjectFile(const QString& fileName, const ProjectSettings& previous, QString* problem)
{
    IniDocument document;
    QString systemError;
    const FileReadResult result = ReadIniDocument(fileName, document, &systemError);
    // A missing file reads as an empty document, so every key takes its default.
    if (result != FileReadResult::Read && result != FileReadResult::Missing) {
        if (problem)
            *problem = unreadableProjectText(fileName, result, systemError);
        return previous;
    }

    const PS defaults = defaultSettings();
    PS settings = defaults;
    // Seeded from `previous` because parseAuthentication leaves the value untouched on text it
    // does not know.
    settings.MailAccount.SMTPAuthentification = previous.MailAccount.SMTPAuthentification;
    readMailAccount(document, settings.MailAccount, defaults.MailAccount);
    readKey(document, EmailSection, "AddReportToMail", settings.AddReportToMail, defaults.AddReportToMail);
    readKey(document, EmailSection, "CompressReportToZIP", settings.CompressReportToZIP, defaults.CompressReportToZIP);
    readKey(document, EmailSection, "EmailNotification", settings.EmailNotification, defaults.EmailNotification);

    for (const KeyField& entry : robocopyHeadKeys)
        readFields(document, entry, settings, defaults);
    // An empty path stands for this machine's default; withDefaultsLeftEmpty writes it empty when
    // it matched.
    if (settings.RobocopyPath.isEmpty())
        settings.RobocopyPath = DefaultRobocopyPath();
    // Pairs are appended in the order their lines stand in the file; the numbers in the Pair keys
    // play no part.
    for (const QString& entry : document.sectionValues(PairSection))
        settings.DirPairs.append(parsePairEntry(entry));
    for (const KeyField& entry : robocopyKeys)
        readFields(document, entry, settings, defaults);
    // A path in the earlier default form is swapped for this user's default before the lists are
    // sorted.
    if (isFormerDefaultReportLog(settings.RobocopyLogfile))
        settings.RobocopyLogfile = defaults.RobocopyLogfile;
    SortNameFilterLists(settings);
    return settings;
}

bool WriteProjectFile(const QString& fileName, const ProjectSettings& current, QString* problem)
{
    // The copy, not `current`, carries the emptied defaults, so the caller's settings stay as they
    // are.
    const PS settings = withDefaultsLeftEmpty(current);
    IniDocument document;
    QString systemError;
    // The keys the program does not know come from the file as it is; one
    // that cannot be read is not replaced by a file without them.
    const FileReadResult read = ReadIniDocument(fileName, document, &systemError);
    // A missing file starts from an empty document, which the save then creates.
    if (read != FileReadResult::Read && read != FileReadResult::Missing) {
        if (problem)
            *problem = unreadableProjectText(fileName, read, systemError);
        return false;
    }

    // The call order sets the section and key order of a new file: Email first, then the Robocopy
    // head keys.
    writeEmailSection(document, settings);
    for (const KeyField& entry : robocopyHeadKeys)
        writeFields(document, entry, settings);
    // Every section of that name goes, so pairs from a longer former list vanish. A file with
    // Pair0 to Pair4 and two pairs now keeps only Pair0 and Pair1. The first setValue below then
    // appends the section at the end of the document.
    document.eraseSection(PairSection);
    for (qsizetype i = 0; i < settings.DirPairs.size(); ++i) {
        const DirPair& pair = settings.DirPairs[i];
        // Keys are numbered from 0 in list order; setValue turns a line break in a path into a
        // blank.
        document.setValue(PairSection, QStringLiteral("Pair%1").arg(i),
                          pair.Source + QLatin1Char(';') + pair.Destination);
    }
    // In a new file these go to the end of the Robocopy section, which lies before the pair
    // section appended after it.
    for (const KeyField& entry : robocopyKeys)
        writeFields(document, entry, settings);
    // systemError is reused, so on failure it now holds the save's reason.
    if (SaveIniDocument(fileName, document, &systemError))
        return true;
    if (problem)
        *problem = QStringLiteral("Die Projektdatei \"%1\" konnte nicht geschrieben werden: %2").arg(fileName, systemError);
    return false;
}
