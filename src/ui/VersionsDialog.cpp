/*
 * Lists the project's version runs and the files of the selected one, and puts a run back in two
 * steps on the preview page: a trial, then the real job. The preview gets RunRestoreTrial over
 * selectedPasses as its trial and putBack as its job, so both act on m_chosenRun, which tryPutBack
 * sets from the selected row before the trial. runLocked wraps the trial and the job in the
 * caller's busy runner with a BusyLock on the run controls. Afterwards showFiles sets the buttons
 * again from the selection. showRuns reloads the list and keeps the selected run by its folder.
 */
#include "ui/VersionsDialog.h"

#include "project/ProjectModel.h"
#include "run/TrialReport.h"
#include "run/VersionRestore.h"
#include "support/AppState.h"
#include "support/Dialogs.h"
#include "support/FrontEnd.h"
#include "ui/BusyLock.h"
#include "ui/PreviewView.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A run with many files shows this many; the rest is counted.
constexpr qsizetype shownFiles = 10000;
const QString caption = QStringLiteral("Versionen");

QString number(qint64 value)
{
    // Groups thousands the German way, so 12345 becomes 12.345.
    return QLocale(QLocale::German, QLocale::Germany).toString(value);
}

// "2026-12-16 020000 (2)" -> "16.12.2026 02:00:00 (2)"
QString runDateText(const QString& name)
{
    // The first 17 characters hold the date and time, and anything after them, such as a counter,
    // is appended unchanged. A name that does not parse gives an invalid time whose text is empty,
    // so only the rest remains.
    const QDateTime time = QDateTime::fromString(name.left(17), QStringLiteral("yyyy-MM-dd HHmmss"));
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + name.mid(17);
}

// Numbers right-aligned, so that their places line up.
QTreeWidgetItem* rowOf(const QStringList& texts, const QList<int>& numberColumns)
{
    auto* item = new QTreeWidgetItem(texts);
    for (int column : numberColumns)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
}

