#include "duelscreen/duel_layout.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "data/global_duel_ui_ids.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_spell_chain.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_geometry.h"

int g_showlist_smallcard_width = 0;
int g_showlist_smallcard_height = 0;
int g_duel_selected_card_window = 0;
int g_battlefield_land_x[2], g_battlefield_land_y[2];
int g_battlefield_creature_x[2], g_battlefield_creature_y[2];
int g_battlefield_noncreature_x[2], g_battlefield_noncreature_y[2];
int g_battlefield_draw_placeholder_x[2], g_battlefield_draw_placeholder_y[2];
int g_battlefield_creature_x_step = 5;
int g_battlefield_creature_x_spacing = 10;
int g_battlefield_creature_y_margin = 5;
int g_duel_main_window_initialized = 0;

namespace {

constexpr int kMaxCollected = 200;
// The largest stagger a card gets, (3 * 2) + (2 * 3): the land column keeps it clear of the area's edge.
constexpr int kMostStagger = 12;
// Room kept between the prompt's band and the cards on either side of it: a creature staggered upward by half
// its stagger still clears the band.
constexpr int kBandGap = kMostStagger / 2 + 2;
// Room between the hand windows and the edges of their column.
constexpr int kHandColumnGap = 2;
const char kCardClass[] = "TOLVAGAME_CardClass";

struct ChildRow {
    HWND* slot;
    const char* class_name;
    const char* title;  // null: the WINDOWTITLES line given by title_line
    const char* const* title_line;
    DWORD style;
    int id;
};

HWND create_child(HWND main, const char* class_name, const char* title, DWORD style, int id, int x, int y, int w,
                  int h)
{
    const bool popup = (style & WS_POPUP) != 0;
    return ValdrenneCreateWindowExA(0, class_name, title, style, x, y, w, h, main,
                                    popup ? nullptr : reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                    nullptr, nullptr);
}

int side_of(HWND territory)
{
    return territory == g_duel_windows.territory[0] ? 0 : 1;
}

void client_size(HWND window, int* w, int* h)
{
    RECT rect{};
    ValdrenneGetClientRect(window, &rect);
    *w = rect.right - rect.left;
    *h = rect.bottom - rect.top;
}

void move(HWND window, int x, int y, int w, int h, BOOL repaint = TRUE)
{
    if (window != nullptr) MoveWindow(window, x, y, w, h, repaint);
}

POINT screen_of(HWND main, int x, int y)
{
    POINT point{x, y};
    ValdrenneClientToScreen(main, &point);
    return point;
}

void move_popup(HWND main, HWND window, int x, int y, int w, int h)
{
    const POINT at = screen_of(main, x, y);
    move(window, at.x, at.y, w, h);
}

void move_territory(HWND window, int x, int y, int w, int h)
{
    move(window, x, y, w, h);
    if (window != nullptr) SendMessageA(window, DUEL_MSG_RESTACK, 0, 0);
}

void move_prompt(HWND main, int x, int y, int w, int h)
{
    HWND prompt = g_duel_windows.prompt;
    if (prompt == nullptr) return;
    move_popup(main, prompt, x, y, w, h);
    char text[200] = "";
    const int buttons = static_cast<int>(SendMessageA(prompt, PROMPT_MSG_QUERY, reinterpret_cast<WPARAM>(text), 0));
    set_duel_prompt_context(prompt, text, buttons);
}

void move_chat(HWND main, HWND chat, int x, int y, int w, int h)
{
    if (chat == nullptr) return;
    ValdrenneShowWindow(chat, SW_HIDE);
    move_popup(main, chat, x, y, w, h);
}

// A card window's {player, slot}: window longs 0 and 4.
void card_window_pair(HWND card_window, int* pair)
{
    pair[0] = GetWindowLongA(card_window, 0);
    pair[1] = GetWindowLongA(card_window, 4);
}

bool is_card_window(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return std::strcmp(name, kCardClass) == 0;
}

int stagger_for(int player, int slot)
{
    const int id = get_displayed_card_id(player, slot);
    return (id % 4) * 2 + (slot % 3) * 3;
}

// The placement area of the territory in its client coordinates, as left, top, width and height.
struct Area {
    int x, y, w, h;
};

Area placement_area(HWND territory)
{
    RECT area{};
    get_battlefield_placement_area(territory, &area);
    return Area{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

// While refresh_duel_window re-places a territory, the windows it has placed so far: the others still stand where
// the last layout left them.
bool g_refreshing[2] = {false, false};
std::vector<HWND> g_refresh_placed[2];

bool overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The rectangles of the cards that stand in the territory now, the card of `pair` left out; creatures_only keeps
// the creatures alone, and below_only those under the card's own window, which it lies over (all of them while it
// has none).
std::vector<RECT> standing_cards(HWND territory, const int* pair, bool creatures_only, bool below_only = false)
{
    std::vector<RECT> rects;
    const int side = territory == g_duel_windows.territory[0] ? 0 : 1;
    bool passed_own = false;
    HWND own_window = nullptr;
    if (below_only) find_battlefield_card_window(territory, pair, nullptr, &own_window);
    auto add = [&](HWND window) {
        int own[2];
        card_window_pair(window, own);
        if (own[0] == pair[0] && own[1] == pair[1]) return;
        if (own_window != nullptr && !passed_own) return;
        if (creatures_only) {
            const int type = own[1] >= 0 ? get_displayed_card_type(own[0], own[1]) : 0;
            if (!(type & 2) || (type & 1)) return;
        }
        rects.push_back(duel_window_rect_in(territory, window));
    };
    if (g_refreshing[side]) {
        // Each card placed so far came to the top as it was placed: all of them lie under the one placed now.
        passed_own = true;
        for (HWND window : g_refresh_placed[side]) add(window);
        return rects;
    }
    for (HWND child = ValdrenneGetWindow(territory, GW_CHILD); child != nullptr;
         child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        if (child == own_window) passed_own = true;
        if (is_card_window(child) && IsWindowVisible(child)) add(child);
    }
    return rects;
}

// What a card coming in must leave in view where the territory has no place clear of every card: every other
// creature whole, and the name strip of every other card (the band a stack of cards leaves in view). It may lie over
// the rest of a land or another permanent, as their own stacks do.
std::vector<RECT> names_and_creatures(HWND territory, const int* pair)
{
    std::vector<RECT> rects = standing_cards(territory, pair, true);
    const int step = g_duel_selected_card_window;
    for (RECT r : standing_cards(territory, pair, false)) {
        r.bottom = std::min<LONG>(r.bottom, r.top + step);
        rects.push_back(r);
    }
    return rects;
}

bool clear_of(const RECT& r, const std::vector<RECT>& standing)
{
    for (const RECT& other : standing)
        if (overlaps(r, other)) return false;
    return true;
}

// A place for a card of the small-card size in the area, left of `right`, that overlaps none of the standing cards
// (with the largest stagger's room above it): the lowest such place, and of those the leftmost, looked for in
// small steps so that a place between rows laid out from different starts is found. False when the area has none.
bool free_place(const Area& area, int right, const std::vector<RECT>& standing, int* x, int* y)
{
    constexpr int kStep = 4;
    const int cw = g_showlist_smallcard_width, ch = g_showlist_smallcard_height;
    for (int top = area.y + area.h - ch; top >= area.y + kMostStagger / 2; top -= kStep)
        for (int left = area.x + 10; left + cw <= right; left += kStep) {
            const RECT r{left, top - kMostStagger / 2, left + cw, top + ch};
            if (!clear_of(r, standing)) continue;
            *x = left;
            *y = top;
            return true;
        }
    return false;
}

// A place for a card whose own place would lie over what it must not: the first free place of the rows, left of
// the land column, which lands keep for themselves; on a board with none, the first place there where it covers no
// creature and no card's name; and where the rows hold neither, the same looked for across the whole area, the land
// column's part below its lands included, as a crowded board leaves no other place where its cards stay readable.
bool relief_place(HWND territory, const int* pair, int land_x, int* x, int* y)
{
    const Area area = placement_area(territory);
    const std::vector<RECT> standing = standing_cards(territory, pair, false);
    const std::vector<RECT> read = names_and_creatures(territory, pair);
    const int whole = area.x + area.w;
    // Each place of a later kind is one of the earlier kinds too: where the widest kind has none, none has.
    int wx = 0, wy = 0;
    if (!free_place(area, whole, read, &wx, &wy)) return false;
    if (free_place(area, land_x, standing, x, y) || free_place(area, land_x, read, x, y) ||
        free_place(area, whole, standing, x, y))
        return true;
    *x = wx;
    *y = wy;
    return true;
}

}  // namespace

bool find_free_battlefield_place(HWND territory, int width, int height, POINT preferred, const HWND* ignore,
                                 int ignore_count, POINT* at)
{
    if (territory == nullptr || at == nullptr) return false;
    const Area area = placement_area(territory);
    std::vector<RECT> standing;
    for (HWND child = ValdrenneGetWindow(territory, GW_CHILD); child != nullptr;
         child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        bool skip = !is_card_window(child) || !IsWindowVisible(child);
        for (int i = 0; i < ignore_count && ignore != nullptr; ++i) skip = skip || child == ignore[i];
        if (!skip) standing.push_back(duel_window_rect_in(territory, child));
    }
    auto fits = [&](int x, int y) { return clear_of(RECT{x, y, x + width, y + height}, standing); };
    if (fits(preferred.x, preferred.y)) {
        *at = preferred;
        return true;
    }
    // The lowest place first, and of those the nearest the preferred column, in small steps.
    constexpr int kStep = 4;
    bool found = false;
    POINT best{};
    for (int top = area.y + area.h - height; top >= area.y && !found; top -= kStep)
        for (int left = area.x; left + width <= area.x + area.w; left += kStep) {
            if (!fits(left, top)) continue;
            if (!found || std::abs(left - preferred.x) < std::abs(best.x - preferred.x)) best = POINT{left, top};
            found = true;
        }
    if (found) *at = best;
    return found;
}

void get_duel_prompt_band(RECT* band)
{
    if (band == nullptr) return;
    *band = RECT{0, 0, 0, 0};
    const DuelScreenWindows& w = g_duel_windows;
    if (w.territory[1] == nullptr) return;
    RECT upper{};
    ValdrenneGetWindowRect(w.territory[1], &upper);
    int height = 0;
    if (w.prompt != nullptr) {
        RECT strip{};
        ValdrenneGetWindowRect(w.prompt, &strip);
        height = strip.bottom - strip.top;
    }
    *band = RECT{upper.left, upper.bottom - height / 2, upper.right, upper.bottom - height / 2 + height};
}

int get_duel_hand_column_width()
{
    int widest = g_showlist_smallcard_width + g_showlist_smallcard_width / 4;
    for (HWND hand : g_duel_windows.hand) {
        RECT r{};
        if (hand != nullptr && ValdrenneGetWindowRect(hand, &r) && r.right - r.left > widest) widest = r.right - r.left;
    }
    return widest + 2 * kHandColumnGap;
}

void get_battlefield_placement_area(HWND territory, RECT* area)
{
    if (area == nullptr) return;
    *area = RECT{0, 0, 0, 0};
    if (territory == nullptr) return;
    RECT client{}, placed{}, band{};
    ValdrenneGetClientRect(territory, &client);
    ValdrenneGetWindowRect(territory, &placed);
    get_duel_prompt_band(&band);
    *area = client;
    area->right -= get_duel_hand_column_width();
    if (band.bottom > band.top) {
        if (side_of(territory) == 0)
            area->top = std::max<LONG>(area->top, band.bottom - placed.top + kBandGap);
        else
            area->bottom = std::min<LONG>(area->bottom, band.top - placed.top - kBandGap);
    }
    if (area->right < area->left) area->right = area->left;
    if (area->bottom < area->top) area->bottom = area->top;
}

void place_duel_hand_windows(HWND main)
{
    const DuelScreenWindows& w = g_duel_windows;
    if (main == nullptr || w.territory[1] == nullptr) return;
    RECT board{}, band{};
    ValdrenneGetWindowRect(w.territory[1], &board);
    get_duel_prompt_band(&band);
    const int tops[2] = {static_cast<int>(band.bottom) + kBandGap, static_cast<int>(board.top) + kHandColumnGap};
    for (int side = 0; side < 2; ++side) {
        HWND hand = w.hand[side];
        if (hand == nullptr) continue;
        RECT r{};
        ValdrenneGetWindowRect(hand, &r);
        ValdrenneSetWindowPos(hand, nullptr, board.right - kHandColumnGap - (r.right - r.left), tops[side], 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int create_duel_child_windows(HWND main)
{
    RECT client{};
    ValdrenneGetClientRect(main, &client);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    DuelScreenWindows& w = g_duel_windows;
    w.main = main;
    w.cue_card = create_child(main, "TOLVA_CueCardClass", "", 0x80000000, 0, 0, 0, 0, 0);
    bool ok = true;
    auto make = [&](HWND* slot, const char* class_name, const char* title, DWORD style, int id, int x = 0, int y = 0,
                    int width = 0, int height = 0) {
        *slot = create_child(main, class_name, title, style, id, x, y, width, height);
        if (*slot == nullptr) ok = false;
    };
    make(&w.player_directive, "TOLVA_PlayerDirectiveClass", "", 0x80000000, 0, 0, 0, 100, 30);
    make(&w.prompt, "TOLVA_TellUserClass", "", 0x80000001, 0);
    make(&w.phase_display, "TOLVAGAME_PhaseDisplayClass", "Phase Display", 0x50000000, 119);
    make(&w.attack_phase_display, "TOLVAGAME_AttackPhaseDisplayClass", "Attack Phase Display", 0x50000000, 120);
    make(&w.full_card, "TOLVAGAME_FullCardClass", "Full-size card", 0x90000000, 0);
    make(&w.life[1], "TOLVAGAME_LifeClass", "Oppon Life", 0x50000000, 101);
    make(&w.life[0], "TOLVAGAME_LifeClass", "Player Life", 0x50000000, 102);
    make(&w.graveyard[1], "TOLVAGAME_GraveyardClass", "Oppon Graveyard", 0x52000000, 108);
    make(&w.graveyard[0], "TOLVAGAME_GraveyardClass", "Player Graveyard", 0x52000000, 110);
    make(&w.library[1], "TOLVAGAME_LibraryClass", "Oppon Library", 0x50000000, 109);
    make(&w.library[0], "TOLVAGAME_LibraryClass", "Player Library", 0x50000000, 111);
    make(&w.mana[1], "TOLVAGAME_ManaSummaryClass", "Oppon Mana", 0x50000000, 104);
    make(&w.mana[0], "TOLVAGAME_ManaSummaryClass", "Player Mana", 0x50000000, 105);
    make(&w.face[1], "TOLVAGAME_FaceClass", "Oppon Face", 0x40000000, 124);
    make(&w.face[0], "TOLVAGAME_FaceClass", "Player Face", 0x40000000, 123);
    make(&w.chat[1], "TOLVAGAME_ChatClass", "Oppon Chat", 0x80800000, 0);
    make(&w.chat[0], "TOLVAGAME_ChatClass", "Player Chat", 0x80800000, 0);
    make(&w.territory[0], "TOLVAGAME_TerritoryClass", "Player Territory", 0x52000000, 121);
    make(&w.territory[1], "TOLVAGAME_TerritoryClass", "Oppon Territory", 0x52000000, 122);
    make(&w.hand[1], "TOLVAGAME_HandClass", g_ui_title_opponent, 0x82000000, 0, cw * 80 / 100, ch * 40 / 100);
    make(&w.hand[0], "TOLVAGAME_HandClass", g_ui_title_your_hand, 0x82000000, 0, cw * 80 / 100, ch * 60 / 100);
    make(&w.attack, "TOLVAGAME_AttackClass", "", 0x82C00000, 0);
    make(&w.spell_chain, "TOLVAGAME_SpellChainClass", g_ui_title_spell_chain, 0x80C00000, 0);
    return ok ? 1 : 0;
}

void layout_duel_child_windows(HWND main, int layout)
{
    int W = 0, H = 0;
    client_size(main, &W, &H);
    g_showlist_smallcard_width = W / 8;
    g_showlist_smallcard_height = W / 8;
    g_duel_selected_card_window = g_showlist_smallcard_width * 33 / 280;
    DuelScreenWindows& w = g_duel_windows;
    if (layout == 1 || layout == 2) {
        char directive[101] = "";
        if (w.player_directive != nullptr) GetWindowTextA(w.player_directive, directive, sizeof(directive));
        set_duel_tooltip_text(directive);
    }
    RECT preview{};
    if (layout == 1) {
        const int py = (H - H / 2) / 2;
        move_popup(main, w.full_card, 0, py, W / 4, H / 2);
        if (w.full_card != nullptr) ValdrenneShowWindow(w.full_card, SW_SHOW);
        ValdrenneGetWindowRect(w.full_card, &preview);
        const int pw = preview.right - preview.left;
        const int ph = preview.bottom - preview.top;
        const int hl = pw - pw / 2, t = hl / 3, g = pw / 4, a = py / 2, b = py + ph;
        move(w.life[1], 0, 0, hl, py - a);
        move(w.life[0], 0, b + a, hl, H - (b + a));
        move(w.mana[1], hl, 0, pw / 2, py);
        move(w.mana[0], hl, b, pw / 2, H - b);
        move(w.library[1], 0, py - a, hl - g, a);
        move(w.library[0], 0, b, hl - g, a);
        move(w.graveyard[1], hl - g, py - a, g, a);
        move(w.graveyard[0], hl - g, b, g, a);
        move_territory(w.territory[1], pw + t, 0, W - t - pw, H / 2);
        move_territory(w.territory[0], pw + t, H / 2, W - t - pw, H - H / 2);
        move_prompt(main, pw + t, H / 2 - (H - H / 2) * 9 / 200, W - t - pw, (H - H / 2) * 9 / 100);
        move(w.phase_display, pw, 0, t, H);
        move(w.attack_phase_display, pw, 0, t, H);
        move(w.face[1], 0, 0, pw, py);
        move(w.face[0], 0, b, pw, H - b);
        move_chat(main, w.chat[1], pw + t, 0, W - t - pw, H / 40);
        move_chat(main, w.chat[0], pw + t, H / 2 - H / 40, W - t - pw, H / 40);
    } else if (layout == 2) {
        move(w.full_card, 0, 0, W * 35 / 100, H * 60 / 100, FALSE);
        ValdrenneGetWindowRect(w.full_card, &preview);
        if (w.full_card != nullptr) ValdrenneShowWindow(w.full_card, SW_HIDE);
        const int c = W / 8, r = H / 8, m = H / 2, x0 = W / 8 + W / 24, tw = W - W / 24 - W / 8;
        move(w.life[1], 0, m - r, c, r);
        move(w.life[0], 0, m, c, r);
        move(w.mana[1], 0, 0, c, m - 2 * r);
        move(w.mana[0], 0, m + 2 * r, c, H - (m + 2 * r));
        move(w.library[1], 0, m - 2 * r, W / 16, r);
        move(w.library[0], 0, m + r, W / 16, r);
        move(w.graveyard[1], W / 16, m - 2 * r, c - W / 16, r);
        move(w.graveyard[0], W / 16, m + r, c - W / 16, r);
        move_territory(w.territory[1], x0, 0, tw, m);
        move_territory(w.territory[0], x0, m, tw, H - m);
        move_prompt(main, x0, m - (H - m) * 9 / 200, tw, (H - m) * 9 / 100);
        move(w.phase_display, c, 0, W / 24, H);
        move(w.attack_phase_display, c, 0, W / 24, H);
        move(w.face[1], 0, m - r, c, r);
        move(w.face[0], 0, m, c, r);
        move_chat(main, w.chat[1], x0, 0, tw, H / 40);
        move_chat(main, w.chat[0], x0, m - H / 40, tw, H / 40);
    }
    resize_duel_hand_window(w.hand[0]);
    resize_duel_hand_window(w.hand[1]);
    if (layout == 1 || layout == 2) place_duel_hand_windows(main);
    resize_battlefield_child_card_windows(w.territory[0]);
    resize_battlefield_child_card_windows(w.territory[1]);
    layout_attack_phase_window(w.attack);
    layout_phase_display_window(w.spell_chain, nullptr);
    if (w.full_card != nullptr) UpdateWindow(w.full_card);
    UpdateWindow(main);
}

// The cursors and their limits follow the placement area, not the whole territory: the area leaves out the
// prompt's band and the hands' column, and lands keep clear of its right edge by the largest stagger.
void reset_battlefield_layout_positions(HWND territory)
{
    if (territory == nullptr) return;
    const int side = side_of(territory);
    const Area a = placement_area(territory);
    const int cw = g_showlist_smallcard_width, ch = g_showlist_smallcard_height;
    g_battlefield_land_x[side] = a.x + a.w - cw - 10 - kMostStagger;
    g_battlefield_land_y[side] = a.y + 10;
    g_battlefield_creature_x[side] = a.x + 10;
    g_battlefield_creature_y[side] = a.y + a.h - ch - 10;
    g_battlefield_noncreature_x[side] = g_battlefield_land_x[side] - cw - 10;
    g_battlefield_noncreature_y[side] = a.y + 10;
    g_battlefield_draw_placeholder_x[side] = a.x + 5;
    g_battlefield_draw_placeholder_y[side] = a.y + ch / 2;
    g_battlefield_creature_x_step = 5;
    g_battlefield_creature_x_spacing = 10;
    g_battlefield_creature_y_margin = 5;
}

void get_next_battlefield_card_position(HWND territory, const int* pair, int a, int* x, int* y, int advance)
{
    if (territory == nullptr || pair == nullptr || x == nullptr || y == nullptr) return;
    const int id = get_displayed_card_id(pair[0], pair[1]);
    if (id == -1) return;
    const int side = side_of(territory);
    const Area area = placement_area(territory);
    const int cw = g_showlist_smallcard_width, ch = g_showlist_smallcard_height, s = g_duel_selected_card_window;
    const int type = get_displayed_card_type(pair[0], pair[1]);
    auto row_start = [&]() {
        const int counter = g_duel_main_window_initialized;
        return area.x + (counter == 0 ? 5 : counter == 1 ? cw / 3 : cw / 6);
    };
    if ((type & 2) && !(type & 1)) {
        *x = g_battlefield_creature_x[side];
        *y = g_battlefield_creature_y[side] - a / 2;
        // A creature covers no other card while the territory has room for it: where the rows' next place is
        // taken (a row passed over a column, or rows begun again over the first ones) it goes to a relief place.
        if (!clear_of(RECT{*x, *y, *x + cw, *y + ch}, standing_cards(territory, pair, false))) {
            int fx = 0, fy = 0;
            if (relief_place(territory, pair, g_battlefield_land_x[side], &fx, &fy)) {
                *x = fx;
                *y = fy - a / 2;
            }
        }
        if (!advance) return;
        g_battlefield_creature_x[side] += g_battlefield_creature_x_step + cw;
        if (area.x + area.w - 2 * cw < g_battlefield_creature_x[side]) {
            g_duel_main_window_initialized = (g_duel_main_window_initialized + 1) % 3;
            g_battlefield_creature_x[side] = row_start();
            g_battlefield_creature_y[side] -= g_battlefield_creature_x_spacing + ch;
            if (g_battlefield_creature_y[side] < area.y) {
                const int margin = g_battlefield_creature_y_margin + ch * 40 / 100;
                g_battlefield_creature_y_margin = margin > area.h - ch - 10 ? 10 : margin;
                g_battlefield_creature_y[side] = area.y + area.h - (g_battlefield_creature_y_margin + ch);
                g_battlefield_creature_x[side] = row_start();
                g_battlefield_creature_x_step += 10;
            }
        }
        return;
    }
    const int n = count_hidden_battlefield_descendants_for_card(territory, pair);
    if (type & 1) {
        *x = g_battlefield_land_x[side] + a;
        *y = g_battlefield_land_y[side] + (n > 0 ? n * s + 5 : 0);
        // The column stacks its lands over each other, but over no creature that a crowded board put beside its
        // lands: a land laid over them would hide it, while one that stays under it leaves it in view.
        if (!clear_of(RECT{*x, *y, *x + cw, *y + ch}, standing_cards(territory, pair, true, true))) {
            int fx = 0, fy = 0;
            if (relief_place(territory, pair, g_battlefield_land_x[side], &fx, &fy)) {
                *x = fx;
                *y = fy;
            }
        }
        if (!advance) return;
        if (n > 0) g_battlefield_land_y[side] += n * s + 5;
        g_battlefield_land_y[side] += s;
        if (area.y + area.h - ch - 5 < g_battlefield_land_y[side]) {
            g_battlefield_land_y[side] = area.y + ch / 2;
            g_battlefield_land_x[side] -= cw / 2;
        }
        return;
    }
    if (id == g_damage_display_internal_card_id) {
        *x = g_battlefield_draw_placeholder_x[side];
        *y = g_battlefield_draw_placeholder_y[side];
        if (advance) g_battlefield_draw_placeholder_y[side] += s;
        return;
    }
    *x = g_battlefield_noncreature_x[side] + a;
    *y = g_battlefield_noncreature_y[side] + (n > 0 ? n * s : 0);
    // The column of other permanents stacks its own cards; a creature that took a place of the column while it was
    // empty is not covered: the permanent goes to a relief place instead.
    if (!clear_of(RECT{*x, *y, *x + cw, *y + ch}, standing_cards(territory, pair, true))) {
        int fx = 0, fy = 0;
        if (relief_place(territory, pair, g_battlefield_land_x[side], &fx, &fy)) {
            *x = fx;
            *y = fy;
        }
    }
    if (!advance) return;
    if (n > 0) g_battlefield_noncreature_y[side] += n * s;
    g_battlefield_noncreature_y[side] += s + s / 2;
    if (area.y + area.h - ch - 10 < g_battlefield_noncreature_y[side]) {
        g_battlefield_noncreature_y[side] = area.y + ch / 2;
        g_battlefield_noncreature_x[side] -= cw / 2;
    }
}

int get_battlefield_card_stagger_offset(HWND card_window)
{
    int pair[2];
    card_window_pair(card_window, pair);
    return stagger_for(pair[0], pair[1]);
}

void resize_battlefield_child_card_windows(HWND territory)
{
    if (territory == nullptr) return;
    HWND placed[kMaxCollected];
    int count = 0;
    for (HWND child = ValdrenneGetWindow(territory, GW_CHILD); child != nullptr && count < kMaxCollected;
         child = ValdrenneGetWindow(child, GW_HWNDNEXT))
        if (is_card_window(child)) placed[count++] = child;
    for (int i = 0; i < count; ++i) {
        ValdrenneSetWindowPos(placed[i], nullptr, 0, 0, g_showlist_smallcard_width, g_showlist_smallcard_height, 6);
        SendMessageA(territory, DUEL_MSG_CARD_PLACED, reinterpret_cast<WPARAM>(placed[i]), 0);
    }
}

void refresh_duel_window(HWND territory)
{
    if (territory == nullptr) return;
    reset_battlefield_layout_positions(territory);
    const int side = side_of(territory);
    g_refreshing[side] = true;
    g_refresh_placed[side].clear();
    HWND collected[kMaxCollected];
    int count = 0;
    HWND first = ValdrenneGetWindow(territory, GW_CHILD);
    HWND child = first != nullptr ? ValdrenneGetWindow(first, GW_HWNDLAST) : nullptr;
    for (; child != nullptr && count < kMaxCollected; child = ValdrenneGetWindow(child, GW_HWNDPREV))
        if (is_card_window(child) && get_card_window_hidden_flag(child) == 0) collected[count++] = child;
    for (int i = 0; i < count; ++i) {
        if (get_card_window_hidden_flag(collected[i]) != 0) continue;
        int pair[2] = {-1, -1};
        SendMessageA(collected[i], DUEL_MSG_CARD_PAIR, reinterpret_cast<WPARAM>(pair), 0);
        int x = 0, y = 0;
        get_next_battlefield_card_position(territory, pair, get_battlefield_card_stagger_offset(collected[i]), &x, &y, 1);
        ValdrenneSetWindowPos(collected[i], nullptr, x, y, 0, 0, 5);
        BringWindowToTop(collected[i]);
        g_refresh_placed[side].push_back(collected[i]);
    }
    g_refreshing[side] = false;
    g_refresh_placed[side].clear();
    for (int i = 0; i < count; ++i)
        SendMessageA(territory, DUEL_MSG_CARD_PLACED, reinterpret_cast<WPARAM>(collected[i]), 0);
    SendMessageA(territory, DUEL_MSG_RESTACK, 0, 0);
}

void close_battlefield_land_columns(HWND territory)
{
    if (territory == nullptr || g_refreshing[side_of(territory)]) return;
    // The lands in the order they were laid down: each came to the top of the territory's cards as it came in.
    std::vector<HWND> lands;
    HWND first = ValdrenneGetWindow(territory, GW_CHILD);
    for (HWND child = first != nullptr ? ValdrenneGetWindow(first, GW_HWNDLAST) : nullptr; child != nullptr;
         child = ValdrenneGetWindow(child, GW_HWNDPREV)) {
        if (!is_card_window(child) || get_card_window_hidden_flag(child) != 0) continue;
        int pair[2];
        card_window_pair(child, pair);
        if (pair[1] >= 0 && (get_displayed_card_type(pair[0], pair[1]) & 1)) lands.push_back(child);
    }
    const int side = side_of(territory);
    const Area a = placement_area(territory);
    g_battlefield_land_x[side] = a.x + a.w - g_showlist_smallcard_width - 10 - kMostStagger;
    g_battlefield_land_y[side] = a.y + 10;
    for (HWND land : lands) {
        int pair[2];
        card_window_pair(land, pair);
        int x = 0, y = 0;
        get_next_battlefield_card_position(territory, pair, get_battlefield_card_stagger_offset(land), &x, &y, 1);
        ValdrenneSetWindowPos(land, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (HWND land : lands) SendMessageA(territory, DUEL_MSG_CARD_PLACED, reinterpret_cast<WPARAM>(land), 0);
}

int find_battlefield_card_window(HWND territory, const int* pair, int* displayed_card_id, HWND* card_window)
{
    if (displayed_card_id != nullptr) *displayed_card_id = -1;
    if (card_window != nullptr) *card_window = nullptr;
    if (territory == nullptr || pair == nullptr) return 0;
    for (HWND child = ValdrenneGetWindow(territory, GW_CHILD); child != nullptr;
         child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        if (!is_card_window(child)) continue;
        int own[2];
        card_window_pair(child, own);
        if (own[0] != pair[0] || own[1] != pair[1]) continue;
        if (displayed_card_id != nullptr) *displayed_card_id = get_displayed_card_id(pair[0], pair[1]);
        if (card_window != nullptr) *card_window = child;
        return 1;
    }
    return 0;
}

int get_displayed_card_zone(int player, int card)
{
    if (displayed_card_indices_invalid(player, card)) return 0;
    const uint32_t state = get_displayed_card_state(player, card);
    if (state & 0x2) return 1;
    if (state & 0x20) return 2;
    return 0;
}

int get_displayed_card_ui_flags(int player, int card)
{
    if (displayed_card_indices_invalid(player, card)) return 0;
    const uint32_t state = get_displayed_card_state(player, card);
    const int type = get_displayed_card_type(player, card);
    int flags = 0;
    if (state & 0x30000) flags |= 1;
    if ((state & 0x10) && (type & 0x47) != 4) flags |= 2;
    if (state & 0x4) flags |= 4;
    if (get_displayed_card_blocking(player, card) != -1) flags |= 8;
    int attachment[2];
    get_displayed_card_attachment(attachment, player, card);
    if (attachment[0] != -1 && attachment[1] != -1) flags |= 16;
    if (state & 0x800000) flags |= 32;
    return flags;
}

void get_displayed_card_attachment(int* out, int player, int card)
{
    if (out == nullptr) return;
    if (displayed_card_indices_invalid(player, card)) {
        out[0] = out[1] = -1;
        return;
    }
    duel_render_lock();
    out[0] = static_cast<int8_t>(global_displayed_card_instances[player][card].attached_to_player);
    out[1] = global_displayed_card_instances[player][card].attached_to_card;
    duel_render_unlock();
}

int is_attack_phase_window_enabled()
{
    duel_render_lock();
    const int count = g_duel_selection_pending;
    duel_render_unlock();
    return count;
}

void get_current_duel_selection(int* player, int* phase)
{
    duel_render_lock();
    if (player != nullptr) *player = g_duel_selected_player_card;
    if (phase != nullptr) *phase = g_duel_selected_opponent_card;
    duel_render_unlock();
}

int get_card_window_hidden_flag(HWND card_window)
{
    return card_window != nullptr ? static_cast<int>(ValdrenneGetWindowLongPtrA(card_window, 8) != 0) : 0;
}
