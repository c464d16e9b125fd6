// Services of later parts of the program that the engine calls: the card
// behaviours' routines, the regeneration prompt, the duel screen's and the main phase's globals, and the
// adventure's encounter globals. Until those parts exist, the definitions in duel_standins.cpp do the least
// the engine needs, as each comment says; they are weak symbols, so that a part's own definition replaces
// them without a clash. Each part, when built, defines its function in its own file, deletes the stand-in
// here and in duel_standins.cpp, and includes its own header in place of this one.
#pragma once

#include <cstddef>

#include "duel/duel_texts.h"
#include "cards/shared_card_routines.h"  // check_attached_aura_can_pay_cost
#include "duel/duel_main_phase.h"         // g_ui_message_buffer

// ---- choices ----------------------------------------------------------------------------------------------------
// The player picks one of its own cards in hand (for a discard). Stand-in: the human is asked through the
// duel screen until a hand card is picked or the question is ended (bounded); -1 for none.
int duel_pick_own_hand_card(int player, const char* prompt);

// ---- the computer opponent --------------------------------------------------------------------------------------
// Built: the recording and replay of its choices, the search of the damage-prevention window and the search's
// globals are declared with the search.
#include "duel/duel_ai.h"

// ---- card behaviours --------------------------------------------------------------------------------------------
// The protection bits a target must have to be safe from (player, card) as a source: 0x10000 artifact,
// 0x20000 enchantment, 0x40000 instant, 0x80000 interrupt, 0x100000 sorcery by its type, and 0x800 << (colour
// index - 1) for each of its colours. Stand-in: exactly that, from the source's row and colour byte.
int get_protections_from(int player, int card);

// ---- game texts -------------------------------------------------------------------------------------------------
// The regeneration window's prompt, which the UI strings loader is to fill at start-up; no section of the
// UI strings file is named for it yet. Stand-in: "".
const char* duel_regeneration_prompt_text();

// ---- the duel screen and the main phase --------------------------------------------------------------------------
// Set by the territory window: while not 0 the computer's casts are not announced. Stand-in: 0.
extern int g_battlefield_ui_flags;

// ---- the adventure's encounter globals --------------------------------------------------------------------------
extern int g_selected_wizard_color;           // during a duel: the human's deck list, -1 none
extern int g_opponent_initial_library_index;  // the computer's deck list, -1 none
extern int g_valdrenne_difficulty;            // 0-3
