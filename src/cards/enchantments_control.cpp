/*
 * Puts existing cards into play without a cast, moves permanents between the two sides, and runs
 * the auras that take control. Control auras on one permanent form a chain: source_player and
 * source_card name the link before, 255 ends it, and FLAG_HOLDS_CONTROL marks the link that
 * decides. An aura picks its target on the cast event, attaches and calls gain_control when it
 * resolves, and unwinds through control_aura_leaves on its leave-play trigger. As gain_control
 * gives the permanent a new slot, references must be repointed before the old slot is freed.
 */
#include "cards/enchantments_control.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

// The copy creatures: cast, they ask whether there is a creature to copy.
constexpr int COPY_CREATURE_CARD_IDS[] = {39, 263};
// The rows of the two control auras, by card id.
constexpr int CONTROL_CREATURE_AURA_CARD_ID = 44;
constexpr int CONTROL_ARTIFACT_AURA_CARD_ID = 234;
constexpr int SOUND_CONTROL_CHANGE = 41;

// The special row is compared before the range check, so it counts as a control aura without a
// lookup in the card table. Other rows must be valid before their card id is read.
bool is_control_aura_row(int internal_card_id)
{
    if (internal_card_id == g_control_aura_special_internal_card_id) return true;
    if (!card_valid_row(internal_card_id)) return false;
    const int card_id = global_cards_data[internal_card_id].card_id;
    return card_id == CONTROL_CREATURE_AURA_CARD_ID || card_id == CONTROL_ARTIFACT_AURA_CARD_ID;
}

// Everything of both players that names (player, card) names (new_player, new_card) instead.
void repoint_references(int player, int card, int new_player, int new_card)
{
    // Both sides are walked, because an aura or a stored target on either side may name the moved
    // card. The moved instance itself is visited too.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            repoint_instance(global_card_instances[p][c], player, card, new_player, new_card);
}

// The target description of the control auras, after the chooser and the two sides.
int control_target_available(int player, int card, int type_mask)
{
    // Uses the same filter as control_target_valid and the selection in generic_control_aura.
    // Change the three together, or a target offered at the cast would be refused when the aura
    // resolves.
    return real_target_available(nullptr, 0, player, 2, 2, TARGET_KIND_IN_PLAY, type_mask, 0, 0,
                                 get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
}

int control_target_valid(int player, int card, int type_mask, int target_player, int target_card)
{
    return C_real_validate_target(target_player, target_card, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY, type_mask, 0,
                                  0, get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
}

}  // namespace

// Must run while g_affected_card still names the leaving aura, because rewire_control_aura_source
// finds the links to mend through it.
void control_aura_leaves(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    const int attached_player = self.attached_to_player;
    const int attached_card = self.attached_to_card;
    if (!(self.flags & FLAG_HOLDS_CONTROL)) {
        // A superseded link: the chain closes over it, and control stays where it is.
        dispatch_three_arg_callback_to_cards_in_play(rewire_control_aura_source, -1);
        return;
    }
    // An earlier link takes over. Say player 0's aura A took a creature and player 1's aura B took
    // it back: when B leaves, A gets the flag and the creature moves from side 1 to side 0. If
    // both auras belong to one player, only the flag passes on.
    if (self.source_player != 255) {
        CardInstance* previous = card_instance_at(self.source_player, self.source_card);
        if (previous == nullptr) return;
        previous->flags |= FLAG_HOLDS_CONTROL;
        if (self.source_player != attached_player) gain_control(attached_player, attached_card);
        return;
    }
    // The end of the chain: the permanent goes back to the side it came from.
    const CardInstance& permanent = global_card_instances[attached_player][attached_card];
    // The origin is a state bit, which gain_control copies along with the instance, so it survives
    // several changes of control. The test below moves the permanent only when it stands on the
    // side it did not come from.
    const bool came_from_computer = (permanent.state & STATE_CAST_BY_PLAYER1) != 0;
    if ((came_from_computer && attached_player == g_active_player) ||
        (!came_from_computer && attached_player == g_other_player))
        gain_control(attached_player, attached_card);
}

int process_card_enters_play(int player, int card)
{
    if (player == -1 || card == -1 || !duel_valid_card(player, card)) return 0;
    const int row = global_card_instances[player][card].internal_card_id;
    if (!card_valid_row(row)) return 0;
    // Type and id are read once, before the card hears an event. The tallies, including the land
    // count at the end, therefore follow the row the card entered with.
    const uint8_t type = global_cards_data[row].type;
    const int card_id = global_cards_data[row].card_id;
    for (int copy_id : COPY_CREATURE_CARD_IDS) {
        if (card_id != copy_id) continue;
        // Asked before the tallies and the state bits, so a copy creature that finds nothing is
        // never counted as having entered.
        if (dispatch_event_to_single_card(player, card, EVENT_CAN_CAST, 1 - player, -1) == 0) {
            kill_card(player, card, KILL_RULE);
            return 0;
        }
    }
    // The summary keeps two neighbouring counters for each type, indexed by player. The tests are
    // independent, so an artifact creature raises both the creature and the artifact counter.
    if (type & CARD_TYPE_CREATURE) ++g_duel_summary[SUMMARY_CREATURES + player];
    if (type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + player];
    if (type & CARD_TYPE_ENCHANTMENT) ++g_duel_summary[SUMMARY_ENCHANTMENTS + player];
    g_card_types_in_play[player] |= type;

    CardInstance& instance = global_card_instances[player][card];
    // Set before the broadcast, so that handlers already see the card in play and on the stack.
    // The stack bit goes again once the card has resolved, ahead of the comes-into-play trigger.
    instance.state |= STATE_IN_PLAY | STATE_ON_STACK | STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
    // The cast broadcast: the card makes its casting choices; a failed choice is the card's to handle at 113.
    dispatch_event(player, card, EVENT_CAST);
    instance.state |= STATE_CAST;
    // control_aura_leaves reads this bit later to decide which side the permanent returns to.
    if (player == 1) instance.state |= STATE_CAST_BY_PLAYER1;
    dispatch_event_to_single_card(player, card, EVENT_RESOLVE, 1 - player, -1);
    instance.state &= ~STATE_ON_STACK;

    // The trigger's handlers learn from these two globals which card entered, so they are set
    // before the dispatch.
    g_trigger_cause_controller = player;
    g_trigger_cause = card;
    dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_COMES_INTO_PLAY,
                                                           duel_trigger_name_text(TRIGGER_COMES_INTO_PLAY), 0);
    if (type & CARD_TYPE_LAND) ++g_duel_summary[SUMMARY_LANDS_PLAYED];
    return 0;
}

