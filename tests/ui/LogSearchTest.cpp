/*
 * Tests how LogSearch finds text in two LogViews placed in one window, driving it only through key
 * events, the find dialog's text field and its button, all found by object name. The fixture
 * resets the shared AppState around each test and routes messages and captions into a
 * RecordingFrontEnd. findNext turns each press into a number: the 1-based hit position kept in
 * AppState's FindPosition, or 0 when the press produced a message instead of a selection. The
 * tests check the position sequence, the wrap back to the top, and which key presses reset the
 * search.
 */
#include "RecordingFrontEnd.h"
#include "support/AppState.h"
#include "ui/LogSearch.h"
#include "ui/LogView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The two log views in a window with their search, driven by object names as
// a user drives them: keys in the views, the find dialog's field and button.
class LogSearchTest : public testing::Test {
protected:
    LogSearchTest()
    {
        reportLogView->setObjectName(QStringLiteral("memoLog"));
        runLogView->setObjectName(QStringLiteral("memoRunlog"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(reportLogView);
        layout->addWidget(runLogView);
        new LogSearch(reportLogView, runLogView, &window);
        // AppState is shared by every test, so it is reset here and again in the destructor;
        // otherwise a FindPosition left by one test would decide where the next test's first
        // search starts.
        appState() = AppState{};
        window.show();
    }
    ~LogSearchTest() override { appState() = AppState{}; }

    // The dialog is looked up by name among the window's children on every call, so the result is
    // null whenever no such dialog exists.
    QDialog* dialog() const { return window.findChild<QDialog*>(QStringLiteral("FindDialog1")); }

    void pressKey(LogView* view, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // sendEvent delivers the key synchronously, so the search state can be checked right after
        // this returns, with no event loop run.
        QApplication::sendEvent(view, &press);
    }

    // Ctrl+F in `view`, then the search text.
    void openSearch(LogView* view, const QString& text)
    {
        pressKey(view, Qt::Key_F, Qt::ControlModifier);
        // An ASSERT inside a void helper only leaves the helper; the calling test goes on and
        // would then dereference a null dialog.
        ASSERT_NE(dialog(), nullptr);
        dialog()->findChild<QLineEdit*>(QStringLiteral("edFindText"))->setText(text);
    }

    void pressFind() { dialog()->findChild<QPushButton*>(QStringLiteral("cmdFind"))->click(); }

    // One press; the selected position (from 1) or 0 when a message came.
    int findNext(LogView* view)
    {
        const qsizetype messagesBefore = ui.messages.size();
        pressFind();
        // A press that reports something (no hit, or no further hit) adds a message and selects
        // nothing, so the position is not checked then.
        if (ui.messages.size() != messagesBefore)
            return 0;
        // FindPosition counts from 1 and the selection from 0: a hit at position 8 is a selection
        // starting at 7.
        EXPECT_EQ(view->selectionStart(), appState().FindPosition - 1);
        return appState().FindPosition;
    }

    // The views are created without a parent; the layout made in the constructor reparents them
    // into the window, which then deletes them.
    QWidget window;
    LogView* reportLogView = new LogView;
    LogView* runLogView = new LogView;
    RecordingFrontEnd ui;
    // Declared after ui, so the previous front end is restored before ui is destroyed.
    ScopedFrontEnd scope{ui};
};

TEST_F(LogSearchTest, HitsNeverOverlap)
{
    reportLogView->setContent(QStringLiteral("aaaa"));
    openSearch(reportLogView, QStringLiteral("aa"));
    EXPECT_EQ(findNext(reportLogView), 1);
    EXPECT_EQ(reportLogView->selectionLength(), 2);
    // The next search starts after the whole previous hit, so "aaaa" gives positions 1 and 3 and
    // never 2.
    EXPECT_EQ(findNext(reportLogView), 3);
    EXPECT_EQ(findNext(reportLogView), 0);
}

TEST_F(LogSearchTest, WalksAllHitsThenSaysSoThenStartsAtTheTopAgain)
{
    reportLogView->setContent(QStringLiteral("datei\r\nDATEI\r\nÜbel dAtEi\r\n"));
    openSearch(reportLogView, QStringLiteral("datei"));
    EXPECT_EQ(findNext(reportLogView), 1);
    // CR LF counts as two characters: "datei\r\n" is 7 long, so line two starts at 8; line three
    // starts at 15, and "Übel " puts its hit at 20.
    EXPECT_EQ(findNext(reportLogView), 8);
    EXPECT_EQ(findNext(reportLogView), 20);
    EXPECT_EQ(findNext(reportLogView), 0);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Keine weiteren Vorkommen von \"datei\" gefunden.")});
    // After the last hit, the message resets the position to 0, so the following press starts
    // again at the top.
    EXPECT_EQ(appState().FindPosition, 0);
    EXPECT_EQ(findNext(reportLogView), 1);
    EXPECT_TRUE(reportLogView->hasFocus() || !QApplication::focusWidget());
}

