#include "app/ProgramOptions.h"
#include "app/Startup.h"
#include "run/Job.h"
#include "support/StopSignals.h"
#include "ui/GuiApplication.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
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
    // A job ends cleanly when a scheduler, a service manager, the session or
    // Ctrl+C asks the program to end.
    const bool unattended = AsksForAutoMode(options.classicArguments);
    if (unattended && !HasDisplay()) {
        QCoreApplication application(argc, argv);
        InstallStopSignals(RequestEndOfJob);
        return RunUnattendedOnConsole(options.classicArguments);
    }
    GuiApplication application(argc, argv);
    // The window ends as on a close without questions, after a running job
    // has stopped its copy tool and finished its records.
    InstallStopSignals(EndProgramOnStopSignal);
    return RunWithWindow(options.classicArguments);
}
