#include "ClosedPort.h"
#include "MailTestPeers.h"
#include "ProgramRun.h"

#include "project/PasswordScrambler.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <csignal>

namespace {
// The login name given to both the server and the project.
const QString user = QStringLiteral("tester");
// The project stores it encoded; the plain text is what the server accepts and what must appear in
// no log, saved message or output.
const QString password = QStringLiteral("Geh31m-Wort!7x");
const QString sender = QStringLiteral("tralvisync@example.org");

// Escapes regex metacharacters so that paths and fixed texts match themselves when joined with
// patterns for the variable parts, such as timestamps.
QString literal(const QString& text)
{
    return QRegularExpression::escape(text);
}

// Lowercase hex SHA-256, the form compared with the hash strings the server reports for the
// attachment.
QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A job of one pair whose report goes by mail to a server on 127.0.0.1.
class MailJob : public ::testing::Test {
protected:
    // Declared first because the path members below are initialised from it in declaration order.
    Workspace workspace;
    const QString source = workspace.path(QStringLiteral("quelle"));
    const QString destination = workspace.path(QStringLiteral("ziel"));
    const QString reportLog = workspace.path(QStringLiteral("report.log"));
    // When zipping, the diagnostic log names this path as the attachment, and the zipped case
    // requires it to be gone after the run.
    const QString reportZip = workspace.path(QStringLiteral("report.zip"));
    const QString projectPath = workspace.path(QStringLiteral("job.prj"));

    // Builds the source tree that each job copies and that the delivery test later compares with
    // the destination.
    void SetUp() override
    {
        EnsureApplication();
        MakeSourceTree(source, QStringLiteral("Mail"));
    }

    // A server with STARTTLS required, certified by the test CA, that accepts `acceptedPassword`.
    static std::unique_ptr<PeerServer> startServer(const QString& acceptedPassword)
    {
        // The same certificate set supplies the server's certificate and key here and the CA file
        // in runJob.
        const TestCertificates& c = Certificates();
        return std::make_unique<PeerServer>(QStringLiteral("aiosmtpd_server.py"),
                                            QStringList{QStringLiteral("--cert"), c.serverCert, QStringLiteral("--key"),
                                                        c.serverKey, QStringLiteral("--user"), user,
                                                        QStringLiteral("--password"), acceptedPassword});
    }

    // Returned by value with the SMTP settings, the plain login name, the encoded password and two
    // recipients in one field separated by "; ", which the delivery test expects as two separate
    // recipients. RobocopyDeleteLog 0 keeps the report log on disk so its hash can be compared
    // with the attachment.
    ProjectFile project(int port, int notification) const
    {
        ProjectFile project;
        const QString email = QStringLiteral("Email");
        const QString robocopy = QStringLiteral("Robocopy");
        project.set(email, QStringLiteral("SMTPServer"), QStringLiteral("127.0.0.1"))
            .set(email, QStringLiteral("SMTPPort"), QString::number(port))
            .set(email, QStringLiteral("SMTPAuthentification"), QStringLiteral("satDefault"))
            .set(email, QStringLiteral("Username"), user)
            .set(email, QStringLiteral("Password"), EncodePassword(password))
            .set(email, QStringLiteral("Receipt"), QStringLiteral("empfaenger@example.org; zweiter@example.org"))
            .set(email, QStringLiteral("Sender"), sender)
            .set(email, QStringLiteral("EmailNotification"), QString::number(notification))
            .set(email, QStringLiteral("AddReportToMail"), QStringLiteral("1"))
            .set(robocopy, QStringLiteral("CopySource"), source)
            .set(robocopy, QStringLiteral("CopyDestination"), destination)
            .set(robocopy, QStringLiteral("RobocopyLogfile"), reportLog)
            .set(robocopy, QStringLiteral("RobocopyDeleteLog"), QStringLiteral("0"));
        return project;
    }

