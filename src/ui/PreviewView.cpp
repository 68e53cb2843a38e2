/*
 * Runs a trial of the copy job and presents what the job would do: per-pair totals in a chart, a
 * warning line for deletions, notes about unread output, and a filterable table of entries.
 * runTrial snapshots the project settings and project file, runs the trial into a fresh listing
 * and hands it to showListing. From then on, settingsChanged and setRunning decide through
 * isCurrent whether the start button may be used. startJob takes its progress totals from a
 * current listing when there is one. setOtherJob swaps both the trial and the run for another
 * job's callbacks.
 */
#include "ui/PreviewView.h"

#include "project/ProjectModel.h"
#include "robocopy/SwitchBuilder.h"
#include "run/Job.h"
#include "run/RunProgress.h"
#include "run/TrialReport.h"
#include "run/TrialRun.h"
#include "support/AppState.h"
#include "support/FrontEnd.h"
#include "support/TextCompare.h"
#include "ui/ColumnWidths.h"
#include "ui/ListingModel.h"
#include "ui/TotalsChart.h"
#include "ui/WindowLook.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString number(qint64 value)
{
    // German digit grouping, so 12345 becomes "12.345".
    return QLocale(QLocale::German, QLocale::Germany).toString(value);
}
}

PreviewView::PreviewView(QWidget* parent)
    : QWidget(parent),
      m_model(new ListingModel(this)),
      m_status(new QLabel(QStringLiteral("Der Probelauf zeigt, was der Kopiervorgang täte, ohne etwas zu ändern."),
                          this)),
      m_pairChoice(new QComboBox(this)),
      m_chart(new TotalsChart(this)),
      m_deletionLine(new QLabel(this)),
      m_notes(new QLabel(this)),
      m_classFilter(new QComboBox(this)),
      m_textFilter(new QLineEdit(this)),
      m_rowCount(new QLabel(this)),
      m_table(new QTableView(this)),
      m_repeat(new QPushButton(QStringLiteral("Probelauf &wiederholen"), this)),
      m_stop(new QPushButton(QStringLiteral("Probelauf &abbrechen"), this)),
      m_start(new QPushButton(QStringLiteral("Ko&piervorgang starten"), this))
{
    m_status->setObjectName(QStringLiteral("previewStatus"));
    m_pairChoice->setObjectName(QStringLiteral("previewPairChoice"));
    m_chart->setObjectName(QStringLiteral("previewTotals"));
    m_deletionLine->setObjectName(QStringLiteral("previewDeletions"));
    m_notes->setObjectName(QStringLiteral("previewNotes"));
    m_classFilter->setObjectName(QStringLiteral("previewClassFilter"));
    m_textFilter->setObjectName(QStringLiteral("previewTextFilter"));
    m_rowCount->setObjectName(QStringLiteral("previewRowCount"));
    m_table->setObjectName(QStringLiteral("previewTable"));
    m_repeat->setObjectName(QStringLiteral("previewRepeat"));
    m_stop->setObjectName(QStringLiteral("previewStop"));
    m_start->setObjectName(QStringLiteral("previewStartCopy"));
    buildLayout();

    colourDeletionLine();
    // A long status (an out-of-date trial) breaks rather than widening the window.
    m_status->setWordWrap(true);
    m_deletionLine->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_deletionLine->hide();
    m_notes->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_notes->setWordWrap(true);
    m_notes->hide();
    // The item data -1 means no class filter; every other item carries its EntryClass index.
    m_classFilter->addItem(QStringLiteral("Alle Klassen"), -1);
    for (int i = 0; i < EntryClassCount; ++i)
        m_classFilter->addItem(EntryClassName(EntryClass(i)), i);
    m_textFilter->setPlaceholderText(QStringLiteral("Pfad enthält …"));
    m_textFilter->setClearButtonEnabled(true);
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    // Column -1 turns sorting off, so the table starts in the order the entries were walked, until
    // a header is clicked.
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(false); // Tab leaves the table
    m_table->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured per row.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One line of text plus a small margin; with Fixed mode this height is never measured again
    // per row.
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setSectionResizeMode(ListingModel::PathColumn, QHeaderView::Stretch);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideLeft); // the name stays in sight
    fitColumns();
    m_stop->setEnabled(false);
    m_start->setEnabled(false);

    // Any settings edit may make a shown trial out of date, so the start button and status are
    // rechecked.
    connect(&projectModel(), &ProjectModel::settingsChanged, this, &PreviewView::showWhetherCurrent);
    connect(m_pairChoice, &QComboBox::currentIndexChanged, this, &PreviewView::showTotals);
    connect(m_classFilter, &QComboBox::currentIndexChanged, this, [this] {
        m_model->setClassFilter(m_classFilter->currentData().toInt());
        updateRowCount();
    });
    connect(m_textFilter, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setTextFilter(text);
        updateRowCount();
    });
    connect(m_deletionLine, &QLabel::linkActivated, this, &PreviewView::showFirstDeletion);
    connect(m_repeat, &QPushButton::clicked, this, &PreviewView::trialRequested);
    // A trial changes nothing, so it stops without a question.
    connect(m_stop, &QPushButton::clicked, this, [] {
        // The flag is set only while a trial is actually running; the stop button is enabled only
        // then anyway.
        if (appState().TrialRunning && appState().Running)
            appState().CancelRequested = true;
    });
    connect(m_start, &QPushButton::clicked, this, &PreviewView::jobRequested);
}

