/*
 * Parses the address fields a user types into name and address pairs, and writes them back for
 * display or as encoded header text. Parsing first strips comments, then splits at commas that
 * stand outside quotes, comments and angle brackets, and finally separates the name from the
 * bracketed address. Encoding turns domains into their ASCII form, encodes display names through
 * EncodeDisplayName and folds the list at column 78. The envelope checks use the same ASCII domain
 * conversion.
 */
#include "mail/MailAddress.h"

#include "mail/MimeEncoding.h"
#include "support/TextCompare.h"

#include <QUrl>

namespace {
constexpr int FoldColumn = 78;

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString formatAddress(const MailAddress& entry)
{
    // A name equal to the address, as a bare entry gets from ParseMailAddress, is written only
    // once.
    if (entry.name.isEmpty() || entry.name == entry.address)
        return entry.address;
    return entry.name + QStringLiteral(" <") + entry.address + QLatin1Char('>');
}

// A quoted name without its quotes and the backslashes that escape in it.
QString unquoted(const QString& name)
{
    if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) || !name.endsWith(QLatin1Char('"')))
        return name;
    QString text;
    bool escaped = false;
    for (const QChar c : QStringView(name).mid(1, name.size() - 2)) {
        // A backslash sets escaped and is dropped; the character after it clears escaped and is
        // kept. Example: "a\"b" in quotes gives a"b, and two backslashes give one.
        escaped = !escaped && c == QLatin1Char('\\');
        if (!escaped)
            text += c;
    }
    return text;
}

// The text without its comments: "(...)" outside quoted strings, nested
// ones and escaped characters in them included. A comment is for people
// and never part of an address ("bob@example.org (Bob)").
QString withoutComments(const QString& text)
{
    QString result;
    int depth = 0;
    bool quoted = false;
    bool escaped = false;
    for (const QChar c : text) {
        // The escaped character is kept only outside comments, and it never opens or closes a
        // quote or a comment.
        if (escaped) {
            escaped = false;
            if (depth == 0)
                result += c;
            continue;
        }
        // Backslashes escape only inside quotes or comments; elsewhere they are ordinary
        // characters.
        if (c == QLatin1Char('\\') && (quoted || depth > 0)) {
            escaped = true;
            if (depth == 0)
                result += c;
            continue;
        }
        // Quotes switch only outside comments and parentheses count only outside quotes, so a
        // quote inside a comment does not hide its closing parenthesis.
        if (depth == 0 && c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && depth > 0 && c == QLatin1Char(')')) {
            --depth;
            // The closing parenthesis is dropped here; the opening one is dropped by the depth
            // check below, since depth is already 1 when it runs.
            continue;
        }
        if (depth == 0)
            result += c;
    }
    return result;
}

// The pieces of a list between the commas that stand outside quoted strings,
// comments and angle brackets.
QStringList splitAtCommas(const QString& text)
{
    QStringList pieces;
    QString piece;
    bool quoted = false;
    bool escaped = false;
    bool bracketed = false;
    int commentDepth = 0;
    for (const QChar c : text) {
        // Every character, delimiters included, stays in the piece; only the separating commas are
        // dropped.
        if (escaped)
            escaped = false;
        else if ((quoted || commentDepth > 0) && c == QLatin1Char('\\'))
            escaped = true;
        else if (c == QLatin1Char('"') && !bracketed && commentDepth == 0)
            quoted = !quoted;
        else if (!quoted && !bracketed && c == QLatin1Char('('))
            ++commentDepth;
        else if (!quoted && commentDepth > 0 && c == QLatin1Char(')'))
            --commentDepth;
        else if (!quoted && commentDepth == 0 && (c == QLatin1Char('<') || c == QLatin1Char('>')))
            bracketed = c == QLatin1Char('<');
        else if (!quoted && !bracketed && commentDepth == 0 && c == QLatin1Char(',')) {
            pieces.append(piece);
            piece.clear();
            continue;
        }
        piece += c;
    }
    pieces.append(piece);
    return pieces;
}

// A local part beyond ASCII stays UTF-8: it goes out only with SMTPUTF8.
QByteArray encodeAddress(const MailAddress& entry)
{
    const QByteArray address = AsciiDomainForm(entry.address).toUtf8();
    if (entry.name.isEmpty() || entry.name == entry.address)
        return address;
    // Only the name goes through EncodeDisplayName; the address is written as its ASCII-domain
    // UTF-8 form.
    return EncodeDisplayName(entry.name) + " <" + address + '>';
}
}

