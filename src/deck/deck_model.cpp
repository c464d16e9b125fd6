/*
 * Keeps the card pool and the deck being edited in step. The pool holds one row per copy of a
 * card, with the place it currently sits in and a bit mask of the decks that use it. The edited
 * deck folds those copies into one entry per card id with a count, and the packs sort the entries
 * further by colour and type. Switching decks rebuilds the entries from the rows' deck bits, then
 * the packs, and only then updates the windows. Code that moves a card has to change row and entry
 * together and call count_packs afterwards, because the packs are derived data.
 */
#include "deck/deck_model.h"

#include <cstring>

#include "data/card_db.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "deck/library_lists.h"
#include "win32/cheat_options.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/sdl.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"

PoolRow global_deck[DECK_POOL_ROWS];
int32_t global_deck_num_entries = 0;
int32_t global_current_deck = 0;
uint8_t global_deck_was_edited = 0;
// Inserting and removing keep two rules: a card id has at most one entry, and total is the sum of
// the entry counts.
EditedDeck global_edited_deck;
DeckPack global_packs[DECK_COLOUR_GROUPS][DECK_TYPE_GROUPS];
// Holds saved pack counts only; the packed entries are never copied here.
DeckPack global_packs_copy[DECK_COLOUR_GROUPS][DECK_TYPE_GROUPS];
ExcessCardEntry global_excessive_cards[DECK_EXCESS_ENTRIES];

int global_smallcard_normal_width = 0, global_smallcard_normal_height = 0;
int global_smallcard_smaller_width = 0, global_smallcard_smaller_height = 0;
int global_smallcard_smallest_width = 0, global_smallcard_smallest_height = 0;
// The size in use, which set_smallcard_dimensions picks from the three pairs above.
int global_smallcard_width = 0, global_smallcard_height = 0;
int global_smallcard_piclist_width = 0, global_smallcard_piclist_height = 0;

namespace {

// The basic lands' names, in colour-group order (white, blue, black, red, green).
constexpr const char* kBasicLandNames[5] = {"Meadow", "Isle", "Fen", "Crag", "Grove"};

// The single gate to the card table: an id out of range gives null, so callers test the pointer
// instead of the id.
const RawCardRecord* record_of(int card_id)
{
    return deck_card_known(card_id) ? &global_raw_cards_storage[card_id] : nullptr;
}

// Linear search by card id. The index is written only on a hit, and the pointer goes stale once
// remove_cards_from_deck shifts the entries.
EditedDeckEntry* find_entry(EditedDeck* deck, int card_id, int* index)
{
    for (int i = 0; i < deck->entry_count; ++i)
        if (deck->entries[i].card_id == card_id) {
            if (index != nullptr) *index = i;
            return &deck->entries[i];
        }
    return nullptr;
}

void clear_bucket(DeckBucket* bucket)
{
    std::memset(bucket, 0, sizeof *bucket);
}

// The selection test of the group move.
bool row_selected(const PoolRow& row, int bits)
{
    return (deck_row_colour_bits(row) & bits) != 0;
}

}  // namespace

int deck_card_known(int card_id)
{
    return card_id >= 0 && card_id < global_available_slots && card_id < CARD_DB_MAX_RECORDS ? 1 : 0;
}

// Never returns null: an unknown card or one without a name gives an empty string, so the result
// can go straight to strcmp.
const char* deck_card_name(int card_id)
{
    const RawCardRecord* record = record_of(card_id);
    return record != nullptr && record->name != nullptr ? record->name : "";
}

// Returns 0 to 4 for white, blue, black, red and green, and 5 for everything else, unknown ids
// included. This order differs from that of the colour bits in deck_row_colour_bits, so the two
// numberings must not be mixed.
int deck_colour_group(int card_id)
{
    const RawCardRecord* record = record_of(card_id);
    if (record == nullptr) return 5;
    // Lands are grouped by exact name, not by frame colour: "Fen" gives 2, while a land outside
    // the name table gives 5.
    if (record->kind_code == CARD_KIND_LAND) {
        for (int group = 0; group < 5; ++group)
            if (std::strcmp(deck_card_name(card_id), kBasicLandNames[group]) == 0) return group;
        return 5;
    }
    switch (record->frame_color) {
    case CARD_COLOUR_WHITE:
        return 0;
    case CARD_COLOUR_BLUE:
        return 1;
    case CARD_COLOUR_BLACK:
        return 2;
    case CARD_COLOUR_RED:
        return 3;
    case CARD_COLOUR_GREEN:
        return 4;
    default:
        return 5;
    }
}

