/*
 * Handles duel events for creatures with tap abilities that change, return or discard cards
 * instead of dealing damage. Abilities with a target go through tap_ability, which reads a
 * constant TapAbility row: it offers the ability, takes payment and target on activation, and
 * checks the target again before calling the row's effect. Lasting results are separate effect
 * instances on the ability controller's side, and their fields must be filled in after creation.
 * Card functions wrap the frame to add combat scores, side costs or target limits, while the draw
 * and discard abilities choose no target and handle their events themselves.
 */
#include "cards/creatures_tap_other.h"

#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "cards/instants_shared.h"
#include "cards/utility.h"
#include "cards/utility_card_rows.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_card_state.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

namespace {

constexpr int SOUND_DISCARD = 24;
constexpr int SOUND_HAND_DISCARD = 25;
// Bounds the random search in random_hand_creature, so a hand without creatures cannot keep it
// looping.
constexpr int FIND_RANDOM_TRIES = 998;
constexpr const char* DONE_LABEL = "Done";

// A printed power or toughness can carry the CARD_VARIABLE_VALUE flag in the same number; it has
// to be masked off before any arithmetic.
int printed_value(int16_t value)
{
    return value & ~CARD_VARIABLE_VALUE;
}

// The frame of these abilities: 115 and 109 only for an untapped creature that is not summoning sick; 114
// acts on the stored target when it is still legal (checked with either side open, or as the description
// says when keep_sides).
struct TapAbility {
    const char* prompt;
    // May answer with chooser -1, meaning that no target can exist; tap_ability tests for this
    // before using the description.
    TargetDescription (*describe)(int player, int card);
    int generic;
    int color_index;
    int amount;   // mana of the colour charged on 109; 0 none
    // The whole cost, not an extra: kBounce charges 2 generic and 2 blue, so this is 4.
    int total;    // 115 also asks for this much mana in all
    // Set when the side is part of the rule itself, as in kFliesThenDies, where an opposing
    // creature must not count as a target.
    bool keep_sides;
    void (*effect)(int player, int card, int target_player, int target_card);
    void (*after_choice)(int player, int card);
};

// With amount 0 the ability is free and the other mana fields are not looked at.
bool tap_mana_available(int player, const TapAbility& a)
{
    if (a.amount == 0) return true;
    return has_mana(player, a.color_index, a.amount) && (a.total == 0 || has_mana(player, COLOR_ANY, a.total));
}

// Runs one row through offer, activation and resolution. Tapping is part of the cost for every
// row, since the picker is always told to tap. The target stays in targets[0] until the ability
// resolves.
int tap_ability(int player, int card, int event, const TapAbility& a)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        if (!creature_ready(self) || !tap_mana_available(player, a)) return 0;
        TargetDescription d = a.describe(player, card);
        if (d.chooser == -1) return 0;
        // Opens the offer to either side unless the row forbids it; the choice on activation still
        // uses the sides in the description.
        if (!a.keep_sides) d.whose_human = d.whose_computer = 2;
        return target_available(nullptr, 0, d);
    }
    case EVENT_ACTIVATE: {
        // Tested again before payment, so a creature that is no longer ready loses no mana.
        if (!creature_ready(self)) return 0;
        if (a.amount != 0) {
            // charge_mana is given only the coloured part, so the generic part must be in the
            // global before the call.
            if (a.generic != 0) g_mana_charge[COLOR_COLORLESS] = a.generic;
            charge_mana(player, a.color_index, a.amount);
            if (g_spell_fizzled == 1) return 0;
        }
        const TargetDescription d = a.describe(player, card);
        // No target can exist, so the activation is marked as failed before the picker is opened
        // and the creature stays untapped.
        if (d.chooser == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, a.prompt);
        if (pick_ability_target(player, card, d, true) && a.after_choice != nullptr && player == g_other_player)
            a.after_choice(player, card);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        TargetDescription d = a.describe(player, card);
        bool legal;
        if (a.keep_sides) {
            // The order matters: targets[0] is read only when the description allows a target and
            // one is stored.
            legal = d.chooser != -1 && self.target_count > 0 &&
                    validate_target(self.targets[0].player, self.targets[0].card, nullptr, d);
            if (!legal) g_spell_fizzled = 1;
        } else {
            legal = stored_target_still_legal(player, card, d);
        }
        if (legal) a.effect(player, card, self.targets[0].player, self.targets[0].card);
        // Runs for legal and illegal targets alike, so no stored choice outlives the resolution.
        clear_ability_source_target();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// ---- 0/2 ----

TargetDescription other_opposing_creature(int player, int card)
{
    return creature_ability_target(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
}

void becomes_zero_two(int, int, int target_player, int target_card)
{
    // Only the newest fixed size counts: older ones on the creature stop overriding.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            CardInstance& older = global_card_instances[p][c];
            if (older.internal_card_id == g_duel_generated_iid_1b && is_in_play(p, c) &&
                older.attached_to_player == target_player && older.attached_to_card == target_card)
                older.flags &= ~OVERRIDE_ACTIVE;
        }
    const int row = global_card_instances[target_player][target_card].internal_card_id;
    const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, g_duel_generated_iid_1b,
                                          target_player, target_card);
    if (slot == -1 || !card_valid_row(row)) return;
    CardInstance& effect = global_card_instances[g_card_on_stack_controller][slot];
    effect.flags |= OVERRIDE_ACTIVE;
    effect.power_bonus = static_cast<int16_t>(-printed_value(global_cards_data[row].power));
    effect.toughness_bonus = static_cast<int16_t>(2 - printed_value(global_cards_data[row].toughness));
    global_card_instances[target_player][target_card].abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
}

