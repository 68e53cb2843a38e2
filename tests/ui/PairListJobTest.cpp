// A job over a list of pairs started from the window: its output and report
// log hold every pair's result, the first pair's failure included, and the
// project is afterwards what it was before.
#include "WindowFixture.h"
#include "FakeCopyProject.h"
#include "project/ProjectModel.h"

#include "ui/LogView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every test starts from the same state: a fake tool whose first pair, to "ziel-eins", exits with
// 16 and whose second exits with 1. The project holds two pairs that share one source, and it is
// marked unmodified.
class PairListJobTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the window and recorder it prepares are there before the
        // tool and project are changed.
        WindowFixture::SetUp();
        // The first pair fails as a destination under a file does.
        ASSERT_NO_FATAL_FAILURE(giveFakeToolScript(
            toolScript, "out Durchlauf\\n\nexitif ziel-eins 16\nout Alles kopiert\\n\nexit 1\n", toolArguments));
        ASSERT_NO_FATAL_FAILURE(pointProjectAtFakeTool(dir));
        // Only the destinations differ between the two pairs. The pair order here is the order the
        // output, the log and the pair choice are checked in: pair 1 fails, pair 2 copies.
        projectModel().change(SettingKind::SwitchOption, [this](ProjectSettings& s) {
            s.DirPairs = {{s.CopySource, dir.filePath(QStringLiteral("ziel-eins"))},
                          {s.CopySource, dir.filePath(QStringLiteral("ziel-zwei"))}};
        });
        // The change above marks the project modified. It is reset so that a run which marked it
        // modified again would show up in TheRunLeavesTheProjectAsItWas.
        appState().Modified = false;
    }

    // A log that is missing or unreadable gives an empty string, so the count checks fail instead
    // of the test stopping.
    QString reportLog() const
    {
        QFile file(dir.filePath(QStringLiteral("report.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The tests read the results right after the click, so they rely on the job having ended by
    // the time click() returns.
    void runJob() { control<QAbstractButton>(QStringLiteral("barItemStartCopy"))->click(); }

    QTemporaryDir dir;
    // This initializer reads dir, so dir must stay declared before these two members; members are
    // built in declaration order.
    const QString toolScript = dir.filePath(QStringLiteral("tool-script.txt"));
    const QString toolArguments = dir.filePath(QStringLiteral("tool-arguments.txt"));
};

// This is the heading each pair's result gets, with its exit code. Counting it shows how often
// each result appears, and its position shows the order.
const QString failedBlock = QStringLiteral("Robocopy-Rückgabewert (16):");
const QString copiedBlock = QStringLiteral("Robocopy-Rückgabewert (1):");

// With and without "Logdatei ergänzen": each pair's result once, in order; an
// appended log keeps what it held before the job.
TEST_F(PairListJobTest, TheOutputAndTheReportLogHoldEveryPairsResult)
{
    // Both passes run on one fixture. Each pass first rewrites report.log with a single old line,
    // so it can tell whether the job appended to the log or replaced it.
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "Logdatei ergänzen" : "neue Logdatei");
        QFile old(dir.filePath(QStringLiteral("report.log")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("alte Zeile\r\n");
        old.close();
        projectModel().change(SettingKind::LogFile, [append](ProjectSettings& s) {
            s.RobocopyAppendLog = append;
            s.RobocopyDeleteLog = false;
        });
        runJob();

        const QString output = recorder.output.join(QLatin1Char('\n'));
        EXPECT_EQ(output.count(failedBlock), 1) << output.toStdString();
        EXPECT_EQ(output.count(copiedBlock), 1) << output.toStdString();
        EXPECT_LT(output.indexOf(failedBlock), output.indexOf(copiedBlock));
        const QString log = reportLog();
        EXPECT_EQ(log.count(failedBlock), 1) << log.toStdString();
        EXPECT_EQ(log.count(copiedBlock), 1) << log.toStdString();
        EXPECT_LT(log.indexOf(failedBlock), log.indexOf(copiedBlock));
        // With appending, the old line stays first and appears once. Otherwise the new log
        // replaces it, so it appears zero times.
        EXPECT_EQ(log.startsWith(QStringLiteral("alte Zeile\r\n")), append);
        EXPECT_EQ(log.count(QStringLiteral("alte Zeile")), append ? 1 : 0);
        // One pair failed, so the job as a whole ends with the error message, even though the last
        // pair succeeded.
        EXPECT_EQ(recorder.messages.last(), QStringLiteral("Während des Vorganges ist ein Fehler aufgetreten."));
    }
}

TEST_F(PairListJobTest, TheRunLeavesTheProjectAsItWas)
{
    const ProjectSettings before = projectModel().settings();
    runJob();
    // A single message means the job reported its end exactly once for both pairs together.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(projectModel().settings() == before);
    EXPECT_FALSE(appState().Modified);
    EXPECT_TRUE(appState().PassSource.isEmpty());
}

// This joins a LogView's lines with newlines, so the block headings can be counted the same way as
// in the output.
QString text(const LogView& view)
{
    QStringList lines;
    for (qsizetype i = 0; i < view.lineCount(); ++i)
        lines.append(view.line(i));
    return lines.join(QLatin1Char('\n'));
}

// After the job the Report-Log tab chooses between every pair's lines (named
// with the pair's result) and the whole report; a job of one pair has no choice.
TEST_F(PairListJobTest, TheReportLogTabShowsOnePairAtATime)
{
    // The window itself takes the results here, so its Report-Log tab is filled. Its modal result
    // box must then be closed by the timer, or the click would not return.
    setFrontEnd(&window);
    QTimer closeBox;
    QObject::connect(&closeBox, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    closeBox.start(20);
    runJob();

    auto* choice = control<QComboBox>(QStringLiteral("cbPairLog"));
    auto* whole = control<LogView>(QStringLiteral("memoLog"));
    auto* pair = control<LogView>(QStringLiteral("memoPairLog"));
    ASSERT_TRUE(choice && whole && pair);
    EXPECT_TRUE(choice->isVisibleTo(&window));
    const QString source = projectModel().settings().CopySource;
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items.append(choice->itemText(i));
    EXPECT_EQ(items, (QStringList{QStringLiteral("alle Paare"),
                                  QStringLiteral("Paar 1: %1 → %2 – fehlgeschlagen (16)")
                                      .arg(source, dir.filePath(QStringLiteral("ziel-eins"))),
                                  QStringLiteral("Paar 2: %1 → %2 – erfolgreich (1)")
                                      .arg(source, dir.filePath(QStringLiteral("ziel-zwei")))}));
    // Each case gives a choice index, which view is shown, and the block counts expected in it.
    // For example, index 1 shows only pair 1: one failed block and no copied block.
    const struct {
        int choice;
        bool wholeShown;
        int failedBlocks, copiedBlocks;
    } cases[] = {{1, false, 1, 0}, {2, false, 0, 1}, {0, true, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        choice->setCurrentIndex(c.choice);
        EXPECT_EQ(whole->isVisibleTo(&window), c.wholeShown);
        EXPECT_EQ(pair->isVisibleTo(&window), !c.wholeShown);
        const QString shown = text(c.wholeShown ? *whole : *pair);
        EXPECT_EQ(shown.count(failedBlock), c.failedBlocks) << shown.toStdString();
        EXPECT_EQ(shown.count(copiedBlock), c.copiedBlocks) << shown.toStdString();
    }

    // With no pairs, the job runs once on the project's own source and destination. It copies, so
    // the whole report holds one copied block and there is nothing to choose.
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.DirPairs.clear(); });
    runJob();
    // The recorder takes the results again, as it does in the other tests.
    setFrontEnd(&recorder);
    EXPECT_FALSE(choice->isVisibleTo(&window));
    EXPECT_TRUE(whole->isVisibleTo(&window));
    EXPECT_EQ(text(*whole).count(copiedBlock), 1);
}

} // namespace
