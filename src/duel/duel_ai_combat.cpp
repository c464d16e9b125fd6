/*
 * Chooses attackers and blocks for the computer by scoring combats on simulated boards.
 * setup_ai_combat_abilities fills a power, toughness and ability table per slot;
 * setup_combat_damage_simulation condenses it into short attacker and blocker lists with values
 * for each creature's loss. The block choice enumerates assignments over those lists and keeps the
 * one best for the defender. The attack choice runs it for subsets of its candidates, adds the
 * expected counter-attack and takes the cheapest subset. These steps talk through globals, so the
 * ability set-up must come first, and a nonzero g_ai_current_attacker tells the next set-up that
 * the lists are already loaded.
 */
#include "duel/duel_ai_combat.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

// Indexed by player, slot and AI_EVAL column. The death value column is a cache in which 0 means
// not yet computed; it stays valid until setup_ai_combat_abilities clears the table.
int ai_combat_eval_table[2][150][4];
// Holds loss values, not cards: what the death of attacker j costs the attacking side. For a band
// it is the lowest loss among the leader and its members.
int g_ai_attacker_cards[AI_COMBAT_CANDIDATES];
// A bit set, not a power: bit i is set when blocker i may block attacker j or a member of its
// band.
int g_ai_attacker_power[AI_COMBAT_CANDIDATES];
// Holds the g_ai_score each attacker left after EVENT_ATTACKER_SCORE, which starts the simulation
// part of its block score.
int g_ai_attacker_toughness[AI_COMBAT_CANDIDATES];
// Bit i of entry j is set when attacker j destroys blocker i by colour, whatever the damage.
int g_ai_attacker_ability_counts[AI_COMBAT_CANDIDATES];
// Holds the g_ai_score each blocker left after EVENT_BLOCKER_SCORE; it counts when that blocker is
// assigned.
int g_ai_blocker_power[AI_COMBAT_CANDIDATES];
// Bit j of entry i is set when blocker i destroys attacker j by colour, the reverse of
// g_ai_attacker_ability_counts.
int g_ai_blocker_ability_counts[AI_COMBAT_CANDIDATES];
// Holds kill values, not cards: what the attacking side gains when blocker i dies.
int g_ai_combat_candidate_cards[AI_COMBAT_CANDIDATES];
// Counts the band members stored in g_ai_blocker_scores, so it stays 0 when no attacker is linked
// to another.
int g_ai_combat_candidate_count = 0;
// Holds the slots of attacking band members, not scores. The blocking test walks them, because a
// creature able to block one member may block the whole band.
int g_ai_blocker_scores[AI_COMBAT_CANDIDATES];
// The defender's landwalk mask, read once per full set-up and handed to each blocking test.
int g_ai_combat_candidate_mask = 0;
// The most blockers one attacker may be given in the enumeration, taken from the width table
// below.
int g_ai_combat_best_score = 4;
// Indexed by the number of attackers. Up to three attackers may each get four blockers, four get
// three, five get two, and from six on one, which keeps the number of assignments down as
// attackers are added.
const int g_ai_combat_search_width_by_depth[16] = {4, 4, 4, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// The assignment being built by the enumeration: for each blocker index the slot of the attacker
// it blocks, or -1 for none.
int ai_candidate_block_assignments[AI_COMBAT_CANDIDATES];
// The best assignment found, in the same form. It is copied from the candidate whenever a leaf
// beats the best score.
int ai_block_assignments[AI_COMBAT_CANDIDATES];
// How many blockers attacker j has in the assignment being built; it must return to its earlier
// value as the recursion unwinds.
int ai_attacker_blocker_counts[AI_COMBAT_CANDIDATES];
// Holds the best block score, seen from the defender, not a count. choose_attackers_ai reads it as
// the cost of the subset just tried.
int g_ai_attacker_count = 0;
// A one-time flag: nonzero says the attacker lists were loaded by the caller.
// setup_combat_damage_simulation sets it back to 0, so it must be set again before each prepared
// block choice.
int g_ai_current_attacker = 0;
// Entries 0 and 1 are added to the power of that player's creatures, entries 2 and 3 to their
// toughness.
int g_global_stats_bonus[4] = {0, 0, 0, 0};
int untapped_card_092_count = 0;
// The colour bits the defender's shield cards cover; an attacker whose colour shares a bit can
// have its damage prevented.
int defending_card_138_color_mask = 0;
// How many prevented hits the block score may assume: each one uses up one of this number.
int defending_card_138_available_mana = 0;
// This and the next two carry values into EVENT_COMBAT_ABILITIES and back out, so a card's handler
// can change them in place.
int combat_eval_power = 0;
int combat_eval_toughness = 0;
int combat_eval_abilities = 0;
int ai_blocker_player = 0;
// Shared scratch value: set to 0 before each score event and read right after it, then reused for
// the simulation sum of an assignment.
int g_ai_score = 0;
// Counts the leaves of the latest block choice, while the next counter runs on over all subsets of
// one attack choice.
int ai_block_assignments_scored = 0;
int ai_attack_choice_assignments_scored = 0;

namespace {

constexpr int EVENT_PUMP_POWER = 57;
constexpr int EVENT_PUMP_TOUGHNESS = 58;
constexpr int EVENT_PUMP_POTENTIAL = 59;
constexpr int EVENT_ATTACKER_SCORE = 138;
constexpr int EVENT_BLOCKER_SCORE = 139;
constexpr int EVENT_COMBAT_ABILITIES = 140;
// Covers bits 11 to 20. A colour shifted left by 10 lands in this range, which is how the block
// score tests for protection.
constexpr uint32_t PROTECTION_FROM_EVERYTHING = 0x1ff800;
// While set, an unblocked attacker is counted for 2 more damage, and so is a creature in the
// expected counter-attack.
constexpr uint32_t ABILITY_SIGN_BIT = 0x80000000u;
// Must stay above any real number of card_092 creatures, since a rank counts as destroyed when it
// is below that number.
constexpr int NO_RANK = 99;
// The counter-attack estimate looks at the eight strongest creatures at most; weaker ones fall off
// the end of its list.
constexpr int COUNTER_THREATS = 8;

// The attackers' ranks against the defender's untapped card_092 creatures (NO_RANK: never destroyed).
int g_attacker_rank[AI_COMBAT_CANDIDATES];
// Leaves the current attack choice may still score (the whole choice shares one budget).
int g_attack_choice_leaves_left = AI_ATTACK_CHOICE_LEAF_BUDGET;
int g_enumeration_leaves_left = AI_BLOCK_ENUMERATION_BUDGET;
// The share of the attack choice's budget the block choice of the subset under test may spend.
int g_subset_enumeration_budget = AI_BLOCK_ENUMERATION_BUDGET;
// Every subset gets at least this many assignments, however many subsets share the budget.
constexpr int SUBSET_ENUMERATION_FLOOR = 1000;

bool valid_row(int row)
{
    return row >= 0 && row < CARD_TABLE_ROWS;
}

// The slot must hold a valid row: an internal card id of -1 would index before the card table.
// Callers check is_in_play or valid_row first.
const CardData& row_of(int player, int card)
{
    return global_cards_data[global_card_instances[player][card].internal_card_id];
}

int color_index_of(int player, int card)
{
    return single_color_test_bit_to_color_t(row_of(player, card).colors);
}

// Regeneration is judged as costing one mana of the card's own colour; when that mana is missing,
// callers drop the ability or change the creature's value.
bool lacks_own_mana(int player, int card)
{
    return has_mana(player, color_index_of(player, card), 1) == 0;
}

int* entry_of(int player, int card)
{
    return ai_combat_eval_table[player & 1][card];
}

// The first output of get_landwalk_evasion_masks belongs to player 1 and the second to player 0,
// hence the crossed indexes.
int landwalk_mask_of(int player)
{
    int masks[2] = {0, 0};
    get_landwalk_evasion_masks(&masks[1], &masks[0]);
    return masks[player & 1];
}

// Passing 0 for non_creature_state asks for real creatures only, as no state bit can then match.
// Passing STATE_MAY_BLOCK or STATE_MAY_ATTACK also lets in other cards that carry that mark.
bool is_creature_like(int player, int card, uint32_t non_creature_state)
{
    const CardInstance& instance = global_card_instances[player][card];
    if (!valid_row(instance.internal_card_id)) return false;
    return (global_cards_data[instance.internal_card_id].type & CARD_TYPE_CREATURE) || (instance.state & non_creature_state);
}

int abs_int(int value)
{
    return value < 0 ? -value : value;
}

// ---- the ability set-up -------------------------------------------------------------------------------------------------

// The effect of a card on the combat entry it touches (its own, or the creature it is attached to).
void apply_card_effect(int player, int card, int defender)
{
    const CardInstance& instance = global_card_instances[player][card];
    const int row = instance.internal_card_id;
    const int ap = instance.attached_to_player;
    const int ac = instance.attached_to_card;
    const bool attached = ap < DUEL_PLAYERS && ac >= 0 && ac < DUEL_USABLE_SLOTS;
    int* target = attached ? entry_of(ap, ac) : nullptr;
    if (duel_row_behaviour_is(row, "card_114") || duel_row_behaviour_is(row, "card_497")) {
        const bool green = duel_row_behaviour_is(row, "card_114");
        // The creature's controller must be able to pay, not the controller of the attached card:
        // one green mana for card_114, three red for card_497.
        if (target != nullptr && has_mana(ap, green ? COLOR_GREEN : COLOR_RED, green ? 1 : 3)) {
            target[AI_EVAL_ABILITIES] |= ABILITY_REGENERATION;
            global_card_instances[ap][ac].abilities |= ABILITY_REGENERATION;
        }
    } else if (duel_row_behaviour_is(row, "card_127")) {
        // The answer of has_mana is itself the size of the pump, so the creature is judged as if
        // that mana went into it.
        if (target != nullptr) target[AI_EVAL_TOUGHNESS] += has_mana(ap, COLOR_WHITE, 1);
    } else if (duel_row_behaviour_is(row, "card_123")) {
        if (target != nullptr) target[AI_EVAL_POWER] += has_mana(ap, COLOR_RED, 1);
    } else if (duel_row_behaviour_is(row, "card_145")) {
        if (target != nullptr) {
            const int pump = has_mana(ap, COLOR_WHITE, 1);
            target[AI_EVAL_POWER] += pump;
            target[AI_EVAL_TOUGHNESS] += pump;
        }
    } else if (duel_row_behaviour_is(row, "card_474")) {
        entry_of(player, card)[AI_EVAL_ABILITIES] |= static_cast<int>(PROTECTION_FROM_EVERYTHING);
    } else if (duel_row_behaviour_is(row, "card_519")) {
        entry_of(player, card)[AI_EVAL_ABILITIES] |= static_cast<int>(ABILITY_SIGN_BIT);
    } else if (duel_row_behaviour_is(row, "card_514")) {
        if (target != nullptr) {
            target[AI_EVAL_ABILITIES] |= static_cast<int>(PROTECTION_FROM_EVERYTHING);
            // Low enough to stay far below zero whichever is handled first: a creature of power 3
            // read afterwards ends at -96, one read before at exactly -99.
            target[AI_EVAL_POWER] = -99;
        }
    } else if (duel_row_behaviour_is(row, "card_092") && player == defender) {
        // Counts the defender's card_092 cards without either summoning-sickness mark;
        // destroyed_by_092 treats that many attackers as lost.
        if (!(instance.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2))) ++untapped_card_092_count;
    }
}

// Reads the creature's power, toughness and abilities as they are while it attacks (or blocks) into its entry.
void read_combat_values(int player, int card, int attacker)
{
    CardInstance& instance = global_card_instances[player][card];
    const uint32_t saved_state = instance.state;
    // The attack marks are set only when the attacking side is g_other_player. Vigilance keeps the
    // creature untapped, so any effect tied to being tapped is left out for it.
    if (player == attacker && attacker == g_other_player)
        instance.state |= STATE_ATTACKING | (has_vigilance(player, card) ? 0u : STATE_TAPPED);
    if (player != attacker) instance.state |= STATE_BLOCKING;
    int power = C_get_abilities(player, card, EVENT_POWER, -1);
    int toughness = C_get_abilities(player, card, EVENT_TOUGHNESS, -1);
    int abilities = static_cast<int>(static_cast<uint32_t>(C_get_abilities(player, card, EVENT_ABILITIES, -1)) &
                                     ~ABILITY_MARKS_ALL);
    // The slot is empty now: nothing is added to the entry, and the saved state must not be
    // written over it.
    if (global_card_instances[player][card].internal_card_id == -1) return;  // the query killed it
    // Judged before the entry is written; regeneration lent by an attached card is ORed in
    // separately and is not removed here.
    if ((abilities & ABILITY_REGENERATION) && lacks_own_mana(player, card)) abilities &= ~ABILITY_REGENERATION;
    // Only creatures of g_active_player are offered to this event, which may rewrite the three
    // values through the combat_eval globals.
    if (player == g_active_player) {
        combat_eval_power = power;
        combat_eval_toughness = toughness;
        combat_eval_abilities = abilities;
        dispatch_event_to_single_card(player, card, EVENT_COMBAT_ABILITIES, 1 - player, -1);
        power = combat_eval_power;
        toughness = combat_eval_toughness;
        abilities = combat_eval_abilities;
    }
    int* entry = entry_of(player, card);
    // Added, not assigned, so that a pump which an attached card in a lower slot already wrote is
    // kept.
    entry[AI_EVAL_POWER] += power;
    entry[AI_EVAL_TOUGHNESS] += toughness;
    entry[AI_EVAL_ABILITIES] |= abilities;
    global_card_instances[player][card].state = saved_state;
}

// ---- simulated deaths -----------------------------------------------------------------------------------------------------

// The viewer's evaluation after (player, card) leaves play, measured in the combat simulation's snapshot.
// The card leaves without a trace at once: a death waiting for the graveyard pass would still be counted.
int simulated_death_value(int player, int card, int viewer)
{
    save_combat_simulation_state();
    global_card_instances[player][card].flags |= FLAG_LEAVE_WITHOUT_TRACE;
    // Cleared first, because the events below may add to it and an older amount would slip into
    // this value.
    g_ai_modifier = 0;
    kill_card(player, card, KILL_RULE);
    dispatch_event(player, -1, EVENT_SIMULATED_TURN_END);
    process_damage_prevention();
    // Must be read before the restore, which brings the dead card and the old board back.
    const int value = ai_opinion_of_gamestate(viewer) + g_ai_modifier;
    restore_combat_simulation_state();
    return value;
}

int pump_answer(int player, int card, int event)
{
    return dispatch_event_to_single_card(player, card, event, 1 - player, -1);
}

// The loss value of one of the attacking player's creatures: what its death costs the attacker.
int attacker_loss_value(int a, int card, int base, int abilities)
{
    int* entry = entry_of(a, card);
    // The simulation behind this value is costly, so it is run once and cached; a true result of 0
    // would merely be worked out again.
    if (entry[AI_EVAL_DEATH_VALUE] == 0) entry[AI_EVAL_DEATH_VALUE] = score_gamestate_after_simulated_card_death(a, card);
    const CardData& row = row_of(a, card);
    int loss = base - entry[AI_EVAL_DEATH_VALUE] + row.colored_cost + abs_int(row.generic_cost);
    if (abilities & ABILITY_REGENERATION) loss = lacks_own_mana(a, card) ? loss * 2 : loss / 3;
    return loss;
}

// Ranks attackers by damage, highest first, for the defender's card_092 creatures. Damages 2, 5
// and 3 give ranks 2, 0 and 1, so two such creatures destroy the second and third attackers.
// Attackers that do not tap are left out. It must run again whenever the attacker lists change.
void compute_attacker_ranks()
{
    for (int& rank : g_attacker_rank) rank = NO_RANK;
    const int R = untapped_card_092_count;
    if (R <= 0) return;
    const int a = 1 - ai_blocker_player;
    int places[AI_COMBAT_CANDIDATES];
    const int n = combat_damage_attacker_count;
    for (int i = 0; i < n; ++i)
        places[i] = (global_card_instances[a][combat_damage_attacker_cards[i]].state & STATE_ATTACKS_WITHOUT_TAPPING)
                        ? NO_RANK
                        : i;
    for (int i = 0; i < n; ++i) {
        if (places[i] == NO_RANK) continue;
        for (int j = i + 1; j < n; ++j) {
            if (places[j] == NO_RANK) continue;
            // The strict comparison leaves equal attackers unswapped when they meet here.
            if (combat_damage_attacker_damage[places[j]] > combat_damage_attacker_damage[places[i]]) {
                const int swap = places[i];
                places[i] = places[j];
                places[j] = swap;
            }
        }
    }
    for (int place = 0; place < n; ++place)
        if (places[place] != NO_RANK) g_attacker_rank[places[place]] = place;
}

bool destroyed_by_092(int j)
{
    return untapped_card_092_count > 0 && g_attacker_rank[j] < untapped_card_092_count;
}

// ---- the attack choice's tables -----------------------------------------------------------------------------------------
struct AttackerCopy {
    // One attacker's values as the full set-up made them, kept because load_mask overwrites the
    // live lists for each subset.
    int card;
    int damage;
    int toughness;
    int abilities;
    // From g_ai_attacker_cards; it also serves as the price of giving this creature up as a
    // blocker next turn.
    int loss;
    // The bit set of blockers able to block it. The bits stay right for each subset, since the
    // blocker list does not change between subsets.
    int blockers;
    // The simulation part from EVENT_ATTACKER_SCORE, not a ranking score.
    int score;
};

// A creature that may attack. Its place in the candidate array is its bit in the subset masks, so
// the order must not change once masks are in use.
struct Candidate {
    int card;
    bool must_attack;
    int score;
    int table;  // index in the set-up's attacker tables, -1 none
};

// Beside the state mark, card ids 415 and 132 are forced as well; a subset that leaves such a
// candidate out is never tried.
bool candidate_must_attack(int a, const Candidate& candidate)
{
    const int id = row_of(a, candidate.card).card_id;
    return candidate.must_attack || id == 415 || id == 132;
}

}  // namespace

