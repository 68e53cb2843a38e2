/*
 * Tests ShowRunLogFile, which hands the content of a run log to the installed front end. The
 * fixture presets the recording front end's runLog to a marker, so a refused file is seen as the
 * marker left unchanged. A regular file is shown whole, while FIFOs and devices are not read. For
 * a huge log, the front end receives lines through showRunLogLines; LineCountingFrontEnd keeps
 * only the first two lines, the last line and a byte count of what was delivered.
 */
#include "support/FrontEnd.h"

#include "RecordingFrontEnd.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// 128 << 20 is 134217728 bytes (128 MiB), the amount the view is expected to show of a huge log.
constexpr qint64 shownBytes = qint64(128) << 20;

class RunLogView : public ::testing::Test {
protected:
    void SetUp() override { frontEnd.runLog = QStringLiteral("vorher"); }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    RecordingFrontEnd frontEnd;
    // scoped is declared after frontEnd, so it is destroyed first and uninstalls the front end
    // before that object goes away.
    ScopedFrontEnd scoped{frontEnd};
};

TEST_F(RunLogView, ShowsARegularFileWhole)
{
    QFile file(path(QStringLiteral("run.log")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2026-12-15  20:00:00 : START (\"a\" => \"b\")\r\n");
    file.close();
    ShowRunLogFile(file.fileName());
    EXPECT_EQ(frontEnd.runLog, QStringLiteral("2026-12-15  20:00:00 : START (\"a\" => \"b\")\r\n"));
}

// A FIFO would wait for a writer forever, a device such as /dev/zero never
// ends: the view reads regular files only and keeps what it showed.
TEST_F(RunLogView, ReadsNoFifoAndNoDevice)
{
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_TRUE(MakeFifo(fifo));
    ShowRunLogFile(fifo);
    EXPECT_EQ(frontEnd.runLog, QStringLiteral("vorher"));
    ShowRunLogFile(QStringLiteral("/dev/zero"));
    EXPECT_EQ(frontEnd.runLog, QStringLiteral("vorher"));
}

// Keeps of a long RunLog what the test looks at: its first lines, its last
// line and its size.
class LineCountingFrontEnd : public RecordingFrontEnd {
public:
    // Resets the counters first, so a second call counts only its own lines.
    void showRunLogLines(const std::function<void(const LineConsumer&)>& readLines) override
    {
        firstLines.clear();
        lineCount = 0;
        bytes = 0;
        readLines([this](QByteArrayView line) {
            if (firstLines.size() < 2)
                firstLines.append(line.toByteArray());
            lastLine = line.toByteArray();
            ++lineCount;
            // Adds 2 per line for the CRLF that the consumer never sees, so bytes approximates the
            // file bytes actually shown.
            bytes += line.size() + 2;
        });
    }

    QList<QByteArray> firstLines;
    QByteArray lastLine;
    qint64 lineCount = 0;
    qint64 bytes = 0;
};

TEST(HugeRunLogView, ShowsItsEndAndSaysSo)
{
    const QByteArray line = "2026-12-15  20:00:00 : START (\"/quelle\" => \"/ziel\")\r\n";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("run.log")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write("erste Zeile, nicht mehr zu sehen\r\n") > 0);
    QByteArray block;
    for (int i = 0; i < 1000; ++i)
        block += line;
    // Whole blocks of 1000 lines are written until at least shownBytes are out. The file therefore
    // exceeds the shown size by the first line, the last line and part of a block.
    for (qint64 written = 0; written < shownBytes; written += block.size())
        ASSERT_EQ(file.write(block), block.size());
    ASSERT_TRUE(file.write("letzte Zeile\r\n") > 0);
    file.close();

    LineCountingFrontEnd frontEnd;
    ScopedFrontEnd scoped{frontEnd};
    ShowRunLogFile(file.fileName());
    ASSERT_EQ(frontEnd.firstLines.size(), 2);
    // The first delivered line is a notice that mentions 128 MiB, and the one after it must be a
    // complete line rather than a fragment cut mid-line.
    EXPECT_TRUE(frontEnd.firstLines.at(0).contains("128 MiB")) << frontEnd.firstLines.at(0).toStdString();
    EXPECT_EQ(frontEnd.firstLines.at(1), line.trimmed()) << "whole lines follow";
    EXPECT_EQ(frontEnd.lastLine, "letzte Zeile");
    // The shown part may exceed shownBytes only by slack for the notice, and may fall short only
    // by one partial line plus slack at the cut.
    EXPECT_LE(frontEnd.bytes, shownBytes + 200);
    EXPECT_GT(frontEnd.bytes, shownBytes - line.size() - 200);
}
}
