#pragma once

#include "UpdateTestPeers.h"

#include <QTemporaryDir>

// A stand-in for the crontab command (named by TRALVISYNC_CRONTAB): "-l"
// prints the stored table or, without one, says "no crontab for …" and fails
// as the real command does; "-" stores standard input, unless told to refuse.
class CrontabStandIn {
public:
    CrontabStandIn();

    QString program() const { return m_directory.filePath("crontab"); }
    QString store() const { return m_directory.filePath("table"); }
    bool exists() const;
    QByteArray table() const { return ReadFile(store()); }
    void setTable(const QByteArray& text) { WriteFile(store(), text); }
    // Every later "-l" takes 0.3 s, as a loaded machine may: long enough for
    // two programs that change the table at once to read the same text.
    void slowDown() { WriteFile(m_directory.filePath("slow"), QByteArray()); }
    // Every later write fails with this text on standard error.
    void refuseWrites(const QByteArray& reason) { WriteFile(m_directory.filePath("refuse"), reason); }

private:
    QTemporaryDir m_directory;
    ScopedVariable m_program;
};

// Runs a crontab line as cron does: the five time fields split off, the rest
// cut at its first unescaped "%" (the text after it is the command's input,
// each further "%" a line break) and "\%" turned into "%", then run with
// "sh -c". Answers the command's standard output.
QByteArray RunLikeCron(const QString& line);
