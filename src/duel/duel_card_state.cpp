/*
 * Owns the tables of cards in a duel and the basic moves between them: taking a slot, filling it
 * in, shuffling, and adding to or removing from library, graveyard and exile. A card in a slot is
 * a full instance, while a card in a zone list is just its row number in global_cards_data, so
 * whatever the instance gathered is lost when it moves to a zone. In both, -1 means empty. The
 * moves do not free the slot a card came from. Sounds and screen notices are skipped while
 * duel_in_simulation holds, since the computer's trials run through the same functions.
 */
#include "duel/duel_card_state.h"

#include <cstring>

#include "data/valdrenne_global_strings.h"
#include "duel/duel.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

// A slot is free exactly when its internal_card_id is -1; the other fields of a free slot mean
// nothing.
CardInstance global_card_instances[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS];
// One past the highest slot taken, not the number of cards: free slots may lie below it, so loops
// up to it must still test each slot.
int g_active_cards_count[DUEL_PLAYERS] = {0, 0};
// A zone list is packed from index 0 and ends at its first -1. Code that reads one stops there, so
// a gap would hide the cards behind it. Index 0 of a library is its top.
ZoneList global_library[DUEL_PLAYERS];
ZoneList global_graveyard_slots[DUEL_PLAYERS];
ZoneList global_exile[DUEL_PLAYERS];
int32_t global_ante_cards[DUEL_PLAYERS][DUEL_ANTE_ENTRIES];
int32_t g_initial_library[DUEL_PLAYERS][DUEL_DECK_LIST_PAIRS][2];
int g_graveyard_card_types[DUEL_PLAYERS] = {0, 0};
int g_duel_summary[DUEL_SUMMARY_ENTRIES];

// Three entries per colour, found at colour * 3: the colour itself, then its second and third
// choice. Row 2, for instance, accepts 2 first, then 1, then 5.
const uint8_t wizard_card_color_preference_table[18] = {
    0, 0, 0,  // none
    1, 4, 2,  // black
    2, 1, 5,  // blue
    3, 5, 4,  // green
    4, 3, 1,  // red
    5, 2, 5,  // white
};

namespace {

// The tables start as an empty duel: every slot free, every list empty.
struct CardStateInit {
    // Static storage starts as zeros, and 0 is a valid row number, so without this pass every slot
    // and list entry would look like a card of row 0. It runs during start-up, before main.
    CardStateInit()
    {
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            for (int c = 0; c < DUEL_INSTANCE_SLOTS; ++c) {
                global_card_instances[p][c].internal_card_id = -1;
                global_card_instances[p][c].base_internal_card_id = -1;
                global_card_instances[p][c].timestamp_index = -1;
            }
            for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i)
                global_library[p][i] = global_graveyard_slots[p][i] = global_exile[p][i] = -1;
            for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[p][i] = -1;
            for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
                g_initial_library[p][i][0] = -1;
                g_initial_library[p][i][1] = 0;
            }
        }
    }
} g_card_state_init;

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// Takes the first free entry, which keeps the list packed. A full list is left as it is.
void append_to_zone(ZoneList& list, int internal_card_id)
{
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) {
        if (list[i] == -1) {
            list[i] = internal_card_id;
            return;
        }
    }
}

// Closes the gap: removing index 1 from 7, 8, 9 leaves 7, 9. For the last index the move is zero
// bytes long and only the -1 is written.
void remove_zone_entry(ZoneList& list, int index)
{
    if (index < 0 || index >= DUEL_ZONE_ENTRIES) return;
    std::memmove(&list[index], &list[index + 1], sizeof(int32_t) * (DUEL_ZONE_ENTRIES - 1 - index));
    list[DUEL_ZONE_ENTRIES - 1] = -1;
}

}  // namespace

