// A stop signal (SIGTERM from kill or the session, Ctrl+C in the terminal
// that started the window) to the interactive program. The signal handlers
// are installed as the program installs them. A second signal ends a program
// at once, so each test needs a process of its own, as ctest runs them.
#include "FakeCopyProject.h"
#include "project/ProjectModel.h"
#include "run/Job.h"
#include "support/AppState.h"
#include "support/FrontEnd.h"
#include "support/StopSignals.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <unistd.h>

namespace {
QStringList linesOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))
                                          : QStringList();
}

class StopSignalWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        static bool installed = false;
        if (installed)
            GTEST_SKIP() << "needs a process of its own (run it alone or through ctest)";
        InstallStopSignals(EndProgramOnStopSignal);
        installed = true;
        appState() = AppState{};
        setFrontEnd(&window);
        ASSERT_NO_FATAL_FAILURE(giveFakeToolScript(toolScript, "out gestartet\\n\nsleep 20000\nout nie\\n\n", toolArguments));
        ASSERT_NO_FATAL_FAILURE(pointProjectAtFakeTool(dir));
        projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.RobocopyDeleteLog = false; });
        // Any box the window shows is noted and closed, so that a question
        // fails the test instead of waiting for an answer.
        QObject::connect(&boxWatch, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->reject();
            }
        });
        boxWatch.start(50);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override { setFrontEnd(nullptr); }

    // Processes events until the window is closed, for at most 10 s.
    bool windowClosed()
    {
        QElapsedTimer timer;
        timer.start();
        while (window.isVisible() && timer.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return !window.isVisible();
    }

    QTemporaryDir dir;
    const QString toolScript = dir.filePath(QStringLiteral("tool-script.txt"));
    const QString toolArguments = dir.filePath(QStringLiteral("tool-arguments.txt"));
    const QString reportLog = dir.filePath(QStringLiteral("report.log"));
    const QString runLog = dir.filePath(QStringLiteral("run.log"));
    MainWindow window;
    QTimer boxWatch;
    QStringList boxes;
};

TEST_F(StopSignalWindow, ClosesTheWindowWithoutQuestions)
{
    appState().Modified = true;
    ::kill(::getpid(), SIGTERM);
    EXPECT_TRUE(windowClosed());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(StopSignalWindow, StopsARunningJobFinishesItsRecordsAndThenCloses)
{
    // The signal comes once the copy tool has started; the job runs inside
    // the click.
    QTimer sendSignal;
    QObject::connect(&sendSignal, &QTimer::timeout, [&] {
        if (QFile::exists(toolArguments)) {
            sendSignal.stop();
            ::kill(::getpid(), SIGTERM);
        }
    });
    sendSignal.start(20);
    QElapsedTimer clock;
    clock.start();
    window.findChild<QPushButton*>(QStringLiteral("barItemStartCopy"))->click();

    EXPECT_LT(clock.elapsed(), 15000) << "the copy tool was not stopped";
    EXPECT_TRUE(windowClosed());
    EXPECT_TRUE(boxes.isEmpty()) << "no result box and no question: " << boxes.join('\n').toStdString();
    EXPECT_EQ(appState().ExitStatus & 16, 16);
    const QStringList report = linesOf(reportLog);
    EXPECT_TRUE(report.contains(QStringLiteral("gestartet")));
    EXPECT_FALSE(report.contains(QStringLiteral("nie")));
    EXPECT_TRUE(report.contains(QStringLiteral("********* Vorgang abgebrochen *********"))) << report.join('\n').toStdString();
    const QStringList records = linesOf(runLog);
    ASSERT_GE(records.size(), 4);
    EXPECT_TRUE(records[0].contains(QStringLiteral(" : START ("))) << records[0].toStdString();
    EXPECT_TRUE(records[1].contains(QStringLiteral(" : FEHLER : Der Kopiervorgang wurde durch das Signal SIGTERM abgebrochen. (16)")))
        << records[1].toStdString();
    EXPECT_TRUE(records[2].contains(QStringLiteral(" : FEHLER : Das Kopiermodul meldete ")) &&
                records[2].endsWith(QStringLiteral(" (64)")))
        << records[2].toStdString();
    EXPECT_TRUE(records[3].contains(QStringLiteral(" : ENDE (")) && records[3].endsWith(QStringLiteral(" : -3")))
        << records[3].toStdString();
}
}
