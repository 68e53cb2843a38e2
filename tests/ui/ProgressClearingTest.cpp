// The progress bar holds nothing of an earlier run: a run or trial starts on
// an empty bar, and a run without totals leaves it empty at its end.
#include "WindowFixture.h"
#include "FakeCopyProject.h"

#include <QAbstractButton>
#include <QProgressBar>
#include <QTemporaryDir>

namespace {

class ProgressClearingTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(giveFakeToolScript(toolScript, "out Durchlauf\\n\nexit 1\n", toolArguments));
        ASSERT_NO_FATAL_FAILURE(pointProjectAtFakeTool(dir));
    }

    void click(const char* item) { control<QAbstractButton>(QString::fromLatin1(item))->click(); }

    QTemporaryDir dir;
    const QString toolScript = dir.filePath(QStringLiteral("tool-script.txt"));
    const QString toolArguments = dir.filePath(QStringLiteral("tool-arguments.txt"));
};

TEST_F(ProgressClearingTest, ARunWithoutTotalsStartsAndEndsOnAnEmptyBar)
{
    click("barItemStartCopy");
    ASSERT_GE(recorder.clearedAfter.size(), 2);
    EXPECT_EQ(recorder.clearedAfter.first(), 0);
    ASSERT_FALSE(recorder.positions.isEmpty());
    EXPECT_EQ(recorder.clearedAfter.last(), recorder.positions.size());
}

// The trial's totals make the run's bar a share of them, which stays at the end.
TEST_F(ProgressClearingTest, ATrialStartsOnAnEmptyBarAndARunWithItsTotalsKeepsItsEnd)
{
    click("barItemPreview");
    ASSERT_EQ(recorder.clearedAfter, QList<qsizetype>{0});
    const qsizetype beforeRun = recorder.positions.size();
    click("barItemStartCopy");
    ASSERT_EQ(recorder.clearedAfter.size(), 2);
    EXPECT_EQ(recorder.clearedAfter.last(), beforeRun);
    EXPECT_GT(recorder.positions.size(), beforeRun);
    EXPECT_EQ(recorder.progressMaximum, 1000);
}

TEST_F(ProgressClearingTest, TheWindowsClearedBarShowsNoText)
{
    auto* bar = control<QProgressBar>(QStringLiteral("ProgressBar1"));
    window.setProgressMaximum(100);
    window.setProgress(40);
    window.setProgressText(QStringLiteral("12 Dateien, 3 KB kopiert"));
    ASSERT_EQ(bar->text(), QStringLiteral("12 Dateien, 3 KB kopiert"));
    window.clearProgress();
    EXPECT_EQ(bar->text(), QString());
    window.setProgress(50);
    EXPECT_EQ(bar->text(), QStringLiteral("50%"));
}

} // namespace
