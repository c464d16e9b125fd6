// What the engine asks of the adventure through the hand-off table: the cursor switches and the card pool's
// insertion reach the installed entries, and a duel outside the adventure keeps the pool ordered by card id.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/card_pool_hooks.h"
#include "duel/duel_handoff.h"

namespace {

// Sends cursor switches and card insertions through the engine's duel_ functions and looks at
// where they end up: in the installed DuelEncounterWorld, or, with none installed, in the global
// pool array deck. The fixture copies that array aside and fills it with -1, the empty mark, so a
// test can write entries straight into it. Teardown takes the world out before it restores the
// pool, because a test installs a local object whose address must not outlive it.
class CardPoolHandoff : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(saved_, deck, sizeof(saved_));
        for (int32_t& entry : deck) entry = -1;
    }
    void TearDown() override
    {
        duel_set_encounter_world(nullptr);
        std::memcpy(deck, saved_, sizeof(saved_));
    }
    static std::vector<int32_t> pool()
    {
        // Empty entries are skipped wherever they stand, so this compares the order of the cards
        // and not their slots; the slot is checked through the returned position.
        std::vector<int32_t> entries;
        for (int32_t entry : deck)
            if (entry != -1) entries.push_back(entry);
        return entries;
    }
    int32_t saved_[CARD_POOL_ENTRIES];
};

TEST_F(CardPoolHandoff, WithoutTheAdventureThePoolStaysOrderedByCardId)
{
    const struct {
        std::vector<int32_t> before;
        int32_t card;
        int position;
        std::vector<int32_t> after;
    } cases[] = {
        {{}, 7, 0, {7}},
        {{3, 9}, 5, 1, {3, 5, 9}},
        {{3, 9}, 1, 0, {1, 3, 9}},
        {{3, 9}, 12, 2, {3, 9, 12}},
        // The same card goes after its copies; flag bits travel with the entry but do not order it.
        {{3, 5, 9}, 5 | CARD_POOL_OUTSIDE_DECK, 2, {3, 5, 5 | CARD_POOL_OUTSIDE_DECK, 9}},
        {{3 | CARD_POOL_KEPT_OUT, 9}, 4, 1, {3 | CARD_POOL_KEPT_OUT, 4, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "card " << c.card << " into " << c.before.size() << " entries");
        for (int32_t& entry : deck) entry = -1;
        for (size_t i = 0; i < c.before.size(); ++i) deck[i] = c.before[i];
        EXPECT_EQ(duel_add_card_to_card_pool(c.card), c.position);
        EXPECT_EQ(pool(), c.after);
    }
}

TEST_F(CardPoolHandoff, AFullPoolTakesNothing)
{
    // Card 2 would sort before the 10s, so shifting entries before looking for room would show at
    // the front or drop the last one.
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) deck[i] = 10;
    EXPECT_EQ(duel_add_card_to_card_pool(2), -1);
    EXPECT_EQ(deck[0], 10);
    EXPECT_EQ(deck[CARD_POOL_ENTRIES - 1], 10);
}

int g_shown = 0;
int g_hidden = 0;
std::vector<int> g_added;

TEST_F(CardPoolHandoff, TheAdventuresCursorAndPoolServeTheEngineOnceInstalled)
{
    g_shown = g_hidden = 0;
    g_added.clear();
    DuelEncounterWorld world{};
    world.show_mouse_cursor_nested = [] { ++g_shown; };
    world.hide_mouse_cursor_nested = [] { ++g_hidden; };
    // 42 cannot be mistaken for the pool's own answer, which would be position 0 in an empty pool.
    world.add_card_to_card_pool = [](int card) {
        g_added.push_back(card);
        return 42;
    };
    duel_set_encounter_world(&world);
    duel_show_mouse_cursor_nested();
    duel_hide_mouse_cursor_nested();
    duel_hide_mouse_cursor_nested();
    EXPECT_EQ(duel_add_card_to_card_pool(17), 42);
    EXPECT_EQ(g_shown, 1);
    EXPECT_EQ(g_hidden, 2);
    EXPECT_EQ(g_added, std::vector<int>{17});
    EXPECT_TRUE(pool().empty()) << "the adventure's insertion decides where the card goes";

    duel_set_encounter_world(nullptr);
    duel_show_mouse_cursor_nested();
    // The same card now takes the other path: it lands in the empty pool at position 0, and the
    // adventure's counters stay as they were.
    EXPECT_EQ(duel_add_card_to_card_pool(17), 0);
    EXPECT_EQ(g_shown, 1);
    EXPECT_EQ(g_added.size(), 1u);
    EXPECT_EQ(pool(), std::vector<int32_t>{17});
}

}  // namespace
