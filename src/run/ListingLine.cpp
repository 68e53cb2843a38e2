/*
 * Turns one line of the copy tool's list output into a ListingLine. A line must begin with a tab;
 * four tab fields make a file line (class, size, optional time stamp with name), else three make a
 * directory line (class with count, path). Class texts are matched exactly against the English and
 * German table, with small-letter forms falling back to Unchanged or Skipped. Class text and name
 * are views into the given line.
 */
#include "run/ListingLine.h"

#include <array>
#include <cmath>

namespace {
struct ClassText {
    const char* text;
    EntryClass entryClass;
};

// The copy tool's class texts in English and German.
constexpr std::array<ClassText, 26> classTexts = {{
    {"New File", EntryClass::New},
    {"Neue Datei", EntryClass::New},
    {"Newer", EntryClass::Newer},
    {"Neuer", EntryClass::Newer},
    {"Older", EntryClass::Older},
    {"\xC3\x84lter", EntryClass::Older},
    {"Changed", EntryClass::Changed},
    {"Ge\xC3\xA4ndert", EntryClass::Changed},
    {"Tweaked", EntryClass::Tweaked},
    {"Optimiert", EntryClass::Tweaked},
    {"Modified", EntryClass::Tweaked},
    {"Modifiziert", EntryClass::Tweaked},
    {"Attribut", EntryClass::Skipped},
    {"Linkschleife", EntryClass::Skipped},
    {"Same", EntryClass::Same},
    {"Gleich", EntryClass::Same},
    {"*EXTRA File", EntryClass::Extra},
    {"*EXTRA Datei", EntryClass::Extra},
    {"*Mismatch", EntryClass::Mismatch},
    {"*Konflikt", EntryClass::Mismatch},
    {"New Dir", EntryClass::NewDir},
    {"Neues Verz.", EntryClass::NewDir},
    {"*EXTRA Dir", EntryClass::ExtraDir},
    {"*EXTRA Verz.", EntryClass::ExtraDir},
    {"Kept", EntryClass::Kept},
    {"Aufbewahrt", EntryClass::Kept},
}};

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.chop(1);
    return text;
}

// A class in small letters is one that was left out (the skipped form of a
// class, a filter's name, "special file"); "*link" too.
bool isSkippedForm(QByteArrayView text)
{
    // The text must not be empty; classOf checks that before calling.
    const auto first = static_cast<unsigned char>(text.front());
    if (first >= 'a' && first <= 'z')
        return true;
    // ä ö ü in UTF-8: C3 A4, C3 B6, C3 BC
    if (first == 0xC3 && text.size() > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        return second == 0xA4 || second == 0xB6 || second == 0xBC;
    }
    return text == "*link" || text == "*Link";
}

