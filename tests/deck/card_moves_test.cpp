// Card moves and the library lists, with small windows that answer the messages of the deck builder's own: a
// strip that keeps card ids as list-box items, a deck surface that adds each dropped copy to the edited deck
// (or refuses it), small cards that keep their card id and count, a title strip and a full card.
#include "deck_fixture.h"

#include <algorithm>
#include <map>

#include "deck/card_moves.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "deck/library_lists.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

using namespace decktest;

namespace {

// Items are kept for each window handle, and asking for an unknown handle creates an empty list.
// SetUp clears the map, as a window in a later test could otherwise get the old items of an equal
// handle.
std::map<HWND, std::vector<int>>& strip_items()
{
    static std::map<HWND, std::vector<int>> items;
    return items;
}
// One selection serves every strip window, which is enough for the single strip the fixture makes;
// -1 means that nothing is selected.
int g_strip_selection = -1;
int g_surface_accepts = 1;
// The card id last sent to the full card window with DECK_MSG_CARD, or -1 when none was sent since
// SetUp.
int g_full_card = -1;

// Answers the list-box messages from a plain vector. For the add and insert messages lparam is the
// card id itself and not a pointer to text, and LB_GETITEMDATA gives that id back. Deleting an
// item leaves the selection index alone; only a reset clears it.
LRESULT strip_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    std::vector<int>& items = strip_items()[window];
    const int index = static_cast<int>(wparam);
    switch (message) {
    case LB_ADDSTRING:
        items.push_back(static_cast<int>(lparam));
        return static_cast<LRESULT>(items.size() - 1);
    case LB_INSERTSTRING:
        // An index of -1 or one past the last item appends, and the answer is the place the item
        // really got. With two items, index 1 inserts before the second, while index 2 or 9
        // appends and answers 2.
        if (index < 0 || index >= static_cast<int>(items.size())) {
            items.push_back(static_cast<int>(lparam));
            return static_cast<LRESULT>(items.size() - 1);
        }
        items.insert(items.begin() + index, static_cast<int>(lparam));
        return index;
    case LB_DELETESTRING:
        if (index < 0 || index >= static_cast<int>(items.size())) return -1;
        items.erase(items.begin() + index);
        return static_cast<LRESULT>(items.size());
    case LB_RESETCONTENT:
        items.clear();
        g_strip_selection = -1;
        return 0;
    case LB_SETCURSEL:
        // An index outside the list answers -1 and keeps the earlier selection.
        if (index < 0 || index >= static_cast<int>(items.size())) return -1;
        g_strip_selection = index;
        return index;
    case LB_GETCURSEL:
        return g_strip_selection;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(items.size());
    case LB_GETITEMDATA:
        return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : -1;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Each drop message stands for one copy, with the card id in wparam, so a stack needs one message
// per copy. The answer tells the sender whether the copy was taken: 0 when the test refuses it,
// otherwise what insert_cards_into_deck returned.
LRESULT surface_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == DECK_MSG_DROP) {
        if (!g_surface_accepts) return 0;
        return insert_cards_into_deck(static_cast<int>(wparam), 1, &global_edited_deck);
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT small_card_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        // The card id travels as the creation parameter, cast to a pointer and back, and is never
        // dereferenced. It has to be stored during WM_CREATE, so that the window already knows its
        // card when the create call returns.
        SetWindowLongA(window, SMALLCARD_CARD_INDEX, static_cast<LONG>(reinterpret_cast<intptr_t>(create->lpCreateParams)));
        // A new small card stands for one copy until a DECK_MSG_COUNT says otherwise, so a test
        // that wants a stack must send the count after creating the window.
        SetWindowWord(window, SMALLCARD_COUNT_INDEX, 1);
        return 0;
    }
    if (message == DECK_MSG_COUNT) {
        SetWindowWord(window, SMALLCARD_COUNT_INDEX, static_cast<WORD>(wparam));
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT full_card_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == DECK_MSG_CARD) g_full_card = static_cast<int>(wparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

// The extra bytes hold the values set with SetWindowWord and SetWindowLongA; the small card's 6
// bytes have room for a LONG card id and a WORD count. ASSERT_NE leaves only this function, so
// SetUp goes on after a failed registration with the failure recorded.
void register_test_class(const char* name, WNDPROC procedure, int extra)
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.cbWndExtra = extra;
    window_class.lpszClassName = name;
    ASSERT_NE(RegisterClassA(&window_class), 0) << name;
}

int32_t g_gold = 100;
int g_price = 7;
// Ignores the card id, so every card has the same price and a test can change it through g_price,
// even to 0. The deck code gets the function through deckdll_host.SellPrice.
int sell_price(int)
{
    return g_price;
}

// Builds a small deck builder: a main window with title strip, full card, sorted list box, card
// strip, deck surface and statistics button, all stored in the globals the deck code reads. Tests
// put rows into the pool, fill the lists, then press or drag and compare pool, deck and lists.
class CardMoves : public DeckTest {
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        valdrenne_win32_reset();
        strip_items().clear();
        g_strip_selection = -1;
        g_surface_accepts = 1;
        g_full_card = -1;
        g_gold = 100;
        g_price = 7;
        register_test_class("DeckTestPlain", DefWindowProcA, 0);
        register_test_class("DeckTestStrip", strip_proc, 14);
        register_test_class("DeckTestSurface", surface_proc, 0);
        register_test_class(DECK_SMALLCARD_CLASS, small_card_proc, 6);
        register_test_class("DeckTestFullCard", full_card_proc, 0);
        // A borderless popup at 0,0 makes the positions of its children equal to screen positions.
        // Drop points can be read from the layout: 40,30 lies on the title strip, 600,200 on the
        // deck surface, 500,600 on the card strip, and 150,500 on the bare main window.
        HWND main = ValdrenneCreateWindowExA(0, "DeckTestPlain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700,
                                             nullptr, nullptr, nullptr, nullptr);
        deckdll_global_main_hwnd = main;
        global_titlestrip_hwnd = child("DeckTestPlain", 1, 0, 0, 300, 60);
        global_fullcard_hwnd = child("DeckTestFullCard", 2, 0, 70, 300, 400);
        global_listbox_hwnd = child("LISTBOX", 4, 0, 0, 10, 10, LBS_SORT | LBS_HASSTRINGS);
        global_horzlist_hwnd = child("DeckTestStrip", 5, 0, 560, 1000, 130);
        global_decksurface_hwnd = child("DeckTestSurface", 7, 320, 0, 680, 540);
        stats_button_ = child("BUTTON", DECK_STATS_BUTTON_ID, 320, 545, 200, 10);
        // Cells are 100 wide and the first one shows item 0, so item n starts at x = n * 100.
        // press_on relies on both values.
        SetWindowWord(global_horzlist_hwnd, HORZLIST_WIDTHPLUSSPACE_INDEX, 100);
        SetWindowWord(global_horzlist_hwnd, HORZLIST_LEFTPIC_INDEX, 0);
        SetWindowWord(global_horzlist_hwnd, HORZLIST_PICSINLINE_INDEX, 9);
        global_smallcard_width = global_smallcard_height = 90;
        global_db_flags_1 = DECK_RUN_HOST;
        // Selling is off by default; a test that sells adds DECK_MODE_SELL itself.
        global_db_flags_2 = DECK_MODE_EDIT;
        deckdll_host.SellPrice = sell_price;
        deckdll_host.Gold = &g_gold;
    }
    void TearDown() override
    {
        // The pump script is removed before the windows go, and the handles are set to null after
        // the reset so that no global keeps a handle to a destroyed window.
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_win32_reset();
        deckdll_global_main_hwnd = global_titlestrip_hwnd = global_fullcard_hwnd = global_listbox_hwnd = nullptr;
        global_horzlist_hwnd = global_decksurface_hwnd = nullptr;
    }
    // For a child window the menu argument carries the control id, hence the cast. The main window
    // must already be in deckdll_global_main_hwnd, because it is used as the parent.
    HWND child(const char* cls, int id, int x, int y, int w, int h, DWORD style = 0)
    {
        HWND window = ValdrenneCreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                               deckdll_global_main_hwnd,
                                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(window, nullptr) << cls;
        return window;
    }
    static std::vector<int> strip() { return strip_items()[global_horzlist_hwnd]; }
    // The statistics button's caption, the count of the deck the player reads.
    std::string caption() const
    {
        char text[64] = "";
        GetWindowTextA(stats_button_, text, sizeof text);
        return text;
    }
    // A small card of the surface standing for copies of the card.
    static HWND small_card(int card_id, int copies)
    {
        HWND card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 90, 90,
                                             global_decksurface_hwnd, reinterpret_cast<HMENU>(1), nullptr,
                                             reinterpret_cast<LPVOID>(static_cast<intptr_t>(card_id)));
        EXPECT_NE(card, nullptr);
        SendMessageA(card, DECK_MSG_COUNT, static_cast<WPARAM>(copies), 0);
        return card;
    }
    HWND stats_button_ = nullptr;
    // Reads the ids through library_item_card, so the result can be compared directly with
    // strip(), whose items are the ids themselves.
    static std::vector<int> list_box()
    {
        std::vector<int> out;
        const int count = static_cast<int>(SendMessageA(global_listbox_hwnd, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) out.push_back(library_item_card(global_listbox_hwnd, i));
        return out;
    }
    // Selects the card in both lists and puts the press on its cell.
    static void press_on(int card_id)
    {
        const std::vector<int> items = strip();
        const auto at = std::find(items.begin(), items.end(), card_id);
        ASSERT_NE(at, items.end());
        const int index = static_cast<int>(at - items.begin());
        SendMessageA(global_horzlist_hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(global_listbox_hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        global_horzlist_mouse_pt = POINT{index * 100 + 50, 40};
        global_horzlist_mouse_pt_main = POINT{index * 100 + 50, 600};
    }
    // Two copies of the card in the library, the selling mode on, one carried from the strip onto the title strip;
    // answers what the press answered.
    static int drop_a_library_copy_on_the_title(int card_id)
    {
        global_db_flags_2 = DECK_MODE_EDIT | DECK_MODE_SELL;
        add_rows(card_id, 2, POOL_PLACE_LIBRARY, 0);
        filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
        press_on(card_id);
        valdrenne_win32_set_system_drag_endpoint(40, 30);  // over the title strip
        // The second argument is 1 for a drag and 0 for a double click, and the third is 1 when
        // Shift is held; the other tests call it in the same way.
        return handle_card_list_click_or_drag(global_horzlist_hwnd, 1, 0);
    }
};

TEST_F(CardMoves, TheListsHoldTheLibraryInNameOrderAndFollowItsChanges)
{
    // Rows are appended in this order, so row 0 is the Isle, rows 1 and 2 are the Fens and row 3
    // is the Meadow. The tests below address global_deck by these numbers. The two Fens give a
    // single item, and the Isle is added first to show that the lists sort by name.
    add_rows(kIsle, 1, POOL_PLACE_LIBRARY, 0);
    add_rows(kFen, 2, POOL_PLACE_LIBRARY, 0);
    add_rows(kMeadow, 1, POOL_PLACE_DECK, 1);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    EXPECT_EQ(list_box(), (std::vector<int>{kFen, kIsle}));
    EXPECT_EQ(strip(), list_box());

    // The Isle leaves the library; the Meadow comes back to it.
    SendMessageA(global_listbox_hwnd, LB_SETCURSEL, 1, 0);
    global_deck[0].place = POOL_PLACE_CHOSEN;
    prune_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
    EXPECT_EQ(list_box(), (std::vector<int>{kFen}));
    EXPECT_EQ(strip(), list_box());
    EXPECT_EQ(SendMessageA(global_listbox_hwnd, LB_GETCURSEL, 0, 0), 0) << "the selected item went: item 0";

    global_deck[3].place = POOL_PLACE_LIBRARY;
    // Pruning only took items away; a card that comes back needs the refill, which must also keep
    // the current selection.
    refill_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
    EXPECT_EQ(list_box(), (std::vector<int>{kFen, kMeadow}));
    EXPECT_EQ(strip(), list_box());
    EXPECT_EQ(SendMessageA(global_listbox_hwnd, LB_GETCURSEL, 0, 0), 0) << "the Fen stays selected";
}

TEST_F(CardMoves, SwitchingDecksRefillsTheLibrary)
{
    // Each bit of the last argument marks one deck: 0b001 is the first, 0b010 the second. The Fens
    // belong to deck 0 and the Isle to deck 1, so changing decks swaps which card is in the
    // library. Deck 2 holds neither, and both are then offered.
    add_rows(kFen, 2, POOL_PLACE_DECK, 0b001);
    add_rows(kIsle, 1, POOL_PLACE_LIBRARY, 0b010);
    insert_cards_into_deck(kFen, 2, &global_edited_deck);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    EXPECT_EQ(strip(), (std::vector<int>{kIsle}));
    switch_edited_deck(1);
    EXPECT_EQ(strip(), (std::vector<int>{kFen}));
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kIsle, 1}}));
    switch_edited_deck(2);
    EXPECT_EQ(strip(), (std::vector<int>{kFen, kIsle}));
    EXPECT_EQ(global_edited_deck.total, 0);
}

