#include "Classify.h"

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

constexpr std::int64_t kSecond = 1000000000;

// The finest unit a stamp can hold, judged by its trailing zeros: file
// systems that keep whole seconds, microseconds or 100 ns leave them there.
std::int64_t precisionOf(std::int64_t ns) {
    for (std::int64_t unit : {kSecond, std::int64_t(1000000), std::int64_t(1000), std::int64_t(100), std::int64_t(10)})
        if (ns % unit == 0) return unit;
    return 1;
}

std::int64_t truncated(std::int64_t ns, std::int64_t unit) {
    std::int64_t q = ns / unit;
    if (ns % unit < 0) --q;
    return q * unit;
}

// Times compare at the coarser precision of the two stamps (a copy on a file
// system with whole seconds is not older than its source); they count as
// equal within two seconds with /FFT, and an offset of exactly one hour
// (within that tolerance) is ignored with /DST.
int compareTimes(std::int64_t source, std::int64_t dest, const Options& o) {
    const std::int64_t unit = std::max(precisionOf(source), precisionOf(dest));
    std::int64_t diff = truncated(source, unit) - truncated(dest, unit);
    std::int64_t tolerance = o.fatGranularity ? 2 * kSecond : 0;
    if (std::llabs(diff) <= tolerance) return 0;
    if (o.dstCompensation && std::llabs(std::llabs(diff) - 3600 * kSecond) <= tolerance) return 0;
    return diff > 0 ? 1 : -1;
}

}  // namespace

FileClass classifyFile(const FileInfo& source, const FileInfo& dest, const Options& o, bool sameLinkTarget) {
    if (!dest.exists) return FileClass::NewFile;
    if (dest.isDir) return FileClass::Mismatch;
    int cmp = compareTimes(source.mtimeNs, dest.mtimeNs, o);
    if (cmp > 0) return FileClass::Newer;
    if (cmp < 0) return FileClass::Older;
    if (isLinkItself(source) != isLinkItself(dest) || !sameLinkTarget) return FileClass::Changed;
    if (source.size != dest.size) return FileClass::Changed;
    if ((source.mode & 0777) != (dest.mode & 0777)) return FileClass::Tweaked;  // set-id bits travel only with the owner
    return FileClass::Same;
}

bool classIsCopied(FileClass c, const Options& o) {
    switch (c) {
        case FileClass::NewFile: return !o.excludeLonely;
        case FileClass::Newer: return !o.excludeNewer;
        case FileClass::Older: return !o.excludeOlder;
        case FileClass::Changed: return !o.excludeChanged;
        case FileClass::Same: return o.includeSame;
        case FileClass::Tweaked: return o.includeTweaked || o.includeSame;
        case FileClass::Mismatch: return false;
    }
    return false;
}

}  // namespace engine
