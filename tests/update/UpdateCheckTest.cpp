/*
 * Tests the update check: probing addresses (UrlAvailable), reading and comparing the offered
 * information (FindUpdate), and the interactive flow (CheckForUpdate). That flow offers the
 * update, downloads and verifies the setup and its signature, hands the setup to the desktop, and
 * may close the program. One local HTTPS server, shared by the whole suite, serves configurable
 * routes and logs requests and transfers. Each test gets its own TEMP directory, the test CA and
 * key, a RecordingFrontEnd that captures messages, questions and opened files, and UpdateHooks
 * that count closings. Most tests end by checking that TEMP holds nothing left over.
 */
#include "UpdateTestPeers.h"

#include "ClosedPort.h"
#include "RecordingFrontEnd.h"
#include "support/AppState.h"
#include "update/HttpGet.h"
#include "ui/UpdateCheckProgress.h"
#include "update/UpdateCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
const QString current = QStringLiteral("Sie haben die aktuellste Version installiert.");
const QString failed = QStringLiteral("Die Suche nach einer neueren Version ist fehlgeschlagen:\n");
const QString downloadError = QStringLiteral("Fehler beim Download der Setupdatei. Wollen Sie die Datei manuell downloaden?");
const QString rejected = QStringLiteral(
    "Die Setupdatei hat die Signaturprüfung nicht bestanden und wurde gelöscht. Das Update wird nicht installiert.");
// The body of the setup used by the signing tests; its bytes are what goodSignature signs.
const QByteArray setupBody = QByteArrayLiteral("#!/bin/sh\necho 'Tralvisync 1.1'\n");

// The largest resident size of this process so far, in KiB.
qint64 peakResidentKiB()
{
    // The status line reads "VmHWM:" followed by blanks, the number and "kB". It is cut after the
    // label and trimmed, and the first word is taken. The result is -1 where /proc or the line is
    // missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Yes to the offer, No to every question after it.
struct YesThenNo : RecordingFrontEnd {
    int askQuestion(const QString& text, const QString& caption, int buttons) override
    {
        RecordingFrontEnd::askQuestion(text, caption, buttons);
        // The question is recorded first, so questions.size() is 1 exactly for the first question,
        // the offer.
        return questions.size() == 1 ? IDYES : IDNO;
    }
};

// A server, a private temporary directory (where the information file and
// the setup go), the test's own signing key and a recording front end.
class UpdateCheckTest : public testing::Test {
protected:
    // One server for the suite: starting Python takes longer than a test.
    static void SetUpTestSuite() { shared = new UpdateServer; }
    // Runs once after the last test of the suite; the pointer is reset so that no reference to the
    // deleted server remains.
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }

    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(server.started());
        // The server is shared, so requests from earlier tests are cleared before each one.
        server.clearRequests();
        ASSERT_TRUE(temp.isValid());
        settings.informationUrl = QUrl(server.url("/files/tralvisync.update"));
        settings.publicKey = ReadFile(TestKeys().publicKey);
        // 5 s is the time-out for each network step in these tests, unless a test lowers it.
        settings.timeoutMs = 5000;
        settings.ownVersion = QStringLiteral("1.0.16.0");
        settings.internalName = QStringLiteral("Tralvisync");
        // Counts how often the program would be closed, so that ForceCloseApp can be checked
        // without closing anything.
        hooks.closeProgram = [this] { ++closed; };
    }

    void offer(const QString& version, const QString& downloadUrl, const QString& more = QString())
    {
        // The information file with CR LF line ends; more adds further keys, such as ProgName or
        // ForceCloseApp.
        server.route("/files/tralvisync.update", 200,
                     QStringLiteral("[UpdateInfos]\r\nNewVersion=%1\r\nDownloadURL=%2\r\n%3")
                         .arg(version, downloadUrl, more)
                         .toUtf8());
    }

    // The setup and its signature under /setup.
    void publishSetup(const QByteArray& signature)
    {
        server.route("/setup", 200, setupBody);
        server.route("/setup.sig", 200, signature);
    }

    QByteArray goodSignature()
    {
        // Signs a copy of setupBody written to TEMP, then removes that file and any .signature
        // beside it. Otherwise later checks for an empty TEMP would fail.
        const QString file = temp.filePath("signed-setup");
        WriteFile(file, setupBody);
        const QByteArray signature = SignFile(file, TestKeys().signingKey);
        QFile::remove(file);
        QFile::remove(file + ".signature");
        return signature;
    }

    // Hidden and system entries are listed too, so no kind of leftover escapes the checks.
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // The setup is saved under the internal name in TEMP.
    QString setupFile() const { return temp.filePath("Tralvisync"); }

    static inline UpdateServer* shared = nullptr;
    // Bound when each fixture is constructed, which happens after SetUpTestSuite has made the
    // server.
    UpdateServer& server = *shared;
    QTemporaryDir temp;
    // Declared after temp, whose path it reads, and restored when the test ends.
    ScopedVariable tempVariable{"TEMP", temp.path().toLocal8Bit()};
    ScopedVariable caFile{"TRALVISYNC_CA_FILE", TestKeys().certificate.toLocal8Bit()};
    RecordingFrontEnd frontEnd;
    ScopedFrontEnd scoped{frontEnd};
    UpdateSettings settings;
    UpdateHooks hooks;
    int closed = 0;
};