    ProgramResult runJob() const
    {
        // Each run gets TRALVISYNC_CA_FILE set to the test CA file that certified the server.
        return workspace.run({QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath},
                             {{QStringLiteral("TRALVISYNC_CA_FILE"), Certificates().caFile}});
    }
};

// A run stopped by a signal still mails its report, and the default subject
// calls it what it is.
TEST_F(MailJob, AStoppedRunIsAFailureInTheSubject)
{
    const auto server = startServer(password);
    ASSERT_TRUE(server->started());
    const QString script = workspace.path(QStringLiteral("skript.txt"));
    const QString arguments = workspace.path(QStringLiteral("argumente.txt"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The fake copy tool is given this script through FAKE_COPY_SCRIPT; it ends with a long
        // sleep so the copy is still under way when the signal is sent.
        file.write("out gestartet\\n\nsleep 20000\n");
    }
    // The notification value 0 matches the delivery test, and the fake tool takes the place of the
    // real copy tool.
    project(server->port(), 0)
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyPath"), QStringLiteral(FAKE_COPY_TOOL))
        .save(projectPath);
    QProcess process;
    // Started without waiting, so the test can signal the program while it runs.
    workspace.start(process, {QStringLiteral("/AUTO"), QStringLiteral("/P:") + projectPath},
                    {{QStringLiteral("TRALVISYNC_CA_FILE"), Certificates().caFile},
                     {QStringLiteral("FAKE_COPY_SCRIPT"), script},
                     {QStringLiteral("FAKE_COPY_ARGS"), arguments}});
    // The arguments file appears once the fake tool has been started, so the signal below arrives
    // during the copy.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(arguments); }, 10000));
    ::kill(pid_t(process.processId()), SIGTERM);
    const ProgramResult result = Workspace::finish(process);
    ASSERT_TRUE(result.finished) << result.describe();
    // The stopped run ends with the sum written here, 80, yet still sends a mail whose subject
    // says "Fehler".
    EXPECT_EQ(result.exitCode, 16 + 64) << result.describe();
    const QString subject = server->mail(1)[QStringLiteral("subject")].toString();
    // anchoredPattern makes the whole subject match: "Report", a date, two spaces, a time, then
    // the literal text with both paths.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                       QStringLiteral(R"(Report \d{4}-\d{2}-\d{2}  \d{2}:\d{2}:\d{2})")
                                       + literal(QStringLiteral(" - Fehler : Kopie von \"%1\" nach \"%2\"")
                                                     .arg(source, destination))))
                    .match(subject)
                    .hasMatch())
        << subject.toStdString() << "\n" << server->events().join('\n').toStdString();
}

// Mails with the diagnostic log on; it starts and ends absent.
class DebugLogMailJob : public MailJob, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Base SetUp runs first so the source tree exists; the diagnostic log is removed
        // afterwards so that only this run's lines are read.
        MailJob::SetUp();
        QFile::remove(ProgramDebugLogPath());
    }
    void TearDown() override { QFile::remove(ProgramDebugLogPath()); }
};

