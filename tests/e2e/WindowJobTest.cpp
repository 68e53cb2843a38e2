// The real main window on a real X server (Xvfb, xcb platform): a project is
// loaded through the task bar, options are changed with mouse and keyboard
// events, and a copy runs with the copy engine.
#include "ProgramRun.h"
#include "app/Startup.h"
#include "support/AppState.h"
#include "ui/GuiApplication.h"
#include "ui/LogView.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Why the tests cannot run here; empty when the X server is up.
QString skipReason;

// An Xvfb server for this test program, on the first free display.
class VirtualDisplay {
public:
    bool start()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty()) {
            skipReason = QStringLiteral("Xvfb ist nicht installiert (Debian-Paket xvfb)");
            return false;
        }
        // -displayfd: the server picks a free display and writes its number.
        m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
        QByteArray number;
        for (int round = 0; round < 100 && !number.contains('\n'); ++round) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            skipReason = QStringLiteral("Xvfb ist nicht gestartet: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
            return false;
        }
        qputenv("DISPLAY", ":" + number.trimmed());
        return true;
    }
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(1000);
        }
    }

private:
    QProcess m_server;
};

// Answers each message box with its default button and keeps its text.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->accept();
            }
        });
        m_timer.start(50);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A check box takes a click on its box (or its text), not on the rest of its row.
