// Renders each tab of the main window into a PNG file, for the documentation.
// Run by scripts/screenshots on a virtual X server.
#include "app/Startup.h"
#include "support/AppState.h"
#include "ui/GuiApplication.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void settle()
{
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: window_screenshots <Zielverzeichnis>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir settingsDirectory; // the placement store of this run only
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDirectory.path());

    MainWindow window;
    setFrontEnd(&window);
    StartWithoutWindow({QStringLiteral("/S:/home/anna/Dokumente"), QStringLiteral("/D:/media/sicherung/Dokumente")});
    window.appendOutputLine(QStringLiteral("-------------------------------------------------------------------------------"));
    window.appendOutputLine(QStringLiteral("   ROBOCOPY     ::     Robust File Copy"));
    window.appendOutputLine(QStringLiteral("-------------------------------------------------------------------------------"));
    window.show();
    settle();

    auto* mainTabs = window.findChild<QTabWidget*>(QStringLiteral("PageControlMain"));
    auto* robocopyTabs = window.findChild<QTabWidget*>(QStringLiteral("PageControlRobocopy"));
    const struct {
        const char* file;
        int mainTab;
        int robocopyTab;
    } shots[] = {
        {"main.png", 0, 0},           {"kopieroptionen.png", 0, 1}, {"filter-attribute.png", 0, 2},
        {"filter-namen.png", 0, 3},   {"ueberwachung.png", 0, 4},   {"email.png", 1, 0},
        {"report-log.png", 2, 0},     {"run-log.png", 3, 0},
    };
    int failures = 0;
    for (const auto& shot : shots) {
        mainTabs->setCurrentIndex(shot.mainTab);
        robocopyTabs->setCurrentIndex(shot.robocopyTab);
        settle();
        const QString path = target.filePath(QString::fromLatin1(shot.file));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "%s wurde nicht geschrieben.\n", qPrintable(path));
            ++failures;
        }
    }
    setFrontEnd(nullptr);
    appState().Modified = false; // nothing to ask when the window goes
    return failures == 0 ? 0 : 1;
}