int gain_control(int player, int card)
{
    if (card_instance_at(player, card) == nullptr) return -1;
    const int other = 1 - player;
    const int timestamp = global_card_instances[player][card].timestamp_index;
    // Serves here only to reserve a slot on the other side; the copy below then overwrites the
    // whole instance.
    const int slot = add_card_to_hand(other, global_card_instances[player][card].internal_card_id);
    if (slot != -1) {
        CardInstance& moved = global_card_instances[other][slot];
        moved = global_card_instances[player][card];
        moved.state &= ~(STATE_ATTACKING | STATE_BLOCKING);
        moved.state |= STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
        // The index is checked because an instance may hold none that fits the tables. Repointing
        // the existing entry, not adding one, keeps the card's place in the order.
        if (timestamp >= 0 && timestamp < DUEL_TIMESTAMP_ENTRIES) {
            TENTATIVE_timestamp_player[timestamp] = other;
            TENTATIVE_timestamp_card[timestamp] = slot;
        }
        repoint_references(player, card, other, slot);
    }
    // The old instance goes at once and without a trace. A death it was waiting for went with the copy.
    CardInstance& old = global_card_instances[player][card];
    // The copy has already taken these fields, so clearing them touches only the old slot, and a
    // pending death goes on at the new one.
    old.flags &= ~FLAG_DYING;
    old.kill_mode = 0;
    old.pending_trigger_code = 0;
    old.flags |= FLAG_LEAVE_WITHOUT_TRACE;
    kill_card(player, card, KILL_REMOVE);
    // Sent after the old slot is gone and names the new one. Auras on the permanent were repointed
    // above and so recognise it as theirs.
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_CONTROL_CHANGE_EVENT) dispatch_event(other, slot, EVENT_CONTROL_CHANGED);
    return slot;
}

