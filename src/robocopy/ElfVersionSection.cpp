/*
 * Locates the version section of an ELF image by walking the section header table. The
 * identification bytes choose the 32- or 64-bit field layout and the byte order. The section-name
 * string table is read first, and each section's name is then compared inside it. Every field is
 * read through BinaryView, so a damaged table yields an empty view instead of a read outside the
 * image.
 */
#include "robocopy/ElfVersionSection.h"

#include "robocopy/BinaryView.h"

#include <optional>

namespace {
constexpr std::uint32_t SectionTypeNoBits = 8;

// Where the fields of the headers sit in the 32- and the 64-bit layout.
struct Layout {
    std::uint64_t sectionTableOffset, sectionEntrySize, sectionCount, nameTableIndex;
    std::uint64_t nameField, typeField, offsetField, sizeField;
    bool wide;
};
constexpr Layout Elf32{0x20, 0x2E, 0x30, 0x32, 0x00, 0x04, 0x10, 0x14, false};
constexpr Layout Elf64{0x28, 0x3A, 0x3C, 0x3E, 0x00, 0x04, 0x18, 0x20, true};

struct Section {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Offsets and sizes are 8 bytes wide in the 64-bit layout and 4 bytes in the 32-bit one; both are
// widened to 64 bits.
std::optional<std::uint64_t> address(const BinaryView& view, const Layout& layout, std::uint64_t at)
{
    if (layout.wide)
        return view.u64(at);
    const auto value = view.u32(at);
    return value ? std::optional<std::uint64_t>(*value) : std::nullopt;
}

std::optional<Section> readSection(const BinaryView& view, const Layout& layout, std::uint64_t header)
{
    const auto name = view.u32(header + layout.nameField);
    const auto type = view.u32(header + layout.typeField);
    const auto offset = address(view, layout, header + layout.offsetField);
    const auto size = address(view, layout, header + layout.sizeField);
    if (!name || !type || !offset || !size)
        return std::nullopt;
    return Section{*name, *type, *offset, *size};
}
}

QByteArrayView FindElfVersionSection(QByteArrayView image)
{
    if (image.size() < 16 || image.first(4) != QByteArrayView("\x7F" "ELF"))
        return {};
    const char elfClass = image[4];
    const char byteOrder = image[5];
    if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2))
        return {};
    const Layout& layout = elfClass == 1 ? Elf32 : Elf64;
    const BinaryView view(image, byteOrder == 2);

    const auto tableOffset = address(view, layout, layout.sectionTableOffset);
    const auto entrySize = view.u16(layout.sectionEntrySize);
    const auto count = view.u16(layout.sectionCount);
    const auto nameIndex = view.u16(layout.nameTableIndex);
    // The name table's index must name an existing entry, or section names could not be located at
    // all.
    if (!tableOffset || !entrySize || !count || !nameIndex || *nameIndex >= *count)
        return {};
    const auto names = readSection(view, layout, *tableOffset + std::uint64_t(*nameIndex) * *entrySize);
    if (!names)
        return {};
    // Comparing with the terminating NUL makes the match exact: a longer name that begins with the
    // wanted one fails on its next byte.
    const QByteArrayView wanted(VersionSectionName, sizeof VersionSectionName); // with its NUL
    for (std::uint16_t i = 0; i < *count; ++i) {
        const auto section = readSection(view, layout, *tableOffset + std::uint64_t(i) * *entrySize);
        // One unreadable header ends the search rather than being skipped.
        if (!section)
            return {};
        // A section of type SectionTypeNoBits has no bytes in the file, and a name offset at or
        // past the name table's size cannot point into it.
        if (section->type == SectionTypeNoBits || section->name >= names->size)
            continue;
        const std::uint64_t nameAt = names->offset + section->name;
        if (view.slice(nameAt, std::uint64_t(wanted.size())) == wanted)
            return view.slice(section->offset, section->size);
    }
    return {};
}
