// A new game's state and starter deck for every colour and difficulty; the sorted card pool, the copy allowance,
// the journal; and the two card files the adventure reads at its start, from the generated data and from small
// hand-made files.
#include <unistd.h>

#include <fstream>

#include "adventure/hintText.h"
#include "adventure/new_game.h"
#include "adventure_fixture.h"
#include "support/level_scope.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "deck/deck_windows.h"
#include "duel/duel_card_state.h"
#include "win32/rng.h"

// Deals new games and works on the card pool, the journal and the hint tables through the
// program's own functions, then reads the results back from global arrays. A pool entry in deck
// keeps the card id in its low 12 bits and flags above them, and -1 marks a free slot. The NewGame
// fixture loads the card data once per suite and empties the pool around each test. A deal reads
// the difficulty, the colour and the random seed from globals, so a test sets these before
// InitializeNewGameState. HintFile adds a temporary working folder, so that the hint loader reads
// small files written by the test.
ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

class NewGame : public AdventureTest {
protected:
    // HintFile inherits this, so the load runs once for each of the two suites. GetCardRarity and
    // the rarity counts below rely on it.
    static void SetUpTestSuite() { ASSERT_GT(LoadCardRaritiesAndCsvOffsets(), 600); }
    void SetUp() override
    {
        AdventureTest::SetUp();
        for (int32_t& e : deck) e = -1;
        g_journal_entry_count = 0;
        g_world_magic_bitmap = 0;
        // One test sets this mark to 1; left standing, it would make the next deal stop at an
        // empty pool.
        g_skip_new_game_state_initialization = 0;
    }
    void TearDown() override
    {
        // The pool and the difficulty are globals that outlive the fixture, so they are put back
        // before the base class tears down.
        for (int32_t& e : deck) e = -1;
        g_valdrenne_difficulty = 0;
        AdventureTest::TearDown();
    }
};

int pool_count()
{
    // Counts over the whole array instead of stopping at the first -1, so a gap between entries
    // does not hide the cards after it.
    int n = 0;
    for (int32_t e : deck) n += e != -1;
    return n;
}

TEST_F(NewGame, TheStarterDeckFollowsItsRulesForEveryColourAndDifficulty)
{
    // Indexed by difficulty, 0 to 3; the two hardest levels deal the same number of cards.
    const int kCards[4] = {36, 40, 46, 46};
    for (int difficulty = 0; difficulty <= 3; ++difficulty) {
        for (int colour = 1; colour <= 5; ++colour) {
            SCOPED_TRACE("difficulty " + std::to_string(difficulty) + " colour " + std::to_string(colour));
            // A seed of its own for each pair, such as 203 for difficulty 2 and colour 3, so that
            // a failing deal can be repeated.
            valdrenne_srand(static_cast<uint32_t>(100 * difficulty + colour));
            g_valdrenne_difficulty = difficulty;
            g_selected_wizard_color = colour;
            g_world_magic_bitmap = 0;
            // Leftovers from a game before: a single 7 that survived the deal would push the sum
            // below past its largest expected value, 4.
            for (int32_t& a : g_amulet_inventory) a = 7;
            ASSERT_EQ(InitializeNewGameState(), 1);
            EXPECT_EQ(pool_count(), kCards[difficulty]);
            EXPECT_EQ(g_journal_entry_count, 0) << "the rare starter cards leave no journal line";
            // The deal uses up the chosen colour, which is why each round of the loop sets it
            // again.
            EXPECT_EQ(g_selected_wizard_color, -1);
            // Bit 2 for colour 1 up to bit 10 for colour 5. The bit is always even, so it never
            // meets bit 5, the one that raises the copy allowance.
            EXPECT_NE(g_world_magic_bitmap & (1 << (2 * colour)), 0) << "the colour's world magic is granted";
            int amulets = 0;
            for (int32_t a : g_amulet_inventory) amulets += a;
            // Gives 4, 3, 2 and 1 amulets for difficulties 0 to 3. The next check wants at least
            // one of them to be of the player's colour, whose slot is colour - 1.
            EXPECT_EQ(amulets, 1 + (difficulty <= 2 ? 3 - difficulty : 0));
            EXPECT_GE(g_amulet_inventory[colour - 1], 1);
            // previous_key starts far up so that the first card found has nothing to fail against.
            int own_lands = 0, rares = 0, previous_key = 1 << 30;
            for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
                const int32_t e = deck[i];
                if (e == -1) continue;
                EXPECT_EQ(e & 0x10000, 0x10000) << "member of the first deck";
                const int id = e & 0xFFF;
                const CardData& row = global_cards_data[id];
                const int key = CardPoolSortKey(id);
                EXPECT_LE(key, previous_key) << "the pool stays in descending order";
                previous_key = key;
                // Ids 0 to 4 are the basic lands. They skip the checks below, which would refuse
                // them for being lands; only those whose colour bit, 1 << colour, is set are
                // counted.
                if (id < 5) {
                    if ((row.colors & (1 << colour)) != 0) ++own_lands;
                    continue;
                }
                EXPECT_EQ(row.flags & 0x900, 0u) << row.short_name;
                EXPECT_NE(IsCardInStarterGroups(id), 0) << row.short_name;
                EXPECT_EQ(row.type & (CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT | CARD_TYPE_LAND), 0) << row.short_name;
                if (row.type & CARD_TYPE_CREATURE) {
                    EXPECT_EQ(row.abilities & 3u, 0u) << "no Fenwalk or Islewalk: " << row.short_name;
                }
                // The easiest level bars these two ability bits on every card dealt, not on
                // creatures alone.
                if (difficulty == 0) {
                    EXPECT_EQ(row.abilities & 3u, 0u) << row.short_name;
                }
                if (GetCardRarity(id) >= 3) ++rares;
            }
            const int kOwnLands[4] = {13, 11, 9, 6};
            EXPECT_GE(own_lands, kOwnLands[difficulty]) << "basic lands of the colour";
            // Together with the next line this means exactly one rare at difficulty 0, and none or
            // one at the others.
            EXPECT_GE(rares, difficulty == 0 ? 1 : 0);
            EXPECT_LE(rares, 1) << "one rare card at most";
            for (const TownSlot& t : g_town_slots) EXPECT_EQ(t.kind, -1);
            for (const LairMonsterSlot& m : g_lair_or_monster_slots) EXPECT_EQ(m.creature_type, -1);
        }
    }
}

