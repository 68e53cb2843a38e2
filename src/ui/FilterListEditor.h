#pragma once

#include "project/ProjectSettings.h"

#include <QObject>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// Edits one of the name filter lists (include files, exclude files, exclude
// directories). The list widget always shows exactly the model's list, in the
// model's order, so what the user sees is the setting the switch builder, the
// project file and the job use. Every change goes through the model.
class FilterListEditor : public QObject {
    Q_OBJECT
public:
    FilterListEditor(QTreeWidget* list, QLineEdit* entry, QPushButton* add, QPushButton* remove,
                   QPushButton* clear, QStringList ProjectSettings::*field, QObject* parent = nullptr);

    // Adds the trimmed text unless it is empty or already listed (a to z
    // folded); a duplicate is reported and changes nothing, not even the
    // modified mark.
    void AddListEntry(const QString& text);
    // Removes the selected entries; without a selection nothing happens.
    void DeleteSelectedEntries();
    // Removes every entry, also from an empty list.
    void ClearEntries();

private:
    const QStringList& entries() const;
    void addClicked();
    void showEntries();

    QTreeWidget* m_list;
    QLineEdit* m_entry;
    QStringList ProjectSettings::*m_field;
    QStringList m_shown;
};
