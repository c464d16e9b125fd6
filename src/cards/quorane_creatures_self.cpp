/*
 * Each card is one handler that the duel calls with an event code, and the table at the end binds
 * the handlers to their names. An activated ability runs in three steps: a query says whether it
 * can be paid, activation charges the cost and marks the card, and resolution applies the effect
 * to the card named by the stack globals. What one step leaves for a later one sits in the card's
 * own amount and scratch2, so the turn-end events clear them. A failed payment shows as
 * g_spell_fizzled being 1, which is why activation reads it after charging and stops there.
 */
#include "cards/quorane_creatures_self.h"

#include "cards/card_registry.h"
#include "cards/creatures_pump.h"
#include "cards/quorane_ability_frame.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_turn.h"

using namespace quorane;

namespace {

constexpr int FIRST_STRIKE_TAKEN = 0x100;  // the lancer's scratch amount: its ability was used this turn
constexpr int TAPPED_FOR_MANA = 0x1;        // the acolyte's scratch amount: its own ability tapped it
// Boosts are packed in two bytes, power in the low one and toughness in the high one as a signed
// byte. 0x102 is 1 * 256 + 2, so +2/+1; in 0xFC04 the high byte 0xFC reads as -4 and the low byte
// as +4.
constexpr int OGRE_BOOST = 0x102;           // +2 power, +1 toughness
constexpr int WALL_BOOST = 0xFC04;          // +4 power, -4 toughness
// These values are also the option numbers of the prowler's dialog, whose answer is compared with
// them directly, so they must keep the order of the two prompt lines.
constexpr int FOREST_WALK = 0;              // the prowler's choices
constexpr int SWAMP_WALK = 1;

// The creature targets itself on 109 (a fresh turn's total waits for its PowerUp).
void boost_target_itself(int player, int card)
{
    target_itself(global_card_instances[player][card], player, card);
}

// The slots hold card rows and the list ends at the first -1, so a graveyard must be kept without
// gaps for the count to be full.
int creature_cards_in_graveyard(int player)
{
    int n = 0;
    for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[player][i] != -1; ++i) {
        const int row = global_graveyard_slots[player][i];
        // The row is checked before it is used as an index into the card data.
        if (card_valid_row(row) && (global_cards_data[row].type & CARD_TYPE_CREATURE)) ++n;
    }
    return n;
}

}  // namespace

// The red mana is made during activation, while the sacrifice waits for resolution and finds the
// golem through the stack globals rather than through player and card.
int card_637(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (self.state & CREATURE_SICK) return 0;
        return has_mana(player, COLOR_ANY, 3) ? 1 : 0;
    case EVENT_ACTIVATE:
        // The query accepts three mana of any colour, so the charge is made as a colourless amount
        // and not as three of one colour.
        charge_mana(player, COLOR_COLORLESS, 3);
        if (g_spell_fizzled == 1) return 0;
        // It declared nothing, so the three are made without taking any declaration back.
        produce_mana(player, COLOR_RED, 3);
        g_produced_mana_color = COLOR_RED;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        card_play_sound(SOUND_SACRIFICE);
        kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_SACRIFICE);
        return 0;
    default: return 0;
    }
}

// The whole exchange happens at activation and there is no resolution step. The tap comes after
// the payment check, so a failed payment leaves the shaman untapped and makes no mana.
int card_639(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return creature_ready(self) && has_mana(player, COLOR_GREEN, 1) ? 1 : 0;
    case EVENT_ACTIVATE:
        // Readiness is tested again before charging, because mana taken from a creature that
        // cannot tap would buy nothing.
        if (!creature_ready(self)) return 0;
        charge_mana(player, COLOR_GREEN, 1);
        if (g_spell_fizzled == 1) return 0;
        produce_mana(player, COLOR_RED, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = COLOR_RED;
        return 0;
    default: return 0;
    }
}

