/*
 * Paints one row per entry class whose count is above zero: the class name, a bar whose length is
 * that count as a share of the largest count, and the class's figures, followed by an italic line
 * on the scale. shownClasses picks the rows, and both sizeHint and paintEvent work from it, so
 * setTotals asks for new geometry as well as a repaint. rowTexts gives the same figures as text.
 */
#include "ui/TotalsChart.h"

#include "run/TrialReport.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int rowHeight = 20;
constexpr int figuresWidth = 240;

QString scaleText()
{
    return QStringLiteral("Balkenlänge: Anzahl der Einträge, Dateien und Verzeichnisse gleich gezählt.");
}

bool isDirectoryClass(EntryClass entryClass)
{
    return entryClass == EntryClass::NewDir || entryClass == EntryClass::ExtraDir;
}

QColor barColour(EntryClass entryClass)
{
    switch (entryClass) {
    case EntryClass::Extra:
    case EntryClass::ExtraDir: return QColor(200, 40, 40);
    case EntryClass::Mismatch: return QColor(230, 140, 20);
    case EntryClass::Skipped:
    case EntryClass::Unchanged:
    case EntryClass::Same: return QColor(150, 150, 150);
    case EntryClass::Kept: return QColor(40, 150, 110); // safe, and no copy work
    default: return QColor(60, 120, 200);
    }
}
}

TotalsChart::TotalsChart(QWidget* parent) : QWidget(parent), m_emptyText(QStringLiteral("Nichts zu tun."))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TotalsChart::setEmptyText(const QString& text)
{
    m_emptyText = text;
    update();
}

void TotalsChart::setTotals(const ListingTotals& totals)
{
    m_totals = totals;
    updateGeometry();
    update();
}

QList<EntryClass> TotalsChart::shownClasses() const
{
    QList<EntryClass> shown;
    for (int i = 0; i < EntryClassCount; ++i)
        if (m_totals.byClass[size_t(i)].count > 0)
            shown.append(EntryClass(i));
    return shown;
}

QString TotalsChart::figures(EntryClass entryClass) const
{
    const ClassTotal& total = m_totals[entryClass];
    // Directory classes show only their count; file classes add their byte size.
    if (isDirectoryClass(entryClass))
        return DirectoryCountText(total.count);
    return QStringLiteral("%1, %2").arg(FileCountText(total.count), ByteSizeText(total.bytes));
}

QStringList TotalsChart::rowTexts() const
{
    QStringList texts;
    for (EntryClass entryClass : shownClasses())
        texts.append(EntryClassName(entryClass) + QStringLiteral(": ") + figures(entryClass));
    return texts;
}

double TotalsChart::barShare(EntryClass entryClass) const
{
    qint64 largest = 0;
    for (const ClassTotal& total : m_totals.byClass)
        largest = std::max(largest, total.count);
    // Shares run from 0 to 1; counts of 5000 and 1 give the single entry 0.0002. When every count
    // is zero the share is 0 and no division happens.
    return largest > 0 ? double(m_totals[entryClass].count) / double(largest) : 0.0;
}

int TotalsChart::nameWidth() const
{
    int widest = 0;
    for (EntryClass entryClass : shownClasses())
        widest = std::max(widest, fontMetrics().horizontalAdvance(EntryClassName(entryClass)));
    // The 12 pixels leave a gap between the widest name and the bars.
    return widest + 12;
}

QSize TotalsChart::sizeHint() const
{
    // One extra row holds the scale line; with nothing shown, a single row holds the empty text.
    const qsizetype rows = shownClasses().isEmpty() ? 1 : shownClasses().size() + 1;
    return QSize(nameWidth() + figuresWidth + 200, int(rows) * rowHeight + 4);
}

void TotalsChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QList<EntryClass> shown = shownClasses();
    if (shown.isEmpty()) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_emptyText);
        return;
    }
    const int names = nameWidth();
    // The bars get what remains after the names, the figures and an 8-pixel gap, but never less
    // than 20 pixels.
    const int barSpace = std::max(20, width() - names - figuresWidth - 8);
    int y = 2;
    for (EntryClass entryClass : shown) {
        painter.drawText(QRect(0, y, names, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, EntryClassName(entryClass));
        // At least 2 pixels, so a tiny share still shows: a share of 0.0002 of 400 pixels
        // truncates to 0 and becomes 2.
        const int length = std::max(2, int(barShare(entryClass) * barSpace));
        painter.fillRect(QRect(names, y + 3, length, rowHeight - 6), barColour(entryClass));
        // The figures start at a fixed x after the whole bar space, so they line up whatever each
        // bar's length.
        painter.drawText(QRect(names + barSpace + 8, y, figuresWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         figures(entryClass));
        y += rowHeight;
    }
    QFont italic = font();
    italic.setItalic(true);
    painter.setFont(italic);
    // y now lies below the last row, and the scale line starts there, indented to the bars.
    painter.drawText(QRect(names, y, width() - names, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, scaleText());
}
