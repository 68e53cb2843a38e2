/*
 * Holds log lines in a LogLines store and draws only the rows in sight, in a fixed-pitch font with
 * tabs expanded, under always-on scroll bars. Appends go into the store at once; contentChanged
 * arms one single-shot timer, and showAddedLines then widens the scroll ranges, keeps following
 * the end and repaints at most every 50 ms. A selection is a start and a length in characters over
 * the lines joined by CR LF. selectRange, selectionRectangle, paintSelection and copySelection all
 * map it to lines through lineAt and characterPosition, and to pixels through xOf.
 */
#include "ui/LogView.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// Pixels between the viewport's left edge and the text, used both in painting and in the
// horizontal scroll range.
constexpr int textMargin = 2;
// Often enough to look live; each repaint costs the window a round of
// painting, which a fast copy tool would otherwise pay a hundred times a second.
constexpr qint64 showIntervalMilliseconds = 50;
// Tab stops fall on every eighth column.
constexpr qsizetype tabWidth = 8;

// "Courier New", or the stand-in the system names for it, where that is a
// fixed-pitch font; else the system's fixed font. The view counts columns in
// widths of "M", so it takes a font that Qt knows as fixed pitch: the
// system's monospace font need not be one (Noto Sans Mono, with its few wide
// glyphs, is not), and then the first family that is takes its place.
QFont logFont()
{
    const QFont courierNew(QStringLiteral("Courier New"), 8);
    if (QFontInfo(courierNew).fixedPitch())
        return courierNew;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    // Only the family is replaced, so the system fixed font keeps its own size.
    const QStringList families = QFontDatabase::families();
    const auto fixed = std::find_if(families.begin(), families.end(), [](const QString& family) {
        return QFontDatabase::isFixedPitch(family);
    });
    if (fixed != families.end())
        font.setFamily(*fixed);
    return font;
}
}

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(logFont());
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    updateScrollRanges();
}

void LogView::appendLine(const QString& line)
{
    // The store holds UTF-8, so QString lines are converted here.
    m_lines.append(line.toUtf8());
    contentChanged();
}

void LogView::appendUtf8Line(QByteArrayView line)
{
    m_lines.append(line);
    contentChanged();
}

void LogView::clearLines()
{
    m_lines.clear();
    // The selection is reset too, so it never points into lines that are gone.
    m_selectionStart = 0;
    m_selectionLength = 0;
    contentChanged();
}

qsizetype LogView::lineCount() const
{
    return m_lines.count();
}

QString LogView::line(qsizetype index) const
{
    return m_lines.text(index);
}

void LogView::copyLineUtf8(qsizetype index, QByteArray& target) const
{
    target += m_lines.utf8(index);
}

bool LogView::writeLines(QIODevice& target, qsizetype firstLine) const
{
    return m_lines.writeTo(target, firstLine);
}

void LogView::setContent(const QString& text)
{
    setContentUtf8(text.toUtf8());
}

void LogView::setContentUtf8(QByteArrayView text)
{
    // clearLines schedules a deferred show; the timer fires after assign has filled the store, so
    // the new lines get shown without a call of their own.
    clearLines();
    m_lines.assign(text);
}

void LogView::selectRange(qsizetype start, qsizetype length)
{
    m_selectionStart = start;
    m_selectionLength = length;
    // The scroll ranges are brought up to date first; otherwise setValue below would be clamped to
    // the maximum of the lines shown so far.
    showAddedLines();
    const qsizetype index = m_lines.lineAt(start);
    QScrollBar* vertical = verticalScrollBar();
    if (index < vertical->value() || index >= vertical->value() + visibleLineCount())
        vertical->setValue(int(index - visibleLineCount() / 2));
    const qsizetype offset = start - m_lines.characterPosition(index);
    const QString text = m_lines.text(index);
    const int left = int(xOf(text, offset));
    const int right = int(std::ceil(xOf(text, offset + length)));
    QScrollBar* horizontal = horizontalScrollBar();
    // Scrolls when either end lies outside the viewport, and then leaves the hit's start a quarter
    // of the viewport from the left edge.
    if (left < horizontal->value() || right > horizontal->value() + viewport()->width() - 2 * textMargin)
        horizontal->setValue(std::max(0, left - viewport()->width() / 4));
    viewport()->update();
}

