#pragma once

#include <QString>
#include <QWidget>

class ElidedLine;
class QLabel;
class QPushButton;

// The current project's task in the user's crontab, shown under the task
// bar item that makes it: when it runs, its line, and "Task entfernen". A
// project without a file name can have no task, and says so.
class TaskStatus : public QWidget {
    Q_OBJECT
public:
    explicit TaskStatus(QWidget* parent);

    // Reads the crontab afresh for the current project.
    void refresh();
    // Reads it when the project's file is another than the one shown (a
    // project loaded, saved under a new name or made new), except in an
    // unattended run.
    void followProject();

    // The controls Tab reaches, in order.
    QList<QWidget*> controls() const;

private:
    void showTask(const QString& line);
    void removeTask();

    QLabel* m_schedule;
    ElidedLine* m_line;
    QPushButton* m_remove;
    QString m_shownProject;
    bool m_shown = false;
};
