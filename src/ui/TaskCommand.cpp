/*
 * Passes the overload a callback that lets TaskEditDialog edit the task's schedule.
 */
#include "ui/TaskCommand.h"

#include "ui/TaskEditDialog.h"
#include "update/ScheduledTask.h"

void CreateScheduledTask(QWidget* window)
{
    CreateScheduledTask([window](ScheduledTask& task) { return TaskEditDialog::edit(window, task); });
}
