/*
 * Event handlers for artifacts that work mainly through triggers: on spells cast, lands and
 * creatures coming or going, upkeep, untapping, draws and the hand limit. The engine calls a
 * handler with an event code, and answers go back through its return value, g_event_result or the
 * card's own fields. A trigger arrives twice: EVENT_WANTS_TO_ACT only asks whether the card takes
 * part, and EVENT_ACT_NOW carries it out, so conditions are tested on both calls. What must
 * survive between events is kept in the card's amount, scratch2 and special counters. The cast and
 * simulated-turn branches mostly adjust g_ai_modifier, where a higher value favours player 1. The
 * table at the end hands the handlers to the registry by name.
 */
#include "cards/artifacts_upkeep.h"

#include <algorithm>

#include "cards/artifacts_ability_frame.h"
#include "cards/card_registry.h"
#include "cards/enchantments_auras.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int LARGE_HAND = 5;
// One less than LARGE_HAND, so a hand that passes the large-hand test counts at least one card: 5
// - 4 = 1.
constexpr int KEPT_HAND = 4;
constexpr int SMALL_HAND = 2;
constexpr int LAND_DAMAGE = 2;
constexpr int DOOM_PAYMENT = 4;
// Both bits together, WILL_UNTAP and MAY_UNTAP. Clearing the pair keeps a permanent tapped, while
// clearing only WILL_UNTAP leaves it open to be picked.
constexpr uint32_t UNTAPS_NORMALLY = 0x3;
constexpr uint32_t WILL_UNTAP = 0x2;
constexpr uint32_t MAY_UNTAP = 0x1;
constexpr int RELIQUARY_WORKING = 0x100;  // the count of the reliquary is being worked off
constexpr int POWERFUL = 3;
// A person who ends the land pick without a land is asked again; a chooser that needs no input takes the
// first legal land at this bound.
constexpr int UNTAP_PICK_BOUND = 8;

int hand_size(int player)
{
    return g_duel_summary[SUMMARY_HAND + player];
}

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

// The trigger with this code is being offered or resolved, about this card.
bool trigger_event(int player, int card, int event, int trigger_code)
{
    return (event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW) && g_trigger_condition == trigger_code &&
           about(player, card);
}

// The opponent of the card's owner, whoever controls it now.
int owners_opponent(const CardInstance& self)
{
    return card_owner(self) == 1 ? 0 : 1;
}

// A kill_mode of 0 means the card is not being killed at all, and KILL_REMOVE takes it elsewhere,
// so neither counts as a trip to the graveyard.
bool leaving_to_graveyard(const CardInstance& leaving)
{
    return leaving.kill_mode != 0 && leaving.kill_mode != KILL_REMOVE;
}

// An optional payment made by a trigger: the card stands on the stack while the cost is asked, so that the
// payment prompt names it. 1 when paid; a refusal leaves g_spell_fizzled -1 (nothing happens, and the cast
// or trigger under way goes on).
int pay_for_trigger(int player, int card, int payer, int amount)
{
    // The push is skipped when the stack is full, so its success is judged by the size. Popping
    // without a successful push would take some other card off the stack.
    const int before = g_stack_size;
    if (stack_has_room()) push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, 0, 0);
    const bool pushed = g_stack_size == before + 1;
    // The flag is cleared so that a 1 found after charge_mana can only come from this payment. On
    // success the saved value goes back, which keeps the state of the cast or trigger this payment
    // interrupts.
    const int saved = g_spell_fizzled;
    g_spell_fizzled = 0;
    charge_mana(payer, COLOR_COLORLESS, amount);
    const bool refused = g_spell_fizzled == 1;
    if (pushed) obliterate_top_card_of_stack();
    if (refused) {
        g_spell_fizzled = -1;
        return 0;
    }
    g_spell_fizzled = saved;
    return 1;
}

// The computer's weight of a hand-size torment on the victim holding hand cards, f counted from the cards
// that count.
void torment_weight(int victim, int counted)
{
    // Also guards the division below against zero.
    if (counted <= 0) return;
    // The weight grows as the victim's life shrinks against the damage. With 20 life and 3 counted
    // cards, 20 / 3 is 6, f is 18 and the modifier moves by 432; the floor of 1 keeps the sign
    // right at high life totals.
    const int f = std::max(24 - g_life[victim] / counted, 1);
    g_ai_modifier += victim == 0 ? 24 * f : -24 * f;
}