TEST_F(CardMoves, AStandaloneLibraryListsEveryCardThatPassesTheFilters)
{
    // No pool rows are added here: the expected list comes from running check_filters over every
    // card slot. The bound of 500 keeps the comparison from passing with two empty lists.
    global_db_flags_1 = DECK_RUN_STANDALONE;
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    int passing = 0;
    for (int id = 0; id < global_available_slots; ++id) passing += check_filters(id) != 0;
    EXPECT_GT(passing, 500) << "the starting filters offer most of the catalogue";
    EXPECT_EQ(static_cast<int>(list_box().size()), passing);
    EXPECT_EQ(strip(), list_box());
}

TEST_F(CardMoves, ADoubleClickPutsOneCopyIntoTheDeck)
{
    add_rows(kFen, 2, POOL_PLACE_LIBRARY, 0b100);
    add_rows(kIsle, 1, POOL_PLACE_LIBRARY, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    press_on(kIsle);
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 0, 0), 1);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kIsle, 1}}));
    EXPECT_EQ(rows_at(kIsle, POOL_PLACE_DECK), 1);
    // Row 2 is the Isle, after the two Fens. It belonged to no deck, and the move sets bit 0 for
    // the deck being edited.
    EXPECT_EQ(global_deck[2].deck_bits, 1);
    EXPECT_EQ(strip(), (std::vector<int>{kFen})) << "its only copy left the library";
    EXPECT_EQ(g_full_card, kIsle);
    EXPECT_EQ(global_deck_was_edited, 1);

    press_on(kFen);
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 0, 0), 1);
    EXPECT_EQ(rows_at(kFen, POOL_PLACE_DECK), 1);
    // Row 0 had 0b100 for the third deck; adding bit 0 gives 0b101. Overwriting the bits instead
    // of adding to them would take the card out of the other deck.
    EXPECT_EQ(global_deck[0].deck_bits, 0b101) << "the other deck's bit stays";
    EXPECT_EQ(strip(), (std::vector<int>{kFen}));
    EXPECT_EQ(global_packs[2][0].count, 1);
}

