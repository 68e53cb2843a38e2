#pragma once
// UTF-16 beside the engine's UTF-8: job files written on Windows are read
// from it, and /UNILOG writes the log in it (little-endian, as Windows does).
// Bytes that are not valid UTF-8 become U+FFFD, so every name can be written.

#include <string>

namespace engine {

std::string utf16ToUtf8(const std::string& bytes, bool bigEndian);
std::string utf8ToUtf16le(const std::string& text);

}  // namespace engine
