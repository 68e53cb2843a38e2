#pragma once

#include "project/ProjectSettings.h"

#include <QObject>
#include <QString>

#include <functional>

// What a change of a setting sets off. A change made by the user, by loading a
// project, by the command line or by a job takes the same path, so all of them
// react alike; the window only listens and redraws.
enum class SettingKind {
    SwitchOption, // anything the switch builder reads: refresh the display, mark modified
    LogFile,      // report log and run log paths: mark modified
    Mail,         // mail account, notification, attachment options: mark modified,
                  // since the project file keeps them
};

class ProjectModel : public QObject {
    Q_OBJECT
public:
    const ProjectSettings& settings() const { return m_settings; }

    // Applies `edit` and the reactions of its kind.
    void change(SettingKind kind, const std::function<void(ProjectSettings&)>& edit);
    // A new Robocopy path re-detects the build; the same text again is no change.
    void setRobocopyPath(const QString& path);
    // Checking a move option asks first (not while a project is loading);
    // on "No" it stays unchecked.
    void setMoveFiles(bool checked);
    void setMoveDirsFiles(bool checked);

    // Replaces every setting (a loaded or reset project) without asking.
    void replaceSettings(const ProjectSettings& settings);

    // Marks the project modified, asks for the build detection and the
    // switch display, and renews the caption.
    void refreshParameterDisplay();
    // Asks for the build detection of the current path.
    void detectRobocopyVersion();

    // The answers of whoever serves the two requests below.
    void setParameterDisplay(const QString& text);
    void setRobocopyPathLabel(const QString& text);

    QString parameterDisplay() const { return m_parameterDisplay; }
    QString robocopyPathLabel() const { return m_robocopyPathLabel; }
    QString windowCaption() const;

Q_SIGNALS:
    void settingsChanged();
    // The settings know nothing of Robocopy builds and switches; the layer
    // that does listens to these and answers through the setters above.
    void versionDetectionRequested();
    void parameterDisplayRequested();
    void parameterDisplayChanged(const QString& text);
    void robocopyPathLabelChanged(const QString& text);
    void captionChanged(const QString& caption);

private:
    bool confirmMove(const QString& question) const;

    ProjectSettings m_settings;
    QString m_parameterDisplay;
    QString m_robocopyPathLabel;
};

// The one project of the program.
ProjectModel& projectModel();
