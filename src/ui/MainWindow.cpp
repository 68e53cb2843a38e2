#include "ui/MainWindow.h"

#include "app/Startup.h"
#include "project/ProjectModel.h"
#include "run/Job.h"
#include "support/AppState.h"
#include "support/Dialogs.h"
#include "ui/LogView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
LogView* makeLogView(const QString& objectName)
{
    auto* view = new LogView;
    view->setObjectName(objectName);
    view->setFont(QFont(QStringLiteral("Courier New")));
    return view;
}
}

MainWindow::MainWindow()
    : m_tabs(new QTabWidget), m_parameterDisplay(new QLineEdit), m_robocopyPathLabel(new QLabel),
      m_outputView(makeLogView(QStringLiteral("memoLog"))),
      m_runLogView(makeLogView(QStringLiteral("memoRunlog"))), m_progressBar(new QProgressBar)
{
    setObjectName(QStringLiteral("frmMain"));
    resize(935, 650);

    auto* settingsPage = new QWidget;
    auto* form = new QFormLayout(settingsPage);
    m_robocopyPathLabel->setObjectName(QStringLiteral("lbRobocopyPath"));
    m_parameterDisplay->setObjectName(QStringLiteral("edRobocopyParamsDynamic"));
    m_parameterDisplay->setReadOnly(true);
    QPalette tooltipColours = m_parameterDisplay->palette();
    tooltipColours.setColor(QPalette::Base, tooltipColours.color(QPalette::ToolTipBase));
    m_parameterDisplay->setPalette(tooltipColours);
    form->addRow(m_robocopyPathLabel);
    form->addRow(QStringLiteral("Gewählte \nRobocopy-Parameter"), m_parameterDisplay);
    m_tabs->addTab(settingsPage, QStringLiteral("Robocopy-Einstellungen"));

    auto* logPage = new QWidget;
    auto* logLayout = new QVBoxLayout(logPage);
    logLayout->addWidget(m_outputView);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    logLayout->addWidget(m_progressBar);
    auto* stopButton = new QPushButton(QStringLiteral("Kopiervorgang abbrechen"));
    stopButton->setObjectName(QStringLiteral("Image1"));
    connect(stopButton, &QPushButton::clicked, this, [] { RequestStop(); });
    logLayout->addWidget(stopButton);
    m_tabs->addTab(logPage, QStringLiteral("Report-Log"));
    m_tabs->addTab(m_runLogView, QStringLiteral("\"Run\"-Log"));
    setCentralWidget(m_tabs);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    QToolBar* projectBar = addToolBar(QStringLiteral("Projekt"));
    projectBar->addAction(QStringLiteral("&Kopiervorgang starten"), this, [] { RunJob(); })
        ->setObjectName(QStringLiteral("barItemStartCopy"));

    ProjectModel& model = projectModel();
    connect(&model, &ProjectModel::parameterDisplayChanged, m_parameterDisplay, &QLineEdit::setText);
    connect(&model, &ProjectModel::captionChanged, this, &QWidget::setWindowTitle);
    connect(&model, &ProjectModel::robocopyPathLabelChanged, m_robocopyPathLabel, &QLabel::setText);
    setWindowTitle(model.windowCaption());
}

void MainWindow::appendOutputLine(const QString& line)
{
    m_outputView->appendLine(line);
}

void MainWindow::appendOutputUtf8(QByteArrayView line)
{
    m_outputView->appendUtf8Line(line);
}

void MainWindow::clearOutput()
{
    m_outputView->clearLines();
}

qsizetype MainWindow::outputLineCount() const
{
    return m_outputView->lineCount();
}

QString MainWindow::outputLine(qsizetype index) const
{
    return m_outputView->line(index);
}

void MainWindow::copyOutputLineUtf8(qsizetype index, QByteArray& target) const
{
    m_outputView->copyLineUtf8(index, target);
}

bool MainWindow::writeOutputLines(QIODevice& target) const
{
    return m_outputView->writeLines(target);
}

void MainWindow::setStatusText(const QString& text)
{
    statusBar()->showMessage(text);
}

void MainWindow::setProgress(int position)
{
    m_progressBar->setValue(position);
}

void MainWindow::setProgressMaximum(int maximum)
{
    m_progressBar->setMaximum(maximum);
}

void MainWindow::hideProgress()
{
    m_progressBar->hide();
}

void MainWindow::processEvents()
{
    QApplication::processEvents();
}

// A plain OK box without icon, as every notice of the program.
void MainWindow::showMessage(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    box.exec();
}

int MainWindow::askQuestion(const QString& text, const QString& caption, int buttons)
{
    QMessageBox::StandardButtons choice = QMessageBox::Yes | QMessageBox::No;
    if (buttons == MB_YESNOCANCEL)
        choice |= QMessageBox::Cancel;
    switch (QMessageBox::question(this, caption, text, choice)) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

bool MainWindow::openExternally(const QString& target)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void MainWindow::showReportLogTab()
{
    m_tabs->setCurrentIndex(1);
}

void MainWindow::showRunLog(const QString& content)
{
    m_runLogView->setContent(content);
}

void MainWindow::bringToFront()
{
    raise();
    activateWindow();
}

void MainWindow::closeWindow()
{
    close();
}

// Closing during a copy requests the stop (and adds 16); unattended nothing
// is asked. An interactive close also guards unsaved changes, even after the
// stop question was answered "No".
bool MainWindow::mayClose()
{
    const bool running = appState().Running;
    const bool stopAllowed = RequestCloseDuringRun();
    if (appState().AutoMode)
        return true;
    if (appState().Modified
        && AskMessageBox(QStringLiteral("Die Einstellungen wurden verändert aber noch nicht gespeichert. "
                                        "Wollen Sie die Anwendung wirklich schliessen?"),
                         QStringLiteral("Sicherheitsabfrage"), MB_YESNO) != IDYES)
        return false;
    return !running || stopAllowed;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::resetWindowPlacement()
{
    QSettings(QStringLiteral("Sorbellin-Software"), QStringLiteral("Tralvisync")).remove(QStringLiteral("frmMain"));
    resize(935, 650);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
        RunJob();
    else
        QApplication::exec();
    setFrontEnd(nullptr);
    return ProcessExitCode(appState());
}
