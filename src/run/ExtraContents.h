#pragma once

#include "run/Listing.h"

#include <QFileInfoList>
#include <QSet>
#include <QString>

#include <functional>

// What a purging run deletes with an extra directory of the destination:
// everything inside it. The copy tool lists only the directory; the trial
// reads what it holds (never writing) as the tool removes it: a link is
// removed as a link and not followed, another file system mounted inside is
// kept and not entered, and a directory that holds the pair's source is kept
// whole.
class ExtraContents {
public:
    // At most `limit` entries in all; `stillWanted` is asked now and then
    // (it keeps the window alive) and ends the reading with false.
    ExtraContents(qint64 limit, std::function<bool()> stillWanted);

    // Adds what lies inside `directory` (an extra directory of `listing`,
    // with its separator) to the listing, right after it: files as extras,
    // directories as extra directories, each directory's files before its
    // subdirectories, by name.
    void addInside(const QString& directory, Listing& listing);
    // Whether the limit left entries out.
    bool cut() const { return m_cut; }

private:
    bool take();
    static QFileInfoList entriesOf(const QString& directory, qint64 most);
    static bool holdsSource(const QString& directory, const Listing& listing);

    QSet<QString> m_mountPoints;
    qint64 m_left;
    std::function<bool()> m_stillWanted;
    bool m_cut = false;
    bool m_stopped = false;
};

// The note when the limit left entries out.
QString ExtraContentsCutText(qint64 limit);
