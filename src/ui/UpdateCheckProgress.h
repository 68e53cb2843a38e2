#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

class HttpGet;

// Shows that the update check asks the server, with a cancel button. It does
// not block the window: the window keeps taking events and can be closed,
// which cancels the check as well. A quick answer shows no dialog at all.
class UpdateCheckProgress : public QProgressDialog {
    Q_OBJECT
public:
    explicit UpdateCheckProgress(QWidget* window);

    // Lets the request take user input while it waits and ties it to the
    // cancel button and to the closing of the window.
    void watch(HttpGet& request);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QPointer<HttpGet> m_request;
    QTimer m_showLater;
};
