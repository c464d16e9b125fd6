// The state of one deck-builder visit and the operations that keep it consistent:
// - the pool rows: one row per owned copy, with its place (in the edited deck, in the library, or chosen for a
//   move / set aside) and the decks of the pool it belongs to;
// - the edited deck: the deck's distinct cards with counts, plus the sideboard and trade buckets;
// - the 36 packs: the deck's distinct cards sorted into six colour groups by six type groups, which the deck
//   surface lays out as stacks of small cards.
// Card ids here are card database ids; pool rows carry the internal card id beside them for the host.
#pragma once

#include <cstdint>
#include <type_traits>

#include "win32/win32_compat.h"

// ---- pool rows -------------------------------------------------------------------------------------------------------
constexpr int DECK_POOL_ROWS = 1000;
constexpr int DECK_POOL_HOST_ENTRIES = 500;  // the host's pool, and so the most rows a visit holds
constexpr int DECK_DECKS = 3;                // the pool's three decks

enum : int32_t {
    POOL_PLACE_DECK = 0,     // in the edited deck
    POOL_PLACE_LIBRARY = 1,  // owned, not used
    POOL_PLACE_CHOSEN = 2,   // chosen for a move under way, or set aside
};

struct PoolRow {
    int32_t card_id;
    int32_t internal_card_id;
    int32_t place;
    int32_t deck_bits;  // bit k: the card belongs to deck k of the pool
};
static_assert(std::is_trivially_copyable_v<PoolRow> && sizeof(PoolRow) == 16);

extern PoolRow global_deck[DECK_POOL_ROWS];
extern int32_t global_deck_num_entries;
extern int32_t global_current_deck;     // 0..2
extern uint8_t global_deck_was_edited;  // set by the player's changes; cleared by save, load and clear

inline int32_t current_deck_bit()
{
    return 1 << global_current_deck;
}

// ---- the edited deck -------------------------------------------------------------------------------------------------
constexpr int DECK_ENTRIES_MAX = 300;
constexpr int DECK_BUCKET_ENTRIES = 10;
constexpr int DECK_SIDEBOARD_BUCKETS = 6;
constexpr int DECK_TRADE_BUCKETS = 7;  // group 6 first, then groups 0..5

struct EditedDeckEntry {
    int32_t card_id;
    int32_t count;
    const char* name;  // the card record's name, never owned
};

struct DeckBucket {
    EditedDeckEntry entries[DECK_BUCKET_ENTRIES];
    int32_t count;
};
using SideboardBucket = DeckBucket;
using TradeBucket = DeckBucket;

struct EditedDeck {
    EditedDeckEntry entries[DECK_ENTRIES_MAX];  // in the order the cards were first added
    int32_t total;                              // cards in the deck
    int32_t entry_count;                        // distinct entries in use
    SideboardBucket sideboard[DECK_SIDEBOARD_BUCKETS];
    TradeBucket trade[DECK_TRADE_BUCKETS];
};

extern EditedDeck global_edited_deck;

// ---- packs ----------------------------------------------------------------------------------------------------------------
constexpr int DECK_COLOUR_GROUPS = 6;  // 0 white, 1 blue, 2 black, 3 red, 4 green, 5 other
constexpr int DECK_TYPE_GROUPS = 6;    // 0 land, 1 creature, 2 enchantment, 3 sorcery, 4 interrupt, 5 instant and other

struct DeckPack {
    int32_t entries[DECK_ENTRIES_MAX];  // card id | count << 16
    int32_t count;
};

extern DeckPack global_packs[DECK_COLOUR_GROUPS][DECK_TYPE_GROUPS];
extern DeckPack global_packs_copy[DECK_COLOUR_GROUPS][DECK_TYPE_GROUPS];

inline int32_t pack_entry_card_id(int32_t entry)
{
    return entry & 0xFFFF;
}
inline int32_t pack_entry_count(int32_t entry)
{
    return entry >> 16;
}

// ---- cards over the copy limit --------------------------------------------------------------------------------------------
constexpr int DECK_EXCESS_ENTRIES = 84;  // 83 cards and the end mark
struct ExcessCardEntry {
    int32_t card_id;  // -1 ends the list
    int32_t excess;
    const char* name;
};
extern ExcessCardEntry global_excessive_cards[DECK_EXCESS_ENTRIES];

