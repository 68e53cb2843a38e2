#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Cron's numbering of the days of the week: bit 0 Sunday to bit 6 Saturday.
inline constexpr quint8 AllDays = 0x7F;

// When a task runs: at one time of day on the chosen days of the week.
struct TaskSchedule {
    int hour = 0;
    int minute = 0;
    quint8 days = AllDays;

    bool operator==(const TaskSchedule&) const = default;
};

// One task of ours: a crontab line whose comment is "# " and the task name.
struct ScheduledTask {
    QString name;
    TaskSchedule schedule;
    // The line after its five time fields: the command as cron reads it and
    // the marker comment.
    QString command;
};

// The text cron reads for a shell command: every "%" (which cron would turn
// into a line break) becomes '\%', which cron turns back into a "%" outside
// the shell's single quotes. So the text must have each "%" inside single
// quotes, or in a comment.
QString CronEscape(const QString& text);

// The marker comment of a task.
QString TaskMarker(const QString& name);
// The crontab line of a task.
QString TaskLine(const ScheduledTask& task);

// A crontab as text. The lines of our tasks are recognised by their marker
// comment; every other byte is kept as it was.
class CronTable {
public:
    explicit CronTable(const QByteArray& text);
    QByteArray text() const;

    // The first task of that name.
    std::optional<ScheduledTask> find(const QString& name) const;
    // The task in place of the first line of its name (further lines of the
    // name go); appended when there is none.
    void put(const ScheduledTask& task);
    // Removes every line of the task; answers the lines removed.
    QStringList remove(const QString& name);

private:
    qsizetype indexOf(const QString& name, qsizetype from = 0) const;

    // The text split at its line feeds; the last element is what follows the
    // last line feed (empty for a text that ends with one).
    QList<QByteArray> m_lines;
};
