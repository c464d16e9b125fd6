/*
 * Supplies the land sacrifice, the land-destroying visitor and the target tests that other card
 * behaviours call. The sacrifice works in two passes, first marking each land as it is picked and
 * then killing them all, so a cost is paid whole or not at all. The visitor takes its land type
 * from the calling card's amount, which must be set before the walk starts.
 */
#include "cards/quorane_shared.h"

#include <cstdio>

#include "cards/card_support.h"
#include "data/card_db.h"
#include "data/global_strings.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

// Also the size of the picks array, so the cap on the count is what keeps the loop inside it.
constexpr int MOST_LANDS_SACRIFICED = 20;
constexpr uint32_t PICKED_MARKS = STATE_UNTARGETABLE | STATE_CHOSEN_MARK;
constexpr int SOUND_LAND_SACRIFICED = 15;
// The card database codes of the cards card_625's ability aims at.
constexpr int TARGET_KIND_CODE = 2;
constexpr int TARGET_SUBTYPE_CODE = 108;

// Goes from an internal card id to its database record by way of card_id. Either number may be out
// of range, and the answer is then null, which callers must test.
const RawCardRecord* record_of(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return nullptr;
    const int card_id = global_cards_data[internal_card_id].card_id;
    if (card_id < 0 || card_id >= CARD_DB_MAX_RECORDS) return nullptr;
    return &global_raw_cards_storage[card_id];
}

}  // namespace

int sacrifice_basic_land_type(int player, int card, int count, int land_type, int prompt_flags)
{
    // A bad player or land type is refused before either is used as an index, with the same result
    // as a failed pick.
    if ((player != 0 && player != 1) || land_type < 1 || land_type > 5) {
        g_spell_fizzled = -1;
        return 0;
    }
    // A count of 25 is cut to 20. A count of 0 or less asks for nothing and succeeds, unless
    // g_spell_fizzled was already 1 on entry.
    const int n = count < MOST_LANDS_SACRIFICED ? count : MOST_LANDS_SACRIFICED;
    char prompt[TEXT_LINE_BYTES] = "";
    // The section has one line per land type, so type 3 takes the third line, g_text_lines[2]. If
    // too few lines were loaded the prompt stays empty and the pick still goes ahead.
    if (load_card_prompt(CARD_PROMPTS_X2_FILE, "SACRIFICE_X_BASICLAND") >= land_type)
        std::snprintf(prompt, sizeof(prompt), "%s", g_text_lines[land_type - 1]);
    CardTargetPair picks[MOST_LANDS_SACRIFICED];
    int picked = 0;
    if (count > 0 && g_spell_fizzled != 1) {
        for (int i = 0; i < n && g_spell_fizzled != 1; ++i) {
            int out[2] = {-1, -1};
            TargetDescription land = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, 0);
            // Land types run from 1 to 5 but the selector from 0 to 4.
            land.land_selector = land_type - 1;
            const int chosen = select_cost_by_description(land, player, card, prompt, prompt_flags, out);
            if (chosen && card_instance_at(out[0], out[1]) != nullptr) {
                // Marked at once, since the next turn of the loop offers the player's lands again
                // and must not offer this one.
                global_card_instances[out[0]][out[1]].state |= PICKED_MARKS;
                picks[picked].player = out[0];
                picks[picked].card = out[1];
                ++picked;
            } else {
                if (out[1] != -2)
                    for (int k = 0; k < picked; ++k) global_card_instances[picks[k].player][picks[k].card].state &= ~PICKED_MARKS;
                g_spell_fizzled = 1;
            }
            TENTATIVE_reassess_all_cards(0, 0);
        }
    }
    if (g_spell_fizzled == 1) {
        g_spell_fizzled = -1;
        return 0;
    }
    // Reached only after every pick succeeded, so a failure on the third land leaves the first two
    // in play.
    for (int k = 0; k < picked; ++k) {
        kill_card(picks[k].player, picks[k].card, KILL_SACRIFICE);
        card_play_sound(SOUND_LAND_SACRIFICED);
    }
    return 1;
}

int helper_destroy_basiclandtype(int player, int card, int visited_player, int visited_card, int visited_internal_card_id)
{
    // The id is checked before it indexes the card table; cards that are not lands are passed
    // over.
    if (!card_valid_row(visited_internal_card_id) || !(global_cards_data[visited_internal_card_id].type & CARD_TYPE_LAND))
        return 0;
    if (!duel_valid_card(player, card)) return 0;
    const int land_type = global_card_instances[player][card].amount;
    if (card_has_basic_land_type(visited_player, visited_card, land_type)) kill_card(visited_player, visited_card, KILL_RULE);
    return 0;
}

int card_625_has_target()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const RawCardRecord* record = record_of(global_card_instances[p][c].internal_card_id);
            if (record != nullptr && record->kind_code == TARGET_KIND_CODE && record->subtype_code == TARGET_SUBTYPE_CODE)
                return 1;
        }
    return 0;
}

// The player is the side of the enchanted creature, not of the enchantment: an aura controlled by
// either player counts.
int card_621_has_target(int player)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& aura = global_card_instances[p][c];
            if (!(card_instance_type(aura) & CARD_TYPE_ENCHANTMENT) || aura.attached_to_player != player) continue;
            if (card_type_of(player, aura.attached_to_card) & CARD_TYPE_CREATURE) return 1;
        }
    return 0;
}
