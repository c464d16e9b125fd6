/*
 * Event handlers for artifacts that trade mana, life and cards for one another, together with the
 * steps they share. Activated abilities answer EVENT_CAN_ACTIVATE, pay in EVENT_ACTIVATE and,
 * unless they only make mana, do their work in EVENT_RESOLVE_ABILITY. Triggered ones claim the
 * moment in EVENT_WANTS_TO_ACT and carry it out in EVENT_ACT_NOW, where optional costs go through
 * pay_on_trigger. A payment's outcome travels in g_spell_fizzled, where 1 means it was not made,
 * so code after a charge tests it before tapping or marking the card. Counts and pending work live
 * in the instance's amount and scratch2 between events.
 */
#include "cards/zelk_mana_flow.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/instants_shared.h"
#include "cards/zelk_ante_shared.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_strings.h"
#include "duel/duel_draw.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int LAND_CRAG = 4;
// The count of the graveyard tablet: the low byte counts artifacts; this bit says their window has opened.
constexpr int TABLET_WINDOW_OPENED = 0x100;
constexpr int COFFER_COST = 5;
// Used only when no person makes the choice: it limits which kinds of library card the coffer may
// copy.
constexpr int COFFER_LIBRARY_TYPES = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_SORCERY | CARD_TYPE_INSTANT |
                                     CARD_TYPE_ARTIFACT;
constexpr int COIN_DAMAGE = 3;

// ---- shared steps ----

// A tapped artifact that is not a creature now is switched off.
bool switched_off(const CardInstance& self)
{
    return (self.state & STATE_TAPPED) && !(card_instance_type(self) & CARD_TYPE_CREATURE);
}

// In a network duel this is true for both players, so offer_optional then raises 2 for either of
// them.
bool computer_decides(int player)
{
    return player == g_other_player || g_duel_network_state != 0;
}

// An optional payment of a trigger: the card goes on the stack while it pays and comes off again. True when
// paid; the card then announces that it was activated without tapping.
bool pay_on_trigger(int player, int card, int cost)
{
    // The earlier flag is set aside so that only this payment is judged. It comes back when the
    // payment succeeds; otherwise 1 is left behind to tell the caller's caller that nothing was
    // paid.
    const int saved_fizzled = g_spell_fizzled;
    g_spell_fizzled = 0;
    const int size_before = g_stack_size;
    push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, 0, 0);
    // If the push failed, nothing is charged and nothing is removed from the stack, since the top
    // entry would belong to another card.
    const bool pushed = g_stack_size == size_before + 1;
    const int paid = pushed ? charge_mana(player, COLOR_COLORLESS, cost) : 0;
    // The full cost must have come in: for a cost of 3, a return of 2 counts as unpaid even when
    // the fizzle flag is clear.
    const bool made = pushed && g_spell_fizzled != 1 && paid >= cost;
    if (pushed) obliterate_top_card_of_stack();
    g_spell_fizzled = made ? saved_fizzled : 1;
    if (made) dispatch_event(player, card, EVENT_ACTIVATED_WITHOUT_TAP);
    return made;
}

bool trigger_offered_to_self(int player, int card, int trigger_code)
{
    return g_trigger_condition == trigger_code && card_event_is_about(player, card) && g_current_turn == player;
}

// Bit 2 makes the card act without a question, bit 1 leaves the choice to the person. The bits are
// or-ed in, so an answer already present survives.
void offer_optional(int player)
{
    g_event_result |= computer_decides(player) ? 2 : 1;
}

// The row a card leaving play is: its current row, or the one it was made as when the slot is already free.
int leaving_row(int player, int card)
{
    if (!duel_valid_card(player, card)) return -1;
    const CardInstance& leaving = global_card_instances[player][card];
    return leaving.internal_card_id != -1 ? leaving.internal_card_id : leaving.base_internal_card_id;
}

