// Fixture of the tests of the duel's modal questions (the opening dialogs, the text choice): a data folder of
// the board's families with the coin movies, the duel's window tree at 1024x768 over it, the dialog builders
// registered, the duel screen's table installed, and the program on virtual time with a scripted pump that moves the clock 20 ms a call and
// lets the test act on the open dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "data/global_strings.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_screen_table.h"
#include "duelscreen_kit.h"
#include "win32/clock.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_focus.h"

namespace openkit {

inline const std::string& data_folder()
{
    static const std::unique_ptr<vtest::TempDir> dir = [] {
        auto made = std::make_unique<vtest::TempDir>();
        EXPECT_TRUE(vtest::generate_data(made->file("data"), DUELKIT_BOARD_FAMILIES ",movies"))
            << "valdrenne_datagen failed";
        return made;
    }();
    static const std::string path = dir->file("data");
    return path;
}

// The open dialog's control, or null.
inline HWND item(int id)
{
    HWND dialog = valdrenne_win32_active_dialog();
    return dialog != nullptr ? ValdrenneGetDlgItem(dialog, id) : nullptr;
}

inline bool shown(int id)
{
    HWND control = item(id);
    return control != nullptr && IsWindowVisible(control);
}

inline std::string text_of(int id)
{
    char text[400] = "";
    if (HWND control = item(id)) GetWindowTextA(control, text, sizeof(text));
    return text;
}

// A click on a button as the button reports it.
inline void press(int id)
{
    HWND dialog = valdrenne_win32_active_dialog();
    HWND button = item(id);
    if (dialog != nullptr) PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// A player's click at a point of the open dialog (client coordinates): the press and the release together,
// to whichever window of the dialog lies under the point.
inline void click_dialog_at(int x, int y)
{
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog == nullptr) return;
    POINT at{x, y};
    MapWindowPoints(dialog, nullptr, &at, 1);
    HWND under = WindowFromPoint(at);
    if (under == nullptr) return;
    POINT local = at;
    MapWindowPoints(nullptr, under, &local, 1);
    PostMessageA(under, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
    PostMessageA(under, WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
}

// The middle of the open dialog's client area.
inline POINT dialog_middle()
{
    RECT client{};
    ValdrenneGetClientRect(valdrenne_win32_active_dialog(), &client);
    return POINT{client.right / 2, client.bottom / 2};
}

// A key as the duel's pump forwards it: to the focused window.
inline void key(WPARAM code)
{
    PostMessageA(ValdrenneGetFocus(), WM_KEYDOWN, code, 0);
}

// The UI strings line with "%s" filled by the opponent's name.
inline std::string line_of(const char* section, int line, const char* name = nullptr)
{
    const int count = load_text("UIStrings.txt", section);
    if (line >= count) return "";
    std::string text = g_text_lines[line];
    const size_t hole = text.find("%s");
    if (name != nullptr && hole != std::string::npos) text.replace(hole, 2, name);
    return text;
}

class DialogTest : public ::testing::Test {
protected:
    HWND main = nullptr;
    std::unique_ptr<vtest::ScopedVirtualClock> clock;

    void SetUp() override
    {
        valdrenne_win32_reset();
        ASSERT_TRUE(duelshot::use_data_folder(data_folder().c_str()));
        clock = std::make_unique<vtest::ScopedVirtualClock>(1000, 0);
        InitializeDuelUiGlobalIds();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        duelkit::clear_card_tables();
        duelkit::admit_every_card_id();
        duel_register_dialog_resources();
        g_duel_interface_options.layout = 1;
        g_duel_ai_mode_state = 0;
        g_duel_network_state = 0;
        // Nothing is at stake until a test stakes it: the opening page reads the ante.
        for (auto& side : global_ante_cards)
            for (int& card : side) card = -1;
        std::snprintf(g_saved_player_name, sizeof(g_saved_player_name), "Grimble-of-the-Fens");
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, 1);
        duel_screen_install(duel_screen_table());
        duelkit::ScriptedPump::install();
    }
    void TearDown() override
    {
        duelkit::ScriptedPump::remove();
        duel_screen_install(nullptr);
        if (g_duel_windows.main != nullptr) ValdrenneDestroyWindow(g_duel_windows.main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        clock.reset();
        g_duel_network_state = 0;
        g_duel_ai_mode_state = 0;
        valdrenne_win32_reset();
    }
    // Runs the script on every pump call while a dialog is open (it gets the milliseconds since `start`).
    void on_each_frame(const std::function<void(uint64_t ms)>& step)
    {
        const uint64_t start = valdrenne_clock_ms();
        duelkit::ScriptedPump::script() = [step, start](int) {
            if (valdrenne_win32_active_dialog() != nullptr) step(valdrenne_clock_ms() - start);
        };
    }
};

}  // namespace openkit
