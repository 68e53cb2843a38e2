/*
 * Tests that ResetToDefaults gives a new, unsaved project with the expected copy, logging and mail
 * defaults, the default parameter line and report log path, a cleared project file and exit
 * status, and a caption without a project name. A second test checks that the copy tool is taken
 * only from a file named robocopy in the program's directory.
 */
#include "RecordingFrontEnd.h"
#include "app/ResetToDefaults.h"
#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "support/PathHelpers.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
TEST(ResetToDefaults, GivesANewProject)
{
    RecordingFrontEnd ui;
    ScopedFrontEnd scope(ui);
    // Stale values set beforehand prove that the reset clears them.
    appState().ExitStatus = 9;
    appState().ProjectFile = QStringLiteral("/alt.prj");
    ResetToDefaults();

    const ProjectSettings& s = projectModel().settings();
    EXPECT_EQ(s.RobocopyCopyMode, RestartableBackup);
    EXPECT_EQ(s.RobocopyArchivBitCopyMode, Ignore);
    EXPECT_EQ(s.RobocopyAddRemoveAttr, NoAction);
    EXPECT_EQ(s.RobocopyExIncludeOffline, DontCare);
    EXPECT_TRUE(s.RobocopyLogVerbose && s.RobocopyLogExtra && s.RobocopyLogListTimestamp
                && s.RobocopyLogDisplayFullPathnames);
    EXPECT_TRUE(s.AddReportToMail);
    EXPECT_FALSE(s.CompressReportToZIP);
    EXPECT_EQ(s.EmailNotification, Never);
    EXPECT_EQ(s.MailAccount.SMTPPort, 25);
    EXPECT_EQ(s.MailAccount.SMTPAuthentification, satNone);
    EXPECT_EQ(s.MailAccount.Subject, DefaultMailSubject);
    EXPECT_EQ(s.RobocopyParameter, QStringLiteral(" /NP /TEE"));
    EXPECT_TRUE(s.RobocopyLogfile.endsWith(QStringLiteral("/Tralvisync-Report.log")));

    EXPECT_EQ(appState().ProjectFile, QString());
    EXPECT_EQ(appState().ExitStatus, 0);
    EXPECT_FALSE(appState().Modified);
    EXPECT_EQ(projectModel().windowCaption(), QStringLiteral("Tralvisync - "));
}

TEST(ResetToDefaults, FindsTheCopyToolOnlyBesideTheProgram)
{
    RecordingFrontEnd ui;
    ScopedFrontEnd scope(ui);
    const QString besideProgram = ProgramDirectory() + QStringLiteral("robocopy");
    // Removed first so a file left behind by an earlier run cannot make the first check pass.
    QFile::remove(besideProgram);
    ResetToDefaults();
    EXPECT_EQ(projectModel().settings().RobocopyPath, QString());
    EXPECT_EQ(appState().RobocopyVersion, RobocopyVersion::Unknown);

    QFile tool(besideProgram);
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    // An empty file is enough: only its presence in that place is tested.
    tool.close();
    ResetToDefaults();
    EXPECT_EQ(projectModel().settings().RobocopyPath, besideProgram);
    QFile::remove(besideProgram);
}
}