// The type is read from the row the card has now, so a card that was turned into an artifact
// counts too. An unknown row comes back as -1 and is refused by card_valid_row.
bool leaving_artifact(int player)
{
    if (g_affected_card_controller != player || !duel_valid_card(player, g_affected_card)) return false;
    const int row = leaving_row(player, g_affected_card);
    return card_valid_row(row) && (global_cards_data[row].type & CARD_TYPE_ARTIFACT);
}

// ---- the coffer's choice ----

// The person's pick of any card of the card table: the index chosen among the fixed card rows, or -1.
int pick_any_card_row(int player, const char* title)
{
    // Static, so these two large tables do not take stack space. Each call refills them from the
    // start, and only the first count entries are valid.
    static int rows[CARD_FIXED_ROWS];
    static int selectable[CARD_FIXED_ROWS];
    int count = 0;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        // Placeholders, rows without a type, effect rows and rows with a negative card id are not
        // cards a person could name.
        if (g_card_row_is_placeholder[row]) continue;
        const uint8_t type = global_cards_data[row].type;
        if (type == 0 || (type & CARD_TYPE_EFFECT) || global_cards_data[row].card_id < 0) continue;
        rows[count] = row;
        selectable[count] = 1;
        ++count;
    }
    // The answer is a position in the shortened list, not a row: if only rows 0 and 2 qualified,
    // index 1 means row 2. Anything outside the list becomes -1.
    const int index = select_card_from_graveyard(player, rows, selectable, count, title, 0, "");
    return index >= 0 && index < count ? rows[index] : -1;
}

int row_of_behaviour(const char* name)
{
    for (int row = 0; row < CARD_FIXED_ROWS; ++row)
        if (duel_row_behaviour_is(row, name)) return row;
    return -1;
}

// Pays, taps, puts the chosen card into the hand, then removes the coffer and marks the draw as
// replaced. When the payment fails it returns before all of that, so g_draw_replaced is not set
// here and the coffer stays untapped.
void coffer_replaces_draw(int player, int card)
{
    if (!pay_on_trigger(player, card, COFFER_COST)) {
        g_spell_fizzled = -1;
        return;
    }
    global_card_instances[player][card].state |= STATE_TAPPED;
    int row = -1;
    if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_255");
        row = pick_any_card_row(player, g_text_lines[0]);
    } else {
        // Without a person choosing, the best library card serves as a model: only its row is read
        // here, and the hand gets a new card of that row. With no candidate the row of card_257 is
        // used instead.
        const int index = choose_best_card_from_library(player, COFFER_LIBRARY_TYPES);
        row = index >= 0 ? global_library[player][index] : row_of_behaviour("card_257");
    }
    if (row != -1) {
        // The card comes from outside the duel straight into the hand.
        const int slot = add_card_to_hand(player, row);
        if (slot != -1) {
            // The hand count is raised here, and only when a slot was really filled, so that the
            // summary matches the hand.
            ++g_duel_summary[SUMMARY_HAND + player];
            if (!duel_in_simulation()) duel_screen()->request_duel_display_refresh_if_human(player, slot, 8, 2);
        }
    }
    // The coffer goes and the draw is replaced even when no row was chosen. KILL_REMOVE also keeps
    // card_398 and card_404 from counting the coffer as an artifact put into the graveyard.
    kill_card(player, card, KILL_REMOVE);
    g_draw_replaced = 1;
}

// ---- the ante token ----

void ante_token_hint(int player, int card)
{
    // Counts up to the first -1, which relies on the ante being filled from the front without
    // gaps.
    int ante_cards = 0;
    while (ante_cards < DUEL_ANTE_ENTRIES && global_ante_cards[player][ante_cards] != -1) ++ante_cards;
    if (ante_cards >= 2) {
        g_ai_modifier += 48;
        return;
    }
    // With one card at stake, the swap is worth it for a card at least as rare as the token.
    const int own = global_card_instances[player][card].internal_card_id;
    const int staked = ante_cards == 1 ? global_ante_cards[player][0] : -1;
    // Equal rarity is enough for the bonus. With an empty ante staked is -1, which fails
    // card_valid_row, so no bonus is given.
    if (card_valid_row(staked) && card_valid_row(own) && global_cards_data[staked].rarity >= global_cards_data[own].rarity)
        g_ai_modifier += 48;
}

