// The stack: spells, activated abilities and triggered actions waiting to resolve, at most 32, last in
// first out. An activated ability of any card but a basic land stands on the stack as a proxy instance of
// the Activation effect row, a copy of its source whose 20th target pair names the source.
#pragma once

#include "duel/duel_types.h"

// Parallel arrays, index 0 at the bottom.
extern uint32_t g_stack_data[DUEL_STACK_ENTRIES];  // event << 16 | flag << 24 | internal card id
extern CardTargetPair global_stack_cards[DUEL_STACK_ENTRIES];
extern CardTargetPair global_stack_damage_targets[DUEL_STACK_ENTRIES];
extern int32_t g_stack_trigger_condition[DUEL_STACK_ENTRIES];
extern int32_t g_stack_prompt_flags[DUEL_STACK_ENTRIES];
extern int g_stack_size;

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
int refresh_stack_proxy_card(int prompt_flag);
int set_stack_damage_targets();
// 1 while another entry fits.
int stack_has_room();
// The row an entry's card stands for: a proxy's base internal card id, else the card's own row; -1 free.
int stack_entry_row(int index);
// The (player, slot) whose ability a proxy stands for, from its 20th target pair.
CardTargetPair stack_proxy_source(int player, int card);
int can_pay_untap_cost(int player, int card);