// The two torments: at the end of the victim's upkeep, damage from its hand size.
int hand_torment(int player, int card, int event, bool large)
{
    const CardInstance& self = global_card_instances[player][card];
    const int victim = owners_opponent(self);
    // The hand measured belongs to the opponent of the card's owner, not of its controller, so a
    // change of control does not move the torment to another victim.
    const int h = hand_size(victim);
    const bool applies = large ? h >= LARGE_HAND : h <= SMALL_HAND;
    // A large hand of 7 takes 7 - 4 = 3. A small hand takes 3 when empty, 2 with one card and 1
    // with two. The value is only meaningful when applies holds; otherwise it can be zero or
    // negative.
    const int damage = large ? h - KEPT_HAND : 3 - h;
    if (event == EVENT_SIMULATED_TURN_END) {
        if (is_in_play(player, card) && applies) torment_weight(victim, damage);
        return 0;
    }
    if (!trigger_event(player, card, event, TRIGGER_UPKEEP_ENDS) || g_current_turn != player) return 0;
    // The victim must be the player whose upkeep is ending, while the test above concerns the side
    // now handling its triggers. The two variables usually name different players here.
    if (artifact_switched_off(self) || victim != g_current_player || !applies) return 0;
    if (event == EVENT_WANTS_TO_ACT)
        g_event_result |= 2;
    else
        damage_player(victim, damage, player, card);
    return 0;
}

// Tapped lands of the player in play that will untap (required state 0x800) or may (0x400).
int untapping_lands(int player, int required_state)
{
    TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND);
    d.required_state = required_state;
    return target_available(nullptr, 0, d);
}

// The land the turn player keeps untapping under the lodestar.
int pick_land_to_untap(int turn_player)
{
    TargetDescription d = make_target_description(turn_player, turn_player, turn_player, TARGET_KIND_IN_PLAY,
                                                  CARD_TYPE_LAND);
    d.required_state = TARGET_STATE_TAPPED | TARGET_STATE_MAY_UNTAP;
    // In a network duel both seats are held by people, so the turn player is asked even when it is
    // not the local one.
    const bool asks = turn_player == g_active_player || g_duel_network_state != 0;
    if (!asks) {
        const int chosen = choose_best_tapped_permanent_for_ai(turn_player, CARD_TYPE_LAND);
        // The dialog only shows the local player which land was chosen. It is left out during
        // simulation, where nothing may appear on screen, and when there is no land to show.
        if (chosen != -1 && !duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_191");
            duel_screen()->do_dialog(g_active_player, turn_player, chosen, turn_player, chosen, g_text_lines[1], 0);
        }
        return chosen;
    }
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_191");
    // The rule gives one land: ending the pick untaps none, so a person is asked again.
    for (int asked = 0;; ++asked) {
        // This is the way out of a loop that otherwise ends only with a legal pick. The first
        // candidate that is a land of the turn player is taken, and -1 is returned when there is
        // none.
        if (duel_question_bound_reached(turn_player, asked, UNTAP_PICK_BOUND)) {
            CardTargetPair candidates[TARGET_CANDIDATES];
            const int n = collect_target_candidates(d, candidates);
            for (int i = 0; i < n; ++i)
                if (candidates[i].player == turn_player && candidates[i].card >= 0) return candidates[i].card;
            return -1;
        }
        int out[2] = {-1, -1};
        if (select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out) &&
            out[0] == turn_player && out[1] >= 0)
            return out[1];
        // An ended pick must not leave the fizzle flag set for the next round or for the caller.
        g_spell_fizzled = 0;
    }
}

// Looks for the marker effect that card_409 leaves behind when its ability resolves. The row is
// shared by generated effects of other kinds, so the GENERIC_EXTRA_TURN flag is what identifies
// it.
bool generic_extra_turn_pending()
{
    const int generic = g_duel_generated_internal_card_id_0f;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == generic && (instance.flags & GENERIC_EXTRA_TURN)) return true;
        }
    return false;
}