// ---- the sieve ----

void sieve_resolve(int player)
{
    // Collects the cards drawn this turn that are still in hand, lets one be chosen, discards it
    // and draws a replacement. The three arrays run in parallel: an index into the list shown is
    // also the index of the slot to empty.
    int slots[DUEL_USABLE_SLOTS];
    int rows[DUEL_USABLE_SLOTS];
    int selectable[DUEL_USABLE_SLOTS];
    int count = 0;
    for (int c = 0; c < g_active_cards_count[player] && c < DUEL_USABLE_SLOTS; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        // A card drawn this turn that was cast since waits on the stack: it is no longer in the hand, and
        // taking it would free its slot under its own entry for the card drawn next.
        if (!is_card_pending_resolution(player, c) || !(instance.state & STATE_NEWLY_DRAWN)) continue;
        slots[count] = c;
        rows[count] = instance.internal_card_id;
        selectable[count] = 1;
        ++count;
    }
    // With no card to give up there is no draw either, and internal_rand is not called with a
    // range of 0.
    if (count == 0) return;
    int index;
    if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_252");
        index = select_card_from_graveyard(player, rows, selectable, count, g_text_lines[0], 0, "");
        if (index < 0 || index >= count) index = 0;  // the list has no cancel: the first card goes
    } else {
        index = internal_rand(count);
    }
    kill_card(player, slots[index], KILL_RULE);
    draw_card_for_player(player);
}

// No test for being in play is made, so a land counts wherever its slot's card is. The type is the
// current one, so a card turned into a land counts as well.
int lands_of(int player)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        if (instance.internal_card_id != -1 && (card_instance_type(instance) & CARD_TYPE_LAND)) ++n;
    }
    return n;
}

int cards_of(int player)
{
    int n = 0;
    // The comparison adds 1 for a filled slot and 0 for an empty one, which is marked by -1.
    for (int c = 0; c < g_active_cards_count[player]; ++c) n += global_card_instances[player][c].internal_card_id != -1;
    return n;
}

}  // namespace

// Works in both players' upkeeps: the player whose turn it is may pay, and otherwise takes 1
// damage. The handled mark in amount keeps the trigger to one per turn, so it must be cleared at
// end of turn or the next upkeep would be skipped.
int card_246(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // At 20 life against 15 this adds 24 * 5 = 120; behind on life, the same term is negative.
        if (card_event_is_about(player, card)) g_ai_modifier += 24 * (g_life[player] - g_life[1 - player]);
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (!card_upkeep_trigger_moment(self) || g_event_player != g_current_player || switched_off(self)) return 0;
        return card_upkeep_trigger_declare(self);
    case EVENT_UPKEEP_COST_PAID: card_upkeep_trigger_paid(self); return 0;
    case EVENT_UPKEEP_NOT_PAID: damage_player(g_current_player, 1, g_card_on_stack_controller, g_card_on_stack); return 0;
    case EVENT_END_OF_TURN: self.amount &= ~CARD_UPKEEP_HANDLED; return 0;
    default: return 0;
    }
}

