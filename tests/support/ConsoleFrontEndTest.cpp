/*
 * Tests ConsoleFrontEnd's output store. Lines appended as UTF-8 bytes or as a QString are kept in
 * a file in the given directory, or in memory where no file can be created. They are read back by
 * index and written as a report log with CRLF after every line. Store tests run once per kind of
 * store. Further tests cover echoing to standard output at each event round, skipping the RunLog,
 * and moving into memory when the store file stops growing under a file size limit.
 */
#include "support/ConsoleFrontEnd.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {
// The output store in both forms: the temporary file, and memory where no
// file can be created (a directory that does not exist).
struct StoreCase {
    const char* name;
    // True uses the existing temporary directory. False names a directory that does not exist.
    bool inFile;
};

class ConsoleStoreTest : public ::testing::TestWithParam<StoreCase> {
protected:
    QString storeDirectory() const
    {
        return GetParam().inFile ? m_dir.path() : m_dir.filePath(QStringLiteral("fehlt/nicht-da"));
    }

    // Collects the report log in memory and requires writeOutputLines to succeed.
    static QByteArray reportLogOf(const ConsoleFrontEnd& console)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(console.writeOutputLines(buffer));
        return buffer.data();
    }

    static QByteArray joined(const QList<QByteArray>& lines, const QByteArray& lineEnd)
    {
        QByteArray all;
        for (const QByteArray& line : lines)
            all += line + lineEnd;
        return all;
    }

    QTemporaryDir m_dir;
};

// Lines of all kinds, among them more than one index step (256 lines) and a
// line longer than a read piece.
QList<QByteArray> sampleLines(int count)
{
    // Five kinds: blanks, tabs and umlauts; an empty line; tabs again; a lone CR, which stays
    // inside its line; and 70000 bytes in one line.
    const QList<QByteArray> kinds = {
        QByteArray("  Neue Datei  \t  4096\tÄrger über Öl und Süßes.txt"), QByteArray(),
        QByteArray("\tGeänderte   \t  12\tx"), QByteArray("a\rb (einzelnes CR bleibt in der Zeile)"),
        QByteArray(70000, 'z')};
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i)
        lines.append(kinds.at(i % kinds.size()) + (i % 3 == 0 ? QByteArray::number(i) : QByteArray()));
    return lines;
}

TEST_P(ConsoleStoreTest, KeepsEveryLineForRandomAccessAndTheReportLog)
{
    // No echo, as in the other store tests; the echo test passes true.
    ConsoleFrontEnd console(false, storeDirectory());
    const QList<QByteArray> lines = sampleLines(1000);
    for (const QByteArray& line : lines)
        console.appendOutputUtf8(line);
    EXPECT_EQ(console.keepsOutputInFile(), GetParam().inFile);

    ASSERT_EQ(console.outputLineCount(), lines.size());
    // Backwards and across the index steps, as the summary is looked for.
    for (qsizetype i = lines.size() - 1; i >= 0; i -= (i % 256 == 0 || i % 256 == 255) ? 1 : 7)
        EXPECT_EQ(console.outputLine(i), QString::fromUtf8(lines.at(i))) << i;
    // The line is appended to what the target already holds.
    QByteArray target("vorher:");
    console.copyOutputLineUtf8(0, target);
    EXPECT_EQ(target, "vorher:" + lines.at(0));
    EXPECT_EQ(console.outputLine(2), QStringLiteral("\tGeänderte   \t  12\tx"));
    // An empty line and an index out of range, -1 or the count, all give an empty string.
    EXPECT_EQ(console.outputLine(1), QString());
    EXPECT_EQ(console.outputLine(-1), QString());
    EXPECT_EQ(console.outputLine(lines.size()), QString());
    EXPECT_EQ(reportLogOf(console), joined(lines, "\r\n"));
}

