/*
 * Tests CreateScheduledTask, which turns the current project into a crontab line through the
 * CrontabStandIn script. The fixture gives CreateScheduledTask an editor callback in place of the
 * dialog. The callback records each task it is shown, may overwrite the schedule, and confirms or
 * cancels as the test sets. The tests follow each branch: no project file, a new task, and an
 * existing task answered Yes (edit), No (replace) or Cancel. They also cover crontab failures and
 * the quoting of a project path through cron and sh.
 */
#include "CrontabStandIn.h"

#include "RecordingFrontEnd.h"
#include "support/AppState.h"
#include "support/PathHelpers.h"
#include "update/ScheduledTask.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// crontab needs no account and no password: the reminder asks for neither.
const QString reminder = QStringLiteral("Bitte stellen Sie im nachfolgenden Dialog den Zeitplan ein. Der Task läuft "
                                        "unter Ihrem Benutzerkonto; ein Passwort ist dafür nicht nötig.");

// What the user is told once the line is written.
QString confirmation(const ScheduledTask& task)
{
    // The text is built with TaskLine, so it must match exactly the line that was written.
    return QStringLiteral("Der Task wurde in Ihre crontab eingetragen:\n") + TaskLine(task);
}

// The stand-in crontab, a project file, a recording front end and an editor
// that records what it was shown and answers as told.
class ScheduledTaskTest : public testing::Test {
protected:
    // The project file is set before each test and cleared in TearDown, because appState is shared
    // by every test.
    void SetUp() override
    {
        appState().ProjectFile = QStringLiteral("/srv/jobs/Nacht.prj");
        // The task is recorded before any change, so edited shows what the editor was given, not
        // what it returned.
        editor = [this](ScheduledTask& task) {
            edited.append(task);
            if (editorSetsSchedule)
                task.schedule = *editorSetsSchedule;
            return editorConfirms;
        };
    }
    void TearDown() override { appState().ProjectFile.clear(); }

    // The task of the project made at 01:15 by this program installed
    // elsewhere (the same file name in another directory).
    QByteArray existingLine() const
    {
        // Built with a program in "/opt/old/", so a later check can tell whether the old command
        // was kept or regenerated.
        ScheduledTask old = *NewTask(oldProgram, "/srv/jobs/Nacht.prj", QTime(1, 15));
        return TaskLine(old).toUtf8();
    }
    // A member initializer; it is declared before any member that uses it, and existingLine is
    // only called from the test bodies.
    const QString oldProgram = "/opt/old/" + QFileInfo(ProgramPath()).fileName();

    // Constructed before the front end, so TRALVISYNC_CRONTAB points at the script for the whole
    // test.
    CrontabStandIn crontab;
    RecordingFrontEnd frontEnd;
    // Follows frontEnd, so the front end is made before it is installed and destroyed only after
    // it is removed.
    ScopedFrontEnd scoped{frontEnd};
    TaskEditor editor;
    QList<ScheduledTask> edited;
    bool editorConfirms = true;
    std::optional<TaskSchedule> editorSetsSchedule;
    // Lines that do not belong to the owner; each test checks that they survive unchanged around
    // the task line.
    const QByteArray foreign = "MAILTO=ich@example.org\n# eigene Aufgaben\n0 3 * * 1 /usr/local/bin/sichern\n";
};

TEST_F(ScheduledTaskTest, NamesTheTaskAfterTheProjectFile)
{
    EXPECT_EQ(TaskName("/srv/jobs/Nacht.prj"), "Tralvisync - Nacht");
    EXPECT_EQ(TaskName("/srv/jobs/Nacht.alt.prj"), "Tralvisync - Nacht.alt");
    EXPECT_EQ(TaskName("Nacht"), "Tralvisync - Nacht");
}

