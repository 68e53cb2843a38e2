#pragma once

#include <QString>

// Whether the window system that the environment names answers, so that a
// window can be opened: the X server of DISPLAY (connected and admitted, as
// Qt's xcb platform connects to it) or the Wayland compositor of
// WAYLAND_DISPLAY. Another Qt platform chosen in QT_QPA_PLATFORM
// ("offscreen", "vnc") needs no server and is taken as it is. Asked first,
// because Qt ends the program with abort() when it cannot open its display.
bool CanOpenDisplay();

// The display the environment names, for messages: `DISPLAY=":99"`, or a
// note that neither DISPLAY nor WAYLAND_DISPLAY is set.
QString NamedDisplay();
