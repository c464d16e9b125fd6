// Each gesture of a player goes to the screen it was given to, across the screen changes of the adventure: a menu
// that opens the next menu, and a town that closes back to the world. The gestures: one click, a double click (one
// gesture: its second press is no click for the screen its first press opened or closed back to), a double click
// whose two presses come in one poll, a click given while the next screen animates in (that screen's), a key given
// with the click that closes a screen, in one poll (given before the next screen showed: none of its), and a key given
// right after the screen closed (the next screen's). Each row runs the program's own screens from a script of the
// player's input, through the adventure's record of the mouse as the host's pump feeds it, and checks what each
// screen answered. Then every transition a click causes in the adventure, double-clicked, against one click (the table
// of transitions below); and a double click on one screen, which is two clicks.
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_menu_controls.h"
#include "adventure/adventure_save.h"
#include "art/page_access.h"
#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_ui.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/loadsave_menu.h"
#include "adventure/openingMenu.h"
#include "adventure/world_magic_panel.h"
#include "adventure/visitLocation.h"
#include "adventure/world_travel.h"
#include "catalogue_kit.h"
#include "screen_census_kit.h"
#include "support/screen_catalogue.h"
#include "win32/cheat_options.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"
#include "win32/winreg_compat.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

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
        {"a key given with the closing click, in one poll: the next menu answers the click given to it",
         [] {
             script().wait(5);
             script().call([] {
                 record_click(start_a_new_game(), 1);
                 QueueArrivedKeyInput(kEscape, 0);
             });
             script().wait(60);
             const POINT first = centre_of(g_difficulty_menu_controls[0]);
             script().click(first.x, first.y);
         },
         0},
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
// (A row that does not quit ends in the world's own frames, with no question up.)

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
        // Given while the town zooms in, before its buttons show: it answers nothing, and the town is left by the click
        // given once they show.
        {"a click while the town animates in, and one once it shows",
         [] {
             script().wait(3);
             script().click(leave_town().x, leave_town().y);
             settle_town();
             script().click(leave_town().x, leave_town().y);
         },
         false},
        // Given while the town showed: the world, which shows after it, asks nothing.
        {"a key given with the closing click, in one poll",
         [] {
             settle_town();
             script().call([] {
                 record_click(leave_town(), 1);
                 QueueArrivedKeyInput('q', 0);
             });
         },
         false},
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
        script().call([] {
            EXPECT_EQ(g_text_menu_text, nullptr) << "a question stands over the world";
            g_adventure_world_exit_requested = 1;
        });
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

// A press held while the figure walks into a village, over the place of the village's wise man, and let go only once
// the village shows: the press was the world's (it walked the figure in), or it came as the village opened (given to
// what showed before the village): either way its release asks nothing of the wise man, and a click given to the
// village then does.
POINT g_held_at{};

void press_as_the_village_comes()
{
    valdrenne_input_set_screen_changed_hook(nullptr);
    RecordAdventureMouseButton(1, 1, g_held_at.x, g_held_at.y);
}

TEST_F(QuietWorld, APressHeldIntoAVillageLeavesItsReleaseWithTheScreenBefore)
{
    // Right of the figure (a step east on the world), and inside the wise man's button of the village.
    g_held_at = POINT{S(360), S(188)};
    ASSERT_EQ(MapWorldClickToMovementKey(g_held_at.x, g_held_at.y), 0x4D00);
    const POINT wise{S(234 + 170 / 2), S(141 + 93 / 2)};
    ASSERT_LT(std::abs(g_held_at.x - wise.x), S(170 / 2));
    ASSERT_LT(std::abs(g_held_at.y - wise.y), S(93 / 2));
    for (const bool pressed_on_the_world : {true, false}) {
        SCOPED_TRACE(pressed_on_the_world ? "the press walks the figure in" : "the press comes as the village opens");
        const int village = town_of_kind(1);
        ASSERT_GE(village, 0);
        const TownSlot& town = g_town_slots[village];
        g_world_player_x = town.tile_x * 32 + 2;
        g_world_player_y = town.tile_y * 32 + 2;
        g_world_location_entry_latched = 0;
        g_world_move_dir_index = 0;
        const int visits = town.visits;
        // The village's own buttons take the clicks, and nothing of the wise man's is up.
        const auto village_waits = [village] {
            const int level = g_menu_context_index;
            return g_active_town_services_town_index == village && level > 0 && level < MENU_CONTEXT_LEVELS &&
                   g_menu_controls_by_context[level][0] == &g_town_main_menu_controls[0] && g_text_menu_text == nullptr;
        };
        bool waits_after_release = false, waits_after_click = true;
        script().reset();
        if (pressed_on_the_world) {
            script().down(g_held_at.x, g_held_at.y);
        } else {
            script().move(g_held_at.x, g_held_at.y);
            script().key(0x4D00);  // Right: the step that enters the village
            valdrenne_input_set_screen_changed_hook(press_as_the_village_comes);
        }
        settle_town();
        script().up(g_held_at.x, g_held_at.y);
        settle_town();
        script().call([&] { waits_after_release = village_waits(); });
        script().click(g_held_at.x, g_held_at.y);
        settle_town();
        script().call([&] { waits_after_click = village_waits(); });
        script().key(kEscape);  // the wise man's question
        settle_town();
        script().key(kEscape);  // out of the village
        script().wait(30);
        script().call([] { g_adventure_world_exit_requested = 1; });
        g_adventure_world_exit_requested = 0;
        for (int frame = 0; frame < 4000 && g_adventure_world_exit_requested == 0; ++frame) RunAdventureWorldFrame();
        valdrenne_input_set_screen_changed_hook(nullptr);
        EXPECT_EQ(town.visits, visits + 1) << "the figure walked into the village once";
        EXPECT_TRUE(waits_after_release) << "the release of the press given before the village answered it";
        EXPECT_FALSE(waits_after_click) << "a click given to the village's wise man went unanswered";
    }
}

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