TEST_F(ScheduledTaskTest, ANewTaskRunsTheProjectDailyAtTheCurrentMinute)
{
    // The minute is read both before and after the call, so a run that crosses a minute boundary
    // still passes.
    const QTime before = QTime::currentTime();
    CreateScheduledTask(editor);
    const QTime after = QTime::currentTime();
    EXPECT_TRUE(frontEnd.questions.isEmpty());
    ASSERT_EQ(edited.size(), 1);
    const ScheduledTask& task = edited[0];
    EXPECT_EQ(frontEnd.messages, (QStringList{reminder, confirmation(task)}));
    EXPECT_EQ(task.name, "Tralvisync - Nacht");
    EXPECT_EQ(task.schedule.days, AllDays);
    const QTime at(task.schedule.hour, task.schedule.minute);
    EXPECT_TRUE(at == QTime(before.hour(), before.minute()) || at == QTime(after.hour(), after.minute()));
    EXPECT_EQ(task.command, "'" + ProgramPath() + "' /AUTO '/P:/srv/jobs/Nacht.prj' # Tralvisync - Nacht");
    // A crontab with no table behaves as "-l" failing with "no crontab for", and must count as an
    // empty table: the result is just the new line.
    EXPECT_EQ(crontab.table(), TaskLine(task).toUtf8() + "\n");
}

TEST_F(ScheduledTaskTest, ANewTaskCancelledLeavesNoCrontab)
{
    editorConfirms = false;
    CreateScheduledTask(editor);
    EXPECT_EQ(edited.size(), 1);
    EXPECT_FALSE(crontab.exists());
}

TEST_F(ScheduledTaskTest, WithoutAProjectFileNothingIsAsked)
{
    // A project path made only of blanks counts as no project, so nothing is asked and nothing is
    // written.
    appState().ProjectFile = QStringLiteral("  ");
    CreateScheduledTask(editor);
    EXPECT_EQ(frontEnd.messages, QStringList{"Bitte speichern Sie zuerst die Einstellungen als Projekt ab."});
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_FALSE(crontab.exists());
}

TEST_F(ScheduledTaskTest, AnExistingTaskIsQuestionedVerbatim)
{
    crontab.setTable(foreign + existingLine() + "\n");
    frontEnd.answer = IDCANCEL;
    CreateScheduledTask(editor);
    // The question separates its lines with carriage returns (code 13), not line feeds.
    const QChar cr(13);
    ASSERT_EQ(frontEnd.questions.size(), 1);
    EXPECT_EQ(frontEnd.questions[0],
              QStringLiteral("Es existiert bereits ein Task mit dem Namen \"Tralvisync - Nacht\". Wollen Sie den "
                             "bestehen Task bearbeiten?")
                  + cr + cr + "Wählen Sie \"Ja\", um den bestehenden Task zu bearbeiten." + cr
                  + "Wählen Sie \"Nein\", um den bestehenden Task zu löschen und einen neuen Task mit dem Namen "
                    "\"Tralvisync - Nacht\" anzulegen."
                  + cr + "Wählen Sie \"Abbrechen\" um den Vorgang abzubrechen.");
    // Cancel: no dialog, no change.
    EXPECT_TRUE(edited.isEmpty());
    // With Cancel, the table is neither read back in a different form nor rewritten.
    EXPECT_EQ(crontab.table(), foreign + existingLine() + "\n");
}

TEST_F(ScheduledTaskTest, YesEditsOnlyTheScheduleOfTheExistingTask)
{
    crontab.setTable(existingLine() + "\n" + foreign);
    frontEnd.answer = IDYES;
    editorSetsSchedule = TaskSchedule{22, 45, 0x3E};
    CreateScheduledTask(editor);
    ASSERT_EQ(edited.size(), 1);
    // The editor is shown the existing schedule (01:15, all days), not the current minute.
    EXPECT_EQ(edited[0].schedule, (TaskSchedule{1, 15, AllDays}));
    // Only the time fields change: 22:45 on 0x3E gives "45 22 * * 1,2,3,4,5". The old program path
    // stays in the command, and the line keeps its place before the foreign lines.
    const QByteArray expected = QByteArray(existingLine()).replace("15 1 * * *", "45 22 * * 1,2,3,4,5");
    // No reminder, since nothing new was made; the line written is confirmed.
    EXPECT_EQ(frontEnd.messages, QStringList{QStringLiteral("Der Task wurde in Ihre crontab eingetragen:\n")
                                             + QString::fromUtf8(expected)});
    EXPECT_EQ(crontab.table(), expected + "\n" + foreign);
    EXPECT_TRUE(expected.contains(oldProgram.toUtf8()));
}

