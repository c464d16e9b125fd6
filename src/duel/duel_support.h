// Small services the whole engine, the card behaviours and the adventure use: the duel's random numbers,
// the timestamp list that decides in which order cards hear events, the random draw from a deck list, the
// re-evaluation of all cards with the available-action code the duel screen highlights, the attack rating
// and the cursor into the computer opponent's recorded actions.
#pragma once

#include "duel/duel_types.h"

// ---- tables -----------------------------------------------------------------------------------------------------
extern int TENTATIVE_timestamp_player[DUEL_TIMESTAMP_ENTRIES];  // -1 free; the list has no gaps
extern int TENTATIVE_timestamp_card[DUEL_TIMESTAMP_ENTRIES];
extern int g_ai_random_table[100];
struct NetworkResultPacket {
    int32_t code;
    int32_t value;
};
extern NetworkResultPacket g_network_result_packet;
constexpr int RECORDED_ACTION_ENTRIES = 256;
extern int g_recorded_action_targets[RECORDED_ACTION_ENTRIES];
extern int g_recorded_action_codes[RECORDED_ACTION_ENTRIES];
extern int g_attack_action_available;

// ---- random numbers ---------------------------------------------------------------------------------------------
// rand() mod n from the program's generator; 0 without drawing when n is below 2.
int internal_rand(int n);
int network_random(int player, int n);
int network_random_boolean(int player);
// Refills g_ai_random_table with 100 generator values.
void refill_ai_random_table();

// ---- timestamps -------------------------------------------------------------------------------------------------
// Gives the card the first free entry of the list and answers its index. A full list is compacted first,
// so a new card is never left deaf to events while stale entries hold the room; -1 only when 500 live
// cards hold every entry.
int TENTATIVE_set_timestamps(int player, int card);
void reset_timestamp_players();
void compact_timestamp_slots();
// Whether the card at (player, card) holds an entry earlier than the card at (than_player, than_card): it was in the
// duel when that one was made. Entries keep their order (compacting only closes the gaps, a card that changes
// control takes its entry along), so a card that took a slot after another card was made is never earlier than it.
// False when either holds no card or no entry.
bool duel_card_predates(int player, int card, int than_player, int than_card);
// A walk over the list registers its cursor (the index of the entry it is at) for its duration, so that a
// compaction during the walk (a card made while the cards hear an event) keeps it on the same card.
void timestamp_walk_begin(int* cursor);
void timestamp_walk_end(int* cursor);

// ---- deck lists -------------------------------------------------------------------------------------------------
// A weighted random card of a deck list (0 or 1, -1 none); its count drops by one outside a simulation.
int DrawRandomCardFromInitialLibrary(int list);

// ---- re-evaluation ----------------------------------------------------------------------------------------------
// Recounts mana, recomputes every card and stores each card's available action; both arguments are ignored.
void TENTATIVE_reassess_all_cards(int ignored_a, int ignored_b);
int get_available_card_action(int player, int card);
int calculate_attack_rating(int player, int card);

// ---- recorded actions -------------------------------------------------------------------------------------------
void load_recorded_action_target(int offset);
// The code the kept line holds at the cursor plus offset into g_loaded_recorded_action_code (the X an announcement
// tells); 0 when no kept line is in play, or at its end.
void load_recorded_action_code(int offset);
int get_recorded_action_count();
void rewind_recorded_action();
int get_sleighted_color_test(int a, int b, int color_test);