// Another card of the player in play uses the row.
bool player_has_other_of_row(int player, int card, int row)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (c != card && is_in_play(player, c) && global_card_instances[player][c].internal_card_id == row) return true;
    return false;
}

// Counts copies under both players and leaves out the asking card, so 0 means that it is the first
// of its row.
int row_in_play_elsewhere(int player, int card, int row)
{
    int n = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if ((p != player || c != card) && is_in_play(p, c) && global_card_instances[p][c].internal_card_id == row)
                ++n;
    return n;
}

}  // namespace

// Shared body of the five colour-bound artifacts: whenever a spell of the colour is cast, by
// either player, the controller may pay 1 mana to gain 1 life. The mana is checked when the
// trigger is offered and charged only when it is carried out.
int helper_card_172(int player, int card, int event, int color_index)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_CAST && about(player, card)) {
        g_ai_modifier += 12 * lands_of_type(1, color_index);
        return 0;
    }
    if (!trigger_event(player, card, event, TRIGGER_SPELL_CAST) || g_current_turn != player) return 0;
    if (artifact_switched_off(self) || !is_in_play(player, card) || !has_mana(player, COLOR_ANY, 1)) return 0;
    // Read anew at each event, since the colour the card answers to can have been changed from
    // color_index.
    const int color = get_sleighted_color(player, card, color_index);
    const CardInstance* cause = card_instance_at(g_trigger_cause_controller, g_trigger_cause);
    // These tests protect the lines below: the row is used as an index into global_cards_data, and
    // the colour as a shift count that must not be negative.
    if (cause == nullptr || !card_valid_row(cause->internal_card_id) || color < 0 || color > 7) return 0;
    // The colour is a bit mask, so a spell of several colours matches if one of its bits fits.
    // Lands are turned away even when they carry the colour.
    if (!(cause->color & (1 << color)) || global_cards_data[cause->internal_card_id].type == CARD_TYPE_LAND) return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        // The computer's side answers 2, like the mandatory triggers in these handlers; the other
        // side answers 1, which leaves the trigger optional.
        g_event_result |= player == g_other_player ? 2 : 1;
        return 0;
    }
    // A refusal ends here, before the activation is announced or life is gained.
    if (!pay_for_trigger(player, card, player, 1)) return 0;
    dispatch_event(player, card, EVENT_ACTIVATED_WITHOUT_TAP);
    gain_life(player, 1);
    if (player == g_other_player) g_ai_modifier -= 24;
    return 0;
}

int card_172(int player, int card, int event)
{
    return helper_card_172(player, card, event, COLOR_RED);
}

int card_173(int player, int card, int event)
{
    return helper_card_172(player, card, event, COLOR_WHITE);
}

int card_174(int player, int card, int event)
{
    return helper_card_172(player, card, event, COLOR_BLUE);
}

int card_189(int player, int card, int event)
{
    return helper_card_172(player, card, event, COLOR_BLACK);
}

int card_190(int player, int card, int event)
{
    return helper_card_172(player, card, event, COLOR_GREEN);
}

int card_334(int player, int card, int event)
{
    return hand_torment(player, card, event, true);
}

int card_336(int player, int card, int event)
{
    return hand_torment(player, card, event, false);
}

// Rewards its controller at the start of the controller's own upkeep with 1 life for each card
// above four: a hand of 7 gives 3, and a hand of 4 or fewer does not trigger.
int card_335(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    const int h = hand_size(player);
    if (event == EVENT_SIMULATED_TURN_END) {
        // With fewer than five cards in hand the card still scores one step of 24, so the computer
        // does not rate it as worthless while it gives no life.
        if (is_in_play(player, card)) g_ai_modifier += (player == 1 ? 24 : -24) * (h < LARGE_HAND ? 1 : h - KEPT_HAND);
        return 0;
    }
    if (!trigger_event(player, card, event, TRIGGER_UPKEEP_BEGINS)) return 0;
    if (player != g_current_player || player != g_current_turn || h < LARGE_HAND || artifact_switched_off(self)) return 0;
    if (event == EVENT_WANTS_TO_ACT)
        g_event_result |= 2;
    else
        gain_life(player, h - KEPT_HAND);
    return 0;
}

