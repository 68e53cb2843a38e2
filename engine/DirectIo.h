#pragma once
// /J: unbuffered copies. Both files are switched to O_DIRECT, so the data
// passes by the page cache (a large copy does not push everything else out
// of memory). O_DIRECT wants reads and writes of whole aligned blocks: the
// last piece of a file, shorter than a block, is written with the flag
// cleared again. A file system that refuses O_DIRECT is noted once for the
// run and its files are copied buffered.

#include <cstddef>

namespace engine {

constexpr std::size_t kDirectAlign = 4096;

// True when both files now bypass the cache; false (and both buffered) when
// either refuses.
bool enableDirectIo(int in, int out);
void disableDirectIo(int fd);

// True once a file system refused O_DIRECT; the walk names it in one line at
// the end of the run and clears it.
bool takeDirectIoRefused();

}  // namespace engine
