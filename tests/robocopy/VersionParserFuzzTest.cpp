/*
 * Feeds randomly damaged PE and ELF images and random byte blocks to FindPeVersionResource,
 * FindElfVersionSection and ReadVersionInfoStrings. Each finder must return a view that lies
 * inside the image it was given, and the block reader must return either no strings or all ten.
 * Fixed seeds make every run damage the same bytes, so a failing round number can be replayed.
 */
#include "VersionTestImages.h"

#include "robocopy/ElfVersionSection.h"
#include "robocopy/PeVersionResource.h"
#include "robocopy/VersionInfoBlock.h"

#include <gtest/gtest.h>

#include <random>

namespace {
const VersionTestStrings strings{{{"FileVersion", "1.2.3"}, {"ProductVersion", "XP027"}}};

// Overwrites a few bytes with random values, often 0 or 0xFF, and now and
// then cuts the image short.
QByteArray damaged(QByteArray image, std::mt19937& random)
{
    // One to eight bytes change; the index range needs a non-empty image, which each original is.
    const int changes = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < changes; ++i) {
        const qsizetype at = std::uniform_int_distribution<qsizetype>(0, image.size() - 1)(random);
        const int kind = int(random() % 3);
        image[at] = kind == 0 ? char(0) : kind == 1 ? char(0xFF) : char(random() % 256);
    }
    // One call in four truncates the image to any length from 0 up to its full size, so empty
    // images occur too.
    if (random() % 4 == 0)
        image.truncate(std::uniform_int_distribution<qsizetype>(0, image.size())(random));
    return image;
}

// A parser result must lie inside the image it came from.
bool inside(QByteArrayView part, const QByteArray& image)
{
    // An empty view passes whatever its pointer; otherwise its start and end must both lie within
    // the image's buffer, which stays unchanged while the view is checked.
    return part.isEmpty()
           || (part.data() >= image.data() && part.data() + part.size() <= image.data() + image.size());
}
}

TEST(VersionParserFuzzTest, DamagedPeImagesNeverReadOutsideTheImage)
{
    std::mt19937 random(4711);
    const QByteArray originals[] = {PeImageWith(strings, PeKind::Pe32), PeImageWith(strings, PeKind::Pe32Plus)};
    int stillReadable = 0;
    for (int round = 0; round < 3000; ++round) {
        const QByteArray image = damaged(originals[round % 2], random);
        const QByteArrayView block = FindPeVersionResource(image);
        ASSERT_TRUE(inside(block, image)) << "round " << round;
        const QStringList values = ReadVersionInfoStrings(block);
        ASSERT_TRUE(values.isEmpty() || values.size() == 10);
        // Index 8 is ProductVersion; value() yields empty text for an empty list, so only rounds
        // in which that string survived are counted.
        stillReadable += values.value(8) == "XP027";
    }
    // Most damage hits bytes the reader does not use; the rest must not crash.
    EXPECT_GT(stillReadable, 0);
}

TEST(VersionParserFuzzTest, DamagedElfImagesNeverReadOutsideTheImage)
{
    std::mt19937 random(815);
    const QByteArray original = ElfImage(VersionBlock(strings));
    for (int round = 0; round < 3000; ++round) {
        const QByteArray image = damaged(original, random);
        const QByteArrayView block = FindElfVersionSection(image);
        ASSERT_TRUE(inside(block, image)) << "round " << round;
        const QStringList values = ReadVersionInfoStrings(block);
        ASSERT_TRUE(values.isEmpty() || values.size() == 10);
    }
}

TEST(VersionParserFuzzTest, RandomBlocksGiveNoneOrTenStrings)
{
    std::mt19937 random(99);
    const QByteArray block = VersionBlock(strings);
    for (int round = 0; round < 3000; ++round) {
        // Even rounds use random bytes of length 0 to 199; odd rounds use a damaged real block.
        QByteArray bytes = round % 2 ? damaged(block, random) : QByteArray(int(random() % 200), '\0');
        if (round % 2 == 0)
            for (char& b : bytes)
                b = char(random() % 256);
        const QStringList values = ReadVersionInfoStrings(bytes);
        ASSERT_TRUE(values.isEmpty() || values.size() == 10) << "round " << round;
    }
}
