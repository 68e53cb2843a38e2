#pragma once
// A port on 127.0.0.1 where nothing listens, for tests of a refused connection.

#include <QHostAddress>
#include <QTcpServer>

// The port a server just held and gave up; 0 when none could be taken.
inline quint16 ClosedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
