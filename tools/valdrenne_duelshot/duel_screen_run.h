// One duel on the duel screen driven by a script, for the screen's end-to-end test and the screenshot
// command: two generated one-colour decks are handed to the duel's entry as the adventure's launch hands its
// decks; the opening dialogs are answered (play first, keep the hand); at the first request the board is drawn and taken as a picture, and the request is answered from the
// phase bar's menu: a right click on the human's end-of-turn row fed through the compositor as a player's
// click is, then its "go on" item chosen as the menu reports a click on it; at the next request the duel
// window is closed, which ends the duel. A frame budget closes a run that would hang.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/shared_resources.h"
#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/shared_startup.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_phase_display.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/asset_manager.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"
#include "win32/winuser_timers.h"

namespace duelshot {

// RGBA bytes of a composited frame.
struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    SDL_Color at(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }
};

// The window tree as the compositor draws it at 1024x768.
inline Picture take_picture(SDL_Renderer* renderer)
{
    Picture picture;
    valdrenne_win32_sdl_compositor_update();
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 768);
    if (target == nullptr) return picture;
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    valdrenne_win32_sdl_compositor_present(renderer);
    SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    if (read == nullptr) return picture;
    SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(read);
    if (rgba == nullptr) return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&picture.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    SDL_DestroySurface(rgba);
    return picture;
}

// Deck list `list`: 18 basic lands of the colour (1 black .. 5 white) and two of each plain creature of that
// colour costing at most 5, up to 22 creatures.
inline void load_colour_deck(int list, int colour)
{
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        g_initial_library[list][i][0] = -1;
        g_initial_library[list][i][1] = 0;
    }
    int pairs = 0;
    g_initial_library[list][pairs][0] = global_cards_data[colour - 1].card_id;
    g_initial_library[list][pairs++][1] = 18;
    int creatures = 0;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && creatures < 22 && pairs < DUEL_DECK_LIST_PAIRS; ++row) {
        const CardData& data = global_cards_data[row];
        if (data.function != card_dummy || data.type != CARD_TYPE_CREATURE || data.card_id < 0) continue;
        if ((data.colors & 0x3e) != (1 << colour) || data.colored_cost + data.generic_cost > 5) continue;
        if (CardTypeFromID(data.card_id) != row) continue;
        g_initial_library[list][pairs][0] = data.card_id;
        g_initial_library[list][pairs++][1] = 2;
        creatures += 2;
    }
}

// Points the program at a data folder made by valdrenne_datagen as the runtime and the adventure's start-up
// do before a duel: the folders, the card art and card drawing libraries, then the shared start-up (texts,
// card files, palette, off-screen surface, fonts) and the small-card overlays and fonts the card windows
// draw with (the deck builder's start-up makes them in the program). Answers whether every step succeeded.
inline bool use_data_folder(const char* root)
{
    // A folder whose paths would not be held whole is refused rather than read under paths cut short.
    const std::string too_long = valdrenne_folder_path_fault("the data folder", root);
    if (!too_long.empty()) {
        std::fprintf(stderr, "valdrenne_duelshot: %s\n", too_long.c_str());
        return false;
    }
    valdrenne_assets_set_root(root);
    std::snprintf(global_base_directory, sizeof global_base_directory, "%s", root);
    const std::string module = std::string(root) + "/valdrenne.exe";
    valdrenne_win32_set_module_path(module.c_str());
    valdrenne_set_default_font_root(root);
    const bool libraries = CardArtLib_InitializeFromRoot(root) && DrawCardLib_InitializeFromRoot(root);
    std::snprintf(deckdll_global_cardart_path, sizeof deckdll_global_cardart_path, "%s\\CardArt", root);
    std::snprintf(deckdll_global_duel_dat_path, sizeof deckdll_global_duel_dat_path, "%s\\DuelArt\\Duel.dat", root);
    const bool started = setup_shared_startup() == 1;
    const bool overlays = global_damage_pic != nullptr || deckdll_create_fonts() == 1;
    return started && libraries && overlays;
}

inline void release_data_folder()
{
    valdrenne_win32_set_module_path(nullptr);
    ShutdownSharedStartup();
    deckdll_destroy_create_fonts_resources();
    DrawCardLib_Shutdown();
    CardArtLib_Shutdown();
}

struct Run {
    SDL_Renderer* renderer = nullptr;
    float click_x = 277, click_y = 745;  // the human's end-of-turn row of the phase bar in the Standard layout
    long frame_budget = 200000;
    // Outcomes.
    int result = -2;
    int requests_seen = 0;
    bool clicked = false;       // the phase bar's menu was opened
    bool answered = false;      // and its "go on" item chosen
    bool budget_spent = false;
    Picture first_request;
    RECT human_hand{};
    // Internal.
    long frames = 0;
    int first_count = 0;
    int frames_in_request = 0;
    bool closed = false;
    HWND answered_dialog = nullptr;
    int answered_kind = 0;
    int frames_in_dialog = 0;
    int opening_dialogs_answered = 0;
};

inline Run*& current_run()
{
    static Run* run = nullptr;
    return run;
}