// Overwrites whatever the slot held, so the caller must have chosen a free one. An invalid slot or
// row changes nothing.
void initialize_card_instance(int player, int internal_card_id, int card)
{
    if (!duel_valid_card(player, card) || !valid_row(internal_card_id)) return;
    const CardData& row = global_cards_data[internal_card_id];
    CardInstance& instance = global_card_instances[player][card];
    std::memset(&instance, 0, sizeof(instance));
    // The zeros from memset would name player 0 and slot 0 in the link fields, so each link is set
    // to -1 or 255 to point at nothing.
    instance.attached_to_card = -1;
    instance.state = player == 1 ? STATE_OWNER_IS_PLAYER1 : 0;
    instance.source_player = 255;
    instance.toughness = row.toughness;
    instance.color = row.colors;
    instance.combat_link = 255;
    instance.abilities = ABILITY_MARK_ABILITIES;
    instance.power = row.power;
    instance.base_internal_card_id = internal_card_id;
    instance.source_card = -1;
    instance.attached_to_player = 255;
    instance.timestamp_index = -1;
    instance.internal_card_id = internal_card_id;
    for (CardTargetPair& pair : instance.targets) pair.player = pair.card = -1;
    if (row.flags & CARD_FLAG_MANA_SOURCE) {
        // The type is compared whole, not by bit: a mana source with a second type, such as an
        // artifact that is also a creature, keeps its row's colours.
        if (row.type == CARD_TYPE_ARTIFACT || row.type == CARD_TYPE_LAND) instance.color = CARD_COLOR_COLORLESS;
        switch (row.card_id) {
        case 15:
        // The masks hold one bit per colour, 1 << colour, so 0x3e sets bits 1 to 5, black to
        // white.
        case 403: instance.mana_color = 0x3e; break;
        case 300:
        case 626: instance.mana_color = 0x01; break;
        case 308:
        case 635: instance.mana_color = 0x10; break;
        case 313: instance.mana_color = 0x02; break;
        // Taken from the row, because instance.color may just have been made colourless.
        default: instance.mana_color = row.colors; break;
        }
    }
    // These two are given only the slot and have to find the card through the table, so they come
    // after the fields are filled.
    instance.attack_rating = calculate_attack_rating(player, card);
    TENTATIVE_set_timestamps(player, card);
}

// Takes the lowest free slot. With slots 0 to 4 in use except 2, the card goes to 2 and the count
// stays 5; with all five in use it goes to 5 and the count becomes 6. Bad arguments answer -1
// silently, while a full table is also reported as an error.
int allocate_card_instance(int player, int internal_card_id)
{
    if (player < 0 || player >= DUEL_PLAYERS || !valid_row(internal_card_id)) return -1;
    for (int card = 0; card < DUEL_USABLE_SLOTS; ++card) {
        if (global_card_instances[player][card].internal_card_id != -1) continue;
        initialize_card_instance(player, internal_card_id, card);
        if (g_active_cards_count[player] < card + 1) g_active_cards_count[player] = card + 1;
        return card;
    }
    duel_report_system_error("AddCard error: No more room in cd to add a card");
    return -1;
}

int has_free_card_slot(int player)
{
    if (player < 0 || player >= DUEL_PLAYERS) return 0;
    for (int card = 0; card < DUEL_USABLE_SLOTS; ++card)
        if (global_card_instances[player][card].internal_card_id == -1) return 1;
    return 0;
}

int add_card_to_hand(int player, int internal_card_id)
{
    if (internal_card_id == -1) return -1;
    return allocate_card_instance(player, internal_card_id);
}

int is_in_play(int player, int card)
{
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    // Of the three state bits, in play must be set and the other two clear: a phased-out card or
    // one still on the stack does not count.
    return instance.internal_card_id != -1 &&
           (instance.state & (STATE_PHASED_OUT | STATE_ON_STACK | STATE_IN_PLAY)) == STATE_IN_PLAY;
}

void shuffle_duel_library(int, int player)
{
    if (player < 0 || player >= DUEL_PLAYERS) return;
    if (!duel_in_simulation()) {
        duel_screen()->play_sound_effect(43);
        duel_screen()->notify_library_shuffled(player);
    }
    ZoneList& library = global_library[player];
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && library[n] != -1) ++n;
    for (int i = 0; i < n; ++i) {
        // The draw covers only entries i to n - 1, so positions already settled are not touched
        // again.
        const int j = i + internal_rand(n - i);
        // Swapping in a -1 would cut the library short at i.
        if (library[j] != -1) {
            const int32_t held = library[i];
            library[i] = library[j];
            library[j] = held;
        }
    }
    for (int i = n; i < DUEL_ZONE_ENTRIES; ++i) library[i] = -1;
}

void real_put_on_top_of_deck(int player, int internal_card_id)
{
    if (player < 0 || player >= DUEL_PLAYERS) return;
    ZoneList& library = global_library[player];
    // Everything moves one place down and the last entry is overwritten; that entry is -1 unless
    // the list is full.
    std::memmove(&library[1], &library[0], sizeof(int32_t) * (DUEL_ZONE_ENTRIES - 1));
    library[0] = internal_card_id;
}

