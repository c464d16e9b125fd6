/*
 * Runs nine card functions that a table at the end ties to their names. Each is called with a
 * player, a card slot and an event, and keeps its state between calls in its own card instance.
 * The auras pick a target while being cast, attach on resolution, and then answer events about the
 * permanent they sit on. The regeneration auras and the colour counters each share one handler,
 * driven by a small struct of constants. Much of the casting code also moves g_ai_modifier, which
 * makes a cast look better or worse to the computer.
 */
#include "cards/enchantments_land_auras.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/instants_shared.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int SPELL_COUNTER_COST = 2;
constexpr int MEADOW_UPKEEP = 2;

bool in_regeneration_window()
{
    return (g_land_can_be_played & TURN_REGENERATION_WINDOW) != 0;
}

// Identity queries come in two passes. The land changes in these cards answer the first, so that a
// later pass already sees the new land type.
bool first_identity_pass()
{
    return !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS);
}

// Asks for the creature to enchant and stores it as target 0. The old count is cleared first so
// that the new choice takes the first slot. When no creature is chosen the spell is marked as
// fizzled and the answer is false; callers then leave targets[0] unread.
bool choose_creature(int player, int card, const char* prompt)
{
    load_card_prompt(CARD_PROMPTS_FILE, prompt);
    global_card_instances[player][card].target_count = 0;
    if (select_target_creature_and_store(player, player, card)) return true;
    g_spell_fizzled = 1;
    return false;
}

// Looks up the stored target 0. The result can be null, so it must be tested before use.
const CardInstance* chosen(int player, int card)
{
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    return card_instance_at(target.player, target.card);
}

bool chosen_is_human(int player, int card)
{
    return is_human(global_card_instances[player][card].targets[0].player);
}

// ---- regeneration auras ----

struct Regeneration {
    const char* prompt;
    // The price of one regeneration: COLOR_RED with 3 charges three red mana.
    int colour;
    int amount;
};

// Handles every event of the two regeneration auras except the choice of target, which their own
// functions make on casting. The aura's amount marks a regeneration under way: payment raises it,
// activation is refused while it is not 0, and resolution sets it back to 0.
int regeneration_aura(int player, int card, int event, const Regeneration& regeneration)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE); return 0;
    case EVENT_CAN_ACTIVATE: {
        if (!in_regeneration_window() || self.amount != 0) return 0;
        // The ability is offered only for an attached creature that is in play and marked with
        // KILL_RULE. Any other kill mode gets no offer.
        const CardInstance* creature = card_attached_instance(self);
        if (creature == nullptr || !is_in_play(self.attached_to_player, self.attached_to_card) ||
            creature->kill_mode != KILL_RULE)
            return 0;
        return has_mana_w_global_cost_mod(player, card, regeneration.colour, regeneration.amount) ? 99 : 0;
    }
    case EVENT_ACTIVATE:
        if (!in_regeneration_window()) return 0;
        charge_mana_w_global_cost_mod(player, card, regeneration.colour, regeneration.amount);
        // A failed payment leaves g_spell_fizzled at 1. The mark must then stay at 0, or the aura
        // would be blocked with no ability on its way to clear it.
        if (g_spell_fizzled != 1) {
            g_upkeep_payment_completed = 1;
            ++self.amount;
        }
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        if (!in_regeneration_window()) return 0;
        // The mark belongs to the aura, so the aura is found through the ability's source and not
        // taken to be the instance this call names.
        const CardTargetPair source = ability_source_of(player, card);
        CardInstance& aura = global_card_instances[source.player][source.card];
        aura.amount = 0;
        // The creature may be gone by now. The mark was cleared above in either case, so the aura
        // can be used again.
        if (card_attached_instance(aura) != nullptr) regenerate_card(aura.attached_to_player, aura.attached_to_card);
        return 0;
    }
    case EVENT_UNTAP_COST_PAID: g_ai_mana_demand_by_color[player][regeneration.colour] += 2; return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// ---- colour counters ----

struct Counterspell {
    int cost_colour;
    int countered_colour;
};

