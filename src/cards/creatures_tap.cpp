/*
 * Answers duel events for creatures whose ability is aimed at one chosen target. A card function
 * gets an event for one instance and mostly hands it to a shared frame: pinger for damage, or
 * targeted_ability, driven by a constant row of cost, target description and effect. Activation
 * pays and stores the target. Resolution comes later and runs on the stack proxy, while
 * g_card_on_stack_controller and g_card_on_stack name the creature behind it. Failure to pay or
 * choose is passed on through g_spell_fizzled, and hints for the computer are added to shared
 * globals.
 */
#include "cards/creatures_tap.h"

#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "cards/creatures_upkeep.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"

namespace {

constexpr int LAND_ISLE = 2;
// Land numbers run from 1 to 5. If get_hacked_color leaves this 4 unchanged, cragwalk_bit turns it
// into 1 << 3, which is 8.
constexpr int LAND_CRAG = 4;

// ---- the damage dealers ----------------------------------------------------------------------------------------

// What a pinger does on resolution, after its damage was dealt (dealt) or not.
typedef void (*AfterDamage)(int player, int card, bool dealt);

// The frame of the creatures that tap to deal damage to a creature or player of their controller's choice.
int pinger(int player, int card, int event, const char* prompt, int amount, AfterDamage after)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    // The offer depends on readiness alone; no search for a target is made here.
    case EVENT_CAN_ACTIVATE: return creature_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_FILE, prompt);
        select_damage_target(player, card);
        // Tapping waits for the target choice, so a choice that ends with g_spell_fizzled at 1
        // leaves the creature untapped.
        if (g_spell_fizzled != 1) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const bool dealt = deal_damage_to_selected_target(player, card, EVENT_RESOLVE_ABILITY, amount) == 1;
        clear_ability_source_target();
        // The callback runs whether or not damage was dealt, so a callback has to test dealt
        // itself.
        if (after != nullptr) after(player, card, dealt);
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(1); return 0;
    default: return 0;
    }
}

// The computer's hints of the first pinger: a ready pinger makes every fight of the opponent's creatures worse.
void pinger_hints(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case CREATURE_EVENT_PUMP_ESTIMATE:
        // The index is the opponent's entry in the second pair: 3 for player 0, 2 for player 1. A
        // pinger that is tapped, attacking or summoning sick could not shoot in that fight and
        // adds nothing.
        if (!(self.state & (STATE_TAPPED | STATE_ATTACKING | STATE_SUMMONING_SICK2))) g_global_stats_bonus[2 + (1 - player)] -= 1;
        break;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score += 48; break;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score -= 48; break;
    case EVENT_SIMULATED_TURN_END:
        // The bonus goes only to the computer, on its own turn, and rewards a line of play that
        // ends with the pinger still ready.
        if (player == g_current_player && player == g_other_player && creature_ready(self)) g_ai_modifier += 24;
        break;
    default: break;
    }
}

void damage_to_controller_3(int player, int, bool dealt)
{
    // The creature behind the proxy is named as the source, while the damage goes to the player
    // who controls the ability.
    if (dealt) damage_player(player, 3, g_card_on_stack_controller, g_card_on_stack);
}

void damage_to_itself_3(int, int, bool dealt)
{
    // The creature is both victim and source here, so a null ability_source() means there is
    // nothing to damage.
    if (dealt && ability_source() != nullptr)
        damage_creature(g_card_on_stack_controller, g_card_on_stack, 3, g_card_on_stack_controller, g_card_on_stack);
}

void damage_to_controller_1(int player, int, bool dealt)
{
    if (dealt) damage_player(player, 1, g_card_on_stack_controller, g_card_on_stack);
}

// ---- abilities aimed at one card ---------------------------------------------------------------------------------

