/*
 * Handles the events of ten cards that work with artifacts: they sacrifice them for an effect,
 * fetch them from the graveyard, react to them being cast, keep them tapped or take control of
 * them. Costs are paid at activation and the effect follows at resolution, which rechecks a stored
 * target and reaches the source through g_card_on_stack. A cancelled choice or lost target sets
 * g_spell_fizzled. Two cards own lasting effects: the warden remembers the slot of one in its
 * amount, and the salvager records many in its stored-target pairs. Those records must be cleared
 * together with the effects, both on leaving play and when an effect ends by itself.
 */
#include "cards/vemb_artifact_users.h"

#include <algorithm>
#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_control.h"
#include "cards/instants_shared.h"
#include "cards/utility.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int SOUND_GIVEN_UP = 15;
constexpr int SOUND_COUNTER = 37;
constexpr int SOUND_CONTROL = 41;
constexpr int PUMP_STEP = 0x202;  // +2/+2 as a running boost: power in the low byte, toughness in the next
constexpr uint32_t LASTING = 0x20;
// A bit of untap_status. The warden clears it when it is about to untap and sets it again once
// untapping has been chosen.
constexpr uint32_t UNTAP_WILL = 0x2;
// The salvager's record of its control effects: stored-target pairs 2 to 18, filled from 18 down.
constexpr int RECORD_EMPTY = 18;
// The record has room for 17 entries. The amount holds the next free index, so 18 means empty and
// 1 means full.
constexpr int RECORD_LOWEST = 2;
// Combined with a player number by OR: for player 1 the argument becomes 1 | 4 = 5, which tests
// the owner instead of the controller.
constexpr int OWNER_TEST = 0x4;

// One of the player's own artifacts in play, protections ignored.
TargetDescription own_artifact(int player)
{
    return make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT);
}

// Succeeds only for a card in a slot: a cancelled pick, or an answer without a slot, counts as no
// choice.
bool pick(const TargetDescription& d, const char* prompt, int* out)
{
    return select_target_by_description(d, prompt, 1, out) && (out[0] == 0 || out[0] == 1) && out[1] != -1;
}

// The player picks the artifact it gives up to pay for (player, card)'s ability.
bool pick_cost(const TargetDescription& d, int player, int card, const char* prompt, int* out)
{
    return select_cost_by_description(d, player, card, prompt, 1, out) && (out[0] == 0 || out[0] == 1) && out[1] != -1;
}

void give_up(int player, int card)
{
    card_play_sound(SOUND_GIVEN_UP);
    kill_card(player, card, KILL_SACRIFICE);
}

bool untapped_and_able(int player, int card)
{
    return card_untapped_and_able(global_card_instances[player][card]);
}

bool target_exists(const TargetDescription& d)
{
    return target_available(nullptr, 0, d) != 0;
}

// Both outputs are set even when the answer is false. An empty target list fails before the
// validation is tried, and every failure marks the ability as fizzled.
bool still_legal(int player, int card, const TargetDescription& d, int& target_player, int& target_card)
{
    const CardInstance& self = global_card_instances[player][card];
    target_player = self.targets[0].player;
    target_card = self.targets[0].card;
    if (self.target_count == 0 || !validate_target(target_player, target_card, nullptr, d)) {
        g_spell_fizzled = 1;
        return false;
    }
    return true;
}

// ---- the warden that keeps an artifact tapped ----

// The warden's keeping effect, when the slot in its scratch amount still holds it.
CardInstance* keeping_effect(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    CardInstance* effect = card_instance_at(player, self.amount);
    // The remembered slot can have been reused, so the effect must be of the right kind and also
    // name this very warden as its source.
    if (effect == nullptr || effect->internal_card_id != g_duel_generated_iid_21) return nullptr;
    if (effect->source_player != player || effect->source_card != card) return nullptr;
    return effect;
}

