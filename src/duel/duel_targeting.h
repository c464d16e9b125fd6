// Targets and choices. A spell or ability names what it may target with a target description: who chooses,
// whose cards or which players may be chosen, in which zone, of which card types, with or without which
// abilities, colours, land types, creature subtypes, power and toughness, and in which combat or cast
// state. The same description answers whether a legal target exists (real_target_available), lets a player
// pick one (C_real_select_target) and checks at resolution that a stored target is still legal
// (C_real_validate_target, with the reasons the human is shown when it is not).
//
// The engine's other choices live here too: a card or player for an action (select_card_for_action), the
// select-and-store family that appends a pick to a card's target pairs, sacrifices, numbers and colours,
// card lists, and the computer's choice of a land to hit and of the best library card.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "duel/duel_types.h"

// ---- the target description -------------------------------------------------------------------------------------
// The seventeen values every target operation takes, in this order.
struct TargetDescription {
    int32_t chooser;              // the player who chooses
    int32_t whose_human;          // used when the human chooses: 0/1 a player, bit 0x2 any; 0x4 owner; 0xC both
    int32_t whose_computer;       // the same, used when the computer chooses
    int32_t kind_mask;            // 0x100 not in play, 0x200 in play, 0x1000 players; 0 any zone and players
    int32_t type_mask;            // one of these type bits (0 any), with the TARGET_TYPE_* extras
    int32_t forbidden_type_mask;  // none of them
    int32_t required_abilities;   // all of them
    int32_t forbidden_abilities;  // none of them (a source's protections go here)
    int32_t required_colors;      // shares a colour bit (0 any)
    int32_t forbidden_colors;     // shares none
    int32_t land_selector;        // -1 none; 0-4 a land type index - 1; above 4 an internal card id
    int32_t subtype;              // -1 none; the creature subtype code of the card database record
    int32_t power_limit;          // -1 none; TARGET_AT_LEAST | n, TARGET_AT_MOST | n, or exactly n
    int32_t toughness_limit;      // the same
    int32_t special_flags;        // TARGET_SPECIAL_*
    int32_t required_state;       // TARGET_STATE_* conditions that must hold
    int32_t forbidden_state;      // TARGET_STATE_* conditions that must not hold
};
static_assert(std::is_trivially_copyable_v<TargetDescription> && sizeof(TargetDescription) == 17 * 4);

// A description with the card it was made for (default_target_definition).
struct TargetDefinition {
    TargetDescription description;
    int32_t player;
    int32_t card;
};

constexpr int TARGET_KIND_NOT_IN_PLAY = 0x100;
constexpr int TARGET_KIND_IN_PLAY = 0x200;
constexpr int TARGET_KIND_PLAYERS = 0x1000;
constexpr int TARGET_KIND_STOP_CANCELS = 0x2000;  // a phase-stop command ends the human's pick (card -3)

constexpr int TARGET_TYPE_EFFECT_CARDS = 0x80;      // also the effect and hunting pseudo-cards
constexpr int TARGET_TYPE_TOKENS = 0x1000;          // also a card whose flag word has 0x10
constexpr int TARGET_TYPE_DAMAGE_CARDS = 0x2000;
constexpr int TARGET_TYPE_LEGACY_CARDS = 0x4000;
constexpr int TARGET_TYPE_CARD_BACK = 0x8000;       // type mask: always accepted; forbidden mask: always refused
constexpr int TARGET_TYPE_MAY_BLOCK = 0x2000000;    // also a card whose state has 0x2000000

constexpr int TARGET_AT_LEAST = 0x1000;
constexpr int TARGET_AT_MOST = 0x2000;

constexpr int TARGET_SPECIAL_WALL = 0x1;
constexpr int TARGET_SPECIAL_SPELL_BEING_CAST = 0x2;
constexpr int TARGET_SPECIAL_BASIC_LAND = 0x4;
constexpr int TARGET_SPECIAL_ARTIFACT_CREATURE = 0x8;
constexpr int TARGET_SPECIAL_SUBTYPE_PAIRS = 0x10;
constexpr int TARGET_SPECIAL_ATTACHED_TO_CHOOSER = 0x20;
constexpr int TARGET_SPECIAL_SUBTYPE_5_OR_6 = 0x40;
constexpr int TARGET_SPECIAL_NOT_WALL = 0x80;
constexpr int TARGET_SPECIAL_LAND_EXCLUDED = 0x100;
constexpr int TARGET_SPECIAL_BASE_ROW = 0x200;
constexpr int TARGET_SPECIAL_MULTIBLOCK_COPIES = 0x400;  // the human may pick a multiblock copy

constexpr int TARGET_STATE_TAPPED = 0x1;
constexpr int TARGET_STATE_ATTACKING = 0x2;
constexpr int TARGET_STATE_HAS_ATTACKED = 0x4;
constexpr int TARGET_STATE_BLOCKED = 0x8;
constexpr int TARGET_STATE_BLOCKING = 0x10;
constexpr int TARGET_STATE_IN_COMBAT = 0x20;
constexpr int TARGET_STATE_ENCHANTED = 0x40;
constexpr int TARGET_STATE_CAST = 0x80;
constexpr int TARGET_STATE_RESOLVED = 0x100;
constexpr int TARGET_STATE_DAMAGED = 0x200;
constexpr int TARGET_STATE_MAY_UNTAP = 0x400;
constexpr int TARGET_STATE_WILL_UNTAP = 0x800;
constexpr int TARGET_STATE_SUMMONING_SICK = 0x1000;

