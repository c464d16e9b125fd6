// load_global_ui_strings and the duel's fixed texts (see valdrenne_global_strings.h).
#include "data/valdrenne_global_strings.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstring>

// Fills the duel's fixed text buffers from named sections of the UI strings files.
// load_global_ui_strings works section by section: load reads one section into the shared table
// g_text_lines and returns a Section holding only its names and line count, then take, take_rows
// and take_word_forms copy lines out through copy_text. Each load replaces the lines of the one
// before, so a section's copies must all come before the next load. Missing sections, missing
// lines and cut texts are logged and counted, and the work goes on with the next text.
char g_ui_waiting_for_opponent[52];
char g_ui_game_title[56];
// Indexed by form, then entry. Entries 1-5 hold the words of COLORWORDS; entry 0 comes from
// COLORLESSMANA and is filled for two of the forms.
char g_ui_color_words[UI_WORD_FORMS][UI_WORD_ENTRIES][UI_WORD_BYTES];
char g_ui_land_words[UI_WORD_FORMS][UI_WORD_ENTRIES][UI_WORD_BYTES];
char g_ui_ability_words[17][50];
char g_ui_hunting_subtype_names[UI_SUBTYPE_NAME_MAX][300];
// Rows of g_ui_hunting_subtype_names in use, at most UI_SUBTYPE_NAME_MAX; the rows from this index
// on are emptied by the load.
int g_ui_hunting_subtype_count;
UiChangeWordTable g_words_to_hack;
UiChangeWordTable g_words_hacked;
// Rows filled per colour in both g_words_to_hack and g_words_hacked; one count serves both tables
// and all five colours.
int g_words_to_hack_count;
UiChangeWordTable g_words_to_sleight;
UiChangeWordTable g_words_sleighted;
int g_words_to_sleight_count;
char g_ui_prompt_still_thinking[300];
char g_ui_about_text[300];
char g_ui_prompt_main[8][300];
char g_ui_prompt_new_full_card[300];
char g_ui_prompt_action[3][300];
char g_ui_prompt_fast_effects[3][300];
char g_ui_prompt_check_fe_phase[12][300];
char g_ui_prompt_end_healing[300];
char g_ui_prompt_attacker_selection[300];
char g_ui_prompt_blocker_selection[300];
char g_ui_prompt_gain_life[300];
char g_ui_prompt_turn_sequence[4][300];
char g_ui_prompt_special_fe_phase[16][300];
char g_ui_prompt_grab_mana[3][300];
char g_ui_prompt_illegal_target[2][300];
char g_ui_prompt_illegal_target_why[29][300];
char g_ui_button_ok[32];
char g_ui_button_cancel[20];
char g_ui_button_done[20];
char g_ui_duel_option_labels[19][75];
char g_ui_card_titles[5][64];
char g_ui_multiblock_title[52];
char g_ui_multiblock_shadow_text[300];
char g_ui_enchantment_type_name[64];
char g_ui_artist_line[200];
char g_ui_title_opponent_attack[100];
char g_ui_title_your_attack[100];
char g_ui_title_spell_chain[64];
char g_ui_title_opponent[32];
char g_ui_title_your_hand[24];
char g_ui_title_save_game[52];
char g_ui_cue_other[7][100];
char g_ui_cue_scroll_thumb[52];
char g_ui_cue_life[8][100];
char g_ui_cue_mana_pool[14][150];
char g_ui_cue_phase_opponent[7][100];
char g_ui_cue_phase_opponent_cleanup[100];
char g_ui_cue_phase_yours[15][52];
char g_ui_cue_damage_to_player[64];
char g_ui_cue_will_untap[64];
char g_ui_cue_damage_amount[52];
char g_ui_cue_not_controlled_by_owner[144];
char g_ui_cue_is_target[64];
char g_ui_cue_cannot_target[52];
char g_ui_cue_target_again[80];
char g_ui_cue_dying[64];
char g_ui_cue_summoning_sickness[64];
char g_ui_cue_phased[64];
char g_ui_default_duel_prompt[300];

