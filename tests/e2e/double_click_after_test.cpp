// The second press of a double click given once the next screen is up and waits, in a real window with real X input:
// the X server's times decide the double click, and the player's double-click time (the registry's, as Windows keeps
// it) is the longest Windows takes, so that the loaded world is up before the second press. "Resume Your Game" lies
// over the world's red amulet button, a red player holds a red amulet: the second press uses none. A load-list row
// lies over the world's view: the second press walks nowhere.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "game_steps_kit.h"

namespace {

using namespace realwindow;

constexpr int kDoubleClickMs = 5000;

class DoubleClickAfter : public RealWindowGame {
protected:
    // What one double click across showed: the world up before the second press, the commands opened after both
    // presses, and whether both presses lay within the double-click time by the X server's clock.
    struct Across {
        Frame world, commands;
        bool double_click = false;
    };

    // The click's first press, then, once the world shows, its second press at the same spot; then the commands
    // opened with a click of their own, which comes after both: the frame with the commands shows what the second
    // press did. The server's clock is read before the first press and after the second: only presses that lie
    // within the double-click time between those two looks were surely one double click. A loaded machine can take
    // longer than that to bring the world; the second press is then not given, or given as a click of its own.
    static Across double_click_across(Game& g, int x, int y)
    {
        Across a;
        g.move(x, y);
        const uint32_t before = g.server_time();
        g.xdotool({"click", "1"});
        a.world = g.wait_for("the world up before the second press", world_screen);
        if (a.world.empty() || g.server_time() - before >= static_cast<uint32_t>(kDoubleClickMs)) return a;
        g.xdotool({"click", "1"});
        a.double_click = g.server_time() - before <= static_cast<uint32_t>(kDoubleClickMs);
        g.note_click(x, y);
        if (a.double_click)
            a.commands = act_until(g, [&] { g.click(kCommandsX, kCommandsY); }, "the commands after the double click", commands_menu);
        return a;
    }

    // The saved game's program started afresh and brought by `reach` to the screen of the first press, then the
    // double click across; again in a fresh program while the presses were not one double click by the server's
    // clock. A machine loaded so that no try has been one for as long as a hung program is given fails the run
    // naming the cause. The program of the last try stays in g_.
    Across across(const std::string& run, const std::function<bool(Game&)>& reach, int x, int y)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(kHungSeconds);
        int tries = 0;
        while (Clock::now() < deadline) {
            ++tries;
            g_ = game();
            g_->set_double_click_ms(kDoubleClickMs);
            g_->start(run);
            if (HasFatalFailure() || !reach(*g_)) return Across{};
            Across a = double_click_across(*g_, x, y);
            if (a.world.empty() || a.double_click) return a;
            std::printf("[%s] the world came later than the double-click time after the first press: tried again\n", run.c_str());
        }
        ADD_FAILURE() << "in " << tries << " tries over " << kHungSeconds
                      << " s the loaded world never came within the double-click time of the first press";
        return Across{};
    }

    std::unique_ptr<Game> g_;
};

// The red amulet's count on the status strip, and the world's view right of where the commands menu stands.
bool same_red_amulets(const Frame& a, const Frame& b)
{
    return a.difference(b, 528, 622, 566, 660) == 0;
}
bool same_view(const Frame& a, const Frame& b)
{
    return a.difference(b, 600, 80, 910, 520) == 0;
}

bool opening(Game& g)
{
    return !g.wait_for("opening menu", opening_menu).empty();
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
    // "Resume Your Game", over the red amulet's button.
    const Across resumed = across("resumed", opening, 515, 625);
    ASSERT_FALSE(resumed.commands.empty());
    g_->keep(resumed.commands, "resumed");
    EXPECT_TRUE(same_red_amulets(resumed.commands, resumed.world)) << "the second press used the red amulet";
    g_->key("Escape");
    ASSERT_FALSE(g_->wait_for("the world after the resume", world_screen).empty());
    g_->close_window();
    EXPECT_EQ(g_->wait_exit(kHungSeconds), 0);

    // A saved game's row in the load list, over the world's view; the game resumed with a plain click first.
    const auto load_slots = [](Game& g) {
        return opening(g) && click_until(g, 515, 625, "the resumed world", world_screen) && !open_commands(g, "load").empty() &&
               click_until(g, kCommandX, kLoadY, "the load slots", slots_screen);
    };
    const Across loaded = across("loaded", load_slots, 350, slot_row_y(0));
    ASSERT_FALSE(loaded.commands.empty());
    g_->keep(loaded.commands, "loaded");
    EXPECT_TRUE(same_view(loaded.commands, loaded.world)) << "the second press walked the loaded figure";
    EXPECT_TRUE(same_red_amulets(loaded.commands, loaded.world));
    g_->key("Escape");
    ASSERT_FALSE(g_->wait_for("the world at the end", world_screen).empty());
    g_->close_window();
    EXPECT_EQ(g_->wait_exit(kHungSeconds), 0);
}

}  // namespace
