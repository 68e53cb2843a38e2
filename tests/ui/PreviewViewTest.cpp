/*
 * Tests the trial on the task bar against the real engine and on real trees. SetUp builds the
 * trees and a purging project, and runPreview clicks the trial and picks up the view, its table
 * and the table's ListingModel. The tests read that model through column() and widestCell() and
 * check the totals, the deletion line, the entries under an extra directory, column widths,
 * sorting and filtering, and the notes. They also check that a trial changes no file and that the
 * real run started from it reuses its totals. A separate test draws a TotalsChart on its own and
 * measures its bars by colour.
 */
#include "WindowFixture.h"
#include "../run/TrialTrees.h"

#include "project/ProjectModel.h"
#include "run/RunProgress.h"
#include "run/TrialReport.h"
#include "ui/ListingModel.h"
#include "ui/PreviewView.h"
#include "ui/TotalsChart.h"

#include <QBrush>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The trial from the task bar on the real engine and real trees.
class PreviewViewTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(temp.isValid());
        source = temp.filePath("quelle");
        destination = temp.filePath("ziel");
        MakeTrialTrees(source, destination);
        QFile::remove(source + "/konflikt"); // the engine would report the mismatch as an error
        // The destination's "konflikt" directory goes too, so neither side of the mismatch is left
        // in the trees.
        QDir(destination + "/konflikt").removeRecursively();
        // Purging is on, so destination-only entries are extras and would be deleted. The log path
        // lets tests check that a trial writes no report log.
        projectModel().change(SettingKind::SwitchOption, [this](ProjectSettings& s) {
            s.RobocopyPath = EnginePath();
            s.CopySource = source;
            s.CopyDestination = destination;
            s.RobocopyPurging = true;
            s.RobocopyLogfile = temp.filePath("report.log");
            s.RobocopyExcludeFiles = {"*.tmp"};
            s.RobocopyLogVerbose = false; // the trial lists the skipped files all the same
            s.RobocopyLogBytes = true;    // exact sizes
        });
    }

    // The view, table and model are looked up after the click and kept in fields. If the table's
    // model is not a ListingModel, the assertion stops the helper.
    void runPreview()
    {
        control<QPushButton>("barItemPreview")->click();
        view = control<PreviewView>("previewView");
        table = control<QTableView>("previewTable");
        model = qobject_cast<ListingModel*>(table->model());
        ASSERT_NE(model, nullptr);
    }

    // The rows are read in view order, so the list reflects the current sort and both filters.
    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }

    // The widest cell of a column as the table's delegate draws it.
    int widestCell(int column) const
    {
        // The style option is set up from the table's viewport and font, so the delegate's
        // sizeHint gives each cell's width as the table would draw it.
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.font = table->font();
        option.fontMetrics = QFontMetrics(table->font());
        int widest = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            widest = std::max(widest, table->itemDelegate()->sizeHint(option, model->index(row, column)).width());
        return widest;
    }

    QTemporaryDir temp;
    QString source, destination;
    PreviewView* view = nullptr;
    QTableView* table = nullptr;
    ListingModel* model = nullptr;
};

TEST_F(PreviewViewTest, ShowsTotalsDeletionsAndEveryEntryWithoutChangingTheTrees)
{
    runPreview();
    EXPECT_EQ(control<QTabWidget>("PageControlMain")->currentWidget(), view);
    // A nonzero exit status prints the recorded messages, which tell why the trial failed.
    EXPECT_EQ(appState().ExitStatus, 0) << recorder.messages.join("\n").toStdString();
    EXPECT_FALSE(QFile::exists(destination + "/neu datei.txt")) << "nothing copied";
    EXPECT_TRUE(QFile::exists(destination + "/alt verz/innen/zwei.txt")) << "nothing deleted";
    // The project names a report log, yet the trial must not write it.
    EXPECT_FALSE(QFile::exists(temp.filePath("report.log")));

    // The unchanged file is not copied, but no filter left it out; the run
    // purges, so what the extra directory holds is listed as extras too.
    EXPECT_EQ(control<TotalsChart>("previewTotals")->rowTexts(),
              (QStringList{"Neu: 2 Dateien, 784,2 KB", "Neuer: 1 Datei, 4,9 KB", "Älter: 1 Datei, 2,0 KB",
                           "Geändert: 1 Datei, 4,0 KB", "Gleich: 1 Datei, 1,5 KB", "Extra: 3 Dateien, 1,2 MB",
                           "Übersprungen: 2 Dateien, 710 Bytes", "Neues Verz.: 1 Verzeichnis",
                           "Extra-Verz.: 2 Verzeichnisse"}));
    auto* deletionLine = control<QLabel>("previewDeletions");
    EXPECT_TRUE(deletionLine->isVisible());
    EXPECT_TRUE(deletionLine->text().startsWith("Im Ziel würden 3 Dateien und 2 Verzeichnisse gelöscht."))
        << deletionLine->text().toStdString();
    // "14 von 14" means shown rows of all rows; with no filter set, both are 14.
    EXPECT_EQ(model->rowCount(), 14);
    EXPECT_EQ(control<QLabel>("previewRowCount")->text(), "14 von 14");
}

