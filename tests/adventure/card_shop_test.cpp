// The card shop's prices and stock: the base value of every kind of card on a hand-made card row, the town's
// asking and selling prices by kind and land colour, the places' rarity and artifact rules over many stockings,
// the restock delay of a sold place, the bound of the candidate draw, and the card-pair hints.
#include <cstring>

#include "adventure/card_shop.h"
#include "adventure/new_game.h"
#include "adventure/world_page.h"
#include "adventure_fixture.h"
#include "support/level_scope.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "win32/rng.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

// A terrain type of each colour (GetWorldTileMagicMask): black 3, blue 1, green 2, red 5, white 6.
constexpr int kTerrainOf[6] = {0, 3, 1, 2, 5, 6};
constexpr int kRow = 300;  // a fixed row the price tests rewrite and put back

class CardShop : public AdventureTest {
protected:
    static void SetUpTestSuite() { ASSERT_GT(LoadCardRaritiesAndCsvOffsets(), 600); }
    void SetUp() override
    {
        AdventureTest::SetUp();
        saved_row_ = global_cards_data[kRow];
        saved_name_ = g_card_function_names[kRow];
        saved_card_count_ = g_card_count;
        for (int32_t& e : deck) e = -1;
        g_valdrenne_difficulty = 0;
        g_quest_restock_timer = 100;
        g_town_shop_cache_town_index = -1;
        g_hint_count = 0;
    }
    void TearDown() override
    {
        global_cards_data[kRow] = saved_row_;
        g_card_function_names[kRow] = saved_name_;
        g_card_count = saved_card_count_;
        for (int32_t& e : deck) e = -1;
        g_town_shop_cache_town_index = -1;
        g_hint_count = 0;
        AdventureTest::TearDown();
    }

    // Row kRow as the given card: a common of the first pool with no flags unless the case says otherwise.
    static CardData& card(uint8_t type, uint8_t colours, int coloured, int generic, int power = 0, int toughness = 0)
    {
        CardData& r = global_cards_data[kRow];
        r.type = type;
        r.colors = colours;
        r.colored_cost = static_cast<uint8_t>(coloured);
        r.generic_cost = static_cast<int8_t>(generic);
        r.power = static_cast<int16_t>(power);
        r.toughness = static_cast<int16_t>(toughness);
        r.abilities = 0;
        r.flags = 0;
        r.rarity = 1;
        r.set_bits = 0x01;
        r.value_adjustment = 0;
        g_card_function_names[kRow] = "card_dummy";
        return r;
    }

    // Town 0 of the kind on a tile of the colour's terrain.
    static void town_on(int kind, int colour)
    {
        TownSlot& t = g_town_slots[0];
        std::memset(&t, 0, sizeof t);
        t.kind = kind;
        t.tile_x = 10;
        t.tile_y = 12;
        for (int k = 0; k < 8; ++k) {
            t.shop_cards[k] = -1;
            t.restock_stamps[k] = -1000;
        }
        WorldPageWrite(10, 12, kTerrainOf[colour]);
    }

private:
    CardData saved_row_;
    const char* saved_name_ = nullptr;
    int saved_card_count_ = 0;
};

TEST_F(CardShop, TheBaseValueFollowsTheCardsKindCostAbilitiesAndRarity)
{
    struct Case {
        const char* what;
        void (*make)(CardData&);
        int value;
    };
    const Case cases[] = {
        {"a plain 2/2 creature costing 1 and 1", [](CardData&) {}, 41},
        {"the same with a landwalk", [](CardData& r) { r.abilities = 0x01; }, 5 * 5 * 5 * 3 / 2 / 3},
        {"the same with a behaviour of its own", [](CardData&) { g_card_function_names[kRow] = "card_123"; }, 62},
        {"the same flagged 0x08 and 0x10", [](CardData& r) { r.flags = 0x18; }, 125 * 9 / 3},
        {"a variable 2/2 counts its printed base", [](CardData& r) { r.power |= CARD_VARIABLE_VALUE; }, 41},
        {"an artifact of cost 0", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 0); }, 125},
        {"an artifact of cost 3", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 3); }, 50},
        {"an artifact whose bonus passes its cost", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 0); r.value_adjustment = -2; }, 50},
        {"an enchantment of cost 2", [](CardData& r) { r = card(CARD_TYPE_ENCHANTMENT, 0x10, 1, 1); }, 75},
        {"a lasting enchantment doubles", [](CardData& r) { r = card(CARD_TYPE_ENCHANTMENT, 0x10, 1, 1); r.flags = 0x01; }, 150},
        {"a sorcery of cost 3", [](CardData& r) { r = card(CARD_TYPE_SORCERY, 0x08, 1, 2); }, 80},
        {"an instant of cost 2", [](CardData& r) { r = card(CARD_TYPE_INSTANT, 0x04, 1, 1); }, 120},
        {"an interrupt costing X", [](CardData& r) { r = card(CARD_TYPE_INTERRUPT, 0x04, 1, -1); }, 180},
        {"a land", [](CardData& r) { r = card(CARD_TYPE_LAND, 0x02, 0, 0); }, 40},
        {"an uncommon worth 31 rises to 100", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 6); r.rarity = 2; }, 100},
        {"a rare worth 31 rises to 200", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 6); r.rarity = 3; }, 200},
        {"a rare worth 125 is worth four times", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 0); r.rarity = 3; }, 500},
        {"a special card is worth eight times", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 0); r.set_bits = 0x40; }, 1000},
        {"flag 0x200 doubles after the rarity", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 0); r.flags = 0x200; }, 250},
        {"flag 0x400 adds half", [](CardData& r) { r = card(CARD_TYPE_ARTIFACT, 1, 0, 0); r.flags = 0x400; }, 187},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardData& r = card(CARD_TYPE_CREATURE, 0x08, 1, 1, 2, 2);
        c.make(r);
        EXPECT_EQ(CalculateCardShopPrice(kRow), c.value);
    }
}

