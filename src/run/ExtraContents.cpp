/*
 * Walks an extra directory of the destination depth first and adds each file and subdirectory in
 * it to a listing, all within one shared entry budget. Every entry passes take(), which counts the
 * budget down and now and then asks stillWanted. Once take() refuses, it refuses every later call.
 * Mount points collected in the constructor are neither entered nor listed, and a directory
 * holding the pair's source is left out whole.
 */
#include "run/ExtraContents.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <algorithm>
#include <vector>

namespace {
// With a limit of 1000, stillWanted is asked when the count left reaches 768, 512, 256 and 0.
constexpr qint64 entriesBetweenQuestions = 256;

// The file's time as the listing keeps it (yyyymmddhhmmss, local time as the
// copy tool prints it).
qint64 listingTime(const QFileInfo& info)
{
    const QDateTime time = info.lastModified();
    if (!time.isValid())
        return -1;
    const QDate date = time.date();
    const QTime clock = time.time();
    // Each field is shifted by two decimal digits, so the number reads as yyyymmddhhmmss and
    // numeric order matches time order; -1 when the time is invalid.
    return ((date.year() * 100LL + date.month()) * 100 + date.day()) * 1000000LL
           + (clock.hour() * 100 + clock.minute()) * 100 + clock.second();
}

QString withoutSeparator(QString path)
{
    // The size check keeps "/" itself, so mount roots and walked paths compare without a trailing
    // separator.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
}

ExtraContents::ExtraContents(qint64 limit, std::function<bool()> stillWanted)
    : m_left(limit), m_stillWanted(std::move(stillWanted))
{
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        m_mountPoints.insert(withoutSeparator(volume.rootPath()));
}

bool ExtraContents::take()
{
    if (m_stopped)
        return false;
    // Only an exhausted budget sets m_cut; a false from stillWanted stops without marking a cut.
    if (m_left <= 0) {
        m_cut = true;
        m_stopped = true;
        return false;
    }
    if (--m_left % entriesBetweenQuestions == 0 && m_stillWanted && !m_stillWanted())
        m_stopped = true;
    return !m_stopped;
}

// The entries of one directory by name, at most `most` of them (a directory
// of millions is not read whole when the limit is near).
QFileInfoList ExtraContents::entriesOf(const QString& directory, qint64 most)
{
    QFileInfoList entries;
    QDirIterator it(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // The cap applies in iteration order, before sorting, so a capped list is sorted but need not
    // hold the first names.
    while (it.hasNext() && entries.size() < most)
        entries.append(it.nextFileInfo());
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return entries;
}

void ExtraContents::addInside(const QString& directory, Listing& listing)
{
    const QString top = withoutSeparator(directory);
    // In any of these cases nothing inside is added.
    if (QFileInfo(top).isSymLink() || m_mountPoints.contains(top) || holdsSource(top, listing))
        return;
    // Depth first with the directories still to read; a directory's entry
    // comes before what it holds.
    std::vector<QString> pending{top};
    while (!pending.empty() && !m_stopped) {
        const QString current = pending.back();
        pending.pop_back();
        // The top directory's own entry is already in the listing.
        if (current != top) {
            if (!take())
                return;
            listing.addFoundEntry(EntryClass::ExtraDir, -1, -1, (current + QLatin1Char('/')).toUtf8());
        }
        std::vector<QString> subdirectories;
        // Reading one entry beyond the budget lets take() reach zero and set m_cut when more
        // exists.
        for (const QFileInfo& entry : entriesOf(current, m_left + 1)) {
            const QString path = current + QLatin1Char('/') + entry.fileName();
            // A linked directory falls through and is listed like a file, with size and time -1,
            // and is not followed.
            if (entry.isDir() && !entry.isSymLink()) {
                if (!m_mountPoints.contains(path))
                    subdirectories.push_back(path);
                continue;
            }
            if (!take())
                return;
            const bool link = entry.isSymLink();
            listing.addFoundEntry(EntryClass::Extra, link ? -1 : entry.size(), link ? -1 : listingTime(entry),
                                  path.toUtf8());
        }
        // Pushed in reverse, so pop_back reads subdirectories in name order.
        pending.insert(pending.end(), subdirectories.rbegin(), subdirectories.rend());
    }
}

// The copy tool keeps an extra directory that holds the pair's source.
bool ExtraContents::holdsSource(const QString& directory, const Listing& listing)
{
    if (listing.pairs().isEmpty())
        return false;
    const QString source = QFileInfo(listing.pairs().last().source).canonicalFilePath();
    const QString inside = QFileInfo(directory).canonicalFilePath() + QLatin1Char('/');
    // Adding '/' to both sides makes "/a/b" count as inside "/a/b/", but "/a/bc" not. An empty
    // canonical path leaves just "/", which the size check refuses.
    return !source.isEmpty() && inside.size() > 1 && (source + QLatin1Char('/')).startsWith(inside);
}

QString ExtraContentsCutText(qint64 limit)
{
    // The German locale groups digits, so 10000 appears as "10.000".
    return QStringLiteral("Der Probelauf führt aus den Extra-Verzeichnissen des Ziels nur die ersten %1 Einträge "
                          "auf; der Kopiervorgang würde alles darin löschen.")
        .arg(QLocale(QLocale::German, QLocale::Germany).toString(limit));
}
