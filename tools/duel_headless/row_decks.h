// Decks drawn from rows of the card table, so that each family of card behaviours can be played in seeded
// duels as it lands: "--rows 34,51,86-91" takes those rows, "--rows implemented" every row whose behaviour
// the behaviour table holds. A deck gets every row of the list (at least 23 cards of them, the list repeated),
// with basic lands of the rows' colours in the proportion of a 40-card deck (17 to 23). A list whose deck would
// not fit a library (the implemented rows) is dealt in slices of at most 23 rows of one colour group, one slice a
// deck, so that its duels play 40-card decks whose lands suit their cards and a run of them deals every row.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_registry.h"
#include "data/card_catalogue.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "headless_duel.h"

namespace headless {

constexpr int ROW_DECK_SPELLS = 23;
constexpr int ROW_DECK_LANDS = 17;

// Every deckable row (basic lands left out) that has its behaviour.
inline std::vector<int> implemented_rows()
{
    use_catalogue_table();
    std::vector<int> rows;
    for (int row = 5; row < FIRST_UNDEALT_ROW; ++row)
        if (deckable_row(row) && card_row_has_behaviour(row)) rows.push_back(row);
    return rows;
}

// Whether a card's rules (as the catalogue words them) make a cost hard to pay, or a cost's payment a question
// that may come again: costs to keep a card at each upkeep or to untap it, cards that keep others from untapping,
// tolls on attacks, taxes on spells, spells countered unless their caster pays.
inline bool rules_make_costs_hard(const std::string& rules)
{
    std::string text;
    for (char c : rules) text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kWords[] = {"unless you pay", "unless its caster pays", "unless its controller pays",
                                         "pay |", "pays |", "paying", "untap", "more to cast", "more to use"};
    for (const char* word : kWords)
        if (text.find(word) != std::string::npos) return true;
    return false;
}

// Every implemented row whose card makes costs hard to pay (rules_make_costs_hard), with its rules read from the
// built-in catalogue: the decks of the hard-cost soak.
inline std::vector<int> hard_cost_rows()
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    std::vector<int> rows;
    for (int row : implemented_rows()) {
        const int id = global_cards_data[row].card_id;
        if (id < 0 || static_cast<size_t>(id) >= catalogue.records.size()) continue;
        const CatalogueRecord& record = catalogue.records[static_cast<size_t>(id)];
        if (record.defined && rules_make_costs_hard(record.rules)) rows.push_back(row);
    }
    return rows;
}

// Reads "implemented", "hard-costs" or a list of rows and ranges ("34,51,86-91"). Answers false with the reason
// in *error for a malformed list or a row that cannot stand in a deck. The rows come back in list order, each once.
inline bool parse_row_list(const char* text, std::vector<int>* rows, std::string* error)
{
    rows->clear();
    if (text == nullptr || *text == '\0') {
        *error = "the row list is empty";
        return false;
    }
    if (std::strcmp(text, "implemented") == 0) {
        *rows = implemented_rows();
        return true;
    }
    if (std::strcmp(text, "hard-costs") == 0) {
        *rows = hard_cost_rows();
        return true;
    }
    const char* p = text;
    while (*p != '\0') {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        if (end == p || first < 0) {
            *error = std::string("not a row number at \"") + p + "\"";
            return false;
        }
        long last = first;
        p = end;
        if (*p == '-') {
            ++p;
            last = std::strtol(p, &end, 10);
            if (end == p || last < first) {
                *error = std::string("not a range of rows at \"") + p + "\"";
                return false;
            }
            p = end;
        }
        if (last >= CARD_FIXED_ROWS) {
            *error = "row " + std::to_string(last) + " is past the card table's fixed rows";
            return false;
        }
        for (long row = first; row <= last; ++row) {
            if (!deckable_row(static_cast<int>(row))) {
                *error = "row " + std::to_string(row) + " cannot stand in a deck (no card row, or never dealt)";
                return false;
            }
            if (std::find(rows->begin(), rows->end(), row) == rows->end()) rows->push_back(static_cast<int>(row));
        }
        if (*p == ',') {
            ++p;
            if (*p == '\0') {
                *error = "the row list ends with a comma";
                return false;
            }
        } else if (*p != '\0') {
            *error = std::string("unexpected \"") + p + "\" in the row list";
            return false;
        }
    }
    return true;
}

