/*
 * Handles a group of instants and interrupts, each as one function that the duel calls again for
 * every event it has to answer. The can-cast query looks for a legal moment or target, the cast
 * picks a target or pays a sacrifice and keeps the result on the card's own instance, and the
 * resolution reads that back. Where a handler checks its target again at resolution, a failed
 * check sets g_spell_fizzled and the effect is skipped. Every resolution path finishes with
 * end_spell, fizzled or not. The table at the end ties each function to the name it is registered
 * under.
 */
#include "cards/instants_expansion.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared_spells.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"

namespace {

constexpr int STEP_BEFORE_BLOCKS = 22;
constexpr int ARTIFACT_MARK_SLOT = 150;  // the damage record's slot of the per-player marks
// Sizes the arrays of card_427, whose initialisers spell out three values. Raising it alone would
// leave zeroes in the added entries of order and selectable, so those lists have to grow with it.
constexpr int MOST_REORDERED = 3;

bool prevention_window()
{
    // The window is a single bit of g_land_can_be_played, which therefore holds more than its name
    // says; test the bit, not the whole value.
    return (g_land_can_be_played & TURN_PREVENTION_WINDOW) != 0;
}

TargetDescription damage_cards(int player, bool aimed_at_caster)
{
    // The type mask is 0 because Damage cards are recognised by their row id, set through
    // land_selector on the next line, and not by a card type.
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, 0);
    d.land_selector = g_damage_card_internal_card_id;
    // Narrows the choice to Damage cards attached to the chooser; without the flag, damage aimed
    // at anybody or at any creature qualifies.
    if (aimed_at_caster) d.special_flags = TARGET_SPECIAL_ATTACHED_TO_CHOOSER;
    return d;
}

CardInstance* damage_card_at(int player, int card)
{
    // Answers null for an empty lookup and also for a slot that holds some other card, so a caller
    // may change amount without touching an unrelated card.
    CardInstance* damage = card_instance_at(player, card);
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id) return nullptr;
    return damage;
}

// A creature of the defending player, for the forced block.
TargetDescription defending_creature(int player, int card)
{
    // The defender follows from whose turn it is, not from who casts: with g_current_player 0 it
    // is player 1, even when player 1 is the caster.
    const int defender = 1 - g_current_player;
    TargetDescription d = card_target_description(player, card, defender, CARD_TYPE_CREATURE);
    d.whose_human = defender;
    return d;
}

// 108 and 113 of a spell with one card target: the pick from promptsX1.txt, the check and the end.
bool pick_from_x1(int player, int card, const char* section, const TargetDescription& d)
{
    // The prompt is loaded first because the pick below shows g_text_lines[0], which would
    // otherwise still hold an earlier text.
    load_card_prompt(CARD_PROMPTS_X1_FILE, section);
    return pick_first_target(player, card, d, g_text_lines[0]) != 0;
}

}  // namespace

int card_259_pump_creature(int player, int card, int visited_player, int visited_card, int)
{
    // The walk offers other cards of the turn player too, so whatever is not attacking is passed
    // over here.
    if (!(global_card_instances[visited_player][visited_card].state & STATE_ATTACKING)) return 0;
    const int slot = create_legacy_effect(player, card, LEGACY_EFFECT_PUMP, visited_player, visited_card);
    // The effect record sits among the caster's slots, hence the index by player and not by
    // visited_player. A slot of -1 means no record was made and must not be used as an index.
    if (slot != -1) global_card_instances[player][slot].power_bonus = 2;
    return 0;
}

