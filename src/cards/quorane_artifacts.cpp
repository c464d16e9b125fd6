/*
 * Runs the artifacts' abilities by answering the duel engine's event codes, one handler for each
 * card row. An activated ability passes through three events: the can-activate answer tests mana,
 * state and targets, activation pays the cost and stores the choices in the card's targets, amount
 * or scratch2, and resolution reads them back. Targets are tested again at resolution, since the
 * board may have changed in between. Payments and choices report failure through the shared
 * g_spell_fizzled, so a handler stops as soon as it is 1. Other handlers act on triggers instead,
 * and the table at the end ties the card names to their functions.
 */
#include "cards/quorane_artifacts.h"

#include "cards/card_registry.h"
#include "cards/creatures_damage.h"
#include "cards/enchantments_control.h"
#include "cards/instants_shared.h"
#include "cards/quorane_ability_frame.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_entry.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_turn.h"

using namespace quorane;

namespace {

// A card id, not a row: the hive must turn it into a row before it can make the token.
constexpr int MITE_CARD_ID = 887;
constexpr int ACTIVATION_WAITING = 0x1;  // the hive's scratch amount while its ability is on the stack
// Tokens are marked with the no-graveyard bit itself, so setting or clearing either name changes
// both.
constexpr uint32_t FLAG_TOKEN = FLAG_NO_GRAVEYARD;

// A tap ability of an artifact may be used while it is untapped and not a summoning-sick creature.
bool artifact_ready(const CardInstance& self)
{
    // The sickness test also looks at the type the card has now, so an artifact that is no
    // creature can be used with a sickness bit set.
    return !(self.state & STATE_TAPPED) && !sick_creature(self);
}

// Pays n generic mana for an ability: true when paid.
bool pay_generic(int player, int n)
{
    // The outcome of the charge comes back in g_spell_fizzled, so it is read straight after.
    // Callers must neither tap the card nor pick a target when this answers false.
    charge_mana(player, COLOR_COLORLESS, n);
    return g_spell_fizzled != 1;
}

// Both side arguments are 2, so the human and the computer alike may aim at creatures of either
// player.
TargetDescription creature_of_either(int player, int card)
{
    return creature_ability_target(player, card, 2, 2, CARD_TYPE_CREATURE);
}

// The stored target of the proxy against the description, without changing its sides: 1 when still legal,
// else 0 and the ability fizzles.
int stored_target_fits(int player, int card, const TargetDescription& d)
{
    const CardInstance& self = global_card_instances[player][card];
    // A card without a stored target fails in the same way as one whose target has become illegal,
    // so callers need only test the answer.
    if (self.target_count > 0 && validate_target(self.targets[0].player, self.targets[0].card, nullptr, d)) return 1;
    g_spell_fizzled = 1;
    return 0;
}

// The prism's permanents: its controller's own, of any permanent type, not protected from it.
TargetDescription own_permanent(int player, int card)
{
    return creature_ability_target(player, card, player, player, PERMANENT_TYPES);
}

// The clamp's artifacts: any for the human, only its own for the computer.
TargetDescription clamp_artifact(int player, int card)
{
    return creature_ability_target(player, card, 2, player, CARD_TYPE_ARTIFACT);
}

}  // namespace

