#include "project/IniProfile.h"

#include "support/FileHelpers.h"
#include "support/FileReplace.h"
#include "support/TextCodec.h"
#include "support/TextCompare.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <utility>

namespace {
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.unicode() == 0x7F;
}

// TrimText without a copy: the document compares names many times.
QStringView trimmedView(QStringView text)
{
    while (!text.isEmpty() && isBlankOrControl(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlankOrControl(text.back()))
        text.chop(1);
    return text;
}

qsizetype skipBlanks(QStringView text, qsizetype position)
{
    while (position < text.size() && isBlankOrControl(text[position]))
        ++position;
    return position;
}

char16_t upperAscii(QChar c)
{
    return (c >= u'a' && c <= u'z') ? c.unicode() - 32 : c.unicode();
}

// Whether a line can bear the name: names are trimmed and end before the
// first `terminator`.
bool isLineName(QStringView name, QChar terminator)
{
    return trimmedView(name).size() == name.size() && !name.contains(terminator);
}

// Whether `text` holds `name` (an isLineName) at `position`, only the letters
// a to z folded, followed by nothing but blanks up to `terminator` or, when
// `endTerminates`, the end. Comparing in place, and mostly ending at the
// first letter, keeps the many lookups of a project load quick in a file of
// millions of lines.
bool namedAt(QStringView text, qsizetype position, QStringView name, QChar terminator, bool endTerminates)
{
    for (const QChar c : name) {
        if (position >= text.size() || upperAscii(text[position]) != upperAscii(c))
            return false;
        ++position;
    }
    position = skipBlanks(text, position);
    return position < text.size() ? text[position] == terminator : endTerminates;
}

// The lines of a text one after another: where each starts, its text without
// its LF and one CR before that, and where the next one starts (-1 after the
// last). The last line of a file loses a final CR too; a document's stored
// pieces have lost it already (`lastHasCr` false).
struct LineCursor {
    QStringView text;
    bool lastHasCr = false;
    qsizetype next = 0;

    bool advance(qsizetype& start, QStringView& line)
    {
        if (next < 0)
            return false;
        start = next;
        const qsizetype feed = text.indexOf(u'\n', start);
        line = text.sliced(start, (feed < 0 ? text.size() : feed) - start);
        if ((feed >= 0 || lastHasCr) && line.endsWith(u'\r'))
            line.chop(1);
        next = feed < 0 ? -1 : feed + 1;
        return true;
    }
};

// A line break inside a value would end the line early and let the rest of the
// value pose as keys or sections of its own; it is stored as a blank.
QString singleLine(QString value)
{
    for (QChar& c : value)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return value;
}

// The value as the program uses it. A bare CR inside the line, which the file
// does not count as a line break, reads as a blank too: a mail header or a log
// line made from the value would break at it.
QString unquote(const QString& raw)
{
    const QString value = TrimText(singleLine(raw));
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        return value.mid(1, value.size() - 2);
    return value;
}

// The value of an existing, non-empty key, or a null string.
QString readValue(const QString& fileName, const QString& section, const QString& key)
{
    IniDocument document;
    if (!IsExistingFile(fileName) || !LoadIniDocument(fileName, document))
        return QString();
    return document.value(section, key);
}

bool writeValue(const QString& fileName, const QString& section, const QString& key,
                const QString& value)
{
    IniDocument document;
    if (IsExistingFile(fileName) && !LoadIniDocument(fileName, document))
        return false;
    document.setValue(section, key, value);
    return SaveIniDocument(fileName, document);
}
}

IniDocument::Kind IniDocument::classify(QStringView text)
{
    const QStringView trimmed = trimmedView(text);
    if (trimmed.startsWith(u'['))
        return Section;
    if (trimmed.startsWith(u';') || !text.contains(u'='))
        return Other;
    return Key;
}

QStringView IniDocument::text(const Line& line) const
{
    return QStringView(m_text).sliced(line.start, qsizetype(line.length));
}

QStringView IniDocument::name(const Line& line) const
{
    const QStringView whole = text(line);
    if (line.kind == Key)
        return trimmedView(whole.first(whole.indexOf(u'=')));
    const QStringView trimmed = trimmedView(whole);
    const qsizetype close = trimmed.indexOf(u']');
    return trimmedView(trimmed.sliced(1, (close < 0 ? trimmed.size() : close) - 1));
}

QStringView IniDocument::rawValue(const Line& line) const
{
    const QStringView whole = text(line);
    return whole.sliced(whole.indexOf(u'=') + 1);
}

IniDocument::Line IniDocument::appendLine(const QString& text)
{
    const qsizetype start = m_text.size();
    m_text += text;
    return Line{start, quint64(text.size()), classify(text)};
}

