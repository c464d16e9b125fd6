// The stack: spells, activated abilities and triggered actions waiting to resolve, at most 32, last in
// first out. An activated ability of any card but a basic land stands on the stack as a proxy instance of
// the Activation effect row, a copy of its source whose 20th target pair names the source.
//
// A spell is cast in two phases: put_card_on_stack(.., 0) checks, pays and pushes it (the card hears 108 and
// chooses its targets), put_card_on_stack(.., 1) gives the other player the response window; then
// resolve_card_on_stack resolves it (the card hears 113). An ability is pushed and paid by activate (the
// card hears 109) and resolved by resolve_activated_ability (the card hears 114 through its proxy).
//
// Every routine here that resolves or removes "its" entry first checks that the top entry is its own: an
// entry that another action left on top is never resolved or removed in its place.
#pragma once

#include <cstddef>

#include "duel/duel_types.h"

// Parallel arrays, index 0 at the bottom.
extern uint32_t g_stack_data[DUEL_STACK_ENTRIES];  // event << 16 | flag << 24 | internal card id
extern CardTargetPair global_stack_cards[DUEL_STACK_ENTRIES];
extern CardTargetPair global_stack_damage_targets[DUEL_STACK_ENTRIES];
extern int32_t g_stack_trigger_condition[DUEL_STACK_ENTRIES];
extern int32_t g_stack_prompt_flags[DUEL_STACK_ENTRIES];
extern int g_stack_size;
// The action (113, 114, 126) of each stack level, indexed by the stack size after its push.
extern int32_t g_stack_action_codes[DUEL_STACK_ENTRIES + 1];

// Set to 1 when a cast or a resolution of the computer fails, so that the search abandons its recorded
// line; the search clears it at each trial.
extern int g_recorded_action_cursor;

// ---- entries ----------------------------------------------------------------------------------------------------
// Pushes an entry whose resolution delivers event to the card (making a proxy for an ability of anything
// but a basic land). Answers 0; a full stack, or no free slot for a proxy, pushes nothing: callers that
// must know test stack_has_room() first (and the stack size after).
int push_card_onto_stack(int player, int card, int event, int flag, int prompt_flag);
// Removes the top entry without resolving it (a proxy there is freed).
int obliterate_top_card_of_stack();
// Pops the top entry and delivers its event.
int resolve_top_card_on_stack();
// A mandatory (or chosen) triggered action: pushed with event 126 and resolved at once.
int resolve_card_immediately(int player, int card, int responding_player);
// Copies the source into the top entry's proxy again and refreshes the entry's target pair. Nothing on an
// empty stack.
int refresh_stack_proxy_card(int prompt_flag);
int set_stack_damage_targets();
// 1 while another entry fits.
int stack_has_room();
// The row an entry's card stands for: a proxy's base internal card id, else the card's own row; -1 free.
int stack_entry_row(int index);
// The (player, slot) whose ability a proxy stands for, from its 20th target pair.
CardTargetPair stack_proxy_source(int player, int card);
// 1 when the top entry was pushed for (player, card) with this event: the card itself, or a proxy whose
// source it is.
int stack_top_is_own(int player, int card, int event);

// ---- casting ----------------------------------------------------------------------------------------------------
// Phase 0 pays for and pushes a spell (0 when it cannot be cast, when the stack is full, or when the
// payment or the card's event 108 cancelled it; everything is then undone); phase 1 runs its response
// window (0 when it was countered or cancelled meanwhile).
int put_card_on_stack(int player, int card, int phase);
// Resolves the spell just cast: trigger 211, the last window, event 113, damage and the graveyard pass.
// 0 when the spell vanished or fizzled (the human is told for 2 seconds).
int resolve_card_on_stack(int player, int card);
// put_card_on_stack phase 0, phase 1, then resolve_card_on_stack, stopping at the first 0.
int resolve_cast_card(int player, int card);
// Lands in the player's hand whose row has a colour.
int count_colored_cards_in_hand(int player);

// ---- activating -------------------------------------------------------------------------------------------------
// Activates the card's ability and pushes it: its upkeep cost, its untap cost, or its ordinary ability
// (event 109). 1 when it is on the stack, 0 when refused or cancelled (nothing is then left paid). The first
// argument matters only in the two-machine mode.
int activate(int window_player, int player, int card);
// The response window of the activation, its resolution and trigger 210. Always 1.
int resolve_activated_ability(int player, int card);
int can_pay_untap_cost(int player, int card);

// ---- captions and display ---------------------------------------------------------------------------------------
// -1 on an empty stack, else the action (113, 114, 126) of the top level.
int get_current_stack_action();
// The caption of a stack action ("<action>: <card name>", or the action alone for a negative player or
// card) into buffer (size bytes, always NUL-terminated). Answers buffer; null for a null buffer.
constexpr size_t STACK_ACTION_TEXT_BYTES = 312;
char* format_stack_action_text(char* buffer, size_t size, int action, int player, int card);
// The caption of the top entry ("" on an empty stack); the text lives until the next call.
const char* duel_current_stack_action_text();
// Outside the simulation, tells the duel screen that the floating mana pools changed.
int copy_mana_pool_to_display();
