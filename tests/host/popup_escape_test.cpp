// The duel's right-click menus and the territory's ≡ menu close with Escape, as the ante view does, and the key goes
// no further: it does not also answer the question on the prompt. The duel screen stands on a generated data folder
// with the duel's own pump; a question waits in the screen's request loop; the player's right click (or the ≡
// button's click) and the key come through the scripted-input seam, which feeds them to SDL's queue as a mouse and
// a keyboard make them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_territory_window.h"
#include "host/pumps.h"
#include "host_test_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/winmenu_compat.h"

HOST_WINDOW_TEST_FILE();

namespace {

const std::string& data_folder()
{
    static const std::unique_ptr<vtest::TempDir> dir = [] {
        auto made = std::make_unique<vtest::TempDir>();
        EXPECT_TRUE(vtest::generate_data(made->file("data"),
                                         "host,cards,text,card_palette,card_art,card_frames,card_overlays,duel_fonts,"
                                         "duel_windows,duel_board_art,duel_dialog_pictures"));
        return made;
    }();
    static const std::string path = dir->file("data");
    return path;
}

// The test's ending of the question, told apart from an answer the prompt gives.
constexpr int kEndedByTest = 77;

// The pump of the duel, with the test looking on after each frame: once the first script is spent, the popup as
// it stands is noted and the key is fed; once that is spent too, the popup is noted again and the question ended.
struct Watch {
    enum class Stage { Opening, Closing, Done } stage = Stage::Opening;
    int settle = 0;
    long frames = 0;
    HMENU open = nullptr;
    HWND owner = nullptr;
    HMENU after_key = nullptr;
    const char* key_script = "";
};
Watch* g_watch = nullptr;

int32_t watched_pump(int32_t wait)
{
    valdrenne_clock_advance(16);
    const int32_t running = pump_duel_ui(wait);
    Watch& w = *g_watch;
    ++w.frames;
    if (w.frames > 400 && w.stage != Watch::Stage::Done) {
        w.stage = Watch::Stage::Done;
        post_duel_selection(SELECTION_COMMAND, -1, -1, kEndedByTest);
    }
    if (w.stage == Watch::Stage::Done || !valdrenne_input_script_finished() || ++w.settle < 6) return running;
    w.settle = 0;
    if (w.stage == Watch::Stage::Opening) {
        w.open = valdrenne_win32_active_popup(&w.owner, nullptr, nullptr);
        char error[200] = "";
        EXPECT_EQ(valdrenne_input_script_load_text(w.key_script, error, sizeof error), 1) << error;
        w.stage = Watch::Stage::Closing;
    } else {
        w.after_key = valdrenne_win32_active_popup(nullptr, nullptr, nullptr);
        w.stage = Watch::Stage::Done;
        post_duel_selection(SELECTION_COMMAND, -1, -1, kEndedByTest);
    }
    return running;
}

class PopupEscape : public hostkit::HostTest {
protected:
    vtest::ScopedVirtualClock clock_{1000, 1};
    HWND main = nullptr;

    void SetUp() override
    {
        hostkit::HostTest::SetUp();
        ASSERT_TRUE(duelshot::use_data_folder(data_folder().c_str()));
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(g_renderer), 1);
        InitializeDuelUiGlobalIds();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        valdrenne_host_begin_duel();
        g_duel_interface_options.layout = 1;
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 0, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, 1);
        for (HWND side : g_duel_windows.territory) reset_battlefield_layout_positions(side);
        apply_duel_backdrop_art(1, 4, 1);
        apply_duel_backdrop_art(0, 3, 2);
        ValdrenneShowWindow(main, SW_SHOW);
        // The keyboard's focus, as the duel's start leaves it.
        ValdrenneSetFocus(main);
        // A land in play, for its card's menu.
        for (auto& side : global_card_instances)
            for (CardInstance& c : side) {
                c = CardInstance{};
                c.internal_card_id = -1;
                c.attached_to_card = -1;
                c.attached_to_player = 255;
                c.combat_link = 255;
            }
        int land = -1;
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW && land == -1; ++row)
            if ((global_cards_data[row].type & CARD_TYPE_LAND) && global_cards_data[row].card_id >= 0 &&
                global_cards_data[row].card_id < global_available_slots && CardTypeFromID(global_cards_data[row].card_id) == row)
                land = row;
        ASSERT_GE(land, 0);
        CardInstance& c = global_card_instances[0][0];
        c.internal_card_id = c.base_internal_card_id = land;
        c.state = 0x2;
        c.display_id = static_cast<uint32_t>(global_cards_data[land].card_id);
        g_active_cards_count[0] = 1;
        g_active_cards_count[1] = 0;
        notify_duel_action(nullptr, 255);
    }
    void TearDown() override
    {
        valdrenne_win32_set_pump_proc(nullptr);
        g_watch = nullptr;
        if (main != nullptr) ValdrenneDestroyWindow(main);
        g_duel_windows = DuelScreenWindows{};
        g_active_cards_count[0] = 0;
        destroy_windowclasses();
        valdrenne_host_end_duel();
        duelshot::release_data_folder();
        hostkit::HostTest::TearDown();
    }
};

std::string click_step(POINT p, const char* button)
{
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + button + "\n";
}

POINT centre_of(HWND window)
{
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(PopupEscape, EscapeClosesTheMenuOpenAndAnswersNoQuestion)
{
    HWND land = nullptr;
    const int pair[2] = {0, 0};
    ASSERT_TRUE(find_battlefield_card_window(g_duel_windows.territory[0], pair, nullptr, &land));
    RECT ground{};
    ValdrenneGetWindowRect(g_duel_windows.territory[0], &ground);
    struct Case {
        const char* menu;
        std::string opening;  // the player's click that opens it
        HWND owner;
    };
    const Case cases[] = {
        {"a card's menu", click_step(centre_of(land), "right"), land},
        {"the library's menu", click_step(centre_of(g_duel_windows.library[0]), "right"), g_duel_windows.library[0]},
        {"the graveyard's menu", click_step(centre_of(g_duel_windows.graveyard[0]), "right"), g_duel_windows.graveyard[0]},
        {"the territory's ≡ menu", click_step(POINT{ground.right - 20, ground.bottom - 20}, "left"),
         g_duel_windows.territory[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        ActionRequest request{};
        request.player_filter = 0;
        request.side_filter = -1;
        request.zone_mask = -1;
        request.prompt_flags = 3;
        std::snprintf(request.prompt_text, sizeof request.prompt_text, "%s", "Choose a card, or click Done.");
        Watch watch;
        watch.key_script = "key Escape\n";
        g_watch = &watch;
        char error[200] = "";
        ASSERT_EQ(valdrenne_input_script_load_text(c.opening.c_str(), error, sizeof error), 1) << error;
        valdrenne_win32_set_pump_proc(watched_pump);
        SelectionPacket answer{};
        handle_duel_request_action(main, &request, &answer);
        valdrenne_win32_set_pump_proc(pump_duel_ui);
        g_watch = nullptr;
        EXPECT_NE(watch.open, nullptr) << "the click opened the menu";
        EXPECT_EQ(watch.owner, c.owner) << "the menu of the window clicked";
        EXPECT_EQ(watch.after_key, nullptr) << "Escape closed the menu";
        EXPECT_EQ(answer.extra, kEndedByTest) << "the key did not also answer the question";
        valdrenne_win32_dismiss_popup();
        for (int frame = 0; frame < 3; ++frame) pump_duel_ui(0);
    }
}

}  // namespace
