/*
 * Holds the one project's settings and sends every edit through change, which applies the edit,
 * re-sorts the name filter lists, sets off the reactions of the setting's kind and then emits
 * settingsChanged. The build detection and the switch display are not worked out here: the model
 * emits a request, and whoever serves it answers through setParameterDisplay or
 * setRobocopyPathLabel, which store the text and emit it.
 */
#include "project/ProjectModel.h"

#include "support/AppState.h"
#include "support/Dialogs.h"
#include "support/FrontEnd.h"

void ProjectModel::change(SettingKind kind, const std::function<void(ProjectSettings&)>& edit)
{
    edit(m_settings);
    // Sorting after every edit keeps the lists in the order the list controls show, even when an
    // edit adds or retypes a filter entry.
    SortNameFilterLists(m_settings);
    switch (kind) {
    case SettingKind::SwitchOption:
        refreshParameterDisplay();
        break;
    case SettingKind::LogFile:
    case SettingKind::Mail:
        // Unlike SwitchOption, these kinds neither ask for a new switch display nor renew the
        // caption.
        appState().Modified = true;
        break;
    }
    Q_EMIT settingsChanged();
}

void ProjectModel::setRobocopyPath(const QString& path)
{
    // Returning early keeps an unchanged path from re-detecting the build or marking the project
    // modified.
    if (path == m_settings.RobocopyPath)
        return;
    m_settings.RobocopyPath = path;
    detectRobocopyVersion();
    appState().Modified = true;
    Q_EMIT settingsChanged();
}

bool ProjectModel::confirmMove(const QString& question) const
{
    // While a project loads, no question is shown and the option is set as asked.
    if (appState().Loading)
        return true;
    return AskMessageBox(question, QStringLiteral("Sicherheitsabfrage"), MB_YESNO) == IDYES;
}

void ProjectModel::setMoveFiles(bool checked)
{
    const bool confirmed = !checked || confirmMove(QStringLiteral(
        "Sollen wirklich alle Quell-Dateien nach dem Kopieren gelöscht werden?"));
    // A "No" answer stores false, so the box ends unchecked: checked true and confirmed false give
    // false. Unchecking never asks.
    change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.RobocopyMoveFiles = checked && confirmed; });
}

void ProjectModel::setMoveDirsFiles(bool checked)
{
    const bool confirmed = !checked || confirmMove(QStringLiteral(
        "Sollen wirklich alle Quell-Dateien und Quell-Verzeichnisse nach dem Kopieren gelöscht werden?"));
    change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.RobocopyMoveDirsFiles = checked && confirmed; });
}

void ProjectModel::replaceSettings(const ProjectSettings& settings)
{
    // Unlike change, this neither marks the project modified nor asks for a display refresh.
    m_settings = settings;
    SortNameFilterLists(m_settings);
    Q_EMIT settingsChanged();
}

void ProjectModel::detectRobocopyVersion()
{
    Q_EMIT versionDetectionRequested();
}

void ProjectModel::refreshParameterDisplay()
{
    appState().Modified = true;
    Q_EMIT parameterDisplayRequested();
    Q_EMIT captionChanged(windowCaption());
}

void ProjectModel::setParameterDisplay(const QString& text)
{
    m_parameterDisplay = text;
    Q_EMIT parameterDisplayChanged(m_parameterDisplay);
}

void ProjectModel::setRobocopyPathLabel(const QString& text)
{
    m_robocopyPathLabel = text;
    Q_EMIT robocopyPathLabelChanged(m_robocopyPathLabel);
}

QString ProjectModel::windowCaption() const
{
    return appState().AppTitle + QStringLiteral(" - ") + appState().ProjectFile;
}

ProjectModel& projectModel()
{
    // A function-local static is built on the first call, so every caller shares this one
    // instance.
    static ProjectModel model;
    return model;
}
