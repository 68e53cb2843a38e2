/*
 * Tests saving and loading project files: that every setting written reads back equal, the order
 * of sections and keys in a new file, that foreign content survives a save, and how stored text
 * converts or falls back to defaults. Lists, quotes, passwords and bare CRs are traced through a
 * save and a load, and unreadable files must be refused with a reason. LoadProject and SaveProject
 * must update the shared program state. The fixture writes raw bytes into a fresh temporary
 * directory, load() reads them over given previous settings, and changedSettings() moves every
 * field off its default so that a field dropped or mixed up in a round trip is noticed.
 */
#include "project/IniProfile.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "robocopy/ParameterDisplay.h"
#include "support/AppState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Each test gets its own temporary directory; path() defaults to project.prj inside it.
class ProjectFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("project.prj")) const { return dir.filePath(name); }
    void writeBytes(const QString& file, const QByteArray& bytes) const
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes, so the comparison that follows fails.
    QByteArray readBytes(const QString& file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // The settings of a file holding just these lines.
    ProjectSettings load(const QByteArray& lines, const ProjectSettings& previous = ProjectSettings())
    {
        // Always the same file name, so each call replaces the content left by the previous case.
        writeBytes(path(QStringLiteral("load.prj")), lines);
        return ReadProjectFile(path(QStringLiteral("load.prj")), previous);
    }
    QTemporaryDir dir;
};

