#include "duelscreen/duel_interim_windows.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/valdrenne_global_strings.h"
#include "duel/duel_globals.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_geometry.h"

int g_tell_user_button_state = 1;
int g_tell_user_default_button_state = 2;
int g_phase_display_refresh_requested = -1;

namespace {


enum class Kind { Generic, Life, Mana, Library, Graveyard, Phase, Prompt, FullCard };

struct WindowState {
    HBITMAP picture = nullptr;
    std::string text;  // the prompt's or the cue card's text
    int buttons = 0;
};

std::map<HWND, WindowState>& states()
{
    static std::map<HWND, WindowState> table;
    return table;
}

HFONT g_fonts[3] = {nullptr, nullptr, nullptr};

HFONT font(int index)
{
    static const int heights[3] = {14, 18, 30};
    if (g_fonts[index] == nullptr)
        g_fonts[index] = CreateFontA(heights[index], 0, 0, 0, index == 2 ? 700 : 400, 0, 0, 0, 0, 0, 0, 0, 0,
                                     kDialogFaceName);
    return g_fonts[index];
}

int side_of_pair_window(HWND window, HWND const* pair)
{
    return window == pair[0] ? 0 : window == pair[1] ? 1 : -1;
}

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    ValdrenneFillRect(dc, &rect, brush);
    ValdrenneDeleteObject(brush);
}

void frame(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    ValdrenneDeleteObject(brush);
}

void text_in(HDC dc, RECT rect, const char* text, COLORREF colour, int size, UINT format)
{
    HGDIOBJ old = ValdrenneSelectObject(dc, font(size));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextA(dc, text, -1, &rect, format);
    ValdrenneSelectObject(dc, old);
}

RECT client_of(HWND window)
{
    RECT rect{};
    ValdrenneGetClientRect(window, &rect);
    return rect;
}

// Side colours of the two players: the computer's side warm, the human's side cool.
COLORREF side_colour(int side, int shade)
{
    return side == 1 ? RGB(70 + shade, 36 + shade / 2, 30 + shade / 2) : RGB(30 + shade / 2, 54 + shade, 44 + shade / 2);
}

const char* phase_label(int index)
{
    // The bar is narrow: every label must fit its cell whole in the smallest font ("Combat" did not).
    static const char* const labels[] = {"Untap", "Upkeep", "Draw", "Main", "Fight", "Main", "End"};
    return labels[index];
}

int phase_band(int phase)
{
    if (phase < 0) return -1;
    if (phase <= 1) return 0;
    if (phase < 10) return 1;
    if (phase < 20) return 2;
    if (phase == 20) return 3;
    if (phase < 30) return 4;
    if (phase == 30) return 5;
    return 6;
}

