// Renders each tab of the main window and the dialogs of its own into PNG
// files, for the documentation: once on a light desktop, once on a dark one
// ("-dunkel"). Run by scripts/screenshots on a virtual X server.
#include "app/Startup.h"
#include "project/ProjectModel.h"
#include "robocopy/RobocopyHelp.h"
#include "support/AppState.h"
#include "support/PathHelpers.h"
#include "ui/GuiApplication.h"
#include "ui/MainWindow.h"
#include "ui/RobocopyHelpWindow.h"
#include "ui/TaskEditDialog.h"
#include "ui/UpdateCheckProgress.h"
#include "ui/VersionsDialog.h"
#include "update/ScheduledTask.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Runs the event loop twenty rounds rather than once, so that events posted while earlier ones are
// handled also run before a grab.
void settle()
{
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents();
}

// A dark desktop as Fusion draws one.
QPalette darkPalette()
{
    // Starts from the default palette. setColor without a group sets every color group, so the
    // three disabled entries at the end must come after the rest or they would be overwritten.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 60));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 40));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return dark;
}

// A crontab command that lists one task, of the project `project`, and
// changes nothing.
class CrontabWithTask {
public:
    // Writes a one-line table and a shell script. The script prints the table only when called
    // with -l and exits with 1 for anything else. The table line is the NewTask command for the
    // project at 2:30, behind the schedule fields "30 2 * * 1-5", whose minute 30 and hour 2 match
    // QTime(2, 30).
    explicit CrontabWithTask(const QString& project)
    {
        QFile table(m_directory.filePath(QStringLiteral("table")));
        QFile program(m_directory.filePath(QStringLiteral("crontab")));
        const QString line = QStringLiteral("30 2 * * 1-5 ") + NewTask(ProgramPath(), project, QTime(2, 30))->command;
        if (table.open(QIODevice::WriteOnly))
            table.write(line.toUtf8() + "\n");
        if (program.open(QIODevice::WriteOnly))
            program.write("#!/bin/sh\n[ \"$1\" = -l ] && exec cat \"$(dirname \"$0\")/table\"\nexit 1\n");
        // Owner-only read, write and execute bits, which the script needs to be run.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Later readers of the crontab find this script through the variable for as long as the
        // object lives.
        qputenv("TRALVISYNC_CRONTAB", QFile::encodeName(program.fileName()));
    }
    // The destructor body runs before members are destroyed, so the variable is gone before
    // m_directory deletes the script and the table.
    ~CrontabWithTask() { qunsetenv("TRALVISYNC_CRONTAB"); }

private:
    QTemporaryDir m_directory;
};
// A destination with three runs kept in its versions folder, the last one
// the swapped mirror that deleted a whole folder.
void plantVersions(const QString& destination)
{
    // Each row is one planted file: the run folder, the path inside it, a size in bytes of filler,
    // and a modification time in ISO form. Rows share run names, so the seven files fall into
    // three run folders.
    const struct {
        const char* run;
        const char* file;
        int size;
        const char* time;
    } kept[] = {
        {"2026-12-14 020000", "Briefe/Vermieter.odt", 18432, "2026-12-12T17:03:00"},
        {"2026-12-15 020000", "Steuer/2025/Belege.ods", 73211, "2026-12-14T21:40:00"},
        {"2026-12-15 020000", "Steuer/2025/Erklärung.pdf", 412905, "2026-12-14T21:55:00"},
        {"2026-12-16 020000", "Fotos/Urlaub/IMG_0412.jpg", 2811342, "2026-08-03T10:12:00"},
        {"2026-12-16 020000", "Fotos/Urlaub/IMG_0413.jpg", 2630117, "2026-08-03T10:14:00"},
        {"2026-12-16 020000", "Fotos/Urlaub/IMG_0420.jpg", 3120554, "2026-08-04T16:31:00"},
        {"2026-12-16 020000", "Fotos/Garten.png", 904112, "2026-06-21T19:02:00"},
    };
    for (const auto& file : kept) {
        const QString path = QStringLiteral("%1/.versionen/%2/%3")
                                 .arg(destination, QString::fromLatin1(file.run), QString::fromUtf8(file.file));
        // mkpath creates every missing folder along the way, for example
        // .versionen/<run>/Steuer/2025.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray(file.size, 'x'));
        // The time is set after the write and while the file is still open, so that writing does
        // not replace it.
        out.setFileTime(QDateTime::fromString(QString::fromLatin1(file.time), Qt::ISODate),
                        QFileDevice::FileModificationTime);
    }
    // The current letter at the destination has 20117 bytes against the 18432 of its kept version,
    // so the two copies differ.
    QDir().mkpath(destination + QStringLiteral("/Briefe"));
    QFile letter(destination + QStringLiteral("/Briefe/Vermieter.odt"));
    if (letter.open(QIODevice::WriteOnly))
        letter.write(QByteArray(20117, 'y'));
}