// Every field away from its default.
ProjectSettings changedSettings()
{
    ProjectSettings s;
    s.RobocopyParameter = "/NP /ETA";
    s.RobocopyPath = "/opt/robocopy";
    s.RobocopyLogfile = "/var/log/report.log";
    s.RobocopyOverAllLogfile = "/var/log/run.log";
    s.RobocopyAppendLog = s.RobocopyDeleteLog = true;
    s.RobocopyLogVerbose = s.RobocopyLogExtra = false;
    s.RobocopyLogBytes = true;
    s.RobocopyLogListTimestamp = s.RobocopyLogDisplayFullPathnames = false;
    s.RobocopyLogSuppressFileClasses = s.RobocopyLogSuppressDirFileSize = s.RobocopyDebugLogging = true;
    s.RobocopyCountBeforeRun = true;
    s.CopySource = "/daten/quelle";
    s.CopyDestination = "/sicherung/ziel";
    s.RobocopyAddLastSourceSubDirToDestDir = true;
    // The destination /e;f holds the ';' that separates a stored pair; it survives because a pair
    // line is split at its first ';', as the "pairs in file order" case below shows.
    s.DirPairs = {{"/a", "/b"}, {"/c d", "/e;f"}};
    s.RobocopyCopyMode = Backup;
    s.RobocopyCopyFileData = s.RobocopyCopyFileAttr = s.RobocopyCopyFileTimestamp = false;
    s.RobocopyCopyFileNTFSSec = s.RobocopyCopyFileNTFSOwnership = s.RobocopyCopyFileNTFSAudit = true;
    s.RobocopyArchivBitCopyMode = ArchivedOnlyAndReset;
    s.RobocopyCopySubDirs = s.RobocopyCopyEmptySubDirs = false;
    s.RobocopyMoveFiles = s.RobocopyMoveDirsFiles = s.RobocopyPurging = true;
    s.RobocopyOnlySpecifiedTreeDepth = true;
    s.RobocopyTreeDepthLevel = 4;
    s.RobocopyNetworkRetryError = s.RobocopyCopyTweakFiles = s.RobocopyCopyDirTimestamps = true;
    s.RobocopySecurityFix = s.RobocopyCopyOnlyAs83Names = s.RobocopyFAT2SecondGranularity = true;
    s.RobocopyCreateOnlyTree = s.RobocopyTurnOffLongPaths = s.RobocopyListFilesOnly = true;
    s.RobocopyIncludeSameFiles = s.RobocopyNoCopy = true;
    s.RobocopyNumberOfRetrys = 3;
    s.RobocopyRetryWaitSeconds = 30;
    s.RobocopyTimeFix = s.RobocopyCompensateOneHourDif = true;
    s.RobocopyAddRemoveAttr = Add;
    s.RobocopyAddRemoveArchiv = Remove;
    s.RobocopyAddRemoveSystem = Add;
    s.RobocopyAddRemoveHidden = Remove;
    s.RobocopyAddRemoveNotIndexed = Add;
    s.RobocopyAddRemoveTemporary = Remove;
    s.RobocopyAddRemoveCompressed = Add;
    s.RobocopyAddRemoveEncrypted = Remove;
    s.RobocopyExIncludeReadOnly = IncludeIf;
    s.RobocopyExIncludeArchiv = ExcludeIf;
    s.RobocopyExIncludeSystem = IncludeIf;
    s.RobocopyExIncludeHidden = ExcludeIf;
    s.RobocopyExIncludeNotIndexed = IncludeIf;
    s.RobocopyExIncludeTemporary = ExcludeIf;
    s.RobocopyExIncludeCompressed = IncludeIf;
    s.RobocopyExIncludeEncrypted = ExcludeIf;
    s.RobocopyExIncludeOffline = IncludeIf;
    s.RobocopyExcludeChangedFiles = s.RobocopyExcludeOlderFiles = s.RobocopyExcludeNewerFiles = true;
    s.RobocopyExcludeLonelyFiles = s.RobocopyExcludeJunctionpoints = true;
    s.RobocopyExcludeDirJunctionpoints = s.RobocopyExcludeFileJunctionpoints = true;
    s.RobocopyExcludeExtraFiles = true;
    s.RobocopyMaxFileSize = "1000000";
    s.RobocopyMinFileSize = "10";
    // Whole day numbers within the accepted range, the only kind that reads back as a date.
    s.RobocopyMaxFileAge = 45000;
    s.RobocopyMinFileAge = 45100;
    s.RobocopyMaxLastFileAccess = 45200;
    s.RobocopyMinLastFileAccess = 45300;
    // "#a;b#" is one entry whose ';' lies inside the '#' marks, as the "quoted entry" case below
    // reads it.
    s.RobocopyIncludeFiles = {"*.doc", "#a;b#", "Bericht*.txt"};
    s.RobocopyExcludeFiles = {"*.bak", "*.tmp"};
    s.RobocopyExcludeDirs = {"cache", "Temp"};
    s.RobocopyMonitorChanges = "5";
    s.RobocopyMonitorMinutes = "10";
    s.EmailNotification = OnErrors;
    s.AddReportToMail = false;
    s.CompressReportToZIP = true;
    // Aggregate initialisation, so the values must follow the member order of the mail account
    // type.
    s.MailAccount = {"smtp.example", 587, satSASL, "benutzer", "geheim", "a@example;b@example",
                     "absender@example", "Bericht @DATUM@", StartTls};
    // Loading sorts the name filter lists, so they are sorted here to make the saved settings
    // compare equal to the loaded ones.
    SortNameFilterLists(s);
    return s;
}
}

TEST_F(ProjectFileTest, SavedSettingsLoadBackUnchanged)
{
    const ProjectSettings saved = changedSettings();
    ASSERT_TRUE(WriteProjectFile(path(), saved));
    // The whole struct is compared, so any field the writer skips or the reader takes from the
    // wrong key makes the equality fail.
    EXPECT_EQ(ReadProjectFile(path(), ProjectSettings()), saved);
}

// Defaults do not read back unchanged: the parameter is stored with a leading blank and comes back
// trimmed, and the empty tool path comes back as DefaultRobocopyPath().
TEST_F(ProjectFileTest, FreshProjectLoadsBackAsDefaultsWithTrimmedParameter)
{
    ProjectSettings fresh;
    fresh.RobocopyLogfile = DefaultReportLogPath();
    ASSERT_TRUE(WriteProjectFile(path(), fresh));
    ProjectSettings expected = fresh;
    expected.RobocopyParameter = "/NP /TEE";
    expected.RobocopyPath = DefaultRobocopyPath();
    EXPECT_EQ(ReadProjectFile(path(), ProjectSettings()), expected);
}

