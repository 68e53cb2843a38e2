#pragma once

#include <QByteArrayView>
#include <QString>

// What the copy tool's listing says a run would do with an entry. The order is
// the order of the preview's figures.
enum class EntryClass : quint8 {
    New,      // "New File": not in the destination
    Newer,    // the source is newer
    Older,    // the source is older
    Changed,  // same time, other size
    Tweaked,  // same time and size, other attributes (listed with /IT; "Modified" with /IM)
    Same,     // listed with /IS: copied although unchanged
    Unchanged,// "same" in small letters (with /V): not copied, nothing to do
    Extra,    // "*EXTRA File": only in the destination
    Mismatch, // a file on one side, a directory on the other
    Skipped,  // another class in small letters: left out by a filter (listed with /V)
    NewDir,   // a directory the run would create
    ExtraDir, // a directory only in the destination
    Kept,     // a file the run would move into the versions folder (our engine)
};
inline constexpr int EntryClassCount = 13;

// The German name of a class, as the preview shows it and --preview prints it.
QString EntryClassName(EntryClass entryClass);
// Whether a run copies the files of this class: they make the totals of the
// overall progress.
bool IsCopyClass(EntryClass entryClass);

// One output line of the copy tool, as far as a listing needs it. The copy
// tool writes directory lines as TAB class+count TAB path, file lines as
// TAB class "  " TAB size TAB [time] name; /NC, /NS, /BYTES, /TS and /FP
// leave parts out or change them.
struct ListingLine {
    enum Kind { Other, Directory, File };
    Kind kind = Other;
    // -1: the class text is empty (/NC, an existing directory) or unknown.
    int entryClass = -1;
    QByteArrayView classText;
    // Files: bytes (from "1.5 m" without /BYTES, so rounded then); -1 when
    // no size is printed (/NS). Directories: the count the tool prints.
    qint64 size = -1;
    // With /TS: the file's time as the number yyyymmddhhmmss; else -1.
    qint64 time = -1;
    // Files: the name, or with /FP (and for extras of our engine) the full
    // path. Directories: the path.
    QByteArrayView name;
};

// Reads one line (UTF-8, without its break) in English or German.
ListingLine ParseListingLine(QByteArrayView utf8Line);