PreviewView::~PreviewView() = default;

void PreviewView::setOtherJob(const OtherJob& job, const QString& startText)
{
    m_otherJob = job;
    m_start->setText(startText);
}

// A red that stands out from the light and from the dark background alike
// (contrast above 4.5:1 on both).
void PreviewView::colourDeletionLine()
{
    // Chosen from the palette on each call, so a switch between light and dark recolours the line
    // through changeEvent.
    const QString red = IsDarkPalette(palette()) ? QStringLiteral("#ff8f8f") : QStringLiteral("#b00000");
    m_deletionLine->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(red));
}

void PreviewView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourDeletionLine();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitColumns();
}

// The class, size and time columns as wide as their widest text can be; the
// path takes the rest.
void PreviewView::fitColumns()
{
    QStringList classNames;
    for (int i = 0; i < EntryClassCount; ++i)
        classNames.append(EntryClassName(EntryClass(i)));
    FitColumnToTexts(m_table, ListingModel::ClassColumn, classNames);
    // Samples at each unit's upper end give the widest text that ByteSizeText produces.
    FitColumnToTexts(m_table, ListingModel::SizeColumn,
                     {ByteSizeText(1023), ByteSizeText(1023 * 1024 + 1000), ByteSizeText(qint64(1023) << 40)});
    // One sample value sizes the time column, so every time text is taken to be this wide.
    FitColumnToTexts(m_table, ListingModel::TimeColumn, {ListingTimeText(20281228200808)});
}

void PreviewView::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addWidget(new QLabel(QStringLiteral("Summen für"), this));
    totalsRow->addWidget(m_pairChoice, 1);
    layout->addLayout(totalsRow);
    layout->addWidget(m_chart);
    layout->addWidget(m_deletionLine);
    layout->addWidget(m_notes);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Einträge:"), this));
    filterRow->addWidget(m_classFilter);
    filterRow->addWidget(m_textFilter, 1);
    filterRow->addWidget(m_rowCount);
    layout->addLayout(filterRow);
    layout->addWidget(m_table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_repeat);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    layout->addLayout(buttons);
}

// While anything runs, the view starts nothing; only a trial can be stopped
// here.
void PreviewView::setRunning(bool trial, bool running)
{
    m_repeat->setEnabled(!running);
    // Only a running trial enables stop. When nothing runs, showWhetherCurrent decides about
    // start; it runs after stop is disabled here, so its early return does not trigger.
    m_stop->setEnabled(trial && running);
    if (running)
        m_start->setEnabled(false);
    else
        showWhetherCurrent();
}

bool PreviewView::isCurrent() const
{
    // Current means a listing exists and both the settings and the project file still equal the
    // snapshot taken when the trial started.
    return m_listing && m_trialSettings == projectModel().settings() && m_trialProject == appState().ProjectFile;
}

void PreviewView::showWhetherCurrent()
{
    // While a trial runs, the status shows its progress text, so it is left alone. Before the
    // first trial there is nothing to judge.
    if (!m_listing || m_stop->isEnabled())
        return;
    const bool current = isCurrent();
    // Start also needs repeat to be enabled, which is true only when nothing is running.
    m_start->setEnabled(current && m_repeat->isEnabled());
    m_chart->setEnabled(current);
    m_status->setText(current ? m_outcome
                              : QStringLiteral("Veraltet: Dieser Probelauf wurde für ein anderes Projekt oder andere "
                                               "Einstellungen gemacht. Wiederholen Sie ihn, um den Kopiervorgang "
                                               "hier zu starten."));
    m_status->setStyleSheet(current ? QString() : QStringLiteral("font-weight: bold;"));
}