VersionsDialog::VersionsDialog(BusyRunner runBusy, std::function<void()> stop, QWidget* parent)
    : QDialog(parent),
      m_runBusy(std::move(runBusy)),
      m_stop(std::move(stop)),
      m_pages(new QTabWidget(this)),
      m_summary(new QLabel(this)),
      m_runList(new QTreeWidget(this)),
      m_fileSummary(new QLabel(this)),
      m_fileList(new QTreeWidget(this)),
      m_open(new QPushButton(QStringLiteral("Im Dateimanager ö&ffnen"), this)),
      m_putBack(new QPushButton(QStringLiteral("&Zurücklegen …"), this)),
      m_refresh(new QPushButton(QStringLiteral("&Neu einlesen"), this)),
      m_preview(new PreviewView(this)),
      m_stopButton(new QPushButton(QStringLiteral("Zurücklegen an&halten"), this)),
      m_close(new QPushButton(QStringLiteral("S&chließen"), this))
{
    setObjectName(QStringLiteral("versionsDialog"));
    setWindowTitle(caption);
    m_runList->setObjectName(QStringLiteral("versionsRuns"));
    m_fileList->setObjectName(QStringLiteral("versionsFiles"));
    m_open->setObjectName(QStringLiteral("versionsOpen"));
    m_putBack->setObjectName(QStringLiteral("versionsPutBack"));
    m_preview->setObjectName(QStringLiteral("versionsPreview"));
    m_stopButton->setObjectName(QStringLiteral("versionsStop"));
    m_summary->setWordWrap(true);
    m_runList->setHeaderLabels({QStringLiteral("Lauf vom"), QStringLiteral("Ziel des Paares"),
                                QStringLiteral("Dateien"), QStringLiteral("Größe")});
    m_runList->setRootIsDecorated(false);
    m_runList->header()->setStretchLastSection(false);
    m_runList->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_runList->setUniformRowHeights(true);
    m_fileList->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Größe"), QStringLiteral("Geändert")});
    m_fileList->setRootIsDecorated(false);
    m_fileList->header()->setStretchLastSection(false);
    m_fileList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A long run folder breaks the line rather than widening the dialog.
    m_fileSummary->setWordWrap(true);
    m_fileList->setUniformRowHeights(true);
    // The trial lists what putting back the chosen run would do; the job runs putBack, which asks
    // before copying.
    m_preview->setOtherJob({[this](Listing& listing) { return RunRestoreTrial(selectedPasses(), listing); },
                            [this] { putBack(); }, false},
                           QStringLiteral("Version &zurücklegen"));
    // Enabled only while putBack runs the restore job.
    m_stopButton->setEnabled(false);
    buildLayout();
    resize(900, 600);

    connect(m_runList, &QTreeWidget::currentItemChanged, this, &VersionsDialog::showFiles);
    connect(m_runList, &QTreeWidget::itemActivated, this, &VersionsDialog::openSelected);
    connect(m_open, &QPushButton::clicked, this, &VersionsDialog::openSelected);
    connect(m_putBack, &QPushButton::clicked, this, &VersionsDialog::tryPutBack);
    connect(m_refresh, &QPushButton::clicked, this, &VersionsDialog::showRuns);
    connect(m_preview, &PreviewView::trialRequested, this, &VersionsDialog::tryPutBack);
    connect(m_preview, &PreviewView::jobRequested, this, [this] {
        // runLocked drops the start when a busy lock is already held.
        runLocked([this] { m_preview->startJob(); });
        // The runs are read again after the job, since a put-back keeps what it replaces as a new
        // version.
        showRuns();
    });
    connect(m_stopButton, &QPushButton::clicked, this, [this] { m_stop(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the lists at once, so the dialog opens on the current project's runs.
    showRuns();
}

void VersionsDialog::buildLayout()
{
    auto* runsPage = new QWidget(this);
    auto* runsLayout = new QVBoxLayout(runsPage);
    runsLayout->addWidget(m_summary);
    auto* split = new QSplitter(Qt::Vertical, runsPage);
    split->addWidget(m_runList);
    auto* filesPart = new QWidget(split);
    auto* filesLayout = new QVBoxLayout(filesPart);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    filesLayout->addWidget(m_fileSummary);
    filesLayout->addWidget(m_fileList);
    split->addWidget(filesPart);
    runsLayout->addWidget(split, 1);
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(m_open);
    runButtons->addWidget(m_refresh);
    runButtons->addStretch(1);
    runButtons->addWidget(m_putBack);
    runsLayout->addLayout(runButtons);
    m_pages->addTab(runsPage, QStringLiteral("&Läufe"));
    m_pages->addTab(m_preview, QStringLiteral("&Probelauf des Zurücklegens"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_stopButton);
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);
}

void VersionsDialog::showRuns()
{
    // The selection is remembered by folder before the list is rebuilt, so the same run stays
    // selected if it still exists.
    const QString selected = selectedRun() ? selectedRun()->folder : QString();
    m_runs = ListVersionRuns(projectModel().settings());
    m_runList->clear();
    QTreeWidgetItem* current = nullptr;
    for (const VersionRun& run : m_runs) {
        QTreeWidgetItem* item = rowOf({runDateText(run.name), run.destination, number(run.files),
                                       ByteSizeText(run.bytes)}, {2, 3});
        m_runList->addTopLevelItem(item);
        if (run.folder == selected)
            current = item;
    }
    // Column 1, the pair's target, stretches, so only the other columns are fitted to their
    // contents.
    for (int column : {0, 2, 3})
        m_runList->resizeColumnToContents(column);
    const QString folder = projectModel().settings().RobocopyVersionsFolder.trimmed();
    // A missing versions folder takes precedence over an empty run list.
    m_summary->setText(folder.isEmpty()
                           ? QStringLiteral("Dieses Projekt bewahrt keine Versionen auf. Stellen Sie auf der Seite "
                                            "„Robocopy-Einstellungen“ einen Versionsordner ein.")
                       : m_runs.isEmpty()
                           ? QStringLiteral("Im Versionsordner „%1“ liegt noch kein Lauf.").arg(folder)
                           : QStringLiteral("Was die Läufe im Versionsordner „%1“ aufbewahrt haben, der neueste "
                                            "zuerst. Zurücklegen kopiert die Dateien eines Laufs an ihren Platz im "
                                            "Ziel; was dabei ersetzt wird, wird selbst als Version aufbewahrt.")
                                 .arg(folder));
    // When the remembered run is gone, the first row is selected, or none when the list is empty.
    m_runList->setCurrentItem(current ? current : m_runList->topLevelItem(0));
    // Called directly because setting the current item does not signal when it stays unchanged, as
    // with an empty list.
    showFiles();
}

const VersionRun* VersionsDialog::selectedRun() const
{
    const int row = m_runList->indexOfTopLevelItem(m_runList->currentItem());
    // The row index matches m_runs because showRuns adds one item per run, in order; no current
    // item (-1) or a row outside the list yields null.
    return row >= 0 && row < m_runs.size() ? &m_runs[row] : nullptr;
}

void VersionsDialog::showFiles()
{
    const VersionRun* run = selectedRun();
    m_open->setEnabled(run);
    // Put-back stays off while a busy lock is held, because runLocked would ignore it then.
    m_putBack->setEnabled(run && !BusyLock::active());
    m_fileList->clear();
    if (!run) {
        m_fileSummary->setText(QStringLiteral("Dateien der Version:"));
        return;
    }
    const QList<RunFile> files = ListRunFiles(run->folder);
    QList<QTreeWidgetItem*> rows;
    // At most shownFiles rows are made, while files.size() still counts all files for the summary.
    for (qsizetype i = 0; i < files.size() && i < shownFiles; ++i) {
        const RunFile& file = files[i];
        rows.append(rowOf({file.path, file.link ? QStringLiteral("Verknüpfung") : ByteSizeText(file.size),
                           file.modified.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))},
                          {1}));
    }
    m_fileList->addTopLevelItems(rows);
    m_fileList->resizeColumnToContents(1);
    m_fileList->resizeColumnToContents(2);
    // With 12000 files, the note says that the first 10.000 are shown.
    const QString shown = files.size() > shownFiles
                              ? QStringLiteral(" (die ersten %1 gezeigt)").arg(number(shownFiles))
                              : QString();
    m_fileSummary->setText(QStringLiteral("Dateien der Version vom %1 in %2: %3%4")
                               .arg(runDateText(run->name), run->folder, FileCountText(files.size()), shown));
}

void VersionsDialog::openSelected()
{
    if (const VersionRun* run = selectedRun())
        ShellOpen(run->folder);
}

QList<DirPair> VersionsDialog::selectedPasses() const
{
    // The passes come from m_chosenRun and not from the selection, so the job puts back the run
    // whose trial was shown, even if another row has been selected since.
    return RestorePasses(m_runs, m_chosenRun);
}

void VersionsDialog::runLocked(const std::function<void()>& work)
{
    // Repeated or nested starts are dropped while a lock is held.
    if (BusyLock::active())
        return;
    m_runBusy([&] {
        // The listed controls go to a lock that is held only while work runs inside the busy
        // runner.
        const BusyLock lock({m_runList, m_open, m_putBack, m_refresh, m_close});
        work();
    });
    // The put-back button's state depends on BusyLock::active, so it is set again once the lock is
    // gone.
    showFiles();
}

// The trial of putting back the selected run, shown in the preview table.
void VersionsDialog::tryPutBack()
{
    const VersionRun* run = selectedRun();
    if (!run)
        return;
    // Fixed here, so that later selection changes do not alter what the trial and the job refer
    // to.
    m_chosenRun = run->name;
    // The preview page is shown first, so the trial runs where its results appear.
    m_pages->setCurrentWidget(m_preview);
    runLocked([this] { m_preview->runTrial(); });
}

// The real run, once the user agreed; what it replaces becomes a version.
void VersionsDialog::putBack()
{
    const QList<DirPair> passes = selectedPasses();
    QStringList targets;
    for (const DirPair& pass : passes)
        targets.append(QStringLiteral("„%1“").arg(pass.Destination));
    const QString question =
        QStringLiteral("Sollen die Dateien der Version vom %1 nach %2 zurückgelegt werden? Was dabei ersetzt wird, "
                       "wird als neue Version aufbewahrt.")
            .arg(runDateText(m_chosenRun), targets.join(QStringLiteral(", ")));
    // With no passes nothing is asked and nothing runs; a No answer also returns.
    if (passes.isEmpty() || AskMessageBox(question, caption, MB_YESNO) != IDYES)
        return;
    // Stop is enabled only for the length of the restore job; m_stop asks the running job to stop.
    m_stopButton->setEnabled(true);
    RunRestoreJob(passes);
    m_stopButton->setEnabled(false);
}
