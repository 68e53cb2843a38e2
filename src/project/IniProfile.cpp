#include "project/IniProfile.h"

#include "support/FileHelpers.h"
#include "support/TextCodec.h"
#include "support/TextCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace {
bool sameName(const QString& a, const QString& b)
{
    return CompareAsciiCaseInsensitive(a, b) == 0;
}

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

IniDocument::Line IniDocument::parseLine(const QString& text)
{
    Line line;
    line.text = text;
    const QString trimmed = TrimText(text);
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        line.kind = Line::Section;
        line.name = TrimText(trimmed.mid(1, close < 0 ? -1 : close - 1));
        return line;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (trimmed.startsWith(QLatin1Char(';')) || equals < 0)
        return line;
    line.kind = Line::Key;
    line.name = TrimText(text.left(equals));
    line.value = text.mid(equals + 1);
    return line;
}

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument document;
    QString text = DecodeTextFile(bytes);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return document;
    const QStringList lines = text.split(QLatin1Char('\n'));
    document.m_lines.reserve(lines.size());
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        document.m_lines.append(parseLine(line));
    }
    return document;
}

QByteArray IniDocument::toBytes() const
{
    QString text;
    for (const Line& line : m_lines)
        text += line.text + QLatin1String("\r\n");
    // Bytes that happen to form valid UTF-8 would be read back as UTF-8, so
    // the 8-bit form is used only when it decodes to the same text.
    QByteArray bytes;
    if (EncodeWindows1252(text, bytes) && DecodeTextFile(bytes) == text)
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

qsizetype IniDocument::findSection(const QString& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return i;
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < m_lines.size() && m_lines[end].kind != Line::Section)
        ++end;
    return end;
}

qsizetype IniDocument::findKey(qsizetype header, const QString& key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

QString IniDocument::value(const QString& section, const QString& key) const
{
    const qsizetype header = findSection(section);
    const qsizetype line = header < 0 ? -1 : findKey(header, key);
    return line < 0 ? QString() : unquote(m_lines[line].value);
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString clean = singleLine(value);
    qsizetype header = findSection(section);
    if (header < 0) {
        m_lines.append(parseLine(QLatin1Char('[') + section + QLatin1Char(']')));
        header = m_lines.size() - 1;
    }
    const qsizetype existing = findKey(header, key);
    if (existing >= 0) {
        m_lines[existing] = parseLine(m_lines[existing].name + QLatin1Char('=') + clean);
        return;
    }
    // A new key follows the last non-blank line of its section, so that the
    // blank line that separates sections stays where it is.
    qsizetype insertAt = sectionEnd(header);
    while (insertAt > header + 1 && TrimText(m_lines[insertAt - 1].text).isEmpty())
        --insertAt;
    m_lines.insert(insertAt, parseLine(key + QLatin1Char('=') + clean));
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
        if (m_lines[i].kind == Line::Key)
            keys.append(m_lines[i].name);
    return keys;
}

QStringList IniDocument::sectionValues(const QString& section) const
{
    QStringList entries;
    const qsizetype header = findSection(section);
    if (header < 0)
        return entries;
    for (qsizetype i = header + 1, end = sectionEnd(header); i < end; ++i)
        if (m_lines[i].kind == Line::Key)
            entries.append(m_lines[i].name + QLatin1Char('=') + unquote(m_lines[i].value));
    return entries;
}

bool LoadIniDocument(const QString& fileName, IniDocument& document)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    document = IniDocument::fromBytes(file.readAll());
    return file.error() == QFileDevice::NoError;
}

bool SaveIniDocument(const QString& fileName, const IniDocument& document)
{
    if (fileName.isEmpty())
        return false;
    const bool isNew = !QFileInfo::exists(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A project file holds a recoverable password: nobody else may read it.
    if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = document.toBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