// Lines of the UI strings section "PROMPT_ILLEGALTARGETWHY" that name each refusal.
enum TargetReason : int {
    TARGET_REASON_PLAYER = 0,
    TARGET_REASON_UNTARGETABLE = 1,
    TARGET_REASON_ZONE = 2,
    TARGET_REASON_CONTROLLER = 3,
    TARGET_REASON_OWNER = 4,
    TARGET_REASON_TYPE = 5,
    TARGET_REASON_ABILITIES = 6,
    TARGET_REASON_COLOR = 7,
    TARGET_REASON_LAND = 8,
    TARGET_REASON_SUBTYPE = 9,
    TARGET_REASON_POWER = 10,
    TARGET_REASON_TOUGHNESS = 11,
    TARGET_REASON_WALL = 12,
    TARGET_REASON_SPELL = 13,
    TARGET_REASON_BASIC_LAND = 14,
    TARGET_REASON_ARTIFACT_CREATURE = 15,
    TARGET_REASON_TARGET_PLAYER = 16,
    TARGET_REASON_TAPPED = 17,
    TARGET_REASON_ATTACKING = 18,
    TARGET_REASON_HAS_ATTACKED = 19,
    TARGET_REASON_BLOCKED = 20,
    TARGET_REASON_BLOCKING = 21,
    TARGET_REASON_IN_COMBAT = 22,
    TARGET_REASON_ENCHANTED = 23,
    TARGET_REASON_CAST = 24,
    TARGET_REASON_RESOLVED = 25,
    TARGET_REASON_DAMAGED = 26,
    TARGET_REASON_MAY_UNTAP = 27,
    TARGET_REASON_WILL_UNTAP = 28,
    TARGET_REASON_LINES = 29,
};
// The two refusals the engine names itself.
constexpr const char* TARGET_REASON_SUMMONING_SICKNESS_TEXT = ",summoning sickness";
constexpr const char* TARGET_REASON_DJINN_TEXT = ",djinn/efreet";

// A reason buffer handed to C_real_validate_target holds at least this many bytes; the reasons are cut to
// it whatever the length of the texts they come from.
constexpr size_t TARGET_REASON_BYTES = 300;

// A description of cards in play chosen by chooser (everything else open: -1 for the "none" values).
TargetDescription make_target_description(int chooser, int whose_human, int whose_computer, int kind_mask,
                                          int type_mask);

// ---- the three uses ---------------------------------------------------------------------------------------------
// 1 when (player, card) is a legal target (card -1: the player), else 0. With a reason buffer (null or at
// least TARGET_REASON_BYTES), the refusals joined by commas; "" for a legal target.
int C_real_validate_target(int player, int card, char* reasons, int chooser, int whose_human, int whose_computer,
                           int kind_mask, int type_mask, int forbidden_type_mask, int required_abilities,
                           int forbidden_abilities, int required_colors, int forbidden_colors, int land_selector,
                           int subtype, int power_limit, int toughness_limit, int special_flags,
                           int required_state, int forbidden_state);
int validate_target(int player, int card, char* reasons, const TargetDescription& description);

// 1 when a legal target exists; with a count pointer, every legal target is counted into it. Source kind 0
// tries the cards themselves, 1 the targets and 2 the sources of the pending Damage cards.
int real_target_available(int* count, int source_kind, int chooser, int whose_human, int whose_computer,
                          int kind_mask, int type_mask, int forbidden_type_mask, int required_abilities,
                          int forbidden_abilities, int required_colors, int forbidden_colors, int land_selector,
                          int subtype, int power_limit, int toughness_limit, int special_flags, int required_state,
                          int forbidden_state);
int target_available(int* count, int source_kind, const TargetDescription& description);

// The chooser picks a target: 1 and out = {player, card (-1 the player)}, else 0. The computer (and anyone in
// the simulation or a demonstration duel) chooses from the candidates the computer's side of the description
// (whose_computer) allows, searching or not, through computer_choice: at random in the simulation, recorded; in
// real play the recorded pick when it names a candidate, else the evaluator's (computer_best_target), at every
// difficulty. The human is asked through the duel screen until a legal target is picked (each refusal is
// explained for 2 seconds) or the question is ended. Prompt null means g_ui_message_buffer. A target promised
// beforehand (duel_promise_next_target) answers the next question of any chooser instead, when it is legal there.
int C_real_select_target(int chooser, int whose_human, int whose_computer, int kind_mask, int type_mask,
                         int forbidden_type_mask, int required_abilities, int forbidden_abilities,
                         int required_colors, int forbidden_colors, int land_selector, int subtype, int power_limit,
                         int toughness_limit, int special_flags, int required_state, int forbidden_state,
                         const char* prompt, int prompt_flags, int* out);
