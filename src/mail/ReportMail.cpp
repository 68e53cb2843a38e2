/*
 * Builds the report mail from the project's mail account. ComposeReportMail refuses header values
 * with control characters, fills the header fields, adds the expanded template as two text parts,
 * attaches the report log plain or zipped, and measures the result by saving a copy.
 * CompressReportLog writes the zip archive with libzip, which reads the log only when the archive
 * is closed. The message must arrive cleared, since parts are only appended.
 */
#include "mail/ReportMail.h"

#include "mail/MimeMessage.h"
#include "project/ProjectModel.h"
#include "robocopy/Placeholders.h"
#include "support/AppState.h"
#include "support/DebugLog.h"
#include "support/FileHelpers.h"
#include "support/PathHelpers.h"
#include "support/ProblemReport.h"
#include "support/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <zip.h>

namespace {
void debugLog(const QString& text)
{
    if (appState().DebugLogging)
        WriteDebugLog(text);
}

// The template's lines, each expanded; a line ends at CR LF, LF or CR.
bool readTemplateBody(QString& body, QString* failure)
{
    // The template MailBody.txt is read from the program directory; a missing or unreadable file
    // stops the mail with a message naming the path.
    const QString path = AddTrailingBackslash(ProgramDirectory()) + MailTemplateFileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = QStringLiteral("Die Mailvorlage \"%1\" konnte nicht gelesen werden.").arg(path);
        return false;
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Splitting always yields at least one element, so last() has something to test. "a\r\nb\r\n"
    // splits into ["a","b",""] and the empty tail is dropped, while "a\nb" gives ["a","b"]; either
    // way the body becomes "a\r\nb\r\n", with each line expanded on its own.
    QStringList lines = DecodeTextFile(file.readAll()).split(lineBreak);
    if (lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line opens none
    body.clear();
    for (const QString& line : lines)
        body += ExpandPlaceholders(line) + QStringLiteral("\r\n");
    return true;
}

void attachReportLog(MimeMessage& message, const ProjectSettings& settings)
{
    const AppState& state = appState();
    if (!settings.AddReportToMail || !IsExistingFile(state.ReportLogPath))
        return;
    // The type changes to multipart/mixed as soon as the log exists and is wanted, before the
    // plain or zipped file is chosen.
    message.contentType = QStringLiteral("multipart/mixed");
    if (!settings.CompressReportToZIP) {
        message.addAttachment(state.ReportLogPath);
        debugLog(QStringLiteral("   Attachement : ") + state.ReportLogPath);
    } else if (CompressReportLog()) {
        message.addAttachment(state.ReportZipPath);
        debugLog(QStringLiteral("   Attachement : ") + state.ReportZipPath);
    }
}

// The size of the message as it is transmitted, learnt from a saved copy.
qint64 saveCopy(const MimeMessage& message)
{
    // An empty temp name gives size 0 without writing anything.
    const QString copy = CreateTempFileName();
    if (copy.isEmpty())
        return 0;
    // A copy that cannot be written only loses the size, but is told, and
    // what was written of it goes.
    QString failure;
    if (!message.saveToFile(copy, &failure)) {
        EraseFile(copy);
        ReportProblem(failure);
        return 0;
    }
    // The copy is kept and its path logged only when debug logging is on; otherwise it is erased
    // once measured.
    const qint64 size = FileSizeOf(copy);
    if (appState().DebugLogging)
        WriteDebugLog(QStringLiteral("   EmailMessage als temp. Datei gespeichert in : \"") + copy + QLatin1Char('"'));
    else
        EraseFile(copy);
    return size;
}

// A control character in a header value could end its header line and
// start another one: such a value is refused, not repaired.
bool hasNoControlCharacters(const TMailAccount& account, QString* failure)
{
    const std::pair<QString, QString> fields[] = {{QStringLiteral("Absender"), account.Sender},
                                                  {QStringLiteral("Empfänger"), account.Receipt},
                                                  {QStringLiteral("Betreff"), account.Subject}};
    // QChar::Other_Control covers CR, LF, tab and NUL among others, so a subject containing a line
    // feed is refused with code 10 in the message.
    for (const auto& [caption, value] : fields)
        for (const QChar c : value)
            if (c.category() == QChar::Other_Control) {
                if (failure)
                    *failure = QStringLiteral("Das Feld \"%1\" enthält ein Steuerzeichen (Zeichencode %2); "
                                              "die E-Mail wird nicht gesendet.").arg(caption).arg(c.unicode());
                return false;
            }
    return true;
}
}

QString ReportMessageId(const QDateTime& time)
{
    // The random part keeps two mails of one second apart.
    const quint64 unique = QRandomGenerator::global()->generate64();
    // The time is written to the second with 24-hour hours, and the random value is padded to
    // exactly 16 hex digits.
    return QStringLiteral("<kvx") + time.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral("A9I8H6L1ABHW678H832.%1@local>").arg(unique, 16, 16, QLatin1Char('0'));
}

QString NormalizeRecipients(const QString& text)
{
    QString normalized;
    bool quoted = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (quoted) {
            if (escaped)
                escaped = false;
            else if (c == QLatin1Char('\\'))
                escaped = true;
            else if (c == QLatin1Char('"'))
                quoted = false;
            normalized += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            normalized += c;
        } else if (c != QLatin1Char(' ')) {
            normalized += c == QLatin1Char(';') ? QLatin1Char(',') : c;
        }
    }
    return normalized;
}

