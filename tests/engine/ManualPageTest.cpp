// The manual page tralvisync-robocopy(1) names every switch that the engine's
// own help ("/?", "--help") names.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "EngineHarness.h"
#include "Usage.h"

namespace {

// Collects every switch named in the text as a set, so repeats and order do not matter. A switch
// is a slash, an upper-case letter, more upper-case letters or digits, and an optional "+" or "-";
// "/?" and "--help" also count. Group 2 leaves out the character before the switch.
std::set<std::string> switchesIn(const std::string& text) {
    // Not within a word ("Groß-/Kleinschreibung" names no switch).
    static const std::regex kSwitch(R"((^|[^A-Za-z-])(/[A-Z][A-Z0-9]*[+-]?|/\?|--help))");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kSwitch); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2].str());
    return found;
}

TEST(EngineManualPage, NamesEverySwitchOfTheHelp) {
    std::string page = enginetest::readText(MANUAL_PAGE_PATH);
    ASSERT_FALSE(page.empty());
    // The page writes a hyphen as "\-". Erasing each backslash turns "\-\-help" into "--help", so
    // it can match the help text. The next search starts at the same index because the erase has
    // moved the hyphen there.
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) page.erase(at, 1);
    const std::set<std::string> inPage = switchesIn(page);
    for (auto language : {engine::Language::English, engine::Language::German}) {
        const std::set<std::string> inHelp = switchesIn(engine::usageText(language));
        // Guards against an empty or barely parsed help text, which would pass the check below
        // without testing anything.
        EXPECT_GT(inHelp.size(), 60u);
        for (const auto& name : inHelp) EXPECT_TRUE(inPage.count(name)) << name << " is missing in the manual page";
    }
}

}  // namespace
