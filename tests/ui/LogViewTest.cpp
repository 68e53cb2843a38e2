#include "support/TextCodec.h"
#include "ui/LogLines.h"
#include "ui/LogView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollBar>

namespace {
LogLines linesOf(const QStringList& texts)
{
    LogLines lines;
    for (const QString& text : texts)
        lines.append(text.toUtf8());
    return lines;
}

// The searched text as the user sees it: every line followed by CR LF.
QString joined(const QStringList& texts)
{
    QString text;
    for (const QString& line : texts)
        text += line + QStringLiteral("\r\n");
    return text;
}

struct FindCase {
    QStringList lines;
    QString needle;
    qint64 from;
    qint64 expected;
};

TEST(LogLines, FindsFromAPositionFoldingOnlyAToZ)
{
    const FindCase cases[] = {
        {{QStringLiteral("xaaaay")}, QStringLiteral("aa"), 0, 1},
        {{QStringLiteral("xaaaay")}, QStringLiteral("aa"), 3, 3},
        {{QStringLiteral("xaaaay")}, QStringLiteral("aa"), 5, -1},
        {{QStringLiteral("Hallo WELT Welt")}, QStringLiteral("welt"), 0, 6},
        {{QStringLiteral("Hallo WELT Welt")}, QStringLiteral("welt"), 7, 11},
        {{QStringLiteral("ÜBER über")}, QStringLiteral("ü"), 0, 5},
        {{QStringLiteral("ÜBER")}, QStringLiteral("ü"), 0, -1},
        {{QStringLiteral("über")}, QStringLiteral("Ü"), 0, -1},
        {{QStringLiteral("ab"), QStringLiteral("cd")}, QStringLiteral("CD"), 0, 4},
        {{QStringLiteral("ab"), QStringLiteral("cd")}, QStringLiteral("b\r\nc"), 0, 1},
        {{QStringLiteral("äöü x")}, QStringLiteral("X"), 0, 4},
        {{QStringLiteral("ää aa ää aa")}, QStringLiteral("aa"), 4, 9},
        {{QStringLiteral("𝄞 a")}, QStringLiteral("a"), 0, 3},
        {{QStringLiteral("abc")}, QString(), 0, -1},
        {{QStringLiteral("abc")}, QStringLiteral("c"), 99, -1},
        {{}, QStringLiteral("c"), 0, -1},
    };
    for (const FindCase& c : cases) {
        EXPECT_EQ(linesOf(c.lines).find(c.needle, c.from), c.expected) << c.lines.join(u'|').toStdString() << " / "
                                                                       << c.needle.toStdString() << " from " << c.from;
        // The same answer as a plain look at the whole text.
        const QString text = joined(c.lines);
        const qint64 plain = c.needle.isEmpty() ? -1 : text.toUpper().indexOf(c.needle.toUpper(), c.from);
        if (!c.needle.contains(u'ü') && !c.needle.contains(u'Ü')) {
            EXPECT_EQ(c.expected, plain) << c.needle.toStdString();
        }
    }
}

// Long lines go through the search sixteen places at a time: every offset of
// a hit against those blocks, with a multi-byte character before it.
TEST(LogLines, FindsAtEveryOffsetOfALongLine)
{
    for (int offset = 0; offset < 40; ++offset) {
        const QString text = QStringLiteral("ü") + QString(offset, u'x') + QStringLiteral("BC-dE") + QString(20, u'y');
        const LogLines lines = linesOf({text, text});
        EXPECT_EQ(lines.find(QStringLiteral("bc-De"), 0), offset + 1) << offset;
        EXPECT_EQ(lines.find(QStringLiteral("bc-De"), offset + 2), text.size() + 2 + offset + 1) << offset;
        EXPECT_EQ(lines.find(QStringLiteral("bc-Dx"), 0), -1) << offset;
    }
}

TEST(LogLines, MapsPositionsAndLinesAcrossManyNonAsciiLines)
{
    QStringList texts;
    for (int i = 0; i < 700; ++i)
        texts.append(QStringLiteral("Zeile ä %1%2").arg(i).arg(i % 3 == 0 ? QStringLiteral("\t𝄞") : QString()));
    const LogLines lines = linesOf(texts);
    const QString text = joined(texts);
    EXPECT_EQ(lines.characterCount(), text.size());
    for (const int index : {0, 1, 255, 256, 257, 555, 699}) {
        const qint64 position = text.indexOf(QStringLiteral("Zeile ä %1").arg(index) + (index % 3 == 0 ? u'\t' : u'\r'));
        EXPECT_EQ(lines.characterPosition(index), position) << index;
        EXPECT_EQ(lines.lineAt(position), index);
        EXPECT_EQ(lines.lineAt(position - 1), index - (index > 0 ? 1 : 0));
        EXPECT_EQ(lines.find(QStringLiteral("zeile Ä %1").arg(index), 0), -1); // Ä is not ä
        EXPECT_EQ(lines.find(QStringLiteral("zeile ä %1").arg(index), position), position);
    }
    EXPECT_EQ(lines.lineAt(text.size()), 700);
    EXPECT_EQ(lines.text(699), texts.last());
}

// A search reads the stored lines piece by piece: hits that begin at every
// place just before a piece's end (the first MiB) reach into the next piece
// and are found where a plain look at the whole text finds them.
TEST(LogLines, FindsAcrossTheSearchPieces)
{
    QRandomGenerator random(42);
    QStringList texts;
    for (int i = 0; i < 11'000; ++i) {
        QString letters(80, u'a');
        for (QChar& letter : letters)
            letter = QChar(u'a' + random.bounded(26));
        texts.append(QStringLiteral("Zeile %1 äöü ").arg(i, 5, 10, QLatin1Char('0')) + letters);
    }
    const LogLines lines = linesOf(texts);
    const QString text = joined(texts);
    // Every line has the same bytes, three of them in a character of two.
    const qsizetype lineBytes = texts.first().toUtf8().size() + 2;
    const qsizetype boundaryLine = (1 << 20) / lineBytes;
    const qint64 boundary = lines.characterPosition(boundaryLine) + (1 << 20) % lineBytes - 3;
    for (qint64 start = boundary - 14; start <= boundary + 1; ++start) {
        const QString needle = text.mid(start, 12).toUpper();
        EXPECT_EQ(lines.find(needle, 0), text.indexOf(needle, 0, Qt::CaseInsensitive)) << start;
    }
    EXPECT_EQ(lines.find(QStringLiteral("Zeile 11000"), 0), -1);
}

TEST(LogView, SplitsContentAtItsLineBreaks)
{
    const struct {
        QString content;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("\n"), {QString()}},
        {QStringLiteral("a\r\r\n\nb"), {QStringLiteral("a\r"), QString(), QStringLiteral("b")}},
    };
    LogView view;
    for (const auto& c : cases) {
        view.setContent(c.content);
        QStringList lines;
        for (qsizetype i = 0; i < view.lineCount(); ++i)
            lines.append(view.line(i));
        EXPECT_EQ(lines, c.lines) << c.content.toStdString();
    }
}

