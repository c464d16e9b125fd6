// The README's guide to playing against the program: the keys it says the world screen takes, the commands it says
// its menu holds, and its section on what the system does not do, which says that the function keys do nothing and
// names no key that acts.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "host/input_translate.h"

namespace {

std::string readme()
{
    std::ifstream in(std::string(VALDRENNE_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the section under the heading, up to the next heading of its level.
std::string section(const std::string& text, const std::string& heading)
{
    const size_t start = text.find("\n## " + heading + "\n");
    if (start == std::string::npos) return "";
    const size_t end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(Readme, SaysTheFunctionKeysDoNothingAndTheProgramAgrees)
{
    const std::string text = readme();
    ASSERT_FALSE(text.empty());
    const std::string not_done = section(text, "What the system does not do");
    ASSERT_FALSE(not_done.empty()) << "the section on what the system does not do";
    EXPECT_NE(not_done.find("function keys do nothing"), std::string::npos);
    // No function key is named anywhere as a key that opens or does something.
    const std::regex function_key("\\bF([1-9]|1[0-2])\\b");
    std::smatch named;
    EXPECT_FALSE(std::regex_search(text, named, function_key)) << "the README names " << named.str(0) << " as a key";
    for (SDL_Keycode key = SDLK_F1; key <= SDLK_F12; ++key)
        EXPECT_EQ(adventure_key_down_code(key, SDL_KMOD_NONE), 0) << "the world screen takes function key " << key - SDLK_F1 + 1;
}

// Every line of that section says what the system does not do: it lists nothing the system does.
TEST(Readme, TheSectionOnWhatTheSystemDoesNotDoSaysOnlyThat)
{
    const std::string not_done = section(readme(), "What the system does not do");
    ASSERT_FALSE(not_done.empty());
    std::istringstream lines(not_done);
    std::string line, item;
    int items = 0;
    const auto judge = [&items](const std::string& said) {
        if (said.empty()) return;
        ++items;
        const std::regex negation("\\b(not|no|nothing|never)\\b", std::regex::icase);
        EXPECT_TRUE(std::regex_search(said, negation)) << "\"" << said << "\" does not say what the system does not do";
    };
    while (std::getline(lines, line)) {
        if (line.rfind("- ", 0) == 0) {
            judge(item);
            item = line.substr(2);
        } else if (line.rfind("  ", 0) == 0 && !item.empty()) {
            item += " " + line.substr(2);
        }
    }
    judge(item);
    EXPECT_GE(items, 2);
}

// The player's guide names the world screen's keys and the commands its menu holds.
TEST(Readme, TheGuideToPlayingNamesTheKeysAndTheCommands)
{
    const std::string playing = section(readme(), "Playing");
    ASSERT_FALSE(playing.empty()) << "the README has no guide to playing";
    for (const char* said : {"arrow keys", "Home, Page Up, End, Page Down", "space bar", "S saves", "L loads", "Q or Escape",
                             "1 to 5", "right mouse button", "top right", "map of", "clues", "journal and statistics",
                             "power of the wizards", "deck builder", "Escape"})
        EXPECT_NE(playing.find(said), std::string::npos) << "the guide does not say \"" << said << "\"";
}

}  // namespace