// Every file and directory that the run would delete with an extra directory
// is an entry of its own, right under it, in red.
TEST_F(PreviewViewTest, ListsWhatAnExtraDirectoryHoldsUnderIt)
{
    runPreview();
    const QStringList paths = column(ListingModel::PathColumn);
    // A trailing slash marks a directory entry. Its contents follow it depth-first: a file, then
    // the inner directory, then that directory's file.
    const qsizetype extraDirectory = paths.indexOf(destination + "/alt verz/");
    ASSERT_GE(extraDirectory, 0) << paths.join('\n').toStdString();
    EXPECT_EQ(paths.mid(extraDirectory, 4),
              (QStringList{destination + "/alt verz/", destination + "/alt verz/eins.txt",
                           destination + "/alt verz/innen/", destination + "/alt verz/innen/zwei.txt"}));
    EXPECT_EQ(column(ListingModel::ClassColumn).mid(extraDirectory, 4),
              (QStringList{"Extra-Verz.", "Extra", "Extra-Verz.", "Extra"}));
    // Offset 3 is "innen/zwei.txt", two levels down, and it is still red.
    const QModelIndex inside = model->index(int(extraDirectory) + 3, ListingModel::ClassColumn);
    EXPECT_EQ(inside.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    // A one-byte file gets the singular "1 Byte".
    EXPECT_EQ(model->index(int(extraDirectory) + 1, ListingModel::SizeColumn).data().toString(), "1 Byte");

    auto* classFilter = control<QComboBox>("previewClassFilter");
    // Only the unchanged file is of class "Gleich", and it is listed by its source path.
    classFilter->setCurrentIndex(classFilter->findText("Gleich"));
    EXPECT_EQ(column(ListingModel::PathColumn), QStringList{source + "/gleich.txt"});
}

// The class, size and time columns are as wide as what they show, not cut
// and not much wider; the path takes the rest.
TEST_F(PreviewViewTest, TheColumnsFitTheirContents)
{
    runPreview();
    for (const int c : {int(ListingModel::ClassColumn), int(ListingModel::SizeColumn), int(ListingModel::TimeColumn)}) {
        SCOPED_TRACE(c);
        // Each column must fit both its widest cell and its header, so neither is cut.
        EXPECT_GE(table->columnWidth(c), widestCell(c)) << "a shown text is cut";
        EXPECT_GE(table->columnWidth(c), table->horizontalHeader()->sectionSizeHint(c)) << "the header is cut";
    }
    // Every time text has the same width, so the time column may exceed it by at most 4 pixels.
    EXPECT_LE(table->columnWidth(ListingModel::TimeColumn), widestCell(ListingModel::TimeColumn) + 4)
        << "every time is as wide";
}

// In a larger font every class name still fits its column.
TEST_F(PreviewViewTest, TheColumnsFollowTheFont)
{
    // A PreviewView with no run: its column widths come from the font alone, so a larger font must
    // widen them.
    PreviewView standalone;
    auto* standaloneTable = standalone.findChild<QTableView*>("previewTable");
    ASSERT_NE(standaloneTable, nullptr);
    QFont larger = standalone.font();
    larger.setPointSize(20);
    standalone.setFont(larger);
    const QFontMetrics metrics(standaloneTable->font());
    // This check shows that the font set on the view reached the table, so the metrics above are
    // in the 20-point font.
    ASSERT_EQ(standaloneTable->font().pointSize(), 20);
    // The margin is the focus frame's horizontal margin plus one, taken once for each side. For
    // example, a margin of 2 gives 2 × (2 + 1) = 6 pixels over the text width.
    const int margins = 2 * (standaloneTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, standaloneTable) + 1);
    for (int i = 0; i < EntryClassCount; ++i)
        EXPECT_GE(standaloneTable->columnWidth(ListingModel::ClassColumn),
                  metrics.horizontalAdvance(EntryClassName(EntryClass(i))) + margins)
            << EntryClassName(EntryClass(i)).toStdString();
    EXPECT_GE(standaloneTable->columnWidth(ListingModel::TimeColumn),
              metrics.horizontalAdvance(ListingTimeText(20251231235959)) + margins);
}