TEST_P(DebugLogMailJob, DeliversTheReportThroughStartTlsWithTheLogAttached)
{
    const bool zipped = GetParam();
    const auto server = startServer(password);
    ASSERT_TRUE(server->started());
    ProjectFile job = project(server->port(), 0);
    // The test parameter picks the attachment form: true sets CompressReportToZIP to "1".
    job.set(QStringLiteral("Email"), QStringLiteral("CompressReportToZIP"), zipped ? QStringLiteral("1") : QStringLiteral("0"))
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyDebugLogging"), QStringLiteral("1"))
        .save(projectPath);

    const ProgramResult result = runJob();
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, 0) << result.describe();
    // The copy itself succeeded: the destination and source trees are equal.
    EXPECT_EQ(ReadTree(destination), ReadTree(source));

    // One mail, over TLS, after the login, to both recipients.
    const QJsonObject mail = server->mail(1);
    ASSERT_FALSE(mail.isEmpty()) << server->events().join('\n').toStdString();
    EXPECT_TRUE(server->mail(2).isEmpty());
    EXPECT_TRUE(mail[QStringLiteral("tls")].toBool());
    EXPECT_EQ(mail[QStringLiteral("login")].toString(), user);
    EXPECT_EQ(mail[QStringLiteral("mail_from")].toString(), sender);
    EXPECT_EQ(mail[QStringLiteral("rcpt_tos")].toArray(),
              QJsonArray({QStringLiteral("empfaenger@example.org"), QStringLiteral("zweiter@example.org")}));
    // An empty defects list means the server's parser found nothing wrong in the message; the raw
    // mail is printed on failure.
    EXPECT_TRUE(mail[QStringLiteral("defects")].toArray().isEmpty()) << server->rawMail(1).toStdString();
    const QString subject = mail[QStringLiteral("subject")].toString();
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(
                                       QStringLiteral(R"(Report \d{4}-\d{2}-\d{2}  \d{2}:\d{2}:\d{2})")
                                       + literal(QStringLiteral(" - Erfolgreich : Kopie von \"%1\" nach \"%2\"")
                                                     .arg(source, destination))))
                    .match(subject)
                    .hasMatch())
        << subject.toStdString();

    // Two equal text parts with the expanded template, then the log or its archive.
    EXPECT_EQ(mail[QStringLiteral("content_type")].toString(), QStringLiteral("multipart/mixed"));
    const QJsonArray parts = mail[QStringLiteral("parts")].toArray();
    // Two text parts and one attachment; ASSERT because the lines below index parts 0 to 2.
    ASSERT_EQ(parts.size(), 3) << server->rawMail(1).toStdString();
    for (int i = 0; i < 2; ++i) {
        const QJsonObject text = parts[i].toObject();
        EXPECT_EQ(text[QStringLiteral("content_type")].toString(), QStringLiteral("text/plain"));
        EXPECT_EQ(text[QStringLiteral("disposition")].toString(), QStringLiteral("inline"));
        EXPECT_EQ(text[QStringLiteral("transfer_encoding")].toString(), QStringLiteral("quoted-printable"));
        EXPECT_TRUE(text[QStringLiteral("text")].toString().contains(
            QStringLiteral("Ergebnis: Erfolgreich (Rückgabewert von Robocopy: 1)")))
            << text[QStringLiteral("text")].toString().toStdString();
    }
    // Both text parts must carry the same expanded template.
    EXPECT_EQ(parts[0].toObject()[QStringLiteral("text")], parts[1].toObject()[QStringLiteral("text")]);
    const QJsonObject attachment = parts[2].toObject();
    EXPECT_EQ(attachment[QStringLiteral("disposition")].toString(), QStringLiteral("attachment"));
    // The hash of the report log as it stands after the run; the plain attachment or the single
    // zip entry must carry the same bytes.
    const QString logHash = sha256(ReadBytes(reportLog));
    if (zipped) {
        EXPECT_EQ(attachment[QStringLiteral("filename")].toString(), QStringLiteral("report.zip"));
        EXPECT_EQ(attachment[QStringLiteral("content_type")].toString(), QStringLiteral("application/zip"));
        EXPECT_EQ(attachment[QStringLiteral("zip_entries")].toArray(), QJsonArray({QStringLiteral("report.log")}));
        EXPECT_EQ(attachment[QStringLiteral("zip_comment")].toString(), QStringLiteral("Tralvisync-Report"));
        EXPECT_TRUE(attachment[QStringLiteral("zip_bad_file")].isNull());
        EXPECT_EQ(attachment[QStringLiteral("zip_sha256")].toArray(), QJsonArray({logHash}));
        // The temporary archive is deleted after sending, while the report log stays.
        EXPECT_FALSE(QFileInfo::exists(reportZip)) << "the archive outlived the job";
    } else {
        EXPECT_EQ(attachment[QStringLiteral("filename")].toString(), QStringLiteral("report.log"));
        EXPECT_EQ(attachment[QStringLiteral("sha256")].toString(), logHash);
    }

    // The diagnostic lines of composition and conversation, in order, and no password.
    const QStringList debugLog = DebugLogTexts();
    // MatchesInOrder fills this with what it could not find, printed on failure.
    QString missing;
    // Fixed texts are escaped through literal, while variable ones such as the message ID, the
    // port and byte counts are written as patterns.
    EXPECT_TRUE(MatchesInOrder(
        debugLog,
        {QStringLiteral(R"(\*{62})"), literal(QStringLiteral("  Starte SendMail")),
         literal(QStringLiteral("   SMTPServer : 127.0.0.1")), literal(QStringLiteral("   SMTPUsername : ") + user),
         literal(QStringLiteral("   SMTPAuthenticationType : satDefault")),
         literal(QStringLiteral("   SMTPPort : %1").arg(server->port())),
         QStringLiteral(R"(   Messages-ID : <kvx\d{14}A9I8H6L1ABHW678H832\.[0-9a-f]{16}@local>)"),
         literal(QStringLiteral("   From : ") + sender),
         literal(QStringLiteral("   Mailto : empfaenger@example.org, zweiter@example.org")),
         literal(QStringLiteral("   Attachement : ") + (zipped ? reportZip : reportLog)),
         QStringLiteral(R"(   EmailMessage als temp\. Datei gespeichert in : ".+")"),
         QStringLiteral(R"(   Mailsize : \d+ bytes)"), literal(QStringLiteral("   Starte SMTP.Sendmail")),
         literal(QStringLiteral("    SMTP.Connected : Connected")),
         QStringLiteral(R"(    SMTP\.WorkBegin : \(\d+ Bytes \))"),
         QStringLiteral(R"(    SMTP\.Work : Sende \.\.\. \(\d+ Bytes gesendet\))"),
         literal(QStringLiteral("    SMTP.WorkEnd : ")), literal(QStringLiteral("    SMTP.Sendmail : OK")),
         literal(QStringLiteral("    SMTP.Disonnected : Disonnected")), literal(QStringLiteral("  Ende SendMail")),
         literal(QStringLiteral("Vorgang erfolgreich abgeschlossen."))},
        &missing))
        << missing.toStdString() << "\n" << debugLog.join('\n').toStdString();
    // The log must end with the success line, so nothing follows the mail conversation.
    EXPECT_EQ(debugLog.last(), QStringLiteral("Vorgang erfolgreich abgeschlossen."));

    // The saved copy of the message is kept, in the temporary directory, and has the logged size.
    const QRegularExpression copyLine(QStringLiteral(R"re(^   EmailMessage als temp\. Datei gespeichert in : "(.+)"$)re"));
    const QRegularExpression sizeLine(QStringLiteral(R"(^   Mailsize : (\d+) bytes$)"));
    QString copy;
    qint64 size = -1;
    for (const QString& line : debugLog) {
        if (const auto match = copyLine.match(line); match.hasMatch())
            copy = match.captured(1);
        if (const auto match = sizeLine.match(line); match.hasMatch())
            size = match.captured(1).toLongLong();
    }
    // The saved copy lies directly in the workspace's temporary directory.
    EXPECT_EQ(QFileInfo(copy).absolutePath(), workspace.tempDirectory());
    // size starts at -1, so this also fails when no size line was found.
    EXPECT_GT(size, 0);
    EXPECT_EQ(QFileInfo(copy).size(), size) << copy.toStdString();

    // The password in plain text is searched for in the diagnostic log, the saved message and both
    // output streams.
    const QByteArray secret = password.toUtf8();
    EXPECT_FALSE(ReadBytes(ProgramDebugLogPath()).contains(secret));
    EXPECT_FALSE(ReadBytes(copy).contains(secret));
    EXPECT_FALSE(result.out.contains(password) || result.err.contains(password));
}