void release_kept(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    const int slot = self.amount;
    // This has to be worked out before amount is reset, because keeping_effect finds the effect
    // through amount. The kill comes last, so events it raises see a warden that keeps nothing.
    const bool keeping = keeping_effect(player, card) != nullptr;
    self.amount = -1;
    if (keeping) kill_card(player, slot, KILL_DESTROY);
}

// The computer untaps the warden unless the artifact it keeps is still worth keeping down.
bool computer_untaps_warden(int player, int card)
{
    const CardInstance* effect = keeping_effect(player, card);
    if (effect == nullptr) return true;
    const CardInstance* kept = card_attached_instance(*effect);
    if (kept == nullptr || !(kept->state & STATE_TAPPED)) return true;
    const int kept_row = kept->internal_card_id;
    const bool kept_creature = (card_instance_type(*kept) & CARD_TYPE_CREATURE) != 0;
    // A kept artifact that is no creature counts as power 0, so an opposing artifact creature with
    // power 1 already outranks it.
    const int kept_power = kept_creature ? C_get_abilities(effect->attached_to_player, effect->attached_to_card, EVENT_POWER, -1) : 0;
    const int kept_generic = card_valid_row(kept_row) ? global_cards_data[kept_row].generic_cost : 0;
    const int other = 1 - player;
    for (int c = 0; c < g_active_cards_count[other]; ++c) {
        if (!is_in_play(other, c)) continue;
        const uint8_t type = card_type_of(other, c);
        if (!(type & CARD_TYPE_ARTIFACT)) continue;
        // The comparisons are strict, so the kept artifact does not outrank itself when the loop
        // reaches it.
        if ((type & CARD_TYPE_CREATURE) && C_get_abilities(other, c, EVENT_POWER, -1) > kept_power) return true;
        if (global_cards_data[global_card_instances[other][c].internal_card_id].generic_cost > kept_generic) return true;
    }
    return false;
}

// ---- the salvager that takes artifacts ----

bool is_own_control_effect(int player, int card, const CardInstance& effect)
{
    return effect.internal_card_id == g_control_aura_special_internal_card_id && effect.target_count > 0 &&
           effect.targets[0].player == player && effect.targets[0].card == card;
}

// Every control effect the salvager made ends (found by what they name as their maker, so that none is missed
// when more were made than the record holds).
void end_all_control(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    // Both arrays are searched, and the record is wiped after the kills, so changes made to it
    // while effects were leaving are overwritten.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& effect = global_card_instances[p][c];
            if (is_in_play(p, c) && is_own_control_effect(player, card, effect)) kill_card(p, c, KILL_RULE);
        }
    for (int i = RECORD_LOWEST; i <= RECORD_EMPTY; ++i) self.targets[i] = CardTargetPair{-1, -1};
    self.amount = RECORD_EMPTY;
}

// Closes the gap left by one ended effect so that the used entries stay packed at the top. With
// amount 15, entries 16 to 18 are in use; removing 17 moves 16 into it, empties 16 and sets amount
// to 16.
void forget_control_effect(int player, int card, int effect_player, int effect_card)
{
    CardInstance& self = global_card_instances[player][card];
    const int index = self.amount;
    // Leaves when the record is empty (18) or the amount is outside the valid range, since there
    // is nothing to search.
    if (index < RECORD_LOWEST - 1 || index >= RECORD_EMPTY) return;
    for (int j = RECORD_EMPTY; j > index; --j) {
        if (self.targets[j].player != effect_player || self.targets[j].card != effect_card) continue;
        for (int k = j; k > index + 1; --k) self.targets[k] = self.targets[k - 1];
        self.targets[index + 1] = CardTargetPair{-1, -1};
        self.amount = index + 1;
        return;
    }
}

TargetDescription salvage_description(int player, int card, int whose_computer)
{
    return card_target_description(player, card, 2, whose_computer, CARD_TYPE_ARTIFACT);
}