TEST_P(ConsoleStoreTest, LargeCountOfLines)
{
    ConsoleFrontEnd console(false, storeDirectory());
    // Every tenth line is empty. The probed indices sit at both ends and on either side of the
    // 256-line steps.
    constexpr int count = 300'000;
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i) {
        lines.append(i % 10 == 9 ? QByteArray() : "Zeile " + QByteArray::number(i) + " mit Ü");
        console.appendOutputUtf8(lines.last());
    }
    ASSERT_EQ(console.outputLineCount(), count);
    for (int i : {0, 1, 255, 256, 257, 9, 12345, 150'000, count - 257, count - 256, count - 2, count - 1})
        EXPECT_EQ(console.outputLine(i), QString::fromUtf8(lines.at(i))) << i;
    EXPECT_EQ(reportLogOf(console), joined(lines, "\r\n"));
}

TEST_P(ConsoleStoreTest, ClearStartsAnEmptyOutput)
{
    ConsoleFrontEnd console(false, storeDirectory());
    for (const QByteArray& line : sampleLines(600))
        console.appendOutputUtf8(line);
    // After clearing, the store accepts new lines starting again at index 0.
    console.clearOutput();
    EXPECT_EQ(console.outputLineCount(), 0);
    EXPECT_EQ(reportLogOf(console), QByteArray());

    console.appendOutputLine(QStringLiteral("Größe"));
    console.appendOutputUtf8("zweite");
    ASSERT_EQ(console.outputLineCount(), 2);
    EXPECT_EQ(console.outputLine(0), QStringLiteral("Größe"));
    EXPECT_EQ(console.outputLine(1), QStringLiteral("zweite"));
    EXPECT_EQ(reportLogOf(console), "Größe\r\nzweite\r\n");
}

TEST_P(ConsoleStoreTest, AProgramLineWithLineFeedsIsKeptAsItsLines)
{
    ConsoleFrontEnd console(false, storeDirectory());
    // The CRLF and the LF split this into three lines, and the empty QString adds a fourth, empty
    // line.
    console.appendOutputLine(QStringLiteral("eins\r\nzwei\ndrei"));
    console.appendOutputLine(QString());
    ASSERT_EQ(console.outputLineCount(), 4);
    EXPECT_EQ(console.outputLine(1), QStringLiteral("zwei"));
    EXPECT_EQ(reportLogOf(console), "eins\r\nzwei\r\ndrei\r\n\r\n");
}

// "Datei" and "Speicher" become the test names' suffixes.
INSTANTIATE_TEST_SUITE_P(Stores, ConsoleStoreTest,
                         ::testing::Values(StoreCase{"Datei", true}, StoreCase{"Speicher", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output redirected to a file for the lifetime of the guard.
class StdoutToFile {
public:
    // Flushes before swapping descriptor 1, so earlier output does not land in the file. The
    // original descriptor is kept for the destructor.
    explicit StdoutToFile(const QString& fileName)
    {
        std::fflush(stdout);
        m_saved = ::dup(1);
        m_target = std::fopen(QFile::encodeName(fileName).constData(), "w");
        ::dup2(::fileno(m_target), 1);
    }
    ~StdoutToFile()
    {
        // Flushes before restoring, so every echoed byte reaches the file.
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
        std::fclose(m_target);
    }

private:
    int m_saved = -1;
    FILE* m_target = nullptr;
};

// Returns empty when the file cannot be opened.
QByteArray contentOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines appended as UTF-8 are echoed only at processEvents. "Ende" then appears without a further
// round.
TEST(ConsoleFrontEndTest, EchoesLinesWithLineFeedsAtEveryEventRound)
{
    QTemporaryDir dir;
    const QString echoFile = dir.filePath(QStringLiteral("stdout.txt"));
    StdoutToFile redirect(echoFile);
    ConsoleFrontEnd console(true, dir.path());
    console.appendOutputUtf8("Kopiere Ärger.txt");
    console.appendOutputUtf8("");
    EXPECT_EQ(contentOf(echoFile), QByteArray()); // collected until the round
    console.processEvents();
    EXPECT_EQ(contentOf(echoFile), "Kopiere Ärger.txt\n\n");
    console.appendOutputLine(QStringLiteral("Ende"));
    EXPECT_EQ(contentOf(echoFile), "Kopiere Ärger.txt\n\nEnde\n");
}

// An unattended run shows its RunLog nowhere, so a RunLog of any size costs
// it no reading.
TEST(ConsoleFrontEndTest, ReadsNoRunLog)
{
    // No store directory given, and the callback is expected never to run.
    ConsoleFrontEnd console(false);
    bool read = false;
    console.showRunLogLines([&](const LineConsumer&) { read = true; });
    EXPECT_FALSE(read);
}

TEST(ConsoleFrontEndTest, AFailingStoreFileMovesTheOutputIntoMemory)
{
    // The file may grow to 2 MiB only; writing beyond fails instead of
    // raising the signal that would end the test.
    QTemporaryDir dir;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, writing past the limit fails with an error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 2 << 20 bytes is 2 MiB. The 100000 lines of about 50 bytes each need some 5 MB.
    limited.rlim_cur = 2 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    ConsoleFrontEnd console(false, dir.path());
    QList<QByteArray> lines;
    for (int i = 0; i < 100'000; ++i) {
        lines.append("Zeile " + QByteArray::number(i) + QByteArray(40, 'x'));
        console.appendOutputUtf8(lines.last());
    }
    // Read before the limit is lifted again.
    const bool inFile = console.keepsOutputInFile();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // Every line stays readable, both those written before the file failed and those after.
    EXPECT_FALSE(inFile);
    ASSERT_EQ(console.outputLineCount(), lines.size());
    for (int i : {0, 20'000, 43'210, 99'999})
        EXPECT_EQ(console.outputLine(i), QString::fromLatin1(lines.at(i))) << i;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(console.writeOutputLines(buffer));
    QByteArray expected;
    for (const QByteArray& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(buffer.data(), expected);
}
}