// The spell now being cast, when it has the countered colour (read through the card's colour-word change).
bool spell_fits(int player, int card, const Counterspell& counter, CardTargetPair spell)
{
    // The caller passes the current spell's globals, and the player there is -1 when nothing is
    // being cast. Only 0 and 1 are valid players.
    if (spell.player != 0 && spell.player != 1) return false;
    const int colour = get_sleighted_color(player, card, counter.countered_colour);
    // The colour is used as a shift count for the validation mask, so it must be in range: colour
    // 3 gives 1 << 3 = 8.
    if (colour < 0 || colour > 7) return false;
    return C_real_validate_target(spell.player, spell.card, nullptr, player, 2, 2, 0, 0, 0, 0, 0, 1 << colour, 0, -1, -1,
                                  -1, -1, TARGET_SPECIAL_SPELL_BEING_CAST, 0, 0) != 0;
}

bool spell_window()
{
    return g_current_spell_player != -1 && (g_land_can_be_played & TURN_CASTING_WINDOW);
}

// Handles both colour counters. The enchantment is cast without a target; each activation notes
// the spell being cast at that moment, and resolution tests the noted spell again before it kills
// it.
int colour_counter(int player, int card, int event, const Counterspell& counter)
{
    CardInstance& self = global_card_instances[player][card];
    const CardTargetPair spell{g_current_spell_player, g_current_spell_card};
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // The cast looks better the more basic lands of the countered colour the opponent
        // controls: with 4 of them the bonus is 24 + 5 * 4 = 44.
        if (card_event_is_about(player, card))
            g_ai_modifier += 24 + 5 * g_basiclandtypes_controlled[1 - player][counter.countered_colour];
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (!spell_window()) return 0;
        return has_mana_w_global_cost_mod(player, card, counter.cost_colour, SPELL_COUNTER_COST) &&
                       spell_fits(player, card, counter, spell)
                   ? 99
                   : 0;
    case EVENT_ACTIVATE:
        // Activation is a separate call from the offer, so window and mana are tested again. On
        // failure nothing is charged and no target is stored.
        if (!spell_window() || !has_mana_w_global_cost_mod(player, card, counter.cost_colour, SPELL_COUNTER_COST)) {
            g_spell_fizzled = 1;
            return 0;
        }
        charge_mana_w_global_cost_mod(player, card, counter.cost_colour, SPELL_COUNTER_COST);
        if (g_spell_fizzled == 1) return 0;
        // The spell is copied because the globals name whatever is being cast at the time of a
        // call, and that can differ once the ability resolves.
        self.targets[0] = spell;
        self.target_count = 1;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const CardTargetPair source = ability_source_of(player, card);
        const CardTargetPair stored = self.targets[0];
        // The stored spell must still be a spell being cast and still have the colour. The colour
        // is read through the source card, since a changed colour word belongs to the enchantment.
        if (self.target_count > 0 && spell_fits(source.player, source.card, counter, stored))
            kill_card(stored.player, stored.card, KILL_DESTROY);
        else
            g_spell_fizzled = 1;
        // Empties the enchantment's own target list so that the next activation does not start
        // with an old spell.
        global_card_instances[source.player][source.card].target_count = 0;
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

// Handles its own cast and leaves other events to regeneration_aura. Only a cast by the computer
// is scored: 48 off for a creature that already regenerates or is the human's, and 96 off for a
// target already attached to, which makes 144 when both apply.
int card_114(int player, int card, int event)
{
    if (event == EVENT_CAST && card_event_is_about(player, card)) {
        if (!choose_creature(player, card, "CARD_114") || player != g_other_player) return 0;
        const CardInstance* creature = chosen(player, card);
        if (creature != nullptr && ((creature->abilities & ABILITY_REGENERATION) || chosen_is_human(player, card)))
            g_ai_modifier -= 48;
        if (is_selected_target_already_attached(player, card)) g_ai_modifier -= 96;
        return 0;
    }
    return regeneration_aura(player, card, event, Regeneration{"CARD_114", COLOR_GREEN, 1});
}

int card_497(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_CAN_CAST) load_recorded_action_target(0);
    if (event == EVENT_CAST && card_event_is_about(player, card)) {
        // The order of the conditions matters: the stored target is examined only after a creature
        // has been chosen.
        if (choose_creature(player, card, "CARD_497") && player == g_other_player &&
            is_selected_target_already_attached(player, card))
            g_ai_modifier -= 12;
        return 0;
    }
    // Adds to the power found so far, so bonuses from other effects are kept. The ability handler
    // below is not needed for this query.
    if (event == EVENT_POWER && card_event_is_about_attached(self) && is_in_play(player, card)) {
        g_event_result += 1;
        return 0;
    }
    return regeneration_aura(player, card, event, Regeneration{"CARD_497", COLOR_RED, 3});
}

