/*
 * Plays six sorceries that deal damage, from split and X spells to a run of coin flips. The
 * targeted ones fix their targets at EVENT_CAST, with X or the damage kept in amount where it
 * varies, and read both back at EVENT_RESOLVE before ending themselves. The human picks through
 * prompts while the computer goes through the shared damage choice, and both leave their picks in
 * the spell's target list. Where a copy is recognised, it takes its numbers from the copied spell
 * instead of paying. g_spell_fizzled is the shared sign of a failed payment, choice or effect.
 */
#include "cards/sorceries_damage.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared_spells.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

constexpr int MOST_COMPUTER_TARGETS = 5;
constexpr int REFUSED_PICKS_LIMIT = 32;
// Bounds the coin loop, which otherwise ends only when both coins come up 0 in the same pass.
constexpr int COIN_PASSES_LIMIT = 1000;
constexpr int NO_REGENERATION = 0x200;
constexpr int DAMAGE_LEGACY_CARD_ID = 68;

bool is_copy()
{
    return (g_land_can_be_played & TURN_FREE_COPY) != 0;
}

// The spell being copied, while a copy is put into play.
const CardInstance* copied_spell()
{
    return is_copy() ? card_instance_at(g_current_spell_player, g_current_spell_card) : nullptr;
}

// A creature or a player the card may damage; the computer looks at the human's side.
TargetDescription damage_description(int player, int card, int whose_computer)
{
    TargetDescription d =
        make_target_description(player, 2, whose_computer, TARGET_KIND_IN_PLAY | TARGET_KIND_PLAYERS, CARD_TYPE_CREATURE);
    // A creature with protection from this source does not fit the description, both while
    // choosing and when stored targets are tested again on resolving.
    d.forbidden_abilities = get_protections_from(player, card);
    return d;
}

bool is_player_target(const CardTargetPair& target)
{
    return target.card == -1;
}

// The human's damage to each stored target that still fits: answers how many were dealt damage.
int deal_to_stored_targets(int player, int card, int amount)
{
    const CardInstance& self = global_card_instances[player][card];
    const TargetDescription d = damage_description(player, card, 2);
    int dealt = 0;
    for (int i = 0; i < self.target_count; ++i) {
        const CardTargetPair target = self.targets[i];
        // A target that left play or gained protection since the cast is skipped, and its share is
        // lost rather than spread over the others.
        if (!validate_target(target.player, target.card, nullptr, d)) continue;
        damage_creature(target.player, target.card, amount, player, card);
        ++dealt;
    }
    return dealt;
}

// The computer's damage: each stored target in turn becomes the first and the shared routine deals it.
int deal_one_by_one(int player, int card, int amount)
{
    CardInstance& self = global_card_instances[player][card];
    // The list is copied first because the loop overwrites targets[0] and target_count to present
    // one target at a time. With A, B and C stored, the spell ends up with C as its single target.
    CardTargetPair targets[SPELL_TARGETS_MAX];
    const int count = self.target_count;
    for (int i = 0; i < count; ++i) targets[i] = self.targets[i];
    int dealt = 0;
    for (int i = 0; i < count; ++i) {
        self.targets[0] = targets[i];
        self.target_count = 1;
        dealt += deal_damage_to_selected_target(player, card, EVENT_RESOLVE, amount);
    }
    return dealt;
}

// The first legal target a chooser that keeps naming a player twice is given at the bound of its questions:
// the first candidate that is not a player already chosen (chosen creatures are marked out already).
bool first_fresh_damage_target(int player, int card, const bool player_chosen[2], CardTargetPair* out)
{
    CardTargetPair candidates[TARGET_CANDIDATES];
    const int count = collect_target_candidates(damage_description(player, card, 2), candidates);
    for (int i = 0; i < count; ++i) {
        if (candidates[i].card == -1 && player_chosen[candidates[i].player]) continue;
        *out = candidates[i];
        return true;
    }
    return false;
}

