#pragma once

#include <QByteArrayView>

// Where the first line of captured console output ends.
struct LineBreak {
    qsizetype lineLength = -1; // bytes of the line; -1: no complete line yet
    qsizetype breakLength = 0; // bytes of the break after it (0 for a cut line)
};

// Console output lines end at the first CR or LF. The break is CR LF CR when
// those three follow each other, CR LF when those two do, else the single
// character, so that "\r\n" and "\r\n\r" (both written by console programs)
// never yield empty lines, while a lone CR (a redrawn progress figure) ends a
// line. A line longer than `maxLineLength` bytes is cut after that many bytes
// (moved back to a UTF-8 character boundary), with no break, so that a program
// that never writes a break cannot make the pending text grow without bound.
// `maxLineLength` 0 cuts nothing.
LineBreak FindLineBreak(QByteArrayView text, qsizetype maxLineLength);
