/*
 * Keeps the duel's shared bookkeeping: random draws, the age order of cards, draws from the
 * initial deck lists, and the pass that works out what each card can do now. The timestamp list
 * and the cards point at each other, and event walks register their cursors here so that removing
 * an entry cannot make them skip a card. A reassessment counts mana, refreshes identities, land
 * colours and abilities, and outside a simulation scans each card for its available action and
 * notifies the screen. Nearly everything passes through globals, so the order of these steps
 * matters.
 */
#include "duel/duel_support.h"

#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "win32/rng.h"

// The two arrays are parallel and an entry's index is its age, lower being older. Used entries
// form an unbroken run from 0, because stamping takes the first free entry and removal closes the
// gap. A player of -1 marks a free entry.
int TENTATIVE_timestamp_player[DUEL_TIMESTAMP_ENTRIES];
int TENTATIVE_timestamp_card[DUEL_TIMESTAMP_ENTRIES];
int g_ai_random_table[100];
// Holds the last shared draw. The active player's call writes it and the other player's call reads
// it, so the writing call has to come first.
NetworkResultPacket g_network_result_packet = {0, 0};
// Parallel arrays indexed by g_recorded_action_count plus an offset. An empty target is -1 and an
// empty code is 99.
int g_recorded_action_targets[RECORDED_ACTION_ENTRIES];
int g_recorded_action_codes[RECORDED_ACTION_ENTRIES];
int g_attack_action_available = 0;

namespace {

// Cursors of the walks under way (walks nest when a behaviour dispatches from inside an event).
constexpr int WALK_CURSORS = 256;
// These point at the walkers' own variables, not at copies, so remove_timestamp_entry can move a
// walk that is under way. Each variable must outlive its registration.
int* g_walk_cursors[WALK_CURSORS];
int g_walk_cursor_count = 0;

// Fills the lists during static initialisation. Left at zero, each timestamp entry would read as
// player 0, card 0, and the list would look full.
struct TimestampListInit {
    TimestampListInit()
    {
        for (int i = 0; i < DUEL_TIMESTAMP_ENTRIES; ++i) {
            TENTATIVE_timestamp_player[i] = -1;
            TENTATIVE_timestamp_card[i] = -1;
        }
        for (int i = 0; i < RECORDED_ACTION_ENTRIES; ++i) {
            g_recorded_action_targets[i] = -1;
            g_recorded_action_codes[i] = 99;
        }
    }
} g_timestamp_list_init;

// An entry counts only while its card's timestamp_index points back at it. A card stamped again,
// or a slot emptied or reused under another timestamp, leaves its old entry stale. A free entry
// also answers true, so callers must test for -1 first.
bool entry_is_stale(int entry)
{
    const int player = TENTATIVE_timestamp_player[entry];
    const int card = TENTATIVE_timestamp_card[entry];
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return true;
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id == -1 || instance.timestamp_index != entry;
}

// Closes the gap by moving each later entry down one place. With entry 3 removed, the card at 4
// moves to 3 and its timestamp_index follows, while a walk standing at 3 is set back to 2 so that
// its next step lands on 3 again. The removed card's own timestamp_index is not touched.
void remove_timestamp_entry(int entry)
{
    for (int j = entry; j < DUEL_TIMESTAMP_ENTRIES - 1; ++j) {
        const int player = TENTATIVE_timestamp_player[j + 1];
        const int card = TENTATIVE_timestamp_card[j + 1];
        TENTATIVE_timestamp_player[j] = player;
        TENTATIVE_timestamp_card[j] = card;
        // Only a card that still points at the moved entry is renumbered. For a stale entry the
        // card may already own another place, which must not be overwritten.
        if (player >= 0 && player < DUEL_PLAYERS && card >= 0 && card < DUEL_INSTANCE_SLOTS &&
            global_card_instances[player][card].timestamp_index == j + 1)
            global_card_instances[player][card].timestamp_index = j;
    }
    TENTATIVE_timestamp_player[DUEL_TIMESTAMP_ENTRIES - 1] = -1;
    TENTATIVE_timestamp_card[DUEL_TIMESTAMP_ENTRIES - 1] = -1;
    // A walk at or past the removed entry now finds its next card one place lower.
    for (int k = 0; k < g_walk_cursor_count; ++k)
        if (*g_walk_cursors[k] >= entry) --*g_walk_cursors[k];
}

int first_free_timestamp()
{
    for (int i = 0; i < DUEL_TIMESTAMP_ENTRIES; ++i)
        if (TENTATIVE_timestamp_player[i] == -1) return i;
    return -1;
}

// Does no range check: the caller must have ruled out an empty slot, whose id of -1 would index
// before the table.
inline const CardData& row_of(const CardInstance& instance)
{
    return global_cards_data[instance.internal_card_id];
}

}  // namespace

