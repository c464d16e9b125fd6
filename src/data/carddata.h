// The card table: one CardData row per internal card id. Rows 0-705 are fixed and built into the program
// from the card catalogue (content/cards); rows 706 on are the dynamic rows that the duel engine fills with
// copies (an artifact animated, a copy, a token) and frees again.
//
// Two numberings live side by side and must never be mixed: the card id is the database number of the
// data files, deck files and RawCardRecord; the internal card id is a row of this table. Every card
// instance, zone list, stack entry and card-pool entry holds internal card ids.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The behaviour every row points to: the engine calls it with the player (0 human, 1 computer), the card
// slot of the instance in that player's instance array, and the event code; it answers an integer.
typedef int (*CardFunction)(int player, int card, int event);

constexpr int CARD_FIXED_ROWS = 706;         // rows 0-705; also the internal id of the first dynamic row
// One dynamic row for every permanent a duel can hold (150 usable instance slots for each of the two players):
// a copy or an animation is made for a card in play, so however many cards one effect turns into creatures,
// each finds its row.
constexpr int CARD_DYNAMIC_ROWS = 300;       // rows 706-1005
constexpr int CARD_TABLE_ROWS = CARD_FIXED_ROWS + CARD_DYNAMIC_ROWS;  // 1006
// The dynamic rows a save block stores (its stored format, 16 rows of 72 bytes): the first ones. Saves are
// written between duels, when no dynamic row is in use.
constexpr int CARD_SAVED_DYNAMIC_ROWS = 16;
// The rows an internal card id in a save may name (722): a row past them is not in the save.
constexpr int CARD_SAVED_TABLE_ROWS = CARD_FIXED_ROWS + CARD_SAVED_DYNAMIC_ROWS;
// An internal card id keeps its row in 12 bits wherever flag bits ride above it (the card pool's entries).
static_assert(CARD_TABLE_ROWS <= 0x1000);
static_assert(CARD_SAVED_DYNAMIC_ROWS <= CARD_DYNAMIC_ROWS);
constexpr int CARD_EFFECT_ROWS = 45;         // the last 45 fixed rows, 661-705
constexpr int CARD_FIRST_EFFECT_ROW = CARD_FIXED_ROWS - CARD_EFFECT_ROWS;  // 661
constexpr int CARD_FIRST_DYNAMIC_ROW = CARD_FIXED_ROWS;                    // 706
constexpr int CARD_SHORT_NAME_BYTES = 35;    // 34 characters and the NUL
constexpr int CARD_STORED_ROW_BYTES = 72;    // one row in a save block, without its behaviour function
constexpr int CARD_RELEASE_SETS = 3;         // card_coded sets
constexpr int CARD_RELEASE_SET_BITS = 1024;  // card ids 0-1023 can be members

// Row type bits. An artifact creature carries 0x42.
constexpr uint8_t CARD_TYPE_LAND = 0x01;
constexpr uint8_t CARD_TYPE_CREATURE = 0x02;
constexpr uint8_t CARD_TYPE_ENCHANTMENT = 0x04;
constexpr uint8_t CARD_TYPE_SORCERY = 0x08;
constexpr uint8_t CARD_TYPE_INSTANT = 0x10;
constexpr uint8_t CARD_TYPE_INTERRUPT = 0x20;
constexpr uint8_t CARD_TYPE_ARTIFACT = 0x40;
constexpr uint8_t CARD_TYPE_EFFECT = 0x80;

// Row colour bits: colour index c (1 black ... 5 white) is 1 << c; bit 0 is colourless.
constexpr uint8_t CARD_COLOR_COLORLESS = 0x01;
constexpr uint8_t CARD_COLOR_BLACK = 0x02;
constexpr uint8_t CARD_COLOR_BLUE = 0x04;
constexpr uint8_t CARD_COLOR_GREEN = 0x08;
constexpr uint8_t CARD_COLOR_RED = 0x10;
constexpr uint8_t CARD_COLOR_WHITE = 0x20;

constexpr uint8_t CARD_SUBTYPE_NONE = 255;
constexpr uint8_t CARD_SUBTYPE_DUAL_LAND = 12;
constexpr uint8_t CARD_SUBTYPE_BASIC_LAND = 13;

