#include "duelscreen/duel_attack_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/mana_symbols.h"
#include "art/palette.h"
#include "data/checked_format.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_board_cover.h"
#include "duelscreen/duel_card_row_window.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_scrollbar.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kMarginX = 10;
constexpr int kMarginY = 10;
constexpr int kScrollGap = 5;
constexpr int kPictureInset = 10;
constexpr int kLeastGroupGap = 4;
constexpr UINT kTerritoryShowAll = 1025;

// 0 for a combat in the human's turn, 1 in the computer's.
int turn_side()
{
    int player = -1;
    get_current_duel_selection(&player, nullptr);
    return player == 1 ? 1 : 0;
}

int scroll_bar_height()
{
    int height = 0;
    duel_picture_size(g_attack_resources.track, nullptr, &height);
    const int least = 2 * ValdrenneGetSystemMetrics(SM_CYHSCROLL);
    return height / 2 > least ? height / 2 : least;
}

// How many steps above its row's line each top-level card of a side's list stands. The cards of a band, or the
// blockers of one attacker, are fanned a third of a card to the right, each in front of the one before; a card
// behind stands as many steps higher as the next card and the cards attached to that one take, so that the
// title of every card shows whole above the ones in front. The frontmost stands on the line. Answers the count.
int fanned_steps(HWND attack, const HWND* list, int n, HWND* cards, int* steps)
{
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (list[i] != nullptr && attack_card_host(list[i]) == nullptr) cards[k++] = list[i];
    int above = 0;
    for (int i = k - 1; i >= 0; --i) {
        steps[i] = above;
        above += 1 + count_attack_phase_hidden_descendants(attack, cards[i]);
    }
    return k;
}

// The most steps any card of one side, or a card attached to it, stands above its row's line: with the cards of
// a band or of one attacker's blockers fanned in steps, or all standing on the line.
int deepest(HWND attack, bool attackers, bool fanned)
{
    int depth = 0;
    HWND cards[ATTACK_GROUP_CARDS];
    int steps[ATTACK_GROUP_CARDS];
    for (int g = 0; g < attack_group_count(attack); ++g) {
        const AttackGroup* group = attack_group(attack, g);
        const HWND* list = attackers ? group->attackers : group->blockers;
        const int n = attackers ? group->attacker_count : group->blocker_count;
        const int k = fanned_steps(attack, list, n, cards, steps);
        for (int i = 0; i < k; ++i)
            depth = std::max(depth, (fanned ? steps[i] : 0) + count_attack_phase_hidden_descendants(attack, cards[i]));
    }
    return depth;
}

void hide_combat(HWND attack, HWND scroll)
{
    DuelScreenWindows& w = g_duel_windows;
    if (w.attack_phase_display != nullptr) ValdrenneShowWindow(w.attack_phase_display, SW_HIDE);
    if (w.phase_display != nullptr) ValdrenneShowWindow(w.phase_display, SW_SHOW);
    ValdrenneShowWindow(attack, SW_HIDE);
    if (HWND bar = attack_minimised_bar(attack)) ValdrenneShowWindow(bar, SW_HIDE);
    if (w.territory[1] != nullptr) UpdateWindow(w.territory[1]);
    if (scroll != nullptr) SendMessageA(scroll, SCROLLBAR_MSG_SHOW_THUMB, 0, 0);
    SendMessageA(attack, DUEL_MSG_RESET, 0, 0);
    for (int side = 0; side < 2; ++side) {
        if (w.territory[side] != nullptr) SendMessageA(w.territory[side], kTerritoryShowAll, 0, 0);
        RECT area{};
        get_battlefield_placement_area(w.territory[side], &area);
        g_battlefield_draw_placeholder_x[side] = area.left + 5;
        g_battlefield_draw_placeholder_y[side] = area.top + g_showlist_smallcard_height / 2;
    }
}

