/*
 * Maps Qt socket and certificate errors onto fixed German sentences. SocketErrorText handles one
 * socket error, while SslErrorsText turns a list of certificate errors into one line through the
 * per-error sslErrorText.
 */
#include "mail/NetworkErrorText.h"

#include <QStringList>

QString SocketErrorText(QAbstractSocket::SocketError error, const QString& host)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Die Gegenstelle hat die Verbindung abgewiesen.");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("Die Gegenstelle hat die Verbindung geschlossen.");
    case QAbstractSocket::HostNotFoundError:
        // The host name appears only for a failed lookup, where it is the name that could not be
        // found.
        return QStringLiteral("Der Rechner \"%1\" wurde nicht gefunden.").arg(host);
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("Der Zugriff auf das Netzwerk wurde verweigert.");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("Dem System fehlen die Mittel für eine weitere Verbindung.");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Die Verbindung hat nicht rechtzeitig geantwortet.");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("Das Netzwerk ist nicht erreichbar.");
    case QAbstractSocket::SslHandshakeFailedError:
        return QStringLiteral("Der TLS-Handshake ist fehlgeschlagen.");
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QStringLiteral("Die TLS-Bibliothek meldet einen Fehler.");
    // Any other value falls back to a sentence with its enum value, so every input gets some text.
    default:
        return QStringLiteral("Netzwerkfehler (Nummer %1).").arg(int(error));
    }
}

namespace {
QString sslErrorText(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        return QStringLiteral("Das Zertifikat gilt nicht für diesen Rechnernamen.");
    // Both self-signed cases share one sentence, as do the three issuer cases, so several errors
    // of one kind can produce the same text.
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return QStringLiteral("Das Zertifikat ist selbst signiert und nicht vertrauenswürdig.");
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
        return QStringLiteral("Der Aussteller des Zertifikats ist nicht vertrauenswürdig.");
    case QSslError::CertificateExpired:
        return QStringLiteral("Das Zertifikat ist abgelaufen.");
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("Das Zertifikat ist noch nicht gültig.");
    case QSslError::CertificateRevoked:
        return QStringLiteral("Das Zertifikat wurde widerrufen.");
    case QSslError::NoPeerCertificate:
        return QStringLiteral("Die Gegenstelle hat kein Zertifikat vorgelegt.");
    default:
        // Unlisted certificate errors are reported with their numeric QSslError code.
        return QStringLiteral("Das Zertifikat wurde abgelehnt (Fehler %1).").arg(int(error.error()));
    }
}
}

QString SslErrorsText(const QList<QSslError>& errors)
{
    QStringList texts;
    for (const QSslError& error : errors)
        texts.append(sslErrorText(error));
    // Errors that map to the same sentence, such as a self-signed certificate reported both alone
    // and in its chain, leave one copy in the order of first appearance. An empty list yields an
    // empty string.
    texts.removeDuplicates();
    return texts.join(QStringLiteral("; "));
}
