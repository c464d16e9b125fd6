#include "adventure/new_game.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "adventure/pool_gains.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "deck/deck_windows.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_support.h"
#include "win32/file_io.h"
#include "win32/rng.h"

int32_t g_hint_card_pairs[HINT_CAPACITY][2];
int64_t g_hint_text_offsets[HINT_CAPACITY];
int32_t g_hint_difficulty_masks[HINT_CAPACITY];
int32_t g_hint_count = 0;
int32_t g_opponent_deck_color_filter_by_color[12];
int32_t g_duel_special_rules_by_color[7];
int32_t g_last_matching_deck_card_index = -1;

namespace {

// A pick loop that needs more than this many draws can never be satisfied by the card table.
constexpr int kPickBound = 200000;

bool pick_loop_gave_up(const char* step)
{
    std::fprintf(stderr, "valdrenne: the starter deck gave up: %s found no fitting card in %d picks\n", step, kPickBound);
    return false;
}

void cut_line_end(char* line)
{
    line[std::strcspn(line, "\r\n")] = '\0';
}

const CardData& row_of(int id)
{
    static const CardData empty{};
    return id >= 0 && id < CARD_TABLE_ROWS ? global_cards_data[id] : empty;
}

bool compatible(int id, int mask)
{
    return IsCardColorCompatibleWithMask(row_of(id).colors, mask, 1) != 0;
}

bool walks_fen_or_isle(int id)
{
    return (row_of(id).abilities & 0x03) != 0;
}

bool barred_flags(int id)
{
    return (row_of(id).flags & 0x900) != 0;
}

int real_card_count()
{
    return g_card_count - 57 > 0 ? g_card_count - 57 : 1;
}

// The enchantments and artifacts are dealt without any copy test, and the creatures' test gives way after 1000
// attempts, so a small colour could deal a fourth copy that the deck builder sets aside on the player's first
// visit: he would lose a card he was dealt. A pick is refused while the pool already holds every copy the deck
// builder keeps of it; the sixth world magic is never owned at the deal, and the pool only grows towards the deck
// the builder will count, so its allowance now is never above the one it applies then.
bool deck_builder_keeps_another(int id)
{
    if (id < 5) return true;
    int total = 0, copies = 0;
    for (int32_t entry : deck) {
        if (entry == -1) continue;
        ++total;
        copies += (entry & 0xFFF) == id;
    }
    return copies < deck_copy_allowance(total, 0);
}

}  // namespace

// ---- the two card files -----------------------------------------------------------------------------------------------

int LoadTownHintMetadata()
{
    for (int i = 0; i < HINT_CAPACITY; ++i) {
        g_hint_card_pairs[i][0] = g_hint_card_pairs[i][1] = -1;
        g_hint_text_offsets[i] = -1;
        g_hint_difficulty_masks[i] = 0;
    }
    g_hint_count = 0;
    FILE* file = valdrenne_fopen("hints.txt", "rt");
    if (file == nullptr) return 0;
    char line[256];
    int count = 0;
    while (count < HINT_CAPACITY && valdrenne_fgets(line, sizeof line, file) != nullptr) {
        cut_line_end(line);
        if (line[0] != '.') continue;
        int first = -1, second = -1;
        char letters[8] = "";
        if (std::sscanf(line + 1, "%d %d %7s", &first, &second, letters) < 2) continue;
        int mask = 0;
        for (const char* p = letters; *p != '\0'; ++p)
            if (*p >= 'A' && *p <= 'D') mask |= 1 << (*p - 'A');
        long position = std::ftell(file);
        for (;;) {
            const long here = std::ftell(file);
            if (valdrenne_fgets(line, sizeof line, file) == nullptr) {
                position = here;
                break;
            }
            cut_line_end(line);
            if (line[0] != '\0') {
                position = here;
                break;
            }
        }
        std::fseek(file, position, SEEK_SET);
        g_hint_card_pairs[count][0] = first;
        g_hint_card_pairs[count][1] = second;
        g_hint_text_offsets[count] = position;
        g_hint_difficulty_masks[count] = mask;
        ++count;
    }
    valdrenne_fclose(file);
    g_hint_count = count;
    return count;
}

