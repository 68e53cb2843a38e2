/*
 * Tests how project changes pass through the project model: which kinds mark the project modified
 * and which renew the switch display, how a list is sorted, when a move option asks first, and
 * that setting the same path twice is no change. Each test starts from a fresh application state
 * and empty settings with the parameter display connected, while a recording front end answers and
 * collects the questions.
 */
#include "RecordingFrontEnd.h"
#include "project/ProjectModel.h"
#include "robocopy/ParameterDisplay.h"
#include "support/AppState.h"

#include <gtest/gtest.h>

namespace {
class ChangePath : public testing::Test {
protected:
    void SetUp() override
    {
        appState() = AppState{};
        projectModel().replaceSettings(ProjectSettings{});
        ConnectParameterDisplay();
    }
    RecordingFrontEnd ui;
    // Declared after ui, so scope is destroyed before the front end it was built from.
    ScopedFrontEnd scope{ui};
};

// The project file keeps the mail settings and the log paths: both are
// unsaved changes, though neither renews the switch display.
TEST_F(ChangePath, MailAndLogChangesMarkTheProjectModified)
{
    // Taken before both changes so the last check proves that neither of them renewed the display.
    const QString display = projectModel().parameterDisplay();
    projectModel().change(SettingKind::Mail, [](ProjectSettings& s) { s.MailAccount.SMTPServer = QStringLiteral("mail"); });
    EXPECT_TRUE(appState().Modified);
    // Cleared so the next check proves the log-file change sets the flag by itself.
    appState().Modified = false;
    projectModel().change(SettingKind::LogFile, [](ProjectSettings& s) { s.RobocopyLogfile = QStringLiteral("/x.log"); });
    EXPECT_TRUE(appState().Modified);
    EXPECT_EQ(projectModel().parameterDisplay(), display);
}

TEST_F(ChangePath, SwitchOptionsRefreshTheDisplay)
{
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.RobocopyPurging = true; });
    EXPECT_TRUE(appState().Modified);
    EXPECT_TRUE(projectModel().parameterDisplay().contains(QStringLiteral(" /PURGE")));
}

TEST_F(ChangePath, ListsStaySortedWithoutRegardToCase)
{
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) {
        s.RobocopyExcludeFiles = {QStringLiteral("b.txt"), QStringLiteral("A.txt"), QStringLiteral("c.txt")};
    });
    EXPECT_EQ(projectModel().settings().RobocopyExcludeFiles,
              (QStringList{QStringLiteral("A.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
}

TEST_F(ChangePath, CheckingAMoveOptionAsksAndNoLeavesItUnchecked)
{
    ui.answer = IDNO;
    projectModel().setMoveFiles(true);
    EXPECT_FALSE(projectModel().settings().RobocopyMoveFiles);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0], QStringLiteral("Sollen wirklich alle Quell-Dateien nach dem Kopieren gelöscht werden?"));

    ui.answer = IDYES;
    projectModel().setMoveDirsFiles(true);
    EXPECT_TRUE(projectModel().settings().RobocopyMoveDirsFiles);
    projectModel().setMoveDirsFiles(false);
    EXPECT_EQ(ui.questions.size(), 2) << "unchecking asks nothing";
}

TEST_F(ChangePath, LoadingAsksNoMoveQuestion)
{
    // While a project loads, the stored value is taken over without a question.
    appState().Loading = true;
    projectModel().setMoveFiles(true);
    EXPECT_TRUE(projectModel().settings().RobocopyMoveFiles);
    EXPECT_TRUE(ui.questions.isEmpty());
}

TEST_F(ChangePath, TheSamePathAgainIsNoChange)
{
    projectModel().setRobocopyPath(QStringLiteral("/gibt/es/nicht"));
    EXPECT_TRUE(appState().Modified);
    // The path names no file, so the version part of the label stays empty.
    EXPECT_EQ(projectModel().robocopyPathLabel(), QStringLiteral("Robocopy-Pfad\r\n(Version: )"));
    appState().Modified = false;
    projectModel().setRobocopyPath(QStringLiteral("/gibt/es/nicht"));
    EXPECT_FALSE(appState().Modified);
}
}
