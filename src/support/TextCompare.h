#pragma once

#include <QString>

// Trimming removes leading and trailing blanks and control characters.
QString TrimText(const QString& text);

// Turns only the letters a to z into A to Z; umlauts and other letters stay.
QString UpperAscii(const QString& text);

// Three-way comparison that folds only the letters a to z.
int CompareAsciiCaseInsensitive(const QString& a, const QString& b);
