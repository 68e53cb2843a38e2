#include "Wildcard.h"

namespace engine {
namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Iterative matcher with one back-tracking point for the last "*": linear in
// practice and never recursive, so no pattern can exhaust the stack.
bool match(std::string_view p, std::string_view s) {
    std::size_t pi = 0, si = 0, starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        // A "*" in the pattern is always a wildcard, even against a "*" in the name.
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi] == '?' || fold(p[pi]) == fold(s[si]))) {
            ++pi;
            ++si;
        } else if (starP != std::string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (match(pattern, name)) return true;
    // "name.*" also selects "name" without extension, as Windows does.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return match(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

}  // namespace engine
