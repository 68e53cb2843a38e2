/*
 * Tests for DirPairEditor. The editor's widgets are built on a plain page under the object names
 * it uses, and each button click is checked against the project model's DirPairs, the table rows
 * and appState().Modified. Messages go to a RecordingFrontEnd installed for the fixture's
 * lifetime, so a refusal is checked as recorded text and not as a dialog. A temporary directory
 * supplies one existing source folder. setPairs seeds the model directly and clears Modified, so
 * each test sees only the flag set by its own clicks.
 */
#include "NamedWidgets.h"
#include "RecordingFrontEnd.h"
#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "support/TextCompare.h"
#include "ui/DirPairEditor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// The pair list with its fields and buttons, found again by object name.
class DirPairEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // If the temporary directory could not be created, the ASSERT stops the test before any
        // path from it is used.
        ASSERT_TRUE(temporary.isValid());
        ASSERT_TRUE(QDir(temporary.path()).mkdir(QStringLiteral("Quelle")));
        existing = temporary.filePath(QStringLiteral("Quelle"));
        appState() = AppState{};
        // projectModel() is shared across tests, so its settings are replaced with defaults to
        // empty DirPairs left by an earlier test.
        projectModel().replaceSettings(ProjectSettings{});
        new QVBoxLayout(&page);
        // The editor gets &page as its last argument. The test keeps no pointer to it and reaches
        // everything through the named widgets.
        new DirPairEditor(addNamed<QTableWidget>(page, "ListViewDirPairs"), addNamed<QLineEdit>(page, "edSrc"),
                          addNamed<QLineEdit>(page, "edDest"), addNamed<QPushButton>(page, "cmdAddDirPair"),
                          addNamed<QPushButton>(page, "cmdDelDirPair"), addNamed<QPushButton>(page, "cmdDelAllDirPairs"),
                          addNamed<QPushButton>(page, "cmdMoveUp"), addNamed<QPushButton>(page, "cmdMoveDown"), &page);
        page.show();
    }
    void TearDown() override { appState() = AppState{}; }

    template <typename T>
    T* child(const char* name) const
    {
        return findNamed<T>(page, name);
    }
    QTableWidget* table() const { return child<QTableWidget>("ListViewDirPairs"); }
    void click(const char* button) const { child<QPushButton>(button)->click(); }

    void add(const QString& source, const QString& destination) const
    {
        child<QLineEdit>("edSrc")->setText(source);
        child<QLineEdit>("edDest")->setText(destination);
        click("cmdAddDirPair");
    }
    // Appends `count` pairs named from /q0 and /z0 up to index count-1, each call starting again
    // at 0. For example, setPairs(2) then setPairs(1) gives three pairs with sources /q0, /q1,
    // /q0. Modified is cleared afterwards so only the editor's own actions set it.
    void setPairs(int count) const
    {
        projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) {
            for (int i = 0; i < count; ++i)
                s.DirPairs.append({QStringLiteral("/q%1").arg(i), QStringLiteral("/z%1").arg(i)});
        });
        appState().Modified = false;
    }
    QStringList sources() const
    {
        QStringList result;
        for (const DirPair& pair : projectModel().settings().DirPairs)
            result.append(pair.Source);
        return result;
    }
    QStringList shownSources() const
    {
        QStringList result;
        // Reads column 0 of each row, the source column, to compare what is shown with the model.
        for (int row = 0; row < table()->rowCount(); ++row)
            result.append(table()->item(row, 0)->text());
        return result;
    }
    int selectedRow() const
    {
        const QList<QTableWidgetItem*> items = table()->selectedItems();
        // Returns -1 when nothing is selected, otherwise the row of the first selected item.
        return items.isEmpty() ? -1 : items.first()->row();
    }

    // Members are initialized in declaration order. recorder must come before scoped, which is
    // built from it.
    QTemporaryDir temporary;
    QString existing;
    QWidget page;
    RecordingFrontEnd recorder;
    ScopedFrontEnd scoped{recorder};
};

