/*
 * Finds the version resource of a PE image. readHeaders checks the MZ and PE signatures and
 * records where the optional header and the section table start. The data directory then gives the
 * resource table's relative virtual address, and Image::fileOffset maps that and every later
 * address to a file offset through the section table. The resource tree is walked through its
 * type, name and language levels to the data entry. Every read is bounds-checked, so a damaged
 * image gives an empty view.
 */
#include "robocopy/PeVersionResource.h"

#include "robocopy/BinaryView.h"

#include <optional>

namespace {
constexpr std::uint32_t ResourceTypeVersion = 16;
constexpr std::uint32_t SubdirectoryFlag = 0x80000000u;
constexpr std::uint16_t Pe32Magic = 0x10B;
constexpr std::uint16_t Pe32PlusMagic = 0x20B;
constexpr std::uint32_t ResourceDirectoryIndex = 2;

struct Image {
    BinaryView view;
    std::uint64_t optionalHeader = 0;
    std::uint64_t sectionTable = 0;
    std::uint16_t sectionCount = 0;

    // The file offset of a relative virtual address, through the section that
    // holds it in the file.
    std::optional<std::uint64_t> fileOffset(std::uint32_t rva) const
    {
        for (std::uint16_t i = 0; i < sectionCount; ++i) {
            // Section headers lie 40 bytes apart, with the address, raw size and raw offset at 12,
            // 16 and 20. E.g. address 0x2000, raw size 0x600 and raw offset 0x400 map the address
            // 0x2010 to 0x410. An unreadable header stops the search.
            const std::uint64_t header = sectionTable + std::uint64_t(i) * 40;
            const auto address = view.u32(header + 12);
            const auto rawSize = view.u32(header + 16);
            const auto rawOffset = view.u32(header + 20);
            if (!address || !rawSize || !rawOffset)
                return std::nullopt;
            if (rva >= *address && rva - *address < *rawSize)
                return std::uint64_t(*rawOffset) + (rva - *address);
        }
        return std::nullopt;
    }
};

// The offset field of a directory's entry: the one with `id`, or the first
// entry when no id is asked for.
std::optional<std::uint32_t> directoryEntry(const BinaryView& view, std::uint64_t directory,
                                            std::optional<std::uint32_t> id)
{
    const auto named = view.u16(directory + 12);
    const auto numbered = view.u16(directory + 14);
    if (!named || !numbered)
        return std::nullopt;
    // Named and numbered entries follow the 16-byte directory header back to back, 8 bytes each,
    // so the loop covers both counts.
    const int count = int(*named) + int(*numbered);
    for (int i = 0; i < count; ++i) {
        const std::uint64_t entry = directory + 16 + std::uint64_t(i) * 8;
        const auto name = view.u32(entry);
        const auto offset = view.u32(entry + 4);
        if (!name || !offset)
            return std::nullopt;
        // An id matches only an entry whose name lacks the SubdirectoryFlag bit, that is, a
        // numeric id. The offset is returned with its flag still set so the caller can test it.
        if (!id || (!(*name & SubdirectoryFlag) && *name == *id))
            return *offset;
    }
    return std::nullopt;
}

std::optional<Image> readHeaders(QByteArrayView bytes)
{
    Image image{BinaryView(bytes)};
    const BinaryView& view = image.view;
    if (view.slice(0, 2) != QByteArrayView("MZ"))
        return std::nullopt;
    const auto peOffset = view.u32(0x3C);
    if (!peOffset || view.slice(*peOffset, 4) != QByteArrayView("PE\0\0", 4))
        return std::nullopt;
    const std::uint64_t coff = std::uint64_t(*peOffset) + 4;
    const auto sectionCount = view.u16(coff + 2);
    const auto optionalSize = view.u16(coff + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    image.sectionCount = *sectionCount;
    image.optionalHeader = coff + 20;
    image.sectionTable = image.optionalHeader + *optionalSize;
    return image;
}
}

QByteArrayView FindPeVersionResource(QByteArrayView bytes)
{
    const std::optional<Image> image = readHeaders(bytes);
    if (!image)
        return {};
    const BinaryView& view = image->view;
    const std::uint64_t optional = image->optionalHeader;
    const auto magic = view.u16(optional);
    if (!magic || (*magic != Pe32Magic && *magic != Pe32PlusMagic))
        return {};
    const std::uint64_t directories = optional + (*magic == Pe32Magic ? 96 : 112);
    const auto directoryCount = view.u32(directories - 4);
    const std::uint64_t resourceEntry = directories + ResourceDirectoryIndex * 8;
    // The resource entry must exist according to the directory count, and it must lie inside the
    // optional header, before the section table.
    if (!directoryCount || *directoryCount <= ResourceDirectoryIndex
        || resourceEntry + 8 > image->sectionTable)
        return {};
    const auto resourceRva = view.u32(resourceEntry);
    const auto resourceBase = resourceRva ? image->fileOffset(*resourceRva) : std::nullopt;
    if (!resourceBase)
        return {};

    // Type, name, language: three levels, the last one pointing to the data.
    // Walking exactly three levels down leaves no room for a loop.
    const auto byType = directoryEntry(view, *resourceBase, ResourceTypeVersion);
    if (!byType || !(*byType & SubdirectoryFlag))
        return {};
    // Subdirectory offsets are relative to the resource base once the flag is masked off; e.g.
    // 0x80000018 leads to resourceBase + 0x18.
    const auto byName = directoryEntry(view, *resourceBase + (*byType & ~SubdirectoryFlag), std::nullopt);
    if (!byName || !(*byName & SubdirectoryFlag))
        return {};
    const auto byLanguage = directoryEntry(view, *resourceBase + (*byName & ~SubdirectoryFlag), std::nullopt);
    // The language level must point to a data entry, not to yet another directory.
    if (!byLanguage || (*byLanguage & SubdirectoryFlag))
        return {};
    const std::uint64_t dataEntry = *resourceBase + *byLanguage;
    const auto dataRva = view.u32(dataEntry);
    const auto dataSize = view.u32(dataEntry + 4);
    // The data entry holds a relative virtual address, not a resource-relative offset, so it is
    // mapped through the sections again.
    const auto dataOffset = dataRva ? image->fileOffset(*dataRva) : std::nullopt;
    if (!dataOffset || !dataSize)
        return {};
    return view.slice(*dataOffset, *dataSize);
}
