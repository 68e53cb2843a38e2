#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The SASL mechanisms the SMTP client can authenticate with.
enum class SaslMechanism { CramSha1, CramMd5, Skey, Otp, Anonymous, External, Login, Plain };

struct SaslCredentials {
    QString username;
    QString password;
};

// The name in the server's AUTH list and in the AUTH command ("CRAM-MD5").
QByteArray SaslMechanismName(SaslMechanism mechanism);
// All but ANONYMOUS and EXTERNAL need credentials, so they need a user name.
bool IsSaslMechanismUsable(SaslMechanism mechanism, const SaslCredentials& credentials);

// The response sent with the AUTH command, or none when the mechanism waits
// for the server's first challenge.
std::optional<QByteArray> SaslInitialResponse(SaslMechanism mechanism, const SaslCredentials& credentials);
// The answer to the `step`-th decoded challenge (0 first); none when the
// challenge cannot be answered, which cancels the exchange.
std::optional<QByteArray> SaslResponse(SaslMechanism mechanism, const SaslCredentials& credentials,
                                       const QByteArray& challenge, int step);

// The one-time password of RFC 2289 for sequence number `sequence`: 64 bits
// as 16 hexadecimal digits. `algorithm` is "md4", "md5" or "sha1"; empty for
// an algorithm it does not know.
QByteArray OneTimePassword(const QByteArray& algorithm, const QString& passPhrase,
                           const QByteArray& seed, int sequence);
