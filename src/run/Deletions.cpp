/*
 * Decides from a switch string whether a run deletes extras, counts the extra files and extra
 * directories in a trial's listing, finds the first entry that would go, and words those counts in
 * German. CountDeletions takes the purge flag that SwitchesPurge works out. DeletionText formats
 * the result.
 */
#include "run/Deletions.h"

#include "run/TrialReport.h"
#include "support/CommandLineSplitter.h"
#include "support/TextCompare.h"

bool SwitchesPurge(const QString& switches)
{
    bool purges = false;
    for (const QString& argument : SplitCommandLine(switches)) {
        const QString upper = UpperAscii(argument);
        // The arguments are compared in upper case, so "/mir" counts as "/MIR". A /L anywhere
        // returns false at once, even after a purging switch: "/MIR /L" gives false.
        if (upper == QLatin1String("/L"))
            return false;
        purges = purges || upper == QLatin1String("/PURGE") || upper == QLatin1String("/MIR");
    }
    return purges;
}

Deletions CountDeletions(const Listing& listing, bool purges)
{
    Deletions deletions;
    // Without purging, both counts stay zero and firstEntry stays -1, so any() is false.
    if (!purges)
        return deletions;
    const ListingTotals totals = listing.totals();
    deletions.files = totals[EntryClass::Extra].count;
    deletions.directories = totals[EntryClass::ExtraDir].count;
    // The search stops at the first extra or extra directory; firstEntry stays -1 when the listing
    // holds none.
    for (qsizetype i = 0; i < listing.size() && deletions.firstEntry < 0; ++i) {
        const EntryClass entryClass = listing.entry(i).entryClass;
        if (entryClass == EntryClass::Extra || entryClass == EntryClass::ExtraDir)
            deletions.firstEntry = i;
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
