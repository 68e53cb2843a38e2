#include "support/TextFileLines.h"

#include "support/TextCodec.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {
constexpr qsizetype pieceBytes = 1 << 20;

// Hands bytes `from` to `to` to `take` in blocks of whole lines (the last
// block perhaps without its break), one piece read at a time; `take` returns
// false when it wants no more. A line never spans two blocks, and so neither
// does a UTF-8 sequence, which holds no LF.
bool forEachBlock(QFile& file, qint64 from, qint64 to, const std::function<bool(QByteArrayView)>& take)
{
    if (!file.seek(from))
        return false;
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    QByteArray carry; // a line begun in an earlier piece
    for (qint64 at = from; at < to;) {
        const qint64 got = file.read(piece.data(), std::min<qint64>(pieceBytes, to - at));
        if (got <= 0)
            return false;
        at += got;
        const QByteArrayView bytes(piece.constData(), qsizetype(got));
        const qsizetype wholeLines = at < to ? bytes.lastIndexOf('\n') + 1 : bytes.size();
        if (carry.isEmpty()) {
            if (!take(bytes.first(wholeLines)))
                return true;
        } else if (wholeLines > 0) {
            carry += bytes.first(wholeLines);
            if (!take(carry))
                return true;
            carry.clear();
        }
        carry += bytes.sliced(wholeLines);
    }
    return true;
}
}

void ForEachLine(QByteArrayView text, const LineConsumer& take)
{
    while (!text.isEmpty()) {
        const qsizetype feed = text.indexOf('\n');
        QByteArrayView line = feed < 0 ? text : text.first(feed);
        if (feed >= 0 && line.endsWith('\r'))
            line.chop(1);
        take(line);
        if (feed < 0)
            return;
        text = text.sliced(feed + 1);
    }
}

bool ReadTextFileLines(QFile& file, qint64 from, qint64 to, const LineConsumer& take)
{
    QByteArray start(4, Qt::Uninitialized);
    if (!file.seek(from))
        return false;
    start.truncate(qsizetype(std::max<qint64>(0, file.read(start.data(), std::min<qint64>(start.size(), to - from)))));
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        // UTF-16 is rare in a log; it is decoded in one piece.
        if (!file.seek(from))
            return false;
        const QByteArray all = file.read(to - from);
        if (all.size() != to - from)
            return false;
        ForEachLine(DecodeTextFileToUtf8(all), take);
        return true;
    }
    const bool marked = start.startsWith("\xEF\xBB\xBF");
    if (marked)
        from += 3;
    bool valid = true;
    if (!forEachBlock(file, from, to, [&](QByteArrayView block) { return valid = IsValidUtf8(block); }))
        return false;
    return forEachBlock(file, from, to, [&](QByteArrayView block) {
        if (valid)
            ForEachLine(block, take);
        else if (marked)
            ForEachLine(QString::fromUtf8(block).toUtf8(), take);
        else
            ForEachLine(DecodeWindows1252(block).toUtf8(), take);
        return true;
    });
}

qint64 NextLineStart(QFile& file, qint64 offset, qint64 to)
{
    if (offset <= 0)
        return 0;
    QByteArray piece(64 << 10, Qt::Uninitialized);
    for (qint64 at = offset - 1; at < to;) {
        if (!file.seek(at))
            return offset;
        const qint64 got = file.read(piece.data(), std::min<qint64>(piece.size(), to - at));
        if (got <= 0)
            return offset;
        if (const auto* feed = static_cast<const char*>(std::memchr(piece.constData(), '\n', size_t(got))))
            return at + (feed - piece.constData()) + 1;
        at += got;
    }
    return offset;
}
