/*
 * Checks that VersionToNumber packs up to four dot-separated numbers into one 64-bit value,
 * sixteen bits each with the first number highest, so that comparing the values orders the
 * versions.
 */
#include "update/VersionNumber.h"

#include <gtest/gtest.h>

namespace {
struct VersionCase {
    const char* text;
    quint64 number;
};

// Builds the expected value; e.g. places(1, 1, 0, 0) is 0x0001000100000000.
constexpr quint64 places(quint64 a, quint64 b, quint64 c, quint64 d)
{
    return a << 48 | b << 32 | c << 16 | d;
}

class VersionToNumberTest : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionToNumberTest, FillsTheFourPlacesFromTheLeft)
{
    EXPECT_EQ(VersionToNumber(QString::fromUtf8(GetParam().text)), GetParam().number) << GetParam().text;
}

// The cases expect missing places to be zero, places past the fourth to be dropped, each place to
// keep its low sixteen bits (65537 becomes 1, -1 becomes 0xFFFF), and text after a number to be
// ignored.
INSTANTIATE_TEST_SUITE_P(Texts, VersionToNumberTest,
                         testing::Values(VersionCase{"1.0.16.0", places(1, 0, 16, 0)},
                                         VersionCase{"1.1", places(1, 1, 0, 0)},
                                         VersionCase{"", 0},
                                         VersionCase{"  2.3", places(2, 3, 0, 0)},
                                         VersionCase{"1.2.3.4.5", places(1, 2, 3, 4)},
                                         VersionCase{"65537.1", places(1, 1, 0, 0)},
                                         VersionCase{"-1", places(0xFFFF, 0, 0, 0)},
                                         VersionCase{"1.0 beta", places(1, 0, 0, 0)},
                                         VersionCase{"1..2", places(1, 0, 2, 0)}));

TEST(VersionComparison, OrdersAsTheReleases)
{
    EXPECT_GT(VersionToNumber("1.1"), VersionToNumber("1.0.16.0"));
    EXPECT_EQ(VersionToNumber("1.0.16"), VersionToNumber("1.0.16.0"));
    EXPECT_GT(VersionToNumber("1.0.16.0"), VersionToNumber("1.0.9.0"));
    EXPECT_GT(VersionToNumber("1.0.17.0"), VersionToNumber("1.0.16.0"));
}
}