// ---- random numbers ---------------------------------------------------------------------------------------------

int internal_rand(int n)
{
    // A range below 2 has one possible result, so no number is drawn and the generator does not
    // advance. This also keeps the modulo from dividing by zero.
    if (n < 2) return 0;
    return valdrenne_rand() % n;
}

// The active player draws and publishes the value; for the other player n is ignored and the
// published value comes back unchanged.
int network_random(int player, int n)
{
    if (player == g_active_player) {
        const int value = n < 2 ? 0 : valdrenne_rand() % n;
        g_network_result_packet.code = 24;
        g_network_result_packet.value = value;
        return value;
    }
    return g_network_result_packet.value;
}

int network_random_boolean(int player)
{
    if (player == g_active_player) {
        const int r = valdrenne_rand();
        g_network_result_packet.code = 24;
        g_network_result_packet.value = 1 - r % 2;
        return r % 2;
    }
    return g_network_result_packet.value;
}

// Takes one number per entry from the same generator as the other draws, so a refill shifts the
// results that follow it.
void refill_ai_random_table()
{
    for (int& value : g_ai_random_table) value = valdrenne_rand();
}

// ---- timestamps -------------------------------------------------------------------------------------------------

int TENTATIVE_set_timestamps(int player, int card)
{
    // Stamping a card that already has an entry gives it a newer place, and its old entry turns
    // stale. Answers the entry, or -1 for a bad slot or a list full of live entries, in which case
    // the card keeps its former timestamp_index.
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return -1;
    int entry = first_free_timestamp();
    // Stale entries are left in place until the list is full. Compaction renumbers cards, so an
    // entry number kept elsewhere may no longer be right afterwards.
    if (entry == -1) {
        compact_timestamp_slots();
        entry = first_free_timestamp();
        if (entry == -1) return -1;
    }
    TENTATIVE_timestamp_player[entry] = player;
    TENTATIVE_timestamp_card[entry] = card;
    global_card_instances[player][card].timestamp_index = entry;
    return entry;
}

// False does not prove that the first card is younger: it is also the answer for an empty slot, a
// card without a timestamp, or a card compared with itself.
bool duel_card_predates(int player, int card, int than_player, int than_card)
{
    if (!duel_valid_card(player, card) || !duel_valid_card(than_player, than_card)) return false;
    const CardInstance& instance = global_card_instances[player][card];
    const CardInstance& than = global_card_instances[than_player][than_card];
    if (instance.internal_card_id == -1 || than.internal_card_id == -1) return false;
    if (instance.timestamp_index < 0 || than.timestamp_index < 0) return false;
    return instance.timestamp_index < than.timestamp_index;
}

// Clears the list only. The cards keep their old timestamp_index, and registered walk cursors are
// not moved.
void reset_timestamp_players()
{
    for (int i = 0; i < DUEL_TIMESTAMP_ENTRIES; ++i) {
        TENTATIVE_timestamp_player[i] = -1;
        TENTATIVE_timestamp_card[i] = -1;
    }
}

void compact_timestamp_slots()
{
    // Removal pulls the next entry into the same place, so that place is tested again before
    // moving on: with 2 and 3 both stale, entry 2 is removed twice. The test for -1 ends the inner
    // loop at the free tail, which would otherwise count as stale for ever.
    for (int i = 0; i < DUEL_TIMESTAMP_ENTRIES; ++i) {
        if (TENTATIVE_timestamp_player[i] == -1) break;
        while (TENTATIVE_timestamp_player[i] != -1 && entry_is_stale(i)) remove_timestamp_entry(i);
    }
}

