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
    if (open >= 0 && entry.endsWith(QLatin1Char('>'))) {
        QString name = TrimText(entry.left(open));
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        return {name, TrimText(entry.mid(open + 1, entry.size() - open - 2))};
    }
    return {entry, entry};
}

QList<MailAddress> ParseAddressList(const QString& text)
{
    QList<MailAddress> addresses;
    const QStringList entries = text.split(QLatin1Char(','));
    for (const QString& entry : entries)
        if (!TrimText(entry).isEmpty())
            addresses.append(ParseMailAddress(entry));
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