// A RunLog file reaches the view as UTF-8: valid UTF-8 stays as it is, even
// where a character crosses one of the blocks the check walks in; anything
// else is read as Windows-1252.
TEST(LogView, TakesARunLogFileAsUtf8)
{
    const QByteArray ascii(4095, 'x');
    const struct {
        QByteArray file;
        QString firstLine;
    } cases[] = {
        {ascii + "\xC3\x9C\r\n", QString::fromLatin1(ascii) + QStringLiteral("Ü")},
        {ascii + "\xF0\x9F\x98\x80" + ascii + "\xC3\x9C", QString::fromLatin1(ascii) + QStringLiteral("\U0001F600")
                                                           + QString::fromLatin1(ascii) + QStringLiteral("Ü")},
        {ascii + "x\x9C", QString::fromLatin1(ascii) + QStringLiteral("x\u0153")},
        {ascii + "\xC3" + ascii, QString::fromLatin1(ascii) + QStringLiteral("Ã") + QString::fromLatin1(ascii)},
        {ascii + "\xC3\x9C\x9C", QString::fromLatin1(ascii) + QStringLiteral("Ãœœ")},
    };
    LogView view;
    for (const auto& c : cases) {
        view.setContentUtf8(DecodeTextFileToUtf8(c.file));
        EXPECT_EQ(view.lineCount(), 1);
        EXPECT_EQ(view.line(0), c.firstLine);
    }
}