// Registers the walker's cursor until timestamp_walk_end is called with the same pointer.
void timestamp_walk_begin(int* cursor)
{
    DUEL_ASSERT(g_walk_cursor_count < WALK_CURSORS, "event walks nest too deeply");
    g_walk_cursors[g_walk_cursor_count++] = cursor;
}

void timestamp_walk_end(int* cursor)
{
    // Walks end in the reverse order of their start, except when an exit leaves through several at once.
    for (int k = g_walk_cursor_count - 1; k >= 0; --k) {
        // Cutting the list here also drops the walks begun after this one: with A, B and C
        // registered, ending A leaves none. A cursor that is not registered changes nothing.
        if (g_walk_cursors[k] == cursor) {
            g_walk_cursor_count = k;
            return;
        }
    }
}

// ---- deck lists -------------------------------------------------------------------------------------------------

int DrawRandomCardFromInitialLibrary(int list)
{
    // Each pair is a card id and its remaining copies, and a card's chance is proportional to its
    // copies. Answers a card table row, not the card id, or -1 when the list is bad or empty or no
    // row has the id.
    if (list < 0 || list >= DUEL_PLAYERS) return -1;
    int32_t (*pairs)[2] = g_initial_library[list];
    int sum = 0;
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i)
        if (pairs[i][0] != -1 && pairs[i][1] > 0) sum += pairs[i][1];
    if (sum == 0) return -1;
    // Subtracts counts until r goes below zero. With copies 3, 1 and 2 the sum is 6; an r of 4
    // becomes 1, then 0, then -2, so the third pair is chosen.
    int r = internal_rand(sum);
    int chosen = -1;
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        if (pairs[i][0] == -1 || pairs[i][1] <= 0) continue;
        r -= pairs[i][1];
        if (r < 0) {
            chosen = i;
            break;
        }
    }
    if (chosen == -1) return -1;
    // A simulated draw leaves the copies alone, so a search does not use up the real list.
    if (!duel_in_simulation()) --pairs[chosen][1];
    const int card_id = pairs[chosen][0];
    // The search covers the loaded card count when that fits the table, otherwise the fixed rows.
    // The lowest matching row wins.
    const int fixed_rows = g_card_count > 0 && g_card_count <= CARD_TABLE_ROWS ? g_card_count : CARD_FIXED_ROWS;
    for (int row = 0; row < fixed_rows; ++row)
        if (global_cards_data[row].card_id == card_id) return row;
    return -1;
}

// ---- re-evaluation ----------------------------------------------------------------------------------------------

void TENTATIVE_reassess_all_cards(int, int)
{
    count_mana();
    // Cleared here because the scan below only ever raises it. During a response selection or a
    // trigger the earlier value is kept.
    if (!g_response_selection_in_progress && g_trigger_condition == -1) g_attack_action_available = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id != -1 && (row_of(instance).type & CARD_TYPE_CREATURE))
                C_get_abilities(p, c, EVENT_IDENTITY, -1);
        }
    C_count_colors_of_lands_in_play();
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            // Each slot is read again between events, because a card's behaviour can empty it. A
            // non-creature with the survival flag gets the abilities event but no power or
            // toughness.
            const CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == -1) continue;
            const bool creature = (row_of(instance).type & CARD_TYPE_CREATURE) != 0;
            if (!creature && !(instance.flags & FLAG_SURVIVES_ZERO_TOUGHNESS)) continue;
            C_get_abilities(p, c, EVENT_ABILITIES, -1);
            if (creature && global_card_instances[p][c].internal_card_id != -1) {
                C_get_abilities(p, c, EVENT_POWER, -1);
                if (global_card_instances[p][c].internal_card_id != -1) C_get_abilities(p, c, EVENT_TOUGHNESS, -1);
            }
        }
    // A simulation needs only the recomputed values; available actions and the screen belong to
    // the real duel.
    if (duel_in_simulation()) return;
    g_activation_event_flags = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (global_card_instances[p][c].internal_card_id != -1)
                global_card_instances[p][c].available_actions = get_available_card_action(p, c);
    if (g_duel_active) duel_screen()->notify_duel_state_changed(0xffff);
}

