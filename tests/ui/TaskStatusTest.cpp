// The project's crontab task in the task bar: when it runs and its line,
// removable there after a question; nothing for a project without a task, a
// hint for one without a file, and the reason when crontab fails. The crontab
// is the update tests' stand-in command.
#include "CrontabStandIn.h"
#include "WhenShown.h"
#include "WindowFixture.h"
#include "project/ProjectFile.h"
#include "support/PathHelpers.h"
#include "ui/ElidedLine.h"
#include "ui/TaskEditDialog.h"
#include "update/CronTable.h"
#include "update/ScheduledTask.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

namespace {


class TaskStatusTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        project = folder.filePath(QStringLiteral("Nachtsicherung-mit-einem-langen-Namen.prj"));
        otherProject = folder.filePath(QStringLiteral("Andere.prj"));
        // Someone else's job, a comment, a setting and another project's task.
        crontab.setTable("# m h dom mon dow command\nMAILTO=anna\n15 3 * * * /usr/bin/backup --alles\n"
                         + taskLine(otherProject, QStringLiteral("0 1 * * *")).toUtf8() + "\n");
    }

    // A line of the project's task with the given time fields, as the
    // program writes its command.
    static QString taskLine(const QString& projectFile, const QString& timeFields)
    {
        return timeFields + QLatin1Char(' ') + NewTask(ProgramPath(), projectFile, QTime(0, 0))->command;
    }
    void addToCrontab(const QString& line) { crontab.setTable(crontab.table() + line.toUtf8() + "\n"); }
    // The project saved and loaded, as through the task bar.
    void loadProject()
    {
        ASSERT_TRUE(SaveProject(project));
        ASSERT_TRUE(LoadProject(project));
    }

    QString scheduleText() { return control<QLabel>(QStringLiteral("lbTaskSchedule"))->text(); }
    ElidedLine* line() { return control<ElidedLine>(QStringLiteral("edTaskLine")); }
    QPushButton* removeButton() { return control<QPushButton>(QStringLiteral("barItemRemoveTask")); }
    void expectNoTaskShown()
    {
        EXPECT_FALSE(line()->isVisibleTo(&window));
        EXPECT_FALSE(removeButton()->isVisibleTo(&window));
    }

    QTemporaryDir folder;
    CrontabStandIn crontab;
    QString project, otherProject;
};

TEST_F(TaskStatusTest, AProjectWithATaskShowsWhenItRunsAndItsLine)
{
    const QString written = taskLine(project, QStringLiteral("0 2 * * *"));
    addToCrontab(written);
    loadProject();
    EXPECT_EQ(scheduleText(), QStringLiteral("Task: täglich um 02:00"));
    ASSERT_TRUE(line()->isVisibleTo(&window));
    EXPECT_TRUE(removeButton()->isVisibleTo(&window));
    EXPECT_EQ(line()->wholeText(), written);
    EXPECT_EQ(line()->toolTip(), written);
    // Too long for the task bar: both ends show, the middle is left out;
    // with the focus the whole line can be selected and copied.
    const QString shown = line()->text();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("0 2 * * *"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Namen"))) << shown.toStdString();
    EXPECT_LE(line()->fontMetrics().horizontalAdvance(shown), line()->width());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    line()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(line()->text(), written);
    EXPECT_EQ(line()->selectedText(), written);
    removeButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(line()->text(), shown);
}

// The days of the week in German order; a schedule written by hand that says
// more than a time on some days is left to the line.
TEST_F(TaskStatusTest, TheScheduleIsToldInGerman)
{
    const struct {
        const char* fields;
        const char* told;
    } cases[] = {
        {"5 23 * * 0,6", "Task: Sa, So um 23:05"},
        {"30 4 * * 1-5", "Task: Mo, Di, Mi, Do, Fr um 04:30"},
        {"0 12 * * 7", "Task: So um 12:00"},
        {"59 0 * * 0-6", "Task: täglich um 00:59"},
        {"*/15 * * * *", "Task: Zeitplan siehe Zeile"},
        {"0 2 1 * *", "Task: Zeitplan siehe Zeile"},
        {"0 2 * * mon", "Task: Zeitplan siehe Zeile"},
        {"@reboot", "Task: Zeitplan siehe Zeile"},
    };
    const QByteArray others = crontab.table();
    for (const auto& example : cases) {
        crontab.setTable(others + taskLine(project, QString::fromLatin1(example.fields)).toUtf8() + "\n");
        loadProject();
        EXPECT_EQ(scheduleText(), QString::fromUtf8(example.told)) << example.fields;
        ASSERT_TRUE(SaveProject(otherProject)); // another name, so the next load reads anew
    }
}

TEST_F(TaskStatusTest, RemovingTheTaskTakesOnlyItsLineAndAsksFirst)
{
    const QByteArray before = crontab.table();
    const QString written = taskLine(project, QStringLiteral("30 2 * * 1-5"));
    addToCrontab(written);
    const QByteArray withTask = crontab.table();
    loadProject();

    recorder.answer = IDCANCEL;
    removeButton()->click();
    ASSERT_EQ(recorder.questions.size(), 1);
    EXPECT_TRUE(recorder.questions[0].contains(written));
    EXPECT_TRUE(recorder.questions[0].contains(QStringLiteral("\"Tralvisync - Nachtsicherung-mit-einem-langen-Namen\"")));
    EXPECT_EQ(recorder.questionButtons.value(0), int(MB_REMOVECANCEL));
    EXPECT_EQ(crontab.table(), withTask);
    EXPECT_EQ(scheduleText(), QStringLiteral("Task: Mo, Di, Mi, Do, Fr um 02:30"));

    recorder.answer = IDYES;
    removeButton()->click();
    EXPECT_EQ(crontab.table(), before);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scheduleText(), QStringLiteral("Für dieses Projekt ist kein Task angelegt."));
    expectNoTaskShown();
}

