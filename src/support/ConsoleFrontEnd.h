#pragma once

#include "support/FrontEnd.h"
#include "support/LineStore.h"

#include <QByteArray>
#include <QString>

// The front end of an unattended run without a display: output lines go to
// standard output as they come, messages to standard error, questions are
// answered "No". The output is kept in a line store because the report log
// and the mail are made from it.
class ConsoleFrontEnd : public FrontEnd {
public:
    // `storeDirectory`: where the line store's temporary file goes; empty:
    // the temporary directory.
    explicit ConsoleFrontEnd(bool echoOutput = true, const QString& storeDirectory = QString());
    ~ConsoleFrontEnd() override;
    ConsoleFrontEnd(ConsoleFrontEnd&&);
    ConsoleFrontEnd& operator=(ConsoleFrontEnd&&);

    // A line with line feeds in it is kept as the lines between them.
    void appendOutputLine(const QString& line) override;
    // `line` holds no line feed, as a line of the capture never does.
    void appendOutputUtf8(QByteArrayView line) override;
    void clearOutput() override;
    qsizetype outputLineCount() const override;
    QString outputLine(qsizetype index) const override;
    void copyOutputLineUtf8(qsizetype index, QByteArray& target) const override;
    bool writeOutputLines(QIODevice& target, qsizetype firstLine = 0) const override;

    // True while the output is kept in the temporary file, not in memory.
    bool keepsOutputInFile() const { return m_store.keepsInFile(); }

    void setStatusText(const QString& text) override;
    void setProgress(int) override {}
    void processEvents() override;

    void showMessage(const QString& text, const QString& caption) override;
    int askQuestion(const QString& text, const QString& caption, int buttons) override;
    bool openExternally(const QString& target) override;

    void showReportLogTab() override {}
    void showRunLog(const QString&) override {}
    // There is no run-log view: the RunLog file is not read at all.
    void showRunLogLines(const std::function<void(const LineConsumer&)>&) override {}
    void bringToFront() override {}
    void closeWindow() override { echoPendingOutput(); }

private:
    // Writes the lines not yet on standard output there.
    void echoPendingOutput();

    bool m_echoOutput;
    LineStore m_store;
    QByteArray m_echo; // lines ended by LF, not on standard output yet
};
