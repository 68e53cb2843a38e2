#pragma once

#include "support/FrontEnd.h"
#include "ui/FileChooser.h"
#include "ui/WindowPlacement.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class PreviewView;
class QKeySequence;
class SettingsBinding;
namespace Ui {
class MainWindow;
}

// The program's working window: it edits the project through the model,
// offers the project actions in the task bar on the left, shows the output of
// a run and the RunLog, and is the front end of the jobs it starts.
class MainWindow : public QMainWindow, public FrontEnd {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // FrontEnd
    void appendOutputLine(const QString& line) override;
    void clearOutput() override;
    qsizetype outputLineCount() const override;
    QString outputLine(qsizetype index) const override;
    void appendOutputUtf8(QByteArrayView line) override;
    void copyOutputLineUtf8(qsizetype index, QByteArray& target) const override;
    bool writeOutputLines(QIODevice& target, qsizetype firstLine = 0) const override;
    void setStatusText(const QString& text) override;
    void setProgress(int position) override;
    void setProgressMaximum(int maximum) override;
    void setProgressText(const QString& text) override;
    void clearProgress() override;
    void beginPairOutput() override;
    void endPairOutput(const QString& label) override;
    void hideProgress() override;
    void processEvents() override;
    void showMessage(const QString& text, const QString& caption) override;
    int askQuestion(const QString& text, const QString& caption, int buttons) override;
    bool openExternally(const QString& target) override;
    void showReportLogTab() override;
    void showRunLog(const QString& content) override;
    void showRunLogLines(const std::function<void(const LineConsumer&)>& readLines) override;
    void bringToFront() override;
    void closeWindow() override;

    // "/RESETFORM": forgets the stored placement; the first showing then
    // restores nothing.
    void resetWindowPlacement();
    // Runs a job or the update check with the controls that would disturb
    // it disabled meanwhile, the stop image shown when the work can be
    // stopped by it; does nothing while one of them runs.
    void runBusy(const std::function<void()>& work, bool stoppable = true);
    // The file dialogs; tests answer them without a dialog.
    void setFileChooser(FileChooser chooser);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    QList<QWidget*> controlsLockedWhileBusy() const;
    void connectListEditors();
    void connectTaskBar();
    void addTaskStatus();
    void addPreview();
    class QPushButton* addVersionsItem(class QPushButton* after);
    void showVersions();
    void connectFileFields();
    void connectLogControls();
    void showProjectModel();

    bool settleUnsavedChanges(const QString& before);
    bool mayReplaceProject();
    void barItemNewProjectClick();
    void showTitle();
    void barItemLoadSettingsClick();
    void openProject(const QString& fileName);
    void loadProject(const QString& fileName);
    void barItemSaveSettingsClick();
    void barItemSaveSettingsAsClick();
    void saveProject(const QString& fileName);
    void addShortcut(const QKeySequence& keys, class QAbstractButton* item);
    void saveScript(bool (*save)(const QString&));
    void browseFile(class QLineEdit* field, const QString& filter);
    void browseDirectory(class QLineEdit* field);
    void SpeedButton1Click();
    void openLogFile(const QString& fieldText);
    void FormShow();
    bool FormCloseQuery();

    std::unique_ptr<Ui::MainWindow> m_ui;
    SettingsBinding* m_binding;
    PreviewView* m_preview = nullptr;
    class PairLogSelector* m_pairLog = nullptr;
    class TaskStatus* m_taskStatus = nullptr;
    WindowPlacement m_placement;
    bool m_placementRestored = false;
    FileChooser m_chooseFile;
    class RecentProjects* m_recentProjects = nullptr;
    // The next message is a job's result while the window was not active.
    bool m_notifyResult = false;
};

// The interactive (or unattended with display) run; returns the exit code.
int RunWithWindow(const QStringList& classicArguments);
