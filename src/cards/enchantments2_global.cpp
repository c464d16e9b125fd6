/*
 * Runs the event handlers of a group of enchantments that act on both players, on a whole side or
 * on a turn's rules. The duel calls a handler with a player, a card slot and an event; it answers
 * by its return value, by setting bits in g_event_result, or by changing the duel directly.
 * Between events a card keeps what it must remember in its own instance, mainly in amount, targets
 * and flags, and some handlers rely on an earlier event having filled these. Upkeep cards share
 * upkeep_frame, and the table at the end ties names to handlers.
 */
#include "cards/enchantments2_global.h"

#include <algorithm>
#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/fx_shared_expansion.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_ai_support.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int AI_HINT_SMALL = 24;
constexpr int AI_HINT = 48;
constexpr int SOUND_SACRIFICE = 15;
// The types counted for card_431's life total and searched by card_260 for its chosen colour.
constexpr int PERMANENT_TYPES = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT;
// Marks a lost life total in card_431. Code that recomputes life or sacrifices permanents tests
// for it first, so the loss is not overwritten by a fresh count.
constexpr int LIFE_GONE = -99;
// Picks into the river's second pile before a chooser that answers at once is taken to be done; a person
// picks for as long as it likes (duel_question_bound_reached), each creature at most once.
constexpr int PILE_REFUSAL_BOUND = 64;
constexpr int SAFE_NUMBER_CAP = 99;

bool about_self(int player, int card)
{
    return card_event_is_about(player, card);
}

bool entering(const CardInstance& self)
{
    return (self.state & STATE_ON_STACK) != 0;
}

// A card still on the stack can already count as in play, so continuous effects and triggers ask
// this and not is_in_play alone. Without the second test an enchantment could act before it has
// resolved.
bool standing(int player, int card)
{
    return is_in_play(player, card) && !entering(global_card_instances[player][card]);
}

bool is_creature_in_play(int p, int c)
{
    return is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_CREATURE);
}

// The mask matches when one of its types is present, so an artifact creature counts once for
// CARD_TYPE_ARTIFACT and once more in a separate count of creatures.
int count_of_type(int player, int type_mask)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && (card_type_of(player, c) & type_mask)) ++n;
    return n;
}

// Asks for the power through EVENT_POWER, the same event card_260 answers with its bonus, so
// callers compare the current value and not a printed one.
int current_power(int p, int c)
{
    return C_get_abilities(p, c, EVENT_POWER, -1);
}

int current_toughness(int p, int c)
{
    return C_get_abilities(p, c, EVENT_TOUGHNESS, -1);
}

// The upkeep form of the cards that act in their controller's upkeep: 115, 4 and 34. True when handled.
bool upkeep_frame(int player, int card, int event, bool victim_ok, int* answer)
{
    // Both players' upkeeps reach the card, but the offer is made only when its controller is the
    // current player. The mark in amount is cleared at end of turn so that the next upkeep starts
    // unhandled; other bits of amount are kept.
    CardInstance& self = global_card_instances[player][card];
    *answer = 0;
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        *answer = player == g_current_player ? forced_upkeep_offer(player, card, victim_ok) : 0;
        return true;
    case EVENT_UPKEEP_COST_PAID:
        if (about_self(player, card)) forced_upkeep_payment(player, card);
        return true;
    case EVENT_END_OF_TURN:
        if (about_self(player, card)) self.amount &= ~UPKEEP_HANDLED_MARK;
        return true;
    // False hands the event back to the caller, which then runs its own switch.
    // EVENT_UPKEEP_NOT_PAID takes this way, so each upkeep card supplies its own consequence.
    default: return false;
    }
}

// In a simulation nothing is shown and the default option is the answer, so the default a caller
// passes also decides what the computer's trial play assumes.
int dialog(int player, int card, int target_player, int target_card, const char* text, int default_option)
{
    if (duel_in_simulation()) return default_option;
    return duel_screen()->do_dialog(player, player, card, target_player, target_card, text, default_option);
}

}  // namespace

// ---- the storm that grows -------------------------------------------------------------------------------------

int card_437_should_pay_upkeep(int n)
{
    // Returns 1 to pay, seen from g_other_player's side. For each player it sums creature power,
    // and separately the power counted as kept because it exceeds n or the creature has ability
    // bit 0x10; the difference is what the storm is reckoned to cost that player.
    int total[DUEL_PLAYERS] = {0, 0};
    int kept[DUEL_PLAYERS] = {0, 0};
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_creature_in_play(p, c)) continue;
            const int power = current_power(p, c);
            total[p] += power;
            // With n = 3, creatures of power 2 and 4 give a total of 6 and a kept sum of 4, so 2
            // counts as lost.
            if (power > n || (global_card_instances[p][c].abilities & 0x10)) kept[p] += power;
        }
    const int h = g_active_player;
    const int c = g_other_player;
    const int lost_h = total[h] - kept[h];
    const int lost_c = total[c] - kept[c];
    // While both players would survive n damage, it pays if g_active_player loses at least as much
    // power: losses of 2 against 1 give 1, losses of 1 against 2 give 0.
    if (n < g_life[h] && n < g_life[c]) return lost_h >= lost_c ? 1 : 0;
    // Here g_other_player alone would be brought to zero or below, so it declines.
    if (n < g_life[h]) return 0;
    // From here g_active_player cannot survive n. It pays if the other side cannot either, or if
    // g_active_player has the greater total power.
    return n >= g_life[c] || total[c] < total[h] ? 1 : 0;
}