namespace {

// The cases run in order and the first that returns decides, so moving one changes the results of
// those after it. Besides answering, the scan raises global flags that outlive the call.
int scan_available_action(int player, int card)
{
    const bool in_play = is_in_play(player, card) != 0;
    const bool trigger_running = g_trigger_condition != -1;
    const int turn = g_current_player;

    // 1. A creature that must attack and has not yet been declared.
    {
        const CardInstance& instance = global_card_instances[player][card];
        if (in_play && player == turn && g_current_phase == 21 && (instance.state & STATE_MUST_ATTACK) &&
            !(instance.state & STATE_ATTACKING) && can_attack(player, card))
            return ACTION_ATTENTION;
    }
    // 2. A trigger is offered.
    if (in_play && trigger_running) {
        if (g_trigger_condition == global_card_instances[player][card].pending_trigger_code)
            return player == g_current_turn ? ACTION_ATTENTION : ACTION_NOTHING;
        // Answers above 2 count as 2. An answer of 1 raises dispatch bit 2 and an answer of 2
        // raises bit 4, and each card that wants to act adds one to the counter.
        int answer = dispatch_card_trigger_event(player, card, EVENT_WANTS_TO_ACT, player);
        if (answer <= 0) return ACTION_NOTHING;
        if (answer > 2) answer = 2;
        g_activation_dispatch_flags |= 1 << answer;
        ++g_duel_state_current_card;
        return answer;
    }
    // 3. During a trigger only one card may be cast from the hand.
    if (!in_play && trigger_running) {
        if (!duel_row_behaviour_is(global_card_instances[player][card].internal_card_id, "card_206"))
            return ACTION_NOTHING;
    }
    // 4. The untap step asks the cards themselves.
    if (in_play && g_current_phase == 1 && !trigger_running) {
        // The event is dispatched with this card as the affected one, and the push and pop bracket
        // that change for any dispatch already running. Unlike a trigger's answer, this one is
        // returned without a cap.
        push_affected_card_stack();
        g_event_result = 0;
        g_affected_card_controller = player;
        g_affected_card = card;
        C_dispatch_event_raw(EVENT_WANTS_TO_ACT);
        const int answer = g_event_result;
        pop_affected_card_stack();
        return answer;
    }
    // 5. The computer's cards: only what the engine itself must attend to.
    if (player == g_other_player) {
        const CardInstance& instance = global_card_instances[player][card];
        if ((g_current_action_event_code == 4 && (instance.cost_flags & COST_UPKEEP_DUE)) ||
            (g_current_action_event_code == 10 &&
             instance.internal_card_id == g_draw_card_placeholder_internal_card_id)) {
            g_activation_event_flags |= 3;
            g_activation_dispatch_flags |= 4;
            return ACTION_ATTENTION;
        }
        return ACTION_NOTHING;
    }
    // 6. The human's creatures during a combat declaration.
    if ((g_current_phase == 21 || g_current_phase == 23) && !g_response_selection_in_progress && in_play) {
        const CardInstance& instance = global_card_instances[player][card];
        // The state bits let a permanent whose row is not a creature attack or block. A card that
        // can do neither falls through, so its activated abilities are still considered below.
        const bool creature_like = (row_of(instance).type & CARD_TYPE_CREATURE) ||
                                   (instance.state & (STATE_MAY_ATTACK | STATE_MAY_BLOCK));
        if (!(instance.state & STATE_TAPPED) && creature_like) {
            if (player == turn && !(instance.state & STATE_SUMMONING_SICK) && can_attack(player, card))
                return ACTION_ATTACK;
            if (player != turn && g_attacking_creature_count != 0 &&
                !(global_card_instances[player][card].state & STATE_BLOCKING))
                return ACTION_BLOCK;
        }
    }
    // 7. The human's cards in hand.
    {
        const CardInstance& instance = global_card_instances[player][card];
        const CardData& row = row_of(instance);
        if (!in_play && !(instance.state & (STATE_ON_STACK | STATE_CAST | STATE_IN_PLAY))) {
            if (g_response_selection_in_progress && !(row.type & g_response_card_type_mask)) return ACTION_NOTHING;
            if (row.type & CARD_TYPE_LAND) {
                if (player == turn && !(g_land_can_be_played & TURN_LAND_PLAYED) &&
                    (g_current_phase == 20 || g_current_phase == 30))
                    return ACTION_CAST;
                return ACTION_NOTHING;
            }
            const bool fast = (row.type & (CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT)) != 0;
            // On the player's own turn, phases 20 and 30 admit any card type, and a response
            // selection admits fast cards at other times too. On the opponent's turn only a fast
            // card during a response selection passes.
            const bool timing = player == turn
                                    ? ((g_response_selection_in_progress && fast) || g_current_phase == 20 ||
                                       g_current_phase == 30)
                                    : (g_response_selection_in_progress && fast);
            if (!timing) return ACTION_NOTHING;
            if (!can_pay_card_mana_cost(player, player, card)) return ACTION_NOTHING;
            if ((g_land_can_be_played & TURN_PREVENTION_WINDOW) && !(row.flags & 0x3004)) return ACTION_NOTHING;
            // Creatures and artifacts need no further permission once timing and mana allow them;
            // other cards are asked and must answer non-zero.
            if ((row.type & (CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT)) ||
                dispatch_event_to_single_card(player, card, EVENT_CAN_CAST, 1 - player, -1) != 0)
                return ACTION_CAST;
            return ACTION_NOTHING;
        }
    }
    if (!in_play) return ACTION_NOTHING;
    // 8. The human's cards in play.
    const CardInstance& instance = global_card_instances[player][card];
    const CardData& row = row_of(instance);
    if (g_current_action_event_code == 4 && (instance.cost_flags & COST_UPKEEP_DUE)) {
        g_activation_event_flags |= 3;
        g_activation_dispatch_flags |= 4;
        return ACTION_ATTENTION;
    }
    if (g_current_action_event_code == 4 && (instance.cost_flags & COST_UNTAP_DUE) &&
        !(instance.cost_flags & (COST_UPKEEP_ON_STACK | COST_UNTAP_PAID)) && can_pay_untap_cost(player, card))
        return ACTION_ACTIVATE;
    const bool creature = (row.type & CARD_TYPE_CREATURE) != 0;
    const bool sick = (instance.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2)) != 0;
    // A side effect only: it records that some creature could attack, then the scan goes on to
    // find this card's own action.
    if (creature && !(instance.state & STATE_TAPPED) && player == turn && !g_response_selection_in_progress &&
        g_current_phase <= 26 && !sick && can_attack(player, card))
        g_attack_action_available = 1;
    // The slot is checked and its row fetched again, since the calls above may have emptied it or
    // changed its card id.
    const CardInstance& current = global_card_instances[player][card];
    if (current.internal_card_id == -1) return ACTION_NOTHING;
    const CardData& current_row = row_of(current);
    // A creature's mana ability must wait out summoning sickness; other mana sources only have to
    // be untapped.
    const bool tap_ability = !(current.state & STATE_TAPPED) && (current_row.flags & CARD_FLAG_MANA_SOURCE) &&
                             !((current_row.type & CARD_TYPE_CREATURE) &&
                               (current.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2)));
    const bool instant_ability =
        (current_row.flags & ROW_FLAG_ACTIVATED_INSTANT) && (g_response_card_type_mask & CARD_TYPE_INSTANT);
    const bool interrupt_ability =
        (current_row.flags & ROW_FLAG_ACTIVATED_INTERRUPT) && (g_response_card_type_mask & CARD_TYPE_INTERRUPT);
    const bool window_open = !(g_land_can_be_played & TURN_PREVENTION_WINDOW) || (current_row.flags & 0x5004);
    if ((tap_ability || instant_ability || interrupt_ability) && window_open && !(current.state & STATE_ON_STACK)) {
        // Bit 2 is cleared first, so that finding it set after the dispatch is this card's doing.
        // It turns the answer from an activation into a call for attention.
        g_activation_event_flags &= ~2;
        if (dispatch_event_to_single_card(player, card, EVENT_CAN_ACTIVATE, 1 - player, -1) != 0) {
            if (g_activation_event_flags & 2) {
                g_activation_dispatch_flags |= 4;
                return ACTION_ATTENTION;
            }
            g_activation_dispatch_flags |= 2;
            return ACTION_ACTIVATE;
        }
    }
    return ACTION_NOTHING;
}

}  // namespace