// Saves grabs of widgets as PNG files in one folder, each name followed by the pass suffix. A
// failed save is counted and the run goes on.
class Shots {
public:
    Shots(const QDir& target, const QString& suffix) : m_target(target), m_suffix(suffix) {}

    void take(QWidget& widget, const char* name)
    {
        settle();
        // For example, "main" with the suffix "-dunkel" gives main-dunkel.png in the target
        // folder.
        const QString path = m_target.filePath(QString::fromLatin1(name) + m_suffix + QStringLiteral(".png"));
        if (!widget.grab().save(path)) {
            std::fprintf(stderr, "%s wurde nicht geschrieben.\n", qPrintable(path));
            ++failures;
        }
    }
    int failures = 0;

private:
    QDir m_target;
    QString m_suffix;
};

int renderAll(const QDir& target, const QString& suffix)
{
    // A new window on each call, so every widget of the dark pass is built under the palette that
    // main sets before it.
    MainWindow window;
    setFrontEnd(&window);
    // The window is registered as front end before this start-up call, which gets the source as
    // /S: and the destination as /D:.
    StartWithoutWindow({QStringLiteral("/S:/home/anna/Dokumente"), QStringLiteral("/D:/media/sicherung/Dokumente")});
    window.appendOutputLine(QStringLiteral("-------------------------------------------------------------------------------"));
    window.appendOutputLine(QStringLiteral("   ROBOCOPY     ::     Robust File Copy"));
    window.appendOutputLine(QStringLiteral("-------------------------------------------------------------------------------"));
    window.show();
    settle();

    Shots shots(target, suffix);
    // findChild looks these up by object name and returns null when no child has that name.
    auto* mainTabs = window.findChild<QTabWidget*>(QStringLiteral("PageControlMain"));
    auto* robocopyTabs = window.findChild<QTabWidget*>(QStringLiteral("PageControlRobocopy"));
    // Each row gives a file name and the outer and inner tab indices. Rows for outer tabs 1 to 3
    // leave the inner tabs on 0.
    const struct {
        const char* file;
        int mainTab;
        int robocopyTab;
    } tabs[] = {
        {"main", 0, 0},           {"kopieroptionen", 0, 1}, {"filter-attribute", 0, 2},
        {"filter-namen", 0, 3},   {"ueberwachung", 0, 4},   {"email", 1, 0},
        {"report-log", 2, 0},     {"run-log", 3, 0},
    };
    for (const auto& tab : tabs) {
        mainTabs->setCurrentIndex(tab.mainTab);
        robocopyTabs->setCurrentIndex(tab.robocopyTab);
        shots.take(window, tab.file);
    }

    // A saved project with its task under the task bar item.
    {
        const QString project = QStringLiteral("/home/anna/nacht.prj");
        // The block scope ends the fake crontab, and with it the variable, right after this one
        // shot.
        const CrontabWithTask crontab(project);
        appState().ProjectFile = project;
        // The caption is sent again after each change of ProjectFile, so the title shows the
        // project and then drops it again.
        Q_EMIT projectModel().captionChanged(projectModel().windowCaption());
        mainTabs->setCurrentIndex(0);
        robocopyTabs->setCurrentIndex(0);
        shots.take(window, "task-im-fenster");
        appState().ProjectFile.clear();
        Q_EMIT projectModel().captionChanged(projectModel().windowCaption());
    }
    // The versions folder of the copy options, set and scrolled into sight.
    auto* versionsFolder = window.findChild<QLineEdit*>(QStringLiteral("edVersionsFolder"));
    versionsFolder->setText(QStringLiteral(".versionen"));
    mainTabs->setCurrentIndex(0);
    robocopyTabs->setCurrentIndex(1);
    // The tab switch has to be laid out before ensureWidgetVisible can compute where the group
    // sits.
    settle();
    auto* copyOptions = window.findChild<QScrollArea*>(QStringLiteral("TabSheetCopyOptionsScroll"));
    // Margins of 0 sideways and 120 above and below. The horizontal bar is then reset to 0, so the
    // shot starts at the left edge.
    copyOptions->ensureWidgetVisible(window.findChild<QWidget*>(QStringLiteral("grpVersions")), 0, 120);
    copyOptions->horizontalScrollBar()->setValue(0);
    shots.take(window, "versionen-einstellungen");
    // The field is emptied again, so the later shots do not show it.
    versionsFolder->clear();

    // The dialogs of the window's own.
    UpdateCheckProgress check(&window);
    check.show();
    shots.take(check, "update-suche");
    check.hide();
    // The task has a name, a schedule, the command line it runs and its project path.
    const ScheduledTask task{QStringLiteral("Tralvisync - Nacht"), {2, 30, 0x3E},
                             QStringLiteral("'/usr/bin/tralvisync' /AUTO '/P:/home/anna/nacht.prj' # Tralvisync - Nacht"),
                             QStringLiteral("/home/anna/nacht.prj")};
    TaskEditDialog taskDialog(&window, task);
    taskDialog.show();
    shots.take(taskDialog, "task");
    taskDialog.hide();
    QString usage, failure;
    // The path to the engine comes from the build-time macro, which is joined with the literal at
    // compile time.
    const QString engine = QStringLiteral(TRALVISYNC_BIN_DIR "/robocopy");
    // If the usage text cannot be read, the help shot is skipped: the error is printed and counted
    // as a failure.
    if (ReadRobocopyUsage(engine, usage, failure)) {
        auto* help = new RobocopyHelpWindow(&window, engine, usage);
        help->show();
        shots.take(*help, "robocopy-hilfe");
        help->close();
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        ++shots.failures;
    }

    // The versions view of a project that keeps them, and its trial of
    // putting the swapped mirror back.
    QTemporaryDir home;
    // home stays alive until renderAll returns, so the planted tree lasts for both shots of the
    // versions dialog.
    const QString documents = home.filePath(QStringLiteral("Sicherung/Dokumente"));
    plantVersions(documents);
    // One change of the project sets the engine, the destination and the versions folder that the
    // dialog reads.
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        s.RobocopyPath = engine;
        s.CopyDestination = documents;
        s.RobocopyVersionsFolder = QStringLiteral(".versionen");
    });
    // Work from the dialog runs through the window's runBusy. The second callback does nothing.
    VersionsDialog versions([&window](const std::function<void()>& work) { window.runBusy(work); }, [] {}, &window);
    versions.show();
    shots.take(versions, "versionen");
    // The second shot shows the dialog after a click on put-back, as the trial run.
    versions.findChild<QPushButton*>(QStringLiteral("versionsPutBack"))->click();
    shots.take(versions, "versionen-probelauf");
    versions.hide();

    // The window is unregistered before it is destroyed at the end of this function.
    setFrontEnd(nullptr);
    appState().Modified = false; // nothing to ask when the window goes
    return shots.failures;
}

} // namespace

int main(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    // Exit codes: 2 for a wrong call, 1 if any shot failed, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: window_screenshots <Zielverzeichnis>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir settingsDirectory; // the placement store of this run only
    // Set before any window exists, so both passes read and write window placement only in this
    // temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDirectory.path());

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Both passes use Fusion. Only the palette and the file suffix change between them.
    int failures = renderAll(target, QString());
    QApplication::setPalette(darkPalette());
    failures += renderAll(target, QStringLiteral("-dunkel"));
    return failures == 0 ? 0 : 1;
}