// Power and toughness with this bit set are variable: the behaviour function computes them and the other
// bits hold the printed base.
constexpr int16_t CARD_VARIABLE_VALUE = 0x4000;

constexpr uint32_t CARD_FLAG_MANA_SOURCE = 0x1000;
// A mana source the automatic payment leaves alone (using it gives the card up); a player may still click it.
constexpr uint32_t CARD_FLAG_HELD_FROM_AUTOPAY = 0x10000;
constexpr uint8_t CARD_RARITY_UNKNOWN = 255;  // rarity byte not yet cached

// One row of the card table, fields in the order of the stored form. Rows are copied whole (dynamic rows,
// the computer opponent's snapshots) but never stored raw: saves use StoredCardRow.
struct CardData {
    uint8_t tag;                    // 255 on a dynamic row holding no copy; a copy takes its source's tag
    char short_name[CARD_SHORT_NAME_BYTES];  // NUL-terminated; replaced at start-up by the record's name
    int32_t card_id;                // database number; -1 marks a free dynamic row
    uint8_t type;                   // CARD_TYPE_* bits
    uint8_t subtype;                // 255 none, 13 basic land, 12 dual land, 0-11 creature kinds (0 walls)
    uint8_t colors;                 // CARD_COLOR_* bits; 0 for some lands
    uint8_t colored_cost;           // mana symbols of the card's colour in its cost
    int8_t generic_cost;            // generic part of the cost; -1 is X
    int16_t power;                  // printed power; CARD_VARIABLE_VALUE marks a computed one
    int16_t toughness;              // printed toughness, same rule
    CardFunction function;          // the row's behaviour
    uint32_t abilities;             // static ability bits (landwalks, flying, banding, ...)
    uint32_t flags;                 // per-card bits read by the engine and the computer opponent
    uint8_t rarity;                 // cached rarity: 1 common, 2 uncommon, 3 rare, 4 special, 255 unknown
    int8_t timing;                  // low nibble: cast windows of the computer; high nibble: ability windows
    uint8_t set_bits;               // card group bits; 0x40 the set counted as special, 0x80 promotional
    int32_t value_adjustment;       // -2 to 3, added to power in shop prices and combat scores
};
static_assert(std::is_trivially_copyable_v<CardData> && std::is_standard_layout_v<CardData>);

// The 72-byte stored row form of the save blocks: the row's fields without the behaviour function,
// little-endian, reserved bytes zero.
struct StoredCardRow {
    uint8_t tag;
    char short_name[CARD_SHORT_NAME_BYTES];
    int32_t card_id;
    uint8_t type;
    uint8_t subtype;
    uint8_t colors;
    uint8_t colored_cost;
    int8_t generic_cost;
    uint8_t reserved_45;
    int16_t power;
    int16_t toughness;
    uint8_t reserved_50[6];
    uint32_t abilities;
    uint32_t flags;
    uint8_t rarity;
    int8_t timing;
    uint8_t set_bits;
    uint8_t reserved_67;
    int32_t value_adjustment;
};
static_assert(std::endian::native == std::endian::little, "stored rows are written as they lie in memory");
static_assert(std::is_trivially_copyable_v<StoredCardRow> && std::is_standard_layout_v<StoredCardRow>);
static_assert(sizeof(StoredCardRow) == CARD_STORED_ROW_BYTES);
static_assert(offsetof(StoredCardRow, short_name) == 1);
static_assert(offsetof(StoredCardRow, card_id) == 36);
static_assert(offsetof(StoredCardRow, type) == 40);
static_assert(offsetof(StoredCardRow, subtype) == 41);
static_assert(offsetof(StoredCardRow, colors) == 42);
static_assert(offsetof(StoredCardRow, colored_cost) == 43);
static_assert(offsetof(StoredCardRow, generic_cost) == 44);
static_assert(offsetof(StoredCardRow, reserved_45) == 45);
static_assert(offsetof(StoredCardRow, power) == 46);
static_assert(offsetof(StoredCardRow, toughness) == 48);
static_assert(offsetof(StoredCardRow, reserved_50) == 50);
static_assert(offsetof(StoredCardRow, abilities) == 56);
static_assert(offsetof(StoredCardRow, flags) == 60);
static_assert(offsetof(StoredCardRow, rarity) == 64);
static_assert(offsetof(StoredCardRow, timing) == 65);
static_assert(offsetof(StoredCardRow, set_bits) == 66);
static_assert(offsetof(StoredCardRow, reserved_67) == 67);
static_assert(offsetof(StoredCardRow, value_adjustment) == 68);

