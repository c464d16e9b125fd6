// Each gesture of a player goes to the screen it was given to, across the screen changes of the adventure: a menu
// that opens the next menu, and a town that closes back to the world. The gestures: one click, a double click (one
// gesture: its second press is no click for the screen its first press opened or closed back to), a double click
// whose two presses come in one poll, a click given while the next screen animates in (that screen's), and a key given
// right after the screen closed (the next screen's). Each row runs the program's own screens from a script of the
// player's input, through the adventure's record of the mouse as the host's pump feeds it, and checks what each
// screen answered.
#include <functional>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/openingMenu.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_travel.h"
#include "location_kit.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace gesture_routes {

using namespace loctest;

POINT centre_of(MenuControl& control)
{
    ScaleMenuControlOnce(&control);
    return POINT{control.x + control.width / 2, control.y + control.height / 2};
}

// A press and its release, as one poll of the host's pump hands them on, with the press's click count.
void record_click(POINT at, int clicks)
{
    RecordAdventureMouseButton(1, 1, at.x, at.y, clicks);
    RecordAdventureMouseButton(1, 0, at.x, at.y);
}

// ---- menu to menu ------------------------------------------------------------------------------------------------------------

// The opening menu's "Start a New Game", and the difficulty menu's row under the same place (the third level) and its
// first row.
POINT start_a_new_game()
{
    return centre_of(g_opening_menu_controls[0]);
}

constexpr int kRowUnderStart = 2;

struct MenuRow {
    const char* gesture;
    std::function<void()> give;  // the script, from the opening menu on
    int difficulty;              // what the difficulty menu answers
};

std::vector<MenuRow> menu_rows()
{
    return {
        {"one click", [] { script().wait(5); script().click(start_a_new_game().x, start_a_new_game().y); script().wait(60);
                           script().key(kEscape); }, -1},
        {"a double click", [] { script().wait(5); script().double_click(start_a_new_game().x, start_a_new_game().y);
                                script().wait(60); script().key(kEscape); }, -1},
        {"a double click whose second press comes as the next menu waits",
         [] {
             script().wait(5);
             script().click(start_a_new_game().x, start_a_new_game().y);
             script().wait(150);
             script().call([] { record_click(start_a_new_game(), 2); });
             script().wait(60);
             script().key(kEscape);
         },
         -1},
        {"a double click in one poll", [] { script().wait(5); script().call([] {
                                                record_click(start_a_new_game(), 1);
                                                record_click(start_a_new_game(), 2);
                                            });
                                            script().wait(60); script().key(kEscape); }, -1},
        {"a click during the next menu's animation",
         [] {
             script().wait(5);
             script().click(start_a_new_game().x, start_a_new_game().y);
             script().wait(2);
             const POINT first = centre_of(g_difficulty_menu_controls[0]);
             script().click(first.x, first.y);
         },
         0},
        {"a key given with the closing click, in one poll",
         [] {
             script().wait(5);
             script().call([] {
                 record_click(start_a_new_game(), 1);
                 QueueArrivedKeyInput(kEscape, 0);
             });
         },
         -1},
        {"a key right after the close",
         [] {
             script().wait(5);
             script().click(start_a_new_game().x, start_a_new_game().y);
             script().wait(1);  // the menu takes the press, then the release, and closes
             script().key(kEscape);
         },
         -1},
    };
}

class MenuToMenu : public LocationTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenuToMenu, EachGestureGoesToTheMenuItWasGivenTo)
{
    const MenuRow row = menu_rows()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(row.gesture);
    ASSERT_NE(centre_of(g_difficulty_menu_controls[kRowUnderStart]).y, 0);
    const POINT under = start_a_new_game();
    const MenuControl& level = g_difficulty_menu_controls[kRowUnderStart];
    ASSERT_TRUE(under.x >= level.x && under.x <= level.x + level.width && under.y >= level.y && under.y <= level.y + level.height)
        << "the difficulty row this row's press would choose lies elsewhere";
    row.give();
    EXPECT_EQ(RunOpeningMenu(), 0) << "the opening menu starts a new game";
    EXPECT_EQ(RunDifficultyMenu(), row.difficulty) << "the difficulty menu answers the gesture given to it";
}

INSTANTIATE_TEST_SUITE_P(Gestures, MenuToMenu, ::testing::Range(0, static_cast<int>(menu_rows().size())));

// ---- a town closing to the world ---------------------------------------------------------------------------------------------

// The town's services are built by a zoom of a few hundred pumps.
void settle_town()
{
    script().wait(300);
}

// The town's "Leave town" icon.
POINT leave_town()
{
    return POINT{S(385 + 170 / 2), S(234 + 93 / 2)};
}