// The starter deck of each level: at Apprentice 13 lands, 12 enchantments and artifacts, 10 creatures and a rare of
// the player's colour; at Adept 15 lands, 7 spells and 16 creatures over a second colour; at Magus 18 lands, 9 spells
// and 16 creatures over three colours; at Archmage 17 lands, 8 spells and 19 creatures, most of them colourless.
TEST_F(NewGame, EachLevelDealsItsLandsSpellsAndCreatures)
{
    // Indexed by level. Lands and cards are exact, the other three are minimums: at level 0, 13 +
    // 12 + 10 leaves one of the 36 cards over, at level 2, 18 + 9 + 16 leaves three of 46.
    const struct {
        int lands, own_lands, spells, creatures, cards;
    } deals[] = {{13, 13, 12, 10, 36}, {15, 11, 7, 16, 40}, {18, 9, 9, 16, 46}, {17, 6, 8, 19, 46}};
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        // The test never writes the difficulty itself; the level comes from this object, which has
        // to live until the deal is done.
        const vtest::ScopedLevel at(level);
        for (int32_t& e : deck) e = -1;
        valdrenne_srand(3);
        g_selected_wizard_color = 3;
        g_current_deck_number = 2;  // the game played before, on its third deck
        ASSERT_EQ(InitializeNewGameState(), 1);
        EXPECT_EQ(g_current_deck_number, 0) << "the starter cards are the first deck's, and it plays";
        int lands = 0, own_lands = 0, spells = 0, creatures = 0;
        for (int32_t e : deck) {
            if (e == -1) continue;
            const CardData& row = global_cards_data[e & 0xFFF];
            if ((e & 0xFFF) < 5) {
                ++lands;
                own_lands += (row.colors & 0x08) != 0;  // green
            } else if (row.type & (CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT)) {
                ++spells;
            }
            if (row.type & CARD_TYPE_CREATURE) ++creatures;
        }
        const auto& deal = deals[level];
        EXPECT_EQ(lands, deal.lands);
        EXPECT_GE(own_lands, deal.own_lands) << "green lands";
        EXPECT_GE(spells, deal.spells);
        EXPECT_GE(creatures, deal.creatures);
        EXPECT_EQ(pool_count(), deal.cards);
    }
}