int LoadCardRaritiesAndCsvOffsets()
{
    g_master_csv_offsets.fill(-1);
    // A file that is gone or cut leaves the rows it does not reach with the card table's own rarities and their
    // texts searched from the start of the text file; a record past the rarities the file knows, or an offset
    // before the file's start, ends the reading there rather than pricing a card at a rarity no shop has.
    // Either is said once a run: the session reloads the file at every game.
    static bool reported = false;
    const auto report = [](const char* text) {
        if (!reported) std::fprintf(stderr, "valdrenne: %s; the cards it does not reach keep the card table's rarities\n", text);
        reported = true;
    };
    FILE* file = valdrenne_fopen("concise.csv", "rt");
    if (file == nullptr) {
        report("concise.csv is missing from the data folder");
        return 0;
    }
    const int rows = std::min(g_card_count, static_cast<int>(CARD_FIXED_ROWS));
    int read = 0;
    for (int row = 0; row < rows; ++row) {
        int unused = 0, rarity = 0;
        long offset = -1;
        if (std::fscanf(file, "%d %d %ld", &unused, &rarity, &offset) != 3) break;
        if (rarity < 1 || rarity > 3 || offset < -1 || offset > INT32_MAX) break;
        global_cards_data[row].rarity = static_cast<uint8_t>(rarity);
        const int id = global_cards_data[row].card_id;
        if (id >= 0 && id < MASTER_CSV_OFFSET_COUNT) g_master_csv_offsets[static_cast<size_t>(id)] = static_cast<int32_t>(offset);
        ++read;
    }
    valdrenne_fclose(file);
    if (read < rows) {
        char text[96];
        std::snprintf(text, sizeof text, "concise.csv is damaged: it gives %d of the card table's %d rows", read, rows);
        report(text);
    }
    return read;
}

// ---- picks and allowances ---------------------------------------------------------------------------------------------

int IsCardInStarterGroups(int internal_card_id)
{
    return (row_of(internal_card_id).set_bits & 0xC1) != 0 ? 1 : 0;
}

int PickRandomCardMatchingTypeAndColor(int type_mask, int colour_mask)
{
    int id = 0;
    for (int draw = 0; draw < 999; ++draw) {
        id = internal_rand(real_card_count());
        const CardData& row = global_cards_data[id];
        if ((type_mask == 0 || (row.type & type_mask) != 0) && (colour_mask == 1 || (row.colors & colour_mask) != 0)) return id;
    }
    return id;
}

int PickRandomColorBitExcludingMask(int mask)
{
    if ((mask & 0x3E) == 0x3E) return 0;
    for (;;) {
        const int colour = internal_rand(5) + 1;
        if ((mask & (1 << colour)) == 0) return 1 << colour;
    }
}

int GetRemainingAllowedCardCopies(int internal_card_id)
{
    if (internal_card_id >= 0 && internal_card_id < 5) return 99;
    int active = 0, copies = 0;
    int histogram[7] = {};
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
        const int32_t entry = deck[i];
        if (entry == -1 || (entry & CARD_POOL_OUTSIDE_DECK) != 0) continue;
        ++active;
        const int colour = single_color_test_bit_to_color_t(row_of(entry & 0xFFF).colors);
        if (colour >= 0 && colour <= 6) ++histogram[colour];
        if ((entry & 0xFFF) == internal_card_id) {
            ++copies;
            g_last_matching_deck_card_index = i;
        }
    }
    int most = -1;
    for (int c = 1; c <= 6; ++c)
        if (histogram[c] > most) most = histogram[c];
    const int threshold = 2 * most / 3;
    int colours = 0;
    for (int c = 1; c <= 6; ++c)
        if (histogram[c] >= threshold) colours |= 1 << c;
    g_deck_color_bitmap = colours;
    int allowance = active >= 60 ? 3 : active >= 40 ? 2 : 1;
    if ((g_world_magic_bitmap & (1 << 5)) != 0) ++allowance;
    int limit;
    if ((row_of(internal_card_id).flags & 0x100) != 0)
        limit = g_valdrenne_difficulty <= allowance ? 1 : 0;
    else
        limit = IsCardInStarterGroups(internal_card_id) ? allowance : allowance >> 1;
    return limit - copies;
}