TEST_F(CardMoves, APressOutsideTheCardOrOnAnUnmovableCardMovesNothing)
{
    add_rows(kFen, 1, POOL_PLACE_LIBRARY, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    press_on(kFen);
    // The Fen is item 0 and covers x from 0 to 100, so 150 lies in the next cell although the Fen
    // is still selected. The press must answer 0 and leave the deck as it was.
    global_horzlist_mouse_pt.x = 150;  // over the next cell
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 0, 0), 0);
    for (int id : {885, 890, 891, 900, 910}) EXPECT_EQ(deck_card_unmovable(id), 1) << id;
    EXPECT_EQ(deck_card_unmovable(kFen), 0);
    EXPECT_EQ(global_edited_deck.total, 0);
}

TEST_F(CardMoves, ACopyTheSurfaceRefusesGoesBackToTheLibrary)
{
    add_rows(kFen, 1, POOL_PLACE_LIBRARY, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    press_on(kFen);
    g_surface_accepts = 0;
    // The answer is still 1, as the press was handled even though the surface refused the copy.
    // The checks that follow show the move undone: the row is back in the library, its deck bit is
    // cleared and the strip offers the card again.
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 0, 0), 1);
    EXPECT_EQ(global_edited_deck.total, 0);
    EXPECT_EQ(rows_at(kFen, POOL_PLACE_LIBRARY), 1);
    EXPECT_EQ(global_deck[0].deck_bits, 0);
    EXPECT_EQ(strip(), (std::vector<int>{kFen}));
}