// Its mana is declared in advance so that it can be counted before it is made; activation takes
// that declaration back as it produces the mana. The damage is not dealt there but when the tap is
// reported, which the mark in amount connects to this ability.
int card_608(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int fens = lands_of_type(player, FEN);
    switch (event) {
    case EVENT_DECLARE_MANA:
        if (card_event_is_about(player, card) && creature_ready(self)) declare_mana_available(player, COLOR_BLACK, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return creature_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (!creature_ready(self)) return 0;
        undeclare_mana_available_and_produce_it(player, COLOR_BLACK, 1);
        self.state |= STATE_TAPPED;
        // Both the mark and the produced colour must be in place when the tap event arrives, since
        // that case tests the two of them before it deals damage.
        self.amount |= TAPPED_FOR_MANA;
        g_produced_mana_color = COLOR_BLACK;
        return 0;
    case EVENT_TAPPED:
        // Only its own mana ability hurts: a tap by another card leaves a stale colour behind it, not the mark.
        if (card_event_is_about(player, card) && (self.amount & TAPPED_FOR_MANA)) {
            // The mark is removed before the colour is looked at, so one activation can cost at
            // most 1 life and no mark is left for a later tap by another card.
            self.amount &= ~TAPPED_FOR_MANA;
            if (g_produced_mana_color != -1) damage_player(player, 1, player, card);
        }
        return 0;
    // Adding 2 keeps the divisor above zero when there are no fens. With none the attack score
    // gains 12 and the block score loses 48; with two fens these shrink to 6 and 24.
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score += 24 / (fens + 2); return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score -= 96 / (fens + 2); return 0;
    default: return 0;
    }
}

// Resolution does not change the lancer's own abilities: it creates an effect card that carries
// first strike. The lancer itself keeps just the mark that the ability was used.
int card_609(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_GREEN, 2) && !(self.amount & FIRST_STRIKE_TAKEN) ? 1 : 0;
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_GREEN, 2);
        if (g_spell_fizzled == 1) return 0;
        keep_single_target(self, player, card);
        // Once each turn counts the use as it is made: a second one must not wait on the stack behind the first.
        self.amount |= FIRST_STRIKE_TAKEN;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* lancer = ability_source();
        if (lancer == nullptr) return 0;
        lancer->target_count = 0;
        // The result is a slot among the controller's cards, or -1 when no effect could be made,
        // in which case nothing may be written through it.
        const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                              g_duel_generated_internal_card_id_03, g_card_on_stack_controller,
                                              g_card_on_stack);
        if (slot != -1) {
            // The effect's amount holds the ability bit it grants, while its own abilities field
            // is cleared.
            global_card_instances[g_card_on_stack_controller][slot].amount = static_cast<int>(ABILITY_FIRST_STRIKE);
            global_card_instances[g_card_on_stack_controller][slot].abilities = 0;
        }
        return 0;
    }
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        // A simulated turn end resets the card at once. The real event may concern another card,
        // so there the mark is cleared only when the event is about this one.
        if (event == EVENT_SIMULATED_TURN_END || card_event_is_about(player, card)) self.amount = 0;
        return 0;
    case CREATURE_EVENT_COMBAT_ABILITIES:
        if (card_event_is_about(player, card) && has_mana(player, COLOR_GREEN, 2))
            combat_eval_abilities |= static_cast<int>(ABILITY_FIRST_STRIKE);
        return 0;
    default: return 0;
    }
}

