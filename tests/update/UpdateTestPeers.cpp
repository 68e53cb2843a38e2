/*
 * Helpers that the update tests share: a Qt application on the offscreen platform, tool runs whose
 * failures are added to the running test, file reading and writing, openssl-made keys, and a
 * python3 HTTPS server. UpdateServer keeps all its routes in one JSON object and rewrites
 * routes.json in its temporary directory on each change. It reads requests.log and transfers.log
 * back from that same directory, and takes its certificate from TestKeys() before the script
 * starts.
 */
#include "UpdateTestPeers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {
constexpr int ToolTimeoutMs = 60000;
}

void EnsureApplication()
{
    // Static because QApplication keeps references to argc and argv for its whole lifetime, so
    // they must outlive this call.
    static int argc = 1;
    static char name[] = "update_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

bool RunTool(const QString& program, const QStringList& arguments, const QString& directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(ToolTimeoutMs);
    // A timeout, a crash or a non-zero exit code all count as failure; ADD_FAILURE marks the test
    // failed but lets it go on, so callers decide what a false return means.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // On failure ASSERT_TRUE returns only from this function, so nothing is written and the caller
    // carries on with the test already failed; Truncate drops any earlier content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const UpdateTestKeys& TestKeys()
{
    static QTemporaryDir directory;
    static UpdateTestKeys keys;
    // A non-empty certificate path marks the keys as made, and the static directory keeps the
    // files until the process ends; the paths are stored even when openssl failed, so later calls
    // never retry.
    if (!keys.certificate.isEmpty())
        return keys;
    const QString d = directory.path();
    const QString openssl = QStringLiteral("openssl");
    RunTool(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                      "-keyout", "server.key", "-out", "server.pem", "-days", "2", "-subj", "/CN=localhost",
                      "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"},
            d);
    RunTool(openssl, {"genpkey", "-algorithm", "ed25519", "-out", "signing.key"}, d);
    RunTool(openssl, {"pkey", "-in", "signing.key", "-pubout", "-out", "signing.pub"}, d);
    keys = {d + "/server.pem", d + "/server.key", d + "/signing.key", d + "/signing.pub"};
    return keys;
}

QByteArray SignFile(const QString& file, const QString& privateKey)
{
    const QString signature = file + QStringLiteral(".signature");
    RunTool(QStringLiteral("openssl"),
            {"pkeyutl", "-sign", "-rawin", "-inkey", privateKey, "-in", file, "-out", signature});
    return ReadFile(signature);
}

UpdateServer::UpdateServer()
{
    const UpdateTestKeys& keys = TestKeys();
    // Setting a route writes routes.json, so the file exists before the server is given its path,
    // and /none answers 404 in every test.
    route(QStringLiteral("/none"), 404);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("python3"),
                    {QStringLiteral(TRALVISYNC_UPDATE_TEST_DIR "/update_server.py"), "--routes",
                     m_directory.filePath("routes.json"), "--cert", keys.certificate, "--key", keys.certificateKey});
    const QDeadlineTimer deadline(20000);
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(100);
    const QList<QByteArray> words = m_process.readLine().trimmed().split(' ');
    // A line such as "PORT 40001 40002" sets m_port to 40001 and m_silentPort to 40002; any other
    // line leaves both at 0 and started() false.
    if (words.size() == 3 && words[0] == "PORT") {
        m_port = words[1].toInt();
        m_silentPort = words[2].toInt();
    }
}

UpdateServer::~UpdateServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString UpdateServer::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QString UpdateServer::silentUrl(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_silentPort).arg(path);
}

void UpdateServer::setRoute(const QString& path, QJsonObject route, const QByteArray& body)
{
    // The counter rises before use, so bodies go to body1, body2 and so on, and a new route never
    // overwrites a body an earlier one names.
    const QString bodyFile = m_directory.filePath(QStringLiteral("body%1").arg(++m_bodies));
    WriteFile(bodyFile, body);
    route.insert("file", bodyFile);
    m_routes.insert(path, route);
    WriteFile(m_directory.filePath("routes.json"), QJsonDocument(m_routes).toJson());
}

void UpdateServer::route(const QString& path, int status, const QByteArray& body, int stallSeconds)
{
    setRoute(path, {{"status", status}, {"stall", stallSeconds}}, body);
}

void UpdateServer::trickle(const QString& path, const QByteArray& body, double pauseSeconds)
{
    setRoute(path, {{"status", 200}, {"trickle", pauseSeconds}}, body);
}

void UpdateServer::endlessHeader(const QString& path)
{
    setRoute(path, {{"status", 200}, {"endless_header", true}}, QByteArray());
}

void UpdateServer::repeat(const QString& path, const QByteArray& body, int times)
{
    setRoute(path, {{"status", 200}, {"repeat", times}}, body);
}

QStringList UpdateServer::transfers() const
{
    return QString::fromUtf8(ReadFile(m_directory.filePath("transfers.log"))).split('\n', Qt::SkipEmptyParts);
}

void UpdateServer::redirect(const QString& path, const QString& location)
{
    setRoute(path, {{"status", 302}, {"location", location}}, QByteArray());
}

QStringList UpdateServer::requests() const
{
    return QString::fromUtf8(ReadFile(m_directory.filePath("requests.log"))).split('\n', Qt::SkipEmptyParts);
}

void UpdateServer::clearRequests()
{
    QFile::remove(m_directory.filePath("requests.log"));
}

// Whether the variable was set is kept apart from its value, so an unset variable is unset again
// rather than left empty; only the pointer is kept, so name must outlive the object.
ScopedVariable::ScopedVariable(const char* name, const QByteArray& value)
    : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedVariable::~ScopedVariable()
{
    if (m_wasSet)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}
