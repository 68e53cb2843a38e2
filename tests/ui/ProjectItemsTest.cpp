// Save in place, the recent projects and drag and drop from a file manager,
// as a person uses them: through the task bar items, the keys and drops onto
// the window's controls.
#include "WindowFixture.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "ui/BusyLock.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

class ProjectItemsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        window.setFileChooser([this](const FileRequest& request) {
            requests.append(request);
            return answer;
        });
    }
    void click(const char* name) { control<QAbstractButton>(QString::fromLatin1(name))->click(); }
    QLineEdit* field(const char* name) { return control<QLineEdit>(QString::fromLatin1(name)); }
    QByteArray fileText(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList recentEntries()
    {
        QStringList entries;
        for (const QAction* action : control<QPushButton>(QStringLiteral("barItemRecentProjects"))->menu()->actions())
            entries.append(action->data().toString());
        return entries;
    }
    // A drag from a file manager, entered and dropped onto `target`; true
    // when the target took it.
    bool drop(QWidget* target, const QStringList& paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        const QPointF where(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(where, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    QString folder(const QString& name)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(name));
        return dir.filePath(name);
    }

    QList<FileRequest> requests;
    QString answer;
    QTemporaryDir dir;
};

// "Projekt speichern" and Ctrl+S write a named project where it is, without a
// dialog; "Projekt speichern unter" and Ctrl+Shift+S always ask.
TEST_F(ProjectItemsTest, ANamedProjectIsSavedInPlace)
{
    answer = dir.filePath(QStringLiteral("nacht.prj"));
    click("barItemSaveSettings"); // no name yet: the dialog
    ASSERT_EQ(requests.size(), 1);
    ASSERT_TRUE(QFile::exists(answer));

    field("edSrc")->setText(QStringLiteral("/daten/neu"));
    click("barItemSaveSettings");
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(fileText(answer).contains("/daten/neu"));
    EXPECT_FALSE(appState().Modified);

    field("edSrc")->setText(QStringLiteral("/daten/tastatur"));
    QApplication::setActiveWindow(&window); // the keys belong to the active window
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(requests.size(), 1);
    EXPECT_TRUE(fileText(answer).contains("/daten/tastatur"));

    answer = dir.filePath(QStringLiteral("kopie.prj"));
    click("barItemSaveSettingsAs");
    EXPECT_EQ(requests.size(), 2);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].kind, FileRequest::SaveFile);
    EXPECT_EQ(appState().ProjectFile, answer);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tralvisync - ") + answer);
}

// The last eight projects saved or loaded, newest first and each once, are
// offered in the "Projekt" group and kept for the next start.
TEST_F(ProjectItemsTest, TheRecentProjectsAreTheLastEightNewestFirst)
{
    QStringList saved;
    for (int i = 0; i < 10; ++i) {
        answer = dir.filePath(QStringLiteral("projekt%1.prj").arg(i));
        click("barItemSaveSettingsAs");
        saved.prepend(answer);
    }
    EXPECT_EQ(recentEntries(), saved.mid(0, 8));

    // Loading an older one puts it at the top again.
    answer = saved[5];
    click("barItemLoadSettings");
    EXPECT_EQ(recentEntries().first(), saved[5]);
    EXPECT_EQ(recentEntries().count(saved[5]), 1);
    EXPECT_EQ(recentEntries().size(), 8);

    // Kept for the next window.
    MainWindow next;
    auto* item = next.findChild<QPushButton*>(QStringLiteral("barItemRecentProjects"));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->menu()->actions().size(), 8);
    EXPECT_EQ(item->menu()->actions().first()->data().toString(), saved[5]);
}

