#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// While a job (its copy runs and its mail) or the update check runs, the
// window processes events, so every handler could run nested inside it.
// Whatever would start a second job or change the project that the job reads
// at every pass is disabled for that time; the stop image and closing the
// window stay. The controls get back the enabled state they had.
class BusyLock {
public:
    explicit BusyLock(const QList<QWidget*>& controls);
    ~BusyLock();
    BusyLock(const BusyLock&) = delete;
    BusyLock& operator=(const BusyLock&) = delete;

    // Whether the window is busy now.
    static bool active();

private:
    struct Locked {
        QPointer<QWidget> control;
        bool wasEnabled;
    };
    QList<Locked> m_locked;
};
