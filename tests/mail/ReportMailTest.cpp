/*
 * Tests the report mail: recipient normalization, message IDs, ComposeReportMail with the
 * fixture's template, log and settings, and CompressReportLog. ComposeReportMail fills a
 * MimeMessage from the template, attaches the log or its ZIP when the settings allow, returns the
 * mail size (0 on failure), and writes its steps to the diagnostic log, which the tests read back.
 */
#include "mail/MimeMessage.h"
#include "mail/ReportMail.h"

#include <QBuffer>

#include <zip.h>

#include "MailTestFixture.h"

TEST(NormalizeRecipients, RemovesBlanksAndTurnsSemicolonsIntoCommas)
{
    const struct { QString text; QString normalized; int count; } cases[] = {
        {"a@x.org; b@x.org", "a@x.org,b@x.org", 2},
        {"a@x.org b@x.org", "a@x.orgb@x.org", 1},
        {" a@x.org ;;b@x.org; ", "a@x.org,,b@x.org,", 2},
        {"", "", 0},
        {" ; , ", ",,", 0},
        // A quoted display name keeps its blanks and its comma and semicolon.
        {"\"Bob, the boss; CEO\" <bob@x.org>; c@x.org", "\"Bob, the boss; CEO\"<bob@x.org>,c@x.org", 2},
        {"\"Say \\\"hi there\\\"\" <d@x.org>", "\"Say \\\"hi there\\\"\"<d@x.org>", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeRecipients(c.text), c.normalized) << c.text.toStdString();
        EXPECT_EQ(ParseAddressList(NormalizeRecipients(c.text)).size(), c.count) << c.text.toStdString();
    }
}

// A display name in quotes keeps its blanks; a comment is for people and
// never part of the envelope address.
TEST(NormalizeRecipients, KeepQuotedDisplayNamesAndLeaveCommentsOutOfAddresses)
{
    // Parenthesized comments, before or after an address, never become part of it.
    const QList<MailAddress> recipients =
        ParseAddressList(NormalizeRecipients("\"Bob, the boss\" <bob@x.org>; carol@x.org (Carol, Büro); (Chef) dave@x.org"));
    ASSERT_EQ(recipients.size(), 3);
    EXPECT_EQ(recipients[0].name, "Bob, the boss");
    EXPECT_EQ(recipients[0].address, "bob@x.org");
    EXPECT_EQ(recipients[1].address, "carol@x.org");
    EXPECT_EQ(recipients[2].address, "dave@x.org");
}

TEST(ReportMessageId, CarriesTheTimeWithoutSeparatorsAndIsUniquePerMessage)
{
    const QDateTime time(QDate(2011, 3, 15), QTime(14, 30, 5));
    const QString first = ReportMessageId(time);
    // The time as yyyyMMddhhmmss, a fixed part, then a dot and 16 hex digits; two calls with the
    // same time still differ, so those digits do not come from the time alone.
    const QRegularExpression form("^<kvx20110315143005A9I8H6L1ABHW678H832\\.[0-9a-f]{16}@local>$");
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(ReportMessageId(time), first);
}

using ComposeReportMailTest = MailTestFixture;

TEST_F(ComposeReportMailTest, ExpandsTheTemplateIntoTwoEqualTextParts)
{
    MimeMessage message;
    // The returned size equals the length written by writeTo, as checked below.
    const qint64 size = ComposeReportMail(message);
    ASSERT_EQ(message.parts.size(), 3);
    // The placeholder is expanded, the blanks around the other words stay, and lines end in CRLF.
    EXPECT_EQ(message.parts[0].body, "Hallo,\r\n  eingerückt ohne Platzhalter  \r\nErgebnis: Erfolgreich\r\n");
    EXPECT_EQ(message.parts[1].body, message.parts[0].body);
    EXPECT_EQ(message.parts[0].contentType, "text/plain");
    EXPECT_EQ(message.parts[0].transferEncoding, "quoted-printable");
    EXPECT_EQ(message.parts[0].disposition, "inline");
    EXPECT_EQ(message.subject, QString::fromUtf8("Report Erfolgreich – Grüße"));
    EXPECT_EQ(message.recipients.size(), 2);
    EXPECT_EQ(message.contentType, "multipart/mixed");
    EXPECT_EQ(message.parts[2].filePath, appState().ReportLogPath);
    EXPECT_TRUE(message.messageId.contains(QRegularExpression("^<kvx\\d{14}A9I8H6L1ABHW678H832\\.[0-9a-f]{16}@local>$")))
        << message.messageId.toStdString();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    message.writeTo(buffer);
    EXPECT_EQ(size, buffer.size());

    const QStringList lines = debugLines();
    ASSERT_GE(lines.size(), 6);
    // The diagnostic lines come in this order: ID, sender, recipients, attachment, saved copy and
    // size.
    EXPECT_EQ(lines[0], "   Messages-ID : " + message.messageId);
    EXPECT_EQ(lines[1], "   From : absender@example.org");
    EXPECT_EQ(lines[2], "   Mailto : eins@example.org, zwei@example.org");
    EXPECT_EQ(lines[3], "   Attachement : " + appState().ReportLogPath);
    EXPECT_TRUE(lines[4].startsWith("   EmailMessage als temp. Datei gespeichert in : \""));
    EXPECT_EQ(lines[5], QStringLiteral("   Mailsize : %1 bytes").arg(size));
    // With debug logging the saved copy stays, and the log names it.
    ASSERT_EQ(tempCopies().size(), 1);
    EXPECT_TRUE(lines[4].contains(tempCopies().first()));

    // The next mail, even of the same second, has an identifier of its own.
    MimeMessage next;
    ComposeReportMail(next);
    EXPECT_NE(next.messageId, message.messageId);
}

