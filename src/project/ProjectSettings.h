#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Item indices of the radio groups and selectors that edit these values; the
// project file stores them as these integers.
enum CopyMode : int { Restartable = 0, Backup = 1, RestartableBackup = 2, NoMode = 3 };
enum ArchiveBitMode : int { ArchivedOnly = 0, ArchivedOnlyAndReset = 1, Ignore = 2 };
enum AttributeAction : int { Add = 0, Remove = 1, NoAction = 2 };
enum AttributeFilter : int { IncludeIf = 0, ExcludeIf = 1, DontCare = 2 };
enum NotificationMode : int { Always = 0, OnErrors = 1, Never = 2 };
enum MailEncryption : int { NoEncryption = 0, SslTls = 1, StartTls = 2 };
enum SMTPAuthentificationType : int { satNone = 0, satDefault = 1, satSASL = 2 };

inline const QString DefaultMailSubject =
    QStringLiteral("Report @DATUM@ - @RESULTSHORT@ : Kopie von \"@SRC@\" nach \"@DEST@\"");
inline const QString DefaultRobocopyParameter = QStringLiteral(" /NP /TEE");
inline const QString ReportLogFileName = QStringLiteral("Tralvisync-Report.log");

struct TMailAccount {
    QString SMTPServer;
    int SMTPPort = 25;
    SMTPAuthentificationType SMTPAuthentification = satNone;
    QString Username;
    QString Password;
    QString Receipt;
    QString Sender;
    QString Subject = DefaultMailSubject;
    MailEncryption SMTPEncryption = NoEncryption;

    bool operator==(const TMailAccount&) const = default;
};

struct DirPair {
    QString Source;
    QString Destination;

    bool operator==(const DirPair&) const = default;
};

// Every option of one project. Each field carries the name of its key in the
// project file. Dates are day counts since 30 December 1899, 0 meaning none.
struct ProjectSettings {
    // Allgemein/Logging
    QString RobocopyParameter = DefaultRobocopyParameter;
    QString RobocopyPath;
    QString RobocopyLogfile;
    QString RobocopyOverAllLogfile;
    bool RobocopyAppendLog = false;
    bool RobocopyDeleteLog = false;
    bool RobocopyLogVerbose = true;
    bool RobocopyLogExtra = true;
    bool RobocopyLogBytes = false;
    bool RobocopyLogListTimestamp = true;
    bool RobocopyLogDisplayFullPathnames = true;
    bool RobocopyLogSuppressFileClasses = false;
    bool RobocopyLogSuppressDirFileSize = false;
    bool RobocopyDebugLogging = false;
    // A window's run first counts what it will copy (a trial run), for the
    // overall progress and the time left.
    bool RobocopyCountBeforeRun = false;
    QString CopySource;
    QString CopyDestination;
    bool RobocopyAddLastSourceSubDirToDestDir = false;
    QList<DirPair> DirPairs;

    // Kopieroptionen
    CopyMode RobocopyCopyMode = RestartableBackup;
    bool RobocopyCopyFileData = true;
    bool RobocopyCopyFileAttr = true;
    bool RobocopyCopyFileTimestamp = true;
    bool RobocopyCopyFileNTFSSec = false;
    bool RobocopyCopyFileNTFSOwnership = false;
    bool RobocopyCopyFileNTFSAudit = false;
    ArchiveBitMode RobocopyArchivBitCopyMode = Ignore;
    bool RobocopyCopySubDirs = true;
    bool RobocopyCopyEmptySubDirs = true;
    bool RobocopyMoveFiles = false;
    bool RobocopyMoveDirsFiles = false;
    bool RobocopyPurging = false;
    bool RobocopyOnlySpecifiedTreeDepth = false;
    int RobocopyTreeDepthLevel = 0;
    bool RobocopyNetworkRetryError = false;
    bool RobocopyCopyTweakFiles = false;
    bool RobocopyCopyDirTimestamps = false;
    bool RobocopySecurityFix = false;
    bool RobocopyCopyOnlyAs83Names = false;
    bool RobocopyFAT2SecondGranularity = false;
    bool RobocopyCreateOnlyTree = false;
    bool RobocopyTurnOffLongPaths = false;
    bool RobocopyListFilesOnly = false;
    bool RobocopyIncludeSameFiles = false;
    bool RobocopyNoCopy = false;
    int RobocopyNumberOfRetrys = 0;
    int RobocopyRetryWaitSeconds = 0;
    bool RobocopyTimeFix = false;
    bool RobocopyCompensateOneHourDif = false;

