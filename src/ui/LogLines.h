#pragma once

#include "support/LineStore.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// The lines of a log view, kept as the log file holds them (UTF-8, every line
// followed by CR LF) in a line store, so that a million lines of copy tool
// output cost disk cache rather than process memory. The view reads the few
// lines it shows; the report log is copied from the store in large pieces,
// and a search runs over the stored bytes.
//
// Positions in the text count characters (UTF-16 code units, as QString
// does) from 0, in the text of all lines each followed by CR LF.
class LogLines {
public:
    void append(QByteArrayView utf8Line);
    // Replaces the lines by those of `text`, split by ForEachLine.
    void assign(QByteArrayView text);
    void clear();

    qsizetype count() const { return m_store.lineCount(); }
    // Line `index` without its CR LF.
    QByteArray utf8(qsizetype index) const;
    QString text(qsizetype index) const { return QString::fromUtf8(utf8(index)); }
    // Lines `first` to `first + count - 1`, as far as there are, without
    // their CR LF.
    QStringList texts(qsizetype first, qsizetype count) const;
    // Writes every line from `firstLine` on, followed by CR LF, to `target`;
    // false when a write failed.
    bool writeTo(QIODevice& target, qsizetype firstLine = 0) const { return m_store.writeTo(target, firstLine); }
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
    qint64 byteOffsetOf(qint64 position) const;
    qint64 positionOfByte(qint64 offset) const;

    LineStore m_store;
    // The text position of every 256th line; the lines between are counted
    // from there.
    QList<qint64> m_chunkPositions;
    qint64 m_characterCount = 0;
    qsizetype m_widestLine = 0;
};