qint64 ComposeReportMail(MimeMessage& message, QString* failure)
{
    const ProjectSettings& settings = projectModel().settings();
    const TMailAccount& account = settings.MailAccount;
    // The check comes first, before any field of the message is set.
    if (!hasNoControlCharacters(account, failure))
        return 0;

    const QString subject = ExpandPlaceholders(account.Subject);
    const QDateTime now = QDateTime::currentDateTime();
    message.messageId = ReportMessageId(now);
    message.date = now;
    message.from = ParseMailAddress(account.Sender);
    // Recipients are normalized before parsing, while Reply-To takes the sender text unchanged.
    message.recipients = ParseAddressList(NormalizeRecipients(account.Receipt));
    debugLog(QStringLiteral("   Messages-ID : ") + message.messageId);
    debugLog(QStringLiteral("   From : ") + message.from.address);
    debugLog(QStringLiteral("   Mailto : ") + FormatAddressList(message.recipients));
    message.subject = subject;
    message.replyTo = ParseAddressList(account.Sender);
    // The type is set here because attachReportLog may then change it to multipart/mixed.
    message.contentType = QStringLiteral("multipart/alternative");

    QString body;
    if (!readTemplateBody(body, failure))
        return 0;
    // The same body goes in as both alternatives.
    message.addTextPart(body);
    message.addTextPart(body);
    attachReportLog(message, settings);

    // The size is measured only after every part is added; 0 also results when the copy could not
    // be written, and that problem has already been reported.
    const qint64 size = saveCopy(message);
    debugLog(QStringLiteral("   Mailsize : ") + QString::number(size) + QStringLiteral(" bytes"));
    return size;
}

bool CompressReportLog()
{
    const QString log = appState().ReportLogPath;
    const QString archivePath = appState().ReportZipPath;
    if (!IsExistingFile(log) || archivePath.isEmpty())
        return false;
    if (QFileInfo::exists(archivePath))
        DeleteFileWithRetry(archivePath); // always a new archive, never one added to

    int error = 0;
    // ZIP_CREATE with ZIP_TRUNCATE starts an empty archive even if the deletion left the file in
    // place; a failed open returns false.
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // The source reads the log only when the archive is written, in pieces.
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(log).constData(), 0, -1);
    const QByteArray entry = QFileInfo(log).fileName().toUtf8();
    // A null source skips the add, and index −1 then makes the next check fail.
    const zip_int64_t index = source ? zip_file_add(archive, entry.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    const QByteArray comment = ReportArchiveComment.toUtf8();
    const bool prepared = index >= 0 && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) == 0
        && zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size())) == 0;
    if (!prepared) {
        // libzip owns the source only after zip_file_add has succeeded, so before that it must be
        // freed here; zip_discard drops the archive without writing it.
        if (source && index < 0)
            zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    // zip_close is where the log is actually read and compressed; when it fails, the archive stays
    // open and still needs zip_discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        QFile::remove(archivePath); // a half-written archive is no archive
        return false;
    }
    DelayWithMessages(100);
    // Success is judged by whether the file exists after the pause.
    return QFileInfo::exists(archivePath);
}
