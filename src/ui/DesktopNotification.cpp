#include "ui/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

void NotifyDesktop(const QString& summary, const QString& body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, no notification to replace, the program's icon, summary,
    // body, no actions, no hints, the server's own time-out.
    notify << QStringLiteral("Tralvisync") << uint(0) << QStringLiteral("de.sorbellin.Tralvisync") << summary << body
           << QStringList() << QVariantMap() << int(-1);
    bus.send(notify);
}
