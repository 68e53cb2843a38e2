#pragma once

#include "run/VersionRuns.h"

#include <QDialog>
#include <QList>

#include <functional>

class PreviewView;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// "Versionen": the run folders of the current project's pairs (date, pair,
// files, size), the files of the chosen run, the run opened in the file
// manager, and putting it back: the trial first, in the program's preview
// table, then on confirmation the real run.
class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    // Runs the dialog's trial and put-back while nothing else runs (the
    // window's busy state); `stop` asks to stop a running put-back.
    using BusyRunner = std::function<void(const std::function<void()>&)>;
    VersionsDialog(BusyRunner runBusy, std::function<void()> stop, QWidget* parent = nullptr);

    // Reads the run folders anew.
    void showRuns();
    // The run of the selected row; none when nothing is selected.
    const VersionRun* selectedRun() const;

private:
    void buildLayout();
    void showFiles();
    void openSelected();
    void tryPutBack();
    void putBack();
    QList<DirPair> selectedPasses() const;
    void runLocked(const std::function<void()>& work);

    BusyRunner m_runBusy;
    std::function<void()> m_stop;
    QList<VersionRun> m_runs;
    QString m_chosenRun; // the run that the trial shown puts back
    QTabWidget* m_pages;
    QLabel* m_summary;
    QTreeWidget* m_runList;
    QLabel* m_fileSummary;
    QTreeWidget* m_fileList;
    QPushButton* m_open;
    QPushButton* m_putBack;
    QPushButton* m_refresh;
    PreviewView* m_preview;
    QPushButton* m_stopButton;
    QPushButton* m_close;
};
