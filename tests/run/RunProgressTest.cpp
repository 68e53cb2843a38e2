/*
 * Tests how run progress becomes text: the time-left phrase, the counting done by RunProgress, and
 * what a front end shows while a scripted fake copy tool runs. RunProgress takes the tool's output
 * one line at a time through addLine and counts only lines whose class names a copied file. From
 * that count it derives a per-mille position, a status text and, once enough time has passed, an
 * estimate of the time left. The ScriptedRun cases set the global job progress with
 * BeginJobProgress before StartCopy. ProgressFrontEnd records every display, and the test samples
 * that record at a pause in the tool's output and again at the end.
 */
#include "RunTestSupport.h"

#include "run/CopyRun.h"
#include "run/RunProgress.h"

namespace {

TEST(RunProgressText, TellsTheTimeLeftInSecondsMinutesAndHours)
{
    // The cases show rounding up to whole units. Zero seconds still shows 1 Sek. and 61 s shows 2
    // Min. At 3599 s the hour form already appears, as 1 Std. 0 Min., the same as for 3600 s.
    const std::pair<qint64, const char*> cases[] = {
        {0, "noch etwa 1 Sek."},       {45, "noch etwa 45 Sek."},        {60, "noch etwa 1 Min."},
        {61, "noch etwa 2 Min."},      {3599, "noch etwa 1 Std. 0 Min."},      {3600, "noch etwa 1 Std. 0 Min."},
        {5 * 3600 + 7 * 60, "noch etwa 5 Std. 7 Min."},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeLeftText(seconds), QString::fromUtf8(text)) << seconds;
}

// Builds one file line as the tool prints it: a tab, the class, two spaces and a tab, the size
// right-aligned in 14 columns, a tab, then the name.
QByteArray fileLine(const char* cls, qint64 size)
{
    return QByteArray("\t") + cls + "  \t" + QByteArray::number(size).rightJustified(14, ' ') + "\tname";
}

TEST(RunProgressText, CountsTheCopiedFilesOfTheOutputAgainstTheTotals)
{
    constexpr qint64 gib = qint64(1) << 30;
    // The totals are 5678 files and 3.4 GiB. The true argument says the output lists files; the
    // withoutFileLines case below passes false and gets no position.
    RunProgress progress(ProgressTotals{5678, qint64(3.4 * gib)}, true);
    // The English and the German class words both count as copied. Only the first of the 1234
    // lines carries a size, 1.2 GiB, so the bytes done are that one file.
    for (int i = 0; i < 1234; ++i)
        progress.addLine(fileLine(i % 2 ? "New File" : "Neuer", i == 0 ? qint64(1.2 * gib) : 0));
    // Neither counted: a skipped file, an extra, a directory, a summary line.
    progress.addLine(fileLine("same", gib));
    progress.addLine(fileLine("*EXTRA File", gib));
    progress.addLine("\tNew Dir            3\t/q/d/");
    progress.addLine("   Files :       3         3");
    EXPECT_EQ(progress.filesDone(), 1234);
    // The position is taken from bytes: 1.2 / 3.4 × 1000 = 352.9, truncated to 352. Counting files
    // would give 1234 / 5678, about 217.
    EXPECT_EQ(progress.permille(), 352);
    // 1.2 of 3.4 GB after 66 s: 2.2 GB more at that rate is 121 s.
    EXPECT_EQ(progress.statusText(66000), "1.234 von 5.678 Dateien, 1,2 von 3,4 GB, noch etwa 3 Min.");
    EXPECT_EQ(progress.statusText(500), "1.234 von 5.678 Dateien, 1,2 von 3,4 GB") << "no rate yet";

    // Without totals there is no position (-1), and the status names only what was copied. One
    // file takes the singular, and 2048 bytes show as 2,0 KB.
    RunProgress withoutTotals(std::nullopt, true);
    withoutTotals.addLine(fileLine("Changed", 2048));
    EXPECT_EQ(withoutTotals.permille(), -1);
    EXPECT_EQ(withoutTotals.statusText(5000), "1 Datei, 2,0 KB kopiert");

    // The totals are set but the output has no file lines, so nothing can be counted. The position
    // is -1 and the status is the fixed NoProgressText.
    RunProgress withoutFileLines(ProgressTotals{10, 10}, false);
    EXPECT_EQ(withoutFileLines.permille(), -1);
    EXPECT_EQ(withoutFileLines.statusText(5000), NoProgressText);
}

// Records what the progress bar and the status line show, in order.
class ProgressFrontEnd : public TestFrontEnd {
public:
    void setStatusText(const QString& text) override { shown.append("Status: " + text); }
    void setProgress(int position) override { bar = position; }
    void setProgressMaximum(int maximum) override { barMaximum = maximum; }
    // Each bar text is recorded with its position out of 1000, or for any other maximum with that
    // maximum alone. The position is the one from the latest setProgress call.
    void setProgressText(const QString& text) override
    {
        // The moving bar without totals is shown by its maximum only.
        shown.append(barMaximum == 1000 ? QStringLiteral("Balken %1/1000: %2").arg(bar).arg(text)
                                        : QStringLiteral("Balken bis %1: %2").arg(barMaximum).arg(text));
    }
    QStringList shown;
    int bar = 0;
    // This initial 100 is what the record shows until setProgressMaximum is called.
    int barMaximum = 100;
};

// Describes one scripted run. It holds the totals for BeginJobProgress, a switch appended to the
// parameters, and the beginnings of the texts expected at the pause and at the end.
struct ScriptedCase {
    const char* name;
    std::optional<ProgressTotals> totals;
    // Appended as it stands, so it must bring its own leading space.
    const char* extraSwitch;
    QStringList atPause; // the beginnings of the last things shown before the tool goes on after four files
    QStringList atEnd;   // the beginnings of the last things shown
    const char* afterFour = ""; // more of the tool's script after the first four files
};

class ScriptedRun : public RunTest, public ::testing::WithParamInterface<ScriptedCase> {};

// The fake copy tool prints four file lines of 1 MiB, pauses 1.5 s, prints
// six more and a skipped one.
TEST_P(ScriptedRun, ShowsTheProgressAtKnownPoints)
{
    const ScriptedCase& c = GetParam();
    ProgressFrontEnd ui;
    setFrontEnd(&ui);
    // Tabs become a backslash and a t, and an escaped newline is added, because each script line
    // holds the output in escaped form.
    const QByteArray line = fileLine("New File", 1048576).replace("\t", "\\t") + "\\n";
    // The script prints four file lines, then the case's extra output, sleeps 1.5 s, and prints
    // six more file lines. It then prints one skipped 'same' line that must not count and exits
    // with 1.
    scriptTool(QString::fromUtf8("repeat 4 " + line + "\n" + c.afterFour + "sleep 1500\nrepeat 6 " + line + "\nout "
                                 + fileLine("same", 1048576).replace("\t", "\\t") + "\\n\nexit 1\n"));
    edit([&](ProjectSettings& s) {
        s.RobocopyPath = QStringLiteral(FAKE_COPY_TOOL);
        s.RobocopyParameter += QLatin1String(c.extraSwitch);
        s.RobocopyLogfile = path("report.log");
    });
    QStringList atPause;
    // The last display during the pause, after more than a second.
    ui.onEvents = [&] {
        if (JobProgress().filesDone() == 4 && ui.shown.size() >= c.atPause.size()
            && !ui.shown.last().contains("Aktuell"))
            atPause = ui.shown.mid(ui.shown.size() - c.atPause.size());
    };
    // The totals must be in place before StartCopy, so that the run counts against them.
    BeginJobProgress(c.totals);
    ASSERT_TRUE(StartCopy(temp.path(), path("ziel")));
    // Switches back to the fixture's console before the local ui is destroyed.
    setFrontEnd(&console);

    // The sizes are compared first, then each text by its beginning only, because the estimates
    // vary with timing. On failure the whole record is printed.
    const auto expectBeginnings = [&](const QStringList& shown, const QStringList& beginnings) {
        ASSERT_EQ(shown.size(), beginnings.size()) << ui.shown.join("\n").toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(beginnings[i]))
                << shown[i].toStdString() << "\n" << ui.shown.join("\n").toStdString();
    };
    expectBeginnings(atPause, c.atPause);
    expectBeginnings(ui.shown.mid(ui.shown.size() - c.atEnd.size()), c.atEnd);
    // The count is ten and not eleven, because the skipped 'same' line is not counted. The extra
    // files of the failing cases are not counted either.
    EXPECT_EQ(JobProgress().filesDone(), 10);
    EXPECT_FALSE(ui.shown.last().contains("noch etwa")) << "the run has ended: " << ui.shown.last().toStdString();
    BeginJobProgress(std::nullopt); // the next test's job starts without totals
}

