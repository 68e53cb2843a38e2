/*
 * Returns the shared application state and the project model to their start-up values. It clears
 * the project file and exit status, empties the front end's output and loads an empty project. It
 * then applies the default log path, parameters, copy tool path and notification in one model
 * change, detects the tool build and clears the modified flag.
 */
#include "app/ResetToDefaults.h"

#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "robocopy/ParameterDisplay.h"
#include "robocopy/VersionInfo.h"
#include "support/AppState.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"

void ResetToDefaults()
{
    AppState& state = appState();
    ProjectModel& model = projectModel();
    ConnectParameterDisplay();

    state.ProjectFile.clear();
    state.RobocopyVersion = RobocopyVersion::Unknown;
    state.AppTitle = QStringLiteral("Tralvisync");
    state.VersionText = QStringLiteral("Version ") + ReadVersionInfoString(ProgramPath(), FileVersion);
    ResetExitStatus();
    frontEnd().clearOutput();
    frontEnd().showRunLog(QString());

    LoadProject(QString());

    model.change(SettingKind::SwitchOption, [](ProjectSettings& s) {
        s.RobocopyLogfile = DefaultReportLogPath();
        s.RobocopyParameter = DefaultRobocopyParameter;
        const QString besideProgram = DefaultRobocopyPath();
        // An empty result keeps the copy tool path that the empty project already has.
        if (!besideProgram.isEmpty())
            s.RobocopyPath = besideProgram;
        s.EmailNotification = Never;
    });
    DetectRobocopyBuild();
    // Cleared after the model change and build detection, so the defaults just applied do not
    // count as unsaved changes.
    state.Modified = false;
}
