// Combat between the declarations and the damage: the rules of blocking and banding, the human's block
// declaration, the marking of blocked attackers, and combat damage with its splits.
//
// Combat damage runs two passes, first strike then regular. In each pass every attacking group (a lone
// attacker or a band, led by the slot its members link to) turns its combat damage into Damage cards, and
// damage prevention deals them. When a group has several blockers, or a blocker several attackers, the damage
// is split: the computer searches split codes and scores each line; the human clicks one point (or, with a
// double click, the whole rest) at a time.
#pragma once

#include <cstdint>

// 1 when a card of the defender in play, untapped and not blocking yet can block an attacker of the other
// player.
int player_has_available_blocker(int defender);
// The human's blocks against the attacking player's attackers (nothing in the simulation).
void choose_blockers_human(int attacking_player);
// Every attacker that a card of the other player blocks gets state 0x200, and so does every member of its band.
void mark_blocked_attackers(int attacking_player);
// 1 when the card can attack and has banding (0x40), or 0x200000 while attacking.
int can_card_join_banding_group(int player, int card);
// can_block_attacker_with_abilities with the attacker's abilities and the blocker controller's landwalk mask.
int can_block_attacker_with_landwalk_checks(int blocker_player, int blocker_card, int attacker_player,
                                            int attacker_card);
// 1 when the block is legal; it is tested with the blocker's blocking bit and combat link cleared, which are
// put back when the block is refused.
int assign_blocker_to_attacker(int blocker_player, int blocker_card, int attacker_player, int attacker_card);

// ---- combat damage -------------------------------------------------------------------------------------------------
// Combat damage of one combat: the first-strike pass and the regular pass, damage cards for every point,
// damage prevention, trample excess; g_current_phase is left at 26.
void resolve_combat_damage(int attacking_player);

// Each damage pass as it begins (before any damage is assigned) and as its damage is done (after the graveyard
// pass, before the stop that follows it), told to whoever listens (the headless tool's combat check, tests);
// never while the computer simulates. Null removes the observer.
using CombatPassObserver = void (*)(void* context, int attacking_player, int regular_pass, bool done);
void duel_set_combat_pass_observer(CombatPassObserver observer, void* context);

// The work tables of one attacking group; the computer's block choice (duel_ai_combat.h) fills the same ones,
// and the two never run at the same time.
constexpr int COMBAT_TABLE_ENTRIES = 16;
extern int combat_damage_attacker_count;
extern int combat_damage_attacker_cards[COMBAT_TABLE_ENTRIES];
extern int combat_damage_attacker_toughness[COMBAT_TABLE_ENTRIES];
extern int combat_damage_attacker_abilities[COMBAT_TABLE_ENTRIES];
extern int combat_damage_attacker_damage[COMBAT_TABLE_ENTRIES];
extern int ai_blocker_count;
extern int ai_blocker_cards[COMBAT_TABLE_ENTRIES];
extern int combat_damage_blocker_toughness[COMBAT_TABLE_ENTRIES];
extern int combat_damage_blocker_abilities[COMBAT_TABLE_ENTRIES];
extern int combat_damage_blocker_damage[COMBAT_TABLE_ENTRIES];
// The split under test: attackers' damage row = attacker, column = blocker; blockers' damage row = blocker,
// column = attacker. The best line's shares are kept beside it.
extern int combat_damage_assignment_matrix[COMBAT_TABLE_ENTRIES][COMBAT_TABLE_ENTRIES];
extern int combat_damage_best_assignment_matrix[COMBAT_TABLE_ENTRIES][COMBAT_TABLE_ENTRIES];
// Split code of each row: the shares as digits in base (damage + 1), column 0 lowest; -1 when the code
// would not fit (the shares themselves are kept in the matrices).
extern int64_t combat_damage_current_assignment_codes[COMBAT_TABLE_ENTRIES];
extern int64_t combat_damage_best_assignment_codes[COMBAT_TABLE_ENTRIES];
// Codes tried and lines scored by the last split search (for tests and benchmarks).
extern int combat_damage_codes_examined;
extern int combat_damage_lines_scored;

// Every split search scores at most this many lines; past it the remaining rows take the quick split.
constexpr int COMBAT_SPLIT_LEAF_BUDGET = 20000;

// The computer's search over the attackers' splits (apply 0) and the dealing of the best line (apply 1).
// defender_chooses keeps the lowest score in *best_low, otherwise the highest in *best_high.
void assign_attacker_combat_damage(int attacking_player, int row, int defender_chooses, int* damage_card_slots,
                                   int regular_pass, int apply, int* best_low, int* best_high);
// The same for the blockers' damage; a band of attackers keeps the lowest score.
void assign_blocker_combat_damage(int attacking_player, int row, int band, int* damage_card_slots, int regular_pass,
                                  int apply, int* best_low, int* best_high);
// Hands a damage value on to the multiblock pseudo-cards of the blocker; 0.
int adjust_card_317_damage(int player, int card, int value);
// 1 when a creature with these ability bits strikes in this pass (first-strike pass: exactly the first
// strikers; regular pass: exactly the others).
int is_combat_damage_ability_in_step(int regular_pass, int ability_bits);
void clear_combat_damage_assignment_matrix();
void highlight_combat_damage_attacker(int player, int card, int on);
void highlight_combat_damage_blocker(int player, int card, int on);
// 1 when an aura of card id 645 (the one that shields its creature from combat damage) is attached to the card.
int has_damage_card_targeting(int player, int card);