// Failed files count toward the bar along with the copied ones. In FailedCopies the pause shows (4
// + 2) of 14 MiB, 428, and the end shows 12 of 14, 857; the error repeated on a retry is counted
// only once. FileNotKeptInTheVersionsFolder gives (4 + 1) of 11, 454, then 1000.
// SourceGrewSinceTheCount copies more than the 3 counted files, so the bar stays at 1000 and the
// status switches to the changed-source wording.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedRun,
    ::testing::Values(
        ScriptedCase{"WithTotals", ProgressTotals{10, 10 * 1048576}, "",
                     {"Balken 400/1000: ", "Status: 4 von 10 Dateien, 4,0 von 10,0 MB, noch etwa "},
                     {"Balken 1000/1000: ", "Status: 10 von 10 Dateien, 10,0 von 10,0 MB"}},
        ScriptedCase{"WithoutTotals", std::nullopt, "", {"Balken bis 100: 4 Dateien, 4,0 MB kopiert"},
                     {"Balken bis 100: 10 Dateien, 10,0 MB kopiert"}},
        ScriptedCase{"WithoutFileLines", ProgressTotals{10, 10 * 1048576}, " /NFL",
                     {"Balken bis 1: Kein Fortschritt anzeigbar (/NFL)"},
                     {"Balken bis 1: Kein Fortschritt anzeigbar (/NFL)"}},
        // Two more files whose copies fail (one of them told again on a
        // retry); the run then copies less than counted and ends early.
        ScriptedCase{"FailedCopies", ProgressTotals{14, 14 * 1048576}, "",
                     {"Balken 428/1000: ", "Status: 4 von 14 Dateien (2 fehlgeschlagen), 4,0 von 14,0 MB, noch etwa "},
                     {"Balken 857/1000: ", "Status: 10 von 14 Dateien (2 fehlgeschlagen), 10,0 von 14,0 MB"},
                     "out \\t    New File  \\t       1048576\\t/q/a.txt\\n\\t    New File  \\t       1048576\\t/q/b.txt\\n\n"
                     "out 2026/12/16 21:00:00 ERROR 5 (0x00000005) Copying File /q/a.txt\\nZugriff verweigert.\\n\n"
                     "out 2026/12/16 21:00:00 ERROR 5 (0x00000005) Copying File /q/a.txt\\nZugriff verweigert.\\n\n"
                     "out 2026/12/16 21:00:00 FEHLER 28 (0x0000001C) Kopieren der Datei /q/b.txt\\nKein Platz.\\n\n"},
        ScriptedCase{"FileNotKeptInTheVersionsFolder", ProgressTotals{11, 11 * 1048576}, "",
                     {"Balken 454/1000: ", "Status: 4 von 11 Dateien (1 fehlgeschlagen), 4,0 von 11,0 MB"},
                     {"Balken 1000/1000: ", "Status: 10 von 11 Dateien (1 fehlgeschlagen), 10,0 von 11,0 MB"},
                     "out \\t       Newer  \\t       1048576\\tb.txt\\n\n"
                     "out 2026/12/16 21:00:00 FEHLER 28 (0x0000001C) Aufbewahren der Datei im Versionsordner /z/b.txt\\nKein Platz.\\n\n"},
        ScriptedCase{"SourceGrewSinceTheCount", ProgressTotals{3, 3 * 1048576}, "",
                     {"Balken 1000/1000: ", "Status: 4 Dateien, 4,0 MB kopiert; die Quelle hat sich seit dem Zählen geändert (3 Dateien gezählt)"},
                     {"Balken 1000/1000: ", "Status: 10 Dateien, 10,0 MB kopiert; die Quelle hat sich seit dem Zählen geändert (3 Dateien gezählt)"}}),
    [](const ::testing::TestParamInfo<ScriptedCase>& info) { return std::string(info.param.name); });
}
