/*
 * Tests for AboutWindow, held by the fixture. Each test shows the window and finds its children by
 * object name through findNamed, then checks them against the shared appState(). appState is reset
 * to a default, with a known version text, before each test and reset again after it, so a changed
 * title or version never carries into the next test. The caption and version must be read at every
 * show, so tests change the state and then hide and show the window again.
 */
#include "NamedWidgets.h"
#include "RecordingFrontEnd.h"
#include "support/AppState.h"
#include "ui/AboutWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

namespace {
class AboutWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The whole AppState is replaced before the version is set, so a field changed by another
        // test (such as AppTitle set to "Anders") does not reach this one.
        appState() = AppState{};
        appState().VersionText = QStringLiteral("Version 1.2.3.4");
    }
    void TearDown() override { appState() = AppState{}; }

    template <typename T>
    T* child(const char* name) const
    {
        return findNamed<T>(about, name);
    }
    // Calling show() on a widget that is already visible does nothing, so the window is hidden
    // first to get a real new show. processEvents then lets work queued by that show run before
    // the checks.
    void showAgain()
    {
        about.hide();
        about.show();
        QApplication::processEvents();
    }

    AboutWindow about;
};

TEST_F(AboutWindowTest, CaptionAndVersionFollowTheStateAtEveryShow)
{
    about.show();
    EXPECT_EQ(about.objectName(), QStringLiteral("TfrmAbout"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Tralvisync - Hilfe & Info"));
    EXPECT_EQ(child<QLabel>("lbVersion")->text(), QStringLiteral("Version 1.2.3.4"));

    // Changing the state after the first show proves the title and version are read at each show
    // and not only at construction: the title becomes "Anders - Hilfe & Info".
    appState().AppTitle = QStringLiteral("Anders");
    appState().VersionText = QStringLiteral("Version 2.0.0.0");
    showAgain();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Anders - Hilfe & Info"));
    EXPECT_EQ(child<QLabel>("lbVersion")->text(), QStringLiteral("Version 2.0.0.0"));
}

TEST_F(AboutWindowTest, TheHelpTextStartsAtItsBeginningAfterEveryShow)
{
    about.show();
    QApplication::processEvents();
    auto* help = child<QTextBrowser>("rtfCopyrights");
    QScrollBar* scroll = help->verticalScrollBar();
    // If the help text fitted its view, the scroll maximum would be 0 and the final check for
    // value 0 would pass without testing anything.
    ASSERT_GT(scroll->maximum(), 0) << "the help text must be longer than its view";
    help->moveCursor(QTextCursor::End);
    scroll->setValue(scroll->maximum());
    ASSERT_GT(help->textCursor().position(), 0);

    showAgain();
    EXPECT_EQ(help->textCursor().position(), 0);
    EXPECT_EQ(scroll->value(), 0);
}

TEST_F(AboutWindowTest, HasTheFixedLayoutTheHelpTextAndAClosingButton)
{
    about.show();
    EXPECT_EQ(about.size(), QSize(852, 512));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(214, 223, 247));
    auto* title = child<QLabel>("Label4");
    EXPECT_EQ(title->text(), QStringLiteral("Tralvisync"));
    EXPECT_EQ(title->font().pixelSize(), 27);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(child<QLabel>("Label1")->font().pixelSize(), 9);
    EXPECT_TRUE(child<QLabel>("Label5")->text().contains(QStringLiteral("Sorbellin-Software")));

    auto* help = child<QTextBrowser>("rtfCopyrights");
    EXPECT_TRUE(help->isReadOnly());
    EXPECT_EQ(help->height(), 258);
    const QString text = help->toPlainText();
    for (const char* fact : {"/AUTO", "/RESETFORM", "@SUMMARY@", "cron", "255", "XP026"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(fact))) << fact;

    auto* ok = child<QPushButton>("cmdOK");
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    ok->click();
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutWindowTest, TheVendorLinkOpensInTheBrowser)
{
    RecordingFrontEnd recorder;
    ScopedFrontEnd scoped(recorder);
    auto* link = child<QLabel>("ProUrlLabel1");
    EXPECT_TRUE(link->text().contains(QStringLiteral("href=\"https://www.sorbellin-software.de/\"")));
    // Qt's own link handling is off, so the URL must go through the installed front end and end up
    // in recorder.opened. The signal is emitted directly, so no mouse click is needed.
    EXPECT_FALSE(link->openExternalLinks());
    Q_EMIT link->linkActivated(QStringLiteral("https://www.sorbellin-software.de/"));
    EXPECT_EQ(recorder.opened, QStringList{QStringLiteral("https://www.sorbellin-software.de/")});
}
}
