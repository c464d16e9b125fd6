// The adventure's frame loop on the virtual clock: its 60 ms pacing, a frame's input, the quit question that ends
// the loop, the two resume points, the new game's start tile, and the small utilities the world shares.
#include "adventure_fixture.h"

#include <climits>

#include "adventure/world_page.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "win32/rng.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;


class FrameLoop : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        // The game a new process holds: no town, lair, creature or quest that an earlier suite set stands where the
        // figure walks, and no screen of one takes the keys the loop is given.
        restore_program_saved_game();
        g_monster_timer = 0;
        script().set_idle_limit(400);
    }
};

TEST(Utilities, ColourAffinityFollowsTheCircleOfNeighbours)
{
    const struct {
        int a, b, depth, answer;
    } cases[] = {
        {2, 32, 3, 0},   // black against white: not neighbours
        {8, 32, 3, 1},   // green is white's second neighbour
        {8, 32, 2, 0},
        {4, 32, 2, 1},   // blue is white's first neighbour
        {4, 32, 1, 0},
        {32, 32, 1, 1},  // a colour is its own first entry
        {2, 32, 4, 1},   // depth 4 always passes
        {1, 32, 1, 1},   // colourless always passes
        {16, 1, 1, 1},
        {16, 2, 2, 1},   // black's neighbours: red, then blue
        {4, 2, 2, 0},
        {4, 2, 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCardColorCompatibleWithMask(c.a, c.b, c.depth), c.answer) << c.a << " " << c.b << " " << c.depth;
}

TEST(Utilities, DistancesSignsAndCardLookups)
{
    EXPECT_EQ(ApproximateDistance(-3, 10), 23);
    EXPECT_EQ(ApproximateDistance(0, 0), 0);
    EXPECT_EQ(ApproximateDistance(5, -5), 15);
    EXPECT_EQ(ApproximateDistance(-7, 0), 14);
    EXPECT_EQ(SignNonZero(3), 1);
    EXPECT_EQ(SignNonZero(0), -1);
    EXPECT_EQ(SignNonZero(-2), -1);

    InitializeDuelUiGlobalIds();
    EXPECT_EQ(FindCardIndexByCsvid(-1), -1);
    const int id = global_cards_data[10].card_id;
    ASSERT_GE(id, 0);
    const int row = FindCardIndexByCsvid(id);
    ASSERT_GE(row, 0);
    EXPECT_LE(row, 10);
    EXPECT_EQ(global_cards_data[row].card_id, id);
    EXPECT_EQ(FindCardIndexByCsvid(987654), -1);
}

TEST_F(FrameLoop, AFrameStartsSixtyMillisecondsAfterThePreviousOrAtOnceWhenLate)
{
    const uint32_t now = static_cast<uint32_t>(valdrenne_clock_ms());
    EXPECT_EQ(PaceAdventureFrame(0), now) << "the first frame does not wait";
    const uint32_t started = PaceAdventureFrame(now - 10);
    EXPECT_EQ(started, now + 50);
    const uint32_t later = static_cast<uint32_t>(valdrenne_clock_ms());
    EXPECT_EQ(PaceAdventureFrame(later - 100), later) << "a slow frame is followed at once";
}

TEST_F(FrameLoop, TheLoopRunsPacedFramesUntilTheQuitQuestionIsAnswered)
{
    // The figure stands on meadow, so that the walk the Up key starts is not ended by water.
    for (int y = 0; y < WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x) WorldPageWrite(x, y, 6);
    g_world_player_x = 20 * 32 + 16;
    g_world_player_y = 20 * 32 + 16;
    std::vector<uint64_t> pumps;
    for (int i = 0; i < 6; ++i) script().call([&] { pumps.push_back(valdrenne_clock_ms()); });
    // Two keys in one frame: a frame acts on one, and the key typed after it is the next frame's.
    script().keys({0x4800, 'x'});
    script().call([&] { EXPECT_EQ(PeekQueuedKeyInput(), 'x') << "the second key waits for the next frame"; });
    script().call([&] {
        EXPECT_FALSE(HasQueuedKeyInput()) << "the next frame took it";
        EXPECT_EQ(g_world_move_dir_index, 2) << "the Up key of the frame before";
    });
    script().key(kEscape);
    script().wait(1);
    script().key('n');
    script().key(kEnter);
    script().wait(2);
    script().key('q');
    script().wait(1);
    script().key('y');
    script().key(kEnter);
    RunAdventureFrameLoop();
    EXPECT_EQ(g_adventure_world_exit_requested, 1);
    EXPECT_EQ(g_world_move_dir_index, 0) << "the quit question over the world ended the walk";
    EXPECT_GE(g_monster_timer, 10);
    for (size_t i = 1; i < pumps.size(); ++i) EXPECT_GE(pumps[i] - pumps[i - 1], 60u) << "frame " << i;
}

TEST_F(FrameLoop, TheExitPointAbandonsTheFrameAndTheLoopEnds)
{
    script().wait(3);
    script().call([] {
        g_adventure_world_exit_requested = 1;
        JumpToAdventureExitPoint();
    });
    RunAdventureFrameLoop();
    EXPECT_EQ(g_monster_timer, 3) << "the abandoned frame is not counted";
}

TEST_F(FrameLoop, TheRestartPointStartsTheLoopAgainWithoutAWait)
{
    uint64_t jumped = 0, next = 0;
    script().wait(2);
    script().call([&] {
        jumped = valdrenne_clock_ms();
        JumpToAdventureRestartPoint();
    });
    script().call([&] { next = valdrenne_clock_ms(); });
    script().wait(2);
    script().call([] { g_adventure_world_exit_requested = 1; });
    RunAdventureFrameLoop();
    EXPECT_EQ(g_adventure_world_exit_requested, 1);
    EXPECT_GT(next, jumped);
    EXPECT_LT(next - jumped, 60u) << "the first frame after the restart does not wait";
    EXPECT_EQ(g_monster_timer, 6);
}

class StartTile : public AdventureTest {
protected:
    static void tiles(uint8_t fill)
    {
        uint8_t row[64];
        std::fill(row, row + 64, fill);
        for (int y = 0; y < 64; ++y) WriteGraphicsScanline(row, 2, 0, y, 64);
    }
    static void tile(int x, int y, uint8_t value) { WriteGraphicsScanline(&value, 2, x, y, 1); }
};

TEST_F(StartTile, TheStartIsATileOfThePlayersColourWithoutALocation)
{
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        valdrenne_srand(seed);
        tiles(0);
        tile(10, 20, 0x10 | 3);  // black, but a town lies there
        tile(5, 5, 2);           // green
        tile(40, 50, 0x20 | 3);  // black, with a road
        g_deck_color_bitmap = 1 << 1;
        PlaceNewGamePlayerOnStartTile();
        EXPECT_EQ(g_world_player_x, 40 * 32 + 16) << seed;
        EXPECT_EQ(g_world_player_y, 50 * 32 + 16) << seed;
    }
    // Two-colour land counts for either colour.
    tiles(0);
    tile(63, 0, 12);  // black and red
    g_deck_color_bitmap = 1 << 4;
    PlaceNewGamePlayerOnStartTile();
    EXPECT_EQ(g_world_player_x, 63 * 32 + 16);
    EXPECT_EQ(g_world_player_y, 16);
    // A world without such a tile keeps the position: no endless search.
    tiles(0);
    PlaceNewGamePlayerOnStartTile();
    EXPECT_EQ(g_world_player_x, 63 * 32 + 16);
}

TEST(WorldTiles, TerrainTypesHaveTheirColourMasks)
{
    EXPECT_EQ(GetWorldTileMagicMask(0), 0);
    EXPECT_EQ(GetWorldTileMagicMask(4), 48);
    EXPECT_EQ(GetWorldTileMagicMask(15), 24);
    EXPECT_EQ(GetWorldTileMagicMask(16), 0);
}

TEST_F(StartTile, CoordinatesOutsideTheMapReadTileZeroOrNothing)
{
    tiles(0);
    tile(0, 5, 0x80 | 7);
    EXPECT_EQ(GetWorldTileType(64, 5), 7) << "x 64 reads x 0";
    EXPECT_EQ(GetWorldTileType(-1, 5), 7);
    EXPECT_EQ(GetWorldMapPixelFlags(64, 5), 0);
    EXPECT_EQ(GetWorldMapPixelFlags(0, 5), 0x87);
}

}  // namespace
