/*
 * Turns requests for damage into Damage cards and later settles them in one step. damage_creature
 * fills the card and sets TURN_DAMAGE_PENDING in g_land_can_be_played; process_damage_prevention
 * starts only when that bit is set, and clears it. The step then broadcasts events to the untapped
 * Damage cards, destroys the tapped ones and checks creatures for lethal damage. The query
 * functions scan the same instance table, so their answers change as Damage cards come and go.
 */
#include "duel/duel_ai.h"
#include "duel/duel_damage.h"

#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"
#include "win32/clock.h"

int32_t g_damage_accumulators[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS][DUEL_PLAYERS][4];
uint64_t g_duel_tick_base = 0;
int g_duel_tick_adjustment = 0;

// 2 players * 151 slots * 2 damaged players * 4 values * 4 bytes = 9664, so a change to any
// dimension stops the build instead of changing the saved size.
static_assert(sizeof(g_damage_accumulators) == 9664, "save item size");

namespace {

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// The test for a positive id matters: with the id at -1, every empty slot would pass as a Damage
// card.
bool is_damage_card(int player, int card)
{
    return g_damage_card_internal_card_id > 0 &&
           global_card_instances[player][card].internal_card_id == g_damage_card_internal_card_id;
}

// Tapped marks a Damage card as done: it gets no further announcement, and the damage step
// destroys it.
bool is_pending_damage_card(int player, int card)
{
    return is_damage_card(player, card) && is_in_play(player, card) &&
           !(global_card_instances[player][card].state & STATE_TAPPED);
}

// Broadcasts an event about each pending Damage card, player 0's first, in slot order.
void announce_pending_damage(int event)
{
    // The count is read again on each turn of the loop, so a Damage card that a handler adds in a
    // later slot is reached in the same broadcast.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_pending_damage_card(p, c)) dispatch_event(p, c, event);
}

}  // namespace

int damage_creature(int target_player, int target_card, int amount, int source_player, int source_card)
{
    if (amount < 1 || target_player == -1 || source_player == -1 || g_damage_card_internal_card_id <= 0) return -1;
    if (target_player < 0 || target_player >= DUEL_PLAYERS || source_player < 0 || source_player >= DUEL_PLAYERS)
        return -1;
    // Damage to a player is held by that player, damage to a card by the source's player. Player 0
    // hitting player 1 directly uses a slot of player 1; hitting player 1's card 7 uses a slot of
    // player 0. The returned slot does not tell which, so callers must work out the holder by the
    // same rule.
    const int holder = target_card == -1 ? target_player : source_player;
    const int slot = allocate_card_instance(holder, g_damage_card_internal_card_id);
    if (slot == -1) return -1;
    CardInstance& damage = global_card_instances[holder][slot];
    damage.state |= STATE_IN_PLAY;
    damage.attached_to_player = static_cast<uint8_t>(target_player);
    damage.attached_to_card = target_card;
    damage.amount = amount;
    damage.source_player = static_cast<uint8_t>(source_player);
    damage.source_card = source_card;
    // Without a usable source no colour, type or combat flag is copied, and the card gets a fixed
    // display id.
    if (source_card == -1 || !duel_valid_card(source_player, source_card)) {
        damage.display_id = 239;
    } else {
        const CardInstance& source = global_card_instances[source_player][source_card];
        int row = source.internal_card_id;
        // An empty slot or a stack proxy does not describe the real card, so the base row supplies
        // its type and card id.
        if (row == -1 || row == g_stack_proxy_internal_card_id) row = source.base_internal_card_id;
        if (valid_row(row)) {
            const CardData& data = global_cards_data[row];
            // Artifact sources get the extra bit 0x40 on top of their colours: colour 0x02 becomes
            // 0x42.
            damage.color = static_cast<uint8_t>(source.color | ((data.type & CARD_TYPE_ARTIFACT) ? 0x40 : 0));
            damage.scratch2 = data.type;
            // The combat flags depend on the source attacking as well as on the phase, so damage
            // from other cards in these phases stays unflagged.
            if (source.state & STATE_ATTACKING) {
                if (g_current_phase == 25) damage.flags |= FLAG_FIRST_STRIKE_DAMAGE;
                if (g_current_phase == 26) damage.flags |= FLAG_COMBAT_DAMAGE;
            }
            // For these display cards the source already carries the display id to show, so it is
            // copied as it is.
            if (data.card_id == g_effect_display_internal_card_id ||
                data.card_id == g_legacy_display_internal_card_id ||
                data.card_id == g_multiblock_display_internal_card_id) {
                damage.display_id = source.display_id;
            } else {
                const int pic = duel_screen()->get_card_display_pic_num(data.card_id, source_player, source_card);
                // Picture number in the high 16 bits, card id in the low 16: picture 2 of card 300
                // gives 131372.
                damage.display_id =
                    (static_cast<uint32_t>(pic) << 16) | (static_cast<uint32_t>(data.card_id) & 0xffffu);
            }
        }
    }
    g_land_can_be_played |= TURN_DAMAGE_PENDING;
    return slot;
}

int damage_player(int target_player, int amount, int source_player, int source_card)
{
    return damage_creature(target_player, -1, amount, source_player, source_card);
}

// Counts a Damage card whether or not it is tapped or in play, until its slot no longer holds that
// row. A card of -1 asks about damage aimed at the player.
int has_pending_damage(int player, int card)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& damage = global_card_instances[p][c];
            if (is_damage_card(p, c) && damage.attached_to_player == static_cast<uint8_t>(player) &&
                damage.attached_to_card == card)
                return 1;
        }
    return 0;
}

