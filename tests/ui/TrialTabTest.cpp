// The trial tab: its stop button works while the trial runs, and a trial
// belongs to the project and settings it was made of.
#include "WindowFixture.h"
#include "FakeCopyProject.h"
#include "app/ResetToDefaults.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Fixture for the trial tab: the window from WindowFixture, with the project pointed at the fake
// copy tool in a temporary folder. The tool's script and its arguments file sit in that same
// folder.
class TrialTabTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Wrapped in ASSERT_NO_FATAL_FAILURE so that a failed setup step stops SetUp before any
        // test body runs against a half-prepared project.
        ASSERT_NO_FATAL_FAILURE(pointProjectAtFakeTool(dir));
    }

    // Gives the fake tool the text as its script, with toolArguments named as the file its
    // arguments are recorded in.
    void script(const QByteArray& text) { ASSERT_NO_FATAL_FAILURE(giveFakeToolScript(toolScript, text, toolArguments)); }
    // Counts tool starts by the occurrences of "argc=" in the arguments file.
    int toolStarts() const
    {
        QFile file(toolArguments);
        // A file that cannot be opened, as before the first start, counts as zero starts.
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("argc=")) : 0;
    }
    QPushButton* button(const char* name) { return control<QPushButton>(QString::fromLatin1(name)); }
    QString status() { return control<QLabel>(QStringLiteral("previewStatus"))->text(); }

    // Must stay declared before the two paths, since members are initialised in declaration order
    // and both paths are built with dir.filePath.
    QTemporaryDir dir;
    const QString toolScript = dir.filePath(QStringLiteral("tool-script.txt"));
    const QString toolArguments = dir.filePath(QStringLiteral("tool-arguments.txt"));
};

// By a click and by the button's mnemonic (Alt+A): the tool that would list
// for 20 seconds is ended, and the tab says the trial was stopped.
TEST_F(TrialTabTest, TheStopButtonStopsARunningTrial)
{
    // The Alt+A pass sends its key to the window, so the window has to be active before the trial
    // starts.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The script keeps the tool busy, so the trial is still running when the timer below acts.
    ASSERT_NO_FATAL_FAILURE(script("out gestartet\\n\nsleep 20000\n"));
    // Each pass runs a whole trial: first stopped by a click, then by the mnemonic.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Alt+A" : "Klick");
        bool stopEnabled = false;
        QTimer duringTrial;
        // The trial runs inside the click on barItemPreview, so the check and the stop have to
        // come from this timer, which polls every 20 ms.
        QObject::connect(&duringTrial, &QTimer::timeout, [&] {
            // Waits until the trial has really started; earlier ticks do nothing.
            if (!appState().Running)
                return;
            // Stopped first, so the stop is sent only once.
            duringTrial.stop();
            // Notes whether the stop button and the view were usable during the trial, before the
            // stop changes them.
            stopEnabled = button("previewStop")->isEnabled() && button("previewStop")->isVisibleTo(&window)
                          && control<QWidget>(QStringLiteral("previewView"))->isEnabled();
            if (byKey)
                QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
            else
                button("previewStop")->click();
        });
        duringTrial.start(20);
        QElapsedTimer clock;
        clock.start();
        button("barItemPreview")->click();
        EXPECT_TRUE(stopEnabled);
        // Staying under 15 s shows the tool was ended, not waited out.
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_TRUE(status().startsWith(QStringLiteral("Probelauf abgebrochen"))) << status().toStdString();
        EXPECT_FALSE(button("previewStop")->isEnabled());
        EXPECT_TRUE(button("previewRepeat")->isEnabled());
    }
}

// Each way the project changes after the trial: the tab says the trial is
// out of date and its start button runs nothing until a new trial is made.
TEST_F(TrialTabTest, ATrialOfAnotherProjectOrOtherSettingsStartsNothing)
{
    // A script that ends at once, so each trial finishes inside its click.
    ASSERT_NO_FATAL_FAILURE(script("out Datei\\n\nexit 0\n"));
    const QString otherProject = dir.filePath(QStringLiteral("anderes.prj"));
    // A second project file copied from the current settings, differing only in its destination.
    ProjectSettings other = projectModel().settings();
    other.CopyDestination = dir.filePath(QStringLiteral("anderes-ziel"));
    ASSERT_TRUE(WriteProjectFile(otherProject, other));

    // Each entry changes the project in one way after a trial: a switch option, another project
    // loaded, or everything reset.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"Einstellung", [] { projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) { s.RobocopyPurging = !s.RobocopyPurging; }); }},
        {"anderes Projekt", [&] { ASSERT_TRUE(LoadProject(otherProject)); }},
        {"Standardwerte", [&] {
             ResetToDefaults();
             // ResetToDefaults also drops the tool path, so the project is pointed at the fake
             // tool again.
             ASSERT_NO_FATAL_FAILURE(pointProjectAtFakeTool(dir));
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        button("barItemPreview")->click();
        ASSERT_TRUE(button("previewStartCopy")->isEnabled());
        // Counted after the trial, so the click below can be checked to start nothing more.
        const int startsAfterTrial = toolStarts();

        change.change();
        EXPECT_TRUE(status().startsWith(QStringLiteral("Veraltet"))) << status().toStdString();
        EXPECT_FALSE(button("previewStartCopy")->isEnabled());
        button("previewStartCopy")->click();
        EXPECT_EQ(toolStarts(), startsAfterTrial) << "no run from an out-of-date trial";
        EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QLatin1Char('\n')).toStdString();

        // A new trial from the current settings makes the start button usable again.
        button("previewRepeat")->click();
        EXPECT_TRUE(button("previewStartCopy")->isEnabled());
        EXPECT_FALSE(status().startsWith(QStringLiteral("Veraltet")));
    }
}

} // namespace
