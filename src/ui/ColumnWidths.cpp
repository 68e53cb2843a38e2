#include "ui/ColumnWidths.h"

#include <QHeaderView>
#include <QSettings>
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
    for (int column = 0; column + 1 < columns; ++column) {
        bool ok = false;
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
