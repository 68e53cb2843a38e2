/*
 * Tests the main window as the program's front end, what closing it asks and changes in the shared
 * AppState, the German wording of Qt's own dialogs and locale, and the window colours following a
 * dark or light application palette. ClosingTest installs a RecordingFrontEnd to answer the
 * window's questions and resets AppState around each test; ScriptedAnswers feeds it a list of
 * answers in order. main runs everything on the offscreen platform under the C.UTF-8 locale, with
 * window settings stored in a temporary directory, and creates the GuiApplication before the tests
 * run.
 */
#include "RecordingFrontEnd.h"
#include "app/Startup.h"
#include "project/ProjectModel.h"
#include "robocopy/SwitchBuilder.h"
#include "support/AppState.h"
#include "ui/FileChooser.h"
#include "ui/GuiApplication.h"
#include "ui/LogView.h"
#include "ui/MainWindow.h"
#include "ui/WindowLook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>
#include <QFileDialog>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {
TEST(MainWindow, ShowsCaptionAndTheSwitchStringOfTheProject)
{
    MainWindow window;
    // The window is made the front end before startup so startup talks to it; it is unset at the
    // end so later tests never reach a destroyed window.
    setFrontEnd(&window);
    StartWithoutWindow({QStringLiteral("/S:/quelle"), QStringLiteral("/D:/ziel")});
    window.show();
    QApplication::processEvents();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - "));
    auto* display = window.findChild<QLineEdit*>(QStringLiteral("edRobocopyParamsDynamic"));
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isReadOnly());
    // The display shows exactly the string built from the model's settings and the detected
    // version, not a copy kept elsewhere.
    EXPECT_EQ(display->text(), BuildRobocopyParameters(projectModel().settings(), appState().RobocopyVersion));
    EXPECT_TRUE(display->text().startsWith(QStringLiteral(" /V /X /TS /FP")));

    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.RobocopyPurging = true; });
    // No event round runs between the change and this check, so the display is updated
    // synchronously through the project model.
    EXPECT_TRUE(display->text().contains(QStringLiteral(" /PURGE")));
    setFrontEnd(nullptr);
}

TEST(MainWindow, IsTheFrontEndOfTheOutputView)
{
    // The window works as a front end without being shown or installed; its output lines live in
    // the memoLog view.
    MainWindow window;
    FrontEnd& ui = window;
    ui.appendOutputLine(QStringLiteral("  Neue Datei  12  a.txt"));
    ui.appendOutputLine(QStringLiteral("Zeile 2"));
    EXPECT_EQ(ui.outputLineCount(), 2);
    EXPECT_EQ(ui.outputLine(0), QStringLiteral("  Neue Datei  12  a.txt"));
    auto* memo = window.findChild<LogView*>(QStringLiteral("memoLog"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->lineCount(), 2);
    EXPECT_EQ(memo->line(1), QStringLiteral("Zeile 2"));
    ui.clearOutput();
    EXPECT_EQ(ui.outputLineCount(), 0);
    EXPECT_EQ(memo->lineCount(), 0);
}

class ClosingTest : public testing::Test {
protected:
    void SetUp() override
    {
        appState() = AppState{};
        window.show();
        // Installed after show, so all questions asked while closing go to the recorder, which
        // returns its answer field.
        setFrontEnd(&questions); // answers the window's questions
    }
    void TearDown() override
    {
        setFrontEnd(nullptr);
        appState() = AppState{};
    }

    MainWindow window;
    RecordingFrontEnd questions;
};

TEST_F(ClosingTest, WithoutChangesNothingIsAsked)
{
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(questions.questions.isEmpty());
}

// The project file keeps the mail settings: a new sender typed on the mail
// tab is an unsaved change like any other.
TEST_F(ClosingTest, AnEditOnTheMailTabAsksBeforeClosing)
{
    auto* sender = window.findChild<QLineEdit*>(QStringLiteral("edSender"));
    ASSERT_NE(sender, nullptr);
    sender->setText(QStringLiteral("backup@example.org"));
    questions.answer = IDCANCEL;
    // IDCANCEL to the unsaved-changes question makes close() return false and keeps the window
    // open.
    EXPECT_FALSE(window.close());
    ASSERT_EQ(questions.questions.size(), 1);
    EXPECT_TRUE(questions.questions[0].startsWith(QStringLiteral("Die Einstellungen wurden verändert")));
}

TEST_F(ClosingTest, UnsavedChangesAskAndCancelKeepsTheWindowOpen)
{
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.RobocopyPurging = true; });
    questions.answer = IDCANCEL;
    EXPECT_FALSE(window.close());
    ASSERT_EQ(questions.questions.size(), 1);
    EXPECT_TRUE(questions.questions[0].startsWith(QStringLiteral("Die Einstellungen wurden verändert")));
    questions.answer = IDNO; // "Verwerfen"
    // IDNO discards the changes, so the same close now succeeds.
    EXPECT_TRUE(window.close());
}

