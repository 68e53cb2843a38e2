/*
 * Builds in memory the minimal executable images the version tests read. VersionBlock turns test
 * strings into a version block through BuildVersionBlob. PeImage places that block in a
 * one-section PE image whose resource tree leads to it, and ElfImage places it in a named section
 * of a 64-bit ELF image. The put helpers write every multi-byte field little-endian at fixed
 * offsets, so the offsets exported in the header must stay in step with PeImage.
 */
#include "VersionTestImages.h"

#include "VersionBlob.h"

#include <QtEndian>

namespace {
// Writes at the given offset without growing the array; the caller must have sized the image
// already.
void put16(QByteArray& image, qsizetype at, quint16 value)
{
    qToLittleEndian(value, image.data() + at);
}
void put32(QByteArray& image, qsizetype at, quint32 value)
{
    qToLittleEndian(value, image.data() + at);
}
void put64(QByteArray& image, qsizetype at, quint64 value)
{
    qToLittleEndian(value, image.data() + at);
}
// A resource directory with one entry.
void directory(QByteArray& image, qsizetype at, quint32 name, quint32 offset)
{
    put16(image, at + 14, 1);
    put32(image, at + 16, name);
    put32(image, at + 20, offset);
}
}

QByteArray VersionBlock(const VersionTestStrings& input)
{
    VersionBlobInput blob;
    // The numeric versions are fixed; only the strings, language, code page and translation flag
    // vary between tests.
    blob.fileVersion = {1, 2, 3, 4};
    blob.productVersion = {5, 6, 7, 8};
    blob.strings = input.strings;
    blob.language = input.language;
    blob.codePage = input.codePage;
    blob.withTranslation = input.withTranslation;
    const std::vector<unsigned char> bytes = BuildVersionBlob(blob);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray PeImage(const QByteArray& versionBlock, PeKind kind)
{
    constexpr quint32 resourceRva = 0x1000;
    constexpr qsizetype blockInSection = 0x58;
    const bool wide = kind == PeKind::Pe32Plus;
    // The block's offset plus its size, rounded up to a multiple of 0x200: a 0x300-byte block
    // gives 0x58 + 0x300 = 0x358, which rounds to 0x400.
    const qsizetype sectionSize = (blockInSection + versionBlock.size() + 0x1FF) & ~qsizetype(0x1FF);
    QByteArray image(PeResourceOffset + sectionSize, '\0');

    image[0] = 'M';
    image[1] = 'Z';
    // Offset 0x3C points to the PE signature at 0x40, and the file header follows it directly.
    put32(image, 0x3C, 0x40);
    image.replace(0x40, 4, QByteArray("PE\0\0", 4));
    const qsizetype coff = 0x44;
    put16(image, coff, wide ? 0x8664 : 0x14C);
    put16(image, coff + 2, 1);
    const quint16 optionalSize = wide ? 240 : 224;
    put16(image, coff + 16, optionalSize);
    const qsizetype optional = coff + 20;
    put16(image, optional, wide ? 0x20B : 0x10B);
    // The data directories start 96 or 112 bytes into the optional header; their count sits in the
    // four bytes before them, and the resource entry is the third one, at +16.
    const qsizetype directories = optional + (wide ? 112 : 96);
    put32(image, directories - 4, 16);
    put32(image, directories + 16, resourceRva);
    put32(image, directories + 20, quint32(sectionSize));

    // The single section header follows the optional header; its raw data offset PeResourceOffset
    // and its address resourceRva let the reader map the data entry's RVA back to a file position.
    const qsizetype section = optional + optionalSize;
    image.replace(section, 5, ".rsrc");
    put32(image, section + 8, quint32(sectionSize));
    put32(image, section + 12, resourceRva);
    put32(image, section + 16, quint32(sectionSize));
    put32(image, section + 20, quint32(PeResourceOffset));

    // Type 16 (version) -> name 1 -> language 0x0407 -> data entry.
    directory(image, PeResourceOffset, 16, 0x80000000u | 0x18);
    // The high bit marks an offset as another directory; the language entry lacks it because 0x48
    // points at the data entry.
    directory(image, PeResourceOffset + 0x18, 1, 0x80000000u | 0x30);
    directory(image, PeResourceOffset + 0x30, 0x0407, 0x48);
    // resourceRva + 0x58 maps to file offset PeResourceOffset + 0x58, where the block is copied.
    put32(image, PeDataEntry, resourceRva + blockInSection);
    put32(image, PeDataEntry + 4, quint32(versionBlock.size()));
    image.replace(PeResourceOffset + blockInSection, versionBlock.size(), versionBlock);
    return image;
}

QByteArray ElfImage(const QByteArray& versionBlock)
{
    // The two section names start at offsets 1 and 11, which the section headers below refer to.
    const QByteArray names("\0.shstrtab\0.tralvisync_version\0", 31);
    const qsizetype namesAt = 0x40;
    // With 31 name bytes starting at 0x40, the block starts at 0x60, four-byte aligned; the
    // section headers follow at the next multiple of eight.
    const qsizetype blockAt = (namesAt + names.size() + 3) & ~qsizetype(3);
    const qsizetype headersAt = (blockAt + versionBlock.size() + 7) & ~qsizetype(7);
    QByteArray image(headersAt + 3 * 64, '\0');

    image.replace(0, 7, QByteArray("\x7F" "ELF\x02\x01\x01", 7)); // 64-bit, little-endian
    put16(image, 0x10, 2);    // executable
    put16(image, 0x12, 0x3E); // x86-64
    put32(image, 0x14, 1);
    // Sets the section header table offset, the header size, the section header entry size, three
    // headers, and index 1 as the name table; header 0 stays all zero.
    put64(image, 0x28, quint64(headersAt));
    put16(image, 0x34, 64);
    put16(image, 0x3A, 64);
    put16(image, 0x3C, 3);
    put16(image, 0x3E, 1);
    image.replace(namesAt, names.size(), names);
    image.replace(blockAt, versionBlock.size(), versionBlock);

    const qsizetype nameTable = headersAt + 64;
    put32(image, nameTable, 1);
    put32(image, nameTable + 4, 3); // string table
    put64(image, nameTable + 0x18, quint64(namesAt));
    put64(image, nameTable + 0x20, quint64(names.size()));
    const qsizetype version = headersAt + 128;
    put32(image, version, 11);
    put32(image, version + 4, 1); // program data
    put64(image, version + 0x18, quint64(blockAt));
    put64(image, version + 0x20, quint64(versionBlock.size()));
    return image;
}

QByteArray PeImageWith(const VersionTestStrings& input, PeKind kind)
{
    return PeImage(VersionBlock(input), kind);
}
