#include "ui/GuiApplication.h"

#include "support/AppState.h"
#include "support/Dialogs.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <exception>

GuiApplication::GuiApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // The program speaks German whatever the locale says, and so do Qt's own
    // dialogs and buttons ("Ja", "Speichern unter"). Without Qt's translations
    // installed they stay English.
    // Dates, month and day names, numbers and sizes follow the default
    // locale, which would otherwise be the environment's (often "C").
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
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