namespace {

// Covers one side of the table: the player first, then that player's creatures. The upkeep calls
// it twice with the same source, once for each side.
void storm_hits(int victim, int amount, int sp, int sc)
{
    damage_player(victim, amount, sp, sc);
    for (int c = 0; c < g_active_cards_count[victim]; ++c)
        if (is_creature_in_play(victim, c)) damage_creature(victim, c, amount, sp, sc);
}

}  // namespace

int card_437(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    int answer = 0;
    // The counter goes on before upkeep_frame passes the same event to forced_upkeep_payment, so
    // the price and damage read later already include this upkeep. Moving it below the frame would
    // skip it, because the frame returns for this event.
    if (event == EVENT_UPKEEP_COST_PAID && about_self(player, card)) add_special_counter(player, card);
    if (upkeep_frame(player, card, event, true, &answer)) return answer;
    switch (event) {
    case EVENT_CAST:
        // The hint grows with the controller's lead in life: 20 against 15 gives 24 * 5 + 48 =
        // 168, and equal totals give 48.
        if (about_self(player, card)) g_ai_modifier += AI_HINT_SMALL * (g_life[player] - g_life[1 - player]) + AI_HINT;
        return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        // The rest of this case works on the source pair and not on player and card, so the
        // counters, the payment and the kill all concern the card the ability came from.
        const CardTargetPair source = ability_source_of(player, card);
        const int sp = source.player;
        const int sc = source.card;
        // The counter total serves three times: as the green mana asked for, as the damage dealt
        // and as the number the computer weighs.
        const int n = C_get_special_counters(sp, sc);
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_437");
        // The 8 spare bytes hold the three newlines, two spaces and terminator that the format
        // adds to the three lines.
        char text[3 * TEXT_LINE_BYTES + 8];
        std::snprintf(text, sizeof(text), "%s\n %s\n %s\n", g_text_lines[0], g_text_lines[1], g_text_lines[2]);
        const int default_answer = sp == g_other_player ? card_437_should_pay_upkeep(n) : 1;
        bool paid = false;
        // A person who calls the payment off is asked again (cost_called_off_by_person).
        while (!paid && has_mana(sp, COLOR_GREEN, n) && dialog(sp, sc, -1, -1, text, default_answer) != 0) {
            const int mark = cost_questions_mark();
            // charge_mana reports failure through g_spell_fizzled. The flag and the current stack
            // card are saved and put back so that a failed payment here does not fizzle whatever
            // was being handled outside.
            const int saved_controller = g_card_on_stack_controller;
            const int saved_card = g_card_on_stack;
            const int saved_fizzle = g_spell_fizzled;
            g_spell_fizzled = 0;
            charge_mana(sp, COLOR_GREEN, n);
            // This must be read before the next line restores the old flag, or the result of the
            // payment is lost.
            paid = g_spell_fizzled != 1;
            g_spell_fizzled = saved_fizzle;
            g_card_on_stack_controller = saved_controller;
            g_card_on_stack = saved_card;
            // A payment that failed without a person calling it off ends the loop; otherwise the
            // same question would be repeated with the same result.
            if (!paid && !cost_called_off_by_person(sp, mark)) break;
        }
        // Paying keeps the card and hits both sides for n, the payer included. Declining, lacking
        // the mana or failing to pay destroys it, unless its slot has already been given the id
        // -1.
        if (paid) {
            storm_hits(sp, n, sp, sc);
            storm_hits(1 - sp, n, sp, sc);
        } else if (global_card_instances[sp][sc].internal_card_id != -1) {
            kill_card(sp, sc, KILL_DESTROY);
        }
        return 0;
    }
    // Removes the card when its controller lacks green mana for the present counter total. A card
    // with no counters is tested against 1 mana, not 0.
    case EVENT_SIMULATED_TURN_END:
        if (standing(player, card) && !has_mana(player, COLOR_GREEN, std::max(1, C_get_special_counters(player, card))))
            kill_card(player, card, KILL_RULE);
        return 0;
    default: return 0;
    }
}

// ---- one artifact untapped a turn ---------------------------------------------------------------------------

namespace {

// The caller picks which untap_status bit to test. In card_355, 0x1 marks an artifact that could
// untap and 0x2 one that has been let through.
bool artifact_may_untap(int p, int c, uint32_t bit)
{
    const CardInstance& artifact = global_card_instances[p][c];
    return is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_ARTIFACT) && (artifact.state & STATE_TAPPED) &&
           (artifact.untap_status & bit);
}

bool any_artifact_may_untap(int player, uint32_t bit)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (artifact_may_untap(player, c, bit)) return true;
    return false;
}

// Filter for pick_fitting_target: a null pointer accepts the artifact, a string refuses it. It
// tests 0x1 because 0x2 is granted only after the choice.
const char* untap_refusal(int p, int c, const void*)
{
    return artifact_may_untap(p, c, 0x1) ? nullptr : "";
}

}  // namespace

