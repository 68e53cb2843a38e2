/*
 * Checks the window's versions view against the real engine. SetUp builds a 1,000-file destination
 * tree in which every file has its own content and modification time. mirrorFromEmptySource then
 * runs the engine directly with /MIR and /VERSIONS, so the destination empties and its files land
 * in ".versionen". One test opens VersionsDialog on that run, checks its listing, makes the
 * put-back trial, and then answers its question with No and with Yes. A put-back counts as correct
 * only if paths, contents and nanosecond times all come back. Two further tests check that the
 * view starts nothing while the window is busy, and that no two mnemonics share a letter on any
 * page.
 */
#include "WindowFixture.h"
#include "../run/TrialTrees.h"

#include "project/ProjectModel.h"
#include "ui/ListingModel.h"
#include "ui/PreviewView.h"
#include "ui/VersionsDialog.h"

#include <QDateTime>
#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QTabWidget>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

// Every file below `root` but the versions folder: path, content and
// modification time in nanoseconds.
QStringList treeWithTimes(const QString& root)
{
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    QStringList entries;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Files under the versions folder are left out, so the destination's own tree can be
        // compared before and after.
        if (path.contains(QLatin1String("/.versionen/")))
            continue;
        // lstat is used for its nanosecond modification time, so a put-back that rounded times
        // would not match.
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // For file 0, whose content is "0", the entry ends in the hex "30".
        entries.append(QStringLiteral("%1 %2.%3 %4")
                           .arg(path)
                           .arg(info.st_mtim.tv_sec)
                           .arg(info.st_mtim.tv_nsec)
                           .arg(QString::fromLatin1(file.readAll().toHex())));
    }
    // Sorted, so the order QDirIterator walks the tree does not matter.
    entries.sort();
    return entries;
}

// The swapped mirror put back by the window's versions view, on the real
// engine and a real tree of 1,000 files.
class VersionsDialogTest : public WindowFixture {
protected:
    QTemporaryDir temp;
    QString destination;

    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(temp.isValid());
        destination = temp.filePath("ziel");
        // The empty source that makes a mirror remove every destination file.
        ASSERT_TRUE(QDir().mkpath(temp.filePath("leer")));
        // File i goes into subfolder i % 10 and holds i % 300 'x' characters followed by i in
        // decimal. For example, i = 305 gives 5 x's then "305", so no two contents are the same.
        for (int i = 0; i < 1000; ++i) {
            const QString path = destination + QStringLiteral("/%1/datei %2.txt").arg(i % 10).arg(i);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(i % 300, 'x') + QByteArray::number(i));
            // Each file is one day (86,400 s) later than the one before it, so every time is
            // distinct.
            ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1400000000 + i * 86400LL),
                                         QFileDevice::FileModificationTime));
        }
        projectModel().change(SettingKind::SwitchOption, [this](ProjectSettings& s) {
            s.RobocopyPath = EnginePath();
            s.CopySource = temp.filePath("leer");
            s.CopyDestination = destination;
            // The same folder name the engine is given in mirrorFromEmptySource.
            s.RobocopyVersionsFolder = QStringLiteral(".versionen");
            s.RobocopyLogfile = temp.filePath("report.log");
        });
        // Cleared so the end of the first test can check the project was not marked modified.
        appState().Modified = false; // as a saved project
    }

    void mirrorFromEmptySource()
    {
        QProcess engine;
        engine.start(EnginePath(), {temp.filePath("leer"), destination, "/MIR", "/VERSIONS:.versionen", "/NP"});
        ASSERT_TRUE(engine.waitForFinished(60000));
        // Exit codes of 8 and above are taken as a failed mirror.
        ASSERT_LT(engine.exitCode(), 8);
    }
};