// A deck holding every row of the list: the non-land rows repeated in list order up to 23 cards when fewer,
// the basic lands of the list kept as lands, and basic lands of the rows' colours (by their coloured costs;
// a random colour for a colourless list) in the proportion 17 lands to 23 other cards.
inline Deck build_row_deck(const std::vector<int>& rows, uint64_t seed, const char* name)
{
    use_catalogue_table();
    Deck deck;
    deck.name = name;
    std::vector<int> spells;
    for (int row : rows)
        if (row >= 5 && deckable_row(row)) spells.push_back(row);
    int weight[6] = {0, 0, 0, 0, 0, 0};
    for (int row : spells) {
        const CardData& data = global_cards_data[row];
        for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
            if (data.colors & (1 << c)) weight[c] += data.colored_cost > 0 ? data.colored_cost : 1;
    }
    int total_weight = 0;
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c) total_weight += weight[c];
    if (total_weight == 0) {
        Random random(seed);
        weight[COLOR_BLACK + random.below(5)] = 1;
        total_weight = 1;
    }
    // Copies: every row once, then again in list order until there are 23.
    std::vector<int> copies(spells.size(), spells.empty() ? 0 : 1);
    int cards = static_cast<int>(spells.size());
    for (size_t i = 0; cards < ROW_DECK_SPELLS && !spells.empty(); i = (i + 1) % spells.size(), ++cards) ++copies[i];
    int lands = (cards * ROW_DECK_LANDS + ROW_DECK_SPELLS / 2) / ROW_DECK_SPELLS;
    if (lands < ROW_DECK_LANDS) lands = ROW_DECK_LANDS;
    // Lands by colour: each colour its share, rounded down, and the rest to the heaviest colours.
    int land_count[6] = {0, 0, 0, 0, 0, 0};
    int given = 0;
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c) {
        land_count[c] = lands * weight[c] / total_weight;
        if (weight[c] > 0 && land_count[c] == 0) land_count[c] = 1;
        given += land_count[c];
    }
    while (given < lands) {
        int heaviest = COLOR_BLACK;
        for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
            if (weight[c] * (land_count[heaviest] + 1) > weight[heaviest] * (land_count[c] + 1)) heaviest = c;
        ++land_count[heaviest];
        ++given;
    }
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (land_count[c] > 0) deck.pairs.push_back({global_cards_data[c - 1].card_id, land_count[c]});
    for (size_t i = 0; i < spells.size(); ++i) deck.pairs.push_back({global_cards_data[spells[i]].card_id, copies[i]});
    return deck;
}

// A list of more rows than this is dealt in slices: its deck of every row would not fit a library.
constexpr int SLICED_LIST_ROWS = (DUEL_ZONE_ENTRIES * ROW_DECK_SPELLS) / (ROW_DECK_SPELLS + ROW_DECK_LANDS);

// The size past which a named list is dealt in slices: the hard-cost cards a deck of each colour group, so that
// a deck holds enough of them to cast (every one in a deck of all colours, a card in five would seldom come);
// any other list only when a deck of every row would not fit a library.
inline int slice_rows_over(const char* rows_text)
{
    return rows_text != nullptr && std::strcmp(rows_text, "hard-costs") == 0 ? ROW_DECK_SPELLS : SLICED_LIST_ROWS;
}

// The colour group a slice is cut by: the colourless cards and the lands first, then each colour, then the
// cards of several colours.
inline int slice_colour_group(int row)
{
    const int colors = global_cards_data[row].colors & 0x3e;
    if (colors == 0) return 0;
    if (colors & (colors - 1)) return 6;
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (colors == (1 << c)) return c;
    return 6;
}

// The slices of a long list: each colour group's rows (in list order) cut into runs of at most 23 rows, the runs
// of a group differing in size by one at most, so that a slice's deck has the lands its cards need. A short list
// is one slice, itself.
inline std::vector<std::vector<int>> row_slices(const std::vector<int>& rows, int sliced_over = SLICED_LIST_ROWS)
{
    if (static_cast<int>(rows.size()) <= sliced_over) return {rows};
    std::vector<std::vector<int>> slices;
    for (int group = 0; group <= 6; ++group) {
        std::vector<int> members;
        for (int row : rows)
            if (slice_colour_group(row) == group) members.push_back(row);
        const size_t count = (members.size() + ROW_DECK_SPELLS - 1) / ROW_DECK_SPELLS;
        for (size_t k = 0; k < count; ++k)
            slices.emplace_back(members.begin() + static_cast<std::ptrdiff_t>(k * members.size() / count),
                                members.begin() + static_cast<std::ptrdiff_t>((k + 1) * members.size() / count));
    }
    return slices;
}

// The rows a game's deck draws on (side 0 the human's, 1 the computer's): the whole list, or one of its slices.
// Game g's human deck takes slice start + g, and the computer's the slice half the slices further on, of other
// colours than the human's as often as not, start set by the seed; so every slice is dealt once in each run of
// half as many games as there are slices.
inline std::vector<int> rows_for_game(const std::vector<int>& rows, uint64_t seed, int game, int side,
                                      int sliced_over = SLICED_LIST_ROWS)
{
    const std::vector<std::vector<int>> slices = row_slices(rows, sliced_over);
    const uint64_t count = slices.size();
    const uint64_t half = (count + 1) / 2;
    const uint64_t index = (seed % count + static_cast<uint64_t>(game) + (side == 0 ? 0 : half)) % count;
    return slices[static_cast<size_t>(index)];
}

// The deck of a game's side over the list, as every row-deck run deals it.
inline Deck build_game_row_deck(const std::vector<int>& rows, uint64_t seed, int game, int side, const char* name,
                               int sliced_over = SLICED_LIST_ROWS)
{
    return build_row_deck(rows_for_game(rows, seed, game, side, sliced_over),
                          mix_seed(seed, static_cast<uint64_t>(game), side == 0 ? 3 : 4), name);
}

// The card database record codes the engine and the behaviours read (kind and subtype codes, printed power
// and toughness) for every card id the catalogue describes, for runs that load no "CARDS.DAT".
inline void fill_card_record_codes_from_catalogue()
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    const int count = static_cast<int>(catalogue.records.size()) < CARD_DB_MAX_RECORDS
                          ? static_cast<int>(catalogue.records.size())
                          : CARD_DB_MAX_RECORDS;
    for (int id = 0; id < count; ++id) {
        const CatalogueRecord& record = catalogue.records[static_cast<size_t>(id)];
        if (!record.defined) continue;
        RawCardRecord& raw = global_raw_cards_storage[id];
        raw.card_id = id;
        raw.kind_code = record.kind_code;
        raw.subtype_code = record.subtype_code;
        raw.power = record.power;
        raw.toughness = record.toughness;
    }
}

}  // namespace headless
