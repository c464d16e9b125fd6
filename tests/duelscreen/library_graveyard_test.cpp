// The library, graveyard and ante views: the pile's depth and the shuffle's card backs, the library's count
// and cue texts, the graveyard's lists (rows of cards, the top card first, closed by a click outside or the
// next refresh), its menu, the Advanced layout's right clicks, and the ante view's card rows, hover and
// closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "art/drawing.h"
#include "data/carddata.h"
#include "data/global_other.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_ante_view.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_graveyard_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_library_window.h"
#include "duelscreen/duel_ui_support.h"
#include "support/board_sight.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_pump.h"
#include "zone_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

using duelkit::at;

std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

std::vector<HWND> descendants_of_class(HWND root, const char* name)
{
    struct Search {
        const char* name;
        std::vector<HWND> found;
    } search{name, {}};
    EnumChildWindows(
        root,
        [](HWND window, LPARAM value) -> BOOL {
            auto* s = reinterpret_cast<Search*>(value);
            if (class_of(window) == s->name) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class ZoneListTest : public zonekit::BoardTest {
protected:
    void SetUp() override
    {
        zonekit::BoardTest::SetUp();
        zonekit::recorded_messages().clear();
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Grimble-of-the-Marsh");
    }
    // A visible stand-in full-card view that records what it is asked to show.
    void record_the_full_card_view() { g_duel_windows.full_card = zonekit::make_recording_window(main); }
    static void set_graveyard(int player, int count, int first_id)
    {
        for (int i = 0; i < count; ++i) g_duel_displayed.graveyard[player][i] = first_id + i;
        g_duel_displayed.graveyard_count[player] = count;
    }
};

TEST_F(ZoneListTest, PileDepthAndShuffleCounts)
{
    struct Depth {
        int n, w, h, f, g;
    };
    const Depth depths[] = {{0, 64, 96, 0, 0}, {1, 64, 96, 0, 0}, {30, 64, 96, 10, 15}, {75, 64, 96, 25, 37},
                            {200, 64, 96, 25, 37}, {40, 128, 96, 27, 20}};
    for (const Depth& d : depths) {
        int f = -1, g = -1;
        library_pile_depth(d.n, d.w, d.h, &f, &g);
        EXPECT_EQ(f, d.f) << d.n;
        EXPECT_EQ(g, d.g) << d.n;
    }
    const int shuffles[][2] = {{0, 0}, {3, 3}, {5, 5}, {6, 5}, {10, 5}, {17, 5}, {18, 6}, {60, 20}, {150, 33}};
    for (const auto& s : shuffles) EXPECT_EQ(library_shuffle_card_count(s[0]), s[1]) << s[0];
}

int g_most_cards = 0;
std::vector<int> g_card_lefts;
int32_t count_shuffle_cards(int32_t)
{
    const std::vector<HWND> cards = descendants_of_class(g_duel_windows.main, "ShuffleCard");
    g_most_cards = std::max(g_most_cards, static_cast<int>(cards.size()));
    for (HWND card : cards) {
        RECT r{};
        ValdrenneGetWindowRect(card, &r);
        if (std::find(g_card_lefts.begin(), g_card_lefts.end(), r.left) == g_card_lefts.end()) g_card_lefts.push_back(r.left);
    }
    return 1;
}

TEST_F(ZoneListTest, AShuffleShowsItsCardsSteppingRightAndTakesThemAway)
{
    valdrenne_win32_set_pump_proc(count_shuffle_cards);
    for (int n : {60, 10, 3}) {
        g_most_cards = 0;
        g_card_lefts.clear();
        g_duel_displayed.library_count[1] = n;
        notify_library_shuffled(1);
        EXPECT_EQ(g_most_cards, library_shuffle_card_count(n)) << n;
        EXPECT_TRUE(descendants_of_class(main, "ShuffleCard").empty()) << "every card back goes again";
        std::sort(g_card_lefts.begin(), g_card_lefts.end());
        int f = 0, g = 0;
        library_pile_depth(n, 64, 96, &f, &g);
        RECT library{};
        ValdrenneGetWindowRect(g_duel_windows.library[1], &library);
        EXPECT_EQ(g_card_lefts.front(), library.left);
        if (g_card_lefts.size() > 1) {
            EXPECT_EQ(g_card_lefts[1] - g_card_lefts[0], (64 - f) * 15 / 100);
        }
    }
    valdrenne_win32_set_pump_proc(nullptr);
}

TEST_F(ZoneListTest, TheLibraryWritesItsCountAndNamesItsOwner)
{
    HWND library = g_duel_windows.library[0];
    g_duel_displayed.library_count[0] = 0;
    InvalidateRect(library, nullptr, TRUE);
    UpdateWindow(library);
    auto white = [](COLORREF c) { return zonekit::near(c, 255, 255, 255, 40); };
    EXPECT_GT(zonekit::count_pixels(library, RECT{4, 0, 30, 20}, white), 5) << "0 is written too";
    EXPECT_EQ(zonekit::count_pixels(library, RECT{0, 30, 64, 96}, white), 0);
    EXPECT_EQ(GetWindowLongA(library, 0), 0);
    g_duel_displayed.library_count[0] = 33;
    SendMessageA(library, DUEL_MSG_UPDATE, 0, 0);
    UpdateWindow(library);
    EXPECT_EQ(GetWindowLongA(library, 0), 33) << "a new count repaints";

    std::snprintf(g_ui_cue_other[2], sizeof g_ui_cue_other[2], "%s", "Cards left in the library of %s.");
    std::snprintf(g_ui_cue_other[3], sizeof g_ui_cue_other[3], "%s", "Cards left in your library.");
    char text[112] = "";
    EXPECT_EQ(SendMessageA(library, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), 0), 1);
    EXPECT_STREQ(text, "Cards left in your library.");
    EXPECT_EQ(SendMessageA(g_duel_windows.library[1], DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), 0), 1);
    EXPECT_STREQ(text, "Cards left in the library of Grimble.");
    g_duel_displayed.library_count[1] = 12;
    int32_t cards[500];
    g_duel_displayed.library[1][0] = 77;
    EXPECT_EQ(copy_cached_library_cards_and_get_count(cards, 1), 12);
    EXPECT_EQ(cards[0], 77);
    EXPECT_EQ(copy_cached_library_cards_and_get_count(cards, 2), 0);
    EXPECT_EQ(copy_cached_library_cards_and_get_count(nullptr, 0), 0);
}

TEST_F(ZoneListTest, AGraveyardListLaysOutItsCardsTopFirstInRows)
{
    // Cards side by side as far as the screen's width from the list's left edge holds them, in as many rows as its
    // height holds, and closer together (overlapping) once those are full.
    struct Case {
        int x, count, card_width, card_height;
        int per_row, rows, step;
    };
    const Case cases[] = {
        {64, 3, 200, 300, 4, 1, 205},    // one row, side by side
        {64, 8, 200, 300, 4, 2, 205},    // two full rows
        {64, 12, 200, 300, 6, 2, 150},   // more than fit side by side: closer
        {64, 40, 200, 300, 20, 2, 39},   // many more: closer still
        {900, 3, 200, 300, 2, 2, 20},    // no room right of the list: a tenth of a card
        {10, 5, 0, 0, 168, 1, 6},        // a card of no size divides by nothing
    };
    for (const Case& c : cases) {
        const ExpandedGraveyardLayout l = expanded_graveyard_layout(1024, 768, c.x, c.count, c.card_width, c.card_height);
        EXPECT_EQ(l.per_row, c.per_row) << c.count << " cards at " << c.x;
        EXPECT_EQ(l.rows, c.rows) << c.count << " cards at " << c.x;
        EXPECT_EQ(l.step, c.step) << c.count << " cards at " << c.x;
    }

    HWND graveyard = g_duel_windows.graveyard[0];
    // The list begins where the board does, right of the full card view, the life totals and the phase bar.
    RECT bar{};
    ValdrenneGetWindowRect(g_duel_windows.phase_display, &bar);
    const int w = kReadableFullCardWidth, h = kReadableFullCardHeight;
    const ExpandedGraveyardLayout layout = expanded_graveyard_layout(1024, 768, bar.right, 12, w, h);
    ASSERT_EQ(layout.per_row, 6);
    ASSERT_EQ(layout.rows, 2);
    const int step = layout.step;
    set_graveyard(0, 12, 100);
    SendMessageA(graveyard, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    const std::vector<HWND> lists = descendants_of_class(main, "ExpandedGraveyard");
    ASSERT_EQ(lists.size(), 1u);
    HWND list = lists[0];
    EXPECT_EQ(GetCapture(), list) << "the list takes the mouse";
    RECT r{}, screen{};
    ValdrenneGetWindowRect(list, &r);
    ValdrenneGetWindowRect(main, &screen);
    EXPECT_EQ(r.left, bar.right);
    EXPECT_EQ(r.right - r.left, w + 5 * step + 10) << "six cards a row";
    EXPECT_LE(r.right, screen.right) << "on the screen";
    EXPECT_EQ(r.bottom - r.top, h + (h + 5) + 10) << "two rows";
    EXPECT_EQ(r.bottom, screen.bottom) << "moved up to end on the screen";
    const std::vector<HWND> cards = descendants_of_class(list, "GraveyardCards");
    ASSERT_EQ(cards.size(), 12u);
    for (HWND card : cards) {
        RECT c{};
        ValdrenneGetWindowRect(card, &c);
        EXPECT_EQ(c.right - c.left, w) << "each card as large as a player reads it whole";
        EXPECT_EQ(c.bottom - c.top, h);
        MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&c), 2);
        const int column = (c.left - 5) / step, row = (c.top - 5) / (h + 5);
        EXPECT_EQ(c.left, 5 + column * step);
        EXPECT_EQ(c.top, 5 + row * (h + 5));
        EXPECT_EQ(GetWindowLongA(card, 0), 111 - (row * 6 + column)) << "the top card first, at the upper left";
    }

    // A click outside its cards closes it (and the other graveyard's).
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at(-30, -30));
    EXPECT_TRUE(descendants_of_class(main, "ExpandedGraveyard").empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // The next refresh closes it too.
    SendMessageA(graveyard, WM_COMMAND, 100, 0);
    EXPECT_EQ(descendants_of_class(main, "ExpandedGraveyard").size(), 1u);
    SendMessageA(graveyard, DUEL_MSG_UPDATE, 0, 0);
    EXPECT_TRUE(descendants_of_class(main, "ExpandedGraveyard").empty());
    // An empty list opens nothing.
    EXPECT_EQ(create_expanded_graveyard_window(graveyard, 0), nullptr);
    g_duel_displayed.exile_count[0] = 2;
    HWND removed = create_expanded_graveyard_window(graveyard, 0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(descendants_of_class(removed, "GraveyardCards").size(), 2u);
    ValdrenneDestroyWindow(removed);
}

// A list lies over the board and leaves what the player reads beside it in view: the full card view, where the card
// of the list the pointer is on is shown whole, and both life totals; in either layout, for either graveyard, and
// for one card, a row and more than the rows hold.
TEST_F(ZoneListTest, AGraveyardListLeavesTheFullCardViewAndTheLifeTotalsInView)
{
    ValdrenneShowWindow(main, SW_SHOW);
    for (int layout : {1, 2}) {
        layout_duel_child_windows(main, layout);
        for (int player = 0; player < 2; ++player)
            for (int count : {1, 3, 12}) {
                SCOPED_TRACE("layout " + std::to_string(layout) + ", graveyard " + std::to_string(player) + ", " +
                             std::to_string(count) + " cards");
                set_graveyard(player, count, 100);
                HWND graveyard = g_duel_windows.graveyard[player];
                SendMessageA(graveyard, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
                const std::vector<HWND> lists = descendants_of_class(main, "ExpandedGraveyard");
                ASSERT_EQ(lists.size(), 1u);
                // The Advanced layout shows the full card view when a card is asked for: where it then stands must
                // be clear as well.
                if (layout == 2) ValdrenneShowWindow(g_duel_windows.full_card, SW_SHOW);
                EXPECT_EQ(boardsight::covered_panels(), "");
                RECT r{}, screen{};
                ValdrenneGetWindowRect(lists[0], &r);
                ValdrenneGetWindowRect(main, &screen);
                EXPECT_TRUE(r.left >= screen.left && r.right <= screen.right && r.top >= screen.top &&
                            r.bottom <= screen.bottom)
                    << "the list lies on the screen";
                EXPECT_EQ(descendants_of_class(lists[0], "GraveyardCards").size(), static_cast<size_t>(count));
                if (layout == 2) ValdrenneShowWindow(g_duel_windows.full_card, SW_HIDE);
                SendMessageA(graveyard, GRAVEYARD_MSG_LIST, 0, 0);
                set_graveyard(player, 0, 0);
            }
    }
}

// The list holds the keyboard while it is open: Escape closes it and gives the keyboard back; no key given to it
// runs a command of the duel's keys under it (F12 switches the developer commands).
TEST_F(ZoneListTest, EscapeClosesAGraveyardListAndNoKeyReachesTheDuelUnderIt)
{
    g_duel_accelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(111));
    ValdrenneSetFocus(main);
    const auto press = [](WPARAM key) {
        // As the duel's pump gives a key: to the window with the keyboard, down and up, taken by the duel's loop.
        HWND focus = ValdrenneGetFocus();
        PostMessageA(focus, WM_KEYDOWN, key, 0);
        PostMessageA(focus, WM_KEYUP, key, 0);
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) dispatch_duel_engine_message(&msg);
    };
    for (int player = 0; player < 2; ++player) {
        SCOPED_TRACE("graveyard " + std::to_string(player));
        set_graveyard(player, 3, 100);
        SendMessageA(g_duel_windows.graveyard[player], WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
        ASSERT_EQ(descendants_of_class(main, "ExpandedGraveyard").size(), 1u);
        const int cheats = g_duel_cheats_state;
        press(VK_F12);
        EXPECT_EQ(g_duel_cheats_state, cheats) << "a key given to the list ran a duel command";
        EXPECT_EQ(descendants_of_class(main, "ExpandedGraveyard").size(), 1u) << "only Escape closes it";
        press(VK_ESCAPE);
        EXPECT_TRUE(descendants_of_class(main, "ExpandedGraveyard").empty()) << "Escape closes the list";
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(ValdrenneGetFocus(), main) << "the keyboard goes back where it was";
        set_graveyard(player, 0, 0);
    }
    // With no list open, F12 is the duel's again.
    const int cheats = g_duel_cheats_state;
    press(VK_F12);
    EXPECT_NE(g_duel_cheats_state, cheats);
    g_duel_cheats_state = cheats;
    g_duel_accelerators = nullptr;
}

TEST_F(ZoneListTest, TheGraveyardsMenuGreysEmptyListsAndItsCueShowsTheTopCard)
{
    HWND graveyard = g_duel_windows.graveyard[1];
    auto menu = [&]() {
        SendMessageA(graveyard, WM_RBUTTONDOWN, MK_RBUTTON, at(5, 5));
        HMENU popup = valdrenne_win32_active_popup(nullptr, nullptr, nullptr);
        std::vector<std::string> items;
        for (int i = 0; popup != nullptr && i < valdrenne_win32_menu_item_count(popup); ++i) {
            UINT flags = 0;
            UINT_PTR id = 0;
            valdrenne_win32_menu_item(popup, i, &flags, &id, nullptr);
            items.push_back((flags & MF_SEPARATOR) ? "-" : std::to_string(id) + ((flags & MF_GRAYED) ? "g" : ""));
        }
        valdrenne_win32_dismiss_popup();
        return items;
    };
    EXPECT_EQ(menu(), (std::vector<std::string>{"100g", "101g", "102", "-", "103"}));
    set_graveyard(1, 3, 40);
    EXPECT_EQ(menu(), (std::vector<std::string>{"100", "101g", "102", "-", "103"}));

    record_the_full_card_view();
    std::snprintf(g_ui_cue_other[4], sizeof g_ui_cue_other[4], "%s", "The graveyard of %s.");
    std::snprintf(g_ui_cue_other[5], sizeof g_ui_cue_other[5], "%s", "Your graveyard.");
    char text[112] = "";
    EXPECT_EQ(SendMessageA(graveyard, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), 0), 1);
    EXPECT_STREQ(text, "The graveyard of Grimble.");
    EXPECT_EQ(zonekit::shown_cards(), std::vector<int>{42}) << "the top card is the last of the list";
    EXPECT_EQ(SendMessageA(g_duel_windows.graveyard[0], DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), 0), 1);
    EXPECT_STREQ(text, "Your graveyard.");
    EXPECT_EQ(zonekit::shown_cards(), (std::vector<int>{42, -1})) << "an empty graveyard shows no card";
    // In the Advanced layout a hidden view stays hidden; a right double click shows the top card in it.
    g_duel_interface_options.layout = 2;
    ValdrenneShowWindow(g_duel_windows.full_card, SW_HIDE);
    SendMessageA(graveyard, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), 0);
    EXPECT_EQ(zonekit::shown_cards().size(), 2u);
    SendMessageA(graveyard, WM_RBUTTONDBLCLK, 0, at(5, 5));
    EXPECT_EQ(zonekit::shown_cards(), (std::vector<int>{42, -1, 42}));
    // ... and its right click waits to see that no double click follows before it opens the menu.
    PostMessageA(graveyard, WM_RBUTTONDBLCLK, 0, at(5, 5));
    SendMessageA(graveyard, WM_RBUTTONDOWN, MK_RBUTTON, at(5, 5));
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    MSG drop{};
    while (PeekMessageA(&drop, nullptr, 0, 0, PM_REMOVE)) {
    }
    SendMessageA(graveyard, WM_RBUTTONDOWN, MK_RBUTTON, at(5, 5));
    EXPECT_NE(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    valdrenne_win32_dismiss_popup();
}

