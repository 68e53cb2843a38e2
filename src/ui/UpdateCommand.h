#pragma once

class QWidget;

// The window's "Auf &Update prüfen": the update check with the setup download
// shown in a progress dialog over `window`. With "ForceCloseApp" the program
// ends at once after the setup was handed over.
void CheckForUpdate(QWidget* window);
