/*
 * Combines two checks: the source still has its listed size and time, and the copy exists with the
 * listed size and the same link kind.
 */
#include "MoveCheck.h"

namespace engine {

bool sourceMayGo(const FileInfo& listed, const FileInfo& sourceNow, const FileInfo& copy, bool isLink) {
    const bool sourceUnchanged = sourceNow.exists && sourceNow.size == listed.size && sourceNow.mtimeNs == listed.mtimeNs;
    const bool dataCopied = copy.exists && copy.size == listed.size && isLinkItself(copy) == isLink;
    return sourceUnchanged && dataCopied;
}

}  // namespace engine
