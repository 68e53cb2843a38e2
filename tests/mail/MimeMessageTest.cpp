/*
 * Tests how MimeMessage turns its fields into the bytes of a mail: the date header, the header
 * lines, the multipart layout with one boundary, quoted-printable text parts and a Base64
 * attachment, and the 78-character line limit. A message written twice must give the same bytes.
 * It also covers failing to read an attachment, clear(), and saveToFile() when a write is refused.
 */
#include "mail/MimeMessage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "FileSizeLimit.h"
#include "MailTestPeers.h"

namespace {
// Writes the message into a memory buffer, expecting success, and returns the bytes.
QByteArray written(const MimeMessage& message)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(message.writeTo(buffer));
    return buffer.data();
}

// A fixed ID and date make the output the same on every run. The two equal text parts hold a line
// that starts with a dot.
MimeMessage sampleMessage()
{
    MimeMessage message;
    message.messageId = "<kvx20110315143005A9I8H6L1ABHW678H832@local>";
    message.date = QDateTime(QDate(2011, 3, 15), QTime(14, 30, 5), QTimeZone(3600));
    message.from = {"absender@example.org", "absender@example.org"};
    message.recipients = {{"", "a@example.org"}, {"", "b@example.org"}};
    message.replyTo = {message.from};
    message.subject = QString::fromUtf8("Report – Grüße");
    message.addTextPart("Zeile eins\r\n.Zeile mit Punkt\r\n");
    message.addTextPart("Zeile eins\r\n.Zeile mit Punkt\r\n");
    return message;
}
}

TEST(MailDate, FormatsRfc5322)
{
    // An offset of 3600 seconds gives +0100; -12600 seconds, three and a half hours, gives -0330.
    EXPECT_EQ(FormatMailDate(QDateTime(QDate(2011, 3, 15), QTime(14, 30, 5), QTimeZone(3600))),
              "Tue, 15 Mar 2011 14:30:05 +0100");
    EXPECT_EQ(FormatMailDate(QDateTime(QDate(2024, 1, 7), QTime(0, 0, 0), QTimeZone(-12600))),
              "Sun, 07 Jan 2024 00:00:00 -0330");
}

TEST(MimeMessage, WritesHeadersAndFlatParts)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("Tralvisync-Report.log");
    // A line holding only ".", control bytes and 0xff bytes, which the Base64 attachment must
    // carry back unchanged.
    const QByteArray content = QByteArray("Zeile\r\n.\r\n") + QByteArray(1000, '\x01') + QByteArray(3, '\xff');
    WriteTextFile(log, content);
    MimeMessage message = sampleMessage();
    message.contentType = "multipart/mixed";
    message.addAttachment(log);

    const QByteArray mail = written(message);
    const QString text = QString::fromLatin1(mail);
    // The header block is everything before the first empty line.
    const QString head = text.left(text.indexOf("\r\n\r\n"));
    for (const char* expected : {"Date: Tue, 15 Mar 2011 14:30:05 +0100\r\n", "From: absender@example.org\r\n",
                                 "Reply-To: absender@example.org\r\n", "To: a@example.org, b@example.org\r\n",
                                 "Message-ID: <kvx20110315143005A9I8H6L1ABHW678H832@local>\r\n",
                                 "MIME-Version: 1.0\r\n", "Content-Type: multipart/mixed;\r\n boundary=\""})
        EXPECT_TRUE(mail.contains(expected)) << expected;
    EXPECT_TRUE(head.contains("Subject: =?UTF-8?B?"));

    const QString boundary = QRegularExpression("boundary=\"([^\"]+)\"").match(text).captured(1);
    ASSERT_FALSE(boundary.isEmpty());
    // Three part openings, for the two text parts and the attachment, and one closing delimiter at
    // the very end.
    EXPECT_EQ(text.count("\r\n--" + boundary + "\r\n"), 3);
    EXPECT_TRUE(text.endsWith("\r\n--" + boundary + "--\r\n"));
    EXPECT_EQ(text.count("Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n"
                         "Content-Disposition: inline\r\n"), 2);
    EXPECT_TRUE(text.contains("Content-Disposition: attachment;\r\n filename=\"Tralvisync-Report.log\""));

    // The attachment body runs from the empty line after its filename parameter to the closing
    // delimiter; fromBase64 skips the CRLFs between its lines.
    const qsizetype bodyStart = text.indexOf("\r\n\r\n", text.indexOf("filename=")) + 4;
    const QString encoded = text.mid(bodyStart, text.indexOf("\r\n--" + boundary + "--") - bodyStart);
    EXPECT_EQ(QByteArray::fromBase64(encoded.toLatin1()), content);
    for (const QString& line : text.split("\r\n"))
        EXPECT_LE(line.size(), 78) << line.toStdString();

    // The same message written again is the same bytes: its size can be measured.
    EXPECT_EQ(written(message), mail);
}

TEST(MimeMessage, ClearForgetsEverythingAndAMissingAttachmentFails)
{
    MimeMessage message = sampleMessage();
    // A file that cannot be read makes writeTo fail, with an error that names the path.
    message.addAttachment("/nonexistent/Tralvisync-Report.log");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(message.writeTo(buffer, &error));
    EXPECT_TRUE(error.contains("/nonexistent/Tralvisync-Report.log")) << error.toStdString();

    message.clear();
    EXPECT_TRUE(message.parts.isEmpty());
    EXPECT_TRUE(message.recipients.isEmpty());
    EXPECT_TRUE(message.subject.isEmpty());
    // After clear() the content type is back to multipart/alternative, the type used when no
    // attachment is added.
    EXPECT_EQ(message.contentType, "multipart/alternative");
}

namespace {
// The saved copy of a mail on a full disk: the failure says which file and
// the system's reason.
TEST(MimeMessage, ASavedCopyThatCannotBeWrittenTellsTheReason)
{
    QTemporaryDir directory;
    const QString attachment = directory.filePath("report.log");
    {
        QFile file(attachment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 KiB of attachment, well over the 4096 bytes that the limit below allows, so the copy
        // cannot be written in full.
        file.write(QByteArray(64 * 1024, 'x'));
    }
    MimeMessage message = sampleMessage();
    message.addAttachment(attachment);
    const QString copy = directory.filePath("kopie.eml");

    QString error;
    bool saved = true;
    {
        // The limit lasts only to the end of this block; the EFBIG text it causes must close the
        // error message.
        const FileSizeLimit fullDisk(4096);
        saved = message.saveToFile(copy, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, QStringLiteral("Die Kopie der E-Mail \"%1\" konnte nicht geschrieben werden: %2")
                         .arg(copy, QString::fromLocal8Bit(std::strerror(EFBIG))));

    // Once the limit is gone, the same call succeeds, and the file holds exactly what writeTo
    // produces.
    EXPECT_TRUE(message.saveToFile(copy, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(copy).size(), written(message).size());
}
}
