/*
 * Connects a tree widget, a line edit and three buttons to one string list of the project
 * settings, picked by a pointer to member. Adding, removing and clearing each edit that list
 * inside projectModel().change and never touch the widget's rows. Only showEntries refills the
 * widget; it runs once at construction and again on each settingsChanged from the model. m_shown
 * holds the list that was last drawn.
 */
#include "ui/FilterListEditor.h"

#include "project/ProjectModel.h"
#include "support/Dialogs.h"
#include "support/TextCompare.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include <algorithm>

FilterListEditor::FilterListEditor(QTreeWidget* list, QLineEdit* entry, QPushButton* add, QPushButton* remove,
                               QPushButton* clear, QStringList ProjectSettings::*field, QObject* parent)
    : QObject(parent), m_list(list), m_entry(entry), m_field(field)
{
    // The model keeps the order; the widget must not sort on its own.
    m_list->setColumnCount(1);
    m_list->setSortingEnabled(false);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(add, &QPushButton::clicked, this, &FilterListEditor::addClicked);
    connect(remove, &QPushButton::clicked, this, &FilterListEditor::DeleteSelectedEntries);
    // The keys as on the buttons (a disabled button ignores them too).
    connect(m_entry, &QLineEdit::returnPressed, add, &QPushButton::click);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_list);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, remove, &QPushButton::click);
    connect(clear, &QPushButton::clicked, this, &FilterListEditor::ClearEntries);
    connect(&projectModel(), &ProjectModel::settingsChanged, this, &FilterListEditor::showEntries);
    // Fills the widget once from the current settings, since settingsChanged has not been emitted
    // yet.
    showEntries();
}

const QStringList& FilterListEditor::entries() const
{
    // The member pointer picks which of the settings' lists this editor reads and writes.
    return projectModel().settings().*m_field;
}

void FilterListEditor::AddListEntry(const QString& text)
{
    const QString entry = TrimText(text);
    // A text of only blanks adds nothing; the parameter display is refreshed instead.
    if (entry.isEmpty()) {
        projectModel().refreshParameterDisplay();
        return;
    }
    const QString folded = UpperAscii(entry);
    const QStringList& listed = entries();
    // Both sides are folded, so "*.tmp" counts as already listed when "*.TMP" is there.
    if (std::any_of(listed.begin(), listed.end(), [&](const QString& e) { return UpperAscii(e) == folded; })) {
        ShowNotice(QStringLiteral("Dateispezifikation \"%1\" bereits vorhanden.").arg(entry));
        return;
    }
    // New entries go to the end, so the model's order is the order of adding.
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) { (s.*m_field).append(entry); });
}

void FilterListEditor::DeleteSelectedEntries()
{
    QList<int> selected;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->isSelected())
            selected.append(row);
    if (selected.isEmpty())
        return;
    // The rows are the model's positions: the widget shows the list as it is.
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        QStringList& list = s.*m_field;
        // Removes from the highest row down so earlier removals do not shift later rows: with rows
        // 1 and 3 selected, a forward pass would remove 1 and then the entry that was at 4. Rows
        // past the model's list are skipped.
        for (auto row = selected.crbegin(); row != selected.crend(); ++row)
            if (*row < list.size())
                list.removeAt(*row);
    });
}

void FilterListEditor::ClearEntries()
{
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) { (s.*m_field).clear(); });
}

void FilterListEditor::addClicked()
{
    // Runs after a duplicate or an empty text too; the selected text can then be typed over.
    AddListEntry(m_entry->text());
    m_entry->selectAll();
    m_entry->setFocus();
}

// Re-fills the widget when the model's list differs from what it shows;
// entries that stay keep their selection.
void FilterListEditor::showEntries()
{
    const QStringList& listed = entries();
    // The item count check also refills when the widget's rows no longer match m_shown.
    if (listed == m_shown && m_list->topLevelItemCount() == listed.size())
        return;
    QStringList wasSelected;
    for (const QTreeWidgetItem* item : m_list->selectedItems())
        wasSelected.append(item->text(0));

    m_list->clear();
    for (const QString& entry : listed) {
        auto* item = new QTreeWidgetItem(m_list, {entry});
        // removeOne marks one item per previously selected text: if "a" was selected and now
        // appears twice, only the first is selected again.
        if (wasSelected.removeOne(entry))
            item->setSelected(true);
    }
    m_shown = listed;
}