// ---- the steps ----------------------------------------------------------------------------------------------------------

void setup_ai_combat_abilities(int a)
{
    if (a != 0 && a != 1) return;
    const int d = 1 - a;
    const int saved_mode = g_duel_ai_mode_state;
    const int saved_simulation = g_ai_combat_simulation_active;
    // Both marks are on while cards are queried, so that the engine treats it as simulation; the
    // old values are put back at the end, which lets this run inside a trial too.
    g_duel_ai_mode_state = 1;
    g_ai_combat_simulation_active = 1;
    untapped_card_092_count = 0;
    defending_card_138_color_mask = 0;
    // Also empties the cached death values, which belong to the earlier board.
    std::memset(ai_combat_eval_table, 0, sizeof(ai_combat_eval_table));
    for (int player : {a, d}) {
        for (int c = 0; c < g_active_cards_count[player] && c < DUEL_USABLE_SLOTS; ++c) {
            if (!is_in_play(player, c)) continue;
            apply_card_effect(player, c, d);
            CardInstance& instance = global_card_instances[player][c];
            // Set before the query below; read_combat_values strips the marks from its answer, so
            // they never reach the table.
            instance.abilities |= ABILITY_MARK_TOUGHNESS | ABILITY_MARK_POWER | ABILITY_MARK_ABILITIES;
            if (is_creature_like(player, c, 0)) read_combat_values(player, c, a);
            if (player == d) {
                const int row = instance.internal_card_id;
                // Each shield card adds the colour bit it guards against. The bits are compared
                // directly with an attacker's colour, and several shields simply combine.
                if (duel_row_behaviour_is(row, "card_139")) defending_card_138_color_mask |= 2;
                if (duel_row_behaviour_is(row, "card_140")) defending_card_138_color_mask |= 4;
                if (duel_row_behaviour_is(row, "card_142")) defending_card_138_color_mask |= 8;
                if (duel_row_behaviour_is(row, "card_141")) defending_card_138_color_mask |= 16;
                if (duel_row_behaviour_is(row, "card_138")) defending_card_138_color_mask |= 32;
            }
        }
    }
    // Asked once here and reused for each assignment; without a shield the amount is not needed
    // and stays 0.
    defending_card_138_available_mana = defending_card_138_color_mask != 0 ? has_mana(d, COLOR_ANY, 0) : 0;
    reassess_all_cards_and_mana();
    TENTATIVE_reassess_all_cards(0, 0);
    g_duel_ai_mode_state = saved_mode;
    g_ai_combat_simulation_active = saved_simulation;
}

