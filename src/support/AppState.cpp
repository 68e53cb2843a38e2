/*
 * Holds the one program-wide AppState, created on first use. It keeps the exit status both as a
 * sum and as an OR, which replaces sums above 255 outside Windows.
 */
#include "support/AppState.h"

#include <QtGlobal>

AppState& appState()
{
    static AppState state;
    return state;
}

void AddToExitStatus(int value)
{
    appState().ExitStatus += value;
    appState().ExitStatusBits |= value;
}

void ResetExitStatus()
{
    appState().ExitStatus = 0;
    appState().ExitStatusBits = 0;
}

int ProcessExitCode(const AppState& state)
{
#ifdef Q_OS_WIN
    return state.ExitStatus;
#else
    return state.ExitStatus <= 255 ? state.ExitStatus : state.ExitStatusBits;
#endif
}
