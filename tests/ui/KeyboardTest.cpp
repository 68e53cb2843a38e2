// The main window by keyboard: every mnemonic unique among what shows at
// once, Tab leaves a list, Enter adds a filter entry and Delete removes the
// selected entry or pair.
#include "CrontabStandIn.h"
#include "WindowFixture.h"
#include "project/ProjectFile.h"
#include "project/ProjectModel.h"
#include "support/PathHelpers.h"
#include "update/ScheduledTask.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

namespace {

// The letter after a single '&', lower case; none for a text without one.
QChar mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toLower();
        ++i;
    }
    return {};
}

// Whether Tab is meant to stop at `widget`: shown, enabled and taking Tab; of
// the radio buttons of one group only the checked one (the arrows move
// within the group).
bool takesTab(const QWidget* widget, const QWidget* window)
{
    if (!widget->isVisibleTo(window) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)
        || widget->focusProxy())
        return false;
    if (const auto* radio = qobject_cast<const QRadioButton*>(widget))
        return radio->isChecked() || !radio->autoExclusive();
    return true;
}

// A control by its name; a tab bar or a field inside a control by its owner's.
QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("(keiner)");
    const QString name = widget->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
        return name;
    return describe(widget->parentWidget()) + QLatin1Char('/') + QString::fromLatin1(widget->metaObject()->className());
}

class KeyboardTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The mnemonics of every button, label with a buddy and tab that shows
    // now, with where each stands.
    QMultiMap<QChar, QString> visibleMnemonics()
    {
        QMultiMap<QChar, QString> found;
        const auto note = [&](const QString& text, const QString& where) {
            if (const QChar letter = mnemonic(text); !letter.isNull())
                found.insert(letter, where + QStringLiteral(" \"") + text + QLatin1Char('"'));
        };
        for (auto* button : window.findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&window))
                note(button->text(), button->objectName());
        for (auto* label : window.findChildren<QLabel*>())
            if (label->isVisibleTo(&window) && label->buddy())
                note(label->text(), label->objectName());
        for (auto* bar : window.findChildren<QTabBar*>())
            if (bar->isVisibleTo(&window))
                for (int i = 0; i < bar->count(); ++i)
                    note(bar->tabText(i), QStringLiteral("Reiter"));
        return found;
    }

    // The pair list of the first page holding two pairs, with the focus.
    QTableWidget* focusedPairList()
    {
        ProjectSettings settings = projectModel().settings();
        settings.DirPairs = {{QStringLiteral("/a"), QStringLiteral("/x")}, {QStringLiteral("/b"), QStringLiteral("/y")}};
        projectModel().replaceSettings(settings);
        control<QTabWidget>(QStringLiteral("PageControlRobocopy"))->setCurrentIndex(0);
        auto* pairs = control<QTableWidget>(QStringLiteral("ListViewDirPairs"));
        pairs->setFocus();
        return pairs;
    }

    // Every mnemonic once among what shows on each page; every tab has one.
    void expectUniqueMnemonics()
    {
        auto* mainTabs = control<QTabWidget>(QStringLiteral("PageControlMain"));
        auto* robocopyTabs = control<QTabWidget>(QStringLiteral("PageControlRobocopy"));
        for (QTabWidget* tabs : {mainTabs, robocopyTabs})
            for (int i = 0; i < tabs->count(); ++i)
                EXPECT_FALSE(mnemonic(tabs->tabText(i)).isNull()) << tabs->tabText(i).toStdString();
        for (int page = 0; page < mainTabs->count(); ++page) {
            mainTabs->setCurrentIndex(page);
            const int subPages = mainTabs->currentWidget() == robocopyTabs->parentWidget() ? robocopyTabs->count() : 1;
            for (int subPage = 0; subPage < subPages; ++subPage) {
                robocopyTabs->setCurrentIndex(subPage);
                const QMultiMap<QChar, QString> found = visibleMnemonics();
                for (const QChar letter : found.uniqueKeys())
                    EXPECT_EQ(found.count(letter), 1)
                        << mainTabs->tabText(page).toStdString() << " / " << robocopyTabs->tabText(subPage).toStdString()
                        << ": " << QStringList(found.values(letter)).join(QStringLiteral(", ")).toStdString();
            }
        }
    }

    // From the task bar's first header, Tab on every page of the window: each control
    // once, and back to the start (no control keeps the focus).
    void expectTabWalk()
    {
        auto* mainTabs = control<QTabWidget>(QStringLiteral("PageControlMain"));
        auto* robocopyTabs = control<QTabWidget>(QStringLiteral("PageControlRobocopy"));
        auto* start = control<QWidget>(QStringLiteral("barGroupProject"));
        for (int page = 0; page < mainTabs->count(); ++page) {
            mainTabs->setCurrentIndex(page);
            const int subPages = mainTabs->currentWidget() == robocopyTabs->parentWidget() ? robocopyTabs->count() : 1;
            for (int subPage = 0; subPage < subPages; ++subPage) {
                robocopyTabs->setCurrentIndex(subPage);
                const std::string where = QStringLiteral("%1 / %2")
                                              .arg(mainTabs->tabText(page), robocopyTabs->tabText(subPage))
                                              .toStdString();
                start->setFocus(Qt::TabFocusReason);
                QList<QWidget*> walk;
                for (int step = 0; step < 400 && !(step > 0 && QApplication::focusWidget() == start); ++step) {
                    walk.append(QApplication::focusWidget());
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                QStringList names, twice, missed;
                for (QWidget* reached : walk) {
                    if (names.contains(describe(reached)))
                        twice.append(describe(reached));
                    names.append(describe(reached));
                }
                ASSERT_EQ(QApplication::focusWidget(), start)
                    << where << ": Tab does not come back; " << names.mid(names.size() - 4).join(QLatin1Char(' ')).toStdString();
                for (QWidget* widget : window.findChildren<QWidget*>())
                    if (takesTab(widget, &window) && !walk.contains(widget))
                        missed.append(describe(widget));
                EXPECT_TRUE(twice.isEmpty()) << where << ": " << twice.join(QLatin1Char(' ')).toStdString();
                EXPECT_TRUE(missed.isEmpty()) << where << ": " << missed.join(QLatin1Char(' ')).toStdString();
                if (qEnvironmentVariableIsSet("TRALVISYNC_PRINT_TAB_WALK"))
                    std::printf("%s:\n  %s\n", where.c_str(), qPrintable(names.join(QStringLiteral("\n  "))));
            }
        }
    }
};

