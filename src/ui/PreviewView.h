#pragma once

#include "project/ProjectSettings.h"
#include "run/Deletions.h"
#include "run/Listing.h"

#include <QWidget>

#include <functional>
#include <memory>

class ListingModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TotalsChart;

// The trial run ("Probelauf") in the window: the totals per pair and in all
// as bars and figures, the red line when the run would delete something (with
// its first entry a click away), what the trial could not show (a pair not
// read whole, the watching that would follow, a job file left out), every entry in a table that sorts by each
// column and filters by class and text, and the start of the real run.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    // Another job than the project's own, derived from the project (putting
    // a kept run back): its trial, its run, and whether that deletes extras.
    struct OtherJob {
        std::function<bool(Listing&)> trial;
        std::function<void()> run;
        bool purges = false;
    };

    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // From now on the trial and the run are `job`'s; the start button says
    // `startText`.
    void setOtherJob(const OtherJob& job, const QString& startText);

    // Runs the trial of the project as it stands and shows it.
    void runTrial();
    // The real run: with the totals of this preview when it was made of the
    // project as it stands, else with a count first when the project asks
    // for one, else without totals.
    void startJob();
    // Whether the trial shown was made of the project and settings as they
    // stand; a load, a reset or a changed setting leaves it out of date.
    bool isCurrent() const;

    const Listing* listing() const { return m_listing.get(); }
    const Deletions& deletions() const { return m_deletions; }

Q_SIGNALS:
    // The view's own buttons; the window runs them while nothing else runs.
    void trialRequested();
    void jobRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void colourDeletionLine();
    void fitColumns();
    void showListing();
    void showTotals(int choice);
    void showFirstDeletion();
    void updateRowCount();
    // The buttons and the status line after the project changed or a run
    // ended: an out-of-date trial says so and starts no run from here.
    void showWhetherCurrent();
    void setRunning(bool trial, bool running);

    OtherJob m_otherJob;
    std::shared_ptr<Listing> m_listing;
    ProjectSettings m_trialSettings;
    QString m_trialProject;
    QString m_outcome;
    Deletions m_deletions;
    ListingModel* m_model;
    QLabel* m_status;
    QComboBox* m_pairChoice;
    TotalsChart* m_chart;
    QLabel* m_deletionLine;
    QLabel* m_notes;
    QComboBox* m_classFilter;
    QLineEdit* m_textFilter;
    QLabel* m_rowCount;
    QTableView* m_table;
    QPushButton* m_repeat;
    QPushButton* m_stop;
    QPushButton* m_start;
};