// Creates a control effect on the artifact, ties it to the salvager and moves the artifact if it
// belongs to the other side. The target is checked again first, as it may have changed since
// activation.
void salvage_resolve(int player, int card)
{
    CardInstance* source = card_ability_source();
    if (source == nullptr) return;
    int target_player = -1;
    int target_card = -1;
    if (!still_legal(player, card, salvage_description(player, card, 2), target_player, target_card)) return;
    const int source_player = g_card_on_stack_controller;
    const int source_card = g_card_on_stack;
    const int slot = create_legacy_effect(source_player, source_card, g_control_aura_special_internal_card_id,
                                          target_player, target_card);
    if (slot != -1) {
        CardInstance& effect = global_card_instances[source_player][slot];
        // The ordinary source link is blanked and the salvager is stored as the effect's target
        // instead. is_own_control_effect depends on that, so the two must change together.
        effect.source_player = 255;
        effect.source_card = -1;
        effect.flags |= LASTING;
        card_store_single_target(effect, source_player, source_card);
        CardInstance& salvager = global_card_instances[source_player][source_card];
        // With a full record (amount 1) the effect is still made but not noted. end_all_control
        // finds it all the same, because it searches the cards in play.
        if (salvager.amount > RECORD_LOWEST - 1 && salvager.amount <= RECORD_EMPTY) {
            salvager.targets[salvager.amount] = CardTargetPair{source_player, slot};
            --salvager.amount;
        }
        // The effect takes hold of the artifact only if it wins against other control effects. An
        // artifact already on the salvager's side is marked as held but not moved.
        if (resolve_control_aura_conflict(source_player, slot)) {
            effect.flags |= FLAG_HOLDS_CONTROL;
            if (target_player != source_player) {
                card_play_sound(SOUND_CONTROL);
                const int moved = gain_control(target_player, target_card);
                CardInstance& now = global_card_instances[source_player][slot];
                // Moving the artifact gives it a new slot in the salvager's array. The effect must
                // be pointed there, or it would stay attached to the place the artifact left.
                now.attached_to_player = static_cast<uint8_t>(source_player);
                now.attached_to_card = moved;
            }
        }
    }
    if (CardInstance* salvager = card_ability_source()) salvager->target_count = 0;
}

}  // namespace

// The caller must have loaded its prompt into g_text_lines[0] first. Returns 1 after the
// sacrifice, and 0 with nothing given up if the player number is not 0 or 1 or the pick is
// cancelled.
int select_and_sacrifice_artifact(int player, int card)
{
    if (player != 0 && player != 1) return 0;
    int out[2] = {-1, -1};
    if (!pick_cost(own_artifact(player), player, card, g_text_lines[0], out)) return 0;
    give_up(out[0], out[1]);
    return 1;
}

