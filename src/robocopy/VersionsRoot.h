#pragma once

#include <QString>

// Where the copy engine keeps what one pair's runs delete or overwrite: a
// relative versions folder lies inside the destination; an absolute one is
// shared, so each destination gets a subfolder of it, named after the
// destination's path ("/srv/backup/daten" -> "srv_backup_daten"), and pairs or
// projects sharing the folder never mix. `destination` is the effective,
// absolute destination of the pair. Empty when `folder` is empty.
QString VersionsRoot(const QString& folder, const QString& destination);

// The subfolder name of an absolute versions folder for `destination`.
QString VersionsPairName(const QString& destination);
