#pragma once
// How the data of one file moves: in what pieces, whether the kernel may copy
// it itself (copy_file_range may share blocks or copy on the server; /NOCLONE
// and /NOOFFLOAD forbid that), and how fast (/IPG, /IoRate, /IoMaxSize, for
// files from the size of /Threshold on).
//
// /IoRate is one limit for the whole run: the copy threads of /MT share it.

#include <cstddef>
#include <cstdint>

#include "Options.h"

namespace engine {

// The blocks after which /IPG pauses.
constexpr std::size_t kGapBlock = 64u << 10;

struct Pace {
    bool kernelCopy = true;
    std::size_t maxChunk = 0;  // 0: the copy's own size
    bool throttled = false;    // afterBlock must be called after every piece
};

Pace paceFor(const Options& o, std::int64_t fileSize);

// Waits as /IPG and /IoRate ask once "bytes" have moved; false when a stop
// was requested meanwhile.
bool afterBlock(const Options& o, std::size_t bytes);

}  // namespace engine