QRect LogView::selectionRectangle() const
{
    if (m_selectionLength <= 0)
        return {};
    const qsizetype index = m_lines.lineAt(m_selectionStart);
    const QString text = m_lines.text(index);
    const qint64 lineStart = m_lines.characterPosition(index);
    // The length up to the next line's position, so it includes that line's CR LF.
    const qint64 lineLength = m_lines.characterPosition(index + 1) - lineStart;
    const qint64 from = m_selectionStart - lineStart;
    // The end is clamped to the first line, so a selection that spans lines yields only its first
    // line's part.
    const qint64 to = std::min<qint64>(m_selectionStart + m_selectionLength - lineStart, lineLength);
    const int x0 = textMargin - horizontalScrollBar()->value();
    const int left = x0 + int(xOf(text, qsizetype(from)));
    const int right = x0 + int(std::ceil(xOf(text, qsizetype(to))));
    // Relative to the first visible line; negative when the line lies above the view.
    const int top = int(index - firstVisibleLine()) * lineHeight();
    // At least one pixel wide, so a selection of only the line break still has an area that can
    // intersect.
    return QRect(left, top, std::max(right - left, 1), lineHeight());
}

qsizetype LogView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void LogView::contentChanged()
{
    // While a show is pending, further appends merge into that one show.
    if (m_showPending)
        return;
    m_showPending = true;
    // A view never shown counts as shown a full interval ago, so its first show waits 0 ms. If the
    // last show was 20 ms ago, the wait is 30 ms; if it was 80 ms ago, 0.
    const qint64 shownAgo = m_sinceShown.isValid() ? m_sinceShown.elapsed() : showIntervalMilliseconds;
    QTimer::singleShot(int(std::max<qint64>(0, showIntervalMilliseconds - shownAgo)), this, &LogView::showAddedLines);
}

void LogView::showAddedLines()
{
    m_showPending = false;
    m_sinceShown.start();
    QScrollBar* vertical = verticalScrollBar();
    // Checked before the ranges grow, because a larger maximum afterwards would make the view look
    // as if it had left the end.
    const bool following = vertical->value() >= vertical->maximum();
    updateScrollRanges();
    if (following)
        vertical->setValue(vertical->maximum());
    viewport()->update();
}

void LogView::updateScrollRanges()
{
    const int visible = visibleLineCount();
    QScrollBar* vertical = verticalScrollBar();
    // The last page is a full one: 100 lines with 20 in sight give a range of 0 to 80.
    vertical->setRange(0, int(std::max<qsizetype>(0, m_lines.count() - visible)));
    vertical->setPageStep(visible);
    vertical->setSingleStep(1);
    // Columns of the widest line times the advance of "M", capped at 2^30 so the product fits in
    // an int.
    const int textWidth =
        int(std::min<qreal>(std::ceil(m_lines.widestLine() * QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'))),
                            1 << 30));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, textWidth + 2 * textMargin - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(characterWidth());
}

int LogView::visibleLineCount() const
{
    // At least 1, so a viewport lower than one line still gives a usable page step and range.
    return std::max(1, viewport()->height() / lineHeight());
}

int LogView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int LogView::characterWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

QString LogView::displayText(const QString& text)
{
    // Lines without a tab are returned as they are, without a copy.
    if (!text.contains(QLatin1Char('\t')))
        return text;
    QString expanded;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            expanded += QString(tabWidth - expanded.size() % tabWidth, QLatin1Char(' '));
        else
            expanded += c;
    }
    return expanded;
}