TEST_F(ProjectFileTest, NewFileHasSectionsAndKeysInFileOrder)
{
    ProjectSettings settings;
    settings.DirPairs = {{"/a", "/b"}, {"/c", "/d"}};
    ASSERT_TRUE(WriteProjectFile(path(), settings));
    // Latin-1 maps every byte to one character, so any file content can be split and compared.
    const QString text = QString::fromLatin1(readBytes(path()));
    // Matches any LF that has no CR right before it.
    EXPECT_FALSE(text.contains(QRegularExpression("[^\r]\n"))) << "every line ends in CR LF";
    QStringList names;
    // Blank lines are skipped; each other line contributes its section header or the text before
    // its first '='.
    for (const QString& line : text.split("\r\n", Qt::SkipEmptyParts))
        names.append(line.startsWith('[') ? line : line.section('=', 0, 0));
    // The sections and keys in the order a new file must hold them, written as one blank-separated
    // string and split into a list.
    const QStringList expected = QString(
        "[Email] SMTPServer SMTPPort SMTPEncryption SMTPAuthentification Username Password Receipt "
        "Sender Subject EmailNotification AddReportToMail CompressReportToZIP "
        "[Robocopy] RobocopyPath RobocopyParameter CopySource CopyDestination "
        "RobocopyAppendLog RobocopyDeleteLog RobocopyLogfile RobocopyOverAllLogfile "
        "RobocopyDebugLogging RobocopyLogVerbose RobocopyLogExtra RobocopyLogListTimestamp "
        "RobocopyLogDisplayFullPathnames RobocopyLogSuppressFileClasses RobocopyLogSuppressDirFileSize "
        "RobocopyAddLastSourceSubDirToDestDir RobocopyLogBytes RobocopyCopyMode RobocopyCopyFileData "
        "RobocopyCopyFileAttr RobocopyCopyFileTimestamp RobocopyCopyFileNTFSSec "
        "RobocopyCopyFileNTFSOwnership RobocopyCopyFileNTFSAudit RobocopyArchivBitCopyMode "
        "RobocopyCopySubDirs RobocopyCopyEmptySubDirs RobocopyMoveFiles RobocopyMoveDirsFiles "
        "RobocopyPurging RobocopyOnlySpecifiedTreeDepth RobocopyTreeDepthLevel "
        "RobocopyNetworkRetryError RobocopyCopyTweakFiles RobocopyCopyOnlyAs83Names "
        "RobocopyFAT2SecondGranularity RobocopyCreateOnlyTree RobocopyTurnOffLongPaths "
        "RobocopyListFilesOnly RobocopyIncludeSameFiles RobocopyNoCopy RobocopyNumberOfRetrys "
        "RobocopyRetryWaitSeconds RobocopyCopyDirTimestamps RobocopySecurityFix RobocopyTimeFix "
        "RobocopyCompensateOneHourDif RobocopyAddRemoveAttr RobocopyAddRemoveArchiv "
        "RobocopyAddRemoveSystem RobocopyAddRemoveHidden RobocopyAddRemoveNotIndexed "
        "RobocopyAddRemoveTemporary RobocopyAddRemoveCompressed RobocopyAddRemoveEncrypted "
        "RobocopyExIncludeReadOnly RobocopyExIncludeArchiv RobocopyExIncludeSystem "
        "RobocopyExIncludeHidden RobocopyExIncludeNotIndexed RobocopyExIncludeTemporary "
        "RobocopyExIncludeCompressed RobocopyExIncludeEncrypted RobocopyExIncludeOffline "
        "RobocopyExcludeDirJunctionpoints RobocopyExcludeFileJunctionpoints "
        "RobocopyExcludeJunctionpoints RobocopyExcludeOlderFiles RobocopyExcludeNewerFiles "
        "RobocopyExcludeChangedFiles RobocopyExcludeExtraFiles RobocopyExcludeLonelyFiles "
        "RobocopyIncludeFiles RobocopyExcludeFiles RobocopyExcludeDirs RobocopyMaxFileSize "
        "RobocopyMinFileSize RobocopyMaxFileAge RobocopyMinFileAge RobocopyMaxLastFileAccess "
        "RobocopyMinLastFileAccess RobocopyMonitorChanges RobocopyMonitorMinutes RobocopyCountBeforeRun "
        "RobocopyVersionsFolder RobocopyVersionsDays "
        "[Robocopy-DirPairs] Pair0 Pair1").split(' ');
    EXPECT_EQ(names, expected);
    // Pairs are stored as source;destination under keys numbered from 0.
    EXPECT_TRUE(text.contains("\r\nPair1=/c;/d\r\n"));
    // The blank after '=' shows that the writer stores the parameter as it is, without trimming.
    EXPECT_TRUE(text.contains("\r\nRobocopyParameter= /NP /TEE\r\n"));
}

