// World generation: the same seed gives the same world; over 200 seeds every world keeps its invariants (land
// share, 128 towns on land, one wizard town per colour, every world magic sold in a city, roads that run both ways
// and reach the towns, castles on their wizard towns, dungeons apart from towns and roads); and the steps' own
// rules on small hand-made maps: land cut off from (40, 24) sinks, a road that gets stuck leaves no trace.
#include <cstring>
#include <set>
#include <vector>

#include "adventure/world_generation.h"
#include "adventure/world_page.h"
#include "adventure/world_view.h"
#include "adventure_fixture.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "support/level_scope.h"
#include "win32/rng.h"

// Generates worlds from fixed seeds and reads them back through the world page, the town, castle
// and dungeon slots, the card records and the roaming slots' spawn stamps. Tile flags lie in rows
// 0 to 63 of the page and the road directions of the same tiles 64 rows lower, so most checks read
// the two halves together. generate() seeds the random numbers and then runs the map step before
// the castle step. The hand-made maps skip it: clear_map() floods the page, a few tiles are
// written as land, and a single generation step is called directly.
ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

// Flattens the world into bytes so that two worlds can be compared with one ==. The 128 rows take
// in both tile flags and road directions. Of the roaming slots only the spawn stamp is copied, so
// a difference in their other fields does not count.
std::vector<uint8_t> snapshot_world()
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) bytes.push_back(static_cast<uint8_t>(WorldPageRead(x, y)));
    auto append = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    append(g_town_slots, sizeof g_town_slots);
    append(g_castle_dungeon_slots, sizeof g_castle_dungeon_slots);
    append(Scards, sizeof Scards);
    for (const LairMonsterSlot& m : g_lair_or_monster_slots) append(&m.spawn_stamp, sizeof m.spawn_stamp);
    return bytes;
}

// Seeding comes first, since both steps must draw from the same sequence for a world to be
// repeatable. The castle step runs only when the map step returned 1, because castles are placed
// on wizard towns that the map must already hold.
bool generate(uint32_t seed)
{
    valdrenne_srand(seed);
    return GenerateAdventureWorldMap() == 1 && InitializeCastleDungeonSlots() == 1;
}

// Clears the whole 320 by 200 page, road rows included, so no road of an earlier world can join
// one drawn by a test. The town and dungeon slots keep their contents.
void clear_map()
{
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) WorldPageWrite(x, y, 0);
}

class WorldGeneration : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        g_world_magic_bitmap = 0;
        // Level 1 is what the later checks count on: column 1 of the castle card table and the
        // factor 3 (4 - 1) in the spawn stamps.
        g_valdrenne_difficulty = 1;
    }
};

TEST_F(WorldGeneration, TheSameSeedGivesTheSameWorldAndAnotherSeedAnother)
{
    ASSERT_TRUE(generate(77));
    const std::vector<uint8_t> first = snapshot_world();
    ASSERT_TRUE(generate(78));
    const std::vector<uint8_t> other = snapshot_world();
    // Seed 77 runs again after another world has been built, so anything left over from seed 78
    // would show up as a difference.
    ASSERT_TRUE(generate(77));
    EXPECT_TRUE(snapshot_world() == first) << "seed 77 twice";
    EXPECT_FALSE(other == first);
}