TEST(LogView, WritesItsLinesAsUtf8WithCrLf)
{
    LogView view;
    view.appendLine(QStringLiteral("Prüfung"));
    view.appendUtf8Line("zwei");
    QByteArray copied;
    view.copyLineUtf8(0, copied);
    EXPECT_EQ(copied, QStringLiteral("Prüfung").toUtf8());
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ASSERT_TRUE(view.writeLines(file));
    EXPECT_EQ(file.data(), QStringLiteral("Prüfung\r\nzwei\r\n").toUtf8());
    view.clearLines();
    EXPECT_EQ(view.lineCount(), 0);
}

TEST(LogView, IsAFixedPitchViewWithBothScrollBars)
{
    LogView view;
    EXPECT_TRUE(QFontInfo(view.font()).fixedPitch());
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

class ShownLogView : public testing::Test {
protected:
    void SetUp() override
    {
        view.resize(400, 200);
        view.show();
        QApplication::processEvents();
    }
    // New lines, then the event rounds of a moment, in which the view shows
    // them (it does so at most every 50 ms).
    void appendLines(int count)
    {
        for (int i = 0; i < count; ++i)
            view.appendLine(QStringLiteral("Zeile %1").arg(view.lineCount()));
        QElapsedTimer moment;
        moment.start();
        while (moment.elapsed() < 120)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void pressCtrl(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(&view, &press);
    }
    qsizetype lastLineInSight() const { return view.firstVisibleLine() + view.verticalScrollBar()->pageStep() - 1; }

    LogView view;
};

TEST_F(ShownLogView, FollowsNewLinesWhileItShowsTheEnd)
{
    appendLines(1000);
    EXPECT_EQ(lastLineInSight(), 999);
    appendLines(10);
    EXPECT_EQ(lastLineInSight(), 1009);

    pressCtrl(Qt::Key_Home);
    EXPECT_EQ(view.firstVisibleLine(), 0);
    appendLines(10);
    EXPECT_EQ(view.firstVisibleLine(), 0);

    pressCtrl(Qt::Key_End);
    EXPECT_EQ(lastLineInSight(), 1019);
}

// The first pixel of a line's row drawn in the highlight colour, or -1.
int highlightStart(const LogView& view, int row)
{
    const QImage image = view.viewport()->grab().toImage();
    const QRgb highlight = view.palette().color(QPalette::Highlight).rgb();
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, row) == highlight)
            return x;
    return -1;
}

// A search hit is highlighted where its characters are drawn: the highlight
// begins where the text before the hit ends, at every size of the font (a
// scale factor of 2 doubles it), not at a whole-pixel width per column.
TEST_F(ShownLogView, TheHighlightOfAHitLiesOnItsCharacters)
{
    const QString before = QStringLiteral("\t    Neue Datei\t\t  1234\t/daten/dir07/sub2/");
    const QString line = before + QStringLiteral("file050.txt");
    view.resize(1400, 200);
    for (const int pixels : {9, 11, 13, 16, 22}) {
        QFont font = view.font();
        font.setPixelSize(pixels);
        view.setFont(font);
        view.clearLines();
        view.appendLine(QStringLiteral("Zeile davor"));
        view.appendLine(line);
        view.selectRange(view.lines().characterPosition(1) + before.size(), 7);
        QApplication::processEvents();
        const QFontMetricsF metrics(font);
        // Tabs stop every eight columns.
        const QString shownBefore = QString(8, QLatin1Char(' ')) + QStringLiteral("    Neue Datei")
                                    + QString(10, QLatin1Char(' ')) + QStringLiteral("  1234")
                                    + QString(2, QLatin1Char(' ')) + QStringLiteral("/daten/dir07/sub2/");
        const qreal expected = 2 + metrics.horizontalAdvance(shownBefore);
        const int row = int(metrics.lineSpacing() * 1.5);
        EXPECT_NEAR(highlightStart(view, row), expected, 1.5) << pixels << " px";
    }
}

TEST_F(ShownLogView, ScrollsASelectionIntoView)
{
    appendLines(1000);
    pressCtrl(Qt::Key_Home);
    const qint64 start = view.lines().characterPosition(700) + 2;
    view.selectRange(start, 4);
    EXPECT_EQ(view.selectionStart(), start);
    EXPECT_EQ(view.selectionLength(), 4);
    EXPECT_LE(view.firstVisibleLine(), 700);
    EXPECT_GE(lastLineInSight(), 700);
}
}