// One tap ability aimed at a card in play: its description, its cost and what it does to the target.
struct TargetedAbility {
    const char* prompt;
    // Called afresh for the offer, the choice and the resolution. The last call gets the proxy, so
    // a description must work for both kinds of instance.
    TargetDescription (*describe)(int player, int card);
    bool taps;              // tapping is part of the cost
    bool ready_to_pay;      // 109 does nothing unless the creature is untapped and not summoning sick
    bool ready_to_offer;    // 115 answers 0 unless it is
    // The generic part is charged only along with coloured mana: with amount 0 the whole payment
    // is skipped, whatever stands here.
    int generic;            // mana charged: generic, then amount of the colour (amount 0: no mana)
    int color_index;
    int amount;
    // This is the full total, not an addition to the cost: kCragwalk charges 1 generic and 2 red
    // and therefore has 3 here.
    int extra_any;          // 115 also asks for this much mana in all
    void (*effect)(int player, int card, int target_player, int target_card);  // (player, card): the proxy
    void (*after_choice)(int player, int card);  // the computer's hint about the target it picked
};

// The coloured check alone would miss the generic part. For kCragwalk a player with just 2 red
// mana passes the first test and fails the second, which wants 3 in all.
bool ability_mana_available(int player, const TargetedAbility& a)
{
    if (a.amount == 0) return true;
    if (!has_mana(player, a.color_index, a.amount)) return false;
    return a.extra_any == 0 || has_mana(player, COLOR_ANY, a.extra_any);
}

// Runs one row through offer, activation and resolution. The chosen target lives in targets[0] in
// between, and nothing about it is kept in the row, so one constant row can serve several
// creatures at once.
int targeted_ability(int player, int card, int event, const TargetedAbility& a)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        if (a.ready_to_offer && !creature_ready(self)) return 0;
        if (!ability_mana_available(player, a)) return 0;
        TargetDescription d = a.describe(player, card);
        // The offer counts targets on either side. The choice at activation uses the description
        // as written, which can be narrower for the computer.
        d.whose_human = d.whose_computer = 2;
        return target_available(nullptr, 0, d);
    }
    case EVENT_ACTIVATE:
        // Tested before any mana is charged, so a creature that is not ready costs its player
        // nothing.
        if (a.ready_to_pay && !creature_ready(self)) return 0;
        if (a.amount != 0) {
            if (!ability_mana_available(player, a)) return 0;
            // The generic part is passed beside the call, in a global, so it must be in place
            // before charge_mana runs.
            if (a.generic != 0) g_mana_charge[COLOR_COLORLESS] = a.generic;
            charge_mana(player, a.color_index, a.amount);
            // An unpaid ability stops here, before a target is chosen or the creature is tapped.
            if (g_spell_fizzled == 1) return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, a.prompt);
        // The hint reads the stored target, so it may run only after a successful pick, and only
        // for the computer's side.
        if (pick_ability_target(player, card, a.describe(player, card), a.taps) && a.after_choice != nullptr &&
            player == g_other_player)
            a.after_choice(player, card);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        // The description is built again because the target may have changed since it was picked:
        // a creature chosen for kDestroyTapped may have untapped by now, and then the effect is
        // skipped.
        if (stored_target_still_legal(player, card, a.describe(player, card)))
            a.effect(player, card, self.targets[0].player, self.targets[0].card);
        // Runs whether or not the effect did, so an illegal target leaves no stored choice behind.
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// The two side arguments are for a human and for the computer. 2 allows either side, so a human
// may aim anywhere, while the computer is held to the opponent: player 1 gets 1 - 1 = 0.
TargetDescription opposing_creature(int player, int card)
{
    return creature_ability_target(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
}

// The mirror of opposing_creature: the computer is held to its own side, because the effects that
// use it help the target.
TargetDescription own_creature(int player, int card)
{
    return creature_ability_target(player, card, 2, player, CARD_TYPE_CREATURE);
}

TargetDescription tapped_creature(int player, int card)
{
    TargetDescription d = opposing_creature(player, card);
    d.required_state = TARGET_STATE_TAPPED;
    return d;
}

// Lands, creatures, enchantments, artifacts and tokens of the colour the card's text names black.
TargetDescription black_permanent(int player, int card)
{
    TargetDescription d = creature_ability_target(
        player, card, 2, 2,
        CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT | TARGET_TYPE_TOKENS);
    // required_colors is a bit mask, hence the shift. The colour index is read through
    // get_sleighted_color, so when the colour word on the card has been changed the legal targets
    // change with it.
    d.required_colors = 1 << get_sleighted_color(player, card, COLOR_BLACK);
    return d;
}

TargetDescription opposing_wall(int player, int card)
{
    TargetDescription d = opposing_creature(player, card);
    d.special_flags = TARGET_SPECIAL_WALL;
    return d;
}

TargetDescription own_land(int player, int card)
{
    return creature_ability_target(player, card, 2, player, CARD_TYPE_LAND);
}

TargetDescription small_own_creature(int player, int card)
{
    TargetDescription d = own_creature(player, card);
    // The comparison flag and the number share one field: power 2 qualifies and power 3 does not.
    d.power_limit = TARGET_AT_MOST | 2;
    return d;
}

// Used by card_532 directly instead of through a row of the table.
TargetDescription creature_in_combat(int player, int card)
{
    TargetDescription d = opposing_creature(player, card);
    d.required_state = TARGET_STATE_IN_COMBAT;
    return d;
}

void destroy_target(int, int, int target_player, int target_card)
{
    kill_card(target_player, target_card, KILL_RULE);
}

// Only sets the bit, so a wall that is already tapped is left as it was.
void tap_target(int, int, int target_player, int target_card)
{
    global_card_instances[target_player][target_card].state |= STATE_TAPPED;
}

void untap_target(int, int, int target_player, int target_card)
{
    global_card_instances[target_player][target_card].state &= ~STATE_TAPPED;
    // Sent after the bit is cleared, so the land's own handler sees itself untapped. It is sent
    // even when the land was not tapped before.
    dispatch_event_to_single_card(target_player, target_card, EVENT_UNTAP_COST_PAID, -1, -1);
}

// A lasting effect of the row on the target, made by the creature behind the proxy: its slot or -1.
int effect_on_target(int row, int target_player, int target_card)
{
    // The new effect sits on the side of the ability's controller, not the target's, so callers
    // must index the returned slot with g_card_on_stack_controller.
    return create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, row, target_player, target_card);
}

