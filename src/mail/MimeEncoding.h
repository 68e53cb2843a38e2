#pragma once

#include <QByteArray>
#include <QString>

// The encodings a mail needs to carry any text through 7-bit transport.

// Quoted-printable (RFC 2045) of UTF-8 text. Every line break of the text (CR
// LF, LF or a lone CR) becomes CR LF; encoded lines stay within 76 characters.
QByteArray EncodeQuotedPrintable(const QString& text);

// A header value (RFC 5322, 2047): printable ASCII stays as it is, folded at
// blanks; anything else becomes UTF-8 encoded words. Line breaks in the value
// become blanks, so a value can never add a header line. `usedLength` is the
// length already on the first line ("Subject: ").
QByteArray EncodeHeaderText(const QString& text, int usedLength);

// A display name: an atom sequence as it is, other ASCII as a quoted string,
// non-ASCII as encoded words.
QByteArray EncodeDisplayName(const QString& name);

// The file name parameter of an attachment: `filename="…"` for ASCII names,
// RFC 2231 `filename*=UTF-8''…` (in continuations) otherwise.
QByteArray EncodeFileNameParameter(const QString& parameter, const QString& fileName);

// Base64 of one chunk, cut into lines of 76 characters, each ended by CR LF.
// Chunks whose size is a multiple of 57 join into one continuous encoding.
QByteArray EncodeBase64Lines(const QByteArray& chunk);
