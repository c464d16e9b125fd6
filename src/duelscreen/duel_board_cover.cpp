#include "duelscreen/duel_board_cover.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/global_other.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_card.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"

namespace {

// The grid the places are looked for on, besides the places that line up with what lies on the board.
constexpr int kGrid = 16;

enum Kind { kRead = 0, kOwn = 1, kOthers = 2 };

struct Obstacle {
    RECT rect;
    Kind kind;
    int thing;  // what the player reads or clicks that the rectangle belongs to (a card, the hand, ...); -1 none
};

// The things found, and which of them the question on the screen concerns.
struct Things {
    int count = 0;
    std::vector<char> asked;
    int add(bool is_asked)
    {
        asked.push_back(is_asked ? 1 : 0);
        return count++;
    }
};

// A card the question concerns: one the box names, one that answers the pending request (a request that takes any
// card sets none apart), or one of the player's that can act now.
bool asked_card(HWND window, int player, int slot, std::initializer_list<DuelBoardCard> named)
{
    for (const DuelBoardCard& c : named)
        if (c.player == player && c.card == slot) return true;
    if (slot < 0) return false;
    if (g_duel_modal_action_active && card_window_matches_action_request(window)) return true;
    return player == 0 && get_displayed_card_title_flags(player, slot) != 0;
}

// The player's hand can act now: a card of it answers the request or may be played.
bool hand_asked()
{
    for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
        if (get_displayed_card_internal_id(0, c) == -1 || get_displayed_card_zone(0, c) != 0) continue;
        if (get_displayed_card_title_flags(0, c) != 0) return true;
        if (g_duel_modal_action_active && card_matches_action_request(&g_duel_action_request_copy, 0, c, 0, 2)) return true;
    }
    return false;
}

bool is_card_window(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return std::strcmp(name, "TOLVAGAME_CardClass") == 0;
}

bool visible_rect(HWND window, RECT* r)
{
    return window != nullptr && IsWindowVisible(window) && ValdrenneGetWindowRect(window, r) && r->right > r->left &&
           r->bottom > r->top;
}

// A card in play: its name (in the band a stack of cards leaves in view) and its figures are read, and a creature
// whole; the rest of another card counts by its side.
void add_card(std::vector<Obstacle>& found, HWND card, int side, Things& things, std::initializer_list<DuelBoardCard> named)
{
    RECT r{};
    if (!visible_rect(card, &r)) return;
    const int player = GetWindowLongA(card, 0), slot = GetWindowLongA(card, 4);
    const int thing = things.add(asked_card(card, player, slot, named));
    found.push_back({duel_card_name_band(card), kRead, thing});
    const int type = slot >= 0 ? get_displayed_card_type(player, slot) : 0;
    const bool creature = (type & 0x2) != 0;
    if (creature && g_duel_interface_options.show_power_toughness_on_cards) {
        const RECT card_rect{0, 0, r.right - r.left, r.bottom - r.top};
        RECT plate{};
        get_small_card_figures_rect(&plate, &card_rect, get_displayed_card_power(player, slot),
                                    get_displayed_card_toughness(player, slot));
        // A turned card lies a quarter turn clockwise: its lower right corner goes to the lower left.
        if (get_displayed_card_ui_flags(player, slot) & 0x2)
            plate = RECT{card_rect.bottom - plate.bottom, plate.left, card_rect.bottom - plate.top, plate.right};
        OffsetRect(&plate, r.left, r.top);
        found.push_back({plate, kRead, thing});
    }
    // A creature is read and clicked whole: the player attacks and blocks with it, and aims at it.
    found.push_back({r, creature ? kRead : side == 0 ? kOwn : kOthers, creature ? thing : -1});
}

bool listed(HWND window, std::initializer_list<HWND> placed)
{
    for (HWND p : placed)
        if (p == window) return true;
    return false;
}

// The obstacles, and the things the player reads or clicks they belong to (their `thing` numbers). A window that may
// stand over the prompt's band is a box that asks while it is up, and the prompt under it waits.
std::vector<Obstacle> board_obstacles(std::initializer_list<HWND> placed, Things* things, bool over_band,
                                      std::initializer_list<DuelBoardCard> named)
{
    std::vector<Obstacle> found;
    const DuelScreenWindows& w = g_duel_windows;
    for (int side = 0; side < 2; ++side) {
        HWND territory = w.territory[side];
        if (territory == nullptr || !IsWindowVisible(territory)) continue;
        for (HWND child = ValdrenneGetWindow(territory, GW_CHILD); child != nullptr;
             child = ValdrenneGetWindow(child, GW_HWNDNEXT))
            if (is_card_window(child)) add_card(found, child, side, *things, named);
    }
    RECT r{};
    if (visible_rect(w.hand[0], &r)) found.push_back({r, kRead, things->add(hand_asked())});
    if (visible_rect(w.hand[1], &r)) found.push_back({r, kOthers, -1});
    HWND strip = w.main != nullptr ? FindWindowExA(w.main, nullptr, "AttackSwordShield", nullptr) : nullptr;
    for (HWND floating : {over_band ? nullptr : w.prompt, w.spell_chain}) {
        if (!listed(floating, placed) && visible_rect(floating, &r)) found.push_back({r, kRead, things->add(false)});
    }
    // The combat window and its strip are one thing to the player.
    int combat = -1;
    for (HWND floating : {w.attack, strip})
        if (!listed(floating, placed) && visible_rect(floating, &r)) {
            if (combat == -1) combat = things->add(false);
            found.push_back({r, kRead, combat});
        }
    // What is read is looked at first, so that a place is given up as soon as it covers more of it than the best.
    std::stable_sort(found.begin(), found.end(), [](const Obstacle& a, const Obstacle& b) { return a.kind < b.kind; });
    return found;
}

