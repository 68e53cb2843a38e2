/*
 * Checks how the main window's size, position, state, focused control and pair-list column widths
 * are stored in the settings group frmMain when a window closes, and restored when the next window
 * is shown. KeepOnScreen is tested on its own as the rule that moves a frame onto a screen
 * rectangle. PlacementTest empties frmMain before and after each test, so that values from one
 * test or from the desktop never reach another. storeValues writes values straight into that
 * group, as an earlier run would have left them.
 */
#include "WindowFixture.h"
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>

namespace {

QSettings store()
{
    // Every call opens the same store by organisation and application name, so values written
    // through one object are read through the next.
    return QSettings(QStringLiteral("Sorbellin-Software"), QStringLiteral("Tralvisync"));
}

TEST(KeepOnScreen, MovesAWindowWhollyOntoItsScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const struct {
        QRect frame;
        QPoint placed;
    } cases[] = {
        {QRect(10, 20, 300, 200), QPoint(10, 20)},      // inside: stays
        {QRect(900, 20, 300, 200), QPoint(700, 20)},    // out on the right: moves left
        {QRect(10, 700, 300, 200), QPoint(10, 600)},    // out at the bottom: moves up
        {QRect(-50, -30, 300, 200), QPoint(0, 0)},      // beyond left and top: to the edges
        {QRect(100, 100, 1200, 900), QPoint(0, 0)},     // larger than the screen: top left corner
    };
    // Worked case: a 300-wide frame at x=900 ends at 1200, 200 past the 1000 right edge, so it
    // moves left to 700; the y coordinate is handled the same way against 800.
    for (const auto& c : cases)
        EXPECT_EQ(KeepOnScreen(c.frame, screen).topLeft(), c.placed) << c.frame.x() << "," << c.frame.y();
    // This screen starts at x=1000, so a frame at 1100 already lies inside it and stays put;
    // positions are judged against the given screen, not against zero.
    EXPECT_EQ(KeepOnScreen(QRect(1100, 50, 300, 200), QRect(1000, 0, 1000, 800)).topLeft(), QPoint(1100, 50));
}

// The default size as far as the screen allows.
QSize fittedDefault(const QWidget& window)
{
    // The difference between frame and client size is what the title bar and borders take. The 935
    // by 650 default is therefore bounded by the available area minus that frame, for example 800
    // wide minus the border width on an 800-wide screen.
    const QSize frame = window.frameGeometry().size() - window.size();
    return QSize(935, 650).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size() - frame);
}

class PlacementTest : public testing::Test {
protected:
    void SetUp() override { store().remove(QStringLiteral("frmMain")); }
    void TearDown() override { store().remove(QStringLiteral("frmMain")); }

    static void storeValues(const QList<std::pair<QString, QVariant>>& values)
    {
        // QSettings writes its changes when it is destroyed, which here is at the end of
        // storeValues.
        QSettings settings = store();
        settings.beginGroup(QStringLiteral("frmMain"));
        for (const auto& [key, value] : values)
            settings.setValue(key, value);
    }
};

TEST_F(PlacementTest, ClosingStoresAndTheNextWindowRestoresSizePositionAndFocus)
{
    {
        MainWindow window;
        window.show();
        window.resize(700, 500);
        window.move(20, 30);
        window.findChild<QWidget*>(QStringLiteral("edSrc"))->setFocus();
        // Storing happens on closing, so close() must succeed before the store is read. The window
        // is then destroyed at the closing brace.
        ASSERT_TRUE(window.close());
    }
    QSettings settings = store();
    settings.beginGroup(QStringLiteral("frmMain"));
    EXPECT_EQ(settings.value(QStringLiteral("Width")).toInt(), 700);
    EXPECT_EQ(settings.value(QStringLiteral("Height")).toInt(), 500);
    EXPECT_EQ(settings.value(QStringLiteral("State")).toInt(), 0);

    MainWindow next;
    next.show();
    EXPECT_EQ(next.size(), QSize(700, 500));
    EXPECT_EQ(next.pos(), QPoint(20, 30));
    EXPECT_EQ(next.focusWidget(), next.findChild<QWidget*>(QStringLiteral("edSrc")));
}

