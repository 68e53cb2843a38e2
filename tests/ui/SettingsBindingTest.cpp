/*
 * Drives the main window's controls the way a user would and checks that each one writes its
 * project setting, marks the project as modified and keeps the switch display equal to
 * BuildRobocopyParameters for the same settings and detected version. It also checks the reverse
 * path: settings changed in code show up in the controls. BindingTest's SetUp points the tool path
 * at a fake image of the newest build, so every option starts enabled. Later tests swap in images
 * of older builds to check which options are cleared and disabled. Tests on the plain
 * WindowFixture rely on its recorder, which answers questions with a preset button and collects
 * the question and message texts.
 */
#include "WindowFixture.h"
#include "VersionTestImages.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "robocopy/SwitchBuilder.h"
#include "ui/FileChooser.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Shorthand for the current project settings. Every check reads them here after changing a
// control.
const ProjectSettings& settings()
{
    return projectModel().settings();
}

// A copy tool whose version resource names `build`.
QString writeCopyTool(const QTemporaryDir& dir, const std::string& build)
{
    // The file name contains the build, so each build gets its own file in the directory, and
    // writing the same build again overwrites that file.
    const QString path = dir.filePath(QString::fromStdString("robocopy-" + build + ".exe"));
    QFile file(path);
    // A failed open is recorded as a test failure, but the function still writes and returns the
    // path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PeImageWith({{{"ProductVersion", build}}}));
    // QFile closes in its destructor, so the whole image is on disk before the caller hands the
    // path to the window.
    return path;
}

// Adds a private tools directory for fake copy-tool images, plus helpers for reading the switch
// display and finding radio items.
class BindingTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The newest build offers every option, so none is cleared behind the test's back.
        control<QLineEdit>(QStringLiteral("edRobocopyPath"))->setText(writeCopyTool(tools, "XP027"));
        // Reset here so that a later Modified check shows only the test's own change, whatever the
        // path change did.
        appState().Modified = false;
    }

    // The display text the tests compare with BuildRobocopyParameters or search for single
    // switches.
    QString display() { return control<QLineEdit>(QStringLiteral("edRobocopyParamsDynamic"))->text(); }
    // Radio buttons are named group + "Item" + index. For example, group "radioRBCopyMode" with
    // index 2 gives "radioRBCopyModeItem2". Tests pass enum values as the index, so the enum order
    // must match the button order.
    QRadioButton* item(const QString& group, int index)
    {
        return control<QRadioButton>(group + QStringLiteral("Item") + QString::number(index));
    }

    // Lives as long as the fixture, so the tool file set in SetUp still exists while the test
    // runs.
    QTemporaryDir tools;
};

// Pairs a checkbox's object name with a pointer to its bool setting, so one loop can test every
// box through settings().*field.
struct CheckCase {
    const char* control;
    bool ProjectSettings::*field;
};

