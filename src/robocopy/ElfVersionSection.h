#pragma once

#include <QByteArrayView>

// The section in which our own builds carry their version resource.
inline constexpr char VersionSectionName[] = ".tralvisync_version";

// The content of that section in a 32- or 64-bit ELF image of either byte
// order; an empty view when there is none or the image is damaged. The result
// points into `image`.
QByteArrayView FindElfVersionSection(QByteArrayView image);
