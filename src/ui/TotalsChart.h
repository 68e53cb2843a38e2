#pragma once

#include "run/Listing.h"

#include <QWidget>

// The counts and bytes of a trial by class, as a bar and figures per class
// that occurs. The bars share one scale, the count of entries, so a directory
// weighs as much as a file (one new directory beside 5,000 new files is a
// sliver); a line under them says so, and the figures give the bytes.
class TotalsChart : public QWidget {
    Q_OBJECT
public:
    explicit TotalsChart(QWidget* parent = nullptr);

    void setTotals(const ListingTotals& totals);
    // What the chart says when no class occurs ("Nichts zu tun." unless set).
    void setEmptyText(const QString& text);
    // The figures of each row as shown, for tests: "Neu: 2 Dateien, 4,0 KB".
    QStringList rowTexts() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<EntryClass> shownClasses() const;
    QString figures(EntryClass entryClass) const;
    // A class's bar as a share of the longest one (0 when it does not occur).
    double barShare(EntryClass entryClass) const;
    int nameWidth() const;

    ListingTotals m_totals;
    QString m_emptyText;
};