TEST_F(DirPairEditorTest, AddsTheTrimmedPairAtTheEndEvenWhenTheDestinationDoesNotExistYet)
{
    setPairs(1);
    // The source has a leading space and a trailing tab, and the destination has blanks on both
    // sides. Both are stored and shown trimmed, and the nonexistent destination is accepted.
    add(QStringLiteral("  ") + existing + QStringLiteral("\t"), QStringLiteral(" /noch/nicht/da "));

    ASSERT_EQ(projectModel().settings().DirPairs.size(), 2);
    EXPECT_EQ(projectModel().settings().DirPairs[1], (DirPair{existing, QStringLiteral("/noch/nicht/da")}));
    EXPECT_EQ(table()->item(1, 0)->text(), existing);
    EXPECT_EQ(table()->item(1, 1)->text(), QStringLiteral("/noch/nicht/da"));
    EXPECT_TRUE(appState().Modified);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(table()->horizontalHeaderItem(0)->text(), QStringLiteral("Quelle"));
    EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), QStringLiteral("Ziel"));
}

TEST_F(DirPairEditorTest, RefusesEmptyFieldsAndAMissingSourceWithTheirMessage)
{
    const QString missing = temporary.filePath(QStringLiteral("fehlt"));
    // The three refusals: an empty source, a destination of blanks only (which trims to empty),
    // and a source folder that does not exist. Each must record exactly one message with one
    // caption, leaving the model empty and Modified false.
    const struct {
        QString source, destination, message;
    } cases[] = {
        {QString(), QStringLiteral("/ziel"), QStringLiteral("Bitte wählen Sie zuerst ein Quell- und Zielverzeichnis.")},
        {existing, QStringLiteral("  "), QStringLiteral("Bitte wählen Sie zuerst ein Quell- und Zielverzeichnis.")},
        {missing, QStringLiteral("/ziel"), QStringLiteral("Das angegebene Quellverzeichnis existiert nicht.")},
    };
    for (const auto& c : cases) {
        // Both recordings are cleared per case so each case is judged on its own message only.
        recorder.messages.clear();
        recorder.captions.clear();
        add(c.source, c.destination);
        EXPECT_EQ(recorder.messages, QStringList{c.message}) << c.source.toStdString();
        EXPECT_EQ(recorder.captions, QStringList{QStringLiteral("Tralvisync")});
        EXPECT_TRUE(projectModel().settings().DirPairs.isEmpty());
        EXPECT_FALSE(appState().Modified);
    }
}

// On POSIX, names that differ in case are different folders: such a pair is
// added. A pair that is listed already (blanks aside) is refused with a
// message, never dropped silently.
TEST_F(DirPairEditorTest, APairIsADuplicateOnlyWhereTheFileSystemSeesTheSameFolders)
{
    ASSERT_TRUE(QDir(temporary.path()).mkdir(QStringLiteral("SRC5K")));
    ASSERT_TRUE(QDir(temporary.path()).mkdir(QStringLiteral("src5k")));
    const QString upper = temporary.filePath(QStringLiteral("SRC5K"));
    const QString lower = temporary.filePath(QStringLiteral("src5k"));
    const struct {
        QString source, destination;
        bool added;
    } cases[] = {
        {lower, QStringLiteral("/ziel/Backup"), true},
        {QStringLiteral(" ") + upper + QStringLiteral(" "), QStringLiteral("  /ziel/backup "), true},
        {upper, QStringLiteral("/ziel/backup"), false},
        {lower, QStringLiteral("\t/ziel/Backup"), false},
        {lower, QStringLiteral("/ziel/BACKUP"), true},
    };
    // `expected` starts with the pair added on the next line and grows only for cases marked as
    // added.
    QList<DirPair> expected = {{upper, QStringLiteral("/ziel/Backup")}};
    add(upper, QStringLiteral("/ziel/Backup"));
    // Trace against the first pair (SRC5K, /ziel/Backup). Case 1 has a different source, so it is
    // added. Case 2 trims to SRC5K and /ziel/backup, a new destination text, so it is added. Case
    // 3 equals case 2, so it is refused. Case 4 trims to case 1, so it is refused. Case 5's
    // /ziel/BACKUP is new for the lower-case source, so it is added.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString() + " -> " + c.destination.toStdString());
        recorder.messages.clear();
        appState().Modified = false;
        add(c.source, c.destination);
        if (c.added)
            expected.append({TrimText(c.source), TrimText(c.destination)});
        EXPECT_EQ(projectModel().settings().DirPairs, expected);
        EXPECT_EQ(table()->rowCount(), expected.size());
        EXPECT_EQ(recorder.messages.isEmpty(), c.added);
        if (!c.added) {
            EXPECT_EQ(recorder.messages,
                      QStringList{QStringLiteral("Die Kombination aus dem Quellverzeichnis \"%1\" und dem "
                                                 "Zielverzeichnis \"%2\" ist bereits in der Liste vorhanden.")
                                      .arg(TrimText(c.source), TrimText(c.destination))});
        }
        // Unlike the refusals of empty or missing input, a refused duplicate still leaves Modified
        // set.
        EXPECT_TRUE(appState().Modified);
    }
}