// Each name must match the box's object name exactly. Each option must also be offered by the
// build written in SetUp, because clicking a disabled box changes nothing.
const CheckCase switchOptionChecks[] = {
    {"chkAppendLog", &ProjectSettings::RobocopyAppendLog},
    {"chkDeleteLog", &ProjectSettings::RobocopyDeleteLog},
    {"chkRBLogVerbose", &ProjectSettings::RobocopyLogVerbose},
    {"chkRBLogExtra", &ProjectSettings::RobocopyLogExtra},
    {"chkRBLogBytes", &ProjectSettings::RobocopyLogBytes},
    {"chkRBLogListTimestamp", &ProjectSettings::RobocopyLogListTimestamp},
    {"chkRBLogDisplayFullPath", &ProjectSettings::RobocopyLogDisplayFullPathnames},
    {"chkRBLogSuppressFileClasses", &ProjectSettings::RobocopyLogSuppressFileClasses},
    {"chkRBLogSuppressDirFileSize", &ProjectSettings::RobocopyLogSuppressDirFileSize},
    {"chkRBDebugLogging", &ProjectSettings::RobocopyDebugLogging},
    {"chkCountBeforeRun", &ProjectSettings::RobocopyCountBeforeRun},
    {"chkAddLastSourceSubDirToDestDir", &ProjectSettings::RobocopyAddLastSourceSubDirToDestDir},
    {"chkRBCopyData", &ProjectSettings::RobocopyCopyFileData},
    {"chkRBCopyAttr", &ProjectSettings::RobocopyCopyFileAttr},
    {"chkRBCopyTimestamp", &ProjectSettings::RobocopyCopyFileTimestamp},
    {"chkRBCopyNTFSSec", &ProjectSettings::RobocopyCopyFileNTFSSec},
    {"chkRBCopyOwnerShip", &ProjectSettings::RobocopyCopyFileNTFSOwnership},
    {"chkRBCopyAudit", &ProjectSettings::RobocopyCopyFileNTFSAudit},
    {"chkRBSubDirs", &ProjectSettings::RobocopyCopySubDirs},
    {"chkRBEmptySubDirs", &ProjectSettings::RobocopyCopyEmptySubDirs},
    {"chkRBPurge", &ProjectSettings::RobocopyPurging},
    {"chkRBNoSubDirs", &ProjectSettings::RobocopyOnlySpecifiedTreeDepth},
    {"chrRBNetworkRetryError", &ProjectSettings::RobocopyNetworkRetryError},
    {"chkRBCopyTweak", &ProjectSettings::RobocopyCopyTweakFiles},
    {"chkRBCopyDirTimestamps", &ProjectSettings::RobocopyCopyDirTimestamps},
    {"chkRBSecfix", &ProjectSettings::RobocopySecurityFix},
    {"chkRBFAT", &ProjectSettings::RobocopyCopyOnlyAs83Names},
    {"chkRBFFT", &ProjectSettings::RobocopyFAT2SecondGranularity},
    {"chkRBCreateTree", &ProjectSettings::RobocopyCreateOnlyTree},
    {"chkRBTurnOffLongPath", &ProjectSettings::RobocopyTurnOffLongPaths},
    {"chkListOnly", &ProjectSettings::RobocopyListFilesOnly},
    {"chkRBIncludeSame", &ProjectSettings::RobocopyIncludeSameFiles},
    {"chkRBNoCopy", &ProjectSettings::RobocopyNoCopy},
    {"chkRBTimeFix", &ProjectSettings::RobocopyTimeFix},
    {"chkRBCompensateOneHour", &ProjectSettings::RobocopyCompensateOneHourDif},
    {"chkRBExcludeChangedFiles", &ProjectSettings::RobocopyExcludeChangedFiles},
    {"chkRBExcludeOlderFiles", &ProjectSettings::RobocopyExcludeOlderFiles},
    {"chkRBExcludeNewerFiles", &ProjectSettings::RobocopyExcludeNewerFiles},
    {"chkRBExcludeLonelyFiles", &ProjectSettings::RobocopyExcludeLonelyFiles},
    {"chkRBExcludeJunctionpoints", &ProjectSettings::RobocopyExcludeJunctionpoints},
    {"chkRBExcludeDirJunctionpoints", &ProjectSettings::RobocopyExcludeDirJunctionpoints},
    {"chkRBExcludeFileJunctionpoints", &ProjectSettings::RobocopyExcludeFileJunctionpoints},
    {"chkRBExcludeExtraFiles", &ProjectSettings::RobocopyExcludeExtraFiles},
};

TEST_F(BindingTest, EveryOptionBoxWritesItsSettingRefreshesTheDisplayAndMarksModified)
{
    // The boxes are clicked in table order and left flipped. Each display comparison therefore
    // covers all options changed so far, not one option alone.
    for (const CheckCase& c : switchOptionChecks) {
        // Failure output names the box being tested.
        SCOPED_TRACE(c.control);
        auto* box = control<QCheckBox>(QString::fromLatin1(c.control));
        ASSERT_NE(box, nullptr);
        const bool before = settings().*c.field;
        EXPECT_EQ(box->isChecked(), before);
        // Cleared for every box, so each click has to set Modified on its own.
        appState().Modified = false;
        // click() toggles the box and emits the same signals a user click would, so the binding
        // under test is the one a user triggers.
        box->click();
        EXPECT_EQ(settings().*c.field, !before);
        EXPECT_TRUE(appState().Modified);
        EXPECT_EQ(display(), BuildRobocopyParameters(settings(), appState().RobocopyVersion));
    }
}