int FindWorldMagicCardIndex(int n)
{
    if (n < 0 || n >= WORLD_MAGIC_COUNT) return -1;
    for (int row = 0; row < CARD_TABLE_ROWS; ++row)
        if (global_cards_data[row].card_id == Scards[n].card_id) return row;
    return -1;
}

int MapWizardColorToDisplayIndex(int colour)
{
    static const int kSlots[6] = {4, 2, 3, 1, 0, 5};
    return colour >= 1 && colour <= 6 ? kSlots[colour - 1] : -1;
}

void RebuildDeckEntriesByCardGroup()
{
    int32_t copy[CARD_POOL_ENTRIES];
    std::memcpy(copy, deck, sizeof copy);
    for (int32_t& entry : deck) entry = -1;
    // The pool's own insertion, not a gain: it puts back the entries it took out, so it always finds room. The inserts
    // journal rare cards past the count: the entries there are kept too, so that the re-sort of a loaded
    // game leaves its journal exactly as it was saved.
    const int32_t journal = g_journal_entry_count;
    std::vector<JournalEntry> beyond(g_journal_entries + std::clamp(journal, 0, JOURNAL_CAPACITY), g_journal_entries + JOURNAL_CAPACITY);
    for (int32_t entry : copy) {
        if (entry == -1) continue;
        const int at = AddCardToDeckSorted(entry & 0xFFF);
        if (at >= 0) deck[at] |= entry & ~0xFFF;
    }
    g_journal_entry_count = journal;
    std::copy(beyond.begin(), beyond.end(), g_journal_entries + std::clamp(journal, 0, JOURNAL_CAPACITY));
}

// ---- the starter deck -------------------------------------------------------------------------------------------------

int AddRandomStarterDeckCards(int mask, int lands, int other_spells, int creatures, int add_rare, int mix_artifacts)
{
    const int difficulty = g_valdrenne_difficulty;
    int picks = 0;
    for (int added = 0; added < lands;) {
        if (++picks > kPickBound) return pick_loop_gave_up("the basic lands");
        const int id = PickRandomCardMatchingTypeAndColor(CARD_TYPE_LAND, mask);
        if (compatible(id, mask) && id < 5 && IsCardInStarterGroups(id)) {
            GiveCardToPool(POOL_GAIN_STARTER_DECK, id);
            ++added;
        }
    }
    picks = 0;
    for (int j = 0; j < other_spells;) {
        if (++picks > kPickBound) return pick_loop_gave_up("the enchantments and artifacts");
        int id, test_mask;
        if (mix_artifacts && (valdrenne_rand() & 1) != 0) {
            id = PickRandomCardMatchingTypeAndColor(CARD_TYPE_ARTIFACT, 1);
            test_mask = 1;
        } else {
            id = PickRandomCardMatchingTypeAndColor(CARD_TYPE_ENCHANTMENT, mask);
            test_mask = mask;
        }
        if (difficulty == 0 && walks_fen_or_isle(id)) continue;
        if (barred_flags(id) || !compatible(id, test_mask)) continue;
        if (GetCardRarity(id) > 2 - (j % 2) || !IsCardInStarterGroups(id)) continue;
        if (!deck_builder_keeps_another(id)) continue;
        GiveCardToPool(POOL_GAIN_STARTER_DECK, id);
        ++j;
    }
    // Deals creatures, counting k from `from` until `until` have been added; false when the table cannot fill them.
    int last_creature = -1;
    const auto deal_creatures = [&](int from, int until) {
        int draws = 0;
        for (int k = from, t = 0; k < until;) {
            if (++draws > kPickBound) return pick_loop_gave_up("the creatures");
            const int id = PickRandomCardMatchingTypeAndColor(CARD_TYPE_CREATURE, mask);
            last_creature = id;
            if (walks_fen_or_isle(id) || barred_flags(id)) continue;
            const bool copy_ok = (t > 999 || GetRemainingAllowedCardCopies(id) > 0) && deck_builder_keeps_another(id);
            if (compatible(id, mask) && GetCardRarity(id) <= 2 - (k % 2) && copy_ok && IsCardInStarterGroups(id)) {
                GiveCardToPool(POOL_GAIN_STARTER_DECK, id);
                ++k;
            }
            ++t;
        }
        return true;
    };
    if (!deal_creatures(0, creatures)) return 0;
    if (add_rare) {
        picks = 0;
        for (;;) {
            if (++picks > kPickBound) return pick_loop_gave_up("the rare card");
            int id = 0;
            for (int draw = 0; draw < 999; ++draw) {
                id = internal_rand(real_card_count());
                if ((global_cards_data[id].type & (CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_SORCERY)) != 0) break;
            }
            if (!compatible(id, mask) || GetCardRarity(id) < 3) continue;
            if (id >= 5 && GetRemainingAllowedCardCopies(id) <= 0) continue;
            if ((difficulty == 0 && walks_fen_or_isle(id)) || barred_flags(id) || !IsCardInStarterGroups(id)) continue;
            GiveCardToPool(POOL_GAIN_STARTER_DECK, id);
            break;
        }
    } else if (last_creature >= 0 && deck_builder_keeps_another(last_creature)) {
        GiveCardToPool(POOL_GAIN_STARTER_DECK, last_creature);
    } else if (last_creature >= 0) {
        // The copy it would have been is one the deck builder sets aside: another creature takes its place.
        if (!deal_creatures(creatures, creatures + 1)) return 0;
    }
    return 1;
}

