/*
 * Handles instants that strengthen or alter creatures, or set up an effect with no target, by
 * creating effect records instead of editing the creatures. Spells with one target pick it at the
 * cast through choose_boosted and check it again at resolution through boost_target, which answers
 * the slot to fill in. single_boost joins the can-cast check and the resolution for those that
 * change only power and toughness. The two combat-wide boosts leave the caster's position in
 * globals before walking the cards, because their visitors are told only which card is visited.
 * Every resolution path finishes with end_spell.
 */
#include "cards/instants_pump.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared_spells.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"

// These carry the casting card into the visitors, whose signature has no room for it. They must be
// set right before the walk; they hold -1 until the first cast and afterwards keep the last
// caster.
int card_494_source_player = -1;
int card_494_source_card = -1;
int card_263_source_player = -1;
int card_263_source_card = -1;

namespace {

constexpr int BEFORE_COMBAT_PHASE = 21;
constexpr int AFTER_COMBAT_PHASE = 29;
constexpr int LAST_PHASE_BEFORE_ATTACKS = 20;
constexpr int ABILITY_TRAMPLE_BIT = 0x80;

// The boost's target description: a creature in play the card may touch; the computer looks at its own.
TargetDescription own_creature(int player, int card, int required_state = 0)
{
    TargetDescription d = card_target_description(player, card, player, CARD_TYPE_CREATURE);
    // The default of 0 demands no particular state; card_207 passes the blocking state to narrow
    // the choice.
    d.required_state = required_state;
    return d;
}

// 108 of a single-creature boost: the prompt and the pick, kept as the first target.
bool choose_boosted(int player, int card, const char* section, const TargetDescription& d)
{
    load_card_prompt(CARD_PROMPTS_FILE, section);
    return pick_first_target(player, card, d, g_text_lines[0]) != 0;
}

// 113 of a single-creature boost: the target is checked again; an effect row is made on it. Answers the
// effect's slot, -1 when none was made (g_spell_fizzled 1 when the target no longer fits).
int boost_target(int player, int card, const TargetDescription& d, int effect_row)
{
    if (!first_target_fits(player, card, d)) {
        g_spell_fizzled = 1;
        return -1;
    }
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    return create_legacy_effect(player, card, effect_row, target.player, target.card);
}

void power_up(int player, int card, int target_player, int target_card, int power, int toughness)
{
    const int slot = create_legacy_effect(player, card, LEGACY_EFFECT_PUMP, target_player, target_card);
    // With no record made there is nothing to fill in, and -1 would index outside the caster's
    // slots.
    if (slot == -1) return;
    // The bonuses belong to the effect record, which sits in the caster's slots even when the
    // creature is on the other side.
    global_card_instances[player][slot].power_bonus = static_cast<int16_t>(power);
    global_card_instances[player][slot].toughness_bonus = static_cast<int16_t>(toughness);
}

// 116 and 113 of a single-creature boost of power / toughness.
int single_boost(int player, int card, int event, const TargetDescription& d, int power, int toughness)
{
    // EVENT_CAST is not handled here and answers 0, so a caller has to pick the target itself
    // before the resolution can find one.
    switch (event) {
    case EVENT_CAN_CAST: load_recorded_action_target(0); return target_available(nullptr, 0, d);
    case EVENT_RESOLVE: {
        // A target that no longer fits gives -1 here with g_spell_fizzled already set, so only the
        // bonuses are skipped and the card is still put away.
        const int slot = boost_target(player, card, d, LEGACY_EFFECT_PUMP);
        if (slot != -1) {
            global_card_instances[player][slot].power_bonus = static_cast<int16_t>(power);
            global_card_instances[player][slot].toughness_bonus = static_cast<int16_t>(toughness);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

int card_224(int player, int card, int event)
{
    const TargetDescription d = own_creature(player, card);
    switch (event) {
    case 59:
        // The array holds power bonuses at 0 and 1 and toughness bonuses at 2 and 3, by player:
        // for player 1 this raises entries 1 and 3.
        if (has_mana(player, COLOR_GREEN, 1)) {
            g_global_stats_bonus[player] += 3;
            g_global_stats_bonus[2 + player] += 3;
        }
        return 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier -= 24;
        // Early casting is weighed down further: 24 off at any time and 36 more before phase 21,
        // so 60 in all ahead of combat.
        if (g_current_phase < BEFORE_COMBAT_PHASE) g_ai_modifier -= 36;
        choose_boosted(player, card, "CARD_224", d);
        return 0;
    // Can-cast and resolution share this call; the 3 and 3 matter only at resolution.
    default: return single_boost(player, card, event, d, 3, 3);
    }
}

int card_217(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription d = own_creature(player, card);
    switch (event) {
    case EVENT_CAN_CAST:
        // This demand for two mana applies to g_other_player alone; the other player may cast with
        // less.
        if (player == g_other_player && !has_mana(player, COLOR_ANY, 2)) return 0;
        // The zeroes are harmless because the can-cast branch does not read the bonuses.
        return single_boost(player, card, event, d, 0, 0);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        // X is kept on the card before the target is picked, since the resolution takes its power
        // bonus from amount and not from the shared g_x_value.
        self->amount = g_x_value;
        g_ai_modifier -= 12;
        if (g_current_phase < BEFORE_COMBAT_PHASE) g_ai_modifier -= 24;
        if (!choose_boosted(player, card, "CARD_217", d)) return 0;
        const CardTargetPair target = self->targets[0];
        // A creature with summoning sickness cannot attack, so extra power on it is mostly wasted;
        // the large deduction steers g_other_player away from it.
        if (player == g_other_player &&
            (global_card_instances[target.player][target.card].state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2)))
            g_ai_modifier -= 99;
        return 0;
    }
    // At resolution X goes to power alone: X of 4 gives +4/+0.
    default: return single_boost(player, card, event, d, self->amount, 0);
    }
}

int card_207(int player, int card, int event)
{
    // The same description serves the pick and the later check, so a creature that has stopped
    // blocking in between makes the spell fizzle.
    const TargetDescription d = own_creature(player, card, TARGET_STATE_BLOCKING);
    if (event == EVENT_CAST) {
        if (card_event_is_about(player, card)) choose_boosted(player, card, "CARD_207", d);
        return 0;
    }
    return single_boost(player, card, event, d, 7, 7);
}

int card_487(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription d = own_creature(player, card);
    switch (event) {
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier -= 24;
        if (g_current_phase < BEFORE_COMBAT_PHASE) g_ai_modifier -= 24;
        choose_boosted(player, card, "CARD_487", d);
        return 0;
    case EVENT_RESOLVE: {
        int toughness_loss = 0;
        // The toughness is measured at resolution, so changes since the cast count. With no target
        // the loss stays 0, and single_boost below still does the check that decides whether the
        // spell fizzles.
        if (self->target_count > 0)
            if (const CardInstance* target = card_instance_at(self->targets[0].player, self->targets[0].card))
                toughness_loss = ClampIntToRange(4, 0, target->toughness - 1);
        return single_boost(player, card, event, d, 4, -toughness_loss);
    }
    default: return single_boost(player, card, event, d, 0, 0);
    }
}

int card_213(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription d = own_creature(player, card);
    switch (event) {
    case EVENT_CAN_CAST: load_recorded_action_target(0); return target_available(nullptr, 0, d);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card) || !choose_boosted(player, card, "CARD_213", d)) return 0;
        const CardTargetPair target = self->targets[0];
        // The two deductions add up: a creature of g_active_player that already has flying costs
        // 123.
        if (target.player == g_active_player) g_ai_modifier -= 24;
        if (global_card_instances[target.player][target.card].abilities & ABILITY_FLYING) g_ai_modifier -= 99;
        return 0;
    }
    case EVENT_RESOLVE: {
        const int slot = boost_target(player, card, d, g_duel_generated_internal_card_id_03);
        if (slot != -1) {
            global_card_instances[player][slot].abilities = 0;
            // The flying bit travels in amount while abilities is cleared, so the code of this
            // effect row has to look for it in amount.
            global_card_instances[player][slot].amount = ABILITY_FLYING;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_223(int player, int card, int event)
{
    const TargetDescription d = own_creature(player, card);
    switch (event) {
    case EVENT_CAN_CAST:
        // Phase 29 itself still allows the cast; only later phases refuse it.
        if (g_current_phase > AFTER_COMBAT_PHASE) return 0;
        load_recorded_action_target(0);
        return target_available(nullptr, 0, d);
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_boosted(player, card, "CARD_223", d);
        return 0;
    case EVENT_RESOLVE: {
        const int slot = boost_target(player, card, d, g_duel_generated_internal_card_id_0f);
        if (slot != -1) {
            const CardTargetPair target = global_card_instances[player][card].targets[0];
            CardInstance& effect = global_card_instances[player][slot];
            // The bonus equals the creature's power at this moment, which doubles it: power 3 gets
            // +3 and becomes 6. It is stored as a plain number, so later changes of power do not
            // alter it.
            effect.power_bonus = static_cast<int16_t>(C_get_abilities(target.player, target.card, EVENT_POWER, -1));
            effect.amount = ABILITY_TRAMPLE_BIT;
            // The flag is added with OR so that whatever flags the new record already has are
            // kept. It marks the record as carrying both a power bonus and an ability, the trample
            // bit in amount.
            effect.flags |= GENERIC_POWER_AND_ABILITIES;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_494_pump_attacker(int player, int card, int)
{
    // player and card name the visited creature here, not the caster, which comes from the globals
    // set by card_494.
    if (global_card_instances[player][card].state & STATE_ATTACKING)
        power_up(card_494_source_player, card_494_source_card, player, card, 1, 1);
    return 0;
}

int card_263_pump_blocker(int player, int card, int)
{
    const CardInstance& creature = global_card_instances[player][card];
    // The link alone says only that the creature is tied into combat, 255 meaning no link; leaving
    // out attackers is what makes the match a blocker.
    if (creature.combat_link != 255 && !(creature.state & STATE_ATTACKING))
        power_up(card_263_source_player, card_263_source_card, player, card, 0, 3);
    return 0;
}

int card_494(int player, int card, int event)
{
    switch (event) {
    case 59:
        // Two white and three mana in total are required before the +1/+1 is counted for both
        // power and toughness.
        if (has_mana(player, COLOR_WHITE, 2) && has_mana(player, COLOR_ANY, 3)) {
            g_global_stats_bonus[player] += 1;
            g_global_stats_bonus[2 + player] += 1;
        }
        return 0;
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        // Both globals have to be written before the walk starts, or the new effects would be
        // credited to an earlier caster.
        card_494_source_player = player;
        card_494_source_card = card;
        dispatch_three_arg_callback_to_cards_in_play(card_494_pump_attacker, g_current_player);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_263(int player, int card, int event)
{
    switch (event) {
    case 59:
        // Only the toughness entry is raised, since the blockers get +0/+3.
        if (has_mana(player, COLOR_WHITE, 1) && has_mana(player, COLOR_ANY, 2)) g_global_stats_bonus[2 + player] += 3;
        return 0;
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        card_263_source_player = player;
        card_263_source_card = card;
        // The opposite side from card_494: blockers belong to the player whose turn it is not,
        // whoever casts the spell.
        dispatch_three_arg_callback_to_cards_in_play(card_263_pump_blocker, 1 - g_current_player);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_539(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        // The pair -1, -1 means the effect is attached to no card; everything it does afterwards
        // lies in the code of its row.
        create_legacy_effect(player, card, g_duel_generated_internal_card_id_0d, -1, -1);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_527(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        // Covers both sides of the table, the caster's creatures included, and gives each creature
        // a record of its own.
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                // Effect records share the slot arrays with real cards, so the walk has to tell
                // creatures in play from everything else it meets.
                if (!is_in_play(p, c) || !(card_type_of(p, c) & CARD_TYPE_CREATURE)) continue;
                const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_0c, p, c);
                // A failed record skips just this creature; the walk goes on with the others.
                if (slot == -1) continue;
                global_card_instances[player][slot].amount = -2;
                global_card_instances[player][slot].scratch2 = 0;
            }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_417(int player, int card, int event)
{
    switch (event) {
    // Castable only during the opponent's turn and no later than phase 20, that is, before attacks
    // begin.
    case EVENT_CAN_CAST: return player != g_current_player && g_current_phase <= LAST_PHASE_BEFORE_ATTACKS;
    case EVENT_RESOLVE:
        // Like card_539 it has no target to check, so this resolution cannot fizzle here.
        create_legacy_effect(player, card, g_duel_generated_internal_card_id_18, -1, -1);
        end_spell(player, card, KILL_RULE);
        return 0;
    default: return 0;
    }
}

namespace {
// The names here are what the handlers are registered under, so renaming a function means keeping
// its string in step with whatever looks it up.
const CardBehaviourEntry kInstantsPumpBehaviours[] = {
    {"card_207", card_207}, {"card_213", card_213}, {"card_217", card_217}, {"card_223", card_223},
    {"card_224", card_224}, {"card_263", card_263}, {"card_417", card_417}, {"card_487", card_487},
    {"card_494", card_494}, {"card_527", card_527}, {"card_539", card_539},
};
}  // namespace
extern const CardBehaviourFamily g_instants_pump_behaviours =
    card_behaviour_family("instants_pump", kInstantsPumpBehaviours);
