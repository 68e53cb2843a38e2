#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A Qt application object for the sockets and the event loop of the client.
void EnsureApplication();

// Certificates made with the openssl command: a test CA and a server
// certificate it signed for 127.0.0.1 and localhost, a certificate of
// another CA, and one of the test CA for another host name.
struct TestCertificates {
    QString caFile;
    QString serverCert, serverKey;
    QString untrustedCert, untrustedKey;
    QString otherHostCert, otherHostKey;
};
// Made once per test process in its own temporary directory.
const TestCertificates& Certificates();

// One of the Python mail servers of these tests, listening on 127.0.0.1.
class PeerServer {
public:
    // `script` is "aiosmtpd_server.py" or "scripted_smtp.py".
    PeerServer(const QString& script, const QStringList& arguments);
    ~PeerServer();

    bool started() const { return m_port > 0; }
    int port() const { return m_port; }
    QString outputDirectory() const { return m_output.path(); }
    // Lines of events.log.
    QStringList events() const;
    // The summary of the n-th received mail (1 first); empty when none.
    QJsonObject mail(int number) const;
    QByteArray rawMail(int number) const;

private:
    QTemporaryDir m_output;
    QProcess m_process;
    int m_port = 0;
};

QString ReadTextFile(const QString& path);
void WriteTextFile(const QString& path, const QByteArray& bytes);

#include "RecordingFrontEnd.h"
