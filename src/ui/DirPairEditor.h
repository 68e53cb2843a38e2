#pragma once

#include "project/ProjectSettings.h"

#include <QList>
#include <QObject>

class QLineEdit;
class QPushButton;
class QTableWidget;

// Edits the list of source/destination pairs. The table always shows exactly
// the model's pairs, in their order (never sorted); every change goes through
// the model, and the move buttons follow the number of pairs.
class DirPairEditor : public QObject {
    Q_OBJECT
public:
    DirPairEditor(QTableWidget* list, QLineEdit* source, QLineEdit* destination, QPushButton* add,
                  QPushButton* remove, QPushButton* removeAll, QPushButton* moveUp, QPushButton* moveDown,
                  QObject* parent = nullptr);

    // Adds the pair of the two fields (trimmed) unless it is already listed;
    // refuses empty fields, a source that is no existing directory and a
    // listed pair, each with its message.
    void cmdAddDirPairClick();
    void cmdDelDirPairClick();
    void cmdDelAllDirPairsClick();
    void cmdMoveUpClick();
    void cmdMoveDownClick();

    // True when a listed pair has this source and destination, compared as
    // the file system compares names: exactly on POSIX, where /data/SRC and
    // /data/src are two folders; without regard to case on Windows and macOS.
    static bool PairInList(const QList<DirPair>& pairs, const QString& source, const QString& destination);

private:
    int selectedRow() const;
    void moveSelected(int step);
    void showPairs();
    void selectRow(int row);

    QTableWidget* m_list;
    QLineEdit* m_source;
    QLineEdit* m_destination;
    QPushButton* m_moveUp;
    QPushButton* m_moveDown;
    QList<DirPair> m_shown;
    // The row a move puts the pair into; the next re-fill selects it.
    int m_rowAfterMove = -1;
};