int card_355(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST: {
        if (!about_self(player, card)) return 0;
        // A further copy changes nothing for the computer, so the hint is given only when no other
        // card with this row is in play on the caster's side. Four opposing artifacts against one
        // of its own give 12 * 3 = 36.
        const int row = self.internal_card_id;
        bool another = false;
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            if (c != card && is_in_play(player, c) && global_card_instances[player][c].internal_card_id == row)
                another = true;
        if (!another)
            g_ai_modifier += 12 * (count_of_type(1 - player, CARD_TYPE_ARTIFACT) - count_of_type(player, CARD_TYPE_ARTIFACT));
        return 0;
    }
    // First step of the untap limit: 0x2 is taken from artifacts of either player as they are
    // about to untap. The choice made later in the untap phase gives it back to one of them.
    case EVENT_ABOUT_TO_UNTAP:
        if (standing(player, card) && (card_type_of(g_affected_card_controller, g_affected_card) & CARD_TYPE_ARTIFACT))
            global_card_instances[g_affected_card_controller][g_affected_card].untap_status &= ~0x2u;
        return 0;
    case EVENT_WANTS_TO_ACT:
        if (g_current_phase != PHASE_UNTAP || !about_self(player, card) || !standing(player, card)) return 0;
        // Asks to act only while some artifact has 0x1 and none has 0x2. After a choice one has
        // 0x2, and after a refusal none has 0x1, so neither this card nor a second copy asks again
        // for the same untap.
        if (!any_artifact_may_untap(g_current_player, 0x2) && any_artifact_may_untap(g_current_player, 0x1))
            g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW: {
        if (g_current_phase != PHASE_UNTAP || !about_self(player, card) || !standing(player, card)) return 0;
        // The artifacts concerned belong to the player whose turn it is, who need not be this
        // enchantment's controller.
        const int turn = g_current_player;
        int pick[2] = {-1, -1};
        if (turn == g_active_player) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_355");
            const TargetDescription d = make_target_description(turn, turn, turn, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT);
            if (!pick_fitting_target(d, g_text_lines[0], untap_refusal, nullptr, 0, pick)) pick[1] = -1;
            // Declining the choice is allowed, so the fizzle flag is cleared and does not carry
            // over to something else.
            g_spell_fizzled = 0;
        } else {
            const int slot = choose_best_tapped_permanent_for_ai(turn, CARD_TYPE_ARTIFACT);
            // The general chooser knows nothing of the untap bits. Its answer is used only if that
            // artifact may untap; otherwise the first one that may is taken.
            if (slot != -1 && artifact_may_untap(turn, slot, 0x1)) {
                pick[0] = turn;
                pick[1] = slot;
            } else {
                for (int c = 0; c < g_active_cards_count[turn] && pick[1] == -1; ++c)
                    if (artifact_may_untap(turn, c, 0x1)) {
                        pick[0] = turn;
                        pick[1] = c;
                    }
            }
            if (pick[1] != -1) {
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_355");
                dialog(player, card, pick[0], pick[1], g_text_lines[1], 0);
            }
        }
        // Without a pick no artifact of that player untaps this turn.
        if (pick[1] != -1 && duel_valid_card(pick[0], pick[1])) global_card_instances[pick[0]][pick[1]].untap_status |= 0x2;
        // Tapped artifacts that were not chosen lose 0x1. Three artifacts with status 0x1, the
        // second one picked, end with 0x0, 0x3 and 0x0.
        for (int c = 0; c < g_active_cards_count[turn]; ++c) {
            CardInstance& artifact = global_card_instances[turn][c];
            if (artifact_may_untap(turn, c, 0x1) && !(artifact.untap_status & 0x2)) artifact.untap_status &= ~0x1u;
        }
        return 0;
    }
    case EVENT_END_OF_TURN:
        if (about_self(player, card)) self.amount = 0;
        return 0;
    default: return 0;
    }
}

// ---- the weakest creature ------------------------------------------------------------------------------------

int choose_lowest_value_creature_with_power(int player, int power, int* out)
{
    // The result starts as -1, -1 and stays so, with a return of 0, when no creature fits. A
    // player of -1 searches both sides.
    out[0] = -1;
    out[1] = -1;
    int best = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        if (player != -1 && player != p) continue;
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_creature_in_play(p, c) || (global_card_instances[p][c].state & STATE_UNTARGETABLE)) continue;
            if (current_power(p, c) != power) continue;
            // All candidates have the same power, so toughness decides: at power 2, toughness 1
            // gives 4 * 3 = 12 and toughness 3 gives 4 * 5 = 20, and the first is taken. On equal
            // values the creature found earlier stays.
            const int value = (power + 2) * (current_toughness(p, c) + 2);
            if (out[1] == -1 || value < best) {
                best = value;
                out[0] = p;
                out[1] = c;
            }
        }
    }
    return out[1] != -1 ? 1 : 0;
}

namespace {

// Uses the computed abilities, so a protection granted by another card counts as well as the
// creature's own.
bool creature_open_to(int p, int c, int protections)
{
    return is_creature_in_play(p, c) && !(C_get_abilities(p, c, EVENT_ABILITIES, -1) & protections);
}

bool any_creature_open_to(int player, int card)
{
    const int protections = get_protections_from(player, card);
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (creature_open_to(p, c, protections)) return true;
    return false;
}

// Ignores protections on purpose of the rule it serves: a creature that card_438 cannot destroy
// still keeps that enchantment in play.
bool any_creature_at_all()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_creature_in_play(p, c)) return true;
    return false;
}

// Whole-number average, cut toward zero: powers 2, 2 and 3 give 7 / 3 = 2. The divisor is at least
// 1, so a side without creatures gives 0 and no division by zero.
int average_power(int player)
{
    int total = 0;
    int count = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_creature_in_play(player, c)) {
            total += current_power(player, c);
            ++count;
        }
    return total / std::max(1, std::min(SAFE_NUMBER_CAP, count));
}