// The opening dialogs are answered as the player does: Enter takes the focused "Play first", and the opening
// hand is kept with its OK button.
inline void answer_opening_dialog(Run& s)
{
    HWND dialog = valdrenne_win32_active_dialog();
    HWND play_first = dialog != nullptr ? ValdrenneGetDlgItem(dialog, 1221) : nullptr;
    HWND keep = dialog != nullptr ? ValdrenneGetDlgItem(dialog, IDOK) : nullptr;
    const bool opening_hand = dialog != nullptr && ValdrenneGetDlgItem(dialog, 1092) != nullptr;
    // A window handle is used again once its window is gone: the dialog is told apart by its kind as well.
    const int kind = play_first != nullptr ? 244 : opening_hand ? 227 : 0;
    if (dialog == nullptr || kind == 0 || (dialog == s.answered_dialog && kind == s.answered_kind)) {
        s.frames_in_dialog = 0;
        return;
    }
    if (++s.frames_in_dialog < 3) return;
    if (kind == 244 && IsWindowVisible(play_first)) {
        PostMessageA(ValdrenneGetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    } else if (kind == 227 && keep != nullptr && IsWindowVisible(keep)) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(keep));
    } else {
        return;
    }
    s.answered_dialog = dialog;
    s.answered_kind = kind;
    s.frames_in_dialog = 0;
    ++s.opening_dialogs_answered;
}

inline int32_t scripted_pump(int32_t)
{
    Run& s = *current_run();
    ++s.frames;
    valdrenne_win32_runtime_tick();
    answer_opening_dialog(s);
    const bool pending = g_duel_modal_action_active != 0;
    if (pending && g_duel_request_count - s.first_count != s.requests_seen) {
        s.requests_seen = g_duel_request_count - s.first_count;
        s.frames_in_request = 0;
    }
    if (pending) ++s.frames_in_request;
    // A few frames into the first request every window has painted.
    if (pending && s.requests_seen == 1 && !s.clicked && s.frames_in_request == 5) {
        s.first_request = take_picture(s.renderer);
        ValdrenneGetWindowRect(g_duel_windows.hand[0], &s.human_hand);
        for (bool down : {true, false}) {
            SDL_Event event;
            SDL_zero(event);
            event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
            event.button.button = SDL_BUTTON_RIGHT;
            event.button.down = down;
            event.button.clicks = 1;
            event.button.x = s.click_x;
            event.button.y = s.click_y;
            valdrenne_win32_sdl_compositor_process_event(s.renderer, &event);
        }
        s.clicked = true;
    } else if (pending && s.clicked && !s.answered) {
        // The menu is open once the click has reached the bar: its run-on item is chosen as a click on it is.
        HWND owner = nullptr;
        HMENU menu = valdrenne_win32_active_popup(&owner, nullptr, nullptr);
        for (int i = 0; menu != nullptr && i < valdrenne_win32_menu_item_count(menu); ++i) {
            UINT_PTR id = 0;
            valdrenne_win32_menu_item(menu, i, nullptr, &id, nullptr);
            if (owner == g_duel_windows.phase_display && id >= PHASE_MENU_RUN_ON && id < PHASE_MENU_TOGGLE) {
                valdrenne_win32_choose_menu_item(id);
                s.answered = true;
                break;
            }
        }
    }
    if (pending && s.requests_seen >= 2 && !s.closed) {
        PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
        s.closed = true;
    }
    if (s.frames > s.frame_budget && !s.closed) {
        s.budget_spent = true;
        if (HWND dialog = valdrenne_win32_active_dialog()) PostMessageA(dialog, WM_CLOSE, 0, 0);
        if (g_duel_windows.main != nullptr) PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
        s.closed = true;
    }
    return 1;
}

// The settings of a duel started outside the adventure: the card behaviours and the duel's dialogs bound, the human
// in the first seat playing first against the computer's easiest side, no ante from the deck lists, the default
// stops.
inline void prepare_duel_outside_adventure()
{
    bind_card_behaviours();
    InitializeDuelUiGlobalIds();
    duel_register_dialog_resources();
    g_valdrenne_difficulty = 0;
    g_selected_wizard_color = 0;
    g_opponent_initial_library_index = 1;
    g_duel_human_deck_source = 0;
    g_preset_starting_player = 0;
    g_ante_from_deck_lists = 0;
    set_default_phase_stops(&g_duel_phase_stop_settings);
}

// Plays the scripted duel: the human green, the computer red, the human starting. The compositor must be
// started on the renderer; the caller sets the clock, the seed and the fonts.
inline void play(Run& run)
{
    prepare_duel_outside_adventure();
    load_colour_deck(0, 3);
    load_colour_deck(1, 4);
    run.first_count = g_duel_request_count;
    current_run() = &run;
    PumpProc previous = g_pump_proc;
    valdrenne_win32_set_pump_proc(scripted_pump);
    run.result = RunDuelEngineThreadProc(-1);
    valdrenne_win32_set_pump_proc(previous);
    current_run() = nullptr;
}

}  // namespace duelshot
