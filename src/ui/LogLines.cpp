#include "ui/LogLines.h"

#include "support/TextCodec.h"
#include "support/TextFileLines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {
constexpr int chunkShift = 8; // 256 lines between two chunk positions
constexpr qsizetype lineEndLength = 2;
constexpr qsizetype tabWidth = 8;
// A search reads the stored lines in pieces of this size.
constexpr qsizetype searchPieceBytes = 1 << 20;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// UTF-16 code units of valid UTF-8 bytes: one per sequence, two for a
// sequence of four bytes (a character outside the basic plane).
qint64 characterLength(QByteArrayView utf8)
{
    if (IsAscii(utf8))
        return utf8.size();
    qint64 units = 0;
    for (const char byte : utf8)
        units += (isContinuation(byte) ? 0 : 1) + (static_cast<unsigned char>(byte) >= 0xF0 ? 1 : 0);
    return units;
}

// A line's characters, and the same with every tab counted as a whole tab
// stop: an upper bound of its width. One pass over an ASCII line, as most
// lines are, sixteen bytes at a time where SSE2 is there: this runs over
// every byte a copy tool prints.
struct LineMeasure {
    qint64 characters;
    qsizetype widthBound;
};

LineMeasure measure(QByteArrayView utf8)
{
    const char* data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype tabs = 0;
    unsigned any = 0;
    qsizetype i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i tab = _mm_set1_epi8('\t');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // Tabs are rare; a popcount without the processor's instruction is not free.
        if (const auto tabBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab))); tabBits != 0)
            tabs += std::popcount(tabBits);
        any |= unsigned(_mm_movemask_epi8(bytes)) << 8;
    }
#endif
    for (; i < size; ++i) {
        tabs += data[i] == '\t';
        any |= static_cast<unsigned char>(data[i]);
    }
    const qint64 characters = any < 0x80 ? size : characterLength(utf8);
    return {characters, qsizetype(characters) + (tabWidth - 1) * tabs};
}

// Bytes of the first `units` UTF-16 code units of `utf8`; a position inside
// a character outside the basic plane moves behind it.
qsizetype byteLength(QByteArrayView utf8, qint64 units)
{
    qsizetype at = 0;
    while (units > 0 && at < utf8.size()) {
        units -= static_cast<unsigned char>(utf8[at]) >= 0xF0 ? 2 : 1;
        ++at;
        while (at < utf8.size() && isContinuation(utf8[at]))
            ++at;
    }
    return at;
}

char foldAscii(char byte)
{
    return byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte;
}

// Horspool's search over the folded bytes: the letters a to z are single
// bytes in UTF-8 and never part of a longer sequence, so folding bytes folds
// exactly those letters.
qsizetype findFoldedBytewise(QByteArrayView text, qsizetype from, const QByteArray& needle)
{
    const qsizetype n = needle.size();
    std::array<qsizetype, 256> shift;
    shift.fill(n);
    for (qsizetype i = 0; i + 1 < n; ++i)
        shift[static_cast<unsigned char>(needle[i])] = n - 1 - i;
    const char* data = text.data();
    for (qsizetype at = from; at + n <= text.size();) {
        qsizetype j = n - 1;
        while (foldAscii(data[at + j]) == needle[j]) {
            if (j == 0)
                return at;
            --j;
        }
        at += shift[static_cast<unsigned char>(foldAscii(data[at + n - 1]))];
    }
    return -1;
}

#if defined(__SSE2__) || defined(_M_X64)
// Sixteen bytes with a to z folded: the bytes are moved so that 'a'..'z'
// become the 26 smallest signed values, those are found with one signed
// comparison, and 0x20 is taken from them.
__m128i fold16(__m128i bytes)
{
    const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(char(0x80 - 'a')));
    const __m128i isLower = _mm_cmplt_epi8(moved, _mm_set1_epi8(char(0x80 + 26)));
    return _mm_sub_epi8(bytes, _mm_and_si128(isLower, _mm_set1_epi8(0x20)));
}

