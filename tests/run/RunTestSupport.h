#pragma once

#include "project/ProjectModel.h"
#include "run/ReportMailer.h"
#include "support/AppState.h"
#include "support/ConsoleFrontEnd.h"
#include "support/DebugLog.h"
#include "support/FrontEnd.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The console front end, recording what a window would show and answering
// questions as told.
class TestFrontEnd : public ConsoleFrontEnd {
public:
    TestFrontEnd() : ConsoleFrontEnd(false) {}

    void showMessage(const QString& text, const QString& caption) override
    {
        messages.append(caption + QStringLiteral(": ") + text);
    }
    int askQuestion(const QString& text, const QString&, int) override
    {
        questions.append(text);
        return answer;
    }
    void setStatusText(const QString& text) override { status = text; }
    void processEvents() override
    {
        if (onEvents)
            onEvents();
    }
    // As a window shows the RunLog, which the console itself does not read.
    void showRunLogLines(const std::function<void(const LineConsumer&)>& readLines) override
    {
        FrontEnd::showRunLogLines(readLines);
    }
    void showRunLog(const QString& content) override { runLogView = content; }
    void closeWindow() override { closed = true; }

    QStringList messages;
    QStringList questions;
    int answer = IDNO;
    QString status;
    QString runLogView;
    bool closed = false;
    std::function<void()> onEvents; // runs where the window would process events
};

// A fresh program state for each test: default project, unattended, the
// console front end without echo, and a temporary directory.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "run-tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        appState() = AppState{};
        console = TestFrontEnd();
        appState().AutoMode = true;
        projectModel().replaceSettings(ProjectSettings{});
        setFrontEnd(&console);
        SetReportMailer([] { return true; });
        ASSERT_TRUE(temp.isValid());
    }

    void TearDown() override
    {
        setFrontEnd(nullptr);
        SetReportMailer({});
        qunsetenv("FAKE_COPY_SCRIPT");
        qunsetenv("FAKE_COPY_ARGS");
    }

    void edit(const std::function<void(ProjectSettings&)>& change)
    {
        projectModel().change(SettingKind::SwitchOption, change);
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    QStringList outputLines() const
    {
        QStringList lines;
        for (qsizetype i = 0; i < console.outputLineCount(); ++i)
            lines.append(console.outputLine(i));
        return lines;
    }

    // Makes the fake copy tool follow `script` (commands one per line).
    void scriptTool(const QString& script)
    {
        const QString file = path(QStringLiteral("tool-script.txt"));
        writeFile(file, script.toUtf8());
        qputenv("FAKE_COPY_SCRIPT", QFile::encodeName(file));
    }

    static void writeFile(const QString& fileName, const QByteArray& bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString& fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The texts of the debug log's lines, without their time stamps.
    static QStringList debugLines()
    {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(readFile(DebugLogPath())).split("\r\n", Qt::SkipEmptyParts))
            lines.append(line.section(QStringLiteral(" : "), 1));
        return lines;
    }

    TestFrontEnd console;
    QTemporaryDir temp;
};