void clickCheckBox(QCheckBox* box)
{
    ASSERT_NE(box, nullptr);
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// `caption` as shown, without the mnemonic's marker.
QString shownText(QString text)
{
    return text.remove(QLatin1Char('&'));
}

void clickTab(QTabWidget* tabs, const QString& caption)
{
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (shownText(bar->tabText(i)) == caption)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    ASSERT_EQ(shownText(tabs->tabText(tabs->currentIndex())), caption);
}

class WindowJob : public testing::Test {
protected:
    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        ASSERT_TRUE(dir.isValid());
        appState() = AppState{};
        window = std::make_unique<MainWindow>();
        setFrontEnd(window.get());
        StartWithoutWindow({});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        setFrontEnd(nullptr);
        window.reset();
        appState() = AppState{};
    }
    template <typename Control> Control* control(const char* name)
    {
        return window->findChild<Control*>(QString::fromLatin1(name));
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowJob, LoadsAProjectTakesTypedOptionsAndCopiesWithTheEngine)
{
    const QString source = dir.filePath(QStringLiteral("Quelle"));
    const QString destination = dir.filePath(QStringLiteral("Ziel"));
    MakeSourceTree(source, QStringLiteral("fenster"));
    const QString project = dir.filePath(QStringLiteral("fenster.prj"));
    ProjectFile()
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPath"), BuiltFile(QStringLiteral("robocopy")))
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), dir.filePath(QStringLiteral("falsch")))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), dir.filePath(QStringLiteral("report.log")))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), dir.filePath(QStringLiteral("run.log")))
        .save(project);

    // Load through the task bar; the file dialog answers with the project.
    window->setFileChooser([&](const FileRequest&) { return project; });
    click(control<QPushButton>("barItemLoadSettings"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tralvisync - ") + project);
    EXPECT_EQ(control<QLineEdit>("edSrc")->text(), source);

    // Type the destination over the loaded one.
    auto* destinationField = control<QLineEdit>("edDest");
    click(destinationField);
    QTest::keyClick(destinationField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(destinationField, destination);
    EXPECT_EQ(destinationField->text(), destination);

    // Only the top directory level: no subdirectories, not even empty ones.
    clickTab(control<QTabWidget>("PageControlRobocopy"), QStringLiteral("Kopieroptionen"));
    clickCheckBox(control<QCheckBox>("chkRBSubDirs"));
    clickCheckBox(control<QCheckBox>("chkRBEmptySubDirs"));
    EXPECT_FALSE(control<QCheckBox>("chkRBSubDirs")->isChecked());
    EXPECT_FALSE(control<QLineEdit>("edRobocopyParamsDynamic")->text().contains(QStringLiteral(" /S")));
    EXPECT_TRUE(appState().Modified);

    BoxAnswerer answerer;
    click(control<QPushButton>("barItemStartCopy"));

    EXPECT_EQ(answerer.texts, QStringList{QStringLiteral("Vorgang erfolgreich abgeschlossen.")});
    EXPECT_EQ(appState().ExitStatus, 0);
    auto* tabs = control<QTabWidget>("PageControlMain");
    EXPECT_EQ(tabs->currentWidget(), control<QWidget>("TabSheetLog"));
    auto* output = control<LogView>("memoLog");
    ASSERT_GT(output->lineCount(), 3);
    QStringList lines;
    for (qsizetype i = 0; i < output->lineCount(); ++i)
        lines.append(output->line(i));
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("liesmich.txt"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Robocopy-Rückgabewert (1):")));

    // The top level was copied, nothing below it.
    EXPECT_EQ(ReadBytes(QDir(destination).filePath(QStringLiteral("liesmich.txt"))), QByteArray("Hallo fenster\r\n"));
    EXPECT_FALSE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("Unterordner"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("falsch"))));

    // The RunLog tab shows the start and end records of the run.
    clickTab(tabs, QStringLiteral("\"Run\"-Log"));
    auto* runLog = control<LogView>("memoRunlog");
    ASSERT_GE(runLog->lineCount(), 2);
    EXPECT_TRUE(runLog->line(0).contains(QStringLiteral(" : START (")));
}

// A pair and an exclusion typed into the window's lists decide what the job
// copies; the report log is then searched with Ctrl+F.
TEST_F(WindowJob, APairAndAnExclusionAddedInTheWindowRunAndTheReportLogIsSearched)
{
    const QString source = dir.filePath(QStringLiteral("Quelle"));
    const QString destination = dir.filePath(QStringLiteral("Ziel"));
    MakeSourceTree(source, QStringLiteral("liste"));
    control<QLineEdit>("edRobocopyPath")->setText(BuiltFile(QStringLiteral("robocopy")));
    control<QLineEdit>("edLogFilename")->setText(dir.filePath(QStringLiteral("report.log")));

    const auto type = [](QLineEdit* field, const QString& text) {
        click(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    };
    type(control<QLineEdit>("edSrc"), source);
    type(control<QLineEdit>("edDest"), destination);
    click(control<QPushButton>("cmdAddDirPair"));
    EXPECT_EQ(control<QTableWidget>("ListViewDirPairs")->rowCount(), 1);

    clickTab(control<QTabWidget>("PageControlRobocopy"), QStringLiteral("Filter - Namen"));
    type(control<QLineEdit>("edExcludeFilename"), QStringLiteral("*.bin"));
    click(control<QPushButton>("cmdAddExcludeFile"));
    EXPECT_EQ(control<QTreeWidget>("ListBoxExcludeFiles")->topLevelItemCount(), 1);

    BoxAnswerer answerer;
    click(control<QPushButton>("barItemStartCopy"));
    EXPECT_EQ(appState().ExitStatus, 0) << answerer.texts.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("Unterordner/tiefer/Größe mit Blank.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("Unterordner/daten.bin"))));

    // The search finds the word where the text of the view, each line ended
    // by CR LF, has it first, whatever the case.
    auto* output = control<LogView>("memoLog");
    QString text;
    for (qsizetype i = 0; i < output->lineCount(); ++i)
        text += output->line(i) + QStringLiteral("\r\n");
    const qsizetype expected = text.indexOf(QStringLiteral("liesmich"), 0, Qt::CaseInsensitive);
    ASSERT_GE(expected, 0) << text.toStdString();
    output->setFocus();
    QTest::keyClick(output, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = window->findChild<QWidget*>(QStringLiteral("FindDialog1"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* findText = dialog->findChild<QLineEdit*>(QStringLiteral("edFindText"));
    ASSERT_NE(findText, nullptr);
    QTest::keyClicks(findText, QStringLiteral("LIESMICH"));
    click(dialog->findChild<QPushButton*>(QStringLiteral("cmdFind")));
    EXPECT_EQ(output->selectionStart(), expected);
    EXPECT_EQ(output->selectionLength(), 8);
}

// The built program itself on the X server: an unattended project runs in
// its window (the xcb platform) and the program ends by itself with the job's
// status, its copy, report log and run log done.
TEST(WindowProgram, RunsAnUnattendedProjectInItsWindowAndEnds)
{
    if (!skipReason.isEmpty())
        GTEST_SKIP() << skipReason.toStdString();
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("Quelle"));
    const QString destination = workspace.path(QStringLiteral("Ziel"));
    MakeSourceTree(source, QStringLiteral("programm"));
    const QString project = workspace.path(QStringLiteral("nacht.prj"));
    const QString reportLog = workspace.path(QStringLiteral("report.log"));
    const QString runLog = workspace.path(QStringLiteral("run.log"));
    ProjectFile()
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPath"), BuiltFile(QStringLiteral("robocopy")))
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopySource"), source)
        .set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"), destination)
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyLogfile"), reportLog)
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), runLog)
        .save(project);

    const ProgramResult result = workspace.run(
        {QStringLiteral("/AUTO"), QStringLiteral("/P:") + project},
        {{QStringLiteral("DISPLAY"), QString::fromLocal8Bit(qgetenv("DISPLAY"))}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});

    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    EXPECT_EQ(ReadTree(destination), ReadTree(source));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(reportLog)).contains(QStringLiteral("Robocopy-Rückgabewert (1):")));
    const QString records = QString::fromUtf8(ReadBytes(runLog));
    EXPECT_TRUE(records.contains(QStringLiteral(" : START (")) && records.contains(QStringLiteral(" : ENDE (")))
        << records.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    VirtualDisplay display;
    if (testing::GTEST_FLAG(list_tests) || !display.start())
        qputenv("QT_QPA_PLATFORM", "offscreen"); // to list the tests or report the skip
    else
        qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir settingsDirectory;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDirectory.path());
    GuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
