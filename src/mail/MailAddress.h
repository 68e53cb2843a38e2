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
// then name and address at once, as the sender field is used). Comments
// ("(...)" outside quotes) are left out.
MailAddress ParseMailAddress(const QString& text);
// A comma-separated list; empty entries are skipped. Commas in quotes or in
// angle brackets separate nothing, and words without an address before a
// "Name <a@b>" entry are part of its name ("Müller, Jörg <j@example.org>").
QList<MailAddress> ParseAddressList(const QString& text);

// The entries for a person to read: "a@b" or "Name <a@b>", joined by ", ".
QString FormatAddressList(const QList<MailAddress>& addresses);
// The header form (display names encoded), folded between entries.
QByteArray EncodeAddressList(const QList<MailAddress>& addresses, int usedLength);

// The address with its domain in ASCII form (IDNA: "info@müller.de" gives
// "info@xn--mller-kva.de"), as the envelope and the header carry it; the
// local part stays as it is. Unchanged when the domain is ASCII already or
// has no ASCII form.
QString AsciiDomainForm(const QString& address);
// True when the local part has characters beyond ASCII: such an address can
// only go to a server that offers SMTPUTF8 (RFC 6531).
bool NeedsSmtpUtf8(const QString& address);

// An address that can stand in an SMTP envelope: one "@" that is neither
// first nor last, an ASCII form of the domain, printable characters without
// blanks, brackets or commas; beyond ASCII only in the local part.
bool IsEnvelopeAddress(const QString& address);
