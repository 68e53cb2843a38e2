#pragma once

#include <QString>

// A notification of the desktop (the freedesktop notification service on the
// session bus), sent without waiting for an answer. Without a session bus
// nothing happens and nothing is reported.
void NotifyDesktop(const QString& summary, const QString& body);