// The computer's choices of a split spell: n times the shared damage choice, a player at most once, each
// choice stored from the last place down and marked so that it is not chosen again.
void computer_damage_choices(int player, int card, int n)
{
    // n must not exceed SPELL_TARGETS_MAX, the size of chosen; card_159 clamps it before calling.
    // Running out of targets ends the loop early with fewer than n choices.
    CardInstance& self = global_card_instances[player][card];
    CardTargetPair chosen[SPELL_TARGETS_MAX];
    int count = 0;
    bool player_chosen[2] = {false, false};
    for (int refused = 0; count < n && g_spell_fizzled != 1;) {
        if (!select_damage_target(player, card)) break;
        CardTargetPair target = global_card_instances[player][card].targets[0];
        if (is_player_target(target) && player_chosen[target.player]) {
            // A repeated player does not count towards n. In a simulation the recorded choice is
            // rewound before asking again; at the limit the first fresh candidate is used, and if
            // there is none the choices end.
            if (!duel_question_bound_reached(player, ++refused, REFUSED_PICKS_LIMIT)) {
                if (duel_in_simulation()) rewind_recorded_action();
                continue;
            }
            if (!first_fresh_damage_target(player, card, player_chosen, &target)) break;
        }
        if (is_player_target(target)) {
            player_chosen[target.player] = true;
        } else if (CardInstance* creature = card_instance_at(target.player, target.card)) {
            creature->state |= STATE_CHOICE_MARKS;
            TENTATIVE_reassess_all_cards(0, 0x20);
        }
        chosen[count++] = target;
    }
    // Stored in reverse: picks A, B, C end up as targets C, B, A.
    for (int i = 0; i < count; ++i) self.targets[count - 1 - i] = chosen[i];
    self.target_count = static_cast<uint8_t>(count);
    clear_choice_marks(player, card);
}

// The human's choices of a split spell: n creatures or players, a player at most once.
void human_damage_choices(int player, int card, int n, const char* section, bool per_choice_line)
{
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    const TargetDescription d = damage_description(player, card, 1 - player);
    int refused = 0;
    for (int i = 1; i <= n && g_spell_fizzled != 1;) {
        char text[TEXT_LINE_BYTES] = "";
        if (load_card_prompt(CARD_PROMPTS_FILE, section) > 0) {
            if (per_choice_line)
                checked_sprintf(text, sizeof(text), "%s", g_text_lines[i]);
            else
                checked_sprintf(text, sizeof(text), g_text_lines[0], i, n);
        }
        int out[2] = {-1, -1};
        if (!select_target_by_description(d, duel_in_simulation() ? "" : text, 1, out) || (out[0] != 0 && out[0] != 1)) {
            g_spell_fizzled = 1;
            break;
        }
        if (out[1] == -1 && !per_choice_line) {
            bool player_chosen[2] = {false, false};
            for (int k = 0; k < self.target_count; ++k)
                if (self.targets[k].card == -1) player_chosen[self.targets[k].player] = true;
            if (player_chosen[out[0]]) {
                // A refused pick asks the same question again, since continue skips ++i. At the
                // limit a fresh target replaces the repeated one, or the spell fizzles if none is
                // left.
                if (!duel_question_bound_reached(player, ++refused, REFUSED_PICKS_LIMIT)) {
                    if (load_card_prompt(CARD_PROMPTS_FILE, section) > 1) show_spell_refusal(g_text_lines[1]);
                    continue;
                }
                CardTargetPair fresh;
                if (!first_fresh_damage_target(player, card, player_chosen, &fresh)) {
                    g_spell_fizzled = 1;
                    break;
                }
                out[0] = fresh.player;
                out[1] = fresh.card;
            }
        }
        if (out[1] != -1) {
            if (CardInstance* picked = card_instance_at(out[0], out[1])) {
                picked->state |= per_choice_line ? STATE_CHOSEN_MARK : STATE_CHOICE_MARKS;
                TENTATIVE_reassess_all_cards(0, 0x20);
            }
        }
        self.targets[self.target_count].player = out[0];
        self.targets[self.target_count].card = out[1];
        ++self.target_count;
        ++i;
    }
    clear_choice_marks(player, card);
    // A choice broken off at the third of four targets leaves none, so a half-chosen spell keeps
    // nothing to hit.
    if (g_spell_fizzled == 1) self.target_count = 0;
}

