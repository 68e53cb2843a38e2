/*
 * Tests the INI profile functions on files the fixture writes into a fresh temporary directory.
 * The readers are checked for strings, numbers, bools and section lists, with sections and keys
 * matched regardless of case. The writers are checked for replacing in place, appending keys and
 * sections, erasing sections and the answer each write returns. Each test writes raw bytes with
 * writeBytes, calls the function under test on path(), and compares either the returned values or
 * the exact bytes that readBytes gets back, including line ends, encoding and file permissions.
 */
#include "project/IniProfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

namespace {
// Each test gets its own QTemporaryDir, so files written by one test never reach another; path()
// defaults to test.ini inside it.
class IniProfileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("test.ini")) const { return dir.filePath(name); }
    // Opening WriteOnly truncates an existing file, so each call replaces the whole content rather
    // than adding to it.
    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as an empty QByteArray, so a comparison then fails
    // instead of the test stopping on an error.
    QByteArray readBytes(const QString& name = QStringLiteral("test.ini")) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Removed together with its files when the fixture is destroyed after each test.
    QTemporaryDir dir;
};

// Gathers the reader's edge cases in one file: a comment line holding '=', a key before any
// section, blanks around key and value, matched and unmatched quotes, a line without '=', a key
// and a section repeated in another case, numbers in several forms, and a last section with LF
// instead of CR LF line ends.
const QByteArray sample =
    "; a comment=with equals\r\n"
    "stray=before any section\r\n"
    "[Email]\r\n"
    "  SMTPServer  =  mail.example  \r\n"
    "Quoted=\" padded \"\r\n"
    "Single='x'\r\n"
    "HalfQuote=\"open\r\n"
    "Mixed=\"a'\r\n"
    "Empty=\r\n"
    "no equals sign here\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Port=abc\r\n"
    "Hex=0x1F\r\n"
    "Big=99999999999\r\n"
    "Float=2.5\r\n"
    "Nan=nan\r\n"
    "Yes=yes\r\n"
    "Zero=0x0\r\n"
    "Neg=-7\r\n"
    "[email]\r\n"
    "Second=section\r\n"
    "[Robocopy]\n"
    "Unix=line end\n";
}

