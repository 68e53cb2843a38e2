#pragma once

#include "project/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// A profile (INI) file held in memory with the Windows profile semantics:
// section and key names match without regard to case, the first of duplicate
// sections or keys is the one read and written, values lose the blanks
// around them and one pair of enclosing quotes on read, and every line the
// program does not know (comments, blank lines, foreign keys) stays as it is.
class IniDocument {
public:
    // Decodes the file's bytes by the program's text rule; bytes moved in
    // are let go before the lines are made.
    static IniDocument fromBytes(QByteArray bytes);
    // Lines end in CR LF; Windows-1252 when every character fits and reads
    // back unchanged, else UTF-8 with a byte-order mark.
    QByteArray toBytes() const;

    // The trimmed, unquoted value; a null string when the key is absent.
    QString value(const QString& section, const QString& key) const;
    // Replaces the value where it stands, or adds the key at the end of its
    // section, or the section at the end of the document.
    void setValue(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);
    QStringList sectionKeys(const QString& section) const;
    // "key=value" for every key of the section, in document order.
    QStringList sectionValues(const QString& section) const;

private:
    enum Kind : quint8 { Other, Section, Key };
    // A section line, a key line, or a run of other lines (comments, blank
    // lines, lines without "="), each a piece of m_text without its final
    // line break. Inside a run the lines are separated by LF, each perhaps
    // ended by a CR. Sixteen bytes per entry and one entry per run keep a
    // document a small multiple of its file's size, whatever the file holds.
    struct Line {
        qsizetype start;
        quint64 length : 62;
        quint64 kind : 2;
    };
    static_assert(sizeof(Line) == 16);

    static Kind classify(QStringView text);
    QStringView text(const Line& line) const;
    // The section or key name, trimmed.
    QStringView name(const Line& line) const;
    // The raw text after the first "=" of a key line.
    QStringView rawValue(const Line& line) const;
    // Adds the text at the end of m_text, for a line that replaces or joins
    // the file's lines.
    Line appendLine(const QString& text);
    // Index of the header line of the first matching section, or -1.
    qsizetype findSection(QStringView section) const;
    // One past the last line that belongs to the section starting at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, QStringView key) const;
    // Where a new key of the section goes: after its last line that is not
    // blank. A run of other lines is split there when needed.
    qsizetype keyInsertPosition(qsizetype header);

    QString m_text;
    QList<Line> m_lines;
};

// The largest profile file that is read; a project is far smaller.
constexpr qint64 MaxProfileFileBytes = 16 * 1024 * 1024;

// Reads a profile file: only a regular file of at most MaxProfileFileBytes.
// For Unreadable, `systemError` (when given) gets the system's reason.
FileReadResult ReadIniDocument(const QString& fileName, IniDocument& document,
                               QString* systemError = nullptr);
// Reads a profile file; false when it is missing or cannot be read.
bool LoadIniDocument(const QString& fileName, IniDocument& document);
// Replaces the file atomically (ReplaceFileContents), so that a failed write
// leaves the old content byte for byte. A new file is readable and writable
// by its owner only, an existing file keeps its permissions. On failure
// `error` (when given) gets the system's reason.
bool SaveIniDocument(const QString& fileName, const IniDocument& document, QString* error = nullptr);

// The profile helpers. Each opens the file anew, keeps no handle and reports
// failure only through its result.
QString IniReadString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue);
int IniReadInteger(const QString& fileName, const QString& section, const QString& key,
                   int defaultValue);
double IniReadFloat(const QString& fileName, const QString& section, const QString& key,
                    double defaultValue);
bool IniReadBool(const QString& fileName, const QString& section, const QString& key,
                 bool defaultValue);

// Each writes, reads the value back and answers whether it reads as written.
bool IniWriteString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value);
bool IniWriteInteger(const QString& fileName, const QString& section, const QString& key,
                     int value);
bool IniWriteFloat(const QString& fileName, const QString& section, const QString& key,
                   double value);
// Writes only into an existing file; answers false otherwise.
bool IniWriteBool(const QString& fileName, const QString& section, const QString& key,
                  bool value);

// Answers whether the section has no keys afterwards.
bool IniEraseSection(const QString& fileName, const QString& section);
QStringList IniReadSectionKeys(const QString& fileName, const QString& section);
QStringList IniReadSectionValues(const QString& fileName, const QString& section);

// The conversions of the profile values; false when the text does not convert.
// Integers are decimal or hexadecimal after "0x"; numbers are read in the C
// locale or the user's locale.
bool ParseIniInteger(const QString& text, int& value);
bool ParseIniFloat(const QString& text, double& value);
// Numbers are written in the C locale, so that a project moves between
// machines with different locales; whole day numbers look the same in all.
QString FormatIniFloat(double value);
