/*
 * Builds a Windows version resource as bytes: a VS_VERSION_INFO root with fixed file and product
 * numbers, a StringFileInfo table of named strings and, optionally, a VarFileInfo translation.
 * node() writes each node with its own length, in little-endian fields and UTF-16 text. Padding
 * depends on a node's offset in the whole block, so BuildVersionBlob works out each offset with
 * headerSize() and builds from the innermost strings outward.
 */
#include "VersionBlob.h"

#include <cstdio>
#include <sstream>

namespace {
using Bytes = std::vector<unsigned char>;

constexpr std::uint16_t BinaryValue = 0;
constexpr std::uint16_t TextValue = 1;

// Little-endian: 0x1234 becomes the bytes 0x34, 0x12, and put32 likewise puts its low half first.
void put16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value)
{
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

std::u16string utf16(const std::string& utf8)
{
    std::u16string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the count of continuation bytes and the mask keeps its payload bits;
        // for "é", C3 A9, the code is (0xC3 & 0x1F) << 6 | 0x29 = 0xE9.
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += 1 + extra;
        // Code points past sixteen bits become a surrogate pair; e.g. 0x1F600 gives 0xD83D then
        // 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (code >> 10));
            text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            text += static_cast<char16_t>(code);
        }
    }
    return text;
}

void putText(Bytes& out, const std::u16string& text)
{
    for (char16_t c : text)
        put16(out, c);
    put16(out, 0);
}

// One node: length, value length, type, key, value, children; the value and
// each child start on a four-byte boundary of the block.
Bytes node(const std::string& key, const Bytes& value, std::uint16_t valueLength,
           std::uint16_t type, const std::vector<Bytes>& children, std::size_t at)
{
    Bytes out;
    put16(out, 0); // length, filled in below
    put16(out, valueLength);
    put16(out, type);
    putText(out, utf16(key));
    // Padding counts from the node's place in the block, not from its own start, so one key can
    // need different padding at different offsets.
    while ((at + out.size()) % 4 != 0)
        out.push_back(0);
    out.insert(out.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        while ((at + out.size()) % 4 != 0)
            out.push_back(0);
        out.insert(out.end(), child.begin(), child.end());
    }
    // The length takes in the padding between the parts but none after the last child, which is
    // why callers round the next sibling's offset up themselves.
    out[0] = static_cast<unsigned char>(out.size() & 0xFF);
    out[1] = static_cast<unsigned char>(out.size() >> 8);
    return out;
}

Bytes fixedFileInfo(const VersionBlobInput& input)
{
    const auto& f = input.fileVersion;
    const auto& p = input.productVersion;
    Bytes out;
    put32(out, 0xFEEF04BD);             // signature
    put32(out, 0x00010000);             // structure version
    put32(out, (std::uint32_t(f[0]) << 16) | f[1]);
    put32(out, (std::uint32_t(f[2]) << 16) | f[3]);
    put32(out, (std::uint32_t(p[0]) << 16) | p[1]);
    put32(out, (std::uint32_t(p[2]) << 16) | p[3]);
    put32(out, 0x3F);                   // file flags mask
    put32(out, 0);                      // file flags
    put32(out, 0x00040004);             // VOS_NT_WINDOWS32
    put32(out, 1);                      // VFT_APP
    put32(out, 0);                      // subtype
    put32(out, 0);                      // date, high
    put32(out, 0);                      // date, low
    return out;
}

// Node offsets inside the block decide the padding, so children are built
// knowing where they will stand. All headers and keys below are of even
// length and start aligned, which lets the offsets be worked out in order.
std::size_t headerSize(const std::string& key, std::size_t at)
{
    // Six bytes of fields plus the key in UTF-16 with its terminator, padded to four;
    // VS_VERSION_INFO at 0 is 6 + 32 = 38, padded to 40.
    std::size_t size = 6 + 2 * (utf16(key).size() + 1);
    while ((at + size) % 4 != 0)
        ++size;
    return size;
}
}

std::vector<unsigned char> BuildVersionBlob(const VersionBlobInput& input)
{
    char tableName[9];
    std::snprintf(tableName, sizeof tableName, "%04x%04x", input.language, input.codePage);

    const Bytes fixed = fixedFileInfo(input);
    // The fixed part is 52 bytes, so the root's children start at 40 + 52 = 92, and
    // StringFileInfo's 36-byte header ends at 128, where the table begins.
    const std::size_t rootChildren = headerSize("VS_VERSION_INFO", 0) + fixed.size();

    const std::size_t stringFileInfoAt = rootChildren;
    const std::size_t tableAt = stringFileInfoAt + headerSize("StringFileInfo", stringFileInfoAt);
    std::size_t stringAt = tableAt + headerSize(tableName, tableAt);
    std::vector<Bytes> strings;
    for (const auto& [name, value] : input.strings) {
        while (stringAt % 4 != 0)
            ++stringAt;
        Bytes text;
        putText(text, utf16(value));
        // Counts UTF-16 characters including the terminator, so "1.0" gives 4.
        const auto characters = static_cast<std::uint16_t>(text.size() / 2);
        strings.push_back(node(name, text, characters, TextValue, {}, stringAt));
        stringAt += strings.back().size();
    }
    const Bytes table = node(tableName, {}, 0, TextValue, strings, tableAt);
    const Bytes stringFileInfo = node("StringFileInfo", {}, 0, TextValue, {table}, stringFileInfoAt);

    std::vector<Bytes> children{stringFileInfo};
    if (input.withTranslation) {
        std::size_t varFileInfoAt = stringFileInfoAt + stringFileInfo.size();
        while (varFileInfoAt % 4 != 0)
            ++varFileInfoAt;
        const std::size_t varAt = varFileInfoAt + headerSize("VarFileInfo", varFileInfoAt);
        Bytes translation;
        put16(translation, input.language);
        put16(translation, input.codePage);
        const Bytes var = node("Translation", translation, 4, BinaryValue, {}, varAt);
        children.push_back(node("VarFileInfo", {}, 0, TextValue, {var}, varFileInfoAt));
    }
    return node("VS_VERSION_INFO", fixed, static_cast<std::uint16_t>(fixed.size()), BinaryValue,
                children, 0);
}

std::array<std::uint16_t, 4> ParseVersionNumbers(const std::string& text)
{
    std::array<std::uint16_t, 4> numbers{};
    std::istringstream parts(text);
    std::string part;
    // At most four parts are read and missing ones stay zero; a part stoul rejects, such as the
    // empty one in "1..2", becomes 0, and larger numbers keep their low 16 bits, so "65537" gives
    // 1.
    for (std::size_t i = 0; i < numbers.size() && std::getline(parts, part, '.'); ++i) {
        try {
            numbers[i] = static_cast<std::uint16_t>(std::stoul(part));
        } catch (...) {
            numbers[i] = 0;
        }
    }
    return numbers;
}
