#include "support/ConsoleFrontEnd.h"

#include "support/FileHelpers.h"
#include "support/PathHelpers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Lines go to standard output at every event round, and at the latest when
// this much is waiting; to the store file in pieces of this size.
constexpr qsizetype echoBlockBytes = 1 << 20;
constexpr qsizetype storeBlockBytes = 1 << 20;
// Reading back: pieces small enough for a look at a few lines.
constexpr qsizetype scanPieceBytes = 4 << 10;
constexpr qsizetype copyPieceBytes = 1 << 20;
constexpr int chunkShift = 8; // 256 lines between two index entries
constexpr qsizetype chunkMask = (qsizetype(1) << chunkShift) - 1;
const QByteArray storedLineEnd = QByteArrayLiteral("\r\n");

// Appends a line and its end with one size change and plain copies: this runs
// for every line of the copy tool.
void appendLine(QByteArray& target, QByteArrayView line, QByteArrayView lineEnd)
{
    const qsizetype at = target.size();
    target.resize(at + line.size() + lineEnd.size());
    char* data = target.data() + at;
    // An empty line may have no data at all, and memcpy from null is undefined
    // even for no bytes.
    if (!line.isEmpty())
        std::memcpy(data, line.data(), size_t(line.size()));
    std::memcpy(data + line.size(), lineEnd.data(), size_t(lineEnd.size()));
}
}

ConsoleFrontEnd::ConsoleFrontEnd(bool echoOutput, const QString& storeDirectory)
    : m_echoOutput(echoOutput), m_storeDirectory(storeDirectory)
{
}

ConsoleFrontEnd::~ConsoleFrontEnd()
{
    echoPendingOutput();
}

ConsoleFrontEnd::ConsoleFrontEnd(ConsoleFrontEnd&&) = default;
ConsoleFrontEnd& ConsoleFrontEnd::operator=(ConsoleFrontEnd&&) = default;

void ConsoleFrontEnd::appendOutputLine(const QString& line)
{
    // Lines of the program itself are rare and shown at once.
    const QByteArray utf8 = line.toUtf8();
    for (QByteArrayView rest = utf8;;) {
        const qsizetype feed = rest.indexOf('\n');
        if (feed < 0) {
            appendOutputUtf8(rest);
            break;
        }
        appendOutputUtf8(rest.first(feed > 0 && rest[feed - 1] == '\r' ? feed - 1 : feed));
        rest = rest.sliced(feed + 1);
    }
    echoPendingOutput();
}

void ConsoleFrontEnd::appendOutputUtf8(QByteArrayView line)
{
    if (!m_fileTried)
        openStoreFile();
    if ((m_lineCount & chunkMask) == 0)
        m_chunkStarts.append(m_storedBytes);
    ++m_lineCount;
    appendLine(m_pending, line, storedLineEnd);
    m_storedBytes += line.size() + storedLineEnd.size();
    if (m_file && m_pending.size() >= storeBlockBytes)
        storePending();
    if (m_echoOutput) {
        appendLine(m_echo, line, "\n");
        if (m_echo.size() >= echoBlockBytes)
            echoPendingOutput();
    }
}

