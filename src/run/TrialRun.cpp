/*
 * Runs the job's passes through the copy tool in list-only form and collects each pass's output
 * into a Listing. RunTrial validates the project, forms the trial switches and notes, and calls
 * runPass for each pass. runPass resolves the paths, starts the tool with its output captured as
 * UTF-8, and feeds each line to the listing, to ExtraContents for the extra directories of a
 * purging job, and to EventPump so the front end keeps responding. AppState flags (Running,
 * TrialRunning, DebugLogging, CancelRequested, ExitStatus) carry state between the steps.
 * CountJobTotals runs the same trial with a totals-only listing to get copy totals.
 */
#include "run/TrialRun.h"

#include "project/ProjectModel.h"
#include "robocopy/CopyCommand.h"
#include "robocopy/ParameterDisplay.h"
#include "robocopy/SwitchBuilder.h"
#include "run/ConsoleCapture.h"
#include "run/Deletions.h"
#include "run/ExtraContents.h"
#include "run/JobFailure.h"
#include "run/TrialSwitches.h"
#include "run/Validation.h"
#include "support/FileHelpers.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
// As in a copy run: events at most every 10 ms, the clock read every 32 lines.
constexpr qint64 eventIntervalMilliseconds = 10;
constexpr int linesPerClockReading = 32;
// What the extra directories hold is read up to this many entries in all.
constexpr qint64 extraContentsLimit = 1000000;

// The copy tool runs in the program directory; a relative path is meant
// against the current one, as a job makes it (without changing the project).
QString absolutePath(const QString& path)
{
    // cleanPath removes "." and ".." from the joined path; an absolute path is returned as given,
    // without cleaning.
    return QDir::isRelativePath(path) ? QDir::cleanPath(QDir::current().absoluteFilePath(path)) : path;
}

class EventPump {
public:
    void onLine(bool poll)
    {
        // Ordinary lines are counted and skipped until 32 have passed; the first line (timer not
        // yet started) and every poll go on to the clock check.
        if (!poll && m_sinceEvents.isValid() && ++m_lines < linesPerClockReading)
            return;
        m_lines = 0;
        // processEvents runs at most once per 10 ms, except on a poll, which always runs it; each
        // run restarts the timer.
        if (poll || !m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= eventIntervalMilliseconds) {
            frontEnd().processEvents();
            m_sinceEvents.start();
        }
    }

private:
    QElapsedTimer m_sinceEvents;
    int m_lines = 0;
};

void runPass(const DirPair& pass, Listing& listing, ExtraContents* extraContents)
{
    AppState& state = appState();
    const ProjectSettings& settings = projectModel().settings();
    const QString source = absolutePath(pass.Source);
    // A missing source ends only this pass, adding 1 for the directory and 2 for the stop;
    // RunTrial then goes on with the next pass unless a stop was requested.
    if (!QFileInfo(source).isDir()) {
        ReportJobFailure(QStringLiteral("Das Quellverzeichnis \"%1\" existiert nicht.").arg(source), 1);
        ReportJobFailure(QStringLiteral("Der Probelauf endete, bevor das Kopiermodul gestartet wurde."), 2);
        return;
    }
    const QString effectiveSource = EffectiveSource(source);
    const QString effectiveDestination = EffectiveDestination(source, absolutePath(pass.Destination),
                                                              settings.RobocopyAddLastSourceSubDirToDestDir);
    const QString switches =
        FormTrialSwitches(BuildRobocopyParameters(settings, state.RobocopyVersion), state.RobocopyVersion).switches;
    const QString parameters = CopyToolParameters(effectiveSource, effectiveDestination, switches);
    // The pair is opened before the tool starts, so each captured line below is added under it.
    listing.beginPair(effectiveSource, effectiveDestination);
    frontEnd().setStatusText(QStringLiteral("Probelauf: %1 => %2").arg(effectiveSource, effectiveDestination));
    EventPump events;
    state.Running = true;
    QString startError;
    const int exitCode = RunCapturedUtf8(
        settings.RobocopyPath, parameters, ProgramDirectory(), state.CancelRequested,
        [] { frontEnd().processEvents(); },
        [&](QByteArrayView line, bool& cancel) {
            // Comparing the listing size before and after addLine tells whether the line made a
            // new entry; only a new ExtraDir entry makes ExtraContents read what that directory
            // holds.
            const qsizetype before = listing.size();
            listing.addLine(line);
            if (extraContents && listing.size() > before && listing.entry(before).entryClass == EntryClass::ExtraDir)
                extraContents->addInside(listing.path(before), listing);
            // An empty line counts as a poll.
            events.onLine(line.isEmpty());
            // cancel is copied from CancelRequested on every line, so a stop raised while events
            // were processed reaches the capture.
            cancel = state.CancelRequested;
        },
        &startError);
    state.Running = false;
    // The exit code is stored even when the tool could not be started.
    listing.setExitCode(exitCode);
    // A start failure adds 64 with its message; otherwise a tool exit code of 4 or more, or a
    // negative one, adds 64 without a message; codes 0 to 3 add nothing.
    if (!startError.isEmpty())
        ReportJobFailure(QStringLiteral("Das Kopiermodul (\"%1\") konnte nicht gestartet werden: %2")
                             .arg(settings.RobocopyPath, startError), 64);
    else if (exitCode >= 4 || exitCode < 0)
        AddToExitStatus(64);
}
}