// The deck builder sets aside every copy over its limit when the player leaves it, so a dealt card it would set
// aside is a card the player loses on his first visit. Many seeds per difficulty and colour, because a fourth copy
// of a card needs a run of unlucky picks.
TEST_F(NewGame, NoStarterDeckHoldsMoreCopiesOfACardThanTheDeckBuilderAllows)
{
    struct Case {
        int difficulty;
        int seeds;
        int cards;  // a refused copy is replaced, so the deck keeps its size
    };
    const Case kCases[] = {{0, 400, 36}, {1, 300, 40}, {2, 300, 46}, {3, 300, 46}};
    // World generation gives the sixth world magic a town after the deal: a new game does not own it.
    struct KeepSixthMagic {
        // Saved here and put back by the destructor, so the shop entry is restored even when an
        // ASSERT leaves the test in the middle of the loops.
        WorldMagicShopEntry saved = Scards[5];
        ~KeepSixthMagic() { Scards[5] = saved; }
    } keep;
    // Any town but 0 makes the second argument of deck_copy_allowance 0 further down, the stricter
    // case in which the player lacks this magic.
    Scards[5].town = 1;
    for (const Case& c : kCases) {
        for (int colour = 1; colour <= 5; ++colour) {
            for (int seed = 1; seed <= c.seeds; ++seed) {
                valdrenne_srand(static_cast<uint32_t>(seed));
                g_valdrenne_difficulty = c.difficulty;
                g_selected_wizard_color = colour;
                g_world_magic_bitmap = 0;
                ASSERT_EQ(InitializeNewGameState(), 1);
                int copies[CARD_TABLE_ROWS] = {};
                int total = 0;
                for (int32_t e : deck) {
                    if (e == -1) continue;
                    ++total;
                    ++copies[e & 0xFFF];
                }
                const std::string deal = "difficulty " + std::to_string(c.difficulty) + " colour " + std::to_string(colour) +
                                         " seed " + std::to_string(seed);
                EXPECT_EQ(total, c.cards) << deal;
                // Worked out from the number of cards really dealt, so the limit belongs to this
                // deck and not to the size the table expects.
                const int allowance = deck_copy_allowance(total, Scards[5].town == 0 ? 1 : 0);
                // Starts past the basic lands, which may be held in far greater numbers.
                for (int id = 5; id < CARD_TABLE_ROWS; ++id) {
                    if (copies[id] <= allowance) continue;
                    ADD_FAILURE() << deal << ": " << copies[id] << " copies of " << global_cards_data[id].short_name
                                  << ", the deck builder keeps " << allowance << " of a deck of " << total;
                }
            }
        }
    }
}

TEST_F(NewGame, TheSkipMarkLeavesAnEmptyPool)
{
    // A card left in the pool shows that the skipped start still empties it, though it deals
    // nothing.
    deck[0] = 7;
    g_skip_new_game_state_initialization = 1;
    g_selected_wizard_color = 2;
    ASSERT_EQ(InitializeNewGameState(), 1);
    EXPECT_EQ(pool_count(), 0);
    EXPECT_EQ(g_selected_wizard_color, 2) << "nothing else is reset";
}

// ---- the pool -------------------------------------------------------------------------------------------------------

int find_rare_row()
{
    // Begins after the basic lands and leaves out the last 57 rows of the table. The answer is the
    // lowest rare row or -1, so callers check it before using it as a card id.
    for (int row = 5; row < g_card_count - 57; ++row)
        if (GetCardRarity(row) > 2) return row;
    return -1;
}

