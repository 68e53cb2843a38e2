/*
 * Computes SASL client messages without doing any I/O. SaslInitialResponse gives what goes with
 * the AUTH command, SaslResponse answers each decoded server challenge by step number, and
 * OneTimePassword implements the RFC 2289 hash chain used by OTP and SKEY. The caller keeps the
 * step count and encodes the bytes, and nullopt tells it to cancel. Helpers build the identity
 * prefix, the CRAM HMAC answer and the 64-bit fold of a digest.
 */
#include "mail/SaslMechanisms.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace {
// A challenge asking for more steps than any mechanism has is a broken server.
constexpr int HighestSequence = 10000;

// For MD4 and MD5 the 16-byte digest folds by XOR of its first and last 8 bytes. For SHA-1 the 20
// bytes are read as five big-endian words; word 0 is w0^w2^w4 and word 1 is w1^w3, each written
// lowest byte first, so the word 0x01020304 yields the bytes 04 03 02 01.
QByteArray fold(QCryptographicHash::Algorithm algorithm, const QByteArray& digest)
{
    QByteArray folded(8, '\0');
    if (algorithm != QCryptographicHash::Sha1) {
        for (int i = 0; i < 8; ++i)
            folded[i] = char(digest[i] ^ digest[i + 8]);
        return folded;
    }
    // RFC 2289 folds SHA-1 as five 32-bit words and emits the two words
    // that remain in little-endian byte order.
    auto word = [&](int index) {
        return quint32(quint8(digest[4 * index])) << 24 | quint32(quint8(digest[4 * index + 1])) << 16
             | quint32(quint8(digest[4 * index + 2])) << 8 | quint32(quint8(digest[4 * index + 3]));
    };
    const quint32 words[2] = {word(0) ^ word(2) ^ word(4), word(1) ^ word(3)};
    for (int w = 0; w < 2; ++w)
        for (int b = 0; b < 4; ++b)
            folded[4 * w + b] = char(words[w] >> (8 * b));
    return folded;
}

std::optional<QCryptographicHash::Algorithm> otpAlgorithm(const QByteArray& name)
{
    // Expects lower-case names; OneTimePassword lowers its input before calling.
    if (name == "md4")
        return QCryptographicHash::Md4;
    if (name == "md5")
        return QCryptographicHash::Md5;
    if (name == "sha1")
        return QCryptographicHash::Sha1;
    return std::nullopt;
}

QByteArray identities(const SaslCredentials& credentials)
{
    // The leading NUL is an empty authorization identity, followed by the user name; PLAIN then
    // adds a NUL and the password, giving "\0user\0pass".
    return QByteArray(1, '\0') + credentials.username.toUtf8();
}

QByteArray cram(QCryptographicHash::Algorithm algorithm, const SaslCredentials& credentials,
                const QByteArray& challenge)
{
    // HMAC keyed with the password over the challenge; the answer is the user name, a blank and
    // the lower-case hex digest.
    const QByteArray digest = QMessageAuthenticationCode::hash(challenge, credentials.password.toUtf8(), algorithm);
    return credentials.username.toUtf8() + ' ' + digest.toHex();
}

// "otp-md5 499 ke1234 ext" (OTP) or "499 ke1234" (S/KEY, always MD4).
std::optional<QByteArray> answerOneTimeChallenge(const QByteArray& challenge, bool skey,
                                                 const SaslCredentials& credentials)
{
    // For "otp-md5 499 ke1234 ext" the fields are [otp-md5, 499, ke1234, ext], first is 1 and at
    // least three fields are needed, and "md5" comes from dropping the four characters "otp-". For
    // SKEY, "499 ke1234" needs two fields with first 0.
    const QList<QByteArray> fields = challenge.simplified().split(' ');
    const int first = skey ? 0 : 1;
    if (fields.size() < first + 2)
        return std::nullopt;
    const QByteArray algorithm = skey ? QByteArray("md4") : fields[0].toLower().mid(4);
    if (!skey && !fields[0].toLower().startsWith("otp-"))
        return std::nullopt;
    bool numeric = false;
    const int sequence = fields[first].toInt(&numeric);
    if (!numeric || sequence < 0 || sequence > HighestSequence)
        return std::nullopt;
    const QByteArray password = OneTimePassword(algorithm, credentials.password, fields[first + 1], sequence);
    if (password.isEmpty())
        return std::nullopt;
    // OTP marks the hex form with "hex:", while SKEY sends the bare 16 hex digits.
    return skey ? password : "hex:" + password;
}
}

