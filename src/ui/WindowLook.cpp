/*
 * Picks a light or a dark set of three colours from the application palette and paints with it.
 * ApplyWindowLook fills the window and the task bar with their background colours, and
 * ApplyTabGradient builds a tab style sheet from the same colours. Each call reads the palette
 * again, so calling both after a palette change switches every part together.
 */
#include "ui/WindowLook.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTabWidget>
#include <QWidget>

namespace {
// The colours of one look: background, task bar strip, the top of an
// inactive tab.
struct Look {
    QColor background;
    QColor taskBarStrip;
    QColor inactiveTabTop;
};
const Look Light{QColor(214, 223, 247), QColor(126, 167, 228), QColor(Qt::white)};
const Look Dark{QColor(37, 43, 56), QColor(39, 66, 108), QColor(58, 65, 80)};

// The desktop's own palette decides, not the window's, which holds our colours.
const Look& currentLook()
{
    // Both looks are constant objects, so the returned reference stays valid after the call.
    return IsDarkPalette(QApplication::palette()) ? Dark : Light;
}

void fillWith(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill, Qt does not paint the Window colour behind a child widget, and the new
    // palette would show nowhere.
    widget->setAutoFillBackground(true);
}

QString rgb(const QColor& colour)
{
    // Alpha is dropped, which suits the opaque colours of both looks.
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}
} // namespace

bool IsDarkPalette(const QPalette& palette)
{
    // A white window (lightness 255) with black text (0) is light; a dark window behind light text
    // is dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void ApplyWindowLook(QWidget* window, QWidget* taskBar)
{
    const Look& look = currentLook();
    fillWith(window, look.background);
    fillWith(taskBar, look.taskBarStrip);
}

void ApplyTabGradient(QTabWidget* tabs)
{
    const Look& look = currentLook();
    // %1 is the background, %2 the strip (also the border), %3 the inactive tab's top; arg fills
    // them in that order.
    tabs->setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { padding: 4px 10px; border: 1px solid %2; border-bottom: none;"
            " border-top-left-radius: 3px; border-top-right-radius: 3px;"
            " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %3, stop: 1 %1); }"
            "QTabBar::tab:selected { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,"
            " stop: 0 %1, stop: 1 %2); }")
            .arg(rgb(look.background), rgb(look.taskBarStrip), rgb(look.inactiveTabTop)));
}