// Comments, unknown keys and unknown sections survive a save, but the pair section is rewritten
// with only the current pairs, so Pair2 to Pair4 from the old file are gone.
TEST_F(ProjectFileTest, SavingOverAFileKeepsForeignKeysAndOnlyCurrentPairs)
{
    writeBytes(path(), "; Kommentar\r\n[Robocopy]\r\nForeignKey=bleibt\r\n"
                       "[Robocopy-DirPairs]\r\nPair0=1;1\r\nPair1=2;2\r\nPair2=3;3\r\nPair3=4;4\r\nPair4=5;5\r\n"
                       "[Fremd]\r\nx=y\r\n");
    ProjectSettings settings;
    settings.DirPairs = {{"/a", "/b"}, {"/c", "/d"}};
    ASSERT_TRUE(WriteProjectFile(path(), settings));
    EXPECT_EQ(IniReadString(path(), "Robocopy", "ForeignKey", ""), "bleibt");
    EXPECT_EQ(IniReadString(path(), "Fremd", "x", ""), "y");
    EXPECT_EQ(IniReadSectionValues(path(), "Robocopy-DirPairs"), (QStringList{"Pair0=/a;/b", "Pair1=/c;/d"}));
    EXPECT_TRUE(readBytes(path()).startsWith("; Kommentar\r\n"));

    // With no pairs left, the pair section is removed rather than left empty.
    settings.DirPairs.clear();
    ASSERT_TRUE(WriteProjectFile(path(), settings));
    EXPECT_FALSE(readBytes(path()).contains("[Robocopy-DirPairs]"));
}