void put_card_on_bottom_of_library(int player, int internal_card_id)
{
    if (player < 0 || player >= DUEL_PLAYERS) return;
    append_to_zone(global_library[player], internal_card_id);
}

void remove_card_from_deck(int player, int index)
{
    if (player < 0 || player >= DUEL_PLAYERS) return;
    remove_zone_entry(global_library[player], index);
}

void remove_card_from_graveyard(int player, int index)
{
    if (player < 0 || player >= DUEL_PLAYERS) return;
    remove_zone_entry(global_graveyard_slots[player], index);
}

// The card goes to its owner's graveyard, whichever side's slot it is in, and under its base row,
// so a card that had become something else arrives as what it was. The slot is not cleared here.
void move_card_to_graveyard(int player, int card)
{
    if (!duel_valid_card(player, card)) return;
    const CardInstance& instance = global_card_instances[player][card];
    const int owner = card_owner(instance);
    const int base = instance.base_internal_card_id;
    if (!valid_row(base)) return;
    // The bits only add up: remove_card_from_graveyard does not take them back. graveyard_has_type
    // reads the list itself instead.
    g_graveyard_card_types[owner] |= global_cards_data[base].type;
    append_to_zone(global_graveyard_slots[owner], base);
}

// Unlike move_card_to_graveyard this takes a row, not a slot, and the player given is the one
// whose exile list receives it.
void move_card_to_exile(int player, int internal_card_id)
{
    if (player < 0 || player >= DUEL_PLAYERS || !valid_row(internal_card_id)) return;
    if (!duel_in_simulation() && (global_cards_data[internal_card_id].type & CARD_TYPE_CREATURE))
        duel_screen()->play_sound_effect(23);
    append_to_zone(global_exile[player], internal_card_id);
}

// ---- counters ---------------------------------------------------------------------------------------------------

void add_special_counters(int player, int card, int n)
{
    if (!duel_valid_card(player, card)) return;
    CardInstance& instance = global_card_instances[player][card];
    const int low = instance.counters & 0xff;
    if (low == 255) return;
    int value = low + (n > 0 ? n : 0);
    // 255 would mean "takes no counters": a card counting up must not switch itself off.
    if (value > 254) value = 254;
    instance.counters = static_cast<int32_t>((static_cast<uint32_t>(instance.counters) & ~0xffu) |
                                             static_cast<uint32_t>(value));
    if (!duel_in_simulation()) duel_screen()->play_sound_effect(37);
}

void add_special_counter(int player, int card)
{
    add_special_counters(player, card, 1);
}

void remove_special_counters(int player, int card, int n)
{
    if (!duel_valid_card(player, card)) return;
    CardInstance& instance = global_card_instances[player][card];
    const int low = instance.counters & 0xff;
    // 255 is the mark for "takes no counters", not a count, so removing must not turn it into 254.
    if (low == 255) return;
    int value = low - (n > 0 ? n : 0);
    if (value < 0) value = 0;
    instance.counters = static_cast<int32_t>((static_cast<uint32_t>(instance.counters) & ~0xffu) |
                                             static_cast<uint32_t>(value));
}

void remove_special_counter(int player, int card)
{
    remove_special_counters(player, card, 1);
}

void set_special_counters(int player, int card, int n)
{
    if (!duel_valid_card(player, card)) return;
    CardInstance& instance = global_card_instances[player][card];
    // Here 255 is allowed, so this is the way to set the mark, and also to lift it, since adding
    // and removing both leave a marked card alone.
    const int value = n < 0 ? 0 : (n > 255 ? 255 : n);
    instance.counters = static_cast<int32_t>((static_cast<uint32_t>(instance.counters) & ~0xffu) |
                                             static_cast<uint32_t>(value));
}

// A card marked as taking no counters answers 255, so callers that do sums with the result must
// test for it.
int C_get_special_counters(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    return global_card_instances[player][card].counters & 0xff;
}

// ---- look-ups ---------------------------------------------------------------------------------------------------

int find_internal_card_id_by_csv_id(int card_id)
{
    if (card_id == -1) return -1;
    for (int row = 0; row < CARD_TABLE_ROWS; ++row)
        if (global_cards_data[row].card_id == card_id) return row;
    return -1;
}

