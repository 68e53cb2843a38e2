#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Splits at every delimiter outside quotes; the quote characters stay in the
// entries and the last entry is kept even when empty. Fills `list` and
// returns the number of entries.
int SplitList(const QString& text, QChar delimiter, QChar quote, QStringList& list);

// The stored form of a list: the trimmed entries joined with ";", starting at
// the first entry that is not empty.
QString JoinList(const QStringList& list);
