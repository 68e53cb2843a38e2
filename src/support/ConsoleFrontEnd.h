#pragma once

#include "support/FrontEnd.h"

#include <QByteArrayList>

// The front end of an unattended run without a display: output lines go to
// standard output as they come, messages to standard error, questions are
// answered "No". The output is kept (as UTF-8, to save memory) because the
// report log and the mail are made from it.
class ConsoleFrontEnd : public FrontEnd {
public:
    explicit ConsoleFrontEnd(bool echoOutput = true) : m_echoOutput(echoOutput) {}

    void appendOutputLine(const QString& line) override;
    void clearOutput() override;
    qsizetype outputLineCount() const override;
    QString outputLine(qsizetype index) const override;

    void setStatusText(const QString& text) override;
    void setProgress(int) override {}
    void processEvents() override;

    void showMessage(const QString& text, const QString& caption) override;
    int askQuestion(const QString& text, const QString& caption, int buttons) override;
    bool openExternally(const QString& target) override;

    void showReportLogTab() override {}
    void showRunLog(const QString&) override {}
    void bringToFront() override {}
    void closeWindow() override {}

private:
    bool m_echoOutput;
    QByteArrayList m_lines;
};