// Cuts the hand of the owner's opponent to four at that player's hand-limit check. A hand of 7
// makes three discards; a hand of 4 or less is left alone and the event result is not touched.
int card_388(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_HAND_LIMIT || artifact_switched_off(self)) return 0;
    const int victim = owners_opponent(self);
    if (victim != g_current_player || hand_size(victim) < LARGE_HAND) return 0;
    g_event_result |= 1;
    // Each discard takes one card; one that takes none (nothing left the engine may take) ends the discarding.
    while (hand_size(victim) > KEPT_HAND) {
        // The size is measured around each discard, because the loop's condition alone would never
        // end if a discard took nothing.
        const int before = hand_size(victim);
        discard(victim, 0, 0);
        if (hand_size(victim) >= before) break;
    }
    return 0;
}

// The event's player is not compared, so the extra card applies to whoever is drawing. The result
// is added to rather than set, so several copies add up.
int card_194(int player, int card, int event)
{
    if (event == EVENT_DRAW_COUNT && !artifact_switched_off(global_card_instances[player][card])) g_event_result += 1;
    return 0;
}

// Keeps a per-player bit that is set on cast and cleared when the last copy leaves, and also
// answers the hand-limit event itself. The bit belongs to the player and not to the card, which is
// why leaving needs a look at the other copies.
int card_430(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // Another satchel of the same player keeps the player's rule when this one leaves.
    const auto clear_rule = [&] {
        // The leaving card is excluded from the search, because it may still count as in play at
        // this moment and would then keep its own rule alive.
        if (!player_has_other_of_row(player, card, self.internal_card_id)) g_player_special_effect_flags[player] &= ~2;
    };
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) g_player_special_effect_flags[player] |= 2;
        return 0;
    case EVENT_HAND_LIMIT:
        if (player == g_current_player && !artifact_switched_off(self)) g_event_result += 1;
        return 0;
    case EVENT_LEAVES_PLAY:
        // The leaving trigger further down clears the bit too. Doing it twice does no harm, since
        // clearing a bit that is already clear changes nothing.
        if (about(player, card)) clear_rule();
        return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        // Its own leaving, asked about itself: an answer about every card would have each of them acted on.
        if (g_trigger_condition != TRIGGER_LEAVES_PLAY || g_trigger_cause_controller != player ||
            g_trigger_cause != card || g_current_turn != player || !about(player, card))
            return 0;
        if (event == EVENT_WANTS_TO_ACT)
            g_event_result |= 2;
        else
            clear_rule();
        return 0;
    default: return 0;
    }
}

// Deals 2 damage to the controller of a land as it is played, whichever player that is. The land
// is the trigger's cause, and the same test on it serves both trigger codes.
int card_175(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_CAST && about(player, card)) {
        g_ai_modifier += 12 * (artifact_lands_in_play(1) - artifact_lands_in_play(0));
        return 0;
    }
    if (!trigger_event(player, card, event, TRIGGER_SPELL_CAST) && !trigger_event(player, card, event, TRIGGER_COMES_INTO_PLAY))
        return 0;
    // The trigger is taken when the side handling triggers is the turn player, not necessarily
    // this card's controller. A copy still on the stack does not work yet.
    if (g_current_turn != g_current_player || (self.state & STATE_ON_STACK) || artifact_switched_off(self)) return 0;
    if (!(card_type_of(g_trigger_cause_controller, g_trigger_cause) & CARD_TYPE_LAND)) return 0;
    if (event == EVENT_WANTS_TO_ACT)
        g_event_result |= 2;
    else
        damage_player(g_trigger_cause_controller, LAND_DAMAGE, player, card);
    return 0;
}

