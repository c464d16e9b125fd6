/*
 * Supplies the steps that enchantment behaviours have in common, each keyed to an engine event. An
 * aura goes through a target check, a choice that stores targets[0] with target_count 1, and a
 * resolution that rechecks that target and copies it into attached_to_player and attached_to_card.
 * Forced upkeeps run as offer, payment and end-of-turn reset, tied together by a bit in amount and
 * the engine's cost flags. Refusals and illegal targets are reported through g_spell_fizzled,
 * which callers must read or clear. The remaining helpers weigh life totals for the computer and
 * charge colour-based cost modifiers.
 */
#include "cards/enchantments_shared_patterns.h"

#include "cards/card_frame.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "data/global_strings.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_support.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

int enchantment_target_available(int player, int card, int type_mask)
{
    return real_target_available(nullptr, 0, player, 2, 2, TARGET_KIND_IN_PLAY, type_mask, 0, 0,
                                 get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
}

int enchantment_target_valid(int player, int card, int type_mask, int target_player, int target_card)
{
    // An unset or damaged player number is refused here, before it reaches the engine's check as
    // an index.
    if (target_player != 0 && target_player != 1) return 0;
    return C_real_validate_target(target_player, target_card, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY, type_mask, 0,
                                  0, get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
}

int enchantment_choose_target(int player, int card, int whose_computer, int type_mask)
{
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    // The pair starts at -1, so a pick that leaves it unwritten fails the range test below. This
    // function does not set g_spell_fizzled on failure; the caller has to cancel the cast.
    int out[2] = {-1, -1};
    if (!C_real_select_target(player, 2, whose_computer, TARGET_KIND_IN_PLAY, type_mask, 0, 0,
                              get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0, g_text_lines[0], 1,
                              out) ||
        (out[0] != 0 && out[0] != 1) || out[1] < 0)
        return 0;
    self.targets[0].player = out[0];
    self.targets[0].card = out[1];
    self.target_count = 1;
    return 1;
}

int enchantment_attach_or_fizzle(int player, int card, int type_mask)
{
    CardInstance& self = global_card_instances[player][card];
    const int target_player = self.targets[0].player;
    const int target_card = self.targets[0].card;
    // The count is tested first, so a leftover pair in targets[0] is not taken for a choice. This
    // must be computed before target_count is cleared below.
    const bool legal =
        self.target_count > 0 && enchantment_target_valid(player, card, type_mask, target_player, target_card);
    self.target_count = 0;
    if (!legal) {
        kill_card(player, card, KILL_DESTROY);
        g_spell_fizzled = 1;
        return 0;
    }
    self.attached_to_player = static_cast<uint8_t>(target_player);
    self.attached_to_card = target_card;
    return 1;
}

// Only the can-cast event writes *answer, so the caller should initialise it. A cast event about
// another card still returns true, with *chosen false, and the caller then does nothing more for
// it.
bool creature_aura_frame(int player, int card, int event, const char* prompt, int side, int* answer, bool* chosen)
{
    *chosen = false;
    switch (event) {
    case EVENT_CAN_CAST: *answer = enchantment_target_available(player, card, CARD_TYPE_CREATURE); return true;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return true;
        load_card_prompt(CARD_PROMPTS_FILE, prompt);
        global_card_instances[player][card].target_count = 0;
        *chosen = select_target_creature_and_store(player, side, card) != 0;
        if (!*chosen) g_spell_fizzled = 1;
        return true;
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE); return true;
    default: return false;
    }
}

void keep_picked_target(CardInstance& self, int picked, const int out[2])
{
    // Both halves of the pair are checked because later code indexes global_card_instances with
    // them. On a miss the old targets and count stay as they were.
    if (picked && (out[0] == 0 || out[0] == 1) && out[1] >= 0) {
        self.targets[0] = CardTargetPair{out[0], out[1]};
        self.target_count = 1;
    } else {
        g_spell_fizzled = 1;
    }
}

int forced_upkeep_offer(int player, int card, bool victim_ok)
{
    CardInstance& self = global_card_instances[player][card];
    if (g_current_phase != PHASE_UPKEEP || g_event_player != g_current_player || !victim_ok) return 0;
    // Either record is enough to refuse: the card's own mark, or the engine's flags for an upkeep
    // on the stack or already handled. Without them the same upkeep could be offered repeatedly in
    // one turn.
    if ((self.amount & UPKEEP_HANDLED_MARK) || (self.cost_flags & (COST_UPKEEP_ON_STACK | COST_UPKEEP_HANDLED)))
        return 0;
    self.cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_FORCED;
    g_activation_event_flags |= 3;
    return 1;
}

void forced_upkeep_payment(int player, int card)
{
    // The mark makes forced_upkeep_offer answer 0 until forced_upkeep_frame clears it at the end
    // of the turn.
    global_card_instances[player][card].amount |= UPKEEP_HANDLED_MARK;
    g_upkeep_payment_completed = 1;
    g_event_result |= 1;
}

int life_pressure(int life)
{
    // Life 20 gives 24 * 4 = 96 and life 10 gives 336. From 23 upwards the result stays at 24,
    // where the formula would fall to 0 at 24 and go negative beyond it.
    return life < 23 ? 24 * (24 - life) : 24;
}

bool is_human(int player)
{
    return player == g_active_player;
}

void hint_enchanted_players_life(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    // 255 means attached to nobody and must be ruled out before it is used as an index into
    // g_life.
    if (!is_in_play(player, card) || self.attached_to_player == 255) return;
    const int pressure = life_pressure(g_life[self.attached_to_player]);
    g_ai_modifier += is_human(self.attached_to_player) ? pressure : -pressure;
}

void aura_damages_enchanted_player(CardTargetPair source)
{
    const CardInstance& aura = global_card_instances[source.player][source.card];
    if (aura.attached_to_player != 255) damage_player(aura.attached_to_player, 1, source.player, source.card);
}

CardTargetPair ability_source_of(int player, int card)
{
    // The coordinates are validated before the instance is read, and an internal id of -1 marks an
    // entry that holds no card; in both cases the caller's own card is the source.
    if (duel_valid_card(g_card_on_stack_controller, g_card_on_stack) &&
        global_card_instances[g_card_on_stack_controller][g_card_on_stack].internal_card_id != -1)
        return CardTargetPair{g_card_on_stack_controller, g_card_on_stack};
    return CardTargetPair{player, card};
}

int colour_cost_modifier(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    return g_mana_cost_modifiers_by_color[single_color_test_bit_to_color_t(global_card_instances[player][card].color)];
}

bool colour_cost_modifier_payable(int player, int card)
{
    // The amount asked for is 0, so what has to be available is the modifier alone.
    return colour_cost_modifier(player, card) == 0 || has_mana_w_global_cost_mod(player, card, COLOR_ANY, 0) != 0;
}

bool pay_colour_cost_modifier(int player, int card)
{
    if (colour_cost_modifier(player, card) == 0) return true;
    // A refusal shows up as g_spell_fizzled 1, which is left set for the caller to see.
    charge_mana_w_global_cost_mod(player, card, COLOR_COLORLESS, 0);
    return g_spell_fizzled != 1;
}

bool turn_ends_for(int player, int card, int event)
{
    return (event == EVENT_END_OF_TURN && card_event_is_about(player, card)) || event == EVENT_SIMULATED_TURN_END;
}

int ai_recorded_random(int n)
{
    // With one option or none there is nothing to decide, so no computer choice is made.
    if (n < 2) return 0;
    // The card has no preference among its options, so neither has the evaluator: drawn as the search draws.
    ComputerQuestion q;
    q.options = n;
    q.action = COMPUTER_ACTION_AS_SET;
    q.best = [](void*, int options) { return internal_rand(options); };
    return computer_choice(q);
}

// EVENT_UPKEEP_NOT_PAID is left to the card, since that is where its real effect happens.
// End-of-turn events are consumed here even when they concern another card, so a card calling this
// first does not reach an EVENT_END_OF_TURN case of its own.
bool forced_upkeep_frame(int player, int card, int event, bool victim_ok, int* answer)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: *answer = forced_upkeep_offer(player, card, victim_ok); return true;
    case EVENT_UPKEEP_COST_PAID:
        if (card_event_is_about(player, card)) forced_upkeep_payment(player, card);
        return true;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount &= ~UPKEEP_HANDLED_MARK;
        return true;
    default: return false;
    }
}

bool attached_is_event_player(const CardInstance& self)
{
    // The 255 test keeps an unattached aura from matching whatever the event player holds.
    return self.attached_to_player != 255 && static_cast<int>(self.attached_to_player) == g_event_player;
}