class AnteViewTest : public ZoneListTest {
protected:
    HWND dialog = nullptr;
    void SetUp() override
    {
        ZoneListTest::SetUp();
        duel_register_dialog_resources();
        for (int p = 0; p < 2; ++p) g_duel_displayed.ante_count[p] = 0;
    }
    void TearDown() override
    {
        if (dialog != nullptr) ValdrenneDestroyWindow(dialog);
        ZoneListTest::TearDown();
    }
    void antes(int player, int count)
    {
        g_duel_displayed.ante_count[player] = count;
        for (int k = 0; k < count; ++k) g_duel_displayed.ante[player][k] = k;  // rows of the card table
    }
};

TEST_F(AnteViewTest, CardsStandSideBySideAsLargeAsTheyReadThenOverlapMoreForManyCards)
{
    dialog = create_duel_dialog(nullptr, 235, main);
    ASSERT_NE(dialog, nullptr);
    dlgproc_ViewAntes(dialog, WM_INITDIALOG, 0, 0);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    RECT first{};
    ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, 1203), &first);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&first), 2);
    const int w = first.right - first.left;
    EXPECT_EQ(w, kReadableFullCardWidth) << "a card as large as shows its name, cost and figures";
    EXPECT_EQ(first.bottom - first.top, kReadableFullCardHeight);
    antes(1, 2);
    antes(0, 16);
    RECT o0{}, o1{};
    get_view_antes_card_rect(&o0, dialog, 1, 0);
    get_view_antes_card_rect(&o1, dialog, 1, 1);
    EXPECT_GE(o1.left, o0.right) << "two cards stand side by side";
    EXPECT_LE(o1.right, client.right);
    RECT r{};
    get_view_antes_card_rect(&r, dialog, 1, 2);
    EXPECT_EQ(r.right, 0) << "past the row's count";
    // Sixteen cards: the step shrinks until a tenth of the card's width.
    RECT h0{}, h1{}, h15{};
    get_view_antes_card_rect(&h0, dialog, 0, 0);
    get_view_antes_card_rect(&h1, dialog, 0, 1);
    get_view_antes_card_rect(&h15, dialog, 0, 15);
    const int step = h1.left - h0.left;
    EXPECT_EQ(step, w / 10);
    EXPECT_GT(w + 15 * (step + 1), client.right - first.left) << "a step more would not fit";
    EXPECT_EQ(h15.left, h0.left + 15 * step);
    EXPECT_GE(h0.top, o0.bottom) << "the human's row is below the opponent's";
    EXPECT_LE(h0.bottom, client.bottom) << "and inside the dialog";
    // The card under a point: the later card lies on top; the human's row before the opponent's.
    const POINT overlap{h1.left + 1, (h1.top + h1.bottom) / 2};
    EXPECT_EQ(view_antes_card_at(dialog, overlap), CardIDFromType(1));
    EXPECT_EQ(view_antes_card_at(dialog, POINT{first.left + 1, first.top + 1}), CardIDFromType(0));
    EXPECT_EQ(view_antes_card_at(dialog, POINT{1, 1}), -1);
}

