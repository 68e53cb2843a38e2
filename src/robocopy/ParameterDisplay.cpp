#include "robocopy/ParameterDisplay.h"

#include "project/ProjectModel.h"
#include "robocopy/SwitchBuilder.h"
#include "robocopy/VersionDetection.h"
#include "support/AppState.h"

namespace {

// The detection clears the options the found build lacks; that is no edit of
// the user's, so it replaces the settings without marking them modified. The
// display is built anew after every detection, so that it always shows what
// a run and an export would use.
void detectVersion(ProjectModel& model)
{
    ProjectSettings settings = model.settings();
    model.setRobocopyPathLabel(DetectRobocopyVersion(settings, appState()));
    if (!(settings == model.settings()))
        model.replaceSettings(settings);
    model.setParameterDisplay(BuildRobocopyParameters(model.settings(), appState().RobocopyVersion));
}

} // namespace

void DetectRobocopyBuild()
{
    detectVersion(projectModel());
}

void ConnectParameterDisplay()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    ProjectModel& model = projectModel();
    QObject::connect(&model, &ProjectModel::versionDetectionRequested, &model,
                     [&model] { detectVersion(model); });
    QObject::connect(&model, &ProjectModel::parameterDisplayRequested, &model, [&model] { detectVersion(model); });
}
