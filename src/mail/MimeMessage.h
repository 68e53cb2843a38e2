#pragma once

#include "mail/MailAddress.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class QIODevice;

// One direct child of the message: a text, or a file that is read only while
// the message is written, so a large attachment is never held in memory.
struct MimePart {
    enum class Kind { Text, File };
    Kind kind = Kind::Text;
    QString body;             // Kind::Text
    QString filePath;         // Kind::File
    QString contentType;
    QString transferEncoding; // "quoted-printable" or "base64"
    QString disposition;      // "inline" or "attachment"
};

// A mail: header fields and a flat list of parts, written in its transmitted
// form (RFC 5322, 2045-2047, 2231). Writing the same message twice gives the
// same bytes, so its size can be measured before it is sent.
class MimeMessage {
public:
    MimeMessage();

    // Every header field and every part; a new boundary.
    void clear();

    QString messageId; // with its angle brackets
    QDateTime date;
    MailAddress from;
    QList<MailAddress> recipients;
    QList<MailAddress> replyTo;
    QString subject;
    QString contentType = QStringLiteral("multipart/alternative");
    QList<MimePart> parts;

    // A text/plain part in quoted-printable, shown inline.
    void addTextPart(const QString& body);
    // The file under its bare name, typed by its extension, in base64.
    void addAttachment(const QString& filePath);

    // False when the device refused a write or an attached file could not be
    // read; `error` then says which.
    bool writeTo(QIODevice& out, QString* error = nullptr) const;
    // Writes the message into the file (created 0600 or emptied), every
    // write checked; false with the reason in German in `error`.
    bool saveToFile(const QString& fileName, QString* error = nullptr) const;

private:
    QByteArray headerBlock() const;
    bool writePart(QIODevice& out, const MimePart& part, QString* error) const;

    QByteArray m_boundary;
};

// "Tue, 15 Mar 2011 14:30:05 +0100"
QByteArray FormatMailDate(const QDateTime& time);