TEST_F(ProjectFileTest, StoredValuesConvertOrFallBackToDefaults)
{
    // The previous settings hold SASL authentication, so the cases can tell a value read from the
    // file from one kept because the text was not recognised.
    ProjectSettings previous;
    previous.MailAccount.SMTPAuthentification = satSASL;
    struct Case {
        const char* lines;
        std::function<bool(const ProjectSettings&)> holds;
        const char* what;
    };
    // Rows worth noting: an empty authentication reads as satNone rather than the previous value,
    // an out-of-range notification number is kept as stored, hex numbers count as bools, empty
    // subject, parameter and log file fall back to their defaults, and the list is sorted
    // regardless of case, so "*.c", "a.txt", "B.txt".
    const Case cases[] = {
        {"[Email]\nSMTPAuthentification=atLogin", [](auto& s) { return s.MailAccount.SMTPAuthentification == satDefault; }, "atLogin"},
        {"[Email]\nSMTPAuthentification=LOGIN", [](auto& s) { return s.MailAccount.SMTPAuthentification == satDefault; }, "LOGIN"},
        {"[Email]\nSMTPAuthentification=none", [](auto& s) { return s.MailAccount.SMTPAuthentification == satNone; }, "none"},
        {"[Email]\nSMTPAuthentification=SATSASL", [](auto& s) { return s.MailAccount.SMTPAuthentification == satSASL; }, "SATSASL"},
        {"[Email]\nSMTPAuthentification=sasl", [](auto& s) { return s.MailAccount.SMTPAuthentification == satSASL; }, "sasl keeps the previous value"},
        {"[Email]\nSMTPAuthentification=", [](auto& s) { return s.MailAccount.SMTPAuthentification == satNone; }, "empty reads as satNone"},
        {"[Email]\nSMTPPort=abc", [](auto& s) { return s.MailAccount.SMTPPort == 25; }, "port abc"},
        {"[Email]\nSMTPEncryption=x", [](auto& s) { return s.MailAccount.SMTPEncryption == NoEncryption; }, "encryption x"},
        {"[Email]\nEmailNotification=x", [](auto& s) { return s.EmailNotification == Never; }, "notification x"},
        {"[Email]\nEmailNotification=7", [](auto& s) { return int(s.EmailNotification) == 7; }, "out of range passes"},
        {"[Email]\nAddReportToMail=yes", [](auto& s) { return s.AddReportToMail; }, "bool yes"},
        {"[Email]\nAddReportToMail=0x0", [](auto& s) { return !s.AddReportToMail; }, "bool 0x0"},
        {"[Email]\nCompressReportToZIP=0x10", [](auto& s) { return s.CompressReportToZIP; }, "bool 0x10"},
        {"[Email]\nSubject=", [](auto& s) { return s.MailAccount.Subject == DefaultMailSubject; }, "empty subject"},
        {"[Robocopy]\nRobocopyParameter=", [](auto& s) { return s.RobocopyParameter == DefaultRobocopyParameter; }, "empty parameter"},
        {"[Robocopy]\nRobocopyLogfile=\"\"", [](auto& s) { return s.RobocopyLogfile == DefaultReportLogPath(); }, "empty log file"},
        {"[Robocopy-DirPairs]\nPair7=C:\\Daten ; D:\\Sicherung", [](auto& s) { return s.DirPairs == QList<DirPair>{{"C:\\Daten", "D:\\Sicherung"}}; }, "pair with blanks"},
        {"[Robocopy-DirPairs]\nx=a;b;c\ny=only", [](auto& s) { return s.DirPairs == QList<DirPair>{{"a", "b;c"}, {"", "only"}}; }, "pairs in file order"},
        {"[Robocopy]\nRobocopyExcludeFiles=*.tmp;*.bak", [](auto& s) { return s.RobocopyExcludeFiles == QStringList{"*.bak", "*.tmp"}; }, "two entries, sorted"},
        {"[Robocopy]\nRobocopyExcludeFiles=a.txt; B.txt ;\t*.c", [](auto& s) { return s.RobocopyExcludeFiles == QStringList{"*.c", "a.txt", "B.txt"}; }, "trimmed, then sorted"},
        {"[Robocopy]\nRobocopyExcludeFiles=#a;b#;c", [](auto& s) { return s.RobocopyExcludeFiles == QStringList{"#a;b#", "c"}; }, "quoted entry"},
        {"[Robocopy]\nRobocopyMaxFileAge=45000\nRobocopyMinFileAge=abc", [](auto& s) { return s.RobocopyMaxFileAge == 45000 && s.RobocopyMinFileAge == 0; }, "dates"},
        {"[Robocopy]\nRobocopyMaxFileAge=1e300\nRobocopyMinFileAge=3000000\nRobocopyMaxLastFileAccess=-1e10\nRobocopyMinLastFileAccess=1e-300",
         [](auto& s) { return s.RobocopyMaxFileAge == 0 && s.RobocopyMinFileAge == 0 && s.RobocopyMaxLastFileAccess == 0 && s.RobocopyMinLastFileAccess == 0; },
         "dates out of range are missing"},
        {"[Robocopy]\nRobocopyMaxFileAge=45000.5\nRobocopyMinFileAge=2958465\nRobocopyMaxLastFileAccess=1",
         [](auto& s) { return s.RobocopyMaxFileAge == 0 && s.RobocopyMinFileAge == 2958465 && s.RobocopyMaxLastFileAccess == 1; },
         "only whole day numbers are dates"},
        {"[Robocopy]\nRobocopyCopyDirTimestamps=1\nRobocopyCopyMode=3", [](auto& s) { return s.RobocopyCopyDirTimestamps && s.RobocopyCopyMode == NoMode; }, "read as stored"},
        {"[Email]\nPassword=not hex", [](auto& s) { return s.MailAccount.Password.isEmpty(); }, "password not hex"},
    };
    // load() rewrites load.prj for each case, so no case affects another; the message names the
    // failing case.
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(load(c.lines, previous))) << c.what;
}

