#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QSslError>
#include <QString>

// Qt's network errors as the user reads them, in German: Qt's own texts are
// English without the translations of a window.

// Why a connection to `host` failed or ended.
QString SocketErrorText(QAbstractSocket::SocketError error, const QString& host);

// Why a certificate was refused, one reason after the other, with "; ".
QString SslErrorsText(const QList<QSslError>& errors);
