// Which cards the card browser lists for each setting of its filters: a colour row keeps the cards of that colour
// (a card of two colours under both), each type row lists what its name says (all cards, creatures, enchantments,
// sorceries, instants and interrupts, artifacts), the colourless row turns the type rows 2-4 into artifacts by
// rarity (artifact creatures stay in the creature row, rarities above 3 count as 3) and row 5 into its lands, cards
// marked as taken or hidden are left out unless everything is revealed, so are cards of no release, and a caller's
// colour mask and fixed type narrow the list further. Hand-made rows of the built-in card table stand for each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adventure/card_browser.h"
#include "adventure/visit_screen.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_handoff.h"

// A namespace of its own: the folder's files are compiled in batches that share their unnamed namespaces.
namespace cardbrowsertest {

constexpr int kFirstRow = 300;  // rows the test rewrites; the table is built afresh afterwards

enum Kind {
    kGreenCreature,
    kGreenRedCreature,
    kGreenEnchantment,
    kArtifactUncommon,
    kArtifactCreature,
    kArtifactSpecial,  // rarity 4
    kArtifactCommon,
    kTakenGreenCreature,   // flag 0x100
    kHiddenGreenCreature,  // flag 0x800
    kUnreleasedGreenCreature,
    kColourlessLand,
    kGreenSorcery,
    kGreenInstant,
    kGreenInterrupt,
    kGreenLand,
    kGreenArtifact,
    kKinds
};

struct Made {
    uint8_t type, colours, rarity;
    uint32_t flags;
    bool released;
};

const Made kMade[kKinds] = {
    {CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 1, 0, true},
    {CARD_TYPE_CREATURE, CARD_COLOR_GREEN | CARD_COLOR_RED, 1, 0, true},
    {CARD_TYPE_ENCHANTMENT, CARD_COLOR_GREEN, 2, 0, true},
    {CARD_TYPE_ARTIFACT, 0, 2, 0, true},
    {CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE, 0, 2, 0, true},
    {CARD_TYPE_ARTIFACT, 0, 4, 0, true},
    {CARD_TYPE_ARTIFACT, 0, 1, 0, true},
    {CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 1, 0x100, true},
    {CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 1, 0x800, true},
    {CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 1, 0, false},
    {CARD_TYPE_LAND, 0, 1, 0, true},
    {CARD_TYPE_SORCERY, CARD_COLOR_GREEN, 1, 0, true},
    {CARD_TYPE_INSTANT, CARD_COLOR_GREEN, 1, 0, true},
    {CARD_TYPE_INTERRUPT, CARD_COLOR_GREEN, 1, 0, true},
    {CARD_TYPE_LAND, CARD_COLOR_GREEN, 1, 0, true},
    {CARD_TYPE_ARTIFACT, CARD_COLOR_GREEN, 3, 0, true},
};

class CardBrowserList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_LT(kFirstRow + kKinds, g_card_count - 58) << "the rows lie in the browser's range";
        for (int k = 0; k < kKinds; ++k) {
            CardData& row = global_cards_data[kFirstRow + k];
            ASSERT_GT(GetCardAvailabilityMask(kFirstRow + k), 0) << "a released card to start from";
            std::snprintf(row.short_name, sizeof row.short_name, "Browser Test %02d", k);
            row.type = kMade[k].type;
            row.colors = kMade[k].colours;
            row.rarity = kMade[k].rarity;
            row.flags = kMade[k].flags;
            row.set_bits = 0x01;
            if (!kMade[k].released) row.card_id = -1;
        }
        g_reveal_all_world_info = 0;
    }
    void TearDown() override
    {
        g_reveal_all_world_info = 0;
        ResetCardTableFromCatalogue();
    }

    // The hand-made kinds the browser lists for the filters, in the order it lists them.
    static std::vector<int> listed(int colour_filter, int type_row, int caller_mask = 0, int fixed_mask = 0)
    {
        std::vector<int> list(CARD_FIXED_ROWS);
        const int n = BuildCardBrowserList(colour_filter, type_row, caller_mask, fixed_mask, list.data(),
                                           static_cast<int>(list.size()));
        std::vector<int> kinds;
        for (int i = 0; i < n; ++i)
            if (list[i] >= kFirstRow && list[i] < kFirstRow + kKinds) kinds.push_back(list[i] - kFirstRow);
        return kinds;
    }
};

