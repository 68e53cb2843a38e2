#pragma once

#include <QDialog>

class QLineEdit;

// The find dialog of the log views: a search text and its buttons only. It
// always searches downward; there is no choice of direction, case or whole
// words. It does not block the window.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString searchText() const;

Q_SIGNALS:
    // The find button was pressed.
    void findRequested();

private:
    QLineEdit* m_searchText;
};
