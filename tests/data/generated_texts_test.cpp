// The sectioned text files the generator writes, read back with the program's own loader: every section
// loads with the count its header gives, no line carries a '%' the formatter would not render, and the
// sections the readers look for are in the files they open; every line uses this world's land words.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "data/checked_format.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "land_words_check.h"
#include "support/test_support.h"

namespace {

const char* const kFiles[] = {"UIStrings.txt", "prompts.txt",  "promptsX1.txt",    "promptsX2.txt", "Menus.txt",
                              "Menusx1.txt",   "cuecards.txt", "MP_UISTRINGS.TXT", "AdvStrings.txt"};

// The adventure's messages may carry the inserts %1 and %2, which are not printf conversions.
std::string without_message_inserts(const char* line)
{
    std::string out;
    for (const char* p = line; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            ++p;
            continue;
        }
        out.push_back(*p);
    }
    return out;
}

class GeneratedTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new vtest::TempDir();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(dir_->path(), "text,adventure_texts", -1, &log)) << log;
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        std::snprintf(global_base_directory, sizeof global_base_directory, "%s", dir_->path().c_str());
    }
    void TearDown() override { global_base_directory[0] = '\0'; }

    // The section headers of a generated file with the count line after each.
    static std::vector<std::pair<std::string, int>> headers(const std::string& file)
    {
        std::vector<std::pair<std::string, int>> out;
        std::istringstream in(vtest::read_file(dir_->path() + "/" + file));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] != '@') continue;
            std::string count;
            std::getline(in, count);
            out.emplace_back(line.substr(1), std::atoi(count.c_str()));
        }
        return out;
    }

    static vtest::TempDir* dir_;
};

vtest::TempDir* GeneratedTexts::dir_ = nullptr;

TEST_F(GeneratedTexts, EverySectionLoadsAndHoldsOnlyUsableConversions)
{
    int sections = 0;
    for (const char* file : kFiles) {
        const auto list = headers(file);
        EXPECT_FALSE(list.empty()) << file;
        for (const auto& [name, count] : list) {
            ++sections;
            ASSERT_EQ(load_text(file, name.c_str()), count) << file << " " << name;
            ASSERT_GE(count, 1) << file << " " << name;
            for (int i = 0; i < count; ++i) {
                EXPECT_LE(static_cast<int>(std::strlen(g_text_lines[i])), TEXT_LINE_MAX_CHARS);
                const std::string text = std::strcmp(file, "AdvStrings.txt") == 0
                                             ? without_message_inserts(g_text_lines[i])
                                             : std::string(g_text_lines[i]);
                EXPECT_GE(format_conversion_signature(text.c_str(), nullptr, 0), 0)
                    << file << " " << name << " line " << i << ": " << g_text_lines[i];
            }
        }
    }
    EXPECT_GT(sections, 450);
}

TEST_F(GeneratedTexts, SectionsAreInTheFilesTheirReadersOpen)
{
    struct Where {
        const char* file;
        const char* section;
        int lines;
        int line;
        const char* conversions;  // of that line
    };
    const Where wheres[] = {
        {"UIStrings.txt", "PROMPT_STARTUPERROR", 8, 2, "s"},
        {"UIStrings.txt", "WINDOWTITLES", 6, 0, "s"},
        {"UIStrings.txt", "PROMPT_RESOLVECOMBAT", 11, 6, "sd"},
        {"UIStrings.txt", "CUECARD_COUNTERS_card_381", 1, 0, "d"},
        {"UIStrings.txt", "HUNTING_SUBTYPENAMES", 212, 0, ""},
        {"prompts.txt", "PROMPT_FIZZLE", 1, 0, ""},
        {"prompts.txt", "CARD_383", 1, 0, "dd"},
        {"prompts.txt", "CARD_450", 1, 0, "ss"},
        {"prompts.txt", "CARD_332", 2, 1, "ss"},
        {"prompts.txt", "CARD_432", 7, 6, ""},
        {"promptsX1.txt", "CARD_432", 7, 6, ""},
        {"promptsX1.txt", "ANTE_A_CARD", 2, 1, ""},
        {"promptsX1.txt", "PROMPT_GAINLIFE", 1, 0, ""},
        {"promptsX1.txt", "CARD_353", 1, 0, "dd"},
        {"promptsX2.txt", "SACRIFICE_X_BASICLAND", 5, 4, ""},
        {"promptsX2.txt", "PROMPT_TURNSEQUENCE", 4, 3, ""},
        {"promptsX2.txt", "CARD_446", 2, 1, ""},
        {"Menus.txt", "DECKFACES", 56, 55, ""},
        {"Menus.txt", "ARTISTNAMES", 51, 50, ""},
        {"Menus.txt", "PRICE", 1, 0, "d"},
        {"Menusx1.txt", "PELLORAN", 3, 2, ""},
        {"cuecards.txt", "ARTIST", 2, 1, ""},
        {"MP_UISTRINGS.TXT", "MULTIPLAYERSTRINGS", 1, 0, ""},
        {"AdvStrings.txt", "CREATURENAMES", 57, 56, ""},
        {"AdvStrings.txt", "NEWSFLASH", 11, 1, "sss"},
        {"AdvStrings.txt", "SHOWLIBRARY", 2, 1, ""},
        {"AdvStrings.txt", "STARTUP", 3, 2, ""},
    };
    for (const Where& w : wheres) {
        ASSERT_GE(load_text(w.file, w.section), w.lines) << w.file << " " << w.section;
        char letters[8];
        EXPECT_EQ(format_conversion_signature(g_text_lines[w.line], letters, sizeof letters),
                  static_cast<int>(std::strlen(w.conversions)));
        EXPECT_STREQ(letters, w.conversions) << w.file << " " << w.section << ": " << g_text_lines[w.line];
    }
    // The deck builder's files are read 80 bytes at a time.
    for (const char* file : {"Menus.txt", "Menusx1.txt", "cuecards.txt"})
        for (const auto& [name, count] : headers(file)) {
            ASSERT_EQ(load_text(file, name.c_str()), count);
            for (int i = 0; i < count; ++i) EXPECT_LE(std::strlen(g_text_lines[i]), 78u) << file << " " << name;
        }
    // The adventure's loader names the file "ADVstrings.txt" too; the open finds it in any case.
    EXPECT_EQ(load_text("ADVstrings.txt", "SHUTDOWN"), 1);
    // The card that rewrites the Isle word finds it in its prompt by the lower-case land word, in any case.
    ASSERT_EQ(load_text("UIStrings.txt", "LANDWORDS"), 15);
    const std::string isle = g_text_lines[1];
    ASSERT_EQ(load_text("prompts.txt", "CARD_518"), 1);
    EXPECT_NE(strcasestr(g_text_lines[0], isle.c_str()), nullptr) << g_text_lines[0];
}