QByteArray SaslMechanismName(SaslMechanism mechanism)
{
    switch (mechanism) {
    case SaslMechanism::CramSha1: return "CRAM-SHA1";
    case SaslMechanism::CramMd5: return "CRAM-MD5";
    case SaslMechanism::Skey: return "SKEY";
    case SaslMechanism::Otp: return "OTP";
    case SaslMechanism::Anonymous: return "ANONYMOUS";
    case SaslMechanism::External: return "EXTERNAL";
    case SaslMechanism::Login: return "LOGIN";
    case SaslMechanism::Plain: return "PLAIN";
    }
    // Reached only for a value outside the enumerators.
    return QByteArray();
}

bool IsSaslMechanismUsable(SaslMechanism mechanism, const SaslCredentials& credentials)
{
    // Every other mechanism needs a non-empty user name; the password is not checked.
    if (mechanism == SaslMechanism::Anonymous || mechanism == SaslMechanism::External)
        return true;
    return !credentials.username.isEmpty();
}

std::optional<QByteArray> SaslInitialResponse(SaslMechanism mechanism, const SaslCredentials& credentials)
{
    switch (mechanism) {
    case SaslMechanism::Plain:
        return identities(credentials) + '\0' + credentials.password.toUtf8();
    case SaslMechanism::Otp:
        return identities(credentials);
    case SaslMechanism::Skey:
        return credentials.username.toUtf8();
    case SaslMechanism::External:
    case SaslMechanism::Anonymous:
        // EXTERNAL: the identity of the TLS layer; ANONYMOUS: no trace text.
        return QByteArray();
    case SaslMechanism::Login:
    case SaslMechanism::CramMd5:
    case SaslMechanism::CramSha1:
        // These send nothing with AUTH and wait for the server's first challenge.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QByteArray> SaslResponse(SaslMechanism mechanism, const SaslCredentials& credentials,
                                       const QByteArray& challenge, int step)
{
    switch (mechanism) {
    case SaslMechanism::Login:
        // LOGIN answers the first prompt with the name and the second with the password; a third
        // challenge cancels.
        if (step == 0)
            return credentials.username.toUtf8();
        if (step == 1)
            return credentials.password.toUtf8();
        return std::nullopt;
    case SaslMechanism::CramMd5:
        // CRAM has a single step, so any further challenge cancels.
        return step == 0 ? std::optional(cram(QCryptographicHash::Md5, credentials, challenge)) : std::nullopt;
    case SaslMechanism::CramSha1:
        return step == 0 ? std::optional(cram(QCryptographicHash::Sha1, credentials, challenge)) : std::nullopt;
    case SaslMechanism::Otp:
    case SaslMechanism::Skey:
        return step == 0 ? answerOneTimeChallenge(challenge, mechanism == SaslMechanism::Skey, credentials)
                         : std::nullopt;
    case SaslMechanism::Plain:
    case SaslMechanism::External:
    case SaslMechanism::Anonymous:
        // These send everything with the AUTH command; an empty challenge
        // asks for that response again.
        if (step == 0 && challenge.isEmpty())
            return SaslInitialResponse(mechanism, credentials);
        return std::nullopt;
    }
    return std::nullopt;
}

QByteArray OneTimePassword(const QByteArray& algorithm, const QString& passPhrase,
                           const QByteArray& seed, int sequence)
{
    const std::optional<QCryptographicHash::Algorithm> hash = otpAlgorithm(algorithm.toLower());
    // An unknown algorithm or a negative sequence yields an empty result, which
    // answerOneTimeChallenge turns into a cancel.
    if (!hash || sequence < 0)
        return QByteArray();
    // Sequence 0 hashes once: the lower-cased seed followed by the UTF-8 pass phrase, folded to 8
    // bytes. Each further step hashes the folded value again, so 499 means 500 hashes in all.
    QByteArray value = fold(*hash, QCryptographicHash::hash(seed.toLower() + passPhrase.toUtf8(), *hash));
    for (int i = 0; i < sequence; ++i)
        value = fold(*hash, QCryptographicHash::hash(value, *hash));
    return value.toHex();
}
