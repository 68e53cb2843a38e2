#include "app/ProgramOptions.h"
#include "app/Startup.h"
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
    if (AsksForAutoMode(options.classicArguments) && !HasDisplay()) {
        QCoreApplication application(argc, argv);
        return RunUnattendedOnConsole(options.classicArguments);
    }
    GuiApplication application(argc, argv);
    return RunWithWindow(options.classicArguments);
}