TEST(LandWordCheck, FindsWholeForeignLandWordsOnly)
{
    struct Case {
        const char* text;
        const char* found;
    };
    const Case cases[] = {
        {"Choose a swamp to sacrifice.", "swamp"},
        {"Sacrifice a plains", "plains"},
        {"Pay green for Forestwalk, black for SWAMPWALK", "forestwalk, swampwalk"},
        {"|HIslandwalk and |hmountains", "islandwalk, mountains"},
        {"first line\\nForests", "forests"},
        {"Islands,Mountain's", "islands, mountain"},
        {"It explains the plain truth of the mainland and the islander's forestry.", ""},
        {"Choose a Fen, an Isle, a Grove, a Crag or a Meadow; Meadowwalk and Fenwalk.", ""},
        {"|Hfen |Hisle", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vtest::joined(vtest::foreign_land_words(c.text)), c.found) << c.text;
}

// Every line of every generated text file is read by a player somewhere (prompts, menus, cue cards, the
// adventure's messages, the word tables that rewrite card texts): none names a land by its common English
// word.
TEST_F(GeneratedTexts, EveryLineUsesThisWorldsLandWords)
{
    int lines = 0;
    for (const char* file : kFiles)
        for (const auto& [name, count] : headers(file)) {
            ASSERT_EQ(load_text(file, name.c_str()), count) << file << " " << name;
            for (int i = 0; i < count; ++i, ++lines)
                EXPECT_EQ(vtest::joined(vtest::foreign_land_words(g_text_lines[i])), "")
                    << file << " " << name << " line " << i << ": " << g_text_lines[i];
        }
    EXPECT_GT(lines, 2000);
}

// "Colour" is spelt one way in every text a player reads: the duel's and the deck builder's texts, the adventure's
// messages, its captions and its wise man's advice (the section and table names are the program's, not read).
TEST_F(GeneratedTexts, EveryTextSpellsColourOneWay)
{
    const auto american = [](const std::string& text) {
        std::string lower = text;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower.find("color") != std::string::npos;
    };
    int lines = 0;
    for (const char* file : kFiles)
        for (const auto& [name, count] : headers(file)) {
            ASSERT_EQ(load_text(file, name.c_str()), count) << file << " " << name;
            for (int i = 0; i < count; ++i, ++lines)
                EXPECT_FALSE(american(g_text_lines[i])) << file << " " << name << " line " << i << ": " << g_text_lines[i];
        }
    // The captions' and the advice's files: every line but the captions' table names ("[colorCaption]", the
    // "[headers]" list).
    for (const char* file : {"advButtons.txt", "AdvBlocks.txt"}) {
        std::istringstream in(vtest::read_file(dir_->path() + "/" + file));
        std::string line;
        bool headers_list = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') {
                headers_list = line.rfind("[headers]", 0) == 0;
                continue;
            }
            if (headers_list) continue;
            ++lines;
            EXPECT_FALSE(american(line)) << file << ": " << line;
        }
    }
    EXPECT_GT(lines, 2000);
}

}  // namespace