int classOf(QByteArrayView text)
{
    if (text.isEmpty())
        return -1;
    // The table is tried first, so "Same" stays Same while "same" reaches the check below and
    // becomes Unchanged; without that check isSkippedForm would make it Skipped. Any other
    // small-letter text is Skipped, anything else -1.
    for (const ClassText& known : classTexts)
        if (text == QByteArrayView(known.text))
            return int(known.entryClass);
    // An unchanged file that is not copied: no filter left it out.
    if (text == "same" || text == "gleich")
        return int(EntryClass::Unchanged);
    return isSkippedForm(text) ? int(EntryClass::Skipped) : -1;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "1234" with /BYTES; "1.5 k", "12.0 m" (or with a comma) without.
qint64 parseSize(QByteArrayView text)
{
    // "1234" gives 1234. "1.5 m": whole 1, the fraction makes 1.5, the space is skipped, unit m is
    // power 2, so 1.5 * 1048576 = 1572864. No leading digit or an unknown unit gives -1.
    text = trimmed(text);
    if (text.isEmpty())
        return -1;
    qint64 whole = 0;
    qsizetype i = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        whole = whole * 10 + (text[i] - '0');
    if (i == 0)
        return -1;
    if (i == text.size())
        return whole;
    double value = double(whole);
    if (text[i] == '.' || text[i] == ',') {
        double scale = 0.1;
        for (++i; i < text.size() && isDigit(text[i]); ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Exactly one character, the unit, must remain: "12." and "1.5 mb" give -1 here.
    if (i + 1 != text.size())
        return -1;
    const char unit = text[i];
    const int power = unit == 'k' ? 1 : unit == 'm' ? 2 : unit == 'g' ? 3 : unit == 't' ? 4 : 0;
    if (power == 0)
        return -1;
    return qint64(std::llround(value * std::pow(1024.0, power)));
}

// "2011/03/15 12:00:00 " at the start of a file line's last field (/TS).
qint64 parseTime(QByteArrayView text)
{
    static const char shape[] = "dddd/dd/dd dd:dd:dd ";
    constexpr qsizetype length = sizeof shape - 1;
    // The text must be longer than the 20-byte stamp, so a name follows it. "2011/03/15 12:00:00
    // x" reads as 20110315120000; a digit or separator out of place gives -1.
    if (text.size() <= length)
        return -1;
    qint64 number = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (shape[i] == 'd') {
            if (!isDigit(text[i]))
                return -1;
            number = number * 10 + (text[i] - '0');
        } else if (text[i] != shape[i]) {
            return -1;
        }
    }
    return number;
}

// Cuts `line` at its first N - 1 tabs; false when it has fewer.
template <size_t N>
bool splitAtTabs(QByteArrayView line, std::array<QByteArrayView, N>& fields)
{
    // The line starts with a tab, so the first field is empty: a file line splits into "", class,
    // size and the rest; tabs beyond the first N - 1 stay in the last field.
    qsizetype start = 0;
    for (size_t field = 0; field + 1 < N; ++field) {
        const qsizetype tab = line.indexOf('\t', start);
        if (tab < 0)
            return false;
        fields[field] = line.sliced(start, tab - start);
        start = tab + 1;
    }
    fields[N - 1] = line.sliced(start);
    return true;
}

// Directory: "", class padded to 12 and the count in 8 places, path.
ListingLine directoryLine(QByteArrayView classAndCount, QByteArrayView path)
{
    ListingLine result;
    result.kind = ListingLine::Directory;
    QByteArrayView text = trimmed(classAndCount);
    qsizetype numberStart = text.size();
    // Trailing digits and minus signs are the count only when a space precedes them or they are
    // the whole text: "New Dir   5" gives count 5 and class "New Dir"; "   12" gives count 12 and
    // an empty class, so entryClass -1.
    while (numberStart > 0 && (isDigit(text[numberStart - 1]) || text[numberStart - 1] == '-'))
        --numberStart;
    if (numberStart < text.size() && (numberStart == 0 || text[numberStart - 1] == ' ')) {
        result.size = text.sliced(numberStart).toLongLong();
        text = trimmed(text.first(numberStart));
    }
    result.classText = text;
    result.entryClass = classOf(text);
    result.name = path;
    return result;
}
}

QString EntryClassName(EntryClass entryClass)
{
    switch (entryClass) {
    case EntryClass::New: return QStringLiteral("Neu");
    case EntryClass::Newer: return QStringLiteral("Neuer");
    case EntryClass::Older: return QStringLiteral("Älter");
    case EntryClass::Changed: return QStringLiteral("Geändert");
    case EntryClass::Tweaked: return QStringLiteral("Optimiert");
    case EntryClass::Same: return QStringLiteral("Gleich (kopiert)");
    case EntryClass::Unchanged: return QStringLiteral("Gleich");
    case EntryClass::Extra: return QStringLiteral("Extra");
    case EntryClass::Mismatch: return QStringLiteral("Konflikt");
    case EntryClass::Skipped: return QStringLiteral("Übersprungen");
    case EntryClass::NewDir: return QStringLiteral("Neues Verz.");
    case EntryClass::ExtraDir: return QStringLiteral("Extra-Verz.");
    case EntryClass::Kept: return QStringLiteral("Aufbewahrt");
    }
    return QString();
}

bool IsCopyClass(EntryClass entryClass)
{
    // Relies on the enum order: New through Same lie at or before Same, so reordering the enum
    // changes what counts as copied.
    return entryClass <= EntryClass::Same;
}

ListingLine ParseListingLine(QByteArrayView line)
{
    // Headers, summaries and empty lines do not start with a tab and are Other.
    if (line.isEmpty() || line.front() != '\t')
        return {};
    std::array<QByteArrayView, 4> fileFields;
    // The four-field split is tried first because a file line would also pass the three-field
    // split.
    if (splitAtTabs(line, fileFields)) {
        ListingLine result;
        result.kind = ListingLine::File;
        result.classText = trimmed(fileFields[1]);
        result.entryClass = classOf(result.classText);
        result.size = parseSize(fileFields[2]);
        result.time = parseTime(fileFields[3]);
        // With a stamp the name begins after its 20 bytes; without one the whole field is the
        // name.
        result.name = result.time >= 0 ? fileFields[3].sliced(20) : fileFields[3];
        return result;
    }
    std::array<QByteArrayView, 3> directoryFields;
    if (splitAtTabs(line, directoryFields))
        return directoryLine(directoryFields[1], directoryFields[2]);
    return {};
}
