/*
 * Forwards message boxes, questions and external opening to the current front end, keeping the
 * platform's message-box style of calls and return codes.
 */
#include "support/Dialogs.h"

#include "support/AppState.h"
#include "support/FrontEnd.h"

void ShowMessageBox(const QString& text, const QString& caption)
{
    frontEnd().showMessage(text, caption);
}

int AskMessageBox(const QString& text, const QString& caption, int buttons)
{
    return frontEnd().askQuestion(text, caption, buttons);
}

void ShowNotice(const QString& text)
{
    frontEnd().showMessage(text, appState().AppTitle);
}

int ShellOpen(const QString& file)
{
    // SE_ERR_NOASSOC: no program could be started for the file.
    constexpr int noAssociation = 31;
    // Success gives 0; every failure gives the same code, 31.
    return frontEnd().openExternally(file) ? 0 : noAssociation;
}
