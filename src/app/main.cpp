#include "app/ProgramOptions.h"
#include "app/Startup.h"
#include "run/Job.h"
#include "support/StopSignals.h"
#include "ui/DisplayProbe.h"
#include "ui/GuiApplication.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void printError(const QString& text)
{
    std::fprintf(stderr, "Tralvisync: %s\n", text.toLocal8Bit().constData());
}
}

int main(int argc, char* argv[])
{
    KeepRunningBeyondFileSizeLimit();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const ProgramOptions options = ParseProgramOptions(arguments);
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", options.error.toLocal8Bit().constData());
        return 2;
    }
    if (options.hasConsoleAction()) {
        QCoreApplication application(argc, argv);
        return RunConsoleAction(options);
    }
    // Qt aborts when it cannot open the display it is given: a stale DISPLAY
    // (a scheduler that inherited it from a session long gone) is found first.
    const bool displayNamed = HasDisplay();
    const bool displayAnswers = displayNamed && CanOpenDisplay();
    const bool unattended = AsksForAutoMode(options.classicArguments);
    if (unattended && !displayAnswers) {
        QCoreApplication application(argc, argv);
        if (displayNamed)
            printError(QStringLiteral("Der Bildschirm ist nicht erreichbar (%1); der Auftrag läuft ohne Fenster.")
                           .arg(NamedDisplay()));
        // A job ends cleanly when a scheduler, a service manager, the session
        // or Ctrl+C asks the program to end.
        InstallStopSignals(RequestEndOfJob);
        return RunUnattendedOnConsole(options.classicArguments);
    }
    if (!displayAnswers) {
        QCoreApplication application(argc, argv);
        printError(QStringLiteral("Das Hauptfenster kann nicht geöffnet werden, kein Bildschirm ist erreichbar (%1).")
                       .arg(NamedDisplay()));
        std::fprintf(stdout, "%s\n\n%s\n", VersionLine().toUtf8().constData(), HelpText().toUtf8().constData());
        return 2;
    }
    GuiApplication application(argc, argv);
    // The window ends as on a close without questions, after a running job
    // has stopped its copy tool and finished its records.
    InstallStopSignals(EndProgramOnStopSignal);
    return RunWithWindow(options.classicArguments);
}
