#pragma once

#include <QString>

#include <optional>

// What the copy engine kept in the versions folder in one pass, as its
// summary says: "Versions : 12 files, 3456 bytes in <run folder>" (German
// "Aufbewahrt : 12 Dateien, 3456 Bytes in …"), the line after the summary
// table; under /L what it would keep.
struct KeptSummary {
    qint64 files = 0;
    qint64 bytes = 0;
    QString runFolder; // full path; empty when the engine names none
};

// Reads the engine's line; none for any other line.
std::optional<KeptSummary> ParseKeptSummary(const QString& line);

// "Aufbewahrt: 1.234 Dateien, 2,1 GB in <run folder>", for the report log and
// the mail.
QString KeptSummaryText(const KeptSummary& kept);