// Answers the questions in turn from a script.
class ScriptedAnswers : public RecordingFrontEnd {
public:
    int askQuestion(const QString& text, const QString& caption, int buttons) override
    {
        RecordingFrontEnd::askQuestion(text, caption, buttons);
        // Each question is recorded first; once the script is empty every further question gets
        // IDNO.
        return script.isEmpty() ? IDNO : script.takeFirst();
    }
    QList<int> script;
};

// The stop question comes first; the unsaved-changes question follows whatever
// its answer. "No" to the stop or "Abbrechen" to the changes keeps the window
// open; "Verwerfen" lets it close.
TEST_F(ClosingTest, DuringAnInteractiveRunBothQuestionsAreAskedInTheirOrder)
{
    const QString stopQuestion = QStringLiteral("Soll der laufende Vorgang wirklich abgebrochen werden?");
    const QString unsavedQuestion = QStringLiteral(
        "Die Einstellungen wurden verändert, aber noch nicht gespeichert. Sollen sie gespeichert werden, bevor die "
        "Anwendung geschlossen wird?");
    const struct {
        QList<int> answers;
        bool closes;
        int exitStatus;
    } cases[] = {
        {{IDNO, IDCANCEL}, false, 0},
        {{IDNO, IDNO}, false, 0},
        {{IDYES, IDCANCEL}, false, 16},
        {{IDYES, IDNO}, true, 16},
    };
    for (const auto& c : cases) {
        // Each round begins with fresh state and a shown window, because close() changes both.
        appState() = AppState{};
        appState().Running = true;
        appState().Modified = true;
        ScriptedAnswers answers;
        answers.script = c.answers;
        setFrontEnd(&answers);
        window.show();
        EXPECT_EQ(window.close(), c.closes);
        EXPECT_EQ(answers.questions, (QStringList{stopQuestion, unsavedQuestion}));
        EXPECT_EQ(appState().CancelRequested, c.exitStatus == 16);
        EXPECT_EQ(appState().ExitStatus, c.exitStatus);
    }
}

// In AutoMode nothing is asked even with unsaved changes: close succeeds, the stop is requested
// and ExitStatus becomes 16.
TEST_F(ClosingTest, DuringAnUnattendedRunTheStopIsRequestedWithoutQuestions)
{
    appState().Running = true;
    appState().AutoMode = true;
    appState().Modified = true;
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(questions.questions.isEmpty());
    EXPECT_TRUE(appState().CancelRequested);
    EXPECT_EQ(appState().ExitStatus, 16);
}
}

namespace {
// Qt's own buttons and dialogs speak German like the rest of the program: a
// question that says 'Wählen Sie "Ja"' stands above a "Ja" button.
TEST(GuiApplication, QtsOwnButtonsAndDialogsAreGerman)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Sicherheitsabfrage"), QStringLiteral("Frage"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Mnemonic ampersands are removed so only the visible wording is compared.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));

    QFileDialog dialog(nullptr, QStringLiteral("Projekt speichern"));
    // Only Qt's own dialog has the lookInLabel child; a native dialog would have none to check.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text().remove(QLatin1Char('&')), QStringLiteral("Suchen in:"));
}
// The calendar of a date field, dates and numbers follow the program's German
// locale, not the C locale of the environment.
TEST(GuiApplication, CalendarAndNumbersAreGermanWhateverTheEnvironmentSays)
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2026, 3, 2));
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    // The month button names the month in German although main set LC_ALL to C.UTF-8.
    EXPECT_EQ(month->text(), QStringLiteral("März"));
    EXPECT_EQ(calendar.locale().dayName(1, QLocale::LongFormat), QStringLiteral("Montag"));
    // German locale: a decimal comma, and 1536 bytes shown as 1,50 KiB.
    EXPECT_EQ(QLocale().toString(1.5, 'f', 1), QStringLiteral("1,5"));
    EXPECT_EQ(QLocale().formattedDataSize(1536), QStringLiteral("1,50 KiB"));
}

