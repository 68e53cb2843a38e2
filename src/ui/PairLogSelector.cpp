/*
 * Splits the report log into per-pair line ranges. beginPair notes the whole view's current line
 * count, and endPair stores that range with its label and adds it to the combo box. Picking an
 * entry copies the range's lines into a separate pair view, which takes the place of the whole
 * view. clear resets everything for the next job's output.
 */
#include "ui/PairLogSelector.h"

#include "ui/LogView.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

PairLogSelector::PairLogSelector(LogView* whole)
    : QWidget(whole->parentWidget()), m_whole(whole), m_pairView(new LogView(whole->parentWidget())),
      m_choice(new QComboBox(this))
{
    setObjectName(QStringLiteral("pairLogSelector"));
    m_choice->setObjectName(QStringLiteral("cbPairLog"));
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_pairView->setObjectName(QStringLiteral("memoPairLog"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("An&zeigen:"), this);
    label->setBuddy(m_choice);
    row->addWidget(label);
    row->addWidget(m_choice);
    row->addStretch();
    auto* column = qobject_cast<QBoxLayout*>(whole->parentWidget()->layout());
    // Inserting this selector at the whole view's index pushes the whole view to at+1, so the pair
    // view at at+2 sits directly below it.
    const int at = column->indexOf(whole);
    column->insertWidget(at, this);
    column->insertWidget(at + 2, m_pairView);
    connect(m_choice, &QComboBox::currentIndexChanged, this, &PairLogSelector::show);
    clear();
}

void PairLogSelector::clear()
{
    m_pairs.clear();
    m_choice->clear();
    m_pairView->clearLines();
    m_pairView->hide();
    m_whole->show();
    hide();
}

void PairLogSelector::beginPair()
{
    m_pairStart = m_whole->lineCount();
}

// A single pair is the whole report: the selector shows from the second on.
void PairLogSelector::endPair(const QString& label)
{
    m_pairs.append({label, m_pairStart, m_whole->lineCount()});
    if (m_pairs.size() == 2)
        m_choice->addItem(QStringLiteral("alle Paare"));
    if (m_pairs.size() >= 2) {
        // Index 0 of the combo box is "alle Paare", so count-1 labels are already listed. For
        // example, at the second pair the count is 1 and labels 0 and 1 are added; at the third
        // pair only label 2 is added.
        for (qsizetype i = m_choice->count() - 1; i < m_pairs.size(); ++i)
            m_choice->addItem(m_pairs[i].label);
        QWidget::show();
    }
}

void PairLogSelector::show(int choice)
{
    // Index 0 ("alle Paare") and -1 (the combo box was cleared) show the whole report; index n
    // shows the pair stored at n-1.
    const bool whole = choice <= 0;
    m_whole->setVisible(whole);
    m_pairView->setVisible(!whole);
    if (whole)
        return;
    const Pair& pair = m_pairs.at(choice - 1);
    m_pairView->clearLines();
    for (qsizetype line = pair.firstLine; line < pair.endLine; ++line)
        m_pairView->appendLine(m_whole->line(line));
}
