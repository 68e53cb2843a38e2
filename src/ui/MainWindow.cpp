#include "ui/MainWindow.h"

#include "app/ResetToDefaults.h"
#include "app/Startup.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "robocopy/RobocopyHelp.h"
#include "robocopy/ScriptExport.h"
#include "run/Job.h"
#include "support/AppState.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/PathHelpers.h"
#include "support/TextCompare.h"
#include "ui/AboutWindow.h"
#include "ui/BusyLock.h"
#include "ui/ColumnWidths.h"
#include "ui/DesktopNotification.h"
#include "ui/PairLogSelector.h"
#include "ui/DirPairEditor.h"
#include "ui/DropTargets.h"
#include "ui/GuiApplication.h"
#include "ui/LogSearch.h"
#include "ui/LogView.h"
#include "ui/PreviewView.h"
#include "ui/RecentProjects.h"
#include "ui/RobocopyHelpWindow.h"
#include "ui/SettingsBinding.h"
#include "ui/FilterListEditor.h"
#include "ui/TaskCommand.h"
#include "ui/TaskStatus.h"
#include "ui/UpdateCommand.h"
#include "ui/VersionsDialog.h"
#include "ui/WindowLook.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

namespace {

const QString ProjectFilter = QStringLiteral("Einstellungen (*.prj);;");
const QString LogFileFilter = QStringLiteral("Log-Dateien (*.log);;");
const QString ScriptFilter = QStringLiteral("Shell-Skripte (*.sh);;");
// The copy tool is "robocopy.exe" on Windows and "robocopy" elsewhere.
#ifdef Q_OS_WIN
const QString RobocopyFilter = QStringLiteral("RoboCopy.exe (robocopy.exe);;");
#else
const QString RobocopyFilter = QStringLiteral("RoboCopy.exe (robocopy.exe robocopy);;");
#endif

// A task bar group opens and closes with a click on its header.
void makeCollapsible(QToolButton* header, QWidget* items)
{
    QObject::connect(header, &QToolButton::toggled, items, [header, items](bool open) {
        items->setVisible(open);
        header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
}

// Captions hold Windows line breaks; a label breaks at "\n".
QString labelText(QString caption)
{
    return caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Where a file dialog starts without a better place: beside the current
// project, else in the user's home folder. The program's own directory is
// not writable once the program is installed.
QString startDirectory()
{
    const QString project = TrimText(appState().ProjectFile);
    if (!project.isEmpty()) {
        const QFileInfo projectFile(project);
        if (projectFile.absoluteDir().exists())
            return projectFile.absolutePath();
    }
    return QDir::homePath();
}

FileRequest saveRequest(const QString& filter, const QString& suffix)
{
    FileRequest request;
    request.kind = FileRequest::SaveFile;
    request.directory = startDirectory();
    request.filter = filter + AllFilesFilter();
    request.defaultSuffix = suffix;
    request.confirmOverwrite = true;
    return request;
}

} // namespace

MainWindow::MainWindow()
    : m_ui(std::make_unique<Ui::MainWindow>()), m_placement(this), m_chooseFile(DialogFileChooser(this))
{
    m_ui->setupUi(this);
    applyLook();
    qApp->installEventFilter(this);
    m_ui->cmdMoveUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_ui->cmdMoveDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_ui->cmdOpenLog->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_ui->cmdOpenRunLog->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_ui->Image1->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    m_ui->Image1->hide();

    m_binding = new SettingsBinding(*m_ui, projectModel(), this);
    connectListEditors();
    auto* drops = new DropTargets(this, m_ui->edSrc, m_ui->edDest, m_ui->ListViewDirPairs, m_ui->cmdAddDirPair);
    connect(drops, &DropTargets::projectDropped, this, &MainWindow::openProject);
    new LogSearch(m_ui->memoLog, m_ui->memoRunlog, this);
    m_pairLog = new PairLogSelector(m_ui->memoLog);
    addTaskStatus();
    addPreview();
    connectTaskBar();
    connectFileFields();
    connectLogControls();
    showProjectModel();
}

MainWindow::~MainWindow() = default;

// The window's own colours, light or dark as the desktop's palette is.
void MainWindow::applyLook()
{
    ApplyWindowLook(this, m_ui->taskBar);
    ApplyTabGradient(m_ui->PageControlMain);
    ApplyTabGradient(m_ui->PageControlRobocopy);
    QPalette tooltipColours = QApplication::palette(m_ui->edRobocopyParamsDynamic);
    tooltipColours.setColor(QPalette::Base, tooltipColours.color(QPalette::ToolTipBase));
    tooltipColours.setColor(QPalette::Text, tooltipColours.color(QPalette::ToolTipText));
    m_ui->edRobocopyParamsDynamic->setPalette(tooltipColours);
}

// The desktop changed between light and dark while the program runs; the
// application hears of it, the window (whose palette is its own) does not.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        applyLook();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setFileChooser(FileChooser chooser)
{
    m_chooseFile = std::move(chooser);
}

void MainWindow::connectListEditors()
{
    new FilterListEditor(m_ui->listboxIncludeFiles, m_ui->edIncludeFilename, m_ui->cmdAddIncludeFile,
                       m_ui->cmdDeleteIncludeFiles, m_ui->cmdClearIncludeFiles, &ProjectSettings::RobocopyIncludeFiles,
                       this);
    new FilterListEditor(m_ui->ListBoxExcludeFiles, m_ui->edExcludeFilename, m_ui->cmdAddExcludeFile,
                       m_ui->cmdDeleteExcludeFiles, m_ui->cmdClearExcludeFiles, &ProjectSettings::RobocopyExcludeFiles,
                       this);
    new FilterListEditor(m_ui->ListBoxExcludeDirs, m_ui->edExcludeDirname, m_ui->cmdAddExcludeDir,
                       m_ui->cmdDeleteExcludeDirs, m_ui->cmdClearExcludeDirs, &ProjectSettings::RobocopyExcludeDirs,
                       this);
    new DirPairEditor(m_ui->ListViewDirPairs, m_ui->edSrc, m_ui->edDest, m_ui->cmdAddDirPair, m_ui->cmdDelDirPair,
                      m_ui->cmdDelAllDirPairs, m_ui->cmdMoveUp, m_ui->cmdMoveDown, this);
}

void MainWindow::connectTaskBar()
{
    makeCollapsible(m_ui->barGroupProject, m_ui->barGroupProjectItems);
    makeCollapsible(m_ui->barGroupInfo, m_ui->barGroupInfoItems);
    connect(m_ui->barItemNewProject, &QPushButton::clicked, this, &MainWindow::barItemNewProjectClick);
    connect(m_ui->barItemLoadSettings, &QPushButton::clicked, this, &MainWindow::barItemLoadSettingsClick);
    connect(m_ui->barItemSaveSettings, &QPushButton::clicked, this, &MainWindow::barItemSaveSettingsClick);
    connect(m_ui->barItemSaveSettingsAs, &QPushButton::clicked, this, &MainWindow::barItemSaveSettingsAsClick);
    m_recentProjects = new RecentProjects(m_ui->barItemRecentProjects, this);
    connect(m_recentProjects, &RecentProjects::chosen, this, &MainWindow::openProject);
    // The usual keys, through the items, so a disabled item ignores them too.
    addShortcut(QKeySequence::New, m_ui->barItemNewProject);
    addShortcut(QKeySequence::Open, m_ui->barItemLoadSettings);
    addShortcut(QKeySequence::Save, m_ui->barItemSaveSettings);
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), m_ui->barItemSaveSettingsAs);
    connect(m_ui->barItemSaveCMD, &QPushButton::clicked, this, [this] { saveScript(SaveRobocopyBatch); });
    connect(m_ui->barItemSaveAsTralvisyncBatch, &QPushButton::clicked, this, [this] { saveScript(SaveSelfBatch); });
    connect(m_ui->barItemStartCopy, &QPushButton::clicked, this, [this] { runBusy([this] { m_preview->startJob(); }); });
    // The About window is made once, after the window, and shown modally.
    auto* about = new AboutWindow(this);
    connect(m_ui->menInfo, &QPushButton::clicked, about, &QDialog::exec);
    connect(m_ui->menCheckUpdate, &QPushButton::clicked, this,
            [this] { runBusy([this] { CheckForUpdate(this); }, false); });
    connect(m_ui->barItemSaveAsTask, &QPushButton::clicked, this, [this] {
        CreateScheduledTask(this);
        m_taskStatus->refresh();
    });
}

// The project's task, under the item that makes it; it follows the project
// file through the caption, which changes with every load and save.
void MainWindow::addTaskStatus()
{
    m_taskStatus = new TaskStatus(m_ui->barGroupProjectItems);
    auto* items = qobject_cast<QBoxLayout*>(m_ui->barGroupProjectItems->layout());
    items->insertWidget(items->indexOf(m_ui->barItemSaveAsTask) + 1, m_taskStatus);
    connect(&projectModel(), &ProjectModel::captionChanged, m_taskStatus, &TaskStatus::followProject);
}

// The trial run: a tab of its own, opened by a task bar item after the start.
void MainWindow::addPreview()
{
    m_preview = new PreviewView;
    m_preview->setObjectName(QStringLiteral("previewView"));
    m_ui->PageControlMain->addTab(m_preview, QStringLiteral("Pro&belauf"));
    auto* item = new QPushButton(QStringLiteral("Pr&obelauf"), m_ui->barGroupProjectItems);
    item->setObjectName(QStringLiteral("barItemPreview"));
    item->setFlat(true);
    item->setStyleSheet(m_ui->barItemStartCopy->styleSheet());
    auto* items = qobject_cast<QBoxLayout*>(m_ui->barGroupProjectItems->layout());
    items->insertWidget(items->indexOf(m_ui->barItemStartCopy) + 1, item);
    const auto trial = [this] {
        runBusy([this] {
            m_ui->PageControlMain->setCurrentWidget(m_preview);
            m_preview->runTrial();
        });
    };
    connect(item, &QPushButton::clicked, this, trial);
    QPushButton* versions = addVersionsItem(item);
    // Tab walks the task bar from top to bottom.
    const QList<QWidget*> taskBar = QList<QWidget*>{m_ui->barGroupProject, m_ui->barItemNewProject,
                                                    m_ui->barItemLoadSettings, m_ui->barItemRecentProjects,
                                                    m_ui->barItemSaveSettings, m_ui->barItemSaveSettingsAs,
                                                    m_ui->barItemSaveCMD, m_ui->barItemSaveAsTralvisyncBatch,
                                                    m_ui->barItemSaveAsTask}
                                    + m_taskStatus->controls()
                                    + QList<QWidget*>{m_ui->barItemStartCopy, item, versions, m_ui->barGroupInfo,
                                                      m_ui->menInfo, m_ui->menCheckUpdate};
    for (qsizetype i = 0; i + 1 < taskBar.size(); ++i)
        setTabOrder(taskBar[i], taskBar[i + 1]);
    connect(m_preview, &PreviewView::trialRequested, this, trial);
    connect(m_preview, &PreviewView::jobRequested, this, [this] { runBusy([this] { m_preview->startJob(); }); });
}

// "Versionen": the action, and its task bar item below `after`.
QPushButton* MainWindow::addVersionsItem(QPushButton* after)
{
    auto* action = new QAction(QStringLiteral("Versionen an&zeigen …"), this);
    action->setObjectName(QStringLiteral("actVersions"));
    addAction(action);
    connect(action, &QAction::triggered, this, &MainWindow::showVersions);
    auto* item = new QPushButton(action->text(), m_ui->barGroupProjectItems);
    item->setObjectName(QStringLiteral("barItemVersions"));
    item->setFlat(true);
    item->setStyleSheet(after->styleSheet());
    auto* items = qobject_cast<QBoxLayout*>(m_ui->barGroupProjectItems->layout());
    items->insertWidget(items->indexOf(after) + 1, item);
    connect(item, &QPushButton::clicked, action, &QAction::trigger);
    return item;
}

// The versions of the project as it stands; its trial and put-back run while
// nothing else runs, and the stop image's question stops a put-back.
void MainWindow::showVersions()
{
    if (BusyLock::active())
        return;
    VersionsDialog dialog([this](const std::function<void()>& work) { runBusy(work); }, [] { RequestStop(); }, this);
    dialog.exec();
}

void MainWindow::connectFileFields()
{
    connect(m_ui->cmdBrowseRobocopyPath, &QToolButton::clicked, this,
            [this] { browseFile(m_ui->edRobocopyPath, RobocopyFilter + AllFilesFilter()); });
    connect(m_ui->cmdBrowseLogFilename, &QToolButton::clicked, this,
            [this] { browseFile(m_ui->edLogFilename, LogFileFilter + AllFilesFilter()); });
    connect(m_ui->cmdBrowseOverAllLogFilename, &QToolButton::clicked, this,
            [this] { browseFile(m_ui->edOverAllLogFilename, LogFileFilter + AllFilesFilter()); });
    connect(m_ui->cmdBrowseSrc, &QToolButton::clicked, this, [this] { browseDirectory(m_ui->edSrc); });
    connect(m_ui->cmdBrowseDest, &QToolButton::clicked, this, [this] { browseDirectory(m_ui->edDest); });
    connect(m_ui->cmdBrowseVersionsFolder, &QToolButton::clicked, this,
            [this] { browseDirectory(m_ui->edVersionsFolder); });
    connect(m_ui->SpeedButton1, &QToolButton::clicked, this, &MainWindow::SpeedButton1Click);
}

void MainWindow::connectLogControls()
{
    connect(m_ui->cmdOpenLog, &QToolButton::clicked, this, [this] { openLogFile(m_ui->edLogFilename->text()); });
    connect(m_ui->cmdOpenRunLog, &QToolButton::clicked, this,
            [this] { openLogFile(m_ui->edOverAllLogFilename->text()); });
    // TabSheetRunlogShow: the RunLog tab shows the file as it is now.
    connect(m_ui->PageControlMain, &QTabWidget::currentChanged, this, [this] {
        if (m_ui->PageControlMain->currentWidget() == m_ui->TabSheetRunlog)
            ShowRunLogFile(m_ui->edOverAllLogFilename->text());
    });
    connect(m_ui->Image1, &QToolButton::clicked, this, [] { RequestStop(); });
}

// The parameter display, the caption and the version label follow the model.
void MainWindow::showProjectModel()
{
    ProjectModel& model = projectModel();
    connect(&model, &ProjectModel::parameterDisplayChanged, m_ui->edRobocopyParamsDynamic, &QLineEdit::setText);
    connect(&model, &ProjectModel::captionChanged, this, &MainWindow::showTitle);
    connect(&model, &ProjectModel::settingsChanged, this, &MainWindow::showTitle);
    connect(&model, &ProjectModel::robocopyPathLabelChanged, this,
            [this](const QString& text) { m_ui->lbRobocopyPath->setText(labelText(text)); });
    m_ui->edRobocopyParamsDynamic->setText(model.parameterDisplay());
    if (!model.robocopyPathLabel().isEmpty())
        m_ui->lbRobocopyPath->setText(labelText(model.robocopyPathLabel()));
    showTitle();
}

// Unsaved changes are saved or thrown away as the user chooses; "Abbrechen"
// (or a save that did not happen) keeps the project as it is.
bool MainWindow::settleUnsavedChanges(const QString& before)
{
    if (!appState().Modified)
        return true;
    const QString question = QStringLiteral("Die Einstellungen wurden verändert, aber noch nicht gespeichert. "
                                            "Sollen sie gespeichert werden, bevor %1?")
                                 .arg(before);
    switch (AskMessageBox(question, QStringLiteral("Sicherheitsabfrage"), MB_SAVEDISCARDCANCEL)) {
    case IDYES:
        barItemSaveSettingsClick();
        return !appState().Modified;
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool MainWindow::mayReplaceProject()
{
    return settleUnsavedChanges(QStringLiteral("ein anderes Projekt geladen wird"));
}

// A fresh project with every setting at its default, as at program start.
void MainWindow::barItemNewProjectClick()
{
    if (settleUnsavedChanges(QStringLiteral("ein neues Projekt angelegt wird")))
        ResetToDefaults();
    showTitle();
}

// The caption with a marker while the project has unsaved changes.
void MainWindow::showTitle()
{
    setWindowTitle(projectModel().windowCaption() + (appState().Modified ? QStringLiteral(" *") : QString()));
}

// A typed name of a missing file loads the defaults under that name.
void MainWindow::barItemLoadSettingsClick()
{
    if (!mayReplaceProject())
        return;
    FileRequest request;
    request.kind = FileRequest::OpenFile;
    request.directory = startDirectory();
    request.filter = ProjectFilter + AllFilesFilter();
    const QString fileName = m_chooseFile(request);
    if (!fileName.isEmpty())
        loadProject(fileName);
}

// A recent project or a dropped file: a file that is gone is not replaced by
// the defaults under its name.
void MainWindow::openProject(const QString& fileName)
{
    if (!IsExistingFile(fileName)) {
        ShowNotice(QStringLiteral("Die Projektdatei \"%1\" gibt es nicht mehr.").arg(QDir::toNativeSeparators(fileName)));
        m_recentProjects->remove(fileName);
        return;
    }
    if (mayReplaceProject())
        loadProject(fileName);
}

void MainWindow::loadProject(const QString& fileName)
{
    QString problem;
    if (!LoadProject(fileName, &problem)) {
        ShowGeneralError(problem);
        return;
    }
    m_recentProjects->add(fileName);
    showTitle();
}

// A project with a name is saved in place; only a new one asks for a name.
void MainWindow::barItemSaveSettingsClick()
{
    const QString current = appState().ProjectFile;
    if (TrimText(current).isEmpty())
        barItemSaveSettingsAsClick();
    else
        saveProject(current);
}

void MainWindow::barItemSaveSettingsAsClick()
{
    const QString fileName = m_chooseFile(saveRequest(ProjectFilter, QStringLiteral("prj")));
    if (!fileName.isEmpty())
        saveProject(fileName);
}

void MainWindow::saveProject(const QString& fileName)
{
    if (!SaveProject(fileName))
        return; // told with its reason
    m_recentProjects->add(fileName);
    showTitle();
}

void MainWindow::addShortcut(const QKeySequence& keys, QAbstractButton* item)
{
    auto* action = new QAction(this);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, item, &QAbstractButton::click);
    addAction(action);
}

// Both script exports share the save dialog; each tells its own failure.
void MainWindow::saveScript(bool (*save)(const QString&))
{
    const QString fileName = m_chooseFile(saveRequest(ScriptFilter, QStringLiteral("sh")));
    if (!fileName.isEmpty())
        save(fileName);
}

// The dialog starts in the directory of the field's current file.
void MainWindow::browseFile(QLineEdit* field, const QString& filter)
{
    FileRequest request;
    request.kind = FileRequest::OpenFile;
    request.filter = filter;
    request.directory = field->text().isEmpty() ? startDirectory() : QFileInfo(field->text()).path();
    const QString fileName = m_chooseFile(request);
    if (!fileName.isEmpty())
        field->setText(QDir::toNativeSeparators(fileName));
}

void MainWindow::browseDirectory(QLineEdit* field)
{
    FileRequest request;
    request.kind = FileRequest::Directory;
    request.directory = field->text().isEmpty() ? startDirectory() : field->text();
    const QString directory = m_chooseFile(request);
    if (!directory.isEmpty())
        field->setText(QDir::toNativeSeparators(directory));
}

// The documentation beside the copy tool when there is one, else the tool's
// own help.
void MainWindow::SpeedButton1Click()
{
    const QString tool = projectModel().settings().RobocopyPath;
    if (IsExistingFile(RobocopyDocumentationPath(tool))) {
        OpenRobocopyDocumentation(tool);
        return;
    }
    QString text, failure;
    if (!ReadRobocopyUsage(tool, text, failure)) {
        ShowNotice(QStringLiteral("Die Hilfe zum Kopiermodul konnte nicht angezeigt werden.\n") + failure);
        return;
    }
    (new RobocopyHelpWindow(this, tool, text))->show();
}

// An empty field or a missing file does nothing, without a message.
void MainWindow::openLogFile(const QString& fieldText)
{
    const QString fileName = TrimText(fieldText);
    if (!fileName.isEmpty() && IsExistingFile(fileName))
        ShellOpen(fileName);
}

void MainWindow::appendOutputLine(const QString& line)
{
    m_ui->memoLog->appendLine(line);
}

void MainWindow::appendOutputUtf8(QByteArrayView line)
{
    m_ui->memoLog->appendUtf8Line(line);
}

void MainWindow::clearOutput()
{
    m_ui->memoLog->clearLines();
    m_pairLog->clear();
}

void MainWindow::beginPairOutput()
{
    m_pairLog->beginPair();
}

void MainWindow::endPairOutput(const QString& label)
{
    m_pairLog->endPair(label);
}

qsizetype MainWindow::outputLineCount() const
{
    return m_ui->memoLog->lineCount();
}

QString MainWindow::outputLine(qsizetype index) const
{
    return m_ui->memoLog->line(index);
}

void MainWindow::copyOutputLineUtf8(qsizetype index, QByteArray& target) const
{
    m_ui->memoLog->copyLineUtf8(index, target);
}

bool MainWindow::writeOutputLines(QIODevice& target, qsizetype firstLine) const
{
    return m_ui->memoLog->writeLines(target, firstLine);
}

void MainWindow::setStatusText(const QString& text)
{
    m_ui->StatusBar1->showMessage(text);
}

void MainWindow::setProgress(int position)
{
    m_ui->ProgressBar1->setValue(position);
}

void MainWindow::setProgressMaximum(int maximum)
{
    m_ui->ProgressBar1->setMaximum(maximum);
}

void MainWindow::setProgressText(const QString& text)
{
    m_ui->ProgressBar1->setFormat(text.isEmpty() ? QStringLiteral("%p%") : text);
}

// Below its minimum the bar shows no text at all.
void MainWindow::clearProgress()
{
    m_ui->ProgressBar1->setFormat(QStringLiteral("%p%"));
    m_ui->ProgressBar1->reset();
}

void MainWindow::hideProgress()
{
    m_ui->ProgressBar1->hide();
}

void MainWindow::processEvents()
{
    QApplication::processEvents();
}

// The desktop shows notices of many programs and projects: the job's names its project.
static QString resultNotice(const QString& result)
{
    const QString project = QFileInfo(appState().ProjectFile).fileName();
    return project.isEmpty() ? result : QStringLiteral("Projekt \u201E%1\u201C: %2").arg(project, result);
}

// A plain OK box without icon, as every notice of the program.
void MainWindow::showMessage(const QString& text, const QString& caption)
{
    if (m_notifyResult) {
        m_notifyResult = false;
        NotifyDesktop(caption, resultNotice(text));
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    box.exec();
}

int MainWindow::askQuestion(const QString& text, const QString& caption, int buttons)
{
    QMessageBox::StandardButtons choice = QMessageBox::Yes | QMessageBox::No;
    if (buttons == MB_YESNOCANCEL)
        choice |= QMessageBox::Cancel;
    if (buttons == MB_SAVEDISCARDCANCEL)
        choice = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    if (buttons == MB_REMOVECANCEL)
        choice = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(QMessageBox::NoIcon, caption, text, choice, this);
    if (buttons == MB_SAVEDISCARDCANCEL) {
        box.button(QMessageBox::Save)->setText(QStringLiteral("&Speichern"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("&Verwerfen"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // Removing cannot be undone: the default is to keep.
    if (buttons == MB_REMOVECANCEL) {
        box.button(QMessageBox::Ok)->setText(QStringLiteral("&Entfernen"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
    case QMessageBox::Ok:
    case QMessageBox::Save: return IDYES;
    case QMessageBox::No:
    case QMessageBox::Discard: return IDNO;
    default: return IDCANCEL;
    }
}

bool MainWindow::openExternally(const QString& target)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void MainWindow::showReportLogTab()
{
    m_ui->PageControlMain->setCurrentWidget(m_ui->TabSheetLog);
}

void MainWindow::showRunLog(const QString& content)
{
    m_ui->memoRunlog->setContent(content);
}

void MainWindow::showRunLogLines(const std::function<void(const LineConsumer&)>& readLines)
{
    m_ui->memoRunlog->clearLines();
    readLines([this](QByteArrayView line) { m_ui->memoRunlog->appendUtf8Line(line); });
}

// A job has ended and shows its result next: a person who is busy in another
// window also hears of it from the desktop.
void MainWindow::bringToFront()
{
    m_notifyResult = !isActiveWindow();
    raise();
    activateWindow();
}

void MainWindow::closeWindow()
{
    close();
}

void MainWindow::resetWindowPlacement()
{
    m_placement.reset();
    m_placementRestored = true;
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_placementRestored) {
        m_placementRestored = true;
        m_placement.restore();
        RestoreColumnWidths(m_ui->ListViewDirPairs);
        // A window manager adds its frame (the title bar) after the first
        // showing; the window is fitted again once the frame is known.
        QTimer::singleShot(300, this, &MainWindow::FormShow);
    }
    showTitle(); // the start-up may have settled the project unseen
    FormShow();
}

// The window lies wholly on the screen it is on, shrunk to it when it is
// larger (its tabs scroll then): a title bar off the screen could not be
// grasped, and closing would store that place again.
void MainWindow::FormShow()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    const QRect frame = frameGeometry();
    const QScreen* onScreen = QGuiApplication::screenAt(frame.center());
    if (!onScreen)
        onScreen = screen();
    if (!onScreen)
        return;
    const QRect placed = FitOnScreen(frame, onScreen->availableGeometry());
    if (placed.size() != frame.size())
        resize(size() - (frame.size() - placed.size()));
    if (placed.topLeft() != frame.topLeft())
        move(pos() + (placed.topLeft() - frame.topLeft()));
}

// Closing during a copy requests the stop (and adds 16); unattended, or after
// a stop signal, nothing is asked. An interactive close also guards unsaved changes, even after the
// stop question was answered "No".
bool MainWindow::FormCloseQuery()
{
    // A stop signal has asked the program to end; the job, if any, is told.
    if (appState().EndRequested)
        return true;
    const bool running = appState().Running;
    const bool stopAllowed = RequestCloseDuringRun();
    if (appState().AutoMode)
        return true;
    if (!settleUnsavedChanges(QStringLiteral("die Anwendung geschlossen wird")))
        return false;
    return !running || stopAllowed;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_placement.save();
    SaveColumnWidths(m_ui->ListViewDirPairs);
    event->accept();
}

// The task bar's project items, the update check and the content of the
// settings tabs; the tabs themselves stay, so the settings can be looked at.
// The trial tab locks its own buttons, since its stop button works then.
QList<QWidget*> MainWindow::controlsLockedWhileBusy() const
{
    QList<QWidget*> controls = {m_ui->barGroupProjectItems, m_ui->menCheckUpdate};
    for (QWidget* tab : {m_ui->TabSheetRobocopySettings, m_ui->tabSheetEmailSettings})
        for (const QScrollArea* page : tab->findChildren<QScrollArea*>())
            controls.append(page->widget());
    return controls;
}

void MainWindow::runBusy(const std::function<void()>& work, bool stoppable)
{
    if (BusyLock::active())
        return;
    const BusyLock lock(controlsLockedWhileBusy());
    // The stop image shows only while there is something it can stop.
    m_ui->Image1->setVisible(stoppable);
    const auto hideStop = qScopeGuard([this] { m_ui->Image1->hide(); });
    work();
}

int RunWithWindow(const QStringList& classicArguments)
{
    MainWindow window;
    setFrontEnd(&window);
    const CommandLineResult commandLine = StartWithoutWindow(classicArguments);
    if (commandLine.resetWindowPlacement)
        window.resetWindowPlacement();
    window.show();
    if (appState().AutoMode)
        window.runBusy([&commandLine] { RunAutoJob(commandLine); });
    else
        QApplication::exec();
    setFrontEnd(nullptr);
    return ProcessExitCode(appState());
}
