#pragma once

class QWidget;

// The window's "&Projekt als Tralvisync-Task anlegen": the current project as
// a task of the user's crontab, its schedule set in a dialog over `window`.
void CreateScheduledTask(QWidget* window);