void title_of(int side, char (&title)[160])
{
    if (side == 1) {
        char name[300] = "";
        duel_screen_opponent_name_prefix(name);
        checked_sprintf(title, sizeof(title), g_ui_title_opponent_attack, static_cast<const char*>(name));
    } else {
        valdrenne_copy_cut(title, sizeof(title), g_ui_title_your_attack);
    }
}

void set_title(HWND attack, int side)
{
    char title[160] = "";
    title_of(side, title);
    SetWindowTextA(attack, title);
}

// The client width the caption needs for the side's title whole: the title 5 pixels in, as the frame writes it, a
// gap, and the minimise button at its right end.
int title_width(HWND attack, int side)
{
    char title[160] = "";
    title_of(side, title);
    HDC dc = GetWindowDC(attack);
    if (dc == nullptr) return 0;
    SIZE extent{};
    ValdrenneGetTextExtentPoint32A(dc, title, static_cast<int>(std::strlen(title)), &extent);
    ValdrenneReleaseDC(attack, dc);
    return 5 + extent.cx + 6 + duel_minimise_button_size();
}

void draw_half_picture(HDC dc, HBITMAP picture, int top, int height, bool upside_down)
{
    int pw = 0, ph = 0;
    duel_picture_size(picture, &pw, &ph);
    if (picture == nullptr || ph <= 0) return;
    const int width = (pw / 2) * height / ph;
    const RECT rect{5, top, 5 + width, top + height};
    const int saved = SaveDC(dc);
    if (upside_down) {
        // Device y = (top + bottom) - logical y: the same rectangle, turned over.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1, 1, nullptr);
        SetViewportExtEx(dc, 1, -1, nullptr);
        SetViewportOrgEx(dc, 0, rect.top + rect.bottom, nullptr);
    }
    draw_masked_bitmap_left_half_to_rect(dc, &rect, picture);
    RestoreDC(dc, saved);
}

void paint_strip(HWND strip)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(strip, &ps);
    if (dc == nullptr) return;
    ApplyCardArtPaletteToDc(dc);
    if (g_duel_windows.attack != nullptr) SendMessageA(g_duel_windows.attack, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    ValdrenneGetClientRect(strip, &client);
    const int b = client.bottom, H = g_showlist_smallcard_height;
    if (turn_side() == 1) {
        draw_half_picture(dc, g_attack_resources.sword, kPictureInset, H, false);
        draw_half_picture(dc, g_attack_resources.shield, b - kPictureInset - H, H, false);
    } else {
        draw_half_picture(dc, g_attack_resources.sword, b - kPictureInset - H, H, true);
        draw_half_picture(dc, g_attack_resources.shield, kPictureInset, H, false);
    }
    ValdrenneEndPaint(strip, &ps);
}

// Where the strip and the window (together `width` x `height`) stand: the place of the layout's rule, above the
// prompt's band at the territories' left, when it covers nothing the player reads or clicks; otherwise the place of
// the board that covers the least of it (duel_board_cover.h).
struct Placement {
    POINT at;
    DuelBoardCover cover;
};

Placement combat_place(HWND attack, int width, int height, int above_y)
{
    RECT board{};
    ValdrenneGetWindowRect(g_duel_windows.territory[0], &board);
    Placement place{};
    place.at = find_duel_board_place(width, height, POINT{board.left, above_y},
                                     {attack, attack_sword_shield_strip(attack), attack_minimised_bar(attack)},
                                     &place.cover);
    return place;
}

// What the layout of the rows needs to know, and what it gives: the window's size for its content.
struct CombatGeometry {
    HWND attack, scroll;
    int W, H, T, S, p;
    bool human_turn;
    int most_width, frame_width;
    DWORD style;
    int title_width;
};

struct Arranged {
    int window_width = 0, window_height = 0, wanted_client_width = 0;
};