namespace {

// Entries 1-5 complete the word-change section names, as in WORDSTOHACK_BLUE for entry 2. Entry 0
// is not used, because load_change_words starts at 1.
const char* const kColourSectionNames[UI_WORD_ENTRIES] = {"", "BLACK", "BLUE", "GREEN", "RED", "WHITE"};

// Problems reported since the last load_global_ui_strings began. A missing section counts once,
// however many texts it would have filled.
int g_problem_count;

// The section last loaded for copying: its file and name for the reports, its count (-1 when missing).
struct Section {
    // Both pointers are borrowed, so the text behind them must stay unchanged for as long as the
    // Section is used in reports.
    const char* file;
    const char* name;
    int count;
};

void report_missing(const Section& s)
{
    ++g_problem_count;
    SDL_Log("valdrenne: UI strings: section %s of %s is missing; its texts stay empty\n", s.name, s.file);
}

Section load(const char* file, const char* name)
{
    // Only a negative count means missing. A count of 0 passes unreported here, and take then
    // reports each line asked for.
    Section s{file, name, load_text(file, name)};
    if (s.count < 0) report_missing(s);
    return s;
}

// The section's line count cut to the rows its table holds (reported when cut); 0 for a missing section.
int kept_count(const Section& s, int limit, const char* what)
{
    if (s.count > limit) {
        // A section of 60 words against a limit of 50 adds one problem, not ten, and the caller
        // gets 50.
        ++g_problem_count;
        SDL_Log("valdrenne: UI strings: section %s of %s has %d %s; only %d are kept\n", s.name, s.file,
                     s.count, what, limit);
        return limit;
    }
    // Turns the -1 of a missing section into 0, so that callers can store the result and loop up
    // to it.
    return s.count > 0 ? s.count : 0;
}

// Copies a text into a fixed buffer, cutting and reporting what does not fit.
void copy_text(char* dest, size_t size, const char* text, const Section& s, int line)
{
    const size_t n = std::strlen(text);
    if (n < size) {
        std::memcpy(dest, text, n + 1);
        return;
    }
    // A text of 60 bytes for a 56-byte buffer keeps its first 55, and the terminator takes the
    // last byte.
    std::memcpy(dest, text, size - 1);
    dest[size - 1] = '\0';
    ++g_problem_count;
    SDL_Log("valdrenne: UI strings: line %d of section %s of %s has %zu characters; cut to %zu\n", line,
                 s.name, s.file, n, size - 1);
}

// Line `line` of the section just loaded into dest; a line the section does not have leaves dest empty.
void take(char* dest, size_t size, const Section& s, int line)
{
    if (line < s.count) {
        copy_text(dest, size, g_text_lines[line], s, line);
        return;
    }
    dest[0] = '\0';
    // A missing section was already reported when it was loaded, so only one that is present but
    // too short is counted here.
    if (s.count >= 0) {
        ++g_problem_count;
        SDL_Log("valdrenne: UI strings: section %s of %s has no line %d; that text stays empty\n",
                     s.name, s.file, line);
    }
}

// Deduces the size from the buffer's type, so it cannot disagree with the declaration. A plain
// pointer does not match and needs the overload with a size.
template <size_t N>
void take(char (&dest)[N], const Section& s, int line)
{
    take(dest, N, s, line);
}

// Lines first .. first + count - 1 into rows 0 .. count - 1 of a table.
template <size_t Rows, size_t N>
void take_rows(char (&table)[Rows][N], const Section& s, int first, size_t count)
{
    // A section of 6 lines read for 8 rows fills rows 0-5; take then empties rows 6 and 7 and
    // reports each.
    for (size_t i = 0; i < count && i < Rows; ++i) take(table[i], N, s, first + static_cast<int>(i));
}

// The three written forms of five words: lines 0-4, 5-9, 10-14 into entries 1-5 of each form.
void take_word_forms(char (&table)[UI_WORD_FORMS][UI_WORD_ENTRIES][UI_WORD_BYTES], const Section& s)
{
    for (int form = 0; form < UI_WORD_FORMS; ++form)
        for (int entry = 1; entry < UI_WORD_ENTRIES; ++entry)
            take(table[form][entry], UI_WORD_BYTES, s, form * 5 + entry - 1);
}

// One kind of word-change table: prefix_to + colour into to_table, prefix_done + colour into done_table,
// each with the line count of the BLACK to-change section (at most 50).
void load_change_words(const char* file, const char* prefix_to, const char* prefix_done, UiChangeWordTable& to_table,
                       UiChangeWordTable& done_table, int* count_out)
{
    // Wipes what an earlier load left: entry 0 and the rows from the new count up are not written
    // below.
    std::memset(to_table, 0, sizeof to_table);
    std::memset(done_table, 0, sizeof done_table);
    char name[64];
    std::snprintf(name, sizeof name, "%sBLACK", prefix_to);
    // This load serves only for the count; the loop loads the same section again as its first
    // colour in order to copy it.
    const int n = kept_count(load(file, name), UI_CHANGE_WORDS_MAX, "words");
    *count_out = n;
    // A missing or empty BLACK section leaves both tables empty and the other nine sections
    // unread.
    if (n == 0) return;
    for (int colour = 1; colour < UI_WORD_ENTRIES; ++colour) {
        std::snprintf(name, sizeof name, "%s%s", prefix_to, kColourSectionNames[colour]);
        const Section to = load(file, name);
        // A section shorter than n gives an empty row and a report for each line it lacks; lines
        // past n are dropped without a report.
        for (int i = 0; i < n; ++i) take(to_table[colour][i], UI_CHANGE_WORD_BYTES, to, i);
        // Overwrites the buffer that to.name points to, so "to" must not be used for reports from
        // here on.
        std::snprintf(name, sizeof name, "%s%s", prefix_done, kColourSectionNames[colour]);
        const Section done = load(file, name);
        for (int i = 0; i < n; ++i) take(done_table[colour][i], UI_CHANGE_WORD_BYTES, done, i);
    }
}

}  // namespace