INSTANTIATE_TEST_SUITE_P(Attachment, DebugLogMailJob, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two cases Zipped and Plain.
                             return std::string(info.param ? "Zipped" : "Plain");
                         });

// A mail the server refuses, and the exit status of the job.
struct RefusedMail {
    const char* name;
    // False runs the job against a closed port instead of a server.
    bool serverUp;
    // Password the server accepts; the project's is `password`.
    const char* acceptedPassword;
    // Written to EmailNotification through project().
    int notification;
    // Where the copy goes: "" for a fresh directory, or the name of a file in its way.
    const char* destinationFile;
    // "Logdatei nach Kopiervorgang löschen"
    bool deleteLog;
    // The exit code expected from the job.
    int exitStatus;
    // What the line on standard error gives as the reason (a pattern).
    const char* reason;
};

// The case's name in test listings, instead of its bytes.
void PrintTo(const RefusedMail& job, std::ostream* out)
{
    *out << job.name;
}

class RefusedMailJob : public MailJob, public ::testing::WithParamInterface<RefusedMail> {};

TEST_P(RefusedMailJob, AddsTheMailFailureToTheExitStatus)
{
    const RefusedMail& job = GetParam();
    std::unique_ptr<PeerServer> server;
    // Set from the server's port, or from ClosedPort when no server is started.
    int port = 0;
    if (job.serverUp) {
        server = startServer(QString::fromLatin1(job.acceptedPassword));
        ASSERT_TRUE(server->started());
        port = server->port();
    } else {
        port = ClosedPort();
        ASSERT_GT(port, 0);
    }
    ProjectFile settings = project(port, job.notification);
    const QString runLog = workspace.path(QStringLiteral("run.log"));
    settings.set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyOverAllLogfile"), runLog)
        .set(QStringLiteral("Robocopy"), QStringLiteral("RobocopyDeleteLog"), job.deleteLog ? QStringLiteral("1") : QStringLiteral("0"));
    // A non-empty name puts a file in the copy's way: "zieldatei" becomes the destination path,
    // which is a file, so the copy fails.
    if (*job.destinationFile) {
        WriteTextFile(workspace.path(QString::fromLatin1(job.destinationFile)), "im Weg\n");
        settings.set(QStringLiteral("Robocopy"), QStringLiteral("CopyDestination"),
                     workspace.path(QString::fromLatin1(job.destinationFile)));
    }
    settings.save(projectPath);

    const ProgramResult result = runJob();
    ASSERT_TRUE(result.finished) << result.describe();
    EXPECT_EQ(result.exitCode, job.exitStatus) << result.describe();
    // The report is not lost: its log stays, also when it was to be deleted.
    EXPECT_TRUE(QFileInfo::exists(reportLog));

    // One line on standard error says why, and the RunLog has it as well.
    const QString prefix = QStringLiteral("Tralvisync: ");
    // Keeps only lines starting with the prefix and "Fehler bei SendMail: ", stripped of the
    // prefix so they can be matched against run log records.
    QStringList mailLines;
    for (const QString& line : result.err.split(QLatin1Char('\n')))
        if (line.startsWith(prefix + QStringLiteral("Fehler bei SendMail: ")))
            mailLines.append(line.mid(prefix.size()));
    ASSERT_EQ(mailLines.size(), 1) << result.describe();
    const QString& mailLine = mailLines[0];
    // The reason pattern must occur somewhere in the line, and the line must end with " (4)".
    EXPECT_TRUE(mailLine.contains(QRegularExpression(QString::fromUtf8(job.reason))) && mailLine.endsWith(QStringLiteral(" (4)")))
        << mailLine.toStdString();
    // The notice that the report log is kept; it must appear in the line only when the case asked
    // for the log to be deleted.
    const QString kept = QStringLiteral("Die Report-Log-Datei \"%1\" wird nicht gelöscht, da sie die einzige Kopie des Reports ist.")
                             .arg(reportLog);
    EXPECT_EQ(mailLine.contains(kept), job.deleteLog) << mailLine.toStdString();
    // The run log must hold the same line exactly once, after " : FEHLER : ".
    const QStringList records = ReadCrLfLines(runLog);
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [&](const QString& record) { return record.endsWith(QStringLiteral(" : FEHLER : ") + mailLine); }),
              1)
        << records.join('\n').toStdString();
    // With a server up, the refused login means no mail was accepted and the server logged the
    // refusal.
    if (server) {
        EXPECT_TRUE(server->mail(1).isEmpty());
        EXPECT_TRUE(server->events().contains(QStringLiteral("AUTH LOGIN refused")))
            << server->events().join('\n').toStdString();
    }
}

