/*
 * Tests CronTable, the parser and editor of crontab text, together with the free functions
 * TaskLine, CronEscape and TaskMarker that build a task's line. The table is made from raw bytes,
 * queried with find(owner), changed with put and remove, and written back with text(). The tests
 * check several things: a schedule written as cron fields reads back the same; a task is
 * recognised only by the command it runs; lines that do not belong to the owner keep every byte;
 * and a project path carrying shell or cron metacharacters round-trips.
 */
#include "update/CronTable.h"
#include "update/ScheduledTask.h"

#include <gtest/gtest.h>

namespace {
// The owner that every helper and most tests use: a program name and the full path of a project
// file, which find, put and remove match lines against.
const TaskOwner owner{QStringLiteral("tralvisync"), QStringLiteral("/j/x.prj")};

// Builds the task a user would get for this project at hour:minute, then overwrites only its day
// mask so that each case can pick its days.
ScheduledTask task(const QString& project, int hour, int minute, quint8 days = AllDays)
{
    // NewTask answers an optional; it is dereferenced unchecked, which holds only because none of
    // the paths used with this helper contain a line break.
    ScheduledTask made = *NewTask(QStringLiteral("/opt/t/tralvisync"), project, QTime(hour, minute));
    made.schedule.days = days;
    return made;
}

// The same task, for the default owner's project.
ScheduledTask task(int hour, int minute, quint8 days = AllDays)
{
    return task(owner.project, hour, minute, days);
}

TEST(CronTable, WritesTheScheduleAsCronFields)
{
    const struct {
        quint8 days;
        const char* field;
    } cases[] = {{AllDays, "*"}, {0x3E, "1,2,3,4,5"}, {0x41, "0,6"}, {0x01, "0"}};
    for (const auto& c : cases) {
        const ScheduledTask t = task(2, 5, c.days);
        // A task at 02:05 is written as minute, hour, two stars for day of month and month, then
        // the day field and the command: "5 2 * * <days> <command>".
        EXPECT_EQ(TaskLine(t), QStringLiteral("5 2 * * %1 ").arg(c.field) + t.command);
        // And reads it back.
        CronTable table{QByteArray()};
        // An empty table plus put, then find, must give back the same schedule, so writing and
        // reading agree for each day field.
        table.put(owner, t);
        EXPECT_EQ(table.find(owner)->schedule, t.schedule) << c.field;
    }
}

TEST(CronTable, ReadsTheDayListsCronAccepts)
{
    const QByteArray command = "'/opt/t/tralvisync' /AUTO '/P:/j/x.prj' # Tralvisync - x";
    const struct {
        const char* field;
        quint8 days;
    } cases[] = {{"1-5", 0x3E}, {"7", 0x01}, {"0,3-4", 0x19}, {"mon", AllDays}, {"5-1", AllDays}, {"*/2", AllDays}};
    for (const auto& c : cases) {
        // The line ends in a newline, and its command carries the marker comment, which must stay
        // part of the command text that is read.
        CronTable table(QByteArray("30 4 * * ") + c.field + " " + command + "\n");
        const auto found = table.find(owner);
        ASSERT_TRUE(found) << c.field;
        EXPECT_EQ(found->schedule, (TaskSchedule{4, 30, c.days})) << c.field;
        EXPECT_EQ(found->command, QString::fromUtf8(command));
        EXPECT_EQ(found->project, owner.project);
    }
    // A time nickname is one field: the command after it is kept whole.
    const auto nickname = CronTable("@reboot " + command + "\n").find(owner);
    ASSERT_TRUE(nickname);
    EXPECT_EQ(nickname->command, QString::fromUtf8(command));
}

// A line is the project's task only when cron would run this program with
// /AUTO and exactly this project, and at most the overrides a task is made
// with; the marker comment never decides.
TEST(CronTable, KnowsATaskByWhatItRunsNeverByItsMarker)
{
    const struct {
        const char* line;
        bool ours;
    } cases[] = {
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj' # Tralvisync - x", true},
        {"5 2 * * * /usr/lib/tralvisync/tralvisync /auto /p:/j/x.prj", true},
        {"@daily \"/opt/t/tralvisync\" \"/P:/j/x.prj\" /AUTO", true},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/a'\\%'b.prj'", false}, // another project: /j/a%b.prj
        {"MAILTO=admin@example.org # Tralvisync - x", false},
        {"# 5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj'", false},
        {"5 2 * * * /usr/bin/sichern /AUTO '/P:/j/x.prj' # Tralvisync - x", false},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/k/x.prj' # Tralvisync - x", false},
        {"5 2 * * * '/opt/t/tralvisync' '/P:/j/x.prj' # Tralvisync - x", false},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj.alt'", false},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj'; rm -f /j/y", false},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj' > /tmp/log 2>&1", false},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj' '/S:/an ders' /b:Bericht", true}, // its overrides
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj' /S:/anders /RESETFORM", false},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj' '/P:/j/y.prj'", false},
        {"5 2 * * * echo '/opt/t/tralvisync' /AUTO '/P:/j/x.prj'", false},
        {"5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/x.prj", false}, // unclosed quote
        {"5 2 * * * '/opt/t/tralvisync' /AUTO \"/P:$HOME/x.prj\"", false},
    };
    // Each case line is a whole table: lower-case options, another install directory of a program
    // with the owner's name, double quotes and a different argument order are all accepted. Shell
    // operators, redirections, a second /P:, an option outside the allowed overrides, a leading
    // echo, an unclosed quote and a variable to expand are all rejected.
    for (const auto& c : cases)
        EXPECT_EQ(CronTable(QByteArray(c.line) + "\n").find(owner).has_value(), c.ours) << c.line;