TEST_F(CardBrowserList, EachFilterSettingListsItsKindsOfCard)
{
    // Colour filter: 0 colourless, 1-5 black, blue, green, red, white. Type rows: 0 all, 1 creatures, 2
    // enchantments, 3 sorceries, 4 instants and interrupts, 5 artifacts; under the colourless row 2-4 are artifacts by
    // rarity and 5 the lands.
    const std::vector<int> green = {kGreenCreature, kGreenRedCreature, kGreenEnchantment, kGreenSorcery,
                                    kGreenInstant,  kGreenInterrupt,   kGreenLand,        kGreenArtifact};
    const struct {
        const char* name;
        int colour, type_row, caller_mask, fixed_mask;
        std::vector<int> kinds;
    } cases[] = {
        {"all green cards, the taken, hidden and unreleased left out", 3, 0, 0, 0, green},
        {"green creatures", 3, 1, 0, 0, {kGreenCreature, kGreenRedCreature}},
        {"red creatures: the card of two colours", 4, 1, 0, 0, {kGreenRedCreature}},
        {"blue creatures: none of them", 2, 1, 0, 0, {}},
        {"green enchantments", 3, 2, 0, 0, {kGreenEnchantment}},
        {"green sorceries", 3, 3, 0, 0, {kGreenSorcery}},
        {"green instants, interrupts among them", 3, 4, 0, 0, {kGreenInstant, kGreenInterrupt}},
        {"green artifacts", 3, 5, 0, 0, {kGreenArtifact}},
        {"all colourless cards", 0, 0, 0, 0, {kArtifactUncommon, kArtifactCreature, kArtifactSpecial, kArtifactCommon, kColourlessLand}},
        {"colourless creatures: the artifact creature", 0, 1, 0, 0, {kArtifactCreature}},
        {"colourless row 2: common artifacts", 0, 2, 0, 0, {kArtifactCommon}},
        {"colourless row 3: uncommon artifacts, not the artifact creature", 0, 3, 0, 0, {kArtifactUncommon}},
        {"colourless row 4: rare artifacts, a special one counting as rare", 0, 4, 0, 0, {kArtifactSpecial}},
        {"colourless row 5: the lands", 0, 5, 0, 0, {kColourlessLand}},
        {"the caller's mask of red keeps the card of two colours", 3, 1, CARD_COLOR_RED, 0, {kGreenRedCreature}},
        {"the caller's mask of black keeps no green card", 3, 1, CARD_COLOR_BLACK, 0, {}},
        {"a fixed type of enchantments narrows the creature row to nothing", 3, 1, 0, CARD_TYPE_ENCHANTMENT, {}},
        {"a fixed type of creatures keeps the creature row", 3, 1, 0, CARD_TYPE_CREATURE,
         {kGreenCreature, kGreenRedCreature}},
        {"a fixed type of lands narrows all green cards to the land", 3, 0, 0, CARD_TYPE_LAND, {kGreenLand}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> got = listed(c.colour, c.type_row, c.caller_mask, c.fixed_mask);
        std::sort(got.begin(), got.end());
        std::vector<int> want = c.kinds;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST_F(CardBrowserList, RevealingEverythingListsTheTakenAndHiddenCardsButNotTheUnreleased)
{
    g_reveal_all_world_info = 1;
    std::vector<int> got = listed(3, 1);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{kGreenCreature, kGreenRedCreature, kTakenGreenCreature, kHiddenGreenCreature}));
}

TEST_F(CardBrowserList, TheListIsSortedByNameAndBoundByItsCapacity)
{
    std::vector<int> list(CARD_FIXED_ROWS);
    const int n = BuildCardBrowserList(3, 1, 0, 0, list.data(), static_cast<int>(list.size()));
    ASSERT_GT(n, 3) << "the shipped table's green creatures and the test's";
    for (int i = 1; i < n; ++i)
        EXPECT_LE(std::string(global_cards_data[list[i - 1]].short_name), std::string(global_cards_data[list[i]].short_name))
            << "entries " << i - 1 << " and " << i;
    std::vector<int> two(2, -7);
    EXPECT_EQ(BuildCardBrowserList(3, 1, 0, 0, two.data(), 2), 2);
    EXPECT_EQ(BuildCardBrowserList(3, 1, 0, 0, two.data(), 0), 0);
}

// The row a caller's fixed type opens on is the one whose name lists that type (the row of all cards where no row
// lists it alone), and each row is named by the BROWSE line that says what it lists.
TEST_F(CardBrowserList, AFixedTypeOpensOnTheRowThatListsIt)
{
    const struct {
        int colour, fixed_mask, row;
    } cases[] = {
        {3, CARD_TYPE_CREATURE, 1},
        {3, CARD_TYPE_ENCHANTMENT, 2},
        {3, CARD_TYPE_SORCERY, 3},
        {3, CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT, 4},
        {3, CARD_TYPE_LAND, CARD_BROWSER_ALL_ROW},
        {0, CARD_TYPE_LAND, CARD_BROWSER_LAND_ROW_COLOURLESS},
        {0, CARD_TYPE_CREATURE, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardBrowserRowForFixedType(c.colour, c.fixed_mask), c.row) << "colour " << c.colour << ", types " << c.fixed_mask;
}

}  // namespace cardbrowsertest