// Works in two steps: lands are counted as they leave play, and the damage follows at the
// graveyard trigger. The count sits in amount, with player 0's lands in the low byte and player
// 1's in the next byte.
int card_177(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool working = !(self.state & STATE_ON_STACK) && !artifact_switched_off(self);
    if (event == EVENT_LEAVES_PLAY) {
        const CardInstance* leaving = card_instance_at(g_affected_card_controller, g_affected_card);
        if (!working || leaving == nullptr || !leaving_to_graveyard(*leaving) ||
            !(card_instance_type(*leaving) & CARD_TYPE_LAND))
            return 0;
        lapse_ended_graveyard_count(self);
        // Two lands of player 0 and one of player 1 give 1 + 1 + 256 = 0x102. Each byte holds up
        // to 255 before it would carry into the next.
        self.amount += g_affected_card_controller == 0 ? 1 : 256;
        return 0;
    }
    if (!trigger_event(player, card, event, TRIGGER_TO_GRAVEYARD) || g_current_turn != player) return 0;
    // A land whose trip to the graveyard went by unanswered (the knell switched off then, or passed over while a
    // triggered action resolved) hurts nobody later, at another card's trip.
    lapse_ended_graveyard_count(self);
    if ((self.amount & 0xffff) == 0 || !working) return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        g_event_result |= 2;
        return 0;
    }
    const int first = self.amount & 0xff;
    const int second = (self.amount >> 8) & 0xff;
    // Emptied before the damage is dealt, so the same lands cannot be charged again and anything
    // counted while the damage runs is kept.
    self.amount = 0;
    // Each land deals its own 2 damage instead of one summed hit. For 0x102 player 0 is hit twice
    // and player 1 once.
    for (int i = 0; i < first; ++i) damage_player(0, LAND_DAMAGE, player, card);
    for (int i = 0; i < second; ++i) damage_player(1, LAND_DAMAGE, player, card);
    return 0;
}

// Counts creatures going to the graveyard in the low byte of amount, then offers 1 life for 1 mana
// per creature at the graveyard trigger. RELIQUARY_WORKING sits above the count and tells a count
// already being paid for from one still being gathered.
int card_188(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool working = !(self.state & STATE_ON_STACK) && !artifact_switched_off(self);
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) g_ai_modifier += 144;
        return 0;
    case EVENT_LEAVES_PLAY: {
        const CardInstance* leaving = card_instance_at(g_affected_card_controller, g_affected_card);
        // Besides cards removed rather than killed, this leaves out creatures flagged as having no
        // graveyard and creature spells still on the stack, which never were in play.
        if (!working || leaving == nullptr || !leaving_to_graveyard(*leaving) ||
            !(card_instance_type(*leaving) & CARD_TYPE_CREATURE) || (leaving->flags & FLAG_NO_GRAVEYARD) ||
            (leaving->state & STATE_ON_STACK))
            return 0;
        lapse_ended_graveyard_count(self);
        // After the last payment amount remains 0x100. The next death therefore starts over at 1,
        // without the bit, instead of adding to the old value.
        if (self.amount & RELIQUARY_WORKING)
            self.amount = 1;
        else
            self.amount += 1;
        return 0;
    }
    default: break;
    }
    if (!trigger_event(player, card, event, TRIGGER_TO_GRAVEYARD) || g_current_turn != player) return 0;
    lapse_ended_graveyard_count(self);
    // Only the low byte is the count; with the working bit included, a finished 0x100 would look
    // like creatures still waiting.
    if ((self.amount & 0xff) == 0) return 0;
    self.amount |= RELIQUARY_WORKING;
    if (!artifact_switched_off(self)) {
        if (event == EVENT_WANTS_TO_ACT) {
            // Without mana all waiting creatures are given up at once, which also stops the card
            // from being offered again below.
            if (!has_mana(player, COLOR_ANY, 1))
                self.amount = 0;
            else
                g_event_result |= player == g_other_player ? 2 : 1;
        } else {
            // A refused payment gives up this creature's life: offering it again would only be refused again.
            if (pay_for_trigger(player, card, player, 1)) {
                dispatch_event(player, card, EVENT_ACTIVATED_WITHOUT_TAP);
                gain_life(player, 1);
            }
            // One creature is worked off per pass: three deaths go 0x103, 0x102, 0x101, 0x100, and
            // the acted mark is lifted after each pass that leaves a count.
            self.amount -= 1;
        }
    }
    // One life per creature: while creatures are left to pay for, the same window offers the card again.
    if ((self.amount & 0xff) > 0) self.state &= ~STATE_ACTED_IN_TRIGGER;
    return 0;
}