TEST_F(BindingTest, ProgramChangesShowInTheControlsAtOnce)
{
    // Starts from a copy of the current settings, so only the listed fields differ when the whole
    // set is replaced.
    ProjectSettings changed = settings();
    changed.RobocopyPurging = true;
    changed.RobocopyLogVerbose = false;
    changed.CopySource = QStringLiteral("/daten/quelle");
    changed.RobocopyCopyMode = Backup;
    changed.RobocopyExIncludeOffline = ExcludeIf;
    changed.RobocopyTreeDepthLevel = 4;
    changed.RobocopyMaxFileAge = 40617; // 15 March 2011
    changed.RobocopyMonitorMinutes = QStringLiteral("10");
    changed.MailAccount.SMTPServer = QStringLiteral("mail.example");
    changed.MailAccount.SMTPPort = 587;
    changed.MailAccount.SMTPAuthentification = satSASL;
    // This is the only change made. Every assertion below must already hold right after it
    // returns, with no event processing in between.
    projectModel().replaceSettings(changed);

    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkRBPurge"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("chkRBLogVerbose"))->isChecked());
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSrc"))->text(), QStringLiteral("/daten/quelle"));
    // The enum value picks the radio item, for example Backup selects the item with that index.
    EXPECT_TRUE(item(QStringLiteral("radioRBCopyMode"), Backup)->isChecked());
    EXPECT_TRUE(item(QStringLiteral("radioRobocopyExIncludeOffline"), ExcludeIf)->isChecked());
    EXPECT_EQ(control<QSpinBox>(QStringLiteral("edNoSubDirs"))->value(), 4);
    // The stored day number must reach the date edit converted to a calendar date.
    EXPECT_EQ(control<QDateEdit>(QStringLiteral("edMaxAge"))->date(), QDate(2011, 3, 15));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edMOT"))->text(), QStringLiteral("10"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSMTPServer"))->text(), QStringLiteral("mail.example"));
    // The integer port is shown as text in a line edit.
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSMTPPort"))->text(), QStringLiteral("587"));
    // The combo's index equals the authentication enum value.
    EXPECT_EQ(control<QComboBox>(QStringLiteral("comboSMTPAuth"))->currentIndex(), int(satSASL));
}

TEST_F(BindingTest, FieldsChoicesAndNumbersWriteTheirSettings)
{
    // Typing one character at a time fires a change per character. The final setting is the whole
    // text, so the field must have been empty before.
    QTest::keyClicks(control<QLineEdit>(QStringLiteral("edSrc")), QStringLiteral("/q"));
    EXPECT_EQ(settings().CopySource, QStringLiteral("/q"));
    control<QLineEdit>(QStringLiteral("edDest"))->setText(QStringLiteral("/z"));
    EXPECT_EQ(settings().CopyDestination, QStringLiteral("/z"));
    // The extra switches text keeps its own leading space, so the display ends with two spaces
    // before "/NP".
    control<QLineEdit>(QStringLiteral("edRobocopyParams"))->setText(QStringLiteral(" /NP"));
    EXPECT_TRUE(display().endsWith(QStringLiteral("  /NP")));

    item(QStringLiteral("radioRBCopyMode"), NoMode)->click();
    EXPECT_EQ(settings().RobocopyCopyMode, NoMode);
    item(QStringLiteral("radioRBCopyFilesWithArchivAttr"), ArchivedOnlyAndReset)->click();
    EXPECT_EQ(settings().RobocopyArchivBitCopyMode, ArchivedOnlyAndReset);
    item(QStringLiteral("radioAddRemoveAttrHidden"), Add)->click();
    EXPECT_EQ(settings().RobocopyAddRemoveHidden, Add);
    item(QStringLiteral("radioRobocopyExIncludeTemporary"), IncludeIf)->click();
    EXPECT_EQ(settings().RobocopyExIncludeTemporary, IncludeIf);
    // Adding the hidden attribute and including temporary files each add their own switch to the
    // display.
    EXPECT_TRUE(display().contains(QStringLiteral(" /A+:H")));
    EXPECT_TRUE(display().contains(QStringLiteral(" /IA:T")));

    control<QSpinBox>(QStringLiteral("edNoCopyRetrys"))->setValue(3);
    control<QSpinBox>(QStringLiteral("edCopyWaitCount"))->setValue(7);
    // Retries and wait count appear next to each other, retries first.
    EXPECT_TRUE(display().contains(QStringLiteral(" /R:3 /W:7")));

    // Number texts take digits only.
    auto* maxSize = control<QLineEdit>(QStringLiteral("edMaxSize"));
    // Cleared first so the typed digits do not join the default "0".
    maxSize->clear();
    // Characters that are not digits are dropped. "1a0-0" keeps 1, 0 and 0, which gives "100".
    QTest::keyClicks(maxSize, QStringLiteral("1a0-0"));
    EXPECT_EQ(settings().RobocopyMaxFileSize, QStringLiteral("100"));
    // The date is stored as a day number: 15 March 2011 becomes 40617.0, and the display shows it
    // as yyyymmdd.
    control<QDateEdit>(QStringLiteral("edMinLad"))->setDate(QDate(2011, 3, 15));
    EXPECT_EQ(settings().RobocopyMinLastFileAccess, 40617.0);
    EXPECT_TRUE(display().contains(QStringLiteral(" /MINLAD:20110315")));
    EXPECT_TRUE(appState().Modified);
}

