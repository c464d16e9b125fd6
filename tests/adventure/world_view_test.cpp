// The world view and the travel step: a generated world drawn around the figure (checked by regions, and kept as a
// picture in the test artifacts), the transforms, the depth queue, the cached terrain that scrolling keeps equal to
// a fresh drawing, the tiles that become known; the figure's speed on each ground, water that stops it, and the
// frame loop's keys and clicks that walk the figure into a town.
#include <cstring>
#include <functional>
#include <vector>

#include "adventure/adventure_save_variables.h"
#include "adventure/adventure_sound.h"
#include "adventure/new_game.h"
#include "adventure/visitLocation.h"
#include "adventure/world_generation.h"
#include "adventure/world_interface.h"
#include "adventure/world_page.h"
#include "adventure/world_panels.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "adventure_fixture.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/rng.h"
#include "win32/sdl.h"

// The world frames spawn roaming creatures, whose figures are data too.
ADVENTURE_TEST_FILE(
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds,"
    "creature_sprites");

namespace {

using namespace advtest;

class WorldView : public AdventureTest {
protected:
    static void SetUpTestSuite()
    {
        LoadOpeningMenuSpriteResources();
        ASSERT_EQ(g_world_sprites_loaded, 1);
    }
    void SetUp() override
    {
        AdventureTest::SetUp();
        // The drawing state an amulet's journey or a screen left (a reveal still to come darkens the whole view) is
        // what a load starts from: none.
        ResetAdventureStateForLoad();
        for (int32_t& a : g_amulet_inventory) a = 0;
        g_world_magic_bitmap = 0;
        g_valdrenne_difficulty = 0;
        g_food = 50;
        g_monster_timer = 0;
        g_world_move_dir_index = 0;
        g_world_location_entry_latched = 1;
        for (WorldMagicShopEntry& e : Scards) e.countdown = 0;
        for (LairMonsterSlot& m : g_lair_or_monster_slots) m.creature_type = -1;
        g_current_quest_destination = -1;
    }
    void new_world(uint32_t seed)
    {
        valdrenne_srand(seed);
        ASSERT_EQ(GenerateAdventureWorldMap(), 1);
        ASSERT_EQ(InitializeCastleDungeonSlots(), 1);
        g_deck_color_bitmap = 1 << 3;
        PlaceNewGamePlayerOnStartTile();
        RefreshAdventureInterfaceLayout();
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    }
};

std::vector<uint8_t> page1_view()
{
    std::vector<uint8_t> pixels;
    const int top = g_world_camera_viewport_top;
    for (int y = top; y < top + g_world_camera_viewport_height_scaled; ++y)
        for (int x = 64; x < 64 + g_world_camera_viewport_width_scaled; ++x) pixels.push_back(static_cast<uint8_t>(ReadGraphicsPixel(1, x, y)));
    return pixels;
}

TEST_F(WorldView, ANewWorldShowsTerrainTownsAndTheFigureInTheFrame)
{
    new_world(11);
    save_screen("world_view.png");
    // The view: many colours of land and water, not one flat fill.
    auto green = [](Rgb c) { return c.g > c.r + 10 && c.g > c.b + 10; };
    auto blue = [](Rgb c) { return c.b > c.r + 30 && c.b > c.g; };
    const int land = count_pixels(104, 76, 921, 524, green);
    const int water = count_pixels(104, 76, 921, 524, blue);
    EXPECT_GT(land + water, 817 * 448 / 3) << "terrain fills the view";
    EXPECT_GT(land, 817 * 448 / 20) << "the start tile's green land";
    // The figure stands at the view's centre point.
    int figure = 0;
    for (int y = 250; y < 350; ++y)
        for (int x = 510; x < 600; ++x) {
            const Rgb c = screen_pixel(x, y);
            figure += (c.r > 120 && c.g < 90 && c.b < 90) || (c.b > c.r + 20 && c.b > 90 && c.g < 90);
        }
    EXPECT_GT(figure, 150) << "the figure's cloak and tunic";
    // The frame around it and the status strip's numbers.
    auto wood = [](Rgb c) { return c.r > c.b + 20 && c.r > 60; };
    EXPECT_GT(count_pixels(0, 0, 100, 520, wood), 100 * 520 / 2) << "the button column";
    EXPECT_GT(count_pixels(140, 555, 610, 585, light_ink), 20) << "gold, food, life and deck numbers";
}

// The pages are made again when the portrait editor of a new game hands the screen back: the frame's strips the
// layout cut onto the old pages are cut again from the frame, and the world's panel (the counts' dark bands and
// the amulets' hollows) stands as it stood, not over blank pages.
TEST_F(WorldView, TheFrameStandsTheSameAfterThePagesAreMadeAgain)
{
    new_world(11);
    const auto panel = [] {
        std::vector<Rgb> pixels;
        for (int y = 530; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 2) pixels.push_back(screen_pixel(x, y));
        return pixels;
    };
    const std::vector<Rgb> before = panel();
    CreateAdventurePages();
    RefreshAdventureInterfaceLayout();
    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    const std::vector<Rgb> after = panel();
    ASSERT_EQ(before.size(), after.size());
    int differ = 0;
    for (size_t i = 0; i < before.size(); ++i)
        differ += before[i].r != after[i].r || before[i].g != after[i].g || before[i].b != after[i].b;
    EXPECT_EQ(differ, 0) << "of the panel's pixels changed with the pages made again";
}

TEST_F(WorldView, SomeWorldsShowATownOrCastleNearTheStart)
{
    // Towns within three tiles of the start are on screen: their roofs and walls are not terrain colours.
    int seen = 0;
    for (uint32_t seed = 20; seed < 26; ++seed) {
        new_world(seed);
        bool near = false;
        for (const TownSlot& t : g_town_slots)
            near = near || (std::abs(t.tile_x - g_world_player_x / 32) <= 2 && std::abs(t.tile_y - g_world_player_y / 32) <= 2);
        if (!near) continue;
        ++seen;
        auto roof_or_stone = [](Rgb c) { return (c.r > 150 && c.g < 90 && c.b < 70) || (c.r > 140 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12); };
        EXPECT_GT(count_pixels(104, 76, 921, 524, roof_or_stone), 300) << "seed " << seed;
        if (seen == 1) save_screen("world_view_town.png");
    }
    EXPECT_GT(seen, 0);
}

TEST_F(WorldView, TransformsRoundTripAndTheQueueDrawsEqualKeysLastQueuedFirst)
{
    new_world(12);
    const int cx = g_world_player_x, cy = g_world_player_y;
    for (int dx : {-90, -31, 0, 17, 64}) {
        for (int dy : {-70, 0, 5, 48}) {
            int sx = 0, sy = 0, wx = 0, wy = 0;
            WorldPointToScreen(cx + dx, cy + dy, &sx, &sy);
            ScreenToWorldPoint(sx, sy, &wx, &wy);
            EXPECT_NEAR(wx, cx + dx, 2) << dx << "," << dy;
            EXPECT_NEAR(wy, cy + dy, 2) << dx << "," << dy;
        }
    }
    int sx = 0, sy = 0;
    WorldPointToScreen(cx + 32, cy, &sx, &sy);
    EXPECT_EQ(sx, 512 + 102);
    EXPECT_EQ(sy, 464 - 51) << "a tile east: right and up";

    ResetWorldDrawQueue();
    const EncodedSprite* a = g_land_tile_sprite_entries[0];
    const EncodedSprite* b = g_land_tile_sprite_entries[1];
    const EncodedSprite* c = g_land_tile_sprite_entries[2];
    QueueWorldSpriteForDraw(0, 0, 0, 50, a);
    QueueWorldSpriteForDraw(0, 0, 0, 10, b);
    QueueWorldSpriteForDraw(0, 0, 0, 50, c);
    std::vector<const EncodedSprite*> order;
    for (int at = g_world_draw_head_index; at != -1; at = g_world_draw_next_index[at]) order.push_back(g_world_draw_sprites[at]);
    EXPECT_EQ(order, (std::vector<const EncodedSprite*>{b, c, a}));
    for (int i = 0; i < WORLD_DRAW_QUEUE_CAPACITY + 10; ++i) QueueWorldSpriteForDraw(0, 0, 0, i, a);
    EXPECT_EQ(g_world_draw_entry_count, WORLD_DRAW_QUEUE_CAPACITY) << "a full queue refuses further entries";
}

TEST_F(WorldView, TheCachedViewAfterScrollingEqualsAFreshDrawing)
{
    new_world(13);
    const int rebuilds = g_world_cache_rebuild_count, strips = g_world_cache_strip_count;
    int x = g_world_player_x, y = g_world_player_y;
    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int leg = 0; leg < 4; ++leg)
        for (int i = 0; i < 70; ++i) {
            x += steps[leg][0] * (leg < 2 ? 2 : 1);
            y += steps[leg][1];
            RenderAdventureWorldScene(x, y, 0);
        }
    EXPECT_EQ(g_world_cache_rebuild_count, rebuilds) << "walking never rebuilds the whole cache";
    EXPECT_GT(g_world_cache_strip_count, strips) << "but moves it and draws the uncovered strips";
    const std::vector<uint8_t> walked = page1_view();
    g_world_scroll_cache_ready = 0;
    RenderAdventureWorldScene(x, y, 0);
    const std::vector<uint8_t> fresh = page1_view();
    ASSERT_EQ(walked.size(), fresh.size());
    size_t differ = 0;
    for (size_t i = 0; i < walked.size(); ++i) differ += walked[i] != fresh[i];
    EXPECT_LT(differ, walked.size() / 200) << "pixels that differ from a fresh drawing";
}

