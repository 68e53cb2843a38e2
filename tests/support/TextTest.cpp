#include "support/TextCodec.h"
#include "support/TextCompare.h"

#include <gtest/gtest.h>

namespace {
TEST(Windows1252, DecodesTheBytesThatDifferFromLatin1)
{
    EXPECT_EQ(DecodeWindows1252(QByteArray("\x80\x84\x96\x9F", 4)), QStringLiteral("€„–Ÿ"));
    EXPECT_EQ(DecodeWindows1252(QByteArray("\xE4\xF6\xFC\xDF")), QStringLiteral("äöüß"));
}

TEST(Windows1252, EncodesWhatFitsAndRefusesWhatDoesNot)
{
    QByteArray bytes;
    ASSERT_TRUE(EncodeWindows1252(QStringLiteral("Grüße €"), bytes));
    EXPECT_EQ(bytes, QByteArray("Gr\xFC\xDF" "e \x80"));
    EXPECT_EQ(DecodeWindows1252(bytes), QStringLiteral("Grüße €"));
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
    EXPECT_EQ(DecodeConsoleLine(QByteArray("\x9A" "bersprungen")), QStringLiteral("Übersprungen"));
}

TEST(TextCompare, TrimsBlanksAndControlCharacters)
{
    EXPECT_EQ(TrimText(QStringLiteral(" \t\r\n a b \x01\x7F")), QStringLiteral("a b"));
    EXPECT_EQ(TrimText(QStringLiteral("   ")), QString());
}

TEST(TextCompare, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(UpperAscii(QStringLiteral("c:\\daten\\ä")), QStringLiteral("C:\\DATEN\\ä"));
    EXPECT_EQ(CompareAsciiCaseInsensitive(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    EXPECT_LT(CompareAsciiCaseInsensitive(QStringLiteral("ab"), QStringLiteral("ABC")), 0);
    EXPECT_NE(CompareAsciiCaseInsensitive(QStringLiteral("ä"), QStringLiteral("Ä")), 0);
}
}