// For two mana and a tap, one of the controller's permanents takes a chosen colour. Permanent and
// colour are both chosen at activation, and resolution only applies them.
int card_602(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_ANY, 2) && artifact_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (!pay_generic(player, 2)) return 0;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_602");
        int out[2] = {-1, -1};
        // out starts at -1, so a pick that leaves the pair untouched is refused along with any
        // player other than 0 or 1.
        if (!select_target_by_description(own_permanent(player, card), duel_in_simulation() ? "" : g_text_lines[0], 1,
                                          out) ||
            (out[0] != 0 && out[0] != 1)) {
            g_spell_fizzled = 1;
            return 0;
        }
        int preferred = -1;
        // The choice answers 0 to 4 and COLOR_BLACK shifts it into black to white: an answer of 2
        // becomes 3, green. A person in real play keeps -1, no preference.
        if (is_computer(player) || duel_in_simulation()) preferred = recorded_choice(5) + COLOR_BLACK;
        const int color = choose_a_color(player, g_text_lines[1], 1, preferred, FIVE_COLOURS_MASK);
        if (color < COLOR_BLACK || color > COLOR_WHITE) {
            g_spell_fizzled = 1;
            return 0;
        }
        self.amount = color;
        keep_single_target(self, out[0], out[1]);
        // The artifact taps only once target and colour are both fixed; a refusal of either
        // returns earlier with it still untapped.
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (stored_target_fits(player, card, own_permanent(player, card))) {
            CardInstance& target = global_card_instances[self.targets[0].player][self.targets[0].card];
            // The assignment replaces the old colours instead of adding one: green, index 3,
            // leaves just 0x08. The mask keeps the shift inside the colour byte.
            target.color = static_cast<uint8_t>(1 << (self.amount & 7));
            // Marks the cached values stale, so that they are asked for again with the new colour
            // in place.
            target.abilities |= ABILITY_MARKS_ALL;
            card_play_sound(SOUND_COLOUR_SET);
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Three mana attach an effect row to a creature of either player. The can-activate test ignores
// the tapped state, so a tapped artifact can still be used while there is mana.
int card_634(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return has_mana(player, COLOR_ANY, 3) && !sick_creature(self) &&
                       target_available(nullptr, 0, creature_of_either(player, card))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE: {
        if (!pay_generic(player, 3)) return 0;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_634");
        // The pick does not test protections: a protected creature may be chosen, and the ability then fizzles.
        const TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
        // Aiming at its own creature costs the computer 48 points, which steers its search towards
        // the opponent's creatures.
        if (pick_ability_target(player, card, d, false) && self.targets[0].player == player && is_computer(player))
            g_ai_modifier -= 48;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (stored_target_fits(player, card, creature_of_either(player, card)))
            create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, g_duel_generated_internal_card_id_0b,
                                 self.targets[0].player, self.targets[0].card);
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Runs once for each card in play and gives each creature its own effect of -1/0. Nothing tests
// the controller, so the creatures of both players are hit.
int card_607_effect(int player, int card, int visited_player, int visited_card, int visited_internal_card_id)
{
    if (!card_valid_row(visited_internal_card_id) || !(global_cards_data[visited_internal_card_id].type & CARD_TYPE_CREATURE))
        return 0;
    const int slot = create_legacy_effect(player, card, LEGACY_EFFECT_PUMP, visited_player, visited_card);
    if (slot != -1) {
        // The effect lies among the cards of the ability's controller even when the creature is
        // the opponent's, so the slot is looked up under player, not visited_player.
        global_card_instances[player][slot].power_bonus = -1;
        global_card_instances[player][slot].toughness_bonus = 0;
    }
    return 0;
}

// For two mana and a tap, the creatures in play when the ability resolves get -1/0; one that
// arrives later is not visited and gets no effect.
int card_607(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case CREATURE_EVENT_PUMP_ESTIMATE:
        // The estimate counts the ability before it is used: while the artifact is ready and two
        // mana are at hand, the opponent's side is reckoned one power lower.
        if (!(self.state & (STATE_TAPPED | STATE_SUMMONING_SICK2)) && has_mana(player, COLOR_ANY, 2))
            g_global_stats_bonus[1 - player] -= 1;
        return 0;
    case EVENT_CAN_ACTIVATE: return !(self.state & STATE_TAPPED) && has_mana(player, COLOR_ANY, 2) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (pay_generic(player, 2)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        dispatch_function_to_all_cards_in_play(g_card_on_stack_controller, g_card_on_stack, card_607_effect, -1);
        return 0;
    default: return 0;
    }
}

// Two mana and two life draw a card. The life is part of the cost, so it is gone at activation,
// before the draw resolves.
int card_636(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAN_ACTIVATE:
        // The computer never spends its last two life on it; a person may.
        if (is_computer(player) && g_life[player] == 2) return 0;
        // A total of 2 passes and the payment brings it to 0. The computer was already turned away
        // at 2, so it needs at least 3.
        return has_mana_w_global_cost_mod(player, card, COLOR_ANY, 2) && g_life[player] > 1 ? 1 : 0;
    case EVENT_ACTIVATE: {
        charge_mana_w_global_cost_mod(player, card, COLOR_COLORLESS, 2);
        if (g_spell_fizzled == 1) return 0;
        const int life_before = g_life[player];
        g_life[player] -= 2;
        // The computer's score rises with life and falls with cards in hand: 20 life and 3 cards
        // give 240 - 72 - 96 = 72, while 10 life and 4 cards give 120 - 96 - 96 = -72.
        g_ai_modifier += 12 * life_before - 24 * g_duel_summary[SUMMARY_HAND + player] - 96;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: draw_card_for_player(player); return 0;
    default: return 0;
    }
}

// Two mana and a tap gain one life.
int card_582(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card) && is_computer(player)) {
            const int copies = count_permanents_by_internal_card_id(player, self.internal_card_id, player);
            // The bonus asks for at least four lands per copy, in whole division: 8 lands with 2
            // copies give 4 and pass, 7 give 3 and do not. The test for copies comes first to
            // avoid dividing by zero.
            if (copies > 0 && lands_of_type(player, ALL_LANDS) / copies > 3) g_ai_modifier += 48;
        }
        return 0;
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_ANY, 2) && artifact_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (pay_generic(player, 2)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: gain_life(g_card_on_stack_controller, 1); return 0;
    default: return 0;
    }
}

