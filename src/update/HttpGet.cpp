#include "update/HttpGet.h"

#include "support/AppState.h"
#include "support/PathHelpers.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

namespace {
// Qt reads the whole header of a response before it tells anything about it,
// and counts none of its bytes; a header that never ends grows in memory as
// fast as Qt parses it. Only time bounds it, from the moment the request is
// sent: a server answers a plain GET in a fraction of that.
constexpr int headerLimitMs = 2000;

// The proxy the system is configured with, asked per request.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

// The system's authorities plus those of TRALVISYNC_CA_FILE; false when that
// file holds no certificate.
bool tlsConfiguration(QSslConfiguration& configuration)
{
    // Reading the system's store costs more than a whole request; it is read
    // once per run.
    static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    QList<QSslCertificate> authorities = system;
    const QString caFile = qEnvironmentVariable("TRALVISYNC_CA_FILE");
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (extra.isEmpty())
            return false;
        authorities += extra;
    }
    configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::SecureProtocols);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setCaCertificates(authorities);
    return true;
}

// Errors that stand for an HTTP status the server sent, as opposed to a
// request that found no server or no complete answer.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}
}

HttpGet::HttpGet(const QUrl& url, const QString& userAgent, int timeoutMs)
    : m_url(url), m_userAgent(userAgent), m_timeoutMs(timeoutMs)
{
    m_manager.setProxyFactory(new SystemProxyFactory);
}

void HttpGet::setTarget(QIODevice* target, qint64 maximumBytes)
{
    m_target = target;
    m_maximumBytes = maximumBytes;
}

void HttpGet::allowUserInput()
{
    m_userInput = true;
}

void HttpGet::setDeadline(const QDeadlineTimer& deadline, int limitMs)
{
    m_deadline = deadline;
    m_deadlineLimitMs = limitMs;
}

void HttpGet::cancel()
{
    m_cancelled = true;
    abortReply();
}

void HttpGet::timeOut()
{
    m_timedOut = true;
    abortReply();
}

void HttpGet::headerTimeOut()
{
    m_headerTooLong = true;
    abortReply();
}

void HttpGet::deadlinePassed()
{
    m_deadlinePassed = true;
    abortReply();
}

void HttpGet::abortReply()
{
    m_failed = true;
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

void HttpGet::takeStatus()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || m_headersEnough)
        return;
    m_status = status.toInt();
    // The status is all that was asked for; the body is not fetched. A
    // redirection is followed (its status is not the answer), and an error
    // status has already ended the reply on Qt's side.
    if (!m_target && (m_status < 300 || m_status > 399) && m_reply->error() == QNetworkReply::NoError) {
        m_headersEnough = true;
        m_reply->abort();
    }
}

void HttpGet::takeBody()
{
    if (m_failed)
        return;
    const QByteArray piece = m_reply->readAll();
    m_written += piece.size();
    if ((m_maximumBytes >= 0 && m_written > m_maximumBytes) || m_target->write(piece) != piece.size())
        abortReply();
}

bool HttpGet::run()
{
    const bool answered = exchange();
    // Also when the request never started: a watcher waits for this.
    Q_EMIT finished();
    return answered;
}

bool HttpGet::exchange()
{
    QSslConfiguration tls;
    if (m_url.scheme() != QLatin1String("https") || m_url.host().isEmpty()) {
        m_failure = QStringLiteral("\"%1\" ist keine https-Adresse.").arg(m_url.toString());
        return false;
    }
    if (!tlsConfiguration(tls)) {
        m_failure = QStringLiteral("Die Datei in TRALVISYNC_CA_FILE enthält kein Zertifikat.");
        return false;
    }
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirection may lead to another https address, never to plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setSslConfiguration(tls);

    m_reply = m_manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &HttpGet::timeOut);
    QTimer headerTimer;
    headerTimer.setSingleShot(true);
    connect(&headerTimer, &QTimer::timeout, this, &HttpGet::headerTimeOut);
    connect(m_reply, &QNetworkReply::requestSent, &headerTimer, [&headerTimer] { headerTimer.start(headerLimitMs); });
    QTimer deadlineTimer;
    deadlineTimer.setSingleShot(true);
    connect(&deadlineTimer, &QTimer::timeout, this, &HttpGet::deadlinePassed);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this, &headerTimer] {
        headerTimer.stop();
        takeStatus();
    });
    if (m_target)
        connect(m_reply, &QNetworkReply::readyRead, this, &HttpGet::takeBody);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [&](qint64 received, qint64 total) {
        if (m_userInput)
            timer.start(m_timeoutMs);
        Q_EMIT progress(received, total);
    });
    connect(m_reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    if (!m_deadline.isForever())
        deadlineTimer.start(std::chrono::milliseconds(m_deadline.remainingTime()));
    if (!m_reply->isFinished())
        loop.exec(m_userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    headerTimer.stop();
    deadlineTimer.stop();

    if (m_target && m_reply->bytesAvailable() > 0)
        takeBody();
    if (!m_headersEnough) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        m_status = status.isValid() ? status.toInt() : 0;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool answered = m_headersEnough
                          || (!m_failed && m_status > 0
                              && (error == QNetworkReply::NoError || isStatusError(error)));
    if (!answered)
        m_failure = failureText();
    // The handlers above refer to this call's timer and loop.
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    if (!answered)
        m_status = 0;
    return answered;
}

// While the reply is still there: its own words for a failed connection
// (German where Qt's translations are loaded).
QString HttpGet::failureText() const
{
    if (m_cancelled)
        return QStringLiteral("Abgebrochen.");
    if (m_headerTooLong)
        return QStringLiteral("Der Server hat den Kopf seiner Antwort nicht innerhalb von %1 Sekunden vollständig gesendet.")
            .arg(QLocale(QLocale::German).toString(headerLimitMs / 1000.0));
    // The same words for either limit: where the request's time-out and the
    // task's limit are equal, whichever passes first says the same.
    if (m_deadlinePassed || m_timedOut)
        return QStringLiteral("Der Server hat nicht innerhalb von %1 Sekunden geantwortet.")
            .arg(QLocale(QLocale::German).toString((m_deadlinePassed ? m_deadlineLimitMs : m_timeoutMs) / 1000.0));
    if (m_failed)
        return QStringLiteral("Die Antwort konnte nicht angenommen werden.");
    if (m_reply->error() != QNetworkReply::NoError)
        return m_reply->errorString();
    return QStringLiteral("Der Server hat keine vollständige Antwort gegeben.");
}

bool UrlAvailable(const QUrl& url, int timeoutMs, const std::function<void(HttpGet&)>& watch)
{
    HttpGet request(url, appState().AppTitle, timeoutMs);
    if (watch)
        watch(request);
    return request.run() && (request.status() == 200 || request.status() == 401);
}

bool DownloadToFile(const QUrl& url, const QString& fileName, int timeoutMs,
                    const std::function<void(HttpGet&)>& watch, qint64 maximumBytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    HttpGet request(url, QFileInfo(ProgramPath()).fileName(), timeoutMs);
    request.setTarget(&file, maximumBytes);
    if (watch)
        watch(request);
    const bool received = request.run();
    file.close();
    return received && file.error() == QFileDevice::NoError;
}
