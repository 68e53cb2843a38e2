#include "run/LineCutter.h"

#include <cstring>

namespace {
bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// A cut position that does not split a UTF-8 sequence, when one is near.
qsizetype cutPosition(QByteArrayView text, qsizetype maxLineLength)
{
    // The byte at the cut begins the next piece; a UTF-8 sequence is at most
    // four bytes long, so at most three continuation bytes are stepped over.
    qsizetype position = maxLineLength;
    for (int step = 0; step < 3 && position > 1 && isUtf8Continuation(text[position]); ++step)
        --position;
    return isUtf8Continuation(text[position]) ? maxLineLength : position;
}
}

LineBreak FindLineBreak(QByteArrayView text, qsizetype maxLineLength)
{
    const char* data = text.data();
    const qsizetype size = text.size();
    // Look for LF first and for CR only before it, so that a long run of
    // lines is scanned once, not once per line.
    const void* lf = size > 0 ? std::memchr(data, '\n', size_t(size)) : nullptr;
    const qsizetype lfAt = lf ? static_cast<const char*>(lf) - data : size;
    const void* cr = lfAt > 0 ? std::memchr(data, '\r', size_t(lfAt)) : nullptr;
    LineBreak found;
    if (cr) {
        const qsizetype at = static_cast<const char*>(cr) - data;
        found = {at, 1};
        if (at + 1 < size && data[at + 1] == '\n')
            found.breakLength = (at + 2 < size && data[at + 2] == '\r') ? 3 : 2;
    } else if (lf) {
        found = {lfAt, 1};
    }
    const bool tooLong = found.lineLength < 0 ? size > maxLineLength : found.lineLength > maxLineLength;
    if (maxLineLength > 0 && tooLong)
        return {cutPosition(text, maxLineLength), 0};
    return found;
}
