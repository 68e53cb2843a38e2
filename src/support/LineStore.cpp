/*
 * Keeps appended lines as one byte stream, each followed by CR LF, in the buffer m_pending. Once a
 * temporary file is open, the buffer moves to it in blocks of about 1 MiB; if no file can be
 * opened or a write fails, the whole stream stays in memory. The file is tried once, at the first
 * append. m_chunkStarts records the offset of every 256th line, and skipLines reaches the lines in
 * between by counting line feeds. Every lookup and copy goes through read(), which joins the first
 * m_fileBytes bytes from the file with the rest from m_pending.
 */
#include "support/LineStore.h"

#include "support/FileHelpers.h"
#include "support/PathHelpers.h"

#include <QIODevice>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>

namespace {
// To the file in pieces of this size.
constexpr qsizetype storeBlockBytes = 1 << 20;
// Reading back: pieces small enough for a look at a few lines, and large
// ones for copying everything.
constexpr qsizetype scanPieceBytes = 4 << 10;
constexpr qsizetype copyPieceBytes = 1 << 20;
constexpr int chunkShift = 8; // 256 lines between two index entries
constexpr qsizetype chunkMask = (qsizetype(1) << chunkShift) - 1;
constexpr QByteArrayView lineEnd = "\r\n";
}

LineStore::LineStore(const QString& directory)
    : m_directory(directory)
{
}

LineStore::~LineStore() = default;
LineStore::LineStore(LineStore&&) noexcept = default;
LineStore& LineStore::operator=(LineStore&&) noexcept = default;

void LineStore::append(QByteArrayView line)
{
    if (!m_fileTried)
        openFile();
    if ((m_lineCount & chunkMask) == 0)
        m_chunkStarts.append(m_storedBytes);
    ++m_lineCount;
    // One size change and plain copies: this runs for every line of the copy
    // tool.
    const qsizetype at = m_pending.size();
    m_pending.resize(at + line.size() + lineEnd.size());
    char* data = m_pending.data() + at;
    // An empty line may have no data at all, and memcpy from null is
    // undefined even for no bytes.
    if (!line.isEmpty())
        std::memcpy(data, line.data(), size_t(line.size()));
    std::memcpy(data + line.size(), lineEnd.data(), size_t(lineEnd.size()));
    m_storedBytes += line.size() + lineEnd.size();
    // With a file, the buffer is stored once it reaches a block, so it holds less than a block
    // plus the latest line; without a file it just keeps growing.
    if (m_file && m_pending.size() >= storeBlockBytes)
        storePending();
}

void LineStore::openFile()
{
    // Set first so that a failed attempt is not repeated on every append; clear() leaves it set.
    m_fileTried = true;
    const QString directory = m_directory.isEmpty() ? GetTempDirectory() : m_directory;
    if (directory.isEmpty())
        return;
    // Where the system allows it the file never gets a name, so nothing is
    // left behind even when the program is killed.
    auto file = std::make_unique<QTemporaryFile>(AddTrailingBackslash(directory)
                                                 + QStringLiteral("TralvisyncAusgabe-XXXXXX.tmp"));
    if (!file->open())
        return;
    m_file = std::move(file);
    m_pending.reserve(storeBlockBytes + (64 << 10));
}

void LineStore::storePending()
{
    // read() moves the file position, so each write first seeks back to the end of the stored
    // part.
    if (!m_file->seek(m_fileBytes) || m_file->write(m_pending) != m_pending.size()) {
        moveToMemory();
        return;
    }
    m_fileBytes += m_pending.size();
    m_pending.resize(0); // keeps the memory, unlike clear()
}

void LineStore::moveToMemory()
{
    // Rebuilds the stream in memory, file part first, then what was pending; the byte order stays
    // the same, so the index offsets still hold.
    QByteArray all(m_fileBytes, Qt::Uninitialized);
    if (!read(0, all.size(), all.data()))
        all.fill(' '); // unreadable: the line structure at least stays intact
    all.append(m_pending);
    m_pending = std::move(all);
    m_file.reset();
    m_fileBytes = 0;
}