int has_effect_source_type(int player, int card, int type_mask)
{
    if (player == -1 || type_mask == 0) return 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& damage = global_card_instances[p][c];
            // Damage reduced to 0 no longer counts as having a source, although its card may still
            // be in play.
            if (!is_damage_card(p, c) || !is_in_play(p, c) || damage.amount == 0) continue;
            if (damage.attached_to_player != static_cast<uint8_t>(player) || damage.attached_to_card != card) continue;
            int source_player = damage.source_player;
            int source_card = damage.source_card;
            if (!duel_valid_card(source_player, source_card)) continue;
            const CardInstance* source = &global_card_instances[source_player][source_card];
            const int first_row =
                source->internal_card_id != -1 ? source->internal_card_id : source->base_internal_card_id;
            // A legacy effect as source is replaced by the card it came from. Only one such link
            // is followed.
            if (valid_row(first_row) && global_cards_data[first_row].card_id == g_legacy_display_internal_card_id) {
                source_player = source->source_player;
                source_card = source->source_card;
                if (!duel_valid_card(source_player, source_card)) continue;
                source = &global_card_instances[source_player][source_card];
            }
            const int row = source->internal_card_id != -1 ? source->internal_card_id : source->base_internal_card_id;
            if (valid_row(row) && (global_cards_data[row].type & type_mask)) return 1;
        }
    return 0;
}

void process_damage_prevention()
{
    if (!(g_land_can_be_played & TURN_DAMAGE_PENDING)) return;
    // The pending bit goes before any event is sent, so damage created during the step sets it
    // again and is still marked when the step returns.
    g_land_can_be_played = (g_land_can_be_played & ~TURN_DAMAGE_PENDING) | TURN_PREVENTION_WINDOW;
    TENTATIVE_reassess_all_cards(0, 255);
    announce_pending_damage(EVENT_DAMAGE_PENDING);

    bool searching = false;
    for (;;) {
        // The search is the computer's trial of prevention choices. It is left out in simulations,
        // under network flag 2 and while an action replay is available; otherwise a failed start
        // is tried again on the next pass.
        if (!searching && !duel_in_simulation() && !(g_duel_network_flags & 2) && !g_ai_action_replay_available)
            searching = ai_damage_prevention_search_begin() != 0;
        if (searching) ai_damage_prevention_trial_begin();
        const int responded = allow_response(-2, -1, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CHECKFEPHASE", 0),
                                             EVENT_PREVENTION_WINDOW);
        // Any response reopens the window, so damage is dealt only after a pass in which nobody
        // responded.
        if (responded != 0) {
            if (searching) ai_damage_prevention_trial_restarted();
            continue;
        }
        C_dispatch_event_raw(EVENT_PREVENTION_CLOSED);
        if (g_battlefield_extra_ability_flags & BATTLEFIELD_PREVENTION_END_TRIGGER)
            dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_PREVENTION_ENDS,
                                                                   duel_trigger_name_text(TRIGGER_PREVENTION_ENDS), 0);
        announce_pending_damage(EVENT_DEAL_DAMAGE);
        dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_DAMAGE_DEALT,
                                                               duel_trigger_name_text(TRIGGER_DAMAGE_DEALT), 0);
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                if (!is_damage_card(p, c) || !is_in_play(p, c)) continue;
                // Tapped Damage cards have finished and are removed. One still untapped keeps the
                // pending bit set, so the next call takes it up.
                if (global_card_instances[p][c].state & STATE_TAPPED)
                    kill_card(p, c, KILL_DESTROY);
                else
                    g_land_can_be_played |= TURN_DAMAGE_PENDING;
            }
        // Lethal damage is judged after the whole deal broadcast and its trigger, on the totals
        // rather than after each Damage card.
        kill_creatures_with_lethal_damage();
        g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
        // A non-zero answer asks for another trial, so the window bit cleared just above must be
        // set again before looping.
        if (searching && ai_damage_prevention_trial_end()) {
            g_land_can_be_played |= TURN_PREVENTION_WINDOW;
            continue;
        }
        if (searching) ai_damage_prevention_search_end();
        return;
    }
}

void kill_creatures_with_lethal_damage()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            if (!(global_cards_data[global_card_instances[p][c].internal_card_id].type & CARD_TYPE_CREATURE)) continue;
            const int toughness = C_get_abilities(p, c, EVENT_TOUGHNESS, -1);
            const CardInstance& creature = global_card_instances[p][c];
            // Asking for the toughness can run card code that empties the slot, hence the second
            // look at the id. Toughness 3 with 3 damage dies, with 2 damage it lives; toughness 0
            // dies without any damage.
            if (creature.internal_card_id == -1 || toughness > creature.damage) continue;
            if (!duel_in_simulation()) duel_screen()->play_sound_effect(25);
            kill_card(p, c, KILL_RULE);
        }
}

int get_duel_time_units()
{
    // Signed 64-bit arithmetic lets a clock behind the base give a negative time instead of a huge
    // one. Clock 2200, base 1000 and adjustment 100 leave 1100 ms, which is 20 units.
    const int64_t elapsed = static_cast<int64_t>(valdrenne_clock_ms()) - static_cast<int64_t>(g_duel_tick_base) -
                            g_duel_tick_adjustment;
    return static_cast<int>(elapsed / 55);
}

int get_duel_time_units_if_available()
{
    return get_duel_time_units();
}

// The upper bound is applied last, so it wins when low is greater than high: 5 with low 10 and
// high 3 gives 3.
int ClampIntToRange(int value, int low, int high)
{
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}