long overlap(const RECT& a, const RECT& b)
{
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

long& part_of(DuelBoardCover& cover, Kind kind)
{
    switch (kind) {
    case kRead: return cover.read;
    case kOwn: return cover.own;
    default: return cover.others;
    }
}

// The candidates along one axis: a grid over [low, high], the preferred place, and the places where the window's
// edges meet those of what lies on the board.
std::vector<int> candidates(int low, int high, int preferred, const std::vector<int>& edges)
{
    std::vector<int> out;
    if (high < low) return out;
    for (int v = low; v < high; v += kGrid) out.push_back(v);
    out.push_back(high);
    if (preferred >= low && preferred <= high) out.push_back(preferred);
    for (int e : edges)
        if (e >= low && e <= high) out.push_back(e);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The pixels right of a name's last letter that still belong to it.
constexpr int kNameMargin = 2;

}  // namespace

RECT duel_card_name_band(HWND card)
{
    RECT r{};
    if (card == nullptr || !ValdrenneGetWindowRect(card, &r)) return RECT{0, 0, 0, 0};
    const int step = g_duel_selected_card_window > 0 ? g_duel_selected_card_window : (r.bottom - r.top) / 8;
    RECT band{r.left, r.top, r.right, std::min<LONG>(r.bottom, r.top + step)};
    const int player = GetWindowLongA(card, 0), slot = GetWindowLongA(card, 4);
    if (slot < 0) return band;  // a face: the whole band
    HDC dc = valdrenne_GetDC(card);
    if (dc == nullptr) return band;
    const RECT client{0, 0, r.right - r.left, r.bottom - r.top};
    const int right = cardclass_small_card_name_right(dc, &client, player, slot);
    ValdrenneReleaseDC(card, dc);
    band.right = std::min<LONG>(band.right, r.left + right + kNameMargin);
    return band;
}

bool DuelBoardCover::operator<(const DuelBoardCover& o) const
{
    if (asked != o.asked) return asked < o.asked;
    if (things != o.things) return things < o.things;
    if (read != o.read) return read < o.read;
    if (own != o.own) return own < o.own;
    if (others != o.others) return others < o.others;
    return distance < o.distance;
}

POINT find_duel_board_place(int width, int height, POINT preferred, std::initializer_list<HWND> placed,
                            DuelBoardCover* cover, bool over_band, std::initializer_list<DuelBoardCard> named)
{
    const DuelScreenWindows& w = g_duel_windows;
    RECT board{};
    bool any = false;
    for (HWND territory : w.territory) {
        RECT r{};
        if (territory == nullptr || !ValdrenneGetWindowRect(territory, &r)) continue;
        board = any ? RECT{std::min(board.left, r.left), std::min(board.top, r.top), std::max(board.right, r.right),
                           std::max(board.bottom, r.bottom)}
                    : r;
        any = true;
    }
    if (!any) {
        if (cover != nullptr) *cover = DuelBoardCover{};
        return preferred;
    }
    RECT band{};
    get_duel_prompt_band(&band);
    if (band.bottom <= band.top) band = RECT{board.left, board.bottom, board.right, board.bottom};
    Things things;
    const std::vector<Obstacle> obstacles = board_obstacles(placed, &things, over_band, named);
    std::vector<char> met(static_cast<size_t>(things.count), 0);
    std::vector<int> x_edges, y_edges;
    for (const Obstacle& o : obstacles) {
        x_edges.push_back(static_cast<int>(o.rect.right));
        x_edges.push_back(static_cast<int>(o.rect.left) - width);
        y_edges.push_back(static_cast<int>(o.rect.bottom));
        y_edges.push_back(static_cast<int>(o.rect.top) - height);
    }
    const std::vector<int> xs = candidates(board.left, std::max<int>(board.left, board.right - width), preferred.x, x_edges);
    std::vector<int> ys;
    if (over_band) {
        ys = candidates(board.top, board.bottom - height, preferred.y, y_edges);
    } else {
        ys = candidates(board.top, band.top - height, preferred.y, y_edges);
        const std::vector<int> below = candidates(band.bottom, board.bottom - height, preferred.y, y_edges);
        ys.insert(ys.end(), below.begin(), below.end());
    }
    if (ys.empty()) ys.push_back(preferred.y);

    POINT best = preferred;
    DuelBoardCover least;
    bool first = true;
    auto consider = [&](int x, int y) {
        const RECT place{x, y, x + width, y + height};
        DuelBoardCover c;
        c.distance = std::abs(x - preferred.x) + std::abs(y - preferred.y);
        std::fill(met.begin(), met.end(), 0);
        for (const Obstacle& o : obstacles) {
            const long area = overlap(place, o.rect);
            part_of(c, o.kind) += area;
            if (area > 0 && o.thing >= 0 && !met[static_cast<size_t>(o.thing)]) {
                met[static_cast<size_t>(o.thing)] = 1;
                ++c.things;
                c.asked += things.asked[static_cast<size_t>(o.thing)];
            }
            // Every count only grows: a place already past the best by the first counts is given up.
            if (!first && o.kind == kRead &&
                (c.asked > least.asked ||
                 (c.asked == least.asked &&
                  (c.things > least.things || (c.things == least.things && c.read > least.read)))))
                return;
        }
        if (first || c < least) {
            least = c;
            best = POINT{x, y};
            first = false;
        }
    };
    consider(preferred.x, preferred.y);
    for (int y : ys)
        for (int x : xs) consider(x, y);
    if (cover != nullptr) *cover = least;
    return best;
}