TEST_F(CardShop, TownsAskMoreAndPayMoreForColoursTheirLandDoesNotProduce)
{
    card(CARD_TYPE_CREATURE, 0x08, 1, 1, 2, 2);  // green, worth 41
    struct Case {
        int kind, land, buy, sell;
    };
    const Case cases[] = {
        {1, 3, 10, 10},                        // a village on its own colour: (3 x 41) / 50 x 5
        {3, 3, 20, 20},                        // a large city: 5 x 41 = 205
        {1, 5, 15, 15},                        // white land: green is white's neighbour (x 3/2, x 4/3)
        {1, 1, 20, 15},                        // black land: no neighbour of green (x 2, x 3/2)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " on colour " + std::to_string(c.land));
        town_on(c.kind, c.land);
        g_town_shop_cache_town_index = 0;
        EXPECT_EQ(TownBuyingPrice(0, kRow), c.buy);
        EXPECT_EQ(SellPrice(kRow), c.sell);
        EXPECT_EQ(SellPrice(kRow | 0x4000), c.sell) << "a pool entry's flag bits do not change the card";
    }
    // The asking price is held between 5 and 1000; the selling price is not held.
    town_on(3, 1);
    g_town_shop_cache_town_index = 0;
    card(CARD_TYPE_LAND, 0x02, 0, 0);
    EXPECT_EQ(TownBuyingPrice(0, kRow), 20);
    CardData& cheap = card(CARD_TYPE_INSTANT, 0x02, 0, 0);
    cheap.value_adjustment = -2;  // worth 0
    EXPECT_EQ(TownBuyingPrice(0, kRow), 5);
    EXPECT_EQ(SellPrice(kRow), 0);
    CardData& dear = card(CARD_TYPE_ARTIFACT, 1, 0, 0);
    dear.set_bits = 0x40;  // special: 125 x 8
    dear.flags = 0x200;    // and doubled: worth 2000; colourless counts as a neighbour of every land
    EXPECT_EQ(CalculateCardShopPrice(kRow), 2000);
    EXPECT_EQ(TownBuyingPrice(0, kRow), 1000) << "5 x 2000 x 3/2 = 15000 asks 1500, held at 1000";
    EXPECT_EQ(SellPrice(kRow), 1330) << "5 x 2000 x 4/3 = 13333 pays 1330, not held";
    g_town_shop_cache_town_index = -1;
    EXPECT_EQ(SellPrice(kRow), 0) << "no town open";
}

TEST_F(CardShop, EachPlaceHoldsItsRaritiesOneLandAndNoArtifactOnOddPlaces)
{
    for (int colour = 1; colour <= 5; ++colour) {
        town_on(2, colour);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE("colour " + std::to_string(colour) + " seed " + std::to_string(seed));
            valdrenne_srand(seed * 31 + static_cast<uint32_t>(colour));
            g_town_slots[0].flags = 0;
            for (int32_t& s : g_town_slots[0].restock_stamps) s = -1000;
            ASSERT_EQ(StockTownShop(0, 7), 7);
            EXPECT_NE(g_town_slots[0].flags & 0x08, 0);
            int lands = 0;
            for (int k = 0; k < 8; ++k) {
                const int c = g_town_shop_card_ids[k];
                if (k == 7) {
                    EXPECT_EQ(c, -1) << "an offer of 7 leaves the eighth place empty";
                    EXPECT_EQ(g_town_shop_card_prices[k], 0);
                    continue;
                }
                ASSERT_GE(c, 0);
                ASSERT_LT(c, g_card_count - SHOP_UNSOLD_TAIL_ROWS);
                const CardData& row = global_cards_data[c];
                EXPECT_LE(GetCardRarity(c), k % 3 + 1) << "place " << k;
                if (k % 2 == 1) {
                    EXPECT_EQ(row.type & CARD_TYPE_ARTIFACT, 0) << "place " << k;
                }
                EXPECT_EQ(row.flags & 0x980, 0u);
                EXPECT_NE(row.set_bits & 0xC1, 0);
                lands += c < 5;
                // Black, green and white towns sell their own colour; blue and red ones their neighbours too.
                if (row.colors > 1) {
                    EXPECT_TRUE(IsCardColorCompatibleWithMask(row.colors, 1 << colour, colour == 2 || colour == 4 ? 3 : 1))
                        << "a card of " << int(row.colors) << " in a town of colour " << colour;
                }
                EXPECT_EQ(g_town_shop_card_prices[k], TownBuyingPrice(0, c));
            }
            EXPECT_GE(lands, 1) << "one place is drawn from the basic lands";
        }
    }
}