TEST_F(KeyboardTest, EveryMnemonicIsUniqueOnEachPageAndEveryTabHasOne)
{
    expectUniqueMnemonics();
}

TEST_F(KeyboardTest, TabReachesEveryControlOnceAndComesBack)
{
    expectTabWalk();
}

// The project's task shows two more controls in the task bar.
TEST_F(KeyboardTest, WithAProjectTaskShownToo)
{
    CrontabStandIn crontab;
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("Nacht.prj"));
    crontab.setTable("0 2 * * * " + NewTask(ProgramPath(), project, QTime(2, 0))->command.toUtf8() + "\n");
    ASSERT_TRUE(SaveProject(project));
    ASSERT_TRUE(control<QWidget>(QStringLiteral("barItemRemoveTask"))->isVisibleTo(&window));
    expectUniqueMnemonics();
    expectTabWalk();
}

TEST_F(KeyboardTest, TabLeavesThePairList)
{
    QTableWidget* pairs = focusedPairList();
    pairs->setCurrentCell(0, 0);
    QTest::keyClick(pairs, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), pairs);
}

// Enter in the entry field adds as the button does; Delete in the list
// removes the selected entries, and in the pair list the selected pair.
TEST_F(KeyboardTest, EnterAddsAFilterEntryAndDeleteRemovesTheSelection)
{
    control<QTabWidget>(QStringLiteral("PageControlRobocopy"))->setCurrentIndex(3);
    auto* entry = control<QLineEdit>(QStringLiteral("edExcludeFilename"));
    for (const char* typed : {"*.tmp", "*.bak"}) {
        entry->setFocus();
        entry->setText(QString::fromLatin1(typed));
        QTest::keyClick(entry, Qt::Key_Return);
    }
    EXPECT_EQ(projectModel().settings().RobocopyExcludeFiles, (QStringList{QStringLiteral("*.bak"), QStringLiteral("*.tmp")}));
    auto* list = control<QTreeWidget>(QStringLiteral("ListBoxExcludeFiles"));
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(projectModel().settings().RobocopyExcludeFiles, QStringList{QStringLiteral("*.tmp")});

    QTableWidget* pairs = focusedPairList();
    pairs->selectRow(1);
    QTest::keyClick(pairs, Qt::Key_Delete);
    ASSERT_EQ(projectModel().settings().DirPairs.size(), 1);
    EXPECT_EQ(projectModel().settings().DirPairs[0].Source, QStringLiteral("/a"));
}

} // namespace
