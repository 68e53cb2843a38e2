#pragma once

#include <QStringList>

class QTableView;

// The widths a person gave the columns of a table (all but the last, which
// stretches), kept with the window placement in the user's settings: group
// "frmMain", key "<object name>Columns". Without stored widths the columns
// share the table's width evenly.
void RestoreColumnWidths(QTableView* table);
void SaveColumnWidths(const QTableView* table);

// Makes a column as wide as the widest of `texts` and its header in the
// table's font, with the margins of a cell: the texts are what the column
// can show at most, so no row is measured (a million rows cost nothing).
void FitColumnToTexts(QTableView* table, int column, const QStringList& texts);
