#pragma once

class QWidget;

// The window's "Auf &Update prüfen": the update check, its requests shown in
// a dialog that does not block `window` and can cancel them, the setup
// download in a progress dialog over `window`. With "ForceCloseApp" the program
// ends at once after the setup was handed over.
void CheckForUpdate(QWidget* window);
