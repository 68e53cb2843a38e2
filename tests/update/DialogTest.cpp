/*
 * Drives the Qt dialogs of the update and task features. Each test registers a callback with
 * whenShown before the call that opens the modal dialog; the callback inspects and operates the
 * widgets by object name, then closes the dialog. An Application member ensures that a
 * QApplication exists before the fixture's QWidget is made. The last test runs a full update check
 * against a local server and cancels the download from its progress dialog.
 */
#include "CrontabStandIn.h"

#include "RecordingFrontEnd.h"
#include "WhenShown.h"
#include "support/AppState.h"
#include "ui/DownloadProgress.h"
#include "ui/TaskCommand.h"
#include "ui/TaskEditDialog.h"
#include "ui/UpdateCommand.h"
#include "update/HttpGet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

ScheduledTask sampleTask()
{
    // A task at 04:30 on Monday to Friday: 0x3E has bits 1 to 5 set, Sunday being bit 0.
    return {QStringLiteral("Tralvisync - Nacht"), {4, 30, 0x3E}, QStringLiteral("'/opt/t' /AUTO '/P:/j/Nacht.prj' # Tralvisync - Nacht"),
            QStringLiteral("/j/Nacht.prj")};
}

class DialogTest : public testing::Test {
protected:
    // The application exists before the window.
    struct Application {
        // Declared before window, so EnsureApplication has run when the QWidget is constructed; a
        // widget made without an application is not allowed by Qt.
        Application() { EnsureApplication(); }
    } application;
    QWidget window;
};

TEST_F(DialogTest, TheTaskDialogShowsAndSetsTheSchedule)
{
    ScheduledTask task = sampleTask();
    // The callback runs while edit() is blocked showing the dialog. It checks what the task put
    // into the widgets, changes them, then accepts.
    whenShown<TaskEditDialog>([](TaskEditDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QTimeEdit*>("edStartTime")->time(), QTime(4, 30));
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("chkFriday")->isChecked());
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("chkSunday")->isChecked());
        auto* command = dialog->findChild<QLineEdit*>("edCommand");
        EXPECT_TRUE(command->isReadOnly());
        EXPECT_EQ(command->text(), sampleTask().command);
        dialog->findChild<QTimeEdit*>("edStartTime")->setTime(QTime(21, 5));
        dialog->findChild<QCheckBox*>("chkSunday")->setChecked(true);
        dialog->findChild<QCheckBox*>("chkMonday")->setChecked(false);
        dialog->accept();
    });
    EXPECT_TRUE(TaskEditDialog::edit(&window, task));
    // Monday off and Sunday on: 0x3E with bit 1 cleared is 0x3C, and with bit 0 set it becomes
    // 0x3D.
    EXPECT_EQ(task.schedule, (TaskSchedule{21, 5, 0x3D}));
}

// The user is the account cron runs the task as, also where $USER and
// $LOGNAME are unset (as in a shell started by su or a service).
TEST_F(DialogTest, TheTaskDialogNamesTheAccountWithoutTheEnvironment)
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished(10000));
    // The expected name comes from id -un, which asks the system for the account and not the
    // environment.
    const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(account.isEmpty());
    // Both variables are emptied only while the test runs, so the dialog must find the account
    // without them.
    ScopedVariable user("USER", QByteArray());
    ScopedVariable logName("LOGNAME", QByteArray());
    ScheduledTask task = sampleTask();
    QString shown;
    whenShown<TaskEditDialog>([&shown](TaskEditDialog* dialog) {
        shown = dialog->findChild<QLineEdit*>("edUser")->text();
        dialog->reject();
    });
    TaskEditDialog::edit(&window, task);
    EXPECT_EQ(shown, account);
}

TEST_F(DialogTest, TheTaskDialogNeedsADayAndCancelKeepsTheTask)
{
    ScheduledTask task = sampleTask();
    whenShown<TaskEditDialog>([](TaskEditDialog* dialog) {
        // With every day unticked the schedule would never run, so the OK button, found by its
        // text, must be disabled.
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            box->setChecked(false);
        QPushButton* ok = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().contains("OK"))
                ok = button;
        ASSERT_TRUE(ok);
        EXPECT_FALSE(ok->isEnabled());
        dialog->reject();
    });
    EXPECT_FALSE(TaskEditDialog::edit(&window, task));
    // A rejected dialog returns false and leaves the task's schedule as it was.
    EXPECT_EQ(task.schedule, sampleTask().schedule);
}