// Returns the second index into the packs, or -1 for an unknown card and for kinds without a group
// of their own, such as artifacts. Callers must test for -1 before indexing.
int deck_type_group(int card_id)
{
    const RawCardRecord* record = record_of(card_id);
    if (record == nullptr) return -1;
    switch (record->kind_code) {
    case CARD_KIND_LAND:
        return 0;
    case CARD_KIND_CREATURE:
        return 1;
    case CARD_KIND_ENCHANTMENT:
        return 2;
    case CARD_KIND_SORCERY:
        return 3;
    case CARD_KIND_INTERRUPT:
        return 4;
    case CARD_KIND_INSTANT:
        return 5;
    default:
        return -1;
    }
}

// Rebuilds the packs from scratch out of the edited deck, so it can be called after any change.
// Instants of colour group 5 also land in the last pack, next to the artifacts.
void count_packs()
{
    clear_packs();
    for (int i = 0; i < global_edited_deck.entry_count; ++i) {
        const EditedDeckEntry& entry = global_edited_deck.entries[i];
        const int type = deck_type_group(entry.card_id);
        // Artifacts and every card of no type group share the last pack, whatever their colour.
        DeckPack& pack = type < 0 ? global_packs[5][5] : global_packs[deck_colour_group(entry.card_id)][type];
        if (pack.count >= DECK_ENTRIES_MAX) continue;
        // The card id sits in the low 16 bits and the number of copies above it: 4 copies of card
        // 300 give 300 + 4 * 65536 = 262444.
        pack.entries[pack.count++] = entry.card_id | (entry.count << 16);
    }
}

void clear_packs()
{
    for (auto& row : global_packs)
        for (DeckPack& pack : row) pack.count = 0;
}

void clear_packs_copy()
{
    for (auto& row : global_packs_copy)
        for (DeckPack& pack : row) pack.count = 0;
}

// Saves the counts alone. A later restore_global_packs therefore gives back the old packs only if
// their entries were not rewritten in between, as count_packs does.
void copy_global_packs()
{
    for (int c = 0; c < DECK_COLOUR_GROUPS; ++c)
        for (int t = 0; t < DECK_TYPE_GROUPS; ++t) global_packs_copy[c][t].count = global_packs[c][t].count;
}

void restore_global_packs()
{
    for (int c = 0; c < DECK_COLOUR_GROUPS; ++c)
        for (int t = 0; t < DECK_TYPE_GROUPS; ++t) global_packs[c][t].count = global_packs_copy[c][t].count;
}

// Returns 1 when the copies were added and 0 when nothing changed. A full table refuses only a new
// card id; more copies of a card already listed still go in.
int insert_cards_into_deck(int card_id, int n, EditedDeck* deck)
{
    if (deck == nullptr || n < 1 || !deck_card_known(card_id)) return 0;
    if (EditedDeckEntry* entry = find_entry(deck, card_id, nullptr)) {
        entry->count += n;
        deck->total += n;
        return 1;
    }
    if (deck->entry_count >= DECK_ENTRIES_MAX) return 0;
    deck->entries[deck->entry_count++] = EditedDeckEntry{card_id, n, deck_card_name(card_id)};
    deck->total += n;
    return 1;
}

// Works on the global edited deck only and leaves the pool rows to the caller. A card that is not
// listed, or n below 1, changes nothing.
void remove_cards_from_deck(int card_id, int n)
{
    EditedDeck& deck = global_edited_deck;
    int index = 0;
    EditedDeckEntry* entry = find_entry(&deck, card_id, &index);
    if (entry == nullptr || n < 1) return;
    if (n < entry->count) {
        entry->count -= n;
        deck.total -= n;
        return;
    }
    // All copies go, so the total drops by what the entry held, not by n: removing 5 from an entry
    // of 3 takes off 3. Closing the gap keeps the order of the other entries.
    deck.total -= entry->count;
    std::memmove(&deck.entries[index], &deck.entries[index + 1],
                 sizeof(EditedDeckEntry) * static_cast<size_t>(deck.entry_count - index - 1));
    --deck.entry_count;
}

