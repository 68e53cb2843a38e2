#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The lines of a log view, kept as the log file holds them: UTF-8, every line
// followed by CR LF, in one block, with the start of each line. A million
// lines of copy tool output then cost little more than their bytes, the
// report log is written in one piece, and a search runs over the block
// itself.
//
// Positions in the text count characters (UTF-16 code units, as QString
// does) from 0, in the text of all lines each followed by CR LF.
class LogLines {
public:
    void append(QByteArrayView utf8Line);
    // Replaces the lines by those of `text`: lines end at LF, a CR right
    // before it belongs to the break, and a break at the very end opens no
    // further line. Text whose breaks are all CR LF is kept as it is.
    void assign(QByteArray text);
    void clear();

    qsizetype count() const { return m_lineStarts.size(); }
    // Line `index` without its CR LF.
    QByteArrayView utf8(qsizetype index) const;
    QString text(qsizetype index) const { return QString::fromUtf8(utf8(index)); }
    // Every line followed by CR LF.
    QByteArrayView all() const { return m_text; }
    // Characters of the longest line, each tab counted as a full tab stop.
    qsizetype widestLine() const { return m_widestLine; }

    qint64 characterCount() const { return m_characterCount; }
    // Where line `index` begins in the text.
    qint64 characterPosition(qsizetype index) const;
    // The line that holds text position `position` (its CR LF included);
    // count() for a position behind the text.
    qsizetype lineAt(qint64 position) const;

    // The first occurrence of `needle` that begins at text position `from` or
    // behind it, comparing with the letters a to z folded to capitals and
    // every other character exactly; -1 when there is none (always for an
    // empty needle).
    qint64 find(const QString& needle, qint64 from) const;

private:
    // Takes in the line that the block holds from `start` on.
    void indexLine(qint64 start, QByteArrayView utf8Line);
    void mapAhead(qsizetype size);
    void appendNormalized(QByteArray text);
    qint64 byteOffsetOf(qint64 position) const;
    qint64 positionOfByte(qint64 offset) const;

    QByteArray m_text;
    // How much of the block's room is mapped already.
    qsizetype m_mappedBytes = 0;
    QList<qint64> m_lineStarts;
    // The text position of every 256th line; the lines between are counted
    // from there.
    QList<qint64> m_chunkPositions;
    qint64 m_characterCount = 0;
    qsizetype m_widestLine = 0;
};