// Only leaves a mark on the target and computes nothing itself. Callers set it after filling in
// the effect.
void recompute_abilities(int target_player, int target_card)
{
    global_card_instances[target_player][target_card].abilities |= ABILITY_MARK_ABILITIES;
}

void loses_flying(int, int, int target_player, int target_card)
{
    const int slot = effect_on_target(g_duel_generated_internal_card_id_07, target_player, target_card);
    // For this effect row amount holds the ability bits to take away.
    if (slot != -1) global_card_instances[g_card_on_stack_controller][slot].amount = static_cast<int>(ABILITY_FLYING);
    recompute_abilities(target_player, target_card);
}

void no_regeneration(int, int, int target_player, int target_card)
{
    const int slot = effect_on_target(g_duel_generated_internal_card_id_0f, target_player, target_card);
    if (slot == -1) return;
    global_card_instances[g_card_on_stack_controller][slot].flags |= GENERIC_NO_REGENERATION;
    recompute_abilities(target_player, target_card);
}

// The effect row carries the whole meaning, so there is no field to fill in and a result of -1
// needs no handling.
void unblockable(int, int, int target_player, int target_card)
{
    effect_on_target(g_duel_generated_internal_card_id_02, target_player, target_card);
}

// Turns the land word on the card into a landwalk bit: land 1 gives 1, land 4 gives 8, land 5
// gives 16. A number outside 1 to 5 gives 0, which grants nothing.
int cragwalk_bit(int player, int card)
{
    const int land = get_hacked_color(player, card, LAND_CRAG);
    return land >= 1 && land <= 5 ? 1 << (land - 1) : 0;
}

void gains_cragwalk(int player, int card, int target_player, int target_card)
{
    const int slot = effect_on_target(g_duel_generated_internal_card_id_03, target_player, target_card);
    if (slot == -1) return;
    // The land word is read from the proxy when the ability resolves, not when it was activated.
    global_card_instances[g_card_on_stack_controller][slot].amount = cragwalk_bit(player, card);
    recompute_abilities(target_player, target_card);
}