// Places the cards of the groups in their two rows with the scroll bar between them, for the room left above the rows
// for the steps of fanned cards and attachments, and answers the window's size.
Arranged arrange_combat_cards(const CombatGeometry& geometry, int room)
{
    HWND attack = geometry.attack, scroll = geometry.scroll;
    const int W = geometry.W, H = geometry.H, T = geometry.T, S = geometry.S, p = geometry.p;
    const bool human_turn = geometry.human_turn;
    const int most_width = geometry.most_width, frame_width = geometry.frame_width;
    const DWORD style = geometry.style;
    // Fanned in steps when the room above both rows holds the steps; otherwise the cards of a group stand side by
    // side, each title whole beside the next, and the window grows wide (the scroll bar takes what does not fit).
    const bool stepped = (deepest(attack, true, true) + deepest(attack, false, true)) * T <= room;
    const int depth_attackers = deepest(attack, true, stepped), depth_blockers = deepest(attack, false, stepped);
    const int fan_x = stepped ? W / 3 : W + kLeastGroupGap;
    const int top_needed = human_turn ? depth_blockers : depth_attackers;
    const int bottom_needed = human_turn ? depth_attackers : depth_blockers;
    int top_depth = top_needed < 3 ? 2 : top_needed;
    int bottom_depth = bottom_needed < 3 ? 2 : bottom_needed;
    auto over = [&] { return (top_depth + bottom_depth) * T > room; };
    while (over() && top_depth > top_needed) --top_depth;
    while (over() && bottom_depth > bottom_needed) --bottom_depth;
    while (over() && top_depth > 0) --top_depth;
    while (over() && bottom_depth > 0) --bottom_depth;
    const int y1 = top_depth * T + kMarginY;
    const int y2 = y1 + H + S + 2 * kScrollGap + bottom_depth * T;
    const int attackers_y = human_turn ? y2 : y1, blockers_y = human_turn ? y1 : y2;
    const int attackers_depth = human_turn ? bottom_depth : top_depth;
    const int blockers_depth = human_turn ? top_depth : bottom_depth;
    if (scroll != nullptr) ValdrenneSetWindowPos(scroll, nullptr, 0, y1 + H + kScrollGap, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    // The gap between groups narrows, down to a few pixels, before the groups need the scroll bar: five lone
    // attackers fit the Standard board's width whole.
    auto top_level = [&](const HWND* list, int n) {
        int k = 0;
        for (int i = 0; i < n; ++i) k += list[i] != nullptr && attack_card_host(list[i]) == nullptr ? 1 : 0;
        return k;
    };
    const int groups = attack_group_count(attack);
    int spans = 0;
    for (int g = 0; g < groups; ++g) {
        const AttackGroup* group = attack_group(attack, g);
        const int k = std::max(top_level(group->attackers, group->attacker_count),
                               top_level(group->blockers, group->blocker_count));
        spans += W + (k > 1 ? (k - 1) * fan_x : 0);
    }
    int G = W * 15 / 100;
    const int room_width = most_width - frame_width - 2 * kMarginX;
    if (groups > 1 && spans + (groups - 1) * G > room_width)
        G = std::max(kLeastGroupGap, (room_width - spans) / (groups - 1));

    int x = kMarginX - p;
    int right = kMarginX - p;
    for (int g = 0; g < groups; ++g) {
        const AttackGroup* group = attack_group(attack, g);
        int last[2] = {x, x};
        for (int side = 0; side < 2; ++side) {
            const HWND* list = side == 0 ? group->attackers : group->blockers;
            const int n = side == 0 ? group->attacker_count : group->blocker_count;
            HWND cards[ATTACK_GROUP_CARDS];
            int steps[ATTACK_GROUP_CARDS];
            const int k = fanned_steps(attack, list, n, cards, steps);
            const int line = side == 0 ? attackers_y : blockers_y;
            const int room_above = side == 0 ? attackers_depth : blockers_depth;
            for (int i = 0; i < k; ++i) {
                const int left = x + i * fan_x;
                const int climb = stepped ? std::min(steps[i], room_above) : 0;
                MoveWindow(cards[i], left, line - climb * T, W, H, TRUE);
                last[side] = left;
                right = std::max(right, left + W);
            }
        }
        x = std::max(last[0], last[1]) + W + G;
    }

    RECT wanted{-p, 0, right + kMarginX, y2 + H + kMarginY};
    if (wanted.right - wanted.left < W + 2 * kMarginX) wanted.right = wanted.left + W + 2 * kMarginX;
    // The caption's title shows whole, as far as the board's width lets the window grow.
    const int title_room = std::min(geometry.title_width, most_width - frame_width);
    if (wanted.right - wanted.left < title_room) wanted.right = wanted.left + title_room;
    Arranged arranged;
    arranged.wanted_client_width = wanted.right - wanted.left;
    AdjustWindowRect(&wanted, style, FALSE);
    arranged.window_width = wanted.right - wanted.left;
    arranged.window_height = wanted.bottom - wanted.top;
    return arranged;
}

bool zero_sized(HWND window)
{
    RECT rect{};
    ValdrenneGetWindowRect(window, &rect);
    return rect.right == rect.left || rect.bottom == rect.top;
}

}  // namespace