TEST_F(ScheduledTaskTest, YesThenCancelLeavesTheCrontabAsItWas)
{
    crontab.setTable(existingLine() + "\n" + foreign);
    frontEnd.answer = IDYES;
    editorConfirms = false;
    // Any write attempt would fail with a message, so an empty message list proves that nothing
    // was written.
    crontab.refuseWrites("darf nicht geschrieben werden");
    CreateScheduledTask(editor);
    EXPECT_EQ(edited.size(), 1);
    EXPECT_TRUE(frontEnd.messages.isEmpty());
    EXPECT_EQ(crontab.table(), existingLine() + "\n" + foreign);
}

TEST_F(ScheduledTaskTest, NoReplacesTheExistingTaskWithANewOne)
{
    crontab.setTable(foreign + existingLine() + "\n");
    frontEnd.answer = IDNO;
    CreateScheduledTask(editor);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(frontEnd.messages, (QStringList{reminder, confirmation(edited[0])}));
    EXPECT_EQ(crontab.table(), foreign + TaskLine(edited[0]).toUtf8() + "\n");
}

TEST_F(ScheduledTaskTest, NoThenCancelLeavesNoTaskOfTheName)
{
    crontab.setTable(foreign + existingLine() + "\n");
    frontEnd.answer = IDNO;
    editorConfirms = false;
    CreateScheduledTask(editor);
    // No first deletes the existing line; cancelling the new task afterwards leaves neither.
    EXPECT_EQ(crontab.table(), foreign);
}

TEST_F(ScheduledTaskTest, ACrontabThatCannotBeUsedIsReported)
{
    crontab.refuseWrites("crontab: Zugriff verweigert");
    CreateScheduledTask(editor);
    // The reminder comes first; the second message must carry the crontab's standard error text.
    ASSERT_EQ(frontEnd.messages.size(), 2);
    EXPECT_TRUE(frontEnd.messages[1].contains("crontab: Zugriff verweigert")) << frontEnd.messages[1].toStdString();
    EXPECT_FALSE(crontab.exists());

    frontEnd.messages.clear();
    // With no crontab program at all, the failure comes before the reminder, so only the single
    // error message naming cron remains.
    ScopedVariable missing("TRALVISYNC_CRONTAB", "/nonexistent/crontab");
    CreateScheduledTask(editor);
    ASSERT_EQ(frontEnd.messages.size(), 1);
    EXPECT_TRUE(frontEnd.messages[0].contains("cron")) << frontEnd.messages[0].toStdString();
}

TEST_F(ScheduledTaskTest, AProjectPathRoundTripsThroughCronsCommandLine)
{
    QTemporaryDir directory;
    // A program that prints its arguments, each ended by a NUL byte, in a
    // directory whose name needs quoting too.
    QDir(directory.path()).mkpath("Programme mit 'Blanks'");
    const QString program = directory.filePath("Programme mit 'Blanks'/zeige argumente");
    // Printing each argument ended by a NUL separates the arguments without doubt, even when they
    // contain blanks or line breaks.
    WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);

    const QStringList projects = {
        "/srv/Jobs mit Blanks/it's \"quoted\" 100% fertig.prj",
        "/srv/jobs/a\\%b %% $HOME `id` ; x.prj",
        "/srv/jobs/ende mit backslash\\",
    };
    for (const QString& project : projects) {
        const std::optional<ScheduledTask> task = NewTask(program, project, QTime(2, 30));
        ASSERT_TRUE(task);
        const QByteArray output = RunLikeCron(TaskLine(*task));
        // The exact bytes prove that cron's percent handling and sh's quoting give back /AUTO and
        // "/P:" plus the path, unchanged.
        EXPECT_EQ(QString::fromUtf8(output), QStringLiteral("/AUTO") + QChar(0) + "/P:" + project + QChar(0)) << project.toStdString();
    }
    // A line break cannot be carried in one crontab line, so NewTask refuses such a path.
    EXPECT_FALSE(NewTask(program, "/srv/zwei\nZeilen.prj", QTime(2, 30)));
}
}