// The versions folder, typed or chosen, and its days reach the project and
// the switch display; the days wait for a folder.
TEST_F(BindingTest, TheVersionsFolderAndItsDaysReachTheProjectAndTheDisplay)
{
    auto* folder = control<QLineEdit>(QStringLiteral("edVersionsFolder"));
    auto* days = control<QSpinBox>(QStringLiteral("edVersionsDays"));
    // The days spin box stays disabled while no folder is set, but it already holds 30.
    EXPECT_FALSE(days->isEnabled());
    EXPECT_EQ(days->value(), 30);
    EXPECT_FALSE(display().contains(QStringLiteral("/VERSIONS")));

    QTest::keyClicks(folder, QStringLiteral(".versionen"));
    EXPECT_EQ(settings().RobocopyVersionsFolder, QStringLiteral(".versionen"));
    EXPECT_TRUE(days->isEnabled());
    // The streamed display text is printed only when the check fails.
    EXPECT_TRUE(display().contains(QStringLiteral(" /VERSIONS:.versionen /VERSIONDAYS:30"))) << display().toStdString();
    // Zero is shown as "für immer" instead of a number, and it is stored and passed to the switch
    // as 0.
    days->setValue(0);
    EXPECT_EQ(days->text(), QStringLiteral("für immer"));
    EXPECT_EQ(settings().RobocopyVersionsDays, 0);
    EXPECT_TRUE(display().contains(QStringLiteral(" /VERSIONDAYS:0")));
    EXPECT_TRUE(appState().Modified);

    QList<FileRequest> requests;
    // Replaces the file chooser so the browse button records its request and gets a folder name
    // that contains a space.
    window.setFileChooser([&](const FileRequest& request) {
        requests.append(request);
        return QStringLiteral("/srv/alte Versionen");
    });
    control<QAbstractButton>(QStringLiteral("cmdBrowseVersionsFolder"))->click();
    ASSERT_EQ(requests.size(), 1);
    // The browse button asks for a directory, not a file.
    EXPECT_EQ(requests[0].kind, FileRequest::Directory);
    EXPECT_EQ(settings().RobocopyVersionsFolder, QStringLiteral("/srv/alte Versionen"));
    // Because the chosen folder contains a space, the display wraps it in quotes.
    EXPECT_TRUE(display().contains(QStringLiteral(" /VERSIONS:\"/srv/alte Versionen\" /VERSIONDAYS:0")))
        << display().toStdString();

    // A settings change made in code clears the folder. The field empties and the days box is
    // disabled again, but it keeps the new value 12, and no /VERSIONS switch is shown.
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) {
        s.RobocopyVersionsFolder.clear();
        s.RobocopyVersionsDays = 12;
    });
    EXPECT_TRUE(folder->text().isEmpty());
    EXPECT_EQ(days->value(), 12);
    EXPECT_FALSE(days->isEnabled());
    EXPECT_FALSE(display().contains(QStringLiteral("/VERSIONS")));
}