TEST_F(WorldView, TilesNearTheCentreBecomeKnown)
{
    valdrenne_srand(14);
    ASSERT_EQ(GenerateAdventureWorldMap(), 1);
    ASSERT_EQ(InitializeCastleDungeonSlots(), 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ClearWorldMapPixelFlags(0x80, x, y);
    g_world_scroll_cache_ready = 0;
    const int px = 40 * 32 + 16, py = 24 * 32 + 16;
    RenderAdventureWorldScene(px, py, 0);
    EXPECT_NE(GetWorldMapPixelFlags(40, 24) & 0x80, 0);
    EXPECT_NE(GetWorldMapPixelFlags(41, 24) & 0x80, 0);
    EXPECT_EQ(GetWorldMapPixelFlags(52, 24) & 0x80, 0) << "twelve tiles away";
}

// ---- the travel step ----------------------------------------------------------------------------------------------------

void flat_world(int terrain)
{
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) WorldPageWrite(x, y, 0);
    for (int y = 2; y < 62; ++y)
        for (int x = 2; x < 62; ++x) WorldPageWrite(x, y, terrain);
    for (TownSlot& t : g_town_slots) t.kind = -1;
}

// Units walked east in the frames from g_monster_timer 0.
int walk_east(int frames)
{
    const int start = g_world_player_x;
    g_world_move_dir_index = 3;
    for (int i = 0; i < frames; ++i) {
        RunWorldTravelStep();
        ++g_monster_timer;
    }
    return g_world_player_x - start;
}