// ---- the number dialog, answered by a scripted pump ---------------------------------------------------------------------

const char* g_typed = "5";
std::string g_initial;
// Runs from the message pump while the number dialog waits, and answers 0 as long as no dialog is
// open. The offered number is saved before it is overwritten, otherwise g_initial would hold the
// typed one. OK is posted, not sent, so the dialog handles it after this call has returned.
int32_t answer_number_dialog(int32_t)
{
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog == nullptr) return 0;
    char text[16] = "";
    GetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, text, sizeof text);
    g_initial = text;
    SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, g_typed);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return 1;
}

// The script needs only the edit field and posts IDOK by itself, so the dialog gets no buttons.
// The field must carry DECK_NUMBER_EDIT_ID, the id the script reads and writes.
HWND number_dialog(HINSTANCE instance, int, HWND owner)
{
    HWND dialog = valdrenne_win32_create_dialog(instance, owner, "", 0, 0, 171, 101);
    ValdrenneCreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 63, 13, 45, 30, dialog,
                             reinterpret_cast<HMENU>(DECK_NUMBER_EDIT_ID), instance, nullptr);
    return dialog;
}

class NumberDialogMoves : public CardMoves {
protected:
    void SetUp() override
    {
        // The base set-up resets the window layer, so the dialog factory and the pump script are
        // installed after it.
        CardMoves::SetUp();
        valdrenne_win32_register_dialog_factory(DECK_DIALOG_NUMBER, number_dialog);
        valdrenne_win32_set_pump_proc(answer_number_dialog);
        g_initial.clear();
    }
};