// The sacrifice is a cost: it is paid at activation, before the boost goes on the stack, and is
// not given back if the ogre is gone when the boost should resolve.
int card_581(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (g_affected_card_controller == player && (card_type_of(player, g_affected_card) & CARD_TYPE_CREATURE))
            g_ai_modifier += 48;
        return 0;
    case EVENT_CAN_ACTIVATE:
        // This must describe the same creatures as the choice made at activation, or the ability
        // could be offered with nothing to pick.
        return cost_available(make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE),
                              player, card);
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_581");
        const TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY,
                                                            CARD_TYPE_CREATURE);
        int out[2] = {-1, -1};
        // A pick counts only if it names one of the player's own cards that still exists.
        // Otherwise the ability fizzles before anything has been sacrificed.
        if (!select_cost_by_description(d, player, card, duel_in_simulation() ? "" : g_text_lines[0], 1, out) ||
            out[0] != player ||
            card_instance_at(out[0], out[1]) == nullptr) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_play_sound(SOUND_SACRIFICE);
        kill_card(out[0], out[1], KILL_SACRIFICE);
        boost_target_itself(player, card);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        // Without a source there is nothing to boost, so the running total is left alone.
        if (ability_source_or_cancel() == nullptr) return 0;
        add_running_boost(OGRE_BOOST, 0, 0);
        return 0;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        self.amount = 0;
        // When a simulated turn ends in the discard phase, the computer's position gains 24 for
        // each creature counted in the summary, so three of them are worth 72. This weighs against
        // sacrificing them freely.
        if (g_current_phase == PHASE_DISCARD && is_computer(player))
            g_ai_modifier += 24 * g_duel_summary[SUMMARY_CREATURES + player];
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Here amount is a plain once-a-turn mark: 0 means unused and 1 means used. The boost itself lives
// in a separate pump effect, so clearing the mark does not touch it.
int card_611(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_UNTAP_COST_PAID:
        if (card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_RED, 1);
        return 0;
    // has_mana can report more than 1, but the ability works once a turn, so five red mana still
    // promise just +1 power.
    case CREATURE_EVENT_PUMP_POWER: return ClampIntToRange(has_mana(player, COLOR_RED, 1), 0, 1);
    case EVENT_CAN_ACTIVATE: return self.amount == 0 && has_mana(player, COLOR_RED, 1) ? 1 : 0;
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_RED, 1);
        if (g_spell_fizzled == 1) {
            // A failed payment leaves the mark at 0, so the ability can be tried again in the same
            // turn.
            self.amount = 0;
            return 0;
        }
        keep_single_target(self, player, card);
        // The mark is set at activation and not at resolution, so a second use cannot be started
        // while the first is waiting.
        self.amount = 1;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* hound = ability_source();
        if (hound == nullptr) {
            g_spell_fizzled = 1;
            return 0;
        }
        hound->target_count = 0;
        const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP,
                                              g_card_on_stack_controller, g_card_on_stack);
        if (slot != -1) {
            global_card_instances[g_card_on_stack_controller][slot].power_bonus = 1;
            global_card_instances[g_card_on_stack_controller][slot].toughness_bonus = 0;
        }
        return 0;
    }
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    default: return 0;
    }
}

// scratch2 carries X from activation to resolution, and the boost is then added to the creature's
// running total. Both fields are zeroed on casting, so a slot used before does not pass old values
// on.
int card_600(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case CREATURE_EVENT_PUMP_POWER:
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_ANY, 1) ? 1 : 0;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) self.amount = self.scratch2 = 0;
        return 0;
    case EVENT_ACTIVATE: {
        if (!has_mana(player, COLOR_ANY, 1)) return 0;
        int x = 1;
        // Only on its controller's turn can X be chosen: charging -1 asks for a variable amount
        // and the sum paid comes back in g_x_value. On another player's turn one mana is charged
        // and X stays 1.
        if (player == g_current_player) {
            charge_mana(player, COLOR_COLORLESS, -1);
            x = g_x_value;
            // Paying nothing gives no boost, so the ability is called off instead of going on with
            // an X of 0.
            if (x < 1) {
                g_spell_fizzled = 1;
                self.scratch2 = 0;
                return 0;
            }
        } else {
            charge_mana(player, COLOR_COLORLESS, 1);
        }
        if (g_spell_fizzled == 1) {
            self.scratch2 = 0;
            return 0;
        }
        self.scratch2 = x;
        boost_target_itself(player, card);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (ability_source() == nullptr) return 0;
        // The mask keeps X inside the power byte. Without it an X of 256, which is 0x100, would be
        // read as +1 toughness.
        if (!add_running_boost(self.scratch2 & 0xff, 1, 1)) g_spell_fizzled = 1;
        return 0;
    case EVENT_SPEND_BEFORE_BURN: g_event_result |= 1; return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_code(0); return 0;
    case EVENT_SIMULATED_TURN_END:
        if (g_current_phase == PHASE_DISCARD) {
            // The shade is worth more with more lands, as they can feed X: five lands give 12 * 5
            // + 24 = 84. The sum is added for the computer and subtracted for a person.
            const int value = 12 * lands_of_type(player, ALL_LANDS) + 24;
            g_ai_modifier += is_computer(player) ? value : -value;
        }
        self.amount = self.scratch2 = 0;
        return 0;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = self.scratch2 = 0;
        return 0;
    default: return 0;
    }
}

