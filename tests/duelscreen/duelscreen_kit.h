// Fixtures of the duel screen's tests: the font folder (DejaVu copies under the program's font file names),
// a reset window layer with the duel's classes registered and its main window (and so its window tree)
// created at 1024x768, and small builders of displayed card records.
#pragma once

#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

namespace duelkit {

class FontFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<vtest::TempDir>();
        for (const FontFileStandIn& f : g_font_file_stand_ins)
            dir_->write(f.file, vtest::read_file(vtest::font_dir() + "/" + f.dejavu));
        valdrenne_set_default_font_root(dir_->path().c_str());
    }
    void TearDown() override { dir_.reset(); }
    static std::string path()
    {
        if (!dir_) ADD_FAILURE() << vtest::kit_line_message("DUELSCREEN_TEST_FILE();");
        return dir_ ? dir_->path() : "";
    }

private:
    static inline std::unique_ptr<vtest::TempDir> dir_;
};

inline vtest::FileEnvironment* const g_font_environment = vtest::add_file_environment(new FontFolderEnvironment);
// Each test file that includes this kit says so: DUELSCREEN_TEST_FILE(); after its includes.
#define DUELSCREEN_TEST_FILE() VTEST_FILE_USES(duelkit::g_font_environment)

// A data folder of the generator's families the duel board draws with: fonts, card files and texts, the
// card-art palette and card art, card frames and overlays, the duel fonts, the zone windows' backdrops and
// the board's backdrops and hand frames (made once per build and copied for each test program).
#define DUELKIT_BOARD_FAMILIES "host,cards,text,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_windows,duel_board_art,duel_dialog_pictures"

// A point of a window's client area as a mouse message's lParam.
inline LPARAM at(int x, int y)
{
    return MAKELPARAM(x, y);
}

inline const std::string& board_data_folder()
{
    static const std::unique_ptr<vtest::TempDir> dir = [] {
        auto made = std::make_unique<vtest::TempDir>();
        EXPECT_TRUE(vtest::generate_data(made->file("data"), DUELKIT_BOARD_FAMILIES)) << "valdrenne_datagen failed";
        return made;
    }();
    static const std::string path = dir->file("data");
    return path;
}

// The first card-table row whose type bits include all of `with` and none of `without`.
inline int row_with_type(int with, int without = 0)
{
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        const int type = global_cards_data[row].type;
        if ((type & with) == with && !(type & without) && global_cards_data[row].card_id >= 0) return row;
    }
    return -1;
}

// Without a card file no card id is below the record count, and the zone windows refuse every card: the
// tests that run without one let every id of the table through (records stay empty, names missing).
inline void admit_every_card_id()
{
    if (global_available_slots == 0) global_available_slots = CARD_DB_MAX_RECORDS;
}

// Empties the live and displayed card tables (every slot free).
inline void clear_card_tables()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < DUEL_INSTANCE_SLOTS; ++c) {
            std::memset(&global_card_instances[p][c], 0, sizeof(CardInstance));
            global_card_instances[p][c].internal_card_id = -1;
            global_card_instances[p][c].base_internal_card_id = -1;
            global_card_instances[p][c].attached_to_card = -1;
            global_card_instances[p][c].attached_to_player = 255;
            global_card_instances[p][c].combat_link = 255;
            global_card_instances[p][c].source_player = 255;
            global_card_instances[p][c].source_card = -1;
        }
    std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
}

// A layer with the duel's window tree under its main window, laid out for the layout given.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = g_font_environment->missing_kit_line("DUELSCREEN_TEST_FILE();");
        ASSERT_TRUE(missing.empty()) << missing;
        valdrenne_win32_reset();
        valdrenne_set_default_font_root(FontFolderEnvironment::path().c_str());
        InitializeDuelUiGlobalIds();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        clear_card_tables();
        // The screen's own state as a duel's main window starts it (the routing option included), never what the
        // test before left: a test that needs a later state reaches it itself.
        reset_duel_screen_state();
    }
    void TearDown() override
    {
        if (g_duel_windows.main != nullptr) ValdrenneDestroyWindow(g_duel_windows.main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        valdrenne_win32_reset();
    }
    HWND create_main(int layout)
    {
        g_duel_interface_options.layout = layout;
        HWND main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr,
                                             nullptr, nullptr, nullptr);
        EXPECT_NE(main, nullptr);
        return main;
    }
};

// The window tree in the Standard layout with every card id admitted and the battlefield cursors at their
// start: the fixture of the tests of the card-holding windows.
class BoardTest : public ScreenTest {
protected:
    HWND main = nullptr;
    void SetUp() override
    {
        ScreenTest::SetUp();
        admit_every_card_id();
        main = create_main(1);
        layout_duel_child_windows(main, 1);
        for (HWND side : g_duel_windows.territory) reset_battlefield_layout_positions(side);
    }
};

// The pump of the tests that wait on the virtual clock: every call moves the clock 20 ms on and runs the
// script with the number of the call (from 1).
struct ScriptedPump {
    static std::function<void(int)>& script()
    {
        static std::function<void(int)> s;
        return s;
    }
    static int& calls()
    {
        static int n = 0;
        return n;
    }
    static int32_t pump(int32_t)
    {
        valdrenne_clock_advance(20);
        ++calls();
        if (script()) script()(calls());
        return 1;
    }
    static void install()
    {
        script() = nullptr;
        calls() = 0;
        valdrenne_win32_set_pump_proc(pump);
    }
    static void remove()
    {
        valdrenne_win32_set_pump_proc(nullptr);
        script() = nullptr;
    }
};

// A hidden popup of a class whose procedure the test gives, to stand in for a window the duel talks to.
inline HWND stand_in_window(const char* class_name, WNDPROC procedure)
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.lpszClassName = class_name;
    RegisterClassA(&window_class);
    return ValdrenneCreateWindowExA(0, class_name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Dialog 227's parameter: the cards at stake of each side (card ids, in order), and the rest as the duel fills it.
inline OpeningHandBlock opening_block(int starter, std::vector<int> computer_stakes, std::vector<int> human_stakes,
                                      int human_condition, int computer_condition, int redraws_too)
{
    OpeningHandBlock block{};
    block.starting_player = starter;
    const std::vector<int>* sides[2] = {&human_stakes, &computer_stakes};
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < OPENING_HAND_STAKES; ++k)
            block.stakes[side][k] = k < static_cast<int>(sides[side]->size()) ? (*sides[side])[static_cast<size_t>(k)] : -1;
    block.human_condition = human_condition;
    block.computer_condition = computer_condition;
    block.computer_redraws_too = redraws_too;
    return block;
}
// One card at stake a side, -1 none.
inline OpeningHandBlock opening_block(int starter, int computer_ante, int human_ante, int human_condition,
                                      int computer_condition, int redraws_too)
{
    auto one = [](int card) { return card == -1 ? std::vector<int>{} : std::vector<int>{card}; };
    return opening_block(starter, one(computer_ante), one(human_ante), human_condition, computer_condition, redraws_too);
}

}  // namespace duelkit