// Files and directories share one scale: one new directory beside 5,000 new
// files is a sliver, not a bar as long as theirs.
TEST(TotalsChartTest, OneDirectoryIsNotAsLongAsFiveThousandFiles)
{
    // 5,000 new files of 100 bytes each, one new and one extra directory (size -1), and ten extras
    // of 1,000,000 bytes. The rows are New, Extra, New dir, Extra dir, as rowTexts shows.
    TotalsChart chart;
    ListingTotals totals;
    for (int i = 0; i < 5000; ++i)
        totals.add(EntryClass::New, 100);
    totals.add(EntryClass::NewDir, -1);
    totals.add(EntryClass::ExtraDir, -1);
    for (int i = 0; i < 10; ++i)
        totals.add(EntryClass::Extra, 1000000);
    chart.setTotals(totals);
    // At 900 pixels wide, the longest bar is well over 200 pixels, so a sliver and a scaled bar
    // are easy to tell apart.
    chart.resize(900, chart.sizeHint().height());
    // The bars' lengths in pixels, by their colour on each row.
    const QImage image = chart.grab().toImage();
    // This counts the pixels of exactly one colour along a row's middle line. Rows are 20 pixels
    // tall below a 2-pixel top, so row 1 is read at y = 32.
    const auto barLength = [&image](int row, QRgb colour) {
        int length = 0;
        for (int x = 0; x < image.width(); ++x)
            length += image.pixel(x, 2 + row * 20 + 10) == colour;
        return length;
    };
    const QRgb blue = qRgb(60, 120, 200);
    const QRgb red = qRgb(200, 40, 40);
    const int files = barLength(0, blue);
    const int extras = barLength(1, red);
    const int directories = barLength(2, blue);
    const int extraDirectories = barLength(3, red);
    ASSERT_GT(files, 200);
    EXPECT_LE(directories, 3);
    EXPECT_LE(extraDirectories, 3);
    // Bars are scaled by count. If files is 400, extras should be about 400 × 10 / 5000 = 0.8
    // pixels, within 2, even though the extras hold 20 times the bytes.
    EXPECT_NEAR(extras, files * 10 / 5000, 2) << "by count, not by their larger bytes";
    // 500,000 bytes / 1024 = 488,3 KB, and 10,000,000 bytes / 1,048,576 = 9,5 MB, in German number
    // format.
    EXPECT_EQ(chart.rowTexts(), (QStringList{"Neu: 5.000 Dateien, 488,3 KB", "Extra: 10 Dateien, 9,5 MB",
                                             "Neues Verz.: 1 Verzeichnis", "Extra-Verz.: 1 Verzeichnis"}));
}

