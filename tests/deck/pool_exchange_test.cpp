// The card pool between the host and a visit: read into rows and the edited deck, and written back.
#include "deck_fixture.h"

#include "data/carddata.h"

using namespace decktest;

namespace {

class PoolExchange : public DeckTest {
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        for (int32_t& entry : pool) entry = -1;
        deckdll_host.deck = pool;
        deckdll_host.CardIDFromType = CardIDFromType;
        deckdll_host.currentDeck = &host_current;
        global_db_flags_1 = DECK_RUN_HOST;
    }
    static int32_t entry(int card_id, int deck_bits, int32_t marks = 0)
    {
        return deck_bits << 16 | marks | CardTypeFromID(card_id);
    }
    int32_t pool[DECK_POOL_HOST_ENTRIES];
    int32_t host_current = 0;
};

// The visit opens on the deck the host plays (here the second): its members are the entries the host counts, those
// without 0x4000, and that deck's bit is made to follow the mark; the other decks are their bits.
TEST_F(PoolExchange, ThePoolIsReadIntoRowsAndTheCurrentDeck)
{
    pool[0] = entry(kFen, 0b001, 0x4000);
    pool[1] = entry(kFen, 0b011, 0x8000);
    pool[2] = entry(kIsle, 0b010, 0x4000);
    pool[3] = entry(17, 0, 0x4000);
    pool[4] = entry(kGrove, 0);  // put into the played deck by the host, without a deck bit (a freed town's card)
    host_current = global_current_deck = 1;
    deckdll_read_pool();
    ASSERT_EQ(global_deck_num_entries, 5);
    EXPECT_EQ(global_deck[0].card_id, kFen);
    EXPECT_EQ(global_deck[0].internal_card_id, CardTypeFromID(kFen));
    EXPECT_EQ(global_deck[0].place, POOL_PLACE_LIBRARY);
    EXPECT_EQ(global_deck[1].place, POOL_PLACE_DECK);
    EXPECT_EQ(global_deck[2].place, POOL_PLACE_LIBRARY) << "the host does not play it: the mark decides";
    EXPECT_EQ(global_deck[2].deck_bits, 0b000);
    EXPECT_EQ(global_deck[3].place, POOL_PLACE_LIBRARY);
    EXPECT_EQ(global_deck[4].place, POOL_PLACE_DECK) << "the host plays it: it is in the deck the visit shows";
    EXPECT_EQ(global_deck[4].deck_bits, 0b010);
    EXPECT_EQ(global_deck[0].deck_bits, 0b001) << "another deck's bit is left as it was";
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 1}, {kGrove, 1}}));
    int packed = 0;
    for (const auto& colour : global_packs)
        for (const DeckPack& pack : colour) packed += pack.count;
    EXPECT_EQ(packed, 2) << "the packs are built";
    EXPECT_EQ(deckdll_pool_was_read, 1);
    deckdll_write_pool_back();
    EXPECT_EQ(pool[2], entry(kIsle, 0b000, 0x4000));
    EXPECT_EQ(pool[4], entry(kGrove, 0b010)) << "written back in the deck, with its bit";
}

// A visit that reads the pool without the host naming its deck (a gauntlet's) reads the deck bits alone.
TEST_F(PoolExchange, WithoutTheHostsDeckTheBitsDecide)
{
    global_db_flags_1 = DECK_RUN_GAUNTLET;
    pool[0] = entry(kIsle, 0b001, 0x4000);
    pool[1] = entry(kFen, 0b000);
    deckdll_read_pool();
    ASSERT_EQ(global_deck_num_entries, 2);
    EXPECT_EQ(global_deck[0].place, POOL_PLACE_DECK);
    EXPECT_EQ(global_deck[1].place, POOL_PLACE_LIBRARY);
}

TEST_F(PoolExchange, WrittenBackWithTheMarksOfThePlaces)
{
    pool[0] = entry(kFen, 0b001, 0x8000);
    pool[1] = entry(kIsle, 0b000);
    pool[2] = entry(kGrove, 0b101);
    deckdll_read_pool();
    // The player moves the Isle into deck 0 and the Grove out.
    global_deck[1].place = POOL_PLACE_DECK;
    global_deck[1].deck_bits |= 1;
    global_deck[2].place = POOL_PLACE_LIBRARY;
    global_deck[2].deck_bits &= ~1;
    global_current_deck = 2;
    deckdll_write_pool_back();
    EXPECT_EQ(pool[0], entry(kFen, 0b001)) << "the duel's 0x8000 mark is not carried over";
    EXPECT_EQ(pool[1], entry(kIsle, 0b001));
    EXPECT_EQ(pool[2], entry(kGrove, 0b100, 0x4000));
    for (int i = 3; i < DECK_POOL_HOST_ENTRIES; ++i) ASSERT_EQ(pool[i], -1) << i;
    EXPECT_EQ(host_current, 2);
}

TEST_F(PoolExchange, AnEmptyPoolWritesBackEmpty)
{
    host_current = 1;
    global_current_deck = 1;
    deckdll_read_pool();
    EXPECT_EQ(global_deck_num_entries, 0);
    EXPECT_EQ(global_edited_deck.entry_count, 0);
    pool[7] = 12345;  // stray value past the end
    deckdll_write_pool_back();
    for (int32_t e : pool) ASSERT_EQ(e, -1);
    EXPECT_EQ(host_current, 1);
}

TEST_F(PoolExchange, ReadingStopsAtTheFirstEmptyEntry)
{
    pool[0] = entry(kFen, 1);
    pool[1] = -1;
    pool[2] = entry(kIsle, 1);
    deckdll_read_pool();
    EXPECT_EQ(global_deck_num_entries, 1);
    deckdll_write_pool_back();
    EXPECT_EQ(pool[0], entry(kFen, 1));
    EXPECT_EQ(pool[2], -1);
}

TEST_F(PoolExchange, EntriesOfUnknownCardsAreKeptAndWrittenBack)
{
    pool[0] = entry(kFen, 1);
    pool[1] = 0x4000 | 0xFFF;  // a row the card table does not have
    pool[2] = entry(kIsle, 1);
    deckdll_read_pool();
    EXPECT_EQ(global_deck_num_entries, 2) << "the unknown entry does not end the reading";
    deckdll_write_pool_back();
    EXPECT_EQ(pool[0], entry(kFen, 1));
    EXPECT_EQ(pool[1], entry(kIsle, 1));
    EXPECT_EQ(pool[2], 0x4000 | 0xFFF);
    EXPECT_EQ(pool[3], -1);
}

TEST_F(PoolExchange, AFullPoolIsReadWhole)
{
    for (int i = 0; i < DECK_POOL_HOST_ENTRIES; ++i) pool[i] = entry(i % 2 ? kFen : kMeadow, 1);
    deckdll_read_pool();
    EXPECT_EQ(global_deck_num_entries, DECK_POOL_HOST_ENTRIES);
    EXPECT_EQ(global_edited_deck.total, DECK_POOL_HOST_ENTRIES);
    deckdll_write_pool_back();
    for (int i = 0; i < DECK_POOL_HOST_ENTRIES; ++i) ASSERT_EQ(pool[i], entry(i % 2 ? kFen : kMeadow, 1));
}

}  // namespace