int card_498(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    CardInstance* creature = card_attached_instance(self);
    // Runs ahead of the switch for events about the creature, so the bit is set again if something
    // has cleared it. An aura that is dying or still on the stack is left out, or it could set the
    // bit while it is leaving.
    if (creature != nullptr && !(self.flags & FLAG_DYING) && !(self.state & STATE_ON_STACK) &&
        card_event_is_about_attached(self))
        creature->state |= STATE_ATTACKS_WITHOUT_TAPPING;
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        if (!choose_creature(player, card, "CARD_498") || player != g_other_player) return 0;
        const CardTargetPair target = self.targets[0];
        if (has_vigilance(target.player, target.card) || is_human(target.player)) g_ai_modifier -= 48;
        return 0;
    }
    case EVENT_RESOLVE:
        // The creature is looked up again here because the pointer at the top was read before the
        // aura was attached.
        if (enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE))
            if (CardInstance* enchanted = card_attached_instance(self)) enchanted->state |= STATE_ATTACKS_WITHOUT_TAPPING;
        return 0;
    case EVENT_LEAVES_PLAY:
        if (card_event_is_about(player, card) && creature != nullptr) creature->state &= ~STATE_ATTACKS_WITHOUT_TAPPING;
        return 0;
    default: return 0;
    }
}

int card_107(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST:
        if (!card_event_is_about(player, card) || !choose_creature(player, card, "CARD_107")) return 0;
        // Both penalties can apply: a human's creature that already flies takes off 24 + 99 = 123.
        if (chosen_is_human(player, card)) g_ai_modifier -= 24;
        if (const CardInstance* creature = chosen(player, card))
            if (creature->abilities & ABILITY_FLYING) g_ai_modifier -= 99;
        return 0;
    case EVENT_RESOLVE:
        // The 1 is set only after a successful attachment, and the abilities query grants flying
        // only when it finds that 1.
        if (enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE)) self.amount = 1;
        return 0;
    case EVENT_ABILITIES:
        // Its creature is the one it is attached to, which follows the creature through a change of control.
        if (self.amount == 1 && card_event_is_about_attached(self) && is_in_play(player, card))
            g_event_result |= static_cast<int>(ABILITY_FLYING);
        return 0;
    default: return 0;
    }
}

int card_105(int player, int card, int event)
{
    // The copy identity: the colour index chosen until resolution, then the basic land row.
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_105");
        self.target_count = 0;
        if (!select_target_land_and_store(player, 1 - player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        int colour;
        // Only the human outside a simulation sees the dialog. Otherwise a recorded random number
        // is used, moved up by one because colours start at 1. The range test after it fizzles the
        // spell on any other answer.
        if (player == g_active_player && !duel_in_simulation())
            colour = choose_a_color(player, g_text_lines[1], 0, -1, 62);
        else
            colour = ai_recorded_random(5) + 1;
        if (colour < COLOR_BLACK || colour > COLOR_WHITE) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (self.targets[0].player == player) g_ai_modifier -= 48;
        self.copy_identity = colour;
        return 0;
    }
    case EVENT_RESOLVE: {
        if (!enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND)) return 0;
        // Colours count from 1 and basic land rows from 0, so colour 3 becomes row 2. A value
        // outside the five rows falls back to row 0.
        const int row = self.copy_identity - 1;
        self.copy_identity = row >= 0 && row < 5 ? row : 0;
        if (CardInstance* land = card_attached_instance(self)) {
            // The land changes at once. Later identity queries get the same row from the handler
            // below, which keeps the change in force while the aura is in play.
            land->internal_card_id = self.copy_identity;
            land->abilities |= ABILITY_MARKS_ALL;
        }
        return 0;
    }
    case EVENT_IDENTITY:
        if (first_identity_pass() && card_event_is_about_attached(self) && is_in_play(player, card) &&
            self.copy_identity >= 0 && self.copy_identity < 5)
            g_event_result = self.copy_identity;
        return 0;
    default: return 0;
    }
}

