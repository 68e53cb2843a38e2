#include "ui/ElidedLine.h"

#include <QFocusEvent>
#include <QStyle>
#include <QStyleOptionFrame>

ElidedLine::ElidedLine(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
}

void ElidedLine::setWholeText(const QString& text)
{
    m_whole = text;
    setToolTip(text);
    showText();
}

// The whole text before the line edit's own handling, which selects all of
// it when Tab brought the focus.
void ElidedLine::focusInEvent(QFocusEvent* event)
{
    setText(m_whole);
    QLineEdit::focusInEvent(event);
}

// The context menu takes the focus for a while; its "Kopieren" copies from
// the whole text.
void ElidedLine::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        showText();
}

void ElidedLine::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    showText();
}

void ElidedLine::showText()
{
    if (hasFocus()) {
        if (text() != m_whole)
            setText(m_whole);
        return;
    }
    // The room for text: the frame's contents less the margins the line
    // edit keeps on both sides.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins());
    constexpr int innerMargins = 2 * 2;
    setText(fontMetrics().elidedText(m_whole, Qt::ElideMiddle, room.width() - innerMargins));
    setCursorPosition(0);
}
