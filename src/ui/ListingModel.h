#pragma once

#include "run/Listing.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

// The entries of a trial run as a table (class, path, size, time), sorted by
// any column and filtered by class and by a text in the path. The rows are
// indices into the listing, sorted and filtered here: a million entries sort
// without a QVariant per comparison, which a QSortFilterProxyModel would
// need. Each column's ascending order of all entries is made once (the
// path's when the listing is set, since it takes longest) and kept, so a
// sort or a filter is one pass over it, either way round.
class ListingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ClassColumn, PathColumn, SizeColumn, TimeColumn, ColumnCount };

    explicit ListingModel(QObject* parent = nullptr);

    void setListing(std::shared_ptr<const Listing> listing);
    // Extras are shown in red when the run would delete them.
    void setExtrasDeleted(bool deleted);
    // -1: every class.
    void setClassFilter(int entryClass);
    // A text the path must hold, with a to z folded; empty: any path.
    void setTextFilter(const QString& text);

    // The listing's entry of a row, and the row of an entry (-1: filtered out).
    qsizetype entryAt(int row) const { return m_rows[size_t(row)]; }
    int rowOf(qsizetype entry) const;
    qsizetype entryCount() const { return m_listing ? m_listing->size() : 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    bool passesFilter(qsizetype entry) const;
    const std::vector<qint32>& ascendingOrder(int column);
    void rebuildRows();

    std::shared_ptr<const Listing> m_listing;
    std::vector<qint32> m_rows;
    std::vector<qint32> m_orders[ColumnCount]; // empty: not made yet
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_classFilter = -1;
    QByteArray m_text; // UTF-8, a to z in small letters
    bool m_extrasDeleted = false;
};