bool human_caster(int player)
{
    return player == g_active_player && !duel_in_simulation();
}

}  // namespace

int card_159(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST:
        if (player == g_active_player) {
            // The human pays red and X in the damage-split dialog, not as the printed cost.
            g_adventure_world_state = 1;
            return 1;
        }
        return has_mana(player, COLOR_ANY, 2) != 0;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        // The higher the count, the smaller the deduction: 72 at a count of 1, 18 at a count of 4.
        g_ai_modifier -= 72 / count_active_card_instances_plus_one(player, card);
        const CardInstance* copied = copied_spell();
        if (player == g_active_player) {
            int n = 1;
            if (copied != nullptr) {
                self->amount = copied->amount;
                n = copied->target_count;
            } else {
                // One mana is set aside for the red part: 7 available leaves X at most 6. The
                // dialog is offered the creatures plus 2, for the two players.
                const int largest_x = has_mana(player, COLOR_ANY, 1) - 1;
                int creatures = 0;
                TargetDescription d = card_target_description(player, card, 2, CARD_TYPE_CREATURE);
                target_available(&creatures, 0, d);
                int x = 0;
                int damage = 0;
                if (!choose_card_159_options(player, self->internal_card_id, largest_x, creatures + 2, &x, &n, &damage)) {
                    g_spell_fizzled = 1;
                    return 0;
                }
                self->amount = damage;
                // The red is entered in g_mana_charge and X is charged as colourless. Afterwards
                // g_x_value keeps what remains of X once each target beyond the first has taken 1:
                // X 6 on 3 targets leaves 4.
                g_x_value = 0;
                g_mana_charge[COLOR_RED] = 1;
                charge_mana(player, COLOR_COLORLESS, x);
                if (g_spell_fizzled == 1) return 0;
                g_x_value = x - n + 1;
            }
            human_damage_choices(player, card, n, "CARD_159", false);
            return 0;
        }
        const int x = g_x_value;
        int n;
        if (duel_in_simulation()) {
            if (copied != nullptr) {
                n = copied->target_count;
            } else {
                int creatures = 0;
                target_available(&creatures, 0, card_target_description(player, card, 1 - player, CARD_TYPE_CREATURE));
                // The ceiling is the counted creatures plus one, capped: 7 creatures give 8, cut
                // to 5. X limits the draw as well, its bound (x + 1) / 2 being 3 for X 6.
                const int most = creatures + 1 < MOST_COMPUTER_TARGETS ? creatures + 1 : MOST_COMPUTER_TARGETS;
                n = ClampIntToRange(internal_rand((x + 1) / 2) + 1, 1, most);
            }
            n = ai_record_value(n, n);
        } else {
            // Outside a simulation the number comes from the record. At the end of the record, or
            // for a value below 1, the copied spell's count is used, or 1 for an ordinary cast.
            n = ai_record_value(0, 1);
            if (n == AI_LINE_END || n < 1) n = copied != nullptr ? copied->target_count : 1;
        }
        // n divides the damage below and bounds the writes to a fixed array of choices, so it must
        // be at least 1 and at most SPELL_TARGETS_MAX.
        if (n < 1) n = 1;
        if (n > SPELL_TARGETS_MAX) n = SPELL_TARGETS_MAX;
        // Each target past the first costs 1 and the rest is shared, rounded down: X 7 on 3
        // targets is 5 / 3, so 1 each with 2 lost.
        const int damage = copied != nullptr ? copied->amount : (x - n + 1) / n;
        computer_damage_choices(player, card, n);
        self->amount = damage;
        return 0;
    }
    case EVENT_RESOLVE: {
        const int dealt = player == g_active_player && !duel_in_simulation()
                              ? deal_to_stored_targets(player, card, self->amount)
                              : deal_one_by_one(player, card, self->amount);
        // The flag is written either way: one target dealt damage is enough for the spell to count
        // as resolved, even when others no longer fit.
        g_spell_fizzled = dealt == 0 ? 1 : 0;
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_521(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        if (human_caster(player)) {
            human_damage_choices(player, card, 4, "CARD_521", true);
            return 0;
        } else {
            // Four separate choices with no marks and no test for repeats, so a target that comes
            // up several times takes 1 damage for each. A failed choice ends the list early. As in
            // computer_damage_choices, the picks are stored in reverse.
            CardTargetPair chosen[4];
            int count = 0;
            for (int i = 0; i < 4 && g_spell_fizzled != 1; ++i) {
                if (!select_damage_target(player, card)) break;
                chosen[count++] = self->targets[0];
            }
            for (int i = 0; i < count; ++i) self->targets[count - 1 - i] = chosen[i];
            self->target_count = static_cast<uint8_t>(count);
        }
        return 0;
    case EVENT_RESOLVE: {
        const int dealt = human_caster(player) ? deal_to_stored_targets(player, card, 1) : deal_one_by_one(player, card, 1);
        g_spell_fizzled = dealt == 0 ? 1 : 0;
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_156(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return player == g_other_player ? has_mana(player, COLOR_ANY, 2) != 0 : 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // X is kept in amount because g_x_value is shared and may belong to another spell by the
        // time this one resolves.
        self->amount = g_x_value;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_156");
        if (select_damage_target(player, card)) g_ai_modifier -= 48 / count_active_card_instances_plus_one(player, card);
        return 0;
    case EVENT_RESOLVE: {
        const CardTargetPair target = self->targets[0];
        // The effect follows only damage dealt to a creature; a player target has card -1, which
        // is no valid index for the write to abilities below. When no effect slot is free, the
        // damage still stands.
        if (deal_damage_to_selected_target(player, card, EVENT_RESOLVE, self->amount) && target.card != -1) {
            const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_17, target.player, target.card);
            if (slot != -1) global_card_instances[player][slot].amount = NO_REGENERATION;
            global_card_instances[target.player][target.card].abilities = ABILITY_MARK_ABILITIES;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_153(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return player == g_other_player ? has_mana(player, COLOR_ANY, 3) != 0 : 1;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        int x;
        if (const CardInstance* copied = copied_spell()) {
            x = copied->amount;
        } else {
            // g_x_value is cleared so that what it holds after the charge is this payment's X. A
            // failed payment returns before a target is asked for.
            g_x_value = 0;
            charge_mana(player, COLOR_BLACK, -1);
            if (g_spell_fizzled == 1) return 0;
            x = g_x_value;
        }
        self->amount = x;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_153");
        select_damage_target(player, card);
        return 0;
    }
    case EVENT_DEAL_DAMAGE: {
        // The Damage card this spell became: kept so that the life follows what it really deals.
        const CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
        if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id) return 0;
        // An attached Damage card, one from another source or one with amount 0 is passed over.
        // The place of a matching card goes into the spell's own source fields.
        if (damage->attached_to_card != -1 || damage->source_player != player || damage->source_card != card ||
            damage->amount == 0)
            return 0;
        self->source_player = static_cast<uint8_t>(g_affected_card_controller);
        self->source_card = g_affected_card;
        return 0;
    }
    case EVENT_RESOLVE: {
        const int x = self->amount;
        if (deal_damage_to_selected_target(player, card, EVENT_RESOLVE, x) && x > 0) {
            // A separate effect instance carries the follow-up: it is set to TRIGGER_DAMAGE_DEALT,
            // its source fields lead to this spell, and the spell's lead to the Damage card. With
            // X 0 or no damage dealt, no effect is made and amount becomes 0.
            const int slot = add_card_to_hand(player, g_duel_generated_internal_card_id_19);
            if (slot != -1) {
                CardInstance& effect = global_card_instances[player][slot];
                effect.base_internal_card_id = self->internal_card_id;
                effect.state |= STATE_IN_PLAY;
                effect.display_id = DAMAGE_LEGACY_CARD_ID;
                effect.pending_trigger_code = TRIGGER_DAMAGE_DEALT;
                effect.source_player = static_cast<uint8_t>(player);
                effect.source_card = card;
                TENTATIVE_set_timestamps(player, slot);
            }
        } else {
            self->amount = 0;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_370(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription d = card_target_description(player, card, 1 - player, CARD_TYPE_ARTIFACT);
    switch (event) {
    case EVENT_CAN_CAST: return target_available(nullptr, 0, d) ? 1 : 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_370");
        if (pick_first_target(player, card, d, g_text_lines[0])) self->amount = g_x_value;
        return 0;
    case EVENT_RESOLVE: {
        bool done = false;
        if (first_target_fits(player, card, d)) {
            const CardTargetPair target = self->targets[0];
            const CardData& row = global_cards_data[global_card_instances[target.player][target.card].internal_card_id];
            const int cost = row.colored_cost + row.generic_cost;
            // X must equal the whole cost: 1 coloured and 3 generic need X 4, while X 5 does
            // nothing and the spell fizzles. The cost was read before the kill, and the artifact's
            // controller takes that much damage.
            if (cost == self->amount) {
                damage_player(target.player, cost, player, card);
                kill_card(target.player, target.card, KILL_DESTROY);
                done = true;
            }
        }
        if (!done) g_spell_fizzled = 1;
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_505(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // The modifier follows the caster's life lead: 20 against 15 adds 120, 10 against 14 takes
        // away 96.
        if (card_event_is_about(player, card)) g_ai_modifier += (g_life[player] - g_life[1 - player]) * 24;
        return 0;
    case EVENT_RESOLVE: {
        if (duel_in_simulation()) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_505");
        char a[TEXT_LINE_BYTES + 2];
        char b[TEXT_LINE_BYTES + 2];
        char again[TEXT_LINE_BYTES];
        // The lines are copied because g_text_lines is shared and can be loaded anew while the
        // loop runs.
        checked_sprintf(a, sizeof(a), " %s", g_text_lines[0]);
        checked_sprintf(b, sizeof(b), " %s", g_text_lines[1]);
        checked_sprintf(again, sizeof(again), "%s", g_text_lines[2]);
        const bool human = player == g_active_player;
        for (int pass = 0; pass < COIN_PASSES_LIMIT; ++pass) {
            // Both coins are flipped before any damage. The first decides for player 0 and the
            // second for player 1, whoever casts; human swaps only the prompts. Results 1 and 0
            // deal 1 damage to player 0 and lead to another pass, while 0 and 0 end the loop.
            const int first = coin_flip(player, human ? a : b, 1);
            const int second = coin_flip(player, human ? b : a, 1);
            if (first == 1) damage_player(0, 1, player, card);
            if (second == 1) damage_player(1, 1, player, card);
            if (first == 0 && second == 0) break;
            duel_screen()->do_dialog(player, player, card, -1, -1, again, 0);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

namespace {
const CardBehaviourEntry kSorceriesDamageBehaviours[] = {
    {"card_153", card_153}, {"card_156", card_156}, {"card_159", card_159},
    {"card_370", card_370}, {"card_505", card_505}, {"card_521", card_521},
};
}  // namespace
extern const CardBehaviourFamily g_sorceries_damage_behaviours =
    card_behaviour_family("sorceries_damage", kSorceriesDamageBehaviours);
