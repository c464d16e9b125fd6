/*
 * Puts a card straight into play by sending it the casting and resolving events itself, and counts
 * the auras whose cost keeps a creature from attacking. Both routines work through shared globals:
 * the first updates the duel summary and names the entering card as the trigger cause, the second
 * turns the fizzle flag into a tally in g_event_result. Both return 0 in every case, so the
 * outcome has to be read from that shared state.
 */
#include "cards/shared_card_routines.h"

#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"

namespace {

// The copy creatures: cast, they ask whether there is a creature to copy.
constexpr int COPY_CREATURE_CARD_IDS[] = {39, 263};

}  // namespace

int process_card_enters_play(int player, int card)
{
    if (player == -1 || card == -1 || !duel_valid_card(player, card)) return 0;
    const int row = global_card_instances[player][card].internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS) return 0;
    const uint8_t type = global_cards_data[row].type;
    const int card_id = global_cards_data[row].card_id;
    // A copy creature with nothing to copy is killed here, before the summary counters, type bits
    // and state flags are touched, so it is not counted as having entered play.
    for (int copy_id : COPY_CREATURE_CARD_IDS) {
        if (card_id != copy_id) continue;
        if (dispatch_event_to_single_card(player, card, EVENT_CAN_CAST, 1 - player, -1) == 0) {
            kill_card(player, card, KILL_RULE);
            return 0;
        }
    }
    if (type & CARD_TYPE_CREATURE) ++g_duel_summary[SUMMARY_CREATURES + player];
    if (type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + player];
    if (type & CARD_TYPE_ENCHANTMENT) ++g_duel_summary[SUMMARY_ENCHANTMENTS + player];
    g_card_types_in_play[player] |= type;

    CardInstance& instance = global_card_instances[player][card];
    // STATE_ON_STACK stays set through the cast broadcast and EVENT_RESOLVE, and is cleared before
    // the comes-into-play trigger goes out.
    instance.state |= STATE_IN_PLAY | STATE_ON_STACK | STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
    // The cast broadcast: the card makes its casting choices; a failed choice is the card's to handle at 113.
    dispatch_event(player, card, EVENT_CAST);
    instance.state |= STATE_CAST;
    if (player == 1) instance.state |= STATE_CAST_BY_PLAYER1;
    dispatch_event_to_single_card(player, card, EVENT_RESOLVE, 1 - player, -1);
    instance.state &= ~STATE_ON_STACK;

    g_trigger_cause_controller = player;
    g_trigger_cause = card;
    dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_COMES_INTO_PLAY,
                                                           duel_trigger_name_text(TRIGGER_COMES_INTO_PLAY), 0);
    if (type & CARD_TYPE_LAND) ++g_duel_summary[SUMMARY_LANDS_PLAYED];
    return 0;
}

int check_attached_aura_can_pay_cost(int player, int card, int internal_card_id)
{
    const CardInstance& visited = global_card_instances[player][card];
    if (g_affected_card == -1 || visited.attached_to_card != g_affected_card ||
        static_cast<int>(visited.attached_to_player) != g_affected_card_controller)
        return 0;
    if (internal_card_id < 0 || internal_card_id >= CARD_TABLE_ROWS) return 0;
    // Called directly: the aura sees its creature as the event's subject.
    duel_row_function(internal_card_id)(player, card, EVENT_MAY_ATTACK);
    // A refused cost shows as g_spell_fizzled. Clearing it after counting lets the next aura be
    // judged on its own: two refusing auras leave g_event_result two higher.
    if (g_spell_fizzled == 1) {
        g_event_result += 1;
        g_spell_fizzled = 0;
    }
    return 0;
}
