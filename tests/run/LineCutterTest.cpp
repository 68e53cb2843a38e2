/*
 * Tests LineCutter, which finds line ends in a byte buffer. next() reports the length of the first
 * line from the current position and the length of the break after it, with -1 as the line length
 * when no line is complete yet. The first test reads one line per case. The second calls next()
 * repeatedly as the capture does, takes each line from the position before the call, and checks
 * what stays after the last complete line.
 */
#include "run/LineCutter.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* name;
    QByteArray text;
    qsizetype maxLineLength;
    qsizetype lineLength;
    // Bytes of the break itself; 0 when the line was cut at the length limit without one.
    qsizetype breakLength;
};

TEST(LineCutter, FindsTheFirstLineAndItsBreak)
{
    // With a limit of 4, "abcd" waits for more bytes but "abcde" yields a 4-byte line with no
    // break. A multi-byte UTF-8 sequence is never split, so with a limit of 3 the cut in "ab"
    // followed by a two-byte sequence falls at 2. A limit of 0 turns cutting off.
    const QList<Case> cases = {
        {"empty", "", 100, -1, 0},
        {"no break yet", "abc", 100, -1, 0},
        {"LF", "abc\ndef", 100, 3, 1},
        {"CR", "abc\rdef", 100, 3, 1},
        {"CR LF", "abc\r\ndef", 100, 3, 2},
        {"CR LF CR", "abc\r\n\rdef", 100, 3, 3},
        {"CR LF at the end of the read", "abc\r\n", 100, 3, 2},
        {"CR alone at the end", "abc\r", 100, 3, 1},
        {"LF CR is two breaks", "abc\n\rdef", 100, 3, 1},
        {"LF LF: the second is an empty line", "\ndef", 100, 0, 1},
        {"CR before a later LF wins", "ab\rcd\nef", 100, 2, 1},
        {"LF before a later CR wins", "ab\ncd\ref", 100, 2, 1},
        {"text at the limit waits", "abcd", 4, -1, 0},
        {"text over the limit is cut", "abcde", 4, 4, 0},
        {"a break beyond the limit is cut too", "abcdef\n", 4, 4, 0},
        {"a break at the limit is no cut", "abcd\n", 4, 4, 1},
        {"cut moves before a UTF-8 sequence", "ab\xC3\xA4x", 3, 2, 0},
        {"cut before a four-byte sequence", "a\xF0\x9F\x98\x80z", 3, 1, 0},
        {"no limit", QByteArray(5000, 'x'), 0, -1, 0},
    };
    for (const Case& c : cases) {
        const LineBreak found = LineCutter(c.text, c.maxLineLength).next();
        EXPECT_EQ(found.lineLength, c.lineLength) << c.name;
        EXPECT_EQ(found.breakLength, c.breakLength) << c.name;
    }
}

// Cutting a whole text as the capture does: the lines and what is left.
TEST(LineCutter, CutsTextIntoLinesWithoutEmptyLinesForCombinedBreaks)
{
    struct TextCase {
        const char* name;
        QByteArray text;
        QList<QByteArray> lines;
        QByteArray rest;
    };
    // CR LF CR counts as one break but LF CR as two, so in the mixed case "e\n\rf" gives "e", then
    // an empty line, then leaves "f".
    const QList<TextCase> cases = {
        {"CR LF", "a\r\nb\r\nc", {"a", "b"}, "c"},
        {"CR LF CR", "a\r\n\rb\r\n\rc", {"a", "b"}, "c"},
        {"LF LF", "a\n\nb\n", {"a", "", "b"}, ""},
        {"progress redraws", "10%\r20%\r30%\r\n", {"10%", "20%", "30%"}, ""},
        {"unterminated", "only", {}, "only"},
        {"mixed breaks after each other", "a\rb\nc\r\nd\r\n\re\n\rf", {"a", "b", "c", "d", "e", ""}, "f"},
        {"CR far after many LF", "a\nb\nc\nd\re", {"a", "b", "c", "d"}, "e"},
        {"LF far after many CR", "a\rb\rc\rd\ne", {"a", "b", "c", "d"}, "e"},
        {"CR as the last byte", "a\rb\r", {"a", "b"}, ""},
        {"long line cut, then its rest", "abcdefgh\nxy", {"abcd", "efgh"}, "xy"},
        {"long unterminated line", "abcdefghij", {"abcd", "efgh"}, "ij"},
    };
    for (const TextCase& c : cases) {
        QList<QByteArray> lines;
        LineCutter cutter(c.text, 4);
        // Bounds the loop so a next() that kept returning lines without moving on cannot hang the
        // test.
        for (int guard = 0; guard < 100; ++guard) {
            const qsizetype start = cutter.position();
            const LineBreak found = cutter.next();
            if (found.lineLength < 0)
                break;
            lines.append(c.text.mid(start, found.lineLength));
        }
        EXPECT_EQ(lines, c.lines) << c.name;
        // position() stops after the last break, so an unterminated tail or a line still under the
        // limit is left for the next read, e.g. "ij" after "abcd" and "efgh".
        EXPECT_EQ(c.text.mid(cutter.position()), c.rest) << c.name;
    }
}
}