void PreviewView::runTrial()
{
    // A fresh listing is used, so the model keeps showing the old one until showListing replaces
    // it.
    auto listing = std::make_shared<Listing>();
    // The snapshot is taken before the run, so edits made during the trial already make it out of
    // date.
    m_trialSettings = projectModel().settings();
    m_trialProject = appState().ProjectFile;
    setRunning(true, true);
    frontEnd().clearProgress();
    m_status->setStyleSheet(QString());
    m_status->setText(QStringLiteral("Probelauf läuft …"));
    QElapsedTimer clock;
    clock.start();
    const bool ran = m_otherJob.trial ? m_otherJob.trial(*listing) : RunTrial(*listing);
    // Read right after the run, because the stop button sets this flag while the trial is running.
    const bool stopped = appState().CancelRequested;
    m_listing = listing;
    // Whether extras are purged comes from the other job's flag, or else from the robocopy
    // switches built for the snapshot settings.
    const bool purges = m_otherJob.trial
                            ? m_otherJob.purges
                            : SwitchesPurge(BuildRobocopyParameters(m_trialSettings, appState().RobocopyVersion));
    m_deletions = CountDeletions(*m_listing, purges);
    m_model->setExtrasDeleted(purges);
    // A stop outranks an error result. Only a run that neither stopped nor succeeded shows the
    // exit status.
    const QString outcome = stopped ? QStringLiteral("Probelauf abgebrochen")
                            : ran   ? QStringLiteral("Probelauf beendet")
                                    : QStringLiteral("Probelauf mit Fehlern beendet (Rückgabewert %1)")
                                        .arg(appState().ExitStatus);
    // For example, 12345 entries in 3210 ms give "Probelauf beendet: 12.345 Einträge in 3,2 s."
    m_outcome = QStringLiteral("%1: %2 Einträge in %3 s.")
                    .arg(outcome, number(m_listing->size()),
                         QLocale(QLocale::German, QLocale::Germany).toString(clock.elapsed() / 1000.0, 'f', 1));
    frontEnd().setStatusText(m_outcome);
    setRunning(true, false);
    showListing();
}

void PreviewView::showListing()
{
    m_model->setListing(m_listing);
    // The blocker keeps each clear and addItem from calling showTotals; it is called once,
    // explicitly, below.
    const QSignalBlocker blocker(m_pairChoice);
    m_pairChoice->clear();
    m_pairChoice->addItem(QStringLiteral("alle Paare"));
    // Combo index i+1 belongs to pairs()[i], which matches the choice-1 lookup in showTotals.
    for (const ListingPair& pair : m_listing->pairs())
        m_pairChoice->addItem(QStringLiteral("%1 => %2 (Robocopy-Rückgabewert %3)")
                                  .arg(pair.source, pair.destination)
                                  .arg(pair.exitCode));
    showTotals(0);
    QStringList notes;
    for (const ListingPair& pair : m_listing->pairs())
        if (!pair.fullyRead())
            notes.append(UnreadPairText(pair));
    notes += m_listing->notes();
    m_notes->setText(notes.join(QLatin1Char('\n')));
    m_notes->setVisible(!notes.isEmpty());
    // "Nichts zu tun." is shown only if the output was fully read and there was at least one pair.
    // An empty or partly read listing gets the other text.
    m_chart->setEmptyText(m_listing->fullyRead() && !m_listing->pairs().isEmpty()
                              ? QStringLiteral("Nichts zu tun.")
                              : QStringLiteral("Der Probelauf konnte nicht lesen, was der Kopiervorgang täte."));
    m_deletionLine->setVisible(m_deletions.any());
    if (m_deletions.any())
        m_deletionLine->setText(DeletionText(m_deletions, TrimText(m_trialSettings.RobocopyVersionsFolder)).toHtmlEscaped()
                                + QStringLiteral(" <a href=\"#erste\">Erste anzeigen</a>"));
    updateRowCount();
}

void PreviewView::showTotals(int choice)
{
    if (!m_listing)
        return;
    // Index 0, or -1 after the combo box is cleared, shows the totals over all pairs.
    m_chart->setTotals(choice <= 0 ? m_listing->totals() : m_listing->pairs()[choice - 1].totals);
}

// The table shows every entry again, sorted as the walk went, and selects the
// first one that would be deleted.
void PreviewView::showFirstDeletion()
{
    // A negative firstEntry means no entry would be deleted.
    if (m_deletions.firstEntry < 0)
        return;
    // Clearing both filters brings every entry back into the rows, so the deleted entry can be
    // found. rowOf can still answer -1, which is handled next.
    m_classFilter->setCurrentIndex(0);
    m_textFilter->clear();
    const int row = m_model->rowOf(m_deletions.firstEntry);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, ListingModel::PathColumn);
    m_table->setCurrentIndex(index);
    m_table->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_table->setFocus();
}

void PreviewView::updateRowCount()
{
    m_rowCount->setText(QStringLiteral("%1 von %2").arg(number(m_model->rowCount()), number(m_model->entryCount())));
}

void PreviewView::startJob()
{
    setRunning(false, true);
    frontEnd().clearProgress();
    // The guard re-enables the buttons on every way out, including the early return after a
    // cancelled count.
    const auto ended = qScopeGuard([this] { setRunning(false, false); });
    std::optional<ProgressTotals> totals;
    const ProjectSettings& settings = projectModel().settings();
    // A current trial with pairs supplies the totals without another pass. Otherwise a counting
    // pass runs only if the setting asks for it and no other job is set. Without either, totals
    // stays empty.
    if (isCurrent() && !m_listing->pairs().isEmpty()) {
        totals = CopyTotals(*m_listing);
    } else if (settings.RobocopyCountBeforeRun && !m_otherJob.run) {
        frontEnd().showReportLogTab();
        totals = CountJobTotals();
        // A cancel during counting ends here, before the job itself starts.
        if (appState().CancelRequested)
            return;
    }
    BeginJobProgress(totals);
    if (m_otherJob.run)
        m_otherJob.run();
    else
        RunJob();
    EndJobProgress();
}