TEST_F(WorldGeneration, EveryWorldOfTwoHundredSeedsKeepsItsInvariants)
{
    // Starts at 64 * 64, the number of tiles in the world, so the first seed's count can only
    // lower it.
    int fewest_land = 4096;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        g_world_magic_bitmap = 1 << 4;  // the blue world magic is owned: no town sells it
        ASSERT_TRUE(generate(seed));
        int land = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int tile = GetWorldMapPixelFlags(x, y);
                const int road = WorldPageRead(x, y + 64);
                if ((tile & 0x0F) != 0) ++land;
                // The diamond is a square cut by four diagonals. For example (2, 10) is inside
                // with sum 12 and difference 8, while (2, 9) has sum 11 and must be water.
                const bool inside = x >= 2 && x <= 61 && y >= 2 && y <= 61 && x + y >= 12 && x + y <= 115 && y - x >= -32 && y - x <= 31;
                if (!inside) {
                    ASSERT_EQ(tile & 0x0F, 0) << x << "," << y << " lies outside the world's diamond";
                }
                ASSERT_EQ((tile & 0x20) != 0, road != 0) << "road flag and road directions of " << x << "," << y;
                if (road != 0) {
                    ASSERT_NE(tile & 0x0F, 0) << "a road on water at " << x << "," << y;
                }
                for (int d = 1; d <= 8; ++d) {
                    if ((road & (1 << (d - 1))) == 0) continue;
                    const int nx = x + g_neighbor_dx[d], ny = y + g_neighbor_dy[d];
                    // Direction d is kept in bit d - 1, and its opposite lies four steps round the
                    // ring of eight: d = 3 gives (6 & 7) + 1 = 7, and d = 7 gives (10 & 7) + 1 =
                    // 3.
                    ASSERT_NE(WorldRoadTileHasDirection(nx, ny, ((d + 3) & 7) + 1), 0) << "a road leaves " << x << "," << y
                                                                                       << " toward " << d << " but does not arrive";
                }
            }
        fewest_land = std::min(fewest_land, land);
        EXPECT_GE(land, 1200) << "land share";

        std::set<int> tiles;
        int wizard_colours = 0, friendly = 0, cities = 0, without_road = 0;
        for (int n = 0; n < WORLD_TOWN_SLOTS; ++n) {
            const TownSlot& t = g_town_slots[n];
            ASSERT_GE(t.kind, 1) << "slot " << n << " is used";
            ASSERT_LE(t.kind, 4);
            ASSERT_NE(GetWorldTileType(t.tile_x, t.tile_y), 0) << "town " << n << " on water";
            ASSERT_NE(GetWorldMapPixelFlags(t.tile_x, t.tile_y) & 0x10, 0);
            // Coordinates stay below 64, so x * 64 + y is a different number for each tile.
            EXPECT_TRUE(tiles.insert(t.tile_x * 64 + t.tile_y).second) << "two towns share a tile";
            if (t.kind == 4) {
                const int mask = GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y));
                // Clearing the lowest set bit leaves zero when the mask has no second colour.
                EXPECT_EQ(mask & (mask - 1), 0) << "a wizard town on a single colour's land";
                EXPECT_EQ(wizard_colours & mask, 0) << "one wizard town per colour";
                wizard_colours |= mask;
            }
            if (t.kind == 2 || t.kind == 3) {
                ++cities;
                EXPECT_NE(t.wanted, 0);
            }
            if ((t.flags & 0x01) != 0) {
                ++friendly;
                EXPECT_TRUE(t.kind == 2 || t.kind == 3) << "only cities are friendly";
            }
            if ((GetWorldMapPixelFlags(t.tile_x, t.tile_y) & 0x20) == 0) ++without_road;
        }
        int marked = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) marked += (GetWorldMapPixelFlags(x, y) & 0x10) != 0;
        // The towns were found above to stand on separate marked tiles, so a total of exactly 128
        // leaves no mark over for a tile without a town.
        EXPECT_EQ(marked, 128) << "location marks only on towns";
        // Colours 1 to 5 occupy bits 1 to 5, which add up to 0x3E; bit 0 belongs to no wizard.
        EXPECT_EQ(wizard_colours, 0x3E) << "a wizard town for each of the five colours";
        EXPECT_EQ(friendly, 10);
        EXPECT_GE(cities, 20);
        EXPECT_EQ(without_road, 0) << "towns no road reaches";
        for (int e = 0; e < WORLD_MAGIC_COUNT; ++e) {
            if (e == 4) {
                EXPECT_EQ(Scards[e].town, 0) << "an owned world magic is sold nowhere";
                continue;
            }
            const int town = Scards[e].town;
            // Zero means sold nowhere, so a selling town must have a slot number above 0.
            ASSERT_GT(town, 0) << "world magic " << e << " is sold in a town";
            EXPECT_TRUE(g_town_slots[town].kind == 2 || g_town_slots[town].kind == 3);
        }

        for (int i = 0; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i) {
            const CastleDungeonSlot& s = g_castle_dungeon_slots[i];
            if (i < 5) {
                EXPECT_EQ(s.colour, i + 1);
                // Comparing the low byte alone keeps the check independent of sign extension when
                // the top bit is set.
                EXPECT_EQ(static_cast<uint8_t>(s.level), 0x81);
                EXPECT_EQ(s.rules, 0x03);
                EXPECT_EQ(s.opening_card, g_mana_castle_card_effect_by_difficulty[i][1]);
                const int town = FindTownAtWorldCoordinates(s.tile_x, s.tile_y);
                ASSERT_GE(town, 0) << "castle " << i << " sits on a town";
                EXPECT_EQ(g_town_slots[town].kind, 4);
                // Castle i has colour i + 1, hence mask 1 << (i + 1), the same as 2 << i.
                EXPECT_EQ(GetWorldTileMagicMask(GetWorldTileType(s.tile_x, s.tile_y)), 2 << i);
                continue;
            }
            const int tile = GetWorldMapPixelFlags(s.tile_x, s.tile_y);
            EXPECT_NE(tile & 0x0F, 0) << "dungeon " << i << " on land";
            EXPECT_NE(tile & 0x40, 0);
            // 0x30 joins the town mark 0x10 and the road flag 0x20.
            EXPECT_EQ(tile & 0x30, 0) << "dungeon " << i << " on a town or road";
            EXPECT_GE(s.colour, 1);
            EXPECT_LE(s.colour, 5);
            const int level = static_cast<uint8_t>(s.level);
            EXPECT_TRUE(level == 2 || level == 3 || level == 0x82) << level;
            for (const TownSlot& t : g_town_slots)
                if (t.kind == 2 || t.kind == 3) {
                    EXPECT_GE(ApproximateDistance(t.tile_x - s.tile_x, t.tile_y - s.tile_y), 4);
                }
            // Only bit 0 and bits 4 to 7 may be set in a dungeon's rules.
            EXPECT_EQ(s.rules & ~0xF1, 0);
        }
        // The factor 3 comes from level 1, so slot 2 must hold -600.
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(g_lair_or_monster_slots[k].spawn_stamp, -100 * k * 3);
    }
    // Puts the smallest land count into the test report; it decides nothing about passing.
    RecordProperty("fewest_land_tiles", fewest_land);
}

