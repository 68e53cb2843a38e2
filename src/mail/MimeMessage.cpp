/*
 * Writes a MimeMessage in its transmitted form: headerBlock builds the top-level header fields and
 * the preamble, writePart emits each part after its boundary line, and writeTo closes with the
 * final boundary. Text parts are encoded whole in memory, while file parts are read and
 * base64-encoded chunk by chunk straight into the device. The boundary is drawn once in the
 * constructor and kept until clear replaces the whole object, so repeated writes of one message
 * give the same bytes. saveToFile runs writeTo into a CheckedFileWriter and chooses which error
 * text to report.
 */
#include "mail/MimeMessage.h"

#include "mail/MimeEncoding.h"
#include "support/CheckedFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeDatabase>
#include <QRandomGenerator>

namespace {
// 57 input bytes make one base64 line; a chunk of whole lines keeps the
// encoding continuous from chunk to chunk.
constexpr qint64 AttachmentChunk = 57 * 1024;

// A short write counts as a failure just like an error: only a write that takes every byte
// succeeds, and the German message then carries the device's own error text.
bool writeAll(QIODevice& out, const QByteArray& bytes, QString* error)
{
    if (out.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = QStringLiteral("Die E-Mail konnte nicht geschrieben werden: %1").arg(out.errorString());
    return false;
}

// "=_" can appear neither in quoted-printable nor in base64 text, so the
// boundary never occurs inside a part.
QByteArray newBoundary()
{
    // The random 64-bit value is written in hex without leading zeros, so the suffix has up to 16
    // digits.
    return "=_Tralvisync_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// Emits one unfolded header line; any folding ("\r\n " continuation) must already be inside value,
// as the Content-Type callers put it there.
QByteArray header(const char* name, const QByteArray& value)
{
    return QByteArray(name) + ": " + value + "\r\n";
}
}

// The date uses the time's own offset: a time at UTC+01:00 gives offsetMinutes 60 and "+0100", one
// at UTC−03:30 gives −210, absolute 210 and "-0330". dayOfWeek runs from 1 (Monday) to 7 and month
// from 1 to 12, hence the −1 indexes.
QByteArray FormatMailDate(const QDateTime& time)
{
    static const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = time.date();
    const int offsetMinutes = time.offsetFromUtc() / 60;
    const int absolute = std::abs(offsetMinutes);
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1String(days[date.dayOfWeek() - 1]))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year())
        .arg(time.time().toString(QStringLiteral("HH:mm:ss")))
        .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absolute / 60, 2, 10, QLatin1Char('0'))
        .arg(absolute % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

MimeMessage::MimeMessage() : m_boundary(newBoundary()) {}

// Assigning a fresh object resets every field, parts included, and the constructor draws the new
// boundary.
void MimeMessage::clear()
{
    *this = MimeMessage();
}

void MimeMessage::addTextPart(const QString& body)
{
    parts.append({MimePart::Kind::Text, body, QString(), QStringLiteral("text/plain"),
                  QStringLiteral("quoted-printable"), QStringLiteral("inline")});
}

void MimeMessage::addAttachment(const QString& filePath)
{
    const QString type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension).name();
    parts.append({MimePart::Kind::File, QString(), filePath, type, QStringLiteral("base64"),
                  QStringLiteral("attachment")});
}

// The numbers passed to the encoders are the lengths of each field name with its colon and blank
// ("Subject: " is 9), so the first line is counted correctly. Reply-To and Message-ID are left out
// when empty. The text after the blank line is the MIME preamble, which readers skip before the
// first boundary.
QByteArray MimeMessage::headerBlock() const
{
    QByteArray block;
    block += header("Date", FormatMailDate(date));
    block += header("From", EncodeAddressList({from}, 6));
    if (!replyTo.isEmpty())
        block += header("Reply-To", EncodeAddressList(replyTo, 10));
    block += header("To", EncodeAddressList(recipients, 4));
    block += header("Subject", EncodeHeaderText(subject, 9));
    if (!messageId.isEmpty())
        block += header("Message-ID", EncodeHeaderText(messageId, 12));
    block += header("MIME-Version", "1.0");
    block += header("Content-Type", contentType.toLatin1() + ";\r\n boundary=\"" + m_boundary + '"');
    return block + "\r\nDies ist eine mehrteilige Nachricht im MIME-Format.\r\n";
}

bool MimeMessage::writePart(QIODevice& out, const MimePart& part, QString* error) const
{
    // Every part opens with CR LF, two hyphens and the boundary; the leading CR LF belongs to the
    // delimiter, not to the content of the previous part.
    QByteArray head = "\r\n--" + m_boundary + "\r\n";
    if (part.kind == MimePart::Kind::Text) {
        head += header("Content-Type", part.contentType.toLatin1() + "; charset=\"utf-8\"");
        head += header("Content-Transfer-Encoding", part.transferEncoding.toLatin1());
        head += header("Content-Disposition", part.disposition.toLatin1());
        return writeAll(out, head + "\r\n" + EncodeQuotedPrintable(part.body), error);
    }

    // The headers of a file part are written before the file is opened, so an unreadable file
    // fails the write after those headers are already on the device.
    const QString name = QFileInfo(part.filePath).fileName();
    head += header("Content-Type", part.contentType.toLatin1() + ";\r\n " + EncodeFileNameParameter(QStringLiteral("name"), name));
    head += header("Content-Transfer-Encoding", "base64");
    head += header("Content-Disposition", part.disposition.toLatin1() + ";\r\n " + EncodeFileNameParameter(QStringLiteral("filename"), name));
    if (!writeAll(out, head + "\r\n", error))
        return false;

    QFile file(part.filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Der Anhang \"%1\" konnte nicht gelesen werden: %2").arg(part.filePath, file.errorString());
        return false;
    }
    while (!file.atEnd()) {
        // A read of 58368 bytes (57 × 1024) encodes to exactly 1024 base64 lines of 76 characters,
        // so padding can only appear in the last chunk.
        const QByteArray chunk = file.read(AttachmentChunk);
        // An empty read while atEnd is still false means the read failed; returning here keeps the
        // loop from spinning on a file that yields nothing.
        if (chunk.isEmpty()) {
            if (error)
                *error = QStringLiteral("Der Anhang \"%1\" konnte nicht gelesen werden: %2").arg(part.filePath, file.errorString());
            return false;
        }
        if (!writeAll(out, EncodeBase64Lines(chunk), error))
            return false;
    }
    return true;
}

bool MimeMessage::writeTo(QIODevice& out, QString* error) const
{
    if (!writeAll(out, headerBlock(), error))
        return false;
    for (const MimePart& part : parts)
        if (!writePart(out, part, error))
            return false;
    // The closing delimiter puts two hyphens after the boundary and ends the multipart body.
    return writeAll(out, "\r\n--" + m_boundary + "--\r\n", error);
}

bool MimeMessage::saveToFile(const QString& fileName, QString* error) const
{
    CheckedFileWriter file;
    QString failure;
    // writeTo runs only once the file has opened, and finish counts toward success, so a failure
    // while closing also fails the save.
    if (file.open(fileName, QIODevice::WriteOnly | QIODevice::Truncate, 0600) && writeTo(file, &failure)
        && file.finish())
        return true;
    // On failure finish is still called to close the file; the writer's own reason, when it has
    // one, replaces the one from writeTo.
    file.finish();
    if (error)
        *error = file.failure().isEmpty()
                     ? failure
                     : QStringLiteral("Die Kopie der E-Mail \"%1\" konnte nicht geschrieben werden: %2")
                           .arg(fileName, file.failure());
    return false;
}