int ui_strings_last_problem_count()
{
    return g_problem_count;
}

void load_global_ui_strings(const char* file_name)
{
    const char* f = file_name != nullptr ? file_name : "UIStrings.txt";
    g_problem_count = 0;

    // This file name is fixed, as are promptsX1.txt and promptsX2.txt further down; file_name
    // chooses the file for the other sections only.
    Section s = load("MP_UISTRINGS.TXT", "MULTIPLAYERSTRINGS");
    take(g_ui_waiting_for_opponent, s, 0);

    s = load(f, "GAMETITLE");
    take(g_ui_game_title, s, 0);

    s = load(f, "COLORWORDS");
    take_word_forms(g_ui_color_words, s);
    s = load(f, "COLORLESSMANA");
    // One line serves both forms. take_word_forms leaves entry 0 alone, so it is filled here; the
    // third form's entry 0 is not written.
    take(g_ui_color_words[UI_WORD_FORM_LOWER][0], s, 0);
    take(g_ui_color_words[UI_WORD_FORM_CAPITALISED][0], s, 0);

    s = load(f, "LANDWORDS");
    take_word_forms(g_ui_land_words, s);
    for (auto& form : g_ui_land_words) form[0][0] = '\0';

    s = load(f, "ABILITYWORDS");
    take_rows(g_ui_ability_words, s, 0, 17);

    s = load(f, "HUNTING_SUBTYPENAMES");
    g_ui_hunting_subtype_count = kept_count(s, UI_SUBTYPE_NAME_MAX, "names");
    // Runs over the whole table, not just the count, to wipe names left by a longer earlier load.
    // Rows past the count bypass take, which would report each as a missing line.
    for (int i = 0; i < UI_SUBTYPE_NAME_MAX; ++i) {
        if (i < g_ui_hunting_subtype_count)
            take(g_ui_hunting_subtype_names[i], s, i);
        else
            g_ui_hunting_subtype_names[i][0] = '\0';
    }

    load_change_words(f, "WORDSTOHACK_", "WORDSHACKED_", g_words_to_hack, g_words_hacked, &g_words_to_hack_count);
    load_change_words(f, "WORDSTOSLEIGHT_", "WORDSLEIGHTED_", g_words_to_sleight, g_words_sleighted,
                      &g_words_to_sleight_count);

    s = load(f, "PROMPT_STILLTHINKING");
    take(g_ui_prompt_still_thinking, s, 0);

    s = load(f, "ABOUTBOX");
    {
        char line[300];
        g_ui_about_text[0] = '\0';
        for (int i = 0; i < 3; ++i) {
            take(line, s, i);
            // snprintf must not read from the buffer it writes to, so the text is joined here and
            // copied back. Lines A, B and C end up with a blank line between neighbours, and
            // copy_text cuts the whole to 299 bytes.
            char joined[sizeof g_ui_about_text * 2];
            std::snprintf(joined, sizeof joined, "%s%s%s", g_ui_about_text, i > 0 ? "\n\n" : "", line);
            copy_text(g_ui_about_text, sizeof g_ui_about_text, joined, s, i);
        }
    }

    s = load(f, "PROMPT_MAIN");
    take_rows(g_ui_prompt_main, s, 0, 8);
    s = load(f, "PROMPT_NEWFULLCARD");
    take(g_ui_prompt_new_full_card, s, 0);
    s = load(f, "PROMPT_ACTION");
    take_rows(g_ui_prompt_action, s, 0, 3);
    s = load(f, "PROMPT_FASTEFFECTS");
    take_rows(g_ui_prompt_fast_effects, s, 0, 3);
    s = load(f, "PROMPT_CHECKFEPHASE");
    take_rows(g_ui_prompt_check_fe_phase, s, 0, 12);

    s = load("promptsX1.txt", "PROMPT_ENDHEALING");
    take(g_ui_prompt_end_healing, s, 0);
    s = load("promptsX1.txt", "PROMPT_ATTACKERSELECTION");
    take(g_ui_prompt_attacker_selection, s, 0);
    s = load("promptsX1.txt", "PROMPT_BLOCKERSELECTION");
    take(g_ui_prompt_blocker_selection, s, 0);
    s = load("promptsX1.txt", "PROMPT_GAINLIFE");
    take(g_ui_prompt_gain_life, s, 0);
    s = load("promptsX2.txt", "PROMPT_TURNSEQUENCE");
    take_rows(g_ui_prompt_turn_sequence, s, 0, 4);

    s = load(f, "PROMPT_SPECIALFEPHASE");
    take_rows(g_ui_prompt_special_fe_phase, s, 0, 16);
    s = load(f, "PROMPT_GRABMANA");
    take_rows(g_ui_prompt_grab_mana, s, 0, 3);
    s = load(f, "PROMPT_ILLEGALTARGET");
    take_rows(g_ui_prompt_illegal_target, s, 0, 2);
    s = load(f, "PROMPT_ILLEGALTARGETWHY");
    take_rows(g_ui_prompt_illegal_target_why, s, 0, 29);

    s = load(f, "DIALOGBUTTONS");
    // The button buffers differ in size (32, 20 and 20 bytes), so they are separate arrays taken
    // one by one, not rows of a table.
    take(g_ui_button_ok, s, 0);
    take(g_ui_button_cancel, s, 1);
    take(g_ui_button_done, s, 2);
    s = load(f, "DIALOG_DUELOPTIONS");
    take_rows(g_ui_duel_option_labels, s, 0, 19);
    s = load(f, "CARDTITLES");
    take_rows(g_ui_card_titles, s, 0, 5);
    s = load(f, "MULTIBLOCKCARD");
    take(g_ui_multiblock_title, s, 0);
    take(g_ui_multiblock_shadow_text, s, 1);
    s = load(f, "ENCHANTMENTTYPENAME");
    take(g_ui_enchantment_type_name, s, 0);
    s = load(f, "ARTISTLINE");
    take(g_ui_artist_line, s, 0);

    s = load(f, "WINDOWTITLES");
    take(g_ui_title_opponent_attack, s, 0);
    take(g_ui_title_your_attack, s, 1);
    take(g_ui_title_spell_chain, s, 2);
    take(g_ui_title_opponent, s, 3);
    take(g_ui_title_your_hand, s, 4);
    take(g_ui_title_save_game, s, 5);

    s = load(f, "CUECARD_OTHER");
    take_rows(g_ui_cue_other, s, 0, 7);
    take(g_ui_cue_scroll_thumb, s, 7);
    s = load(f, "CUECARD_LIFE");
    take_rows(g_ui_cue_life, s, 0, 8);
    s = load(f, "CUECARD_MANAPOOL");
    take_rows(g_ui_cue_mana_pool, s, 0, 14);
    s = load(f, "CUECARD_PHASEBAR");
    take_rows(g_ui_cue_phase_opponent, s, 0, 7);
    take(g_ui_cue_phase_opponent_cleanup, s, 7);
    take_rows(g_ui_cue_phase_yours, s, 8, 15);

    s = load(f, "CUECARD_SMALLCARD");
    // Lines are matched to texts by position alone, so a line inserted into the section would
    // shift each text after it.
    take(g_ui_cue_damage_to_player, s, 0);
    take(g_ui_cue_will_untap, s, 1);
    take(g_ui_cue_damage_amount, s, 2);
    take(g_ui_cue_not_controlled_by_owner, s, 3);
    take(g_ui_cue_is_target, s, 4);
    take(g_ui_cue_cannot_target, s, 5);
    take(g_ui_cue_target_again, s, 6);
    take(g_ui_cue_dying, s, 7);
    take(g_ui_cue_summoning_sickness, s, 8);
    take(g_ui_cue_phased, s, 9);

    // The one section loaded with backslash-n turned into newlines. While the computer simulates nothing is
    // read and line 0 of the last section read is taken, as the section's readers expect.
    s = Section{f, "PROMPT_RESOLUTIONERROR", LoadTextSectionLines(f, "PROMPT_RESOLUTIONERROR")};
    if (computer_opponent_simulating()) {
        copy_text(g_ui_default_duel_prompt, sizeof g_ui_default_duel_prompt, g_text_lines[0], s, 0);
    } else {
        // The section was read by LoadTextSectionLines and not through load, so the
        // missing-section report has to be made here.
        if (s.count < 0) report_missing(s);
        take(g_ui_default_duel_prompt, s, 0);
    }
}