HWND attack_sword_shield_strip(HWND attack)
{
    HWND owner = attack != nullptr ? GetParent(attack) : nullptr;
    return owner != nullptr ? FindWindowExA(owner, nullptr, "AttackSwordShield", nullptr) : nullptr;
}

HWND attack_minimised_bar(HWND attack)
{
    return card_row_minimised_bar(attack, "AttackMinimized");
}

void layout_attack_phase_window(HWND attack)
{
    if (attack == nullptr || !IsWindow(attack)) return;
    DuelScreenWindows& w = g_duel_windows;
    const int W = g_showlist_smallcard_width, H = g_showlist_smallcard_height, T = g_duel_selected_card_window;
    HWND scroll = card_row_scroll_bar(attack);
    const int p = scroll != nullptr ? static_cast<int>(SendMessageA(scroll, SBM_GETPOS, 0, 0)) : 0;
    int turn = -1, phase = -1;
    get_current_duel_selection(&turn, &phase);
    const int attackers = is_attack_phase_window_enabled();
    if (!(phase >= 21 && phase <= 29 && attackers != 0 && !(turn == 1 && attack_group_count(attack) == 0))) {
        hide_combat(attack, scroll);
        return;
    }
    const int S = scroll_bar_height();
    const DWORD style = static_cast<DWORD>(GetWindowLongA(attack, GWL_STYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, style, FALSE);
    const int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
    RECT territory{};
    ValdrenneGetWindowRect(w.territory[0], &territory);
    const int strip_width = W / 3;
    const int most_width = static_cast<int>(territory.right - territory.left) - strip_width;

    // The window stands above the prompt's band, which stays where the layout put it: only the window's
    // bottom margin and border may lie under the strip, never a card. Where the rows and the stack steps
    // reserved above them do not fit that room, the steps no card needs go first, then those it does.
    RECT band{};
    get_duel_prompt_band(&band);
    const int bottom_limit = band.bottom > band.top
                                 ? std::min(static_cast<int>(band.top) + kMarginY + static_cast<int>(frame.bottom),
                                            static_cast<int>(band.bottom))
                                 : static_cast<int>(territory.top);
    const int room = bottom_limit - 5 - frame_height - (2 * H + S + 2 * kScrollGap + 2 * kMarginY);
    const bool human_turn = turn == 0;
    const CombatGeometry geometry{attack, scroll, W,          H,           T,     S,
                                  p,      human_turn, most_width, frame_width, style, title_width(attack, human_turn ? 0 : 1)};
    Arranged arranged = arrange_combat_cards(geometry, room);
    int y = bottom_limit - arranged.window_height;
    if (y < 6) y = 5;
    Placement place = combat_place(attack, strip_width + std::min(arranged.window_width, most_width), arranged.window_height, y);
    // Where the board has no place for the window clear of what the player reads, the window lower by the steps no
    // card needs may find one (below the prompt's band, or beside the cards).
    RECT screen{};
    ValdrenneGetWindowRect(w.main, &screen);
    const int room_below = static_cast<int>(screen.bottom - band.bottom) - frame_height -
                           (2 * H + S + 2 * kScrollGap + 2 * kMarginY);
    if (!place.cover.covers_nothing() && band.bottom > band.top && room_below < room) {
        const Arranged lower = arrange_combat_cards(geometry, room_below);
        int lower_y = bottom_limit - lower.window_height;
        if (lower_y < 6) lower_y = 5;
        const Placement other =
            combat_place(attack, strip_width + std::min(lower.window_width, most_width), lower.window_height, lower_y);
        if (other.cover < place.cover) {
            arranged = lower;
            place = other;
        } else {
            arranged = arrange_combat_cards(geometry, room);
        }
    }
    const int window_width = arranged.window_width, window_height = arranged.window_height;
    const int wanted_client_width = arranged.wanted_client_width;
    const int shown_width = std::min(window_width, most_width);
    const POINT at = place.at;
    if (HWND strip = attack_sword_shield_strip(attack)) MoveWindow(strip, at.x, at.y, strip_width, window_height, TRUE);
    MoveWindow(attack, at.x + strip_width, at.y, shown_width, window_height, TRUE);
    RECT client{};
    ValdrenneGetClientRect(attack, &client);
    if (scroll != nullptr) ValdrenneSetWindowPos(scroll, nullptr, 0, 0, client.right, S, SWP_NOMOVE | SWP_NOZORDER);
    for (HWND side : w.territory)
        if (side != nullptr) UpdateWindow(side);

    const int overflow = wanted_client_width - client.right;
    if (scroll != nullptr) {
        if (overflow > 0) {
            SendMessageA(scroll, SBM_SETRANGE, 0, overflow);
            SendMessageA(scroll, SCROLLBAR_MSG_SHOW_THUMB, 1, 0);
            const int target = std::clamp(p, 0, overflow);
            SendMessageA(attack, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, target), reinterpret_cast<LPARAM>(scroll));
        } else {
            SendMessageA(scroll, SCROLLBAR_MSG_SHOW_THUMB, 0, 0);
            SendMessageA(attack, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), reinterpret_cast<LPARAM>(scroll));
        }
    }
    HWND bar = attack_minimised_bar(attack);
    if (!IsWindowVisible(attack) && (bar == nullptr || !IsWindowVisible(bar))) {
        set_title(attack, human_turn ? 0 : 1);
        if (w.attack_phase_display != nullptr) ValdrenneShowWindow(w.attack_phase_display, SW_SHOW);
        if (w.phase_display != nullptr) ValdrenneShowWindow(w.phase_display, SW_HIDE);
        ValdrenneShowWindow(attack, SW_SHOW);
        if (HWND strip = attack_sword_shield_strip(attack)) UpdateWindow(strip);
        UpdateWindow(attack);
        if (w.attack_phase_display != nullptr) UpdateWindow(w.attack_phase_display);
        restack_duel_child_windows();
    }
    UpdateWindow(attack);
    if (w.territory[1] != nullptr) UpdateWindow(w.territory[1]);
}

