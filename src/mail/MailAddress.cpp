#include "mail/MailAddress.h"

#include "mail/MimeEncoding.h"
#include "support/TextCompare.h"

namespace {
constexpr int FoldColumn = 78;

QString formatAddress(const MailAddress& entry)
{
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
        escaped = !escaped && c == QLatin1Char('\\');
        if (!escaped)
            text += c;
    }
    return text;
}

// The pieces of a list between the commas that stand outside quoted strings
// and angle brackets.
QStringList splitAtCommas(const QString& text)
{
    QStringList pieces;
    QString piece;
    bool quoted = false;
    bool escaped = false;
    bool bracketed = false;
    for (const QChar c : text) {
        if (escaped)
            escaped = false;
        else if (quoted && c == QLatin1Char('\\'))
            escaped = true;
        else if (c == QLatin1Char('"') && !bracketed)
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('<') || c == QLatin1Char('>')))
            bracketed = c == QLatin1Char('<');
        else if (!quoted && !bracketed && c == QLatin1Char(',')) {
            pieces.append(piece);
            piece.clear();
            continue;
        }
        piece += c;
    }
    pieces.append(piece);
    return pieces;
}

QByteArray encodeAddress(const MailAddress& entry)
{
    if (entry.name.isEmpty() || entry.name == entry.address)
        return entry.address.toUtf8();
    return EncodeDisplayName(entry.name) + " <" + entry.address.toUtf8() + '>';
}
}

MailAddress ParseMailAddress(const QString& text)
{
    const QString entry = TrimText(text);
    const qsizetype open = entry.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && entry.endsWith(QLatin1Char('>')))
        return {unquoted(TrimText(entry.left(open))), TrimText(entry.mid(open + 1, entry.size() - open - 2))};
    return {entry, entry};
}

QList<MailAddress> ParseAddressList(const QString& text)
{
    QList<MailAddress> addresses;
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
            addWords();
            addresses.append(ParseMailAddress(piece));
        } else {
            words.append(piece);
        }
    }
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
    int lineLength = usedLength;
    for (const MailAddress& entry : addresses) {
        const QByteArray encoded = encodeAddress(entry);
        if (!out.isEmpty()) {
            out += ',';
            if (lineLength + 2 + encoded.size() > FoldColumn) {
                out += "\r\n";
                lineLength = 0;
            }
            out += ' ';
            lineLength += 2;
        }
        out += encoded;
        const qsizetype lastBreak = encoded.lastIndexOf('\n');
        lineLength = lastBreak < 0 ? lineLength + int(encoded.size()) : int(encoded.size() - lastBreak - 1);
    }
    return out;
}

bool IsEnvelopeAddress(const QString& address)
{
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || QStringLiteral("<>,").contains(c))
            return false;
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at > 0 && at < address.size() - 1;
}