void paint(HWND window, HDC dc, Kind kind)
{
    const RECT rect = client_of(window);
    WindowState& state = states()[window];
    const DuelScreenWindows& w = g_duel_windows;
    char text[200];
    switch (kind) {
    case Kind::Life: {
        const int side = side_of_pair_window(window, w.life);
        fill(dc, rect, side_colour(side, 10));
        std::snprintf(text, sizeof(text), "%d", side >= 0 ? g_duel_displayed.life[side] : 0);
        text_in(dc, rect, text, RGB(250, 236, 180), 2, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    case Kind::Mana: {
        const int side = side_of_pair_window(window, w.mana);
        fill(dc, rect, side_colour(side, 0));
        static const COLORREF dots[6] = {RGB(170, 170, 170), RGB(40, 30, 40), RGB(60, 110, 220),
                                         RGB(40, 160, 70),   RGB(210, 60, 40), RGB(245, 240, 220)};
        for (int i = 0; i < 6; ++i) {
            const int cx = rect.left + 10 + (i % 2) * ((rect.right - rect.left) / 2);
            const int cy = rect.top + 12 + (i / 2) * 30;
            RECT dot{cx, cy, cx + 20, cy + 20};
            fill(dc, dot, dots[i]);
            std::snprintf(text, sizeof(text), "%d", side >= 0 ? g_duel_displayed.raw_mana[side][i] : 0);
            RECT label{cx + 24, cy, cx + 60, cy + 20};
            text_in(dc, label, text, RGB(230, 220, 200), 1, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        return;
    }
    case Kind::Library:
    case Kind::Graveyard: {
        const bool library = kind == Kind::Library;
        const int side = side_of_pair_window(window, library ? w.library : w.graveyard);
        fill(dc, rect, library ? RGB(60, 50, 90) : RGB(50, 50, 50));
        const int count = side < 0 ? 0 : library ? g_duel_displayed.library_count[side] : g_duel_displayed.graveyard_count[side];
        std::snprintf(text, sizeof(text), "%d", count);
        text_in(dc, rect, text, RGB(235, 225, 205), 1, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    case Kind::Phase: {
        fill(dc, rect, RGB(24, 20, 16));
        int shown_player = -1, shown_phase = -1;
        get_current_duel_selection(&shown_player, &shown_phase);
        const int band = phase_band(shown_phase);
        const int h = (rect.bottom - rect.top) / 14;
        for (int half = 0; half < 2; ++half)
            for (int i = 0; i < 7; ++i) {
                const int player = half == 0 ? 1 : 0;
                RECT cell{rect.left + 2, rect.top + (half * 7 + i) * h + 2, rect.right - 2, rect.top + (half * 7 + i + 1) * h};
                const bool current = player == shown_player && i == band;
                fill(dc, cell, current ? RGB(230, 190, 80) : side_colour(player, 30));
                text_in(dc, cell, phase_label(i), current ? RGB(20, 16, 10) : RGB(220, 210, 190), 0,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        return;
    }
    case Kind::Prompt: {
        fill(dc, rect, RGB(236, 224, 190));
        frame(dc, rect, RGB(90, 70, 40));
        RECT words = rect;
        words.left += 8;
        words.right -= 8 + 2 * 90;
        text_in(dc, words, state.text.c_str(), RGB(40, 30, 20), 0, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        for (int b = 0; b < 2; ++b) {
            if (!(state.buttons & (1 << b))) continue;
            RECT button{rect.right - (2 - b) * 90 - 4, rect.top + 4, rect.right - (1 - b) * 90 - 8, rect.bottom - 4};
            fill(dc, button, RGB(120, 90, 50));
            const char* label = b == 0 ? (g_ui_button_done[0] ? g_ui_button_done : "Done")
                                       : (g_ui_button_cancel[0] ? g_ui_button_cancel : "Cancel");
            text_in(dc, button, label, RGB(250, 240, 220), 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        return;
    }
    case Kind::FullCard: {
        fill(dc, rect, RGB(16, 14, 12));
        RECT card = rect;
        InflateRect(&card, -12, -12);
        fill(dc, card, RGB(92, 78, 58));
        frame(dc, card, RGB(200, 170, 110));
        return;
    }
    case Kind::Generic:
        fill(dc, rect, RGB(40, 36, 32));
        return;
    }
}

LRESULT handle_click(HWND window, Kind kind, int x, int)
{
    if (!g_duel_modal_action_active) return 0;
    const ActionRequest& request = g_duel_action_request_copy;
    WindowState& state = states()[window];
    const DuelScreenWindows& w = g_duel_windows;
    switch (kind) {
    case Kind::Life: {
        const int side = side_of_pair_window(window, w.life);
        if ((side == 1 && request.computer_selectable) || (side == 0 && request.human_selectable))
            post_duel_selection(SELECTION_CHOSEN, side, -1, 0);
        return 0;
    }
    case Kind::Phase:
        // "Go on": no stop phase chosen.
        g_stop_phase_player = -1;
        g_stop_phase = -1;
        post_duel_selection(SELECTION_COMMAND, -1, -1, 0);
        return 0;
    case Kind::Prompt: {
        const RECT rect = client_of(window);
        for (int b = 0; b < 2; ++b) {
            if (!(state.buttons & (1 << b))) continue;
            const int left = rect.right - (2 - b) * 90 - 4, right = rect.right - (1 - b) * 90 - 8;
            if (x >= left && x < right) SendMessageA(window, PROMPT_MSG_PRESS, static_cast<WPARAM>(b == 0 ? 0 : g_tell_user_button_state), 0);
        }
        return 0;
    }
    default:
        return 0;
    }
}

template <Kind K>
LRESULT interim_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        states()[window];
        return 0;
    case WM_NCDESTROY: {
        auto found = states().find(window);
        if (found != states().end()) {
            if (found->second.picture != nullptr) ValdrenneDeleteObject(found->second.picture);
            states().erase(found);
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ValdrenneBeginPaint(window, &ps);
        paint(window, dc, K);
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        return handle_click(window, K, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
    default:
        break;
    }
    if (message == DUEL_MSG_PICTURE && K != Kind::Prompt) {
        WindowState& state = states()[window];
        if (state.picture != nullptr) ValdrenneDeleteObject(state.picture);
        state.picture = reinterpret_cast<HBITMAP>(wparam);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    if constexpr (K == Kind::Prompt) {
        WindowState& state = states()[window];
        if (message == PROMPT_MSG_SET) {
            state.buttons = static_cast<int>(wparam);
            state.text = lparam != 0 ? reinterpret_cast<const char*>(lparam) : "";
            ValdrenneShowWindow(window, state.text.empty() && state.buttons == 0 ? SW_HIDE : SW_SHOWNA);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        if (message == PROMPT_MSG_QUERY) {
            if (wparam != 0) std::snprintf(reinterpret_cast<char*>(wparam), 200, "%s", state.text.c_str());
            return state.buttons;
        }
        if (message == PROMPT_MSG_PRESS) {
            // 0 and the default value choose the first button, the Esc value the second.
            const int second = static_cast<int>(wparam) == g_tell_user_button_state && (state.buttons & 2);
            g_stop_phase_player = -1;
            g_stop_phase = -1;
            post_duel_selection(SELECTION_COMMAND, -1, second ? -2 : -1, 0);
            return 0;
        }
    }
    if (message == DUEL_MSG_UPDATE || message == DUEL_MSG_RESTACK || message == DUEL_MSG_ARRANGE ||
        message == DUEL_MSG_REPAINT_CARDS) {
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    if (message >= 1024 && message < 1300) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

int register_class(const char* class_name, WNDPROC procedure, UINT style, int extra)
{
    WNDCLASSA window_class{};
    window_class.style = style;
    window_class.lpfnWndProc = procedure;
    window_class.cbWndExtra = extra;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = class_name;
    return RegisterClassA(&window_class) != 0 ? 1 : 0;
}

}  // namespace

int register_TOLVAGAME_LifeClass(const char* n) { return register_class(n, interim_proc<Kind::Life>, 0, 8); }
int register_TOLVAGAME_FullCardClass(const char* n) { return register_class(n, interim_proc<Kind::FullCard>, 0, 8); }
int register_TOLVAGAME_ManaSummaryClass(const char* n) { return register_class(n, interim_proc<Kind::Mana>, 0, 8); }
int register_TOLVAGAME_PhaseDisplayClass(const char* n) { return register_class(n, interim_proc<Kind::Phase>, 0, 8); }
int register_TOLVAGAME_AttackPhaseDisplayClass(const char* n) { return register_class(n, interim_proc<Kind::Phase>, 0, 8); }
int register_TOLVAGAME_LibraryClass(const char* n) { return register_class(n, interim_proc<Kind::Library>, 0, 8); }
int register_TOLVAGAME_GraveyardClass(const char* n) { return register_class(n, interim_proc<Kind::Graveyard>, 0, 8); }
int register_TOLVAGAME_AttackClass(const char* n) { return register_class(n, interim_proc<Kind::Generic>, 0, 8); }
int register_TOLVAGAME_SpellChainClass(const char* n) { return register_class(n, interim_proc<Kind::Generic>, 0, 8); }
int register_TOLVAGAME_FaceClass(const char* n) { return register_class(n, interim_proc<Kind::Generic>, 0, 8); }
int register_TOLVAGAME_ScrollbarClass(const char* n) { return register_class(n, interim_proc<Kind::Generic>, 0, 8); }
int register_TOLVAGAME_BigCardChoiceClass(const char* n) { return register_class(n, interim_proc<Kind::Generic>, 0, 8); }
int register_TOLVAGAME_BigCardCardClass(const char* n) { return register_class(n, interim_proc<Kind::Generic>, 11, 20); }
int register_TOLVA_TellUserClass(const char* n)
{
    g_tell_user_button_state = 1;
    g_tell_user_default_button_state = 2;
    return register_class(n, interim_proc<Kind::Prompt>, 0, 8);
}

void destroy_interim_duel_window_resources()
{
    for (HFONT& f : g_fonts)
        if (f != nullptr) {
            ValdrenneDeleteObject(f);
            f = nullptr;
        }
}

HWND find_attack_phase_card_window(HWND, const int*)
{
    return nullptr;
}

void layout_attack_phase_window(HWND) {}

void layout_phase_display_window(HWND, HWND) {}

void set_duel_tooltip_text(const char* text)
{
    if (g_duel_windows.player_directive != nullptr) SetWindowTextA(g_duel_windows.player_directive, text != nullptr ? text : "");
}

void set_duel_prompt_context(HWND prompt_window, const char* text, int button_flags)
{
    if (prompt_window != nullptr)
        SendMessageA(prompt_window, PROMPT_MSG_SET, static_cast<WPARAM>(button_flags & 3), reinterpret_cast<LPARAM>(text));
}

void set_duel_prompt_text(const char* text)
{
    HWND prompt = g_duel_windows.prompt;
    if (prompt == nullptr) return;
    const int buttons = static_cast<int>(SendMessageA(prompt, PROMPT_MSG_QUERY, 0, 0));
    set_duel_prompt_context(prompt, text, buttons);
}

// The face windows show who may be chosen; until they exist the life windows take those clicks, reading the
// pending request themselves.
void set_player_directive_value(int, int) {}