    // Filter - Attribute: actions (no offline action exists)
    AttributeAction RobocopyAddRemoveAttr = NoAction;
    AttributeAction RobocopyAddRemoveArchiv = NoAction;
    AttributeAction RobocopyAddRemoveSystem = NoAction;
    AttributeAction RobocopyAddRemoveHidden = NoAction;
    AttributeAction RobocopyAddRemoveNotIndexed = NoAction;
    AttributeAction RobocopyAddRemoveTemporary = NoAction;
    AttributeAction RobocopyAddRemoveCompressed = NoAction;
    AttributeAction RobocopyAddRemoveEncrypted = NoAction;
    // Filter - Attribute: filters
    AttributeFilter RobocopyExIncludeReadOnly = DontCare;
    AttributeFilter RobocopyExIncludeArchiv = DontCare;
    AttributeFilter RobocopyExIncludeSystem = DontCare;
    AttributeFilter RobocopyExIncludeHidden = DontCare;
    AttributeFilter RobocopyExIncludeNotIndexed = DontCare;
    AttributeFilter RobocopyExIncludeTemporary = DontCare;
    AttributeFilter RobocopyExIncludeCompressed = DontCare;
    AttributeFilter RobocopyExIncludeEncrypted = DontCare;
    AttributeFilter RobocopyExIncludeOffline = DontCare;
    // Filter - Attribute: exclusions, sizes and dates
    bool RobocopyExcludeChangedFiles = false;
    bool RobocopyExcludeOlderFiles = false;
    bool RobocopyExcludeNewerFiles = false;
    bool RobocopyExcludeLonelyFiles = false;
    bool RobocopyExcludeJunctionpoints = false;
    bool RobocopyExcludeDirJunctionpoints = false;
    bool RobocopyExcludeFileJunctionpoints = false;
    bool RobocopyExcludeExtraFiles = false;
    QString RobocopyMaxFileSize = QStringLiteral("0");
    QString RobocopyMinFileSize = QStringLiteral("0");
    double RobocopyMaxFileAge = 0;
    double RobocopyMinFileAge = 0;
    double RobocopyMaxLastFileAccess = 0;
    double RobocopyMinLastFileAccess = 0;

    // Filter - Namen: kept in ascending order without regard to case
    QStringList RobocopyIncludeFiles;
    QStringList RobocopyExcludeFiles;
    QStringList RobocopyExcludeDirs;

    // Überwachung
    QString RobocopyMonitorChanges = QStringLiteral("0");
    QString RobocopyMonitorMinutes = QStringLiteral("0");

    // Versionen: where a run keeps what it deletes or overwrites (empty = not
    // kept; relative = inside each destination) and for how many days (0 = for
    // ever). Switches of our own copy engine, not of Robocopy.
    QString RobocopyVersionsFolder;
    int RobocopyVersionsDays = 30;

    // Report-/Email-Einstellungen
    NotificationMode EmailNotification = Never;
    bool AddReportToMail = true;
    bool CompressReportToZIP = false;
    TMailAccount MailAccount;

    bool operator==(const ProjectSettings&) const = default;
};

// Whether a date field holds a date: a whole day number from 1 (31 December
// 1899) to 2958465 (31 December 9999). Anything else, 0 included, is no date.
bool IsDayNumber(double days);

// Trims the entries of a name filter list and orders them as the list
// controls show them: ascending, letters a to z compared without regard to
// case.
void SortNameFilterList(QStringList& list);
void SortNameFilterLists(ProjectSettings& settings);