// The picture of every frame a pump counted on view in the world's frame (the last one kept).
std::vector<uint32_t> g_last_frame_on_view;

void pump_and_keep_the_frame()
{
    Script::pump();
    int stride = 0;
    const uint8_t* bgra = valdrenne_dc_pixels(global_main_hdc, &stride);
    g_last_frame_on_view.assign(1024u * 768u, 0);
    for (int y = 0; y < 768; ++y)
        std::memcpy(&g_last_frame_on_view[static_cast<size_t>(y) * 1024], bgra + static_cast<size_t>(y) * stride, 1024 * 4);
}

// A command of the world's buttons opens a screen of its own, which a key leaves within the world's frame: the frame
// counted on view last in that world frame (the world's look at the mouse that ends it) is the first frame a player
// sees back from the screen, and it is the world drawn whole, as its own drawing of the world now draws it, not the
// interface's frame around the view the screen left (the view used to be drawn only at the next frame's start, which
// left an empty interface on view for a frame's time).
TEST_F(QuietWorld, BackFromACommandsScreenTheFirstFrameOnViewIsTheWholeWorld)
{
    const struct {
        const char* name;
        int32_t button;  // the world's button whose command opens the screen
        std::vector<int32_t> keys;  // the keys given to it
    } commands[] = {{"the map", 2, {'d'}},
                    {"the dungeon clues", 4, {'d'}},
                    {"the journey", 5, {'d'}},
                    {"the journey and the wizards' statistics window", 5, {'w', 'd'}}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        script().reset();
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
        g_pending_ui_action_code = c.button;
        for (const int32_t key : c.keys) {
            script().wait(3);
            script().key(key);
        }
        g_last_frame_on_view.clear();
        SetAdventureHostPump(pump_and_keep_the_frame);
        RunAdventureWorldFrame();
        SetAdventureHostPump(Script::pump);
        ASSERT_FALSE(g_last_frame_on_view.empty());
        EXPECT_TRUE(script().finished()) << "the screen came and took its key";
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
        int stride = 0;
        const uint8_t* bgra = valdrenne_dc_pixels(global_main_hdc, &stride);
        int differ = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                uint32_t fresh = 0;
                std::memcpy(&fresh, bgra + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x), 4);
                differ += ((fresh ^ g_last_frame_on_view[static_cast<size_t>(y) * 1024 + x]) & 0xFFFFFFu) != 0;
            }
        EXPECT_EQ(differ, 0) << "pixels of the first frame on view back from the screen that are not the world drawn whole";
    }
}

// ---- every transition a click causes -----------------------------------------------------------------------------------------

// A double click on what leads from one screen to the next does what one click does: the next screen waits for input
// of its own, and the game holds what it holds after one click. Each row is a way from a screen to the next by a
// click on its entry; it runs three times from the same state (the world, the clock and the world's counters started
// afresh): one click, a double click whose second click comes a poll later, and one whose four events come in one
// poll, as a busy machine reads them. A moment after the gesture the next screen must show (the row says how it is
// known) and stand as it stood after the click, pixel for pixel; and the game's state then and at the route's end must
// be as the click left it: the player's place and direction, gold, food, day, amulets and card pool. A transition
// added to the game joins the table.

enum class Gesture { Click, DoubleClick, DoubleClickInOnePoll, DoubleClickAfterTheNextScreen };

// What of the game a stray click would change.
struct GameState {
    int32_t x = 0, y = 0, direction = 0, gold = 0, food = 0, day = 0, quest = 0, quest_place = 0;
    std::vector<int32_t> amulets, pool;
    bool operator==(const GameState&) const = default;
};