TEST_F(CardShop, ASoldPlaceRestocksOnlyAfterTheDelayOthersKeepTheirCards)
{
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        const int delay = 5 * level + 15;  // 15, 20, 25 and 30 days
        town_on(1, 3);
        g_quest_restock_timer = 100;
        valdrenne_srand(9);
        ASSERT_EQ(StockTownShop(0, 4), 4);
        for (int k = 0; k < 8; ++k) g_town_slots[0].shop_cards[k] = g_town_shop_card_ids[k];
        const int kept = g_town_shop_card_ids[1];
        g_town_slots[0].shop_cards[2] = -1;  // place 2 sold on day 100
        g_town_slots[0].restock_stamps[2] = 100;
        for (int k : {0, 1, 3}) g_town_slots[0].restock_stamps[k] = -1000;

        g_quest_restock_timer = 100 + delay - 1;
        EXPECT_EQ(StockTownShop(0, 4), 0) << "nothing is drawn on day " << g_quest_restock_timer;
        EXPECT_EQ(g_town_shop_card_ids[2], -1);
        EXPECT_EQ(g_town_shop_card_prices[2], 0);
        EXPECT_EQ(g_town_shop_card_ids[1], kept);

        g_quest_restock_timer = 100 + delay;
        EXPECT_EQ(StockTownShop(0, 4), 1) << "day " << g_quest_restock_timer << " restocks the sold place alone";
        EXPECT_NE(g_town_shop_card_ids[2], -1);
        EXPECT_EQ(g_town_shop_card_ids[1], kept);
    }
}

TEST_F(CardShop, APlaceNoCardFitsStaysEmptyWithALineInsteadOfDrawingForever)
{
    town_on(1, 5);
    g_card_count = SHOP_UNSOLD_TAIL_ROWS + 1;  // only row 0, the black land, may be drawn
    valdrenne_srand(3);
    testing::internal::CaptureStderr();
    const int stocked = StockTownShop(0, 4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stocked, 1) << "the land place finds the white land";
    int empty = 0;
    for (int k = 0; k < 4; ++k) empty += g_town_shop_card_ids[k] == -1;
    EXPECT_EQ(empty, 3);
    EXPECT_NE(err.find("no card fits place"), std::string::npos) << err;
}

TEST_F(CardShop, AHintPairOffersTheCardThatCompletesAPairThePlayerHalfOwns)
{
    // Pair k (0-3) of a and b is offered at level k alone; pair 4 of b and c at every level; pair 5 is a single-card
    // hint.
    const int a = CardIDFromType(20), b = CardIDFromType(21), c = CardIDFromType(22);
    for (int j = 0; j < 4; ++j) {
        g_hint_card_pairs[j][0] = a;
        g_hint_card_pairs[j][1] = b;
        g_hint_difficulty_masks[j] = 1 << j;
    }
    g_hint_card_pairs[4][0] = b;
    g_hint_card_pairs[4][1] = c;
    g_hint_difficulty_masks[4] = 0xF;
    g_hint_card_pairs[5][0] = a;
    g_hint_card_pairs[5][1] = -1;
    g_hint_difficulty_masks[5] = 0xF;
    g_hint_count = 6;
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        for (int32_t& e : deck) e = -1;
        deck[0] = 20 | 0x4000;  // owns a, outside the active deck: still owned
        EXPECT_EQ(DeckContainsCsvid(a), 1);
        EXPECT_EQ(DeckContainsCsvid(b), 0);
        EXPECT_EQ(FindHintPairIndexForOfferCard(21), level) << "holding a, b is offered by the level's own pair";
        EXPECT_EQ(FindHintPairIndexForOfferCard(20), -1) << "a itself completes nothing";
        EXPECT_EQ(FindHintPairIndexForOfferCard(22), -1) << "pair 4 needs b or c owned";
        deck[0] = 22;  // owns c alone: b completes pair 4 from its second card
        EXPECT_EQ(FindHintPairIndexForOfferCard(21), 4);
    }
}

}  // namespace