// The widths a person gives the pair list's columns are kept with the
// placement; at first the two columns share the list's width.
TEST_F(PlacementTest, ThePairListKeepsItsColumnWidths)
{
    const auto header = [](const MainWindow& window) {
        return window.findChild<QTableWidget*>(QStringLiteral("ListViewDirPairs"))->horizontalHeader();
    };
    {
        MainWindow window;
        window.show();
        QHeaderView* columns = header(window);
        // Checks that the columns start by sharing the list's width before the first one is set to
        // a width of its own.
        EXPECT_GT(columns->sectionSize(0), 150) << "not Qt's narrow default of 100";
        columns->resizeSection(0, 333);
        ASSERT_TRUE(window.close());
    }
    MainWindow next;
    next.show();
    EXPECT_EQ(header(next)->sectionSize(0), 333);
}

TEST_F(PlacementTest, BadStoredValuesFallBackToTheDefaults)
{
    // Each value is wrong in type or range: text where numbers belong, a negative height, and a
    // control name that does not exist.
    storeValues({{QStringLiteral("Width"), QStringLiteral("breit")},
                 {QStringLiteral("Height"), -5},
                 {QStringLiteral("Left"), QStringLiteral("x")},
                 {QStringLiteral("State"), QStringLiteral("Y")},
                 {QStringLiteral("ActiveControl"), QStringLiteral("gibtEsNicht")}});
    MainWindow window;
    window.show();
    EXPECT_EQ(window.size(), fittedDefault(window));
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
}

TEST_F(PlacementTest, ResetFormErasesTheStoreAndStartsAtTheDefaultSize)
{
    storeValues({{QStringLiteral("Width"), 500}, {QStringLiteral("Height"), 400}, {QStringLiteral("State"), 2}});
    MainWindow window;
    // Called before show, so the stored 500 by 400 and State 2 are never applied.
    window.resetWindowPlacement();
    window.show();
    EXPECT_EQ(window.size(), fittedDefault(window));
    EXPECT_FALSE(window.isMaximized());
    QSettings settings = store();
    settings.beginGroup(QStringLiteral("frmMain"));
    // The store holds the unfitted default width of 935 again, even when the screen is narrower
    // than that.
    EXPECT_EQ(settings.value(QStringLiteral("Width")).toInt(), 935);
    EXPECT_EQ(settings.value(QStringLiteral("State")).toInt(), 0);
}

TEST_F(PlacementTest, AWindowStoredOffTheScreenComesBackOntoIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Left lies 500 past the screen's right edge and Top 100 above it, so the stored frame is
    // entirely off the screen.
    storeValues({{QStringLiteral("Width"), 400}, {QStringLiteral("Height"), 300},
                 {QStringLiteral("Left"), screen.right() + 500}, {QStringLiteral("Top"), screen.top() - 100}});
    MainWindow window;
    window.show();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().x();
}

// The offscreen screen is narrower than the default window, as 1024 x 768 is
// and 1366 x 768 at 125 % is lower. Whether nothing is stored or a larger window with its title bar
// above the screen: the window starts wholly on the screen, can be made that
// small, and closing stores a placement that is on the screen.
TEST_F(PlacementTest, TheWindowFitsAScreenSmallerThanItself)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The test depends on a screen narrower than the default width and stops here on a wider one.
    ASSERT_LT(screen.width(), 935);
    const QList<QList<std::pair<QString, QVariant>>> stored = {
        {},
        {{QStringLiteral("Width"), screen.width() + 300}, {QStringLiteral("Height"), screen.height() + 200},
         {QStringLiteral("Left"), screen.left() + 40}, {QStringLiteral("Top"), screen.top() - 150}},
    };
    for (const auto& values : stored) {
        SCOPED_TRACE(values.size());
        // Removed in each round so that the second round does not start with what the first window
        // stored on closing.
        store().remove(QStringLiteral("frmMain"));
        storeValues(values);
        {
            MainWindow window;
            window.show();
            EXPECT_TRUE(screen.contains(window.frameGeometry()))
                << window.frameGeometry().width() << "x" << window.frameGeometry().height();
            // The minimum size hint must fit the screen as well, or the window could not be made
            // small enough to stay on it.
            EXPECT_LE(window.minimumSizeHint().height(), screen.height());
            EXPECT_LE(window.minimumSizeHint().width(), screen.width());
            ASSERT_TRUE(window.close());
        }
        QSettings settings = store();
        settings.beginGroup(QStringLiteral("frmMain"));
        // After closing, the stored top is not above the screen and the stored height is no taller
        // than the screen, so the next start begins on it.
        EXPECT_GE(settings.value(QStringLiteral("Top")).toInt(), screen.top());
        EXPECT_LE(settings.value(QStringLiteral("Height")).toInt(), screen.height());
    }
}

} // namespace