int card_456(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // The bonus shrinks as the computer's own count grows: 96 at 0, nothing at 4 and -48 at 6.
        if (card_event_is_about(player, card))
            g_ai_modifier += 96 - 24 * g_basiclandtypes_controlled[g_other_player][COLOR_ANY];
        return 0;
    case EVENT_DECLARE_MANA:
        if (card_event_is_about(player, card) && !(self.state & STATE_TAPPED) && !card_is_sick_creature(self))
            declare_mana_available(player, COLOR_COLORLESS, 2);
        return 0;
    case EVENT_ACTIVATE:
        // The 2 mana was announced in EVENT_DECLARE_MANA, so the announcement is withdrawn as the
        // mana is made; otherwise it would be counted twice.
        undeclare_mana_available_and_produce_it(player, COLOR_COLORLESS, 2);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = COLOR_COLORLESS;
        return 0;
    case EVENT_CAN_ACTIVATE:
        // This test comes before the upkeep question, so a tapped card does not declare its coin
        // trigger.
        if (card_is_sick_creature(self) || (self.state & STATE_TAPPED)) return 0;
        // Its own upkeep's trigger is found through this question; any other time its mana is there to use, the
        // other player's upkeep as well.
        if (card_upkeep_trigger_moment(self) && player == g_current_player && player == g_event_player)
            return card_upkeep_trigger_declare(self);
        return 1;
    case EVENT_UPKEEP_COST_PAID: card_upkeep_trigger_paid(self); return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        // Room for three full lines, with the 8 extra bytes covering the line breaks, spaces and
        // terminator. In a simulation no prompt is loaded and the text stays empty.
        char text[3 * TEXT_LINE_BYTES + 8] = "";
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_456");
            if (player == g_active_player)
                std::snprintf(text, sizeof(text), "%s\n %s\n %s", g_text_lines[0], g_text_lines[1], g_text_lines[2]);
            else
                std::snprintf(text, sizeof(text), " %s\n %s", g_text_lines[1], g_text_lines[2]);
        }
        const int call = card_dialog(player, player, card, -1, -1, text, internal_rand(2));
        const int flip = coin_flip(player, duel_screen()->get_displayed_card_name(g_card_on_stack_controller, g_card_on_stack), 1);
        // Only a wrong call hurts: a call of 1 and a flip of 0 deal 3 damage, two equal values
        // none.
        if (flip != call) damage_player(player, COIN_DAMAGE, g_card_on_stack_controller, g_card_on_stack);
        return 0;
    }
    // Half of 3 is 1.5, and 2 is charged. The test on the discard phase of the other player's turn
    // places this just before the card's own upkeep.
    case EVENT_SIMULATED_TURN_END:
        // The computer reckons with the coin's expected damage in its own coming upkeep.
        if (g_current_phase == PHASE_DISCARD && player != g_current_player) damage_player(player, 2, player, card);
        return 0;
    case EVENT_END_OF_TURN: self.amount &= ~CARD_UPKEEP_HANDLED; return 0;
    default: return 0;
    }
}

int card_379(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Looked up again for every event, because the mana exists only while there is a creature to
    // give up.
    const bool has_creature = has_permanent_of_type(player, CARD_TYPE_CREATURE) != 0;
    switch (event) {
    case EVENT_DECLARE_MANA:
        if (card_event_is_about(player, card) && !(self.state & STATE_TAPPED) && !card_is_sick_creature(self) &&
            has_creature)
            declare_mana_available(player, COLOR_COLORLESS, 2);
        return 0;
    case EVENT_CAN_ACTIVATE: return !(self.state & STATE_TAPPED) && has_creature ? 1 : 0;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_379");
        const int creature = choose_creature_to_sacrifice(player, 1);
        // Without a chosen creature the activation fizzles before anything is sacrificed or
        // produced.
        if (creature == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The activation does not tap the card, so it can be used again as long as creatures
        // remain.
        kill_card(player, creature, KILL_SACRIFICE);
        undeclare_mana_available_and_produce_it(player, COLOR_COLORLESS, 2);
        g_produced_mana_color = COLOR_COLORLESS;
        return 0;
    }
    default: return 0;
    }
}

