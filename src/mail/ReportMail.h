#pragma once

#include <QDateTime>
#include <QString>

class MimeMessage;

inline const QString MailTemplateFileName = QStringLiteral("MailBody.txt");
inline const QString ReportArchiveComment = QStringLiteral("Tralvisync-Report");

// Fills the cleared message with the report of the last run: header fields,
// the expanded template twice, the report log (plain or zipped) when due.
// Returns the size of the saved copy of the message (0 when none could be
// written). When the template cannot be read, or a header field of the
// settings holds a control character, the mail cannot be composed: `failure`
// then names the cause.
qint64 ComposeReportMail(MimeMessage& message, QString* failure = nullptr);

// "<kvx" + yyyyMMddhhmmss + "A9I8H6L1ABHW678H832." + 16 random hex digits
// + "@local>": unique per message.
QString ReportMessageId(const QDateTime& time);

// Every blank removed, every ";" turned into ",", except inside a quoted
// display name ("Bob, the boss" <bob@example.org> keeps its blanks).
QString NormalizeRecipients(const QString& text);

// Packs the report log into the archive ReportZipPath (one entry under the
// log's bare name); true when the archive exists afterwards.
bool CompressReportLog();