// Each resolution gives +4/-4 and adds one to scratch2. A scratch2 above zero is what lets the
// abilities query renew the leave to attack until the turn ends.
int card_647(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_UNTAP_COST_PAID:
        if (card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_BLUE, 2);
        return 0;
    case EVENT_ABILITIES:
        if (card_event_is_about(player, card) && self.scratch2 != 0) self.flags |= FLAG_WALL_MAY_ATTACK;
        return 0;
    case CREATURE_EVENT_PUMP_POWER:
    // The second test covers the whole cost of four, blue included. Two blue mana alone pass the
    // first test but fail the second.
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_BLUE, 2) && has_mana(player, COLOR_ANY, 4) ? 1 : 0;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) self.amount = self.scratch2 = 0;
        return 0;
    case EVENT_ACTIVATE:
        // The colourless part is entered before charge_mana is called for the blue part, so that a
        // single payment takes both and succeeds or fails as a whole.
        g_mana_charge[COLOR_COLORLESS] = 2;
        charge_mana(player, COLOR_BLUE, 2);
        if (g_spell_fizzled == 1) return 0;
        boost_target_itself(player, card);
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* wall = ability_source();
        if (wall == nullptr) {
            g_spell_fizzled = 1;
            return 0;
        }
        add_running_boost(WALL_BOOST, 0, 0);
        wall->scratch2 += 1;
        // The abilities query keeps the leave to attack; it is given at once, before anything asks.
        wall->flags |= FLAG_WALL_MAY_ATTACK;
        wall->abilities |= ABILITY_MARKS_ALL;
        return 0;
    }
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        if (event == EVENT_SIMULATED_TURN_END || card_event_is_about(player, card)) {
            // The flag and scratch2 must be cleared together: with scratch2 left above zero, the
            // next abilities query would set the flag again.
            self.flags &= ~FLAG_WALL_MAY_ATTACK;
            self.amount = self.scratch2 = 0;
        }
        return 0;
    default: return 0;
    }
}