GameState game_state()
{
    GameState s{g_world_player_x, g_world_player_y, g_world_move_dir_index, Gold, g_food, g_quest_restock_timer,
                g_current_quest_type, g_current_quest_destination, {}, {}};
    s.amulets.assign(std::begin(g_amulet_inventory), std::end(g_amulet_inventory));
    s.pool.assign(std::begin(deck), std::end(deck));
    return s;
}

std::ostream& operator<<(std::ostream& out, const GameState& s)
{
    out << "at " << s.x << "," << s.y << " going " << s.direction << ", gold " << s.gold << ", food " << s.food << ", day " << s.day
        << ", quest " << s.quest << " to " << s.quest_place << ", amulets";
    for (int32_t a : s.amulets) out << " " << a;
    int cards = 0;
    for (int32_t e : s.pool) cards += e != -1;
    return out << ", " << cards << " cards";
}

std::vector<uint32_t> screen_pixels()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(global_screen_width) * global_screen_height);
    valdrenne_dc_copy_rgba(global_main_hdc, pixels.data(), global_screen_width * 4, global_screen_height);
    return pixels;
}

// What a player can click on the screen that waits now, read from the program: each enabled control of the panel that
// takes the clicks (menu entries, buttons, list rows), each option of an open text menu. A control added to a screen
// joins by itself.
struct Entry {
    std::string name;
    POINT at;
};

bool text_menu_open();
POINT text_menu_option(int k);

std::vector<Entry> entries_now()
{
    std::vector<Entry> found;
    const int level = g_menu_context_index;
    if (level > 0 && level < MENU_CONTEXT_LEVELS)
        for (int i = 0; i < g_menu_control_count_by_context[level]; ++i) {
            const MenuControl* c = g_menu_controls_by_context[level][i];
            if (c == nullptr || c->state == 3 || c->x < 0 || c->width <= 0 || c->height <= 0) continue;
            // The deck builder is a window mode of the whole program, which this kit does not run: its way there and
            // back is a program row (program_gestures_test.cpp).
            if (c->activate == OpenTownDeckBuilder) continue;
            found.push_back(Entry{"control " + std::to_string(i), POINT{c->x + c->width / 2, c->y + c->height / 2}});
        }
    if (text_menu_open())
        for (int k = 0; k < g_text_menu_option_count; ++k) {
            const POINT at = text_menu_option(k);
            if (at.y >= 0) found.push_back(Entry{"option " + std::to_string(k), at});
        }
    return found;
}

// What one run of a row saw: a moment after the gesture the screen, whether it was the one the entry leads to, and
// the game; the route's answer and the game at its end.
struct Seen {
    bool gestured = false, arrived = false;
    std::vector<uint32_t> screen;
    GameState after_gesture, at_end;
    int answer = 0;
    // Whether the screen changed between the gesture and the look (by the input layer's count), and how many presses
    // the screens took meanwhile: a second press that reached the next screen counts there, whatever lay under it.
    bool screen_changed = false;
    uint32_t presses_taken = 0;
    // What a player could click on the screen where the gesture was given.
    std::vector<Entry> entries;
};

// The steps a route's lead scripts once the entry's screen waits.
using Next = std::function<void()>;

struct Transition {
    const char* name = "";
    // The screen the entry stands on, for the table of every control of it (the first row of each screen names it).
    const char* screen = nullptr;
    // The route is left by Escape after the look, however far it went (the table of controls): its steps may outlast it.
    bool left_by_escape = false;
    std::function<void()> prepare = nullptr;  // the game's state before the route
    // Scripts the way to the screen the entry stands on and calls `gesture` in the pump where that screen waits;
    // `gesture` scripts the gesture and the steps that follow it.
    std::function<void(const Next& gesture)> lead = nullptr;
    std::function<POINT()> entry = nullptr;   // read once the screen waits
    std::function<bool()> arrived = nullptr;  // a moment after the gesture: the screen the entry leads to shows
    std::function<void()> after = nullptr;    // the steps from there to the route's end
    std::function<int()> run = nullptr;       // the program's code of the route
    int settle = 60;                          // pumps from the gesture to the look at the next screen (its opening done)
};

