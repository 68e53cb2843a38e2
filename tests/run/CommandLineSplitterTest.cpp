/*
 * Checks that SplitCommandLine splits text by the Windows command-line rules, and that
 * QuoteCommandLineArgument produces text that SplitCommandLine turns back into the same argument.
 */
#include "support/CommandLineSplitter.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {
TEST(CommandLineSplitter, SplitsByTheWindowsRules)
{
    struct Case {
        QString text;
        QStringList arguments;
    };
    // Backslashes are literal unless they come before a quote: two before a quote give one
    // backslash and the quote still toggles, while three give one backslash and a literal quote.
    // Doubled quotes inside quotes give one quote, an unclosed quote runs to the end, and shell
    // characters stay plain text.
    const QList<Case> cases = {
        {R"()", {}},
        {R"(   )", {}},
        {R"(/S /E)", {"/S", "/E"}},
        {"  /S \t /E  ", {"/S", "/E"}},
        {R"("C:\Daten" "E:\Ziel" /MIR)", {R"(C:\Daten)", R"(E:\Ziel)", "/MIR"}},
        {R"("my file.txt")", {"my file.txt"}},
        {R"(/IF *.doc "my file.txt")", {"/IF", "*.doc", "my file.txt"}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"("")", {""}},
        {R"("" x)", {"", "x"}},
        {R"("a""b")", {R"(a"b)"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"(a\\b)", {R"(a\\b)"}},
        {R"("C:\Pfad\\" x)", {R"(C:\Pfad\)", "x"}},
        {R"("unclosed quote)", {"unclosed quote"}},
        {R"($(rm -rf x) ; `id` | &)", {"$(rm", "-rf", "x)", ";", "`id`", "|", "&"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.arguments) << c.text.toStdString();
}

TEST(CommandLineSplitter, QuotingGivesBackEveryArgument)
{
    const QStringList arguments = {
        "", "plain", "with blank", R"(C:\Daten\)", R"(ends in two\\)", R"(quote " inside)",
        R"(\"leading)", R"(x" /PURGE "y)", "tab\there", "'single'", "ümlaut",
    };
    for (const QString& argument : arguments) {
        const QString quoted = QuoteCommandLineArgument(argument);
        // " /NEXT" follows so that a quote or backslash at the argument's end cannot merge with
        // the next argument unnoticed.
        EXPECT_EQ(SplitCommandLine(quoted + " /NEXT"), QStringList({argument, "/NEXT"}))
            << quoted.toStdString();
    }
    // An argument with a blank is wrapped in quotes and otherwise left unchanged.
    EXPECT_EQ(QuoteCommandLineArgument("/data/x y"), QString(R"("/data/x y")"));
}
}