// Appends without merging duplicates and without touching the deck's total; value is stored in the
// entry's count field. Group 2, for example, goes to trade[3]. Returns 0 for a bad group or a full
// bucket.
int append_trade_bucket_entry(int group, int card_id, int value, EditedDeck* deck)
{
    if (deck == nullptr || group < 0 || group > 6) return 0;
    // Group 6 is the first bucket; groups 0..5 follow it.
    TradeBucket& bucket = deck->trade[group == 6 ? 0 : group + 1];
    if (bucket.count >= DECK_BUCKET_ENTRIES) return 0;
    bucket.entries[bucket.count++] = EditedDeckEntry{card_id, value, deck_card_name(card_id)};
    return 1;
}

// The main entries are only cut off by their count, while the sideboard and trade buckets are
// zeroed whole.
void clear_edited_deck(EditedDeck* deck)
{
    deck->total = 0;
    deck->entry_count = 0;
    for (SideboardBucket& bucket : deck->sideboard) clear_bucket(&bucket);
    for (TradeBucket& bucket : deck->trade) clear_bucket(&bucket);
}

int deck_row_colour_bits(const PoolRow& row)
{
    int bits = 0;
    if (const RawCardRecord* record = record_of(row.card_id)) {
        switch (record->frame_color) {
        case CARD_COLOUR_BLACK:
            bits |= DECK_BIT_BLACK;
            break;
        case CARD_COLOUR_BLUE:
            bits |= DECK_BIT_BLUE;
            break;
        case CARD_COLOUR_GREEN:
            bits |= DECK_BIT_GREEN;
            break;
        case CARD_COLOUR_RED:
            bits |= DECK_BIT_RED;
            break;
        case CARD_COLOUR_WHITE:
            bits |= DECK_BIT_WHITE;
            break;
        default:
            break;
        }
        if (record->kind_code == CARD_KIND_ARTIFACT) bits |= DECK_BIT_ARTIFACT;
    }
    // The basic lands are the internal card ids 0 to 4, black, blue, green, red, white.
    if (row.internal_card_id >= 0 && row.internal_card_id <= 4) bits |= 1 << row.internal_card_id;
    return bits;
}

// Direction 1 moves matching rows from the library into the deck, any other value moves them back.
// A row matches if it shares at least one bit with the mask, so a colourless row that is no
// artifact or basic land is never moved. The packs are not rebuilt here.
void move_colors_fromto_global_deck(int direction, int colour_bits)
{
    for (int i = 0; i < global_deck_num_entries; ++i) {
        PoolRow& row = global_deck[i];
        if (!row_selected(row, colour_bits)) continue;
        if (direction == 1) {
            if (row.place != POOL_PLACE_LIBRARY) continue;
            // A card the full entries table cannot take stays in the library with its row.
            if (!insert_cards_into_deck(row.card_id, 1, &global_edited_deck)) continue;
            row.place = POOL_PLACE_DECK;
            row.deck_bits |= current_deck_bit();
        } else {
            if (row.place != POOL_PLACE_DECK) continue;
            row.place = POOL_PLACE_LIBRARY;
            row.deck_bits &= ~current_deck_bit();
            remove_cards_from_deck(row.card_id, 1);
        }
    }
}

int check_colors_inout_edited_deck(int in_deck)
{
    const int32_t place = in_deck != 0 ? POOL_PLACE_DECK : POOL_PLACE_LIBRARY;
    int bits = 0;
    for (int i = 0; i < global_deck_num_entries; ++i)
        if (global_deck[i].place == place) bits |= deck_row_colour_bits(global_deck[i]);
    return bits;
}

// Goes by the deck bit, not by the row's place.
int count_card_amount_outside_edited_deck(int card_id)
{
    int count = 0;
    for (int i = 0; i < global_deck_num_entries; ++i)
        if (global_deck[i].card_id == card_id && (global_deck[i].deck_bits & current_deck_bit()) == 0) ++count;
    return count;
}

// Only the main entries are reset; the sideboard and trade buckets keep their contents. An index
// out of range leaves the current deck as it was.
void switch_edited_deck_model(int deck)
{
    if (deck < 0 || deck >= DECK_DECKS) return;
    global_current_deck = deck;
    global_edited_deck.total = 0;
    global_edited_deck.entry_count = 0;
    for (int i = 0; i < global_deck_num_entries; ++i) {
        PoolRow& row = global_deck[i];
        // A row the full entries table refuses is shown in the library, but its deck bit stays
        // set.
        if ((row.deck_bits & current_deck_bit()) != 0 && insert_cards_into_deck(row.card_id, 1, &global_edited_deck)) {
            row.place = POOL_PLACE_DECK;
        } else {
            row.place = POOL_PLACE_LIBRARY;
        }
    }
    count_packs();
}

