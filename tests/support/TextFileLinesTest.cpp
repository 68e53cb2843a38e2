#include "support/TextCodec.h"
#include "support/TextFileLines.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
constexpr qsizetype piece = 1 << 20; // what the reader reads at a time

// The lines of a whole file decoded at once, split as the reader splits.
QList<QByteArray> decodedWhole(const QByteArray& bytes)
{
    const QByteArray text = DecodeTextFileToUtf8(bytes);
    if (text.isEmpty())
        return {};
    QList<QByteArray> lines = text.split('\n');
    if (text.endsWith('\n'))
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if ((i + 1 < lines.size() || text.endsWith('\n')) && lines[i].endsWith('\r'))
            lines[i].chop(1);
    }
    return lines;
}

class TextFileLinesTest : public ::testing::Test {
protected:
    QFile& fileWith(const QByteArray& bytes)
    {
        m_file.setFileName(m_dir.filePath(QStringLiteral("run.log")));
        m_file.close();
        EXPECT_TRUE(m_file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(m_file.write(bytes), bytes.size());
        m_file.close();
        EXPECT_TRUE(m_file.open(QIODevice::ReadOnly));
        return m_file;
    }

    QList<QByteArray> linesOf(const QByteArray& bytes, qint64 from = 0)
    {
        QFile& file = fileWith(bytes);
        QList<QByteArray> lines;
        EXPECT_TRUE(ReadTextFileLines(file, from, bytes.size(), [&](QByteArrayView line) { lines.append(line.toByteArray()); }));
        return lines;
    }

    QTemporaryDir m_dir;
    QFile m_file;
};

// Read piece by piece, a file gives the lines it gives decoded as a whole:
// the encoding is decided for all of it, even where the one byte that is not
// UTF-8 comes in a later piece, and a character or a line split by a piece's
// end arrives whole.
TEST_F(TextFileLinesTest, GivesTheLinesOfTheWholeFileDecodedAtOnce)
{
    const QByteArray ascii(piece - 1, 'x');
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"leer", QByteArray()},
        {"Zeilenenden", "a\r\nb\nc\r\r\n\nd\r"},
        {"Ende mit Umbruch", "a\r\nb\r\n"},
        {"UTF-8 über die Stückgrenze", ascii + "\xC3\x9C\r\nnoch eine Zeile \xC3\xA4\r\n"},
        {"Zeile über die Stückgrenze", "kurz\r\n" + ascii + "yyyy\r\nende"},
        {"Windows-1252 erst im zweiten Stück", "\xC3\x84rger\r\n" + ascii + "\r\nK\xE4se\r\n"},
        {"Zeile länger als drei Stücke", QByteArray(3 * piece + 5, 'z') + "\r\nletzte"},
        {"UTF-8 mit Byte-Order-Mark", "\xEF\xBB\xBF\xC3\x84rger\r\nzwei\r\n"},
        {"UTF-8-Zeichen vor dem Ende abgeschnitten", "\xEF\xBB\xBFgut\r\nkaputt \xC3\r\n"},
        {"UTF-16LE", QByteArray("\xFF\xFE" "a\0\r\0\n\0\xC4\0b\0", 12)},
        {"UTF-16BE", QByteArray("\xFE\xFF\0a\0\n\0b", 8)},
    };
    for (const auto& c : cases) {
        const QList<QByteArray> lines = linesOf(c.bytes);
        EXPECT_EQ(lines, decodedWhole(c.bytes)) << c.name;
    }
    EXPECT_EQ(linesOf("\xC3\x84rger\r\n" + ascii + "\r\nK\xE4se\r\n").first(), "\xC3\x83\xE2\x80\x9Erger")
        << "Windows-1252 from the first byte on";
}

TEST_F(TextFileLinesTest, ReadsFromAnOffsetToAnEnd)
{
    QFile& file = fileWith("eins\r\nzwei\r\ndrei\r\nvier");
    QList<QByteArray> lines;
    ASSERT_TRUE(ReadTextFileLines(file, 6, 18, [&](QByteArrayView line) { lines.append(line.toByteArray()); }));
    EXPECT_EQ(lines, (QList<QByteArray>{"zwei", "drei"}));
}

TEST_F(TextFileLinesTest, FindsTheNextLineStart)
{
    const QByteArray bytes = "eins\r\nzwei\r\ndrei";
    QFile& file = fileWith(bytes);
    const struct {
        qint64 offset;
        qint64 expected;
    } cases[] = {{0, 0}, {1, 6}, {5, 6}, {6, 6}, {7, 12}, {12, 12}, {13, 13}, {15, 15}};
    for (const auto& c : cases)
        EXPECT_EQ(NextLineStart(file, c.offset, bytes.size()), c.expected) << c.offset;
    EXPECT_EQ(NextLineStart(file, 1, 4), 1) << "no line feed before the end";
}
}
