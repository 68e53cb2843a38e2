#pragma once

// Puts the program's project and run-time state to their defaults, as at
// program start: no project file, every setting at its default, the copy tool
// beside the program when it is there, notification "Nie".
void ResetToDefaults();
