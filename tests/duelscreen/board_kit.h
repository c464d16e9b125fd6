// Scripted boards on the duel screen over the generated board data (card files, the board's backdrops and
// hand frames), in either layout, and the player's view of them: which window a click at a point reaches.
// A card is clickable where a click reaches it; where a click reaches another card of the same zone window,
// that zone's own layout stacks the two (a land under the next land of its column), which is allowed; any
// other window there (the prompt, a hand, the combat or stack window), or a point off the screen, hides a
// part of the card the zone meant to show.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_spell_chain.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen_kit.h"

namespace boardkit {

// Bits of a card's state word the boards are made of.
constexpr uint32_t kInPlay = 0x2;
constexpr uint32_t kAttacking = 0x4;
constexpr uint32_t kTapped = 0x10;

inline bool is_card_window(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return std::strcmp(name, "TOLVAGAME_CardClass") == 0;
}

inline std::string class_of(HWND window)
{
    char name[64] = "";
    if (window != nullptr) GetClassNameA(window, name, sizeof name);
    char title[64] = "";
    if (window != nullptr) GetWindowTextA(window, title, sizeof title);
    return std::string(name) + " \"" + title + "\"";
}

// The ImGui bridge draws a menu button over the lower right corner of each territory that no other window
// covers there, and a press on it opens the territory's menu rather than reaching a card.
inline bool on_territory_menu_button(POINT p)
{
    for (HWND territory : g_duel_windows.territory) {
        RECT r{};
        if (territory == nullptr || !IsWindowVisible(territory) || !ValdrenneGetWindowRect(territory, &r)) continue;
        const HWND corner = WindowFromPoint(POINT{r.right - 20, r.bottom - 20});
        if (corner != territory && !valdrenne_win32_is_inside(corner, territory)) continue;
        if (p.x >= r.right - 35 && p.x < r.right - 5 && p.y >= r.bottom - 35 && p.y < r.bottom - 5) return true;
    }
    return false;
}

// What hides part of the card from the player: the first point of the card (on a 4-pixel grid and its edges)
// where a click reaches neither the card nor another card of the same zone window, or lies off the screen
// (the main window's client area). Empty when every such point is clickable.
inline std::string hidden_part(HWND card)
{
    RECT r{}, screen{};
    ValdrenneGetWindowRect(card, &r);
    ValdrenneGetClientRect(g_duel_windows.main, &screen);
    HWND zone = GetParent(card);
    // A point under a card of the zone that lies above this one is that card's to show: it is checked there.
    std::vector<RECT> above;
    for (HWND sibling = ValdrenneGetWindow(card, GW_HWNDPREV); sibling != nullptr;
         sibling = ValdrenneGetWindow(sibling, GW_HWNDPREV)) {
        RECT a{};
        if (is_card_window(sibling) && IsWindowVisible(sibling) && ValdrenneGetWindowRect(sibling, &a))
            above.push_back(a);
    }
    auto stacked = [&](int x, int y) {
        for (const RECT& a : above)
            if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) return true;
        return false;
    };
    std::vector<int> xs, ys;
    for (int x = r.left; x < r.right; x += 4) xs.push_back(x);
    xs.push_back(r.right - 1);
    for (int y = r.top; y < r.bottom; y += 4) ys.push_back(y);
    ys.push_back(r.bottom - 1);
    for (int y : ys)
        for (int x : xs) {
            const POINT p{x, y};
            char where[64];
            std::snprintf(where, sizeof where, " at %d,%d", x, y);
            if (x < screen.left || x >= screen.right || y < screen.top || y >= screen.bottom)
                return std::string("off the screen") + where;
            if (stacked(x, y)) continue;
            HWND hit = WindowFromPoint(p);
            if (hit == card || (hit != nullptr && GetParent(hit) == card)) {
                if (on_territory_menu_button(p)) return std::string("the territory's menu button") + where;
                continue;
            }
            if (hit != nullptr && is_card_window(hit) && GetParent(hit) == zone) continue;
            return class_of(hit) + where;
        }
    return "";
}

