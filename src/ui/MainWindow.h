#pragma once

#include "support/FrontEnd.h"

#include <QMainWindow>

class LogView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;

// The program's working window. It shows the project as the model holds it
// and is the front end of the jobs it starts.
class MainWindow : public QMainWindow, public FrontEnd {
    Q_OBJECT
public:
    MainWindow();

    // FrontEnd
    void appendOutputLine(const QString& line) override;
    void clearOutput() override;
    qsizetype outputLineCount() const override;
    QString outputLine(qsizetype index) const override;
    void appendOutputUtf8(QByteArrayView line) override;
    void copyOutputLineUtf8(qsizetype index, QByteArray& target) const override;
    bool writeOutputLines(QIODevice& target) const override;
    void setStatusText(const QString& text) override;
    void setProgress(int position) override;
    void setProgressMaximum(int maximum) override;
    void hideProgress() override;
    void processEvents() override;
    void showMessage(const QString& text, const QString& caption) override;
    int askQuestion(const QString& text, const QString& caption, int buttons) override;
    bool openExternally(const QString& target) override;
    void showReportLogTab() override;
    void showRunLog(const QString& content) override;
    void bringToFront() override;
    void closeWindow() override;

    void resetWindowPlacement();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool mayClose();

    QTabWidget* m_tabs;
    QLineEdit* m_parameterDisplay;
    QLabel* m_robocopyPathLabel;
    LogView* m_outputView;
    LogView* m_runLogView;
    QProgressBar* m_progressBar;
};

// The interactive (or unattended with display) run; returns the exit code.
int RunWithWindow(const QStringList& classicArguments);
