#include "support/ConsoleFrontEnd.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstring>

namespace {
// Lines go to standard output at every event round, and at the latest when
// this much is waiting.
constexpr qsizetype echoBlockBytes = 1 << 20;
}

ConsoleFrontEnd::ConsoleFrontEnd(bool echoOutput, const QString& storeDirectory)
    : m_echoOutput(echoOutput), m_store(storeDirectory)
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
    m_store.append(line);
    if (!m_echoOutput)
        return;
    // One size change and plain copies: this runs for every line of the copy
    // tool.
    const qsizetype at = m_echo.size();
    m_echo.resize(at + line.size() + 1);
    if (!line.isEmpty())
        std::memcpy(m_echo.data() + at, line.data(), size_t(line.size()));
    m_echo[at + line.size()] = '\n';
    if (m_echo.size() >= echoBlockBytes)
        echoPendingOutput();
}

void ConsoleFrontEnd::clearOutput()
{
    echoPendingOutput();
    m_store.clear();
}

qsizetype ConsoleFrontEnd::outputLineCount() const
{
    return m_store.lineCount();
}

QString ConsoleFrontEnd::outputLine(qsizetype index) const
{
    QByteArray utf8;
    m_store.copyLine(index, utf8);
    return QString::fromUtf8(utf8);
}

void ConsoleFrontEnd::copyOutputLineUtf8(qsizetype index, QByteArray& target) const
{
    m_store.copyLine(index, target);
}

bool ConsoleFrontEnd::writeOutputLines(QIODevice& target, qsizetype firstLine) const
{
    return m_store.writeTo(target, firstLine);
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
