/*
 * Encodes mail text for transfer: quoted-printable bodies, base64 in 76-character lines, header
 * text, display names and file name parameters. Header values lose their line breaks first.
 * Printable ASCII that can fold goes out as words folded at column 78; anything else goes out as
 * base64 encoded words of at most 39 UTF-8 bytes each. File names become a quoted string when they
 * are short printable ASCII, and otherwise percent-encoded RFC 2231 parameters split into numbered
 * continuations of up to 60 characters.
 */
#include "mail/MimeEncoding.h"

#include <QRegularExpression>

namespace {
constexpr int QuotedPrintableLineLimit = 76;
constexpr int FoldColumn = 78;
// Raw UTF-8 bytes per encoded word: "=?UTF-8?B?" + 52 + "?=" fits a folded line.
constexpr int EncodedWordBytes = 39;
// An unbroken ASCII run longer than this could not be folded under the
// 998-character line limit of RFC 5322; such a value is sent as encoded words.
constexpr int LongestFoldableWord = 900;
constexpr int ParameterSegmentLength = 60;

char hexDigit(int value)
{
    // Only the low four bits are used, so callers pass c >> 4 and c for the two digits.
    return "0123456789ABCDEF"[value & 15];
}

QString withoutLineBreaks(const QString& text)
{
    // CRLF is matched first so that it becomes one blank, not two; tabs become blanks as well.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\t]"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Text that a reader could not mistake for an encoded word and that folds.
bool isPlainHeaderText(const QString& text)
{
    if (!isPrintableAscii(text) || text.contains(QStringLiteral("=?")))
        return false;
    const QStringList words = text.split(QLatin1Char(' '));
    for (const QString& word : words)
        if (word.size() > LongestFoldableWord)
            return false;
    return true;
}

QByteArray foldAscii(const QString& text, int usedLength)
{
    const QStringList words = text.split(QLatin1Char(' '));
    // split always gives at least one element, so first() exists even for an empty value.
    QByteArray out = words.first().toLatin1();
    int lineLength = usedLength + int(out.size());
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QByteArray word = words[i].toLatin1();
        // Folding before an empty word would leave a line of blanks only.
        if (!word.isEmpty() && lineLength + 1 + word.size() > FoldColumn && lineLength > 1) {
            out += "\r\n";
            lineLength = 0;
        }
        // The blank goes after the CRLF, so every folded line starts with white space.
        out += ' ' + word;
        lineLength += 1 + int(word.size());
    }
    return out;
}

QByteArray encodedWord(const QString& chunk)
{
    return "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
}

// Encoded words of whole characters, joined by folding white space, which a
// reader drops between encoded words.
QByteArray encodedWords(const QString& text)
{
    QByteArray out;
    QString chunk;
    qsizetype chunkBytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair stays together, so no encoded word splits a character.
        QString character(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            character += text[++i];
        const qsizetype bytes = character.toUtf8().size();
        if (chunkBytes + bytes > EncodedWordBytes) {
            out += (out.isEmpty() ? QByteArray() : QByteArray("\r\n ")) + encodedWord(chunk);
            chunk.clear();
            chunkBytes = 0;
        }
        chunk += character;
        chunkBytes += bytes;
    }
    // An empty text still gives one encoded word, with empty content.
    if (!chunk.isEmpty() || out.isEmpty())
        out += (out.isEmpty() ? QByteArray() : QByteArray("\r\n ")) + encodedWord(chunk);
    return out;
}

bool isAtomText(const QString& text)
{
    // Letters, digits, the atext symbols and the space; a name made only of these can stand
    // unquoted.
    static const QRegularExpression atoms(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~ -]*$"));
    return atoms.match(text).hasMatch() && !text.contains(QStringLiteral("=?"));
}

bool isParameterChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$&+-.^_`|~").contains(char(c));
}

QByteArray quoted(const QString& text)
{
    QByteArray out = "\"";
    // Callers reach this only with printable ASCII, so toLatin1 loses nothing.
    for (const char c : text.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}
}

QByteArray EncodeQuotedPrintable(const QString& text)
{
    // Works on the UTF-8 bytes. CR, LF or CRLF each become one CRLF hard break, and every other
    // byte is written literally or as =XX.
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 4 + 16);
    int lineLength = 0;
    // A token is never split: an =XX triple that does not fit moves whole to the next line, after
    // "=" and CRLF.
    auto append = [&](const char* token, int length) {
        // One place is kept for the "=" of a soft line break.
        if (lineLength + length > QuotedPrintableLineLimit - 1) {
            out += "=\r\n";
            lineLength = 0;
        }
        out.append(token, length);
        lineLength += length;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            out += "\r\n";
            lineLength = 0;
            continue;
        }
        // A blank right before a line end or the end of the text is escaped, because trailing
        // white space may be dropped in transport; "a " gives "a=20".
        const bool lineEnds = i + 1 == bytes.size() || bytes[i + 1] == '\r' || bytes[i + 1] == '\n';
        const bool blank = c == ' ' || c == '\t';
        // "=" itself is always escaped, as =3D.
        if ((c >= 33 && c <= 126 && c != '=') || (blank && !lineEnds)) {
            const char literal = char(c);
            append(&literal, 1);
        } else {
            const char escaped[3] = {'=', hexDigit(c >> 4), hexDigit(c)};
            append(escaped, 3);
        }
    }
    return out;
}

QByteArray EncodeHeaderText(const QString& text, int usedLength)
{
    const QString value = withoutLineBreaks(text);
    if (isPlainHeaderText(value))
        return foldAscii(value, usedLength);
    return encodedWords(value);
}

QByteArray EncodeDisplayName(const QString& name)
{
    const QString value = withoutLineBreaks(name);
    if (isAtomText(value))
        return value.toLatin1();
    if (isPrintableAscii(value) && !value.contains(QStringLiteral("=?")))
        return quoted(value);
    return encodedWords(value);
}

QByteArray EncodeFileNameParameter(const QString& parameter, const QString& fileName)
{
    const QString name = withoutLineBreaks(fileName);
    const QByteArray key = parameter.toLatin1();
    // A printable ASCII name of up to 900 characters goes out quoted, for example filename="a
    // b.txt".
    if (isPrintableAscii(name) && name.size() <= LongestFoldableWord)
        return key + '=' + quoted(name);

    QByteArray encoded;
    for (const char byte : name.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        // Bytes outside the parameter characters become %XX; "ä" (UTF-8 C3 A4) gives %C3%A4.
        if (isParameterChar(c))
            encoded += char(c);
        else
            encoded += QByteArray("%") + hexDigit(c >> 4) + hexDigit(c);
    }
    // Up to 60 encoded characters fit a single parameter of the form filename*=UTF-8''...
    if (encoded.size() <= ParameterSegmentLength)
        return key + "*=UTF-8''" + encoded;

    // Continuations (RFC 2231 section 3), never cutting a %XX triple.
    QByteArray out;
    int segment = 0;
    for (qsizetype start = 0; start < encoded.size(); ++segment) {
        qsizetype end = std::min(start + ParameterSegmentLength, encoded.size());
        // An end that falls one or two characters after a "%" is pulled back to that "%". Example:
        // a triple at index 58 would be cut after "%X", so the segment ends at 58 and the triple
        // opens the next one.
        if (end < encoded.size() && encoded[end - 1] == '%')
            end -= 1;
        else if (end < encoded.size() && end >= 2 && encoded[end - 2] == '%')
            end -= 2;
        if (segment > 0)
            out += ";\r\n ";
        // Only segment 0 carries the charset prefix, and each later segment starts on a new folded
        // line.
        out += key + '*' + QByteArray::number(segment) + "*="
            + (segment == 0 ? QByteArray("UTF-8''") : QByteArray()) + encoded.mid(start, end - start);
        start = end;
    }
    return out;
}

QByteArray EncodeBase64Lines(const QByteArray& chunk)
{
    const QByteArray encoded = chunk.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 38 + 2);
    // Each line holds 76 base64 characters and ends in CRLF, the last line included.
    for (qsizetype start = 0; start < encoded.size(); start += 76)
        out += encoded.mid(start, 76) + "\r\n";
    return out;
}