// Scripts the gesture on the row's entry and what follows, from the pump that runs this.
void give(Gesture gesture, const Transition& row, Seen* seen)
{
    const POINT at = row.entry();
    const uint32_t screens = valdrenne_input_screen_count(), presses = valdrenne_input_presses_taken();
    seen->entries = entries_now();
    switch (gesture) {
    case Gesture::Click:
        script().click(at.x, at.y);
        script().wait(1);
        break;
    case Gesture::DoubleClick: script().double_click(at.x, at.y); break;
    case Gesture::DoubleClickInOnePoll:
        script().call([at] {
            record_click(at, 1);
            record_click(at, 2);
        });
        script().wait(1);
        break;
    case Gesture::DoubleClickAfterTheNextScreen:
        script().click(at.x, at.y);
        script().wait(row.settle);
        script().call([at] { record_click(at, 2); });
        break;
    }
    if (gesture != Gesture::DoubleClickAfterTheNextScreen) script().wait(row.settle + 1);
    // The next screen has come and waits; a stray second press would have acted by now.
    script().wait(row.settle);
    script().call([seen, arrived = row.arrived, screens, presses] {
        seen->gestured = true;
        seen->arrived = arrived();
        seen->screen = screen_pixels();
        seen->after_gesture = game_state();
        seen->screen_changed = valdrenne_input_screen_count() != screens;
        seen->presses_taken = valdrenne_input_presses_taken() - presses;
    });
    if (row.after) row.after();
}

// Lets the pumps run until `shows`, then calls `then` in that pump.
void when(std::function<bool()> shows, std::function<void()> then, int tries = 3000)
{
    script().call([shows, then, tries] {
        if (shows() || tries == 0) {
            if (tries == 0) ADD_FAILURE() << "the screen the route waits for never came";
            then();
        } else {
            when(shows, then, tries - 1);
        }
    });
}

// The first control of the panel of controls that takes the clicks now, or null.
const MenuControl* top_controls()
{
    const int level = g_menu_context_index;
    if (level <= 0 || level >= MENU_CONTEXT_LEVELS || g_menu_control_count_by_context[level] <= 0) return nullptr;
    return g_menu_controls_by_context[level][0];
}

bool text_menu_open()
{
    return g_text_menu_text != nullptr && g_text_menu_option_count > 0;
}

// The screen point of option k of the text menu open now.
POINT text_menu_option(int k)
{
    const int x = g_text_menu_left + 24;
    int first = -1, last = -1;
    for (int y = 0; y < global_screen_height; ++y) {
        if (TextMenuOptionAtPoint(g_text_menu_text, x, y) != k) continue;
        if (first < 0) first = y;
        last = y;
    }
    return POINT{x, first < 0 ? -1 : (first + last) / 2};
}

// ---- the world and its places ----

// The world's frame loop until the script has its way out.
int world_frames()
{
    g_adventure_world_exit_requested = 0;
    RunAdventureFrameLoop();
    return g_adventure_world_exit_requested;
}

void leave_the_world()
{
    script().call([] { g_adventure_world_exit_requested = 1; });
}

bool world_waits()
{
    return top_controls() == nullptr && !text_menu_open() && g_world_move_dir_index == 0;
}

// The slot of the load and save lists the rows use.
constexpr int kSlotRow = 0;
POINT slot_row(int row)
{
    return centre_of(g_loadsave_menu_controls[row]);
}

bool slots_open()
{
    return top_controls() == &g_loadsave_menu_controls[0];
}

// No slot holds a game, and no slot has a name.
void forget_saves()
{
    for (const char* slot : {"4", "5", "6", "7", "8", "9", "a", "b", "c", "d"})
        for (const char* extension : {".sve", ".map", ".fce"}) std::remove(user_file(std::string("tolva") + slot + extension).c_str());
    std::remove(user_file("saveDescs").c_str());
}

// The place where the game the load rows load stands.
int32_t g_saved_x = 0, g_saved_y = 0;
// The game saved in the rows' slot, with a portrait of the player's (a game saved without one is loaded with a word
// about the default face standing in).
void save_here()
{
    advtest::paint_player_portrait(0);
    g_saved_x = g_world_player_x;
    g_saved_y = g_world_player_y;
    ASSERT_EQ(SaveGameToSlot(LOADSAVE_FIRST_SLOT + kSlotRow), 1);
}

int village()
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind == 1 && g_town_slots[i].holder_colour == 0) return i;
    return -1;
}

// The player a few units short of where the village is entered: one Right leads in.
void before_the_village()
{
    const TownSlot& t = g_town_slots[village()];
    g_world_player_x = t.tile_x * 32 + 2;
    g_world_player_y = t.tile_y * 32 + 2;
    g_world_location_entry_latched = 0;
    g_world_move_dir_index = 0;
}

// The village's services, walked into with one key, their zoom done.
void into_the_village(const std::function<void()>& gesture)
{
    script().key(0x4D00);
    script().wait(300);
    script().call(gesture);
}

bool in_the_village()
{
    return g_active_town_services_town_index == village() && top_controls() == &g_town_main_menu_controls[0];
}

POINT town_icon(int x, int y)
{
    return POINT{S(x + 170 / 2), S(y + 93 / 2)};
}

