// The computer opponent's attackers and blockers: a one-ply look-ahead over simulated combat.
//
// The block choice enumerates every assignment of the defender's creatures to the attackers (within a width
// per attacker), scores each from the defender's side and keeps the best. The attack choice tries every
// subset of at most 7 attack candidates, lets the block choice find the defender's best answer, adds the
// risk of the counter-attack, and keeps the subset that leaves the defender worst off. The loss and kill
// values come from simulated deaths inside the combat simulation's snapshot (duel_ai_support.h); the work
// tables of the attacking groups and the blockers are combat damage's (duel_main_phase_combat_damage.h).
#pragma once

#include <cstdint>

// ---- tables -----------------------------------------------------------------------------------------------------------
// Per player and slot: power bonus, toughness bonus, ability bits, cached death value (0 not yet computed).
constexpr int AI_EVAL_POWER = 0;
constexpr int AI_EVAL_TOUGHNESS = 1;
constexpr int AI_EVAL_ABILITIES = 2;
constexpr int AI_EVAL_DEATH_VALUE = 3;
extern int ai_combat_eval_table[2][150][4];

constexpr int AI_COMBAT_GROUPS = 7;       // attacking groups and blockers that take part in a simulation
constexpr int AI_COMBAT_CANDIDATES = 16;  // blockers collected before the best 7 are kept

extern int g_ai_attacker_cards[AI_COMBAT_CANDIDATES];          // per attacker: its loss value (misleading name)
extern int g_ai_attacker_power[AI_COMBAT_CANDIDATES];          // per attacker: the blockers able to block it
extern int g_ai_attacker_toughness[AI_COMBAT_CANDIDATES];      // per attacker: its answer to event 138
extern int g_ai_attacker_ability_counts[AI_COMBAT_CANDIDATES]; // per attacker: blockers it destroys by colour
extern int g_ai_blocker_power[AI_COMBAT_CANDIDATES];           // per blocker: its answer to event 139
extern int g_ai_blocker_ability_counts[AI_COMBAT_CANDIDATES];  // per blocker: attackers it destroys by colour
extern int g_ai_combat_candidate_cards[AI_COMBAT_CANDIDATES];  // per blocker: its kill value
extern int g_ai_combat_candidate_count;                        // band members folded into their leaders
extern int g_ai_blocker_scores[AI_COMBAT_CANDIDATES];          // their slots
extern int g_ai_combat_candidate_mask;                         // the defender's landwalk mask
extern int g_ai_combat_best_score;                  // the most blockers one attacker may get (misleading name)
extern const int g_ai_combat_search_width_by_depth[16];
extern int ai_candidate_block_assignments[AI_COMBAT_CANDIDATES];  // per blocker: attacker slot blocked, -1
extern int ai_block_assignments[AI_COMBAT_CANDIDATES];            // the best assignment
extern int ai_attacker_blocker_counts[AI_COMBAT_CANDIDATES];
extern int g_ai_attacker_count;     // the best block score; in the attack choice the cost of the subset tried
extern int g_ai_current_attacker;   // 1: the simulation tables are set up for this attack choice
extern int g_global_stats_bonus[4]; // power bonus per player, then toughness bonus per player
extern int untapped_card_092_count;
extern int defending_card_138_color_mask;
extern int defending_card_138_available_mana;
extern int combat_eval_power;
extern int combat_eval_toughness;
extern int combat_eval_abilities;
extern int ai_blocker_player;
extern int g_ai_score;              // the combat simulation's score; behaviours add on events 138 and 139

// Block assignments scored by the last block choice, and the bounds on them: an enumeration stops at its
// budget and keeps the best assignment found; one attack choice shares AI_ATTACK_CHOICE_LEAF_BUDGET out over
// the subsets it still has to try (each gets at least 1000 and at most AI_BLOCK_ENUMERATION_BUDGET), so that
// its total stays near that bound and every subset is tried.
extern int ai_block_assignments_scored;
extern int ai_attack_choice_assignments_scored;  // over the whole last attack choice
constexpr int AI_BLOCK_ENUMERATION_BUDGET = 50000;
constexpr int AI_ATTACK_CHOICE_LEAF_BUDGET = 400000;

// ---- the choices ------------------------------------------------------------------------------------------------------
// Marks the chosen attackers (state 0x4, band links) and answers their bit set over the candidate list, also
// stored in g_attacking_creature_count; 0 means no attack.
int choose_attackers_ai(int player);
// player is the attacking player: sets the combat link (and the blocking mark) of each chosen blocker of the
// other player. Outside the simulation in the computer's own turn it only scores (the human blocks for real).
void choose_blockers_ai(int player);
// After combat: the blockers stop blocking, the attackers' attack mark becomes "has attacked". Answers 1.
int cleanup_combat_state(int attacking_player);

// ---- the steps ----------------------------------------------------------------------------------------------------------
void setup_ai_combat_abilities(int attacking_player);
void setup_combat_damage_simulation(int attacking_player);
// The player's evaluation after the card dies (in the combat simulation's snapshot).
int score_gamestate_after_simulated_card_death(int player, int card);
void dispatch_ai_combat_pump_checks();
int score_ai_attacker_candidate(int player, int card);
int score_ai_blocker_candidate(int player, int card);
void enumerate_ai_block_assignments(int player, int blocker_index);
int score_current_ai_block_assignment();
// 1 when the first creature destroys the second by colour, plus 2 when the second destroys the first.
int get_destroy_if_blocked_combat_flags(int player, int card, int other_player, int other_card);
