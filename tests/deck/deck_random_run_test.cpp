// A visit of the deck builder in a town (the deck edited, cards sold) played by a random player whose every choice
// comes from a seeded generator, so that a run repeats exactly: cards hovered, dragged between the card strip, the
// deck surface, the title strip and places that take no card, double-clicked, sold from their menus, moved with
// Shift and a number, filters turned on and off, decks switched, the statistics opened. After each action the
// screen is read back from the record of drawn text and compared with what the deck builder holds: the deck's
// count under the deck, the gold in the title, the copies each small card and each card of the strip shows, the
// statistics' totals, and the card the big card shows while a card is hovered or carried.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "deck_visit_kit.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_geometry.h"

namespace {

using namespace deckvisit;
using deckdialogs::g_events;
using deckdialogs::mouse_event;

constexpr int kPrice = 7;  // what the test's town pays for any card (deck_host_kit.h)

// ---- events ------------------------------------------------------------------------------------------------------

SDL_Event button_event(bool down, POINT p, Uint8 button)
{
    SDL_Event e = mouse_event(down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP, static_cast<float>(p.x),
                              static_cast<float>(p.y));
    e.button.button = button;
    return e;
}

SDL_Event shift_event(bool down)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.windowID = SDL_GetWindowID(deckdialogs::g_window);
    e.key.key = SDLK_LSHIFT;
    e.key.scancode = SDL_SCANCODE_LSHIFT;
    e.key.mod = down ? SDL_KMOD_LSHIFT : SDL_KMOD_NONE;
    e.key.down = down;
    return e;
}

