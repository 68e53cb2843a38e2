/*
 * Parameterized tests that run once for each filter list: include files, exclude files and exclude
 * directories. A SpecList names one list's widgets and the ProjectSettings member it edits. SetUp
 * builds all three editors on one page every time, so a test can check that the other lists stay
 * untouched. The helpers use GetParam() to pick the widgets and setting of the list under test.
 * Results are read back from projectModel() and the tree, and messages from a RecordingFrontEnd.
 */
#include "NamedWidgets.h"
#include "RecordingFrontEnd.h"
#include "project/ProjectModel.h"
#include "support/AppState.h"
#include "ui/FilterListEditor.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// Object names of one list's tree, entry field and add, delete and clear buttons, plus a pointer
// to the QStringList member of ProjectSettings that the list edits. `s.*field` reaches that member
// in any settings object.
struct SpecList {
    const char* list;
    const char* entry;
    const char* add;
    const char* remove;
    const char* clear;
    QStringList ProjectSettings::*field;
};

// gtest uses this to print a parameter in failure output, so it shows the list's object name and
// not the raw struct bytes.
void PrintTo(const SpecList& list, std::ostream* out)
{
    *out << list.list;
}

// The same array is both the parameter source for the suite and the set of editors built in SetUp.
const SpecList specLists[] = {
    {"listboxIncludeFiles", "edIncludeFilename", "cmdAddIncludeFile", "cmdDeleteIncludeFiles",
     "cmdClearIncludeFiles", &ProjectSettings::RobocopyIncludeFiles},
    {"ListBoxExcludeFiles", "edExcludeFilename", "cmdAddExcludeFile", "cmdDeleteExcludeFiles",
     "cmdClearExcludeFiles", &ProjectSettings::RobocopyExcludeFiles},
    {"ListBoxExcludeDirs", "edExcludeDirname", "cmdAddExcludeDir", "cmdDeleteExcludeDirs", "cmdClearExcludeDirs",
     &ProjectSettings::RobocopyExcludeDirs},
};

// The three list editors on one page, found again by object name.
class FilterListEditorTest : public testing::TestWithParam<SpecList> {
protected:
    void SetUp() override
    {
        appState() = AppState{};
        projectModel().replaceSettings(ProjectSettings{});
        new QVBoxLayout(&page);
        for (const SpecList& l : specLists)
            new FilterListEditor(addNamed<QTreeWidget>(page, l.list), addNamed<QLineEdit>(page, l.entry),
                               addNamed<QPushButton>(page, l.add), addNamed<QPushButton>(page, l.remove),
                               addNamed<QPushButton>(page, l.clear), l.field, &page);
        page.show();
    }
    void TearDown() override { appState() = AppState{}; }

    template <typename T>
    T* child(const char* name) const
    {
        return findNamed<T>(page, name);
    }
    QTreeWidget* list() const { return child<QTreeWidget>(GetParam().list); }
    QLineEdit* entry() const { return child<QLineEdit>(GetParam().entry); }
    void click(const char* button) const { child<QPushButton>(button)->click(); }

    void add(const QString& text) const
    {
        entry()->setText(text);
        click(GetParam().add);
    }
    // Writes the list through the member pointer, bypassing the editor, then clears Modified so
    // only editor actions count.
    void setEntries(const QStringList& entries) const
    {
        projectModel().change(SettingKind::SwitchOption, [&](ProjectSettings& s) { s.*GetParam().field = entries; });
        appState().Modified = false;
    }
    QStringList setting() const { return projectModel().settings().*GetParam().field; }
    QStringList shown() const
    {
        QStringList texts;
        for (int row = 0; row < list()->topLevelItemCount(); ++row)
            texts.append(list()->topLevelItem(row)->text(0));
        return texts;
    }
    void select(std::initializer_list<int> rows) const
    {
        // Adds the given rows to the selection without clearing it. Each row must exist.
        for (int row : rows)
            list()->topLevelItem(row)->setSelected(true);
    }

    QWidget page;
    RecordingFrontEnd recorder;
    ScopedFrontEnd scoped{recorder};
};