TEST_F(BindingTest, LogFilesMarkModifiedWithoutRefreshingTheDisplay)
{
    // Only the written setting and the Modified flag are checked here.
    control<QLineEdit>(QStringLiteral("edOverAllLogFilename"))->setText(QStringLiteral("/tmp/run.log"));
    EXPECT_EQ(settings().RobocopyOverAllLogfile, QStringLiteral("/tmp/run.log"));
    EXPECT_TRUE(appState().Modified);
}

TEST_F(BindingTest, MailSettingsAreUnsavedChangesOfTheProject)
{
    // These text fields take setText even before the notification choice enables them.
    control<QLineEdit>(QStringLiteral("edSMTPServer"))->setText(QStringLiteral("mail.example"));
    control<QLineEdit>(QStringLiteral("edSMTPPass"))->setText(QStringLiteral("geheim"));
    control<QLineEdit>(QStringLiteral("edSubject"))->setText(QStringLiteral("Betreff"));
    // Index 1 of the authentication combo is read back as satDefault.
    control<QComboBox>(QStringLiteral("comboSMTPAuth"))->setCurrentIndex(1);
    // Choosing OnErrors before clicking the report box matters. It enables the mail controls, and
    // a click on the disabled box would change nothing.
    item(QStringLiteral("RadioGroupEmailNotification"), OnErrors)->click();
    // The box starts checked, so this click clears AddReportToMail.
    control<QCheckBox>(QStringLiteral("chkAddReport"))->click();

    EXPECT_EQ(settings().MailAccount.SMTPServer, QStringLiteral("mail.example"));
    EXPECT_EQ(settings().MailAccount.Password, QStringLiteral("geheim"));
    EXPECT_EQ(settings().MailAccount.Subject, QStringLiteral("Betreff"));
    EXPECT_EQ(settings().MailAccount.SMTPAuthentification, satDefault);
    EXPECT_EQ(settings().EmailNotification, OnErrors);
    EXPECT_FALSE(settings().AddReportToMail);
    // The password field masks its text.
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSMTPPass"))->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(appState().Modified);
}

TEST_F(BindingTest, ThePortFieldReadsAnythingButAnIntegerAs25)
{
    // A port counts only if the whole text is an integer. Otherwise the setting becomes 25, as the
    // cases "abc", the empty text and "46x" show.
    auto* port = control<QLineEdit>(QStringLiteral("edSMTPPort"));
    const struct {
        QString text;
        int port;
    } cases[] = {{QStringLiteral("587"), 587}, {QStringLiteral("abc"), 25}, {QString(), 25},
                 {QStringLiteral("465"), 465}, {QStringLiteral("46x"), 25}};
    for (const auto& c : cases) {
        port->setText(c.text);
        EXPECT_EQ(settings().MailAccount.SMTPPort, c.port) << c.text.toStdString();
        // Only the setting falls back to 25; the field is never rewritten to match it.
        EXPECT_EQ(port->text(), c.text); // the typed text stays
    }
    EXPECT_TRUE(appState().Modified);
}

TEST_F(BindingTest, TheEncryptionChoiceIsShownAndSetsItsStandardPort)
{
    auto* encryption = control<QComboBox>(QStringLiteral("comboEncryption"));
    EXPECT_FALSE(encryption->isHidden());
    EXPECT_FALSE(control<QLabel>(QStringLiteral("lbEncryption"))->isHidden());
    // Choosing SSL/TLS also writes its standard port 465, both into the setting and into the port
    // field.
    encryption->setCurrentIndex(SslTls);
    EXPECT_EQ(settings().MailAccount.SMTPPort, 465);
    EXPECT_EQ(settings().MailAccount.SMTPEncryption, SslTls);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSMTPPort"))->text(), QStringLiteral("465"));
}

