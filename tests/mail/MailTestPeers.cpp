/*
 * Supports the mail tests with outside parties: one Qt application object, certificates made once
 * with the openssl tool, and Python SMTP servers run as child processes. Each server reports its
 * port on its first output line, then writes events.log and numbered .json and .eml files into its
 * own temporary directory. The PeerServer getters read those files back after the client has
 * talked to it.
 */
#include "MailTestPeers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
const QString python = QStringLiteral("/usr/bin/python3");
// Milliseconds the constructor waits for the server's "PORT" line.
constexpr int PeerStartTimeout = 20000;

// Runs openssl synchronously in directory. Its error output is merged in so that a failure message
// shows what openssl printed; any run that takes longer than a minute or exits non-zero fails the
// test.
void runOpenssl(const QString& directory, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    const bool finished = process.waitForFinished(60000);
    ASSERT_TRUE(finished && process.exitCode() == 0)
        << "openssl " << arguments.join(' ').toStdString() << ": " << process.readAll().toStdString();
}

// A key and a certificate request, then the signature of the CA (or itself).
void makeCertificate(const QString& dir, const QString& name, const QString& subject,
                     const QString& extensions, const QString& ca)
{
    // The extension file has the section named "ext" that the -extensions option below selects.
    WriteTextFile(dir + "/" + name + ".ext", extensions.toUtf8());
    runOpenssl(dir, {"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                     "-keyout", name + ".key", "-out", name + ".csr", "-subj", subject});
    QStringList sign = {"x509", "-req", "-in", name + ".csr", "-out", name + ".pem", "-days", "2",
                        "-extfile", name + ".ext", "-extensions", "ext"};
    // With no CA name the request is signed with its own key (self-signed); otherwise the named
    // CA's .pem and .key sign it, and -CAcreateserial makes the serial file.
    if (ca.isEmpty())
        sign += {"-signkey", name + ".key"};
    else
        sign += {"-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial"};
    runOpenssl(dir, sign);
}
}

void EnsureApplication()
{
    // QCoreApplication keeps a reference to argc and argv, so both must outlive it; static storage
    // does that. A second call finds the instance and makes no new one.
    static int argc = 1;
    static char name[] = "mail_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

const TestCertificates& Certificates()
{
    static QTemporaryDir directory;
    static TestCertificates certificates;
    // An empty caFile means nothing has been made yet. Every later call returns the same files
    // from the same directory.
    if (!certificates.caFile.isEmpty())
        return certificates;
    const QString d = directory.path();
    const QString caExt = "[ext]\nbasicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n";
    const QString serverExt = "[ext]\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                              "extendedKeyUsage=serverAuth\nsubjectAltName=";
    // The order matters: "ca" must exist before it signs "server" and "otherhost", and "rogue-ca"
    // must exist before it signs "untrusted".
    makeCertificate(d, "ca", "/CN=Tralvisync Test CA", caExt, QString());
    makeCertificate(d, "server", "/CN=localhost", serverExt + "IP:127.0.0.1,DNS:localhost\n", "ca");
    makeCertificate(d, "rogue-ca", "/CN=Fremde Test CA", caExt, QString());
    makeCertificate(d, "untrusted", "/CN=localhost", serverExt + "IP:127.0.0.1,DNS:localhost\n", "rogue-ca");
    makeCertificate(d, "otherhost", "/CN=mail.example.org", serverExt + "DNS:mail.example.org\n", "ca");
    certificates = {d + "/ca.pem", d + "/server.pem", d + "/server.key", d + "/untrusted.pem",
                    d + "/untrusted.key", d + "/otherhost.pem", d + "/otherhost.key"};
    return certificates;
}

PeerServer::PeerServer(const QString& script, const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script path, then "--out" with the output directory, then the caller's arguments. Error
    // output is forwarded so a server's errors show in the test output.
    m_process.start(python, QStringList{QStringLiteral(TRALVISYNC_MAIL_TEST_DIR "/") + script,
                                        QStringLiteral("--out"), m_output.path()} + arguments);
    const QDeadlineTimer deadline(PeerStartTimeout);
    // The wait stops at the first full line, at the deadline, or when the process has exited.
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(100);
    const QByteArray line = m_process.readLine().trimmed();
    // For example, "PORT 2525" gives mid(5) = "2525", so port 2525. Any other line, or none,
    // leaves m_port at 0 and started() false.
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
}

PeerServer::~PeerServer()
{
    // The server is killed, not asked to stop, then given up to five seconds to end.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QStringList PeerServer::events() const
{
    // Empty lines are dropped, and a missing log gives an empty list.
    return ReadTextFile(m_output.path() + "/events.log").split('\n', Qt::SkipEmptyParts);
}

QJsonObject PeerServer::mail(int number) const
{
    // A missing or unparsable file gives an empty object.
    return QJsonDocument::fromJson(ReadTextFile(m_output.path() + QStringLiteral("/%1.json").arg(number)).toUtf8()).object();
}

QByteArray PeerServer::rawMail(int number) const
{
    QFile file(m_output.path() + QStringLiteral("/%1.eml").arg(number));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ReadTextFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void WriteTextFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate replaces any earlier content, which the tests rely on when they rewrite the
    // template.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