const TapAbility kZeroTwo = {"CARD_093", other_opposing_creature, 0, 0, 0, 0, false, becomes_zero_two, nullptr};

// ---- flying, then death ----

// The creature's own power: itself, or the creature behind the proxy resolving its ability.
int own_power(int player, int card)
{
    if (global_card_instances[player][card].internal_card_id == g_stack_proxy_internal_card_id) {
        if (ability_source() != nullptr) return C_get_abilities(g_card_on_stack_controller, g_card_on_stack, EVENT_POWER, -1);
        return global_card_instances[player][card].power;
    }
    return C_get_abilities(player, card, EVENT_POWER, -1);
}

// Own creatures whose toughness is below this creature's power; none at all (chooser -1) when its power is 0
// or less, rather than a limit that no longer limits.
TargetDescription smaller_own_creature(int player, int card)
{
    TargetDescription d = creature_ability_target(player, card, player, player, CARD_TYPE_CREATURE);
    const int limit = own_power(player, card) - 1;
    if (limit < 0) {
        d.chooser = -1;
        return d;
    }
    d.toughness_limit = TARGET_AT_MOST | limit;
    return d;
}

void flies_then_dies(int, int, int target_player, int target_card)
{
    const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                          g_duel_generated_internal_card_id_03, target_player, target_card);
    if (slot == -1) return;
    CardInstance& effect = global_card_instances[g_card_on_stack_controller][slot];
    effect.kill_mode = EFFECT_KILL_AT_END_OF_TURN;
    effect.amount = static_cast<int>(ABILITY_FLYING);
    global_card_instances[target_player][target_card].abilities |= ABILITY_MARK_ABILITIES;
}

void hint_already_flying(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    if (C_get_abilities(self.targets[0].player, self.targets[0].card, EVENT_ABILITIES, -1) & ABILITY_FLYING)
        g_ai_modifier -= 96;
}

const TapAbility kFliesThenDies = {"CARD_044", smaller_own_creature, 0, 0, 0, 0, true, flies_then_dies,
                                   hint_already_flying};

// ---- -2/-0 ----

// The computer shrinks its opponent's creature (never one of its own).
TargetDescription shrink_target(int player, int card)
{
    return creature_ability_target(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
}

void shrinks(int, int, int target_player, int target_card)
{
    const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP,
                                          target_player, target_card);
    if (slot == -1) return;
    global_card_instances[g_card_on_stack_controller][slot].power_bonus = -2;
    global_card_instances[g_card_on_stack_controller][slot].toughness_bonus = 0;
}

const TapAbility kShrink = {"CARD_499", shrink_target, 1, COLOR_GREEN, 1, 2, false, shrinks, nullptr};

// ---- an artifact becomes a creature ----