int castle()
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind == 4) return i;
    return -1;
}

// The dungeon the board rows walk (slot 5, the first that is no castle), its clues known so that it may be entered.
constexpr int kDungeon = 5;

// The screen point of the board's cell.
POINT board_cell(int cx, int cy)
{
    for (int y = 0; y < global_screen_height; y += 2)
        for (int x = 0; x < global_screen_width; x += 2) {
            int gx = -1, gy = -1;
            ConvertMouseToDungeonCell(x, y, &gx, &gy);
            if (gx == cx && gy == cy) return POINT{x + 8, y + 8};
        }
    return POINT{-1, -1};
}

// An ordinary creature at home on the player's tile (one elsewhere goes from the world at once).
int creature_of_the_tile()
{
    const int mask = GetWorldTileMagicMask(GetWorldTileType(g_world_player_x / 32, g_world_player_y / 32));
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind == 3 && (g_valdrenne_monster_definitions[t].colours & mask) != 0) return t;
    ADD_FAILURE() << "no ordinary creature lives on the player's tile";
    return catkit::ordinary_creature();
}

// A creature (or a lair, type 0) of the black wizard beside the player: the world's next frame meets it.
void beside_the_player(int type)
{
    g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 4, g_world_player_y, type == 0 ? catkit::kLairColour : 1, 0, 0, {}, 0};
}

// The way to the screen after a duel: the creature beside the player met, its Fight chosen with Return.
void to_the_duels_end(const Next& gesture)
{
    when(text_menu_open, [gesture] {
        script().key(kEnter);  // Fight
        when([] { return g_duels_fought == 1; }, [gesture] {
            script().wait(200);
            script().call(gesture);
        });
    });
}

