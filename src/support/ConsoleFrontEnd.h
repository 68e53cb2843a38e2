#pragma once

#include "support/FrontEnd.h"

#include <QByteArray>
#include <QList>

// The front end of an unattended run without a display: output lines go to
// standard output as they come, messages to standard error, questions are
// answered "No". The output is kept because the report log and the mail are
// made from it: as one block of UTF-8 with the start of each line, which takes
// little more memory than the text itself.
class ConsoleFrontEnd : public FrontEnd {
public:
    explicit ConsoleFrontEnd(bool echoOutput = true) : m_echoOutput(echoOutput) {}
    ~ConsoleFrontEnd() override;

    void appendOutputLine(const QString& line) override;
    void appendOutputUtf8(QByteArrayView line) override;
    void clearOutput() override;
    qsizetype outputLineCount() const override;
    QString outputLine(qsizetype index) const override;
    void copyOutputLineUtf8(qsizetype index, QByteArray& target) const override;

    void setStatusText(const QString& text) override;
    void setProgress(int) override {}
    void processEvents() override;

    void showMessage(const QString& text, const QString& caption) override;
    int askQuestion(const QString& text, const QString& caption, int buttons) override;
    bool openExternally(const QString& target) override;

    void showReportLogTab() override {}
    void showRunLog(const QString&) override {}
    void bringToFront() override {}
    void closeWindow() override { echoPendingOutput(); }

private:
    QByteArrayView lineUtf8(qsizetype index) const;
    // Writes the lines not yet on standard output there, in large pieces.
    void echoPendingOutput();

    bool m_echoOutput;
    // Every line, each followed by LF, in blocks that are filled and never
    // moved: growing one large block would copy it again and again.
    QList<QByteArray> m_blocks;
    // Where each line begins: its block in the high bits, its offset below.
    QList<qsizetype> m_lineStarts;
    qsizetype m_echoedBlock = 0; // lines before this block and offset are on
    qsizetype m_echoedBytes = 0; // standard output already
    qsizetype m_pendingBytes = 0;
};
