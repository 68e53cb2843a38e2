#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A profile (INI) file held in memory with the Windows profile semantics:
// section and key names match without regard to case, the first of duplicate
// sections or keys is the one read and written, values lose the blanks
// around them and one pair of enclosing quotes on read, and every line the
// program does not know (comments, blank lines, foreign keys) stays as it is.
class IniDocument {
public:
    // Decodes the file's bytes by the program's text rule.
    static IniDocument fromBytes(const QByteArray& bytes);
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
    struct Line {
        QString text;
        enum Kind { Other, Section, Key } kind = Other;
        QString name;  // section name or key name, trimmed
        QString value; // raw text after the first "=" of a key line
    };
    static Line parseLine(const QString& text);
    // Index of the header line of the first matching section, or -1.
    qsizetype findSection(const QString& section) const;
    // One past the last line that belongs to the section starting at `header`.
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString& key) const;

    QList<Line> m_lines;
};

// Reads a profile file; false when it exists but cannot be read.
bool LoadIniDocument(const QString& fileName, IniDocument& document);
// Replaces the file atomically (a temporary file beside it, then a rename),
// so that a failed write leaves the old content. A new file is readable and
// writable by its owner only, an existing file keeps its permissions.
bool SaveIniDocument(const QString& fileName, const IniDocument& document);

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
