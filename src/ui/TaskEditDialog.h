#pragma once

#include "update/CronTable.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QTimeEdit;

// The schedule of a crontab task: time of day and days of the week; the
// command cron runs is shown read-only.
class TaskEditDialog : public QDialog {
    Q_OBJECT
public:
    TaskEditDialog(QWidget* parent, const ScheduledTask& task);

    // The schedule as set in the dialog.
    TaskSchedule schedule() const;

    // Shows the dialog for the task; on OK the task takes its schedule.
    static bool edit(QWidget* parent, ScheduledTask& task);

private:
    void enableOk();

    QTimeEdit* m_time;
    std::array<QCheckBox*, 7> m_days; // Sunday first, as cron counts
    class QPushButton* m_ok;
};