    // The owner of the project "/j/a%b.prj", which the line below spells with cron's "\%" between
    // two single-quoted parts.
    const TaskOwner percent{owner.programName, QStringLiteral("/j/a%b.prj")};
    EXPECT_TRUE(CronTable("5 2 * * * '/opt/t/tralvisync' /AUTO '/P:/j/a'\\%'b.prj'\n").find(percent));

    // Every path our own lines can carry reads back as that path.
    for (const QString& project : {QStringLiteral("/srv/Jobs mit Blanks/it's \"quoted\" 100% fertig.prj"),
                                   QStringLiteral("/srv/jobs/a\\%b %% $HOME `id` ; x.prj"),
                                   QStringLiteral("/srv/jobs/ende mit backslash\\")}) {
        const TaskOwner awkward{owner.programName, project};
        // Each awkward path is written by TaskLine and must be found again by an owner holding
        // exactly that path, so quoting and percent escaping are undone symmetrically.
        EXPECT_TRUE(CronTable(TaskLine(task(project, 1, 0)).toUtf8() + "\n").find(awkward)) << project.toStdString();
    }
}

TEST(CronTable, KeepsEveryForeignByte)
{
    // Covers a CR LF ending, an empty line, bytes that are not valid UTF-8, and marker comments on
    // lines that do not belong to the owner; none of these may be rewritten.
    const QByteArray foreign = "SHELL=/bin/sh\r\n"
                               "MAILTO=admin@example.org # Tralvisync - x\n"
                               "# m h dom mon dow command\n"
                               "\n"
                               "*/5 * * * * /usr/bin/fetch --quiet 2>&1 | logger \xff\xfe\n"
                               "@reboot /opt/start # Tralvisync - x\n";
    CronTable table(foreign);
    EXPECT_EQ(table.text(), foreign);
    table.put(owner, task(2, 0));
    // The first put only appends, so the original bytes stay an exact prefix.
    EXPECT_TRUE(table.text().startsWith(foreign));
    table.put(owner, task(3, 0));
    // A second put for the same owner replaces the line instead of adding another one.
    EXPECT_EQ(table.text(), foreign + TaskLine(task(3, 0)).toUtf8() + "\n");
    // remove answers what it took out: exactly one entry. After it, the table is byte-for-byte the
    // original.
    EXPECT_EQ(table.remove(owner).size(), 1);
    EXPECT_EQ(table.text(), foreign);
}

TEST(CronTable, EndsTheLastLineBeforeAddingAndDropsDuplicates)
{
    // The text has no final newline, so put must first end that line, or the task would be glued
    // onto "MAILTO=ich".
    CronTable table("MAILTO=ich");
    table.put(owner, task(1, 2));
    EXPECT_EQ(table.text(), "MAILTO=ich\n" + TaskLine(task(1, 2)).toUtf8() + "\n");

    const QByteArray line = TaskLine(task(1, 2)).toUtf8();
    // Two lines for the same owner: put rewrites the first in place with the new time (09:09) and
    // drops the second, while the lines in between stay.
    CronTable twice("x\n" + line + "\ny\n" + line + "\n");
    twice.put(owner, task(9, 9));
    EXPECT_EQ(twice.text(), "x\n" + TaskLine(task(9, 9)).toUtf8() + "\ny\n");
}

TEST(CronTable, ProjectsOfOneFileNameInTwoDirectoriesHaveATaskEach)
{
    // Same file name, different directory: a separate owner, because matching uses the whole
    // project path.
    const TaskOwner other{owner.programName, QStringLiteral("/k/x.prj")};
    CronTable table{QByteArray()};
    table.put(owner, task(1, 0));
    table.put(other, task(other.project, 2, 0));
    EXPECT_EQ(table.text(), TaskLine(task(1, 0)).toUtf8() + "\n" + TaskLine(task(other.project, 2, 0)).toUtf8() + "\n");
    EXPECT_EQ(table.remove(owner).size(), 1);
    EXPECT_EQ(table.text(), TaskLine(task(other.project, 2, 0)).toUtf8() + "\n");
}

TEST(CronEscape, PutsEveryPercentSignOutsideTheQuotesEscaped)
{
    // Each percent sign outside single quotes gets its quote closed, is written as \%, and the
    // quote is reopened. So "100%.prj" inside quotes becomes "100'\%'.prj".
    EXPECT_EQ(CronEscape("'/P:/a 100%.prj'"), "'/P:/a 100'\\%'.prj'");
    EXPECT_EQ(CronEscape("no sign"), "no sign");
    // The marker is a shell comment, yet cron cuts a line at an unescaped % before the shell sees
    // it, so the marker is escaped the same way.
    EXPECT_EQ(TaskMarker("Tralvisync - 50%"), "# Tralvisync - 50'\\%'");
}
}
