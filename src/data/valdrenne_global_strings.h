// The duel's fixed texts, copied at start-up from the UI strings file by load_global_ui_strings, so that the
// duel screen, card drawing and the engine read them without loading a section each time.
//
// Each buffer holds the stated number of bytes including the NUL. A line that does not fit is cut to the
// buffer and reported on stderr; a section that is missing (or shorter than the lines taken from it) leaves
// the texts it would have filled empty and is reported too, so that no buffer ever shows the lines of some
// other section.
//
// Lines marked "format" are handed to checked_format (data/checked_format.h) with the arguments named.
#pragma once

#include "data/global_strings.h"

// The three written forms of a word table: lower case, capitalised, upper case.
constexpr int UI_WORD_FORMS = 3;
constexpr int UI_WORD_FORM_LOWER = 0;
constexpr int UI_WORD_FORM_CAPITALISED = 1;
constexpr int UI_WORD_FORM_UPPER = 2;
constexpr int UI_WORD_ENTRIES = 6;  // entry 0, then index 1-5: black, blue, green, red, white
constexpr int UI_WORD_BYTES = 20;

// "MULTIPLAYERSTRINGS" line 0 of "MP_UISTRINGS.TXT": the waiting-for-opponent text.
extern char g_ui_waiting_for_opponent[52];
// "GAMETITLE" line 0: the duel's main window title and message box caption.
extern char g_ui_game_title[56];
// "COLORWORDS": [form][colour index]; entry 0 of the lower-case and capitalised forms is "COLORLESSMANA"
// line 0.
extern char g_ui_color_words[UI_WORD_FORMS][UI_WORD_ENTRIES][UI_WORD_BYTES];
// "LANDWORDS": [form][basic land type 1 Fen ... 5 Meadow]; entry 0 is empty.
extern char g_ui_land_words[UI_WORD_FORMS][UI_WORD_ENTRIES][UI_WORD_BYTES];
// "ABILITYWORDS" lines 0-16.
extern char g_ui_ability_words[17][50];
// "HUNTING_SUBTYPENAMES": creature subtype names, as many as the section has, at most 212.
constexpr int UI_SUBTYPE_NAME_MAX = 212;
extern char g_ui_hunting_subtype_names[UI_SUBTYPE_NAME_MAX][300];
extern int g_ui_hunting_subtype_count;

// The word-change tables of the cards that change a word in another card's text: per colour index 1-5 up
// to 50 words of 100 bytes; the to-change entries and the changed entries. Both tables of one kind hold
// as many words as the BLACK to-change section has lines (its count). The loader's own documentation names
// the "WORDSTOHACK_" / "WORDSHACKED_" sections the colour-word table and "WORDSTOSLEIGHT_" /
// "WORDSLEIGHTED_" the land-word table; the duel screen's and the card behaviours' documentation say the
// reverse. The globals are therefore named after their sections, not after a meaning.
constexpr int UI_CHANGE_WORDS_MAX = 50;
constexpr int UI_CHANGE_WORD_BYTES = 100;
typedef char UiChangeWordTable[UI_WORD_ENTRIES][UI_CHANGE_WORDS_MAX][UI_CHANGE_WORD_BYTES];
extern UiChangeWordTable g_words_to_hack;    // "WORDSTOHACK_<colour>"
extern UiChangeWordTable g_words_hacked;     // "WORDSHACKED_<colour>"
extern int g_words_to_hack_count;
extern UiChangeWordTable g_words_to_sleight;  // "WORDSTOSLEIGHT_<colour>"
extern UiChangeWordTable g_words_sleighted;   // "WORDSLEIGHTED_<colour>"
extern int g_words_to_sleight_count;

