/*
 * Checks before Qt starts whether the display named in the environment can be reached.
 * CanOpenDisplay picks the test from QT_QPA_PLATFORM: an X connection through xcb, or a connect to
 * the Wayland socket. NamedDisplay lists the variables that are set, for a message.
 */
#include "ui/DisplayProbe.h"

#include <QByteArray>
#include <QStringList>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
bool xServerAnswers()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return false;
    // xcb_connect returns a connection object even when it fails, so the error is read from it and
    // it is always disconnected.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool waylandAnswers()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    // A name without a leading slash is relative to XDG_RUNTIME_DIR.
    const QByteArray path = name.startsWith('/') ? name : qgetenv("XDG_RUNTIME_DIR") + '/' + name;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for the closing zero that the zero-initialised address supplies.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}
}

bool CanOpenDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("xcb"))
        return xServerAnswers();
    if (platform.startsWith("wayland"))
        return waylandAnswers();
    if (!platform.isEmpty())
        return true;
    // With no platform chosen, either answering server is enough.
    return xServerAnswers() || waylandAnswers();
}

QString NamedDisplay()
{
    QStringList named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            named.append(QStringLiteral("%1=\"%2\"").arg(QLatin1String(variable), qEnvironmentVariable(variable)));
    return named.isEmpty() ? QStringLiteral("weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt")
                           : named.join(QStringLiteral(", "));
}