TEST_F(PreviewViewTest, SortsByEachColumnAndFiltersByClassAndText)
{
    runPreview();
    // For each column in ascending order, neighbouring rows are compared on the listing entries
    // behind them. entryAt maps a row to its entry, and paths are compared as UTF-8 strictly,
    // since no two are equal.
    for (int c = 0; c < ListingModel::ColumnCount; ++c) {
        SCOPED_TRACE(c);
        table->horizontalHeader()->setSortIndicator(c, Qt::AscendingOrder);
        const int n = model->rowCount();
        ASSERT_EQ(n, 14);
        for (int row = 1; row < n; ++row) {
            const ListingEntry& previous = view->listing()->entry(model->entryAt(row - 1));
            const ListingEntry& next = view->listing()->entry(model->entryAt(row));
            if (c == ListingModel::ClassColumn) {
                EXPECT_LE(previous.entryClass, next.entryClass);
            } else if (c == ListingModel::PathColumn) {
                EXPECT_LT(view->listing()->pathUtf8(model->entryAt(row - 1)),
                          view->listing()->pathUtf8(model->entryAt(row)));
            } else if (c == ListingModel::SizeColumn) {
                EXPECT_LE(previous.size, next.size);
            } else {
                EXPECT_LE(previous.time, next.time);
            }
        }
    }
    table->horizontalHeader()->setSortIndicator(ListingModel::SizeColumn, Qt::DescendingOrder);
    // The largest entry is the 1,234,567-byte extra file. Its cell shows 1,234,567 / 1,048,576 ≈
    // 1,2 MB, and its tooltip gives the exact bytes.
    EXPECT_EQ(column(ListingModel::PathColumn).first(), destination + "/extra datei.txt");
    EXPECT_EQ(column(ListingModel::SizeColumn).first(), "1,2 MB");
    EXPECT_EQ(model->index(0, ListingModel::SizeColumn).data(Qt::ToolTipRole).toString(), "1.234.567 Bytes");

    auto* classFilter = control<QComboBox>("previewClassFilter");
    // The class filter keeps the size order set above, so the two new files still come largest
    // first.
    classFilter->setCurrentIndex(classFilter->findText("Neu"));
    EXPECT_EQ(column(ListingModel::PathColumn),
              (QStringList{source + "/neues verz/innen.txt", source + "/neu datei.txt"}));
    // "NEUES" matches "neues verz" despite the case difference, and it leaves one of the two rows.
    control<QLineEdit>("previewTextFilter")->setText("NEUES");
    EXPECT_EQ(column(ListingModel::PathColumn), QStringList{source + "/neues verz/innen.txt"});
    EXPECT_EQ(control<QLabel>("previewRowCount")->text(), "1 von 14");
    // Index 0 drops the class filter, but the text filter still applies. The new directory's file
    // and the directory itself remain, still in size order.
    classFilter->setCurrentIndex(0);
    EXPECT_EQ(column(ListingModel::ClassColumn), (QStringList{"Neu", "Neues Verz."})) << "still by size, largest first";
}

TEST_F(PreviewViewTest, TheFirstDeletionIsOneClickAway)
{
    runPreview();
    // Class index 1 with a text that matches nothing hides every row. The "#erste" link must show
    // all 14 again and select the first deletion.
    control<QComboBox>("previewClassFilter")->setCurrentIndex(1);
    control<QLineEdit>("previewTextFilter")->setText("nichts dergleichen");
    ASSERT_EQ(model->rowCount(), 0);
    Q_EMIT control<QLabel>("previewDeletions")->linkActivated("#erste");
    ASSERT_TRUE(table->currentIndex().isValid());
    EXPECT_EQ(model->rowCount(), 14);
    EXPECT_EQ(view->listing()->path(model->entryAt(table->currentIndex().row())),
              view->listing()->path(view->deletions().firstEntry));
    // A deletion is always in the destination, which shows that the selected row is one.
    EXPECT_TRUE(view->listing()->path(view->deletions().firstEntry).startsWith(destination));
}

// The job's logging and watching change nothing of the trial; the watching
// that would follow is told.
TEST_F(PreviewViewTest, ShowsEveryEntryWhateverTheJobLogsAndTellsTheWatching)
{
    // The file classes are suppressed, the file and directory lists are turned off, and /MON:1 and
    // a /LOG switch are added. The trial must ignore all of these for its listing, write no log,
    // and only note the watching.
    projectModel().change(SettingKind::SwitchOption, [this](ProjectSettings& s) {
        s.RobocopyLogSuppressFileClasses = true;
        s.RobocopyParameter += " /NFL /NDL /MON:1 /LOG:\"" + temp.filePath("report.log") + "\"";
    });
    runPreview();
    EXPECT_EQ(model->rowCount(), 14);
    EXPECT_TRUE(control<QLabel>("previewDeletions")->isVisible());
    auto* notes = control<QLabel>("previewNotes");
    EXPECT_TRUE(notes->isVisible());
    EXPECT_EQ(notes->text(), "Der echte Lauf würde danach die Quelle weiter überwachen (/MON:1).");
    EXPECT_FALSE(QFile::exists(temp.filePath("report.log")));
}