// In its controller's upkeep, once a turn, a creature is sacrificed for life equal to its
// toughness. A non-zero amount marks the ability as used, and scratch2 carries the toughness to
// resolution.
int card_620(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (g_current_phase != PHASE_UPKEEP || player != g_current_player || (self.state & STATE_TAPPED) ||
            self.amount != 0)
            return 0;
        return target_available(nullptr, 0, creature_ability_target(player, card, player, player, CARD_TYPE_CREATURE));
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_620");
        const TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY,
                                                            CARD_TYPE_CREATURE);
        int out[2] = {-1, -1};
        if (!select_cost_by_description(d, player, card, duel_in_simulation() ? "" : g_text_lines[0], 1, out) ||
            out[0] != player || card_instance_at(out[0], out[1]) == nullptr) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The mark makes the next line work out the toughness afresh. Both must come before the
        // kill, because the creature is gone afterwards.
        global_card_instances[out[0]][out[1]].abilities |= ABILITY_MARK_TOUGHNESS;
        self.scratch2 = C_get_abilities(out[0], out[1], EVENT_TOUGHNESS, -1);
        card_play_sound(SOUND_SACRIFICE);
        kill_card(out[0], out[1], KILL_SACRIFICE);
        // Set only after the sacrifice, so a refused choice leaves the ability usable in the same
        // upkeep.
        self.amount = 1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        // A creature sacrificed with toughness 0 or less gains nothing, and a negative value must
        // not reach gain_life.
        if (self.scratch2 > 0) gain_life(player, self.scratch2);
        clear_ability_source_target();
        return 0;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// The player picked out by the damage trigger gets one poison counter, whatever the amount of
// damage; -1 means the event is not this card's concern.
int card_656(int player, int card, int event)
{
    const int poisoned = damaged_player_to_act_on(player, card, event);
    if (poisoned == -1) return 0;
    g_poison_counters[poisoned] += 1;
    // Checked at once, since the new counter may be the one that ends the duel.
    check_duel_finished();
    return 0;
}

int card_591(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return artifact_ready(self) && target_available(nullptr, 0, clamp_artifact(player, card)) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_591");
        if (pick_ability_target(player, card, clamp_artifact(player, card), true) && is_computer(player) &&
            self.targets[0].player == player)
            g_ai_modifier -= 48;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        // The target is held to the same description as at the pick, so an artifact that has left
        // play or is no longer an artifact is not tapped.
        if (stored_target_still_legal(player, card, clamp_artifact(player, card)))
            global_card_instances[self.targets[0].player][self.targets[0].card].state |= STATE_TAPPED;
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Four mana and a tap make a creature token. The waiting bit in amount blocks a second activation
// while the first is on the stack, even if the hive untaps meanwhile.
int card_626(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if ((self.amount & ACTIVATION_WAITING) || !has_mana(player, COLOR_ANY, 4) || !artifact_ready(self)) return 0;
        if (is_computer(player) && g_ai_speculation_depth > 0) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE:
        if (!pay_generic(player, 4)) return 0;
        self.state |= STATE_TAPPED;
        self.amount |= ACTIVATION_WAITING;
        if (g_ai_speculation_depth > 0) --g_ai_speculation_depth;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int row = find_internal_card_id_by_csv_id(MITE_CARD_ID);
        // The token is made as a card in hand and then put into play. A missing row or a failed
        // add gives -1 and skips the rest.
        const int slot = row != -1 ? add_card_to_hand(player, row) : -1;
        if (slot != -1) {
            process_card_enters_play(player, slot);
            // Looked up again because entering play may already have removed the token.
            if (CardInstance* mite = card_instance_at(player, slot)) mite->flags |= FLAG_TOKEN;
        }
        // The bit is cleared on the hive itself, not on the proxy that resolves; the source is
        // null when the hive is gone.
        if (CardInstance* hive = ability_source()) hive->amount = 0;
        return 0;
    }
    case EVENT_END_OF_TURN:
        // An activation that never resolved (its proxy removed) must not lock the hive for good.
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    default: return 0;
    }
}

