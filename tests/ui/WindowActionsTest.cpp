/*
 * Drives the main window's toolbar items and buttons by clicking them, then checks what reaches
 * the file chooser, the recording front end, the project settings and the shared application
 * state. ActionsTest installs its own file chooser after the fixture has started the window. Each
 * dialog request is appended to requests and answered with whatever answer holds at that moment,
 * and an empty answer acts as a cancelled dialog. Questions are answered by setting
 * recorder.answer before a click. Messages, questions and opened files are then read back from the
 * recorder. The last tests use the plain fixture because they open no file dialog.
 */
#include "FileSizeLimit.h"
#include "WindowFixture.h"
#include "project/ProjectModel.h"
#include "support/PathHelpers.h"
#include "ui/GuiApplication.h"
#include "ui/LogView.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Answers every file dialog with `answer` and keeps the requests.
class ActionsTest : public WindowFixture {
protected:
    // The base SetUp must run first because it starts and shows the window; the chooser is
    // installed afterwards so that it is the one the window calls. The lambda captures this, so
    // answer is read on each request rather than when the chooser is installed.
    void SetUp() override
    {
        WindowFixture::SetUp();
        window.setFileChooser([this](const FileRequest& request) {
            requests.append(request);
            return answer;
        });
    }
    // Finds the control by object name through the fixture, which records a failure when the name
    // is missing. Any QAbstractButton is accepted, so the same helper clicks tool buttons and push
    // buttons.
    void click(const char* name) { control<QAbstractButton>(QString::fromLatin1(name))->click(); }

    // Kept in call order, so requests[i] is the i-th dialog opened during a test.
    QList<FileRequest> requests;
    // Returned as the dialog's result; left empty, the dialog counts as cancelled, which
    // CancelledDialogsDoNothing relies on.
    QString answer;
    // Scratch directory for saved projects, scripts and logs, removed together with the fixture.
    QTemporaryDir dir;
};

// The first save happens with no project, so its dialog starts in the home directory, and the
// written file clears Modified and appears in the title. An edit then adds " *" to the title, and
// loading after discarding starts beside the saved project and restores its source.
TEST_F(ActionsTest, SavingAndLoadingAProjectGoThroughTheDialogs)
{
    control<QLineEdit>(QStringLiteral("edSrc"))->setText(QStringLiteral("/daten"));
    answer = dir.filePath(QStringLiteral("nacht.prj"));
    click("barItemSaveSettings");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].kind, FileRequest::SaveFile);
    EXPECT_EQ(requests[0].directory, QDir::homePath()); // no project yet
    EXPECT_EQ(requests[0].filter, QStringLiteral("Einstellungen (*.prj);;Alle Dateien (*)"));
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("prj"));
    EXPECT_TRUE(requests[0].confirmOverwrite);
    EXPECT_TRUE(QFile::exists(answer));
    EXPECT_FALSE(appState().Modified);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - ") + answer);

    // This edit makes the settings differ from the saved file, so the title gains the asterisk and
    // the load below has to ask before it proceeds.
    control<QLineEdit>(QStringLiteral("edSrc"))->setText(QStringLiteral("/anders"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - ") + answer + QStringLiteral(" *"));
    recorder.answer = IDNO; // "Verwerfen"
    click("barItemLoadSettings");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].kind, FileRequest::OpenFile);
    EXPECT_EQ(requests[1].directory, dir.path()); // beside the project
    // Loading the file saved above brings back /daten and overwrites the unsaved /anders.
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edSrc"))->text(), QStringLiteral("/daten"));
    EXPECT_FALSE(appState().Modified);
    EXPECT_EQ(recorder.questions, QStringList{QStringLiteral("Die Einstellungen wurden verändert, aber noch nicht "
                                                             "gespeichert. Sollen sie gespeichert werden, bevor ein "
                                                             "anderes Projekt geladen wird?")});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - ") + answer);
}