TEST_F(DialogTest, TheWindowsTaskCommandCancelledLeavesNoTask)
{
    // CrontabStandIn points TRALVISYNC_CRONTAB at the script for this test, so no real crontab is
    // read or written.
    CrontabStandIn crontab;
    RecordingFrontEnd frontEnd;
    ScopedFrontEnd scoped(frontEnd);
    appState().ProjectFile = QStringLiteral("/srv/jobs/Nacht.prj");
    whenShown<TaskEditDialog>([](TaskEditDialog* dialog) { dialog->reject(); });
    CreateScheduledTask(&window);
    appState().ProjectFile.clear();
    // The single message is the reminder shown before the dialog; cancelling it writes no table at
    // all.
    EXPECT_EQ(frontEnd.messages.size(), 1);
    EXPECT_FALSE(crontab.exists());
}

TEST_F(DialogTest, TheProgressShowsPerCentAndGoesWithTheDownload)
{
    HttpGet download(QUrl("http://127.0.0.1:1/setup"), "test", 1000);
    new DownloadProgress(&window, download);
    auto* dialog = window.findChild<DownloadProgress*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // 3 MiB of 12 MiB gives 25 per cent.
    Q_EMIT download.progress(3 * 1024 * 1024, 12 * 1024 * 1024);
    EXPECT_EQ(dialog->value(), 25);
    // An unknown total (-1) must set the maximum to 0, so no per-cent value is claimed.
    Q_EMIT download.progress(1000, -1);
    EXPECT_EQ(dialog->maximum(), 0);
    // A request refused before it starts (no https) ends the dialog too.
    EXPECT_FALSE(download.run());
    // The dialog removes itself with a deferred delete; posted deletions are processed here,
    // before checking that it has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.findChild<DownloadProgress*>());
}

TEST_F(DialogTest, CancellingTheProgressEndsAStalledDownloadAsFailed)
{
    UpdateServer server;
    ASSERT_TRUE(server.started());
    // The client accepts the test certificate and the test key; TEMP is a private directory, so
    // leftovers of the download can be seen.
    ScopedVariable caFile("TRALVISYNC_CA_FILE", TestKeys().certificate.toLocal8Bit());
    QTemporaryDir temp;
    ScopedVariable tempVariable("TEMP", temp.path().toLocal8Bit());
    ScopedVariable url("TRALVISYNC_UPDATE_URL", server.url("/files/tralvisync.update").toUtf8());
    ScopedVariable key("TRALVISYNC_UPDATE_KEY", TestKeys().publicKey.toLocal8Bit());
    // The information offers version 99.0, which is newer than any own version, so the update is
    // offered and its download begins.
    server.route("/files/tralvisync.update", 200, "[UpdateInfos]\nNewVersion=99.0\nDownloadURL=" + server.url("/setup").toUtf8() + "\n");
    // A signature of 64 arbitrary bytes is enough here, since the download never finishes and
    // verification is never reached.
    server.route("/setup.sig", 200, QByteArray(64, 'x'));
    // The body would come after a minute; the time-out is 30 seconds, and the
    // test ends in far less only when the cancel ends the download.
    server.route("/setup", 200, "setup", 60);

    RecordingFrontEnd frontEnd;
    ScopedFrontEnd scoped(frontEnd);
    bool cancelled = false;
    whenShown<DownloadProgress>([&](DownloadProgress* dialog) {
        EXPECT_TRUE(dialog->isModal());
        auto* button = dialog->findChild<QPushButton*>();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), "Abbrechen");
        cancelled = true;
        button->click();
    });
    CheckForUpdate(&window);
    EXPECT_TRUE(cancelled);
    // The second question is the offer of a manual download, so a cancel is treated as a failed
    // download.
    EXPECT_EQ(frontEnd.questions.value(1), "Fehler beim Download der Setupdatei. Wollen Sie die Datei manuell downloaden?");
    // The partly written setup must be deleted when the download is cancelled.
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
    // The setup's address was opened, which shows that the manual download was accepted.
    EXPECT_EQ(frontEnd.opened, QStringList{server.url("/setup")});
}
}
