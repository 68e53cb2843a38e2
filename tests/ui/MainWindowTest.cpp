#include "app/AppState.h"
#include "app/Startup.h"
#include "project/ProjectModel.h"
#include "robocopy/SwitchBuilder.h"
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
TEST(MainWindow, ShowsCaptionAndTheSwitchStringOfTheProject)
{
    MainWindow window;
    setFrontEnd(&window);
    StartWithoutWindow({QStringLiteral("/S:/quelle"), QStringLiteral("/D:/ziel")});
    window.show();
    QApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - "));
    auto* display = window.findChild<QLineEdit*>(QStringLiteral("edRobocopyParamsDynamic"));
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isReadOnly());
    EXPECT_EQ(display->text(), BuildRobocopyParameters(projectModel().settings(), appState().RobocopyVersion));
    EXPECT_TRUE(display->text().startsWith(QStringLiteral(" /V /X /TS /FP")));

    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.RobocopyPurging = true; });
    EXPECT_TRUE(display->text().contains(QStringLiteral(" /PURGE")));
    setFrontEnd(nullptr);
}

TEST(MainWindow, IsTheFrontEndOfTheOutputView)
{
    MainWindow window;
    FrontEnd& ui = window;
    ui.appendOutputLine(QStringLiteral("  Neue Datei  12  a.txt"));
    ui.appendOutputLine(QStringLiteral("Zeile 2"));
    EXPECT_EQ(ui.outputLineCount(), 2);
    EXPECT_EQ(ui.outputLine(0), QStringLiteral("  Neue Datei  12  a.txt"));
    auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("memoLog"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("  Neue Datei  12  a.txt\nZeile 2"));
    ui.clearOutput();
    EXPECT_EQ(ui.outputLineCount(), 0);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