// Gains a counter at the start of its controller's upkeep and hits both players for the number of
// counters at the end of it. In between, either player may pay 4 mana to take one counter off.
// amount bit 0 marks an activation that has not resolved yet, and scratch2 remembers who pays for
// it.
int card_176(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int counters = C_get_special_counters(player, card);
    const bool own_turn = player == g_current_player;
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) g_ai_modifier += 24 * (g_life[1] - g_life[0]);
        return 0;
    case EVENT_CAN_ACTIVATE: {
        const int payer = g_event_player;
        // The payer may be either player. The amount bit refuses a second activation until the
        // first has resolved, as scratch2 holds only one payer.
        if (g_current_phase != PHASE_UPKEEP || counters <= 0 || (payer != 0 && payer != 1) ||
            !has_mana(payer, COLOR_ANY, DOOM_PAYMENT) || (self.amount & 1))
            return 0;
        if (payer == g_other_player) {
            // The computer keeps its mana while it is not behind on life and can survive the hit.
            // At 12 life against 10 with 5 counters it declines; at 8 against 10 it activates.
            if (g_life[1] >= g_life[0] && g_life[1] >= counters) return 0;
            g_activation_event_flags |= 3;
        }
        return 1;
    }
    case EVENT_ACTIVATE:
        // The player who activated it pays at resolution; a response window may name another player meanwhile.
        self.amount |= 1;
        self.scratch2 = g_event_player == 0 || g_event_player == 1 ? g_event_player : player;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source();
        if (source == nullptr) return 0;
        // The pending mark is lifted before anything can return, so the ability stays usable when
        // the payment is declined or refused.
        source->amount = 0;
        const int payer = self.scratch2 == 0 || self.scratch2 == 1 ? self.scratch2 : player;
        const bool computer_decides = payer == g_other_player || duel_in_simulation() || g_duel_network_state != 0;
        // Counted again for the card on the stack, because counters may have changed since the
        // activation; the same life test is then repeated.
        const int remaining = C_get_special_counters(g_card_on_stack_controller, g_card_on_stack);
        if (computer_decides && g_life[1] >= g_life[0] && g_life[1] >= remaining) return 0;
        // The mana is charged here at resolution and not on activation, and a refused payment
        // leaves the counter in place.
        if (pay_for_trigger(g_card_on_stack_controller, g_card_on_stack, payer, DOOM_PAYMENT))
            remove_special_counter(g_card_on_stack_controller, g_card_on_stack);
        return 0;
    }
    case EVENT_SIMULATED_TURN_END:
        if (!own_turn || artifact_switched_off(self)) return 0;
        add_special_counter(player, card);
        TENTATIVE_reassess_all_cards(0, 0);
        // Read afresh: the value taken at the top of the function predates the counter just added.
        if (const int n = C_get_special_counters(player, card); n > 0) {
            damage_player(g_current_player, n, player, card);
            damage_player(1 - g_current_player, n, player, card);
        }
        return 0;
    default: break;
    }
    if (artifact_switched_off(self) || !own_turn) return 0;
    if (trigger_event(player, card, event, TRIGGER_UPKEEP_BEGINS) && g_current_turn == player) {
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
        } else {
            add_special_counter(player, card);
            TENTATIVE_reassess_all_cards(0, 0);
        }
    } else if (trigger_event(player, card, event, TRIGGER_UPKEEP_ENDS) && g_current_turn == player && counters > 0) {
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
        } else {
            // The counters were read on this call, so those paid off during the upkeep no longer
            // count. With nothing paid, the third upkeep deals 3 to each player.
            damage_player(g_current_player, counters, player, card);
            damage_player(1 - g_current_player, counters, player, card);
        }
    }
    return 0;
}