void draw_attack_window_frame(HWND window, HDC dc, bool strip)
{
    const AttackWindowResources& r = g_attack_resources;
    const int side = turn_side();
    HPEN a = r.outer_pen[side], b = r.band_pen[side], c = r.highlight_pen[side];
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    RECT frame{};
    ValdrenneGetWindowRect(window, &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT cl{};
    card_row_client_in_window(window, &cl);
    const int by = h - cl.bottom;
    const HGDIOBJ old_pen = ValdrenneSelectObject(dc, black);
    // The top and bottom bands; the attack window's right border, or the strip's left one.
    draw_duel_frame_line(dc, a, 0, 0, w - 1, 0);
    if (by >= 3)
        for (int y = 1; y <= by - 2; ++y) draw_duel_frame_line(dc, b, 0, y, strip ? w : w + 1 - (w - cl.right), y);
    if (strip) {
        const int bx = cl.left;
        draw_duel_frame_line(dc, a, cl.left - 1, by - 1, w, by - 1);
        draw_duel_frame_line(dc, black, 0, 0, 0, h);
        if (bx >= 3)
            for (int x = 1; x <= bx - 2; ++x) draw_duel_frame_line(dc, c, x, 1, x, h - 1);
        draw_duel_frame_line(dc, a, cl.left - 1, by - 1, cl.left - 1, cl.bottom + 1);
    } else {
        const int bx = w - cl.right;
        draw_duel_frame_line(dc, a, 0, by - 1, cl.left + 1, by - 1);
        draw_duel_frame_line(dc, black, w - 1, 0, w - 1, h);
        if (bx >= 3)
            for (int x = w - 2; x >= w - bx + 1; --x) draw_duel_frame_line(dc, c, x, 1, x, h - 1);
        draw_duel_frame_line(dc, a, cl.right, by - 1, cl.right, cl.bottom + 1);
    }
    draw_duel_frame_line(dc, black, 0, h - 1, w, h - 1);
    if (by >= 3)
        for (int y = h - 2; y >= h - by + 1; --y) draw_duel_frame_line(dc, c, 0, y, w - 1, y);
    draw_duel_frame_line(dc, b, 0, h - by, w - 2, h - by);
    draw_duel_frame_line(dc, b, 0, cl.top - 1, strip ? w : cl.right + 1, cl.top - 1);
    ValdrenneSelectObject(dc, old_pen);

    RECT caption = strip ? RECT{cl.left, by, w, cl.top - 1} : RECT{0, by, cl.right, cl.top - 1};
    if (r.caption_brush[side] != nullptr) ValdrenneFillRect(dc, &caption, r.caption_brush[side]);
    char title[160] = "";
    GetWindowTextA(window, title, sizeof(title));
    SetBkMode(dc, TRANSPARENT);
    const COLORREF shadow = PALETTEINDEX(ATTACK_TITLE_SHADOW_COLOUR);
    draw_duel_caption_title(dc, caption, title, PALETTEINDEX(ATTACK_TITLE_COLOUR), strip ? nullptr : &shadow);
    if (strip) return;
    const int button = duel_minimise_button_size();
    AttackWindowResources& shared = g_attack_resources;
    if (shared.minimised == nullptr) shared.minimised = load_duel_art_picture("WINBK_AttackMin.pic");
    if (shared.minimised != nullptr) {
        const RECT square{cl.right - button, cl.top - 1 - button, cl.right, cl.top - 1};
        DrawBitmapToRect(dc, &square, shared.minimised);
    }
}

void paint_attack_window_frame(HWND window, bool strip)
{
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    ApplyCardArtPaletteToDc(dc);
    draw_attack_window_frame(window, dc, strip);
    ValdrenneReleaseDC(window, dc);
}

LRESULT wndproc_AttackSwordShield(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ACTIVATE: {
        const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
        if (wparam != 0 && g_duel_windows.attack != nullptr) ValdrenneSetActiveWindow(g_duel_windows.attack);
        return result;
    }
    case WM_PAINT:
        paint_strip(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        return handle_duel_inactive_cursor(window, message, wparam, lparam);
    case WM_NCCALCSIZE: {
        RECT* proposed = reinterpret_cast<RECT*>(lparam);
        const LONG right = proposed != nullptr ? proposed->right : 0;
        const LRESULT result = DefWindowProcA(window, message, wparam, lparam);
        if (proposed != nullptr) proposed->right = right;  // no right border: the attack window's frame goes on
        return result;
    }
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        if (zero_sized(window)) return DefWindowProcA(window, message, wparam, lparam);
        paint_attack_window_frame(window, true);
        return message == WM_NCPAINT ? 0 : 1;
    case WM_SYSCOMMAND:
        return card_row_system_command(window, wparam, lparam);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