TEST_F(WorldView, TheFiguresSpeedFollowsGroundRoadsMagicsAndFood)
{
    const struct {
        const char* what;
        int terrain;
        bool road;
        int food;
        int magics;
        int units_in_12_frames;
    } cases[] = {
        {"meadow", 6, false, 50, 0, 12},
        {"grove: 2 units every third frame", 2, false, 50, 0, 8},
        {"crag", 5, false, 50, 0, 8},
        {"crag with the red magic", 5, false, 50, 1 << 9, 12},
        {"fen with the black magic", 3, false, 50, 1 << 3, 12},
        {"meadow out of food: 2 units every third frame", 6, false, 0, 0, 8},
        {"grove out of food: a unit every fourth frame", 2, false, 0, 0, 3},
        {"grove road both ways: every frame and once more on odd frames", 2, true, 50, 0, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        flat_world(c.terrain);
        if (c.road)
            for (int x = 10; x < 40; ++x) {
                WorldPageWrite(x, 64 + 20, 0x44);  // east and west
                SetWorldMapPixelFlags(0x20, x, 20);
            }
        g_food = c.food;
        g_world_magic_bitmap = c.magics;
        Scards[7].town = 5;  // the green world magic is not the player's: no food from groves
        g_monster_timer = 0;
        g_world_player_x = 20 * 32 + 16;
        g_world_player_y = 20 * 32 + 16;
        EXPECT_EQ(walk_east(12), c.units_in_12_frames);
    }
}

TEST_F(WorldView, WaterStopsTheFigureAwayFromTheTileCorners)
{
    flat_world(6);
    for (int y = 2; y < 62; ++y) WorldPageWrite(30, y, 0);
    g_world_player_x = 29 * 32 + 16;
    g_world_player_y = 20 * 32 + 16;
    walk_east(40);
    EXPECT_EQ(g_world_player_x, 29 * 32 + 31) << "the last unit before the water";
    EXPECT_EQ(g_world_player_animation_direction, 3);
    const int food = g_food;
    walk_east(64);
    EXPECT_EQ(g_world_player_x, 29 * 32 + 31) << "pressing on into the water moves nothing";
    EXPECT_EQ(g_food, food) << "and is no travel";
}

// A walk that meets water ends there: the figure stands in its standing frame and no footstep sounds, frame after
// frame, on quick ground (where the step ahead is already water) and on slow ground (where the two-unit step
// still starts on land).
TEST_F(WorldView, AWalkIntoWaterStandsWithoutFootstepsOrStrides)
{
    ASSERT_EQ(init_sound_dll(nullptr, 0, 1), 0);
    PreloadWorldAmbientSounds();
    const struct {
        const char* what;
        int terrain;
        int direction;
    } cases[] = {
        {"east over meadow", 6, 3},
        {"east through a grove", 2, 3},
        {"south through a grove", 2, 5},
        {"north-east over meadow, into the water tile's corner", 6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        flat_world(c.terrain);
        for (int i = 2; i < 62; ++i) {
            WorldPageWrite(30, i, 0);  // a river east of the figure
            WorldPageWrite(i, 23, 0);  // and one south of it
        }
        Scards[7].town = 5;
        g_world_player_x = 29 * 32 + 16;
        g_world_player_y = 20 * 32 + 16;
        g_monster_timer = 0;
        g_world_move_dir_index = c.direction;
        // Footsteps are the walking slots 0-9; a play stamps its slot.
        const auto stamps = [] {
            std::vector<uint32_t> s;
            for (int slot = 0; slot < 10; ++slot) s.push_back(g_slots[slot].lru_stamp);
            return s;
        };
        int still = 0, footsteps = 0, stepless_footsteps = 0;
        for (int frame = 0; frame < 200 && still < 3; ++frame) {
            const int x = g_world_player_x, y = g_world_player_y;
            const std::vector<uint32_t> before = stamps();
            RunWorldTravelStep();
            ++g_monster_timer;
            const bool moved = g_world_player_x != x || g_world_player_y != y;
            const bool stepped = stamps() != before;
            footsteps += stepped;
            stepless_footsteps += stepped && !moved;
            still = moved ? 0 : still + 1;
        }
        ASSERT_EQ(still, 3) << "the water stopped the figure";
        EXPECT_GT(footsteps, 0) << "the walk to the shore was heard";
        EXPECT_EQ(stepless_footsteps, 0) << "no footstep for the step into the water";
        EXPECT_EQ(g_world_move_dir_index, 0) << "the walk is over";
        const std::vector<uint32_t> standing = stamps();
        for (int frame = 0; frame < 9; ++frame) {
            RunWorldTravelStep();
            ++g_monster_timer;
            EXPECT_EQ(g_world_player_animation_frame, 0) << "the standing frame, " << frame << " frames on";
        }
        EXPECT_EQ(stamps(), standing) << "no footstep while standing at the shore";
        EXPECT_EQ(g_world_player_animation_direction, c.direction) << "the figure faces the water";
    }
    sound_close();
}

TEST_F(WorldView, TheTravelTickEatsFoodAndCountsDaysOnlyWhileWalking)
{
    flat_world(6);
    g_world_player_x = 10 * 32 + 16;
    g_world_player_y = 20 * 32 + 16;
    g_food = 5;
    const int days = g_quest_restock_timer;
    walk_east(64);
    EXPECT_EQ(g_food, 3);
    EXPECT_EQ(g_quest_restock_timer, days + 2);
    g_world_move_dir_index = 0;
    for (int i = 0; i < 64; ++i) {
        RunWorldTravelStep();
        ++g_monster_timer;
    }
    EXPECT_EQ(g_food, 3) << "standing still eats nothing";
}

TEST_F(WorldView, AStrayLocationMarkIsClearedWhenTheFigureStandsOnIt)
{
    flat_world(6);
    SetWorldMapPixelFlags(0x10, 21, 20);
    g_world_player_x = 20 * 32 + 16;
    g_world_player_y = 20 * 32 + 16;
    walk_east(32);
    EXPECT_EQ(GetWorldMapPixelFlags(21, 20) & 0x10, 0);
}

// The frame loop's input: arrow keys and a click walk the figure; walking onto a town enters it (its services
// screen, which Escape leaves).
TEST_F(WorldView, KeysAndClicksWalkTheFigureIntoATown)
{
    new_world(15);
    flat_world(6);
    TownSlot& town = g_town_slots[9];
    town = TownSlot{};
    town.kind = 2;
    town.tile_x = 24;
    town.tile_y = 20;
    town.visits = -1;
    SetWorldMapPixelFlags(0x10, 24, 20);
    g_world_player_x = 20 * 32 + 16;
    g_world_player_y = 20 * 32 + 16;
    g_world_location_entry_latched = 0;
    g_world_scroll_cache_ready = 0;
    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);

    // Page Up walks east (screen up-right); Space stops.
    script().key(0x4900);
    script().wait(1);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) {
            RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 0);
            RunAdventureWorldFrame();
        }
    };
    frames(2);
    EXPECT_EQ(g_world_move_dir_index, 3);
    frames(20);
    EXPECT_GT(g_world_player_x, 20 * 32 + 16 + 10);
    EXPECT_EQ(g_world_player_y, 20 * 32 + 16);
    // A click straight below the figure on screen: south-west on the map.
    script().click(512, 460);
    script().wait(2);
    frames(3);
    EXPECT_EQ(g_world_move_dir_index, 6);
    // Back on the town's row, east into it. The town's services screen opens; Escape leaves it.
    g_world_player_x = 20 * 32 + 16;
    g_world_player_y = 20 * 32 + 16;
    g_last_town_services_town_index = -1;
    g_active_town_services_town_index = -1;
    for (WorldMagicShopEntry& m : Scards) m.town = 0;  // no world magic on offer after the city's screen
    script().key(0x4900);
    script().wait(1);
    static std::function<void()> leave;
    leave = [] {
        if (g_last_town_services_town_index == 9) return;
        if (g_active_town_services_town_index == 9 && !HasQueuedKeyInput()) PushQueuedKeyInput(0x011B);
        script().call(leave);
    };
    script().call(leave);
    for (int i = 0; i < 250 && !(town.flags & 0x02); ++i) frames(1);
    EXPECT_NE(town.flags & 0x02, 0) << "the town was visited";
    EXPECT_EQ(g_last_town_services_town_index, 9) << "its services screen was opened and left";
    EXPECT_EQ(town.visits, 0);
    EXPECT_EQ(g_world_location_entry_latched, 1);
    EXPECT_EQ(g_world_move_dir_index, 0) << "entering stops the walk";
    EXPECT_EQ(g_world_player_x / 32, 24);
    EXPECT_EQ(g_journal_entries[g_journal_entry_count - 1].kind, 1);
    while (!script().finished()) Script::pump();
}

}  // namespace
