/*
 * Tests the help lookups for the copy tool. The documentation file is robocopy.doc beside the
 * executable: it is opened through the front end when present, and reported by its native full
 * path when absent. ReadRobocopyUsage returns the tool's usage text or a failure reason. Each test
 * installs a RecordingFrontEnd that records the files asked to be opened instead of opening them.
 */
#include "robocopy/RobocopyHelp.h"
#include "RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class RobocopyHelpTest : public ::testing::Test {
protected:
    // Removing the front end in TearDown keeps the global pointer from outliving the fixture
    // member it points to.
    void SetUp() override { setFrontEnd(&frontEnd); }
    void TearDown() override { setFrontEnd(nullptr); }
    RecordingFrontEnd frontEnd;
    QTemporaryDir dir;
};
}

TEST_F(RobocopyHelpTest, MissingDocumentationGivesTheMessageWithItsFullPath)
{
    // The message shows the path with native separators, but the opened list below holds it as
    // built by QDir.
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
    // A path without a directory, and an empty one, both resolve against the current working
    // directory.
    EXPECT_EQ(RobocopyDocumentationPath("robocopy.exe"), QDir::current().absoluteFilePath("robocopy.doc"));
    EXPECT_EQ(RobocopyDocumentationPath(QString()), QDir::current().absoluteFilePath("robocopy.doc"));
}

// Where no documentation file exists, the "?" shows the tool's own help: the
// copy engine's "/?" output.
TEST_F(RobocopyHelpTest, TheCopyToolsOwnHelpIsItsUsageOutput)
{
    QString text, failure;
    // The COPY_ENGINE macro supplies the path of the engine to run; the failure text is printed if
    // it cannot be read.
    ASSERT_TRUE(ReadRobocopyUsage(QStringLiteral(COPY_ENGINE), text, failure)) << failure.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("robocopy"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/MIR"))) << text.toStdString();
    // Carriage returns are removed from the usage text, so it holds only line feeds.
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
}

TEST_F(RobocopyHelpTest, AToolThatCannotGiveItsHelpIsToldWithTheReason)
{
    // This file exists but is not a program, so running it must fail for some other reason than a
    // missing file.
    const QString script = dir.filePath("kein-programm");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kein ausfuehrbares Programm\n");
    file.close();
    const struct {
        QString path;
        const char* reason;
    } cases[] = {{dir.filePath("fehlt"), "wurde nicht gefunden"},
                 {QString(), "wurde nicht gefunden"},
                 {QStringLiteral("robocopy"), "wurde nicht gefunden"}, // never searched in PATH
                 {script, ""}};
    for (const auto& c : cases) {
        QString text, failure;
        EXPECT_FALSE(ReadRobocopyUsage(c.path, text, failure)) << c.path.toStdString();
        EXPECT_FALSE(failure.isEmpty()) << c.path.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.reason))) << failure.toStdString();
    }
}