// A bare CR inside a line is no line break of the file, but a mail header or
// a log line would break at it: it reads as a blank.
TEST_F(ProjectFileTest, ABareCarriageReturnReadsAsABlank)
{
    // Each field holds a CR inside its line or just before its end; CR LF and bare LF still end
    // lines, and a CR just before the line end becomes a blank that trimming removes.
    const ProjectSettings s = load("[Email]\r\nSender=a@example.org\rBcc: b@example.org\r\n"
                                   "Subject=\"Bericht\rBcc: c@example.org\"\r\nReceipt=d@example.org\r\r\n"
                                   "[Robocopy]\r\nCopySource=/q\r\r\nRobocopyOverAllLogfile=/log/run\rx.log\r\n"
                                   "RobocopyExcludeFiles=a\rb;c\r\n"
                                   "[Robocopy-DirPairs]\r\nPair0=/a\r;/b\rc\r\n");
    EXPECT_EQ(s.MailAccount.Sender, "a@example.org Bcc: b@example.org");
    EXPECT_EQ(s.MailAccount.Subject, "Bericht Bcc: c@example.org");
    EXPECT_EQ(s.MailAccount.Receipt, "d@example.org");
    EXPECT_EQ(s.CopySource, "/q");
    EXPECT_EQ(s.RobocopyOverAllLogfile, "/log/run x.log");
    EXPECT_EQ(s.RobocopyExcludeFiles, (QStringList{"a b", "c"}));
    // In the pair, the CR before ';' becomes a blank trimmed from the source, while the CR inside
    // the destination stays as a blank.
    EXPECT_EQ(s.DirPairs, (QList<DirPair>{{"/a", "/b c"}}));
}

// The switch string follows the list order: a save and a load must not
// change it.
TEST_F(ProjectFileTest, ListOrderSurvivesSaveAndLoad)
{
    // The lists arrive unsorted, with blanks and a tab around the entries; loading trims and sorts
    // them, as the last check shows.
    const ProjectSettings first = load("[Robocopy]\nRobocopyIncludeFiles=zeta.doc; Alpha.doc;  beta.doc\n"
                                       "RobocopyExcludeDirs= x ;\tA\n");
    ASSERT_TRUE(WriteProjectFile(path(), first));
    const ProjectSettings second = ReadProjectFile(path(), ProjectSettings());
    EXPECT_EQ(second.RobocopyIncludeFiles, first.RobocopyIncludeFiles);
    EXPECT_EQ(second.RobocopyExcludeDirs, first.RobocopyExcludeDirs);
    EXPECT_EQ(first.RobocopyIncludeFiles, (QStringList{"Alpha.doc", "beta.doc", "zeta.doc"}));
}

// A list whose stored text would begin and end with the same quote keeps
// its entries, and its file, from save to save.
TEST_F(ProjectFileTest, ListEntriesInQuotesSurviveSaveAfterSave)
{
    // Entries wrapped in double quotes, one in single quotes, a lone quote and an empty pair of
    // quotes; most of these lists would be stored starting and ending with the same quote, which
    // the value reader strips from a plain value.
    const QList<QStringList> lists = {{"\"a b\""}, {"\"a b\"", "\"c\""}, {"'x'"}, {"\"", "a"}, {"\"\""}};
    for (const QStringList& list : lists) {
        ProjectSettings settings;
        settings.RobocopyExcludeFiles = list;
        SortNameFilterLists(settings);
        // Takes the stored line from its key up to the next CR LF, so the two saves can be
        // compared byte for byte.
        const auto storedLine = [this] {
            const QByteArray text = readBytes(path());
            const qsizetype start = text.indexOf("RobocopyExcludeFiles=");
            return text.mid(start, text.indexOf("\r\n", start) - start);
        };
        ASSERT_TRUE(WriteProjectFile(path(), settings));
        const QByteArray firstLine = storedLine();
        // The first load must give the list back unchanged, and saving that result must write the
        // identical line again, so repeated saves neither add nor lose quotes.
        const ProjectSettings first = ReadProjectFile(path(), ProjectSettings());
        EXPECT_EQ(first.RobocopyExcludeFiles, settings.RobocopyExcludeFiles) << firstLine.toStdString();
        ASSERT_TRUE(WriteProjectFile(path(), first));
        EXPECT_EQ(storedLine(), firstLine);
    }
}