// The scanned bit is raised before the scan, so behaviours asked along the way can see it, and it
// stays only when an action was found. The slot is tested again before clearing because the scan
// itself may have emptied it.
int get_available_card_action(int player, int card)
{
    if (!duel_valid_card(player, card) || global_card_instances[player][card].internal_card_id == -1)
        return ACTION_NOTHING;
    global_card_instances[player][card].state |= STATE_ACTION_SCANNED;
    g_activation_scan_flags = 1;
    const int result = scan_available_action(player, card);
    g_activation_scan_flags = 0;
    if (result == ACTION_NOTHING && global_card_instances[player][card].internal_card_id != -1)
        global_card_instances[player][card].state &= ~STATE_ACTION_SCANNED;
    return result;
}

// Rates the card from its table row, not from its current power and toughness in play. A 3/3 with
// a subtype gives (2*3+2)*(3+1)/2 = 16, trample makes that 24, and first strike as well makes it
// 36. Without a subtype power is ignored and the same card starts at 4.
int calculate_attack_rating(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    if (instance.internal_card_id < 0 || instance.internal_card_id >= CARD_TABLE_ROWS) return 0;
    const CardData& row = global_cards_data[instance.internal_card_id];
    const int p = row.power & ~CARD_VARIABLE_VALUE;
    const int t = row.toughness & ~CARD_VARIABLE_VALUE;
    int r = ((row.subtype != 0 ? 2 * p + 2 : 2) * (t + 1)) >> 1;
    // Taken off before the multipliers, so it grows with them. Each step also rounds down, which
    // makes their order matter: 15 with trample is 22, not 22.5.
    if (player == g_current_player && (instance.state & STATE_TAPPED)) r -= 1;
    if (row.abilities & ABILITY_TRAMPLE) r = r * 3 / 2;
    if (row.abilities & ABILITY_FIRST_STRIKE) r = r * 3 / 2;
    if (row.flags & (ROW_FLAG_ACTIVATED_INSTANT | ROW_FLAG_ACTIVATED_INTERRUPT)) r = r * 3 / 2;
    if (row.abilities & ABILITY_BANDING) r = r * (t + 1) / 2;
    if (row.abilities & ABILITY_REGENERATION) r = r * 3 / 2;
    // The weight is in eighths, so 8 leaves the rating as it is. Player 0 uses weight 2 and player
    // 1 weight 3.
    return r * g_ai_combat_value_weights[player + 2] / 8;
}