// One pass finds the least power, how many creatures share it and the first of them. The
// controller chooses only when there is a tie.
void destroy_weakest(int player, int card)
{
    const int protections = get_protections_from(player, card);
    int least = 0;
    int tied = 0;
    int only[2] = {-1, -1};
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!creature_open_to(p, c, protections)) continue;
            const int power = current_power(p, c);
            // A new minimum restarts the tie count. Powers 2, 1, 1 leave least at 1, tied at 2 and
            // only at the first creature of power 1.
            if (tied == 0 || power < least) {
                least = power;
                tied = 1;
                only[0] = p;
                only[1] = c;
            } else if (power == least) {
                ++tied;
            }
        }
    if (tied == 0) return;
    if (tied == 1) {
        kill_card(only[0], only[1], KILL_DESTROY);
        return;
    }
    int pick[2] = {-1, -1};
    if (player == g_active_player) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_438");
        char prompt[TEXT_LINE_BYTES + 16];
        std::snprintf(prompt, sizeof(prompt), "%s %d.", g_text_lines[0], least);
        TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
        d.forbidden_abilities = protections;
        // The limit narrows the choice offered; the test after the selection still demands a power
        // exactly equal to least.
        d.power_limit = least;
        if (!select_target_by_description(d, duel_in_simulation() ? "" : prompt, 1, pick)) pick[1] = -1;
        g_spell_fizzled = 0;
    } else {
        // This search does not look at protections, so its answer has to pass the same check below
        // as a person's pick.
        choose_lowest_value_creature_with_power(-1, least, pick);
    }
    // A pick refused or missing still costs the weakest: the first of them goes.
    if (pick[1] == -1 || !creature_open_to(pick[0], pick[1], protections) || current_power(pick[0], pick[1]) != least) {
        pick[0] = only[0];
        pick[1] = only[1];
    }
    kill_card(pick[0], pick[1], KILL_DESTROY);
}

}  // namespace

int card_438(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    int answer = 0;
    if (upkeep_frame(player, card, event, any_creature_open_to(player, card), &answer)) {
        // fall through to the check below
    } else {
        switch (event) {
        // Compares average power, not totals: an average of 3 for the caster against 1 for the
        // opponent adds 12 * 3 - 12 * 1 = 24.
        case EVENT_CAST:
            if (about_self(player, card))
                g_ai_modifier += 12 * average_power(player) - 12 * average_power(1 - player);
            break;
        case EVENT_UPKEEP_NOT_PAID: {
            // The weakest creature is sought on behalf of the ability's source, whose colours
            // decide the protections and whose controller breaks a tie.
            const CardTargetPair source = ability_source_of(player, card);
            destroy_weakest(source.player, source.card);
            break;
        }
        default: break;
        }
    }
    // Runs after the event itself, including those upkeep_frame handled, so a creature destroyed
    // just above can be the last one and take the enchantment with it. The answer for the event is
    // still returned.
    if (event != EVENT_IDENTITY && about_self(player, card) && standing(player, card) && !any_creature_at_all())
        kill_card(player, card, KILL_DESTROY);
    return answer;
}

// ---- extra land plays -----------------------------------------------------------------------------------------

int card_326(int player, int card, int event)
{
    // The first test stands ahead of the event checks, so whatever event reaches the card in its
    // controller's turn, from the main phase to the one after combat, clears the mark of a land
    // already played. That is what permits further lands.
    const CardInstance& self = global_card_instances[player][card];
    if (standing(player, card) && g_current_player == player && g_current_phase >= PHASE_MAIN &&
        g_current_phase <= PHASE_MAIN_AFTER_COMBAT && (g_land_can_be_played & TURN_LAND_PLAYED))
        g_land_can_be_played &= ~TURN_LAND_PLAYED;
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    if ((g_trigger_condition != TRIGGER_SPELL_CAST && g_trigger_condition != TRIGGER_COMES_INTO_PLAY) ||
        !about_self(player, card) || g_current_turn != player || entering(self))
        return 0;
    // The damage needs a counted land play and a land that belongs to this controller. A land
    // arriving while the count is still zero costs nothing.
    if (g_duel_summary[SUMMARY_LANDS_PLAYED] <= 0 || g_trigger_cause_controller != player) return 0;
    if (!(card_type_of(g_trigger_cause_controller, g_trigger_cause) & CARD_TYPE_LAND)) return 0;
    if (event == EVENT_WANTS_TO_ACT)
        g_event_result |= 2;
    else
        damage_player(player, 1, player, card);
    return 0;
}

// ---- a creature for an artifact --------------------------------------------------------------------------------

namespace {

// A negative generic cost counts as 0: coloured 2 with generic -1 gives 2, not 1.
int row_cost(int row)
{
    return global_cards_data[row].colored_cost + std::max(0, static_cast<int>(global_cards_data[row].generic_cost));
}

bool artifact_open_to(int p, int c, int protections)
{
    return is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_ARTIFACT) &&
           !(global_card_instances[p][c].abilities & protections);
}

// Carries the same protections that artifact_open_to tests, so the choice at activation and the
// check at resolution follow one rule.
TargetDescription open_artifact(int player, int card)
{
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT);
    d.forbidden_abilities = get_protections_from(player, card);
    return d;
}

}  // namespace