// The move buttons start disabled with no pairs and stay disabled with two. The setPairs(1) call
// adds a third pair, which enables them. Deleting all pairs disables them again.
TEST_F(DirPairEditorTest, MoveButtonsAreEnabledFromThreePairsOn)
{
    auto* up = child<QPushButton>("cmdMoveUp");
    auto* down = child<QPushButton>("cmdMoveDown");
    EXPECT_FALSE(up->isEnabled());
    setPairs(2);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    setPairs(1);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    click("cmdDelAllDirPairs");
    EXPECT_FALSE(up->isEnabled());
}

TEST_F(DirPairEditorTest, MovingKeepsThePairSelectedAndStopsAtTheEnds)
{
    // With row 0 selected, Up leaves the order and the selection unchanged, yet still sets
    // Modified.
    setPairs(3);
    table()->selectRow(0);
    click("cmdMoveUp");
    EXPECT_EQ(sources(), (QStringList{QStringLiteral("/q0"), QStringLiteral("/q1"), QStringLiteral("/q2")}));
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(appState().Modified);

    // Two Down clicks carry /q0 from row 0 to row 2. The selection follows it, the table matches
    // the model, and the focus goes back to the table.
    click("cmdMoveDown");
    click("cmdMoveDown");
    const QStringList moved = {QStringLiteral("/q1"), QStringLiteral("/q2"), QStringLiteral("/q0")};
    EXPECT_EQ(sources(), moved);
    EXPECT_EQ(shownSources(), moved);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(page.focusWidget(), table());

    appState().Modified = false;
    // Down on the last row changes neither order nor selection but sets Modified again.
    click("cmdMoveDown");
    EXPECT_EQ(sources(), moved);
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_TRUE(appState().Modified);
}

TEST_F(DirPairEditorTest, DeletesTheSelectedPairOnlyWhenOneIsSelected)
{
    setPairs(3);
    // With no row selected, Delete and Up change nothing and leave Modified false.
    click("cmdDelDirPair");
    click("cmdMoveUp");
    EXPECT_EQ(sources().size(), 3);
    EXPECT_FALSE(appState().Modified);

    table()->selectRow(1);
    click("cmdDelDirPair");
    EXPECT_EQ(sources(), (QStringList{QStringLiteral("/q0"), QStringLiteral("/q2")}));
    EXPECT_EQ(shownSources(), sources());
    EXPECT_TRUE(appState().Modified);

    appState().Modified = false;
    // The second click runs on an already empty list. The list stays empty and the table has no
    // rows.
    click("cmdDelAllDirPairs");
    click("cmdDelAllDirPairs");
    EXPECT_TRUE(sources().isEmpty());
    EXPECT_EQ(table()->rowCount(), 0);
    EXPECT_TRUE(appState().Modified);
}
}
