#pragma once

#include <QDialog>

// The copy tool's own help text in a window of its own, in the log views'
// fixed-pitch font, so that its columns line up. It does not block the main
// window and deletes itself when closed.
class RobocopyHelpWindow : public QDialog {
    Q_OBJECT
public:
    RobocopyHelpWindow(QWidget* parent, const QString& toolPath, const QString& text);
};