MailAddress ParseMailAddress(const QString& text)
{
    // Comments are stripped before brackets are looked for, so a "<" inside a comment cannot split
    // the entry.
    const QString entry = TrimText(withoutComments(text));
    const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && entry.endsWith(QLatin1Char('>')))
        return {unquoted(TrimText(entry.left(open))), TrimText(entry.mid(open + 1, entry.size() - open - 2))};
    // Without a bracketed form, the whole entry is both name and address, which formatAddress and
    // encodeAddress then write once.
    return {entry, entry};
}

QList<MailAddress> ParseAddressList(const QString& text)
{
    QList<MailAddress> addresses;
    // Pieces with neither "<" nor "@" wait here, because a comma in an unquoted name splits the
    // name before its address appears.
    QStringList words; // entries without an address so far
    const auto addWords = [&] {
        for (const QString& word : std::as_const(words))
            addresses.append(ParseMailAddress(word));
        words.clear();
    };
    for (const QString& piece : splitAtCommas(text)) {
        if (TrimText(piece).isEmpty())
            continue;
        if (piece.contains(QLatin1Char('<'))) {
            // "Müller, Jörg <j@example.org>": the words before belong to the name.
            words.append(piece);
            addresses.append(ParseMailAddress(words.join(QLatin1Char(','))));
            words.clear();
        } else if (piece.contains(QLatin1Char('@'))) {
            // A bare address first flushes any waiting words; each of them becomes an entry of its
            // own, with the word as both name and address.
            addWords();
            addresses.append(ParseMailAddress(piece));
        } else {
            words.append(piece);
        }
    }
    // Words with no address after them also become entries of their own.
    addWords();
    return addresses;
}

QString FormatAddressList(const QList<MailAddress>& addresses)
{
    QStringList entries;
    for (const MailAddress& entry : addresses)
        entries.append(formatAddress(entry));
    return entries.join(QStringLiteral(", "));
}

QByteArray EncodeAddressList(const QList<MailAddress>& addresses, int usedLength)
{
    QByteArray out;
    // usedLength is what already stands on the first line, such as the header name, so the first
    // fold takes it into account.
    int lineLength = usedLength;
    for (const MailAddress& entry : addresses) {
        const QByteArray encoded = encodeAddress(entry);
        if (!out.isEmpty()) {
            out += ',';
            // The check counts ", " plus the entry. Example: with a line at 70 and a 10-byte
            // entry, 70+2+10=82>78, so the comma stays and the entry starts a new line after a
            // blank. The first entry never folds.
            if (lineLength + 2 + encoded.size() > FoldColumn) {
                out += "\r\n";
                lineLength = 0;
            }
            out += ' ';
            lineLength += 2;
        }
        out += encoded;
        const qsizetype lastBreak = encoded.lastIndexOf('\n');
        // An encoded name may itself span lines (encoded words are joined by CRLF and a blank), so
        // the length restarts with the text after its last line feed.
        lineLength = lastBreak < 0 ? lineLength + int(encoded.size()) : int(encoded.size() - lastBreak - 1);
    }
    return out;
}

QString AsciiDomainForm(const QString& address)
{
    // With no "@", at is -1 and mid(0) is the whole text; the check below then returns the address
    // unchanged.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    const QString domain = address.mid(at + 1);
    if (at < 0 || isAscii(domain))
        return address;
    // QUrl::toAce gives an empty result when the domain has no ASCII form, and the address is then
    // returned as it was.
    const QByteArray ace = QUrl::toAce(domain);
    return ace.isEmpty() ? address : address.left(at + 1) + QString::fromLatin1(ace);
}

bool NeedsSmtpUtf8(const QString& address)
{
    // Only the part before the last "@" is tested; with no "@", left(0) is empty and the result is
    // false.
    return !isAscii(address.left(std::max<qsizetype>(address.lastIndexOf(QLatin1Char('@')), 0)));
}

bool IsEnvelopeAddress(const QString& address)
{
    const QString form = AsciiDomainForm(address);
    const qsizetype at = form.lastIndexOf(QLatin1Char('@'));
    // at <= 0 rejects a missing or leading "@", a last "@" leaves an empty domain, and the
    // converted domain must be ASCII.
    if (at <= 0 || at == form.size() - 1 || !isAscii(form.mid(at)))
        return false;
    for (const char32_t c : form.toUcs4()) {
        // Each code point must be either a printable non-blank character beyond ASCII or printable
        // ASCII other than "<", ">" and ","; controls, spaces and DEL fail.
        const bool beyondAscii = c >= 0x80 && QChar::isPrint(c) && !QChar::isSpace(c);
        const bool printableAscii = c > 0x20 && c < 0x7F && !QStringLiteral("<>,").contains(QChar(char16_t(c)));
        if (!beyondAscii && !printableAscii)
            return false;
    }
    return true;
}