// Gives 3 mana when tapped for it, and takes 3 mana to untap. The untapping is spread over events:
// activation records the payment in scratch2, resolution turns it into a pending untap in amount,
// and the end of a step finally untaps the card.
int card_169(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_ABOUT_TO_UNTAP:
        // Clears the two lowest bits and leaves the others alone, so a value of 7 becomes 4.
        if (card_event_is_about(player, card)) self.untap_status &= ~3u;
        return 0;
    case EVENT_DECLARE_MANA:
        if (card_event_is_about(player, card) && !(self.state & STATE_TAPPED) && !card_is_sick_creature(self))
            declare_mana_available(player, COLOR_COLORLESS, 3);
        return 0;
    case EVENT_ACTIVATE:
        // One activation serves two abilities, told apart by whether the card is tapped: untapped
        // it makes mana, tapped it buys the untap.
        if (!(self.state & STATE_TAPPED)) {
            g_ai_modifier -= 36;
            undeclare_mana_available_and_produce_it(player, COLOR_COLORLESS, 3);
            g_produced_mana_color = COLOR_COLORLESS;
            self.state |= STATE_TAPPED;
            return 0;
        }
        if (!has_mana(player, COLOR_ANY, 3)) {
            g_spell_fizzled = 1;
            return 0;
        }
        charge_mana(player, COLOR_COLORLESS, 3);
        // Recorded only after a successful charge, because resolution schedules the untap on this
        // mark alone.
        if (g_spell_fizzled != 1) self.scratch2 = 1;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (CardInstance* cistern = card_ability_source()) {
            if ((cistern->state & STATE_TAPPED) && self.scratch2 != 0) {
                // The pending untap waits for a step to end, so the triggers for that are switched
                // on here.
                g_battlefield_extra_ability_flags |= BATTLEFIELD_PHASE_END_TRIGGERS;
                cistern->amount = 1;
                cistern->scratch2 = 0;
            }
        }
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (card_is_sick_creature(self)) return 0;
        if (!(self.state & STATE_TAPPED)) return 1;
        // Keeps the computer from paying a second time while an untap is already waiting.
        if (player == g_other_player && self.amount != 0) return 0;
        return has_mana(player, COLOR_ANY, 3) ? 1 : 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW: {
        const int t = g_trigger_condition;
        const bool step_ends = t == TRIGGER_UPKEEP_ENDS || t == TRIGGER_DRAW_ENDS || t == TRIGGER_MAIN_ENDS ||
                               t == TRIGGER_DISCARD_ENDS;
        if (!step_ends || !trigger_offered_to_self(player, card, t)) return 0;
        if (!(self.state & STATE_TAPPED) || self.amount == 0) return 0;
        if (event == EVENT_WANTS_TO_ACT) {
            // The untap has been paid for, so it is claimed with 2 for either player and no
            // question is asked.
            g_event_result |= 2;
        } else {
            self.amount = 0;
            self.state &= ~STATE_TAPPED;
        }
        return 0;
    }
    default: return 0;
    }
}

// Gives 4 mana when it leaves play, but not when the card was only on the stack or was removed
// instead of dying.
int card_397(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_LEAVES_PLAY && card_event_is_about(player, card) && !(self.state & STATE_ON_STACK) &&
        self.kill_mode != KILL_REMOVE)
        produce_mana(player, COLOR_COLORLESS, 4);
    return 0;
}

int card_171(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (!is_in_play(player, card) || switched_off(self)) return 0;
    switch (event) {
    case EVENT_POWER:
    case EVENT_TOUGHNESS: {
        const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        const int red = get_sleighted_color(player, card, COLOR_RED);
        // The range check keeps the shift inside the eight color bits; a color of 3, for example,
        // tests bit 8. There is no test of the controller, so both players' cards gain.
        if (subject != nullptr && red >= 0 && red < 8 && (subject->color & (1 << red))) g_event_result += 1;
        return 0;
    }
    case EVENT_DECLARE_MANA:
    case EVENT_TAPPED: {
        const int land_player = g_affected_card_controller;
        const int land = g_affected_card;
        if (!(card_type_of(land_player, land) & CARD_TYPE_LAND)) return 0;
        // The land type goes through get_hacked_color, so a changed type word on this artifact
        // moves the bonus to other lands.
        if (!card_has_basic_land_type(land_player, land, get_hacked_color(player, card, LAND_CRAG))) return 0;
        // While mana is being counted, the extra red is only announced. On a real tap it is
        // produced, and only if the land gave mana, since -1 means it was tapped for something
        // else. Either way it belongs to the land's controller.
        if (event == EVENT_DECLARE_MANA)
            declare_mana_available(land_player, COLOR_RED, 1);
        else if (g_produced_mana_color != -1)
            produce_mana(land_player, COLOR_RED, 1);
        return 0;
    }
    default: return 0;
    }
}

