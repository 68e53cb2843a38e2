// The class of a file by times and sizes: times compare at the coarser
// precision of the two stamps, so a destination that keeps whole seconds
// (ext4 with small inodes, SMB, exFAT) does not make every file newer.

#include <gtest/gtest.h>

#include "Classify.h"

namespace {

constexpr std::int64_t kSecond = 1000000000;

struct TimeCase {
    const char* name;
    std::int64_t source, dest;  // modification times in ns
    bool fat;                   // /FFT
    engine::FileClass expected;
};

class Times : public ::testing::TestWithParam<TimeCase> {};

TEST_P(Times, CompareAtTheCoarserPrecision) {
    const TimeCase& c = GetParam();
    engine::FileInfo source, dest;
    source.exists = dest.exists = true;
    source.size = dest.size = 10;
    source.mode = dest.mode = 0100644;
    source.mtimeNs = c.source;
    dest.mtimeNs = c.dest;
    engine::Options o;
    o.fatGranularity = c.fat;
    EXPECT_EQ(engine::classifyFile(source, dest, o), c.expected) << c.name;
}

const std::int64_t kBase = 1700000000 * kSecond;

INSTANTIATE_TEST_SUITE_P(
    EngineClassify, Times,
    ::testing::Values(TimeCase{"exact", kBase + 123456789, kBase + 123456789, false, engine::FileClass::Same},
                      TimeCase{"dest whole seconds", kBase + 999999999, kBase, false, engine::FileClass::Same},
                      TimeCase{"dest hundred ns", kBase + 123456789, kBase + 123456700, false, engine::FileClass::Same},
                      TimeCase{"dest microseconds", kBase + 123456789, kBase + 123456000, false, engine::FileClass::Same},
                      TimeCase{"a second apart", kBase + kSecond + 5, kBase, false, engine::FileClass::Newer},
                      TimeCase{"source older", kBase - 1, kBase + 500000000, false, engine::FileClass::Older},
                      TimeCase{"both fine, 1 ns apart", kBase + 123456789, kBase + 123456788, false, engine::FileClass::Newer},
                      TimeCase{"before 1970", -kSecond - 5, -2 * kSecond, false, engine::FileClass::Same},
                      TimeCase{"fat two seconds", kBase + 2 * kSecond, kBase, true, engine::FileClass::Same},
                      TimeCase{"fat three seconds", kBase + 3 * kSecond, kBase, true, engine::FileClass::Newer}));

// Links kept as links (/SL): the same time and target text are the same; a
// link and a file of the same time and size are not.
struct LinkCase {
    const char* name;
    mode_t source, dest;
    bool sameTarget;
    engine::FileClass expected;
};

class Links : public ::testing::TestWithParam<LinkCase> {};

TEST_P(Links, CompareByKindAndTargetText) {
    const LinkCase& c = GetParam();
    engine::FileInfo source, dest;
    source.exists = dest.exists = true;
    source.size = dest.size = 7;
    source.mtimeNs = dest.mtimeNs = kBase;
    source.mode = c.source;
    dest.mode = c.dest;
    source.isLink = S_ISLNK(c.source);
    dest.isLink = S_ISLNK(c.dest);
    EXPECT_EQ(engine::classifyFile(source, dest, engine::Options{}, c.sameTarget), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    EngineClassify, Links,
    ::testing::Values(LinkCase{"same link", 0120777, 0120777, true, engine::FileClass::Same},
                      LinkCase{"other target text", 0120777, 0120777, false, engine::FileClass::Changed},
                      LinkCase{"link over a file", 0120777, 0100644, true, engine::FileClass::Changed},
                      LinkCase{"file over a link", 0100644, 0120777, true, engine::FileClass::Changed}));

}  // namespace
