#pragma once

#include "support/FrontEnd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QTemporaryFile;

// The front end of an unattended run without a display: output lines go to
// standard output as they come, messages to standard error, questions are
// answered "No". The output is kept because the report log and the mail are
// made from it: in UTF-8, each line ended by CR LF as in the report log, in a
// temporary file without a name, so that a large output costs disk cache
// rather than fresh process memory. Where no such file can be had, the output
// stays in memory in the same form.
class ConsoleFrontEnd : public FrontEnd {
public:
    // `storeDirectory`: where the temporary file goes; empty: the temporary
    // directory.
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
    bool writeOutputLines(QIODevice& target) const override;

    // True while the output is kept in the temporary file, not in memory.
    bool keepsOutputInFile() const { return m_file != nullptr; }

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
    void openStoreFile();
    // Moves the collected lines into the file; on a failed write the whole
    // output goes back into memory, so that nothing is lost.
    void storePending();
    void moveStoreToMemory();
    // Copies `length` stored bytes from `offset` on into `target`.
    bool readStored(qint64 offset, qsizetype length, char* target) const;
    // The offset behind the `lines`-th line feed from `offset` on.
    qint64 skipLines(qint64 offset, qsizetype lines) const;
    // Where line `index` begins and how long it is without its CR LF.
    void lineRange(qsizetype index, qint64& start, qsizetype& length) const;
    // Writes the lines not yet on standard output there.
    void echoPendingOutput();

    bool m_echoOutput;
    QString m_storeDirectory;
    bool m_fileTried = false;
    std::unique_ptr<QTemporaryFile> m_file; // null: everything is in m_pending
    qint64 m_fileBytes = 0;                 // bytes in the file; the rest is in m_pending
    QByteArray m_pending;                   // the stored bytes not in the file yet
    qint64 m_storedBytes = 0;
    qsizetype m_lineCount = 0;
    // Where every 256th line begins: a small index, which finds the lines
    // between by their line feeds.
    QList<qint64> m_chunkStarts;
    QByteArray m_echo; // lines ended by LF, not on standard output yet
};