void switch_edited_deck(int deck)
{
    switch_edited_deck_model(deck);
    SendMessageA(global_decksurface_hwnd, 1025, 0, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
}

void set_smallcard_dimensions()
{
    // Consolidated, a card counts once however many copies there are. A deck of 80 cards with 30
    // different ones then gives 30 and the normal size; otherwise it gives 80 and the smaller one.
    const int n = global_cfg_consolidate != 0 ? global_edited_deck.entry_count : global_edited_deck.total;
    if (n <= 74) {
        global_smallcard_width = global_smallcard_normal_width;
        global_smallcard_height = global_smallcard_normal_height;
    } else if (n <= 131) {
        global_smallcard_width = global_smallcard_smaller_width;
        global_smallcard_height = global_smallcard_smaller_height;
    } else {
        global_smallcard_width = global_smallcard_smallest_width;
        global_smallcard_height = global_smallcard_smallest_height;
    }
}

void refresh_numofcards_text()
{
    HWND button = ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_STATS_BUTTON_ID);
    if (button == nullptr) return;
    char caption[DECK_TEXT_LINE_BYTES];
    deckdll_format_line_number("menus", "STATS", global_edited_deck.total, caption, sizeof caption);
    SetWindowTextA(button, caption);
    InvalidateRect(button, nullptr, TRUE);
}

// The picker answers with an internal card id, negative for a cancel. The limits of pool and deck
// are checked before anything is changed, so that the new row and its deck entry are both made or
// neither is.
void add_debug_card_to_deck(HWND owner, WPARAM, LPARAM)
{
    if (deckdll_debug_card_picker == nullptr || deckdll_card_sort_key == nullptr) return;
    if (!valdrenne_cheat_enabled("EnableDebugMenu")) return;
    if (global_deck_num_entries >= DECK_POOL_HOST_ENTRIES) {
        ValdrenneMessageBoxA(owner, "Your collection is full.", "Add card", MB_ICONINFORMATION);
        return;
    }
    const int answer = deckdll_debug_card_picker(owner);
    if (answer < 0) return;
    const int card_id = answer <= 4095 && deckdll_host.CardIDFromType != nullptr ? deckdll_host.CardIDFromType(answer)
                                                                                  : -1;
    if (!deck_card_known(card_id)) {
        ValdrenneMessageBoxA(owner, "That card cannot be added to the adventure deck.", "Add card", MB_ICONWARNING);
        return;
    }
    if (global_edited_deck.entry_count >= DECK_ENTRIES_MAX && find_entry(&global_edited_deck, card_id, nullptr) == nullptr) {
        ValdrenneMessageBoxA(owner, "The deck has too many different cards.", "Add card", MB_ICONINFORMATION);
        return;
    }
    // The pool is sorted by descending key: the new row goes before the first row of a smaller key, so after
    // the rows of an equal key.
    const int key = deckdll_card_sort_key(answer);
    int at = 0;
    while (at < global_deck_num_entries && deckdll_card_sort_key(global_deck[at].internal_card_id) >= key) ++at;
    // Shifts the tail up by one row, which needs a free row at the end; the check against
    // DECK_POOL_HOST_ENTRIES came first for that reason. With keys 9, 7, 7, 4 and a new key of 7,
    // the row goes to index 3.
    std::memmove(&global_deck[at + 1], &global_deck[at],
                 sizeof(PoolRow) * static_cast<size_t>(global_deck_num_entries - at));
    global_deck[at] = PoolRow{card_id, answer, POOL_PLACE_DECK, current_deck_bit()};
    ++global_deck_num_entries;
    insert_cards_into_deck(card_id, 1, &global_edited_deck);
    global_deck_was_edited = 1;
    // The packs are rebuilt before the windows are told to refresh, so that they find the new card
    // in them.
    count_packs();
    SendMessageA(global_decksurface_hwnd, 1025, 0, 0);
    refill_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
    refresh_numofcards_text();
    if (global_horzlist_hwnd != nullptr) ValdrenneSetFocus(global_horzlist_hwnd);
}

void play_music()
{
    if (deckdll_host_launched()) return;
    // The braces zero the fields that are not set below.
    SoundParams params{};
    params.volume = 400;
    params.frequency = 22050;
    params.flags = 1;
    set_sound_loop(1, 1);
    sound_play(1, &params);
}