// Player -1 asks about both graveyards. Other values outside the table answer 0.
int graveyard_has_type(int player, int type_mask)
{
    const int first = player == -1 ? 0 : player;
    const int last = player == -1 ? 1 : player;
    if (first < 0 || last >= DUEL_PLAYERS) return 0;
    for (int p = first; p <= last; ++p)
        for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[p][i] != -1; ++i) {
            const int row = global_graveyard_slots[p][i];
            if (valid_row(row) && (global_cards_data[row].type & type_mask)) return 1;
        }
    return 0;
}

// Tests the row a card has now, not its base row, so a permanent that has become a creature counts
// as one.
int has_permanent_of_type(int player, int type_mask)
{
    if (player < 0 || player >= DUEL_PLAYERS) return 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) &&
            (global_cards_data[global_card_instances[player][c].internal_card_id].type & type_mask))
            return 1;
    return 0;
}

// The lowest colour bit wins: 0x14 has bits 2 and 4 and answers 2. Bit 0 is not looked at, so a
// colourless mask answers 0.
int single_color_test_bit_to_color_t(int color_bits)
{
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (color_bits & (1 << c)) return c;
    return 0;
}

// Strength says how far down the preference row to go: below 2 only the wizard's own colour, 2 and
// 3 add the next choices, above 3 takes anything. Card bits 4 and wizard bits 2 give colours 2 and
// 1; row 1 is 1, 4, 2, so the card fits from strength 3 on. A mask of exactly 1 on either side
// always fits.
int is_card_color_compatible_with_mask(int card_color_bits, int wizard_color_bits, int strength)
{
    if (card_color_bits == 1 || wizard_color_bits == 1) return 1;
    const int c = single_color_test_bit_to_color_t(card_color_bits);
    const int w = single_color_test_bit_to_color_t(wizard_color_bits);
    const uint8_t* preference = &wizard_card_color_preference_table[w * 3];
    if (c == preference[0]) return 1;
    if (strength >= 2 && c == preference[1]) return 1;
    if (strength >= 3 && c == preference[2]) return 1;
    return strength > 3 ? 1 : 0;
}

const char* get_hunting_subtype_name(int n)
{
    if (n < 0 || n >= UI_SUBTYPE_NAME_MAX) return "";
    return g_ui_hunting_subtype_names[n];
}

// From "|#1Draw|#2Discard", choice 1 gives "Draw" and choice 2 gives "Discard". When no marker has
// the number, the destination keeps its old text, so callers should set it beforehand. It must
// have room for the choice and its closing zero, as no size is passed.
void extract_numbered_text_choice(char* destination, const char* text, int n)
{
    if (destination == nullptr || text == nullptr) return;
    for (const char* marker = std::strstr(text, "|#"); marker != nullptr; marker = std::strstr(marker + 2, "|#")) {
        const char* hash = marker + 1;
        int number = 0;
        // All digits are read, so that "|#12" is not taken for choice 1.
        for (const char* digit = hash + 1; *digit >= '0' && *digit <= '9'; ++digit)
            number = number * 10 + (*digit - '0');
        if (number != n) continue;
        // The copy starts right after a one-digit number, as the texts of the game are written.
        const char* start = hash[1] != '\0' ? hash + 2 : hash + 1;
        const char* end = std::strstr(start, "|#");
        const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        // memmove, because the destination may overlap the text being read.
        std::memmove(destination, start, length);
        destination[length] = '\0';
        return;
    }
}

int select_target(int, int, int, int, int* out)
{
    if (out != nullptr) out[0] = out[1] = -1;
    return 0;
}

// abort_duel_run must not come back: returning from a noreturn function is undefined behaviour.
[[noreturn]] void exit_duel_thread(int result)
{
    abort_duel_run(result);
}

void send_library_contents(int) {}

void receive_library_contents(int) {}

// With a null out it only counts. Ante entries may have gaps, which are squeezed out: 12, -1, 40
// fills out with 12, 40 and answers 2. The array passed needs room for DUEL_ANTE_ENTRIES values.
int duel_stakes(int player, int* out)
{
    if (player != 0 && player != 1) return 0;
    int n = 0;
    for (int32_t card : global_ante_cards[player])
        if (card != -1) {
            if (out != nullptr) out[n] = card;
            ++n;
        }
    return n;
}
