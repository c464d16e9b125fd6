// A duel's main window over a freshly generated data folder (the board's families and the dialogs' pictures),
// the program's window layer with the duel's classes and the ImGui bridge on the test's SDL window, for the
// tests that open each of the duel's dialogs as the duel opens it and read what it shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/carddata.h"
#include "dialog_drive_kit.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_ante_view.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_colour_dialogs.h"
#include "duelscreen/duel_damage_split_dialog.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_number_dialogs.h"
#include "duelscreen/duel_options_dialog.h"
#include "duelscreen/duel_screen_table.h"

namespace dialogkit {

inline constexpr char kDuelDialogFamilies[] = DUELKIT_BOARD_FAMILIES ",duel_dialogs,duel_combat_pictures,movies";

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

    // The row of the X spell whose damage the human divides among its targets in the damage-split dialog; -1.
    static int damage_split_row()
    {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if (std::strcmp(g_card_function_names[row], "card_159") == 0 && global_cards_data[row].card_id > 0) return row;
        return -1;
    }
    // One of the duel's dialogs, opened as the duel opens it.
    struct DuelDialog {
        const char* name;
        std::function<void()> open;
    };
    // The duel's dialogs, over a creature of the computer in play with two cards in its ante.
    std::vector<DuelDialog> duel_dialogs()
    {
        const int row = put_creature();
        g_duel_displayed.ante_count[1] = 2;
        for (int k = 0; k < 2; ++k) g_duel_displayed.ante[1][k] = row;
        struct Held {
            int target[2] = {1, 0};
            int x = 7, targets = 1, damage = 0;
            int list[3];
            PlayOrDrawBlock play_or_draw{};
            OpeningHandBlock opening{};
        };
        auto held = std::make_shared<Held>();
        for (int& card : held->list) card = global_cards_data[row].card_id;
        HWND owner = main;
        return {
            {"colour_choice", [] { choose_a_color_dialog(0, "Choose the colour of the ward.", 1, 5, 0x3E); }},
            {"word_change", [held] { choose_card_332_colors_dialog(0, held->target, "Shift the Hue", 0x800, 0); }},
            {"land_word_change", [held] { choose_card_332_colors_dialog(0, held->target, "Shift the Land", 0, 1); }},
            {"number_entry", [] { prompt_for_life_total(0, "How much life do you pay?", 5); }},
            {"mana_burn", [] { show_mana_burn_dialog(1, 3); }},
            {"duel_options",
             [] { DialogBoxParamA(nullptr, DUEL_OPTIONS_DIALOG_ID, nullptr, dlgproc_duel_interface_options, 0); }},
            // Asked while its X spell is cast: the spell is the card shown.
            {"damage_split",
             [held] {
                 const int spell = damage_split_row();
                 ASSERT_GE(spell, 0) << "the card table holds the spell that divides its damage";
                 choose_card_159_options_dialog(0, spell, 7, 4, &held->x, &held->targets, &held->damage);
             }},
            {"coin_toss", [] { show_coin_flip_dialog(0, "Call the coin toss!", 1); }},
            {"play_or_draw",
             [held, owner] {
                 held->play_or_draw = PlayOrDrawBlock{0, 1, -1};
                 DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, owner, dlgproc_duel_coin_flip,
                                 reinterpret_cast<LPARAM>(&held->play_or_draw));
             }},
            {"ante_view", [owner] { DialogBoxParamA(nullptr, 235, owner, dlgproc_ViewAntes, 0); }},
            {"card_list", [held] { show_cardlist(held->list, nullptr, nullptr, 3, "Cards of the graveyard", 0, "Done"); }},
            {"opening_hand",
             [held, owner] {
                 held->opening = duelkit::opening_block(0, 4, 3, 1, 2, 0);
                 DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, owner, dlgproc_duel_redraw_ante,
                                 reinterpret_cast<LPARAM>(&held->opening));
             }},
        };
    }
};

}  // namespace dialogkit