std::vector<Transition> transitions()
{
    return {
        // ---- the menus before a game ----
        {.name = "the opening menu's new game, to the difficulty menu",
         .screen = "the opening menu",
         .lead = [](const Next& gesture) { script().wait(5); script().call(gesture); },
         .entry = [] { return centre_of(g_opening_menu_controls[0]); },
         .arrived = [] { return top_controls() == &g_difficulty_menu_controls[0]; },
         .after = [] { script().key(kEscape); },
         .run = [] { return RunOpeningMenu() * 10 + RunDifficultyMenu(); }},
        {.name = "the difficulty menu's first level, to the colour menu",
         .screen = "the difficulty menu",
         .lead = [](const Next& gesture) { script().wait(5); script().call(gesture); },
         .entry = [] { return centre_of(g_difficulty_menu_controls[0]); },
         .arrived = [] { return top_controls() == &g_color_menu_controls[0]; },
         .after = [] { script().key(kEscape); },
         .run = [] { return RunDifficultyMenu() * 10 + RunColorMenu(); }},
        // ---- the load and save lists ----
        {.name = "a saved game in the world's load list, to the world",
         .screen = "the world's load list",
         .prepare = save_here,
         .lead = [](const Next& gesture) { script().wait(4); script().key('l'); when(slots_open, gesture); },
         .entry = [] { return slot_row(kSlotRow); },
         .arrived = [] { return world_waits() && g_world_player_x == g_saved_x && g_world_player_y == g_saved_y; },
         .after = leave_the_world,
         .run = world_frames},
        {.name = "a game saved on a town's tile in the world's load list, to the town",
         .prepare =
             [] {
                 // Saved where the village is entered: the loaded game enters it at once.
                 const TownSlot& t = g_town_slots[village()];
                 g_world_player_x = t.tile_x * 32 + 16;
                 g_world_player_y = t.tile_y * 32 + 16;
                 save_here();
                 before_the_village();
             },
         .lead = [](const Next& gesture) { script().wait(4); script().key('l'); when(slots_open, gesture); },
         .entry = [] { return slot_row(kSlotRow); },
         .arrived = in_the_village,
         .after =
             [] {
                 script().key(kEscape);  // out of the village
                 script().wait(30);
                 leave_the_world();
             },
         .run = world_frames,
         .settle = 400},
        {.name = "a slot in the world's save list, to the slot's name",
         .screen = "the world's save list",
         .lead = [](const Next& gesture) { script().wait(4); script().key('s'); when(slots_open, gesture); },
         .entry = [] { return slot_row(kSlotRow); },
         .arrived = [] { return g_loadsave_edit_active != 0; },
         .after =
             [] {
                 script().text("Kept");
                 script().key(kEnter);
                 script().wait(30);
                 leave_the_world();
             },
         .run = world_frames},
        // ---- towns ----
        {.name = "the village's Leave, to the world",
         .prepare = before_the_village,
         .lead = into_the_village,
         .entry = [] { return town_icon(385, 234); },
         .arrived = world_waits,
         .after = leave_the_world,
         .run = world_frames},
        {.name = "the village's card shop, to the shop",
         .prepare = before_the_village,
         .lead = into_the_village,
         .entry = [] { return town_icon(84, 48); },
         .arrived = [] { return catalogue::screen_shows(global_main_hdc, AdvLine(g_adv_visit_citybuy, 0)); },
         .after =
             [] {
                 script().click(S(320), S(291));  // the shop's Done
                 script().wait(300);
                 script().key(kEscape);
                 script().wait(30);
                 leave_the_world();
             },
         .run = world_frames,
         .settle = 300},
        // ---- castles and dungeons ----
        {.name = "the castle's Enter the castle, to the castle's intro",
         .lead = [](const Next& gesture) { when(text_menu_open, gesture); },
         .entry = [] { return text_menu_option(1); },
         .arrived = [] { return g_dungeon_slot_index >= 0 && g_dungeon_slot_index < kDungeon && !text_menu_open(); },
         .after =
             [] {
                 script().key(kEnter);  // the intro
                 script().wait(100);
                 script().key(kEscape);  // out of the castle
             },
         .run = [] { return VisitTownSlot(castle()); }},
        {.name = "the castle's intro, to its board",
         .screen = "the castle's intro",
         .prepare = [] { g_castle_dungeon_slots[0].clue_bits = 6; },
         .lead = [](const Next& gesture) { script().wait(300); script().call(gesture); },
         // The cell up and left of the figure: a click there would be a step.
         .entry = [] { return board_cell(g_dungeon_player_x, g_dungeon_player_y - 1); },
         .arrived = [] { return g_dungeon_player_x == DUNGEON_EXIT_X && g_dungeon_player_y == DUNGEON_EXIT_Y - 1; },
         .after = [] { script().key(kEscape); },
         .run = [] { return RunCastleDungeonBoard(0); }},
        {.name = "a dungeon's way out, to the world",
         .prepare =
             [] {
                 // The player on the dungeon's tile: the world's next frame enters it.
                 CastleDungeonSlot& d = g_castle_dungeon_slots[kDungeon];
                 d.clue_bits = 6;
                 g_world_player_x = d.tile_x * 32 + 16;
                 g_world_player_y = d.tile_y * 32 + 16;
                 g_world_location_entry_latched = 0;
             },
         .lead =
             [](const Next& gesture) {
                 when([] { return g_dungeon_slot_index == kDungeon; }, [gesture] {
                     script().wait(300);
                     script().key(kEnter);  // the intro
                     script().wait(100);
                     script().call(gesture);
                 });
             },
         .entry = [] { return board_cell(DUNGEON_EXIT_X, DUNGEON_EXIT_Y); },
         .arrived = world_waits,
         .after = leave_the_world,
         .run = world_frames,
         .settle = 200},
        // ---- lairs and creatures ----
        {.name = "a lair's name, to its question",
         .prepare =
             [] {
                 g_debug_lair_event_type = 16;  // the amulet offered
                 beside_the_player(0);
             },
         .lead = [](const Next& gesture) { script().wait(catkit::kBackdropPumps); script().call(gesture); },
         .entry = [] { return POINT{S(320), S(200)}; },
         .arrived = text_menu_open,
         .after =
             [] {
                 for (int k = 0; k < 5; ++k) {
                     script().key(kEnter);
                     script().wait(60);
                 }
                 leave_the_world();
             },
         .run =
             [] {
                 const int answer = world_frames();
                 g_debug_lair_event_type = -1;
                 return answer;
             }},
        {.name = "a creature's Fight, to the screen after the duel",
         .prepare =
             [] {
                 g_set_duel_result = 0;
                 beside_the_player(creature_of_the_tile());
             },
         .lead = [](const Next& gesture) { when(text_menu_open, gesture); },
         .entry = [] { return text_menu_option(0); },
         .arrived = [] { return g_duels_fought == 1 && !text_menu_open(); },
         .after =
             [] {
                 for (int k = 0; k < 3; ++k) {
                     script().key(kEnter);
                     script().wait(100);
                 }
                 leave_the_world();
             },
         .run = world_frames},
        {.name = "the screen after a lost duel, to the world",
         .screen = "the screen after a lost duel",
         .prepare =
             [] {
                 g_set_duel_result = 0;
                 beside_the_player(creature_of_the_tile());
             },
         .lead = to_the_duels_end,
         .entry = [] { return POINT{S(320), S(150)}; },  // a walk north, were it a click on the world
         .arrived = world_waits,
         .after = leave_the_world,
         .run = world_frames,
         .settle = 200},
        {.name = "the first screen after a won duel, to the next",
         .prepare =
             [] {
                 g_set_duel_result = 1;
                 beside_the_player(creature_of_the_tile());
             },
         .lead = to_the_duels_end,
         // The cards won, rather than the clue the creature offers for them.
         .entry = [] { return text_menu_option(0); },
         .arrived = [] { return g_duels_fought == 1; },
         .after =
             [] {
                 for (int k = 0; k < 6; ++k) {
                     script().key(kEnter);
                     script().wait(200);
                 }
                 leave_the_world();
             },
         .run = world_frames,
         .settle = 200},
    };
}

