#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutWindow;
}

// The program's help: its name and version, the vendor's notice and link, and
// the whole user documentation as one scrollable text. Made once and shown
// modally as often as the user asks.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

protected:
    // Caption and version as they stand now; the help text from its start.
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::AboutWindow> m_ui;
};

