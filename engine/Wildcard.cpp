#include "Wildcard.h"

#include <locale.h>
#include <wctype.h>

#include <string>

namespace engine {
namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Every letter, not only ASCII, by the C library's Unicode tables.
char32_t fold(char32_t c) {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return utf8 ? char32_t(::towlower_l(wint_t(c), utf8)) : c;
}

// Iterative matcher with one back-tracking point for the last "*": linear in
// practice and never recursive, so no pattern can exhaust the stack.
template <class Text>
bool match(const Text& p, const Text& s) {
    std::size_t pi = 0, si = 0, starP = Text::npos, starS = 0;
    while (si < s.size()) {
        // A "*" in the pattern is always a wildcard, even against a "*" in the name.
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi] == '?' || fold(p[pi]) == fold(s[si]))) {
            ++pi;
            ++si;
        } else if (starP != Text::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The characters of a UTF-8 name; a byte that starts no valid sequence is a
// character of its own, so any name can be matched.
std::u32string characters(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 1;
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        bool valid = length == 1 ? byte < 0x80 : i + std::size_t(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : char32_t(0xDC00 | byte));  // an invalid byte stands for itself
        i += valid ? std::size_t(length) : 1;
    }
    return out;
}

bool matchText(std::string_view pattern, std::string_view name) {
    if (isAscii(pattern) && isAscii(name)) return match(pattern, name);
    return match(characters(pattern), characters(name));
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (matchText(pattern, name)) return true;
    // "name.*" also selects "name" without extension, as Windows does.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return matchText(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

}  // namespace engine