int generic_control_aura(int player, int card, int event, int type_mask)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return control_target_available(player, card, type_mask);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        int out[2] = {-1, -1};
        // A cancelled choice leaves the player at -1, so the pair is stored only when it names
        // player 0 or 1. Otherwise the spell fizzles.
        if (C_real_select_target(player, 2, 1 - player, TARGET_KIND_IN_PLAY, type_mask, 0, 0,
                                 get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0, g_text_lines[0], 1,
                                 out) &&
            (out[0] == 0 || out[0] == 1)) {
            self.targets[0].player = out[0];
            self.targets[0].card = out[1];
            self.target_count = 1;
        } else {
            g_spell_fizzled = 1;
        }
        return 0;
    }
    case EVENT_RESOLVE: {
        const int target_player = self.targets[0].player;
        const int target_card = self.targets[0].card;
        self.target_count = 0;
        // Checked again because the target may have left or become illegal since the cast. A
        // failed check destroys the aura before it attaches to anything.
        if (!control_target_valid(player, card, type_mask, target_player, target_card)) {
            kill_card(player, card, KILL_DESTROY);
            g_spell_fizzled = 1;
            return 0;
        }
        self.attached_to_player = static_cast<uint8_t>(target_player);
        self.attached_to_card = target_card;
        // The attachment is written first, because this call is handed only the aura's own slot.
        // On a zero answer the aura stays attached, but neither holds control nor moves the
        // permanent.
        if (resolve_control_aura_conflict(player, card)) {
            self.flags |= FLAG_HOLDS_CONTROL;
            if (target_player != player) {
                card_play_sound(SOUND_CONTROL_CHANGE);
                const int slot = gain_control(target_player, target_card);
                // The permanent now has another address. If player 0's aura took card 5 of player
                // 1 and gain_control answers 9, the aura must name (0, 9).
                self.attached_to_player = static_cast<uint8_t>(player);
                self.attached_to_card = slot;
            }
        }
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW: {
        if (g_trigger_condition != TRIGGER_LEAVES_PLAY || !card_event_is_about(player, card)) return 0;
        // Both stages repeat these tests: the aura itself must be the card leaving, and
        // g_current_turn its controller. The first stage only asks to act; the second unwinds the
        // chain.
        if (g_trigger_cause_controller != player || g_trigger_cause != card || g_current_turn != player) return 0;
        if (card_attached_instance(self) == nullptr) return 0;
        if (event == EVENT_WANTS_TO_ACT)
            g_event_result |= 2;
        else
            control_aura_leaves(player, card);
        return 0;
    }
    default: return 0;
    }
}

int rewire_control_aura_source(int player, int card, int internal_card_id)
{
    if (!is_control_aura_row(internal_card_id)) return 0;
    CardInstance& visited = global_card_instances[player][card];
    // With a chain A, B, C and B leaving, C is the one naming B and takes over A as its source. If
    // the first link leaves, its 255 is copied and the next link becomes the end.
    if (visited.source_player != g_affected_card_controller || visited.source_card != g_affected_card) return 0;
    const CardInstance* leaving = card_instance_at(g_affected_card_controller, g_affected_card);
    if (leaving == nullptr) return 0;
    visited.source_player = leaving->source_player;
    visited.source_card = leaving->source_card;
    return 0;
}

int card_415(int player, int card, int event)
{
    // The prompt has to be loaded before the generic handler runs, since that passes
    // g_text_lines[0] to the target selection.
    if (event == EVENT_CAST && card_event_is_about(player, card)) load_card_prompt(CARD_PROMPTS_FILE, "CARD_415");
    return generic_control_aura(player, card, event, CARD_TYPE_CREATURE);
}

int card_416(int player, int card, int event)
{
    if (event != EVENT_IDENTITY) {
        const CardInstance& self = global_card_instances[player][card];
        // Unlike card_415, this aura checks its permanent on nearly every event and dies once that
        // is no longer an artifact. An aura already dying is passed over so that it isn't killed
        // twice, and 255 means not attached yet.
        if (!(self.flags & FLAG_DYING) && self.attached_to_player != 255 &&
            !(card_type_of(self.attached_to_player, self.attached_to_card) & CARD_TYPE_ARTIFACT)) {
            kill_card(player, card, KILL_RULE);
            return 0;
        }
        if (event == EVENT_CAST && card_event_is_about(player, card)) load_card_prompt(CARD_PROMPTS_FILE, "CARD_416");
    }
    return generic_control_aura(player, card, event, CARD_TYPE_ARTIFACT);
}

namespace {

const CardBehaviourEntry kControlBehaviours[] = {
    {"card_415", card_415},
    {"card_416", card_416},
};

}  // namespace

// A const at namespace scope has internal linkage in C++; extern makes the family visible to other
// source files.
extern const CardBehaviourFamily g_enchantments_control_behaviours =
    card_behaviour_family("enchantments_control", kControlBehaviours);
