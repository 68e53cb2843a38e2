/*
 * Splits stored lists at delimiters that sit outside quotes, and joins entries back with ";" after
 * trimming them. A list read with SplitList and written with JoinList therefore loses surrounding
 * blanks and any leading empty entries.
 */
#include "project/SplitList.h"

#include "support/TextCompare.h"

int SplitList(const QString& text, QChar delimiter, QChar quote, QStringList& list)
{
    list.clear();
    QString entry;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == delimiter && !quoted) {
            list.append(entry);
            entry.clear();
            continue;
        }
        entry += c;
        // The quote is added before the flag is toggled, so it stays in the entry; e.g. a;"b;c";d
        // split at ';' gives a, "b;c" and d, and an empty text gives one empty entry.
        if (c == quote)
            quoted = !quoted;
    }
    list.append(entry);
    return int(list.size());
}

QString JoinList(const QStringList& list)
{
    QString text;
    bool started = false;
    for (const QString& entry : list) {
        const QString trimmed = TrimText(entry);
        // Leading empty entries are overwritten until one is not empty, but later empties are
        // kept, so ["", " a", "", "b"] gives a;;b.
        if (!started) {
            started = !trimmed.isEmpty();
            text = trimmed;
        } else {
            text += QLatin1Char(';') + trimmed;
        }
    }
    return text;
}
