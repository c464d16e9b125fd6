// Whole duels over decks drawn from rows of the card table, as duel_headless plays them: the decks hold every
// row asked for (a list too long for a library in slices), every duel ends with a winner, a seed gives the same
// duel again, the soak over every implemented row deals them all and its transcripts follow the board, and the
// soak reports what went wrong. The short list is the shared routines' own cards: the lords and counting
// creatures, the mirror, the control and stat auras.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "row_duel_kit.h"

namespace {

const char* const kSharedRoutineBehaviours[] = {"card_446", "card_034", "card_051", "card_086", "card_091", "card_486",
                                   "card_286", "card_038", "card_423", "card_065", "card_415", "card_416",
                                   "card_101", "card_102", "card_129", "card_148", "card_464", "card_465"};

std::vector<int> rows_of_these_cards()
{
    const std::vector<int> rows = rowduels::rows_of({std::begin(kSharedRoutineBehaviours), std::end(kSharedRoutineBehaviours)}, false);
    EXPECT_EQ(rows.size(), std::size(kSharedRoutineBehaviours));
    return rows;
}

TEST(RowDecks, BothDecksHoldEveryRowWithBasicLandsOfTheirColours)
{
    const std::vector<int> rows = rows_of_these_cards();
    const headless::Deck deck = headless::build_row_deck(rows, 7, "deck");
    EXPECT_EQ(deck.cards(), 40);
    std::set<int> ids;
    int lands = 0;
    for (const auto& [card_id, count] : deck.pairs) {
        const int row = CardTypeFromID(card_id);
        ASSERT_NE(row, -1);
        EXPECT_GT(count, 0);
        if (row < 5) {
            lands += count;
            // A land of a colour some row of the list has.
            bool wanted = false;
            for (int r : rows) wanted |= (global_cards_data[r].colors & (1 << (row + 1))) != 0;
            EXPECT_TRUE(wanted) << global_cards_data[row].short_name;
        }
        ids.insert(card_id);
    }
    EXPECT_EQ(lands, 17);
    for (int row : rows) EXPECT_EQ(ids.count(global_cards_data[row].card_id), 1u) << global_cards_data[row].short_name;
    // A long list that a library still holds keeps the proportion of lands; a colourless one still gets basic lands.
    const std::vector<int> implemented = headless::implemented_rows();
    const std::vector<int> long_list(implemented.begin(), implemented.begin() + 100);
    const headless::Deck big = headless::build_row_deck(long_list, 7, "big");
    int big_lands = 0;
    for (const auto& [card_id, count] : big.pairs)
        if (CardTypeFromID(card_id) < 5) big_lands += count;
    EXPECT_EQ(big.cards() - big_lands, static_cast<int>(long_list.size()));
    EXPECT_NEAR(static_cast<double>(big_lands) / big.cards(), 17.0 / 40, 0.02);
    const headless::Deck colourless = headless::build_row_deck({rows.front()}, 7, "mirror");
    EXPECT_EQ(colourless.cards(), 40);
}

// The implemented rows make a deck no library holds: they are dealt in slices of at most 23 rows of one colour
// group (the colourless cards and lands, each colour, the cards of several colours), each a deck of 40 cards with
// the basic lands its cards need; the human's deck takes the next slice each game and the computer's the slice
// half the slices further on, so that a run of half as many games as there are slices deals every row once. A
// list a library holds is dealt whole in every game.
TEST(RowDecks, AListTooLongForALibraryIsDealtInSlicesThatARunOfGamesDealsWhole)
{
    const std::vector<int> implemented = headless::implemented_rows();
    ASSERT_GT(static_cast<int>(implemented.size()), headless::SLICED_LIST_ROWS);
    const std::vector<std::vector<int>> slices = headless::row_slices(implemented);
    std::map<int, size_t> group_rows;
    for (int row : implemented) ++group_rows[headless::slice_colour_group(row)];
    size_t expected_slices = 0;
    for (const auto& [group, count] : group_rows) expected_slices += (count + 22) / 23;
    EXPECT_EQ(slices.size(), expected_slices);
    std::multiset<int> sliced;
    std::map<int, std::pair<size_t, size_t>> group_sizes;  // the smallest and largest slice of each group
    for (const std::vector<int>& slice : slices) {
        ASSERT_FALSE(slice.empty());
        EXPECT_LE(slice.size(), 23u);
        const int group = headless::slice_colour_group(slice.front());
        for (int row : slice) EXPECT_EQ(headless::slice_colour_group(row), group) << "one colour group a slice";
        auto& [least, most] = group_sizes.try_emplace(group, slice.size(), slice.size()).first->second;
        least = std::min(least, slice.size());
        most = std::max(most, slice.size());
        sliced.insert(slice.begin(), slice.end());
    }
    for (const auto& [group, sizes] : group_sizes) EXPECT_LE(sizes.second - sizes.first, 1u) << "group " << group;
    EXPECT_EQ(sliced, std::multiset<int>(implemented.begin(), implemented.end())) << "every row in one slice";
    const uint64_t seed = 2;
    const int games = static_cast<int>((slices.size() + 1) / 2);
    std::set<int> dealt;
    for (int game = 0; game < games; ++game)
        for (int side = 0; side < 2; ++side) {
            const std::vector<int> rows = headless::rows_for_game(implemented, seed, game, side);
            dealt.insert(rows.begin(), rows.end());
            const headless::Deck deck = headless::build_game_row_deck(implemented, seed, game, side, "slice");
            int lands = 0;
            std::set<int> ids;
            for (const auto& [card_id, count] : deck.pairs) {
                if (CardTypeFromID(card_id) < 5) lands += count;
                ids.insert(card_id);
            }
            EXPECT_EQ(deck.cards(), 40) << "game " << game << " side " << side;
            EXPECT_EQ(lands, 17);
            for (int row : rows) EXPECT_EQ(ids.count(global_cards_data[row].card_id), 1u) << row;
        }
    EXPECT_EQ(dealt.size(), implemented.size()) << "the run deals every row";
    const std::vector<int> short_list = rows_of_these_cards();
    EXPECT_EQ(headless::row_slices(short_list).size(), 1u);
    for (int game = 0; game < 3; ++game) EXPECT_EQ(headless::rows_for_game(short_list, seed, game, 1), short_list);
}

TEST(RowDecks, RowListsAreReadWithRangesAndRefuseWhatCannotStandInADeck)
{
    headless::use_catalogue_table();
    std::vector<int> rows;
    std::string error;
    ASSERT_TRUE(headless::parse_row_list("34,51,86-88,51", &rows, &error)) << error;
    EXPECT_EQ(rows, (std::vector<int>{34, 51, 86, 87, 88}));
    for (const char* bad : {"", "34,", "x", "40-30", "34;51", "705", "99999"}) {
        EXPECT_FALSE(headless::parse_row_list(bad, &rows, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    ASSERT_TRUE(headless::parse_row_list("implemented", &rows, &error));
    for (int row : rows_of_these_cards()) EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
    for (int row : rows) {
        EXPECT_TRUE(card_row_has_behaviour(row)) << row;
        EXPECT_EQ(global_cards_data[row].function, card_behaviour_by_name(g_card_function_names[row]));
    }
}

TEST(RowDuels, DuelsOverTheseCardsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rows_of_these_cards();
    const std::string first = rowduels::expect_decided_and_repeatable(rows, 21, 4);
    EXPECT_GE(rowduels::rows_cast(first, rows), 6) << "the cards of the list are played";
}

// The soak over every implemented row deals the slices in turn, so that its duels deal every row; each duel is
// played apart and ends with a winner, nothing fatal is met, and each duel's transcript follows its board, with a
// line for every spell cast, ability used and card coming into or leaving play.
TEST(RowDuels, TheSoakOverEveryImplementedRowDealsThemAllAndItsTranscriptsFollowTheBoard)
{
    const std::vector<int> implemented = headless::implemented_rows();
    const int games = static_cast<int>((headless::row_slices(implemented).size() + 1) / 2);
    const std::string printed = rowduels::expect_clean_soak("implemented", games, 4, true);
    const std::string rows_line = "Rows cast or played: ";
    const size_t at = printed.find(rows_line);
    ASSERT_NE(at, std::string::npos) << printed.substr(printed.size() > 2000 ? printed.size() - 2000 : 0);
    int cast = 0;
    int dealt = 0;
    ASSERT_EQ(std::sscanf(printed.c_str() + at + rows_line.size(), "%d of the %d rows dealt", &cast, &dealt), 2);
    EXPECT_EQ(dealt, static_cast<int>(implemented.size()));
    EXPECT_GE(cast, 150) << "the decks draw on the whole pool";

    std::vector<std::string> transcripts;
    for (size_t start = printed.find("== Game "); start != std::string::npos;) {
        const size_t next = printed.find("== Game ", start + 1);
        transcripts.push_back(printed.substr(start, next == std::string::npos ? std::string::npos : next - start));
        start = next;
    }
    ASSERT_EQ(static_cast<int>(transcripts.size()), games);
    for (size_t game = 0; game < transcripts.size(); ++game)
        EXPECT_EQ(rowduels::transcript_board_faults(transcripts[game]), "") << "game " << game + 1;
    // Spells that never stand in play, abilities, mana, and permanents other than creatures leaving play: each
    // has its lines.
    std::set<std::string> spells;
    for (int row : implemented)
        if (global_cards_data[row].type & (CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT | CARD_TYPE_SORCERY))
            spells.insert(global_cards_data[row].short_name);
    int spells_cast = 0;
    for (size_t found = printed.find(" casts "); found != std::string::npos; found = printed.find(" casts ", found + 1)) {
        const size_t name = found + 7;
        spells_cast += spells.count(printed.substr(name, printed.find('\n', name) - name)) != 0;
    }
    EXPECT_GT(spells_cast, 0);
    for (const char* kind : {" activates ", " taps ", " comes into play\n", " dies\n", " is destroyed\n",
                             " is sacrificed\n", "In play at the end: "})
        EXPECT_NE(printed.find(kind), std::string::npos) << kind;
}

TEST(RowDuels, TheSoakPlaysEachDuelApartAndReportsACleanRun)
{
    vtest::TempDir dir;
    const std::string rows = rowduels::row_list_text(rows_of_these_cards());
    const std::string command = vtest::build_dir() + "/duel_headless --rows " + rows + " --soak 3 --seed 9 > " +
                                dir.path() + "/soak.txt 2> " + dir.path() + "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << vtest::read_file(dir.path() + "/soak.txt");
    const std::string report = vtest::read_file(dir.path() + "/soak.txt");
    EXPECT_NE(report.find("Duels: 3; ended with a result 3; did not end 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Behaviour calls per duel: least"), std::string::npos);
    EXPECT_NE(report.find("Fatal paths: none"), std::string::npos);
    EXPECT_NE(report.find("Soak clean"), std::string::npos);
    // A duel stopped at the turn limit did not end: the soak says so and fails.
    const std::string stopped = vtest::build_dir() + "/duel_headless --rows " + rows + " --soak 1 --turn-limit 2 > " +
                                dir.path() + "/stopped.txt 2> /dev/null";
    EXPECT_NE(std::system(stopped.c_str()), 0);
    const std::string stopped_report = vtest::read_file(dir.path() + "/stopped.txt");
    EXPECT_NE(stopped_report.find("did not end: stopped at the turn limit"), std::string::npos) << stopped_report;
    EXPECT_NE(stopped_report.find("Soak NOT clean"), std::string::npos);
    // So did a duel stopped as stalled (no life changed for the bound's turns), with what each side cast meanwhile.
    const std::string stalled = vtest::build_dir() + "/duel_headless --rows " + rows + " --soak 1 --stall-turns 1 > " +
                                dir.path() + "/stalled.txt 2> /dev/null";
    EXPECT_NE(std::system(stalled.c_str()), 0);
    const std::string stalled_report = vtest::read_file(dir.path() + "/stalled.txt");
    EXPECT_NE(stalled_report.find("did not end: stalled at turn 2: no life changed in 1 turns, in which the human cast"),
              std::string::npos)
        << stalled_report;
    // Bad row lists and a soak without rows are refused.
    EXPECT_NE(std::system((vtest::build_dir() + "/duel_headless --soak 2 > /dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system((vtest::build_dir() + "/duel_headless --rows 700 > /dev/null 2>&1").c_str()), 0);
}

}  // namespace
