#pragma once

#include <QApplication>

// The application with Qt's German translations and the general error
// display: an exception that escapes an event handler is shown in a box with
// its text (unattended: written to the error output), and the program goes
// on with its event loop.
class GuiApplication : public QApplication {
    Q_OBJECT
public:
    GuiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The general error display: a box with the error's text.
void ShowGeneralError(const QString& text);