IniDocument IniDocument::fromBytes(QByteArray bytes)
{
    IniDocument document;
    document.m_text = DecodeTextFile(bytes);
    bytes = QByteArray(); // the lines are made without it
    QStringView all(document.m_text);
    if (all.endsWith(u'\n'))
        all.chop(1);
    if (all.isEmpty())
        return document;
    // Two rounds: the first counts the entries, so that the list is made once
    // in its final size.
    for (const bool store : {false, true}) {
        qsizetype entries = 0;
        qsizetype runStart = -1, runEnd = 0;
        auto addEntry = [&](qsizetype start, qsizetype length, Kind kind) {
            if (store)
                document.m_lines.append(Line{start, quint64(length), kind});
            ++entries;
        };
        LineCursor cursor{all, true};
        qsizetype start = 0;
        QStringView line;
        while (cursor.advance(start, line)) {
            const Kind kind = classify(line);
            if (kind == Other) {
                runStart = runStart < 0 ? start : runStart;
                runEnd = start + line.size();
                continue;
            }
            if (runStart >= 0)
                addEntry(runStart, runEnd - runStart, Other);
            runStart = -1;
            addEntry(start, line.size(), kind);
        }
        if (runStart >= 0)
            addEntry(runStart, runEnd - runStart, Other);
        if (!store)
            document.m_lines.reserve(entries);
    }
    return document;
}

QByteArray IniDocument::toBytes() const
{
    QString text;
    text.reserve(m_text.size() + 2 * m_lines.size());
    for (const Line& entry : m_lines) {
        LineCursor cursor{this->text(entry)};
        qsizetype start = 0;
        QStringView line;
        while (cursor.advance(start, line)) {
            text += line;
            text += QLatin1String("\r\n");
        }
    }
    // Bytes that happen to form valid UTF-8 would be read back as UTF-8, so
    // the 8-bit form is used only when it decodes to the same text.
    QByteArray bytes;
    if (EncodeWindows1252(text, bytes) && DecodeTextFile(bytes) == text)
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

qsizetype IniDocument::findSection(QStringView section) const
{
    if (!isLineName(section, u']'))
        return -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Section)
            continue;
        // "[" is the first character that is no blank.
        const QStringView line = text(m_lines[i]);
        if (namedAt(line, skipBlanks(line, skipBlanks(line, 0) + 1), section, u']', true))
            return i;
    }
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < m_lines.size() && m_lines[end].kind != Section)
        ++end;
    return end;
}

qsizetype IniDocument::findKey(qsizetype header, QStringView key) const
{
    if (!isLineName(key, u'='))
        return -1;
    for (qsizetype i = header + 1; i < m_lines.size() && m_lines[i].kind != Section; ++i) {
        if (m_lines[i].kind != Key)
            continue;
        const QStringView line = text(m_lines[i]);
        if (namedAt(line, skipBlanks(line, 0), key, u'=', false))
            return i;
    }
    return -1;
}

QString IniDocument::value(const QString& section, const QString& key) const
{
    const qsizetype header = findSection(section);
    const qsizetype line = header < 0 ? -1 : findKey(header, key);
    return line < 0 ? QString() : unquote(rawValue(m_lines[line]).toString());
}

qsizetype IniDocument::keyInsertPosition(qsizetype header)
{
    const qsizetype end = sectionEnd(header);
    if (end == header + 1 || m_lines[end - 1].kind != Other)
        return end;
    // The blank lines at the end of the section's last run stay behind the
    // new key: they separate this section from the next.
    const Line run = m_lines[end - 1];
    qsizetype filledEnd = -1; // end of the last line that is not blank
    qsizetype tailStart = -1; // start of the line after it
    LineCursor cursor{text(run)};
    qsizetype start = 0;
    QStringView line;
    while (cursor.advance(start, line)) {
        if (!trimmedView(line).isEmpty()) {
            filledEnd = start + line.size();
            tailStart = cursor.next;
        }
    }
    if (filledEnd < 0)
        return end - 1;
    if (tailStart < 0)
        return end;
    m_lines[end - 1] = Line{run.start, quint64(filledEnd), Other};
    m_lines.insert(end, Line{run.start + tailStart, quint64(run.length) - quint64(tailStart), Other});
    return end;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString clean = singleLine(value);
    qsizetype header = findSection(section);
    if (header < 0) {
        m_lines.append(appendLine(QLatin1Char('[') + section + QLatin1Char(']')));
        header = m_lines.size() - 1;
    }
    const qsizetype existing = findKey(header, key);
    if (existing >= 0) {
        // The name is copied before m_text grows under the view.
        const QString keyName = name(m_lines[existing]).toString();
        m_lines[existing] = appendLine(keyName + QLatin1Char('=') + clean);
        return;
    }
    const qsizetype insertAt = keyInsertPosition(header);
    m_lines.insert(insertAt, appendLine(key + QLatin1Char('=') + clean));
}

void IniDocument::eraseSection(const QString& section)
{
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section))
        m_lines.remove(header, sectionEnd(header) - header);
}

