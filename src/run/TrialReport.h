#pragma once

#include "run/Listing.h"

#include <QString>

// Sizes as a person reads them, in German: "1,2 GB", "512 Bytes".
QString ByteSizeText(qint64 bytes);
// Counts with their noun in German: "1 Datei", "1.234 Dateien", "1 Verzeichnis".
QString FileCountText(qint64 count);
QString DirectoryCountText(qint64 count);
// A time of the listing (yyyymmddhhmmss) as "15.03.2011 12:00:00"; empty for -1.
QString ListingTimeText(qint64 time);
// What the preview says of a pair that it could not read whole
// (ListingPair::fullyRead), so that it never looks like nothing to do.
QString UnreadPairText(const ListingPair& pair);
