/*
 * Checks SplitList and JoinList with case tables: splitting on ';' treats '#' pairs as quotes,
 * keeps empty and blank entries and returns the entry count, while joining trims each entry and
 * skips leading empty ones.
 */
#include "project/SplitList.h"

#include <gtest/gtest.h>

TEST(SplitListTest, SplitsOutsideQuotesAndKeepsEveryEntry)
{
    struct Case { QString text; QStringList expected; };
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"*.tmp;*.bak", {"*.tmp", "*.bak"}},
        {"#a;b#;c", {"#a;b#", "c"}},
        {"#open;still", {"#open;still"}},
        {"a;;b;", {"a", "", "b", ""}},
        {" a ; b ", {" a ", " b "}},
    };
    for (const Case& c : cases) {
        // The stale entry must vanish, which shows SplitList replaces the list's contents instead
        // of appending to them.
        QStringList list{"stale"};
        EXPECT_EQ(SplitList(c.text, ';', '#', list), c.expected.size()) << c.text.toStdString();
        EXPECT_EQ(list, c.expected) << c.text.toStdString();
    }
}

TEST(SplitListTest, JoinTrimsEntriesAndStartsAtTheFirstNonEmptyOne)
{
    struct Case { QStringList list; QString expected; };
    // In the third row the blanks before "a" are dropped, but the empty entry between "a" and "b"
    // stays and gives ";;".
    const Case cases[] = {
        {{}, ""},
        {{" a ", "b "}, "a;b"},
        {{"", "  ", "a", "", "b"}, "a;;b"},
        {{"#x;y#"}, "#x;y#"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinList(c.list), c.expected);
}