TEST_F(NewGame, InsertsKeepDescendingKeysAndEqualKeysGoLast)
{
    // Cards with equal keys: the same card twice, told apart by a flag bit.
    const int a = 20, b = 300;
    // Which of the two cards sorts first depends on the card data, so it is asked and not assumed.
    // Other ids need different keys: with equal ones b would land between the two copies of a.
    const bool a_first = CardPoolSortKey(a) >= CardPoolSortKey(b);
    EXPECT_GE(AddCardToDeckSorted(a | 0x4000), 0);
    EXPECT_GE(AddCardToDeckSorted(b), 0);
    EXPECT_GE(AddCardToDeckSorted(a), 0);
    ASSERT_EQ(pool_count(), 3);
    EXPECT_GE(CardPoolSortKey(deck[0] & 0xFFF), CardPoolSortKey(deck[1] & 0xFFF));
    EXPECT_GE(CardPoolSortKey(deck[1] & 0xFFF), CardPoolSortKey(deck[2] & 0xFFF));
    // If card 300 has the higher key, the pool reads 300, 20 with its flag, 20, and the first copy
    // of a is at index 1.
    const int first_a = a_first ? 0 : 1;
    EXPECT_EQ(deck[first_a], a | 0x4000) << "the card already there stays before the equal newcomer";
    EXPECT_EQ(deck[first_a + 1], a);
}

TEST_F(NewGame, APoolOfFourHundredNinetyNineTakesOneMoreAndTheNextIsRefusedButJournaled)
{
    const int rare = find_rare_row();
    ASSERT_GE(rare, 0);
    // Written straight into the array, which leaves just the last slot free and adds no journal
    // lines.
    for (int i = 0; i < CARD_POOL_ENTRIES - 1; ++i) deck[i] = 10;
    EXPECT_GE(AddCardToDeckSorted(12), 0);
    EXPECT_EQ(pool_count(), CARD_POOL_ENTRIES);
    g_journal_entry_count = 0;
    EXPECT_EQ(AddCardToDeckSorted(rare), -1);
    ASSERT_EQ(g_journal_entry_count, 1);
    // The row is split over two fields: row 300, for example, gives kind 9 and data 44, since 300
    // is 256 + 44.
    EXPECT_EQ(g_journal_entries[0].kind, 8 + rare / 256);
    EXPECT_EQ(g_journal_entries[0].data, rare & 0xFF);
}

TEST_F(NewGame, TheJournalStopsAtItsCapacity)
{
    // Only the count is moved up, so the next line goes into the last slot and the one after it
    // finds the journal full.
    g_journal_entry_count = JOURNAL_CAPACITY - 1;
    AddJournalEntry(3, 9);
    EXPECT_EQ(g_journal_entry_count, JOURNAL_CAPACITY);
    EXPECT_EQ(g_journal_entries[JOURNAL_CAPACITY - 1].data, 9);
    AddJournalEntry(4, 1);
    EXPECT_EQ(g_journal_entry_count, JOURNAL_CAPACITY);
    EXPECT_EQ(g_journal_entries[JOURNAL_CAPACITY - 1].kind, 3);
}

TEST_F(NewGame, TheCopyAllowanceCountsActiveCopiesAndSetsTheDeckColours)
{
    EXPECT_EQ(GetRemainingAllowedCardCopies(2), 99) << "basic lands";
    EXPECT_EQ(GetRemainingAllowedCardCopies(40), GetRemainingAllowedCardCopies(40));
    // The bitmap is a side effect of the allowance calls above; 0x7E is bits 1 to 6.
    EXPECT_EQ(g_deck_color_bitmap, 0x7E) << "an empty pool: every count reaches the threshold";
    // Find a card of the groups without the single-copy flag, and one outside the groups.
    int in = -1, out = -1;
    for (int row = 5; row < g_card_count - 57 && (in < 0 || out < 0); ++row) {
        // Restricted cards are passed over because their allowance also depends on the level,
        // which would blur the counts below.
        if ((global_cards_data[row].flags & 0x100) != 0) continue;
        if (IsCardInStarterGroups(row) && in < 0) in = row;
        if (!IsCardInStarterGroups(row) && out < 0) out = row;
    }
    ASSERT_GE(in, 0);
    EXPECT_EQ(GetRemainingAllowedCardCopies(in), 1) << "below 40 active cards one copy";
    // Plain entries without flags count as active cards; forty of them reach the step from one
    // copy to two.
    for (int i = 0; i < 40; ++i) deck[i] = 3;
    EXPECT_EQ(GetRemainingAllowedCardCopies(in), 2);
    // Bit 5, the sixth world magic, adds one copy on top of the two that the deck's size gives.
    g_world_magic_bitmap = 1 << 5;
    EXPECT_EQ(GetRemainingAllowedCardCopies(in), 3);
    if (out >= 0) {
        // Three copies halved in whole numbers leave one.
        EXPECT_EQ(GetRemainingAllowedCardCopies(out), 1) << "outside the groups: halved";
    }
    // The allowance stands at 3 here, so this one copy brings the remainder to 2. The entry at 41,
    // with 0x4000, changes neither that number nor the last matching index, which stays at 40.
    deck[40] = in | 0x10000 | 0x8000;
    EXPECT_EQ(GetRemainingAllowedCardCopies(in), 2) << "a kept-out member of a deck is still a copy";
    deck[41] = in | 0x4000;
    EXPECT_EQ(GetRemainingAllowedCardCopies(in), 2) << "a card outside the active deck is not";
    EXPECT_EQ(g_last_matching_deck_card_index, 40);
}

