#include "run/KeptSummary.h"

#include "run/TrialReport.h"

#include <QRegularExpression>

std::optional<KeptSummary> ParseKeptSummary(const QString& line)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(?:Versions|Aufbewahrt)\\s*:\\s*(\\d+) (?:files|Dateien), (\\d+) (?:bytes|Bytes) in (.*)$"));
    const QRegularExpressionMatch match = shape.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool filesRead = false;
    bool bytesRead = false;
    KeptSummary kept;
    kept.files = match.captured(1).toLongLong(&filesRead);
    kept.bytes = match.captured(2).toLongLong(&bytesRead);
    kept.runFolder = match.captured(3);
    if (!filesRead || !bytesRead)
        return std::nullopt;
    return kept;
}

QString KeptSummaryText(const KeptSummary& kept)
{
    const QString figures = QStringLiteral("Aufbewahrt: %1, %2").arg(FileCountText(kept.files), ByteSizeText(kept.bytes));
    // A run that kept nothing made no run folder: naming one would send the
    // reader to a folder that does not exist.
    return kept.runFolder.isEmpty() || kept.files == 0 ? figures : figures + QStringLiteral(" in ") + kept.runFolder;
}
