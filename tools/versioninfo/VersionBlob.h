#pragma once

// Builds a VS_VERSIONINFO block, the version resource of Windows programs:
// a fixed part with the numeric versions, one string table and the
// translation entry that names it. Plain C++ so that it runs as a build tool
// and in tests without further libraries.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct VersionBlobInput {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    // Names and UTF-8 values, in the order they are stored.
    std::vector<std::pair<std::string, std::string>> strings;
    std::uint16_t language = 0x0407; // German (Germany)
    std::uint16_t codePage = 0x04B0; // UTF-16
    bool withTranslation = true;
};

std::vector<unsigned char> BuildVersionBlob(const VersionBlobInput& input);

// "1.2.3" gives 1, 2, 3, 0; parts beyond the fourth are ignored and a part
// that is no number counts as 0.
std::array<std::uint16_t, 4> ParseVersionNumbers(const std::string& text);
