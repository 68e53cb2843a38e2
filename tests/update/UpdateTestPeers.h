#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The Qt application the sockets, event loops and dialogs of these tests
// need (a widget application on the offscreen platform).
void EnsureApplication();

// Runs a program to its end; false when it failed or did not end in time.
bool RunTool(const QString& program, const QStringList& arguments, const QString& directory = QString());

void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

// Made once per test process with the openssl command: a self-signed
// certificate for 127.0.0.1 and localhost (also the CA file the client
// trusts), and an Ed25519 key pair that signs test setups.
struct UpdateTestKeys {
    QString certificate, certificateKey;
    QString signingKey, publicKey;
};
const UpdateTestKeys& TestKeys();

// The raw Ed25519 signature of a file, made with openssl pkeyutl.
QByteArray SignFile(const QString& file, const QString& privateKey);

// update_server.py on 127.0.0.1: routes set per test, a port that never
// answers, and the log of the requests it served.
class UpdateServer {
public:
    UpdateServer();
    ~UpdateServer();

    bool started() const { return m_port > 0; }
    QString url(const QString& path) const;
    // An address on the port that accepts connections and never answers.
    QString silentUrl(const QString& path) const;
    // Answers `path` with the status and the body.
    void route(const QString& path, int status, const QByteArray& body = QByteArray(), int stallSeconds = 0);
    // Sends the body `times` times over, as one answer.
    void repeat(const QString& path, const QByteArray& body, int times);
    // "<path> <bytes>" for every repeated answer: what the server could send
    // before the client had all or went away.
    QStringList transfers() const;
    // Sends the body a byte at a time, with the pause between the bytes.
    void trickle(const QString& path, const QByteArray& body, double pauseSeconds);
    // Answers with a header line that never ends.
    void endlessHeader(const QString& path);
    // Answers with 302 and the location.
    void redirect(const QString& path, const QString& location);
    // "<path> <user agent>" per request served.
    QStringList requests() const;
    void clearRequests();

private:
    void setRoute(const QString& path, QJsonObject route, const QByteArray& body);

    QTemporaryDir m_directory;
    QJsonObject m_routes;
    QProcess m_process;
    int m_port = 0, m_silentPort = 0;
    int m_bodies = 0;
};

// Sets an environment variable for the lifetime of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value);
    ~ScopedVariable();

private:
    const char* m_name;
    QByteArray m_old;
    bool m_wasSet;
};
