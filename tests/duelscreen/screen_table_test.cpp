// The duel screen's table answers every entry of the engine's interface itself: the computer's taunt, which the
// screen does not print, blinks the adventure's cursor once (hidden, then shown) and leaves the simulation alone.
#include <gtest/gtest.h>

#include <string>

#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duelscreen/duel_screen_table.h"

namespace {

std::string g_cursor_calls;

void record_show()
{
    g_cursor_calls += 'S';
}

void record_hide()
{
    g_cursor_calls += 'H';
}

class ScreenTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_cursor_calls.clear();
        DuelEncounterWorld world{};
        world.show_mouse_cursor_nested = record_show;
        world.hide_mouse_cursor_nested = record_hide;
        duel_set_encounter_world(&world);
        saved_mode_ = g_duel_ai_mode_state;
        g_duel_ai_mode_state = 0;
    }
    void TearDown() override
    {
        duel_set_encounter_world(nullptr);
        g_duel_ai_mode_state = saved_mode_;
    }
    int saved_mode_ = 0;
};

TEST_F(ScreenTable, TheTauntHidesTheCursorThenShowsItOnceOutsideTheSimulation)
{
    duel_screen_table()->show_opponent_taunt("'Ouch, that hurt.'");
    EXPECT_EQ(g_cursor_calls, "HS") << "the nested switches stay balanced: hidden first, shown again";

    g_cursor_calls.clear();
    g_duel_ai_mode_state = 1;
    ASSERT_TRUE(duel_in_simulation());
    duel_screen_table()->show_opponent_taunt("I knew that was coming.");
    EXPECT_EQ(g_cursor_calls, "") << "the computer's simulated turns reach no screen";
}

}  // namespace