TEST_F(WindowFixture, AFreshStartShowsTheDefaults)
{
    // With no project file, the title ends right after the separator.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - "));
    EXPECT_FALSE(appState().Modified);
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkRBLogVerbose"))->isChecked());
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkRBSubDirs"))->isChecked());
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("chkRBPurge"))->isChecked());
    // Item 2 is the default in both the copy-mode and the encrypted-attribute groups.
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("radioRBCopyModeItem2"))->isChecked());
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("radioAddRemoveAttrEncryptedItem2"))->isChecked());
    // Item 2 of the notification group is the "Nie" choice, which disables the mail controls
    // checked at the end of this test.
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("RadioGroupEmailNotificationItem2"))->isChecked());
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edRobocopyParams"))->text(), QStringLiteral(" /NP /TEE"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edLogFilename"))->text(), DefaultReportLogPath());
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSMTPPort"))->text(), QStringLiteral("25"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSubject"))->text(), DefaultMailSubject);
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edMaxSize"))->text(), QStringLiteral("0"));
    // An unset date shows as a blank field, not as a default date.
    EXPECT_TRUE(control<QDateEdit>(QStringLiteral("edMaxAge"))->text().trimmed().isEmpty());
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edRobocopyParamsDynamic"))->text(),
              BuildRobocopyParameters(settings(), appState().RobocopyVersion));
    // Notification "Nie": the mail controls are disabled.
    for (const char* name : {"grpEmailSettings", "edSMTPServer", "edSMTPPort", "comboSMTPAuth", "edSMTPUser",
                             "edSMTPPass", "edReceipt", "edSender", "edSubject", "chkAddReport", "chkCompressLogfile"})
        EXPECT_FALSE(control<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(WindowFixture, TheNotificationChoiceEnablesTheMailControlsAndTheZipOptionFollowsTheAttachment)
{
    auto* addReport = control<QCheckBox>(QStringLiteral("chkAddReport"));
    auto* compress = control<QCheckBox>(QStringLiteral("chkCompressLogfile"));
    // The report box is cleared while it is still disabled, so the click after the controls are
    // enabled checks it.
    addReport->setChecked(false); // disabled controls still take program changes
    control<QRadioButton>(QStringLiteral("RadioGroupEmailNotificationItem0"))->click();
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("edSMTPServer"))->isEnabled());
    EXPECT_TRUE(addReport->isEnabled());
    // The compress box waits for a report attachment even after the mail controls are enabled.
    EXPECT_FALSE(compress->isEnabled());
    addReport->click();
    EXPECT_TRUE(compress->isEnabled());
    control<QRadioButton>(QStringLiteral("RadioGroupEmailNotificationItem1"))->click();
    // Item 1 keeps the mail controls enabled, so the compress box stays enabled while the report
    // box is checked.
    EXPECT_TRUE(compress->isEnabled());
    control<QRadioButton>(QStringLiteral("RadioGroupEmailNotificationItem2"))->click();
    // Going back to item 2 disables both boxes again, whatever their checked state.
    EXPECT_FALSE(addReport->isEnabled());
    EXPECT_FALSE(compress->isEnabled());
}

TEST_F(WindowFixture, CheckingAMoveOptionAsksAndNoLeavesItUnchecked)
{
    const struct {
        const char* control;
        bool ProjectSettings::*field;
        QString question;
    } cases[] = {
        {"chkRBMoveFiles", &ProjectSettings::RobocopyMoveFiles,
         QStringLiteral("Sollen wirklich alle Quell-Dateien nach dem Kopieren gelöscht werden?")},
        {"chkRBMoveDirsFiles", &ProjectSettings::RobocopyMoveDirsFiles,
         QStringLiteral("Sollen wirklich alle Quell-Dateien und Quell-Verzeichnisse nach dem Kopieren gelöscht werden?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto* box = control<QCheckBox>(QString::fromLatin1(c.control));
        // Cleared for each case, so the count of 2 below covers only this box: one question for
        // the No click and one for the Yes click.
        recorder.questions.clear();
        // Answering No undoes the check, so both the box and its setting stay false.
        recorder.answer = IDNO;
        box->click();
        EXPECT_EQ(recorder.questions, QStringList{c.question});
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(projectModel().settings().*c.field);

        recorder.answer = IDYES;
        box->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(projectModel().settings().*c.field);
        // Only checking a move option asks a question; unchecking goes through silently.
        box->click(); // unchecking asks nothing
        EXPECT_EQ(recorder.questions.size(), 2);
        EXPECT_FALSE(box->isChecked());
    }
}

TEST_F(WindowFixture, LoadingAProjectWithAMoveOptionAsksNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("move.prj"));
    QFile project(file);
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    // A minimal project file: one section with CRLF line endings, both move options set to 1, and
    // every other key missing.
    project.write("[Robocopy]\r\nRobocopyMoveFiles=1\r\nRobocopyMoveDirsFiles=1\r\n");
    project.close();
    LoadProject(file);
    // Loading sets the move boxes without asking the questions that a click would ask.
    EXPECT_TRUE(recorder.questions.isEmpty());
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkRBMoveFiles"))->isChecked());
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkRBMoveDirsFiles"))->isChecked());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - ") + file);
    // A freshly loaded project counts as unchanged.
    EXPECT_FALSE(appState().Modified);
}

