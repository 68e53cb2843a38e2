#include "support/ConsoleFrontEnd.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {
// Lines added between two event rounds go to standard output together, and
// at the latest when this much is waiting.
constexpr qsizetype echoBlockBytes = 1 << 20;
constexpr qsizetype storeBlockBytes = 4 << 20;
constexpr int offsetBits = 40;
constexpr qsizetype offsetMask = (qsizetype(1) << offsetBits) - 1;
}

ConsoleFrontEnd::~ConsoleFrontEnd()
{
    echoPendingOutput();
}

void ConsoleFrontEnd::appendOutputLine(const QString& line)
{
    // Lines of the program itself are rare and shown at once.
    appendOutputUtf8(line.toUtf8());
    echoPendingOutput();
}

void ConsoleFrontEnd::appendOutputUtf8(QByteArrayView line)
{
    const qsizetype bytes = line.size() + 1;
    if (m_blocks.isEmpty() || m_blocks.constLast().size() + bytes > m_blocks.constLast().capacity()) {
        m_blocks.emplaceBack();
        m_blocks.last().reserve(std::max(storeBlockBytes, bytes));
    }
    QByteArray& block = m_blocks.last();
    m_lineStarts.append(((m_blocks.size() - 1) << offsetBits) | block.size());
    block.append(line);
    block.append('\n');
    m_pendingBytes += bytes;
    if (m_pendingBytes >= echoBlockBytes)
        echoPendingOutput();
}

void ConsoleFrontEnd::clearOutput()
{
    echoPendingOutput();
    m_blocks.clear();
    m_lineStarts.clear();
    m_echoedBlock = 0;
    m_echoedBytes = 0;
}

qsizetype ConsoleFrontEnd::outputLineCount() const
{
    return m_lineStarts.size();
}

QString ConsoleFrontEnd::outputLine(qsizetype index) const
{
    return QString::fromUtf8(lineUtf8(index));
}

void ConsoleFrontEnd::copyOutputLineUtf8(qsizetype index, QByteArray& target) const
{
    target.append(lineUtf8(index));
}

QByteArrayView ConsoleFrontEnd::lineUtf8(qsizetype index) const
{
    const qsizetype start = m_lineStarts.at(index);
    const qsizetype blockIndex = start >> offsetBits;
    const QByteArray& block = m_blocks.at(blockIndex);
    const qsizetype next = index + 1 < m_lineStarts.size() ? m_lineStarts.at(index + 1) : -1;
    const qsizetype end = (next >> offsetBits) == blockIndex ? (next & offsetMask) : block.size();
    return QByteArrayView(block).sliced(start & offsetMask, end - (start & offsetMask) - 1);
}

void ConsoleFrontEnd::echoPendingOutput()
{
    for (; m_echoedBlock < m_blocks.size(); ++m_echoedBlock, m_echoedBytes = 0) {
        const QByteArray& block = m_blocks.at(m_echoedBlock);
        if (m_echoOutput && m_echoedBytes < block.size())
            std::fwrite(block.constData() + m_echoedBytes, 1, size_t(block.size() - m_echoedBytes), stdout);
        if (m_echoedBlock + 1 == m_blocks.size()) {
            m_echoedBytes = block.size();
            break;
        }
    }
    // A scheduler's log shows the lines while the copy tool runs.
    if (m_echoOutput && m_pendingBytes > 0)
        std::fflush(stdout);
    m_pendingBytes = 0;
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