int card_403(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_CAST && card_event_is_about(player, card)) {
        g_ai_modifier += 12 * g_basiclandtypes_controlled[g_other_player][COLOR_ANY];
        return 0;
    }
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    // The card must already be in play, so its own casting does not set it off. The caster is not
    // tested, so either player's artifact spell counts.
    if (!trigger_offered_to_self(player, card, TRIGGER_SPELL_CAST) || (self.state & STATE_ON_STACK) ||
        switched_off(self))
        return 0;
    if (!has_mana(player, COLOR_ANY, 1) || !(card_type_of(g_trigger_cause_controller, g_trigger_cause) & CARD_TYPE_ARTIFACT))
        return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        offer_optional(player);
    } else if (pay_on_trigger(player, card, 1)) {
        gain_life(player, 1);
        if (player == g_other_player) g_ai_modifier -= 24;
    }
    return 0;
}

// Counts its controller's artifacts as they go to the graveyard, then offers 1 life for 1 mana for
// each. The count sits in the low byte of amount, beside the bit that says the offers have begun.
int card_398(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_LEAVES_PLAY) {
        if ((self.state & STATE_ON_STACK) || switched_off(self) || !leaving_artifact(player)) return 0;
        const CardInstance& leaving = global_card_instances[player][g_affected_card];
        if ((leaving.state & STATE_ON_STACK) || leaving.kill_mode == 0 || leaving.kill_mode == KILL_REMOVE) return 0;
        lapse_ended_graveyard_count(self);
        // Once the window has opened, a new departure starts a fresh count: 0x102 becomes 1, while
        // a plain 2 becomes 3.
        self.amount = (self.amount & TABLET_WINDOW_OPENED) ? 1 : self.amount + 1;
        return 0;
    }
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    if (!trigger_offered_to_self(player, card, TRIGGER_TO_GRAVEYARD)) return 0;
    lapse_ended_graveyard_count(self);
    if ((self.amount & 0xff) == 0) return 0;
    self.amount |= TABLET_WINDOW_OPENED;
    if (!switched_off(self)) {
        if (event == EVENT_WANTS_TO_ACT) {
            if (has_mana(player, COLOR_ANY, 1)) offer_optional(player);
        } else if (pay_on_trigger(player, card, 1)) {
            gain_life(player, 1);
            // Each payment uses up one artifact and keeps the window bit: 0x102 becomes 0x101, and
            // at 0x100 nothing more is offered.
            --self.amount;
        } else {
            g_spell_fizzled = -1;
        }
    }
    // Offered again in the same window for the next artifact.
    if (self.amount & 0xff) self.state &= ~STATE_ACTED_IN_TRIGGER;
    return 0;
}