TEST_F(LogSearchTest, FoldsOnlyTheLettersAToZ)
{
    reportLogView->setContent(QStringLiteral("Übel\r\nüber"));
    openSearch(reportLogView, QStringLiteral("üBER"));
    // "Übel\r\n" is 6 characters, so "über" begins at 7; the lower-case ü of the needle matches it
    // exactly.
    EXPECT_EQ(findNext(reportLogView), 7);
    openSearch(reportLogView, QStringLiteral("übel"));
    EXPECT_EQ(findNext(reportLogView), 0);
    // Ü and ü are not folded, so "übel" misses "Übel", and because there was no earlier hit, the
    // message is the "Konnte" form.
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Konnte \"übel\" nicht finden."));
}

TEST_F(LogSearchTest, WithoutAnyHitEveryPressSaysKonnte)
{
    reportLogView->setContent(QStringLiteral("nichts davon"));
    openSearch(reportLogView, QStringLiteral("xyz"));
    pressFind();
    pressFind();
    const QString konnte = QStringLiteral("Konnte \"xyz\" nicht finden.");
    EXPECT_EQ(ui.messages, QStringList({konnte, konnte}));
    EXPECT_EQ(ui.captions.first(), appState().AppTitle);
}

TEST_F(LogSearchTest, OnlyCtrlWithoutShiftOrAltOpensTheSearch)
{
    // A non-zero position shows whether any of the following key presses reset the search.
    appState().FindPosition = 5;
    pressKey(reportLogView, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    pressKey(reportLogView, Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    pressKey(reportLogView, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    pressKey(reportLogView, Qt::Key_F, Qt::NoModifier);
    EXPECT_FALSE(dialog()->isVisible());
    EXPECT_EQ(appState().FindPosition, 5);

    pressKey(reportLogView, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(appState().FindPosition, 0);
}

TEST_F(LogSearchTest, CtrlFInTheOtherViewSearchesThereFromTheTop)
{
    reportLogView->setContent(QStringLiteral("ENDE eins\r\nENDE zwei"));
    runLogView->setContent(QStringLiteral("START\r\nENDE"));
    openSearch(reportLogView, QStringLiteral("ende"));
    EXPECT_EQ(findNext(reportLogView), 1);
    EXPECT_EQ(findNext(reportLogView), 12);
    openSearch(runLogView, QStringLiteral("ende"));
    // Ctrl+F in the other view starts from its top: "START\r\n" is 7 characters, so ENDE is at 8.
    EXPECT_EQ(findNext(runLogView), 8);
    EXPECT_EQ(findNext(runLogView), 0);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Keine weiteren Vorkommen von \"ende\" gefunden.")});
}

TEST_F(LogSearchTest, AfterCtrlHomeTheNextPressSearchesFromTheTop)
{
    reportLogView->setContent(QStringLiteral("Quelle\r\nZiel\r\nQuelle"));
    openSearch(reportLogView, QStringLiteral("quelle"));
    EXPECT_EQ(findNext(reportLogView), 1);
    // "Quelle\r\n" (8) plus "Ziel\r\n" (6) puts the second hit at 15.
    EXPECT_EQ(findNext(reportLogView), 15);
    pressKey(reportLogView, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(appState().FindPosition, 0);
    EXPECT_EQ(reportLogView->firstVisibleLine(), 0);
    EXPECT_EQ(findNext(reportLogView), 1);

    pressKey(reportLogView, Qt::Key_Home, Qt::ControlModifier);
    dialog()->findChild<QLineEdit*>(QStringLiteral("edFindText"))->setText(QStringLiteral("fehlt"));
    pressFind();
    // Only one message is expected: after Ctrl+Home a search with no hit says "Konnte", not "Keine
    // weiteren".
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("Konnte \"fehlt\" nicht finden.")});
}

// The find dialog never hides the hit it has found: placed over the hit's
// line, it moves aside.
TEST_F(LogSearchTest, TheDialogMovesOffTheHit)
{
    window.resize(900, 600);
    window.move(100, 100);
    for (int i = 0; i < 40; ++i)
        reportLogView->appendLine(QStringLiteral("Zeile %1 mit Text").arg(i));
    reportLogView->appendLine(QStringLiteral("  Neue Datei  /daten/dir07/sub2/file050.txt"));
    // Lets the view lay out the 41 lines before the hit's screen rectangle is taken.
    QApplication::processEvents();
    const auto hitOnScreen = [this] {
        const QRect inView = reportLogView->selectionRectangle();
        return QRect(reportLogView->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    };
    openSearch(reportLogView, QStringLiteral("file050"));
    pressFind();
    const QRect hit = hitOnScreen();
    ASSERT_FALSE(hit.isEmpty());

    // A person drags the dialog over the hit and searches again from the top.
    dialog()->move(hit.center() - QPoint(dialog()->width() / 2, dialog()->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(dialog()->frameGeometry().intersects(hit));
    // Starting from the top again finds the same hit, so an unchanged rectangle shows the view did
    // not scroll and only the dialog moved.
    appState().FindPosition = 0;
    pressFind();
    QApplication::processEvents();
    EXPECT_EQ(hitOnScreen(), hit);
    EXPECT_FALSE(dialog()->frameGeometry().intersects(hit))
        << "dialog " << dialog()->frameGeometry().y() << ".." << dialog()->frameGeometry().bottom() << ", hit "
        << hit.y() << ".." << hit.bottom();
}
}