TEST_F(ProjectItemsTest, ChoosingARecentProjectLoadsItAfterTheUsualQuestion)
{
    const QString first = dir.filePath(QStringLiteral("erstes.prj"));
    const QString second = dir.filePath(QStringLiteral("zweites.prj"));
    field("edSrc")->setText(QStringLiteral("/eins"));
    answer = first;
    click("barItemSaveSettingsAs");
    field("edSrc")->setText(QStringLiteral("/zwei"));
    answer = second;
    click("barItemSaveSettingsAs");

    auto* menu = control<QPushButton>(QStringLiteral("barItemRecentProjects"))->menu();
    field("edDest")->setText(QStringLiteral("/ungespeichert"));
    recorder.answer = IDCANCEL;
    menu->actions()[1]->trigger();
    EXPECT_EQ(recorder.questions.size(), 1);
    EXPECT_EQ(appState().ProjectFile, second);

    recorder.answer = IDNO; // "Verwerfen"
    menu->actions()[1]->trigger();
    EXPECT_EQ(appState().ProjectFile, first);
    EXPECT_EQ(field("edSrc")->text(), QStringLiteral("/eins"));

    // A project that is gone is said to be gone, not replaced by defaults.
    ASSERT_TRUE(QFile::remove(second));
    menu->actions()[1]->trigger();
    EXPECT_EQ(appState().ProjectFile, first);
    EXPECT_EQ(recorder.messages.value(0), QStringLiteral("Die Projektdatei \"%1\" gibt es nicht mehr.").arg(second));
    // ... and leaves the menu.
    for (const QAction* action : menu->actions())
        EXPECT_FALSE(action->text().contains(QStringLiteral("zweites"))) << action->text().toStdString();
}

TEST_F(ProjectItemsTest, FoldersAndProjectsCanBeDroppedOntoTheWindow)
{
    const QString source = folder(QStringLiteral("quelle"));
    const QString destination = folder(QStringLiteral("ziel"));
    EXPECT_TRUE(drop(field("edSrc"), {source}));
    EXPECT_EQ(projectModel().settings().CopySource, source);
    EXPECT_TRUE(drop(field("edDest"), {destination}));
    EXPECT_EQ(projectModel().settings().CopyDestination, destination);

    // Onto the pair list: two folders are a pair, the first the source.
    auto* pairs = control<QTableWidget>(QStringLiteral("ListViewDirPairs"));
    EXPECT_TRUE(drop(pairs->viewport(), {destination, source}));
    EXPECT_EQ(projectModel().settings().DirPairs, (QList<DirPair>{{destination, source}}));
    EXPECT_EQ(field("edSrc")->text(), destination); // added through the two fields

    // What is no folder, or two for one field, is refused.
    const QString project = dir.filePath(QStringLiteral("abgelegt.prj"));
    {
        ProjectSettings other = projectModel().settings();
        other.CopySource = QStringLiteral("/aus/der/datei");
        ASSERT_TRUE(WriteProjectFile(project, other));
    }
    EXPECT_FALSE(drop(field("edSrc"), {source, destination})); // two folders for one field
    EXPECT_FALSE(drop(&window, {source}));                      // a folder beside the fields
    EXPECT_EQ(projectModel().settings().CopySource, destination);

    // A project file dropped anywhere onto the window, a field included, is
    // loaded after the usual question.
    recorder.answer = IDCANCEL;
    EXPECT_TRUE(drop(field("edSrc"), {project}));
    EXPECT_EQ(recorder.questions.size(), 1);
    EXPECT_EQ(projectModel().settings().CopySource, destination);
    recorder.answer = IDNO; // "Verwerfen"
    EXPECT_TRUE(drop(&window, {project}));
    EXPECT_EQ(recorder.questions.size(), 2);
    EXPECT_EQ(appState().ProjectFile, project);
    EXPECT_EQ(projectModel().settings().CopySource, QStringLiteral("/aus/der/datei"));

    // While the window is busy, nothing is taken.
    const BusyLock busy({});
    EXPECT_FALSE(drop(field("edSrc"), {source}));
    EXPECT_FALSE(drop(&window, {project}));
    EXPECT_EQ(projectModel().settings().CopySource, QStringLiteral("/aus/der/datei"));
}

} // namespace
