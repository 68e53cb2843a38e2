/*
 * Ties every settings control of the main window to one field of the project's settings, in both
 * directions. Each bind call connects the control's change signal to a write through
 * ProjectModel::change(), tagged with a SettingKind, and pushes a closure into m_showers that
 * copies the field back into the control. showSettings() runs all those closures whenever the
 * model reports changed settings or a new tool-path label, then enables or disables controls by
 * mail mode and by the detected tool build. The closures block signals and skip controls that
 * already match, so showing values never writes them back into the model.
 */
#include "ui/SettingsBinding.h"

#include "mail/MailSelectors.h"
#include "robocopy/VersionDetection.h"
#include "support/AppState.h"
#include "ui/NoDateField.h"
#include "ui_MainWindow.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

// Day 0 of the project file's dates; it stands for "no date".
const QDate NoDate(1899, 12, 30);

// The qint64 cast drops the fraction toward zero: 2.75 days gives the day two after NoDate, and
// -0.5 gives NoDate itself.
QDate dateFromDays(double days)
{
    return NoDate.addDays(qint64(days));
}

// Only whole days come out, so NoDate gives 0 and any date survives a round trip through
// dateFromDays().
double daysFromDate(const QDate& date)
{
    return double(NoDate.daysTo(date));
}

// The port field's rule: its text as an integer, or 25 when it is none.
int portFromText(const QString& text)
{
    // An empty or non-numeric text fails to parse and yields 25; "587" yields 587.
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok ? port : 25;
}

