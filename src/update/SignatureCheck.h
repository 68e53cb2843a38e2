#pragma once

#include <QByteArray>
#include <QString>

// The size of a detached Ed25519 signature as the vendor publishes it: the
// raw 64 bytes, as "openssl pkeyutl -sign -rawin" writes them.
inline constexpr qsizetype SignatureSize = 64;

// True when `signature` is the Ed25519 signature of the file's whole content
// under the public key (PEM). No key, a key of another kind, a signature of
// the wrong size or an unreadable file all answer false.
bool VerifyFileSignature(const QString& fileName, const QByteArray& signature, const QByteArray& publicKeyPem);
