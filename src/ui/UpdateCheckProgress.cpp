#include "ui/UpdateCheckProgress.h"

#include "update/HttpGet.h"

#include <QEvent>

#include <limits>

namespace {
// Shorter than this, a dialog would only flicker.
constexpr int showAfterMilliseconds = 300;
}

UpdateCheckProgress::UpdateCheckProgress(QWidget* window)
    : QProgressDialog(QStringLiteral("Es wird nach einer neueren Version gesucht ..."), QStringLiteral("Abbrechen"),
                      0, 0, window),
      m_window(window)
{
    // The whole text and the dialog's margins; the dialog's own size hint cut
    // the text under Xvfb.
    setMinimumWidth(fontMetrics().horizontalAdvance(labelText()) + 80);
    setObjectName(QStringLiteral("frmUpdateCheck"));
    setWindowTitle(QStringLiteral("Update"));
    setWindowModality(Qt::NonModal);
    setAutoClose(false);
    setAutoReset(false);
    // The dialog would show itself after its minimum duration; the timer
    // below decides instead, once per request.
    setMinimumDuration(std::numeric_limits<int>::max());
    m_showLater.setSingleShot(true);
    connect(&m_showLater, &QTimer::timeout, this, &QWidget::show);
    connect(this, &QProgressDialog::canceled, this, [this] {
        if (m_request)
            m_request->cancel();
    });
    m_window->installEventFilter(this);
}

void UpdateCheckProgress::watch(HttpGet& request)
{
    m_request = &request;
    request.allowUserInput();
    connect(&request, &HttpGet::finished, this, [this] {
        m_showLater.stop();
        hide();
    });
    m_showLater.start(showAfterMilliseconds);
}

// A window that is closed (not minimised: that hide comes from the window
// system) has nobody left to see the answer.
bool UpdateCheckProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous() && m_request)
        m_request->cancel();
    return QProgressDialog::eventFilter(watched, event);
}