// The computer's hints about the creature it just picked (the creature's first stored target).
int picked_abilities(int player, int card)
{
    // Meaningful only once a target is stored; targeted_ability calls the hints after a successful
    // pick.
    const CardInstance& self = global_card_instances[player][card];
    return C_get_abilities(self.targets[0].player, self.targets[0].card, EVENT_ABILITIES, -1);
}

void hint_loses_flying(int player, int card)
{
    // Taking flying from a creature that has none is a wasted use.
    if (!(picked_abilities(player, card) & ABILITY_FLYING)) g_ai_modifier -= 72;
}

// Stopping regeneration gains something only against a creature that has it, so any other target
// counts against the move.
void hint_no_regeneration(int player, int card)
{
    if (picked_abilities(player, card) & ABILITY_REGENERATION)
        g_ai_modifier += 24;
    else
        g_ai_modifier -= 48;
}

// Penalises two wasted uses: the creature already has this landwalk, or it belongs to the
// opponent. Hints run only for g_other_player, so a target of g_active_player is an enemy
// creature.
void hint_cragwalk(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    if ((picked_abilities(player, card) & cragwalk_bit(player, card)) || self.targets[0].player == g_active_player)
        g_ai_modifier -= 96;
}

const TargetedAbility kDestroyTapped = {"CARD_092", tapped_creature, true, false, true, 0, 0, 0, 0,
                                        destroy_target, nullptr};
const TargetedAbility kDestroyBlack = {"CARD_018", black_permanent, true, true, true, 0, COLOR_WHITE, 2, 0,
                                       destroy_target, nullptr};
// Neither tapping nor readiness is asked for, so this ability works while the creature is tapped
// or summoning sick and can be repeated for 1 red mana each time.
const TargetedAbility kTapWall = {"CARD_279", opposing_wall, false, false, false, 0, COLOR_RED, 1, 0, tap_target, nullptr};
const TargetedAbility kUntapLand = {"CARD_327", own_land, true, false, true, 0, 0, 0, 0, untap_target, nullptr};
const TargetedAbility kLosesFlying = {"CARD_528", opposing_creature, true, true, true, 0, 0, 0, 0,
                                      loses_flying, hint_loses_flying};
const TargetedAbility kNoRegeneration = {"CARD_293", opposing_creature, true, true, true, 0, 0, 0, 0,
                                         no_regeneration, hint_no_regeneration};
const TargetedAbility kUnblockable = {"CARD_297", small_own_creature, true, true, true, 0, 0, 0, 0, unblockable, nullptr};
const TargetedAbility kCragwalk = {"CARD_495", own_creature, true, true, true, 1, COLOR_RED, 2, 3, gains_cragwalk,
                                   hint_cragwalk};

}  // namespace

// The hint events get 0 from pinger, so running the hints first affects only the computer's
// globals and not the answer.
int card_062(int player, int card, int event)
{
    pinger_hints(player, card, event);
    return pinger(player, card, event, "CARD_062", 1, nullptr);
}

int card_061(int player, int card, int event)
{
    // These two events need the frame's behaviour alone, so they return before the land rule.
    if (event == EVENT_CAN_ACTIVATE || event == EVENT_RESTORE_RECORDED_TARGET)
        return pinger(player, card, event, "CARD_061", 1, nullptr);
    if (event == EVENT_RESOLVE_ABILITY) {
        pinger(player, card, event, "CARD_061", 1, nullptr);
        // The proxy resolves: the creature behind it still needs its Isle.
        if (ability_source() != nullptr)
            land_dependence_rule(g_card_on_stack_controller, g_card_on_stack, event, LAND_ISLE, true, false);
        return 0;
    }
    if (event == EVENT_ACTIVATE) pinger(player, card, event, "CARD_061", 1, nullptr);
    // Reached by activation and by events the frame does not handle, such as those that decide
    // whether the creature may attack or stay in play.
    land_dependence_rule(player, card, event, LAND_ISLE, true, true);
    return 0;
}

int card_026(int player, int card, int event)
{
    return pinger(player, card, event, "CARD_026", 2, damage_to_controller_3);
}