// A card restricted to a single copy may have it while the level is at most the deck's copy allowance (one below 40
// active cards, two from 40, three from 60): at Apprentice always, at Archmage only in a deck of 60.
TEST_F(NewGame, ARestrictedCardsCopyFollowsTheLevelAndTheDecksSize)
{
    int restricted = -1;
    for (int row = 5; row < g_card_count - 57 && restricted < 0; ++row)
        if ((global_cards_data[row].flags & 0x100) != 0) restricted = row;
    ASSERT_GE(restricted, 0);
    // The level is compared with 1, 2 or 3 copies: level 2 is refused in an empty deck because 2
    // is more than 1, and allowed from 40 cards on.
    const struct {
        int active;
        int copies[4];  // at each level
    } decks[] = {{0, {1, 1, 0, 0}}, {40, {1, 1, 1, 0}}, {60, {1, 1, 1, 1}}};
    for (const int level : vtest::kLevels)
        for (const auto& d : decks) {
            SCOPED_TRACE(testing::Message() << vtest::level_name(level) << ", " << d.active << " active cards");
            const vtest::ScopedLevel at(level);
            for (int32_t& e : deck) e = -1;
            for (int i = 0; i < d.active; ++i) deck[i] = 3;
            EXPECT_EQ(GetRemainingAllowedCardCopies(restricted), d.copies[level]);
        }
}

TEST_F(NewGame, TheColourMapAndTheColourDrawKeepTheirTables)
{
    // Values 1 to 6 each get an index of their own from 0 to 5; 0 and 7 lie outside the table and
    // give -1.
    const int expected[8] = {-1, 4, 2, 3, 1, 0, 5, -1};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(MapWizardColorToDisplayIndex(c), expected[c]) << c;
    valdrenne_srand(9);
    for (int i = 0; i < 50; ++i) {
        // 0x2A excludes bits 1, 3 and 5, so of the colour bits 1 to 5 only 0x04 and 0x10 can be
        // drawn. 0x3E below excludes all five.
        const int bit = PickRandomColorBitExcludingMask(0x2A);
        EXPECT_TRUE(bit == 0x04 || bit == 0x10) << bit;
    }
    EXPECT_EQ(PickRandomColorBitExcludingMask(0x3E), 0) << "no colour left: no endless draw";
}

TEST_F(NewGame, ARebuildAfterALoadSortsAndKeepsFlagsAndTheJournal)
{
    const int rare = find_rare_row();
    ASSERT_GE(rare, 0);
    deck[0] = 3 | 0x10000;
    deck[1] = rare | 0x4000;
    deck[2] = 40;
    // A count that is not 0 shows both mistakes a rebuild could make: clearing the journal, or
    // writing a new line for the rare card as it is sorted in again.
    g_journal_entry_count = 5;
    RebuildDeckEntriesByCardGroup();
    EXPECT_EQ(g_journal_entry_count, 5);
    ASSERT_EQ(pool_count(), 3);
    // Counts the two flagged cards only when the whole entry matches, so a flag lost or added in
    // the rebuild leaves the sum below 2.
    int found = 0;
    for (int i = 0; i < 3; ++i) {
        if ((deck[i] & 0xFFF) == 3) found += deck[i] == (3 | 0x10000);
        if ((deck[i] & 0xFFF) == rare) found += deck[i] == (rare | 0x4000);
        if (i > 0) {
            EXPECT_GE(CardPoolSortKey(deck[i - 1] & 0xFFF), CardPoolSortKey(deck[i] & 0xFFF));
        }
    }
    EXPECT_EQ(found, 2);
}

// ---- the card files ---------------------------------------------------------------------------------------------------