HWND g_open_dialog = nullptr;
int32_t close_with(UINT message)
{
    static int frames = 0;
    if (++frames > 500) return 0;
    HWND found = nullptr;
    EnumChildWindows(
        nullptr,
        [](HWND window, LPARAM out) -> BOOL {
            if (class_of(window) == "#32770" && IsWindowVisible(window)) *reinterpret_cast<HWND*>(out) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    if (found != nullptr && g_open_dialog == nullptr) {
        g_open_dialog = found;
        PostMessageA(found, message, message == WM_KEYDOWN ? 'A' : 0, at(20, 20));
    }
    return 1;
}

int32_t close_by_key(int32_t) { return close_with(WM_KEYDOWN); }
int32_t close_by_click(int32_t) { return close_with(WM_LBUTTONDOWN); }

TEST_F(AnteViewTest, TheViewLabelsItsRowsAndClosesOnAKeyOrAClick)
{
    antes(1, 3);
    for (PumpProc closer : {close_by_key, close_by_click}) {
        g_open_dialog = nullptr;
        valdrenne_win32_set_pump_proc(closer);
        EXPECT_EQ(DialogBoxParamA(nullptr, 235, main, dlgproc_ViewAntes, 0), 0);
        valdrenne_win32_set_pump_proc(nullptr);
        ASSERT_NE(g_open_dialog, nullptr);
    }
    // Opened without its modal loop: the labels, their plates and the dialog's place.
    dialog = create_duel_dialog(nullptr, 235, main);
    dlgproc_ViewAntes(dialog, WM_INITDIALOG, 0, 0);
    char text[200] = "";
    GetDlgItemTextA(dialog, 1201, text, sizeof(text));
    std::string expected = view_antes_label(0);
    const size_t hole = expected.find("%s");
    if (hole != std::string::npos) expected.replace(hole, 2, "Grimble");
    EXPECT_EQ(std::string(text), expected);
    RECT a{}, b{}, placed{};
    ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, 1201), &a);
    ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, 1202), &b);
    EXPECT_EQ(a.right - a.left, b.right - b.left) << "both plates take the opponent's label's size";
    EXPECT_EQ(a.bottom - a.top, b.bottom - b.top);
    EXPECT_FALSE(IsWindowVisible(ValdrenneGetDlgItem(dialog, 1201)));
    ValdrenneGetWindowRect(dialog, &placed);
    RECT view{};
    ValdrenneGetWindowRect(g_duel_windows.full_card, &view);
    EXPECT_GE(placed.left, view.right) << "beside the full card view, not over its right edge";
    EXPECT_LE(placed.right, 1024);
    EXPECT_GE(placed.top, 0);
    EXPECT_LE(placed.bottom, 768) << "the dialog lies on the screen";
    // Hovering shows the ante card in the full-card view (the Standard layout; a right click in the Advanced).
    record_the_full_card_view();
    RECT card{};
    get_view_antes_card_rect(&card, dialog, 1, 2);
    dlgproc_ViewAntes(dialog, WM_MOUSEMOVE, 0, at(card.left + 2, card.top + 2));
    EXPECT_EQ(zonekit::shown_cards(), std::vector<int>{CardIDFromType(2)});
}

}  // namespace
