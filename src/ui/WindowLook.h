#pragma once

class QPalette;
class QTabWidget;
class QWidget;

// The window's colours: a light blue background, the task bar strip in a
// darker blue, and tabs drawn in a gradient (the active one from the
// background colour to the strip's colour, the others from white to the
// background colour). On a dark desktop the same roles take dark blues, so
// the window's own colours do not glare beside the desktop's light text.
void ApplyWindowLook(QWidget* window, QWidget* taskBar);
void ApplyTabGradient(QTabWidget* tabs);

// A dark palette: light text on a dark window.
bool IsDarkPalette(const QPalette& palette);