void LineStore::clear()
{
    m_pending.resize(0);
    // If the file cannot be truncated, it is dropped and later lines stay in memory.
    if (m_file && !m_file->resize(0))
        m_file.reset();
    m_fileBytes = 0;
    m_storedBytes = 0;
    m_lineCount = 0;
    m_chunkStarts.clear();
}

qint64 LineStore::lineStart(qsizetype index) const
{
    if (index < 0)
        return 0;
    if (index >= m_lineCount)
        return m_storedBytes;
    return skipLines(m_chunkStarts.at(index >> chunkShift), index & chunkMask);
}

qsizetype LineStore::lineAtOffset(qint64 offset) const
{
    if (offset < 0)
        return 0;
    if (offset >= m_storedBytes)
        return m_lineCount;
    // upper_bound finds the first entry beyond the offset, and the entry before it is the last
    // indexed start at or below the offset; entry 0 is offset 0, so it always exists here.
    const auto chunk = std::upper_bound(m_chunkStarts.begin(), m_chunkStarts.end(), offset) - 1;
    QByteArray before(qsizetype(offset - *chunk), Qt::Uninitialized);
    if (!read(*chunk, before.size(), before.data()))
        return m_lineCount;
    return ((chunk - m_chunkStarts.begin()) << chunkShift) + before.count('\n');
}

QByteArray LineStore::lines(qsizetype first, qsizetype count) const
{
    const qint64 start = lineStart(first);
    const qint64 end = skipLines(start, std::max<qsizetype>(count, 0));
    QByteArray bytes(qsizetype(end - start), Qt::Uninitialized);
    if (!read(start, bytes.size(), bytes.data()))
        return {};
    return bytes;
}

void LineStore::copyLine(qsizetype index, QByteArray& target) const
{
    if (index < 0 || index >= m_lineCount)
        return;
    const qint64 start = lineStart(index);
    // The length is the next line's start minus the two line-end bytes, never below zero.
    const qsizetype length = qsizetype(std::max<qint64>(0, skipLines(start, 1) - start - lineEnd.size()));
    const qsizetype kept = target.size();
    target.resize(kept + length);
    // A failed read takes back the room made for it.
    if (!read(start, length, target.data() + kept))
        target.truncate(kept);
}

bool LineStore::read(qint64 offset, qsizetype length, char* target) const
{
    if (offset < 0 || length < 0 || offset + length > m_storedBytes)
        return false;
    if (offset < m_fileBytes) {
        // With 1000 bytes in the file, offset 990 and length 30 take 10 bytes from the file and 20
        // from the start of m_pending.
        const qsizetype fromFile = qsizetype(std::min<qint64>(length, m_fileBytes - offset));
        if (!m_file->seek(offset) || m_file->read(target, fromFile) != fromFile)
            return false;
        offset += fromFile;
        length -= fromFile;
        target += fromFile;
    }
    if (length > 0)
        std::memcpy(target, m_pending.constData() + (offset - m_fileBytes), size_t(length));
    return true;
}

bool LineStore::writeTo(QIODevice& target, qsizetype firstLine) const
{
    QByteArray piece;
    for (qint64 done = lineStart(firstLine); done < m_storedBytes; done += piece.size()) {
        piece.resize(qsizetype(std::min<qint64>(copyPieceBytes, m_storedBytes - done)));
        if (!read(done, piece.size(), piece.data()) || target.write(piece) != piece.size())
            return false;
    }
    return true;
}

qint64 LineStore::skipLines(qint64 offset, qsizetype lines) const
{
    QByteArray piece;
    while (lines > 0 && offset < m_storedBytes) {
        piece.resize(qsizetype(std::min<qint64>(scanPieceBytes, m_storedBytes - offset)));
        if (!read(offset, piece.size(), piece.data()))
            return m_storedBytes;
        qsizetype at = 0;
        while (lines > 0) {
            const void* feed = std::memchr(piece.constData() + at, '\n', size_t(piece.size() - at));
            if (!feed)
                break;
            at = static_cast<const char*>(feed) - piece.constData() + 1;
            --lines;
        }
        // If the piece ran out before enough line feeds were found, the whole piece is passed;
        // otherwise the offset stops just after the last feed it needed, which is a line start.
        offset += lines > 0 ? piece.size() : at;
    }
    return offset;
}