void ConsoleFrontEnd::openStoreFile()
{
    m_fileTried = true;
    const QString directory = m_storeDirectory.isEmpty() ? GetTempDirectory() : m_storeDirectory;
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

void ConsoleFrontEnd::storePending()
{
    if (!m_file || m_pending.isEmpty())
        return;
    if (!m_file->seek(m_fileBytes) || m_file->write(m_pending) != m_pending.size()) {
        moveStoreToMemory();
        return;
    }
    m_fileBytes += m_pending.size();
    m_pending.resize(0); // keeps the memory, unlike clear()
}

void ConsoleFrontEnd::moveStoreToMemory()
{
    QByteArray all(m_fileBytes, Qt::Uninitialized);
    if (!readStored(0, all.size(), all.data()))
        all.fill(' '); // unreadable: the line structure at least stays intact
    all.append(m_pending);
    m_pending = std::move(all);
    m_file.reset();
    m_fileBytes = 0;
}

void ConsoleFrontEnd::clearOutput()
{
    echoPendingOutput();
    m_pending.resize(0);
    if (m_file && !m_file->resize(0))
        m_file.reset();
    m_fileBytes = 0;
    m_storedBytes = 0;
    m_lineCount = 0;
    m_chunkStarts.clear();
}

qsizetype ConsoleFrontEnd::outputLineCount() const
{
    return m_lineCount;
}

QString ConsoleFrontEnd::outputLine(qsizetype index) const
{
    QByteArray utf8;
    copyOutputLineUtf8(index, utf8);
    return QString::fromUtf8(utf8);
}

void ConsoleFrontEnd::copyOutputLineUtf8(qsizetype index, QByteArray& target) const
{
    qint64 start = 0;
    qsizetype length = 0;
    lineRange(index, start, length);
    const qsizetype kept = target.size();
    target.resize(kept + length);
    if (!readStored(start, length, target.data() + kept))
        target.truncate(kept);
}

bool ConsoleFrontEnd::writeOutputLines(QIODevice& target) const
{
    if (m_file) {
        QByteArray piece(std::min<qint64>(copyPieceBytes, m_fileBytes), Qt::Uninitialized);
        for (qint64 done = 0; done < m_fileBytes; done += piece.size()) {
            piece.truncate(std::min<qint64>(piece.size(), m_fileBytes - done));
            if (!readStored(done, piece.size(), piece.data()) || target.write(piece) != piece.size())
                return false;
        }
    }
    return target.write(m_pending) == m_pending.size();
}

bool ConsoleFrontEnd::readStored(qint64 offset, qsizetype length, char* target) const
{
    if (offset < m_fileBytes) {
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

qint64 ConsoleFrontEnd::skipLines(qint64 offset, qsizetype lines) const
{
    QByteArray piece;
    while (lines > 0 && offset < m_storedBytes) {
        piece.resize(qsizetype(std::min<qint64>(scanPieceBytes, m_storedBytes - offset)));
        if (!readStored(offset, piece.size(), piece.data()))
            return m_storedBytes;
        qsizetype at = 0;
        while (lines > 0) {
            const void* feed = std::memchr(piece.constData() + at, '\n', size_t(piece.size() - at));
            if (!feed)
                break;
            at = static_cast<const char*>(feed) - piece.constData() + 1;
            --lines;
        }
        offset += lines > 0 ? piece.size() : at;
    }
    return offset;
}

void ConsoleFrontEnd::lineRange(qsizetype index, qint64& start, qsizetype& length) const
{
    start = 0;
    length = 0;
    if (index < 0 || index >= m_lineCount)
        return;
    start = skipLines(m_chunkStarts.at(index >> chunkShift), index & chunkMask);
    length = qsizetype(std::max<qint64>(0, skipLines(start, 1) - start - storedLineEnd.size()));
}

void ConsoleFrontEnd::echoPendingOutput()
{
    if (m_echo.isEmpty())
        return;
    std::fwrite(m_echo.constData(), 1, size_t(m_echo.size()), stdout);
    // A scheduler's log shows the lines while the copy tool runs.
    std::fflush(stdout);
    m_echo.resize(0);
}

void ConsoleFrontEnd::setStatusText(const QString&)
{
    // A scheduler's log only wants the copy tool's lines; flushing here keeps
    // them in order with what the program writes to standard error.
    echoPendingOutput();
    std::fflush(stdout);
}

void ConsoleFrontEnd::processEvents()
{
    echoPendingOutput();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void ConsoleFrontEnd::showMessage(const QString& text, const QString& caption)
{
    echoPendingOutput();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

int ConsoleFrontEnd::askQuestion(const QString& text, const QString& caption, int)
{
    showMessage(text, caption);
    return IDNO;
}

bool ConsoleFrontEnd::openExternally(const QString& target)
{
    // The target is one argument of the opener, never a shell command line.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {target});
}
