// Services of later parts of the program that the engine calls: the card behaviours' routines, the
// regeneration prompt, the duel screen's globals and opening dialogs, the adventure's exit flag, music flag,
// cursor and card pool. Until those parts exist, the definitions in duel_standins.cpp do
// the least the engine needs, as each comment says; they are weak symbols, so that a part's own definition
// replaces them without a clash. Each part, when built, defines its function in its own file, deletes the
// stand-in here and in duel_standins.cpp, and includes its own header in place of this one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "duel/duel_texts.h"
#include "cards/shared_card_routines.h"  // get_protections_from, check_attached_aura_can_pay_cost
#include "duel/duel_main_phase.h"         // g_ui_message_buffer

// ---- choices ----------------------------------------------------------------------------------------------------
// The player picks one of its own cards in hand (for a discard). Stand-in: the human is asked through the
// duel screen until a hand card is picked or the question is ended (bounded); -1 for none.
int duel_pick_own_hand_card(int player, const char* prompt);

// ---- the computer opponent --------------------------------------------------------------------------------------
// Built: the recording and replay of its choices, the search of the damage-prevention window and the search's
// globals are declared with the search.
#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"

// ---- the duel screen and the main phase --------------------------------------------------------------------------
// Set by the territory window: while not 0 the computer's casts are not announced. Stand-in: 0.
extern int g_battlefield_ui_flags;

// ---- the adventure's encounter globals and creature definitions ---------------------------------------------
#include "duel/duel_handoff.h"

// ---- the adventure (exit, music, cursor, card pool) -----------------------------------------------------------------
extern int g_adventure_world_exit_requested;
extern int g_world_location_music_active;
extern int g_reveal_all_world_info;
void ShowMouseCursorNested();
void HideMouseCursorNested();
// Inserts the card into the card pool keeping its order: the position, -1 when no entry is empty.
// Stand-in: sorted by internal card id.
int AddCardToDeckSorted(int internal_card_id);

// ---- the duel screen ----------------------------------------------------------------------------------------------
extern int g_duel_run_mode;                  // 4: a duel of the adventure
extern const char* g_duel_prompt_text_pointer;  // the duel-mode save to load for start code -10
// The face window's refresh flags, cleared at each turn start. Stand-in: the face window does not exist.
void clear_face_ui_refresh_flags();
