#pragma once

#include <QString>

// The detected Robocopy build, held as its build number.
enum class RobocopyVersion : int { Unknown = 0, XP010 = 10, XP026 = 26, XP027 = 27 };

// Who stopped the running copy tool: the stop image, closing the window, or
// a signal such as SIGTERM.
enum class StopCause { None, User, WindowClosed, Signal };

// The program-wide run-time state; never saved.
struct AppState {
    bool AutoMode = false;
    QString AppTitle = QStringLiteral("Tralvisync");
    QString VersionText;
    QString ProjectFile;
    bool Modified = false;
    bool Loading = false;
    enum RobocopyVersion RobocopyVersion = ::RobocopyVersion::Unknown;
    bool Running = false;
    bool CancelRequested = false;
    // Why CancelRequested was set during the current run; StopSignal is the
    // signal's number for StopCause::Signal (0 when unknown).
    StopCause RunStopCause = StopCause::None;
    int StopSignal = 0;
    bool RobocopyFailed = false;
    int RobocopyExitCode = 0;
    // The pair the current pass of a job copies (empty outside a job); the
    // mail's @SRC@ and @DEST@ name it, while the project keeps its own fields.
    QString PassSource;
    QString PassDestination;
    // What the engine kept in the versions folder in the current pass, as the
    // report log and the mail's summary say it ("Aufbewahrt: …"); empty when
    // it kept nothing or versions are off.
    QString KeptSummary;
    QString ReportLogPath;
    QString ReportZipPath;
    int ExitStatus = 0;
    // The failure values that occurred in the current job, ORed. A sum above
    // 255 does not fit an 8-bit process exit code; these bits stand in then.
    int ExitStatusBits = 0;
    bool DebugLogging = false;
    // A trial run (list only) is under way: it writes no RunLog record, not
    // even of its failures.
    bool TrialRunning = false;
    // A signal asked the program to end (unattended): no further pass starts.
    bool EndRequested = false;
    bool MailFinished = false;
    bool MailSent = false;
    // Why the last report mail was not sent: the server's reply or the error
    // (German where the program words it); empty after a mail that went.
    QString MailFailure;
    qint64 MailSize = 0;
    int FindPosition = 0;
};

AppState& appState();

// Adds a failure value to ExitStatus and remembers that it occurred.
void AddToExitStatus(int value);
void ResetExitStatus();

// The exit code the process ends with: ExitStatus while it fits the platform's
// exit code, otherwise the OR of the failure values that occurred.
int ProcessExitCode(const AppState& state);
