// The parts an unchanged run of a large directory rests on: the names of a
// directory read whole and in byte order, and a range split over two threads
// that covers every index exactly once.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "DirNames.h"
#include "EngineHarness.h"
#include "Fd.h"
#include "RangeSplit.h"

using namespace enginetest;

namespace {

TEST(DirNames, ReadsEveryNameOnceInByteOrderWithoutDotEntries) {
    TempDir dir;
    // Upper case before lower case, "a" before "a-b" before "a.b", UTF-8 after ASCII,
    // and enough names to fill more than one block of text.
    std::vector<std::string> expected = {"B", "a", "a-b", "a.b", "\xc3\xa4pfel"};
    for (int i = 0; i < 3000; ++i) expected.push_back("n" + std::string(40, 'x') + std::to_string(i));
    for (const auto& name : expected) std::ofstream(dir / name) << "";
    std::sort(expected.begin(), expected.end());

    engine::Fd fd(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    engine::DirNames names;
    ASSERT_TRUE(names.read(fd.get()));
    EXPECT_EQ(names.readError(), 0);
    std::vector<std::string> read;
    for (std::size_t i = 0; i < names.size(); ++i) read.emplace_back(names[i]);
    EXPECT_EQ(read, expected);
}

TEST(DirNames, ADescriptorThatIsNoDirectoryFails) {
    TempDir dir;
    std::ofstream(dir / "f") << "x";
    engine::Fd fd(::open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC));
    engine::DirNames names;
    EXPECT_FALSE(names.read(fd.get()));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_TRUE(names.empty());
}

TEST(RangeSplit, CoversEveryIndexExactlyOnceAtAnySize) {
    engine::RangeSplit split;
    for (std::size_t n : {0u, 1u, 63u, 64u, 65u, 4097u}) {
        std::vector<std::atomic<int>> seen(n);
        for (int round = 0; round < 3; ++round)
            split.run(n, [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
            });
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(seen[i].load(), 3) << "index " << i << " of " << n;
    }
}

}  // namespace