int card_493(int player, int card, int event)
{
    // The ability deals 3 damage to its own creature: toughness 4 survives one use with 1 left,
    // toughness 3 does not. A sturdy one is worth 200 to the side that holds it.
    if (event == EVENT_SIMULATED_TURN_END && is_in_play(player, card) &&
        global_card_instances[player][card].toughness >= 4)
        g_ai_modifier += player == g_other_player ? 200 : -200;
    return pinger(player, card, event, "CARD_493", 2, damage_to_itself_3);
}

// Offer and activation are handled here because pinger would demand a ready creature and tap it,
// while this ability costs only mana, 1 generic and 2 red. Resolution and target restoring go
// through pinger.
int card_525(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_RED, 2) && has_mana(player, COLOR_ANY, 3) ? 1 : 0;
    case EVENT_ACTIVATE:
        g_mana_charge[COLOR_COLORLESS] = 1;
        charge_mana(player, COLOR_RED, 2);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_525");
        select_damage_target(player, card);
        return 0;
    default: return pinger(player, card, event, "CARD_525", 1, damage_to_controller_1);
    }
}

// Follows the same steps as targeted_ability for a cost of 1 red and tapping, but resolves through
// damage_stored_creature, which takes the description itself.
int card_532(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        if (!creature_ready(self) || !has_mana(player, COLOR_RED, 1)) return 0;
        TargetDescription d = creature_in_combat(player, card);
        d.whose_human = d.whose_computer = 2;
        return target_available(nullptr, 0, d);
    }
    case EVENT_ACTIVATE:
        if (!creature_ready(self)) return 0;
        charge_mana(player, COLOR_RED, 1);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_532");
        pick_ability_target(player, card, creature_in_combat(player, card), true);
        return 0;
    case EVENT_RESOLVE_ABILITY: damage_stored_creature(player, card, creature_in_combat(player, card), 1); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_092(int player, int card, int event)
{
    if (event == CREATURE_EVENT_ATTACKER_SCORE) g_ai_score += 48;
    if (event == CREATURE_EVENT_BLOCKER_SCORE) g_ai_score -= 48;
    return targeted_ability(player, card, event, kDestroyTapped);
}

int card_018(int player, int card, int event)
{
    // Only the event about this very creature counts; without that test other cards untapping
    // would add demand too.
    if (event == EVENT_UNTAP_COST_PAID && card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_WHITE, 1);
    return targeted_ability(player, card, event, kDestroyBlack);
}

int card_279(int player, int card, int event)
{
    return targeted_ability(player, card, event, kTapWall);
}

int card_327(int player, int card, int event)
{
    return targeted_ability(player, card, event, kUntapLand);
}

int card_528(int player, int card, int event)
{
    return targeted_ability(player, card, event, kLosesFlying);
}

int card_293(int player, int card, int event)
{
    return targeted_ability(player, card, event, kNoRegeneration);
}

int card_297(int player, int card, int event)
{
    return targeted_ability(player, card, event, kUnblockable);
}

int card_495(int player, int card, int event)
{
    // From the moment it attacks until the end of the turn it is +1/-2.
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && card_event_is_about(player, card) &&
        (global_card_instances[player][card].state & (STATE_ATTACKING | STATE_HAS_ATTACKED))) {
        // The change is added to the running result in g_event_result, not returned: a creature at
        // 3/3 counts as 4/1.
        g_event_result += event == EVENT_POWER ? 1 : -2;
        return 0;
    }
    return targeted_ability(player, card, event, kCragwalk);
}

namespace {

// Pairs each name with its handler for the registry; a new handler in this family needs a row
// here.
const CardBehaviourEntry kTapBehaviours[] = {
    {"card_062", card_062}, {"card_061", card_061}, {"card_026", card_026}, {"card_493", card_493},
    {"card_525", card_525}, {"card_532", card_532}, {"card_092", card_092}, {"card_018", card_018},
    {"card_279", card_279}, {"card_327", card_327}, {"card_528", card_528}, {"card_293", card_293},
    {"card_297", card_297}, {"card_495", card_495},
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern makes it
// visible to others.
extern const CardBehaviourFamily g_creatures_tap_behaviours = card_behaviour_family("creatures_tap", kTapBehaviours);
