// A key held down is one gesture: its press went to the screen that took it (the world, where a held arrow walks), and
// its auto-repeats are no input for a screen that opens while it is held. Each screen that comes up in the middle of a
// walk and waits for a key or a click (the news of a siege, the news of a town's fall, the lost game's page) is met
// with the arrow held: it must stand through the repeats and answer only a new press. And the keys a player gives the
// world right after a screen it opened has closed are the world's.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "adventure/adventure_debug_menu.h"
#include "adventure/loadsave_menu.h"
#include "adventure/world_lair_monster_slots.h"
#include "location_kit.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace held_keys {

using namespace loctest;

constexpr int32_t kRight = 0x4D00;
// Repeats of the held arrow, one a pump, for longer than any of the screens takes to come up and settle.
constexpr int kRepeats = 600;

// The arrow pressed on the world and taken by it (a walk begins); then its auto-repeats, one a pump, while the screen
// under test comes up; then a new press, which answers that screen.
void hold_the_arrow_then_press(int32_t answer)
{
    QueueArrivedKeyInput(kRight, 0);
    ASSERT_EQ(NormalizeKeyCode(PopQueuedKeyInput()), kRight) << "the world takes the arrow's press";
    for (int i = 0; i < kRepeats; ++i) script().call([] { QueueArrivedKeyInput(kRight, 1); });
    script().call([] { std::fprintf(stderr, "the new press is given\n"); });
    script().key(answer);
}

// The army of the wizard with a castle nearest to a town no wizard holds, standing in that town: the next resolve
// takes it. `held` more towns given to that wizard first. The town, or -1.
int army_at_a_town(int held)
{
    int castle = -1, colour = 0;
    for (int i = 0; i < WORLD_TOWN_SLOTS && castle < 0; ++i) {
        if (g_town_slots[i].kind != 4) continue;
        const int mask = GetWorldTileMagicMask(GetWorldTileType(g_town_slots[i].tile_x, g_town_slots[i].tile_y));
        for (int c = 1; c <= 5 && castle < 0; ++c)
            if (mask & (1 << c)) castle = i, colour = c;
    }
    if (castle < 0) return -1;
    int target = -1;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        TownSlot& t = g_town_slots[i];
        if (t.kind < 1 || t.kind == 4 || t.kind == 5 || t.holder_colour != 0) continue;
        if (held > 0) {
            t.holder_colour = static_cast<uint8_t>(colour);
            --held;
            continue;
        }
        if (target < 0) target = i;
    }
    if (target < 0 || held > 0) return -1;
    LairMonsterSlot& army = g_lair_or_monster_slots[7];
    army = LairMonsterSlot{};
    army.creature_type = PickRandomCreatureTypeForWizardTier(colour, 4);
    army.x = g_town_slots[target].tile_x * 32 + 16;
    army.y = g_town_slots[target].tile_y * 32 + 16;
    army.colour = colour;
    return target;
}

struct HeldRow {
    const char* screen;
    std::function<void()> prepare;
    std::function<void()> run;
};

std::vector<HeldRow> rows()
{
    return {
        {"the news of a siege", [] { g_siege_indicator = 0; }, [] { StartWizardTownSiege(); }},
        {"the news of a town's fall", [] { ASSERT_GE(army_at_a_town(0), 0); }, [] { ResolveWizardTownSiege(); }},
    };
}

class HeldKey : public LocationTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        for (LairMonsterSlot& slot : g_lair_or_monster_slots) slot.creature_type = -1;
        g_siege_indicator = 0;
        g_siege_timer = 0;
    }
};

TEST_P(HeldKey, AScreenThatOpensWhileAnArrowIsHeldWaitsForANewPress)
{
    const HeldRow row = rows()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(row.screen);
    row.prepare();
    hold_the_arrow_then_press(kEnter);
    row.run();
    EXPECT_TRUE(script().finished()) << "the screen ended before the new press: " << script().pumps() << " pumps";
    EXPECT_GE(script().pumps(), kRepeats) << "the held arrow's repeats answered the screen";
}

INSTANTIATE_TEST_SUITE_P(HeldKeys, HeldKey, ::testing::Range(0, static_cast<int>(rows().size())));

// The third town taken ends the game: its page waits for a new press, and only then does the program end (status 0).
using HeldKeyDeathTest = HeldKey;

TEST_F(HeldKeyDeathTest, TheLostGamesPageWaitsForANewPressThroughAHeldArrow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int held = WizardTownLimit() - 1;
    ASSERT_GE(army_at_a_town(held), 0) << "no town left for the third fall";
    EXPECT_EXIT(
        {
            hold_the_arrow_then_press(kEnter);
            ResolveWizardTownSiege();
        },
        ::testing::ExitedWithCode(0), "the new press is given");
}

