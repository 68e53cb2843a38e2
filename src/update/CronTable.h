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

// One task of ours: a crontab line that runs the program with "/AUTO" and
// the project's absolute path, with the task name as its comment.
struct ScheduledTask {
    QString name;
    TaskSchedule schedule;
    // The line after its five time fields: the command as cron reads it and
    // the marker comment.
    QString command;
    // The project's absolute path, which makes the line this task's.
    QString project;
};

// Whose task a crontab line is: a job line (time fields or a nickname) whose
// command, as cron and the shell read it, is exactly a program of the file
// name `programName` (wherever it is installed), "/AUTO" and "/P:" with the
// project's absolute path. The marker comment is for the reader and never
// decides: a foreign line that happens to end in it stays foreign.
struct TaskOwner {
    QString programName;
    QString project;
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
// When a crontab line runs, if its time fields say no more than a time of
// day on days of the week (as the program writes them); none for a nickname
// ("@reboot"), steps, lists of hours or a day of the month.
std::optional<TaskSchedule> PlainSchedule(const QString& line);

// A crontab as text. Every line that is not the task's is kept byte for byte.
class CronTable {
public:
    explicit CronTable(const QByteArray& text);
    QByteArray text() const;

    // The first task of the owner.
    std::optional<ScheduledTask> find(const TaskOwner& owner) const;
    // That task's line as the crontab holds it.
    std::optional<QString> findLine(const TaskOwner& owner) const;
    // The task in place of the owner's first line (further lines of the
    // owner go); appended when there is none.
    void put(const TaskOwner& owner, const ScheduledTask& task);
    // Removes every line of the owner; answers the lines removed.
    QStringList remove(const TaskOwner& owner);

private:
    qsizetype indexOf(const TaskOwner& owner, qsizetype from = 0) const;

    // The text split at its line feeds; the last element is what follows the
    // last line feed (empty for a text that ends with one).
    QList<QByteArray> m_lines;
};

// The words of a crontab command as cron and sh take them: the text up to
// the first unescaped "%" with "\%" made "%", split at blanks outside quotes,
// quotes and backslashes taken off, up to a comment. None when the text holds
// anything beyond plain words (an unquoted operator or expansion such as ;
// | & < > ( ) $ ` or an unclosed quote), which no task of ours does.
std::optional<QStringList> CommandWords(const QString& command);
