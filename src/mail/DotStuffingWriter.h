#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

// The DATA stream of SMTP (RFC 5321 4.5.2): a line that starts with "." gets
// a second one, so no line of the mail can end the transfer early. The
// stuffed bytes go to `sink`; a false from it fails the write. `written()`
// counts the bytes of the mail itself, before stuffing; bytesWritten()
// reports them as they go.
class DotStuffingWriter : public QIODevice {
public:
    explicit DotStuffingWriter(std::function<bool(const QByteArray&)> sink);

    qint64 written() const { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::function<bool(const QByteArray&)> m_sink;
    bool m_lineStart = true;
    qint64 m_written = 0;
};