// A key given to the world right after a screen it opened has closed is the world's: Q asks to quit, S opens the save
// slots, after a town's services and after a lair's screens.
class KeysAfterAScreen : public LocationTest {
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

TEST_F(KeysAfterAScreen, QAndSGivenRightAfterATownOrALairClosesAreTheWorlds)
{
    struct Place {
        const char* name;
        std::function<void()> enter;  // sets the world so that its next frames open the place
        std::function<void()> leave;  // the script that closes the place's screens
    };
    const Place places[] = {
        {"a village",
         [] {
             const TownSlot& t = g_town_slots[town_of_kind(1)];
             g_world_player_x = t.tile_x * 32 + 2;
             g_world_player_y = t.tile_y * 32 + 2;
             g_world_location_entry_latched = 0;
             script().key(kRight);
         },
         [] {
             script().wait(300);
             script().click(S(385 + 170 / 2), S(234 + 93 / 2));  // Leave
         }},
        {"a lair",
         [] {
             g_debug_lair_event_type = 16;  // the amulet offered
             g_lair_or_monster_slots[0] = LairMonsterSlot{0, g_world_player_x + 4, g_world_player_y, 2, 0, 0, {}, 0};
         },
         [] {
             script().wait(kBackdropPumps);
             for (int k = 0; k < 6; ++k) {
                 script().key(kEnter);
                 script().wait(60);
             }
         }},
    };
    for (const Place& place : places) {
        for (const int32_t command : {int32_t{'q'}, int32_t{'s'}}) {
            SCOPED_TRACE(std::string(place.name) + ", " + static_cast<char>(command));
            script().reset();
            g_world_move_dir_index = 0;
            place.enter();
            place.leave();
            script().wait(1);
            script().key(command);
            bool asked = false;
            // The quit question or the save slots, whichever the key asks for, within a few pumps.
            for (int k = 0; k < 60; ++k)
                script().call([&asked, command] {
                    asked = asked || (command == 'q' ? g_text_menu_text != nullptr : g_loadsave_menu_selection == -1 && g_menu_context_index > 0 &&
                                                                                         g_menu_controls_by_context[g_menu_context_index][0] == &g_loadsave_menu_controls[0]);
                });
            // Whatever the key opened is closed again.
            script().key(kEscape);
            script().wait(30);
            const int visits = g_town_slots[town_of_kind(1)].visits;
            const int32_t lair_before = g_lairs_explored;
            g_adventure_world_exit_requested = 0;
            for (int frame = 0; frame < 6000 && !script().finished() && g_adventure_world_exit_requested == 0; ++frame) RunAdventureWorldFrame();
            g_debug_lair_event_type = -1;
            EXPECT_TRUE(g_town_slots[town_of_kind(1)].visits > visits || g_lairs_explored > lair_before) << "the place was never entered";
            EXPECT_TRUE(asked) << "the key given right after the place closed did not reach the world";
            EXPECT_EQ(g_adventure_world_exit_requested, 0);
            script().reset();
        }
    }
}

}  // namespace held_keys

namespace held_keys {

std::vector<uint32_t> screen_now()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(global_screen_width) * global_screen_height);
    valdrenne_dc_copy_rgba(global_main_hdc, pixels.data(), global_screen_width * 4, global_screen_height);
    return pixels;
}

// The commands menu goes once it is answered: the quit question it chose stands over the world, not over the menu.
TEST_F(KeysAfterAScreen, TheQuitQuestionStandsOverTheWorldNotOverTheCommandsMenu)
{
    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    const std::vector<uint32_t> world = screen_now();
    int menu_pixels = -1, left_over = -1;
    // Where the commands menu stands (its box from design (80, 64)) and the quit question's box (from (100, 80) of
    // 320 x 200) does not.
    const int x0 = S(80), y0 = S(64), x1 = 100 * global_screen_width / 320 - TEXT_MENU_FRAME_REACH, y1 = 80 * global_screen_height / 200 - TEXT_MENU_FRAME_REACH;
    const auto differing = [&] {
        const std::vector<uint32_t> now = screen_now();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += now[static_cast<size_t>(y * global_screen_width + x)] != world[static_cast<size_t>(y * global_screen_width + x)];
        return n;
    };
    script().wait(3);
    script().call([&] { menu_pixels = differing(); });
    script().keys({kDown});
    script().keys({kDown});
    script().key(kEnter);  // Quit
    script().wait(3);
    script().call([&] { left_over = differing(); });
    script().key(kEscape);  // stay
    ASSERT_EQ(RunRightClickMenuAndQueueInput(), 3) << "the commands menu's third option";
    DispatchAdventureWorldCommandKey(NormalizeKeyCode(PopQueuedKeyInput()));
    EXPECT_TRUE(script().finished());
    EXPECT_GT(menu_pixels, 1000) << "the commands menu was not where the check looks";
    EXPECT_EQ(left_over, 0) << "pixels of the commands menu left around the quit question";
    EXPECT_EQ(g_adventure_world_exit_requested, 0);
}

}  // namespace held_keys