// The rows' state: the world quiet, the game's saves forgotten, the counters and clock of the world started afresh.
class QuietScreens : public RecordedScreenTest {
protected:
    static void SetUpTestSuite()
    {
        RecordedScreenTest::SetUpTestSuite();
        start_card_drawing();
        InstallAdventureSaveHooks();
    }
    void SetUp() override
    {
        RecordedScreenTest::SetUp();
        quiet(true);
    }
    void TearDown() override
    {
        quiet(false);
        RecordedScreenTest::TearDown();
    }
    // Nothing but the route comes to the player: no creature sets out and no army marches while the frames run.
    static void quiet(bool on)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
        for (const char* name : {"DisableMonsterSpawns", "DisableSieges"})
            RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(on ? "1" : "0"), 2);
        ValdrenneRegCloseKey(key);
    }

    // One run of the row from a state set afresh.
    Seen run(const Transition& row, Gesture gesture)
    {
        TearDown();
        SetUp();
        valdrenne_clock_set_virtual(1000, 0);
        // The world's counters, which the fixture keeps from one test to the next.
        g_monster_timer = 0;
        g_world_player_animation_frame = 0;
        g_world_player_animation_direction = 0;
        g_dungeon_slot_index = -1;
        for (LairMonsterSlot& slot : g_lair_or_monster_slots) slot.creature_type = -1;
        forget_saves();
        if (row.prepare) row.prepare();
        Seen seen;
        row.lead([&row, gesture, &seen] { give(gesture, row, &seen); });
        seen.answer = row.run();
        seen.at_end = game_state();
        if (!row.left_by_escape) {
            EXPECT_TRUE(script().finished()) << "the route ended before its steps";
        }
        script().reset();
        return seen;
    }
};

const char* gesture_name(Gesture gesture)
{
    switch (gesture) {
    case Gesture::Click: return "one click";
    case Gesture::DoubleClick: return "a double click, its second press before the next screen";
    case Gesture::DoubleClickInOnePoll: return "a double click in one poll";
    case Gesture::DoubleClickAfterTheNextScreen: return "a double click, its second press once the next screen waits";
    }
    return "";
}

// A double click seen as the click was: the next screen as the click left it, pixel for pixel, the game as it held
// then and at the route's end, and no press taken by a screen but the click's own.
void expect_as_one_click(const Seen& twice, const Seen& click)
{
    EXPECT_TRUE(twice.screen == click.screen) << "the next screen shows otherwise than after one click";
    EXPECT_EQ(twice.presses_taken, click.presses_taken) << "presses the screens took: the second press reached the next screen";
    EXPECT_EQ(twice.after_gesture, click.after_gesture) << "the game after the gesture";
    EXPECT_EQ(twice.answer, click.answer) << "the route's answer";
    EXPECT_EQ(twice.at_end, click.at_end) << "the game at the route's end";
}

class Transitions : public QuietScreens, public ::testing::WithParamInterface<int> {};

TEST_P(Transitions, ADoubleClickOnTheEntryDoesWhatAClickDoes)
{
    const Transition row = transitions()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(row.name);
    const Seen click = run(row, Gesture::Click);
    ASSERT_TRUE(click.gestured) << "the route never reached its entry";
    ASSERT_TRUE(click.arrived) << "one click did not lead to the next screen";
    ASSERT_TRUE(click.screen_changed) << "one click left the screen it was given to: a double click there is two clicks";
    for (const Gesture gesture : {Gesture::DoubleClick, Gesture::DoubleClickInOnePoll, Gesture::DoubleClickAfterTheNextScreen}) {
        SCOPED_TRACE(gesture_name(gesture));
        const Seen twice = run(row, gesture);
        ASSERT_TRUE(twice.gestured);
        EXPECT_TRUE(twice.arrived) << "the double click did not stop at the next screen";
        expect_as_one_click(twice, click);
    }
}

INSTANTIATE_TEST_SUITE_P(Gestures, Transitions, ::testing::Range(0, static_cast<int>(transitions().size())));

// Every transition's route, its entry clicked once, with Escape, Enter and a click given as each screen on the way
// comes (screen_census_kit.h): none of it answers a screen, and the route goes as it goes without it, to the pixel.
class Census : public QuietScreens, public ::testing::WithParamInterface<int> {};

