#include "ui/BusyLock.h"

namespace {
int locks = 0;
}

BusyLock::BusyLock(const QList<QWidget*>& controls)
{
    ++locks;
    for (QWidget* control : controls) {
        // Its own state, not the one inherited from a disabled parent.
        m_locked.append({control, !control->testAttribute(Qt::WA_ForceDisabled)});
        control->setEnabled(false);
    }
}

BusyLock::~BusyLock()
{
    --locks;
    for (const Locked& locked : m_locked)
        if (locked.control)
            locked.control->setEnabled(locked.wasEnabled);
}

bool BusyLock::active()
{
    return locks > 0;
}
