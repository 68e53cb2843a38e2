#include "project/ProjectFile.h"

#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "support/Dialogs.h"
#include "support/FileHelpers.h"
#include "support/FrontEnd.h"
#include "support/PathHelpers.h"


QString DefaultRobocopyPath()
{
#ifdef Q_OS_WIN
    const QString path = ProgramDirectory() + QStringLiteral("robocopy.exe");
#else
    const QString path = ProgramDirectory() + QStringLiteral("robocopy");
#endif
    return IsExistingFile(path) ? path : QString();
}

QString DefaultReportLogPath()
{
    return StateDirectory() + ReportLogFileName;
}

bool LoadProject(const QString& fileName, QString* problem)
{
    AppState& state = appState();
    ProjectModel& model = projectModel();
    QString reason;
    const ProjectSettings loaded = ReadProjectFile(fileName, model.settings(), &reason);
    if (!reason.isEmpty()) {
        if (problem)
            *problem = reason;
        return false;
    }
    state.Loading = true;
    state.ProjectFile = fileName;

    model.replaceSettings(loaded);
    Q_EMIT model.captionChanged(model.windowCaption());
    model.detectRobocopyVersion();
    model.refreshParameterDisplay();
    state.Loading = false;

    ShowRunLogFile(model.settings().RobocopyOverAllLogfile);

    model.refreshParameterDisplay();
    state.Modified = false;
    Q_EMIT model.captionChanged(model.windowCaption());
    return true;
}

bool SaveProject(const QString& fileName)
{
    // The project replaces the target by a rename, which would put a regular
    // file in the place of a device or FIFO (and reading a FIFO first waits
    // for a writer).
    if (IsNoRegularFile(fileName)) {
        ShowNotice(NoRegularFileMessage(fileName));
        return false;
    }
    AppState& state = appState();
    ProjectModel& model = projectModel();
    model.detectRobocopyVersion();
    // A failed write leaves the changes unsaved and the project's name as it
    // was, so that closing the window still asks about them.
    QString problem;
    if (!WriteProjectFile(fileName, model.settings(), &problem)) {
        ShowNotice(problem);
        return false;
    }
    state.Modified = false;
    state.ProjectFile = fileName;
    Q_EMIT model.captionChanged(model.windowCaption());
    return true;
}
