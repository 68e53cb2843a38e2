#include "support/ConsoleFrontEnd.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

void ConsoleFrontEnd::appendOutputLine(const QString& line)
{
    m_lines.append(line.toUtf8());
    if (m_echoOutput) {
        const QByteArray& bytes = m_lines.constLast();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
    }
}

void ConsoleFrontEnd::clearOutput()
{
    m_lines.clear();
}

qsizetype ConsoleFrontEnd::outputLineCount() const
{
    return m_lines.size();
}

QString ConsoleFrontEnd::outputLine(qsizetype index) const
{
    return QString::fromUtf8(m_lines.at(index));
}

void ConsoleFrontEnd::setStatusText(const QString&)
{
    // A scheduler's log only wants the copy tool's lines; flushing here keeps
    // them in order with what the program writes to standard error.
    std::fflush(stdout);
}

void ConsoleFrontEnd::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void ConsoleFrontEnd::showMessage(const QString& text, const QString& caption)
{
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