TEST_F(NumberDialogMoves, ShiftOffersTheCopiesOutsideTheDeckAndMovesNoMore)
{
    add_rows(kFen, 1, POOL_PLACE_DECK, 0b001);
    add_rows(kFen, 2, POOL_PLACE_LIBRARY, 0b010);  // in another deck: still available
    add_rows(kFen, 1, POOL_PLACE_LIBRARY, 0);
    insert_cards_into_deck(kFen, 1, &global_edited_deck);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    press_on(kFen);
    // One of the four Fens is already in the deck, so three are left to offer, including the two
    // that belong to another deck. The typed 5 is limited to those 3, and the deck ends with 1 + 3
    // = 4 copies and an empty library strip.
    g_typed = "5";
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 0, 1), 1);
    EXPECT_EQ(g_initial, "3");
    EXPECT_EQ(rows_at(kFen, POOL_PLACE_DECK), 4);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 4}}));
    EXPECT_TRUE(strip().empty());
}

TEST_F(NumberDialogMoves, AStackOfFourDroppedOnTheLibraryWithTwoAskedLeavesTwo)
{
    add_rows(kFen, 4, POOL_PLACE_DECK, 1);
    insert_cards_into_deck(kFen, 4, &global_edited_deck);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    HWND card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 90, 90,
                                         global_decksurface_hwnd, reinterpret_cast<HMENU>(1), nullptr,
                                         reinterpret_cast<LPVOID>(static_cast<intptr_t>(kFen)));
    ASSERT_NE(card, nullptr);
    // The window starts with a count of 1, so the stack of four must be announced to match the
    // four rows and the deck entry. The dialog then offers 4.
    SendMessageA(card, DECK_MSG_COUNT, 4, 0);
    g_typed = "2";
    // The third argument is 2 when a number is to be asked for and 1 for a plain press; the fourth
    // is 0 for a double click and 1 for a drag.
    drag_card_from_surface(card, POINT{0, 0}, 2, 0);  // a double click sends the copies to the library
    EXPECT_EQ(g_initial, "4");
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 2}}));
    EXPECT_EQ(rows_at(kFen, POOL_PLACE_DECK), 2);
    EXPECT_EQ(rows_at(kFen, POOL_PLACE_LIBRARY), 2);
    EXPECT_EQ(strip(), (std::vector<int>{kFen}));
    // What remains is looked up on the surface and not through the old handle, as the check
    // concerns whichever small card is there after the move.
    HWND rest = GetTopWindow(global_decksurface_hwnd);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(GetWindowWord(rest, SMALLCARD_COUNT_INDEX), 2) << "a small card of two stays on the surface";
    EXPECT_EQ(GetWindowLongA(rest, SMALLCARD_CARD_INDEX), kFen);
}

// ---- drags and sales ------------------------------------------------------------------------------------------------------

TEST_F(CardMoves, SellingFromTheLibraryPaysOncePerDrop)
{
    EXPECT_EQ(drop_a_library_copy_on_the_title(kFen), 1);
    // One drop pays the price once: 100 + 7 = 107. Of the two rows one is gone, and the other
    // keeps the Fen in the strip.
    EXPECT_EQ(g_gold, 107);
    EXPECT_EQ(global_deck_num_entries, 1);
    EXPECT_STREQ(global_deckinfo.name, "Gold: 107");
    EXPECT_EQ(strip(), (std::vector<int>{kFen}));
}