int card_363(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (about_self(player, card) && player == g_other_player) g_ai_modifier += AI_HINT_SMALL;
        return 0;
    // Offered only in the controller's own upkeep, with a creature of theirs to give up and an
    // artifact on either side to destroy. For the computer, this event also prepares the choice
    // that EVENT_ACTIVATE will carry out.
    case EVENT_CAN_ACTIVATE: {
        if (g_current_phase != PHASE_UPKEEP || player != g_current_player || entering(self)) return 0;
        const int protections = get_protections_from(player, card);
        bool creature = false;
        bool artifact = false;
        for (int c = 0; c < g_active_cards_count[player]; ++c) creature = creature || is_creature_in_play(player, c);
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) artifact = artifact || artifact_open_to(p, c, protections);
        if (!creature || !artifact) return 0;
        if (player == g_active_player) return 1;
        int cheap = -1;
        int cheap_worth = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            if (!is_creature_in_play(player, c)) continue;
            // The cheapest creature is the one with the lowest power plus cost; the first found
            // wins a tie.
            const int worth = current_power(player, c) + row_cost(global_card_instances[player][c].internal_card_id);
            if (cheap == -1 || worth < cheap_worth) {
                cheap = c;
                cheap_worth = worth;
            }
        }
        const int other = 1 - player;
        int prize = -1;
        int prize_worth = 0;
        for (int c = 0; c < g_active_cards_count[other]; ++c) {
            if (!artifact_open_to(other, c, protections)) continue;
            const CardInstance& a = global_card_instances[other][c];
            const CardData& row = global_cards_data[a.internal_card_id];
            // A cost 4 artifact with no power or counters is worth 4. If it gives mana and its
            // controller has 3 lands, 4 - 3 adds 1 for a worth of 5; more than 4 lands lower it
            // instead.
            int worth = current_power(other, c) + row_cost(a.internal_card_id) + C_get_special_counters(other, c);
            if (row.flags & CARD_FLAG_MANA_SOURCE) worth += 4 - count_of_type(other, CARD_TYPE_LAND);
            if (prize == -1 || worth > prize_worth) {
                prize = c;
                prize_worth = worth;
            }
        }
        // Clears the creature left from an earlier offer. If no good trade is found now, the -1
        // makes the computer's activation fizzle and no creature is sacrificed.
        self.targets[1].player = -1;
        self.targets[1].card = -1;
        // The trade must gain something: an artifact worth 4 is taken for a creature worth 2, but
        // not for one worth 4. Pair 0 holds the artifact and pair 1 the creature.
        if (cheap != -1 && prize != -1 && prize_worth > cheap_worth) {
            self.targets[0].player = other;
            self.targets[0].card = prize;
            self.targets[1].player = player;
            self.targets[1].card = cheap;
            g_activation_event_flags |= 3;
        }
        return 1;
    }
    case EVENT_ACTIVATE: {
        if (player == g_active_player) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_363");
            int creature[2] = {-1, -1};
            int artifact[2] = {-1, -1};
            const TargetDescription own = make_target_description(player, player, player, TARGET_KIND_IN_PLAY,
                                                                  CARD_TYPE_CREATURE);
            // Both choices are made before anything is sacrificed, so calling off either one
            // fizzles the ability with the creature still in play.
            if (!select_cost_by_description(own, player, card, duel_in_simulation() ? "" : g_text_lines[0], 1,
                                            creature) ||
                !select_target_by_description(open_artifact(player, card), duel_in_simulation() ? "" : g_text_lines[1],
                                              1, artifact) ||
                !is_creature_in_play(creature[0], creature[1])) {
                g_spell_fizzled = 1;
                return 0;
            }
            card_play_sound(SOUND_SACRIFICE);
            kill_card(creature[0], creature[1], KILL_SACRIFICE);
            self.targets[0].player = artifact[0];
            self.targets[0].card = artifact[1];
            self.target_count = 1;
            return 0;
        }
        const int cp = self.targets[1].player;
        const int cc = self.targets[1].card;
        // The plan was made at an earlier event, so the creature must still be in play under this
        // player, and an artifact must have been recorded, before the cost is paid.
        if (cp != player || !is_creature_in_play(cp, cc) || self.targets[0].card == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        kill_card(cp, cc, KILL_SACRIFICE);
        self.target_count = 1;
        return 0;
    }
    // The artifact is checked again because it can leave or change after the activation. The
    // sacrifice is not given back when the check fails.
    case EVENT_RESOLVE_ABILITY: {
        const int tp = self.targets[0].player;
        const int tc = self.targets[0].card;
        if (self.target_count > 0 && validate_target(tp, tc, nullptr, open_artifact(player, card)))
            kill_card(tp, tc, KILL_RULE);
        else
            g_spell_fizzled = 1;
        // The target count is cleared on the card named by the stack globals, after a kill and
        // after a fizzle alike.
        if (CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack)) source->target_count = 0;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// ---- the punishers of artifact use ----------------------------------------------------------------------------

namespace {

// Two events count as use: tapping, and an activation that taps nothing. Tapping counts whatever
// its reason, and the affected card may belong to either player.
bool artifact_used(int player, int card, int event)
{
    return (event == EVENT_TAPPED || event == EVENT_ACTIVATED_WITHOUT_TAP) && standing(player, card) &&
           (card_type_of(g_affected_card_controller, g_affected_card) & CARD_TYPE_ARTIFACT);
}

}  // namespace

int card_364(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    // The damage goes to the controller of the artifact that was used, so this enchantment's own
    // controller pays too.
    if (artifact_used(player, card, event)) damage_player(g_affected_card_controller, 1, player, card);
    return 0;
}

int card_377(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event == EVENT_RESOLVE && about_self(player, card)) {
        // The computer's hint is given on resolving and not on casting, 12 for each artifact the
        // opponent has.
        g_ai_modifier += 12 * count_of_type(1 - player, CARD_TYPE_ARTIFACT);
        return 0;
    }
    // Unlike card_364 it ignores its controller's own artifacts; 1 life for each use by the
    // opponent.
    if (artifact_used(player, card, event) && g_affected_card_controller == 1 - player) gain_life(player, 1);
    return 0;
}

// ---- the anthem while a colour stands ---------------------------------------------------------------------------

