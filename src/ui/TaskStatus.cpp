#include "ui/TaskStatus.h"

#include "support/AppState.h"
#include "support/TextCompare.h"
#include "ui/ElidedLine.h"
#include "update/CronTable.h"
#include "update/ScheduledTask.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {
// Monday first, as a German calendar has it; cron counts from Sunday (bit 0).
const char* const DayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

QString scheduleText(const TaskSchedule& schedule)
{
    const QString time = QStringLiteral("%1:%2").arg(schedule.hour, 2, 10, QLatin1Char('0')).arg(schedule.minute, 2, 10,
                                                                                                 QLatin1Char('0'));
    if ((schedule.days & AllDays) == AllDays)
        return QStringLiteral("Task: täglich um %1").arg(time);
    QStringList days;
    for (int day = 0; day < 7; ++day)
        if (schedule.days & (1u << ((day + 1) % 7)))
            days.append(QString::fromLatin1(DayNames[day]));
    return QStringLiteral("Task: %1 um %2").arg(days.join(QStringLiteral(", ")), time);
}
} // namespace

TaskStatus::TaskStatus(QWidget* parent)
    : QWidget(parent), m_schedule(new QLabel(this)), m_line(new ElidedLine(this)),
      // Every letter of it is taken by a mnemonic that shows at the same
      // time; Tab reaches it.
      m_remove(new QPushButton(QStringLiteral("Task entfernen"), this))
{
    setObjectName(QStringLiteral("taskStatus"));
    m_schedule->setObjectName(QStringLiteral("lbTaskSchedule"));
    m_schedule->setWordWrap(true);
    m_line->setObjectName(QStringLiteral("edTaskLine"));
    m_line->setFrame(false);
    m_line->setStyleSheet(QStringLiteral("background: transparent;"));
    m_remove->setObjectName(QStringLiteral("barItemRemoveTask"));
    m_remove->setFlat(true);
    m_remove->setStyleSheet(QStringLiteral("text-align: left; padding: 2px;"));
    // Indented under the item that makes the task.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 0, 0, 2);
    layout->setSpacing(0);
    layout->addWidget(m_schedule);
    layout->addWidget(m_line);
    layout->addWidget(m_remove);
    connect(m_remove, &QPushButton::clicked, this, &TaskStatus::removeTask);
    followProject();
}

QList<QWidget*> TaskStatus::controls() const
{
    return {m_line, m_remove};
}

// An unattended run has no use for it, and a crontab command that hangs
// would hold up its job.
void TaskStatus::followProject()
{
    if (!appState().AutoMode && (!m_shown || appState().ProjectFile != m_shownProject))
        refresh();
}

void TaskStatus::refresh()
{
    m_shown = true;
    m_shownProject = appState().ProjectFile;
    showTask(QString());
    if (TrimText(m_shownProject).isEmpty()) {
        m_schedule->setText(QStringLiteral("Für einen Task muss das Projekt gespeichert sein."));
        return;
    }
    std::optional<QString> line;
    QString error;
    if (!FindTaskLine(m_shownProject, line, error))
        m_schedule->setText(QStringLiteral("Ob ein Task angelegt ist, ließ sich nicht feststellen. ") + error);
    else if (!line)
        m_schedule->setText(QStringLiteral("Für dieses Projekt ist kein Task angelegt."));
    else
        showTask(*line);
}

// An empty line: no task to show.
void TaskStatus::showTask(const QString& line)
{
    m_line->setVisible(!line.isEmpty());
    m_remove->setVisible(!line.isEmpty());
    m_line->setWholeText(line.trimmed());
    if (line.isEmpty())
        return;
    // A schedule written by hand that says more than a time on some days
    // is read from the line itself.
    const std::optional<TaskSchedule> schedule = PlainSchedule(line);
    m_schedule->setText(schedule ? scheduleText(*schedule) : QStringLiteral("Task: Zeitplan siehe Zeile"));
}

void TaskStatus::removeTask()
{
    RemoveScheduledTask(m_line->wholeText());
    refresh();
}