TEST_F(ComposeReportMailTest, AttachmentFollowsTheSettingsAndTheLog)
{
    // A third part and multipart/mixed appear only when the setting is on and the log exists.
    const struct { bool add; bool logPresent; QString type; int parts; } cases[] = {
        {true, true, "multipart/mixed", 3},
        {true, false, "multipart/alternative", 2},
        {false, true, "multipart/alternative", 2},
    };
    appState().DebugLogging = false;
    for (const auto& c : cases) {
        account([&](ProjectSettings& s) { s.AddReportToMail = c.add; });
        if (!c.logPresent)
            QFile::remove(appState().ReportLogPath);
        MimeMessage message;
        EXPECT_GT(ComposeReportMail(message), 0);
        EXPECT_EQ(message.contentType, c.type);
        EXPECT_EQ(message.parts.size(), c.parts);
    }
    // Without debug logging no saved copy is left behind, and no diagnostic log is made.
    EXPECT_TRUE(tempCopies().isEmpty());
    EXPECT_FALSE(QFile::exists(DebugLogPath()));
}

TEST_F(ComposeReportMailTest, ZipReplacesAnOldArchiveWithOneEntry)
{
    // A stale non-ZIP file at the ZIP path must be replaced, not extended.
    account([](ProjectSettings& s) { s.CompressReportToZIP = true; });
    WriteTextFile(appState().ReportZipPath, "kein ZIP von früher");
    MimeMessage message;
    ComposeReportMail(message);
    ASSERT_EQ(message.parts.size(), 3);
    EXPECT_EQ(message.parts[2].filePath, appState().ReportZipPath);
    EXPECT_EQ(message.parts[2].contentType, "application/zip");
    EXPECT_TRUE(debugLines().contains("   Attachement : " + appState().ReportZipPath));

    int error = 0;
    // The archive must hold one deflated entry named after the log and carry an archive comment.
    zip_t* archive = zip_open(QFile::encodeName(appState().ReportZipPath).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr) << error;
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(archive, 0, 0, &stat), 0);
    EXPECT_STREQ(stat.name, "Tralvisync-Report.log");
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    EXPECT_STREQ(zip_get_archive_comment(archive, nullptr, 0), "Tralvisync-Report");
    // The archive was only read, so it is closed without writing anything.
    zip_discard(archive);
}

TEST_F(ComposeReportMailTest, CompressWithoutLogMakesNothing)
{
    QFile::remove(appState().ReportLogPath);
    // Without a log there is nothing to compress, so no ZIP file appears either.
    EXPECT_FALSE(CompressReportLog());
    EXPECT_FALSE(QFile::exists(appState().ReportZipPath));
}

TEST_F(ComposeReportMailTest, OddTemplatesComposeAndMissingOnesFail)
{
    // An empty template gives an empty body; a missing last line end is added; NUL is kept; a lone
    // LF or CR becomes CRLF; a 100000-byte line stays whole.
    const struct { QByteArray bytes; QString body; } cases[] = {
        {"", ""},
        {"ohne Zeilenende", "ohne Zeilenende\r\n"},
        {QByteArray("mit\0NUL\nund LF\rund CR", 21), QString("mit") + QChar(0) + "NUL\r\nund LF\r\nund CR\r\n"},
        {QByteArray(100000, 'y'), QString(100000, 'y') + "\r\n"},
    };
    for (const auto& c : cases) {
        writeTemplate(c.bytes);
        MimeMessage message;
        QString failure;
        EXPECT_GT(ComposeReportMail(message, &failure), 0);
        EXPECT_TRUE(failure.isEmpty());
        ASSERT_GE(message.parts.size(), 2);
        EXPECT_EQ(message.parts[0].body, c.body);
        EXPECT_EQ(message.parts[1].body, c.body);
    }
    QFile::remove(templatePath());
    MimeMessage message;
    QString failure;
    // A missing template makes the size 0, and the failure names the file.
    EXPECT_EQ(ComposeReportMail(message, &failure), 0);
    EXPECT_TRUE(failure.contains("MailBody.txt")) << failure.toStdString();
}