TEST_F(VersionsDialogTest, PutsTheSwappedMirrorBackAfterItsTrial)
{
    const QStringList before = treeWithTimes(destination);
    ASSERT_EQ(before.size(), 1000);
    mirrorFromEmptySource();
    ASSERT_TRUE(treeWithTimes(destination).isEmpty());
    // Captures the versions folder after the mirror, to check later that putting back leaves it as
    // it is.
    const QStringList accident = treeWithTimes(temp.filePath("ziel/.versionen"));

    VersionsDialog dialog([this](const std::function<void()>& work) { window.runBusy(work); }, [] {}, &window);
    dialog.show();
    auto* runs = dialog.findChild<QTreeWidget*>("versionsRuns");
    auto* files = dialog.findChild<QTreeWidget*>("versionsFiles");
    ASSERT_TRUE(runs && files);
    // One mirror, so exactly one run is listed.
    ASSERT_EQ(runs->topLevelItemCount(), 1);
    const VersionRun* run = dialog.selectedRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(runs->topLevelItem(0)->text(1), destination);
    // The count is shown with a German thousands separator.
    EXPECT_EQ(runs->topLevelItem(0)->text(2), QStringLiteral("1.000"));
    EXPECT_EQ(files->topLevelItemCount(), 1000);
    EXPECT_EQ(files->topLevelItem(0)->text(0), QStringLiteral("0/datei 0.txt"));

    dialog.findChild<QPushButton*>("versionsOpen")->click();
    // The open button hands the run's folder to the recorder instead of opening anything.
    EXPECT_EQ(recorder.opened, QStringList{run->folder});

    // The trial: every file would come back; nothing changes yet.
    dialog.findChild<QPushButton*>("versionsPutBack")->click();
    auto* table = dialog.findChild<QTableView*>("previewTable");
    ASSERT_NE(table, nullptr);
    // 1,010 rows: the 1,000 files plus the ten subfolders 0 to 9.
    EXPECT_EQ(table->model()->rowCount(), 1000 + 10) << "every file and its ten directories";
    EXPECT_TRUE(treeWithTimes(destination).isEmpty());
    auto* start = dialog.findChild<QPushButton*>("previewStartCopy");
    ASSERT_TRUE(start->isEnabled());
    EXPECT_EQ(start->text(), QStringLiteral("Version &zurücklegen"));

    // "No" to the question leaves everything as it is.
    recorder.answer = IDNO;
    start->click();
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(treeWithTimes(destination).isEmpty());

    recorder.answer = IDYES;
    start->click();
    ASSERT_EQ(recorder.questions.size(), 2);
    EXPECT_TRUE(recorder.questions[1].contains(destination)) << recorder.questions[1].toStdString();
    EXPECT_EQ(appState().ExitStatus, 0) << recorder.messages.join('\n').toStdString();
    // A full match means paths, contents and times are all restored.
    EXPECT_EQ(treeWithTimes(destination), before);
    EXPECT_EQ(treeWithTimes(temp.filePath("ziel/.versionen")), accident) << "the run stays";
    // The project is the user's again, unchanged and unmodified.
    EXPECT_EQ(projectModel().settings().CopySource, temp.filePath("leer"));
    EXPECT_FALSE(appState().Modified);
}

// While a job runs, the view starts nothing of its own.
TEST_F(VersionsDialogTest, StartsNothingWhileTheWindowIsBusy)
{
    mirrorFromEmptySource();
    VersionsDialog dialog([this](const std::function<void()>& work) { window.runBusy(work); }, [] {}, &window);
    dialog.show();
    // The click happens while runBusy holds the window busy; an empty table afterwards means no
    // trial was made.
    window.runBusy([&] { dialog.findChild<QPushButton*>("versionsPutBack")->click(); });
    EXPECT_EQ(dialog.findChild<QTableView*>("previewTable")->model()->rowCount(), 0);
    EXPECT_TRUE(treeWithTimes(destination).isEmpty());
}

// Every button and tab of the view by keyboard: on each page a letter of its own.
TEST_F(VersionsDialogTest, EveryMnemonicIsUniqueOnEachPage)
{
    VersionsDialog dialog([this](const std::function<void()>& work) { window.runBusy(work); }, [] {}, &window);
    dialog.show();
    auto* pages = dialog.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // Lets visibility settle after the page switch, so only the buttons of the current page
        // are counted.
        QApplication::processEvents();
        QStringList texts;
        for (int tab = 0; tab < pages->count(); ++tab)
            texts.append(pages->tabText(tab));
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty())
                texts.append(button->text());
        QMap<QChar, QString> seen;
        for (const QString& text : texts) {
            // The letter after the first '&' is the mnemonic; a text without '&' fails. Letters
            // are lower-cased, so "A" and "a" clash.
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            ASSERT_GE(amp, 0) << text.toStdString();
            const QChar letter = text.at(amp + 1).toLower();
            EXPECT_FALSE(seen.contains(letter))
                << text.toStdString() << " / " << seen.value(letter).toStdString();
            seen.insert(letter, text);
        }
    }
}

} // namespace
