// The README's guide to playing against the program: it starts with what the program is, the two commands and how
// to play, leaving the build's and tests' machinery to a file of its own that it names; the keys it says the world
// screen takes, the commands it says its menu holds, and its section on what the system does not do, which says that
// the function keys do nothing and names no key that acts. The building notes say what the scripts do.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/input_translate.h"

namespace {

std::string source_file(const std::string& name)
{
    std::ifstream in(std::string(VALDRENNE_SOURCE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readme()
{
    return source_file("README.md");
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

// A player opens the README to start and play the game: its first section gives the two commands, the guide to
// playing follows at once, and the machinery of the build and the tests stands in a file of its own, which it names.
TEST(Readme, StartsWithTheTwoCommandsAndHowToPlayAndNamesTheBuildingNotes)
{
    const std::string text = readme();
    std::vector<std::string> headings;
    std::istringstream lines(text);
    std::string line;
    int number = 0, playing_at = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.rfind("## ", 0) != 0) continue;
        headings.push_back(line.substr(3));
        if (line == "## Playing") playing_at = number;
    }
    ASSERT_GE(headings.size(), 2u);
    EXPECT_EQ(headings[1], "Playing") << "the guide to playing follows the first section";
    const std::string first = section(text, headings[0]);
    EXPECT_NE(first.find("scripts/run.sh"), std::string::npos) << first;
    EXPECT_NE(first.find("scripts/test.sh"), std::string::npos) << first;
    EXPECT_LT(playing_at, 60) << "the guide to playing starts on line " << playing_at;
    for (const char* machinery : {"sanitizer", "Sanitizer", "ctest", "gtest", "libFuzzer", "unity build", "-O2", "VALDRENNE_TEST"})
        EXPECT_EQ(text.find(machinery), std::string::npos) << "the README describes the machinery: " << machinery;
    EXPECT_NE(text.find("(docs/BUILDING.md)"), std::string::npos) << "the README names the building notes";
    EXPECT_NE(source_file("docs/BUILDING.md").find("## The tests"), std::string::npos) << "the building notes are there";
}

// The building notes name the compiler each pass of the test script builds with, as the script configures it.
TEST(Readme, TheBuildingNotesNameTheCompilerOfEachPassAsTheScriptDoes)
{
    const std::string script = source_file("scripts/test.sh");
    const std::string notes = source_file("docs/BUILDING.md");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(notes.empty());
    const size_t sanitizer = script.find("configure \"$root/build-sanitize\"");
    ASSERT_NE(sanitizer, std::string::npos) << "the script's sanitizer pass";
    const std::string configured = script.substr(sanitizer, script.find("\n\n", sanitizer) - sanitizer);
    const bool clang = configured.find("-DCMAKE_CXX_COMPILER=clang++") != std::string::npos;
    EXPECT_NE(notes.find(clang ? "builds the sanitizer pass with clang" : "builds the sanitizer pass with gcc"), std::string::npos)
        << configured;
    EXPECT_EQ(notes.find(clang ? "sanitizer pass with gcc" : "sanitizer pass with clang"), std::string::npos);
    // The plain pass names no compiler: the machine's default, gcc on Debian.
    const std::string plain = script.substr(script.find("configure \"$root/build\""), 200);
    EXPECT_EQ(plain.find("COMPILER"), std::string::npos) << plain;
    EXPECT_NE(notes.find("builds the plain pass with gcc"), std::string::npos);
}

}  // namespace