POINT middle(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

RECT rect_of(HWND window)
{
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    return r;
}

bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool inside(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

bool digits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

const char* name_of(int card_id)
{
    return global_raw_cards_storage[card_id].name;
}

// ---- what the deck builder holds -------------------------------------------------------------------------------

struct Model {
    int deck = 0;                 // cards of the current deck
    std::map<int, int> in_deck;   // card id: copies in the current deck
    std::map<int, int> free;      // card id: copies outside the current deck
    int rows = 0;                 // cards of the pool
};

Model model_now()
{
    Model m;
    m.rows = global_deck_num_entries;
    for (int i = 0; i < global_deck_num_entries; ++i) {
        const PoolRow& row = global_deck[i];
        if (row.deck_bits & current_deck_bit()) {
            if (row.place == POOL_PLACE_DECK) {
                ++m.deck;
                ++m.in_deck[row.card_id];
            }
        } else {
            ++m.free[row.card_id];
        }
    }
    return m;
}

// The statistics row a card counts in (-1: none): creatures, enchantments, sorceries, instants, interrupts, lands,
// other artifacts.
int stats_row(const RawCardRecord& r)
{
    switch (r.kind_code) {
    case 7: case 8: return 1;
    case 1: return r.subtype_code == 44 ? 1 : 7;
    case 2: return 2;
    case 6: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    default: return -1;
    }
}

// ---- the player -------------------------------------------------------------------------------------------------

class DeckRandomRun : public DeckVisit {
protected:
    // The pool: the basic lands, four sources of mana of any colour with several copies, and spells of one colour
    // each, some in the deck, some in the library, some of them split between both.
    void fill_pool() override
    {
        int n = 0;
        auto add = [&n](int card_id, int copies, bool in_deck) {
            const int internal = CardTypeFromID(card_id);
            for (int k = 0; k < copies && internal >= 0; ++k) decktest::g_pool[n++] = in_deck ? internal | 1 << 16 : internal | 0x4000;
        };
        for (int land : {decktest::kFen, decktest::kIsle, decktest::kGrove, decktest::kCrag, decktest::kMeadow}) add(land, 5, true);
        add(17, 3, true);
        add(15, 2, true);
        add(15, 1, false);
        add(441, 2, true);
        int spells = 0;
        for (int id = 0; id < global_available_slots && spells < 16; ++id) {
            const RawCardRecord& r = global_raw_cards_storage[id];
            const bool one_colour = r.frame_color == 1 || r.frame_color == 2 || r.frame_color == 5 || r.frame_color == 7 || r.frame_color == 8;
            if (std::strcmp(r.name, "Blank") == 0 || r.name[0] == '\0' || r.kind_code < 2 || r.kind_code > 7 ||
                r.kind_code == 5 || !one_colour || r.word_a == 10 || CardTypeFromID(id) < 0 || deck_card_unmovable(id))
                continue;
            if (spells < 8) {
                add(id, 2, true);
            } else if (spells < 12) {
                add(id, 1, true);
                add(id, 2, false);
            } else {
                add(id, 2, false);
            }
            ++spells;
        }
        for (int i = n; i < DECK_POOL_HOST_ENTRIES; ++i) decktest::g_pool[i] = -1;
        decktest::g_gold = 100;
        decktest::g_current = 0;
    }

    // Plays `actions` random actions of the seed and checks the screen after each.
    void play(unsigned seed, int actions)
    {
        stopped_ = false;
        done_ = 0;
        last_.clear();
        last_press_[0] = last_press_[1] = POINT{-100, -100};
        seed_ = seed;
        random_.seed(seed);
        actions_left_ = actions;
        frames_per_step_ = 2;
        visit({[this] { start(); }}, DECK_MODE_EDIT | DECK_MODE_SELL, true);
        EXPECT_EQ(actions_left_, 0) << "seed " << seed_ << ": the run stopped after action " << done_ << " (" << last_ << ")";
    }

private:
    int pick(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // A point of the rectangle, at least 8 pixels from the last press of the button so that two actions' presses are
    // never a double click.
    POINT point_in(const RECT& r, int button = 0)
    {
        POINT p{};
        for (int tries = 0; tries < 20; ++tries) {
            p = POINT{r.left + 2 + pick(std::max(1, static_cast<int>(r.right - r.left) - 4)),
                      r.top + 2 + pick(std::max(1, static_cast<int>(r.bottom - r.top) - 4))};
            if (std::labs(p.x - last_press_[button].x) + std::labs(p.y - last_press_[button].y) >= 8) break;
        }
        return p;
    }
    void pressed(POINT p, int button = 0) { last_press_[button] = p; }

    // ---- the windows a player aims at ----

    // A point where the player sees a small card, and its card; false when the surface has none.
    bool deck_card(POINT* at, int* card_id)
    {
        // A card of the surface at random, the next one when the player cannot see it.
        const std::vector<SmallCard> cards = small_cards();
        if (cards.empty()) return false;
        const size_t first = static_cast<size_t>(pick(static_cast<int>(cards.size())));
        SmallCard card{};
        POINT p{};
        bool found = false;
        for (size_t k = 0; k < cards.size() && !found; ++k) {
            card = cards[(first + k) % cards.size()];
            // Points of the card at random first: most of a card of the pile shows.
            const RECT r = rect_of(card.window);
            for (int tries = 0; tries < 12 && !found; ++tries) {
                p = POINT{r.left + 3 + pick(std::max(1, static_cast<int>(r.right - r.left) - 6)),
                          r.top + 3 + pick(std::max(1, static_cast<int>(r.bottom - r.top) - 6))};
                found = WindowFromPoint(p) == card.window;
            }
            if (!found) found = visible_point(card.window, &p);
        }
        if (!found) return false;
        // Away from the last press, near the point found.
        POINT q = p;
        for (int tries = 0; tries < 10 && std::labs(q.x - last_press_[0].x) + std::labs(q.y - last_press_[0].y) < 8; ++tries) {
            q = POINT{p.x - 6 + pick(13), p.y - 6 + pick(13)};
            if (WindowFromPoint(q) != card.window) q = p;
        }
        *at = q;
        *card_id = card.card_id;
        return true;
    }

    // The cells of the strip that show whole.
    std::vector<int> whole_cells()
    {
        std::vector<int> out;
        const int count = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0));
        const int left = GetWindowWord(global_horzlist_hwnd, HORZLIST_LEFTPIC_INDEX);
        RECT client{};
        ValdrenneGetClientRect(global_horzlist_hwnd, &client);
        for (int i = left; i < count; ++i) {
            RECT cell{};
            horzlist_prep_rectangle(global_horzlist_hwnd, i, &cell);
            if (cell.right > client.right) break;
            out.push_back(i);
        }
        return out;
    }

    // A point on the card of a whole cell of the strip (the current item's half the time), its card.
    bool strip_card(POINT* at, int* card_id)
    {
        const std::vector<int> cells = whole_cells();
        if (cells.empty()) return false;
        int item = cells[static_cast<size_t>(pick(static_cast<int>(cells.size())))];
        const int current = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCURSEL, 0, 0));
        if (chance(50) && std::find(cells.begin(), cells.end(), current) != cells.end()) item = current;
        RECT cell{};
        horzlist_prep_rectangle(global_horzlist_hwnd, item, &cell);
        const int w = global_smallcard_piclist_width, h = global_smallcard_piclist_height;
        const int x = cell.left + (cell.right - cell.left - w) / 2, y = cell.top + (cell.bottom - cell.top - h) / 2;
        POINT corner{x, y};
        ValdrenneClientToScreen(global_horzlist_hwnd, &corner);
        *at = point_in(RECT{corner.x + 4, corner.y + 4, corner.x + w - 4, corner.y + h - 4});
        *card_id = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
        return true;
    }

    // Where a drag ends: a free point of the deck surface, the title strip, the strip, or a place that takes no card.
    enum class Place { surface, title, strip, nowhere };
    POINT place_point(Place place)
    {
        switch (place) {
        case Place::surface: {
            RECT s = rect_of(global_decksurface_hwnd);
            return point_in(RECT{s.left + (s.right - s.left) / 2, s.top + 40, s.right - 50, s.bottom - 20});
        }
        case Place::title: return point_in(rect_of(global_titlestrip_hwnd));
        case Place::strip: {
            RECT s = rect_of(global_horzlist_hwnd);
            return point_in(RECT{s.left, s.top, s.right, s.bottom - ValdrenneGetSystemMetrics(SM_CYHSCROLL)});
        }
        case Place::nowhere:
        default: {
            // The wood between the title strip's column and the buttons, or the filter bar.
            const RECT bar = rect_of(global_filterbar_hwnd);
            return chance(50) ? point_in(RECT{bar.left, bar.top + 2, bar.left + 200, bar.bottom - 2})
                              : point_in(RECT{8, rect_of(global_fullcard_hwnd).bottom + 2, 290, bar.top - 2});
        }
        }
    }

    // ---- the actions ----

    void start()
    {
        ImGui::GetIO().MouseDoubleClickTime = 3600.0f;  // two presses of one step are a double click however slow
        initial_rows_ = model_now().rows;
        check("the deck builder as it opens");
        next_action();
    }

    void next_action()
    {
        if (stopped_) return;
        if (actions_left_ == 0) {
            finish();
            return;
        }
        --actions_left_;
        ++done_;
        const int roll = pick(100);
        if (roll < 14) hover(false);
        else if (roll < 26) hover(true);
        else if (roll < 40) drag_from_strip();
        else if (roll < 60) drag_from_deck();
        else if (roll < 67) double_click(chance(50));
        else if (roll < 74) sell_from_menu(chance(60));
        else if (roll < 84) filter();
        else if (roll < 91) deck_button();
        else statistics();
    }

    // Once the screen has settled after the action (four frames: the action's messages, their answers, and the frame
    // that shows them), a question that came up is answered, or the screen is checked.
    void settle(const std::string& what)
    {
        last_ = what;
        then([this] {
            then([this] {
                if (HWND dialog = valdrenne_win32_active_dialog()) {
                    answer(dialog);
                    settle(last_);
                    return;
                }
                check(last_);
                next_action();
            });
        });
    }

    // The number dialog: a number from none to more than a stack holds, then OK.
    void answer(HWND dialog)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%d", pick(5));
        SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, number);
        const POINT ok = middle(rect_of(ValdrenneGetDlgItem(dialog, IDOK)));
        last_ += std::string(", answered ") + number;
        pressed(ok);
        g_events = {mouse_to(ok), press_at(ok), release_at(ok)};
    }

    void hover(bool strip)
    {
        POINT p{};
        int card = -1;
        if (!(strip ? strip_card(&p, &card) : deck_card(&p, &card))) {
            settle(strip ? "a hover over an empty strip" : "a hover over an empty deck");
            return;
        }
        g_events = {mouse_to(p)};
        const std::string what = std::string("hovering ") + name_of(card) + (strip ? " in the strip" : " in the deck");
        last_ = what;
        then([] {});
        then([this, card, what] {
            const std::vector<TextSeen> texts = texts_seen();
            check_big_card(card, what, texts);
            check(what, texts);
            next_action();
        });
    }

    // A press, a carry in two moves (the big card checked on the way) and a release.
    void carry(POINT from, int card, Place to, bool shift, const std::string& what)
    {
        const POINT target = place_point(to);
        pressed(from);
        g_events = {mouse_to(from)};
        if (shift) g_events.push_back(shift_event(true));
        g_events.push_back(press_at(from));
        last_ = what;
        then([from, target] {
            g_events = {mouse_to(POINT{(from.x + target.x) / 2, (from.y + target.y) / 2}), mouse_to(target)};
        });
        then([this, card, target, shift, what] {
            check_big_card(card, what + ", carried", texts_seen());
            g_events = {release_at(target)};
            if (shift) g_events.push_back(shift_event(false));
            settle(what);
        });
    }

    void drag_from_strip()
    {
        POINT p{};
        int card = -1;
        if (!strip_card(&p, &card)) {
            settle("a drag from an empty strip");
            return;
        }
        const Place to = chance(60) ? Place::surface : chance(50) ? Place::title : chance(50) ? Place::strip : Place::nowhere;
        const bool shift = chance(20);
        static const char* const places[] = {"the deck", "the title strip", "the strip", "no target"};
        carry(p, card, to, shift,
              std::string(shift ? "Shift-dragging " : "dragging ") + name_of(card) + " from the strip to " + places[static_cast<int>(to)]);
    }

    void drag_from_deck()
    {
        POINT p{};
        int card = -1;
        if (!deck_card(&p, &card)) {
            settle("a drag from an empty deck");
            return;
        }
        const int roll = pick(100);
        const Place to = roll < 30 ? Place::surface : roll < 55 ? Place::strip : roll < 70 ? Place::title : Place::nowhere;
        const bool shift = chance(20);
        static const char* const places[] = {"the deck", "the title strip", "the strip", "no target"};
        carry(p, card, to, shift,
              std::string(shift ? "Shift-dragging " : "dragging ") + name_of(card) + " from the deck to " + places[static_cast<int>(to)]);
    }

    void double_click(bool strip)
    {
        POINT p{};
        int card = -1;
        if (!(strip ? strip_card(&p, &card) : deck_card(&p, &card))) {
            settle("a double click on nothing");
            return;
        }
        pressed(p);
        g_events = {mouse_to(p), press_at(p), release_at(p)};
        const std::string what = std::string("double-clicking ") + name_of(card) + (strip ? " in the strip" : " in the deck");
        last_ = what;
        then([this, p, what] {
            g_events = {press_at(p), release_at(p)};
            settle(what);
        });
    }

    // The card's menu, and its sale item clicked where the menu shows it.
    void sell_from_menu(bool deck)
    {
        POINT p{};
        int card = -1;
        if (!(deck ? deck_card(&p, &card) : strip_card(&p, &card))) {
            settle("a sale of nothing");
            return;
        }
        pressed(p, 1);
        g_events = {mouse_to(p), button_event(true, p, SDL_BUTTON_RIGHT), button_event(false, p, SDL_BUTTON_RIGHT)};
        const std::string what = std::string("selling ") + name_of(card) + (deck ? " from the deck" : " from the strip") + " by its menu";
        last_ = what;
        then([] {});
        then([this, what] {
            char item[DECK_TEXT_LINE_BYTES];
            deckdll_format_line_number("menus", "SELLCARD", kPrice, item, sizeof item);
            const std::vector<TextSeen> texts = texts_seen();
            const TextSeen* shown = seen(texts, item);
            if (shown == nullptr) {
                fail(what, std::string("the menu shows no \"") + item + "\"");
                return;
            }
            const POINT at = middle(shown->ink);
            pressed(at);
            g_events = {mouse_to(at), press_at(at), release_at(at)};
            settle(what);
        });
    }

    void filter()
    {
        // The colour and type buttons, 11 to 22: a button is H - 2 wide, with gaps of 6 and 12 pixels.
        const int index = 11 + pick(12);
        RECT bar{};
        ValdrenneGetClientRect(global_filterbar_hwnd, &bar);
        const int h = bar.bottom - bar.top;
        const int x = bar.left + 1 + (h - 2) * (index - 5) + (index >= 18 ? 12 : 6);
        POINT corner{x, bar.top};
        ValdrenneClientToScreen(global_filterbar_hwnd, &corner);
        const POINT p = point_in(RECT{corner.x + 3, corner.y + 3, corner.x + h - 5, corner.y + h - 5});
        pressed(p);
        g_events = {mouse_to(p), press_at(p), release_at(p)};
        settle("filter button " + std::to_string(index));
    }

    void deck_button()
    {
        // The first deck, the one the pool fills, more often than the two others.
        const int k = chance(60) ? 0 : 1 + pick(2);
        const POINT p = point_in(rect_of(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_DECK1_BUTTON_ID + k)));
        pressed(p);
        g_events = {mouse_to(p), press_at(p), release_at(p)};
        settle("deck button " + std::to_string(k + 1));
    }

    void statistics()
    {
        const POINT p = point_in(rect_of(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_STATS_BUTTON_ID)));
        pressed(p);
        g_events = {mouse_to(p), press_at(p), release_at(p)};
        last_ = "the statistics";
        then([] {});
        then([this] {
            HWND dialog = valdrenne_win32_active_dialog();
            if (dialog == nullptr) {
                fail(last_, "no statistics dialog opened");
                return;
            }
            check_statistics(dialog);
            const POINT ok = middle(rect_of(ValdrenneGetDlgItem(dialog, IDOK)));
            pressed(ok);
            g_events = {mouse_to(ok), press_at(ok), release_at(ok)};
            settle("the statistics closed");
        });
    }

    // The visit ends on the first deck, which must not be empty.
    void finish()
    {
        if (global_current_deck != 0) {
            const POINT p = point_in(rect_of(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_DECK1_BUTTON_ID)));
            pressed(p);
            g_events = {mouse_to(p), press_at(p), release_at(p)};
            then([] {});
            then([this] { finish(); });
            return;
        }
        if (global_edited_deck.total == 0) {
            // Every card offered again, and one of them double-clicked into the deck.
            filter_command(global_filterbar_hwnd, 102);
            POINT p{};
            int card = -1;
            if (strip_card(&p, &card)) {
                pressed(p);
                g_events = {mouse_to(p), press_at(p), release_at(p)};
                then([p] { g_events = {press_at(p), release_at(p)}; });
                then([] {});
                then([this] { finish(); });
            }
        }
    }

    // ---- the checks ----

    void fail(const std::string& what, const std::string& fault)
    {
        ADD_FAILURE() << "seed " << seed_ << ", action " << done_ << " (" << what << "): " << fault;
        stopped_ = true;
        actions_left_ = -1;
    }

    void check_big_card(int card, const std::string& what, const std::vector<TextSeen>& texts)
    {
        if (stopped_) return;
        const RECT full = rect_of(global_fullcard_hwnd);
        const TextSeen* title = nullptr;
        for (const TextSeen& t : texts)
            if (same(t.window_rect, full) && (title == nullptr || t.given.top < title->given.top)) title = &t;
        const std::string shown = title != nullptr ? title->text : "(nothing)";
        if (shown != name_of(card)) fail(what, "the big card shows " + shown + ", not " + name_of(card));
    }

    void check(const std::string& what) { check(what, texts_seen()); }
    void check(const std::string& what, const std::vector<TextSeen>& texts)
    {
        if (stopped_) return;
        const Model m = model_now();
        std::ostringstream faults;

        // The deck builder's own books agree: the edited deck is the pool's deck, and no copy is left half moved.
        int chosen = 0;
        for (int i = 0; i < global_deck_num_entries; ++i) chosen += global_deck[i].place == POOL_PLACE_CHOSEN;
        if (global_edited_deck.total != m.deck) faults << " the edited deck holds " << global_edited_deck.total << " cards, the pool's deck " << m.deck << ";";
        if (chosen != 0) faults << " " << chosen << " copies are left chosen;";

        // The count under the deck, the gold in the title.
        char caption[DECK_TEXT_LINE_BYTES];
        deckdll_format_line_number("menus", "STATS", m.deck, caption, sizeof caption);
        if (seen(texts, caption) == nullptr) {
            std::string shown = "(nothing)";
            for (const TextSeen& t : texts)
                if (same(t.window_rect, rect_of(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_STATS_BUTTON_ID)))) shown = t.text;
            faults << " the deck's count reads \"" << shown << "\" for " << m.deck << " cards;";
        }
        const int gold = 100 + kPrice * (initial_rows_ - m.rows);
        char title[DECK_TEXT_LINE_BYTES];
        deckdll_format_line_number("menus", "PRICE", gold, title, sizeof title);
        if (decktest::g_gold != gold) faults << " the host holds " << decktest::g_gold << " gold for " << gold << ";";
        if (seen(texts, title) == nullptr) faults << " the title does not read \"" << title << "\";";

        // The copies each small card of the deck surface shows, added up by the name it shows.
        std::map<std::string, int> on_surface;
        for (const SmallCard& c : small_cards()) {
            const RECT r = rect_of(c.window);
            std::string name;
            int copies = 1;
            for (const TextSeen& t : texts) {
                if (!same(t.window_rect, r)) continue;
                if (digits(t.text)) copies = std::stoi(t.text);
                else if (name.empty()) name = t.text;
            }
            if (name.empty()) faults << " a small card of " << name_of(c.card_id) << " shows no name;";
            else on_surface[name] += copies;
        }
        std::map<std::string, int> expected;
        for (const auto& [card, copies] : m.in_deck) expected[name_of(card)] += copies;
        for (const auto& [name, copies] : expected)
            if (on_surface[name] != copies) faults << " the deck shows " << on_surface[name] << " of " << name << " for " << copies << ";";
        for (const auto& [name, copies] : on_surface)
            if (expected.count(name) == 0) faults << " the deck shows " << copies << " of " << name << ", which it does not hold;";

        // The card each whole cell of the strip shows, and its count of copies outside the deck.
        const RECT strip = rect_of(global_horzlist_hwnd);
        const int pitch = GetWindowWord(global_horzlist_hwnd, HORZLIST_WIDTHPLUSSPACE_INDEX);
        const int left = GetWindowWord(global_horzlist_hwnd, HORZLIST_LEFTPIC_INDEX);
        for (int item : whole_cells()) {
            const int card = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
            std::string name;
            int count = 1;
            for (const TextSeen& t : texts) {
                if (!same(t.window_rect, strip) || pitch <= 0 || (t.ink.left - strip.left) / pitch + left != item) continue;
                if (digits(t.text)) count = std::stoi(t.text);
                else if (name.empty()) name = t.text;
            }
            const int free = m.free.count(card) ? m.free.at(card) : 0;
            if (name != name_of(card)) faults << " strip cell " << item << " shows \"" << name << "\" for " << name_of(card) << ";";
            if (count != std::max(free, 1)) faults << " the strip shows " << count << " copies of " << name_of(card) << " for " << free << ";";
        }

        const std::string found = faults.str();
        if (!found.empty()) fail(what, found);
    }

    // The totals of the statistics: each kind's copies, the mana sources' and the whole deck's, as the dialog drew
    // them and as the player sees them.
    void check_statistics(HWND dialog)
    {
        const Model m = model_now();
        int rows[9] = {};
        for (const auto& [card, copies] : m.in_deck) {
            const RawCardRecord& r = global_raw_cards_storage[card];
            const int row = stats_row(r);
            if (row < 0) continue;
            rows[row] += copies;
            rows[8] += copies;
            if (r.word_a == 10) rows[0] += copies;
        }
        const std::vector<TextSeen> texts = texts_seen();
        const DeckStatsLayout& layout = deck_stats_drawn_layout();
        const RECT box = rect_of(dialog);
        std::ostringstream faults;
        for (int row = 0; row <= 8; ++row) {
            char expected[32];
            if (rows[row] == 0) std::snprintf(expected, sizeof expected, "  -");
            else {
                // The totals' column is a share of the whole deck.
                const int d = rows[8];
                std::snprintf(expected, sizeof expected, "(%d) %d%%", rows[row], d > 0 ? (rows[row] * 100 + d / 2) / d : 0);
            }
            const DeckStatsText* cell = nullptr;
            for (int i = 0; i < layout.count; ++i)
                if (layout.texts[i].row == row && layout.texts[i].column == 6) cell = &layout.texts[i];
            if (cell == nullptr || std::string(cell->text) != expected) {
                faults << " row " << row << " totals \"" << (cell != nullptr ? cell->text : "(nothing)") << "\" for \"" << expected << "\";";
                continue;
            }
            bool shown = rows[row] == 0;
            for (const TextSeen& t : texts) shown = shown || (t.text == expected && inside(box, t.ink));
            if (!shown) faults << " row " << row << "'s total \"" << expected << "\" is not seen;";
        }
        const std::string found = faults.str();
        if (!found.empty()) fail("the statistics", found);
    }

    std::mt19937 random_;
    unsigned seed_ = 0;
    int actions_left_ = 0;
    int done_ = 0;
    int initial_rows_ = 0;
    bool stopped_ = false;
    std::string last_;
    POINT last_press_[2] = {{-100, -100}, {-100, -100}};
};

TEST_F(DeckRandomRun, EveryCountAndTheBigCardShowWhatTheDeckBuilderHolds)
{
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fill_pool();
        play(seed, 60);
    }
}

}  // namespace
