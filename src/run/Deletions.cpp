#include "run/Deletions.h"

#include "run/TrialReport.h"
#include "support/CommandLineSplitter.h"
#include "support/TextCompare.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {
void countInside(const QString& directory, Deletions& deletions)
{
    QDirIterator it(directory, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.isDir() && !entry.isSymLink())
            ++deletions.directories;
        else
            ++deletions.files;
    }
}
}

bool SwitchesPurge(const QString& switches)
{
    bool purges = false;
    for (const QString& argument : SplitCommandLine(switches)) {
        const QString upper = UpperAscii(argument);
        if (upper == QLatin1String("/L"))
            return false;
        purges = purges || upper == QLatin1String("/PURGE") || upper == QLatin1String("/MIR");
    }
    return purges;
}

Deletions CountDeletions(const Listing& listing, bool purges)
{
    Deletions deletions;
    if (!purges)
        return deletions;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const EntryClass entryClass = listing.entry(i).entryClass;
        if (entryClass != EntryClass::Extra && entryClass != EntryClass::ExtraDir)
            continue;
        if (deletions.firstEntry < 0)
            deletions.firstEntry = i;
        if (entryClass == EntryClass::Extra) {
            ++deletions.files;
            continue;
        }
        ++deletions.directories;
        const QString path = listing.path(i);
        if (!QFileInfo(path).isSymLink())
            countInside(path, deletions);
    }
    return deletions;
}

QString DeletionText(const Deletions& deletions, const QString& versionsFolder)
{
    if (!versionsFolder.isEmpty())
        return QStringLiteral("Im Ziel würden %1 in den Versionsordner \"%2\" verschoben und %3 gelöscht.")
            .arg(FileCountText(deletions.files), versionsFolder, DirectoryCountText(deletions.directories));
    return QStringLiteral("Im Ziel würden %1 und %2 gelöscht.")
        .arg(FileCountText(deletions.files), DirectoryCountText(deletions.directories));
}
