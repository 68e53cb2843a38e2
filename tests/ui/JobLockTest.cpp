// While a job runs, the window processes events: a second start, a load or a
// changed setting would reach the running job. Such controls are disabled for
// the time of the job; the stop image stays.
#include "WindowFixture.h"
#include "FakeCopyProject.h"
#include "project/ProjectModel.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class JobLockTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(giveFakeToolScript(toolScript, "out gestartet\\n\nsleep 1500\n", toolArguments));
        ASSERT_NO_FATAL_FAILURE(pointProjectAtFakeTool(dir));
    }

    int toolStarts() const
    {
        QFile file(toolArguments);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("argc=")) : 0;
    }

    bool enabled(const char* name) { return control<QWidget>(QString::fromLatin1(name))->isEnabled(); }

    QTemporaryDir dir;
    const QString toolScript = dir.filePath(QStringLiteral("tool-script.txt"));
    const QString toolArguments = dir.filePath(QStringLiteral("tool-arguments.txt"));
};

// Each control that starts a job or changes the project, with whether it is
// enabled during the run.
const struct {
    const char* name;
    bool enabledDuringRun;
} controlsDuringRun[] = {
    {"barItemStartCopy", false},  {"barItemLoadSettings", false}, {"barItemSaveSettings", false},
    {"barItemSaveCMD", false},    {"barItemSaveAsTralvisyncBatch", false},
    {"barItemSaveAsTask", false}, {"menCheckUpdate", false},      {"edSrc", false},
    {"chkRBPurge", false},        {"edMaxAge", false},            {"cmdAddDirPair", false},
    {"RadioGroupEmailNotification", false},
    {"Image1", true},             {"menInfo", true},              {"PageControlRobocopy", true},
};

TEST_F(JobLockTest, ASecondStartDuringARunStartsNothingAndTheSettingsWait)
{
    QStringList wrong;
    QTimer duringRun;
    QObject::connect(&duringRun, &QTimer::timeout, [&] {
        if (toolStarts() == 0)
            return;
        duringRun.stop();
        for (const auto& expected : controlsDuringRun)
            if (enabled(expected.name) != expected.enabledDuringRun)
                wrong.append(QString::fromLatin1(expected.name));
        // A person clicks on the start item again.
        control<QAbstractButton>(QStringLiteral("barItemStartCopy"))->click();
    });
    duringRun.start(20);
    control<QAbstractButton>(QStringLiteral("barItemStartCopy"))->click();

    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(toolStarts(), 1);
    EXPECT_EQ(recorder.messages.count(QStringLiteral("Vorgang erfolgreich abgeschlossen.")), 1)
        << recorder.messages.join(QLatin1Char('\n')).toStdString();
    // Afterwards everything is as before.
    for (const auto& expected : controlsDuringRun)
        EXPECT_TRUE(enabled(expected.name)) << expected.name;
    EXPECT_FALSE(enabled("edSMTPServer")); // still follows the notification "Nie"
}

} // namespace
