#include "duel/duel_standins.h"

#include <cstdio>

#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"

__attribute__((weak)) int g_selected_wizard_color = -1;
__attribute__((weak)) int g_opponent_initial_library_index = 1;
__attribute__((weak)) int g_valdrenne_difficulty = 0;

namespace {

// A human who keeps picking what cannot be discarded is asked this often, then the pick falls to chance.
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
    for (int question = 0; question < HAND_PICK_QUESTIONS; ++question) {
        int status = -2;
        int pair[2] = {-1, -1};
        duel_screen()->run_target_selection_modal(player, player, prompt, 0, -1, 0, -1, -1, &status, pair, 0, 0);
        if (status == -2) return -1;
        if (status == 0 && pair[0] == player && is_hand_card(player, pair[1])) return pair[1];
    }
    return -1;
}

// ---- card behaviours --------------------------------------------------------------------------------------------

__attribute__((weak)) int get_protections_from(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& source = global_card_instances[player][card];
    int row = source.internal_card_id;
    if (row == g_stack_proxy_internal_card_id) row = source.base_internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS) return 0;
    const uint8_t type = global_cards_data[row].type;
    int bits = 0;
    if (type & CARD_TYPE_ARTIFACT) bits |= 0x10000;
    if (type & CARD_TYPE_ENCHANTMENT) bits |= 0x20000;
    if (type & CARD_TYPE_INSTANT) bits |= 0x40000;
    if (type & CARD_TYPE_INTERRUPT) bits |= 0x80000;
    if (type & CARD_TYPE_SORCERY) bits |= 0x100000;
    for (int color = COLOR_BLACK; color <= COLOR_WHITE; ++color)
        if (source.color & (1 << color)) bits |= 0x800 << (color - 1);
    return bits;
}

// ---- game texts -------------------------------------------------------------------------------------------------

__attribute__((weak)) const char* duel_regeneration_prompt_text()
{
    return "";
}

// ---- the duel screen and the main phase --------------------------------------------------------------------------

__attribute__((weak)) int g_battlefield_ui_flags = 0;
