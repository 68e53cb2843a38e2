#include "ui/LogView.h"

#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>

LogView::LogView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LogView::appendLine(const QString& line)
{
    m_lines.append(line);
    appendPlainText(line);
}

void LogView::appendUtf8Line(QByteArrayView line)
{
    appendLine(QString::fromUtf8(line));
}

void LogView::clearLines()
{
    m_lines.clear();
    clear();
}

qsizetype LogView::lineCount() const
{
    return m_lines.size();
}

QString LogView::line(qsizetype index) const
{
    return m_lines.at(index);
}

void LogView::copyLineUtf8(qsizetype index, QByteArray& target) const
{
    target += m_lines.at(index).toUtf8();
}

bool LogView::writeLines(QIODevice& target) const
{
    for (const QString& line : m_lines) {
        const QByteArray bytes = line.toUtf8() + "\r\n";
        if (target.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

void LogView::setContent(const QString& text)
{
    clearLines();
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (normalized.endsWith(QLatin1Char('\n')))
        normalized.chop(1);
    if (!text.isEmpty())
        for (const QString& line : normalized.split(QLatin1Char('\n')))
            appendLine(line);
}

void LogView::selectRange(qsizetype start, qsizetype length)
{
    // The document separates lines by one character, the searched text by two.
    qsizetype line = 0;
    qsizetype lineStart = 0;
    while (line < m_lines.size() && lineStart + m_lines.at(line).size() + 2 <= start) {
        lineStart += m_lines.at(line).size() + 2;
        ++line;
    }
    const QTextBlock block = document()->findBlockByNumber(int(line));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + int(start - lineStart));
    cursor.setPosition(cursor.position() + int(length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}
