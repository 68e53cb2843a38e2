#pragma once

#include "run/Listing.h"

#include <QWidget>

// The counts and bytes of a trial by class, as a bar and figures per class
// that occurs: the bar's length is the class's share of the largest one
// (bytes for files, counts for directories).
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

    ListingTotals m_totals;
    QString m_emptyText;
};
