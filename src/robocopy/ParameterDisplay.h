#pragma once

// Serves the project model's requests for the build detection and the switch
// display, so that every change of a setting, whoever makes it, shows the
// switches the detected build will get. Later calls have no further effect.
void ConnectParameterDisplay();

// Detects the build of the current Robocopy path now and shows it.
void DetectRobocopyBuild();