// ---- card records ------------------------------------------------------------------------------------------------------------
// Colour codes and type codes of the card records.
constexpr int CARD_COLOUR_BLACK = 1, CARD_COLOUR_BLUE = 2, CARD_COLOUR_GREEN = 5, CARD_COLOUR_RED = 7,
              CARD_COLOUR_WHITE = 8;
constexpr int CARD_KIND_ARTIFACT = 1, CARD_KIND_ENCHANTMENT = 2, CARD_KIND_INSTANT = 3, CARD_KIND_INTERRUPT = 4,
              CARD_KIND_LAND = 5, CARD_KIND_SORCERY = 6, CARD_KIND_CREATURE = 7;

// Colour bits of the group move and the colour checks.
constexpr int DECK_BIT_BLACK = 0x01, DECK_BIT_BLUE = 0x02, DECK_BIT_GREEN = 0x04, DECK_BIT_RED = 0x08,
              DECK_BIT_WHITE = 0x10, DECK_BIT_ARTIFACT = 0x20;

// 1 when card_id has a record (0 to the record count - 1).
int deck_card_known(int card_id);
// The record's name; "" for a card id without a record.
const char* deck_card_name(int card_id);
// The pack of a card: lands by the exact name of a basic land, other cards by colour code. The type group is -1
// for artifacts and every other type code: such a card goes to pack (5, 5) whatever its colour.
int deck_colour_group(int card_id);
int deck_type_group(int card_id);

// ---- operations ------------------------------------------------------------------------------------------------------------
// Rebuilds the 36 packs from the edited deck.
void count_packs();
// Set the 36 entry counts (of the copy) to 0; the entries stay in place.
void clear_packs();
void clear_packs_copy();
// Copy the 36 entry counts to the copy and back; only the counts travel.
void copy_global_packs();
void restore_global_packs();

// Adds n copies: to the card's entry, or as a new entry at the end. 1 when added; 0 for a card without a
// record, n below 1, or a new card when all 300 entries are in use (nothing changes then).
int insert_cards_into_deck(int card_id, int n, EditedDeck* deck);
// Removes n copies; the last copy removes the entry, keeping the order of the rest. Asking for more copies
// than the entry holds removes the entry. A card not in the deck changes nothing.
void remove_cards_from_deck(int card_id, int n);
// Appends one entry to trade bucket group (0..6; the bucket of group 6 is the first); 1 when stored, 0 for
// another group or a full bucket.
int append_trade_bucket_entry(int group, int card_id, int value, EditedDeck* deck);
// Empties the edited deck: entries, counts and every bucket.
void clear_edited_deck(EditedDeck* deck);

// The colour bits of a pool row's card (0 when it has none of them).
int deck_row_colour_bits(const PoolRow& row);
// The group move: direction 1 moves the selected library rows into the deck, any other value the selected
// deck rows back to the library. The caller rebuilds the packs and the windows.
void move_colors_fromto_global_deck(int direction, int colour_bits);
// Colour bits of the rows in the deck (in_deck nonzero) or in the library.
int check_colors_inout_edited_deck(int in_deck);
// Pool rows of the card whose current-deck bit is clear.
int count_card_amount_outside_edited_deck(int card_id);

// Makes deck k (0..2) the edited deck: its rows go to the deck, every other row to the library, the packs are
// rebuilt. The buckets stay.
void switch_edited_deck_model(int deck);
// The same, then the deck surface rebuilds (1025) and the library lists are filled anew. The deck buttons'
// captions and the focus are the main window's.
void switch_edited_deck(int deck);

// ---- small-card sizes ---------------------------------------------------------------------------------------------------------
extern int global_smallcard_normal_width, global_smallcard_normal_height;
extern int global_smallcard_smaller_width, global_smallcard_smaller_height;
extern int global_smallcard_smallest_width, global_smallcard_smallest_height;
extern int global_smallcard_width, global_smallcard_height;  // the size of new small-card windows
extern int global_smallcard_piclist_width, global_smallcard_piclist_height;
// n = the entry count with Consolidate on, else the total: up to 74 normal, 75 to 131 smaller, from 132 smallest.
void set_smallcard_dimensions();

// ---- windows told about the model ------------------------------------------------------------------------------------------------
// The statistics button's caption: line 1 of "STATS" of "menus" with the deck's total; repainted.
void refresh_numofcards_text();
// The debug "Add card..." command: asks the host's picker and inserts the card as a new pool row.
void add_debug_card_to_deck(HWND owner, WPARAM unused_w = 0, LPARAM unused_l = 0);
// Starts the background music (sound slot 1, looping) unless the visit is host-launched.
void play_music();