// ---- recorded actions -------------------------------------------------------------------------------------------

void load_recorded_action_target(int offset)
{
    // During a simulation the previously loaded target stays as it is; otherwise an index outside
    // the list loads -1.
    if (duel_in_simulation()) return;
    const int index = g_recorded_action_count + offset;
    const int value = index >= 0 && index < RECORDED_ACTION_ENTRIES ? g_recorded_action_targets[index] : -1;
    // The test for -1 comes before the mask, which would turn it into 4095. Other values keep
    // their low 12 bits, so 0x1005 loads as 5.
    g_ai_recorded_action = value == -1 ? -1 : (value & 0xfff);
}

void load_recorded_action_code(int offset)
{
    if (duel_in_simulation()) return;
    // Without a kept line in play the codes are an earlier line's: none of them is this action's.
    if (!g_ai_action_replay_available) {
        g_loaded_recorded_action_code = 0;
        return;
    }
    const int index = g_recorded_action_count + offset;
    const int value = index >= 0 && index < RECORDED_ACTION_ENTRIES ? g_recorded_action_codes[index] : 99;
    // The empty mark 99, also used for an index out of range, is loaded as 0, so a reader cannot
    // tell an empty entry from a recorded 0.
    g_loaded_recorded_action_code = value == 99 ? 0 : value;
}

int get_recorded_action_count()
{
    return g_recorded_action_count;
}

void rewind_recorded_action()
{
    // Stops at 0, so rewinding at the start of the list has no effect.
    if (g_recorded_action_count > 0) --g_recorded_action_count;
}

int get_sleighted_color_test(int, int, int color_test)
{
    return color_test;
}
