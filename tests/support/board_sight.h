// What a player reads of every card in play on the duel screen: its name (written in the band along its top that a
// stack of cards leaves in view, a stack step high) and, for a creature that shows them, its power and toughness on their
// plate at its lower right corner (at its lower left once it is turned). Each of these must be clear of every other
// window and every other card: a click anywhere on them reaches the card itself. The duels of the tests ask this at
// every question they meet.
#pragma once

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "data/global_other.h"
#include "duelscreen/duel_board_cover.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_card.h"
#include "duelscreen/duel_territory_window.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_geometry.h"

namespace boardsight {

inline std::string window_words(HWND window)
{
    char name[64] = "", title[64] = "";
    if (window != nullptr) {
        GetClassNameA(window, name, sizeof name);
        GetWindowTextA(window, title, sizeof title);
    }
    if (window == nullptr) return "nothing";
    return std::string(name) + (title[0] != '\0' ? std::string(" \"") + title + "\"" : std::string());
}

// The parts of a card in play a player must read, in screen coordinates, with their names.
struct Part {
    const char* what;
    RECT rect;
};

inline std::vector<Part> parts_to_read(HWND card)
{
    std::vector<Part> parts;
    RECT r{};
    if (!ValdrenneGetWindowRect(card, &r)) return parts;
    const int w = r.right - r.left, h = r.bottom - r.top;
    parts.push_back({"name", duel_card_name_band(card)});
    const int player = GetWindowLongA(card, 0), slot = GetWindowLongA(card, 4);
    if (slot < 0 || !g_duel_interface_options.show_power_toughness_on_cards) return parts;
    const int type = get_displayed_card_type(player, slot);
    if (!(type & 0x2) || get_displayed_card_id(player, slot) >= g_damage_display_internal_card_id) return parts;
    const RECT upright{0, 0, w, h};
    RECT plate{};
    get_small_card_figures_rect(&plate, &upright, get_displayed_card_power(player, slot),
                                get_displayed_card_toughness(player, slot));
    if (get_displayed_card_ui_flags(player, slot) & 0x2) {
        // A quarter turn clockwise takes the lower right corner to the lower left.
        plate = RECT{h - plate.bottom, plate.left, h - plate.top, plate.right};
    }
    OffsetRect(&plate, r.left, r.top);
    parts.push_back({"figures", plate});
    return parts;
}

inline std::string describe(HWND card)
{
    const int player = GetWindowLongA(card, 0), slot = GetWindowLongA(card, 4);
    RECT r{};
    ValdrenneGetWindowRect(card, &r);
    char text[200];
    std::snprintf(text, sizeof text, "%s's %s (%d/%d) at %ld,%ld", player == 0 ? "the human" : "the computer",
                  slot >= 0 ? get_displayed_card_name(player, slot) : "face", player, slot, static_cast<long>(r.left),
                  static_cast<long>(r.top));
    return text;
}

// What hides a part of the card, or "" when a click on every point of it (on a 3-pixel grid and its edges) reaches
// the card.
inline std::string hidden(HWND card, const Part& part, HWND* by)
{
    std::vector<int> xs, ys;
    for (int x = part.rect.left; x < part.rect.right; x += 3) xs.push_back(x);
    xs.push_back(part.rect.right - 1);
    for (int y = part.rect.top; y < part.rect.bottom; y += 3) ys.push_back(y);
    ys.push_back(part.rect.bottom - 1);
    for (int y : ys)
        for (int x : xs) {
            HWND hit = WindowFromPoint(POINT{x, y});
            if (hit == card || (hit != nullptr && GetParent(hit) == card)) continue;
            char where[48];
            std::snprintf(where, sizeof where, " at %d,%d", x, y);
            *by = hit;
            return window_words(hit) + where;
        }
    return "";
}

// What a player reads beside the board, which nothing else lies over: both life totals, and the full card view while
// it is shown (the card pointed at, a card of a graveyard's list among them, is shown whole there; in the Advanced
// layout it stands over the life totals when the player asks for it). One line for each that something covers, with
// what covers it; "" when a click on every point of each (on a 3-pixel grid and its edges) reaches one of them.
inline std::string covered_panels()
{
    std::string report;
    const DuelScreenWindows& w = g_duel_windows;
    const std::pair<HWND, const char*> panels[] = {
        {w.life[0], "the human's life total"}, {w.life[1], "the computer's life total"}, {w.full_card, "the full card view"}};
    auto is_panel = [&](HWND hit) {
        for (const auto& [panel, what] : panels)
            for (HWND at = hit; at != nullptr; at = GetParent(at))
                if (at == panel && IsWindowVisible(panel)) return true;
        return false;
    };
    for (const auto& [panel, what] : panels) {
        RECT r{};
        if (panel == nullptr || !IsWindowVisible(panel) || !ValdrenneGetWindowRect(panel, &r)) continue;
        bool found = false;
        for (int y = r.top; y < r.bottom && !found; y += 3)
            for (int x = r.left; x < r.right && !found; x += 3) {
                const int px = std::min<int>(x, r.right - 1), py = std::min<int>(y, r.bottom - 1);
                HWND hit = WindowFromPoint(POINT{px, py});
                if (is_panel(hit)) continue;
                char where[48];
                std::snprintf(where, sizeof where, " at %d,%d", px, py);
                report += std::string(what) + " is covered by " + window_words(hit) + where + "\n";
                found = true;
            }
    }
    return report;
}

// A window that floats over the board and its place there: the spell chain, the combat window with its strip, or a
// box of the duel's open over the board.
struct Floating {
    std::string what;
    std::vector<HWND> windows;
    RECT rect{};
    bool over_band = false;  // a box that asks while it is up may stand over the prompt's band
    bool holds(HWND window) const
    {
        for (HWND w : windows)
            for (HWND at = window; at != nullptr; at = GetParent(at))
                if (at == w) return true;
        return false;
    }
};

inline std::vector<Floating> floating_windows()
{
    std::vector<Floating> out;
    const DuelScreenWindows& w = g_duel_windows;
    HWND strip = w.main != nullptr ? FindWindowExA(w.main, nullptr, "AttackSwordShield", nullptr) : nullptr;
    const std::pair<const char*, std::vector<HWND>> kinds[] = {{"the spell chain", {w.spell_chain}},
                                                               {"the combat window", {w.attack, strip}}};
    for (const auto& [what, windows] : kinds) {
        Floating f{what, {}, {}};
        for (HWND window : windows) {
            RECT r{};
            if (window == nullptr || !IsWindowVisible(window) || !ValdrenneGetWindowRect(window, &r)) continue;
            f.rect = f.windows.empty() ? r
                                       : RECT{std::min(f.rect.left, r.left), std::min(f.rect.top, r.top),
                                              std::max(f.rect.right, r.right), std::max(f.rect.bottom, r.bottom)};
            f.windows.push_back(window);
        }
        if (!f.windows.empty()) out.push_back(f);
    }
    // A box of the duel's, open over the board.
    RECT box{};
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog != nullptr && IsWindowVisible(dialog) && ValdrenneGetWindowRect(dialog, &box)) {
        char title[64] = "";
        GetWindowTextA(dialog, title, sizeof title);
        out.push_back(Floating{std::string("the box") + (title[0] != '\0' ? std::string(" \"") + title + "\"" : ""),
                               {dialog}, box, true});
    }
    return out;
}