// The password is stored scrambled, so blanks at the ends, quotes, separators, non-ASCII and
// control characters all read back unchanged; only the length is cut to 255 characters.
TEST_F(ProjectFileTest, AwkwardPasswordsReadBackExactly)
{
    const QString longPassword = QString(300, QChar(u'ä'));
    struct Case { QString password; QString expected; };
    const Case cases[] = {
        {"  blanks at both ends  ", "  blanks at both ends  "},
        {"\"quoted\"", "\"quoted\""},
        {"'single'", "'single'"},
        {"a=b;c#d", "a=b;c#d"},
        {"Grüße, Straße & €", "Grüße, Straße & €"},
        {"日本語", "日本語"},
        {"\t", "\t"},
        {"", ""},
        {QString(255, 'x'), QString(255, 'x')},
        {longPassword, longPassword.left(255)},
    };
    // Every byte value, so that every scrambled byte value is stored once.
    QString allBytes;
    // Starts at 1, so the string holds no zero character.
    for (int c = 1; c < 256; ++c)
        allBytes += QChar(c);
    ProjectSettings settings;
    for (const Case& c : cases) {
        settings.MailAccount.Password = c.password;
        ASSERT_TRUE(WriteProjectFile(path(), settings));
        EXPECT_EQ(ReadProjectFile(path(), settings).MailAccount.Password, c.expected) << c.password.toStdString();
        // The plain UTF-8 form of a non-empty password must not appear anywhere in the file.
        EXPECT_FALSE(readBytes(path()).contains(c.password.toUtf8()) && !c.password.isEmpty());
    }
    settings.MailAccount.Password = allBytes;
    ASSERT_TRUE(WriteProjectFile(path(), settings));
    EXPECT_EQ(ReadProjectFile(path(), settings).MailAccount.Password, allBytes);
}