// The setters below leave a control alone when it already shows the value,
// so that the text and cursor of a field being typed in stay as they are.
void showText(QLineEdit* edit, const QString& text)
{
    // Blocking the signal keeps setText() from firing textChanged, which would write the shown
    // value straight back into the model.
    if (edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

void showChecked(QCheckBox* box, bool checked)
{
    // Same pattern as showText: compare first, then set with signals blocked.
    if (box->isChecked() == checked)
        return;
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

void showChoice(QButtonGroup* buttons, int index)
{
    // checkedId() is -1 when nothing is checked, so a value of -1 with no item checked ends here
    // too.
    if (buttons->checkedId() == index)
        return;
    // Blocking the group silences idToggled, the only signal bindChoice listens to; the buttons'
    // own toggled signals still fire.
    const QSignalBlocker blocker(buttons);
    if (QAbstractButton* button = buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // A value no item stands for (from a hand-edited file): no item checked.
    buttons->setExclusive(false);
    for (QAbstractButton* item : buttons->buttons())
        item->setChecked(false);
    buttons->setExclusive(true);
}

QButtonGroup* radioItems(QGroupBox* group)
{
    // The group box owns the new button group.
    auto* buttons = new QButtonGroup(group);
    int index = 0;
    // Ids follow the order of the direct child radio buttons, 0, 1, 2 and so on. Each id is the
    // value stored in the settings, so that order must match the field's values. Radio buttons
    // nested deeper in the box are not included.
    for (QRadioButton* item : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        buttons->addButton(item, index++);
    return buttons;
}

} // namespace

SettingsBinding::SettingsBinding(const Ui::MainWindow& ui, ProjectModel& model, QObject* parent)
    : QObject(parent), m_ui(ui), m_model(model)
{
    // Every binding must exist before the first showSettings(), since only registered closures are
    // run.
    bindGeneral();
    bindCopyOptions();
    bindAttributeFilters();
    bindMonitoring();
    bindMail();
    connect(&m_model, &ProjectModel::settingsChanged, this, &SettingsBinding::showSettings);
    // Every detection of the build ends with a new label text.
    connect(&m_model, &ProjectModel::robocopyPathLabelChanged, this, &SettingsBinding::showSettings);
    // Fills every control from the settings as they stand at construction.
    showSettings();
}

void SettingsBinding::showSettings()
{
    // The closures run in the order the bind calls registered them, and they run before the
    // enabling below, so enableMailControls() reads check boxes that already show the current
    // settings.
    for (const auto& show : m_showers)
        show();
    // Mail controls are enabled for every notification mode except Never.
    enableMailControls(m_model.settings().EmailNotification != Never);
    enableBuildOptions();
}

void SettingsBinding::bindGeneral()
{
    // The tool path goes through the model's own setter rather than change(); the label signal
    // connected in the constructor then shows the settings again.
    connect(m_ui.edRobocopyPath, &QLineEdit::textChanged, &m_model, &ProjectModel::setRobocopyPath);
    m_showers.push_back([this] { showText(m_ui.edRobocopyPath, m_model.settings().RobocopyPath); });
    // Log file names are tagged LogFile; every other text and check box in this group counts as a
    // SwitchOption.
    bindText(m_ui.edRobocopyParams, &ProjectSettings::RobocopyParameter, SettingKind::SwitchOption);
    bindText(m_ui.edLogFilename, &ProjectSettings::RobocopyLogfile, SettingKind::LogFile);
    bindText(m_ui.edOverAllLogFilename, &ProjectSettings::RobocopyOverAllLogfile, SettingKind::LogFile);
    bindText(m_ui.edSrc, &ProjectSettings::CopySource, SettingKind::SwitchOption);
    bindText(m_ui.edDest, &ProjectSettings::CopyDestination, SettingKind::SwitchOption);

    const SettingKind option = SettingKind::SwitchOption;
    bindCheck(m_ui.chkAppendLog, &ProjectSettings::RobocopyAppendLog, option);
    bindCheck(m_ui.chkDeleteLog, &ProjectSettings::RobocopyDeleteLog, option);
    bindCheck(m_ui.chkRBLogVerbose, &ProjectSettings::RobocopyLogVerbose, option);
    bindCheck(m_ui.chkRBLogExtra, &ProjectSettings::RobocopyLogExtra, option);
    bindCheck(m_ui.chkRBLogBytes, &ProjectSettings::RobocopyLogBytes, option);
    bindCheck(m_ui.chkRBLogListTimestamp, &ProjectSettings::RobocopyLogListTimestamp, option);
    bindCheck(m_ui.chkRBLogDisplayFullPath, &ProjectSettings::RobocopyLogDisplayFullPathnames, option);
    bindCheck(m_ui.chkRBLogSuppressFileClasses, &ProjectSettings::RobocopyLogSuppressFileClasses, option);
    bindCheck(m_ui.chkRBLogSuppressDirFileSize, &ProjectSettings::RobocopyLogSuppressDirFileSize, option);
    bindCheck(m_ui.chkRBDebugLogging, &ProjectSettings::RobocopyDebugLogging, option);
    bindCheck(m_ui.chkCountBeforeRun, &ProjectSettings::RobocopyCountBeforeRun, option);
    bindCheck(m_ui.chkAddLastSourceSubDirToDestDir, &ProjectSettings::RobocopyAddLastSourceSubDirToDestDir, option);
}

void SettingsBinding::bindCopyOptions()
{
    const SettingKind option = SettingKind::SwitchOption;
    bindChoice(m_ui.radioRBCopyMode, &ProjectSettings::RobocopyCopyMode, option);
    bindChoice(m_ui.radioRBCopyFilesWithArchivAttr, &ProjectSettings::RobocopyArchivBitCopyMode, option);
    bindCheck(m_ui.chkRBCopyData, &ProjectSettings::RobocopyCopyFileData, option);
    bindCheck(m_ui.chkRBCopyAttr, &ProjectSettings::RobocopyCopyFileAttr, option);
    bindCheck(m_ui.chkRBCopyTimestamp, &ProjectSettings::RobocopyCopyFileTimestamp, option);
    bindCheck(m_ui.chkRBCopyNTFSSec, &ProjectSettings::RobocopyCopyFileNTFSSec, option);
    bindCheck(m_ui.chkRBCopyOwnerShip, &ProjectSettings::RobocopyCopyFileNTFSOwnership, option);
    bindCheck(m_ui.chkRBCopyAudit, &ProjectSettings::RobocopyCopyFileNTFSAudit, option);
    bindCheck(m_ui.chkRBSubDirs, &ProjectSettings::RobocopyCopySubDirs, option);
    bindCheck(m_ui.chkRBEmptySubDirs, &ProjectSettings::RobocopyCopyEmptySubDirs, option);
    bindCheck(m_ui.chkRBPurge, &ProjectSettings::RobocopyPurging, option);
    bindText(m_ui.edVersionsFolder, &ProjectSettings::RobocopyVersionsFolder, option);
    bindSpin(m_ui.edVersionsDays, &ProjectSettings::RobocopyVersionsDays);
    // The days count only with a folder.
    m_showers.push_back(
        [this] { m_ui.edVersionsDays->setEnabled(!m_model.settings().RobocopyVersionsFolder.trimmed().isEmpty()); });
    bindCheck(m_ui.chkRBNoSubDirs, &ProjectSettings::RobocopyOnlySpecifiedTreeDepth, option);
    bindSpin(m_ui.edNoSubDirs, &ProjectSettings::RobocopyTreeDepthLevel);
    bindCheck(m_ui.chrRBNetworkRetryError, &ProjectSettings::RobocopyNetworkRetryError, option);
    bindCheck(m_ui.chkRBCopyTweak, &ProjectSettings::RobocopyCopyTweakFiles, option);
    bindCheck(m_ui.chkRBCopyDirTimestamps, &ProjectSettings::RobocopyCopyDirTimestamps, option);
    bindCheck(m_ui.chkRBSecfix, &ProjectSettings::RobocopySecurityFix, option);
    bindCheck(m_ui.chkRBFAT, &ProjectSettings::RobocopyCopyOnlyAs83Names, option);
    bindCheck(m_ui.chkRBFFT, &ProjectSettings::RobocopyFAT2SecondGranularity, option);
    bindCheck(m_ui.chkRBCreateTree, &ProjectSettings::RobocopyCreateOnlyTree, option);
    bindCheck(m_ui.chkRBTurnOffLongPath, &ProjectSettings::RobocopyTurnOffLongPaths, option);
    bindCheck(m_ui.chkListOnly, &ProjectSettings::RobocopyListFilesOnly, option);
    bindCheck(m_ui.chkRBIncludeSame, &ProjectSettings::RobocopyIncludeSameFiles, option);
    bindCheck(m_ui.chkRBNoCopy, &ProjectSettings::RobocopyNoCopy, option);
    bindSpin(m_ui.edNoCopyRetrys, &ProjectSettings::RobocopyNumberOfRetrys);
    bindSpin(m_ui.edCopyWaitCount, &ProjectSettings::RobocopyRetryWaitSeconds);
    bindCheck(m_ui.chkRBTimeFix, &ProjectSettings::RobocopyTimeFix, option);
    bindCheck(m_ui.chkRBCompensateOneHour, &ProjectSettings::RobocopyCompensateOneHourDif, option);

    // Checking a move option asks first; the model unchecks it on "No".
    connect(m_ui.chkRBMoveFiles, &QCheckBox::toggled, &m_model, &ProjectModel::setMoveFiles);
    connect(m_ui.chkRBMoveDirsFiles, &QCheckBox::toggled, &m_model, &ProjectModel::setMoveDirsFiles);
    // When the settings are shown again, this puts both boxes back to the model's values, so a
    // declined move option appears unchecked.
    m_showers.push_back([this] {
        showChecked(m_ui.chkRBMoveFiles, m_model.settings().RobocopyMoveFiles);
        showChecked(m_ui.chkRBMoveDirsFiles, m_model.settings().RobocopyMoveDirsFiles);
    });
}

void SettingsBinding::bindAttributeFilters()
{
    const SettingKind option = SettingKind::SwitchOption;
    bindChoice(m_ui.radioAddRemoveAttrReadOnly, &ProjectSettings::RobocopyAddRemoveAttr, option);
    bindChoice(m_ui.radioAddRemoveAttrArchive, &ProjectSettings::RobocopyAddRemoveArchiv, option);
    bindChoice(m_ui.radioAddRemoveAttrSystem, &ProjectSettings::RobocopyAddRemoveSystem, option);
    bindChoice(m_ui.radioAddRemoveAttrHidden, &ProjectSettings::RobocopyAddRemoveHidden, option);
    bindChoice(m_ui.radioAddRemoveAttrNotIndexed, &ProjectSettings::RobocopyAddRemoveNotIndexed, option);
    bindChoice(m_ui.radioAddRemoveAttrTemporary, &ProjectSettings::RobocopyAddRemoveTemporary, option);
    bindChoice(m_ui.radioAddRemoveAttrCompressed, &ProjectSettings::RobocopyAddRemoveCompressed, option);
    bindChoice(m_ui.radioAddRemoveAttrEncrypted, &ProjectSettings::RobocopyAddRemoveEncrypted, option);

    bindChoice(m_ui.radioRobocopyExIncludeReadOnly, &ProjectSettings::RobocopyExIncludeReadOnly, option);
    bindChoice(m_ui.radioRobocopyExIncludeArchive, &ProjectSettings::RobocopyExIncludeArchiv, option);
    bindChoice(m_ui.radioRobocopyExIncludeSystem, &ProjectSettings::RobocopyExIncludeSystem, option);
    bindChoice(m_ui.radioRobocopyExIncludeHidden, &ProjectSettings::RobocopyExIncludeHidden, option);
    bindChoice(m_ui.radioRobocopyExIncludeNotIndexed, &ProjectSettings::RobocopyExIncludeNotIndexed, option);
    bindChoice(m_ui.radioRobocopyExIncludeTemporary, &ProjectSettings::RobocopyExIncludeTemporary, option);
    bindChoice(m_ui.radioRobocopyExIncludeCompressed, &ProjectSettings::RobocopyExIncludeCompressed, option);
    bindChoice(m_ui.radioRobocopyExIncludeEncrypted, &ProjectSettings::RobocopyExIncludeEncrypted, option);
    bindChoice(m_ui.radioRobocopyExIncludeOffline, &ProjectSettings::RobocopyExIncludeOffline, option);

    bindCheck(m_ui.chkRBExcludeChangedFiles, &ProjectSettings::RobocopyExcludeChangedFiles, option);
    bindCheck(m_ui.chkRBExcludeOlderFiles, &ProjectSettings::RobocopyExcludeOlderFiles, option);
    bindCheck(m_ui.chkRBExcludeNewerFiles, &ProjectSettings::RobocopyExcludeNewerFiles, option);
    bindCheck(m_ui.chkRBExcludeLonelyFiles, &ProjectSettings::RobocopyExcludeLonelyFiles, option);
    bindCheck(m_ui.chkRBExcludeJunctionpoints, &ProjectSettings::RobocopyExcludeJunctionpoints, option);
    bindCheck(m_ui.chkRBExcludeDirJunctionpoints, &ProjectSettings::RobocopyExcludeDirJunctionpoints, option);
    bindCheck(m_ui.chkRBExcludeFileJunctionpoints, &ProjectSettings::RobocopyExcludeFileJunctionpoints, option);
    bindCheck(m_ui.chkRBExcludeExtraFiles, &ProjectSettings::RobocopyExcludeExtraFiles, option);
    bindDigits(m_ui.edMaxSize, &ProjectSettings::RobocopyMaxFileSize);
    bindDigits(m_ui.edMinSize, &ProjectSettings::RobocopyMinFileSize);
    bindDate(m_ui.edMaxAge, &ProjectSettings::RobocopyMaxFileAge);
    bindDate(m_ui.edMinAge, &ProjectSettings::RobocopyMinFileAge);
    bindDate(m_ui.edMaxLad, &ProjectSettings::RobocopyMaxLastFileAccess);
    bindDate(m_ui.edMinLad, &ProjectSettings::RobocopyMinLastFileAccess);
}

void SettingsBinding::bindMonitoring()
{
    bindDigits(m_ui.edMON, &ProjectSettings::RobocopyMonitorChanges);
    bindDigits(m_ui.edMOT, &ProjectSettings::RobocopyMonitorMinutes);
}

// Mail settings do not count as unsaved changes.
void SettingsBinding::bindMail()
{
    // Every mail binding is tagged SettingKind::Mail.
    bindChoice(m_ui.RadioGroupEmailNotification, &ProjectSettings::EmailNotification, SettingKind::Mail);
    bindCheck(m_ui.chkAddReport, &ProjectSettings::AddReportToMail, SettingKind::Mail);
    bindCheck(m_ui.chkCompressLogfile, &ProjectSettings::CompressReportToZIP, SettingKind::Mail);
    bindMailText(m_ui.edSMTPServer, &TMailAccount::SMTPServer);
    bindMailText(m_ui.edSMTPUser, &TMailAccount::Username);
    bindMailText(m_ui.edSMTPPass, &TMailAccount::Password);
    bindMailText(m_ui.edReceipt, &TMailAccount::Receipt);
    bindMailText(m_ui.edSender, &TMailAccount::Sender);
    bindMailText(m_ui.edSubject, &TMailAccount::Subject);

    connect(m_ui.edSMTPPort, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Each edit stores the parsed port at once: "587" stores 587, and an empty field stores
        // 25.
        m_model.change(SettingKind::Mail, [&](ProjectSettings& s) { s.MailAccount.SMTPPort = portFromText(text); });
    });
    m_showers.push_back([this] {
        // A field that reads as the stored port keeps its text ("abc" stays for 25).
        const int port = m_model.settings().MailAccount.SMTPPort;
        // Stored 587 with the field reading "25" rewrites the field to "587"; stored 25 with the
        // field reading "abc" leaves it alone, since "abc" parses as 25.
        if (portFromText(m_ui.edSMTPPort->text()) != port)
            showText(m_ui.edSMTPPort, QString::number(port));
    });

    connect(m_ui.comboSMTPAuth, &QComboBox::currentIndexChanged, this, &comboSMTPAuthChange);
    connect(m_ui.comboEncryption, &QComboBox::currentIndexChanged, this, &comboEncryptionChange);
    m_showers.push_back([this] {
        const TMailAccount& account = m_model.settings().MailAccount;
        // The combo index is the enum's integer value. The blockers keep the show from calling the
        // change handlers connected above.
        const QSignalBlocker authBlocker(m_ui.comboSMTPAuth);
        m_ui.comboSMTPAuth->setCurrentIndex(int(account.SMTPAuthentification));
        const QSignalBlocker encryptionBlocker(m_ui.comboEncryption);
        m_ui.comboEncryption->setCurrentIndex(int(account.SMTPEncryption));
    });
}

void SettingsBinding::bindCheck(QCheckBox* box, bool ProjectSettings::*field, SettingKind kind)
{
    // A pointer to a member lets one function serve every bool field: the toggled handler writes
    // it and the closure reads it back.
    connect(box, &QCheckBox::toggled, this, [this, field, kind](bool checked) {
        m_model.change(kind, [&](ProjectSettings& s) { s.*field = checked; });
    });
    m_showers.push_back([this, box, field] { showChecked(box, m_model.settings().*field); });
}

void SettingsBinding::bindText(QLineEdit* edit, QString ProjectSettings::*field, SettingKind kind)
{
    // Every keystroke fires textChanged, so each one is stored at once.
    connect(edit, &QLineEdit::textChanged, this, [this, field, kind](const QString& text) {
        m_model.change(kind, [&](ProjectSettings& s) { s.*field = text; });
    });
    m_showers.push_back([this, edit, field] { showText(edit, m_model.settings().*field); });
}

void SettingsBinding::bindMailText(QLineEdit* edit, QString TMailAccount::*field)
{
    // Same as bindText, but the field sits in the settings' MailAccount and the kind is always
    // Mail.
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
        m_model.change(SettingKind::Mail, [&](ProjectSettings& s) { s.MailAccount.*field = text; });
    });
    m_showers.push_back([this, edit, field] { showText(edit, m_model.settings().MailAccount.*field); });
}

// Number texts: the field takes digits only.
void SettingsBinding::bindDigits(QLineEdit* edit, QString ProjectSettings::*field)
{
    // The pattern accepts the empty text and plain digits only, with no sign or spaces. The edit
    // owns the validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    bindText(edit, field, SettingKind::SwitchOption);
}

void SettingsBinding::bindSpin(QSpinBox* spin, int ProjectSettings::*field)
{
    // The spin box emits valueChanged on each step, and each step is written through the model.
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int value) {
        m_model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.*field = value; });
    });
    m_showers.push_back([this, spin, field] {
        const int value = m_model.settings().*field;
        // Skipping an equal value keeps a spin box that is being edited from being reset mid-edit.
        if (spin->value() == value)
            return;
        const QSignalBlocker blocker(spin);
        spin->setValue(value);
    });
}