namespace {

// Suggests a colour from the opponent's creatures. A later colour must show power plus toughness
// above twice the leader's toughness: a leader of 2/3 holds 6, a 4/3 brings 7 and replaces it, a
// 3/3 brings 6 and does not. With no creatures the answer is 1.
int anthem_default_colour(int player)
{
    const int other = 1 - player;
    int best = 1;
    int value = g_creature_power_by_color[other][1] + g_creature_toughness_by_color[other][1] < 0
                    ? -1
                    : 2 * g_creature_toughness_by_color[other][1];
    for (int c = 2; c <= 5; ++c) {
        if (g_creature_power_by_color[other][c] + g_creature_toughness_by_color[other][c] > value) {
            best = c;
            value = 2 * g_creature_toughness_by_color[other][c];
        }
    }
    return best;
}

// Looks at all permanents, not only creatures, and a card of several colours matches on one of
// them. Colour 3 is tested as bit 0x08.
bool colour_stands(int other, int colour)
{
    const uint8_t bit = static_cast<uint8_t>(1 << colour);
    for (int c = 0; c < g_active_cards_count[other]; ++c)
        if (is_in_play(other, c) && (card_type_of(other, c) & PERMANENT_TYPES) &&
            (global_card_instances[other][c].color & bit))
            return true;
    return false;
}

}  // namespace

int card_260(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (about_self(player, card)) {
            // The computer receives a suggestion worked out from the opposing creatures;
            // g_active_player is given -1 in its place.
            const int suggested = player == g_active_player ? -1 : anthem_default_colour(player);
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_260");
            const int colour = choose_a_color(player, duel_in_simulation() ? "" : g_text_lines[0], 1, suggested, 62);
            // An answer outside the five colours fizzles the spell. The amount of 0 then means
            // that no colour is set, and the final check passes over such a card.
            if (colour < COLOR_BLACK || colour > COLOR_WHITE) {
                self.amount = 0;
                g_spell_fizzled = 1;
            } else {
                self.amount = colour;
            }
        }
        return 0;
    case EVENT_RESOLVE:
        if (about_self(player, card) && self.amount >= COLOR_BLACK && self.amount <= COLOR_WHITE && !duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_260");
            dialog(player, card, -1, -1, g_text_lines[self.amount], 0);
        }
        break;
    case EVENT_POWER:
    case EVENT_TOUGHNESS: {
        if (!standing(player, card) || !is_in_play(g_affected_card_controller, g_affected_card)) return 0;
        // The boosted colour is looked up each time, so a change of the colour word moves the
        // bonus. The range test below keeps the shift valid.
        const int white = get_sleighted_color(player, card, COLOR_WHITE);
        const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        if (subject != nullptr && white >= 0 && white < 8 && (subject->color & (1 << white)))
            g_event_result += event == EVENT_POWER ? 2 : 1;
        return 0;
    }
    // Questions about identity, power and toughness return before the check below, so asking for a
    // value cannot destroy the enchantment.
    case EVENT_IDENTITY: return 0;
    default: break;
    }
    if (about_self(player, card) && standing(player, card) && self.amount >= COLOR_BLACK &&
        self.amount <= COLOR_WHITE && g_spell_fizzled != 1 && !colour_stands(1 - player, self.amount)) {
        // The colour is cleared before the kill, so an event reaching this card while it is being
        // destroyed does not start a second kill.
        self.amount = 0;
        kill_card(player, card, KILL_DESTROY);
    }
    return 0;
}

// ---- life made of permanents --------------------------------------------------------------------------------------

namespace {

// Callers here pass false, which leaves out cards flagged FLAG_NO_GRAVEYARD: they cannot be given
// up for damage, though permanent_life still counts them.
bool counts_as_permanent(int p, int c, bool tokens_too)
{
    if (!is_in_play(p, c) || !(card_type_of(p, c) & 0x7f)) return false;
    return tokens_too || !(global_card_instances[p][c].flags & FLAG_NO_GRAVEYARD);
}

int permanent_life(int player)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && (card_type_of(player, c) & PERMANENT_TYPES)) ++n;
    return n;
}

// The context points to the player who must sacrifice. A null pointer accepts the card; a string
// refuses it.
const char* not_a_permanent(int p, int c, const void* context)
{
    const int owner = *static_cast<const int*>(context);
    return p == owner && counts_as_permanent(p, c, false) ? nullptr : "";
}

}  // namespace

void sacrifice_permanents_for_card_431_damage(int player, int amount)
{
    if (player != 0 && player != 1) return;
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (counts_as_permanent(player, c, false)) ++n;
    // The number is fixed before the first sacrifice and is the k shown in the prompt. Damage of 5
    // with 3 eligible permanents takes 3; an amount of 0 or less takes none.
    const int k = std::min(n, amount);
    // The life test ends the loop once LIFE_GONE is set, as card_431 does on leaving play in a
    // simulation, for it can itself be one of the permanents given up.
    for (int i = 1; i <= k && g_life[player] != LIFE_GONE; ++i) {
        int pick[2] = {-1, -1};
        if (player == g_active_player) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_431");
            char prompt[TEXT_LINE_BYTES] = "";
            checked_sprintf(prompt, sizeof(prompt), g_text_lines[0], i, k);
            const TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, 0x7f);
            if (!pick_fitting_target(d, duel_in_simulation() ? "" : prompt, not_a_permanent, &player, 0, pick))
                pick[1] = -1;
            g_spell_fizzled = 0;
        } else {
            // The computer takes a permanent at random, the same in its trial and in real play.
            int candidates[DUEL_INSTANCE_SLOTS];
            int count = 0;
            for (int c = 0; c < g_active_cards_count[player]; ++c)
                if (counts_as_permanent(player, c, false)) candidates[count++] = c;
            if (count > 0) {
                pick[0] = player;
                pick[1] = candidates[ai_recorded_random(count)];
            }
        }
        // A declined or missing choice does not spare the player: the first eligible permanent
        // goes instead.
        if (pick[1] == -1) {
            for (int c = 0; c < g_active_cards_count[player] && pick[1] == -1; ++c)
                if (counts_as_permanent(player, c, false)) {
                    pick[0] = player;
                    pick[1] = c;
                }
        }
        if (pick[1] == -1) return;
        card_play_sound(SOUND_SACRIFICE);
        kill_card(pick[0], pick[1], KILL_SACRIFICE);
    }
}