// Destroys the creature under each effect this artifact left. The source test spares creatures
// served by another copy, and effects attached to nothing (255 or -1) are passed over before the
// kill.
int card_630_kill_attached_creature(int player, int card, int visited_player, int visited_card, int visited_internal_card_id)
{
    if (visited_internal_card_id != g_duel_generated_internal_card_id_03) return 0;
    const CardInstance& effect = global_card_instances[visited_player][visited_card];
    if (effect.source_player != player || effect.source_card != card) return 0;
    if (effect.attached_to_player == 255 || effect.attached_to_card == -1) return 0;
    kill_card(effect.attached_to_player, effect.attached_to_card, KILL_DESTROY);
    g_battlefield_extra_ability_flags |= BATTLEFIELD_EFFECT_KILLED;
    return 0;
}

// Three mana give a creature landwalk for one land type. The effect names this artifact as its
// source, which is how the creatures are found again and destroyed when it leaves play.
int card_630(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return !(self.state & STATE_TAPPED) && has_mana(player, COLOR_ANY, 3) &&
                       target_available(nullptr, 0, creature_of_either(player, card))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE:
        if (!pay_generic(player, 3)) return 0;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_630");
        if (pick_ability_target(player, card, creature_of_either(player, card), false) && is_computer(player)) {
            // A creature that already has this landwalk gains nothing, so the computer loses 96
            // points for choosing it.
            if (current_abilities(self.targets[0].player, self.targets[0].card) &
                static_cast<uint32_t>(landwalk_bit(player, card, ISLE)))
                g_ai_modifier -= 96;
        }
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (stored_target_fits(player, card, creature_of_either(player, card))) {
            CardInstance& target = global_card_instances[self.targets[0].player][self.targets[0].card];
            // Without the mark the cached ability word would go on being read without the new
            // landwalk.
            target.abilities |= ABILITY_MARK_ABILITIES;
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                                  g_duel_generated_internal_card_id_03, self.targets[0].player,
                                                  self.targets[0].card);
            // ISLE is 2, giving bit 1 << 1 = 2; if the card's text now names GROVE, it is 1 << 2 =
            // 4. The bit is fixed here, so a later change of the text leaves this effect as it is.
            if (slot != -1) global_card_instances[g_card_on_stack_controller][slot].amount = landwalk_bit(player, card, ISLE);
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default:
        // Acts only when the card leaving play is this very one, not another card of its
        // controller.
        if (own_trigger_acts(player, card, event, TRIGGER_LEAVES_PLAY,
                             g_trigger_cause_controller == player && g_trigger_cause == card, 2, false))
            dispatch_function_to_all_cards_in_play(player, card, card_630_kill_attached_creature, -1);
        return 0;
    }
}

namespace {

// Only the event handlers belong here; the two visiting callbacks are passed directly to the
// dispatcher and need no name.
const CardBehaviourEntry kQuoraneArtifactBehaviours[] = {
    {"card_602", card_602}, {"card_634", card_634}, {"card_607", card_607}, {"card_636", card_636},
    {"card_582", card_582}, {"card_620", card_620}, {"card_656", card_656}, {"card_591", card_591},
    {"card_626", card_626}, {"card_630", card_630},
};

}  // namespace

// A const at namespace scope is private to its file by default; extern makes it visible to others.
extern const CardBehaviourFamily g_quorane_artifacts_behaviours =
    card_behaviour_family("quorane_artifacts", kQuoraneArtifactBehaviours);