int card_259(int player, int card, int event)
{
    switch (event) {
    case 59:
        // Both checks have to pass: two white and three mana of any colour. The 2 added matches
        // the power bonus that the resolution hands out.
        if (has_mana(player, COLOR_WHITE, 2) && has_mana(player, COLOR_ANY, 3)) g_global_stats_bonus[player] += 2;
        return 0;
    // Attackers are not looked for, so the spell can be cast with none; the walk then changes
    // nothing and the card is still used up.
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        // Visits the turn player's side whoever casts the spell, so a caster on the defending side
        // would strengthen the opponent's attackers.
        dispatch_function_to_all_cards_in_play(player, card, card_259_pump_creature, g_current_player);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_144(int player, int card, int event)
{
    const TargetDescription d = defending_creature(player, card);
    switch (event) {
    case EVENT_CAN_CAST:
        // One step only: before or after it the answer is 0, even if the defender has creatures
        // that could be chosen.
        if (g_current_phase != STEP_BEFORE_BLOCKS) return 0;
        return target_available(nullptr, 0, d);
    case EVENT_CAST:
        if (card_event_is_about(player, card)) pick_from_x1(player, card, "CARD_144", d);
        return 0;
    case EVENT_RESOLVE:
        if (first_target_fits(player, card, d)) {
            const CardTargetPair target = global_card_instances[player][card].targets[0];
            // Nothing is moved into combat here. The effect record attached to the creature
            // carries the rest, so the block depends on that row's own code.
            create_legacy_effect(player, card, g_duel_generated_internal_card_id_29, target.player, target.card);
        } else {
            g_spell_fizzled = 1;
        }
        end_spell(player, card, KILL_RULE);
        return 0;
    default: return 0;
    }
}

int card_205(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    // Passing false admits Damage cards whatever they are attached to, so the caster may also
    // protect the opponent or a creature.
    const TargetDescription d = damage_cards(player, false);
    switch (event) {
    case EVENT_CAN_CAST:
        if (!prevention_window()) return 0;
        return target_available(nullptr, 0, d) ? 99 : 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // X is copied onto the card because g_x_value is shared between spells and may have
        // changed by the resolution. It is kept only when a target was picked.
        if (pick_from_x1(player, card, "CARD_205", d)) self->amount = g_x_value;
        return 0;
    case EVENT_RESOLVE: {
        // Two tests guard the write below: the target must still fit, and the slot must still hold
        // a Damage card. Either failure leaves null and the spell fizzles.
        CardInstance* damage = first_target_fits(player, card, d)
                                   ? damage_card_at(self->targets[0].player, self->targets[0].card)
                                   : nullptr;
        if (damage == nullptr) {
            g_spell_fizzled = 1;
        } else {
            // Stops at 0 so that damage never turns negative: 5 damage with X of 3 leaves 2, while
            // 2 damage with X of 3 leaves 0.
            damage->amount = damage->amount > self->amount ? damage->amount - self->amount : 0;
            // The field marks a missing player with 255, while the effect call is given -1 for
            // that, so the value is translated. The new effect goes onto whatever the damage was
            // aimed at, not onto the Damage card.
            const int target_player = damage->attached_to_player == 255 ? -1 : damage->attached_to_player;
            create_legacy_effect(player, card, g_duel_generated_internal_card_id_24, target_player, damage->attached_to_card);
        }
        end_spell(player, card, KILL_RULE);
        return 0;
    }
    default: return 0;
    }
}

int card_427(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_427");
        // The hint is added only when g_other_player casts and a player was really chosen.
        if (pick_player_target(player, card, 1 - player, g_text_lines[0]) && player == g_other_player) g_ai_modifier += 24;
        return 0;
    case EVENT_RESOLVE: {
        // A target that is a player is stored with card -1. Anything else, or no target at all,
        // becomes -1 and ends in the fizzle below, before the value is used to index
        // global_library.
        const int target = self->target_count > 0 && self->targets[0].card == -1 ? self->targets[0].player : -1;
        if (target != 0 && target != 1) {
            g_spell_fizzled = 1;
            end_spell(player, card, KILL_DESTROY);
            return 0;
        }
        int32_t* library = global_library[target];
        int top[MOST_REORDERED];
        int n = 0;
        // A library ends at -1, so a short one gives fewer cards: two cards left make n 2, and an
        // empty library makes it 0.
        while (n < MOST_REORDERED && library[n] != -1) {
            top[n] = library[n];
            ++n;
        }
        // Starts as the unchanged order, so the path without a dialog puts the cards back as they
        // were when it does not shuffle.
        int order[MOST_REORDERED] = {0, 1, 2};
        int picked = 0;
        // The dialog opens only for g_active_player in a real duel, outside network state 1. All
        // other cases take a recorded choice, where 1 keeps the order and any other answer
        // shuffles.
        if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
            if (n > 0) {
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_427");
                const int selectable[MOST_REORDERED] = {1, 1, 1};
                picked = select_from_graveyard_with_dialog(player, top, selectable, n, g_text_lines[1], "", "", n, order,
                                                           0, 1);
            }
        } else {
            picked = ai_recorded_choice(2) == 1 ? n : 0;
        }
        // Picking fewer than all the cards counts as choosing the shuffle: 2 picked out of 3
        // shuffles the library. With an empty library 0 is not below 0, so nothing is shuffled and
        // the loop does not run.
        if (picked < n) {
            shuffle_duel_library(player, target);
        } else {
            // order[i] names the old position of the card that goes to place i: cards A, B, C with
            // order 2, 0, 1 become C, A, B. Reading from the copy in top is needed because library
            // is overwritten along the way.
            for (int i = 0; i < n; ++i)
                library[i] = order[i] >= 0 && order[i] < n ? top[order[i]] : top[i];
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_211(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_211");
        if (!select_damage_target(player, card) || player != g_other_player) return 0;
        // For a creature the hint falls by 12 per point of toughness: toughness 1 gives 24,
        // toughness 3 gives 0 and toughness 5 gives -24.
        const CardTargetPair target = self->targets[0];
        // A player has no toughness to weigh: the full bonus of a creature that is worth nothing.
        if (target.card == -1)
            g_ai_modifier += 36;
        else
            g_ai_modifier += 36 - 12 * C_get_abilities(target.player, target.card, EVENT_TOUGHNESS, -1);
        return 0;
    }
    case EVENT_RESOLVE:
        // The caster takes its 2 only when the first call reports that the 4 damage went through,
        // so the order of these two calls matters.
        if (deal_damage_to_selected_target(player, card, EVENT_RESOLVE, 4)) damage_player(player, 2, player, card);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_357(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription aimed = damage_cards(player, true);
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        // Inside the window an artifact source of pending damage is required. Outside it
        // g_active_player is let through unchecked, and the other player needs a nonzero artifact
        // mark.
        if (prevention_window()) return has_effect_source_type(player, -1, CARD_TYPE_ARTIFACT) ? 99 : 0;
        if (player == g_active_player) return 1;
        return g_damage_accumulators[1][ARTIFACT_MARK_SLOT][player][0] != 0;
    case EVENT_CAST:
        // A Damage card is targeted only inside the window; outside it the source is chosen at
        // resolution, so no target is stored.
        if (!card_event_is_about(player, card) || !prevention_window()) return 0;
        pick_from_x1(player, card, "CARD_357", aimed);
        return 0;
    case EVENT_RESOLVE: {
        // The mode is decided by the window as it stands now, not remembered from the cast.
        if (prevention_window()) {
            prevent_aimed_damage_as_life(player, card, aimed);
        } else {
            DamageSources sources;
            list_damage_sources(player, true, sources);
            // The list can be empty, since the can-cast answer does not check it for
            // g_active_player. The spell then ends without gaining life.
            if (sources.count > 0) {
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_357");
                const int chosen = choose_damage_source(player, sources, g_text_lines[1]);
                if (chosen != -1) {
                    const int amount = sources.amounts[chosen];
                    // Twice the recorded damage: a source that dealt 3 gives 6 life.
                    gain_life(player, 2 * amount);
                    // Clearing the entry keeps a second copy of the spell from turning the same
                    // damage into life again.
                    g_damage_accumulators[sources.slots[chosen].player][sources.slots[chosen].card][player][0] = 0;
                    g_ai_modifier += opponent_life_hint(1 - player, player == g_active_player ? 0 : amount, -100);
                }
            }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_458(int player, int card, int event)
{
    const TargetDescription d = card_target_description(player, card, 2, CARD_TYPE_CREATURE);
    switch (event) {
    case EVENT_CAN_CAST: return target_available(nullptr, 0, d);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier += 72;
        pick_from_x1(player, card, "CARD_458", d);
        return 0;
    case EVENT_RESOLVE:
        if (!first_target_fits(player, card, d)) {
            g_spell_fizzled = 1;
        } else {
            const CardTargetPair target = global_card_instances[player][card].targets[0];
            const CardInstance& creature = global_card_instances[target.player][target.card];
            // The role is read at resolution. An attacker gets one effect, and a creature in
            // combat on the side not taking its turn gets the other. A creature in neither role
            // gets nothing, and the spell ends without being marked as fizzled.
            if (creature.state & STATE_ATTACKING)
                create_legacy_effect(player, card, g_duel_generated_internal_card_id_02, target.player, target.card);
            else if (creature.combat_link != 255 && target.player != g_current_player)
                create_legacy_effect(player, card, g_duel_generated_internal_card_id_26, target.player, target.card);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_369(int player, int card, int event)
{
    const TargetDescription d = spell_being_cast_description(player, CARD_TYPE_ARTIFACT, 0);
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        return spell_being_cast_fits(d) ? 99 : 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // The player is not asked: the target is the spell being cast at this moment. It is stored
        // now because these globals describe only the current spell.
        if (spell_being_cast())
            store_first_target(player, card, g_current_spell_player, g_current_spell_card);
        else
            g_spell_fizzled = 1;
        g_ai_modifier -= 36;
        return 0;
    case EVENT_RESOLVE:
        if (!first_target_fits(player, card, d)) {
            g_spell_fizzled = 1;
        } else {
            const CardTargetPair target = global_card_instances[player][card].targets[0];
            // The artifact is removed only while it is still on the stack; a target that has left
            // it stays untouched.
            if (global_card_instances[target.player][target.card].state & STATE_ON_STACK)
                kill_card(target.player, target.card, KILL_DESTROY);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_232(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST:
        // Only the caster's own creatures count, because one of them has to be given up during the
        // cast.
        return target_available(nullptr, 0,
                                make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE));
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_232");
        // The sacrifice is part of casting it: a player who gives none calls the casting off, and that costs
        // nothing, the black paid for it included.
        const int sacrificed = choose_creature_to_sacrifice(player, 1);
        if (sacrificed == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        store_first_target(player, card, player, sacrificed);
        // The row is kept now: the sacrificed creature's slot is free by the time the spell resolves.
        self->amount = global_card_instances[player][sacrificed].base_internal_card_id;
        // The creature dies at the cast, not at resolution, so it stays lost even if the spell
        // never resolves. This has to come after its row has been copied.
        kill_card(player, sacrificed, KILL_SACRIFICE);
        return 0;
    }
    case EVENT_RESOLVE:
        // The mana equals the mana value of the stored row: a creature costing 4 gives four black.
        // The row is checked first, so an invalid one produces nothing.
        if (card_valid_row(self->amount)) produce_mana(player, COLOR_BLACK, row_mana_value(self->amount));
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

namespace {
// Each entry pairs a name with its handler. A new card function in this family needs a line here,
// or the family will not offer it.
const CardBehaviourEntry kInstantsExpansionBehaviours[] = {
    {"card_144", card_144}, {"card_205", card_205}, {"card_211", card_211}, {"card_232", card_232},
    {"card_259", card_259}, {"card_357", card_357}, {"card_369", card_369}, {"card_427", card_427},
    {"card_458", card_458},
};
}  // namespace
// A const at namespace scope is private to its source file in C++; extern makes the family visible
// to the registry.
extern const CardBehaviourFamily g_instants_expansion_behaviours =
    card_behaviour_family("instants_expansion", kInstantsExpansionBehaviours);
