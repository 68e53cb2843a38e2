/*
 * Builds a dialog with a time field and seven day boxes from a task's schedule, and shows the
 * command and the crontab's user read-only. Each box is stored at its cron day number, so
 * schedule() reads them back Sunday first as bits 0 to 6, while the row shows them Monday first.
 * Every toggle re-runs enableOk, which keeps OK off while no day is set. edit() writes the
 * schedule into the task only when the dialog is accepted.
 */
#include "ui/TaskEditDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include <pwd.h>
#include <unistd.h>

namespace {
// The days in German order, Monday first, with cron's numbers.
struct Day {
    int number;
    const char* name;
    const char* label;
};
constexpr Day weekDays[] = {{1, "chkMonday", "Mo"},   {2, "chkTuesday", "Di"}, {3, "chkWednesday", "Mi"},
                            {4, "chkThursday", "Do"}, {5, "chkFriday", "Fr"},  {6, "chkSaturday", "Sa"},
                            {0, "chkSunday", "So"}};

// The account whose crontab gets the task, as the system knows it: $USER
// may be unset or name someone else (after su).
QString currentUser()
{
    // getpwuid gives the name of the effective user; when the system has no entry for that uid,
    // the number itself is shown.
    if (const passwd* account = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(::geteuid());
}
}

TaskEditDialog::TaskEditDialog(QWidget* parent, const ScheduledTask& task) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTaskEdit"));
    setWindowTitle(task.name);

    m_time = new QTimeEdit(QTime(task.schedule.hour, task.schedule.minute), this);
    m_time->setObjectName(QStringLiteral("edStartTime"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));

    auto* days = new QHBoxLayout;
    for (const Day& day : weekDays) {
        auto* box = new QCheckBox(QString::fromLatin1(day.label), this);
        box->setObjectName(QString::fromLatin1(day.name));
        // Bit n of days stands for cron day n; for example, Wednesday is bit 3, mask 8.
        box->setChecked(task.schedule.days & (1u << day.number));
        connect(box, &QCheckBox::toggled, this, &TaskEditDialog::enableOk);
        days->addWidget(box);
        // Indexed by cron number, not by place in the row, so m_days[0] is Sunday's box although
        // it is added last.
        m_days[day.number] = box;
    }

    auto* command = new QLineEdit(task.command, this);
    command->setObjectName(QStringLiteral("edCommand"));
    command->setReadOnly(true);
    command->setCursorPosition(0);
    auto* user = new QLineEdit(currentUser(), this);
    user->setObjectName(QStringLiteral("edUser"));
    user->setReadOnly(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Uhrzeit:"), m_time);
    form->addRow(QStringLiteral("Wochentage:"), days);
    form->addRow(QStringLiteral("Benutzer:"), user);
    form->addRow(QStringLiteral("Befehl:"), command);
    form->addRow(buttons);
    resize(640, sizeHint().height());
    // Sets OK for the starting schedule, since the boxes were checked before toggled was
    // connected.
    enableOk();
}

// A schedule without a day would never run.
void TaskEditDialog::enableOk()
{
    m_ok->setEnabled(schedule().days != 0);
}

TaskSchedule TaskEditDialog::schedule() const
{
    // Days start at zero and the loop ORs in bit `day` for each checked box; Monday and Friday
    // give 2 | 32 = 34.
    TaskSchedule schedule{m_time->time().hour(), m_time->time().minute(), 0};
    for (int day = 0; day < 7; ++day)
        if (m_days[day]->isChecked())
            schedule.days |= quint8(1u << day);
    return schedule;
}

bool TaskEditDialog::edit(QWidget* parent, ScheduledTask& task)
{
    TaskEditDialog dialog(parent, task);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    task.schedule = dialog.schedule();
    return true;
}