// The window's question box: "Entfernen" removes, "Abbrechen" is the default.
TEST_F(TaskStatusTest, TheRemoveQuestionOffersEntfernenAndAbbrechen)
{
    QStringList buttons;
    whenShown<QMessageBox>([&buttons](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            buttons.append(button->text());
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Abbrechen"));
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(window.askQuestion(QStringLiteral("Entfernen?"), QStringLiteral("Sicherheitsabfrage"), MB_REMOVECANCEL),
              int(IDYES));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Entfernen"), QStringLiteral("Abbrechen")}));
}

// Without a file there can be no task; saved, under a new name or loaded, the
// project shows its own.
TEST_F(TaskStatusTest, TheDisplayFollowsTheProjectFile)
{
    EXPECT_EQ(scheduleText(), QStringLiteral("Für einen Task muss das Projekt gespeichert sein."));
    expectNoTaskShown();
    addToCrontab(taskLine(project, QStringLiteral("0 2 * * *")));
    ASSERT_TRUE(SaveProject(project));
    EXPECT_EQ(scheduleText(), QStringLiteral("Task: täglich um 02:00"));
    ASSERT_TRUE(SaveProject(folder.filePath(QStringLiteral("Kopie.prj"))));
    EXPECT_EQ(scheduleText(), QStringLiteral("Für dieses Projekt ist kein Task angelegt."));
    expectNoTaskShown();
    ASSERT_TRUE(LoadProject(project));
    EXPECT_EQ(scheduleText(), QStringLiteral("Task: täglich um 02:00"));
    control<QPushButton>(QStringLiteral("barItemNewProject"))->click();
    EXPECT_EQ(scheduleText(), QStringLiteral("Für einen Task muss das Projekt gespeichert sein."));
    expectNoTaskShown();
}

TEST_F(TaskStatusTest, ATaskMadeThroughTheWindowShowsAtOnce)
{
    loadProject();
    EXPECT_EQ(scheduleText(), QStringLiteral("Für dieses Projekt ist kein Task angelegt."));
    whenShown<TaskEditDialog>([](TaskEditDialog* dialog) {
        dialog->findChild<QTimeEdit*>(QStringLiteral("edStartTime"))->setTime(QTime(21, 15));
        dialog->findChild<QCheckBox*>(QStringLiteral("chkSunday"))->setChecked(false);
        dialog->accept();
    });
    control<QPushButton>(QStringLiteral("barItemSaveAsTask"))->click();
    EXPECT_EQ(scheduleText(), QStringLiteral("Task: Mo, Di, Mi, Do, Fr, Sa um 21:15"));
    EXPECT_EQ(line()->wholeText(), taskLine(project, QStringLiteral("15 21 * * 1,2,3,4,5,6")));
}

TEST_F(TaskStatusTest, AFailingCrontabIsToldWithItsReason)
{
    const QString written = taskLine(project, QStringLiteral("0 2 * * *"));
    addToCrontab(written);
    const QByteArray withTask = crontab.table();
    loadProject();
    crontab.refuseWrites("crontab: Schreiben verweigert");
    removeButton()->click();
    EXPECT_EQ(crontab.table(), withTask);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0],
              QStringLiteral("Der Task konnte nicht entfernt werden. Das Programm \"%1\" hat die Aufgabenplanung "
                             "abgelehnt (Rückgabewert 1): crontab: Schreiben verweigert")
                  .arg(crontab.program()));
    EXPECT_EQ(scheduleText(), QStringLiteral("Task: täglich um 02:00"));

    // A crontab command that cannot be run: whether there is a task is unknown.
    const QString missing = folder.filePath(QStringLiteral("kein-crontab"));
    ScopedVariable broken("TRALVISYNC_CRONTAB", missing.toLocal8Bit());
    ASSERT_TRUE(SaveProject(otherProject));
    EXPECT_EQ(scheduleText(),
              QStringLiteral("Ob ein Task angelegt ist, ließ sich nicht feststellen. Das Programm \"%1\" konnte nicht "
                             "gestartet werden; ist das Paket \"cron\" installiert?")
                  .arg(missing));
    expectNoTaskShown();
}

// A job started by cron with "/AUTO" does not ask crontab about itself.
TEST_F(TaskStatusTest, AnUnattendedRunDoesNotReadTheCrontab)
{
    const QString shown = scheduleText();
    const QString marker = folder.filePath(QStringLiteral("gelesen"));
    const QString program = folder.filePath(QStringLiteral("crontab-zaehlt"));
    WriteFile(program, "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedVariable counting("TRALVISYNC_CRONTAB", QFile::encodeName(program));
    appState().AutoMode = true;
    ASSERT_TRUE(SaveProject(project));
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(scheduleText(), shown);
    appState().AutoMode = false;
    ASSERT_TRUE(SaveProject(otherProject));
    EXPECT_TRUE(QFile::exists(marker)); // the same command is read otherwise
}

// The crontab changed meanwhile elsewhere (a --delete-task in a shell): the
// window says so and shows what is there now.
TEST_F(TaskStatusTest, ATaskRemovedElsewhereMeanwhileIsToldSo)
{
    const QByteArray before = crontab.table();
    addToCrontab(taskLine(project, QStringLiteral("0 2 * * *")));
    loadProject();
    crontab.setTable(before);
    removeButton()->click();
    EXPECT_EQ(crontab.table(), before);
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("In Ihrer crontab steht kein Task dieses Projekts mehr; "
                                                            "er wurde inzwischen anderweitig entfernt.")});
    EXPECT_EQ(scheduleText(), QStringLiteral("Für dieses Projekt ist kein Task angelegt."));
}

} // namespace
