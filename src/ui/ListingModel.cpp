#include "ui/ListingModel.h"

#include "run/TrialReport.h"

#include <QBrush>
#include <QLocale>

#include <algorithm>

namespace {
char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether `text` holds `needle` (a to z already small), a to z folded.
bool containsFolded(QByteArrayView text, QByteArrayView needle)
{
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
    refilter();
    sortRows();
    endResetModel();
}

void ListingModel::setExtrasDeleted(bool deleted)
{
    m_extrasDeleted = deleted;
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::ForegroundRole});
}

void ListingModel::setClassFilter(int entryClass)
{
    beginResetModel();
    m_classFilter = entryClass;
    refilter();
    sortRows();
    endResetModel();
}

void ListingModel::setTextFilter(const QString& text)
{
    beginResetModel();
    m_text = text.toUtf8();
    for (char& c : m_text)
        c = folded(c);
    refilter();
    sortRows();
    endResetModel();
}

int ListingModel::rowOf(qsizetype entry) const
{
    const auto found = std::find(m_rows.begin(), m_rows.end(), qint32(entry));
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

bool ListingModel::passesFilter(qsizetype entry) const
{
    if (m_classFilter >= 0 && int(m_listing->entry(entry).entryClass) != m_classFilter)
        return false;
    return m_text.isEmpty() || containsFolded(m_listing->pathUtf8(entry), m_text);
}

void ListingModel::refilter()
{
    m_rows.clear();
    if (!m_listing)
        return;
    const qsizetype count = m_listing->size();
    if (m_classFilter < 0 && m_text.isEmpty()) {
        m_rows.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            m_rows[size_t(i)] = qint32(i);
        return;
    }
    for (qsizetype i = 0; i < count; ++i)
        if (passesFilter(i))
            m_rows.push_back(qint32(i));
}

void ListingModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0)
        refilter(); // the listing's order: the order of the walk
    else
        sortRows();
    endResetModel();
}

// Equal keys keep the listing's order, so a sort by class lists each class
// in the order of the walk.
void ListingModel::sortRows()
{
    if (!m_listing || m_sortColumn < 0)
        return;
    const Listing& listing = *m_listing;
    const auto ascending = [&](qint32 a, qint32 b) {
        const ListingEntry& x = listing.entry(a);
        const ListingEntry& y = listing.entry(b);
        switch (m_sortColumn) {
        case ClassColumn:
            if (x.entryClass != y.entryClass)
                return x.entryClass < y.entryClass;
            break;
        case PathColumn: {
            const int order = listing.pathUtf8(a).compare(listing.pathUtf8(b));
            if (order != 0)
                return order < 0;
            break;
        }
        case SizeColumn:
            if (x.size != y.size)
                return x.size < y.size;
            break;
        case TimeColumn:
            if (x.time != y.time)
                return x.time < y.time;
            break;
        }
        return a < b;
    };
    if (m_sortOrder == Qt::AscendingOrder)
        std::sort(m_rows.begin(), m_rows.end(), ascending);
    else
        std::sort(m_rows.begin(), m_rows.end(), [&](qint32 a, qint32 b) { return ascending(b, a); });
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
    case SizeColumn: return entry.size >= 0 ? ByteSizeText(entry.size) : QString();
    case TimeColumn: return ListingTimeText(entry.time);
    }
    return {};
}

QVariant ListingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
