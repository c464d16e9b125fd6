// load_global_ui_strings on small hand-made files: where each section's lines go, the word tables, the
// joined about text, and the sound handling of overlong lines, short and missing sections.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/duel_state_flags.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "support/test_support.h"

namespace {

using Sections = std::map<std::string, std::vector<std::string>>;

// Writes each section as "@NAME", a line count and then the lines, so GAMETITLE with one line
// becomes "@GAMETITLE", "1", "Title". The count comes from the vector, so a test makes a section
// short or long just by changing its lines. The map puts the sections in name order, not in the
// order they were added.
std::string render(const Sections& sections)
{
    std::string s;
    for (const auto& [name, lines] : sections) {
        s += "@" + name + "\n" + std::to_string(lines.size()) + "\n";
        for (const std::string& line : lines) s += line + "\n";
    }
    return s;
}

// The number at the end of a line is also its index: numbered("turn ", 4) runs from "turn 0" to
// "turn 3". A check on table entry 3 can therefore expect "turn 3" when the loader keeps the
// order.
std::vector<std::string> numbered(const std::string& prefix, int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

// A complete set: every section with the lines load_global_ui_strings takes.
Sections complete_ui_strings()
{
    Sections s;
    s["GAMETITLE"] = {"Title"};
    s["COLORWORDS"] = {"black", "blue", "green", "red", "white", "Black", "Blue", "Green", "Red", "White",
                       "BLACK", "BLUE", "GREEN", "RED", "WHITE"};
    s["COLORLESSMANA"] = {"colorless", "Colorless"};
    s["LANDWORDS"] = {"fen", "isle", "grove", "crag", "meadow", "Fen", "Isle", "Grove",
                      "Crag", "Meadow", "FEN", "ISLE", "GROVE", "CRAG", "MEADOW"};
    s["ABILITYWORDS"] = numbered("ability ", 17);
    s["HUNTING_SUBTYPENAMES"] = numbered("kind ", 3);
    // The order here fixes the table index: RED is c = 3, so its lines carry the number 4 and
    // belong in row 4 of the change-word tables. A colour stored in the wrong row shows up in the
    // text itself.
    const char* colours[5] = {"BLACK", "BLUE", "GREEN", "RED", "WHITE"};
    for (int c = 0; c < 5; ++c) {
        const std::string n = std::to_string(c + 1);
        s[std::string("WORDSTOHACK_") + colours[c]] = {"hack from " + n + "a", "hack from " + n + "b"};
        s[std::string("WORDSHACKED_") + colours[c]] = {"hack to " + n + "a", "hack to " + n + "b"};
        s[std::string("WORDSTOSLEIGHT_") + colours[c]] = {"sleight from " + n};
        s[std::string("WORDSLEIGHTED_") + colours[c]] = {"sleight to " + n};
    }
    s["PROMPT_STILLTHINKING"] = {"thinking"};
    s["ABOUTBOX"] = {"one", "two", "three"};
    s["PROMPT_MAIN"] = numbered("main ", 8);
    s["PROMPT_NEWFULLCARD"] = {"%s plays"};
    s["PROMPT_ACTION"] = numbered("action ", 3);
    s["PROMPT_FASTEFFECTS"] = numbered("fast ", 3);
    s["PROMPT_CHECKFEPHASE"] = numbered("check ", 12);
    s["PROMPT_SPECIALFEPHASE"] = numbered("special ", 16);
    s["PROMPT_GRABMANA"] = numbered("grab ", 3);
    s["PROMPT_ILLEGALTARGET"] = {"illegal", "illegal: %s"};
    s["PROMPT_ILLEGALTARGETWHY"] = numbered("why ", 29);
    s["DIALOGBUTTONS"] = {"OK", "Cancel", "Done"};
    s["DIALOG_DUELOPTIONS"] = numbered("option ", 19);
    s["CARDTITLES"] = numbered("title ", 5);
    s["MULTIBLOCKCARD"] = {"multi", "shadow"};
    s["ENCHANTMENTTYPENAME"] = {"Enchantment"};
    s["ARTISTLINE"] = {"Illus. %s"};
    s["WINDOWTITLES"] = {"%s attacks", "you attack", "chain", "opp", "hand", "save"};
    s["CUECARD_OTHER"] = numbered("other ", 8);
    s["CUECARD_LIFE"] = numbered("life ", 8);
    s["CUECARD_MANAPOOL"] = numbered("pool ", 14);
    // The 23 lines are split three ways: 0 to 6 go to the opponent's phases, 7 to the opponent's
    // cleanup and 8 to 22 to the player's fifteen entries. Adding a line in the middle shifts all
    // the later ones.
    s["CUECARD_PHASEBAR"] = numbered("phase ", 23);
    s["CUECARD_SMALLCARD"] = numbered("small ", 10);
    s["PROMPT_RESOLUTIONERROR"] = {"first\\nsecond"};
    return s;
}

// Points the loader at a temporary directory and writes the multiplayer and prompt files with
// fixed contents, so a test only has to vary UIStrings.txt through load(). The loaded texts are
// globals and outlive a test, so a test should load before it checks them.
class UiStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::snprintf(global_base_directory, sizeof global_base_directory, "%s", dir_.path().c_str());
        g_duel_ai_mode_state = 0;
        dir_.write("MP_UISTRINGS.TXT", render({{"MULTIPLAYERSTRINGS", {"waiting"}}}));
        dir_.write("promptsX1.txt", render({{"PROMPT_ENDHEALING", {"heal end"}},
                                            {"PROMPT_ATTACKERSELECTION", {"attacker"}},
                                            {"PROMPT_BLOCKERSELECTION", {"blocker"}},
                                            {"PROMPT_GAINLIFE", {"gain"}}}));
        dir_.write("promptsX2.txt", render({{"PROMPT_TURNSEQUENCE", numbered("turn ", 4)}}));
    }
    // The base directory is a global, so it is emptied here, before dir_ is destroyed, and no
    // later test inherits this path.
    void TearDown() override { global_base_directory[0] = '\0'; }

