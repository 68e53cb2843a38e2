#include "run/LineCutter.h"

#include <algorithm>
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

qsizetype LineCutter::nextPositionOf(char byte, qsizetype& known) const
{
    if (known < m_position) {
        const char* data = m_text.data();
        const qsizetype left = m_text.size() - m_position;
        const void* found = left > 0 ? std::memchr(data + m_position, byte, size_t(left)) : nullptr;
        known = found ? static_cast<const char*>(found) - data : m_text.size();
    }
    return known;
}

LineBreak LineCutter::next()
{
    const QByteArrayView rest = m_text.sliced(m_position);
    const qsizetype at = std::min(nextPositionOf('\r', m_nextCr), nextPositionOf('\n', m_nextLf)) - m_position;
    LineBreak found;
    if (at < rest.size()) {
        found = {at, 1};
        if (rest[at] == '\r' && at + 1 < rest.size() && rest[at + 1] == '\n')
            found.breakLength = (at + 2 < rest.size() && rest[at + 2] == '\r') ? 3 : 2;
    }
    const bool tooLong = found.lineLength < 0 ? rest.size() > m_maxLineLength : found.lineLength > m_maxLineLength;
    if (m_maxLineLength > 0 && tooLong)
        found = {cutPosition(rest, m_maxLineLength), 0};
    if (found.lineLength >= 0)
        m_position += found.lineLength + found.breakLength;
    return found;
}
