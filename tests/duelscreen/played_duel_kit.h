// Whole duels on the composited screen, played by a scripted person with the mouse: the program's own duel entry
// over a data folder the generator writes for the test, the duel's settings of such a run, the board as the person
// reads it (the card windows that show a card, a point of a window that a click reaches, the cards in play whose
// name or figures something hides: support/board_sight.h), and the person's click,
// fed as the mouse makes it: the move, the press and the release together. The computer's side is the test's own
// chooser.
#pragma once

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_registry.h"
#include "dialog_drive_kit.h"
#include "duel/duel_card_state.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "support/board_sight.h"
#include "support/window_points.h"

namespace playkit {

constexpr int kHuman = 0;
constexpr int kComputer = 1;

inline const CardInstance& instance(int player, int card)
{
    return global_card_instances[player][card];
}

inline bool row_has_type(int player, int card, int type)
{
    const int row = instance(player, card).internal_card_id;
    return row >= 0 && row < CARD_TABLE_ROWS && (global_cards_data[row].type & type) != 0;
}

inline bool in_hand(int player, int card)
{
    const CardInstance& i = instance(player, card);
    return i.internal_card_id != -1 && !(i.state & (STATE_IN_PLAY | STATE_ON_STACK));
}

inline BOOL find_card_window(HWND window, LPARAM value)
{
    auto* wanted = reinterpret_cast<std::pair<int*, HWND>*>(value);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "TOLVAGAME_CardClass") != 0 || !IsWindowVisible(window)) return TRUE;
    int pair[2] = {-1, -1};
    card_window_pair(window, pair);
    if (pair[0] != wanted->first[0] || pair[1] != wanted->first[1]) return TRUE;
    wanted->second = window;
    return FALSE;
}

// The shown card window of the card: in the person's hand, a territory, the attack window or the spell chain.
inline HWND card_window_of(int player, int card)
{
    int pair[2] = {player, card};
    std::pair<int*, HWND> wanted{pair, nullptr};
    for (HWND zone : {g_duel_windows.hand[0], g_duel_windows.territory[0], g_duel_windows.territory[1],
                      g_duel_windows.attack, g_duel_windows.spell_chain})
        if (zone != nullptr && wanted.second == nullptr)
            EnumChildWindows(zone, find_card_window, reinterpret_cast<LPARAM>(&wanted));
    return wanted.second;
}

using vtest::clickable_point;

inline void click(POINT p)
{
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, x, y));
    dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y, true));
    dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_BUTTON_UP, x, y, false));
}

inline bool click_window(HWND window)
{
    POINT p{};
    if (!clickable_point(window, &p)) return false;
    click(p);
    return true;
}

// The person's answer to the dialogs of a duel, a few frames after each opens: "Play first", the hand kept (OK), the
// coin toss clicked away, else a click on any control of the dialog; asked again when the click was not taken.
struct DialogAnswers {
    static constexpr int kFramesBeforeAskingAgain = 240;
    HWND open_dialog = nullptr;
    int dialog_frames = 0;

    // True while a dialog is open.
    bool answer()
    {
        HWND dialog = valdrenne_win32_active_dialog();
        if (dialog == nullptr) {
            dialog_frames = 0;
            return false;
        }
        if (dialog != open_dialog) {
            open_dialog = dialog;
            dialog_frames = 0;
        }
        if (++dialog_frames != 4) {
            if (dialog_frames > 4 + kFramesBeforeAskingAgain) dialog_frames = 0;
            return true;
        }
        for (int id : {PLAY_OR_DRAW_PLAY, IDOK})
            if (HWND b = ValdrenneGetDlgItem(dialog, id); b != nullptr && IsWindowVisible(b) && click_window(b)) return true;
        RECT r{};
        ValdrenneGetWindowRect(dialog, &r);
        for (int y = r.top + 2; y < r.bottom; y += 4)
            for (int x = r.left + 2; x < r.right; x += 4) {
                HWND hit = WindowFromPoint(POINT{x, y});
                if (hit != dialog && GetParent(hit) == dialog) {
                    click(POINT{x, y});
                    return true;
                }
            }
        click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        return true;
    }
};

