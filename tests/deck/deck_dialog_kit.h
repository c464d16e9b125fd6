// The deck builder's dialogs as a visit draws them, for the tests that look at them: a data folder the generator
// writes (the card files, the texts, the play decks), the test program's SDL window with the ImGui bridge on it, a
// pump that hands the events a test queued to the bridge and draws one frame as the deck builder's pump draws it,
// and the table of the dialogs, each opened through the deck builder's own call.
#pragma once

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "data/card_db.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "deck/deck_windows.h"
#include "deck/deckfile.h"
#include "deck/dialog_resources.h"
#include "deck/drag_overlay.h"
#include "deck/filtermenus.h"
#include "deck_dialog_data.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

namespace deckdialogs {

inline const std::string& shipped_data()
{
    static std::unique_ptr<vtest::TempDir> folder;
    static std::string path;
    if (!folder) {
        folder = std::make_unique<vtest::TempDir>();
        std::string log;
        path = vtest::generate_data(folder->path(), "host,cards,card_palette,text,playdecks,deck_dialogs,deck_pictures", -1,
                                    &log)
                   ? folder->path()
                   : "";
        EXPECT_FALSE(path.empty()) << log;
    }
    return path;
}

inline std::string shipped_line(const char* section, int line)
{
    char text[DECK_TEXT_LINE_BYTES] = "";
    deckdll_text_line("menus", section, line, text, sizeof text);
    return text;
}

// ---- the frames: events handed to the bridge, then a frame drawn as the deck builder's pump draws it ----------

inline SDL_Window* g_window = nullptr;
inline SDL_Renderer* g_renderer = nullptr;
inline std::vector<SDL_Event> g_events;     // handed to the bridge before the next frame, all at once
inline std::function<void(HWND)> g_on_frame;  // runs inside each frame while a dialog is open
inline std::function<void()> g_after_frame;  // runs once a frame is drawn, before it is presented
inline int g_frames = 0;                    // frames since the dialog opened
inline std::string g_shot_name;             // a screenshot taken once the frame is drawn
constexpr int kFrameLimit = 60;

inline void save_screen(const std::string& name)
{
    SDL_Surface* shot = SDL_RenderReadPixels(g_renderer, nullptr);
    if (shot == nullptr) return;
    SDL_Surface* rgba = SDL_ConvertSurface(shot, SDL_PIXELFORMAT_ABGR8888);
    SDL_DestroySurface(shot);
    if (rgba == nullptr) return;
    vtest::save_rgba_png(vtest::artifact_dir() + "/deck_dialog_" + name + ".png",
                         static_cast<const uint32_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_DestroySurface(rgba);
}

inline int32_t pump(int32_t)
{
    for (const SDL_Event& e : g_events) valdrenne_win32_imgui_process_event(g_renderer, &e);
    g_events.clear();
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    const int framed = valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(g_renderer);
    HWND dialog = valdrenne_win32_active_dialog();
    if (framed) {
        valdrenne_deck_imgui_interaction_present();
        if (dialog != nullptr && g_on_frame) g_on_frame(dialog);
    }
    valdrenne_win32_imgui_render(g_renderer);
    if (g_after_frame) g_after_frame();
    if (!g_shot_name.empty()) save_screen(g_shot_name);
    g_shot_name.clear();
    SDL_RenderPresent(g_renderer);
    if (dialog != nullptr && ++g_frames > kFrameLimit) ValdrenneEndDialog(dialog, 0);  // the test fails, and does not hang
    return 1;
}

inline SDL_Event mouse_event(SDL_EventType type, float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_EVENT_MOUSE_MOTION) {
        e.motion.windowID = SDL_GetWindowID(g_window);
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(g_window);
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.clicks = 1;
    }
    return e;
}

// ---- the test program's window: SDL's, with the ImGui bridge on it --------------------------------------------------

// Call through ASSERT_NO_FATAL_FAILURE.
inline void open_bridge_window(const char* title)
{
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    ASSERT_TRUE(SDL_CreateWindowAndRenderer(title, 1024, 768, 0, &g_window, &g_renderer)) << SDL_GetError();
    SDL_SetRenderLogicalPresentation(g_renderer, 1024, 768, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    ASSERT_EQ(valdrenne_win32_imgui_init(g_window, g_renderer), 1);
}

// Leaves the pump, the overlay and the bridge, resets the window layer and closes the window.
inline void close_bridge_window()
{
    g_on_frame = nullptr;
    g_after_frame = nullptr;
    g_events.clear();
    valdrenne_win32_set_pump_proc(nullptr);
    valdrenne_deck_imgui_interaction_shutdown();
    valdrenne_win32_imgui_shutdown();
    valdrenne_win32_reset();
    SDL_DestroyRenderer(g_renderer);
    SDL_DestroyWindow(g_window);
    g_renderer = nullptr;
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- the dialogs ---------------------------------------------------------------------------------------------------

// The card of the catalogue with the longest name: the widest a dialog must show.
inline int longest_card_name()
{
    int longest = 0;
    for (int id = 0; id < global_available_slots; ++id)
        if (std::strlen(global_raw_cards_storage[id].name) > std::strlen(global_raw_cards_storage[longest].name))
            longest = id;
    return longest;
}

struct DialogCase {
    const char* name;
    std::function<int()> open;  // the deck builder's own call that opens the dialog and answers its result
    const char* close_section;  // the shipped text of the button that closes it
    int close_line;
    int closed_answer;          // what the call answers then; -1 when it answers nothing of it
};

inline const std::vector<DialogCase>& dialogs()
{
    static const std::vector<DialogCase> cases = {
        {"copies_to_move", [] { return show_dialog_askx("NUMBERTOMOVE", 2); }, "OKCANCEL", 2, 0},
        {"copies_to_sell", [] { return show_dialog_askx("NUMBERTOSELL", 2, longest_card_name()); }, "OKCANCEL", 2, 0},
        {"cost_filter", [] { return filter_command(nullptr, 19); }, "OKCANCEL", 2, -1},
        {"power_filter", [] { return filter_command(nullptr, 23); }, "OKCANCEL", 2, -1},
        {"toughness_filter", [] { return filter_command(nullptr, 26); }, "OKCANCEL", 2, -1},
        {"artists", [] { return show_dialog_filter_subtype(0); }, "OKCANCEL", 2, 0},
        {"creature_types", [] { return show_dialog_filter_subtype(1); }, "OKCANCEL", 2, 0},
        {"deck_information", [] { return show_dialog_deckinfo(); }, "OKCANCEL", 2, 0},
        {"statistics", [] { return show_dialog_stats(); }, "OKCANCEL", 1, 0},
        {"extra_cards", [] { return show_dialog_infobox(); }, "EXTRACARDSDIALOG", 4, 0},
        {"colours_to_move", [] { return show_dialog_groupmove(1); }, "OKCANCEL", 2, 0},
        {"load_deck", [] { return show_dialog_loaddeck(); }, "OKCANCEL", 2, 0},
    };
    return cases;
}

class DeckDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = shipped_data();
        ASSERT_FALSE(root_.empty());
        valdrenne_win32_reset();
        old_font_root_ = valdrenne_default_font_root();
        valdrenne_set_default_font_root(root_.c_str());
        ASSERT_NO_FATAL_FAILURE(open_bridge_window("deck dialogs"));
        for (const DialogFont& font : g_dialog_fonts) ASSERT_NE(font.font, nullptr) << font.face << " " << font.size;

        std::snprintf(deckdll_playdeck_path, sizeof deckdll_playdeck_path, "%s\\PlayDeck", root_.c_str());
        std::snprintf(deckdll_global_duelart_path, sizeof deckdll_global_duelart_path, "%s\\DUELART", root_.c_str());
        ASSERT_NO_FATAL_FAILURE(start_dialog_data(root_));
        valdrenne_win32_set_pump_proc(pump);
        deckdll_global_main_hwnd = nullptr;
        global_filters = deck_initial_filters();

        // A new deck's header as the main window writes it (its name, the player's name and address from the
        // options, today's date), a few cards, and one card over the copy limit. The options and the run's mode are
        // the ones a player's first run has, whatever an earlier test of the process left in them.
        std::memset(&global_cfg, 0, sizeof global_cfg);
        std::snprintf(global_cfg.name, sizeof global_cfg.name, "%s", "User");
        std::snprintf(global_cfg.email, sizeof global_cfg.email, "%s", "User E-Mail");
        global_db_flags_1 = 0;
        std::memset(&global_deckinfo, 0, sizeof global_deckinfo);
        deck_reset_deckinfo(0);
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        for (int land : {239, 164}) ASSERT_TRUE(insert_cards_into_deck(land, 20, &global_edited_deck));
        global_excessive_cards[0] = ExcessCardEntry{239, 2, global_raw_cards_storage[239].name};
        const int longest = longest_card_name();
        global_excessive_cards[1] = ExcessCardEntry{longest, 1, global_raw_cards_storage[longest].name};
        global_excessive_cards[2] = ExcessCardEntry{-1, 0, nullptr};
        global_dlg_parameter = 0x3F;
        g_events.clear();
        g_on_frame = nullptr;
        // The deck builder's window has drawn its frames before a player opens any of its dialogs: the bridge's
        // font is baked then, and a dialog whose caption names a card is widened to the caption it measures.
        pump(0);
        g_frames = 0;
    }
    void TearDown() override
    {
        stop_dialog_data();
        close_bridge_window();
        valdrenne_set_default_font_root(old_font_root_.c_str());
    }

    std::string root_;
    std::string old_font_root_;
};

}  // namespace deckdialogs
