/*
 * Stuffs each write and passes it to the sink at once, with no buffering between calls.
 */
#include "mail/DotStuffingWriter.h"

DotStuffingWriter::DotStuffingWriter(std::function<bool(const QByteArray&)> sink) : m_sink(std::move(sink))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 DotStuffingWriter::writeData(const char* data, qint64 size)
{
    QByteArray stuffed;
    stuffed.reserve(size + size / 64 + 1);
    for (qint64 i = 0; i < size; ++i) {
        if (m_lineStart && data[i] == '.')
            stuffed += '.';
        stuffed += data[i];
        // m_lineStart carries across calls, so a dot that opens the next write after a newline is
        // still doubled.
        m_lineStart = data[i] == '\n';
    }
    if (!m_sink(stuffed))
        return -1;
    // The caller's size, not the stuffed size, is counted and returned, as QIODevice expects.
    m_written += size;
    Q_EMIT bytesWritten(size);
    return size;
}
