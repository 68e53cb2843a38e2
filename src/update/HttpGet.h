#pragma once

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkReply;

// One HTTPS GET request, waited for in a local event loop: the window keeps
// painting meanwhile. User input waits until the request has ended, unless a
// modal dialog that can cancel the request watches it (allowUserInput).
// Only https addresses are requested; the server's certificate is checked
// against the system's authorities and those of TRALVISYNC_CA_FILE.
class HttpGet : public QObject {
    Q_OBJECT
public:
    HttpGet(const QUrl& url, const QString& userAgent, int timeoutMs);

    // Where the body goes as it arrives; the request fails when the target
    // takes a write badly or the body grows beyond `maximumBytes` (-1: no
    // limit). Without a target the request ends once the status is known.
    void setTarget(QIODevice* target, qint64 maximumBytes = -1);
    // Lets user input through while waiting. The time-out then counts the
    // time without data rather than the whole request, since the user can
    // cancel a slow but living download.
    void allowUserInput();
    // An end the request never passes, whatever data comes: the requests of
    // one task share a single limit of `limitMs` this way.
    void setDeadline(const QDeadlineTimer& deadline, int limitMs);

    // Runs the request to its end. True when a response came (whatever its
    // HTTP status); false when the address is no https address, the request
    // could not be made, timed out, was cancelled or its body not written.
    bool run();
    // The HTTP status of the response, 0 when none came.
    int status() const { return m_status; }
    // Why no response came, in German; empty when one came.
    QString failure() const { return m_failure; }
    // Whether cancel() ended the request (the user, not a time-out).
    bool cancelled() const { return m_cancelled; }

Q_SIGNALS:
    // Bytes of the body received so far, and its size (-1 when unknown).
    void progress(qint64 received, qint64 total);
    void finished();

public Q_SLOTS:
    void cancel();

private:
    bool exchange();
    void abortReply();
    void timeOut();
    void headerTimeOut();
    void deadlinePassed();
    QString failureText() const;
    void takeBody();
    void takeStatus();

    QUrl m_url;
    QString m_userAgent;
    int m_timeoutMs;
    QIODevice* m_target = nullptr;
    qint64 m_maximumBytes = -1;
    qint64 m_written = 0;
    bool m_userInput = false;
    bool m_failed = false;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_headerTooLong = false;
    bool m_deadlinePassed = false;
    QDeadlineTimer m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    int m_deadlineLimitMs = 0;
    QString m_failure;
    bool m_headersEnough = false;
    int m_status = 0;
    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
};

// True when a request for the address gets the status 200 or 401. The user
// agent is the program's title. `watch`, when given, sees the request before
// it starts.
bool UrlAvailable(const QUrl& url, int timeoutMs, const std::function<void(HttpGet&)>& watch = {});

// Writes the body of the response, whatever its status, into the file (which
// is created or emptied). `watch`, when given, sees the request before it
// starts (to show its progress and offer a cancel). A body beyond
// `maximumBytes` (-1: no limit) ends the download at that size as failed.
// The user agent is the program file's name.
bool DownloadToFile(const QUrl& url, const QString& fileName, int timeoutMs,
                    const std::function<void(HttpGet&)>& watch = {}, qint64 maximumBytes = -1);
