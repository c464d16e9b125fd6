// Looking at and picking cards outside the duel windows: several cards picked one after another from a card
// list, the pick-a-card browser over the whole card database (dialog 224), the libraries shown in the
// adventure's card picker, and the post-duel draws dialog (dialog 246) that shows the result and the card
// each player would have drawn next.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

constexpr int PICK_CARD_DIALOG_ID = 224;
constexpr int POST_DUEL_DRAWS_DIALOG_ID = 246;
constexpr int PICK_PROMPT_CHARS = 207;

// ---- several picks from a card list --------------------------------------------------------------------------
// Picks one card after another from the list (internal card ids, at most 500): the title of pick i is prompt
// i, or the last prompt once i passes them; the first `required` lists must be picked from, the later ones
// have a finish button (DIALOGBUTTONS line 2). A picked card stays in the list as the draw-a-card
// placeholder and cannot be picked again. The positions go to out_picks; the answer is how many. 0 for a null
// out array, a maximum below 1 or an empty list. Picking ends when nothing pickable is left.
int select_multiple_cards_from_card_list(int player, const int* cards, int unused, const int* selectable, int count,
                                         const char* const* prompts, int prompt_count, int* out_picks, int required,
                                         int maximum);
// The engine's form (the duel screen's table): the person picks up to max_picks; the computer's side and the
// simulation take the headless answer.
int screen_select_multiple_cards(int player, const int* cards, const int* selectable, int count,
                                 const char* const* prompts, int prompt_count, int* out_picks, int max_picks);

// ---- the pick-a-card dialog ----------------------------------------------------------------------------------
// Colour filter bits and type filter bits of the browser.
constexpr int PICK_COLOUR_BLACK = 2, PICK_COLOUR_BLUE = 4, PICK_COLOUR_GREEN = 8, PICK_COLOUR_RED = 16,
              PICK_COLOUR_WHITE = 32, PICK_COLOUR_MULTI = 1024;
constexpr int PICK_TYPE_LAND = 1, PICK_TYPE_CREATURE = 2, PICK_TYPE_ENCHANTMENT = 4, PICK_TYPE_SORCERY = 8,
              PICK_TYPE_INSTANT = 48, PICK_TYPE_ARTIFACT = 64;
// Controls of dialog 224.
constexpr int PICK_CARD_VIEW = 1030, PICK_CARD_LIST = 1031;
constexpr int PICK_RADIO_BLACK = 1032, PICK_RADIO_BLUE = 1033, PICK_RADIO_GREEN = 1034, PICK_RADIO_RED = 1035,
              PICK_RADIO_WHITE = 1036, PICK_RADIO_MULTI = 1864;
constexpr int PICK_RADIO_CREATURE = 1037, PICK_RADIO_ARTIFACT = 1038, PICK_RADIO_ENCHANTMENT = 1039,
              PICK_RADIO_SORCERY = 1040, PICK_RADIO_INSTANT = 1041, PICK_RADIO_LAND = 1042;

// The browser's filter, kept for the program's lifetime (colour 2, type 2 at the start).
struct PickCardFilter {
    int colour;
    int type;
    char title[PICK_PROMPT_CHARS + 1];
};
extern PickCardFilter g_pick_card_filter;

// Runs dialog 224 over the owner with the title and filters (-1 keeps a filter as it was): the internal card
// id of the first card-table row of the chosen card, or -1 (cancelled, or a card the table does not hold).
int pick_internal_card_from_list_dialog_for_owner(HWND owner, const char* title, int colour_filter, int type_filter);
int pick_internal_card_from_list_dialog(const char* title, int colour_filter, int type_filter);
INT_PTR dlgproc_pick_card_from_list(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Whether a card record passes the filters (the release sets are checked by the list filling).
int pick_card_record_passes(int card_id, int colour_filter, int type_filter);
// Fills the list box with the names of the cards that pass, each with its card id as item data.
void populate_pick_card_list(HWND list, int colour_filter, int type_filter);
// Selects the first entry and shows its card in the dialog's card view (clears the view for an empty list).
void select_first_pick_card(HWND dialog);

// ---- library views -------------------------------------------------------------------------------------------
// The human's or the computer's library in the adventure's card picker (mode 0: only looked at).
void show_player_library_window();
void show_opponent_library_window();

// ---- the post-duel draws dialog -------------------------------------------------------------------------------
struct PostDuelDrawsBlock {
    char result_text[300];
    int32_t gauntlet;
    int32_t gauntlet_next_offered;
    int32_t human_next_card;     // card id, -1 for an empty library
    int32_t computer_next_card;  // card id, -1 for an empty library
};
// Controls of dialog 246.
constexpr int POST_DUEL_HUMAN_LABEL = 1250, POST_DUEL_OPPONENT_LABEL = 1251, POST_DUEL_RESULT = 1252,
              POST_DUEL_COMPUTER_CARD = 1253, POST_DUEL_HUMAN_CARD = 1254, POST_DUEL_GAUNTLET_NEXT = 1255,
              POST_DUEL_GAUNTLET_QUIT = 1256;

// Fills the block for a duel result (1 the human won, 0 lost, anything else nobody).
void build_post_duel_draws_block(PostDuelDrawsBlock* block, int result);
// Runs dialog 246 over the duel's main window: 1 when closed by a click or key, 0 when cancelled.
int show_post_duel_draws(int result);
INT_PTR post_duel_draws_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void setup_post_duel_draws_dialog_resources();
void cleanup_post_duel_draws_dialog_resources();

// The displayed response state, read under the render lock.
int can_use_current_duel_selection();
