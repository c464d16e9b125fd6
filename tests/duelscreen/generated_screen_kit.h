// A duel screen on a generated data folder of the test's own, started in the program's order: the runtime's card
// libraries first, then the shared start-up, the screen's window classes and the compositor on the test's video
// window; and ended in the reverse order, with the combat and stack globals a test may have set put back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "data/global_state.h"
#include "data/shared_startup.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_stack.h"
#include "duelscreen_kit.h"
#include "support/test_support.h"
#include "video_kit.h"
#include "win32/winbase_compat.h"

namespace duelkit {

class GeneratedScreenTest : public ScreenTest {
protected:
    // Writes the families into the test's data folder and starts the screen on it; a fixture's SetUp runs it under
    // ASSERT_NO_FATAL_FAILURE.
    void start(const char* families)
    {
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_.path(), families, -1, &log)) << log;
        valdrenne_win32_set_module_path((data_.path() + "/valdrenne.exe").c_str());
        ASSERT_EQ(CardArtLib_InitializeFromRoot(data_.path().c_str()), 1);
        ASSERT_EQ(DrawCardLib_InitializeFromRoot(data_.path().c_str()), 1);
        ASSERT_EQ(setup_shared_startup(), 1) << shared_startup_error_text();
        ScreenTest::SetUp();
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(VideoEnvironment::renderer()), 1);
    }
    void TearDown() override
    {
        g_attacking_creature_count = 0;
        for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
        ScreenTest::TearDown();
        valdrenne_win32_sdl_compositor_shutdown();
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
        ShutdownSharedStartup();
        valdrenne_win32_set_module_path(nullptr);
        global_base_directory[0] = '\0';
    }

    // Puts a card of the card table's row into a player's slot, in the given state and combat and host links.
    static void put(int player, int slot, int card_row, uint32_t state, int link = 255, int host_player = 255,
                    int host_card = -1)
    {
        CardInstance& c = global_card_instances[player][slot];
        c.internal_card_id = card_row;
        c.state = state;
        c.combat_link = static_cast<uint8_t>(link);
        c.attached_to_player = static_cast<uint8_t>(host_player);
        c.attached_to_card = host_card;
    }

    // The start-up makes the data folder the current folder; the next test's folder is another.
    vtest::ScopedChdir keep_cwd_{"."};
    vtest::TempDir user_;
    vtest::ScopedEnv user_data_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    vtest::TempDir data_;
};

}  // namespace duelkit
