// A duel's main window over a freshly generated data folder (the board's families and the dialogs' pictures),
// the program's window layer with the duel's classes and the ImGui bridge on the test's SDL window, for the
// tests that open each of the duel's dialogs as the duel opens it and read what it shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/carddata.h"
#include "dialog_drive_kit.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_screen_table.h"

namespace dialogkit {

inline constexpr char kDuelDialogFamilies[] = DUELKIT_BOARD_FAMILIES ",duel_dialogs";

// What a control says and what kind it is, as the measuring and contrast tests read them.
inline std::string window_text(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

class DuelDialogFixture : public ::testing::Test {
protected:
    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    vtest::ScopedVirtualClock clock_{1000, 1};
    vtest::TempDir data_;
    HWND main = nullptr;

    void SetUp() override
    {
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_.path(), kDuelDialogFamilies, -1, &log)) << log;
        valdrenne_win32_reset();
        ASSERT_TRUE(duelshot::use_data_folder(data_.path().c_str()));
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(VideoEnvironment::renderer()), 1);
        ASSERT_EQ(valdrenne_win32_imgui_init(VideoEnvironment::window(), VideoEnvironment::renderer()), 1);
        InitializeDuelUiGlobalIds();
        duel_register_dialog_resources();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        duelkit::clear_card_tables();
        duelkit::admit_every_card_id();
        g_duel_interface_options.layout = 1;
        g_duel_interface_options.show_coin_flips = 0;
        g_duel_ai_mode_state = 0;
        g_duel_network_state = 0;
        g_other_player = 1;
        g_active_player = 0;
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "Grimble-of-the-Fens");
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, 1);
        duel_screen_install(duel_screen_table());
    }
    void TearDown() override
    {
        Script::stop();
        duel_screen_install(nullptr);
        if (g_duel_windows.main != nullptr) ValdrenneDestroyWindow(g_duel_windows.main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        valdrenne_win32_imgui_shutdown();
        valdrenne_win32_sdl_compositor_shutdown();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }

    // A creature of the computer in play and displayed, for the dialogs that show a card; `row` picks the
    // card table row (a creature's by default).
    static int put_creature(int row = -1)
    {
        if (row < 0) row = duelkit::row_with_type(CARD_TYPE_CREATURE);
        put_in_play(1, 0, row);
        std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
        return row;
    }
    // A live record of a card of the row in play in the player's slot (not yet displayed).
    static void put_in_play(int player, int slot, int row)
    {
        CardInstance& r = global_card_instances[player][slot];
        r.internal_card_id = row;
        r.base_internal_card_id = row;
        r.state = 0x2;
        r.power = global_cards_data[row].power;
        r.toughness = global_cards_data[row].toughness;
        r.display_id = static_cast<uint32_t>(global_cards_data[row].card_id);
        if (g_active_cards_count[player] <= slot) g_active_cards_count[player] = slot + 1;
    }
};

}  // namespace dialogkit