TEST_F(NewGame, TheGeneratedFilesGiveRaritiesAndHints)
{
    EXPECT_GT(LoadTownHintMetadata(), 20);
    for (int i = 0; i < g_hint_count; ++i) {
        EXPECT_GE(FindCardIndexByCsvid(g_hint_card_pairs[i][0]), 0);
        EXPECT_NE(g_hint_difficulty_masks[i], 0);
        // A text comes after its header line, so offset 0 can never be a hint's text.
        EXPECT_GT(g_hint_text_offsets[i], 0);
        // The popup quotes the hint's words after its own sentence and closes the quotation: the words open it (the
        // left double quotation mark of Windows-1252), a space apart from that sentence.
        char words[300] = "";
        AppendTownHintBodyText(i, words, sizeof words);
        // rfind with position 0 looks at the start of the string only, which makes this a test of
        // the prefix.
        EXPECT_EQ(std::string(words).rfind(" \x93", 0), 0u) << "hint " << i << ": " << words;
    }
    EXPECT_EQ(g_hint_card_pairs[g_hint_count][0], -1);
    int rare = 0, uncommon = 0;
    for (int row = 0; row < g_card_count; ++row) {
        rare += global_cards_data[row].rarity == 3;
        uncommon += global_cards_data[row].rarity == 2;
    }
    EXPECT_GT(rare, 20);
    EXPECT_GT(uncommon, 20);
}

class HintFile : public NewGame {
protected:
    void SetUp() override
    {
        NewGame::SetUp();
        char cwd[1024] = "";
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_ = cwd;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override
    {
        // The old folder comes back first, so that the reload fills the global hint tables from
        // the usual data again, and so that the process has left the temporary folder before it is
        // removed.
        ASSERT_EQ(chdir(old_.c_str()), 0);
        LoadTownHintMetadata();
        NewGame::TearDown();
    }
    vtest::TempDir dir_;
    std::string old_;
};

TEST_F(HintFile, HeadersPointAtTheirFirstNonBlankLineAndSetTheirDifficulties)
{
    dir_.write("hints.txt", "a title line\r\n.12 34 BD\r\n\r\n\r\nThe first hint.\r\n.5 6 A\r\nSecond.\r\n.7 8 xCx\r\n");
    ASSERT_EQ(LoadTownHintMetadata(), 3);
    EXPECT_EQ(g_hint_card_pairs[0][0], 12);
    EXPECT_EQ(g_hint_card_pairs[0][1], 34);
    EXPECT_EQ(g_hint_difficulty_masks[0], 0xA) << "B and D: difficulties 1 and 3";
    EXPECT_EQ(g_hint_text_offsets[0], 29) << "past the blank lines";
    EXPECT_EQ(g_hint_difficulty_masks[1], 1);
    EXPECT_EQ(g_hint_text_offsets[1], 54);
    // Each letter from A to D sets one bit, so C gives 4; the x on either side counts for nothing.
    EXPECT_EQ(g_hint_difficulty_masks[2], 4);
    EXPECT_EQ(g_hint_text_offsets[2], 73) << "a header at the end points at the end";
    EXPECT_EQ(g_hint_card_pairs[3][0], -1);
    // The last row too: the unused rest of the table is -1, not just the row that ends the list.
    EXPECT_EQ(g_hint_card_pairs[255][1], -1);
}

TEST_F(HintFile, MoreThanTwoHundredFiftySixHeadersGiveExactlyTwoHundredFiftySix)
{
    // Each header carries its own number as the first card, so 255 in the last row shows that the
    // first 256 are kept in order and the later ones dropped.
    std::string text;
    for (int i = 0; i < 300; ++i) text += "." + std::to_string(i) + " 1 ABCD\nhint\n";
    dir_.write("hints.txt", text);
    EXPECT_EQ(LoadTownHintMetadata(), 256);
    EXPECT_EQ(g_hint_card_pairs[255][0], 255);
}

TEST_F(HintFile, MissingFilesLeaveEmptyTables)
{
    // The folder is empty. The tables still hold an earlier load, so the -1 shows that a failed
    // load clears them.
    EXPECT_EQ(LoadTownHintMetadata(), 0);
    EXPECT_EQ(g_hint_card_pairs[0][0], -1);
}

}  // namespace
