/*
 * Keeps the main window's geometry, state and focused child in one settings group and puts them
 * back. Each method opens its own PlacementStore, so every read or write lives only for that call.
 * restore first applies the centred default, so any missing value falls back to it. KeepOnScreen
 * and FitOnScreen are separate rectangle helpers that touch no settings.
 */
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

const QSize DefaultSize(935, 650);

// The group of the store; a scope for the settings object's lifetime.
class PlacementStore {
public:
    PlacementStore() : m_settings(QStringLiteral("Sorbellin-Software"), QStringLiteral("Tralvisync"))
    {
        m_settings.beginGroup(QStringLiteral("frmMain"));
    }
    // Gives direct access to QSettings for values that are not integers and for writing.
    QSettings* operator->() { return &m_settings; }

    // The stored integer, or `fallback` when it is missing or no integer.
    int number(const QString& key, int fallback)
    {
        bool ok = false;
        // toInt fails for a missing key (an invalid QVariant) and for text that is no number.
        const int value = m_settings.value(key).toInt(&ok);
        return ok ? value : fallback;
    }

private:
    QSettings m_settings;
};

QRect availableScreen(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, centring on a rectangle of the default size puts the window at (0,
    // 0).
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), DefaultSize);
}

} // namespace

WindowPlacement::WindowPlacement(QWidget* window)
    : m_window(window)
{
}

void WindowPlacement::applyDefault()
{
    m_window->resize(DefaultSize);
    QRect frame(QPoint(0, 0), DefaultSize);
    // On a 1920 x 1040 work area the centre is (959, 519), so the 935 x 650 frame starts at (492,
    // 195).
    frame.moveCenter(availableScreen(m_window).center());
    m_window->move(frame.topLeft());
}

void WindowPlacement::restore()
{
    // This makes the current geometry the centred default before any stored value is read.
    applyDefault();
    PlacementStore store;
    // The stored rectangle is the client area, as the window's normal geometry is.
    const QRect current = m_window->geometry();
    int width = store.number(QStringLiteral("Width"), 0);
    int height = store.number(QStringLiteral("Height"), 0);
    // Width and height go together: if either is missing or not positive, both keep the default.
    if (width <= 0 || height <= 0) {
        width = current.width();
        height = current.height();
    }
    const int left = store.number(QStringLiteral("Left"), current.x());
    const int top = store.number(QStringLiteral("Top"), current.y());
    m_window->setGeometry(left, top, width, height);

    // The state is set after setGeometry, so the stored rectangle is the one the window returns to
    // from minimised or maximised; 0 and unknown codes leave it normal.
    switch (store.number(QStringLiteral("State"), 0)) {
    case 1: m_window->setWindowState(Qt::WindowMinimized); break;
    case 2: m_window->setWindowState(Qt::WindowMaximized); break;
    default: break;
    }
    const QString focused = store->value(QStringLiteral("ActiveControl")).toString();
    // An empty name would match any child, so it focuses nothing.
    if (auto* control = m_window->findChild<QWidget*>(focused); control && !focused.isEmpty())
        control->setFocus();
}

void WindowPlacement::save() const
{
    PlacementStore store;
    // When no valid normal geometry is known, the plain geometry is stored instead.
    const QRect normal = m_window->normalGeometry().isValid() ? m_window->normalGeometry() : m_window->geometry();
    const Qt::WindowStates state = m_window->windowState();
    // A window both minimised and maximised is stored as minimised (1).
    store->setValue(QStringLiteral("State"), state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0);
    store->setValue(QStringLiteral("Left"), normal.x());
    store->setValue(QStringLiteral("Top"), normal.y());
    store->setValue(QStringLiteral("Width"), normal.width());
    store->setValue(QStringLiteral("Height"), normal.height());
    // The control that has (or, in an inactive window, will get) the focus.
    const QWidget* focused = m_window->focusWidget();
    const bool ownControl = focused && m_window->isAncestorOf(focused);
    // An empty name is stored when no focus widget lies inside the window.
    store->setValue(QStringLiteral("ActiveControl"), ownControl ? focused->objectName() : QString());
}

void WindowPlacement::reset()
{
    {
        // The inner scope ends this store before save opens its own on the same group.
        PlacementStore store;
        store->remove(QString()); // the whole group
    }
    applyDefault();
    save();
}

QRect KeepOnScreen(const QRect& frame, const QRect& screen)
{
    // Right and bottom are corrected before left and top, so a frame larger than the screen ends
    // at the left and top edges. For example, width 2000 on 0..1919 is first moved to left -80,
    // then back to 0.
    QRect placed = frame;
    if (placed.right() > screen.right())
        placed.moveRight(screen.right());
    if (placed.bottom() > screen.bottom())
        placed.moveBottom(screen.bottom());
    if (placed.left() < screen.left())
        placed.moveLeft(screen.left());
    if (placed.top() < screen.top())
        placed.moveTop(screen.top());
    return placed;
}

QRect FitOnScreen(const QRect& frame, const QRect& screen)
{
    // A 2000 x 700 frame on a 1920 x 1040 screen becomes 1920 x 700 and is then moved inside.
    return KeepOnScreen(QRect(frame.topLeft(), frame.size().boundedTo(screen.size())), screen);
}
