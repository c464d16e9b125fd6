/*
 * Event handlers for artifacts that change attackers' power, become a creature for one combat, or
 * regenerate. A handler is called with an event code and answers through its return value or
 * through shared globals such as g_event_result. The two power changers share attackers_power and
 * keep no state. card_254 keeps its state in its instance: scratch is the row it should be, amount
 * the row to go back to (-1 when there is none), and scratch2 whether a payment was already dealt
 * with. Its path runs from a mana check at declaration through rampart_pay to the return of the
 * old row when combat ends.
 */
#include "cards/zelk_combat.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "duel/duel_effects.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"

namespace {

constexpr int RAMPART_COST = 2;
constexpr int16_t RAMPART_POWER = 3;
constexpr int16_t RAMPART_TOUGHNESS = 6;

// A tapped artifact that is not a creature now does nothing.
bool switched_on(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    return is_in_play(player, card) &&
           (!(self.state & STATE_TAPPED) || (card_instance_type(self) & CARD_TYPE_CREATURE));
}

// The attacker must belong to the player whose turn it is, but the artifact's own controller does
// not matter. Each artifact adds its delta to g_event_result, so one +1 and one -1 leave a power
// of 2 at 2.
int attackers_power(int player, int card, int event, int delta)
{
    if (event != EVENT_POWER || !switched_on(player, card)) return 0;
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    if (subject != nullptr && (subject->state & STATE_ATTACKING) && g_affected_card_controller == g_current_player)
        g_event_result += delta;
    return 0;
}

bool rampart_pays_now(int player, int card)
{
    if (!card_event_is_about(player, card) || g_trigger_cause_controller != player || g_trigger_cause != card)
        return false;
    // g_current_turn equals g_current_player for an attack and differs from it for a block; each
    // case also needs its own trigger and phase.
    const bool attack = g_trigger_condition == TRIGGER_PAY_FOR_ATTACKER && g_current_phase == PHASE_DECLARE_ATTACKERS &&
                        g_current_turn == g_current_player;
    const bool block = g_trigger_condition == TRIGGER_PAY_FOR_BLOCKER && g_current_phase == PHASE_DECLARE_BLOCKERS &&
                       g_current_turn != g_current_player;
    const CardInstance& self = global_card_instances[player][card];
    return (attack || block) && self.scratch2 == 0 && !(self.state & STATE_TAPPED);
}

void rampart_pay(int player, int card)
{
    // Only a push that really grew the stack is charged and taken off again; after a failed push,
    // the removal would hit another card's entry.
    const int size_before = g_stack_size;
    push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, 0, 0);
    const bool pushed = g_stack_size == size_before + 1;
    // Cleared first, so that a 1 found after the charge comes from this payment and not from an
    // earlier effect.
    g_spell_fizzled = 0;
    const int paid = pushed ? charge_mana(player, COLOR_COLORLESS, RAMPART_COST) : 0;
    const bool made = pushed && g_spell_fizzled != 1 && paid >= RAMPART_COST;
    if (pushed) obliterate_top_card_of_stack();
    CardInstance& self = global_card_instances[player][card];
    if (!made) {
        g_combat_assignment_cancelled = 1;
        g_spell_fizzled = 0;
    } else {
        const int row = create_a_card_type(self.internal_card_id);
        if (row != -1) {
            // The creature type and size go into the newly made row, because writing them into the
            // old row would change every card that uses it.
            global_cards_data[row].type |= CARD_TYPE_CREATURE;
            global_cards_data[row].power = RAMPART_POWER;
            global_cards_data[row].toughness = RAMPART_TOUGHNESS;
            // The old row is saved before scratch takes the new one. An amount other than -1 or 0
            // is what lets the end of combat put it back.
            self.amount = self.internal_card_id;
            self.scratch = row;
            self.abilities |= ABILITY_MARK_IDENTITY;
        }
    }
    // Set after a refusal as well, so the payment is not asked for twice in one combat.
    self.scratch2 = 1;
}

}  // namespace

int card_195(int player, int card, int event)
{
    if (event == EVENT_CAST && card_event_is_about(player, card)) {
        // With three creatures against the opponent's one, this adds 12 * 2 = 24; with fewer
        // creatures than the opponent it lowers the modifier.
        g_ai_modifier += 12 * (g_duel_summary[SUMMARY_CREATURES + player] - g_duel_summary[SUMMARY_CREATURES + 1 - player]);
        return 0;
    }
    return attackers_power(player, card, event, 1);
}

int card_406(int player, int card, int event)
{
    return attackers_power(player, card, event, -1);
}

int card_254(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card)) self.scratch = self.internal_card_id;
        return 0;
    case EVENT_RESOLVE:
        self.state |= STATE_MAY_ATTACK | STATE_MAY_BLOCK;
        self.amount = -1;
        return 0;
    case EVENT_MAY_ATTACK:
    case EVENT_MAY_BLOCK:
        // A result of 1 forbids the declaration when the 2 mana is missing. A card already
        // attacking is exempt, since its mana may have gone on that very payment.
        if (card_event_is_about(player, card) && !(self.state & STATE_ATTACKING) &&
            !has_mana(player, COLOR_ANY, RAMPART_COST))
            g_event_result = 1;
        return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        if (rampart_pays_now(player, card)) {
            if (!has_mana(player, COLOR_ANY, RAMPART_COST)) {
                g_combat_assignment_cancelled = 1;
            } else if (event == EVENT_WANTS_TO_ACT) {
                g_event_result |= 2;
            } else {
                rampart_pay(player, card);
            }
            return 0;
        }
        if (g_trigger_condition == TRIGGER_COMBAT_ENDS && card_event_is_about(player, card) && g_current_turn == player &&
            self.amount != -1 && self.amount != 0) {
            if (event == EVENT_WANTS_TO_ACT) {
                g_event_result |= 2;
            } else {
                // Only rows from CARD_FIRST_DYNAMIC_ROW up were made during the duel; a fixed row
                // must stay valid for other cards.
                if (self.scratch >= CARD_FIRST_DYNAMIC_ROW) invalidate_dynamic_card_type(self.scratch);
                self.scratch = self.amount;
                self.amount = -1;
                self.scratch2 = 0;
                self.abilities |= ABILITY_MARK_IDENTITY;
            }
        }
        return 0;
    case EVENT_IDENTITY:
        // Only the combat's creature row replaces the row it already has.
        if (card_event_is_about(player, card) && is_in_play(player, card) &&
            !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) && self.scratch >= CARD_FIRST_DYNAMIC_ROW &&
            self.scratch < CARD_TABLE_ROWS && global_cards_data[self.scratch].card_id != -1)
            g_event_result = self.scratch;
        return 0;
    case EVENT_END_OF_TURN:
        // A payment refused in this turn's combat does not keep it from paying in the next one.
        if (self.amount == -1) self.scratch2 = 0;
        return 0;
    default: return 0;
    }
}

int card_201(int player, int card, int event)
{
    switch (event) {
    case EVENT_ACTIVATE:
    case EVENT_RESOLVE_ABILITY:
    case EVENT_CAN_ACTIVATE:
    case EVENT_RESTORE_RECORDED_TARGET: return generic_regeneration_ability(player, card, event, COLOR_COLORLESS, 1);
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kZelkCombatBehaviours[] = {
    {"card_195", card_195},
    {"card_406", card_406},
    {"card_254", card_254},
    {"card_201", card_201},
};

}  // namespace

extern const CardBehaviourFamily g_zelk_combat_behaviours = card_behaviour_family("zelk_combat", kZelkCombatBehaviours);