// "PROMPT_STILLTHINKING" line 0.
extern char g_ui_prompt_still_thinking[300];
// "ABOUTBOX": line 0, two newlines, line 1, two newlines, line 2.
extern char g_ui_about_text[300];
// "PROMPT_MAIN" 0-7: pre-combat main, the same while a land may be played, post-combat main, the same
// with a land, choose attackers, illegal attacker, band with another attacker, choose blockers.
extern char g_ui_prompt_main[8][300];
// "PROMPT_NEWFULLCARD" line 0: format with the opponent's name ("%s").
extern char g_ui_prompt_new_full_card[300];
// "PROMPT_ACTION" 0-2: casting, activating, processing.
extern char g_ui_prompt_action[3][300];
// "PROMPT_FASTEFFECTS" 0-2: triggered effects, interrupts, fast effects; formats with the window's text.
extern char g_ui_prompt_fast_effects[3][300];
// "PROMPT_CHECKFEPHASE" 0-11: response-window texts; 0 damage prevention; 1-3 formats with a card name.
extern char g_ui_prompt_check_fe_phase[12][300];
// "promptsX1.txt": "PROMPT_ENDHEALING", "PROMPT_ATTACKERSELECTION", "PROMPT_BLOCKERSELECTION",
// "PROMPT_GAINLIFE", line 0 each.
extern char g_ui_prompt_end_healing[300];
extern char g_ui_prompt_attacker_selection[300];
extern char g_ui_prompt_blocker_selection[300];
extern char g_ui_prompt_gain_life[300];
// "PROMPT_TURNSEQUENCE" of "promptsX2.txt" 0-3: pay for blocker, end of draw, end of main, end of discard.
extern char g_ui_prompt_turn_sequence[4][300];
// "PROMPT_SPECIALFEPHASE" 0-15: 0-9 trigger windows (0 card into play), 10 draw phase, 11 choose
// attackers, 12 pay for attacker, 13 choose defenders, 14 end of combat, 15 end of turn.
extern char g_ui_prompt_special_fe_phase[16][300];
// "PROMPT_GRABMANA" 0-2: tap for mana, mana so far, mana so far with a maximum.
extern char g_ui_prompt_grab_mana[3][300];
// "PROMPT_ILLEGALTARGET": 0 plain, 1 format with the reason ("%s").
extern char g_ui_prompt_illegal_target[2][300];
// "PROMPT_ILLEGALTARGETWHY" 0-28: the reasons a target is refused.
extern char g_ui_prompt_illegal_target_why[29][300];
// "DIALOGBUTTONS" 0-2.
extern char g_ui_button_ok[32];
extern char g_ui_button_cancel[20];
extern char g_ui_button_done[20];
// "DIALOG_DUELOPTIONS" 0-18.
extern char g_ui_duel_option_labels[19][75];
// "CARDTITLES" 0-4: damage, hunting (format "%s"), activation, upkeep, draw a card.
extern char g_ui_card_titles[5][64];
// "MULTIBLOCKCARD": 0 the multiblock creature's title, 1 the shadow-blocker text.
extern char g_ui_multiblock_title[52];
extern char g_ui_multiblock_shadow_text[300];
// "ENCHANTMENTTYPENAME" line 0.
extern char g_ui_enchantment_type_name[64];
// "ARTISTLINE" line 0: the full card's artist line, format with the artist's name ("%s").
extern char g_ui_artist_line[200];
// "WINDOWTITLES" 0-5: opponent's attack (format "%s", the opponent's name), your attack, spell chain,
// opponent, your hand, save game.
extern char g_ui_title_opponent_attack[100];
extern char g_ui_title_your_attack[100];
extern char g_ui_title_spell_chain[64];
extern char g_ui_title_opponent[32];
extern char g_ui_title_your_hand[24];
extern char g_ui_title_save_game[52];
// "CUECARD_OTHER": 0-6 cue texts (2 and 4 formats with the opponent's name), 7 the scroll thumb's cue.
extern char g_ui_cue_other[7][100];
extern char g_ui_cue_scroll_thumb[52];
// "CUECARD_LIFE" 0-7 (0, 1, 4, 5 formats with the opponent's name).
extern char g_ui_cue_life[8][100];
// "CUECARD_MANAPOOL": 0-6 the opponent's pool (formats with the opponent's name), 7-13 yours.
extern char g_ui_cue_mana_pool[14][150];
// "CUECARD_PHASEBAR": 0-6 the opponent's phase cues (formats with the opponent's name), 7 the opponent's
// cleanup cue, 8-22 your fifteen phase cues.
extern char g_ui_cue_phase_opponent[7][100];
extern char g_ui_cue_phase_opponent_cleanup[100];
extern char g_ui_cue_phase_yours[15][52];
// "CUECARD_SMALLCARD" 0-9.
extern char g_ui_cue_damage_to_player[64];
extern char g_ui_cue_will_untap[64];
extern char g_ui_cue_damage_amount[52];  // format with the amount ("%d")
extern char g_ui_cue_not_controlled_by_owner[144];
extern char g_ui_cue_is_target[64];
extern char g_ui_cue_cannot_target[52];
extern char g_ui_cue_target_again[80];
extern char g_ui_cue_dying[64];
extern char g_ui_cue_summoning_sickness[64];
extern char g_ui_cue_phased[64];
// "PROMPT_RESOLUTIONERROR" line 0 after backslash-n replacement: the default duel prompt.
extern char g_ui_default_duel_prompt[300];

// Loads every text above from file_name ("UIStrings.txt" when null), "MP_UISTRINGS.TXT", "promptsX1.txt"
// and "promptsX2.txt" in the base folder.
void load_global_ui_strings(const char* file_name);

// What the last load_global_ui_strings reported: the number of missing sections, missing lines and cut
// lines (0 for a complete set of texts).
int ui_strings_last_problem_count();