int card_431(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Life is counted anew on each call, ahead of the event itself, so other changes to the total
    // do not last while the card stands. LIFE_GONE is left alone, or a lost duel would come back
    // to life.
    if (standing(player, card) && g_life[player] != LIFE_GONE) g_life[player] = permanent_life(player);
    if (event == EVENT_CAN_CAST) return 1;
    switch (event) {
    case EVENT_CAST:
        if (about_self(player, card) && player == g_other_player) g_ai_modifier += 5 - permanent_life(player);
        return 0;
    case EVENT_RESOLVE:
        if (about_self(player, card)) g_card_431_active[player] = 1;
        return 0;
    // Damage is only noted here and paid for at the trigger. What is noted is a damage card aimed
    // at the player and not at a creature, with an amount other than 0.
    case EVENT_DEAL_DAMAGE: {
        if (!standing(player, card)) return 0;
        const CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
        if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id) return 0;
        if (static_cast<int>(damage->attached_to_player) != player || damage->attached_to_card != -1 ||
            damage->amount == 0)
            return 0;
        // Here amount is the number of damage cards noted and the index of the next free pair. The
        // test keeps writes inside targets and leaves the last pair unused; damage beyond that is
        // not noted.
        if (self.amount < 0 || self.amount >= DUEL_TARGET_PAIRS - 1) return 0;
        self.targets[self.amount].player = g_affected_card_controller;
        self.targets[self.amount].card = g_affected_card;
        self.amount += 1;
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        if (g_trigger_condition != TRIGGER_DAMAGE_DEALT || !about_self(player, card) || g_current_turn != player ||
            self.amount <= 0)
            return 0;
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
            return 0;
        }
        // Takes the noted damage from the last to the first: with two noted, pair 1 and then pair
        // 0. The count drops before the sacrifices begin, so the entry being paid for is no longer
        // on the list.
        while (self.amount > 0 && g_life[player] != LIFE_GONE) {
            const CardTargetPair recorded = self.targets[self.amount - 1];
            const CardInstance* damage = card_instance_at(recorded.player, recorded.card);
            self.amount -= 1;
            if (damage != nullptr) sacrifice_permanents_for_card_431_damage(player, damage->amount);
        }
        self.amount = 0;
        return 0;
    case EVENT_LEAVES_PLAY:
        if (!about_self(player, card) || !is_in_play(player, card)) return 0;
        g_card_431_active[player] = 0;
        // A simulated loss must not end the real duel, so it is written into the life total, where
        // the loops above see it. In real play the duel thread ends, and the result depends on
        // whether the card belonged to g_active_player.
        if (duel_in_simulation()) {
            g_life[player] = LIFE_GONE;
            return 0;
        }
        exit_duel_thread(player == g_active_player ? DUEL_RESULT_LOST : DUEL_RESULT_WON);
    default: return 0;
    }
}

// ---- the river of two piles -------------------------------------------------------------------------------------

namespace {

// Compares the card_id in the card table, so copies on different rows still match. The row is
// checked before it is used as an index.
bool is_river_copy(int p, int c, int card_id)
{
    const CardInstance& other = global_card_instances[p][c];
    return is_in_play(p, c) && card_valid_row(other.internal_card_id) &&
           global_cards_data[other.internal_card_id].card_id == card_id;
}

bool grounded_creature(int p, int c)
{
    return is_creature_in_play(p, c) && !(C_get_abilities(p, c, EVENT_ABILITIES, -1) & ABILITY_FLYING);
}

// Pile membership lives in an effect card attached to the creature, with the pile number, 1 or 2,
// in scratch2. A return of -1 means no effect was made and the creature has no pile.
int make_pile_mark(int river_player, int river_card, int p, int c, int pile)
{
    const int slot = create_legacy_effect(river_player, river_card, g_duel_generated_internal_card_id_2a, p, c);
    if (slot != -1) global_card_instances[river_player][slot].scratch2 = pile;
    return slot;
}

// The context points to the defender. A creature that already has STATE_CHOSEN_MARK is refused, so
// a person cannot put it in the pile twice.
const char* not_grounded(int p, int c, const void* context)
{
    const int defender = *static_cast<const int*>(context);
    return p == defender && grounded_creature(p, c) && !(global_card_instances[p][c].state & STATE_CHOSEN_MARK)
               ? nullptr
               : "";
}

}  // namespace

void divide_creatures_into_two_piles(int defender, int river_player, int river_card)
{
    // Picks the pile favoured while the toughness sums are equal; afterwards b follows the pile
    // used last.
    int b = internal_rand(2);
    int sums[2] = {0, 0};
    for (int c = 0; c < g_active_cards_count[defender]; ++c) {
        if (!grounded_creature(defender, c)) continue;
        // The mark is made with pile 1 and corrected below, so a creature whose mark could not be
        // made adds nothing to the sums.
        const int slot = make_pile_mark(river_player, river_card, defender, c, 1);
        if (slot == -1) continue;
        // Goes to the pile with less toughness, or stays with b on a tie. Starting with b = 0,
        // toughness 3, 1 and 4 go to piles 0, 1 and 1, for sums of 3 and 5 and marks 1, 2 and 2.
        const int pile = sums[1 - b] < sums[b] ? 1 - b : b;
        sums[pile] += current_toughness(defender, c);
        global_card_instances[river_player][slot].scratch2 = pile + 1;
        b = pile;
    }
}

