#include "robocopy/RobocopyHelp.h"
#include "RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class RobocopyHelpTest : public ::testing::Test {
protected:
    void SetUp() override { setFrontEnd(&frontEnd); }
    void TearDown() override { setFrontEnd(nullptr); }
    RecordingFrontEnd frontEnd;
    QTemporaryDir dir;
};
}

TEST_F(RobocopyHelpTest, MissingDocumentationGivesTheMessageWithItsFullPath)
{
    const QString expected = QDir::toNativeSeparators(dir.filePath("robocopy.doc"));
    EXPECT_EQ(OpenRobocopyDocumentation(dir.filePath("robocopy.exe")),
              "Datei \"" + expected + "\" wurde nicht gefunden.");
    EXPECT_TRUE(frontEnd.opened.isEmpty());
}

TEST_F(RobocopyHelpTest, ExistingDocumentationIsOpened)
{
    QFile doc(dir.filePath("robocopy.doc"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    EXPECT_EQ(OpenRobocopyDocumentation(dir.filePath("robocopy.exe")), QString());
    EXPECT_EQ(frontEnd.opened, QStringList{dir.filePath("robocopy.doc")});
}

TEST_F(RobocopyHelpTest, ABarePathLooksInTheCurrentDirectory)
{
    EXPECT_EQ(RobocopyDocumentationPath("robocopy.exe"), QDir::current().absoluteFilePath("robocopy.doc"));
    EXPECT_EQ(RobocopyDocumentationPath(QString()), QDir::current().absoluteFilePath("robocopy.doc"));
}
