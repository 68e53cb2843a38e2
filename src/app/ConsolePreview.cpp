/*
 * Prints a trial run's Listing on standard output as UTF-8 lines with tab-separated fields. The
 * lines come in a fixed order: each pair's heading and totals, the job's totals, the deletion
 * line, the notes, and last every entry. All output goes through fwrite to stdout and is flushed
 * once at the end. The exit code comes from the program state, not from the listing.
 */
#include "app/ConsolePreview.h"

#include "project/ProjectModel.h"
#include "robocopy/SwitchBuilder.h"
#include "run/Deletions.h"
#include "run/TrialReport.h"
#include "run/TrialRun.h"
#include "support/AppState.h"
#include "support/TextCompare.h"

#include <QByteArray>

#include <cstdio>

namespace {
void writeOut(const QByteArray& bytes)
{
    // Raw bytes, with no newline added; each caller ends its own lines.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// "Summe TAB <pair> TAB <class> TAB <count> TAB <bytes>" for every class.
void printTotals(const QString& label, const ListingTotals& totals)
{
    // One line for every class from 0 to EntryClassCount - 1, so classes with a count of 0 are
    // printed too.
    for (int i = 0; i < EntryClassCount; ++i) {
        const ClassTotal& total = totals.byClass[size_t(i)];
        writeOut(QStringLiteral("Summe\t%1\t%2\t%3\t%4\n")
                     .arg(label, EntryClassName(EntryClass(i)))
                     .arg(total.count)
                     .arg(total.bytes)
                     .toUtf8());
    }
}

void printEntries(const Listing& listing)
{
    QByteArray piece;
    for (qsizetype i = 0; i < listing.size(); ++i) {
        const ListingEntry& entry = listing.entry(i);
        piece += EntryClassName(entry.entryClass).toUtf8();
        piece += '\t';
        // A negative size leaves the field empty: "class TAB TAB path".
        if (entry.size >= 0)
            piece += QByteArray::number(entry.size);
        piece += '\t';
        piece += listing.pathUtf8(i);
        piece += '\n';
        // Written in pieces of about 1 MiB (1 << 20 = 1048576 bytes), so a long listing is never
        // held as one buffer.
        if (piece.size() >= (1 << 20)) {
            writeOut(piece);
            piece.resize(0);
        }
    }
    writeOut(piece);
}
}

int PrintTrialOnConsole(const Listing& listing, bool purges, const QString& versionsFolder)
{
    const QList<ListingPair>& pairs = listing.pairs();
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        // Pairs are numbered from 1: "Paar 1", "Paar 2".
        const QString label = QStringLiteral("Paar %1").arg(i + 1);
        writeOut(QStringLiteral("%1: %2 => %3 (Robocopy-Rückgabewert %4)\n")
                     .arg(label, pairs[i].source, pairs[i].destination)
                     .arg(pairs[i].exitCode)
                     .toUtf8());
        printTotals(label, pairs[i].totals);
        if (!pairs[i].fullyRead())
            writeOut(QStringLiteral("Hinweis: %1\n").arg(UnreadPairText(pairs[i])).toUtf8());
    }
    printTotals(QStringLiteral("Gesamt"), listing.totals());
    const Deletions deletions = CountDeletions(listing, purges);
    if (deletions.any())
        writeOut(DeletionText(deletions, versionsFolder).toUtf8() + '\n');
    for (const QString& note : listing.notes())
        writeOut(QStringLiteral("Hinweis: %1\n").arg(note).toUtf8());
    printEntries(listing);
    std::fflush(stdout);
    return ProcessExitCode(appState());
}

int RunPreviewOnConsole()
{
    Listing listing;
    RunTrial(listing);
    const ProjectSettings& settings = projectModel().settings();
    // Whether the run deletes follows from the switches the settings build for the detected
    // Robocopy version.
    return PrintTrialOnConsole(listing, SwitchesPurge(BuildRobocopyParameters(settings, appState().RobocopyVersion)),
                               TrimText(settings.RobocopyVersionsFolder));
}