// The options a build lacks, and the first build that has them.
const struct {
    const char* control;
    bool needsXP027;
} buildOptions[] = {
    {"chkRBCopyDirTimestamps", true},        {"chkRBSecfix", false},
    {"chkRBTimeFix", false},                 {"radioAddRemoveAttrCompressed", false},
    {"radioAddRemoveAttrEncrypted", false},  {"chkRBLogBytes", false},
    {"chkRBCompensateOneHour", false},       {"chkRBExcludeDirJunctionpoints", false},
    {"chkRBExcludeFileJunctionpoints", false},
};

TEST_F(BindingTest, OptionsTheDetectedBuildLacksAreClearedAndDisabled)
{
    // Everything set under the newest build.
    for (const auto& option : buildOptions) {
        const QString name = QString::fromLatin1(option.control);
        // The radio groups have no widget under the group name itself, so findChild returns null
        // for them and the else branch clicks their Add item.
        if (auto* box = window.findChild<QCheckBox*>(name))
            box->setChecked(true);
        else
            item(name, Add)->click();
    }
    // A checkbox counts as set when it is checked; a radio group counts as set when its NoAction
    // item is not checked.
    const auto isSet = [this](const QString& name) {
        if (auto* box = window.findChild<QCheckBox*>(name))
            return box->isChecked();
        return !item(name, NoAction)->isChecked();
    };
    auto* path = control<QLineEdit>(QStringLiteral("edRobocopyPath"));
    auto* label = control<QLabel>(QStringLiteral("lbRobocopyPath"));
    // Builds are tried from newest to oldest, so each step can only disable more options. Values
    // cleared by an earlier build must stay cleared.
    for (const std::string build : {"XP027", "XP026", "XP010"}) {
        SCOPED_TRACE(build);
        path->setText(writeCopyTool(tools, build));
        // The label shows the detected build on a second line.
        EXPECT_EQ(label->text(), QStringLiteral("Robocopy-Pfad\n(Version: %1)").arg(QString::fromStdString(build)));
        for (const auto& option : buildOptions) {
            const QString name = QString::fromLatin1(option.control);
            // For example, chkRBCopyDirTimestamps under XP026 needs XP027, so it is not offered;
            // chkRBSecfix under XP026 is.
            const bool offered = build == "XP027" || (build == "XP026" && !option.needsXP027);
            EXPECT_EQ(control<QWidget>(name)->isEnabled(), offered) << option.control;
            // Detection never sets anything again: what is cleared stays cleared.
            if (!offered) {
                EXPECT_FALSE(isSet(name)) << option.control;
            }
        }
    }
    // An empty path detects no build: the label shows an empty version and every option in the
    // table is disabled.
    path->clear();
    EXPECT_EQ(label->text(), QStringLiteral("Robocopy-Pfad\n(Version: )"));
    for (const auto& option : buildOptions)
        EXPECT_FALSE(control<QWidget>(QString::fromLatin1(option.control))->isEnabled()) << option.control;
    const ProjectSettings& s = settings();
    EXPECT_FALSE(s.RobocopyCopyDirTimestamps || s.RobocopySecurityFix || s.RobocopyTimeFix || s.RobocopyLogBytes
                 || s.RobocopyCompensateOneHourDif || s.RobocopyExcludeDirJunctionpoints
                 || s.RobocopyExcludeFileJunctionpoints);
    EXPECT_EQ(s.RobocopyAddRemoveCompressed, NoAction);
    EXPECT_EQ(s.RobocopyAddRemoveEncrypted, NoAction);
    // Clearing options during detection counts as a change, and SetUp's reset came before it.
    EXPECT_TRUE(appState().Modified);
}

