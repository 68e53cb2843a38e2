#include "update/CronTable.h"

#include <gtest/gtest.h>

namespace {
ScheduledTask task(const QString& name, int hour, int minute, quint8 days = AllDays)
{
    return {name, {hour, minute, days}, QStringLiteral("'/opt/t' /AUTO '/P:/j/x.prj' ") + TaskMarker(name)};
}

TEST(CronTable, WritesTheScheduleAsCronFields)
{
    const struct {
        quint8 days;
        const char* field;
    } cases[] = {{AllDays, "*"}, {0x3E, "1,2,3,4,5"}, {0x41, "0,6"}, {0x01, "0"}};
    for (const auto& c : cases) {
        const ScheduledTask t = task("Tralvisync - Nacht", 2, 5, c.days);
        EXPECT_EQ(TaskLine(t), QStringLiteral("5 2 * * %1 ").arg(c.field) + t.command);
        // And reads it back.
        CronTable table{QByteArray()};
        table.put(t);
        EXPECT_EQ(table.find(t.name)->schedule, t.schedule) << c.field;
    }
}

TEST(CronTable, ReadsTheDayListsCronAccepts)
{
    const struct {
        const char* field;
        quint8 days;
    } cases[] = {{"1-5", 0x3E}, {"7", 0x01}, {"0,3-4", 0x19}, {"mon", AllDays}, {"5-1", AllDays}, {"*/2", AllDays}};
    for (const auto& c : cases) {
        CronTable table(QByteArray("30 4 * * ") + c.field + " cmd # Tralvisync - A\n");
        const auto found = table.find("Tralvisync - A");
        ASSERT_TRUE(found) << c.field;
        EXPECT_EQ(found->schedule, (TaskSchedule{4, 30, c.days})) << c.field;
        EXPECT_EQ(found->command, "cmd # Tralvisync - A");
    }
    // A time nickname is one field: the command after it is kept whole.
    const auto nickname = CronTable("@reboot /opt/start --now # Tralvisync - A\n").find("Tralvisync - A");
    ASSERT_TRUE(nickname);
    EXPECT_EQ(nickname->command, "/opt/start --now # Tralvisync - A");
}

TEST(CronTable, KnowsATaskOnlyByItsWholeMarkerOnAJobLine)
{
    const QByteArray text = "# Tralvisync - A\n"                          // a comment line, no job
                            "1 1 * * * run # Tralvisync - AB\n"           // another name
                            "1 1 * * * run '# Tralvisync - A'\n"          // quoted, no comment
                            "1 1 * * * run # Tralvisync - X # Tralvisync - A\n"; // another name again
    const CronTable table(text);
    EXPECT_FALSE(table.find("Tralvisync - A"));
    EXPECT_TRUE(table.find("Tralvisync - AB"));
    EXPECT_TRUE(table.find("Tralvisync - X # Tralvisync - A"));
}

TEST(CronTable, KeepsEveryForeignByte)
{
    const QByteArray foreign = "SHELL=/bin/sh\r\n"
                               "# m h dom mon dow command\n"
                               "\n"
                               "*/5 * * * * /usr/bin/fetch --quiet 2>&1 | logger \xff\xfe\n"
                               "@reboot /opt/start # Tralvisync - Nacht-Kopie\n";
    CronTable table(foreign);
    EXPECT_EQ(table.text(), foreign);
    table.put(task("Tralvisync - Nacht", 2, 0));
    EXPECT_TRUE(table.text().startsWith(foreign));
    table.put(task("Tralvisync - Nacht", 3, 0));
    EXPECT_EQ(table.text(), foreign + TaskLine(task("Tralvisync - Nacht", 3, 0)).toUtf8() + "\n");
    EXPECT_EQ(table.remove("Tralvisync - Nacht").size(), 1);
    EXPECT_EQ(table.text(), foreign);
}

TEST(CronTable, EndsTheLastLineBeforeAddingAndDropsDuplicates)
{
    CronTable table("MAILTO=ich");
    table.put(task("Tralvisync - A", 1, 2));
    EXPECT_EQ(table.text(), "MAILTO=ich\n" + TaskLine(task("Tralvisync - A", 1, 2)).toUtf8() + "\n");

    const QByteArray line = TaskLine(task("Tralvisync - A", 1, 2)).toUtf8();
    CronTable twice("x\n" + line + "\ny\n" + line + "\n");
    twice.put(task("Tralvisync - A", 9, 9));
    EXPECT_EQ(twice.text(), "x\n" + TaskLine(task("Tralvisync - A", 9, 9)).toUtf8() + "\ny\n");
}

TEST(CronEscape, PutsEveryPercentSignOutsideTheQuotesEscaped)
{
    EXPECT_EQ(CronEscape("'/P:/a 100%.prj'"), "'/P:/a 100'\\%'.prj'");
    EXPECT_EQ(CronEscape("no sign"), "no sign");
    EXPECT_EQ(TaskMarker("Tralvisync - 50%"), "# Tralvisync - 50'\\%'");
}
}