// Each row names a section, a key and the value expected when "default" is the fallback; the text
// streamed after each EXPECT names the row that failed.
TEST_F(IniProfileTest, ReadsStringsWithProfileRules)
{
    writeBytes(sample);
    struct Case { const char* section; const char* key; QString expected; };
    // Quoted and Single show that one matching pair of quotes is removed while the blanks inside
    // stay; HalfQuote and Mixed keep their quotes because the two ends do not match; an empty
    // value, as in Empty, reads as the default.
    const Case cases[] = {
        {"Email", "SMTPServer", "mail.example"},
        {"EMAIL", "smtpserver", "mail.example"},
        {"Email", "Quoted", " padded "},
        {"Email", "Single", "x"},
        {"Email", "HalfQuote", "\"open"},
        {"Email", "Mixed", "\"a'"},
        {"Email", "Empty", "default"},
        {"Email", "Missing", "default"},
        {"Email", "Dup", "first"},
        {"Email", "Second", "default"},   // the first of duplicate sections is the one read
        {"Email", "stray", "default"},    // keys before the first section belong to none
        {"Email", "; a comment", "default"},
        {"Robocopy", "Unix", "line end"}, // LF line ends are read as well
        {"Nowhere", "SMTPServer", "default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniReadString(path(), c.section, c.key, QStringLiteral("default")), c.expected)
            << c.section << "/" << c.key;
}

TEST_F(IniProfileTest, ReadsNumbersAndBools)
{
    writeBytes(sample);
    // In these rows the bool follows the integer: where the integer reader falls back to 25 the
    // bool keeps its default true, Zero (0x0 = 0) gives false, and Hex (0x1F = 31) and Neg give
    // true. Big overflows an int but still reads as a float.
    struct Case { const char* key; int integer; bool boolean; double number; };
    // Defaults: 25, true, -1.
    const Case cases[] = {
        {"Port", 25, true, -1},      {"Hex", 31, true, -1},    {"Big", 25, true, 99999999999.0},
        {"Float", 25, true, 2.5},    {"Nan", 25, true, -1},    {"Yes", 25, true, -1},
        {"Zero", 0, false, -1},      {"Neg", -7, true, -7},    {"Empty", 25, true, -1},
        {"Missing", 25, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniReadInteger(path(), "Email", c.key, 25), c.integer) << c.key;
        EXPECT_EQ(IniReadBool(path(), "Email", c.key, true), c.boolean) << c.key;
        EXPECT_EQ(IniReadFloat(path(), "Email", c.key, -1), c.number) << c.key;
    }
    // With false as the default, Yes reads false, so "yes" is not taken as true: the true in the
    // table was only the default.
    EXPECT_FALSE(IniReadBool(path(), "Email", "Yes", false));
}

// Every reader falls back to its default when the file does not exist, the list readers give empty
// lists, and an empty path is handled the same way.
TEST_F(IniProfileTest, MissingFileGivesDefaultsAndEmptyLists)
{
    const QString missing = path(QStringLiteral("missing.ini"));
    EXPECT_EQ(IniReadString(missing, "A", "B", "d"), "d");
    EXPECT_EQ(IniReadInteger(missing, "A", "B", 3), 3);
    EXPECT_TRUE(IniReadBool(missing, "A", "B", true));
    EXPECT_TRUE(IniReadSectionKeys(missing, "A").isEmpty());
    EXPECT_TRUE(IniReadSectionValues(missing, "A").isEmpty());
    EXPECT_EQ(IniReadString(QString(), "A", "B", "d"), "d");
}

// The order of writes matters: the first finds [A] and x despite the different case and keeps the
// file's spelling, the second appends a key after the last key of [A] but before the blank line
// that ends it, the third appends a new section at the end of the file.
TEST_F(IniProfileTest, WriteReplacesInPlaceAndAppendsKeysAndSections)
{
    writeBytes("; keep me\r\n[A]\r\nx=1\r\nforeign line\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(IniWriteString(path(), "a", "X", "10"));
    EXPECT_TRUE(IniWriteString(path(), "A", "new", "n"));
    EXPECT_TRUE(IniWriteString(path(), "C", "c", "c"));
    EXPECT_TRUE(IniWriteBool(path(), "B", "flag", true));
    // The comment, the foreign line and the blank line stay byte for byte, and a bool true is
    // stored as 1.
    EXPECT_EQ(readBytes(),
              "; keep me\r\n[A]\r\nx=10\r\nforeign line\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\nflag=1\r\n[C]\r\nc=c\r\n");
}

// A write answers true only when reading the key back gives the value that was written.
TEST_F(IniProfileTest, WriteAnswersWhetherTheValueReadsBack)
{
    // Unlike the string write that follows, this bool write creates no missing file.
    EXPECT_FALSE(IniWriteBool(path(), "A", "b", true)); // no file yet: nothing written
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(IniWriteString(path(), "A", "s", "text"));
    EXPECT_FALSE(IniWriteString(path(), "A", "s", " padded")); // written, but reads back trimmed
    EXPECT_EQ(IniReadString(path(), "A", "s", ""), "padded");
    EXPECT_TRUE(IniWriteInteger(path(), "A", "i", -42));
    // Both values must read back equal as floats, so the stored text has to keep enough digits for
    // 0.1 and write 45123 without loss.
    EXPECT_TRUE(IniWriteFloat(path(), "A", "f", 45123));
    EXPECT_TRUE(IniWriteFloat(path(), "A", "g", 0.1));
    EXPECT_TRUE(IniWriteBool(path(), "A", "b", false));
    // A path whose directory does not exist cannot be written, and the write gives false.
    EXPECT_FALSE(IniWriteString(dir.filePath("no/such/dir/x.ini"), "A", "s", "t"));
}

TEST_F(IniProfileTest, LineBreaksInAValueCannotCreateKeys)
{
    // The value holds CR LF and a section header; the write answers false, and the checks that
    // follow show the section holds only Subject and the injected key reads as missing.
    EXPECT_FALSE(IniWriteString(path(), "Robocopy", "Subject", "a\r\n[Robocopy]\r\nRobocopyPath=/bin/sh"));
    EXPECT_EQ(IniReadSectionKeys(path(), "Robocopy"), QStringList{"Subject"});
    EXPECT_EQ(IniReadString(path(), "Robocopy", "RobocopyPath", "none"), "none");
}

TEST_F(IniProfileTest, EncodesWindows1252WhenPossibleElseUtf8WithBom)
{
    struct Case { QString value; QByteArray expectedLine; };
    // The first value fits Windows-1252 and is stored one byte per character with no BOM; the
    // second does not fit, so the file is UTF-8 with a BOM in front of [S], which is why that
    // expected tail reaches back to the start of the file. The third fits Windows-1252 as well but
    // is still written as UTF-8 with a BOM.
    const Case cases[] = {
        {QStringLiteral("Grüße €"), "k=Gr\xFC\xDF" "e \x80\r\n"},
        {QStringLiteral("日本"), "\xEF\xBB\xBF[S]\r\nk=\xE6\x97\xA5\xE6\x9C\xAC\r\n"},
        // These two characters in Windows-1252 are the UTF-8 bytes of "ä".
        {QStringLiteral("Ã¤"), "\xEF\xBB\xBF[S]\r\nk=\xC3\x83\xC2\xA4\r\n"},
    };
    for (const Case& c : cases) {
        // Removing the file first means the encoding of each new file depends on that one value
        // alone.
        QFile::remove(path());
        EXPECT_TRUE(IniWriteString(path(), "S", "k", c.value));
        // On failure the file's bytes are printed in hex to show what was actually written.
        EXPECT_TRUE(readBytes().endsWith(c.expectedLine)) << readBytes().toHex().constData();
        EXPECT_EQ(IniReadString(path(), "S", "k", ""), c.value);
    }
}

// A newly created file gets owner read and write only, while a file that already exists keeps its
// mode, here including group read, across a rewrite.
TEST_F(IniProfileTest, NewFilesAreOwnerOnlyAndExistingModesStay)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(IniWriteString(path(), "A", "k", "v"));
    EXPECT_EQ(fs::status(path().toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const std::string shared = path(QStringLiteral("shared.ini")).toStdString();
    writeBytes("[A]\r\n", QStringLiteral("shared.ini"));
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(IniWriteString(QString::fromStdString(shared), "A", "k", "v"));
    EXPECT_EQ(fs::status(shared).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(IniProfileTest, EraseSectionAndListSections)
{
    writeBytes("[P]\r\nPair0=a;b\r\n[Q]\r\nk=\"v\"\r\nnoequals\r\nk2 = w \r\n[p]\r\nPair1=c;d\r\n");
    // Section matching ignores case here as well; the key list leaves out the line without '=',
    // and the value list strips the quotes and blanks around each value.
    EXPECT_EQ(IniReadSectionKeys(path(), "q"), (QStringList{"k", "k2"}));
    EXPECT_EQ(IniReadSectionValues(path(), "Q"), (QStringList{"k=v", "k2=w"}));
    // Erasing P removes both [P] and the later [p] with their keys, whereas reading sees only the
    // first of two sections of the same name; the untouched [Q] lines keep their raw form.
    EXPECT_TRUE(IniEraseSection(path(), "P"));
    EXPECT_EQ(readBytes(), "[Q]\r\nk=\"v\"\r\nnoequals\r\nk2 = w \r\n");
    // Erasing a section that is not in the file still answers true.
    EXPECT_TRUE(IniEraseSection(path(), "Absent"));
}