// A refused mail alone ends the job with 4; in the last case the failed copy under notification 1
// adds to it, giving 68.
INSTANTIATE_TEST_SUITE_P(
    Servers, RefusedMailJob,
    ::testing::Values(RefusedMail{"WrongPassword", true, "anderes-Passwort", 0, "", false, 4,
                                  R"(Die Anmeldung am SMTP-Server 127\.0\.0\.1:\d+ ist fehlgeschlagen: 535 )"},
                      RefusedMail{"WrongPasswordAndTheLogToBeDeleted", true, "anderes-Passwort", 0, "", true, 4,
                                  R"(Die Anmeldung am SMTP-Server 127\.0\.0\.1:\d+ ist fehlgeschlagen: 535 )"},
                      RefusedMail{"NothingListens", false, "", 0, "", false, 4,
                                  R"(Die Verbindung zum SMTP-Server 127\.0\.0\.1:\d+ ist fehlgeschlagen: )"},
                      // A failed copy under "Nur bei Fehlern": both failures count.
                      RefusedMail{"FailedCopyAndNothingListens", false, "", 1, "zieldatei", true, 68,
                                  R"(Die Verbindung zum SMTP-Server 127\.0\.0\.1:\d+ ist fehlgeschlagen: )"}),
    [](const ::testing::TestParamInfo<RefusedMail>& info) { return std::string(info.param.name); });
}