// Loading over unsaved changes asks first; "No" keeps them and opens no dialog.
TEST_F(ActionsTest, LoadingOverUnsavedChangesAsksFirst)
{
    // answer is set, but with IDCANCEL no dialog may open, so requests stays empty and the file is
    // never read.
    answer = dir.filePath(QStringLiteral("anderes.prj"));
    control<QLineEdit>(QStringLiteral("edSender"))->setText(QStringLiteral("backup@example.org"));
    recorder.answer = IDCANCEL;
    click("barItemLoadSettings");
    EXPECT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(projectModel().settings().MailAccount.Sender, QStringLiteral("backup@example.org"));
    EXPECT_TRUE(appState().Modified);

    recorder.answer = IDNO; // "Verwerfen"
    click("barItemLoadSettings");
    EXPECT_EQ(recorder.questions.size(), 2);
    EXPECT_EQ(requests.size(), 1);
    // anderes.prj was never written, yet after discarding and loading the sender is empty and
    // Modified is false, so the discarded edit does not survive the load.
    EXPECT_TRUE(projectModel().settings().MailAccount.Sender.isEmpty());
    EXPECT_FALSE(appState().Modified);
}

// "Neues Projekt" (also Ctrl+N) over unsaved changes: "Abbrechen" keeps
// them, "Speichern" saves them under a chosen name and then starts afresh.
TEST_F(ActionsTest, ANewProjectSavesOrKeepsUnsavedChangesFirst)
{
    // The key click below is sent to the window, so the test waits until it is the active window
    // before sending Ctrl+N.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control<QLineEdit>(QStringLiteral("edSrc"))->setText(QStringLiteral("/daten"));
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" *")));
    recorder.answer = IDCANCEL;
    // With IDCANCEL the new project is refused, so the source and Modified keep the values from
    // the edit above.
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_EQ(projectModel().settings().CopySource, QStringLiteral("/daten"));
    EXPECT_TRUE(appState().Modified);

    recorder.answer = IDYES; // "Speichern"
    answer = dir.filePath(QStringLiteral("gesichert.prj"));
    // No project file exists yet, so saving asks for a name through the save dialog and writes
    // gesichert.prj before the settings are cleared. ProjectFile ends empty, which leaves only the
    // bare title prefix.
    click("barItemNewProject");
    EXPECT_EQ(recorder.questions.size(), 2);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(QFile::exists(answer));
    EXPECT_TRUE(projectModel().settings().CopySource.isEmpty());
    EXPECT_TRUE(appState().ProjectFile.isEmpty());
    EXPECT_FALSE(appState().Modified);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - "));
}

TEST_F(ActionsTest, CancelledDialogsDoNothing)
{
    // Each of the six items opens exactly one dialog. With the empty answer, none of them may
    // write, set a title, report a message or set Modified.
    for (const char* item : {"barItemLoadSettings", "barItemSaveSettings", "barItemSaveCMD",
                             "barItemSaveAsTralvisyncBatch", "cmdBrowseRobocopyPath", "cmdBrowseSrc"})
        click(item);
    EXPECT_EQ(requests.size(), 6);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - "));
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_FALSE(appState().Modified);
}

TEST_F(ActionsTest, TheScriptExportsShareTheSaveDialog)
{
    answer = dir.filePath(QStringLiteral("kopie.sh"));
    // Both script exports go through the same save dialog for shell scripts, with the .sh filter,
    // the default suffix and overwrite confirmation.
    click("barItemSaveCMD");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Shell-Skripte (*.sh);;Alle Dateien (*)"));
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("sh"));
    EXPECT_TRUE(requests[0].confirmOverwrite);
    EXPECT_TRUE(QFile::exists(answer));

    // Without a project file the self-invoking script is refused.
    answer = dir.filePath(QStringLiteral("auto.sh"));
    // This refusal becomes the first entry of recorder.messages, which is why the write failure
    // below is checked as messages[1].
    click("barItemSaveAsTralvisyncBatch");
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Speichern Sie zuerst die Einstellungen als Projektdatei.")});

    // A script that cannot be written is reported, with the system's reason.
    answer = dir.filePath(QStringLiteral("fehlt/kopie.sh"));
    // The subdirectory fehlt is never created, so the write fails with ENOENT. The message quotes
    // the path and the strerror text for that code.
    click("barItemSaveCMD");
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages[1], QStringLiteral("Das Skript \"%1\" wurde nicht geschrieben: %2")
                                        .arg(answer, QString::fromLocal8Bit(std::strerror(ENOENT))));
}