// Dropped on the title strip, a library card is sold from the spares first: the copy the second deck holds stays.
TEST_F(CardMoves, ACardDroppedOnTheTitleSellsASpareBeforeAnotherDecksCopy)
{
    global_db_flags_2 = DECK_MODE_EDIT | DECK_MODE_SELL;
    // The copy held by the second deck comes first in the pool, so taking the first matching row
    // would sell the wrong one. After the sale the remaining row moves to or stays at index 0 and
    // must still carry 0b010.
    add_rows(kFen, 1, POOL_PLACE_LIBRARY, 0b010);
    add_rows(kFen, 1, POOL_PLACE_LIBRARY, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    press_on(kFen);
    valdrenne_win32_set_system_drag_endpoint(40, 30);  // over the title strip
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 1, 0), 1);
    EXPECT_EQ(g_gold, 107);
    ASSERT_EQ(global_deck_num_entries, 1);
    EXPECT_EQ(global_deck[0].deck_bits, 0b010) << "the second deck keeps its copy";
}

// A card the town pays nothing for is not sold: a drop on the title strip, from the library or from the deck, would
// only lose it. The words of the sale say so instead of "Sell for 0 gold".
TEST_F(CardMoves, ACardTheTownPaysNothingForIsNotSold)
{
    // The price is set before the drop, since the sale asks for it at that time. The press is
    // still answered with 1, but no gold is paid and both rows remain.
    g_price = 0;
    EXPECT_EQ(drop_a_library_copy_on_the_title(kFen), 1);
    EXPECT_EQ(g_gold, 100);
    EXPECT_EQ(global_deck_num_entries, 2);
    EXPECT_EQ(strip(), (std::vector<int>{kFen}));

    add_rows(kIsle, 1, POOL_PLACE_DECK, 1);
    insert_cards_into_deck(kIsle, 1, &global_edited_deck);
    HWND card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 90, 90,
                                         global_decksurface_hwnd, reinterpret_cast<HMENU>(1), nullptr,
                                         reinterpret_cast<LPVOID>(static_cast<intptr_t>(kIsle)));
    // The drag starts on the small card, which covers 330,10 to 420,100 in the main window: the
    // surface begins at x = 320 and the card sits 10 further in.
    valdrenne_win32_set_cursor_position(330, 20);
    valdrenne_win32_set_system_drag_endpoint(40, 30);
    drag_card_from_surface(card, POINT{5, 5}, 1, 1);
    EXPECT_EQ(g_gold, 100);
    // Adding both places asks only that the row still exists, whether the card returned to the
    // deck or went to the library.
    EXPECT_EQ(rows_at(kIsle, POOL_PLACE_DECK) + rows_at(kIsle, POOL_PLACE_LIBRARY), 1) << "the card stays in the pool";

    char words[128];
    // The words are written for a worthless card too; the return value of 0 tells the caller that
    // no sale is possible.
    EXPECT_EQ(deck_sale_caption(0, words, sizeof words), 0);
    EXPECT_STREQ(words, "Worth nothing here");
    EXPECT_EQ(deck_sale_caption(15, words, sizeof words), 1);
    EXPECT_STREQ(words, "Sell for 15 gold");
}

TEST_F(CardMoves, WithoutTheSellingModeTheTitleStripTakesNothing)
{
    add_rows(kFen, 2, POOL_PLACE_LIBRARY, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    press_on(kFen);
    // The same drop as in the selling tests, but with DECK_MODE_SELL left off. The gold, both pool
    // rows and the empty deck must stay as they were.
    valdrenne_win32_set_system_drag_endpoint(40, 30);
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 1, 0), 1);
    EXPECT_EQ(g_gold, 100);
    EXPECT_EQ(global_deck_num_entries, 2);
    EXPECT_EQ(global_edited_deck.total, 0);
}

