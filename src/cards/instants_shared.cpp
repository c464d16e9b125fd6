/*
 * Taps or bounces a permanent while raising the events other cards react to, and scans the play
 * area, graveyards and libraries on behalf of spell code. The two zone searches share one shape:
 * walk the list to its first -1, filter by type, score the row, keep the best. Both scores pass
 * the generic cost through one helper, so X weighs the same in each. Bouncing depends on its
 * order: triggers run while the card is still in its slot, then the slot is emptied, then the hand
 * receives the card.
 */
#include "cards/instants_shared.h"

#include <cstdio>

#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "data/card_csv.h"
#include "data/global_strings.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"

namespace {

int cost_magnitude(int generic_cost)
{
    // Any negative generic cost counts as 1, so an X spell is not scored as if its generic part
    // were free.
    return generic_cost < 0 ? 1 : generic_cost;
}

}  // namespace

int tap_card_and_dispatch_event(int player, int card)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr || (self->state & STATE_TAPPED)) return 0;
    // The bit is set before the event goes out, so handlers already see a tapped card and a nested
    // call for the same card does nothing.
    self->state |= STATE_TAPPED;
    if (global_cards_data[self->internal_card_id].flags & CARD_FLAG_MANA_SOURCE) g_produced_mana_color = -1;
    dispatch_event(player, card, EVENT_TAPPED);
    return 0;
}

void card_212_bounce_artifact(int player, int card)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return;
    char* trigger_name = duel_trigger_name_text(TRIGGER_LEAVES_PLAY);
    if (load_card_prompt(CARD_PROMPTS_FILE, "PROMPT_FE_LEAVEPLAY") > 0 && trigger_name != nullptr)
        std::snprintf(trigger_name, 300, "%s", g_text_lines[0]);
    g_trigger_cause_controller = player;
    g_trigger_cause = card;
    dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_LEAVES_PLAY, trigger_name, 0);

    CardInstance& gone = global_card_instances[player][card];
    // gone refers to the slot itself, so the token flag, owner and printed row are read before the
    // slot is emptied. The owner can differ from player.
    const bool token = (gone.flags & FLAG_NO_GRAVEYARD) != 0;
    const int owner = card_owner(gone);
    const int printed = gone.base_internal_card_id;
    gone.internal_card_id = -1;
    clear_card_attachments(player, card);
    if (token) return;
    const int slot = add_card_to_hand(owner, printed);
    if (slot != -1 && !duel_in_simulation()) duel_screen()->request_duel_display_refresh_if_human(owner, slot, 8, 2);
    if (slot != -1) ++g_duel_summary[SUMMARY_HAND + owner];
}

int choose_card_452_targets(int player, int card, CardTargetPair* pairs)
{
    if (pairs == nullptr) return 0;
    const int protections = get_protections_from(player, card);
    int count = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& creature = global_card_instances[p][c];
            if (!(card_instance_type(creature) & CARD_TYPE_CREATURE)) continue;
            // A single bit shared with the source's protection mask is enough to leave the
            // creature out.
            if (static_cast<int>(creature.abilities) & protections) continue;
            pairs[count].player = p;
            pairs[count].card = c;
            ++count;
        }
    return count;
}

int count_permanents_by_internal_card_id(int, int internal_card_id, int which)
{
    if (which != 0 && which != 1 && which != -1) return 0;
    int count = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        if (which != -1 && which != p) continue;
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c) && global_card_instances[p][c].internal_card_id == internal_card_id) ++count;
    }
    return count;
}

int card_graveyard_value(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return 0;
    const CardData& row = global_cards_data[internal_card_id];
    // Coloured 2 and generic 3 give 3*2 + 2*3 = 12; coloured 1 with X gives 3 + 2 = 5.
    return 3 * row.colored_cost + 2 * cost_magnitude(row.generic_cost);
}

int card_library_score(int internal_card_id, int lands_in_play)
{
    if (!card_valid_row(internal_card_id)) return -99;
    const CardData& row = global_cards_data[internal_card_id];
    // Coloured cost weighs double here, so v is not the mana value: generic 3 and coloured 1 give
    // 5, which scores 5 with five lands and -5 with four, before rarity is added.
    const int v = cost_magnitude(row.generic_cost) + 2 * row.colored_cost;
    int base;
    if (v == 0)
        base = 99;
    else
        base = lands_in_play >= v ? v : -v;
    return base + 2 * GetCardRarity(internal_card_id);
}

int find_highest_value_graveyard_card_by_type(int player, int type_mask)
{
    if (player != 0 && player != 1) return -1;
    // Starting at 0 with a strict comparison shuts out cards worth 0 and keeps the earliest of
    // equals.
    int best = 0;
    int result = -1;
    for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[player][i] != -1; ++i) {
        const int row = global_graveyard_slots[player][i];
        if (!card_valid_row(row)) continue;
        if (type_mask != -1 && !(global_cards_data[row].type & type_mask)) continue;
        const int value = card_graveyard_value(row);
        if (value > best) {
            best = value;
            result = i;
        }
    }
    return result;
}

int find_highest_value_library_card_by_type(int land_player, int library_player, int type_mask)
{
    if (library_player != 0 && library_player != 1) return -1;
    // A land_player other than 0 or 1 counts as having no lands, so a card with a cost then scores
    // as uncastable.
    const int lands = land_player == 0 || land_player == 1 ? g_basiclandtypes_controlled[land_player][COLOR_ANY] : 0;
    int best = -99;
    int result = -1;
    for (int i = 0; i < DUEL_ZONE_ENTRIES && global_library[library_player][i] != -1; ++i) {
        const int row = global_library[library_player][i];
        if (!card_valid_row(row)) continue;
        if (type_mask != -1 && !(global_cards_data[row].type & type_mask)) continue;
        const int score = card_library_score(row, lands);
        if (score > best) {
            best = score;
            result = i;
        }
    }
    return result;
}