int card_113(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_113");
        global_card_instances[player][card].target_count = 0;
        if (!select_target_land_and_store(player, player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Each point of the computer's green creature power is worth 12, so 3 points add 36.
        if (self.targets[0].player == g_other_player)
            g_ai_modifier += 12 * g_creature_power_by_color[g_other_player][COLOR_GREEN];
        return 0;
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND); return 0;
    case EVENT_DECLARE_MANA:
        // Only an untapped land can still be tapped for mana, so a tapped one must not add to the
        // mana counted as available.
        if (card_event_is_about_attached(self) && is_in_play(player, card))
            if (const CardInstance* land = card_attached_instance(self))
                if (!(land->state & STATE_TAPPED)) declare_mana_available(self.attached_to_player, COLOR_GREEN, 1);
        return 0;
    case EVENT_TAPPED:
        // With no produced colour recorded (-1) the tap earns nothing extra. The mana goes to the
        // player whose land it is, who need not control the aura.
        if (card_event_is_about_attached(self) && is_in_play(player, card) && g_produced_mana_color != -1)
            produce_mana(self.attached_to_player, COLOR_GREEN, 1);
        return 0;
    default: return 0;
    }
}

int card_146(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    // Holds the land type that affected lands turn into. The identity handler ignores values
    // outside 1 to 5.
    case EVENT_RESOLVE: self.amount = COLOR_WHITE; return 0;
    case EVENT_DECLARE_UPKEEP_COST:
        if (card_event_is_about(player, card) && player == g_current_player && player == g_event_player) {
            self.cost_flags |= COST_UPKEEP_DUE;
            // The cost is added to what the card already owes, so another upkeep cost in the same
            // colour is not lost.
            self.upkeep_cost[COLOR_WHITE] = static_cast<int8_t>(self.upkeep_cost[COLOR_WHITE] + MEADOW_UPKEEP);
        }
        return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        const CardTargetPair source = ability_source_of(player, card);
        kill_card(source.player, source.card, KILL_DESTROY);
        return 0;
    }
    case EVENT_IDENTITY: {
        if (!first_identity_pass() || !is_in_play(player, card) || self.amount < 1 || self.amount > 5) return 0;
        if (!is_in_play(g_affected_card_controller, g_affected_card)) return 0;
        // Tests the identity found so far, so changes made earlier in the query count. Both the
        // type looked for and the type given pass through get_hacked_color, so a changed land word
        // affects either side.
        if (!is_basic_land_internal_card_id_of_color(g_event_result, get_hacked_color(player, card, COLOR_RED))) return 0;
        const int row = get_hacked_color(player, card, self.amount) - 1;
        if (row >= 0 && row < 5) g_event_result = row;
        return 0;
    }
    case EVENT_CAST:
    case EVENT_SIMULATED_TURN_END:
        // Compares white creature power: 5 for the computer against 2 for the human gives 12 * 3 =
        // 36, and a lead for the human makes the value negative.
        if (((event == EVENT_CAST && card_event_is_about(player, card)) ||
             (event == EVENT_SIMULATED_TURN_END && is_in_play(player, card))) &&
            count_permanents_by_internal_card_id(player, self.internal_card_id, -1) == 0)
            g_ai_modifier += 12 * (g_creature_power_by_color[g_other_player][COLOR_WHITE] -
                                   g_creature_power_by_color[g_active_player][COLOR_WHITE]);
        return 0;
    default: return 0;
    }
}

int card_118(int player, int card, int event)
{
    return colour_counter(player, card, event, Counterspell{COLOR_GREEN, COLOR_BLACK});
}

int card_540(int player, int card, int event)
{
    return colour_counter(player, card, event, Counterspell{COLOR_BLACK, COLOR_GREEN});
}

namespace {

// Pairs each card's name with its function. A card function added above also needs a row here to
// become part of the family.
const CardBehaviourEntry kLandAuraBehaviours[] = {
    {"card_114", card_114}, {"card_497", card_497}, {"card_498", card_498}, {"card_107", card_107},
    {"card_105", card_105}, {"card_113", card_113}, {"card_146", card_146}, {"card_118", card_118},
    {"card_540", card_540},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern makes it visible to
// other source files.
extern const CardBehaviourFamily g_enchantments_land_auras_behaviours =
    card_behaviour_family("enchantments_land_auras", kLandAuraBehaviours);
