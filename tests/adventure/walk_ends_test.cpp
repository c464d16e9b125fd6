// A screen that comes over the world while the figure walks ends the walk, whichever step of the world's frame raised
// it: the drawing step (a task's end told in a box as the day it ran out is drawn), the travel step (a town walked
// into), the creatures' step (a creature met) and the step that opens the command menu while the right button is
// held. Each row starts a walk with the Up key on open land, lets its step raise its screen in the frames that follow,
// answers the screen as a player does, and then watches the world's own frames: the figure stands where the screen
// left it. The frames run through the frame loop itself, drawing step and all.
#include "screen_state_kit.h"

#include <functional>
#include <string>
#include <vector>

#include "adventure/world_page.h"
#include "adventure/world_travel.h"
#include "win32/cheat_options.h"
#include "win32/input_gestures.h"
#include "win32/winreg_compat.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace walk_ends {

using namespace loctest;

constexpr int32_t kUp = 0x4800, kRight = 0x4D00;

struct Towns : LocationTest {
    using LocationTest::town_of_kind;
};

// Where the figure walks from: the middle of the map.
constexpr int kStartTile = 20;

// The world all meadow around the figure's start, so that nothing but the row's step stops the walk.
void meadow_everywhere()
{
    for (int y = 0; y < WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x) WorldPageWrite(x, y, 6);
}

void stand_on(int tile_x, int tile_y)
{
    g_world_player_x = tile_x * 32 + 16;
    g_world_player_y = tile_y * 32 + 16;
}

// A creature that fights as creatures do and may stand on the land the figure stands on, and a colour it serves there.
int creature_of_the_land(int* colour)
{
    const int land = GetWorldTileMagicMask(GetWorldTileType(g_world_player_x / 32, g_world_player_y / 32));
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[t];
        if (d.kind != 3 || (d.colours & land) == 0) continue;
        for (int c = 1; c <= 5; ++c)
            if ((d.colours & land & (1 << c)) != 0) {
                *colour = c;
                return t;
            }
    }
    ADD_FAILURE() << "no creature stands on the figure's land";
    return -1;
}

struct Row {
    const char* step;
    std::function<void()> prepare;  // the state from which the row's step raises its screen once the walk has begun
    std::function<void()> answer;   // the script that answers the screen
    std::function<bool()> came;     // whether the row's screen came and was answered
    int32_t walk = kUp;             // the key that starts the walk
};

// Whether the command menu stood over the world (looked at while the route runs); the village's visits before.
bool g_menu_seen = false;
int g_visits = 0;

std::vector<Row> rows()
{
    return {
        {"the drawing step: the task's end, told as the day it ran out is drawn",
         [] {
             meadow_everywhere();
             stand_on(kStartTile, kStartTile);
             const int giver = Towns::town_of_kind(2);
             g_current_quest_destination = Towns::town_of_kind(1);
             g_current_quest_giver_town_index = giver;
             g_current_quest_type = 1;
             // The day runs out two frames into the walk; the frame after draws the world anew with the task's end.
             g_current_quest_deadline = g_quest_restock_timer + 1;
             g_monster_timer = 30;
         },
         [] {
             script().wait(40);
             script().key(kEnter);
         },
         [] { return g_current_quest_destination == -1; }},
        {"the travel step: a town walked into",
         [] {
             const TownSlot& town = g_town_slots[Towns::town_of_kind(1)];
             // On the village's tile, a few units short of where it is entered: the walk leads in.
             g_world_player_x = town.tile_x * 32 + 2;
             g_world_player_y = town.tile_y * 32 + 2;
             g_world_location_entry_latched = 0;
             g_visits = town.visits;
         },
         [] {
             script().wait(300);
             script().click(S(385 + 170 / 2), S(234 + 93 / 2));  // leave the town
         },
         [] { return g_town_slots[Towns::town_of_kind(1)].visits == g_visits + 1; },
         kRight},
        {"the creatures' step: a creature met",
         [] {
             meadow_everywhere();
             stand_on(kStartTile, kStartTile);
             int colour = 1;
             const int type = creature_of_the_land(&colour);
             g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y - 40, colour, 0, 0, {}, 0};
         },
         [] {
             // The bribe, and the words that follow it.
             script().wait(300);
             script().keys({KEYCODE_DOWN, kEnter});
             script().wait(100);
             script().key(kEnter);
         },
         [] { return Gold < 2000; }},
        {"the step of the held right button: the command menu",
         [] {
             meadow_everywhere();
             stand_on(kStartTile, kStartTile);
         },
         [] {
             // The menu comes once the button is let go, and Escape closes it.
             script().wait(6);
             script().down(S(320), S(100), 2);
             script().wait(6);
             script().up(S(320), S(100), 2);
             script().wait(20);
             script().call([] { g_menu_seen = g_text_menu_text != nullptr; });
             script().key(kEscape);
         },
         [] { return g_menu_seen; }},
    };
}

// Nothing but the row's own step comes to the player: no creature nor army sets out on its own.
class WalkEnds : public ScreenStateTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        set_cheats("1");
        for (LairMonsterSlot& slot : g_lair_or_monster_slots) slot.creature_type = -1;
        g_world_move_dir_index = 0;
        script().set_idle_limit(600);
    }
    void TearDown() override
    {
        set_cheats("0");
        script().reset();
        ScreenStateTest::TearDown();
    }
    static void set_cheats(const char* value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
        for (const char* name : {"DisableMonsterSpawns", "DisableSieges"})
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 2);
        ValdrenneRegCloseKey(key);
    }
};

// Once no box has stood over the world for a while: where the figure stands then, and later.
void watch_the_world(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1, int* quiet, int looks = 3000)
{
    script().call([=] {
        *quiet = g_text_menu_text == nullptr ? *quiet + 1 : 0;
        if (*quiet < 20 && looks > 0) {
            watch_the_world(x0, y0, x1, y1, quiet, looks - 1);
            return;
        }
        *x0 = g_world_player_x;
        *y0 = g_world_player_y;
        script().wait(40);
        script().call([=] {
            *x1 = g_world_player_x;
            *y1 = g_world_player_y;
            g_adventure_world_exit_requested = 1;
        });
    });
}

TEST_P(WalkEnds, AScreenThatComesOverTheWalkEndsIt)
{
    const Row row = rows()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(row.step);
    g_menu_seen = false;
    row.prepare();
    const int32_t start_x = g_world_player_x, start_y = g_world_player_y;
    script().key(row.walk);
    row.answer();
    int32_t x0 = -1, y0 = -1, x1 = -2, y1 = -2;
    int quiet = 0;
    watch_the_world(&x0, &y0, &x1, &y1, &quiet);
    g_adventure_world_exit_requested = 0;
    RunAdventureFrameLoop();
    g_adventure_world_exit_requested = 0;
    EXPECT_TRUE(script().finished()) << "the route did not run to its end";
    EXPECT_TRUE(row.came()) << "the row's screen did not come";
    EXPECT_TRUE(x0 != start_x || y0 != start_y) << "the figure never walked";
    EXPECT_EQ(g_world_move_dir_index, 0) << "the figure walks on after the screen";
    EXPECT_EQ(x1, x0) << "the figure walked on after the screen";
    EXPECT_EQ(y1, y0);
}

std::string row_name(const ::testing::TestParamInfo<int>& info)
{
    static const char* const kNames[] = {"DrawingStep", "TravelStep", "CreaturesStep", "HeldRightButtonStep"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Frame, WalkEnds, ::testing::Range(0, static_cast<int>(rows().size())), row_name);

}  // namespace walk_ends