// Deck list `list`: the cards by card id, with their counts.
inline void load_deck(int list, const std::vector<std::pair<int, int>>& cards)
{
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        g_initial_library[list][i][0] = -1;
        g_initial_library[list][i][1] = 0;
    }
    int pairs = 0;
    for (const auto& [id, count] : cards) {
        g_initial_library[list][pairs][0] = id;
        g_initial_library[list][pairs++][1] = count;
    }
}

// The settings of the tests' duels: those of a duel outside the adventure, in the Standard layout, with no coin-toss
// movie.
inline void prepare_duel()
{
    duelshot::prepare_duel_outside_adventure();
    g_duel_interface_options.layout = 1;
    g_duel_interface_options.show_coin_flips = 0;
}

inline int creatures_in_play(int player)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        n += is_in_play(player, c) && row_has_type(player, c, CARD_TYPE_CREATURE) ? 1 : 0;
    return n;
}

// The computer's main-phase choice of the tests' duels: a land while it may play one, then a creature its untapped
// lands pay for while it has fewer than `most` in play; -1 passes.
inline int land_or_creature(int player, int most)
{
    int lands = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && row_has_type(player, c, CARD_TYPE_LAND) && !(instance(player, c).state & STATE_TAPPED))
            ++lands;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!in_hand(player, c)) continue;
        const CardData& row = global_cards_data[instance(player, c).internal_card_id];
        if (row.type & CARD_TYPE_LAND) {
            if (!(g_land_can_be_played & TURN_LAND_PLAYED)) return c;
        } else if ((row.type & CARD_TYPE_CREATURE) && row.colored_cost + row.generic_cost <= lands &&
                   creatures_in_play(player) < most) {
            return c;
        }
    }
    return -1;
}

// What the person did, a line each, printed when a check fails.
struct PersonLog {
    std::string log;
    void note(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[400];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        log += text;
        log += '\n';
    }
};

// The person's look at each frame of the duel.
inline std::function<void()>& person_look()
{
    static std::function<void()> look;
    return look;
}

// The duel's pump in the tests' duels: each frame moves the clock a frame on, fires the timers, lets the person look
// and act, and draws the frame.
inline int32_t person_pump(int32_t)
{
    valdrenne_clock_advance(16);
    valdrenne_win32_runtime_tick();
    if (person_look()) person_look()();
    dialogkit::frame();
    return 1;
}

// The duel from its start to its end, the person looking at each frame; the duel's result.
inline int play(const std::function<void()>& look)
{
    person_look() = look;
    valdrenne_win32_set_pump_proc(person_pump);
    const int result = RunDuelEngineThreadProc(-1);
    valdrenne_win32_set_pump_proc(nullptr);
    person_look() = nullptr;
    return result;
}

// The data folder of the families the duel's screen draws with, the program on virtual time with the seed given,
// the compositor and the ImGui bridge on the test's window; the duel's chooser and pump given back afterwards.
class PlayedDuel : public ::testing::Test {
protected:
    explicit PlayedDuel(const char* seed) : seed_{"VALDRENNE_SEED", seed} {}

    void SetUp() override
    {
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_.path(),
                                         "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,"
                                         "duel_windows,duel_board_art,duel_combat_pictures,duel_dialog_pictures,"
                                         "duel_dialogs",
                                         -1, &log))
            << log;
        valdrenne_win32_reset();
        ASSERT_TRUE(duelshot::use_data_folder(data_.path().c_str()));
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(dialogkit::VideoEnvironment::renderer()), 1);
        ASSERT_EQ(valdrenne_win32_imgui_init(dialogkit::VideoEnvironment::window(), dialogkit::VideoEnvironment::renderer()), 1);
    }
    void TearDown() override
    {
        person_look() = nullptr;
        duel_set_computer_side_chooser(nullptr);
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_win32_imgui_shutdown();
        valdrenne_win32_sdl_compositor_shutdown();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }

    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    vtest::ScopedEnv seed_;
    vtest::ScopedVirtualClock clock_{1000, 1};
    vtest::TempDir data_;
};

}  // namespace playkit
