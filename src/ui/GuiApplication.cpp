#include "ui/GuiApplication.h"

#include "support/AppState.h"
#include "support/Dialogs.h"

#include <cstdio>
#include <exception>

GuiApplication::GuiApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool GuiApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowGeneralError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowGeneralError(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

void ShowGeneralError(const QString& text)
{
    // An unattended run shows no box; the error output keeps the text.
    if (appState().AutoMode)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    else
        ShowNotice(text);
}
