#pragma once

#include <QByteArrayView>

// Where a line of captured console output ends.
struct LineBreak {
    qsizetype lineLength = -1; // bytes of the line; -1: no complete line yet
    qsizetype breakLength = 0; // bytes of the break after it (0 for a cut line)
};

// Cuts a block of captured console output into lines, front to back.
//
// Lines end at the first CR or LF. The break is CR LF CR when those three
// follow each other, CR LF when those two do, else the single character, so
// that "\r\n" and "\r\n\r" (both written by console programs) never yield
// empty lines, while a lone CR (a redrawn progress figure) ends a line. A line
// longer than `maxLineLength` bytes is cut after that many bytes (moved back
// to a UTF-8 character boundary), with no break, so that a program that never
// writes a break cannot make the pending text grow without bound.
// `maxLineLength` 0 cuts nothing.
class LineCutter {
public:
    LineCutter(QByteArrayView text, qsizetype maxLineLength) : m_text(text), m_maxLineLength(maxLineLength) {}

    // The line at the current position, which then moves past it and its
    // break; lineLength -1 when the rest holds no complete line.
    LineBreak next();
    // Where the rest begins.
    qsizetype position() const { return m_position; }

private:
    qsizetype nextPositionOf(char byte, qsizetype& known) const;

    QByteArrayView m_text;
    qsizetype m_maxLineLength;
    qsizetype m_position = 0;
    // The next CR and LF at or after the position, remembered, so that a
    // block with many breaks of one kind and few of the other is scanned once
    // for each, not once per line (-1: not looked for yet; size: none).
    qsizetype m_nextCr = -1;
    qsizetype m_nextLf = -1;
};
