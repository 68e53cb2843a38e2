#include "ui/NoDateField.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

NoDateField::NoDateField(QDateEdit* edit, const QDate& noDate) : QObject(edit), m_edit(edit), m_noDate(noDate)
{
    m_edit->setMinimumDate(m_noDate);
    m_edit->setSpecialValueText(QStringLiteral(" "));
    m_edit->installEventFilter(this);
    if (m_edit->calendarPopup())
        m_edit->calendarWidget()->installEventFilter(this);
}

void NoDateField::clear()
{
    m_edit->setDate(m_noDate);
}

bool NoDateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) && key->modifiers() == Qt::NoModifier) {
            clear();
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    } else if (watched == m_edit && event->type() == QEvent::ContextMenu) {
        showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    } else if (watched != m_edit && event->type() == QEvent::Show && m_edit->date() == m_noDate) {
        // The calendar shows the month of today, no day selected in it.
        const QDate today = QDate::currentDate();
        m_edit->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QObject::eventFilter(watched, event);
}

// Tab leaves the field at once, as it leaves every other field; the arrow
// keys move between day, month and year. (The field itself would step
// through its sections with Tab, and with no date it keeps the focus.)
void NoDateField::leave(bool forward)
{
    QWidget* next = m_edit;
    do
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    while (next != m_edit
           && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()
                && !m_edit->isAncestorOf(next)));
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// The field's own menu (copy, paste ...) with "Kein Datum" at its end.
void NoDateField::showContextMenu(const QPoint& globalPosition)
{
    QMenu* menu = m_edit->findChild<QLineEdit*>()->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("menuDateField"));
    menu->addSeparator();
    QAction* noDate = menu->addAction(QStringLiteral("&Kein Datum"), this, &NoDateField::clear);
    noDate->setObjectName(QStringLiteral("actionNoDate"));
    noDate->setEnabled(m_edit->isEnabled() && m_edit->date() != m_noDate);
    menu->exec(globalPosition);
    delete menu;
}
