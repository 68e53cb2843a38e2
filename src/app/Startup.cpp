/*
 * Starts the project without a window and runs unattended jobs. It applies defaults first, then
 * the classic switches, then the parameter display, and leaves the project unmodified. The console
 * path installs a console front end for the length of one run and turns the resulting state into
 * the process exit code.
 */
#include "app/Startup.h"

#include "app/ResetToDefaults.h"
#include "project/ProjectModel.h"
#include "run/Job.h"
#include "support/AppState.h"
#include "support/ConsoleFrontEnd.h"
#include "support/FrontEnd.h"

CommandLineResult StartWithoutWindow(const QStringList& classicArguments)
{
    ResetToDefaults();
    const CommandLineResult result = ParseCommandLine(classicArguments);
    projectModel().refreshParameterDisplay();
    // Reset again because the switches that ParseCommandLine applies change settings, and a start
    // should not count them as unsaved.
    appState().Modified = false;
    return result;
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool AsksForAutoMode(const QStringList& classicArguments)
{
    for (const QString& argument : classicArguments)
        if (HasClassicSwitch(argument, "/AUTO"))
            return true;
    return false;
}

void RunAutoJob(const CommandLineResult& start)
{
    // A non-empty name means a /P: project could not be read; then no job runs, and the exit code
    // comes from the state alone.
    if (start.unreadableProject.isEmpty())
        RunJob();
}

int RunUnattendedOnConsole(const QStringList& classicArguments)
{
    ConsoleFrontEnd console;
    setFrontEnd(&console);
    RunAutoJob(StartWithoutWindow(classicArguments));
    // Cleared before the local console goes out of scope, so no pointer to it remains.
    setFrontEnd(nullptr);
    return ProcessExitCode(appState());
}