inline std::vector<HWND> shown_cards_of(HWND zone)
{
    std::vector<HWND> cards;
    for (HWND child = zone != nullptr ? ValdrenneGetWindow(zone, GW_CHILD) : nullptr; child != nullptr;
         child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        ValdrenneGetWindowRect(child, &r);
        if (is_card_window(child) && IsWindowVisible(child) && r.right - r.left > 0 && r.bottom - r.top > 0)
            cards.push_back(child);
    }
    return cards;
}

inline std::string describe_card(HWND card)
{
    int pair[2] = {GetWindowLongA(card, 0), GetWindowLongA(card, 4)};
    RECT r{};
    ValdrenneGetWindowRect(card, &r);
    char text[160];
    std::snprintf(text, sizeof text, "card %d/%d (%s) at %ld,%ld-%ld,%ld", pair[0], pair[1],
                  pair[1] >= 0 ? get_displayed_card_name(pair[0], pair[1]) : "player",
                  static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                  static_cast<long>(r.bottom));
    return text;
}

// Every hidden part of every shown card of the zone windows, one line each.
inline std::string hidden_parts(std::initializer_list<HWND> zones)
{
    std::string report;
    for (HWND zone : zones)
        for (HWND card : shown_cards_of(zone)) {
            const std::string part = hidden_part(card);
            if (!part.empty()) report += describe_card(card) + " is hidden by " + part + "\n";
        }
    return report;
}

// The n-th row of the card table with every bit of `with` and none of `without` in its type, among the
// rows the generated card file holds.
inline int row_of_kind(int with, int without, int n)
{
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        const CardData& data = global_cards_data[row];
        if ((data.type & with) != with || (data.type & without) || data.card_id < 0 ||
            data.card_id >= global_available_slots || CardTypeFromID(data.card_id) != row)
            continue;
        if (n-- == 0) return row;
    }
    return -1;
}

// A live record of a card of the row in the slot, in play or in the hand.
inline CardInstance& put(int player, int card, int row, uint32_t state)
{
    CardInstance& r = global_card_instances[player][card];
    r.internal_card_id = row;
    r.base_internal_card_id = row;
    r.state = state;
    r.power = global_cards_data[row].power;
    r.toughness = global_cards_data[row].toughness;
    r.color = global_cards_data[row].colors;
    r.mana_color = global_cards_data[row].type & 1 ? global_cards_data[row].colors : 0;
    r.display_id = static_cast<uint32_t>(global_cards_data[row].card_id);
    if (g_active_cards_count[player] <= card) g_active_cards_count[player] = card + 1;
    return r;
}

// The duel screen on the generated board data, its main window laid out in the layout given, with both
// sides' backdrops and hand frames, both hands shown, and nothing in play.
class BoardScreen : public ::testing::Test {
protected:
    HWND main = nullptr;
    // The card windows' double-click waits and the prompt's pauses pass at once.
    vtest::ScopedVirtualClock clock_{1000, 50};

    void SetUp() override
    {
        valdrenne_win32_reset();
        ASSERT_TRUE(duelshot::use_data_folder(duelkit::board_data_folder().c_str()));
        InitializeDuelUiGlobalIds();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        duelkit::clear_card_tables();
        g_active_cards_count[0] = g_active_cards_count[1] = 0;
        for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
    }
    void TearDown() override
    {
        g_attacking_creature_count = 0;
        for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
        if (main != nullptr) ValdrenneDestroyWindow(main);
        main = nullptr;
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
    // The screen in a layout, as the duel's start leaves it: laid out, the backdrops and hand frames sent,
    // both hands shown (the opponent's as its frame alone).
    void open(int layout)
    {
        if (main != nullptr) ValdrenneDestroyWindow(main);
        g_duel_windows = DuelScreenWindows{};
        duelkit::clear_card_tables();
        g_active_cards_count[0] = g_active_cards_count[1] = 0;
        g_duel_interface_options.layout = layout;
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 0, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, layout);
        for (HWND side : g_duel_windows.territory) reset_battlefield_layout_positions(side);
        apply_duel_backdrop_art(1, 4, 1);
        apply_duel_backdrop_art(0, 3, 2);
        ValdrenneShowWindow(main, SW_SHOW);
        for (HWND hand : g_duel_windows.hand) ValdrenneShowWindow(hand, SW_SHOW);
    }
};

}  // namespace boardkit