// The death is judged by the card's own controller. An invalid card gives 0, which
// attacker_loss_value also reads as not computed.
int score_gamestate_after_simulated_card_death(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    return simulated_death_value(player, card, player);
}

// Clears the bonuses and lets each card in play answer, so that what the cards write replaces the
// amounts of the last combat. The set-up calls it inside its snapshot and reads the bonuses after
// the restore.
void dispatch_ai_combat_pump_checks()
{
    for (int& bonus : g_global_stats_bonus) bonus = 0;
    const int count = g_active_cards_count[0] > g_active_cards_count[1] ? g_active_cards_count[0] : g_active_cards_count[1];
    for (int c = 0; c < count && c < DUEL_USABLE_SLOTS; ++c) {
        if (c < g_active_cards_count[0] && is_in_play(0, c)) dispatch_event_to_single_card(0, c, EVENT_PUMP_POTENTIAL, 1, -1);
        if (c < g_active_cards_count[1]) {
            const CardInstance& instance = global_card_instances[1][c];
            // Player 1's instants are asked even when not in play, so tricks still held count for
            // that side; player 0 is asked about cards in play only.
            const bool instant = valid_row(instance.internal_card_id) &&
                                 (global_cards_data[instance.internal_card_id].type & CARD_TYPE_INSTANT);
            if (is_in_play(1, c) || instant) dispatch_event_to_single_card(1, c, EVENT_PUMP_POTENTIAL, 0, -1);
        }
    }
}