// Keeps creatures of power 3 or more from untapping, on both sides, as long as this card is
// untapped and not itself a creature.
int card_183(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // Further copies would hold down the same creatures again, so the computer is steered away
        // from casting one.
        if (about(player, card) && row_in_play_elsewhere(player, card, self.internal_card_id) > 0) g_ai_modifier -= 240;
        return 0;
    case EVENT_ABOUT_TO_UNTAP: {
        CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        if (subject == nullptr || !(card_instance_type(*subject) & CARD_TYPE_CREATURE)) return 0;
        if ((self.state & STATE_TAPPED) || artifact_is_creature_now(self)) return 0;
        // The power is computed for the moment of untapping, with current effects included. Power
        // 2 untaps as usual; power 3 loses both untap bits.
        if (C_get_abilities(g_affected_card_controller, g_affected_card, EVENT_POWER, -1) >= POWERFUL)
            subject->untap_status &= ~UNTAPS_NORMALLY;
        return 0;
    }
    case EVENT_SIMULATED_TURN_END: {
        int h = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& creature = global_card_instances[p][c];
                if (!is_in_play(p, c) || !(card_instance_type(creature) & CARD_TYPE_CREATURE) ||
                    creature.power < POWERFUL)
                    continue;
                // A tapped creature with no colourless untap cost counts double, as it is held
                // already. An untapped one counts once if attacking would tap it. A tapped
                // creature of power 4 under player 0 gives 8, or 96 on the modifier.
                int worth = 0;
                if ((creature.state & STATE_TAPPED) && creature.untap_cost[COLOR_COLORLESS] == 0)
                    worth = 2 * creature.power;
                else if (!(creature.state & STATE_TAPPED) && !(creature.state & STATE_ATTACKS_WITHOUT_TAPPING))
                    worth = creature.power;
                h += p == 0 ? worth : -worth;
            }
        g_ai_modifier += 12 * h;
        return 0;
    }
    default: return 0;
    }
}

// Lets the turn player untap just one land. As each land is about to untap it is lowered from will
// untap to may untap; during the untap phase the trigger then has one picked, and the rest lose
// the may bit as well.
int card_191(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (about(player, card) && row_in_play_elsewhere(player, card, self.internal_card_id) == 0)
            g_ai_modifier += 12 * (g_creature_power_by_color[1][7] - g_creature_power_by_color[0][7]);
        return 0;
    case EVENT_ABOUT_TO_UNTAP: {
        CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        if (subject == nullptr || !(card_instance_type(*subject) & CARD_TYPE_LAND)) return 0;
        if ((self.state & STATE_TAPPED) || artifact_is_creature_now(self)) return 0;
        // MAY_UNTAP has to stay set, because pick_land_to_untap finds its candidates by it.
        subject->untap_status &= ~WILL_UNTAP;
        g_ai_score_baseline |= CARD_TYPE_LAND;
        return 0;
    }
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW: break;
    default: return 0;
    }
    if (g_current_phase != PHASE_UNTAP || !about(player, card) || artifact_switched_off(self)) return 0;
    const int turn_player = g_current_player;
    if (turn_player != 0 && turn_player != 1) return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        // A land that will untap means that the choice has been made, so a second copy does not
        // grant another land.
        if (!untapping_lands(turn_player, TARGET_STATE_WILL_UNTAP) && untapping_lands(turn_player, TARGET_STATE_MAY_UNTAP))
            g_event_result |= 2;
        return 0;
    }
    const int chosen = pick_land_to_untap(turn_player);
    if (chosen != -1) global_card_instances[turn_player][chosen].untap_status |= WILL_UNTAP;
    for (int c = 0; c < g_active_cards_count[turn_player]; ++c) {
        CardInstance& land = global_card_instances[turn_player][c];
        if (!is_in_play(turn_player, c) || !(card_instance_type(land) & CARD_TYPE_LAND) || !(land.state & STATE_TAPPED))
            continue;
        // The picked land is spared because it has WILL_UNTAP again. When nothing was picked, the
        // loop takes the may bit from every tapped land of the player.
        if (!(land.untap_status & WILL_UNTAP)) land.untap_status &= ~MAY_UNTAP;
    }
    return 0;
}

