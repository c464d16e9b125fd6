#include "duel/duel_standins.h"

#include <cstdio>
#include <cstring>

#include "data/card_pool_hooks.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_texts.h"
#include "win32/clock.h"


namespace {

// A chooser that answers at once and keeps picking what cannot be discarded is asked this often, then the
// pick falls to chance. A person is asked until it picks a hand card or cancels.
constexpr int HAND_PICK_QUESTIONS = 32;

bool is_hand_card(int player, int card)
{
    if (!duel_valid_card(player, card)) return false;
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK));
}

}  // namespace

// ---- choices ----------------------------------------------------------------------------------------------------

__attribute__((weak)) int duel_pick_own_hand_card(int player, const char* prompt)
{
    for (int question = 0; !duel_question_bound_reached(player, question, HAND_PICK_QUESTIONS); ++question) {
        int status = -2;
        int pair[2] = {-1, -1};
        duel_screen()->run_target_selection_modal(player, player, prompt, 0, -1, 0, -1, -1, &status, pair, 0, 0);
        if (status == -2) return -1;
        if (status == 0 && pair[0] == player && is_hand_card(player, pair[1])) return pair[1];
    }
    return -1;
}

// ---- the duel screen and the main phase --------------------------------------------------------------------------

__attribute__((weak)) int g_battlefield_ui_flags = 0;

// ---- the adventure ------------------------------------------------------------------------------------------------

__attribute__((weak)) int g_adventure_world_exit_requested = 0;
__attribute__((weak)) int g_world_location_music_active = 0;
__attribute__((weak)) int g_reveal_all_world_info = 0;

// The card pool, empty: every entry -1. The adventure's world defines the real one (the host's stand-in is
// the same empty pool); the engine's own programs and tests link this one.
#define DUEL_EMPTY_10 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1
#define DUEL_EMPTY_50 DUEL_EMPTY_10, DUEL_EMPTY_10, DUEL_EMPTY_10, DUEL_EMPTY_10, DUEL_EMPTY_10
__attribute__((weak)) int32_t deck[CARD_POOL_ENTRIES] = {
    DUEL_EMPTY_50, DUEL_EMPTY_50, DUEL_EMPTY_50, DUEL_EMPTY_50, DUEL_EMPTY_50,
    DUEL_EMPTY_50, DUEL_EMPTY_50, DUEL_EMPTY_50, DUEL_EMPTY_50, DUEL_EMPTY_50,
};
#undef DUEL_EMPTY_50
#undef DUEL_EMPTY_10
static_assert(CARD_POOL_ENTRIES == 500, "the initialiser above spells out 500 entries");

__attribute__((weak)) void ShowMouseCursorNested() {}

__attribute__((weak)) void HideMouseCursorNested() {}

__attribute__((weak)) int AddCardToDeckSorted(int internal_card_id)
{
    int used = 0;
    while (used < CARD_POOL_ENTRIES && deck[used] != -1) ++used;
    if (used == CARD_POOL_ENTRIES) return -1;
    int position = 0;
    while (position < used && (deck[position] & 0xfff) <= (internal_card_id & 0xfff)) ++position;
    for (int i = used; i > position; --i) deck[i] = deck[i - 1];
    deck[position] = internal_card_id;
    return position;
}

// ---- the duel screen ----------------------------------------------------------------------------------------------

__attribute__((weak)) int g_duel_run_mode = 4;
__attribute__((weak)) const char* g_duel_prompt_text_pointer = nullptr;

__attribute__((weak)) void clear_face_ui_refresh_flags() {}