    // Passing nullptr makes the loader use its default name, UIStrings.txt, which is the file
    // written just before. A second call in the same test replaces the file and loads again over
    // the same global buffers.
    void load(const Sections& sections)
    {
        dir_.write("UIStrings.txt", render(sections));
        load_global_ui_strings(nullptr);
    }

    vtest::TempDir dir_;
};

// Many checks look at the last entry of a table, such as "why 28" of 29 lines, because a table cut
// short or shifted by one fails there first. The texts with %s must arrive unformatted.
TEST_F(UiStrings, EverySectionLandsInItsBuffers)
{
    load(complete_ui_strings());
    EXPECT_EQ(ui_strings_last_problem_count(), 0);
    EXPECT_STREQ(g_ui_waiting_for_opponent, "waiting");
    EXPECT_STREQ(g_ui_game_title, "Title");
    EXPECT_STREQ(g_ui_prompt_new_full_card, "%s plays");
    EXPECT_STREQ(g_ui_prompt_check_fe_phase[11], "check 11");
    EXPECT_STREQ(g_ui_prompt_end_healing, "heal end");
    EXPECT_STREQ(g_ui_prompt_gain_life, "gain");
    EXPECT_STREQ(g_ui_prompt_turn_sequence[3], "turn 3");
    EXPECT_STREQ(g_ui_prompt_special_fe_phase[15], "special 15");
    EXPECT_STREQ(g_ui_prompt_illegal_target[1], "illegal: %s");
    EXPECT_STREQ(g_ui_prompt_illegal_target_why[28], "why 28");
    EXPECT_STREQ(g_ui_button_ok, "OK");
    EXPECT_STREQ(g_ui_button_done, "Done");
    EXPECT_STREQ(g_ui_duel_option_labels[18], "option 18");
    EXPECT_STREQ(g_ui_card_titles[4], "title 4");
    EXPECT_STREQ(g_ui_multiblock_shadow_text, "shadow");
    EXPECT_STREQ(g_ui_artist_line, "Illus. %s");
    EXPECT_STREQ(g_ui_title_opponent_attack, "%s attacks");
    EXPECT_STREQ(g_ui_title_save_game, "save");
    EXPECT_STREQ(g_ui_cue_other[6], "other 6");
    EXPECT_STREQ(g_ui_cue_scroll_thumb, "other 7");
    EXPECT_STREQ(g_ui_cue_mana_pool[13], "pool 13");
    EXPECT_STREQ(g_ui_cue_phase_opponent[6], "phase 6");
    EXPECT_STREQ(g_ui_cue_phase_opponent_cleanup, "phase 7");
    EXPECT_STREQ(g_ui_cue_phase_yours[0], "phase 8");
    EXPECT_STREQ(g_ui_cue_phase_yours[14], "phase 22");
    EXPECT_STREQ(g_ui_cue_damage_amount, "small 2");
    EXPECT_STREQ(g_ui_cue_phased, "small 9");
    EXPECT_STREQ(g_ui_about_text, "one\n\ntwo\n\nthree");
    EXPECT_STREQ(g_ui_default_duel_prompt, "first\nsecond");
}

