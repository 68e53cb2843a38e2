#pragma once

#include <QList>
#include <QString>

// One mailbox of a header: an optional display name and the address.
struct MailAddress {
    QString name;
    QString address;

    bool operator==(const MailAddress&) const = default;
};

// One entry as the user writes it: "Name <a@b>" or a bare address (which is
// then name and address at once, as the sender field is used).
MailAddress ParseMailAddress(const QString& text);
// A comma-separated list; empty entries are skipped. Commas in quotes or in
// angle brackets separate nothing, and words without an address before a
// "Name <a@b>" entry are part of its name ("Müller, Jörg <j@example.org>").
QList<MailAddress> ParseAddressList(const QString& text);

// The entries for a person to read: "a@b" or "Name <a@b>", joined by ", ".
QString FormatAddressList(const QList<MailAddress>& addresses);
// The header form (display names encoded), folded between entries.
QByteArray EncodeAddressList(const QList<MailAddress>& addresses, int usedLength);

// An address that can stand in an SMTP envelope: printable ASCII without
// blanks, brackets or commas, with one "@" that is neither first nor last.
bool IsEnvelopeAddress(const QString& address);