// A boost that can be repeated: the ability does not tap the card, so each artifact given up adds
// another +2/+2. The running total is kept in amount and is cleared at the end of the turn.
int card_025(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // Another artifact cast by the same player raises the computer's score, as it can later be
        // given up here.
        if (g_affected_card_controller == player && !card_event_is_about(player, card) &&
            (card_type_of(g_affected_card_controller, g_affected_card) & CARD_TYPE_ARTIFACT))
            g_ai_modifier += 48;
        return 0;
    case EVENT_CAN_ACTIVATE: return target_exists(own_artifact(player)) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_025");
        // The artifact is gone as soon as the ability is activated, and nothing brings it back if
        // the ability then fails to resolve.
        if (!select_and_sacrifice_artifact(player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_store_single_target(self, player, card);
        // Marks the first boost of the turn, when amount is still 0. Later activations find a
        // nonzero amount and leave it as it is, so a single pump effect carries the whole total.
        if (self.amount == 0) self.amount = POWER_UP_FOLLOWS_SOURCE;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source_or_cancel();
        if (source == nullptr) return 0;
        // Power and toughness grow together: after three resolutions amount is 0x606, which means
        // +6/+6.
        source->amount += PUMP_STEP;
        source->target_count = 0;
        if (source->amount & POWER_UP_FOLLOWS_SOURCE) {
            // The marker passes to the new effect. If it stayed on the card, the next resolution
            // would create a second effect for the same total.
            source->amount &= ~POWER_UP_FOLLOWS_SOURCE;
            const int effect = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP,
                                                    g_card_on_stack_controller, g_card_on_stack);
            if (effect != -1) global_card_instances[g_card_on_stack_controller][effect].amount |= POWER_UP_FOLLOWS_SOURCE;
        }
        card_ability_source()->abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
        return 0;
    }
    case EVENT_END_OF_TURN:
        self.amount = 0;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        self.amount = 0;
        // In the discard phase of a simulated turn, remaining artifacts still count for the
        // computer: a summary of 3 adds 72.
        if (g_current_phase == PHASE_DISCARD && player == g_other_player)
            g_ai_modifier += 24 * g_duel_summary[SUMMARY_ARTIFACTS + g_other_player];
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Gives up an artifact to put a lasting +1/+1 counter on a creature. It can be used during the
// upkeep alone, while player is g_current_player.
int card_027(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return untapped_and_able(player, card) && g_current_phase == PHASE_UPKEEP && player == g_current_player &&
                       target_exists(own_artifact(player))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_027");
        char second_prompt[TEXT_LINE_BYTES];
        // The second prompt is copied out before the first pick, so it does not depend on what
        // that pick leaves in g_text_lines.
        std::snprintf(second_prompt, sizeof(second_prompt), "%s", g_text_lines[1]);
        int artifact[2] = {-1, -1};
        int creature[2] = {-1, -1};
        // Both choices are made before anything is paid, so cancelling the second one does not
        // cost the artifact.
        if (!pick_cost(own_artifact(player), player, card, g_text_lines[0], artifact) ||
            !pick(card_target_description(player, card, 2, player, CARD_TYPE_CREATURE), second_prompt, creature)) {
            g_spell_fizzled = 1;
            return 0;
        }
        give_up(artifact[0], artifact[1]);
        card_store_single_target(self, creature[0], creature[1]);
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (still_legal(player, card, card_target_description(player, card, 2, 2, CARD_TYPE_CREATURE), tp, tc)) {
            CardInstance& target = global_card_instances[tp][tc];
            // The bonus fields carry the growth and the counter shows it, so the two are changed
            // together. Unlike the pump of card_025, nothing here resets them at the end of the
            // turn.
            target.power_bonus += 1;
            target.toughness_bonus += 1;
            card_add_plus_one_counter(target, 0);
            target.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
            card_play_sound(SOUND_COUNTER);
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// The sacrifice and the tapping are the cost, and drawing a card is the effect. Resolution needs
// no target and does not look for the source, so there is nothing to recheck.
int card_360(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE: return untapped_and_able(player, card) && target_exists(own_artifact(player)) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_360");
        if (!select_and_sacrifice_artifact(player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Reached only after an artifact was given up, so a cancelled choice leaves the card
        // untapped.
        global_card_instances[player][card].state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: draw_card_for_player(player); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// The mana an artifact makes when the alchemist gives it up: the cost it was printed with, an X counting as nothing.
int mana_given_up_for(int player, int card)
{
    // The base row is read rather than the current one, so a temporary change of the artifact's
    // row does not alter its mana. A coloured cost of 1 and a generic cost of 3 give 4; a negative
    // cost counts as 0.
    const int row = global_card_instances[player][card].base_internal_card_id;
    if (!card_valid_row(row)) return 0;
    const int colored = global_cards_data[row].colored_cost;
    const int generic = global_cards_data[row].generic_cost;
    return (colored > 0 ? colored : 0) + (generic > 0 ? generic : 0);
}

// Works in two stages: while mana is being counted it declares the largest amount it could make,
// and on activation it withdraws that figure and produces what the chosen artifact gives. There is
// no resolution step.
int card_366(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // An artifact in play that the player owns, whoever controls it.
    const TargetDescription owned = make_target_description(player, player | OWNER_TEST, player | OWNER_TEST,
                                                            TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT);
    switch (event) {
    case EVENT_DECLARE_MANA: {
        // Whether a spell can be paid counts on the most the alchemist could make: its player picks the artifact.
        if (!card_event_is_about(player, card) || !untapped_and_able(player, card)) return 0;
        int most = 0;
        // Both arrays are searched because an artifact the player owns may be under the other
        // player's control.
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (validate_target(p, c, nullptr, owned)) most = std::max(most, mana_given_up_for(p, c));
        const int color = get_sleighted_color(player, card, COLOR_BLACK);
        if (most > 0 && color >= 0 && color < COLOR_ANY) {
            declare_mana_available(player, color, most);
            // The declared figure is remembered because the same number must be withdrawn later.
            // With artifacts worth 2 and 5, 5 is declared; giving up the smaller one withdraws 5
            // and produces 2.
            self.scratch2 = most;
        }
        return 0;
    }
    case EVENT_CAN_ACTIVATE: return untapped_and_able(player, card) && target_exists(owned) ? 1 : 0;
    case EVENT_ACTIVATE: {
        // A mana ability: the mana is made as the cost is paid, so it can pay a cost being paid now.
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_366");
        int out[2] = {-1, -1};
        if (!pick_cost(owned, player, card, g_text_lines[0], out)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The worth is read before the sacrifice, while the slot still holds the artifact.
        const int amount = mana_given_up_for(out[0], out[1]);
        give_up(out[0], out[1]);
        self.state |= STATE_TAPPED;
        const int color = get_sleighted_color(player, card, COLOR_BLACK);
        if (color >= 0 && color < COLOR_ANY) {
            // What it declared is spent whichever artifact went: the source is tapped now.
            if (self.scratch2 > 0) undeclare_mana_available(player, color, self.scratch2);
            if (amount > 0) {
                produce_mana(player, color, amount);
                g_produced_mana_color = color;
            }
        }
        // Cleared so that a later activation does not withdraw the same declaration twice.
        self.scratch2 = 0;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Gives up an artifact and taps to deal 2 damage. As in card_027, both choices come before the
// payment, so a cancelled target costs nothing.
int card_371(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE: return untapped_and_able(player, card) && target_exists(own_artifact(player)) ? 1 : 0;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_371");
        int artifact[2] = {-1, -1};
        if (!pick_cost(own_artifact(player), player, card, g_text_lines[0], artifact)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // select_damage_target takes no prompt of its own, so the second line is moved to the
        // front for it, once the first has served for the artifact.
        std::snprintf(g_text_lines[0], TEXT_LINE_BYTES, "%s", g_text_lines[1]);
        if (!select_damage_target(player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        give_up(artifact[0], artifact[1]);
        global_card_instances[player][card].state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        deal_damage_to_selected_target(player, card, EVENT_RESOLVE_ABILITY, 2);
        card_clear_source_targets();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Returns an artifact card from the player's graveyard to the hand. The choice is made at
// activation and remembered as a position and a row, and resolution makes sure that the two still
// agree.
int card_352(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // The type mask of the graveyard tells whether an artifact lies there, without going
        // through the cards.
        return untapped_and_able(player, card) && has_mana(player, COLOR_WHITE, 2) &&
                       (g_graveyard_card_types[player] & CARD_TYPE_ARTIFACT)
                   ? 1
                   : 0;
    case EVENT_ACTIVATE: {
        // The mana is charged before the card is chosen. If the payment fails, the activation ends
        // without asking.
        charge_mana(player, COLOR_WHITE, 2);
        if (g_spell_fizzled == 1) return 0;
        int index = -1;
        // A person is asked in a real duel unless g_duel_network_state is 1. The computer and
        // simulations take the highest valued artifact instead.
        if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_352");
            const int* graveyard = global_graveyard_slots[player];
            int count = 0;
            static int selectable[DUEL_ZONE_ENTRIES];
            // The graveyard list ends at the first -1 or at the size of the zone. Cards that are
            // not artifacts are still listed but marked as not selectable.
            while (count < DUEL_ZONE_ENTRIES && graveyard[count] != -1) {
                selectable[count] = card_valid_row(graveyard[count]) &&
                                    (global_cards_data[graveyard[count]].type & CARD_TYPE_ARTIFACT);
                ++count;
            }
            // Picking a card that is not an artifact asks again, up to the limit. An answer
            // outside the list cancels, and both ways out leave index at -1.
            for (int ask = 0; !duel_question_bound_reached(player, ask, CARD_ASK_AGAIN_LIMIT); ++ask) {
                index = select_card_from_graveyard(player, graveyard, selectable, count, g_text_lines[0], 0, "");
                if (index < 0 || index >= count) {
                    index = -1;
                    break;
                }
                if (selectable[index]) break;
                index = -1;
            }
        } else {
            index = find_highest_value_graveyard_card_by_type(player, CARD_TYPE_ARTIFACT);
        }
        if (index == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        self.amount = index;
        // The position alone is not enough: the graveyard may change before resolution, so the row
        // is stored to recognise the card.
        self.scratch2 = global_graveyard_slots[player][index];
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        const int index = self.amount;
        const int row = self.scratch2;
        self.amount = 0;
        // If another card now lies at the remembered position, the ability fizzles rather than
        // return the wrong one.
        if (index < 0 || index >= DUEL_ZONE_ENTRIES || global_graveyard_slots[player][index] != row || !card_valid_row(row) ||
            !(global_cards_data[row].type & CARD_TYPE_ARTIFACT)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const int slot = add_card_to_hand(player, row);
        // The card leaves the graveyard only after it has a place in the hand, so without a free
        // slot it stays where it was.
        if (slot != -1) {
            remove_card_from_graveyard(player, index);
            ++g_duel_summary[SUMMARY_HAND + player];
        }
        return 0;
    }
    default: return 0;
    }
}

// Answers an artifact spell of its own controller with a coin call: a right call draws a card, a
// wrong one destroys the spell.
int card_345(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    TargetDescription spell = make_target_description(player, player, player, TARGET_KIND_NOT_IN_PLAY, CARD_TYPE_ARTIFACT);
    spell.special_flags = TARGET_SPECIAL_SPELL_BEING_CAST;
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // Usable only while a spell is being cast and the casting window is open. The spell itself
        // must then fit the description: an artifact, not yet in play, on the player's side.
        if (g_current_spell_player == -1 || !(g_land_can_be_played & TURN_CASTING_WINDOW) || !untapped_and_able(player, card))
            return 0;
        return validate_target(g_current_spell_player, g_current_spell_card, nullptr, spell) ? 99 : 0;
    case EVENT_ACTIVATE:
        if (g_current_spell_player == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_store_single_target(self, g_current_spell_player, g_current_spell_card);
        self.state |= STATE_TAPPED;
        // The computer finds this more attractive with fewer cards in hand: the modifier changes
        // by +24 with 1 card, 0 with 2 and -24 with 3.
        if (player == g_other_player) g_ai_modifier = g_ai_modifier - 24 * g_duel_summary[SUMMARY_HAND + player] + 48;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        // If the spell is no longer there, the coin is not tossed and no card is drawn.
        if (!still_legal(player, card, spell, tp, tc)) return 0;
        char text[3 * TEXT_LINE_BYTES + 8] = "";
        // In a simulation the prompt is not loaded and the dialog gets an empty text. Outside it,
        // the question line is included for the active player alone.
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_345");
            if (player == g_active_player)
                std::snprintf(text, sizeof(text), "%s\n %s\n %s", g_text_lines[0], g_text_lines[1], g_text_lines[2]);
            else
                std::snprintf(text, sizeof(text), " %s\n %s", g_text_lines[1], g_text_lines[2]);
        }
        const int call = card_dialog(player, player, card, -1, -1, text, internal_rand(2));
        if (call == coin_flip(player, duel_screen()->get_displayed_card_name(player, card), 1))
            draw_card_for_player(player);
        else
            kill_card(tp, tc, KILL_DESTROY);
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Grows by +1/+1 when the opponent casts an artifact. It volunteers on EVENT_WANTS_TO_ACT and
// grows on EVENT_ACT_NOW, with the same tests guarding both.
int card_374(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    if (g_trigger_condition != TRIGGER_SPELL_CAST || !card_event_is_about(player, card) || g_current_turn != player ||
        (self.state & STATE_ON_STACK))
        return 0;
    if (g_trigger_cause_controller != 1 - player ||
        !(card_type_of(g_trigger_cause_controller, g_trigger_cause) & CARD_TYPE_ARTIFACT))
        return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        g_event_result |= 2;
    } else {
        // The bonus and the counter are added together, one of each per artifact cast.
        self.power_bonus += 1;
        self.toughness_bonus += 1;
        self.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
        add_special_counters(player, card, 1);
    }
    return 0;
}

// Taps an artifact and holds it with an effect for as long as the warden stays tapped. The slot of
// that effect is kept in amount, and the untap phase lets the warden's controller decide whether
// to untap and so let the artifact go.
int card_365(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription any_artifact = card_target_description(player, card, 2, 2, CARD_TYPE_ARTIFACT);
    const bool proxy = self.internal_card_id == g_stack_proxy_internal_card_id;
    switch (event) {
    case EVENT_CAST:
        // Set to -1 because 0 is a valid slot number and would point at a card the warden does not
        // keep.
        if (card_event_is_about(player, card)) self.amount = -1;
        break;
    case EVENT_CAN_ACTIVATE: return untapped_and_able(player, card) && target_exists(any_artifact) ? 1 : 0;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_365");
        int out[2] = {-1, -1};
        if (!pick(any_artifact, g_text_lines[0], out)) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_store_single_target(self, out[0], out[1]);
        self.state |= STATE_TAPPED;
        // The computer is discouraged from holding down an artifact on its own side.
        if (player == g_other_player && out[0] == player) g_ai_modifier -= 48;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        CardInstance* warden = card_ability_source();
        if (still_legal(player, card, any_artifact, tp, tc) && warden != nullptr) {
            // A warden keeps one artifact: the one it kept before is let go.
            release_kept(g_card_on_stack_controller, g_card_on_stack);
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, g_duel_generated_iid_21, tp, tc);
            // The artifact is tapped only if the effect could be created. Otherwise amount stays
            // at the -1 left by release_kept, and the warden keeps nothing.
            if (slot != -1) {
                global_card_instances[g_card_on_stack_controller][slot].flags |= LASTING;
                card_ability_source()->amount = slot;
                tap_card_and_dispatch_event(tp, tc);
            }
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: break;
    }
    // The instance on the stack runs this handler too, but what follows concerns the warden in
    // play.
    if (proxy) return 0;
    if (event == EVENT_LEAVES_PLAY && card_event_is_about(player, card)) release_kept(player, card);
    // Takes back the automatic untapping, so that the warden stays tapped unless the choice below
    // sets the bit again.
    if (event == EVENT_ABOUT_TO_UNTAP && card_event_is_about(player, card)) self.untap_status &= ~UNTAP_WILL;
    if (g_current_phase == PHASE_UNTAP && card_event_is_about(player, card)) {
        // The value 1 means that the low bit is set while UNTAP_WILL is not, so the choice is
        // open. Once the bit is set, the question is not repeated.
        if (event == EVENT_WANTS_TO_ACT && (self.untap_status & 3) == 1 &&
            !(g_ai_score_baseline & card_instance_type(self))) {
            const bool computer_decides = player == g_other_player || duel_in_simulation() || g_duel_network_state != 0;
            // A person is offered the choice with answer bit 1, whereas the computer's decision is
            // given with bit 2, and only when it wants to untap.
            if (!computer_decides)
                g_event_result |= 1;
            else if (computer_untaps_warden(player, card))
                g_event_result |= 2;
        } else if (event == EVENT_ACT_NOW) {
            self.untap_status |= UNTAP_WILL;
        }
    }
    // Tested on whatever event gets this far, not on one particular untap event, so the artifact
    // is released however the warden came to be untapped.
    if (!(self.state & STATE_TAPPED) && keeping_effect(player, card) != nullptr) release_kept(player, card);
    return 0;
}

// Takes control of artifacts for as long as it stays in play. New effects enter the record at
// resolution, single ones are dropped when they end, and the rest end together with the salvager.
int card_441(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool proxy = self.internal_card_id == g_stack_proxy_internal_card_id;
    switch (event) {
    case EVENT_RESOLVE:
        self.amount = RECORD_EMPTY;
        for (int i = RECORD_LOWEST; i <= RECORD_EMPTY; ++i) self.targets[i] = CardTargetPair{-1, -1};
        return 0;
    case EVENT_CAN_ACTIVATE:
        // The full price is two red and one more mana. Testing red for 2 and the total for 3
        // covers both: two red and nothing else passes the first test but fails the second.
        return untapped_and_able(player, card) && has_mana(player, COLOR_RED, 2) && has_mana(player, COLOR_ANY, 3) &&
                       target_exists(salvage_description(player, card, g_active_player))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE: {
        // The colourless part has to be set before charge_mana is called with the red part, so
        // that both are paid in one charge.
        g_mana_charge[COLOR_COLORLESS] = 1;
        charge_mana(player, COLOR_RED, 2);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_441");
        int out[2] = {-1, -1};
        if (!pick(salvage_description(player, card, g_active_player), g_text_lines[0], out)) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_store_single_target(self, out[0], out[1]);
        self.state |= STATE_TAPPED;
        if (player == g_other_player) {
            const CardData& row = global_cards_data[global_card_instances[out[0]][out[1]].internal_card_id];
            // For the computer, a creature, a mana source or an artifact with an instant ability
            // is worth an extra 48.
            if ((row.type & CARD_TYPE_CREATURE) || (row.flags & (ROW_FLAG_ACTIVATED_INSTANT | CARD_FLAG_MANA_SOURCE)))
                g_ai_modifier += 48;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: salvage_resolve(player, card); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: break;
    }
    if (proxy) return 0;
    // True for amounts from 1 (full) to 17 (one entry), and false for 18, the empty record.
    const bool holds_any = self.amount >= RECORD_LOWEST - 1 && self.amount < RECORD_EMPTY;
    if (event == EVENT_LEAVES_PLAY) {
        if (card_event_is_about(player, card)) {
            end_all_control(player, card);
        } else if (const CardInstance* leaving = card_instance_at(g_affected_card_controller, g_affected_card)) {
            // One control effect ended while the salvager remains, so that entry alone is dropped
            // and its place becomes free for a new one.
            if (is_own_control_effect(player, card, *leaving))
                forget_control_effect(player, card, g_affected_card_controller, g_affected_card);
        }
        return 0;
    }
    // The trigger offers the same clean-up as EVENT_LEAVES_PLAY. end_all_control leaves the record
    // empty, which makes holds_any false, so whichever comes first does the work.
    if ((event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW) && g_trigger_condition == TRIGGER_LEAVES_PLAY &&
        card_event_is_about(player, card) && g_current_turn == player && g_trigger_cause_controller == player &&
        g_trigger_cause == card && holds_any) {
        if (event == EVENT_WANTS_TO_ACT)
            g_event_result |= 2;
        else
            end_all_control(player, card);
    }
    return 0;
}

namespace {

const CardBehaviourEntry kVembArtifactUsersBehaviours[] = {
    {"card_025", card_025}, {"card_027", card_027}, {"card_360", card_360}, {"card_366", card_366},
    {"card_371", card_371}, {"card_352", card_352}, {"card_345", card_345}, {"card_374", card_374},
    {"card_365", card_365}, {"card_441", card_441},
};

}  // namespace

// As a const at namespace scope has internal linkage by default, the extern is what lets other
// source files refer to this family.
extern const CardBehaviourFamily g_vemb_artifact_users_behaviours =
    card_behaviour_family("vemb_artifact_users", kVembArtifactUsersBehaviours);