TEST_F(UiStrings, WordTablesTakeThreeFormsAndTheColourlessEntry)
{
    load(complete_ui_strings());
    EXPECT_STREQ(g_ui_color_words[UI_WORD_FORM_LOWER][1], "black");
    EXPECT_STREQ(g_ui_color_words[UI_WORD_FORM_CAPITALISED][5], "White");
    EXPECT_STREQ(g_ui_color_words[UI_WORD_FORM_UPPER][3], "GREEN");
    // COLORLESSMANA fills entry 0, the place before the five colours. The first line is expected
    // in both the lower and the capitalised form, and the upper form stays empty. Land words have
    // no such section, so their entry 0 is empty.
    EXPECT_STREQ(g_ui_color_words[UI_WORD_FORM_LOWER][0], "colorless");
    EXPECT_STREQ(g_ui_color_words[UI_WORD_FORM_CAPITALISED][0], "colorless");
    EXPECT_STREQ(g_ui_color_words[UI_WORD_FORM_UPPER][0], "");
    EXPECT_STREQ(g_ui_land_words[UI_WORD_FORM_LOWER][1], "fen");
    EXPECT_STREQ(g_ui_land_words[UI_WORD_FORM_UPPER][5], "MEADOW");
    EXPECT_STREQ(g_ui_land_words[UI_WORD_FORM_LOWER][0], "");
    EXPECT_STREQ(g_ui_ability_words[16], "ability 16");
    EXPECT_EQ(g_ui_hunting_subtype_count, 3);
    EXPECT_STREQ(g_ui_hunting_subtype_names[2], "kind 2");
    // Three names were loaded, so index 3 is the first unused slot and must read as an empty
    // string.
    EXPECT_STREQ(g_ui_hunting_subtype_names[3], "");
}

// WORDSTOHACK_BLACK has two lines, and that count is applied to the other colours and to the
// WORDSHACKED tables. Red's third line is dropped without a report, while blue's single line
// leaves one word missing, which is the one problem counted.
TEST_F(UiStrings, ChangeWordTablesUseTheBlackSectionsCount)
{
    Sections s = complete_ui_strings();
    s["WORDSTOHACK_RED"].push_back("beyond the count");
    s["WORDSHACKED_BLUE"] = {"only one"};
    load(s);
    EXPECT_EQ(g_words_to_hack_count, 2);
    EXPECT_STREQ(g_words_to_hack[1][0], "hack from 1a");
    EXPECT_STREQ(g_words_to_hack[5][1], "hack from 5b");
    EXPECT_STREQ(g_words_hacked[3][1], "hack to 3b");
    EXPECT_STREQ(g_words_to_hack[4][2], "") << "lines past the black count are not taken";
    EXPECT_STREQ(g_words_hacked[2][0], "only one");
    EXPECT_STREQ(g_words_hacked[2][1], "") << "a short section leaves its missing words empty";
    EXPECT_EQ(ui_strings_last_problem_count(), 1);
    EXPECT_EQ(g_words_to_sleight_count, 1);
    EXPECT_STREQ(g_words_sleighted[4][0], "sleight to 4");
}

