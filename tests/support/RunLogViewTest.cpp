#include "support/FrontEnd.h"

#include "RecordingFrontEnd.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
constexpr qint64 shownBytes = 16 << 20;

class RunLogView : public ::testing::Test {
protected:
    void SetUp() override { frontEnd.runLog = QStringLiteral("vorher"); }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    RecordingFrontEnd frontEnd;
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

TEST_F(RunLogView, AHugeRunLogShowsItsEndAndSaysSo)
{
    const QByteArray line = "2026-12-15  20:00:00 : START (\"/quelle\" => \"/ziel\")\r\n";
    const qint64 lines = shownBytes / line.size() + 1000;
    QFile file(path(QStringLiteral("run.log")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray block;
    for (int i = 0; i < 1000; ++i)
        block += line;
    for (qint64 written = 0; written < lines; written += 1000)
        ASSERT_EQ(file.write(block), block.size());
    ASSERT_TRUE(file.write("letzte Zeile\r\n") > 0);
    file.close();

    ShowRunLogFile(file.fileName());
    const QString& shown = frontEnd.runLog;
    EXPECT_LE(shown.size(), shownBytes + 200);
    EXPECT_GT(shown.size(), shownBytes - line.size() - 200);
    const QString first = shown.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_TRUE(first.contains(QStringLiteral("16 MiB"))) << first.toStdString();
    EXPECT_EQ(shown.section(QStringLiteral("\r\n"), 1, 1), QString::fromUtf8(line.trimmed())) << "whole lines follow";
    EXPECT_TRUE(shown.endsWith(QStringLiteral("letzte Zeile\r\n")));
}
}
