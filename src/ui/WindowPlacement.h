#pragma once

#include <QRect>

class QWidget;

// The main window's state, size, position and focused control, kept between
// runs of the program in the user's settings (organisation
// "Sorbellin-Software", application "Tralvisync", group "frmMain").
class WindowPlacement {
public:
    explicit WindowPlacement(QWidget* window);

    // Applies the stored placement; a value that is missing or cannot be
    // read leaves the default (935 x 650, centred on the screen).
    void restore();
    void save() const;
    // Erases the stored placement, puts the window to the default and
    // stores that.
    void reset();

private:
    void applyDefault();

    QWidget* m_window;
};

// Where a window with the frame `frame` must go to lie wholly on `screen`: a
// window sticking out on the right or at the bottom moves left or up, one
// beyond the left or top edge moves to that edge.
QRect KeepOnScreen(const QRect& frame, const QRect& screen);
// The same for a window that may also shrink: one larger than `screen` gets
// its size, so that its title bar and its bottom are both in sight.
QRect FitOnScreen(const QRect& frame, const QRect& screen);
