// Card instances and zones. A card in a hand, on the stack or in play (or an effect, damage or proxy
// pseudo-card) is a CardInstance in a fixed table of 151 per player, addressed by (player, slot); the
// player index is the controller, the owner is a state bit. Cards elsewhere are bare internal card ids in
// per-player zone lists (library, graveyard, removed from the game, ante).
#pragma once

#include <cstddef>

#include "duel/duel_types.h"

// ---- tables -----------------------------------------------------------------------------------------------------
extern CardInstance global_card_instances[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS];
extern int g_active_cards_count[DUEL_PLAYERS];  // highest slot ever handed out + 1
extern ZoneList global_library[DUEL_PLAYERS];   // index 0 is the top card
extern ZoneList global_graveyard_slots[DUEL_PLAYERS];
extern ZoneList global_exile[DUEL_PLAYERS];
extern int32_t global_ante_cards[DUEL_PLAYERS][DUEL_ANTE_ENTRIES];
extern int32_t g_initial_library[DUEL_PLAYERS][DUEL_DECK_LIST_PAIRS][2];  // {card id, count}, card id -1 unused
extern int g_graveyard_card_types[DUEL_PLAYERS];
// The battlefield summary: [2 + p] hand size, [4 + p] creatures, [6 + p] artifacts, [8 + p] enchantments in
// play, [14] cards drawn, [15] creatures died this turn, [16] lands put into play this turn.
extern int g_duel_summary[DUEL_SUMMARY_ENTRIES];
constexpr int SUMMARY_HAND = 2;
constexpr int SUMMARY_CREATURES = 4;
constexpr int SUMMARY_ARTIFACTS = 6;
constexpr int SUMMARY_ENCHANTMENTS = 8;
constexpr int SUMMARY_CARDS_DRAWN = 14;
constexpr int SUMMARY_CREATURES_DIED = 15;
constexpr int SUMMARY_LANDS_PLAYED = 16;

// The cards at stake for a player (0 or 1): the player's ante entries that hold a card, in order, into out (room for
// DUEL_ANTE_ENTRIES); answers how many. The ante is the one keeper of what a duel is played for: every page that
// names the player's stakes (a location's question, the duel's opening page), the set-up that keeps them out of the
// duel and every loss that takes them afterwards read them here, so that a loss takes what the player was shown.
int duel_stakes(int player, int* out);

// Preferences of a wizard's colour for random cards: 6 colours x 3 preferences.
extern const uint8_t wizard_card_color_preference_table[18];

// ---- access -----------------------------------------------------------------------------------------------------
inline CardInstance& card_instance(int player, int card)
{
    return global_card_instances[player][card];
}
// The row of a card-table internal card id (0 to CARD_TABLE_ROWS - 1).
inline CardData& card_row(int internal_card_id)
{
    return global_cards_data[internal_card_id];
}
// The owner of an instance (state bit STATE_OWNER_IS_PLAYER1).
inline int card_owner(const CardInstance& instance)
{
    return (instance.state & STATE_OWNER_IS_PLAYER1) ? 1 : 0;
}
// 1 for a valid (player, slot) pair of the instance table (slots 0-149).
inline bool duel_valid_card(int player, int card)
{
    return (player == 0 || player == 1) && card >= 0 && card < DUEL_USABLE_SLOTS;
}

// ---- operations -------------------------------------------------------------------------------------------------
// Fills the slot with a new instance of the row and gives it a timestamp entry.
void initialize_card_instance(int player, int internal_card_id, int card);
// Slot of a new hand instance of the row, or -1 (row -1, or no free slot: a system error is reported).
int add_card_to_hand(int player, int internal_card_id);
// 1 when the player has a free slot for one more card. A draw asks first: a full hand is the rules' end of the
// draw, not a fault of the engine.
int has_free_card_slot(int player);
// The first free slot 0-149 of the player initialised with the row, the card count raised; -1 and the
// "no room" system error when all are used. Shared by every allocation of the engine.
int allocate_card_instance(int player, int internal_card_id);
// 1 when the slot holds a card that is in play (not on the stack, not phased out).
int is_in_play(int player, int card);
void shuffle_duel_library(int shuffling_player, int player);
void real_put_on_top_of_deck(int player, int internal_card_id);
void put_card_on_bottom_of_library(int player, int internal_card_id);
void remove_card_from_deck(int player, int index);
void remove_card_from_graveyard(int player, int index);
// Appends the instance's base card to its owner's graveyard; the slot is left to the caller.
void move_card_to_graveyard(int player, int card);
void move_card_to_exile(int player, int internal_card_id);
// discard and ante_drawn_card are in duel_draw.h.

// Counters: the low byte of the counter word. 255 means the card takes no counters; adding stops at 254
// and removing at 0, and neither touches the word's other bytes (card behaviours keep other counts there).
void add_special_counter(int player, int card);
void add_special_counters(int player, int card, int n);
void remove_special_counter(int player, int card);
void remove_special_counters(int player, int card, int n);
void set_special_counters(int player, int card, int n);
int C_get_special_counters(int player, int card);

// ---- look-ups ---------------------------------------------------------------------------------------------------
int find_internal_card_id_by_csv_id(int card_id);
int graveyard_has_type(int player, int type_mask);
int has_permanent_of_type(int player, int type_mask);
int single_color_test_bit_to_color_t(int color_bits);
int is_card_color_compatible_with_mask(int card_color_bits, int wizard_color_bits, int strength);
const char* get_hunting_subtype_name(int n);
void extract_numbered_text_choice(char* destination, const char* text, int n);
// Writes -1 to both ints of out when out is given; answers 0.
int select_target(int a, int b, int c, int d, int* out);
// Ends the running duel at once with the result (the duel's non-local exit, duel.h).
[[noreturn]] void exit_duel_thread(int result);
// Two-machine library exchange; never active in this program.
void send_library_contents(int player);
void receive_library_contents(int player);
