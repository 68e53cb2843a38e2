#include "ui/WindowLook.h"

#include <QColor>
#include <QPalette>
#include <QTabWidget>
#include <QWidget>

namespace {
const QColor Background(214, 223, 247);
const QColor TaskBarStrip(126, 167, 228);

void fillWith(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

void ApplyWindowLook(QWidget* window, QWidget* taskBar)
{
    fillWith(window, Background);
    fillWith(taskBar, TaskBarStrip);
}

void ApplyTabGradient(QTabWidget* tabs)
{
    tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 4px 10px; border: 1px solid rgb(126, 167, 228); border-bottom: none;"
        " border-top-left-radius: 3px; border-top-right-radius: 3px;"
        " background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 white, stop: 1 rgb(214, 223, 247)); }"
        "QTabBar::tab:selected { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,"
        " stop: 0 rgb(214, 223, 247), stop: 1 rgb(126, 167, 228)); }"));
}
