/*
 * Turns a mail password into the hexadecimal text a project stores, and back. Both directions call
 * ScramblePassword with the pair from PasswordKey and PasswordOffset. Since the scramble undoes
 * itself, the decoder only checks that the stored text is hexadecimal and that the result is valid
 * UTF-8.
 */
#include "project/PasswordScrambler.h"

#include <QStringDecoder>

#include <cctype>

namespace {
constexpr int BuiltInPasswordKey = 0xA7;
constexpr int BuiltInPasswordOffset = 0x13;

// An unset, empty, unparsable or out-of-range variable gives the fallback: "0x1F" gives 31, and
// "300" gives the fallback.
int byteFromEnvironment(const char* name, int fallback)
{
    const QByteArray text = qgetenv(name).trimmed();
    bool ok = false;
    const int value = text.startsWith("0x") || text.startsWith("0X") ? text.mid(2).toInt(&ok, 16)
                                                                     : text.toInt(&ok, 10);
    return ok && value >= 0 && value <= 255 ? value : fallback;
}
}

int PasswordKey()
{
    return byteFromEnvironment("TRALVISYNC_PASSWORD_KEY", BuiltInPasswordKey);
}

int PasswordOffset()
{
    return byteFromEnvironment("TRALVISYNC_PASSWORD_OFFSET", BuiltInPasswordOffset);
}

QByteArray ScramblePassword(int key, int offset, const QByteArray& bytes)
{
    QByteArray result = bytes;
    for (char& b : result)
        b = char((key ^ static_cast<unsigned char>(b)) & 0xFF);
    // The two passes equal one XOR: with key 5 and offset 2 a byte is XORed with 5, then with 3,
    // so with 6 in all. A negative key minus offset is cut to 8 bits.
    for (char& b : result)
        b = char(((key - offset) ^ static_cast<unsigned char>(b)) & 0xFF);
    return result;
}

QString EncodePassword(const QString& plain)
{
    QString kept = plain.left(MaxPasswordLength);
    // A cut through a surrogate pair would leave half a character.
    if (kept.size() < plain.size() && !kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    const QByteArray scrambled = ScramblePassword(PasswordKey(), PasswordOffset(), kept.toUtf8());
    return QString::fromLatin1(scrambled.toHex().toUpper());
}

QString DecodePassword(const QString& stored)
{
    const QByteArray hex = stored.toLatin1();
    // A character outside Latin-1 becomes a byte that is no hex digit, and the check below refuses
    // it.
    if (hex.size() % 2 != 0)
        return QString();
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QString();
    const QByteArray utf8 = ScramblePassword(PasswordKey(), PasswordOffset(), QByteArray::fromHex(hex));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString plain = decoder.decode(utf8);
    return decoder.hasError() ? QString() : plain;
}