TEST_P(Census, InputGivenAsEachScreenOnTheWayComesIsNoneOfIts)
{
    const Transition row = transitions()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(row.name);
    const Seen click = run(row, Gesture::Click);
    ASSERT_TRUE(click.gestured) << "the route never reached its entry";
    Seen given;
    int screens = 0;
    {
        const census::Scope counted;
        given = run(row, Gesture::Click);
        screens = census::g_screens;
    }
    EXPECT_GT(screens, 0) << "no screen came on the way";
    ASSERT_TRUE(given.gestured);
    expect_as_one_click(given, click);
}

INSTANTIATE_TEST_SUITE_P(Gestures, Census, ::testing::Range(0, static_cast<int>(transitions().size())));

// ---- every control of every screen the routes reach ------------------------------------------------------------------

// Away from wherever the route stands: Escape, again and again, until the route's code has returned (the script is
// then reset).
void leave_by_escape(int tries = 80)
{
    script().call([tries] {
        g_adventure_world_exit_requested = 1;
        if (tries == 0) return;
        QueueArrivedKeyInput(kEscape, 0);
        script().wait(40);
        leave_by_escape(tries - 1);
    });
}

// The screens the routes reach, once each: each row that names its screen. (The village, the castle's question, a
// dungeon's board, a lair, a creature's question and the first screen after a won duel are left to their own rows:
// the way back from their other controls by Escape does not end where the next run starts from the same state.)
std::vector<Transition> screens()
{
    std::vector<Transition> rows;
    for (const Transition& row : transitions())
        if (row.screen != nullptr) rows.push_back(row);
    return rows;
}

class Controls : public QuietScreens, public ::testing::WithParamInterface<int> {};

// Every control of the screen that changes the screen, double-clicked in both orders (the second press before the
// next screen, and once the next screen has drawn and waits), does what one click on it does. A control whose click
// leaves the screen as it was (food bought) is two clicks when double-clicked, as on Windows: not a row of this table.
TEST_P(Controls, EveryControlThatChangesTheScreenTakesADoubleClickAsOneClick)
{
    const Transition screen = screens()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(screen.screen);
    // The screen's controls, read where the route's own click is given; the route's entry besides (a notice or a
    // board is answered by a click anywhere, or on its cells).
    const Seen own = run(screen, Gesture::Click);
    ASSERT_TRUE(own.gestured) << "the route never reached the screen";
    std::vector<Entry> entries = own.entries;
    entries.push_back(Entry{"the route's entry", POINT{-1, -1}});
    int transitions_seen = 0;
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        Transition row = screen;
        row.left_by_escape = true;
        row.arrived = [] { return true; };
        row.after = [] { leave_by_escape(); };
        if (entry.at.x >= 0) row.entry = [at = entry.at] { return at; };
        const Seen click = run(row, Gesture::Click);
        ASSERT_TRUE(click.gestured) << "the route never reached the screen";
        if (!click.screen_changed) continue;
        ++transitions_seen;
        for (const Gesture gesture : {Gesture::DoubleClick, Gesture::DoubleClickAfterTheNextScreen}) {
            SCOPED_TRACE(gesture_name(gesture));
            const Seen twice = run(row, gesture);
            ASSERT_TRUE(twice.gestured);
            expect_as_one_click(twice, click);
        }
    }
    EXPECT_GT(transitions_seen, 0) << "no control of the screen leads to another";
}

INSTANTIATE_TEST_SUITE_P(Gestures, Controls, ::testing::Range(0, static_cast<int>(screens().size())));

// Two quick clicks on one screen are two clicks, as Windows gives them: a double click on the village's food buys
// food twice.
TEST_F(QuietScreens, ADoubleClickOnBuyFoodBuysTwice)
{
    int32_t gold = 0, food = 0;
    const Transition row{
        .name = "food bought twice",
        .prepare = before_the_village,
        .lead = into_the_village,
        .entry =
            [&] {
                gold = Gold;
                food = g_food;
                return town_icon(84, 234);
            },
        .arrived = in_the_village,
        .after =
            [] {
                script().click(town_icon(385, 234).x, town_icon(385, 234).y);  // Leave
                script().wait(30);
                leave_the_world();
            },
        .run = world_frames};
    const Seen seen = run(row, Gesture::DoubleClick);
    ASSERT_TRUE(seen.gestured);
    EXPECT_TRUE(seen.arrived) << "the village's services after the purchases";
    const int price = g_town_slots[village()].kind * 5 + 10;
    EXPECT_EQ(seen.after_gesture.food, food + 20) << "two bags of food";
    EXPECT_EQ(seen.after_gesture.gold, gold - 2 * price) << "paid twice";
}

}  // namespace gesture_routes
