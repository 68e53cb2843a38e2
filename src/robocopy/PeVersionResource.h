#pragma once

#include <QByteArrayView>

// The version resource (type 16, its first name and first language) of a
// 32- or 64-bit PE image; an empty view when there is none or the image is
// damaged. The result points into `image`.
QByteArrayView FindPeVersionResource(QByteArrayView image);
