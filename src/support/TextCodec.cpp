/*
 * Converts between bytes and text. The two 8-bit code pages are decoded with tables for their
 * upper halves only, since their lower halves are ASCII. UTF-8 checks pass quickly over ASCII.
 * Files follow one rule: byte-order mark, else valid UTF-8, else Windows-1252. Console lines are
 * valid UTF-8 or else code page 850, and ConsoleLineToUtf8 encodes the table values straight to
 * UTF-8 bytes.
 */
#include "support/TextCodec.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace {
// Windows-1252 differs from Latin-1 only in 0x80..0x9F; its five unassigned
// bytes map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> windows1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char16_t, 128> codePage850High = {0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0x80 and from 0xA0 up keep their value as the code point; only 0x80 to 0x9F
        // use the table.
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? windows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

bool EncodeWindows1252(const QString& text, QByteArray& out)
{
    // One byte for each UTF-16 unit, so a character outside the basic plane arrives as surrogates,
    // finds no byte and gives false.
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = char(c);
            continue;
        }
        qsizetype found = -1;
        for (qsizetype k = 0; k < qsizetype(windows1252High.size()); ++k)
            if (windows1252High[k] == c)
                found = k;
        // On false, `out` is left partly filled.
        if (found < 0)
            return false;
        out[i] = char(0x80 + found);
    }
    return true;
}

QString DecodeCodePage850(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // All 128 upper bytes have an entry, so this decoding never fails.
        text[i] = QChar(b >= 0x80 ? codePage850High[b - 0x80] : char16_t(b));
    }
    return text;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    // A check without decoding: a large RunLog is read through here. Blocks
    // of ASCII are passed over eight bytes at a time; the others are checked
    // up to the next ASCII byte, where no sequence can go on.
    constexpr qsizetype blockBytes = 4096;
    const QByteArrayView all = bytes;
    for (qsizetype start = 0; start < all.size();) {
        // A block that is not all ASCII is extended to the next ASCII byte, so a multi-byte
        // sequence cut at 4096 is checked whole; the next block starts after that extension.
        qsizetype end = std::min(start + blockBytes, all.size());
        if (!IsAscii(all.sliced(start, end - start))) {
            while (end < all.size() && static_cast<unsigned char>(all[end]) >= 0x80)
                ++end;
            if (!all.sliced(start, end - start).isValidUtf8())
                return false;
        }
        start = end;
    }
    return true;
}

QString DecodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                           : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    // Pure ASCII counts as valid UTF-8.
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

QByteArray DecodeTextFileToUtf8(const QByteArray& bytes)
{
    // Valid UTF-8 with a byte-order mark still goes through QString so that the mark is dropped.
    if (!bytes.startsWith("\xEF\xBB\xBF") && IsValidUtf8(bytes))
        return bytes;
    return DecodeTextFile(bytes).toUtf8();
}

QString DecodeConsoleLine(const QByteArray& bytes)
{
    QByteArray scratch;
    // The view may point into `scratch`, which lives until fromUtf8 has copied it.
    return QString::fromUtf8(ConsoleLineToUtf8(bytes, scratch));
}

bool IsAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: console output is mostly ASCII, and this check
    // runs over all of it.
    constexpr quint64 highBits = 0x8080808080808080ULL;
    const char* data = bytes.data();
    qsizetype i = 0;
    quint64 any = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, sizeof word);
        // Any high bit in any byte survives the OR; memcpy loads words from unaligned addresses.
        any |= word;
    }
    for (; i < bytes.size(); ++i)
        any |= static_cast<unsigned char>(data[i]);
    return (any & highBits) == 0;
}

QByteArrayView ConsoleLineToUtf8(QByteArrayView bytes, QByteArray& scratch)
{
    if (IsAscii(bytes))
        return bytes;
    // The same strict check as IsValidUtf8 (no overlong forms, no surrogates),
    // without decoding.
    if (bytes.isValidUtf8())
        return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    // Every table value lies below 0x10000, so one byte needs at most three UTF-8 bytes.
    scratch.resize(bytes.size() * 3);
    char* out = scratch.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char16_t c = b >= 0x80 ? codePage850High[b - 0x80] : char16_t(b);
        // For example, 0x00E9 is below 0x800 and becomes 0xC3 0xA9.
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    scratch.truncate(out - scratch.data());
    // The view is valid only while `scratch` is left unchanged.
    return scratch;
}