int InitializeNewGameState()
{
    if (g_duel_ai_mode_state != 0) return 1;
    for (int32_t& entry : deck) entry = -1;
    if (g_skip_new_game_state_initialization != 0) return 1;
    for (int i = 0; i < 7; ++i) g_opponent_deck_color_filter_by_color[i] = 0;
    for (int32_t& v : g_duel_special_rules_by_color) v = -1;
    const int colour = g_selected_wizard_color;
    if (colour >= 1 && colour <= 5) {
        g_world_magic_bitmap |= 1 << (2 * colour);
        Scards[2 * colour].town = 0;
    }
    const int mask = 1 << (colour & 31);
    bool dealt = true;
    switch (g_valdrenne_difficulty) {
    case 0: dealt = AddRandomStarterDeckCards(mask, 13, 12, 10, 1, 1); break;
    case 1: {
        dealt = AddRandomStarterDeckCards(mask, 11, 4, 12, 1, 1);
        const int second = PickRandomColorBitExcludingMask(mask);
        dealt = dealt && AddRandomStarterDeckCards(second, 4, 3, 4, 0, 1);
        break;
    }
    case 2: {
        dealt = AddRandomStarterDeckCards(mask, 9, 3, 9, 1, 1);
        const int second = PickRandomColorBitExcludingMask(mask);
        dealt = dealt && AddRandomStarterDeckCards(second, 5, 3, 4, 0, 1);
        const int third = PickRandomColorBitExcludingMask(mask | second);
        dealt = dealt && AddRandomStarterDeckCards(third, 4, 3, 3, 0, 1);
        break;
    }
    case 3:
        dealt = AddRandomStarterDeckCards(mask, 6, 3, 5, 1, 1);
        dealt = dealt && AddRandomStarterDeckCards(1, 11, 5, 14, 0, 1);
        break;
    default: break;
    }
    for (int32_t& amulets : g_amulet_inventory) amulets = 0;
    if (colour >= 1 && colour <= 5) g_amulet_inventory[colour - 1] += 1;
    g_journal_entry_count = 0;
    if (g_valdrenne_difficulty >= 0 && g_valdrenne_difficulty <= 2)
        for (int i = 0; i < 3 - g_valdrenne_difficulty; ++i) g_amulet_inventory[internal_rand(5)] += 1;
    for (TownSlot& town : g_town_slots) town.kind = -1;
    for (LairMonsterSlot& slot : g_lair_or_monster_slots) slot.creature_type = -1;
    for (int i = 0; i < 150; ++i)
        if (deck[i] != -1) deck[i] |= 0x10000;
    // The starter cards are the first deck's, and that deck plays.
    g_current_deck_number = 0;
    g_duel_victory_log[0] = 0;
    for (int& weight : g_ai_combat_value_weights) weight = 8;
    g_selected_wizard_color = -1;
    return dealt ? 1 : 0;
}