TEST_F(UpdateCheckTest, OnlyTheStatuses200And401CountAsAvailable)
{
    const struct {
        int status;
        bool available;
    } cases[] = {{200, true}, {401, true}, {404, false}, {500, false}, {302, false}};
    for (const auto& c : cases) {
        server.route("/probe", c.status);
        EXPECT_EQ(UrlAvailable(QUrl(server.url("/probe")), settings.timeoutMs), c.available) << c.status;
    }
}

// A check that could not find out is no "newest version": it says that it
// failed and why.
TEST_F(UpdateCheckTest, AnUnreachableOrUnreadableInformationIsToldWithItsReason)
{
    const struct {
        int status;
        QByteArray body;
        QString reason;
    } cases[] = {{404, "[UpdateInfos]\nNewVersion=9.0\nDownloadURL=https://127.0.0.1/x\n",
                  "Der Server antwortete mit dem HTTP-Status 404."},
                 {500, "[UpdateInfos]\nNewVersion=9.0\nDownloadURL=https://127.0.0.1/x\n",
                  "Der Server antwortete mit dem HTTP-Status 500."},
                 {401, "Anmeldung erforderlich", "Die Update-Informationen nennen keine Version."},
                 {200, "[UpdateInfos]\nDownloadURL=https://127.0.0.1/x\n", "Die Update-Informationen nennen keine Version."},
                 {200, "[UpdateInfos]\nNewVersion=9.0\n",
                  "Die Update-Informationen nennen keine https-Adresse für den Download."},
                 {200, "[UpdateInfos]\nNewVersion=9.0\nDownloadURL=http://127.0.0.1/x\n",
                  "Die Update-Informationen nennen keine https-Adresse für den Download."}};
    // Each case must give Unavailable with exactly its reason. CheckForUpdate then returns false
    // and shows the failure prefix plus that reason, asks nothing and writes no file.
    for (const auto& c : cases) {
        frontEnd.messages.clear();
        server.route("/files/tralvisync.update", c.status, c.body);
        const UpdateFinding finding = FindUpdate(settings);
        EXPECT_EQ(finding.outcome, UpdateFinding::Unavailable) << c.status << c.body.constData();
        EXPECT_EQ(finding.reason, c.reason);
        EXPECT_FALSE(CheckForUpdate(settings, hooks));
        EXPECT_EQ(frontEnd.messages, QStringList{failed + c.reason});
        EXPECT_TRUE(frontEnd.questions.isEmpty());
        EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(' ').toStdString();
    }
}

// A port where nothing listens fails at once, with the connection's reason.
TEST_F(UpdateCheckTest, AClosedPortIsToldAsAFailure)
{
    // A port of 0 means that no unused port was found.
    const quint16 port = ClosedPort();
    ASSERT_NE(port, 0);
    settings.informationUrl = QUrl(QStringLiteral("https://127.0.0.1:%1/files/tralvisync.update").arg(port));
    EXPECT_FALSE(CheckForUpdate(settings, hooks));
    ASSERT_EQ(frontEnd.messages.size(), 1);
    EXPECT_TRUE(frontEnd.messages[0].startsWith(failed)) << frontEnd.messages[0].toStdString();
    // More than five characters after the prefix shows that a reason is given, without depending
    // on its wording.
    EXPECT_GT(frontEnd.messages[0].size(), failed.size() + 5) << "a reason follows";
    EXPECT_TRUE(tempFiles().isEmpty());
}