bool RunTrial(Listing& listing)
{
    AppState& state = appState();
    // ExitStatus and CancelRequested are reset before anything can report, so the result reflects
    // only this trial.
    ResetExitStatus();
    state.CancelRequested = false;
    // The trial writes no file of its own, the debug log and the RunLog included.
    const bool debugLogging = state.DebugLogging;
    state.DebugLogging = false;
    state.TrialRunning = true;
    // The guard restores DebugLogging and clears TrialRunning on every return, including the early
    // one after failed validation.
    const auto restore = qScopeGuard([&] {
        state.DebugLogging = debugLogging;
        state.TrialRunning = false;
    });
    if (!ValidateProject())
        return false;
    // The build is detected first because BuildRobocopyParameters and FormTrialSwitches both read
    // state.RobocopyVersion.
    DetectRobocopyBuild();
    const QString jobSwitches = BuildRobocopyParameters(projectModel().settings(), state.RobocopyVersion);
    listing.setNotes(TrialNotes(FormTrialSwitches(jobSwitches, state.RobocopyVersion)));
    // A purging run deletes all that its extra directories hold: the entries
    // show it.
    std::optional<ExtraContents> extraContents;
    // Extra contents are gathered only for a listing that keeps entries and a purging job. The
    // callback pumps events and returns false once a stop is requested, which ends the reading.
    if (listing.keepsEntries() && SwitchesPurge(jobSwitches))
        extraContents.emplace(extraContentsLimit, [&state] {
            frontEnd().processEvents();
            return !state.CancelRequested;
        });
    for (const DirPair& pass : JobPasses(projectModel().settings())) {
        // An end request is checked before each pass and adds 16; a stop request ends the loop
        // after the pass during which it was raised.
        if (state.EndRequested) {
            AddToExitStatus(16);
            break;
        }
        runPass(pass, listing, extraContents ? &*extraContents : nullptr);
        if (state.CancelRequested)
            break;
    }
    // cut() tells that the entry limit was reached, and a note then says the contents shown are
    // incomplete.
    if (extraContents && extraContents->cut())
        listing.setNotes(listing.notes() + QStringList{ExtraContentsCutText(extraContentsLimit)});
    return state.ExitStatus == 0;
}

std::optional<ProgressTotals> CountJobTotals()
{
    AppState& state = appState();
    const bool autoMode = state.AutoMode;
    // AutoMode is forced on for the trial and restored by the guard on every return.
    state.AutoMode = true;
    const auto restore = qScopeGuard([&] { state.AutoMode = autoMode; });
    Listing listing(false);
    RunTrial(listing);
    // A pass whose tool reported an error (a mismatch, say) still counted.
    if (listing.pairs().isEmpty() || state.CancelRequested)
        return std::nullopt;
    return CopyTotals(listing);
}

ProgressTotals CopyTotals(const Listing& listing)
{
    // Only the copied class counts: its entry count and bytes become the files and bytes the run's
    // progress is measured against.
    const ClassTotal copied = listing.totals().copied();
    return ProgressTotals{copied.count, copied.bytes};
}