TEST_F(UiStrings, OverlongDataIsCutAndReported)
{
    Sections s = complete_ui_strings();
    s["GAMETITLE"] = {std::string(80, 'T')};
    s["DIALOGBUTTONS"] = {"OK", std::string(40, 'C'), "Done"};
    // 220 names are more than the table holds. As each name carries its own index, "kind 211" in
    // the last slot shows that the first names are kept and the tail is dropped.
    s["HUNTING_SUBTYPENAMES"] = numbered("kind ", 220);
    std::vector<std::string> many = numbered("w", 60);
    s["WORDSTOHACK_BLACK"] = many;
    for (const char* c : {"BLUE", "GREEN", "RED", "WHITE"}) s[std::string("WORDSTOHACK_") + c] = many;
    // All ten hack sections get the same 60 lines, so none is short against the black count. The
    // excess is then reported once for the word count and not once for each colour, which keeps
    // the total at four.
    for (const char* c : {"BLACK", "BLUE", "GREEN", "RED", "WHITE"}) s[std::string("WORDSHACKED_") + c] = many;
    load(s);
    EXPECT_EQ(std::strlen(g_ui_game_title), sizeof g_ui_game_title - 1);
    EXPECT_EQ(std::string(g_ui_button_cancel), std::string(sizeof g_ui_button_cancel - 1, 'C'));
    EXPECT_STREQ(g_ui_button_done, "Done");
    EXPECT_EQ(g_ui_hunting_subtype_count, UI_SUBTYPE_NAME_MAX);
    EXPECT_STREQ(g_ui_hunting_subtype_names[UI_SUBTYPE_NAME_MAX - 1], "kind 211");
    EXPECT_EQ(g_words_to_hack_count, UI_CHANGE_WORDS_MAX);
    EXPECT_STREQ(g_words_to_hack[5][49], "w49");
    EXPECT_EQ(ui_strings_last_problem_count(), 4);  // title, cancel, subtype names, word count
}

TEST_F(UiStrings, MissingSectionsLeaveEmptyTextsNotStaleOnes)
{
    Sections s = complete_ui_strings();
    s.erase("GAMETITLE");
    s.erase("WINDOWTITLES");
    s["CUECARD_LIFE"] = numbered("life ", 3);
    load(s);
    // The load before each of these left other lines in the shared table; none of them may show up here.
    EXPECT_STREQ(g_ui_game_title, "");
    EXPECT_STREQ(g_ui_title_opponent_attack, "");
    EXPECT_STREQ(g_ui_title_save_game, "");
    EXPECT_STREQ(g_ui_cue_life[2], "life 2");
    EXPECT_STREQ(g_ui_cue_life[3], "");
    EXPECT_STREQ(g_ui_cue_life[7], "");
    // A missing section counts as one problem however many lines it should have, so GAMETITLE and
    // WINDOWTITLES give 2. CUECARD_LIFE is present with 3 of its 8 lines, and each missing line
    // counts, which gives 5.
    EXPECT_EQ(ui_strings_last_problem_count(), 2 + 5);

    // A second load with everything present fills them again.
    load(complete_ui_strings());
    EXPECT_STREQ(g_ui_game_title, "Title");
    // The count belongs to the last load alone: it was 7 after the first load and must be back to
    // 0 here, not added up.
    EXPECT_EQ(ui_strings_last_problem_count(), 0);
}

// The complete set is loaded first so that the buffers hold real texts; otherwise empty strings
// after the failed load would prove nothing.
TEST_F(UiStrings, MissingFilesLeaveEverythingEmpty)
{
    load(complete_ui_strings());
    load_global_ui_strings("NoSuchFile.txt");
    EXPECT_STREQ(g_ui_game_title, "");
    EXPECT_STREQ(g_ui_color_words[UI_WORD_FORM_UPPER][2], "");
    EXPECT_EQ(g_words_to_hack_count, 0);
    EXPECT_STREQ(g_ui_prompt_gain_life, "gain") << "the prompt files are still there";
    // The complete set has 50 sections. A lower bound is enough to show that the missing ones are
    // reported, and it survives small changes in the number of sections.
    EXPECT_GT(ui_strings_last_problem_count(), 30);
}

}  // namespace
