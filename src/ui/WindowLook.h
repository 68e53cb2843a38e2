#pragma once

class QTabWidget;
class QWidget;

// The window's colours: a light blue background, the task bar strip in a
// darker blue, and tabs drawn in a gradient (the active one from the
// background colour to the strip's colour, the others from white to the
// background colour).
void ApplyWindowLook(QWidget* window, QWidget* taskBar);
void ApplyTabGradient(QTabWidget* tabs);
