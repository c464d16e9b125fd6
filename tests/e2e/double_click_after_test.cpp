// The second press of a double click given once the next screen is up and waits, in a real window with real X input:
// the X server's times decide the double click, and the player's double-click time (the registry's, as Windows keeps
// it) is long enough that the loaded world is up before the second press on any machine. "Resume Your Game" lies over
// the world's red amulet button, a red player holds a red amulet: the second press uses none. A load-list row lies over
// the world's view: the second press walks nowhere.
#include <algorithm>

#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class DoubleClickAfter : public RealWindowGame {};

// The red amulet's count on the status strip, and the world's view right of where the commands menu stands.
bool same_red_amulets(const Frame& a, const Frame& b)
{
    return a.difference(b, 528, 622, 566, 660) == 0;
}
bool same_view(const Frame& a, const Frame& b)
{
    return a.difference(b, 600, 80, 910, 520) == 0;
}

// The click's first press, then, once the world shows, its second press at the same spot; then the commands opened
// with a click of their own, which comes after both: the frame with the commands shows what the second press did.
Frame double_click_across(Game& g, int x, int y, Frame* world_up)
{
    g.move(x, y);
    g.xdotool({"click", "1"});
    *world_up = g.wait_for("the world up before the second press", world_screen, 4);
    if (world_up->empty()) return Frame();
    g.xdotool({"click", "1"});
    g.note_click(x, y);
    return act_until(g, [&] { g.click(kCommandsX, kCommandsY); }, "the commands after the double click", commands_menu);
}

TEST_F(DoubleClickAfter, TheSecondPressOnceTheWorldIsUpIsNoClickForIt)
{
    {
        auto g = game();
        g->start("new red game");
        ASSERT_FALSE(g->wait_for("opening menu", opening_menu).empty());
        ASSERT_TRUE(click_until(*g, 500, 494, "difficulty menu", difficulty_menu));
        ASSERT_TRUE(click_until(*g, 825, 192, "colour menu", colour_menu));
        ASSERT_TRUE(click_until(*g, 135, 167, "portrait editor", portrait_editor));  // red, the top row
        ASSERT_TRUE(click_until(*g, 397, 162, "name entry",
                                [](const Frame& f) { return f.count(400, 524, 625, 552, parchment) > area(400, 524, 625, 552) / 2; }));
        ASSERT_TRUE(click_until(*g, 511, 609, "the new game's world", world_screen));
        ASSERT_FALSE(save_in_slot(*g, 0, "Red").empty());
        g->close_window();
        ASSERT_EQ(g->wait_exit(kHungSeconds), 0);
    }
    {
        vtest::ScopedEnv folder("VALDRENNE_USER_DATA_DIR", user_.c_str());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_MOUSE_SETTINGS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
        ASSERT_EQ(RegSetValueExA(key, "DoubleClickSpeed", 0, REG_SZ, reinterpret_cast<const BYTE*>("5000"), 5), 0);
        ValdrenneRegCloseKey(key);
    }
    auto g = game();
    g->set_double_click_ms(5000);
    g->start("resumed");
    ASSERT_FALSE(g->wait_for("opening menu", opening_menu).empty());
    // "Resume Your Game", over the red amulet's button.
    Frame world;
    const Frame resumed = double_click_across(*g, 515, 625, &world);
    ASSERT_FALSE(resumed.empty());
    g->keep(resumed, "resumed");
    EXPECT_TRUE(same_red_amulets(resumed, world)) << "the second press used the red amulet";
    g->key("Escape");
    // A saved game's row in the load list, over the world's view.
    ASSERT_FALSE(g->wait_for("the world before the load", world_screen).empty());
    ASSERT_FALSE(open_commands(*g, "load").empty());
    ASSERT_TRUE(click_until(*g, kCommandX, kLoadY, "the load slots", slots_screen));
    const Frame loaded = double_click_across(*g, 350, slot_row_y(0), &world);
    ASSERT_FALSE(loaded.empty());
    g->keep(loaded, "loaded");
    EXPECT_TRUE(same_view(loaded, world)) << "the second press walked the loaded figure";
    EXPECT_TRUE(same_red_amulets(loaded, world));
    g->key("Escape");
    ASSERT_FALSE(g->wait_for("the world at the end", world_screen).empty());
    g->close_window();
    EXPECT_EQ(g->wait_exit(kHungSeconds), 0);
}

}  // namespace