TEST_F(CardMoves, DraggingALibraryCardOntoTheSurfacePutsItInTheDeck)
{
    add_rows(kGrove, 1, POOL_PLACE_LIBRARY, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
    press_on(kGrove);
    valdrenne_win32_set_system_drag_endpoint(600, 200);  // over the deck surface
    EXPECT_EQ(handle_card_list_click_or_drag(global_horzlist_hwnd, 1, 0), 1);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kGrove, 1}}));
    EXPECT_EQ(rows_at(kGrove, POOL_PLACE_DECK), 1);
    EXPECT_TRUE(strip().empty());
    int dragged_left = 0;
    // Walks the direct children of the main window only. Small cards on the deck surface are
    // children of the surface and are not counted, so a hit here is a dragged card that was left
    // behind.
    for (HWND w = GetTopWindow(deckdll_global_main_hwnd); w != nullptr; w = ValdrenneGetWindow(w, GW_HWNDNEXT)) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        dragged_left += std::strcmp(name, DECK_SMALLCARD_CLASS) == 0;
    }
    EXPECT_EQ(dragged_left, 0) << "the dragged card is gone after the drop";
}

TEST_F(CardMoves, SellingAStackFromTheSurfacePaysForEachCopy)
{
    global_db_flags_2 = DECK_MODE_EDIT | DECK_MODE_SELL;
    add_rows(kFen, 3, POOL_PLACE_DECK, 1);
    insert_cards_into_deck(kFen, 3, &global_edited_deck);
    HWND card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 90, 90,
                                         global_decksurface_hwnd, reinterpret_cast<HMENU>(1), nullptr,
                                         reinterpret_cast<LPVOID>(static_cast<intptr_t>(kFen)));
    SendMessageA(card, DECK_MSG_COUNT, 3, 0);
    valdrenne_win32_set_cursor_position(330, 20);
    valdrenne_win32_set_system_drag_endpoint(40, 30);
    // Without Shift a stack gives one copy to the drag.
    drag_card_from_surface(card, POINT{5, 5}, 1, 1);
    // One of the three copies is sold for 7, which leaves two pool rows and a deck entry of two.
    EXPECT_EQ(g_gold, 107);
    EXPECT_EQ(global_deck_num_entries, 2);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 2}}));

    HWND rest = GetTopWindow(global_decksurface_hwnd);
    ASSERT_NE(rest, nullptr);
    // The dialog is set up only now, because the first drag took one copy without asking. The
    // typed 9 is limited to the two copies left, and 107 + 2 * 7 = 121.
    valdrenne_win32_register_dialog_factory(DECK_DIALOG_NUMBER, number_dialog);
    valdrenne_win32_set_pump_proc(answer_number_dialog);
    g_typed = "9";
    valdrenne_win32_set_system_drag_endpoint(40, 30);
    drag_card_from_surface(rest, POINT{5, 5}, 2, 1);
    EXPECT_EQ(g_gold, 121) << "both copies paid";
    EXPECT_EQ(global_deck_num_entries, 0);
    EXPECT_EQ(global_edited_deck.entry_count, 0);
    EXPECT_EQ(global_deck_was_edited, 0) << "an empty deck has nothing to save";
}

TEST_F(CardMoves, ACardDroppedOutsideEveryTargetGoesBackToTheDeck)
{
    add_rows(kFen, 1, POOL_PLACE_DECK, 1);
    insert_cards_into_deck(kFen, 1, &global_edited_deck);
    HWND card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE, 10, 10, 90, 90,
                                         global_decksurface_hwnd, reinterpret_cast<HMENU>(1), nullptr,
                                         reinterpret_cast<LPVOID>(static_cast<intptr_t>(kFen)));
    // Below the full card, which ends at y = 470, left of the surface and above the strip, so no
    // target is under the pointer. The copy must come back to both the deck entry and its pool
    // row.
    valdrenne_win32_set_system_drag_endpoint(150, 500);  // the bare main window
    drag_card_from_surface(card, POINT{0, 0}, 1, 1);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 1}}));
    EXPECT_EQ(rows_at(kFen, POOL_PLACE_DECK), 1);
}