// The window's cancel ends the check at once, and nothing more is shown.
TEST_F(UpdateCheckTest, ACancelledCheckEndsQuietly)
{
    // This address never answers, so only the cancel can end the check before the time-out.
    settings.informationUrl = QUrl(server.silentUrl("/files/tralvisync.update"));
    int watched = 0;
    hooks.watchCheck = [&watched](HttpGet& request) {
        ++watched;
        // The hook receives the running request; it cancels it after 200 ms on the request's own
        // thread.
        QTimer::singleShot(200, &request, &HttpGet::cancel);
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(CheckForUpdate(settings, hooks));
    // Ending well before the 5 s time-out shows that the cancel, not the time-out, ended the
    // check.
    EXPECT_LT(clock.elapsed(), settings.timeoutMs);
    EXPECT_EQ(watched, 1);
    EXPECT_TRUE(frontEnd.messages.isEmpty()) << frontEnd.messages.join(' ').toStdString();
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(UpdateCheckTest, A401WithInformationCountsAsAnAnswer)
{
    server.route("/files/tralvisync.update", 401, "[UpdateInfos]\nNewVersion=1.1\nDownloadURL=https://127.0.0.1/x\n");
    EXPECT_EQ(FindUpdate(settings).outcome, UpdateFinding::Newer);
}

TEST_F(UpdateCheckTest, ComparesTheOfferedVersionWithTheOwn)
{
    const struct {
        const char* offered;
        const char* own;
        UpdateFinding::Outcome outcome;
    } cases[] = {{"1.1", "1.0.16.0", UpdateFinding::Newer},
                 {"1.0.17.0", "1.0.16.0", UpdateFinding::Newer},
                 {"1.0.16", "1.0.16.0", UpdateFinding::NotNewer},
                 {"1.0.16.0", "1.0.16.0", UpdateFinding::NotNewer},
                 {"1.0.9.0", "1.0.16.0", UpdateFinding::NotNewer}};
    for (const auto& c : cases) {
        offer(c.offered, server.url("/setup"));
        settings.ownVersion = c.own;
        const UpdateFinding finding = FindUpdate(settings);
        EXPECT_EQ(finding.outcome, c.outcome) << c.offered << " vs " << c.own;
        EXPECT_EQ(finding.information.NewVersion, c.offered);
        EXPECT_TRUE(tempFiles().isEmpty());
        if (c.outcome == UpdateFinding::NotNewer) {
            frontEnd.messages.clear();
            EXPECT_FALSE(CheckForUpdate(settings, hooks));
            EXPECT_EQ(frontEnd.messages, QStringList{current});
        }
    }
}

TEST_F(UpdateCheckTest, ANewerVersionIsOfferedWithItsVersionAndProgramName)
{
    offer("1.0.17.0", server.url("/setup"), "ProgName=Tralvisync Pro\r\n");
    frontEnd.answer = IDNO;
    // A newer version was found, so the result is true even though the user says No.
    EXPECT_TRUE(CheckForUpdate(settings, hooks));
    ASSERT_EQ(frontEnd.questions.size(), 1);
    EXPECT_EQ(frontEnd.questions[0],
              "Es liegt ein Update der Version 1.0.17.0 für Tralvisync Pro vor. Sie können nun das Update downloaden "
              "und installieren. Hierzu muss das Hauptprogramm geschlossen werden. Speichern Sie ggf. vorher Ihre "
              "Daten. Wollen Sie das Update nun downloaden und installieren?");
    // "No": nothing fetched, nothing shown, nothing left.
    EXPECT_TRUE(frontEnd.messages.isEmpty());
    EXPECT_TRUE(frontEnd.opened.isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
    // Only the information file was requested; each log entry is the path followed by one more
    // word.
    for (const QString& request : server.requests())
        EXPECT_TRUE(request.startsWith("/files/tralvisync.update ")) << request.toStdString();
}

TEST_F(UpdateCheckTest, AVerifiedSetupIsHandedToTheDesktopAndForceCloseEndsTheProgram)
{
    // ForceCloseApp=1 asks the flow to close the program once the setup has been handed over.
    offer("1.1", server.url("/setup"), "ForceCloseApp=1\r\n");
    publishSetup(goodSignature());
    EXPECT_TRUE(CheckForUpdate(settings, hooks));
    EXPECT_EQ(frontEnd.opened, QStringList{setupFile()});
    EXPECT_EQ(ReadFile(setupFile()), setupBody);
    // Never made executable by us: the desktop decides what opens it.
    EXPECT_FALSE(QFileInfo(setupFile()).isExecutable());
    // The close hook ran exactly once.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(tempFiles(), QStringList{"Tralvisync"});
    // The information asked for by the title, the files by the program name.
    const QStringList requests = server.requests();
    // Four requests are logged; only the first (the information) and the last (the setup) are
    // checked here.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0], "/files/tralvisync.update " + appState().AppTitle);
    EXPECT_EQ(requests[3], "/setup " + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

TEST_F(UpdateCheckTest, ASetupThatFailsTheVerificationIsDeletedAndNeverOpened)
{
    QByteArray forged = goodSignature();
    // Flipping the lowest bit of the first byte keeps the size and spoils the signature.
    forged[0] = char(forged[0] ^ 1);
    const struct {
        const char* what;
        int signatureStatus;
        QByteArray signature;
        QByteArray publicKey;
    } cases[] = {{"bad signature", 200, forged, settings.publicKey},
                 {"signature of the wrong size", 200, goodSignature() + "x", settings.publicKey},
                 {"no key", 200, goodSignature(), QByteArray()},
                 {"another key", 200, goodSignature(), BuiltInUpdateKey()}};
    // For each case, one question (the offer) and one message (the rejection). Nothing is opened,
    // TEMP is left empty, and although ForceCloseApp is set, the program is not closed.
    for (const auto& c : cases) {
        frontEnd.questions.clear();
        frontEnd.opened.clear();
        offer("1.1", server.url("/setup"), "ForceCloseApp=1\r\n");
        publishSetup(c.signature);
        server.route("/setup.sig", c.signatureStatus, c.signature);
        settings.publicKey = c.publicKey;
        frontEnd.answer = IDYES;
        frontEnd.messages.clear();
        EXPECT_TRUE(CheckForUpdate(settings, hooks)) << c.what;
        // Told as what it is; the rejected file is not offered for download.
        EXPECT_EQ(frontEnd.questions.size(), 1) << c.what;
        EXPECT_EQ(frontEnd.messages, QStringList{rejected}) << c.what;
        EXPECT_TRUE(frontEnd.opened.isEmpty()) << c.what;
        EXPECT_TRUE(tempFiles().isEmpty()) << c.what;
    }
    EXPECT_EQ(closed, 0);
    // A signature that cannot be fetched is a failed download, as before.
    frontEnd.questions.clear();
    frontEnd.opened.clear();
    // The answer is still IDYES from the loop, so the manual-download question is accepted and the
    // setup's address is opened.
    server.route("/setup.sig", 404, QByteArray());
    settings.publicKey = ReadFile(TestKeys().publicKey);
    EXPECT_TRUE(CheckForUpdate(settings, hooks));
    EXPECT_EQ(frontEnd.questions.value(1), downloadError);
    EXPECT_EQ(frontEnd.opened, QStringList{server.url("/setup")});
}

TEST_F(UpdateCheckTest, AFailedDownloadAnsweredNoEndsQuietly)
{
    // The setup address gives no file, so the download fails even though the offer was accepted.
    offer("1.1", server.url("/missing"), "ForceCloseApp=1\r\n");
    // The download fails and the user declines the manual download.
    YesThenNo answers;
    ScopedFrontEnd scopedAnswers(answers);
    EXPECT_TRUE(CheckForUpdate(settings, hooks));
    EXPECT_EQ(answers.questions.value(1), downloadError);
    EXPECT_TRUE(answers.opened.isEmpty());
    // ForceCloseApp is ignored when no setup was handed over.
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(UpdateCheckTest, PlainHttpIsNeverRequested)
{
    // The plain http address is refused before any connection; the empty request log proves it.
    EXPECT_FALSE(UrlAvailable(QUrl(server.url("/none").replace("https:", "http:")), settings.timeoutMs));
    settings.informationUrl = QUrl(server.url("/files/tralvisync.update").replace("https:", "http:"));
    offer("1.1", server.url("/setup"));
    EXPECT_EQ(FindUpdate(settings).outcome, UpdateFinding::Unavailable);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateCheckTest, ARedirectionMayLeadToHttpsOnly)
{
    offer("1.1", server.url("/setup"));
    server.redirect("/moved", server.url("/files/tralvisync.update"));
    settings.informationUrl = QUrl(server.url("/moved"));
    EXPECT_EQ(FindUpdate(settings).outcome, UpdateFinding::Newer);

    // Redirecting to a plain http address makes the information unavailable, even though it would
    // be served.
    server.redirect("/moved", server.url("/files/tralvisync.update").replace("https:", "http:"));
    EXPECT_EQ(FindUpdate(settings).outcome, UpdateFinding::Unavailable);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(UpdateCheckTest, AnInformationThatTricklesInTimesOutAsAWhole)
{
    // Each byte comes well within the time-out, the whole file never does.
    settings.timeoutMs = 1500;
    // The time-out bounds the whole transfer: bytes arriving within it one by one do not extend
    // the 1.5 s limit.
    server.trickle("/files/tralvisync.update", "[UpdateInfos]\nNewVersion=1.1\nDownloadURL=https://127.0.0.1/x\n", 0.2);
    EXPECT_EQ(FindUpdate(settings).outcome, UpdateFinding::Unavailable);
    EXPECT_TRUE(tempFiles().isEmpty());
}

// The information is read up to 16 MiB; the download stops there, deletes
// what it wrote and counts as not readable.
TEST_F(UpdateCheckTest, AnInformationBeyond16MiBIsNotFetchedWhole)
{
    settings.timeoutMs = 30000; // time enough to fetch all of it, were it fetched
    QByteArray mebibyte = "[UpdateInfos]\nNewVersion=1.1\nDownloadURL=https://127.0.0.1/x\n;";
    // The padding makes each block exactly 1 MiB. The ';' opens an INI comment line, so the filler
    // is ignored, and only the first block's keys count.
    mebibyte += QByteArray(1024 * 1024 - mebibyte.size() - 1, 'x') + "\n";

    server.repeat("/files/tralvisync.update", mebibyte, 16);
    // 16 blocks are exactly 16 MiB, the largest size still read whole.
    EXPECT_EQ(FindUpdate(settings).outcome, UpdateFinding::Newer) << "16 MiB are read";

    // 64 MiB is beyond the limit, so the download must stop and the information counts as
    // unreadable.
    server.repeat("/files/tralvisync.update", mebibyte, 64);
    EXPECT_EQ(FindUpdate(settings).outcome, UpdateFinding::Unavailable);
    EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(' ').toStdString();
    // The server logs what it could send once the client is gone: for each
    // check the probe (cut off after the status) and the download.
    QElapsedTimer waited;
    waited.start();
    // Transfers are logged only once the client has gone away, so this waits up to 20 s, polling
    // every 50 ms, for two checks of two transfers each.
    while (server.transfers().size() < 4 && waited.elapsed() < 20000)
        QThread::msleep(50);
    const QStringList transfers = server.transfers();
    ASSERT_EQ(transfers.size(), 4) << transfers.join('\n').toStdString();
    // One transfer sent all 16 MiB: the download of the first check.
    EXPECT_TRUE(transfers.contains(QStringLiteral("/files/tralvisync.update %1").arg(16 * mebibyte.size())));
    for (const QString& transfer : transfers)
        EXPECT_LT(transfer.section(' ', 1).toLongLong(), 32 * mebibyte.size()) << "fetched whole: " << transfer.toStdString();
}

TEST_F(UpdateCheckTest, AServerThatNeverAnswersTimesOut)
{
    // 300 ms is shown as "0,3 Sekunden", with a decimal comma.
    settings.timeoutMs = 300;
    settings.informationUrl = QUrl(server.silentUrl("/files/tralvisync.update"));
    EXPECT_FALSE(CheckForUpdate(settings, hooks));
    EXPECT_EQ(frontEnd.messages,
              QStringList{failed + QStringLiteral("Der Server hat nicht innerhalb von 0,3 Sekunden geantwortet.")});
    EXPECT_TRUE(tempFiles().isEmpty());

    // The same for the setup download.
    frontEnd.messages.clear();
    settings.informationUrl = QUrl(server.url("/files/tralvisync.update"));
    // The information answers, but the setup address never does, so the download step times out
    // too.
    offer("1.1", server.silentUrl("/setup"));
    YesThenNo answers;
    ScopedFrontEnd scopedAnswers(answers);
    EXPECT_TRUE(CheckForUpdate(settings, hooks));
    EXPECT_EQ(answers.questions.value(1), downloadError);
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(UpdateCheckTest, ASetupStalledBeyondTheTimeOutFails)
{
    settings.timeoutMs = 500;
    offer("1.1", server.url("/setup"));
    publishSetup(goodSignature());
    // Overrides the /setup route so that the body comes after 3 seconds, well past the 500 ms
    // time-out.
    server.route("/setup", 200, setupBody, 3);
    EXPECT_TRUE(CheckForUpdate(settings, hooks));
    EXPECT_EQ(frontEnd.questions.value(1), downloadError);
    EXPECT_TRUE(tempFiles().isEmpty());
}

// Qt takes a header whole before it tells anything about it: one that never
// ends stops at the header's own limit, long before the check's. The server
// sends 3.2 MiB a second: some 6 MiB in the 2 seconds, 96 MiB in the 30 of
// the check.
TEST_F(UpdateCheckTest, AHeaderThatNeverEndsStopsAtItsOwnLimit)
{
    settings.timeoutMs = 30000;
    server.endlessHeader("/files/tralvisync.update");
    // The peak is read before the request, so the difference is what this check made the process
    // grow.
    const qint64 peakBefore = peakResidentKiB();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(CheckForUpdate(settings, hooks));
    // Ending within 10 s, against a 30 s limit, shows that the 2-second header limit ended the
    // check.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(frontEnd.messages,
              QStringList{failed
                          + QStringLiteral("Der Server hat den Kopf seiner Antwort nicht innerhalb von 2 Sekunden "
                                           "vollständig gesendet.")});
    const qint64 grown = peakResidentKiB() - peakBefore;
    RecordProperty("PeakGrowthKiB", std::to_string(grown));
    // Growth under 48 MiB rules out the 96 MiB that a full 30 seconds at this rate would deliver;
    // RecordProperty logs the measured value.
    EXPECT_LT(grown, 48 * 1024);
}

// With the window's dialog each byte would restart a request's time-out; the
// check as a whole still ends at the limit, as on the console.
TEST_F(UpdateCheckTest, AWatchedCheckEndsAtTheLimitThoughBytesKeepComing)
{
    settings.timeoutMs = 3000;
    // 20 bytes at one per second: only 3 arrive within the 3 s limit, and each arrival would
    // restart a request's own time-out.
    server.trickle("/files/tralvisync.update", QByteArray(20, ';'), 1.0);
    QWidget window;
    UpdateCheckProgress progress(&window);
    // The progress window watches the request, as the interactive check does.
    hooks.watchCheck = [&progress](HttpGet& request) { progress.watch(request); };
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(CheckForUpdate(settings, hooks));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(frontEnd.messages,
              QStringList{failed
                          + QStringLiteral("Der Server hat nicht innerhalb von 3 Sekunden geantwortet.")});
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST(SetupFileName, StaysInTheTemporaryDirectory)
{
    QTemporaryDir temp;
    ScopedVariable tempVariable("TEMP", temp.path().toLocal8Bit());
    // Separators become underscores, and names that are empty or only ".." fall back to "Setup",
    // so every result is a file directly inside TEMP.
    const struct {
        const char* programName;
        const char* fileName;
    } cases[] = {{"Tralvisync", "Tralvisync"},   {"Tralvisync Pro", "Tralvisync Pro"},
                 {"../../etc/passwd", "_.._etc_passwd"}, {"..", "Setup"},
                 {"", "Setup"},                  {"a/b\\c", "a_b_c"}};
    for (const auto& c : cases)
        EXPECT_EQ(SetupFileName(c.programName), temp.filePath(c.fileName)) << c.programName;
}
}