// A save that fails must leave the earlier file unchanged byte for byte, keep Modified set, report
// EFBIG, and leave no other file in the directory.
TEST_F(ActionsTest, ASaveThatCannotBeWrittenKeepsTheFileAndTheChanges)
{
    answer = dir.filePath(QStringLiteral("nacht.prj"));
    click("barItemSaveSettings");
    // The bytes of the first, successful save, read back so that the file can be compared against
    // them after the failed save.
    const QByteArray saved = [&] {
        QFile file(answer);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(saved.isEmpty());
    control<QLineEdit>(QStringLiteral("edSrc"))->setText(QStringLiteral("/anders"));
    ASSERT_TRUE(appState().Modified);

    {
        // While fullDisk lives, the save is expected to fail with EFBIG, as the message check
        // below shows. The braces destroy it before the file is read back.
        const FileSizeLimit fullDisk(64);
        click("barItemSaveSettings");
    }
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    EXPECT_TRUE(appState().Modified);
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Die Projektdatei \"%1\" konnte nicht geschrieben werden: %2")
                                                 .arg(answer, QString::fromLocal8Bit(std::strerror(EFBIG)))});
    // Hidden files are listed too, so that any leftover file from the failed save, hidden or not,
    // would make this check fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("nacht.prj")});
}

// A browse button opens its dialog in the directory of the path already in its field, or in the
// home directory when the field is empty. The chosen path is written back to both the field and
// the settings.
TEST_F(ActionsTest, BrowseButtonsStartInTheFieldsDirectoryAndTakeTheFullPath)
{
    auto* path = control<QLineEdit>(QStringLiteral("edRobocopyPath"));
    path->setText(QStringLiteral("/opt/werkzeug/robocopy"));
    answer = dir.filePath(QStringLiteral("robocopy"));
    click("cmdBrowseRobocopyPath");
    ASSERT_EQ(requests.size(), 1);
    // This is the directory of the text already in the field, /opt/werkzeug/robocopy, not of the
    // answer that the dialog returns.
    EXPECT_EQ(requests[0].directory, QStringLiteral("/opt/werkzeug"));
    EXPECT_EQ(requests[0].filter, QStringLiteral("RoboCopy.exe (robocopy.exe robocopy);;Alle Dateien (*)"));
    EXPECT_EQ(path->text(), answer);
    EXPECT_EQ(projectModel().settings().RobocopyPath, answer);

    control<QLineEdit>(QStringLiteral("edOverAllLogFilename"))->clear();
    answer = dir.filePath(QStringLiteral("run.log"));
    click("cmdBrowseOverAllLogFilename");
    EXPECT_EQ(requests[1].directory, QDir::homePath()); // an empty field, no project
    EXPECT_EQ(requests[1].filter, QStringLiteral("Log-Dateien (*.log);;Alle Dateien (*)"));
    EXPECT_EQ(projectModel().settings().RobocopyOverAllLogfile, answer);

    // For the destination, the chooser is asked for a directory, and its answer is stored
    // unchanged as the destination.
    answer = dir.path();
    click("cmdBrowseDest");
    EXPECT_EQ(requests[2].kind, FileRequest::Directory);
    EXPECT_EQ(projectModel().settings().CopyDestination, dir.path());
}

