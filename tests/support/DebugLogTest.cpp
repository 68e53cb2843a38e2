/*
 * Tests the debug log writer, the progress helper and the dialog wrappers against a real log file
 * and a recording front end. The fixture deletes the log before and after each test, so every test
 * starts without a log file and logLines sees only that test's writes. Because logLines splits on
 * CRLF, the tests depend on the writer ending each entry with CRLF. The progress and dialog tests
 * install a RecordingFrontEnd through ScopedFrontEnd and then check what it recorded.
 */
#include "support/DebugLog.h"
#include "support/PathHelpers.h"
#include "support/Dialogs.h"
#include "RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {
class DebugLogTest : public testing::Test {
protected:
    void SetUp() override { QFile::remove(DebugLogPath()); }
    void TearDown() override { QFile::remove(DebugLogPath()); }

    // Returns an empty list when the log cannot be opened, so a missing file shows up in the size
    // assertion as zero lines.
    static QStringList logLines()
    {
        QFile file(DebugLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Empty pieces are skipped, so the CRLF after the last entry adds no empty line.
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(DebugLogTest, StampsAGermanDateWhateverTheLocale)
{
    // As under cron, where LANG is unset: the C locale.
    const QLocale before;
    // The default locale is restored before any ASSERT can leave the test early, so a failed check
    // cannot leak the C locale into later tests.
    QLocale::setDefault(QLocale::c());
    WriteDebugLog(QStringLiteral("Vorgang erfolgreich abgeschlossen."));
    QLocale::setDefault(before);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    // Accepts two digits each for day and month, two or four for the year, and an optional time,
    // as in dd.mm.yyyy hh:mm:ss; a stamp with slashes or year-first order does not match.
    const QRegularExpression german(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{2,4}( \\d{2}:\\d{2}:\\d{2})? : Vorgang"));
    EXPECT_TRUE(german.match(lines[0]).hasMatch()) << lines[0].toStdString();
}

TEST_F(DebugLogTest, AppendsTimeStampedLinesInCallOrder)
{
    WriteDebugLog(QStringLiteral("ROBOCOPY.EXE wurde nicht gefunden. (8)"));
    WriteDebugLog(QStringLiteral("  Ende SendMail"));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    // The greedy .* makes the capture start after the last " : " in the line, and the check
    // requires the leading blanks of the second message to survive.
    const QRegularExpression shape(QStringLiteral("^\\S.* : (.*)$"));
    EXPECT_EQ(shape.match(lines[0]).captured(1), QStringLiteral("ROBOCOPY.EXE wurde nicht gefunden. (8)"));
    EXPECT_EQ(shape.match(lines[1]).captured(1), QStringLiteral("  Ende SendMail"));
}

// Never beside the program, whose directory belongs to the package.
TEST_F(DebugLogTest, LivesInTheStateDirectory)
{
    // Because the paths are joined by plain concatenation, StateDirectory() must return its path
    // with a trailing separator.
    EXPECT_EQ(DebugLogPath(), StateDirectory() + QStringLiteral("Tralvisync-DebugLogfile.log"));
}

// Blank or whitespace-only text adds no output line, but every call forwards its status text (even
// an empty one) and its position, and runs one event round.
TEST(ShowProgress, AddsOnlyNonBlankLinesButAlwaysSetsStatusAndPosition)
{
    RecordingFrontEnd ui;
    ScopedFrontEnd scope(ui);
    ShowProgress(QStringLiteral("  eingerückt"), QStringLiteral("Verbinde"), 10);
    ShowProgress(QStringLiteral(" \t "), QStringLiteral("Verbunden"), 20);
    ShowProgress(QString(), QString(), 30);
    EXPECT_EQ(ui.output, QStringList{QStringLiteral("  eingerückt")});
    EXPECT_EQ(ui.statusTexts, (QStringList{QStringLiteral("Verbinde"), QStringLiteral("Verbunden"), QString()}));
    EXPECT_EQ(ui.positions, (QList<int>{10, 20, 30}));
    EXPECT_EQ(ui.eventRounds, 3);
}

TEST(Dialogs, AskAndOpenGoThroughTheFrontEnd)
{
    RecordingFrontEnd ui;
    ScopedFrontEnd scope(ui);
    ui.answer = IDNO;
    // The expected values are the literals 7 and 6, which pins the numbers that AskMessageBox
    // returns for a no and a yes answer.
    EXPECT_EQ(AskMessageBox(QStringLiteral("Wirklich?"), QStringLiteral("Sicherheitsabfrage"), MB_YESNO), 7);
    ui.answer = IDYES;
    EXPECT_EQ(AskMessageBox(QStringLiteral("Wirklich?"), QStringLiteral("Sicherheitsabfrage"), MB_YESNO), 6);
    EXPECT_EQ(ShellOpen(QStringLiteral("/tmp/robocopy.doc")), 0);
    ui.openSucceeds = false;
    // A failed open must give a value from 1 to 31, while the preceding call shows that success
    // gives 0.
    const int failure = ShellOpen(QStringLiteral("/tmp/robocopy.doc"));
    EXPECT_GT(failure, 0);
    EXPECT_LT(failure, 32);
}
}
