/*
 * Stores and restores the widths of a table's columns in the user's settings, under a key built
 * from the table's object name. The last column is never stored or set. FitColumnToTexts sizes one
 * column from a list of texts instead of the rows.
 */
#include "ui/ColumnWidths.h"

#include <QHeaderView>
#include <QSettings>
#include <QStyle>
#include <QTableView>

namespace {
QString key(const QTableView* table)
{
    return QStringLiteral("frmMain/") + table->objectName() + QStringLiteral("Columns");
}
}

void RestoreColumnWidths(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    const int columns = header->count();
    const QStringList stored = QSettings(QStringLiteral("Sorbellin-Software"), QStringLiteral("Tralvisync"))
                                   .value(key(table))
                                   .toStringList();
    // The condition `column + 1 < columns` stops before the last column. A table with zero or one
    // column is left alone.
    for (int column = 0; column + 1 < columns; ++column) {
        bool ok = false;
        // When fewer widths are stored, value() gives an empty string and ok stays false. Example:
        // a 600-pixel viewport and 4 columns give each of the first three columns 150.
        const int width = stored.value(column).toInt(&ok);
        header->resizeSection(column, ok && width > 0 ? width : table->viewport()->width() / columns);
    }
}

void SaveColumnWidths(const QTableView* table)
{
    const QHeaderView* header = table->horizontalHeader();
    QStringList widths;
    for (int column = 0; column + 1 < header->count(); ++column)
        widths.append(QString::number(header->sectionSize(column)));
    QSettings(QStringLiteral("Sorbellin-Software"), QStringLiteral("Tralvisync")).setValue(key(table), widths);
}

void FitColumnToTexts(QTableView* table, int column, const QStringList& texts)
{
    const QFontMetrics metrics(table->font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // A cell's text keeps the focus frame's margin on each side, and one
    // pixel more.
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    QHeaderView* header = table->horizontalHeader();
    // The header's own size hint is the lower bound, so the column's caption always fits.
    table->setColumnWidth(column, std::max(widest + margin + 2, header->sectionSizeHint(column)));
}