struct WorldRow {
    const char* gesture;
    std::function<void()> leave;  // the script once the town shows, to the world's first frames after it
    bool quits;                   // the quit question, asked by the key given after the close, is answered
};

std::vector<WorldRow> world_rows()
{
    const auto quit_question = [] {
        script().wait(40);
        script().key('y');
        script().key(kEnter);
    };
    return {
        {"one click", [] { settle_town(); script().click(leave_town().x, leave_town().y); }, false},
        {"a double click", [] { settle_town(); script().double_click(leave_town().x, leave_town().y); }, false},
        {"a double click in one poll",
         [] {
             settle_town();
             script().call([] {
                 record_click(leave_town(), 1);
                 record_click(leave_town(), 2);
             });
         },
         false},
        {"a click while the town animates in", [] { script().wait(3); script().click(leave_town().x, leave_town().y); }, false},
        {"a key given with the closing click, in one poll",
         [quit_question] {
             settle_town();
             script().call([] {
                 record_click(leave_town(), 1);
                 QueueArrivedKeyInput('q', 0);
             });
             quit_question();
         },
         true},
        {"a key right after the close",
         [quit_question] {
             settle_town();
             script().click(leave_town().x, leave_town().y);
             script().wait(1);
             script().key('q');
             quit_question();
         },
         true},
    };
}

// Nothing but the route comes to the player: no creature and no army sets out while the frames run.
class QuietWorld : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
        for (const char* name : {"DisableMonsterSpawns", "DisableSieges"})
            ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), 0);
        ValdrenneRegCloseKey(key);
        for (LairMonsterSlot& slot : g_lair_or_monster_slots) slot.creature_type = -1;
        // The world's own buttons, as the game sets them up: its frames serve them.
        InitializeMainMenuAndWorldMagicChoiceControls();
    }
    void TearDown() override
    {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr) == 0) {
            for (const char* name : {"DisableMonsterSpawns", "DisableSieges"})
                RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
            ValdrenneRegCloseKey(key);
        }
        LocationTest::TearDown();
    }
};

class TownToWorld : public QuietWorld, public ::testing::WithParamInterface<int> {};

TEST_P(TownToWorld, EachGestureGoesToTheScreenItWasGivenTo)
{
    const WorldRow row = world_rows()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(row.gesture);
    const int village = town_of_kind(1);
    ASSERT_GE(village, 0);
    const TownSlot& town = g_town_slots[village];
    // On the village's tile, a few units short of where it is entered: one key leads in.
    g_world_player_x = town.tile_x * 32 + 2;
    g_world_player_y = town.tile_y * 32 + 2;
    g_world_location_entry_latched = 0;
    g_world_move_dir_index = 0;
    const int visits = town.visits;
    int32_t left_x = -1, left_y = -1;
    script().key(0x4D00);  // Right
    row.leave();
    if (!row.quits) {
        // The world's frames after the town: where the figure stood once back, and stands later.
        script().wait(4);
        script().call([&] {
            left_x = g_world_player_x;
            left_y = g_world_player_y;
        });
        script().wait(30);
        script().call([] { g_adventure_world_exit_requested = 1; });
    }
    g_adventure_world_exit_requested = 0;
    for (int frame = 0; frame < 4000 && g_adventure_world_exit_requested == 0; ++frame) RunAdventureWorldFrame();
    EXPECT_EQ(town.visits, visits + 1) << "the key led into the village once";
    EXPECT_EQ(g_adventure_world_exit_requested, 1) << (row.quits ? "the key given after the close asked to quit"
                                                                 : "the route ran to its end");
    if (!row.quits) {
        EXPECT_EQ(g_world_move_dir_index, 0) << "the figure stands after the town";
        EXPECT_EQ(g_world_player_x, left_x);
        EXPECT_EQ(g_world_player_y, left_y);
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, TownToWorld, ::testing::Range(0, static_cast<int>(world_rows().size())));

// A key given in a frame after the world read its command key (here while a panel button's command runs, whose frame
// takes a second look at the mouse) is the next frame's command, not a key for the world's buttons.
TEST_F(QuietWorld, AKeyGivenAfterTheFramesCommandIsTheNextFramesCommand)
{
    g_pending_ui_action_code = '1';  // the black amulet's button: the player holds none, so it does nothing
    script().key('q');
    script().wait(40);
    script().key('y');
    script().key(kEnter);
    g_adventure_world_exit_requested = 0;
    for (int frame = 0; frame < 400 && g_adventure_world_exit_requested == 0; ++frame) RunAdventureWorldFrame();
    EXPECT_EQ(g_adventure_world_exit_requested, 1) << "the key asked to quit";
}

}  // namespace gesture_routes
