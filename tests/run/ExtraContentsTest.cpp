/*
 * Checks how ExtraContents lists, for a trial run, what lies inside an extra directory the copy
 * tool reported in a destination. The fixture builds such a directory in a temporary tree and
 * gives a Listing one tool line for it; addInside then appends the entries found under it. Its
 * first constructor argument limits the entries added, its second is asked whether to go on, and
 * cut tells whether the limit ended the walk. The tests read back paths, totals and entry fields
 * from the Listing.
 */
#include "run/ExtraContents.h"
#include "TrialTrees.h"

#include <QTemporaryDir>

#include <sys/mount.h>

#include <gtest/gtest.h>

namespace {

// An extra directory with files, subdirectories, a link to a directory
// outside and a file system mounted inside, as a purging run would find it.
class ExtraContentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // The extra directory lies inside "z", the pair's destination, and its name holds a blank.
        extra = temp.filePath("z/alt verz");
        const QDateTime time(QDate(2024, 3, 1), QTime(8, 0, 0));
        MakeFile(extra + "/eins.txt", 5, time);
        MakeFile(extra + "/innen/zwei.txt", 7, time);
        MakeFile(extra + "/innen/tief/drei.txt", 9, time);
        // A file outside the extra directory, reachable only through the link "verweis".
        MakeFile(temp.filePath("draußen/fremd.txt"), 11, time);
        QDir().mkpath(extra + "/leer");
        // Following this link would add "fremd.txt" and its 11 bytes.
        ASSERT_TRUE(QFile::link(temp.filePath("draußen"), extra + "/verweis"));
        listing.beginPair(temp.filePath("q"), temp.filePath("z"));
        // A line in the tool's format, with tabs between fields and the directory ending in a
        // separator; Listing parses it into entry 0.
        listing.addLine(("\t*EXTRA Dir        -1\t" + extra + "/").toUtf8());
        ASSERT_EQ(listing.size(), 1);
    }

    QStringList relativePaths() const
    {
        QStringList paths;
        for (qsizetype i = 0; i < listing.size(); ++i)
            paths.append(listing.path(i).mid(temp.path().size() + 1));
        return paths;
    }

    QTemporaryDir temp;
    QString extra;
    Listing listing;
};

TEST_F(ExtraContentsTest, ListsAllInsideUnderItsDirectoryWithoutFollowingALink)
{
    // A limit of 100 and no callback, so nothing ends the walk early.
    ExtraContents contents(100, nullptr);
    contents.addInside(listing.path(0), listing);
    // Each directory's files come before its subdirectories; the link is listed as an entry but
    // not entered.
    EXPECT_EQ(relativePaths(), (QStringList{"z/alt verz/", "z/alt verz/eins.txt", "z/alt verz/verweis",
                                            "z/alt verz/innen/", "z/alt verz/innen/zwei.txt",
                                            "z/alt verz/innen/tief/", "z/alt verz/innen/tief/drei.txt",
                                            "z/alt verz/leer/"}));
    EXPECT_FALSE(contents.cut());
    const ListingTotals totals = listing.totals();
    // Four Extra entries are the three files and the link; the four ExtraDir entries are the
    // tool's line plus innen, tief and leer.
    EXPECT_EQ(totals[EntryClass::Extra].count, 4);
    EXPECT_EQ(totals[EntryClass::Extra].bytes, 5 + 7 + 9) << "the link is no file of its target's size";
    EXPECT_EQ(totals[EntryClass::ExtraDir].count, 4);
    // The fixture's time as one number: year, month, day, hour, minute and second.
    EXPECT_EQ(listing.entry(1).time, 20240301080000);
    EXPECT_EQ(listing.entry(1).size, 5);
    EXPECT_TRUE(QFile::exists(extra + "/innen/tief/drei.txt")) << "nothing removed";
}

TEST_F(ExtraContentsTest, StopsAtItsLimitAndSaysSo)
{
    ExtraContents contents(3, nullptr);
    contents.addInside(listing.path(0), listing);
    // The tool's line plus exactly the 3 entries the limit allows.
    EXPECT_EQ(listing.size(), 1 + 3);
    EXPECT_TRUE(contents.cut());
    // The limit is written with dots as thousands separators.
    EXPECT_EQ(ExtraContentsCutText(1000000),
              "Der Probelauf führt aus den Extra-Verzeichnissen des Ziels nur die ersten 1.000.000 Einträge auf; "
              "der Kopiervorgang würde alles darin löschen.");
}

TEST_F(ExtraContentsTest, StopsWhenNoLongerWanted)
{
    // Enough files that the walk asks the callback more than once.
    for (int i = 0; i < 600; ++i)
        MakeFile(extra + QStringLiteral("/viele/%1").arg(i), 1, QDateTime::currentDateTime());
    int questions = 0;
    // The callback answers yes to its first question (1 < 2) and no to its second, which ends the
    // walk; a stop like this is not a cut.
    ExtraContents contents(100000, [&questions] { return ++questions < 2; });
    contents.addInside(listing.path(0), listing);
    EXPECT_EQ(questions, 2);
    EXPECT_LT(listing.size(), 600);
    EXPECT_FALSE(contents.cut());
}

// A run keeps an extra directory that holds the source (a destination
// around its source): nothing in it would be deleted.
TEST_F(ExtraContentsTest, ListsNothingOfADirectoryThatHoldsTheSource)
{
    Listing around;
    // The pair's source lies inside the extra directory, so that directory holds the source.
    around.beginPair(extra + "/innen/tief", temp.filePath("z"));
    around.addLine(("\t*EXTRA Dir        -1\t" + extra + "/").toUtf8());
    ExtraContents contents(100, nullptr);
    contents.addInside(around.path(0), around);
    EXPECT_EQ(around.size(), 1) << "only the tool's own line";
}

// The engine keeps another file system mounted inside an extra directory, so
// the trial neither lists nor enters it.
TEST_F(ExtraContentsTest, LeavesAMountedFileSystemOut)
{
    const QString mountPoint = extra + "/eingehängt";
    QDir().mkpath(mountPoint);
    // Mounting fails without root rights, and the test is skipped then.
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting needs root";
    MakeFile(mountPoint + "/auf anderem.txt", 3, QDateTime::currentDateTime());
    ExtraContents contents(100, nullptr);
    contents.addInside(listing.path(0), listing);
    ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
    EXPECT_FALSE(relativePaths().contains("z/alt verz/eingehängt/"));
    EXPECT_FALSE(relativePaths().contains("z/alt verz/eingehängt/auf anderem.txt"));
    EXPECT_TRUE(relativePaths().contains("z/alt verz/innen/zwei.txt"));
}
}
