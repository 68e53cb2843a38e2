#pragma once

class QTableView;

// The widths a person gave the columns of a table (all but the last, which
// stretches), kept with the window placement in the user's settings: group
// "frmMain", key "<object name>Columns". Without stored widths the columns
// share the table's width evenly.
void RestoreColumnWidths(QTableView* table);
void SaveColumnWidths(const QTableView* table);
