#pragma once

// Minimal executable images with a version resource, made by the tests
// themselves: a PE image (32- or 64-bit) with one resource section, and a
// 64-bit ELF image with the version section of our builds.

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

struct VersionTestStrings {
    std::vector<std::pair<std::string, std::string>> strings;
    unsigned short language = 0x0407;
    unsigned short codePage = 0x04B0;
    bool withTranslation = true;
};

QByteArray VersionBlock(const VersionTestStrings& input);

enum class PeKind { Pe32, Pe32Plus };
QByteArray PeImage(const QByteArray& versionBlock, PeKind kind);
// Where the parts of a PE image sit, for tests that damage them.
inline constexpr qsizetype PeResourceOffset = 0x200;
inline constexpr qsizetype PeNameDirectoryEntry = PeResourceOffset + 0x18 + 16;
inline constexpr qsizetype PeDataEntry = PeResourceOffset + 0x48;

QByteArray ElfImage(const QByteArray& versionBlock);

// A PE image whose version resource names these strings.
QByteArray PeImageWith(const VersionTestStrings& input, PeKind kind = PeKind::Pe32);
