#pragma once
// Name patterns of the file list, /IF, /XF and /XD: "*" and "?" as on Windows,
// "?" one character of a UTF-8 name (not one byte), every letter compared
// without regard to case, "*.*" (and any pattern ending in
// ".*") also matching a name without a dot.

#include <string_view>

namespace engine {

bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace engine
