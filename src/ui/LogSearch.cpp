#include "ui/LogSearch.h"

#include "support/AppState.h"
#include "support/Dialogs.h"
#include "ui/FindDialog.h"
#include "ui/LogView.h"

#include <QKeyEvent>
#include <QScreen>

namespace {
// Only Ctrl, without Shift or Alt, makes a key one of the search keys.
bool isPlainControl(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    return (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
}
}

LogSearch::LogSearch(LogView* reportLogView, LogView* runLogView, QWidget* parent)
    : QObject(parent), m_views{reportLogView, runLogView}, m_dialog(new FindDialog(parent))
{
    for (LogView* view : m_views)
        view->installEventFilter(this);
    connect(m_dialog, &FindDialog::findRequested, this, &LogSearch::find);
}

bool LogSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isPlainControl(*key))
        return false;
    if (key->key() == Qt::Key_Home) {
        appState().FindPosition = 0;
        return false; // the view goes to its start as usual
    }
    if (key->key() == Qt::Key_F) {
        openDialogFor(watched == m_views[1] ? 1 : 0);
        return true;
    }
    return false;
}

void LogSearch::openDialogFor(int target)
{
    appState().FindPosition = 0;
    m_target = target;
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

// Positions count characters from 1 in the view's text of lines ended by
// CR LF; a continued search starts right behind the last hit, so hits never
// overlap.
void LogSearch::find()
{
    AppState& state = appState();
    const QString text = m_dialog->searchText();
    const bool continued = state.FindPosition > 0;
    const qint64 start = continued ? qint64(state.FindPosition) + text.size() : 1;
    LogView* view = m_views[m_target];
    const qint64 hit = view->lines().find(text, start - 1);
    if (hit < 0) {
        state.FindPosition = 0;
        ShowMessageBox(continued ? QStringLiteral("Keine weiteren Vorkommen von \"%1\" gefunden.").arg(text)
                                 : QStringLiteral("Konnte \"%1\" nicht finden.").arg(text),
                       state.AppTitle);
        return;
    }
    state.FindPosition = int(hit + 1);
    view->setFocus();
    view->selectRange(hit, text.size());
    moveDialogOffHit(*view);
}

// Below the hit's line where the screen has room, else above it.
void LogSearch::moveDialogOffHit(const LogView& view)
{
    const QRect inView = view.selectionRectangle();
    const QRect hit(view.viewport()->mapToGlobal(inView.topLeft()), inView.size());
    QRect frame = m_dialog->frameGeometry();
    if (!frame.intersects(hit))
        return;
    constexpr int gap = 8;
    const QScreen* screen = m_dialog->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    if (!room.isValid() || hit.bottom() + gap + frame.height() <= room.bottom())
        frame.moveTop(hit.bottom() + gap);
    else
        frame.moveBottom(hit.top() - gap);
    m_dialog->move(frame.topLeft());
}