// The land type is settled at activation, from the mana at hand or by a choice, and kept in
// amount. Resolution reads it there, so the cost paid and the walk granted always match.
int card_648(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (!creature_ready(self)) return 0;
        return has_mana(player, COLOR_GREEN, 2) || has_mana(player, COLOR_BLACK, 2) ? 1 : 0;
    case EVENT_ACTIVATE: {
        self.amount = FOREST_WALK;
        // has_mana returns how much is available and not just yes or no, so a request for 1 can be
        // compared with 2 here.
        const int green = has_mana(player, COLOR_GREEN, 1);
        const int black = has_mana(player, COLOR_BLACK, 1);
        if (green < 2 || black < 2) {
            // With only one colour able to pay there is nothing to ask: the choice falls on that
            // colour.
            self.amount = black < 2 ? FOREST_WALK : SWAMP_WALK;
        } else {
            // The computer prefers the colour it has more of, so green 2 and black 3 lead to fens,
            // while a tie leads to groves. For a person groves are just the dialog's preset.
            const int preferred = is_computer(player) && green < black ? SWAMP_WALK : FOREST_WALK;
            int choice = preferred;
            if (!duel_in_simulation()) {
                load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_648");
                char text[2 * TEXT_LINE_BYTES + 8];
                two_options(text, sizeof(text), g_text_lines[0], g_text_lines[1]);
                const int answer = duel_screen()->do_dialog(player, player, card, -1, -1, text, preferred);
                // The dialog is also shown for the computer, but its answer is used only when a
                // person plays this side.
                if (!is_computer(player)) choice = answer;
            }
            // An answer other than the fen option counts as groves, so amount holds one of the two
            // known values.
            self.amount = choice == SWAMP_WALK ? SWAMP_WALK : FOREST_WALK;
        }
        charge_mana(player, self.amount == SWAMP_WALK ? COLOR_BLACK : COLOR_GREEN, 2);
        if (g_spell_fizzled == 1) return 0;
        keep_single_target(self, player, card);
        const int walk = landwalk_bit(player, card, self.amount == SWAMP_WALK ? FEN : GROVE);
        // The computer is steered away from paying for a walk the prowler already has, at 96
        // points.
        if (is_computer(player) && (current_abilities(player, card) & static_cast<uint32_t>(walk))) g_ai_modifier -= 96;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* prowler = ability_source();
        if (prowler != nullptr) {
            // The 2 damage goes to the controller, with the prowler as its source. It is dealt
            // before the effect is made, so it stands even if no slot is free for the walk.
            damage_player(g_card_on_stack_controller, 2, g_card_on_stack_controller, g_card_on_stack);
            const bool swamp = self.amount == SWAMP_WALK;
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                                  g_duel_generated_internal_card_id_03, g_card_on_stack_controller,
                                                  g_card_on_stack);
            if (slot != -1) {
                CardInstance& effect = global_card_instances[g_card_on_stack_controller][slot];
                effect.amount = landwalk_bit(player, card, swamp ? FEN : GROVE);
                effect.scratch2 = swamp ? 2 : 1;
                prowler->abilities |= ABILITY_MARK_ABILITIES;
            }
        }
        // This runs whether or not the prowler was still there.
        clear_ability_source_target();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// The bonus is a stored count and not a live one: three creature cards in the graveyard give +3
// toughness until the end of the controller's next upkeep, whatever enters or leaves in between.
int card_629(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_TOUGHNESS && card_event_is_about(player, card)) g_event_result += self.amount;
    if (g_trigger_condition == TRIGGER_UPKEEP_ENDS && card_event_is_about(player, card) && g_current_player == player &&
        g_current_turn == player && self.scratch2 == 0) {
        // The toughness query below can call this handler again while the same trigger is still
        // set. scratch2 stops that inner call from counting and querying once more without end; it
        // is released afterwards.
        self.scratch2 = 1;
        self.amount = creature_cards_in_graveyard(player);
        self.abilities |= ABILITY_MARK_TOUGHNESS;
        C_get_abilities(player, card, EVENT_TOUGHNESS, -1);
        global_card_instances[player][card].scratch2 = 0;
    }
    return 0;
}

// The shared regeneration code handles the ability for one black mana. Only the note of mana
// demand is added here, in the colour the card's text now names.
int card_598(int player, int card, int event)
{
    if (event == EVENT_UNTAP_COST_PAID && card_event_is_about(player, card))
        add_ai_mana_demand(player, get_hacked_color(player, card, COLOR_BLACK), 1);
    return generic_regeneration_ability(player, card, event, COLOR_BLACK, 1);
}

namespace {

// The names are the keys by which the handlers are registered, so a new handler needs a line here
// as well as its declaration in the header.
const CardBehaviourEntry kQuoraneSelfBehaviours[] = {
    {"card_637", card_637}, {"card_639", card_639}, {"card_608", card_608}, {"card_609", card_609},
    {"card_581", card_581}, {"card_611", card_611}, {"card_600", card_600}, {"card_647", card_647},
    {"card_648", card_648}, {"card_629", card_629}, {"card_598", card_598},
};

}  // namespace

// A const at namespace scope is private to its source file in C++, so extern is needed for other
// files to link to it.
extern const CardBehaviourFamily g_quorane_creatures_self_behaviours =
    card_behaviour_family("quorane_creatures_self", kQuoraneSelfBehaviours);