// ---- the table ----------------------------------------------------------------------------------------------
// Built before main from the catalogue compiled into the program; the start-up later replaces short names
// and rarities from the card database (CopyRawCardNamesAndRarities).
extern CardData global_cards_data[CARD_TABLE_ROWS];

// The name of each row's behaviour function as the catalogue gives it ("card_000", "card_dummy", ...);
// the dynamic rows name "card_dummy". Never null.
extern const char* g_card_function_names[CARD_TABLE_ROWS];

// 1 for the fixed rows that the catalogue still holds as placeholders (the full catalogue replaces them).
extern uint8_t g_card_row_is_placeholder[CARD_FIXED_ROWS];

// Card release membership: three sets of 1024 bits (set k is 128 bytes; bit n is bit n % 32 of its
// little-endian word n / 32), built from the catalogue.
extern uint32_t card_coded[CARD_RELEASE_SETS][CARD_RELEASE_SET_BITS / 32];

// The behaviour every row has until the behaviour functions are bound: answers 0 to every event.
int card_behaviour_unbound(int player, int card, int event);

// Finds a behaviour function by its name; nullptr when the program has none of that name. The card
// behaviour library provides it; the table does not link against the behaviours itself.
typedef CardFunction (*CardBehaviourResolver)(const char* name);

// Points each row at the function its catalogue entry names, through resolver. Rows whose function the
// resolver does not know keep (or get back) card_behaviour_unbound. Answers how many rows stay unbound.
// Run it once at start-up, before the first duel; tests may set single rows' functions directly instead.
int BindCardTableBehaviours(CardBehaviourResolver resolver);

// Puts every row back as the catalogue builds it (names, rarities, dynamic rows free, functions unbound).
// For tests and for a restart of the start-up.
void ResetCardTableFromCatalogue();

// ---- the dynamic rows written ---------------------------------------------------------------------------------
// How many dynamic rows, from the first, may hold anything but the free row the table is built with (a copy, or
// one that was freed): every row past them is that free row, with the behaviour name "card_dummy". Rows are
// handed out from the first free one, and each one handed out is told here (note_dynamic_row_written). Never
// fewer than the rows a save block stores, which a load writes directly. What copies the dynamic rows whole (the
// computer opponent's snapshots) copies these alone.
extern int g_dynamic_rows_written;
// The row (an internal card id) is about to hold a copy: the count covers it.
void note_dynamic_row_written(int internal_card_id);
// The dynamic rows from `count` (counted from the first dynamic row) to the count written become the free row
// again, and the count becomes `count` (never fewer than the rows a save block stores). A count above the one
// written only raises it: the rows up to it are the caller's to fill.
void set_dynamic_rows_written(int count);

// ---- ids ------------------------------------------------------------------------------------------------------
// The card id of a row. Only the low 12 bits of the argument choose the row, so a card-pool entry with its
// flag bits may be passed as it is; -1 gives -1, and so does a row number past the table.
int CardIDFromType(int internal_card_id);

// The internal card id of the first row, from row 0, holding card_id. The search ends at the first free
// dynamic row (card id -1) and never passes the last row, so a copy in a dynamic row is never found before
// its fixed row. -1 for card_id -1, when row 0 is free, or when no searched row matches.
int CardTypeFromID(int card_id);

// 1 when card_id (0-1023) is a member of release set k (0-2), else 0. The two names are the same test.
int IsCardAvailable(int card_id, int k);
int is_card_available_in_expansion(int card_id, int k);

// ---- stored row form ------------------------------------------------------------------------------------------
void card_data_to_stored(const CardData* row, StoredCardRow* out);
// Copies the stored fields into row; the row's function is left as it is (the loader decides it).
void card_data_from_stored(const StoredCardRow* in, CardData* row);