// Sixteen starting places at a time: those whose first and last bytes match
// the needle's are compared in full (a search over the whole output of a big
// run stays well within a blink); the rest goes byte by byte.
qsizetype findFolded(QByteArrayView text, qsizetype from, const QByteArray& needle)
{
    const qsizetype n = needle.size();
    const char* data = text.data();
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    qsizetype at = from;
    for (; at + n - 1 + 16 <= text.size(); at += 16) {
        const __m128i starts = fold16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
        const __m128i ends = fold16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + n - 1)));
        auto candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
        for (; candidates != 0; candidates &= candidates - 1) {
            const qsizetype candidate = at + std::countr_zero(candidates);
            qsizetype j = 1;
            while (j < n - 1 && foldAscii(data[candidate + j]) == needle[j])
                ++j;
            if (j >= n - 1)
                return candidate;
        }
    }
    return findFoldedBytewise(text, at, needle);
}
#else
qsizetype findFolded(QByteArrayView text, qsizetype from, const QByteArray& needle)
{
    return findFoldedBytewise(text, from, needle);
}
#endif
}

void LogLines::append(QByteArrayView utf8Line)
{
    if ((count() & ((qsizetype(1) << chunkShift) - 1)) == 0)
        m_chunkPositions.append(m_characterCount);
    m_store.append(utf8Line);
    const LineMeasure line = measure(utf8Line);
    m_characterCount += line.characters + lineEndLength;
    m_widestLine = std::max(m_widestLine, line.widthBound);
}

void LogLines::assign(QByteArrayView text)
{
    clear();
    ForEachLine(text, [this](QByteArrayView line) { append(line); });
}

void LogLines::clear()
{
    m_store.clear();
    m_chunkPositions.clear();
    m_characterCount = 0;
    m_widestLine = 0;
}

QByteArray LogLines::utf8(qsizetype index) const
{
    QByteArray line;
    m_store.copyLine(index, line);
    return line;
}

QStringList LogLines::texts(qsizetype first, qsizetype count) const
{
    const QByteArray block = m_store.lines(first, count);
    QStringList lines;
    for (QByteArrayView rest = block; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        lines.append(QString::fromUtf8(rest.first(end - 1)));
        rest = rest.sliced(end + 1);
    }
    return lines;
}

qint64 LogLines::characterPosition(qsizetype index) const
{
    if (index >= count())
        return m_characterCount;
    const qsizetype chunkFirst = (index >> chunkShift) << chunkShift;
    // The lines before `index` in its chunk, with their CR LF: two characters each.
    return m_chunkPositions.at(index >> chunkShift) + characterLength(m_store.lines(chunkFirst, index - chunkFirst));
}

qsizetype LogLines::lineAt(qint64 position) const
{
    if (position < 0)
        return 0;
    if (position >= m_characterCount)
        return count();
    const auto chunk = std::upper_bound(m_chunkPositions.begin(), m_chunkPositions.end(), position) - 1;
    qsizetype line = (chunk - m_chunkPositions.begin()) << chunkShift;
    const QByteArray block = m_store.lines(line, qsizetype(1) << chunkShift);
    qint64 start = *chunk;
    for (QByteArrayView rest = block; !rest.isEmpty(); ++line) {
        const qsizetype end = rest.indexOf('\n') + 1;
        start += characterLength(rest.first(end));
        if (start > position)
            return line;
        rest = rest.sliced(end);
    }
    return count();
}

qint64 LogLines::byteOffsetOf(qint64 position) const
{
    const qsizetype line = lineAt(position);
    if (line >= count())
        return m_store.byteCount();
    const QByteArray withEnd = m_store.lines(line, 1);
    return m_store.lineStart(line) + byteLength(withEnd, position - characterPosition(line));
}

qint64 LogLines::positionOfByte(qint64 offset) const
{
    const qsizetype line = m_store.lineAtOffset(offset);
    const qint64 lineStart = m_store.lineStart(line);
    QByteArray before(qsizetype(offset - lineStart), Qt::Uninitialized);
    m_store.read(lineStart, before.size(), before.data());
    return characterPosition(line) + characterLength(before);
}

qint64 LogLines::find(const QString& needle, qint64 from) const
{
    QByteArray folded = needle.toUtf8();
    if (folded.isEmpty())
        return -1;
    std::transform(folded.begin(), folded.end(), folded.begin(), foldAscii);
    // The stored bytes piece by piece; each piece reaches far enough into the
    // next that a hit beginning in it is found whole.
    const qint64 total = m_store.byteCount();
    QByteArray piece;
    for (qint64 at = byteOffsetOf(std::max<qint64>(from, 0)); at < total; at += searchPieceBytes) {
        piece.resize(qsizetype(std::min<qint64>(searchPieceBytes + folded.size() - 1, total - at)));
        if (!m_store.read(at, piece.size(), piece.data()))
            return -1;
        if (const qsizetype hit = findFolded(piece, 0, folded); hit >= 0)
            return positionOfByte(at + hit);
    }
    return -1;
}