int card_227(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int card_id = card_valid_row(self.internal_card_id) ? global_cards_data[self.internal_card_id].card_id : -1;
    // One copy among a player's rivers carries FLAG_HOLDS_CONTROL and does the work. The others
    // stay idle, so the creatures are not divided twice for one attack.
    const bool active = (self.flags & FLAG_HOLDS_CONTROL) != 0;
    switch (event) {
    // Outside network state 1 only g_active_player may cast it.
    case EVENT_CAN_CAST: return player == g_active_player || g_duel_network_state == 1 ? 1 : 0;
    case EVENT_RESOLVE: {
        if (!about_self(player, card)) return 0;
        // If another copy already holds control, this one resolves without the flag and waits for
        // EVENT_LEAVES_PLAY to hand it over.
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            if (c != card && is_river_copy(player, c, card_id) &&
                (global_card_instances[player][c].flags & FLAG_HOLDS_CONTROL))
                return 0;
        self.flags |= FLAG_HOLDS_CONTROL;
        return 0;
    }
    // The division happens before attackers are chosen, so the marks are in place when
    // EVENT_ACT_NOW assigns an attacker to a side.
    case EVENT_BEFORE_ATTACKS2: {
        if (!active || g_current_player != player || !standing(player, card)) return 0;
        const int defender = 1 - player;
        if (defender == g_active_player) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_227");
            TargetDescription d = make_target_description(defender, defender, defender, TARGET_KIND_IN_PLAY,
                                                          CARD_TYPE_CREATURE);
            d.forbidden_abilities = ABILITY_FLYING;
            for (int asked = 0; !duel_question_bound_reached(defender, asked, PILE_REFUSAL_BOUND); ++asked) {
                int pick[2] = {-1, -1};
                // Ending the choice closes the second pile; it may be empty.
                if (!pick_fitting_target(d, duel_in_simulation() ? "" : g_text_lines[0], not_grounded, &defender, 0,
                                         pick))
                    break;
                make_pile_mark(player, card, pick[0], pick[1], 2);
                global_card_instances[pick[0]][pick[1]].state |= STATE_CHOSEN_MARK;
            }
            g_spell_fizzled = 0;
            // Creatures not picked form pile 1. The chosen mark served only this selection and is
            // removed here, or the same creature would be refused at the next attack.
            for (int c = 0; c < g_active_cards_count[defender]; ++c) {
                if (!grounded_creature(defender, c)) continue;
                CardInstance& creature = global_card_instances[defender][c];
                if (creature.state & STATE_CHOSEN_MARK)
                    creature.state &= ~STATE_CHOSEN_MARK;
                else
                    make_pile_mark(player, card, defender, c, 1);
            }
        } else {
            divide_creatures_into_two_piles(defender, player, card);
        }
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW: {
        if (g_trigger_condition != TRIGGER_ATTACKER_SELECTED || !active || !about_self(player, card) ||
            g_current_turn != player || player != g_current_player)
            return 0;
        const int ap = g_trigger_cause_controller;
        const int ac = g_trigger_cause;
        // A flying attacker gets no side and causes no question.
        if (!is_creature_in_play(ap, ac) || (global_card_instances[ap][ac].abilities & ABILITY_FLYING)) return 0;
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
            return 0;
        }
        const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_2a, ap, ac);
        if (slot == -1) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_227");
        char text[2 * TEXT_LINE_BYTES + 8];
        std::snprintf(text, sizeof(text), " %s\n %s", g_text_lines[1], g_text_lines[2]);
        // A person who controls the attacker chooses the side. The computer takes answer 0, which
        // is stored as 1, and a simulation does the same through the default.
        const int answer = ap == g_active_player ? dialog(ap, card, -1, -1, text, 0) : 0;
        global_card_instances[player][slot].scratch2 = answer == 0 ? 1 : 2;
        return 0;
    }
    case EVENT_LEAVES_PLAY:
        if (!about_self(player, card) || !active) return 0;
        // The flag passes to the first other copy still in play under this player, which is active
        // from then on. When an idle copy leaves, nothing changes.
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            if (c != card && is_river_copy(player, c, card_id)) {
                global_card_instances[player][c].flags |= FLAG_HOLDS_CONTROL;
                break;
            }
        return 0;
    default: return 0;
    }
}

// Answers 0 to whatever it is asked, EVENT_CAN_CAST included, and changes nothing.
int card_653(int, int, int)
{
    return 0;
}

namespace {

// Links each handler to the name it is registered under. A handler added above does nothing for
// the duel through this family until it has an entry here.
const CardBehaviourEntry kExpansionGlobalBehaviours[] = {
    {"card_227", card_227}, {"card_260", card_260}, {"card_326", card_326}, {"card_355", card_355},
    {"card_363", card_363}, {"card_364", card_364}, {"card_377", card_377}, {"card_431", card_431},
    {"card_437", card_437}, {"card_438", card_438}, {"card_653", card_653},
};

}  // namespace

// The extern is needed: a const at namespace scope is otherwise local to its source file in C++,
// and code elsewhere could not link to this family.
extern const CardBehaviourFamily g_enchantments2_global_behaviours =
    card_behaviour_family("enchantments2_global", kExpansionGlobalBehaviours);