int card_404(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_LEAVES_PLAY) {
        if ((self.state & STATE_ON_STACK) || switched_off(self) || !leaving_artifact(player)) return 0;
        const int mode = global_card_instances[player][g_affected_card].kill_mode;
        // Unlike card_398, a sacrificed artifact does not count here.
        if (mode == 0 || mode == KILL_SACRIFICE || mode == KILL_REMOVE) return 0;
        lapse_ended_graveyard_count(self);
        ++self.amount;
        return 0;
    }
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    // The trigger's cause is not reliable in the graveyard pass; the count itself holds only this player's
    // artifacts.
    if (!trigger_offered_to_self(player, card, TRIGGER_TO_GRAVEYARD)) return 0;
    lapse_ended_graveyard_count(self);
    if (self.amount <= 0 || switched_off(self)) return 0;
    if (!has_mana(player, COLOR_ANY, 3)) return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        offer_optional(player);
        return 0;
    }
    // Each artifact is paid for separately, with the mana checked again before every payment. With
    // three artifacts and 7 mana, two cards are drawn and the third round stops for lack of mana.
    for (int n = self.amount; n > 0 && has_mana(player, COLOR_ANY, 3); --n) {
        if (!pay_on_trigger(player, card, 3)) break;
        draw_card_for_player(player);
    }
    // Whatever was not paid for is dropped, so it cannot be offered again in a later window.
    global_card_instances[player][card].amount = 0;
    return 0;
}

int card_255(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    if (!trigger_offered_to_self(player, card, TRIGGER_DRAW_CARD) || !has_mana(player, COLOR_ANY, COFFER_COST)) return 0;
    if ((self.state & (STATE_TAPPED | STATE_ON_STACK)) || card_is_sick_creature(self)) return 0;
    if (event == EVENT_WANTS_TO_ACT)
        offer_optional(player);
    else
        coffer_replaces_draw(player, card);
    return 0;
}

int card_253(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return !(self.state & STATE_TAPPED) && !card_is_sick_creature(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        self.state |= STATE_TAPPED;
        if (player == g_other_player) ante_token_hint(player, card);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        draw_card_for_player(player);
        // The old ante must leave before the token goes in, or the token would be swept into the
        // graveyard with it. Emptying the ante also makes the room the token needs.
        move_ante_to_graveyard(player, -1);
        // The token is staked only if it can still be found as the source; the draw and the
        // graveyard move happen regardless.
        if (card_ability_source() != nullptr) put_card_into_ante(player, g_card_on_stack_controller, g_card_on_stack);
        return 0;
    default: return 0;
    }
}

int card_252(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return !(self.state & STATE_TAPPED) && !card_is_sick_creature(self) && has_mana(player, COLOR_ANY, 2) ? 1 : 0;
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_COLORLESS, 2);
        // The card is tapped only after a successful payment, so a refused charge leaves it ready
        // for another try.
        if (g_spell_fizzled != 1) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: sieve_resolve(player); return 0;
    default: return 0;
    }
}

int card_391(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        if ((self.state & STATE_TAPPED) || card_is_sick_creature(self) || !has_mana(player, COLOR_ANY, 2)) return 0;
        if (player == g_other_player) {
            const int lands = lands_of(player);
            // The computer favors the exchange when it has too few or too many lands: 2 or 9 bring
            // the bonus, while 3 to 8 bring it only with no cards at all.
            if (cards_of(player) == 0 || lands < 3 || lands > 8) g_ai_modifier += 48;
        }
        return 1;
    }
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_COLORLESS, 2);
        if (g_spell_fizzled != 1) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        // Drawing first lets the new card be among those the discard can take.
        draw_card_for_player(player);
        discard(player, 0, 0);
        return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kZelkManaFlowBehaviours[] = {
    {"card_246", card_246}, {"card_456", card_456}, {"card_379", card_379}, {"card_169", card_169},
    {"card_397", card_397}, {"card_171", card_171}, {"card_403", card_403}, {"card_398", card_398},
    {"card_404", card_404}, {"card_255", card_255}, {"card_253", card_253}, {"card_252", card_252},
    {"card_391", card_391},
};

}  // namespace

// A const object at namespace scope is private to its file by default; extern makes this one
// visible to other files.
extern const CardBehaviourFamily g_zelk_mana_flow_behaviours =
    card_behaviour_family("zelk_mana_flow", kZelkManaFlowBehaviours);