inline bool meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The things a player reads or clicks on the board that a floating window may lie over, each as the rectangles it
// is read by: every card in play (its name strip and figures, and a creature whole, which the player attacks and
// blocks with, and aims at), the human's hand and the other floating windows. (The prompt's band is no place for a
// floating window, but for the bottom margin of the combat window standing above it.)
inline std::vector<std::vector<RECT>> things_read(const Floating& f, const std::vector<Floating>& all)
{
    std::vector<std::vector<RECT>> things;
    const DuelScreenWindows& w = g_duel_windows;
    for (HWND territory : w.territory) {
        HWND cards[TERRITORY_MAX_CARDS];
        const int n = territory_card_windows(territory, cards, TERRITORY_MAX_CARDS);
        for (int i = 0; i < n; ++i) {
            if (!IsWindowVisible(cards[i])) continue;
            std::vector<RECT> rects;
            for (const Part& part : parts_to_read(cards[i])) rects.push_back(part.rect);
            const int player = GetWindowLongA(cards[i], 0), slot = GetWindowLongA(cards[i], 4);
            RECT whole{};
            if (slot >= 0 && (get_displayed_card_type(player, slot) & 0x2) && ValdrenneGetWindowRect(cards[i], &whole))
                rects.push_back(whole);
            things.push_back(rects);
        }
    }
    RECT hand{};
    if (w.hand[0] != nullptr && IsWindowVisible(w.hand[0]) && ValdrenneGetWindowRect(w.hand[0], &hand)) things.push_back({hand});
    for (const Floating& other : all)
        if (other.what != f.what) things.push_back({other.rect});
    return things;
}