// The earliest date of the field stands for "no date" and shows empty.
void SettingsBinding::bindDate(QDateEdit* edit, double ProjectSettings::*field)
{
    // The helper is given the same date that daysFromDate() turns into 0, so a field showing no
    // date stores 0.
    new NoDateField(edit, NoDate);
    connect(edit, &QDateEdit::dateChanged, this, [this, field](const QDate& date) {
        // A date one day after NoDate stores 1.0.
        m_model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.*field = daysFromDate(date); });
    });
    m_showers.push_back([this, edit, field] {
        const QDate date = dateFromDays(m_model.settings().*field);
        if (edit->date() == date)
            return;
        const QSignalBlocker blocker(edit);
        edit->setDate(date);
    });
}

void SettingsBinding::bindChoice(QGroupBox* group, const std::function<int(const ProjectSettings&)>& value,
                                 const std::function<void(ProjectSettings&, int)>& setValue, SettingKind kind)
{
    QButtonGroup* buttons = radioItems(group);
    // Switching items in an exclusive group emits idToggled twice, once unchecking the old id and
    // once checking the new one. Only the checked call writes, so the old index never reaches the
    // model.
    connect(buttons, &QButtonGroup::idToggled, this, [this, setValue, kind](int index, bool checked) {
        if (checked)
            m_model.change(kind, [&](ProjectSettings& s) { setValue(s, index); });
    });
    // The getter is called each time the settings are shown, so the closure always reads the live
    // settings.
    m_showers.push_back([this, buttons, value] { showChoice(buttons, value(m_model.settings())); });
}

