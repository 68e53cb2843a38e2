/*
 * Converts between UTF-16 byte strings and UTF-8 text one code point at a time. utf16ToUtf8 builds
 * units in either byte order, joins surrogate pairs and encodes each result as UTF-8, while
 * utf8ToUtf16le decodes with nextUtf8 and writes little-endian units. Lone surrogates and
 * malformed UTF-8 become U+FFFD, so neither direction fails.
 */
#include "Utf16.h"

#include <cstdint>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Picks 1 to 4 bytes by range; e.g. U+00E9 is under 0x800, giving 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void appendUtf16le(std::string& out, char32_t c) {
    auto unit = [&out](std::uint16_t u) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    };
    if (c < 0x10000) {
        unit(std::uint16_t(c));
    } else {
        // Surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D then 0xDE00.
        c -= 0x10000;
        unit(std::uint16_t(0xD800 | (c >> 10)));
        unit(std::uint16_t(0xDC00 | (c & 0x3FF)));
    }
}

// The code point at "at" (moved past it); a malformed sequence counts as one
// replaced byte.
char32_t nextUtf8(const std::string& s, std::size_t& at) {
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    // A continuation byte (10xxxxxx) or a lead of 0xF8 and above gets length 0 and is replaced.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 1) return s[at++];
    if (length == 0 || at + std::size_t(length) > s.size()) {
        ++at;
        return kReplacement;
    }
    // Keeps the lead's payload bits: 0x1F for a two-byte lead, 0x0F for three, 0x07 for four.
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + std::size_t(i)) & 0xC0) != 0x80) {
            // Only the lead is consumed, so the byte that broke the sequence is decoded afresh on
            // the next call.
            ++at;
            return kReplacement;
        }
        c = (c << 6) | (byte(at + std::size_t(i)) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    at += std::size_t(length);
    // Overlong forms (0xC0 0x80 for U+0000), values past U+10FFFF and encoded surrogates are
    // consumed whole but replaced.
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    return c;
}

}  // namespace

std::string utf16ToUtf8(const std::string& bytes, bool bigEndian) {
    std::string out;
    auto unitAt = [&](std::size_t i) -> std::uint16_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? std::uint16_t(a << 8 | b) : std::uint16_t(b << 8 | a);
    };
    // A trailing odd byte is dropped, since each step needs two.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unitAt(i);
        // A high surrogate joins only an immediately following low one: 0xD83D, 0xDE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 && unitAt(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::string utf8ToUtf16le(const std::string& text) {
    std::string out;
    // Each input byte yields at most two output bytes (a four-byte sequence gives four), so this
    // is enough.
    out.reserve(text.size() * 2);
    for (std::size_t at = 0; at < text.size();) appendUtf16le(out, nextUtf8(text, at));
    return out;
}

}  // namespace engine
