#pragma once

#include <QString>

// A version text of up to four numbers ("1.0.16.0") as one value that compares
// like the versions: the first number in the top 16 bits, then the second,
// the third and the fourth. Each number is taken modulo 65536, missing ones
// count as 0; reading stops at the end of the text.
quint64 VersionToNumber(const QString& text);