template <typename Enum>
void SettingsBinding::bindChoice(QGroupBox* group, Enum ProjectSettings::*field, SettingKind kind)
{
    // The enum converts to and from the radio button's id by plain casts, so the buttons' order in
    // the box fixes which value each one stands for.
    bindChoice(
        group, [field](const ProjectSettings& s) { return int(s.*field); },
        [field](ProjectSettings& s, int index) { s.*field = Enum(index); }, kind);
}

void SettingsBinding::enableMailControls(bool enabled)
{
    // The group box is disabled along with each of its controls.
    const QList<QWidget*> controls = {m_ui.grpEmailSettings, m_ui.edSMTPServer, m_ui.edSMTPPort,
                                      m_ui.comboSMTPAuth, m_ui.edSMTPUser, m_ui.edSMTPPass,
                                      m_ui.edReceipt, m_ui.edSender, m_ui.edSubject,
                                      m_ui.chkAddReport, m_ui.chkCompressLogfile};
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    // With mail on but the report check box unchecked, the compress box stays disabled. It is only
    // re-evaluated when the settings are shown again.
    m_ui.chkCompressLogfile->setEnabled(enabled && m_ui.chkAddReport->isChecked());
}

// The detection has cleared what the build lacks; here the controls follow.
void SettingsBinding::enableBuildOptions()
{
    // The build is read from the application state, not from the project's settings.
    const RobocopyVersion build = appState().RobocopyVersion;
    m_ui.chkRBCopyDirTimestamps->setEnabled(BuildHasDirTimestamps(build));
    const bool newer = BuildHasNewerSwitches(build);
    const QList<QWidget*> newerOptions = {m_ui.chkRBSecfix, m_ui.chkRBTimeFix,
                                          m_ui.radioAddRemoveAttrCompressed, m_ui.radioAddRemoveAttrEncrypted,
                                          m_ui.chkRBLogBytes, m_ui.chkRBCompensateOneHour,
                                          m_ui.chkRBExcludeDirJunctionpoints, m_ui.chkRBExcludeFileJunctionpoints};
    // Disabling leaves a control's checked state as it is; the stored value stays in the settings.
    for (QWidget* option : newerOptions)
        option->setEnabled(newer);
}
