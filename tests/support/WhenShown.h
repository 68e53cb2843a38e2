#pragma once
// Widget tests answer a modal dialog from a timer, since exec() blocks the test.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `action` on the first visible top-level widget of the kind once it shows.
template <typename Dialog>
void whenShown(const std::function<void(Dialog*)>& action, int attempts = 200)
{
    QTimer::singleShot(20, [=] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible())
                return action(dialog);
        if (attempts > 0)
            whenShown(action, attempts - 1);
    });
}