// A rough worth used to pick the seven candidates that stay when eight or more can attack. It
// reads the printed abilities of the row together with the current power and toughness.
int score_ai_attacker_candidate(int player, int card)
{
    if (!duel_valid_card(player, card) || !valid_row(global_card_instances[player][card].internal_card_id)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    const CardData& row = row_of(player, card);
    // A negative value counts as 0, and the variable mark is masked off so it is not read as a
    // huge number.
    const int P = instance.power < 0 ? 0 : instance.power & ~CARD_VARIABLE_VALUE;
    const int T = instance.toughness < 0 ? 0 : instance.toughness & ~CARD_VARIABLE_VALUE;
    // A 3/3 with no adjustment gives (3 + 5) * (3 + 7) = 80, and the next line makes it 400, or
    // 600 with landwalk. A power or toughness of 0 uses the factor 2 instead.
    int v = (T ? T + 5 : 2) * ((P ? P + 7 : 2) + row.value_adjustment);
    v = (row.abilities & ABILITY_LANDWALK_MASK) ? v * 15 / 2 : v * 5;
    if (row.abilities & ABILITY_REGENERATION) v = v * 3 / 2;
    // Creatures with activated abilities score half, so they are more likely to be left at home.
    if (row.flags & (ROW_FLAG_ACTIVATED_INSTANT | ROW_FLAG_ACTIVATED_INTERRUPT)) v /= 2;
    if (!duel_row_behaviour_is(instance.internal_card_id, "card_dummy")) v = v * 3 / 2;
    if (row.abilities & (ABILITY_BANDING | ABILITY_TRAMPLE | ABILITY_FIRST_STRIKE)) v = v * 3 / 2;
    if (row.flags & ROW_FLAG_PUMP_POWER) v *= 3;
    if (row.flags & ROW_FLAG_PUMP_TOUGHNESS) v *= 3;
    if (instance.state & STATE_MUST_ATTACK) v *= 2;
    return v;
}

// Picks which seven blockers the set-up keeps. Toughness weighs more than in the attacker score: a
// 3/3 gives 10 * 10 = 100, then 500, or 750 with regeneration.
int score_ai_blocker_candidate(int player, int card)
{
    if (!duel_valid_card(player, card) || !valid_row(global_card_instances[player][card].internal_card_id)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    const CardData& row = row_of(player, card);
    const int P = instance.power < 0 ? 0 : instance.power & ~CARD_VARIABLE_VALUE;
    const int T = instance.toughness < 0 ? 0 : instance.toughness & ~CARD_VARIABLE_VALUE;
    int v = (T ? T + 7 : 2) * ((P ? P + 7 : 2) + row.value_adjustment);
    v = (row.abilities & ABILITY_REGENERATION) ? v * 15 / 2 : v * 5;
    if (row.flags & (ROW_FLAG_ACTIVATED_INSTANT | ROW_FLAG_ACTIVATED_INTERRUPT)) v /= 2;
    if (row.abilities & ABILITY_FLYING) v = v * 3 / 2;
    if (row.flags & ROW_FLAG_PUMP_POWER) v *= 3;
    if (row.flags & ROW_FLAG_PUMP_TOUGHNESS) v *= 3;
    return v;
}

// Bit 1 says the first card destroys the second, bit 2 the reverse, so 3 means both go. Invalid
// cards or rows give 0.
int get_destroy_if_blocked_combat_flags(int player, int card, int other_player, int other_card)
{
    if (!duel_valid_card(player, card) || !duel_valid_card(other_player, other_card)) return 0;
    const CardInstance& first = global_card_instances[player][card];
    const CardInstance& second = global_card_instances[other_player][other_card];
    if (!valid_row(first.internal_card_id) || !valid_row(second.internal_card_id)) return 0;
    auto destroys = [](const CardInstance& by, const CardInstance& victim) {
        // Only the low six bits are colours, so the higher mark in the mask cannot match a colour
        // by accident.
        if (!(victim.color & by.color_destroy_mask & 0x3f)) return false;
        // A victim whose row has subtype 0 is spared unless the mask also carries 0x80.
        return global_cards_data[victim.internal_card_id].subtype != 0 || (by.color_destroy_mask & 0x80);
    };
    return (destroys(first, second) ? 1 : 0) | (destroys(second, first) ? 2 : 0);
}

// Builds the attacker and blocker lists that the block choice scores, from the ability table and
// the cards marked as attacking. If the caller has loaded the lists already, only the flag and the
// width are refreshed.
void setup_combat_damage_simulation(int a)
{
    if (a != 0 && a != 1) return;
    if (g_ai_current_attacker == 0) {
        const int d = 1 - a;
        ai_blocker_player = d;
        g_ai_combat_candidate_mask = landwalk_mask_of(d);
        g_ai_combat_candidate_count = 0;
        combat_damage_attacker_count = 0;
        ai_blocker_count = 0;
        // These three are filled by setting single bits, so bits of an earlier combat would stay
        // if they were not cleared.
        std::memset(g_ai_attacker_power, 0, sizeof(g_ai_attacker_power));
        std::memset(g_ai_attacker_ability_counts, 0, sizeof(g_ai_attacker_ability_counts));
        std::memset(g_ai_blocker_ability_counts, 0, sizeof(g_ai_blocker_ability_counts));
        const int saved_mode = g_duel_ai_mode_state;
        g_duel_ai_mode_state = 1;
        g_ai_combat_simulation_active = 1;
        save_combat_simulation_state();

        // The baseline: the attacker's position without this combat.
        for (int c = 0; c < g_active_cards_count[a]; ++c) global_card_instances[a][c].state &= ~STATE_ATTACKING;
        // Judged with the attack marks taken off, so a creature's loss or gain is measured against
        // a turn without this combat. The attack marks come back with the restore.
        g_ai_modifier = 0;
        dispatch_event(a, -1, EVENT_SIMULATED_TURN_END);
        process_damage_prevention();
        const int base = ai_opinion_of_gamestate(a) + g_ai_modifier;
        dispatch_ai_combat_pump_checks();
        restore_combat_simulation_state();

        // The attacking groups, led by the slots their members link to.
        for (int c = 0; c < g_active_cards_count[a] && combat_damage_attacker_count < AI_COMBAT_GROUPS; ++c) {
            const CardInstance& instance = global_card_instances[a][c];
            if (!is_in_play(a, c) || !(instance.state & STATE_ATTACKING)) continue;
            // A link of 255 means a lone attacker and a link to its own slot a band leader;
            // members linked elsewhere are added to their leader further down.
            if (instance.combat_link != 255 && instance.combat_link != c) continue;
            const int i = combat_damage_attacker_count++;
            const int* entry = entry_of(a, c);
            const CardData& row = row_of(a, c);
            int abilities = entry[AI_EVAL_ABILITIES];
            if ((abilities & ABILITY_REGENERATION) && lacks_own_mana(a, c)) abilities &= ~ABILITY_REGENERATION;
            int damage = g_global_stats_bonus[a] + entry[AI_EVAL_POWER];
            int toughness = g_global_stats_bonus[2 + a] + entry[AI_EVAL_TOUGHNESS];
            // Reset for each attacker, since the handler's answer is read from this global right
            // after the event.
            g_ai_score = 0;
            dispatch_event_to_single_card(a, c, EVENT_ATTACKER_SCORE, d, -1);
            g_ai_attacker_toughness[i] = g_ai_score;
            if (row.flags & ROW_FLAG_PUMP_POWER) damage += pump_answer(a, c, EVENT_PUMP_POWER);
            if (row.flags & ROW_FLAG_PUMP_TOUGHNESS) toughness += pump_answer(a, c, EVENT_PUMP_TOUGHNESS);
            const int loss = attacker_loss_value(a, c, base, abilities);
            global_card_instances[a][c].attack_rating = loss;
            g_ai_attacker_cards[i] = loss;
            combat_damage_attacker_cards[i] = c;
            combat_damage_attacker_damage[i] = damage;
            // Damage already taken is subtracted, so the value is what it still takes to kill the
            // attacker.
            combat_damage_attacker_toughness[i] = toughness - global_card_instances[a][c].damage;
            combat_damage_attacker_abilities[i] = abilities;
            g_ai_attacker_power[i] = 0;
        }

        // Band members add to their leaders.
        for (int c = 0; c < g_active_cards_count[a]; ++c) {
            const CardInstance& member = global_card_instances[a][c];
            if (!is_in_play(a, c) || !(member.state & STATE_ATTACKING)) continue;
            if (member.combat_link == 255 || member.combat_link == c) continue;
            // A member whose leader is not listed, for example because the list was full, is
            // passed over.
            int leader = -1;
            for (int i = 0; i < combat_damage_attacker_count; ++i)
                if (combat_damage_attacker_cards[i] == member.combat_link) leader = i;
            if (leader == -1 || g_ai_combat_candidate_count >= AI_COMBAT_CANDIDATES) continue;
            const int* entry = entry_of(a, c);
            const CardData& row = row_of(a, c);
            int power = entry[AI_EVAL_POWER];
            int toughness = entry[AI_EVAL_TOUGHNESS];
            if (row.flags & ROW_FLAG_PUMP_POWER) power += pump_answer(a, c, EVENT_PUMP_POWER);
            if (row.flags & ROW_FLAG_PUMP_TOUGHNESS) toughness += pump_answer(a, c, EVENT_PUMP_TOUGHNESS);
            combat_damage_attacker_damage[leader] += power;
            combat_damage_attacker_toughness[leader] += toughness - member.damage;
            const int lead_bits = combat_damage_attacker_abilities[leader];
            const int member_bits = entry[AI_EVAL_ABILITIES];
            // A band keeps only the abilities both sides share, with regeneration kept if either
            // has it. A flying, trampling leader with a trampling, regenerating member becomes a
            // trampling, regenerating group.
            combat_damage_attacker_abilities[leader] =
                (lead_bits & member_bits) | ((lead_bits | member_bits) & ABILITY_REGENERATION);
            const int loss = attacker_loss_value(a, c, base, member_bits);
            global_card_instances[a][c].attack_rating = loss;
            // The band is priced by its cheapest creature.
            if (loss < g_ai_attacker_cards[leader]) g_ai_attacker_cards[leader] = loss;
            g_ai_blocker_scores[g_ai_combat_candidate_count++] = c;
        }

        // The blockers: at most 16 collected, the best 7 kept in slot order.
        int found[AI_COMBAT_CANDIDATES];
        int found_count = 0;
        for (int c = 0; c < g_active_cards_count[d] && found_count < AI_COMBAT_CANDIDATES; ++c) {
            const CardInstance& instance = global_card_instances[d][c];
            if (!is_in_play(d, c) || !is_creature_like(d, c, STATE_MAY_BLOCK)) continue;
            // Creatures that are tapped or already blocking cannot be assigned again.
            if (instance.state & (STATE_TAPPED | STATE_BLOCKING)) continue;
            found[found_count++] = c;
        }
        // Repeated picks of the highest score mark seven creatures; equal scores favour the lower
        // slot. Seven blockers also fit the bit sets of the kept scores.
        if (found_count > AI_COMBAT_GROUPS) {
            int scores[AI_COMBAT_CANDIDATES];
            for (int i = 0; i < found_count; ++i) scores[i] = score_ai_blocker_candidate(d, found[i]);
            bool keep[AI_COMBAT_CANDIDATES] = {};
            for (int kept = 0; kept < AI_COMBAT_GROUPS; ++kept) {
                int best = -1;
                for (int i = 0; i < found_count; ++i)
                    if (!keep[i] && (best == -1 || scores[i] > scores[best])) best = i;
                keep[best] = true;
            }
            // Packs the marked slots to the front. The write place never passes the read place, so
            // no slot is lost and the slot order holds.
            int n = 0;
            for (int i = 0; i < found_count; ++i)
                if (keep[i]) found[n++] = found[i];
            found_count = n;
        }
        for (int i = 0; i < found_count; ++i) {
            const int c = found[i];
            CardInstance& instance = global_card_instances[d][c];
            const uint32_t saved_state = instance.state;
            // Set while the blocker answers its events, so that abilities that work only when
            // blocking are counted.
            instance.state |= STATE_BLOCKING;
            const int* entry = entry_of(d, c);
            const CardData& row = row_of(d, c);
            int abilities = entry[AI_EVAL_ABILITIES];
            if ((abilities & ABILITY_REGENERATION) && lacks_own_mana(d, c)) abilities &= ~ABILITY_REGENERATION;
            int damage = g_global_stats_bonus[d] + entry[AI_EVAL_POWER];
            int toughness = g_global_stats_bonus[2 + d] + entry[AI_EVAL_TOUGHNESS];
            g_ai_score = 0;
            dispatch_event_to_single_card(d, c, EVENT_BLOCKER_SCORE, a, -1);
            g_ai_blocker_power[i] = g_ai_score;
            // A defender's own pumps are added only when it is g_active_player, while an
            // attacker's are added for either player.
            if (d == g_active_player) {
                if (row.flags & ROW_FLAG_PUMP_POWER) damage += pump_answer(d, c, EVENT_PUMP_POWER);
                if (row.flags & ROW_FLAG_PUMP_TOUGHNESS) toughness += pump_answer(d, c, EVENT_PUMP_TOUGHNESS);
            }
            int* cache = entry_of(d, c);
            // Scored from the attacker's side, unlike an attacker's own death value, so a higher
            // number means a more welcome kill.
            if (cache[AI_EVAL_DEATH_VALUE] == 0) cache[AI_EVAL_DEATH_VALUE] = simulated_death_value(d, c, a);
            // With a baseline of 500 and 530 after the death the kill is worth 30. Regeneration
            // that can be paid for leaves 30 / 5 = 6, since the creature will probably survive.
            int kill = cache[AI_EVAL_DEATH_VALUE] - base;
            if (abilities & ABILITY_REGENERATION) kill = lacks_own_mana(d, c) ? kill * 2 : kill / 5;
            global_card_instances[d][c].attack_rating = kill;
            g_ai_combat_candidate_cards[i] = kill;
            ai_blocker_cards[i] = c;
            combat_damage_blocker_damage[i] = damage;
            combat_damage_blocker_toughness[i] = toughness - global_card_instances[d][c].damage;
            combat_damage_blocker_abilities[i] = abilities;
            ai_blocker_count = i + 1;
            // The blocking mark ends with the examination: a creature already blocking may block nothing.
            global_card_instances[d][c].state = saved_state;
            for (int j = 0; j < combat_damage_attacker_count; ++j) {
                const int attacker = combat_damage_attacker_cards[j];
                // The leader is tested with the band's combined abilities, then each member with
                // its own table entry; one success is enough to set the bit.
                bool can = can_block_attacker_with_abilities(d, c, a, attacker, combat_damage_attacker_abilities[j],
                                                             g_ai_combat_candidate_mask) != 0;
                for (int m = 0; !can && m < g_ai_combat_candidate_count; ++m) {
                    const int member = g_ai_blocker_scores[m];
                    if (global_card_instances[a][member].combat_link != attacker) continue;
                    can = can_block_attacker_with_abilities(d, c, a, member, entry_of(a, member)[AI_EVAL_ABILITIES],
                                                            g_ai_combat_candidate_mask) != 0;
                }
                if (can) g_ai_attacker_power[j] |= 1 << i;
            }
        }

        // Creatures that destroy others of some colours in combat.
        for (int j = 0; j < combat_damage_attacker_count; ++j)
            for (int i = 0; i < ai_blocker_count; ++i) {
                const int attacker = combat_damage_attacker_cards[j];
                const int blocker = ai_blocker_cards[i];
                if (!global_card_instances[a][attacker].color_destroy_mask &&
                    !global_card_instances[d][blocker].color_destroy_mask)
                    continue;
                // The two answers go to opposite tables: what the attacker destroys is kept per
                // attacker, what the blocker destroys per blocker.
                const int flags = get_destroy_if_blocked_combat_flags(a, attacker, d, blocker);
                if (flags & 1) g_ai_attacker_ability_counts[j] |= 1 << i;
                if (flags & 2) g_ai_blocker_ability_counts[i] |= 1 << j;
            }
        g_duel_ai_mode_state = saved_mode;
        // Needs the final damage of each group, so it comes after the band members were added.
        compute_attacker_ranks();
    }
    // Used up here, so that the next set-up starts from the board unless its caller loads the
    // lists again.
    g_ai_current_attacker = 0;
    g_ai_combat_simulation_active = 0;
    const int groups = combat_damage_attacker_count < 16 ? combat_damage_attacker_count : 15;
    g_ai_combat_best_score = g_ai_combat_search_width_by_depth[groups < 0 ? 0 : groups];
}

namespace {

// What one attacker and the blockers given it add to an assignment's score: the score's own part, the life it
// takes past them and the combat simulation's part (g_ai_score's).
struct AttackerBlock {
    // Higher is better for the defender: the worth of a killed attacker less the blockers it takes
    // along.
    int score;
    int loss;
    int simulation;
};

// Scores one attacker against its blockers, from the defender's side. The attacker counts as dead
// when the summed damage reaches its toughness, but one with first strike or regeneration only if
// it can kill no blocker; one taken by card_092 is dead in any case. Its loss value is then scaled
// by a weight over 8: a loss of 45 at weight 12 gives 540 / 8 = 67.
AttackerBlock score_attacker_block(int j, const int* blockers, int count)
{
    const int a = 1 - ai_blocker_player;
    const int* W = g_ai_combat_value_weights;
    const int attacker = combat_damage_attacker_cards[j];
    const int D = combat_damage_attacker_damage[j];
    const int T = combat_damage_attacker_toughness[j];
    const int bits = combat_damage_attacker_abilities[j];
    AttackerBlock out{0, 0, g_ai_attacker_toughness[j]};
    if (count == 0) {
        // An attacker that card_092 destroys deals nothing when unblocked; the others deal their
        // damage, with 2 added for the sign bit.
        if (!destroyed_by_092(j)) out.loss = D + ((static_cast<uint32_t>(bits) & ABILITY_SIGN_BIT) ? 2 : 0);
        return out;
    }
    int S = 0;
    int total_toughness = 0;
    bool banding = false;
    bool destroys_seen = false;
    bool destroys_any = false;
    bool killable[AI_COMBAT_CANDIDATES] = {};
    int killable_count = 0;
    for (int b = 0; b < count; ++b) {
        const int i = blockers[b];
        S += combat_damage_blocker_damage[i];
        // Large enough to pass the toughness of ordinary creatures, so a blocker that destroys the
        // attacker's colour counts as lethal.
        if (g_ai_blocker_ability_counts[i] & (1 << j)) S += 99;
        if (g_ai_attacker_ability_counts[j] & (1 << i)) {
            destroys_seen = true;
            destroys_any = true;
        }
        // A blocker that can regenerate is never counted as lost.
        if (!(combat_damage_blocker_abilities[i] & ABILITY_REGENERATION) &&
            (combat_damage_blocker_toughness[i] <= D || destroys_seen)) {
            killable[b] = true;
            ++killable_count;
        }
        out.simulation += g_ai_blocker_power[i];
        if (combat_damage_blocker_abilities[i] & ABILITY_BANDING) banding = true;
        total_toughness += combat_damage_blocker_toughness[i];
    }
    // Only damage beyond the combined toughness tramples over: damage 5 against a total toughness
    // of 3 costs 2 life.
    if ((bits & ABILITY_TRAMPLE) && total_toughness < D) out.loss = D - total_toughness;

    // Kill credit: the attacker dies in this block.
    if ((T <= S && (!(bits & (ABILITY_FIRST_STRIKE | ABILITY_REGENERATION)) || killable_count == 0)) ||
        destroyed_by_092(j))
        out.score += g_ai_attacker_cards[j] * W[2 + a] / 8;

    // Which of the killable blockers the attacker takes with it: the best subset for the attacker.
    int list[AI_COMBAT_CANDIDATES];
    int k = 0;
    for (int b = 0; b < count; ++b)
        if (killable[b]) list[k++] = blockers[b];
    // Protection bits lie ten places above the colour bits: colour bit 2 becomes 0x800, the lowest
    // bit of PROTECTION_FROM_EVERYTHING.
    const uint32_t attacker_colour_protection = static_cast<uint32_t>(global_card_instances[a][attacker].color) << 10;
    // Starts below 0 so that any valid subset replaces it; a result of 0 or less takes nothing off
    // the score.
    int best = -1;
    // The number of subsets doubles with each killable blocker, but the enumeration's width limit
    // of four per attacker keeps it to 16.
    for (int subset = 0; subset < (1 << k); ++subset) {
        int value = 0;
        bool valid = true;
        if (!destroys_any && banding) {
            // With a banding blocker the defender spreads the attacker's damage itself.
            int damage = 0;
            for (int b = 0; b < count; ++b) damage += combat_damage_blocker_damage[blockers[b]];
            int lowest = 0;
            bool first = true;
            bool zero = false;
            for (int x = 0; x < k; ++x) {
                if (!(subset & (1 << x))) continue;
                const int i = list[x];
                if (first || g_ai_combat_candidate_cards[i] < lowest) lowest = g_ai_combat_candidate_cards[i];
                first = false;
                // One chosen blocker that outlasts the damage, or is protected from the attacker's
                // colour, makes the whole subset worth nothing.
                if (combat_damage_blocker_toughness[i] > D ||
                    (static_cast<uint32_t>(combat_damage_blocker_abilities[i]) & attacker_colour_protection))
                    zero = true;
            }
            value = (damage - count >= D || zero) ? 0 : lowest;
        } else {
            // When the attacker destroys blockers by colour its damage is no real limit, so 99
            // stands in for it.
            int remaining = destroys_any ? 99 : D;
            for (int x = 0; x < k && valid; ++x) {
                if (!(subset & (1 << x))) continue;
                const int i = list[x];
                // The chosen blockers must be payable from one pool of damage: with damage 5,
                // toughness 2 and 3 fit together, but 2 and 4 do not.
                remaining -= combat_damage_blocker_toughness[i];
                if (remaining < 0) {
                    valid = false;
                    break;
                }
                // Such a blocker kills the attacker before it strikes back, so its death earns
                // nothing, though its toughness still uses up damage.
                const bool strikes_first_and_kills =
                    (combat_damage_blocker_abilities[i] & ABILITY_FIRST_STRIKE) && combat_damage_blocker_damage[i] >= T;
                const bool protected_from =
                    (static_cast<uint32_t>(combat_damage_blocker_abilities[i]) & attacker_colour_protection) != 0;
                if (!strikes_first_and_kills && !protected_from) value += g_ai_combat_candidate_cards[i];
            }
            if (subset == 0) valid = D >= 0;
        }
        if (valid && value > best) best = value;
    }
    // The attacker is assumed to pick the kills that suit it best, so the defender pays for the
    // dearest subset.
    if (best > 0) out.score -= best;
    return out;
}

// The score of an assignment from each attacker's part, in the attackers' order: the life the defender keeps, a
// prevention shield taking the largest losses of its colour.
// The last step of an assignment's score: the life the defender is left with after its losses and shields.
int score_of_life_left(int score, int life)
{
    const int d = ai_blocker_player;
    const int start_life = g_life[d];
    // Death costs 999 and 96 more per point below zero: life 0 gives -999 and life -3 gives -1287.
    // Otherwise the price rises as life runs low: at weight 8, falling from 20 to 15 costs 8 * 5 *
    // 6 / 15 = 16, but from 20 to 5 costs 144.
    if (life < 1)
        score += 96 * life - 999;
    else
        score -= g_ai_combat_value_weights[d] * (start_life - life) * 6 / life;
    return score;
}

// Takes a callable that gives the part of attacker j, so the slow walk over the assignment and the
// kept parts share one way of adding up. Leaves the simulation sum in g_ai_score as a side effect.
template <typename PartOf>
int score_block_assignment(PartOf part_of)
{
    const int a = 1 - ai_blocker_player;
    const int d = ai_blocker_player;
    const int start_life = g_life[d];
    int life = start_life;
    int C = defending_card_138_color_mask != 0 ? defending_card_138_available_mana : 0;
    int score = 0;
    g_ai_score = 0;
    int preventable[AI_COMBAT_CANDIDATES];
    int preventable_count = 0;
    for (int j = 0; j < combat_damage_attacker_count; ++j) {
        const AttackerBlock part = part_of(j);
        score += part.score;
        life -= part.loss;
        g_ai_score += part.simulation;
        // Only attackers of a guarded colour that really cost life can be prevented.
        if (defending_card_138_color_mask != 0 && part.loss > 0 &&
            (global_card_instances[a][combat_damage_attacker_cards[j]].color & defending_card_138_color_mask) &&
            preventable_count < AI_COMBAT_CANDIDATES)
            preventable[preventable_count++] = part.loss;
    }
    score += g_ai_score;
    // Each unit of mana gives back the largest loss remaining: losses 5, 3 and 2 with two units
    // return 8 life.
    while (C > 0 && preventable_count > 0) {
        int largest = 0;
        for (int i = 1; i < preventable_count; ++i)
            if (preventable[i] > preventable[largest]) largest = i;
        life += preventable[largest];
        // The last entry fills the gap, which is fine because the largest is searched for anew
        // each time.
        preventable[largest] = preventable[--preventable_count];
        --C;
    }
    return score_of_life_left(score, life);
}

// One block choice scores up to its budget of assignments, all from the same tables (the enumeration changes only
// the assignment), and an attacker meets the same few sets of blockers again and again: each attacker's part is
// kept by the set of blockers (a bit per blocker) for the rest of the choice. The assignment's blockers of each
// attacker are kept as bits while the enumeration assigns them. Used where each attacker is a card of its own and
// the blockers fit the bits.
constexpr int kKeptBlockerSets = 1 << AI_COMBAT_GROUPS;
AttackerBlock g_kept_parts[AI_COMBAT_CANDIDATES][kKeptBlockerSets];
bool g_part_kept[AI_COMBAT_CANDIDATES][kKeptBlockerSets];
int g_blockers_of_attacker[AI_COMBAT_CANDIDATES];
bool g_keep_parts = false;
// The sums of the kept parts of the attackers' present sets, moved as the enumeration gives and takes back a
// blocker, so that an assignment is scored without a walk over its attackers. Integer sums: the order they are
// added in changes nothing.
AttackerBlock g_kept_sum{0, 0, 0};

// Lists the blockers in rising index, the same order score_current_ai_block_assignment uses, so a
// kept part equals one worked out afresh.
void keep_part(int j, int set)
{
    int blockers[AI_COMBAT_CANDIDATES];
    int count = 0;
    for (int i = 0; i < ai_blocker_count; ++i)
        if (set & (1 << i)) blockers[count++] = i;
    g_kept_parts[j][set] = score_attacker_block(j, blockers, count);
    g_part_kept[j][set] = true;
}

// Works the part out on first use. The reference points into the table, whose entry stays
// unchanged until start_kept_parts clears its flag for another choice.
const AttackerBlock& kept_part(int j, int set)
{
    if (!g_part_kept[j][set]) keep_part(j, set);
    return g_kept_parts[j][set];
}

// Must run after the lists are final and before the enumeration, since parts kept for other
// attackers or blockers would be wrong now. The sums start with each attacker unblocked, matching
// the empty assignment.
void start_kept_parts()
{
    g_keep_parts = ai_blocker_count <= AI_COMBAT_GROUPS && combat_damage_attacker_count <= AI_COMBAT_CANDIDATES;
    // Assignments name attackers by slot. Two list entries with the same slot would share their
    // blockers, which one bit set per entry cannot show, so the slow walk is used instead.
    for (int j = 0; g_keep_parts && j < combat_damage_attacker_count; ++j)
        for (int other = 0; other < j; ++other)
            if (combat_damage_attacker_cards[other] == combat_damage_attacker_cards[j]) g_keep_parts = false;
    if (!g_keep_parts) return;
    g_kept_sum = AttackerBlock{0, 0, 0};
    for (int j = 0; j < combat_damage_attacker_count; ++j) {
        g_blockers_of_attacker[j] = 0;
        // Only sets of the present blockers can occur, so with three blockers 8 flags are cleared.
        std::fill_n(g_part_kept[j], 1 << ai_blocker_count, false);
        const AttackerBlock& part = kept_part(j, 0);
        g_kept_sum.score += part.score;
        g_kept_sum.loss += part.loss;
        g_kept_sum.simulation += part.simulation;
    }
}

int score_assignment_from_kept_parts()
{
    // A prevention shield takes the largest losses of its colour, one by one: that needs each attacker's loss.
    if (defending_card_138_color_mask != 0)
        return score_block_assignment([](int j) { return kept_part(j, g_blockers_of_attacker[j]); });
    // Written here as well, so both ways of scoring leave the same value in the global.
    g_ai_score = g_kept_sum.simulation;
    return score_of_life_left(g_kept_sum.score + g_kept_sum.simulation, g_life[ai_blocker_player] - g_kept_sum.loss);
}

}  // namespace

// Recovers each attacker's blockers by comparing slots. Slower than the kept parts, it is what the
// enumeration uses when g_keep_parts is off.
int score_current_ai_block_assignment()
{
    return score_block_assignment([](int j) {
        const int attacker = combat_damage_attacker_cards[j];
        int blockers[AI_COMBAT_CANDIDATES];
        int count = 0;
        for (int i = 0; i < ai_blocker_count; ++i)
            if (ai_candidate_block_assignments[i] == attacker) blockers[count++] = i;
        return score_attacker_block(j, blockers, count);
    });
}

// Decides blocker i, then recurses for the rest; at the end of the list the finished assignment is
// scored. Whatever a branch changes is undone after its call, so the next branch starts from the
// same counts, sets and sums.
void enumerate_ai_block_assignments(int player, int i)
{
    // With the budget spent, the remaining calls return at once while the levels above still undo
    // their changes; the best assignment so far stands.
    if (g_enumeration_leaves_left <= 0) return;
    if (i >= ai_blocker_count) {
        --g_enumeration_leaves_left;
        --g_attack_choice_leaves_left;
        ++ai_block_assignments_scored;
        ++ai_attack_choice_assignments_scored;
        const int score = g_keep_parts ? score_assignment_from_kept_parts() : score_current_ai_block_assignment();
        // Ties keep the earlier assignment. As leaving a blocker idle is tried first, a block has
        // to be strictly better than no block.
        if (score > g_ai_attacker_count) {
            g_ai_attacker_count = score;
            std::memcpy(ai_block_assignments, ai_candidate_block_assignments, sizeof(ai_block_assignments));
        }
        return;
    }
    const int d = ai_blocker_player;
    const CardInstance& blocker = global_card_instances[d][ai_blocker_cards[i]];
    // A blocker with this mark and a link must block the linked attacker: the idle choice and the
    // other attackers are left out for it.
    const bool forced = (blocker.state & STATE_MUST_ATTACK) && blocker.combat_link != 255;
    if (!forced) {
        ai_candidate_block_assignments[i] = -1;
        enumerate_ai_block_assignments(player, i + 1);
    }
    for (int j = 0; j < combat_damage_attacker_count; ++j) {
        const int attacker = combat_damage_attacker_cards[j];
        // This attacker already has as many blockers as the width table allows.
        if (ai_attacker_blocker_counts[j] >= g_ai_combat_best_score) continue;
        if (!(g_ai_attacker_power[j] & (1 << i))) continue;
        if (forced && attacker != blocker.combat_link) continue;
        ++ai_attacker_blocker_counts[j];
        ai_candidate_block_assignments[i] = attacker;
        // The attacker's part in the kept sums moves from its present set's (kept already) to the new set's.
        const int before = g_blockers_of_attacker[j];
        const int after = before | 1 << i;
        AttackerBlock change{0, 0, 0};
        if (g_keep_parts) {
            if (!g_part_kept[j][after]) keep_part(j, after);
            // The set before this blocker was added is always kept already: the empty set by
            // start_kept_parts, larger ones by the step that formed them.
            const AttackerBlock& from = g_kept_parts[j][before];
            const AttackerBlock& to = g_kept_parts[j][after];
            // Held by value, so exactly the same amounts can be taken off again after the
            // recursion.
            change = AttackerBlock{to.score - from.score, to.loss - from.loss, to.simulation - from.simulation};
        }
        g_blockers_of_attacker[j] = after;
        g_kept_sum.score += change.score;
        g_kept_sum.loss += change.loss;
        g_kept_sum.simulation += change.simulation;
        enumerate_ai_block_assignments(player, i + 1);
        g_kept_sum.score -= change.score;
        g_kept_sum.loss -= change.loss;
        g_kept_sum.simulation -= change.simulation;
        g_blockers_of_attacker[j] &= ~(1 << i);
        --ai_attacker_blocker_counts[j];
    }
    ai_candidate_block_assignments[i] = -1;
}

// Finds the best block against attacker a and, when the blocks are the computer's to make or a
// trial is running, writes it to the cards. In other cases only the tables and the score in
// g_ai_attacker_count are left for the caller.
void choose_blockers_ai(int a)
{
    if (a != 0 && a != 1) return;
    const int d = 1 - a;
    const int saved_activity = g_adventure_duel_internal_card_id;
    g_adventure_duel_internal_card_id = 2;
    // Must be read before the set-up, which clears the flag.
    const bool prepared = g_ai_current_attacker != 0;
    setup_combat_damage_simulation(a);
    // A block choice of its own starts with a full budget; one called for a subset goes on
    // spending the attack choice's.
    if (!prepared) {
        g_attack_choice_leaves_left = AI_ATTACK_CHOICE_LEAF_BUDGET;
        ai_attack_choice_assignments_scored = 0;
    }
    // Lower than ordinary scores, so the first assignment scored is normally accepted.
    g_ai_attacker_count = -9999;
    ai_block_assignments_scored = 0;
    g_enumeration_leaves_left = prepared ? g_subset_enumeration_budget : AI_BLOCK_ENUMERATION_BUDGET;
    for (int i = 0; i < AI_COMBAT_CANDIDATES; ++i) {
        ai_candidate_block_assignments[i] = -1;
        ai_block_assignments[i] = -1;
        ai_attacker_blocker_counts[i] = 0;
    }
    start_kept_parts();
    enumerate_ai_block_assignments(a, 0);
    // In real play on the other player's turn the blocks belong to that player, so none are
    // written to the cards.
    if (!duel_in_simulation() && g_active_player != g_current_player) {
        g_adventure_duel_internal_card_id = saved_activity;
        return;
    }
    for (int i = 0; i < ai_blocker_count; ++i) {
        const int blocker = ai_blocker_cards[i];
        if (g_battlefield_extra_ability_flags & BATTLEFIELD_BLOCK_COST_TRIGGER) {
            // The trigger globals are saved and put back around the dispatch, because this choice
            // may itself run while another trigger is being handled.
            push_affected_card_stack();
            const int saved_controller = g_trigger_cause_controller;
            const int saved_cause = g_trigger_cause;
            g_trigger_cause_controller = d;
            g_trigger_cause = blocker;
            dispatch_trigger(1 - g_current_player, TRIGGER_PAY_FOR_BLOCKER, duel_trigger_name_text(TRIGGER_PAY_FOR_BLOCKER),
                             1);
            g_trigger_cause_controller = saved_controller;
            g_trigger_cause = saved_cause;
            pop_affected_card_stack();
        }
        int link = ai_block_assignments[i] == -1 ? 255 : ai_block_assignments[i];
        CardInstance& instance = global_card_instances[d][blocker];
        // The link and the blocking mark are written first, so that handlers of the trigger see
        // the block they react to.
        if (link != 255 && (g_battlefield_extra_ability_flags & BATTLEFIELD_BLOCKER_TRIGGER)) {
            instance.combat_link = static_cast<uint8_t>(link);
            instance.state |= STATE_BLOCKING;
            push_affected_card_stack();
            const int saved_controller = g_trigger_cause_controller;
            const int saved_cause = g_trigger_cause;
            g_trigger_cause_controller = d;
            g_trigger_cause = blocker;
            dispatch_trigger_twice_once_with_each_player_as_reason(
                g_current_player, TRIGGER_BLOCKER_SELECTED, duel_trigger_name_text(TRIGGER_BLOCKER_SELECTED), 0);
            g_trigger_cause_controller = saved_controller;
            g_trigger_cause = saved_cause;
            pop_affected_card_stack();
            // Read again after the trigger, so a change made to the assignment while it was
            // handled is respected.
            link = ai_block_assignments[i] == -1 ? 255 : ai_block_assignments[i];
        }
        // The triggers may have removed the blocker; an empty slot must not receive a link.
        if (instance.internal_card_id == -1) continue;
        instance.combat_link = static_cast<uint8_t>(link);
        if (link != 255)
            instance.state |= STATE_BLOCKING;
        else
            instance.state &= ~STATE_BLOCKING;
        // A trial must stay silent, so the display and the sound are left to real play.
        if (!duel_in_simulation()) {
            duel_screen()->request_duel_display_refresh_if_human(d, blocker, 5, 2);
            if (link != 255) duel_screen()->play_sound_effect(21);
        }
    }
    g_adventure_duel_internal_card_id = saved_activity;
}

// Tries subsets of the possible attackers, each answered by the defender's best block and followed
// by an estimated counter-attack, and marks the cheapest on the cards. The result is 0 without an
// attack; otherwise it is normally a bit set over the candidates, not over slots.
int choose_attackers_ai(int a)
{
    if (a != 0 && a != 1) return 0;
    const int d = 1 - a;
    const int* W = g_ai_combat_value_weights;
    setup_ai_combat_abilities(a);
    const int saved_activity = g_adventure_duel_internal_card_id;
    g_adventure_duel_internal_card_id = 2;
    if (duel_in_simulation()) {
        // Flips on each attack choice in a simulation, so that attacks with and without a band
        // both get tried; the plan used is noted for the trial.
        g_ai_search_flags ^= AI_SEARCH_BANDING_PLAN;
        g_ai_trial_attack_plan = g_ai_search_flags & AI_SEARCH_BANDING_PLAN;
    }
    g_attack_choice_leaves_left = AI_ATTACK_CHOICE_LEAF_BUDGET;
    ai_attack_choice_assignments_scored = 0;

    for (int c = 0; c < g_active_cards_count[a]; ++c) global_card_instances[a][c].state &= ~STATE_ATTACKING;
    dispatch_event(a, -1, EVENT_ATTACKERS_DECLARED);

    // The candidates, and the band members the banding plan sets aside.
    Candidate candidates[DUEL_USABLE_SLOTS];
    int n = 0;
    int band[DUEL_USABLE_SLOTS];
    int band_count = 0;
    int band_power = 0;
    // All bits set, so that the first member's abilities pass through the AND unchanged.
    int band_bits = -1;
    const bool banding_plan = (g_ai_search_flags & AI_SEARCH_BANDING_PLAN) != 0;
    for (int c = 0; c < g_active_cards_count[a] && c < DUEL_USABLE_SLOTS; ++c) {
        CardInstance& instance = global_card_instances[a][c];
        if (!is_creature_like(a, c, STATE_MAY_ATTACK)) continue;
        // Of the bits in this mask only STATE_IN_PLAY may be set; any other one rules the creature
        // out.
        if ((instance.state & 0x820012) != STATE_IN_PLAY || can_attack(a, c) != 1) continue;
        const int* entry = entry_of(a, c);
        // Banding creatures are set aside to be attached to a leader later; one that must attack
        // stays an ordinary candidate.
        if (banding_plan && !(instance.state & STATE_MUST_ATTACK) && (entry[AI_EVAL_ABILITIES] & ABILITY_BANDING)) {
            band_power += entry[AI_EVAL_POWER];
            band_bits = (band_bits & entry[AI_EVAL_ABILITIES]) | (entry[AI_EVAL_ABILITIES] & ABILITY_REGENERATION);
            band[band_count++] = c;
            continue;
        }
        candidates[n] = Candidate{c, (instance.state & STATE_MUST_ATTACK) != 0, score_ai_attacker_candidate(a, c), -1};
        // The full set-up lists only creatures marked as attacking, so all candidates carry the
        // mark until the subsets are tried.
        instance.state |= STATE_ATTACKING;
        ++n;
    }

    if (n >= 8) {
        // Each untapped creature of the defender can stop one attacker; its lands and effect cards stop none.
        int untapped = 0;
        for (int c = 0; c < g_active_cards_count[d]; ++c)
            if (is_in_play(d, c) && !(global_card_instances[d][c].state & STATE_TAPPED) && is_creature_like(d, c, 0))
                ++untapped;
        int powers[DUEL_USABLE_SLOTS];
        bool removed[DUEL_USABLE_SLOTS] = {};
        for (int i = 0; i < n; ++i) powers[i] = entry_of(a, candidates[i].card)[AI_EVAL_POWER];
        // Takes out the strongest attackers, one per possible blocker, as the worst case for the
        // attacker.
        for (int r = 0; r < untapped && r < n; ++r) {
            int highest = -1;
            for (int i = 0; i < n; ++i)
                if (!removed[i] && (highest == -1 || powers[i] > powers[highest])) highest = i;
            removed[highest] = true;
        }
        int rest = 0;
        for (int i = 0; i < n; ++i)
            if (!removed[i]) rest += powers[i];
        // If the rest is still lethal, all candidates attack without a search: nine attackers of
        // power 3 against four blockers leave 5 * 3 = 15, enough for a life of 15. They already
        // carry STATE_ATTACKING.
        if (rest >= g_life[d]) {
            // From 31 candidates on the shift would not fit a positive int, so the largest int
            // stands for all.
            const int result = n >= 31 ? 0x7fffffff : (1 << n) - 1;
            g_attacking_creature_count = result;
            g_adventure_duel_internal_card_id = saved_activity;
            return result;
        }
        // The 7 best by score stay candidates.
        Candidate sorted[DUEL_USABLE_SLOTS];
        std::memcpy(sorted, candidates, sizeof(Candidate) * n);
        // An insertion sort, highest score first; equal scores keep their slot order.
        for (int i = 1; i < n; ++i) {
            const Candidate moving = sorted[i];
            int j = i;
            while (j > 0 && moving.score > sorted[j - 1].score) {
                sorted[j] = sorted[j - 1];
                --j;
            }
            sorted[j] = moving;
        }
        bool kept[DUEL_USABLE_SLOTS] = {};
        for (int i = 0; i < AI_COMBAT_GROUPS; ++i)
            for (int k = 0; k < n; ++k)
                if (candidates[k].card == sorted[i].card) kept[k] = true;
        // Survivors keep their original order, and those dropped lose the attack mark so that the
        // set-up does not list them.
        int m = 0;
        for (int k = 0; k < n; ++k) {
            if (kept[k])
                candidates[m++] = candidates[k];
            else
                global_card_instances[a][candidates[k].card].state &= ~STATE_ATTACKING;
        }
        n = m;
    }

    setup_combat_damage_simulation(a);
    // load_mask overwrites the live lists for each subset, so the full set is copied once here.
    // This saves repeating the events and simulated deaths per subset.
    AttackerCopy copies[AI_COMBAT_GROUPS];
    const int copied = combat_damage_attacker_count;
    for (int i = 0; i < copied; ++i)
        copies[i] = AttackerCopy{combat_damage_attacker_cards[i], combat_damage_attacker_damage[i],
                                 combat_damage_attacker_toughness[i], combat_damage_attacker_abilities[i],
                                 g_ai_attacker_cards[i], g_ai_attacker_power[i], g_ai_attacker_toughness[i]};
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < copied; ++i)
            if (copies[i].card == candidates[k].card) candidates[k].table = i;

    // The defender's largest toughness, as its creatures stand at the end of a simulated turn.
    int max_toughness = 0;
    {
        const int saved_mode = g_duel_ai_mode_state;
        g_duel_ai_mode_state = 1;
        // The simulated end of turn changes the board, so it is undone once the toughness has been
        // read.
        save_combat_simulation_state();
        dispatch_event(a, -1, EVENT_SIMULATED_TURN_END);
        for (int c = 0; c < g_active_cards_count[d]; ++c) {
            if (!is_in_play(d, c) || !is_creature_like(d, c, 0)) continue;
            int toughness = entry_of(d, c)[AI_EVAL_TOUGHNESS];
            if (row_of(d, c).flags & ROW_FLAG_PUMP_TOUGHNESS) toughness += pump_answer(d, c, EVENT_PUMP_TOUGHNESS);
            if (toughness > max_toughness) max_toughness = toughness;
        }
        restore_combat_simulation_state();
        g_duel_ai_mode_state = saved_mode;
    }

    int band_leader = -1;
    if (band_count > 0)
        for (int k = 0; k < n && band_leader == -1; ++k) {
            const int t = candidates[k].table;
            if (t == -1) continue;
            // A leader is worth banding when it cannot beat the largest toughness alone but can
            // with the band: damage 3 plus band power 2 against toughness 5. It must have no
            // ability the band lacks, as the band would lose it.
            if (copies[t].damage < max_toughness && copies[t].damage + band_power >= max_toughness &&
                (copies[t].abilities & ~band_bits) == 0) {
                band_leader = k;
                // Raised in the copy, so each subset with this leader is scored at the band's full
                // damage.
                copies[t].damage += band_power;
            }
        }

    int chump[DUEL_USABLE_SLOTS];
    for (int c = 0; c < g_active_cards_count[a] && c < DUEL_USABLE_SLOTS; ++c) {
        const int* entry = entry_of(a, c);
        // The price of throwing this creature in front of an attacker next turn: a 2/2 costs 3 * 3
        // = 9. Creatures listed as attackers use their worked-out loss instead.
        chump[c] = (entry[AI_EVAL_TOUGHNESS] + 1) * (entry[AI_EVAL_POWER] + 1);
        for (int i = 0; i < copied; ++i)
            if (copies[i].card == c) chump[c] = copies[i].loss;
    }

    // The attacker tables of one subset, from the copies of the full set-up; its candidates marked attacking.
    auto load_mask = [&](int mask) {
        // Packs the chosen attackers to the front of the lists, so an index in the live lists is
        // not the candidate's index.
        combat_damage_attacker_count = 0;
        for (int k = 0; k < n; ++k) {
            CardInstance& instance = global_card_instances[a][candidates[k].card];
            if (!(mask & (1 << k))) {
                instance.state &= ~STATE_ATTACKING;
                continue;
            }
            instance.state |= STATE_ATTACKING;
            const int t = candidates[k].table;
            if (t == -1 || combat_damage_attacker_count >= AI_COMBAT_GROUPS) continue;
            const int i = combat_damage_attacker_count++;
            combat_damage_attacker_cards[i] = copies[t].card;
            combat_damage_attacker_damage[i] = copies[t].damage;
            combat_damage_attacker_toughness[i] = copies[t].toughness;
            combat_damage_attacker_abilities[i] = copies[t].abilities;
            g_ai_attacker_cards[i] = copies[t].loss;
            g_ai_attacker_power[i] = copies[t].blockers;
            g_ai_attacker_toughness[i] = copies[t].score;
        }
        // Ranks depend on who else attacks, so those of the full set would be wrong for a subset.
        compute_attacker_ranks();
    };

    int best_mask = 0;
    // Costs are the defender's gains, so lower is better for the attacker; a subset costing 9999
    // or more is never taken.
    int best_cost = 9999;
    const int masks = 1 << n;
    for (int mask = 0; mask < masks; ++mask) {
        bool skip = false;
        for (int k = 0; k < n; ++k)
            if (!(mask & (1 << k)) && candidate_must_attack(a, candidates[k])) skip = true;
        if (skip) continue;
        // The budget is shared out over the subsets still to try, so that a large one cannot starve the rest;
        // past it only the subsets already tried count (the empty one is first).
        if (g_attack_choice_leaves_left <= 0 && mask != 0) break;
        // For example, 32000 leaves shared over 64 subsets give 500, raised to the floor of 1000;
        // leaves a subset does not use go back to the later ones.
        const int share = g_attack_choice_leaves_left / (masks - mask);
        g_subset_enumeration_budget = share < SUBSET_ENUMERATION_FLOOR ? SUBSET_ENUMERATION_FLOOR
                                      : (share > AI_BLOCK_ENUMERATION_BUDGET ? AI_BLOCK_ENUMERATION_BUDGET : share);
        load_mask(mask);
        // Set for each subset, since the set-up inside the block choice clears it; without it the
        // lists would be rebuilt from the board.
        g_ai_current_attacker = 1;
        choose_blockers_ai(a);
        // The defender's best score is the attacker's cost before the next turn is considered.
        int cost = g_ai_attacker_count;

        // The counter-attack on the next turn.
        const int saved_mode = g_duel_ai_mode_state;
        g_duel_ai_mode_state = 1;
        // The blocking marks set below only reserve creatures within this estimate, and the
        // restore removes them.
        save_combat_simulation_state();
        dispatch_event(a, -1, EVENT_SIMULATED_TURN_END);
        struct CounterThreat {
            int card;
            int power;
            int toughness;
        };
        CounterThreat threats[COUNTER_THREATS];
        int threat_count = 0;
        for (int c = 0; c < g_active_cards_count[d]; ++c) {
            if (!is_in_play(d, c) || !(global_card_instances[d][c].state & STATE_RESOLVED_IN_MAIN)) continue;
            if (!is_creature_like(d, c, 0)) continue;
            const int* entry = entry_of(d, c);
            int power = entry[AI_EVAL_POWER];
            if (row_of(d, c).flags & ROW_FLAG_PUMP_POWER) power += pump_answer(d, c, EVENT_PUMP_POWER);
            if (static_cast<uint32_t>(entry[AI_EVAL_ABILITIES]) & ABILITY_SIGN_BIT) power += 2;
            const CounterThreat threat{c, power, entry[AI_EVAL_TOUGHNESS]};
            int at = 0;
            while (at < threat_count && threats[at].power >= power) ++at;
            if (at >= COUNTER_THREATS) continue;
            // With eight threats listed, the shift overwrites the last one, so the weakest drops
            // out.
            const int last = threat_count < COUNTER_THREATS ? threat_count : COUNTER_THREATS - 1;
            for (int x = last; x > at; --x) threats[x] = threats[x - 1];
            threats[at] = threat;
            if (threat_count < COUNTER_THREATS) ++threat_count;
        }
        int unblocked = 0;
        const int mask_a = landwalk_mask_of(a);
        for (int t = 0; t < threat_count; ++t) {
            const CounterThreat& threat = threats[t];
            const int threat_bits = entry_of(d, threat.card)[AI_EVAL_ABILITIES];
            int cheapest = -1;
            bool held = false;
            for (int c = 0; c < g_active_cards_count[a] && c < DUEL_USABLE_SLOTS; ++c) {
                CardInstance& blocker = global_card_instances[a][c];
                if (!is_in_play(a, c) || !(blocker.state & STATE_RESOLVED_IN_MAIN)) continue;
                if (blocker.state & STATE_BLOCKING) continue;
                // An attacker of this subset is not there to block on the next turn unless it has
                // vigilance, which is the price of attacking.
                if ((blocker.state & STATE_ATTACKING) && !has_vigilance(a, c)) continue;
                if (!can_block_attacker_with_abilities(a, c, d, threat.card, threat_bits, mask_a)) continue;
                const int* entry = entry_of(a, c);
                // A blocker that survives or kills the threat stops it at no cost. The first one
                // found is used and marked, so it cannot stop a second threat.
                if (entry[AI_EVAL_TOUGHNESS] > threat.power || entry[AI_EVAL_POWER] >= threat.toughness) {
                    blocker.state |= STATE_BLOCKING;
                    held = true;
                    break;
                }
                if (cheapest == -1 || chump[c] < chump[cheapest]) cheapest = c;
            }
            if (held) continue;
            // The life left after this hit, held between 1 and 99 so that the division is valid.
            // At weight 8, power 5 against life 20 costs 8 * 5 * 6 / 15 = 16; against life 6 it
            // costs 240.
            int room = g_life[a] - threat.power;
            if (room < 1) room = 1;
            if (room > 99) room = 99;
            const int loss = W[a] * threat.power * 6 / room;
            const int chump_cost = cheapest == -1 ? 0 : chump[cheapest] * W[2 + a] / 8;
            // The creature is given up when that is no dearer than the damage: a 2/2 worth 9 at
            // weight 8 is spent against a loss of 16, and then cannot block again.
            if (cheapest != -1 && chump_cost <= loss) {
                cost += chump_cost;
                global_card_instances[a][cheapest].state |= STATE_BLOCKING;
            } else {
                unblocked += threat.power;
                cost += loss;
            }
        }
        restore_combat_simulation_state();
        g_duel_ai_mode_state = saved_mode;
        // A counter-attack that would kill adds a heavy penalty: life 5 against 7 unblocked adds 2
        // * 128 + 256 = 512.
        if (g_life[a] <= unblocked && g_life[a] > 0 && g_life[d] > 0) cost += (unblocked - g_life[a]) * 128 + 256;
        // On equal cost the subset tried first stays, so the empty attack wins a tie.
        if (cost < best_cost) {
            best_cost = cost;
            best_mask = mask;
        }
        // Inside a trial the choice also answers to the search's clock. Not to the person's wait: an attack
        // cut short there would be scored where the real play, which weighs every attack, makes another.
        if (duel_in_simulation() && g_ai_search_time_limit > 0 && ai_search_time_since_start() > 2 * g_ai_search_time_limit)
            break;
    }

    int result = best_mask;
    // The marks still show the last subset tried, so they are wiped before the chosen one is
    // written.
    for (int k = 0; k < n; ++k) {
        CardInstance& instance = global_card_instances[a][candidates[k].card];
        instance.state &= ~STATE_ATTACKING;
        instance.combat_link = 255;
    }
    if (best_mask != 0) {
        if (g_battlefield_extra_ability_flags & BATTLEFIELD_BEFORE_ATTACK_EVENT2)
            dispatch_event(a, -1, EVENT_BEFORE_ATTACKS2);
        for (int k = 0; k < n; ++k) {
            if (!(best_mask & (1 << k))) continue;
            // Marked before its trigger is dispatched, so that handlers find the creature already
            // attacking.
            global_card_instances[a][candidates[k].card].state |= STATE_ATTACKING;
            if (g_battlefield_extra_ability_flags & BATTLEFIELD_ATTACKER_TRIGGER) {
                push_affected_card_stack();
                const int saved_controller = g_trigger_cause_controller;
                const int saved_cause = g_trigger_cause;
                g_trigger_cause_controller = a;
                g_trigger_cause = candidates[k].card;
                dispatch_trigger_twice_once_with_each_player_as_reason(
                    g_current_player, TRIGGER_ATTACKER_SELECTED, duel_trigger_name_text(TRIGGER_ATTACKER_SELECTED), 0);
                g_trigger_cause_controller = saved_controller;
                g_trigger_cause = saved_cause;
                pop_affected_card_stack();
            }
        }
    }
    if (band_count > 0) {
        // No leader was found by damage, so the first chosen attacker without an ability the band
        // lacks takes the role.
        if (band_leader == -1)
            for (int k = 0; k < n && band_leader == -1; ++k)
                if ((best_mask & (1 << k)) &&
                    (entry_of(a, candidates[k].card)[AI_EVAL_ABILITIES] & ~band_bits) == 0)
                    band_leader = k;
        if (band_leader != -1 && (best_mask & (1 << band_leader))) {
            const int leader = candidates[band_leader].card;
            // The leader links to its own slot and the members to the leader, the form
            // setup_combat_damage_simulation reads when it gathers groups.
            global_card_instances[a][leader].combat_link = static_cast<uint8_t>(leader);
            for (int m = 0; m < band_count; ++m) {
                CardInstance& member = global_card_instances[a][band[m]];
                member.state |= STATE_ATTACKING;
                member.combat_link = static_cast<uint8_t>(leader);
            }
        } else if (max_toughness == 0) {
            for (int m = 0; m < band_count; ++m) global_card_instances[a][band[m]].state |= STATE_ATTACKING;
            // Nonzero so that the caller sees an attack even when no candidate was chosen and only
            // the banding creatures go.
            result = 1;
        }
    }
    // In a trial of the computer's turn the human's blocks are the block choice's answer to the attack chosen,
    // not to the last subset tried (the human's own declaration does nothing in a trial).
    // Elsewhere the defender declares its own blocks afterwards, from an unblocked board.
    for (int c = 0; c < g_active_cards_count[d]; ++c) {
        CardInstance& instance = global_card_instances[d][c];
        if (instance.internal_card_id == -1) continue;
        instance.combat_link = 255;
        instance.state &= ~STATE_BLOCKING;
    }
    if (duel_in_simulation() && d == g_active_player) {
        if (best_mask != 0) {
            load_mask(best_mask);
            // Tells the block choice to use the lists just loaded for the chosen subset.
            g_ai_current_attacker = 1;
            choose_blockers_ai(a);
        }
    }
    // Despite its name this receives the same result as the caller, not a number of creatures.
    g_attacking_creature_count = result;
    g_adventure_duel_internal_card_id = saved_activity;
    return result;
}

// Turns attack marks into STATE_HAS_ATTACKED and ends the defender's blocking. Links are left as
// they are, and an invalid player changes nothing; the answer is 1 either way.
int cleanup_combat_state(int attacking_player)
{
    if (attacking_player != 0 && attacking_player != 1) return 1;
    const int defender = 1 - attacking_player;
    // Every blocker of the defender stops blocking: the human's blocks are not in the table.
    for (int c = 0; c < g_active_cards_count[defender]; ++c) global_card_instances[defender][c].state &= ~STATE_BLOCKING;
    for (int c = 0; c < g_active_cards_count[attacking_player]; ++c) {
        CardInstance& instance = global_card_instances[attacking_player][c];
        // Skips empty slots and creatures that did not attack, so only real attackers get the
        // has-attacked mark.
        if (instance.internal_card_id != -1 && (instance.state & STATE_ATTACKING))
            instance.state = (instance.state & ~STATE_ATTACKING) | STATE_HAS_ATTACKED;
    }
    return 1;
}
