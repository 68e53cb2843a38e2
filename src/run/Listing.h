#pragma once

#include "run/ListingLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct ClassTotal {
    qint64 count = 0;
    qint64 bytes = 0;
};

// Counts and bytes by class.
struct ListingTotals {
    std::array<ClassTotal, EntryClassCount> byClass{};

    const ClassTotal& operator[](EntryClass entryClass) const { return byClass[size_t(entryClass)]; }
    void add(EntryClass entryClass, qint64 bytes);
    ListingTotals& operator+=(const ListingTotals& other);
    // The files a run would copy, and their bytes.
    ClassTotal copied() const;
};

// One pair of the job as the trial saw it.
struct ListingPair {
    QString source;      // as the copy tool got it
    QString destination; // as the copy tool got it
    int exitCode = 0;    // the copy tool's
    ListingTotals totals;

    // Whether the entries read account for what the copy tool's value says
    // it found: a file to copy (1), an extra (2), a mismatch (4), and no
    // failure (8, 16, or a tool that did not run). When not, the listing
    // does not show all that a run would do.
    bool fullyRead() const;
};

// One entry: a file or directory line of the listing. The path lives in the
// listing's byte store, so a million entries cost their paths and 32 bytes
// each, not a QString and a heap block per entry.
struct ListingEntry {
    qint64 size;       // bytes, -1 unknown; for directories 0
    qint64 time;       // yyyymmddhhmmss, -1 unknown (listed without /TS)
    qint64 pathOffset; // in the store
    qint32 pathLength;
    EntryClass entryClass;
    quint16 pair; // index into pairs()
};

// The entries and totals of a trial run, built from the copy tool's list-only
// output one line at a time, pair after pair.
class Listing {
public:
    // Without `keepEntries` only the totals are kept (a count before a run).
    explicit Listing(bool keepEntries = true) : m_keepEntries(keepEntries) {}

    // The lines that follow belong to this pair (paths as the tool got them).
    void beginPair(const QString& source, const QString& destination);
    void addLine(QByteArrayView utf8Line);
    void setExitCode(int exitCode);
    // An entry the trial found itself, not in the tool's lines (what an
    // extra directory holds), with its full path.
    void addFoundEntry(EntryClass entryClass, qint64 size, qint64 time, QByteArrayView path)
    {
        addEntry(entryClass, size, time, {}, path);
    }
    bool keepsEntries() const { return m_keepEntries; }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    const ListingEntry& entry(qsizetype index) const { return m_entries[size_t(index)]; }
    QByteArrayView pathUtf8(qsizetype index) const;
    QString path(qsizetype index) const { return QString::fromUtf8(pathUtf8(index)); }

    const QList<ListingPair>& pairs() const { return m_pairs; }
    ListingTotals totals() const;
    // Every pair fully read (ListingPair::fullyRead).
    bool fullyRead() const;

    // What the trial tells beside its entries: what the run would do beyond
    // them, what the trial left out.
    void setNotes(const QStringList& notes) { m_notes = notes; }
    const QStringList& notes() const { return m_notes; }
    // Bytes held, for the benchmark's memory figures.
    qint64 memoryBytes() const;

private:
    void addEntry(EntryClass entryClass, qint64 size, qint64 time, QByteArrayView directory, QByteArrayView name);
    QByteArray destinationDirectory() const;

    bool m_keepEntries;
    QByteArray m_paths;
    std::vector<ListingEntry> m_entries;
    QList<ListingPair> m_pairs;
    QStringList m_notes;
    QByteArray m_directory; // the source directory of the file lines that follow
    QByteArray m_sourceRoot;
    QByteArray m_destinationRoot;
};
