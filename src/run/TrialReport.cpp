/*
 * Formats sizes, counts, listing timestamps and the unread-pair notice as German text for the
 * trial preview, using the German locale's digit grouping and decimal comma.
 */
#include "run/TrialReport.h"

#include <QLocale>

QString ByteSizeText(qint64 bytes)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    if (bytes < 1024)
        return german.toString(bytes) + (bytes == 1 ? QStringLiteral(" Byte") : QStringLiteral(" Bytes"));
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    // Division starts at KB and stops at TB: 1536 bytes becomes 1.5, shown as "1,5 KB"; anything
    // past 1024 TB stays in TB.
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return german.toString(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

namespace {
QString countText(qint64 count, const char* one, const char* many)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(count) + QLatin1Char(' ')
           + QString::fromUtf8(count == 1 ? one : many);
}
}

QString FileCountText(qint64 count)
{
    return countText(count, "Datei", "Dateien");
}

QString DirectoryCountText(qint64 count)
{
    return countText(count, "Verzeichnis", "Verzeichnisse");
}

QString ListingTimeText(qint64 time)
{
    if (time < 0)
        return QString();
    // two(d) takes the two decimal digits at position d: for 20110315120000, two(1000000) gives 15
    // (the day), two(100000000) gives 03 (the month), and time / 10^10 gives 2011.
    const auto two = [time](qint64 divisor) {
        return QStringLiteral("%1").arg(time / divisor % 100, 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("%1.%2.%3 %4:%5:%6")
        .arg(two(1000000), two(100000000), QString::number(time / 10000000000LL), two(10000), two(100), two(1));
}

QString UnreadPairText(const ListingPair& pair)
{
    return QStringLiteral("Der Probelauf konnte nicht alles lesen, was der Kopiervorgang für \"%1\" => \"%2\" täte "
                          "(Rückgabewert des Kopiermoduls: %3).")
        .arg(pair.source, pair.destination)
        .arg(pair.exitCode);
}