// The real advance of the text before the character, as drawText lays it out:
// a whole-pixel width per character drifts from it by a pixel every few
// columns (6.59 against 7), more at higher scale factors.
qreal LogView::xOf(const QString& text, qsizetype offset) const
{
    // Only the prefix is expanded; this suffices because a tab's width depends only on the
    // characters before it.
    return QFontMetricsF(font()).horizontalAdvance(displayText(text.left(offset)));
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int x0 = textMargin - horizontalScrollBar()->value();
    const qsizetype first = firstVisibleLine();
    // One extra line, for the partly visible row at the bottom; near the end of the store fewer
    // texts come back.
    const QStringList texts = m_lines.texts(first, visibleLineCount() + 1);
    const qsizetype last = first + texts.size();
    // Without a selection, the first selected line is set past the store, so no drawn line
    // matches.
    const qsizetype selectionFirst = m_selectionLength > 0 ? m_lines.lineAt(m_selectionStart) : m_lines.count();
    // A length of at least 1 keeps the last selected line on the start's line when the length is
    // 0.
    const qsizetype selectionLast = m_lines.lineAt(m_selectionStart + std::max<qint64>(m_selectionLength, 1) - 1);
    painter.setPen(palette().color(QPalette::Text));
    for (qsizetype index = first; index < last; ++index) {
        const int y = int(index - first) * height;
        const QString& text = texts.at(index - first);
        painter.drawText(x0, y + ascent, displayText(text));
        if (index >= selectionFirst && index <= selectionLast)
            paintSelection(painter, index, text, y, x0);
    }
}

// The selected part of a line, drawn again in the highlight colours.
void LogView::paintSelection(QPainter& painter, qsizetype index, const QString& text, int y, int x0) const
{
    const qint64 lineStart = m_lines.characterPosition(index);
    const qint64 lineLength = m_lines.characterPosition(index + 1) - lineStart;
    // Clamped to 0 for the lines after the first, whose part starts at the line's beginning.
    const qint64 from = std::max<qint64>(m_selectionStart - lineStart, 0);
    const qint64 to = std::min<qint64>(m_selectionStart + m_selectionLength - lineStart, lineLength);
    const qreal left = x0 + xOf(text, qsizetype(from));
    const qreal right = x0 + xOf(text, qsizetype(to));
    // At least half a character wide, so a selected line break alone still shows.
    const QRectF area(left, y, std::max<qreal>(right - left, characterWidth() / 2.0), lineHeight());
    painter.save();
    painter.fillRect(area, palette().color(QPalette::Highlight));
    // The clip limits the second drawing of the whole line to the highlighted area.
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(x0, y + fontMetrics().ascent(), displayText(text));
    painter.restore();
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateScrollRanges();
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    // Besides scrolling to the top, this key drops the selection; LogSearch lets the Ctrl+Home
    // press through to here after resetting its position.
    if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        m_selectionLength = 0;
        vertical->setValue(0);
        horizontal->setValue(0);
        viewport()->update();
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        // Pending lines are taken in first, so the maximum covers them.
        showAddedLines();
        vertical->setValue(vertical->maximum());
    } else if (event->matches(QKeySequence::MoveToStartOfLine)) {
        horizontal->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfLine)) {
        horizontal->setValue(horizontal->maximum());
    } else if (event->matches(QKeySequence::Copy)) {
        copySelection();
    } else {
        // Other keys go to the scroll area's own handling and are left unaccepted here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LogView::copySelection() const
{
    if (m_selectionLength <= 0)
        return;
    const qsizetype first = m_lines.lineAt(m_selectionStart);
    const qsizetype last = m_lines.lineAt(m_selectionStart + m_selectionLength - 1);
    QString text;
    // The selection may reach past the last line; the count stops the loop there.
    for (qsizetype index = first; index <= last && index < m_lines.count(); ++index)
        text += m_lines.text(index) + QStringLiteral("\r\n");
    // The joined text starts at the first line's position, so the selection start minus that
    // position is its offset: a start of 5 in a line at position 0 with length 3 copies characters
    // 5 to 7.
    const qint64 offset = m_selectionStart - m_lines.characterPosition(first);
    QGuiApplication::clipboard()->setText(text.mid(offset, m_selectionLength));
}
