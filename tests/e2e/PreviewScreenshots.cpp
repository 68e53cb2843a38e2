// Renders the trial run's tab and a run with overall progress into PNG files,
// for the documentation. Run by scripts/screenshots on a virtual X server.
// The trial runs the real engine on a small tree; the run uses the fake copy
// tool, which prints its file lines slowly, so that the window can be caught
// in the middle of it.
#include "app/Startup.h"
#include "project/ProjectModel.h"
#include "run/Job.h"
#include "run/RunProgress.h"
#include "support/AppState.h"
#include "ui/GuiApplication.h"
#include "ui/MainWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void settle()
{
    for (int round = 0; round < 20; ++round)
        QApplication::processEvents();
}

void makeFile(const QString& path, qint64 size, const QDateTime& time)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.resize(size);
    file.close();
    file.open(QIODevice::ReadWrite);
    file.setFileTime(time, QFileDevice::FileModificationTime);
}

// A user's documents and an older backup of them.
void makeTrees(const QString& source, const QString& destination)
{
    const QDateTime old(QDate(2026, 3, 2), QTime(18, 5, 0));
    const QDateTime now(QDate(2026, 12, 15), QTime(9, 41, 0));
    const struct {
        const char* path;
        qint64 size;
        bool inBackup;
        bool changed;
    } files[] = {
        {"Briefe/Kündigung Mietvertrag.odt", 24576, true, false},
        {"Briefe/Antrag Elternzeit.odt", 31744, false, false},
        {"Finanzen/Steuer 2025.ods", 88064, true, true},
        {"Finanzen/Kontoauszüge/2026-11.pdf", 412000, false, false},
        {"Finanzen/Kontoauszüge/2026-10.pdf", 398000, true, false},
        {"Fotos/Urlaub Gardasee/IMG_2041.jpg", 4200000, false, false},
        {"Fotos/Urlaub Gardasee/IMG_2042.jpg", 3900000, false, false},
        {"Fotos/Urlaub Gardasee/IMG_2043.jpg", 4450000, false, false},
        {"Notizen.txt", 2100, true, true},
        {"Lebenslauf.pdf", 150000, true, false},
    };
    for (const auto& f : files) {
        makeFile(source + "/" + QString::fromUtf8(f.path), f.size, f.changed ? now : old);
        if (f.inBackup)
            makeFile(destination + "/" + QString::fromUtf8(f.path), f.changed ? f.size - 100 : f.size, old);
    }
    makeFile(destination + "/Entwurf alt.odt", 18000, old);
    for (int i = 0; i < 14; ++i)
        makeFile(destination + QStringLiteral("/Scans 2019/Scan %1.pdf").arg(i + 1, 3, 10, QLatin1Char('0')), 250000,
                 old);
}

// Four file lines a second for the fake copy tool, 200 in all.
QString slowRunScript()
{
    QString script;
    for (int i = 0; i < 200; ++i) {
        script += QStringLiteral("out \\t    New File  \\t      18874368\\tVideo %1.mp4\\n\nsleep 250\n")
                      .arg(i + 1, 3, 10, QLatin1Char('0'));
    }
    return script + QStringLiteral("exit 1\n");
}

bool save(QWidget& window, const QDir& target, const char* name)
{
    const QString path = target.filePath(QString::fromLatin1(name));
    if (window.grab().save(path))
        return true;
    std::fprintf(stderr, "%s wurde nicht geschrieben.\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    GuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: preview_screenshots <Zielverzeichnis>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    const QString source = work.filePath("Dokumente");
    const QString destination = work.filePath("Sicherung");
    makeTrees(source, destination);

    MainWindow window;
    setFrontEnd(&window);
    StartWithoutWindow({QStringLiteral("/S:") + source, QStringLiteral("/D:") + destination});
    projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
        s.RobocopyPurging = true;
        s.RobocopyLogfile = work.filePath("report.log");
    });
    projectModel().setRobocopyPath(QStringLiteral(ENGINE));
    window.show();
    settle();
    window.findChild<QPushButton*>(QStringLiteral("barItemPreview"))->click();
    settle();
    bool saved = save(window, target, "probelauf.png");

    // Whatever the job logs or watches, the trial shows every entry; it tells
    // that the real run would go on watching.
    const auto repeatTrial = [&](const std::function<void(ProjectSettings&)>& change, const char* name) {
        projectModel().change(SettingKind::SwitchOption, change);
        settle();
        window.findChild<QPushButton*>(QStringLiteral("previewRepeat"))->click();
        settle();
        saved = save(window, target, name) && saved;
    };
    repeatTrial([](ProjectSettings& s) { s.RobocopyLogSuppressFileClasses = true; }, "probelauf-nc-purge.png");
    repeatTrial(
        [](ProjectSettings& s) {
            s.RobocopyLogSuppressFileClasses = false;
            s.RobocopyParameter += QStringLiteral(" /MON:1");
        },
        "probelauf-mon.png");
    // With a versions folder: what would be kept, and where the deleted files would go.
    repeatTrial(
        [](ProjectSettings& s) {
            s.RobocopyParameter = DefaultRobocopyParameter;
            s.RobocopyVersionsFolder = QStringLiteral(".versionen");
        },
        "probelauf-versionen.png");
    projectModel().change(SettingKind::SwitchOption, [](ProjectSettings& s) {
        s.RobocopyParameter = DefaultRobocopyParameter;
        s.RobocopyVersionsFolder.clear();
    });

    // The run: 200 files of 18 MiB, caught after about 20 s.
    const QString script = work.filePath("script.txt");
    QFile scriptFile(script);
    scriptFile.open(QIODevice::WriteOnly);
    scriptFile.write(slowRunScript().toUtf8());
    scriptFile.close();
    qputenv("FAKE_COPY_SCRIPT", QFile::encodeName(script));
    projectModel().setRobocopyPath(QStringLiteral(FAKE_COPY_TOOL));
    QTimer::singleShot(20000, &window, [&] {
        saved = save(window, target, "fortschritt.png") && saved;
        appState().CancelRequested = true;
    });
    QTimer::singleShot(0, &window, [] {
        BeginJobProgress(ProgressTotals{200, 200 * qint64(18874368)});
        appState().AutoMode = true; // no result box at the end
        RunJob();
        appState().AutoMode = false;
    });
    settle();
    while (appState().Running || !appState().CancelRequested)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    setFrontEnd(nullptr);
    appState().Modified = false;
    return saved ? 0 : 1;
}
