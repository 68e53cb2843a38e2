/*
 * Builds a trial run's listing from the copy tool's output lines. beginPair opens a pair and sets
 * its roots; addLine tracks the current source directory from directory lines and hands each
 * classified entry to addEntry. addEntry adds each entry to the last pair's totals and, when
 * entries are kept, appends its path bytes to one shared store with an offset and length. Lines
 * before the first beginPair are dropped, and setExitCode applies to the latest pair.
 */
#include "run/Listing.h"

#include <limits>

namespace {
#ifdef Q_OS_WIN
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

// "C:\a" and "C:\a\" both give "C:\a\", so a directory and a name join by plain concatenation.
QByteArray withSeparator(QByteArrayView path)
{
    QByteArray result(path.data(), path.size());
    if (!result.endsWith(separator))
        result += separator;
    return result;
}
}

void ListingTotals::add(EntryClass entryClass, qint64 bytes)
{
    // An unknown size (-1) still counts the entry but adds no bytes, so a listing without sizes
    // has counts and zero bytes.
    ClassTotal& total = byClass[size_t(entryClass)];
    ++total.count;
    if (bytes > 0)
        total.bytes += bytes;
}

ListingTotals& ListingTotals::operator+=(const ListingTotals& other)
{
    for (size_t i = 0; i < byClass.size(); ++i) {
        byClass[i].count += other.byClass[i].count;
        byClass[i].bytes += other.byClass[i].bytes;
    }
    return *this;
}

ClassTotal ListingTotals::copied() const
{
    ClassTotal sum;
    for (int i = 0; i < EntryClassCount; ++i)
        if (IsCopyClass(EntryClass(i))) {
            sum.count += byClass[size_t(i)].count;
            sum.bytes += byClass[size_t(i)].bytes;
        }
    return sum;
}

bool ListingPair::fullyRead() const
{
    // An exit code below 0 or of 8 and above never counts as read. Each lower bit needs matching
    // entries: code 3 with one New file but no Extra or ExtraDir entry fails on bit 2.
    if (exitCode < 0 || exitCode >= 8)
        return false;
    const auto found = [this](std::initializer_list<EntryClass> classes) {
        for (EntryClass entryClass : classes)
            if (totals[entryClass].count > 0)
                return true;
        return false;
    };
    const ClassTotal copied = totals.copied();
    return !((exitCode & 1) && copied.count == 0 && !found({EntryClass::NewDir}))
        && !((exitCode & 2) && !found({EntryClass::Extra, EntryClass::ExtraDir}))
        && !((exitCode & 4) && !found({EntryClass::Mismatch}));
}

void Listing::beginPair(const QString& source, const QString& destination)
{
    ListingPair pair;
    pair.source = source;
    pair.destination = destination;
    m_pairs.append(pair);
    // Both roots end in a separator so destinationDirectory can swap one prefix for the other;
    // until a directory line comes, file lines go under the source root.
    m_sourceRoot = withSeparator(source.toUtf8());
    m_destinationRoot = withSeparator(destination.toUtf8());
    m_directory = m_sourceRoot;
}

void Listing::setExitCode(int exitCode)
{
    if (!m_pairs.isEmpty())
        m_pairs.last().exitCode = exitCode;
}

void Listing::addLine(QByteArrayView utf8Line)
{
    const ListingLine line = ParseListingLine(utf8Line);
    if (line.kind == ListingLine::Other || m_pairs.isEmpty())
        return;
    if (line.kind == ListingLine::Directory) {
        // Only the directories the walk goes into hold the file lines that
        // follow; an extra or skipped one is listed between them.
        if (line.classText.isEmpty() || line.entryClass == int(EntryClass::NewDir))
            m_directory = withSeparator(line.name);
        // A directory with an empty or unknown class is not counted; a known one is counted with
        // unknown size and time, its path as the name.
        if (line.entryClass >= 0)
            addEntry(EntryClass(line.entryClass), -1, -1, {}, line.name);
        return;
    }
    if (line.entryClass < 0)
        return;
    const auto entryClass = EntryClass(line.entryClass);
    // A name with a separator is a full path (/FP; our engine's extras). A
    // bare extra lies in the destination's directory of the same place.
    if (line.name.contains(separator))
        addEntry(entryClass, line.size, line.time, {}, line.name);
    else if (entryClass == EntryClass::Extra)
        addEntry(entryClass, line.size, line.time, destinationDirectory(), line.name);
    else
        addEntry(entryClass, line.size, line.time, m_directory, line.name);
}

// Source root "C:\src\", directory "C:\src\a\" and destination root "D:\dst\" give "D:\dst\a\"; a
// directory outside the source root falls back to the destination root.
QByteArray Listing::destinationDirectory() const
{
    if (!m_directory.startsWith(m_sourceRoot))
        return m_destinationRoot;
    return m_destinationRoot + m_directory.sliced(m_sourceRoot.size());
}

void Listing::addEntry(EntryClass entryClass, qint64 size, qint64 time, QByteArrayView directory,
                       QByteArrayView name)
{
    // Counting comes first, so totals stay complete even when the entry is not stored because
    // entries are not kept or its path exceeds qint32.
    m_pairs.last().totals.add(entryClass, size);
    const qsizetype length = directory.size() + name.size();
    if (!m_keepEntries || length > std::numeric_limits<qint32>::max())
        return;
    ListingEntry entry;
    entry.size = size;
    entry.time = time;
    entry.pathOffset = m_paths.size();
    entry.pathLength = qint32(length);
    entry.entryClass = entryClass;
    entry.pair = quint16(m_pairs.size() - 1);
    m_paths.append(directory.data(), directory.size());
    m_paths.append(name.data(), name.size());
    m_entries.push_back(entry);
}

QByteArrayView Listing::pathUtf8(qsizetype index) const
{
    const ListingEntry& e = m_entries[size_t(index)];
    // The view points into the store, so appending a later entry can move the bytes under it.
    return QByteArrayView(m_paths).sliced(e.pathOffset, e.pathLength);
}

ListingTotals Listing::totals() const
{
    ListingTotals sum;
    for (const ListingPair& pair : m_pairs)
        sum += pair.totals;
    return sum;
}

bool Listing::fullyRead() const
{
    for (const ListingPair& pair : m_pairs)
        if (!pair.fullyRead())
            return false;
    return true;
}

qint64 Listing::memoryBytes() const
{
    return m_paths.capacity() + qint64(m_entries.capacity() * sizeof(ListingEntry));
}