TargetDescription non_creature_artifact(int player, int card)
{
    TargetDescription d = creature_ability_target(player, card, 2, player, CARD_TYPE_ARTIFACT);
    d.forbidden_type_mask = CARD_TYPE_CREATURE;
    return d;
}

void animates_artifact(int, int, int target_player, int target_card)
{
    const int row = global_card_instances[target_player][target_card].internal_card_id;
    if (!card_valid_row(row)) return;
    const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                          g_duel_generated_internal_card_id_14, target_player, target_card);
    if (slot == -1) return;
    CardInstance& effect = global_card_instances[g_card_on_stack_controller][slot];
    const int animated = create_a_card_type(row);
    if (animated == -1) {
        // No dynamic row is free: the artifact stays as it is.
        effect.scratch = -1;
        kill_card(g_card_on_stack_controller, slot, KILL_REMOVE);
        return;
    }
    const int cost = global_cards_data[row].generic_cost < 0 ? 0 : global_cards_data[row].generic_cost;
    CardData& copy = global_cards_data[animated];
    copy.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    copy.power = static_cast<int16_t>(cost);
    copy.toughness = static_cast<int16_t>(cost);
    effect.scratch = animated;
    CardInstance& target = global_card_instances[target_player][target_card];
    target.abilities |= ABILITY_MARKS_ALL;
    C_get_abilities(target_player, target_card, EVENT_IDENTITY, -1);
}

const TapAbility kAnimate = {"CARD_367", non_creature_artifact, 0, 0, 0, 0, false, animates_artifact, nullptr};

// ---- back to hand ----

TargetDescription unenchanted_permanent(int player, int card)
{
    TargetDescription d = creature_ability_target(
        player, card, 2, 1 - player,
        CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT | TARGET_TYPE_TOKENS);
    d.forbidden_state = TARGET_STATE_ENCHANTED;
    return d;
}

void bounces(int, int, int target_player, int target_card)
{
    card_212_bounce_artifact(target_player, target_card);
}

const TapAbility kBounce = {"CARD_508", unenchanted_permanent, 2, COLOR_BLUE, 2, 4, false, bounces, nullptr};

// The fight costs its controller: 5 damage at end of combat and the creature is destroyed (row 689).
void fight_recall(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    if (self.amount != 0) return;
    if (create_legacy_effect(player, card, g_duel_generated_internal_card_id_1c, player, -1) != -1) self.amount = 1;
}

// The index of a random creature card in the player's hand: at most FIND_RANDOM_TRIES draws, then the first
// one in slot order; -1 when the hand holds none.
bool hand_creature(int player, int slot)
{
    return slot >= 0 && slot < g_active_cards_count[player] && is_card_pending_resolution(player, slot) &&
           global_card_instances[player][slot].internal_card_id != -1 &&
           (card_type_of(player, slot) & CARD_TYPE_CREATURE);
}

int random_hand_creature(int player)
{
    for (int i = 0; i < FIND_RANDOM_TRIES; ++i) {
        const int slot = internal_rand(g_active_cards_count[player]);
        if (hand_creature(player, slot)) return slot;
    }
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (hand_creature(player, c)) return c;
    return -1;
}

void show_hand(int player, int opponent)
{
    int ids[DUEL_USABLE_SLOTS];
    int selectable[DUEL_USABLE_SLOTS] = {};
    int count = 0;
    for (int c = 0; c < g_active_cards_count[opponent]; ++c)
        if (global_card_instances[opponent][c].internal_card_id != -1 && is_card_pending_resolution(opponent, c))
            ids[count++] = global_card_instances[opponent][c].internal_card_id;
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_535");
    duel_screen()->show_selectable_cardlist(player, ids, selectable, count, g_text_lines[0], DONE_LABEL);
}

}  // namespace