TEST_P(FilterListEditorTest, AddsTrimmedEntriesInSortedPlaceAndSelectsTheEntryField)
{
    setEntries({QStringLiteral("a.txt"), QStringLiteral("c.txt")});
    // Blanks, a tab and a line break trim to "B.txt". In plain code-unit order capitals sort
    // before lower-case letters, so B.txt would come first. It lands between a.txt and c.txt, so
    // the sort ignores case.
    add(QStringLiteral(" \t B.txt  \r\n"));

    const QStringList expected = {QStringLiteral("a.txt"), QStringLiteral("B.txt"), QStringLiteral("c.txt")};
    EXPECT_EQ(setting(), expected);
    EXPECT_EQ(shown(), expected);
    EXPECT_TRUE(appState().Modified);
    EXPECT_TRUE(recorder.messages.isEmpty());
    // The field keeps what was typed, all of it selected for the next entry.
    EXPECT_EQ(entry()->text(), QStringLiteral(" \t B.txt  \r\n"));
    EXPECT_EQ(entry()->selectedText(), entry()->text());
    EXPECT_EQ(page.focusWidget(), entry());
    // The other two lists are untouched.
    for (const SpecList& other : specLists) {
        // Member pointers are compared to skip the list under test.
        if (other.field != GetParam().field) {
            EXPECT_TRUE((projectModel().settings().*other.field).isEmpty()) << other.list;
        }
    }
}

TEST_P(FilterListEditorTest, ADuplicateFoldedOnlyFromAToZIsReportedAndChangesNothing)
{
    setEntries({QStringLiteral("*.tmp")});
    // "  *.TMP " trims to "*.TMP", which matches "*.tmp" with ASCII case folded. The message
    // quotes the trimmed text.
    add(QStringLiteral("  *.TMP "));

    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0], QStringLiteral("Dateispezifikation \"*.TMP\" bereits vorhanden."));
    EXPECT_EQ(recorder.captions[0], QStringLiteral("Tralvisync"));
    EXPECT_EQ(setting(), QStringList{QStringLiteral("*.tmp")});
    EXPECT_FALSE(appState().Modified);
}

TEST_P(FilterListEditorTest, UmlautsDifferingInCaseAreTwoEntries)
{
    // Case folding covers only A to Z, so ä and Ä are kept as two entries with no message.
    add(QStringLiteral("ä.txt"));
    add(QStringLiteral("Ä.txt"));

    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(setting().size(), 2);
    EXPECT_TRUE(setting().contains(QStringLiteral("ä.txt")));
    EXPECT_TRUE(setting().contains(QStringLiteral("Ä.txt")));
}

TEST_P(FilterListEditorTest, BlanksOnlyAddNothingButMarkTheProjectModified)
{
    // Blanks trim to nothing, so no entry is added and no message is shown, yet Modified is still
    // set.
    add(QStringLiteral("   \t"));

    EXPECT_TRUE(setting().isEmpty());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(appState().Modified);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_P(FilterListEditorTest, DeleteWithoutSelectionDoesNothing)
{
    setEntries({QStringLiteral("a"), QStringLiteral("b")});
    click(GetParam().remove);

    EXPECT_EQ(setting().size(), 2);
    EXPECT_FALSE(appState().Modified);
}

TEST_P(FilterListEditorTest, DeleteRemovesExactlyTheSelectedEntries)
{
    setEntries({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                QStringLiteral("e")});
    // Rows 0, 2 and 4 of a to e are removed, leaving b and d in the model and the tree.
    select({0, 2, 4});
    click(GetParam().remove);

    const QStringList expected = {QStringLiteral("b"), QStringLiteral("d")};
    EXPECT_EQ(setting(), expected);
    EXPECT_EQ(shown(), expected);
    EXPECT_TRUE(appState().Modified);
}

TEST_P(FilterListEditorTest, ClearEmptiesTheListAndRefreshesEvenWhenEmpty)
{
    setEntries({QStringLiteral("a"), QStringLiteral("b")});
    click(GetParam().clear);
    EXPECT_TRUE(setting().isEmpty());
    EXPECT_EQ(list()->topLevelItemCount(), 0);

    appState().Modified = false;
    // Clearing an already empty list still sets Modified.
    click(GetParam().clear);
    EXPECT_TRUE(appState().Modified);
}

TEST_P(FilterListEditorTest, ShowsALoadedListAndKeepsTheSelectionOfEntriesThatStay)
{
    setEntries({QStringLiteral("a"), QStringLiteral("c")});
    // Row 1 holds "c". After the load, "c" is at row 2 and must still be the one selected item.
    select({1});
    ProjectSettings loaded = projectModel().settings();
    // A project file may bring what the editor would refuse; it is shown as it is.
    loaded.*GetParam().field = {QStringLiteral("c"), QStringLiteral("B"), QStringLiteral("b")};
    projectModel().replaceSettings(loaded);

    EXPECT_EQ(shown(), setting());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("c")}));
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->selectedItems()[0]->text(0), QStringLiteral("c"));
}

INSTANTIATE_TEST_SUITE_P(AllThreeLists, FilterListEditorTest, testing::ValuesIn(specLists),
                         [](const testing::TestParamInfo<SpecList>& info) {
                             // Each instantiated test is named after the list's object name, such
                             // as ListBoxExcludeDirs.
                             return std::string(info.param.list);
                         });
}