// Runs in a cycle: it enters tapped with amount 1 and no counter, its controller skips a turn to
// untap it and give it a counter, and tapping it then spends the counter for an extra turn. While
// amount is not 0 it does not untap in the normal way.
int card_409(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int counters = C_get_special_counters(player, card);
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) {
            g_ai_modifier += 24;
            self.state |= STATE_TAPPED;
            self.amount = 1;
        }
        return 0;
    case EVENT_ABOUT_TO_UNTAP:
        if (about(player, card) && self.amount != 0) self.untap_status &= ~UNTAPS_NORMALLY;
        return 0;
    case EVENT_START_OF_TURN: {
        // Offered only at its controller's own turn, while the card is in play, tapped and without
        // a counter, so at most one counter is stored this way.
        if (player != g_current_player || !(self.state & STATE_TAPPED) || counters != 0 || !is_in_play(player, card))
            return 0;
        // The drawn value serves as the default answer of the dialog and as the computer's choice;
        // it is 1 only when the random number comes out as 0.
        const int drawn = internal_rand(5) == 0 ? 1 : 0;
        int answer;
        if (person_decides(player)) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_409");
            char text[ARTIFACT_DIALOG_BYTES];
            prompt_lines_text(text, sizeof(text), " ", {0, 1});
            answer = duel_screen()->do_dialog(player, player, card, -1, -1, text, drawn);
        } else {
            answer = artifact_ai_choice(drawn, drawn);
        }
        if (answer == 0) return 0;
        // The skip is one bit among others in g_land_can_be_played, so it is added without
        // disturbing them.
        g_land_can_be_played |= TURN_SKIP_NEXT;
        self.state &= ~STATE_TAPPED;
        add_special_counter(player, card);
        self.amount = 0;
        return 0;
    }
    case EVENT_CAN_ACTIVATE: return artifact_usable(self) && counters > 0 ? 1 : 0;
    case EVENT_ACTIVATE:
        // Tested again on activation, since the card may have been tapped or lost its counter
        // after it was offered; the fizzle flag calls the activation off.
        if ((self.state & STATE_TAPPED) || counters <= 0) {
            g_spell_fizzled = 1;
            return 0;
        }
        self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        if (internal_rand(5) == 0) g_ai_modifier += 48;
        // The slot holds a single player, so it is filled only when empty and no earlier extra
        // turn is waiting as a marker. This must come before the marker below is created, or the
        // search would find this ability's own marker.
        if (g_duel_extra_turn_player == -1 && !generic_extra_turn_pending()) g_duel_extra_turn_player = player;
        CardInstance* source = ability_source();
        if (source == nullptr) return 0;
        remove_special_counter(g_card_on_stack_controller, g_card_on_stack);
        // Puts the card back into the state it was cast in, tapped and not untapping normally
        // until another turn is skipped.
        source->amount = 1;
        const int effect = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                                g_duel_generated_internal_card_id_0f, -1, -1);
        // A result of -1 means that no effect was created, and it must not be used as an index.
        if (effect != -1) global_card_instances[g_card_on_stack_controller][effect].flags |= GENERIC_EXTRA_TURN | EFFECT_LASTING;
        return 0;
    }
    default: return 0;
    }
}

namespace {

// A new handler has to be listed here under its name, or the registry does not learn of it from
// this family.
const CardBehaviourEntry kUpkeepArtifactBehaviours[] = {
    {"card_172", card_172}, {"card_173", card_173}, {"card_174", card_174}, {"card_189", card_189},
    {"card_190", card_190}, {"card_334", card_334}, {"card_336", card_336}, {"card_335", card_335},
    {"card_388", card_388}, {"card_194", card_194}, {"card_430", card_430}, {"card_175", card_175},
    {"card_177", card_177}, {"card_188", card_188}, {"card_176", card_176}, {"card_183", card_183},
    {"card_191", card_191}, {"card_409", card_409},
};

}  // namespace

// The extern is needed: a const object at namespace scope has internal linkage in C++ by default
// and could not be reached from other source files.
extern const CardBehaviourFamily g_artifacts_upkeep_behaviours =
    card_behaviour_family("artifacts_upkeep", kUpkeepArtifactBehaviours);