TEST_F(ActionsTest, OpenButtonsOpenOnlyAnExistingLogFile)
{
    const QString existing = dir.filePath(QStringLiteral("report.log"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto* logField = control<QLineEdit>(QStringLiteral("edLogFilename"));
    // Three texts that name no existing file: empty, spaces only, and a path that does not exist.
    // None of them may open anything or report a message.
    for (const QString& text : {QString(), QStringLiteral("   "), dir.filePath(QStringLiteral("fehlt.log"))}) {
        logField->setText(text);
        click("cmdOpenLog");
    }
    EXPECT_TRUE(recorder.opened.isEmpty());
    // The surrounding spaces and the tab are removed before the existence check, so the opened
    // path is the bare file name.
    control<QLineEdit>(QStringLiteral("edOverAllLogFilename"))->setText(QStringLiteral("  ") + existing + QStringLiteral("\t"));
    click("cmdOpenRunLog");
    EXPECT_EQ(recorder.opened, QStringList{existing});
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(ActionsTest, TheRunLogTabShowsTheFileWhenItExists)
{
    setFrontEnd(&window); // the view itself shows the file
    // Puts a known line into the view, so that a view left unchanged can be recognised afterwards.
    window.showRunLog(QStringLiteral("alt"));
    auto* tabs = control<QTabWidget>(QStringLiteral("PageControlMain"));
    auto* runLogTab = control<QWidget>(QStringLiteral("TabSheetRunlog"));
    auto* view = control<LogView>(QStringLiteral("memoRunlog"));
    control<QLineEdit>(QStringLiteral("edOverAllLogFilename"))->setText(dir.filePath(QStringLiteral("fehlt.log")));
    // Selecting the run-log tab is what loads the file; here the field names a file that does not
    // exist.
    tabs->setCurrentWidget(runLogTab);
    EXPECT_EQ(view->line(0), QStringLiteral("alt")); // a missing file leaves the view as it was

    // QTabWidget signals no change when the current tab is selected again, so the test switches
    // away first to make the next selection load the file again.
    tabs->setCurrentIndex(0);
    const QString runLog = dir.filePath(QStringLiteral("run.log"));
    QFile file(runLog);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written with CRLF endings; the expected lines below show that the view splits on them
    // without keeping the carriage returns.
    file.write("Start\r\nEnde\r\n");
    file.close();
    control<QLineEdit>(QStringLiteral("edOverAllLogFilename"))->setText(runLog);
    tabs->setCurrentWidget(runLogTab);
    // ASSERT_GE keeps line(1) from being read when the view has fewer than two lines.
    ASSERT_GE(view->lineCount(), 2);
    EXPECT_EQ(view->line(0), QStringLiteral("Start"));
    EXPECT_EQ(view->line(1), QStringLiteral("Ende"));
}

// Without a documentation file beside the copy tool, the "?" shows the
// tool's own help ("/?") in a window; a tool that cannot give it is told with
// the reason. A documentation file, where there is one, is opened.
TEST_F(ActionsTest, TheHelpButtonShowsTheToolsOwnHelpWithoutADocumentationFile)
{
    const QString script = dir.filePath(QStringLiteral("usage.txt"));
    QFile usage(script);
    ASSERT_TRUE(usage.open(QIODevice::WriteOnly));
    usage.write("out   ROBOCOPY     ::     Robust File Copy\\r\\n\\r\\n  Syntax :: ROBOCOPY Quelle Ziel\\r\\n\n");
    usage.close();
    // Set only for the first click and unset right after it, so the later clicks run without it.
    qputenv("FAKE_COPY_SCRIPT", QFile::encodeName(script));
    const QString tool = dir.filePath(QStringLiteral("robocopy"));
    // The tool is copied into the scratch directory, which holds no documentation file at first;
    // robocopy.doc is only created for the third case.
    ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_COPY_TOOL), tool));
    control<QLineEdit>(QStringLiteral("edRobocopyPath"))->setText(tool);
    click("SpeedButton1");
    qunsetenv("FAKE_COPY_SCRIPT");
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    auto* help = window.findChild<QDialog*>(QStringLiteral("frmRobocopyHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    auto* text = help->findChild<LogView*>(QStringLiteral("memoRobocopyHelp"));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->lineCount(), 3);
    EXPECT_EQ(text->line(0), QStringLiteral("  ROBOCOPY     ::     Robust File Copy"));
    EXPECT_EQ(text->line(2), QStringLiteral("  Syntax :: ROBOCOPY Quelle Ziel"));
    help->close();

    // A tool path that does not exist must give a message that starts with the fixed heading and
    // contains the reason.
    control<QLineEdit>(QStringLiteral("edRobocopyPath"))->setText(dir.filePath(QStringLiteral("fehlt")));
    click("SpeedButton1");
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith(QStringLiteral("Die Hilfe zum Kopiermodul konnte nicht angezeigt werden.\n")));
    EXPECT_TRUE(recorder.messages[0].contains(QStringLiteral("wurde nicht gefunden")));

    control<QLineEdit>(QStringLiteral("edRobocopyPath"))->setText(tool);
    // Created empty: whether the file exists, not what it contains, decides that the button opens
    // it.
    QFile doc(dir.filePath(QStringLiteral("robocopy.doc")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    click("SpeedButton1");
    EXPECT_EQ(recorder.opened, QStringList{doc.fileName()});
}

TEST_F(ActionsTest, TheStopImageAsksOnlyDuringARun)
{
    // The fixture resets appState, so Running is still false here and this click must ask nothing.
    click("Image1");
    EXPECT_TRUE(recorder.questions.isEmpty());
    appState().Running = true;
    recorder.answer = IDYES;
    click("Image1");
    EXPECT_EQ(recorder.questions, QStringList{QStringLiteral("Soll der aktuelle Vorgang wirklich abgebrochen werden?")});
    EXPECT_TRUE(appState().CancelRequested);
    EXPECT_EQ(appState().ExitStatus, 32);
}

// The slot throws while Qt delivers the click. The first assertion checks that the running
// application is a GuiApplication, whose handling turns the exception's text into a message. A
// second click checks that the program went on and reports again.
TEST_F(WindowFixture, AnErrorThatEscapesAHandlerIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(qobject_cast<GuiApplication*>(QCoreApplication::instance()), nullptr);
    QPushButton failing(QStringLiteral("Fehler"));
    QObject::connect(&failing, &QPushButton::clicked, [] { throw std::runtime_error("Datenträger voll"); });
    failing.show();
    QTest::mouseClick(&failing, Qt::LeftButton);
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Datenträger voll")});
    QTest::mouseClick(&failing, Qt::LeftButton);
    EXPECT_EQ(recorder.messages.size(), 2);
}

TEST_F(WindowFixture, TheTaskBarGroupsCollapse)
{
    // Each click on the group header toggles the visibility of the group's items, which start
    // visible.
    auto* header = control<QToolButton>(QStringLiteral("barGroupProject"));
    auto* start = control<QWidget>(QStringLiteral("barItemStartCopy"));
    EXPECT_TRUE(start->isVisible());
    // The crontab stands in for the task scheduler, and it is complete: the
    // item that makes the project a scheduled task is offered.
    EXPECT_TRUE(control<QWidget>(QStringLiteral("barItemSaveAsTask"))->isVisible());
    header->click();
    EXPECT_FALSE(start->isVisible());
    header->click();
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(control<QWidget>(QStringLiteral("taskBar"))->width(), 216);
}

} // namespace

namespace {

TEST_F(WindowFixture, TheListEditorsWorkOnTheWindowsControls)
{
    // Adding trims the entry, stores the pattern in the settings, adds one row to the list and
    // puts an exclude option into the generated parameters.
    auto* entry = control<QLineEdit>(QStringLiteral("edExcludeFilename"));
    entry->setText(QStringLiteral("  *.tmp "));
    control<QPushButton>(QStringLiteral("cmdAddExcludeFile"))->click();
    EXPECT_EQ(projectModel().settings().RobocopyExcludeFiles, QStringList{QStringLiteral("*.tmp")});
    EXPECT_EQ(control<QTreeWidget>(QStringLiteral("ListBoxExcludeFiles"))->topLevelItemCount(), 1);
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("edRobocopyParamsDynamic"))->text().contains(QStringLiteral(" /XF *.tmp")));

    // Move buttons: disabled with two pairs, enabled with three.
    auto* moveUp = control<QPushButton>(QStringLiteral("cmdMoveUp"));
    auto* moveDown = control<QPushButton>(QStringLiteral("cmdMoveDown"));
    // The pairs go in through replaceSettings, not through the table's own controls, so the table
    // and the move buttons have to follow the model.
    ProjectSettings withPairs = projectModel().settings();
    withPairs.DirPairs = {{QStringLiteral("/a"), QStringLiteral("/x")}, {QStringLiteral("/b"), QStringLiteral("/y")}};
    projectModel().replaceSettings(withPairs);
    EXPECT_EQ(control<QTableWidget>(QStringLiteral("ListViewDirPairs"))->rowCount(), 2);
    EXPECT_FALSE(moveUp->isEnabled());
    EXPECT_FALSE(moveDown->isEnabled());
    // append changes only the local copy; the third pair reaches the window through the second
    // replaceSettings.
    withPairs.DirPairs.append({QStringLiteral("/c"), QStringLiteral("/z")});
    projectModel().replaceSettings(withPairs);
    EXPECT_TRUE(moveUp->isEnabled());
    EXPECT_TRUE(moveDown->isEnabled());
}

TEST_F(WindowFixture, TheInfoItemShowsTheAboutWindowModally)
{
    QString shown;
    // click() below stays in the modal dialog's own event loop until the dialog closes. The timer
    // is therefore armed first; it records the active modal widget's name and closes it, which
    // lets click() return.
    QTimer::singleShot(100, [&shown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->objectName();
            dialog->close();
        }
    });
    control<QPushButton>(QStringLiteral("menInfo"))->click();
    EXPECT_EQ(shown, QStringLiteral("TfrmAbout"));
}

} // namespace