TEST_F(PreviewViewTest, WithoutPurgingNothingWouldBeDeleted)
{
    // Without purging, destination-only entries are not deleted, so the line is hidden and the
    // deletions report has nothing.
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.RobocopyPurging = false; });
    runPreview();
    EXPECT_FALSE(control<QLabel>("previewDeletions")->isVisible());
    EXPECT_FALSE(view->deletions().any());
}

// With versions on, the replaced and deleted files are listed as kept, and
// the red line says where they would go.
TEST_F(PreviewViewTest, ShowsWhatTheVersionsFolderWouldKeep)
{
    projectModel().change(SettingKind::SwitchOption,
                          [](ProjectSettings& s) { s.RobocopyVersionsFolder = QStringLiteral(".versionen"); });
    runPreview();
    EXPECT_EQ(appState().ExitStatus, 0) << recorder.messages.join("\n").toStdString();
    // The folder name appears as &quot; because the label's text is escaped for rich text.
    EXPECT_TRUE(control<QLabel>("previewDeletions")
                    ->text()
                    .startsWith("Im Ziel würden 3 Dateien in den Versionsordner &quot;.versionen&quot; verschoben und 2 "
                                "Verzeichnisse gelöscht."))
        << control<QLabel>("previewDeletions")->text().toStdString();
    auto* classFilter = control<QComboBox>("previewClassFilter");
    // The filter item is found by its data, the class's integer value, not by its text.
    const int keptItem = classFilter->findData(int(EntryClass::Kept));
    ASSERT_GE(keptItem, 0);
    EXPECT_EQ(classFilter->itemText(keptItem), "Aufbewahrt");
    classFilter->setCurrentIndex(keptItem);
    // The newer, older and changed file, the extra and the two inside the extra directory.
    EXPECT_EQ(column(ListingModel::PathColumn).size(), 6) << column(ListingModel::PathColumn).join("\n").toStdString();
    for (const QString& path : column(ListingModel::PathColumn))
        EXPECT_TRUE(path.startsWith(destination + "/")) << path.toStdString();
    // A trial creates no versions folder and moves nothing into one.
    EXPECT_FALSE(QDir(destination + "/.versionen").exists()) << "nothing kept in a trial";
    EXPECT_TRUE(QFile::exists(destination + "/alt verz/innen/zwei.txt")) << "nothing deleted";
}

TEST_F(PreviewViewTest, StartsTheRealRunWithTheTotalsOfThePreview)
{
    runPreview();
    // The real run copies the new file and purges the extra directory. It counts 5 files: 2 new, 1
    // newer, 1 older and 1 changed, and ends at 1000 permille, using the totals the preview
    // already found.
    control<QPushButton>("previewStartCopy")->click();
    EXPECT_TRUE(QFile::exists(destination + "/neu datei.txt"));
    EXPECT_FALSE(QFile::exists(destination + "/alt verz")) << "the run purges";
    EXPECT_TRUE(JobProgress().hasTotals());
    EXPECT_EQ(JobProgress().filesDone(), 5);
    EXPECT_EQ(JobProgress().permille(), 1000);
    EXPECT_EQ(recorder.messages.last(), "Vorgang erfolgreich abgeschlossen.");
}

TEST_F(PreviewViewTest, ARunCountsFirstWhenTheProjectAsksForIt)
{
    // Purging is off, so each pass leaves the extras in place. The copied new file is removed
    // after each pass, so the second pass has the same work to do.
    for (const bool count : {false, true}) {
        SCOPED_TRACE(count);
        projectModel().change(SettingKind::SwitchOption, [count](ProjectSettings& s) {
            s.RobocopyCountBeforeRun = count;
            s.RobocopyPurging = false;
        });
        control<QPushButton>("barItemStartCopy")->click();
        // Totals exist only when the project asks the run to count first.
        EXPECT_EQ(JobProgress().hasTotals(), count);
        EXPECT_TRUE(QFile::exists(destination + "/neu datei.txt"));
        QFile::remove(destination + "/neu datei.txt");
    }
}
}
