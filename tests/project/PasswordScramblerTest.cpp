/*
 * Tests the password scrambling and its stored form. Scrambling twice must restore every byte for
 * several keys and offsets, the stored form is upper-case hexadecimal cut to 255 characters, and
 * damaged stored forms decode to an empty string. The key and offset come from environment
 * variables with built-in defaults; ScopedEnvironment unsets each variable when its block ends, so
 * later checks see the defaults again.
 */
#include "project/PasswordScrambler.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {
// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // Only the name pointer is kept, so the name must outlive the object; the string literals
    // passed here do.
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnvironment() { qunsetenv(m_name); }

private:
    const char* m_name;
};
}

TEST(PasswordScramblerTest, ScramblingTwiceRestoresEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    for (int key : {0, 1, 0x5A, 0xA7, 255})
        for (int offset : {0, 7, 0x13, 255}) {
            const QByteArray once = ScramblePassword(key, offset, all);
            EXPECT_EQ(ScramblePassword(key, offset, once), all) << key << "/" << offset;
        }
    // Both passes together XOR with key ^ (key - offset): 0xA7 ^ 0x94 = 0x33.
    EXPECT_EQ(ScramblePassword(0xA7, 0x13, "A"), QByteArray(1, char('A' ^ 0x33)));
}

TEST(PasswordScramblerTest, StoredFormIsHexadecimalAndCutTo255Characters)
{
    const QString stored = EncodePassword(QString(300, 'p'));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]*$").match(stored).hasMatch());
    // 300 characters are cut to 255, and each one becomes two hex digits.
    EXPECT_EQ(stored.size(), 2 * 255);
    EXPECT_EQ(DecodePassword(stored), QString(255, 'p'));
    // A cut never splits a character outside the basic plane.
    const QString emoji = QString(254, 'p') + QString::fromUtf8("😀");
    // 254 units plus a surrogate pair would make 256, so the whole pair is dropped rather than
    // half of it.
    EXPECT_EQ(DecodePassword(EncodePassword(emoji)), QString(254, 'p'));
}

TEST(PasswordScramblerTest, DamagedStoredFormsGiveNoPassword)
{
    // An odd length, letters that are not hex digits, an inner blank and non-ASCII letters each
    // make the stored form damaged.
    for (const QString& stored : {QString("ABC"), QString("zz"), QString("12 34"), QString("ÄÖ")})
        EXPECT_EQ(DecodePassword(stored), QString()) << stored.toStdString();
    EXPECT_EQ(DecodePassword(QString()), QString());
}

TEST(PasswordScramblerTest, ConstantsComeFromTheEnvironmentWithBuiltInDefaults)
{
    const QString builtIn = EncodePassword("geheim");
    EXPECT_EQ(PasswordKey(), 0xA7);
    EXPECT_EQ(PasswordOffset(), 0x13);
    {
        ScopedEnvironment key("TRALVISYNC_PASSWORD_KEY", "0x42");
        ScopedEnvironment offset("TRALVISYNC_PASSWORD_OFFSET", "5");
        EXPECT_EQ(PasswordKey(), 0x42);
        EXPECT_EQ(PasswordOffset(), 5);
        const QString custom = EncodePassword("geheim");
        // A different key and offset give a different stored form for the same password, yet it
        // still decodes.
        EXPECT_NE(custom, builtIn);
        EXPECT_EQ(DecodePassword(custom), "geheim");
    }
    // Out-of-range, negative, non-numeric and empty values are all ignored in favour of the
    // built-in key.
    for (const char* bad : {"256", "-1", "abc", ""}) {
        ScopedEnvironment key("TRALVISYNC_PASSWORD_KEY", bad);
        EXPECT_EQ(PasswordKey(), 0xA7) << bad;
    }
}