// A project that is there but cannot be read must not pass for one with the
// defaults: the defaults would copy what the project leaves out.
TEST_F(ProjectFileTest, AProjectThatCannotBeReadIsRefusedWithItsReason)
{
    // The unreadable projects are a directory, a FIFO, a file one byte over the limit, a far
    // larger one, a file only its owner may write, and a name with a character the file system
    // cannot represent.
    ASSERT_TRUE(QDir(dir.path()).mkdir("ordner.prj"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo.prj")).constData(), 0600), 0);
    QFile tooLarge(path("gross.prj"));
    ASSERT_TRUE(tooLarge.open(QIODevice::WriteOnly) && tooLarge.resize(MaxProfileFileBytes + 1));
    QFile huge(path("riesig.prj"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(200) * 1024 * 1024));
    writeBytes(path("gesperrt.prj"), "[Robocopy]\r\nCopySource=/q\r\n");
    ASSERT_TRUE(QFile::setPermissions(path("gesperrt.prj"), QFileDevice::WriteOwner));
    const bool root = geteuid() == 0; // reads whatever the permissions say

    struct Case { QString file; const char* reason; };
    const Case cases[] = {
        {path("ordner.prj"), "ist keine gewöhnliche Datei"},
        {path("fifo.prj"), "ist keine gewöhnliche Datei"},
        {path("gross.prj"), "ist größer als 16 MiB"},
        {path("riesig.prj"), "ist größer als 16 MiB"},
        {path("gesperrt.prj"), "kann nicht gelesen werden"},
        {path(QString(QChar::ReplacementCharacter) + ".prj"), "lässt sich im Dateisystem nicht darstellen"},
    };
    ProjectSettings previous;
    previous.CopySource = "/vorher";
    for (const Case& c : cases) {
        // Root reads the owner-write-only file regardless, so that case is skipped when running as
        // root.
        if (root && c.file.endsWith("gesperrt.prj"))
            continue;
        QString problem;
        // A refused file leaves the previous settings in place, not the defaults, and the problem
        // text names both the file and the reason.
        EXPECT_EQ(ReadProjectFile(c.file, previous, &problem), previous) << c.file.toStdString();
        EXPECT_TRUE(problem.contains(c.file) && problem.contains(QString::fromUtf8(c.reason)))
            << problem.toStdString();

        // LoadProject must fail as well and leave the current project name untouched.
        appState().ProjectFile = "/vorher.prj";
        problem.clear();
        EXPECT_FALSE(LoadProject(c.file, &problem));
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(appState().ProjectFile, "/vorher.prj");
    }
    // Resets the shared program state so that later tests start from a fresh AppState.
    appState() = AppState{};
}

// Only what the reader refuses is refused: a file of the largest size, all
// line feeds but a key, loads.
TEST_F(ProjectFileTest, AFileOfTheLargestSizeLoads)
{
    // Exactly MaxProfileFileBytes bytes, one fewer than the files refused above; the section and
    // key replace the first 24 bytes, their exact length, and the LF that follows ends the key's
    // line.
    QByteArray bytes(MaxProfileFileBytes, '\n');
    bytes.replace(0, 24, "[Robocopy]\nCopySource=/q");
    writeBytes(path(), bytes);
    QString problem;
    EXPECT_EQ(ReadProjectFile(path(), ProjectSettings(), &problem).CopySource, "/q");
    // A successful load leaves the problem text empty.
    EXPECT_TRUE(problem.isEmpty());
}

TEST_F(ProjectFileTest, ProjectFilesAreOwnerOnlyAndKeepAnExistingMode)
{
    namespace fs = std::filesystem;
    const std::string file = path().toStdString();
    ASSERT_TRUE(WriteProjectFile(path(), ProjectSettings()));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    const auto groupReadable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    // A mode widened by hand is kept across the next save instead of being reset to owner only.
    fs::permissions(file, groupReadable);
    ASSERT_TRUE(WriteProjectFile(path(), ProjectSettings()));
    EXPECT_EQ(fs::status(file).permissions(), groupReadable);
}

TEST_F(ProjectFileTest, LoadAndSaveUpdateTheProgramState)
{
    ConnectParameterDisplay(); // the program's start connects the build detection
    // appState() and projectModel() are shared by the whole process, so this test changes state
    // that other tests in the same process also see.
    AppState& state = appState();
    ProjectModel& model = projectModel();
    ProjectSettings a = changedSettings();
    ASSERT_TRUE(WriteProjectFile(path("a.prj"), a));
    writeBytes(path("b.prj"), "[Robocopy]\r\nCopySource=/b\r\n");

    // Loading puts the settings into the model, clears Modified, leaves Loading false afterwards
    // and records the file's path as the current project.
    ASSERT_TRUE(LoadProject(path("a.prj")));
    EXPECT_EQ(model.settings().RobocopyIncludeFiles, a.RobocopyIncludeFiles);
    EXPECT_FALSE(state.Modified);
    EXPECT_FALSE(state.Loading);
    EXPECT_EQ(state.ProjectFile, path("a.prj"));
    // /opt/robocopy does not exist: the build is unknown and its options are cleared.
    EXPECT_FALSE(model.settings().RobocopyCopyDirTimestamps);

    // Loading replaces the model's settings as a whole: the lists set by a.prj do not carry over
    // to a file that lacks them.
    ASSERT_TRUE(LoadProject(path("b.prj")));
    EXPECT_TRUE(model.settings().RobocopyIncludeFiles.isEmpty());
    EXPECT_EQ(model.settings().CopySource, "/b");

    state.Modified = true;
    // A successful save clears Modified and makes the saved path the current project.
    EXPECT_TRUE(SaveProject(path("c.prj")));
    EXPECT_FALSE(state.Modified);
    EXPECT_EQ(state.ProjectFile, path("c.prj"));
    EXPECT_EQ(IniReadString(path("c.prj"), "Robocopy", "CopySource", ""), "/b");
    // A save that fails keeps the unsaved changes and the project's name, so
    // that closing still asks about them.
    state.Modified = true;
    EXPECT_FALSE(SaveProject(dir.filePath("missing/dir/d.prj")));
    EXPECT_TRUE(state.Modified);
    EXPECT_EQ(state.ProjectFile, path("c.prj"));
}