// Wherever a card of the deck lands, the count under the deck says how many cards the deck holds: back on the deck,
// on no target (it returns to the deck), in the library or sold.
TEST_F(CardMoves, TheDeckCountFollowsACardDraggedFromTheDeckWhereverItLands)
{
    // Every case starts with a deck of four: some Fens as the dragged stack and Isles for the
    // rest. One copy is dragged each time, so the deck ends with 3 if the copy leaves it and with
    // 4 if it returns.
    const struct {
        const char* name;
        POINT drop;  // the release point, in screen coordinates
        int copies;  // of the stack the card is taken from
        int left;    // cards the deck holds afterwards
    } cases[] = {
        {"back on the deck surface", {600, 200}, 1, 4},
        {"one of a stack back on the deck surface", {600, 200}, 3, 4},
        {"on no target", {150, 500}, 1, 4},
        {"one of a stack on no target", {150, 500}, 3, 4},
        {"on the card strip", {500, 600}, 3, 3},
        {"on the title strip, sold", {40, 30}, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case clears the surface, the pool rows and
        // the edited deck by hand. Without this the copies of the previous case would be added to
        // the next four.
        destroy_child_windows(global_decksurface_hwnd);
        global_deck_num_entries = 0;
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        global_db_flags_2 = DECK_MODE_EDIT | DECK_MODE_SELL;
        add_rows(kFen, c.copies, POOL_PLACE_DECK, 1);
        add_rows(kIsle, 4 - c.copies, POOL_PLACE_DECK, 1);
        insert_cards_into_deck(kFen, c.copies, &global_edited_deck);
        if (c.copies < 4) insert_cards_into_deck(kIsle, 4 - c.copies, &global_edited_deck);
        // The deck was filled directly, so the caption is brought up to date once before the drag.
        // After the drag the test does not refresh it, which means that the drag itself has to do
        // so.
        refresh_numofcards_text();
        ASSERT_EQ(caption(), "Cards: 4");
        HWND card = small_card(kFen, c.copies);
        valdrenne_win32_set_cursor_position(330, 20);
        valdrenne_win32_set_system_drag_endpoint(c.drop.x, c.drop.y);
        drag_card_from_surface(card, POINT{5, 5}, 1, 1);
        EXPECT_EQ(global_edited_deck.total, c.left);
        EXPECT_EQ(caption(), "Cards: " + std::to_string(c.left));
    }
}

TEST_F(CardMoves, TheStripRectangleOfAnItem)
{
    RECT r{};
    SetWindowWord(global_horzlist_hwnd, HORZLIST_LEFTPIC_INDEX, 2);
    // With item 2 as the first shown, item 3 is in the second cell: (3 - 2) * 100 = 100 to 200,
    // and the bottom is the strip's height of 130. Item 1 lies before the view and gives 0. Item
    // 11 is nine cells along, the last that counts, and item 12 is one too far.
    EXPECT_EQ(horzlist_prep_rectangle(global_horzlist_hwnd, 3, &r), 1);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 130);
    EXPECT_EQ(horzlist_prep_rectangle(global_horzlist_hwnd, 1, &r), 0);
    EXPECT_EQ(horzlist_prep_rectangle(global_horzlist_hwnd, 11, &r), 1) << "the cell just past the view counts";
    EXPECT_EQ(horzlist_prep_rectangle(global_horzlist_hwnd, 12, &r), 0);
}

TEST_F(CardMoves, SmallCardsAreLaidOutInColumnsOldestFirst)
{
    global_smallcard_width = 50;
    global_smallcard_height = 100;
    HWND cards[4];
    for (HWND& card : cards) {
        card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                        global_decksurface_hwnd, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        // Raising each new window makes the stacking order follow age, with the oldest card at the
        // bottom. The layout must therefore start from the bottom of that order to put cards[0]
        // first.
        BringWindowToTop(card);
    }
    const RECT area{5, 5, 300, 150};
    reset_dim_and_pos_all_cards(global_decksurface_hwnd, &area);
    // Bottoms: 15 + 100 = 115, then 33 + 100 = 133, then 51 + 100 = 151 > 150: a new column.
    const POINT expected[4] = {{15, 15}, {15, 33}, {73, 15}, {73, 33}};
    for (int i = 0; i < 4; ++i) {
        RECT r{};
        ValdrenneGetWindowRect(cards[i], &r);
        POINT p{r.left, r.top};
        ValdrenneScreenToClient(global_decksurface_hwnd, &p);
        EXPECT_EQ(p.x, expected[i].x) << i;
        EXPECT_EQ(p.y, expected[i].y) << i;
        // The windows were created 10 by 10, so a width of 50 shows that the layout also resizes
        // them.
        EXPECT_EQ(r.right - r.left, 50);
    }
    destroy_child_windows(global_decksurface_hwnd);
    EXPECT_EQ(GetTopWindow(global_decksurface_hwnd), nullptr);
}

}  // namespace
