/*
 * Keeps a QTableWidget in step with the model's list of directory pairs. The buttons and the
 * Delete key change only the model, through projectModel().change(). The model's settingsChanged
 * signal calls showPairs, which rebuilds the table only when the pairs differ from m_shown, the
 * copy it last drew. moveSelected sets m_rowAfterMove around its change, so a rebuild that runs
 * inside that change selects the moved pair.
 */
#include "ui/DirPairEditor.h"

#include "project/ProjectModel.h"
#include "support/Dialogs.h"
#include "support/TextCompare.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

#include <algorithm>

namespace {
// The move buttons need a third pair: with two, one swap button would do.
constexpr int pairsToMove = 3;

#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
// Matches the usual case behaviour of paths on these platforms. PairInList uses it for the
// duplicate check.
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif
}

DirPairEditor::DirPairEditor(QTableWidget* list, QLineEdit* source, QLineEdit* destination, QPushButton* add,
                             QPushButton* remove, QPushButton* removeAll, QPushButton* moveUp,
                             QPushButton* moveDown, QObject* parent)
    : QObject(parent), m_list(list), m_source(source), m_destination(destination), m_moveUp(moveUp),
      m_moveDown(moveDown)
{
    m_list->setColumnCount(2);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Quelle"), QStringLiteral("Ziel")});
    m_list->setSortingEnabled(false);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // Tab leaves the list; Delete removes the selected pair as the button does.
    m_list->setTabKeyNavigation(false);
    // A widget shortcut fires only while the list itself has focus, so Delete in the line edits
    // still deletes text.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_list);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, remove, &QPushButton::click);

    connect(add, &QPushButton::clicked, this, &DirPairEditor::cmdAddDirPairClick);
    connect(remove, &QPushButton::clicked, this, &DirPairEditor::cmdDelDirPairClick);
    connect(removeAll, &QPushButton::clicked, this, &DirPairEditor::cmdDelAllDirPairsClick);
    connect(moveUp, &QPushButton::clicked, this, &DirPairEditor::cmdMoveUpClick);
    connect(moveDown, &QPushButton::clicked, this, &DirPairEditor::cmdMoveDownClick);
    // Any change to the settings, whether from this editor, a loaded project or elsewhere, reaches
    // the table through this one path.
    connect(&projectModel(), &ProjectModel::settingsChanged, this, &DirPairEditor::showPairs);
    showPairs();
}

bool DirPairEditor::PairInList(const QList<DirPair>& pairs, const QString& source, const QString& destination)
{
    return std::any_of(pairs.begin(), pairs.end(), [&](const DirPair& pair) {
        return pair.Source.compare(source, pathCase) == 0 && pair.Destination.compare(destination, pathCase) == 0;
    });
}

void DirPairEditor::cmdAddDirPairClick()
{
    // Trimmed before the checks, so a field holding only spaces counts as empty.
    const QString source = TrimText(m_source->text());
    const QString destination = TrimText(m_destination->text());
    if (source.isEmpty() || destination.isEmpty()) {
        ShowNotice(QStringLiteral("Bitte wählen Sie zuerst ein Quell- und Zielverzeichnis."));
        return;
    }
    // The destination may not exist yet: the copy creates it.
    if (!QFileInfo(source).isDir()) {
        ShowNotice(QStringLiteral("Das angegebene Quellverzeichnis existiert nicht."));
        return;
    }
    ProjectModel& model = projectModel();
    if (PairInList(model.settings().DirPairs, source, destination)) {
        ShowNotice(QStringLiteral("Die Kombination aus dem Quellverzeichnis \"%1\" und dem Zielverzeichnis \"%2\" "
                                  "ist bereits in der Liste vorhanden.")
                       .arg(source, destination));
        // A duplicate leaves the list unchanged; only the model's refreshParameterDisplay is
        // called.
        model.refreshParameterDisplay();
    } else
        model.change(SettingKind::SwitchOption,
                     [&](ProjectSettings& s) { s.DirPairs.append(DirPair{source, destination}); });
}

void DirPairEditor::cmdDelDirPairClick()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        // The row comes from the table, so it is checked again against the model's list inside the
        // change.
        if (row < s.DirPairs.size())
            s.DirPairs.removeAt(row);
    });
}

void DirPairEditor::cmdDelAllDirPairsClick()
{
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.DirPairs.clear(); });
}

void DirPairEditor::cmdMoveUpClick()
{
    moveSelected(-1);
}

void DirPairEditor::cmdMoveDownClick()
{
    moveSelected(1);
}

// The first pair does not move up nor the last down; the display is
// refreshed all the same.
void DirPairEditor::moveSelected(int step)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    ProjectModel& model = projectModel();
    const int target = row + step;
    if (target < 0 || target >= model.settings().DirPairs.size()) {
        model.refreshParameterDisplay();
    } else {
        // Only valid while change() runs; it is reset to -1 at once, so a later rebuild does not
        // select this row again.
        m_rowAfterMove = target;
        model.change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.DirPairs.swapItemsAt(row, target); });
        m_rowAfterMove = -1;
    }
    // Focus goes back to the list so further moves or Delete act on the selected pair.
    m_list->setFocus();
}

int DirPairEditor::selectedRow() const
{
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    // The selection is single and row-wise, so every selected item is in the same row.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void DirPairEditor::selectRow(int row)
{
    m_list->selectRow(row);
    m_list->setCurrentCell(row, 0);
}

// Re-fills the table when the model's pairs differ from what it shows. A move
// selects the moved pair; otherwise a selected row stays selected while it
// holds the same pair.
void DirPairEditor::showPairs()
{
    const QList<DirPair>& pairs = projectModel().settings().DirPairs;
    // With pairsToMove at 3, one or two pairs leave both move buttons disabled.
    const bool movable = pairs.size() >= pairsToMove;
    m_moveUp->setEnabled(movable);
    m_moveDown->setEnabled(movable);
    // Checking the row count too catches a table whose rows were changed outside this class while
    // m_shown still matches.
    if (pairs == m_shown && m_list->rowCount() == pairs.size())
        return;

    const int oldRow = selectedRow();
    int keepRow = m_rowAfterMove;
    // The old selection is kept only if the same pair is still at that row. Example: with A, B, C
    // shown and row 1 (B) selected, deleting A gives B, C. pairs[1] is C and m_shown[1] is B, so
    // nothing is selected.
    if (keepRow < 0 && oldRow >= 0 && oldRow < pairs.size() && oldRow < m_shown.size()
        && pairs[oldRow] == m_shown[oldRow])
        keepRow = oldRow;

    // Cleared before the rows are replaced, so no stale selection survives setRowCount.
    m_list->clearSelection();
    m_list->setRowCount(int(pairs.size()));
    for (int row = 0; row < pairs.size(); ++row) {
        m_list->setItem(row, 0, new QTableWidgetItem(pairs[row].Source));
        m_list->setItem(row, 1, new QTableWidgetItem(pairs[row].Destination));
    }
    // Stored after the table is filled, so the next comparison is against what is actually drawn.
    m_shown = pairs;
    if (keepRow >= 0)
        selectRow(keepRow);
}
