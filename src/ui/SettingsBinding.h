#pragma once

#include "project/ProjectModel.h"

#include <QObject>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QSpinBox;
namespace Ui {
class MainWindow;
}

// Binds the window's setting controls both ways to the project: an edit goes
// through the model's change path with the reaction of its kind, and every
// change of the model, whoever made it, shows in the controls at once. Also
// keeps the enabled states that follow the settings: the mail controls, the
// ZIP option and the options the detected copy tool build lacks.
class SettingsBinding : public QObject {
    Q_OBJECT
public:
    SettingsBinding(const Ui::MainWindow& ui, ProjectModel& model, QObject* parent);

    // Puts every bound control to the model's value.
    void showSettings();

private:
    void bindGeneral();
    void bindCopyOptions();
    void bindAttributeFilters();
    void bindMonitoring();
    void bindMail();

    void bindCheck(QCheckBox* box, bool ProjectSettings::*field, SettingKind kind);
    void bindText(QLineEdit* edit, QString ProjectSettings::*field, SettingKind kind);
    void bindMailText(QLineEdit* edit, QString TMailAccount::*field);
    void bindDigits(QLineEdit* edit, QString ProjectSettings::*field);
    void bindSpin(QSpinBox* spin, int ProjectSettings::*field);
    void bindDate(QDateEdit* edit, double ProjectSettings::*field);
    // A group box of radio buttons; the checked item's index is the value.
    void bindChoice(QGroupBox* group, const std::function<int(const ProjectSettings&)>& value,
                    const std::function<void(ProjectSettings&, int)>& setValue, SettingKind kind);
    template <typename Enum> void bindChoice(QGroupBox* group, Enum ProjectSettings::*field, SettingKind kind);

    void enableMailControls(bool enabled);
    void enableBuildOptions();

    const Ui::MainWindow& m_ui;
    ProjectModel& m_model;
    // Each puts one control to the model's value.
    std::vector<std::function<void()>> m_showers;
};
