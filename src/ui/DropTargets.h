#pragma once

#include <QObject>
#include <QStringList>

class QAbstractButton;
class QLineEdit;
class QMimeData;
class QTableWidget;
class QWidget;

// Drag and drop from a file manager: a folder dropped onto the source or the
// destination field fills it; onto the pair list, one folder fills the source
// field and two folders become a pair (the first the source); a project file
// (".prj") dropped anywhere else onto the window is loaded. While the window
// is busy with a job or the update check, nothing is taken.
class DropTargets : public QObject {
    Q_OBJECT
public:
    DropTargets(QWidget* window, QLineEdit* source, QLineEdit* destination, QTableWidget* pairs,
                QAbstractButton* addPair);

Q_SIGNALS:
    void projectDropped(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The local folders, or the one project file, a drop onto `target` would take.
    QStringList acceptedPaths(QObject* target, const QMimeData* data) const;
    void take(QObject* target, const QStringList& paths);

    QWidget* m_window;
    QLineEdit* m_source;
    QLineEdit* m_destination;
    QTableWidget* m_pairs;
    QAbstractButton* m_addPair;
};