inline int things_under(const RECT& place, const std::vector<std::vector<RECT>>& things)
{
    int n = 0;
    for (const std::vector<RECT>& thing : things) {
        bool met = false;
        for (const RECT& r : thing) met = met || meet(place, r);
        n += met ? 1 : 0;
    }
    return n;
}

// The fewest things of the board (things_read) a place of the floating window's size covers, among the places within
// the board (the territories and the hands' column, above or below the prompt's band) whose left edge lies at the
// board's or right of something there, and their top likewise. Where it is 0 the board has room for the window clear
// of everything a player reads.
inline int fewest_things_covered(const Floating& f, const std::vector<Floating>& all)
{
    const DuelScreenWindows& w = g_duel_windows;
    RECT board{}, upper{}, band{};
    if (!ValdrenneGetWindowRect(w.territory[0], &board) || !ValdrenneGetWindowRect(w.territory[1], &upper)) return 0;
    board.top = std::min(board.top, upper.top);
    get_duel_prompt_band(&band);
    const std::vector<std::vector<RECT>> things = things_read(f, all);
    const int width = f.rect.right - f.rect.left, height = f.rect.bottom - f.rect.top;
    std::vector<int> xs{static_cast<int>(board.left)}, ys{static_cast<int>(board.top), static_cast<int>(band.bottom)};
    for (const std::vector<RECT>& thing : things)
        for (const RECT& r : thing) {
            xs.push_back(r.right);
            ys.push_back(r.bottom);
        }
    int fewest = things_under(f.rect, things);
    for (int y : ys)
        for (int x : xs) {
            const RECT place{x, y, x + width, y + height};
            if (place.right > board.right || place.bottom > board.bottom) continue;
            if (!f.over_band && meet(place, RECT{board.left, band.top, board.right, band.bottom})) continue;
            fewest = std::min(fewest, things_under(place, things));
        }
    return fewest;
}

// Every card of both territories whose name or figures something hides, a line each; "" when none. A floating window
// may lie over them only where the board has no place for it that covers fewer of the things a player reads or clicks
// there (none, where the board has room for it).
inline std::string hidden_cards()
{
    std::string report;
    const std::vector<Floating> floating = floating_windows();
    for (HWND territory : g_duel_windows.territory) {
        if (territory == nullptr || !IsWindowVisible(territory)) continue;
        HWND cards[TERRITORY_MAX_CARDS];
        const int n = territory_card_windows(territory, cards, TERRITORY_MAX_CARDS);
        for (int i = 0; i < n; ++i) {
            if (!IsWindowVisible(cards[i])) continue;  // in the combat window, or under its host
            for (const Part& part : parts_to_read(cards[i])) {
                HWND by = nullptr;
                const std::string what = hidden(cards[i], part, &by);
                if (what.empty()) continue;
                bool excused = false;
                for (const Floating& f : floating)
                    if (f.holds(by)) excused = things_under(f.rect, things_read(f, floating)) <= fewest_things_covered(f, floating);
                if (!excused) report += describe(cards[i]) + ": its " + part.what + " is hidden by " + what + "\n";
            }
        }
    }
    return report;
}

}  // namespace boardsight