// The display shows what a run and an export use: after a build detection
// has cleared an option, the display no longer shows its switch.
TEST_F(BindingTest, TheDisplayFollowsEveryBuildDetection)
{
    auto* path = control<QLineEdit>(QStringLiteral("edRobocopyPath"));
    const QString tool = path->text();
    control<QCheckBox>(QStringLiteral("chkRBLogBytes"))->setChecked(true);
    ASSERT_TRUE(display().contains(QStringLiteral(" /BYTES")));

    // A person edits the path (a character at a time) and restores it.
    path->setText(tool.chopped(1));
    EXPECT_FALSE(control<QCheckBox>(QStringLiteral("chkRBLogBytes"))->isEnabled());
    EXPECT_FALSE(settings().RobocopyLogBytes);
    EXPECT_EQ(display(), BuildRobocopyParameters(settings(), appState().RobocopyVersion));
    path->setText(tool);
    EXPECT_TRUE(control<QCheckBox>(QStringLiteral("chkRBLogBytes"))->isEnabled());
    // Restoring the path enables the box again but does not restore the cleared value, so /BYTES
    // stays out of the display.
    EXPECT_FALSE(display().contains(QStringLiteral(" /BYTES")));
    EXPECT_EQ(display(), BuildRobocopyParameters(settings(), appState().RobocopyVersion));
}

// "No date" is the empty field. Delete, Backspace and "Kein Datum" in the
// field's menu set it; with no date set the calendar opens at today.
TEST_F(BindingTest, ADateFilterCanBeClearedWithTheKeyboardAndTheMouse)
{
    auto* field = control<QDateEdit>(QStringLiteral("edMaxAge"));
    const auto setDate = [&] {
        field->setDate(QDate(2011, 3, 15));
        ASSERT_TRUE(display().contains(QStringLiteral(" /MAXAGE:20110315")));
    };
    // "No date" means three things: a zero day number, a blank field and no /MAXAGE switch.
    const auto expectNoDate = [&](const char* how) {
        EXPECT_EQ(settings().RobocopyMaxFileAge, 0.0) << how;
        EXPECT_TRUE(field->text().trimmed().isEmpty()) << how;
        EXPECT_FALSE(display().contains(QStringLiteral("/MAXAGE"))) << how;
    };
    // Both keys are tried, each after setting the date again.
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        setDate();
        QTest::keyClick(field, key);
        expectNoDate(key == Qt::Key_Delete ? "Delete" : "Backspace");
    }

    setDate();
    // The context menu runs its own event loop, so sendEvent below does not return while the menu
    // is open. This zero timer fires inside that loop, picks "Kein Datum" and closes the menu so
    // sendEvent can return.
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (auto* noDate = menu->findChild<QAction*>(QStringLiteral("actionNoDate")))
                noDate->trigger();
            menu->close();
        }
    });
    // The event position is given both in the field's own coordinates and in global coordinates,
    // as a real mouse request would carry.
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &menuRequest);
    expectNoDate("Kein Datum");

    // The calendar opens at today's month, not in December 1899.
    window.findChild<QTabWidget*>(QStringLiteral("PageControlRobocopy"))
        ->setCurrentWidget(control<QWidget>(QStringLiteral("TabSheetAttributeFilter")));
    // Processes the pending events from the tab switch before the click.
    QApplication::processEvents();
    // The click lands near the right edge, inside the field's drop-down area, to open the
    // calendar.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
    QCalendarWidget* calendar = field->calendarWidget();
    EXPECT_TRUE(calendar->isVisible());
    // With no date set, the calendar shows the current year and month.
    EXPECT_EQ(calendar->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(calendar->monthShown(), QDate::currentDate().month());
    // Closes the calendar popup so it does not stay open after the test.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Opening the calendar alone must not set a date.
    expectNoDate("calendar shown");
}

} // namespace