// What a new world takes from the level: each wizard's castle guards with the card the level gives that castle, and
// the roaming slots' first spawns wait 100 frames a slot for each level below 4.
TEST_F(WorldGeneration, TheCastlesCardsAndTheFirstSpawnsFollowTheLevel)
{
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        // The world must be generated while the level is in force, because cards and stamps are
        // fixed at that moment.
        ASSERT_TRUE(generate(5));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(g_castle_dungeon_slots[i].opening_card, g_mana_castle_card_effect_by_difficulty[i][level]) << "castle " << i;
        // At level 3 slot 1 holds -100, and at level 0 slot 6 holds -2400.
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(g_lair_or_monster_slots[k].spawn_stamp, -100 * k * (4 - level)) << "slot " << k;
    }
}

TEST_F(WorldGeneration, DungeonsShareTheTreasureRowsAtMostThreeEach)
{
    ASSERT_TRUE(generate(5));
    int rewards = 0;
    for (int i = 0; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i)
        for (int32_t card : g_castle_dungeon_slots[i].reward_cards) {
            if (i < 5) {
                EXPECT_EQ(card, -1) << "castles hold no treasure";
            }
            if (card != -1) ++rewards;
        }
    int marked = 0;
    // Bit 8 of value_adjustment marks a treasure row; the last 57 rows of the table are left out
    // of the count.
    for (int row = 0; row < g_card_count - 57; ++row) marked += ((static_cast<uint32_t>(global_cards_data[row].value_adjustment) >> 8) & 1) != 0;
    // With 12 marked rows all 12 must be handed out; with 45 the dungeons stop at 30.
    EXPECT_EQ(rewards, std::min(marked, 30));
}

TEST_F(WorldGeneration, LandTheBoundedFillsDoNotReachSinks)
{
    clear_map();
    for (int y = 20; y <= 28; ++y)
        for (int x = 36; x <= 44; ++x) WorldPageWrite(x, y, 2);  // around (40, 24)
    for (int y = 50; y <= 53; ++y)
        for (int x = 10; x <= 13; ++x) WorldPageWrite(x, y, 5);  // an island far away
    // The fill has to cross the nine by nine block to its corner (36, 20), while the island is cut
    // off by water on every side.
    PropagatePathConnectivity();
    EXPECT_EQ(GetWorldTileType(40, 24), 2);
    EXPECT_EQ(GetWorldTileType(36, 20), 2);
    EXPECT_EQ(GetWorldTileType(11, 51), 0) << "the island sinks";
    clear_map();
    WorldPageWrite(10, 10, 3);
    PropagatePathConnectivity();
    EXPECT_EQ(GetWorldTileType(10, 10), 0) << "with (40, 24) under water no land survives";
}

TEST_F(WorldGeneration, RoadsJoinTheNetworkAndAStuckRoadLeavesNoTrace)
{
    clear_map();
    for (int y = 10; y <= 14; ++y)
        for (int x = 10; x <= 30; ++x) WorldPageWrite(x, y, 6);
    // Taken before the failed attempt, and compared with both tile flags and road rows, so even a
    // half-drawn road would be noticed.
    const std::vector<uint8_t> before = snapshot_world();
    // The target lies beyond water: the road gets stuck on the shore.
    EXPECT_EQ(CreateTownConnectionPath(10, 11, 40, 11), 0);
    EXPECT_TRUE(snapshot_world() == before) << "a stuck road changes nothing";
    ASSERT_EQ(CreateTownConnectionPath(10, 10, 20, 10), 1);
    for (int x = 10; x <= 20; ++x) EXPECT_NE(GetWorldMapPixelFlags(x, 10) & 0x20, 0) << x;
    // East is direction 3, so bit 2. Equality also rules out a second exit at the road's end.
    EXPECT_EQ(WorldPageRead(10, 64 + 10), 1 << 2) << "the first tile's road leaves east";
    EXPECT_EQ(WorldPageRead(20, 64 + 10), 1 << 6) << "the last tile's road leaves west";
    // A later road toward a target beyond the first ends where it meets it.
    ASSERT_EQ(CreateTownConnectionPath(15, 14, 15, 8), 1);
    for (int y = 11; y <= 14; ++y) EXPECT_NE(GetWorldMapPixelFlags(15, y) & 0x20, 0) << y;
    // Tests one direction rather than the whole value, as this tile also carries the first road's
    // east and west exits.
    EXPECT_NE(WorldRoadTileHasDirection(15, 10, 5), 0) << "the joint leads south";
    EXPECT_EQ(GetWorldMapPixelFlags(15, 9), 0) << "nothing beyond the joint";
}

}  // namespace
