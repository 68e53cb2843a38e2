#pragma once

#include <QByteArrayView>

#include <functional>

class QFile;

// Takes lines one by one, each in UTF-8 without its break.
using LineConsumer = std::function<void(QByteArrayView line)>;

// Hands the lines of `text` to `take`: lines end at LF, a CR right before it
// belongs to the break, and a break at the very end opens no further line.
void ForEachLine(QByteArrayView text, const LineConsumer& take);

// Hands the lines of bytes `from` to `to` of an open text file to `take`,
// decoded by the one rule for text files (a byte-order mark, else valid UTF-8,
// else Windows-1252) as if that part were the whole file, split as
// ForEachLine splits. The file is read piece by piece, so that a large file
// costs a piece of memory and its longest line, not its size; false when it
// could not be read (lines up to there may have been taken).
bool ReadTextFileLines(QFile& file, qint64 from, qint64 to, const LineConsumer& take);

// Where the first line that begins at `offset` or behind it starts: behind
// the next LF from `offset - 1` on; `offset` itself when there is none
// before `to`.
qint64 NextLineStart(QFile& file, qint64 offset, qint64 to);
