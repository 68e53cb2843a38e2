#include "ui/TotalsChart.h"

#include "run/TrialReport.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int rowHeight = 20;
constexpr int nameWidth = 110;
constexpr int figuresWidth = 240;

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

QSize TotalsChart::sizeHint() const
{
    return QSize(nameWidth + figuresWidth + 200, std::max<qsizetype>(1, shownClasses().size()) * rowHeight + 4);
}

void TotalsChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<EntryClass> shown = shownClasses();
    if (shown.isEmpty()) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_emptyText);
        return;
    }
    qint64 largestBytes = 1;
    qint64 largestCount = 1;
    for (EntryClass entryClass : shown) {
        if (isDirectoryClass(entryClass))
            largestCount = std::max(largestCount, m_totals[entryClass].count);
        else
            largestBytes = std::max(largestBytes, m_totals[entryClass].bytes);
    }
    const int barSpace = std::max(20, width() - nameWidth - figuresWidth - 8);
    int y = 2;
    for (EntryClass entryClass : shown) {
        const ClassTotal& total = m_totals[entryClass];
        const double share = isDirectoryClass(entryClass) ? double(total.count) / double(largestCount)
                                                          : double(total.bytes) / double(largestBytes);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(0, y, nameWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         EntryClassName(entryClass));
        const int length = std::max(2, int(share * barSpace));
        painter.fillRect(QRect(nameWidth, y + 3, length, rowHeight - 6), barColour(entryClass));
        painter.drawText(QRect(nameWidth + barSpace + 8, y, figuresWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, figures(entryClass));
        y += rowHeight;
    }
}
