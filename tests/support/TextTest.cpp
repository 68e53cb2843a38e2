/*
 * Tests the text codecs and the comparison helpers. Windows-1252 and code page 850 are checked on
 * the characters a German setting uses. DecodeTextFile and DecodeTextFileToUtf8 are checked on a
 * table with a UTF-8 BOM, plain UTF-8, Windows-1252, UTF-16LE and empty input. The console-line
 * cases tie ConsoleLineToUtf8, IsValidUtf8 and DecodeConsoleLine together: the decoding is UTF-8
 * when the bytes are valid and code page 850 otherwise, and the UTF-8 form must equal the UTF-8 of
 * that decoded text.
 */
#include "support/TextCodec.h"
#include "support/TextCompare.h"

#include <QList>

#include <gtest/gtest.h>

namespace {
TEST(Windows1252, DecodesTheBytesThatDifferFromLatin1)
{
    // These bytes lie in 0x80 to 0x9F, where Windows-1252 has printable characters and Latin-1 has
    // control codes.
    EXPECT_EQ(DecodeWindows1252(QByteArray("\x80\x84\x96\x9F", 4)), QStringLiteral("€„–Ÿ"));
    // Above 0x9F the two encodings agree.
    EXPECT_EQ(DecodeWindows1252(QByteArray("\xE4\xF6\xFC\xDF")), QStringLiteral("äöüß"));
}

TEST(Windows1252, EncodesWhatFitsAndRefusesWhatDoesNot)
{
    QByteArray bytes;
    ASSERT_TRUE(EncodeWindows1252(QStringLiteral("Grüße €"), bytes));
    // The literal is split so that the hex escape does not take the following "e" as another hex
    // digit.
    EXPECT_EQ(bytes, QByteArray("Gr\xFC\xDF" "e \x80"));
    EXPECT_EQ(DecodeWindows1252(bytes), QStringLiteral("Grüße €"));
    // Any character without a Windows-1252 byte makes the call return false.
    EXPECT_FALSE(EncodeWindows1252(QStringLiteral("Łódź"), bytes));
    EXPECT_FALSE(EncodeWindows1252(QStringLiteral("日本"), bytes));
}

TEST(CodePage850, DecodesConsoleUmlautsAndBoxCharacters)
{
    // "Größe" and a box line as a German console writes them.
    EXPECT_EQ(DecodeCodePage850(QByteArray("Gr\x94\xE1" "e \xC4\xB3")), QStringLiteral("Größe ─│"));
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString expected;
};

class TextFileDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(TextFileDecoding, FollowsBomThenUtf8ThenWindows1252)
{
    EXPECT_EQ(DecodeTextFile(GetParam().bytes), GetParam().expected);
    // Both entry points must agree, so the UTF-8 path cannot decode differently from the QString
    // path.
    EXPECT_EQ(DecodeTextFileToUtf8(GetParam().bytes), GetParam().expected.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Table, TextFileDecoding, testing::Values(
    DecodeCase{"utf8_bom", QByteArray("\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e"), QStringLiteral("Grüße")},
    DecodeCase{"utf8_plain", QByteArray("Gr\xC3\xBC\xC3\x9F" "e"), QStringLiteral("Grüße")},
    DecodeCase{"windows1252", QByteArray("Gr\xFC\xDF" "e"), QStringLiteral("Grüße")},
    DecodeCase{"utf16le_bom", QByteArray("\xFF\xFE" "A\0\xE4\0", 6), QStringLiteral("Aä")},
    DecodeCase{"empty", QByteArray(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleLine, IsUtf8WhereValidElseCodePage850)
{
    EXPECT_EQ(DecodeConsoleLine(QByteArray("\xC3\x9C" "bersprungen")), QStringLiteral("Übersprungen"));
    // A lone 0x9A is not valid UTF-8, so this line falls back to code page 850.
    EXPECT_EQ(DecodeConsoleLine(QByteArray("\x9A" "bersprungen")), QStringLiteral("Übersprungen"));
}

// The UTF-8 form of a console line is the UTF-8 of its decoded text, and
// accepts exactly what IsValidUtf8 accepts.
TEST(ConsoleLine, Utf8FormMatchesTheDecodedText)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray utf8;
        bool validUtf8;
    };
    const QList<Case> cases = {
        {"empty", "", "", true},
        {"ascii", "  Neue Datei  12  a.txt", "  Neue Datei  12  a.txt", true},
        {"ascii longer than a word", "0123456789abcdefX", "0123456789abcdefX", true},
        {"utf8 kept", "\xC3\x9C" "bersprungen", "\xC3\x9C" "bersprungen", true},
        {"cp850 umlaut", "\x9A" "bersprungen", "\xC3\x9C" "bersprungen", false},
        {"cp850 box character is three bytes", "\xB3\xC4", "\xE2\x94\x82\xE2\x94\x80", false},
        {"cp850 0xFF", "a\xFF", "a\xC2\xA0", false},
        {"overlong is not utf8", "\xC0\x80", "\xE2\x94\x94\xC3\x87", false},
        {"surrogate is not utf8", "\xED\xA0\x80", "\xC3\x9D\xC3\xA1\xC3\x87", false},
        {"truncated sequence is not utf8", "ab\xC3", "ab\xE2\x94\x9C", false},
        {"noncharacter is utf8", "\xEF\xBF\xBE", "\xEF\xBF\xBE", true},
        {"four-byte sequence", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "x", "x", true},
        {"nul byte kept", QByteArray("a\0b", 3), QByteArray("a\0b", 3), true},
    };
    for (const Case& c : cases) {
        QByteArray scratch;
        // The view is copied with toByteArray at once, before scratch goes out of scope at the end
        // of the iteration.
        const QByteArray utf8 = ConsoleLineToUtf8(c.bytes, scratch).toByteArray();
        EXPECT_EQ(utf8, c.utf8) << c.name;
        EXPECT_EQ(IsValidUtf8(c.bytes), c.validUtf8) << c.name;
        // The reference decoding is chosen by the case's validUtf8 flag, so every invalid case
        // also checks the code page 850 fallback.
        const QString decoded = c.validUtf8 ? QString::fromUtf8(c.bytes) : DecodeCodePage850(c.bytes);
        EXPECT_EQ(QString::fromUtf8(utf8), decoded) << c.name;
        EXPECT_EQ(DecodeConsoleLine(c.bytes), decoded) << c.name;
    }
}

TEST(ConsoleLine, AsciiCheckSeesAHighBitAnywhere)
{
    EXPECT_TRUE(IsAscii(""));
    EXPECT_TRUE(IsAscii(QByteArray(100, 'x')));
    // The high byte is placed at both sides of the 8- and 16-byte boundaries, at the start and
    // near the end, so a check that scans in chunks cannot miss it at a chunk edge or in the tail.
    for (qsizetype at : {0, 7, 8, 15, 16, 17, 99}) {
        QByteArray bytes(100, 'x');
        bytes[at] = '\x80';
        EXPECT_FALSE(IsAscii(bytes)) << at;
    }
}

TEST(TextCompare, TrimsBlanksAndControlCharacters)
{
    // Blanks and control characters, including 0x7F, are removed from both ends, but the inner
    // blank stays.
    EXPECT_EQ(TrimText(QStringLiteral(" \t\r\n a b \x01\x7F")), QStringLiteral("a b"));
    EXPECT_EQ(TrimText(QStringLiteral("   ")), QString());
}

TEST(TextCompare, FoldsOnlyAsciiLetters)
{
    // Only a to z are changed, so ä stays lower case; the last check shows that ä and Ä compare
    // unequal.
    EXPECT_EQ(UpperAscii(QStringLiteral("c:\\daten\\ä")), QStringLiteral("C:\\DATEN\\ä"));
    EXPECT_EQ(CompareAsciiCaseInsensitive(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    // When one string is a prefix of the other after folding, the shorter one sorts first.
    EXPECT_LT(CompareAsciiCaseInsensitive(QStringLiteral("ab"), QStringLiteral("ABC")), 0);
    EXPECT_NE(CompareAsciiCaseInsensitive(QStringLiteral("ä"), QStringLiteral("Ä")), 0);
}
}
