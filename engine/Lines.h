#pragma once
// The shape of the engine's output lines: directory lines, file lines (shaped
// by /NC /NS /BYTES /TS /FP), error lines, and the header and summary blocks.

#include <cstdint>
#include <string>

#include "Counters.h"
#include "Options.h"
#include "Texts.h"

namespace engine {

std::string formatSize(std::int64_t bytes, bool exactBytes);
std::string formatClock(std::int64_t epochSeconds, Language language);  // "Mon Mar 15 12:00:00 2011"
std::string formatTimestamp(std::int64_t epochNs);                     // "2011/03/15 12:00:00"

std::string dirLine(const Options& o, const std::string& cls, std::int64_t count, const std::string& path);
std::string fileLine(const Options& o, const std::string& cls, std::int64_t size, std::int64_t mtimeNs,
                     const std::string& name, const std::string& fullPath);
// Two lines: "<time> ERROR n (0x...) <action> <path>" and the system's message.
std::string errorLines(const Texts& t, int error, const std::string& action, const std::string& path);

std::string headerBlock(const Options& o, const Texts& t, Language language, std::int64_t startSeconds);
std::string summaryBlock(const Counters& c, const Texts& t, Language language, bool exactBytes,
                         double elapsedSeconds, std::int64_t endSeconds);

// "Versions : 12 files, 3456 bytes in <run folder>", aligned with the summary's labels.
std::string versionsLine(const Counters& c, const Texts& t);

// A name or path as it may stand in a line: every control character (a line
// break or tab among them, C1 controls in UTF-8 too) becomes "?", so that no
// name can split a line or forge one.
std::string printable(const std::string& text);

// Right- and left-justifies in a field of a width counted in characters, not bytes.
std::string padLeft(const std::string& text, std::size_t width);
std::string padRight(const std::string& text, std::size_t width);

}  // namespace engine