// The window's file dialog writes sizes and times in German too, though Qt's
// file list takes them from the environment's locale (here "C").
TEST(GuiApplication, TheFileDialogShowsSizesAndTimesInGerman)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QFile file(temp.filePath(QStringLiteral("groß.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536000 bytes is 1536000 / 1048576 ≈ 1.4648 MiB, shown as "1,46 MiB".
    file.write(QByteArray(1536000, 'x'));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 2), QTime(14, 5)), QFileDevice::FileModificationTime));
    file.close();
    // The check only means something when the system locale is not German, which main arranges
    // through LC_ALL.
    ASSERT_NE(QLocale::system().language(), QLocale::German) << "the test needs another system locale";

    QString size;
    QString time;
    bool dialogSeen = false;
    // The chooser blocks in its modal loop, so this zero-delay timer runs inside that loop, once
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = true;
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QElapsedTimer clock;
        clock.start();
        // The dialog reads the directory in a thread of its own.
        while (list && size.isEmpty() && clock.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            const QAbstractItemModel* model = list->model();
            // Column 1 of the file list holds the size and column 3 the modification time.
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                if (model->index(row, 0, list->rootIndex()).data().toString() != QStringLiteral("groß.bin"))
                    continue;
                size = model->index(row, 1, list->rootIndex()).data().toString();
                time = model->index(row, 3, list->rootIndex()).data().toString();
            }
        }
        // Rejecting the dialog ends the chooser with an empty result, as checked below.
        dialog->reject();
    });
    FileRequest request;
    request.directory = temp.path();
    request.filter = AllFilesFilter();
    const QString chosen = DialogFileChooser(nullptr)(request);
    EXPECT_TRUE(chosen.isEmpty());
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(size, QStringLiteral("1,46 MiB"));
    EXPECT_EQ(time, QStringLiteral("02.03.26 14:05"));
}

// On a dark desktop the window's own colours (background, task bar, tabs)
// are dark too, also when the desktop turns dark while the window is open; on
// a light desktop they stay as they are.
TEST(WindowLook, FollowsADarkDesktop)
{
    const QPalette light = QApplication::palette();
    // The test starts from a light palette; a dark one would make the light expectations below
    // meaningless.
    ASSERT_FALSE(IsDarkPalette(light));
    QPalette dark = light;
    for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(45, 45, 48)},
                                       std::pair{QPalette::WindowText, QColor(230, 230, 230)},
                                       std::pair{QPalette::Base, QColor(30, 30, 30)},
                                       std::pair{QPalette::Text, QColor(230, 230, 230)},
                                       std::pair{QPalette::Button, QColor(50, 50, 55)},
                                       std::pair{QPalette::ButtonText, QColor(230, 230, 230)}})
        dark.setColor(role, colour);
    const auto colours = [](const MainWindow& window) {
        return std::pair{window.palette().color(QPalette::Window),
                         window.findChild<QWidget*>(QStringLiteral("taskBar"))->palette().color(QPalette::Window)};
    };
    const auto tabsLook = [](const MainWindow& window) {
        return window.findChild<QTabWidget*>(QStringLiteral("PageControlMain"))->styleSheet();
    };

    MainWindow window;
    // On a light desktop the window keeps its fixed background and task bar colours.
    EXPECT_EQ(colours(window), (std::pair{QColor(214, 223, 247), QColor(126, 167, 228)}));
    const QString lightTabs = tabsLook(window);
    EXPECT_TRUE(lightTabs.contains(QStringLiteral("rgb(214, 223, 247)")));

    QApplication::setPalette(dark);
    // The palette change reaches the open window through events, so they are processed before
    // checking.
    QApplication::processEvents();
    const auto expectDark = [&](const MainWindow& checked) {
        const auto [background, taskBar] = colours(checked);
        EXPECT_LT(background.lightness(), 80);
        EXPECT_LT(taskBar.lightness(), 110);
        EXPECT_GT(taskBar.blue(), taskBar.red()); // still the window's blue
        EXPECT_NE(tabsLook(checked), lightTabs);
        EXPECT_FALSE(tabsLook(checked).contains(QStringLiteral("rgb(255, 255, 255)")));
    };
    expectDark(window); // turned dark while open
    // Created while the dark palette is set, so this checks the starting case rather than the
    // switch.
    const MainWindow fresh;
    expectDark(fresh); // started on a dark desktop
    // Restores the light palette so later tests see it, and checks that the window returns to
    // exactly its light colours and tab style.
    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(colours(window), (std::pair{QColor(214, 223, 247), QColor(126, 167, 228)}));
    EXPECT_EQ(tabsLook(window), lightTabs);
}
} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before GuiApplication is constructed, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As on many servers and in containers: the window is German all the same.
    qputenv("LC_ALL", "C.UTF-8");
    // The window placement store of the tests is their own.
    QTemporaryDir settingsDirectory;
    // The temporary directory lives until main returns, so every test's window settings go there
    // and none are left behind.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDirectory.path());
    GuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