int card_093(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == CREATURE_EVENT_ATTACKER_SCORE) g_ai_score += 12;
    if (event == CREATURE_EVENT_BLOCKER_SCORE) g_ai_score -= 12;
    if (event == EVENT_ACTIVATE && creature_ready(self)) {
        // It cannot pick itself.
        self.state |= STATE_UNTARGETABLE;
        TENTATIVE_reassess_all_cards(0, 0x20);
        tap_ability(player, card, event, kZeroTwo);
        CardInstance& after = global_card_instances[player][card];
        after.state &= ~STATE_UNTARGETABLE;
        if (after.target_count > 0 && after.targets[0].player == player && after.targets[0].card == card) {
            // Whatever the pick, the creature's own text excludes itself.
            after.target_count = 0;
            after.state &= ~STATE_TAPPED;
            g_spell_fizzled = 1;
        }
        return 0;
    }
    if (event == EVENT_CAN_ACTIVATE && creature_ready(self)) {
        self.state |= STATE_UNTARGETABLE;
        const int answer = tap_ability(player, card, event, kZeroTwo);
        self.state &= ~STATE_UNTARGETABLE;
        return answer;
    }
    return tap_ability(player, card, event, kZeroTwo);
}

int card_044(int player, int card, int event)
{
    return tap_ability(player, card, event, kFliesThenDies);
}

int card_499(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    const bool mana = has_mana(player, COLOR_GREEN, 1) != 0;
    if (event == CREATURE_EVENT_PUMP_ESTIMATE && creature_ready(self) && mana && has_mana(player, COLOR_ANY, 2))
        g_global_stats_bonus[1 - player] -= 2;
    if (event == CREATURE_EVENT_ATTACKER_SCORE && mana) g_ai_score += 12;
    if (event == CREATURE_EVENT_BLOCKER_SCORE && mana) g_ai_score -= 12;
    return tap_ability(player, card, event, kShrink);
}

int card_367(int player, int card, int event)
{
    return tap_ability(player, card, event, kAnimate);
}

int card_508(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_ATTACKERS_DECLARED:
        if ((self.state & STATE_ATTACKING) && is_in_play(player, card)) fight_recall(player, card);
        return 0;
    case EVENT_BLOCKERS_DECLARED:
        if (g_current_phase == PHASE_DECLARE_BLOCKERS && self.combat_link != 255 && is_in_play(player, card) &&
            duel_row_function(self.internal_card_id) != card_317_legacy)
            fight_recall(player, card);
        return 0;
    case EVENT_SIMULATED_TURN_END:
        if ((self.state & STATE_ATTACKING) ||
            (g_current_phase == PHASE_DECLARE_BLOCKERS && self.combat_link != 255))
            fight_recall(player, card);
        self.amount = 0;
        return 0;
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score += 120; return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score -= 120; return 0;
    case EVENT_UNTAP_COST_PAID:
        if (card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_BLUE, 1);
        return 0;
    default: return tap_ability(player, card, event, kBounce);
    }
}

int card_343(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return creature_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (creature_ready(self)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int drawn = draw_card_for_player(player);
        if (!draw_card_drew_slot(drawn)) return 0;
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_343");
            duel_screen()->do_dialog(player, player, card, player, drawn, g_text_lines[0], 0);
        }
        if (card_type_of(player, drawn) & CARD_TYPE_LAND) return 0;
        discard_card_from_hand(player, drawn);
        card_play_sound(SOUND_DISCARD);
        return 0;
    }
    default: return 0;
    }
}

int card_535(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return has_mana(player, COLOR_BLACK, 3) && creature_ready(self) && player == g_current_player ? 1 : 0;
    case EVENT_ACTIVATE:
        if (!creature_ready(self)) return 0;
        charge_mana(player, COLOR_BLACK, 3);
        if (g_spell_fizzled != 1) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int opponent = 1 - player;
        if (player == g_active_player && !duel_in_simulation()) show_hand(player, opponent);
        const int slot = random_hand_creature(opponent);
        if (slot == -1) return 0;
        if (!duel_in_simulation()) {
            card_play_sound(SOUND_HAND_DISCARD);
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_535");
            duel_screen()->do_dialog(player, player, card, opponent, slot, g_text_lines[1], 0);
        }
        discard_card_from_hand(opponent, slot);
        return 0;
    }
    case EVENT_UNTAP_COST_PAID:
        if (card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_BLACK, 1);
        return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kTapOtherBehaviours[] = {
    {"card_093", card_093}, {"card_044", card_044}, {"card_499", card_499}, {"card_367", card_367},
    {"card_508", card_508}, {"card_343", card_343}, {"card_535", card_535},
};

}  // namespace

extern const CardBehaviourFamily g_creatures_tap_other_behaviours =
    card_behaviour_family("creatures_tap_other", kTapOtherBehaviours);