QStringList IniDocument::sectionKeys(const QString& section) const
{
    QStringList keys;
    const qsizetype header = findSection(section);
    if (header < 0)
        return keys;
    for (qsizetype i = header + 1, end = sectionEnd(header); i < end; ++i)
        if (m_lines[i].kind == Key)
            keys.append(name(m_lines[i]).toString());
    return keys;
}

QStringList IniDocument::sectionValues(const QString& section) const
{
    QStringList entries;
    const qsizetype header = findSection(section);
    if (header < 0)
        return entries;
    for (qsizetype i = header + 1, end = sectionEnd(header); i < end; ++i)
        if (m_lines[i].kind == Key)
            entries.append(name(m_lines[i]).toString() + QLatin1Char('=') + unquote(rawValue(m_lines[i]).toString()));
    return entries;
}

FileReadResult ReadIniDocument(const QString& fileName, IniDocument& document, QString* systemError)
{
    QByteArray bytes;
    const FileReadResult result = ReadRegularFile(fileName, MaxProfileFileBytes, bytes, systemError);
    if (result == FileReadResult::Read)
        document = IniDocument::fromBytes(std::move(bytes));
    return result;
}

bool LoadIniDocument(const QString& fileName, IniDocument& document)
{
    return ReadIniDocument(fileName, document) == FileReadResult::Read;
}

bool SaveIniDocument(const QString& fileName, const IniDocument& document, QString* error)
{
    QString reason;
    // A project file holds a recoverable password: nobody else may read a
    // new one.
    if (ReplaceFileContents(fileName, document.toBytes(), 0600, reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool ParseIniInteger(const QString& text, int& value)
{
    const QString trimmed = TrimText(text);
    bool ok = false;
    qlonglong number = 0;
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = trimmed.mid(2).toLongLong(&ok, 16);
    else
        number = trimmed.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    value = int(number);
    return true;
}

bool ParseIniFloat(const QString& text, double& value)
{
    const QString trimmed = TrimText(text);
    for (QLocale locale : {QLocale::c(), QLocale::system()}) {
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double number = locale.toDouble(trimmed, &ok);
        if (ok && std::isfinite(number)) {
            value = number;
            return true;
        }
    }
    return false;
}

QString FormatIniFloat(double value)
{
    return QString::number(value, 'g', 17);
}

QString IniReadString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    const QString value = readValue(fileName, section, key);
    return value.isEmpty() ? defaultValue : value;
}

int IniReadInteger(const QString& fileName, const QString& section, const QString& key,
                   int defaultValue)
{
    int value = 0;
    return ParseIniInteger(readValue(fileName, section, key), value) ? value : defaultValue;
}

double IniReadFloat(const QString& fileName, const QString& section, const QString& key,
                    double defaultValue)
{
    double value = 0;
    return ParseIniFloat(readValue(fileName, section, key), value) ? value : defaultValue;
}

bool IniReadBool(const QString& fileName, const QString& section, const QString& key,
                 bool defaultValue)
{
    int value = 0;
    return ParseIniInteger(readValue(fileName, section, key), value) ? value != 0 : defaultValue;
}

bool IniWriteString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value)
{
    return writeValue(fileName, section, key, value)
           && IniReadString(fileName, section, key, QString()) == value;
}

bool IniWriteInteger(const QString& fileName, const QString& section, const QString& key,
                     int value)
{
    return writeValue(fileName, section, key, QString::number(value))
           && IniReadInteger(fileName, section, key, -2) == value;
}

bool IniWriteFloat(const QString& fileName, const QString& section, const QString& key,
                   double value)
{
    return writeValue(fileName, section, key, FormatIniFloat(value))
           && IniReadFloat(fileName, section, key, -2) == value;
}

bool IniWriteBool(const QString& fileName, const QString& section, const QString& key,
                  bool value)
{
    if (!IsExistingFile(fileName))
        return false;
    return writeValue(fileName, section, key, value ? QStringLiteral("1") : QStringLiteral("0"))
           && IniReadBool(fileName, section, key, false) == value;
}

bool IniEraseSection(const QString& fileName, const QString& section)
{
    if (!IsExistingFile(fileName))
        return true;
    IniDocument document;
    if (!LoadIniDocument(fileName, document))
        return false;
    document.eraseSection(section);
    return SaveIniDocument(fileName, document) && IniReadSectionKeys(fileName, section).isEmpty();
}

QStringList IniReadSectionKeys(const QString& fileName, const QString& section)
{
    IniDocument document;
    if (!IsExistingFile(fileName) || !LoadIniDocument(fileName, document))
        return {};
    return document.sectionKeys(section);
}

QStringList IniReadSectionValues(const QString& fileName, const QString& section)
{
    IniDocument document;
    if (!IsExistingFile(fileName) || !LoadIniDocument(fileName, document))
        return {};
    return document.sectionValues(section);
}
