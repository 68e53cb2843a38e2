#pragma once

#include "support/FrontEnd.h"

#include <QCoreApplication>
#include <QStringList>

// A front end that records what a job shows and answers questions from a
// script, for tests.
class RecordingFrontEnd : public FrontEnd {
public:
    void appendOutputLine(const QString& line) override { output.append(line); }
    void clearOutput() override { output.clear(); }
    qsizetype outputLineCount() const override { return output.size(); }
    QString outputLine(qsizetype index) const override { return output.at(index); }
    void setStatusText(const QString& text) override { statusTexts.append(text); }
    void setProgress(int position) override { positions.append(position); }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void endPairOutput(const QString& label) override { pairLabels.append(label); }
    void clearProgress() override { clearedAfter.append(positions.size()); }
    void hideProgress() override { progressHidden = true; }
    // Sockets and timers of the code under test need the event loop.
    void processEvents() override
    {
        ++eventRounds;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    void showMessage(const QString& text, const QString& caption) override
    {
        messages.append(text);
        captions.append(caption);
    }
    int askQuestion(const QString& text, const QString&, int buttons) override
    {
        questions.append(text);
        questionButtons.append(buttons);
        return answer;
    }
    bool openExternally(const QString& target) override
    {
        opened.append(target);
        return openSucceeds;
    }
    void showReportLogTab() override { ++reportTabShown; }
    void showRunLog(const QString& content) override { runLog = content; }
    void bringToFront() override {}
    void closeWindow() override { ++closed; }

    QStringList pairLabels;
    QStringList output, statusTexts, messages, captions, questions, opened;
    QList<int> positions;
    QList<int> questionButtons;
    QList<qsizetype> clearedAfter; // for every clearing, the positions set before it
    QString runLog;
    int progressMaximum = -1;
    bool progressHidden = false;
    int eventRounds = 0, reportTabShown = 0, closed = 0;
    int answer = IDYES;
    bool openSucceeds = true;
};

// Installs a front end for the lifetime of a test.
class ScopedFrontEnd {
public:
    explicit ScopedFrontEnd(FrontEnd& frontEnd) { setFrontEnd(&frontEnd); }
    ~ScopedFrontEnd() { setFrontEnd(nullptr); }
};