int select_target_by_description(const TargetDescription& description, const char* prompt, int prompt_flags,
                                 int* out);
// The chooser gives up a card the description accepts to pay a cost of the card at (source_player, source_card),
// the card whose ability, spell or upkeep it pays for (-1, -1: a card an effect makes a player give up): a
// sacrifice, a card to tap or to return. 1 and out = {player, card}; 0 when no card was given (the caller calls its
// ability or spell off). A person picks as for a target, the source included. The computer (and the engine's pick
// for anyone) never gives the source itself: its search draws among the other cards and records the draw, real play
// replays the kept line's pick when it names one of them, and otherwise the computer gives the card whose loss costs
// it least (computer_cheapest_cost), at every difficulty. With no other card it gives none.
int select_cost_by_description(const TargetDescription& description, int source_player, int source_card,
                               const char* prompt, int prompt_flags, int* out);
// 1 when the chooser has a card to give for that cost: any the description accepts for a person, one other than the
// source for the computer.
int cost_available(const TargetDescription& description, int source_player, int source_card);
// The duel's set-up promises the permanent a starting aura enchants: the next target question, whoever chooses,
// takes (player, card) without asking anyone when the question's description admits it. Spent by that question,
// legal or not; (-1, -1) withdraws it.
void duel_promise_next_target(int player, int card);
// Hears each target the engine picks itself (for the computer, in the simulation, for a demonstration duel's human)
// with the description it picked by; null stops. For tests and tools.
using DuelPickObserver = void (*)(void* context, const TargetDescription& description, int player, int card);
void duel_set_pick_observer(DuelPickObserver observer, void* context);
// The candidates of the automatic pick: every card of player 0 then player 1 the description accepts, then
// player 1 and player 0 themselves unless the description excludes players. Answers the count; out (room
// for TARGET_CANDIDATES) receives them.
constexpr int TARGET_CANDIDATES = 2 * DUEL_USABLE_SLOTS + 2;
int collect_target_candidates(const TargetDescription& description, CardTargetPair* out);

// ---- choices for an action --------------------------------------------------------------------------------------
// The player picks a card or player for an action: the slot, -1 for none or a player (the player in
// g_target_player_choice, the human's status in g_target_selection_status_code). The human is asked through
// the duel screen; the engine picks for the computer (from whose2, its side, searching or not) and for the human
// in a demonstration duel. Type mask -2 asks for a player; 0 and 255 any card. A done/cancel answer leaves in
// g_target_selection_command which of the two it was.
int select_card_for_action(int player, int whose, int whose2, int type_mask, int color_mask, const char* text,
                           int mode);

// Appends a creature (land, artifact) in play the player picks to the card's target pairs: 1, or 0 with
// nothing stored. whose is the computer's side (-1 either). The prompt is the first line of g_text_lines.
int select_target_creature_and_store(int player, int whose, int card);
int select_target_land_and_store(int player, int whose, int card);
int select_target_artifact_and_store(int player, int whose, int card);
int select_target_creature_and_store_without_protection(int player, int whose, int card);

// Slot of the creature the player sacrifices (not killed here), -1 none. The human's question shows its Cancel
// (cancel_offered 1) where the sacrifice is part of a cost the player may still call off, as every question of a
// casting does; a sacrifice that is owed (an upkeep's, a spell's as it resolves) is asked without one.
int choose_creature_to_sacrifice(int player, int cancel_offered);
// The player sacrifices a land of its choice (the computer its cheapest, as for a cost): 1, or 0 when none was
// chosen.
int sacrifice_a_land(int player);
int choose_a_number(int player, const char* text, int default_value);
int choose_a_color(int player, const char* text, int allowed, int default_color, int allowed_mask);

// Card lists: the human picks; the computer and the simulation answer -1 (the multi-card list: 1 in the
// simulation).
int select_card_from_graveyard(int player, const int* internal_card_ids, const int* selectable, int count,
                               const char* title, int unused, const char* cancel_text);
int select_damage_card_from_list(int player, const int* internal_card_ids, const int* amounts, int count,
                                 const char* title);
int select_from_graveyard_with_dialog(int player, const int* internal_card_ids, const int* selectable, int count,
                                      const char* prompt1, const char* prompt2, const char* prompt3, int max_picks,
                                      int* out_picks, int unused, int prompt_count);

// The computer's most valuable land of whose (0, 1, -1 both) for the chooser to act on: 1 and out = {player,
// card}, else 0 and out = {-1, -1}.
int select_best_land_target_by_score(int chooser, int whose, int* out);
// Library index of the player's most valuable card of the type mask (-1 any), -1 none.
int choose_best_card_from_library(int player, int type_mask);

int can_target(const void* pointer);
// chooser = player, whose (human) 2, whose (computer) the opponent, cards in play of the type mask, nothing
// else restricted; then the player and card.
void default_target_definition(int player, int card, TargetDefinition* out, int type_mask);

// Holds a message on the screen for a person to read. Nothing waits inside the simulation or when the human's
// seat is a chooser that answers at once (choices_wait_for_input() answers 0): nobody is there to read it.
void duel_pause_for_person(int milliseconds);
