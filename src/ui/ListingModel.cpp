/*
 * Holds a shared listing and a vector of entry indices, m_rows, that the view reads as its rows.
 * Each setter that changes which rows exist or their order resets the model and calls rebuildRows.
 * rebuildRows walks the listing's order or a cached ascending order for a column, forwards or
 * backwards, and keeps the entries that pass the class and text filters. The cached orders are
 * dropped only when a new listing is set.
 */
#include "ui/ListingModel.h"

#include "run/TrialReport.h"

#include <QBrush>
#include <QLocale>

#include <algorithm>

namespace {
// Lowers only A to Z; bytes of UTF-8 sequences are at least 0x80 and stay as they are.
char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether `text` holds `needle` (a to z already small), a to z folded.
bool containsFolded(QByteArrayView text, QByteArrayView needle)
{
    // The last start where the needle still fits: text 10 bytes, needle 3 gives starts 0 to 7. A
    // longer needle makes it negative and nothing matches. The needle must not be empty;
    // passesFilter only calls this with a non-empty needle.
    const qsizetype last = text.size() - needle.size();
    const char first = needle.front();
    for (qsizetype i = 0; i <= last; ++i) {
        if (folded(text[i]) != first)
            continue;
        qsizetype j = 1;
        while (j < needle.size() && folded(text[i + j]) == needle[j])
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}
}

ListingModel::ListingModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListingModel::setListing(std::shared_ptr<const Listing> listing)
{
    beginResetModel();
    m_listing = std::move(listing);
    // The cached orders index the old listing, so all of them are emptied.
    for (std::vector<qint32>& order : m_orders)
        order.clear();
    if (m_listing)
        ascendingOrder(PathColumn);
    rebuildRows();
    endResetModel();
}

void ListingModel::setExtrasDeleted(bool deleted)
{
    m_extrasDeleted = deleted;
    // Only the colour changes, so the rows are repainted without a reset.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

void ListingModel::setClassFilter(int entryClass)
{
    beginResetModel();
    m_classFilter = entryClass;
    rebuildRows();
    endResetModel();
}

void ListingModel::setTextFilter(const QString& text)
{
    beginResetModel();
    m_text = text.toUtf8();
    // The filter is folded once here, so each comparison folds only the path.
    for (char& c : m_text)
        c = folded(c);
    rebuildRows();
    endResetModel();
}

void ListingModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    rebuildRows();
    endResetModel();
}

int ListingModel::rowOf(qsizetype entry) const
{
    // Linear search over the shown rows.
    const auto found = std::find(m_rows.begin(), m_rows.end(), qint32(entry));
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

bool ListingModel::passesFilter(qsizetype entry) const
{
    if (m_classFilter >= 0 && int(m_listing->entry(entry).entryClass) != m_classFilter)
        return false;
    return m_text.isEmpty() || containsFolded(m_listing->pathUtf8(entry), m_text);
}

// All entries by the column, ascending; equal keys keep the listing's order
// (the walk's), so the descending order is this one read backwards.
const std::vector<qint32>& ListingModel::ascendingOrder(int column)
{
    std::vector<qint32>& order = m_orders[column];
    // An empty listing gives an empty order, which is rebuilt, cheaply, on each call.
    if (!order.empty() || m_listing->size() == 0)
        return order;
    const Listing& listing = *m_listing;
    const qsizetype count = listing.size();
    order.reserve(size_t(count));
    if (column == ClassColumn) { // few keys: one pass per class
        for (int entryClass = 0; entryClass < EntryClassCount; ++entryClass)
            for (qsizetype i = 0; i < count; ++i)
                if (int(listing.entry(i).entryClass) == entryClass)
                    order.push_back(qint32(i));
        return order;
    }
    for (qsizetype i = 0; i < count; ++i)
        order.push_back(qint32(i));
    const auto key = [&](qint32 a, qint32 b) {
        switch (column) {
        case PathColumn: return listing.pathUtf8(a).compare(listing.pathUtf8(b));
        // Three-way result from a bool: sizes 5 and 3 give 0 + (5 > 3) = 1.
        case SizeColumn: return listing.entry(a).size < listing.entry(b).size ? -1 : listing.entry(a).size > listing.entry(b).size;
        default: return listing.entry(a).time < listing.entry(b).time ? -1 : listing.entry(a).time > listing.entry(b).time;
        }
    };
    std::sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
        const int compared = key(a, b);
        // Equal keys fall back to the entry index, so the result is as stable as the listing's
        // order.
        return compared != 0 ? compared < 0 : a < b;
    });
    return order;
}

void ListingModel::rebuildRows()
{
    m_rows.clear();
    if (!m_listing)
        return;
    const qsizetype count = m_listing->size();
    const bool filtered = m_classFilter >= 0 || !m_text.isEmpty();
    // Reserves only when unfiltered, since the filtered count is unknown.
    m_rows.reserve(size_t(filtered ? 0 : count));
    const auto take = [&](qint32 entry) {
        if (!filtered || passesFilter(entry))
            m_rows.push_back(entry);
    };
    if (m_sortColumn < 0 || m_sortColumn >= ColumnCount) { // the listing's order: the walk's
        for (qsizetype i = 0; i < count; ++i)
            take(qint32(i));
    } else if (const std::vector<qint32>& order = ascendingOrder(m_sortColumn); m_sortOrder == Qt::AscendingOrder) {
        std::for_each(order.begin(), order.end(), take);
    } else {
        // Read backwards, entries with equal keys also come out in reverse listing order.
        std::for_each(order.rbegin(), order.rend(), take);
    }
}

int ListingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListingModel::data(const QModelIndex& index, int role) const
{
    // Guards against an index left over from before a reset.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const qsizetype entryIndex = entryAt(index.row());
    const ListingEntry& entry = m_listing->entry(entryIndex);
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The size as read; exact when the copy tool listed with /BYTES.
    if (role == Qt::ToolTipRole && index.column() == SizeColumn && entry.size >= 0)
        return QLocale(QLocale::German, QLocale::Germany).toString(entry.size) + QStringLiteral(" Bytes");
    if (role == Qt::ForegroundRole && m_extrasDeleted
        && (entry.entryClass == EntryClass::Extra || entry.entryClass == EntryClass::ExtraDir))
        return QBrush(Qt::red);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ClassColumn: return EntryClassName(entry.entryClass);
    case PathColumn: return m_listing->path(entryIndex);
    // A negative size leaves the cell empty.
    case SizeColumn: return entry.size >= 0 ? ByteSizeText(entry.size) : QString();
    case TimeColumn: return ListingTimeText(entry.time);
    }
    return {};
}

QVariant ListingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles take the base class's default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ClassColumn: return QStringLiteral("Klasse");
    case PathColumn: return QStringLiteral("Pfad");
    case SizeColumn: return QStringLiteral("Größe");
    case TimeColumn: return QStringLiteral("Zeit");
    }
    return {};
}
