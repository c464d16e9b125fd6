// The deck builder's windows driven through their messages: the card strip's list-box answers and geometry,
// the deck surface's sizes, drops and clear/restore, the full card's choice of card, the filter test, the copy
// limit and the saving rules of the main window, and the statistics table.
#include "deck_fixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/card_csv.h"
#include "deck/card_moves.h"
#include "deck/checks.h"
#include "deck/deck_windows.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "deck/library_lists.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_pump.h"
#include "win32/windialog_compat.h"

using namespace decktest;

namespace {

// Texts of the message boxes shown during a test, in order. It sits at file scope because the
// presenter is a plain function with no test object to write to. SetUp empties it, and a test that
// checks several cases empties it again between them.
std::vector<std::string> g_messages;

// Stands in for the player at a message box: it notes the text and presses the first button at
// once, so a modal question cannot hold the test. The box must have at least one button. A null
// text is noted as an empty string, which keeps one entry per box.
bool record_message(const SDL_MessageBoxData* box, int* button_id)
{
    g_messages.push_back(box->message != nullptr ? box->message : "");
    *button_id = box->buttons[0].buttonID;
    return true;
}

// Removal reports the strip sends its parent, copied whole because the pointer in the message is
// the sender's and need not outlive the call.
std::vector<DeckDeleteItem> g_deleted;

// Window procedure of the parent the child windows are made under. It is where the strip's
// WM_DELETEITEM arrives; the message is noted and then still goes through the default handling
// like the rest.
LRESULT parent_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_DELETEITEM) g_deleted.push_back(*reinterpret_cast<const DeckDeleteItem*>(lparam));
    return DefWindowProcA(window, message, wparam, lparam);
}

// Gives each test a bare parent window with the deck builder's window classes registered, rather
// than a running visit. A test makes just the windows it needs through strip(), surface() or a
// direct call, then sends them messages and reads the answers, the child windows and the deck
// globals.
class DeckWindows : public DeckTest {
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        // The reset comes before the classes are registered and the parent is made, so those
        // belong to the fresh window state and not to what an earlier test left.
        valdrenne_win32_reset();
        ASSERT_TRUE(deck_register_window_classes(nullptr));
        WNDCLASSA parent{};
        parent.lpfnWndProc = parent_proc;
        parent.lpszClassName = "DeckTestParent";
        ASSERT_NE(RegisterClassA(&parent), 0);
        main_ = ValdrenneCreateWindowExA(0, "DeckTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr,
                                         nullptr, nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        deckdll_global_main_hwnd = main_;
        // The filter tests switch bits of this global by hand, so each test starts from the
        // initial setting.
        global_filters = deck_initial_filters();
        g_deleted.clear();
        g_messages.clear();
        valdrenne_set_message_box_presenter(record_message);
    }
    void TearDown() override
    {
        valdrenne_set_message_box_presenter(nullptr);
        valdrenne_win32_reset();
        // The handles are globals the deck builder's code shares, and after the reset they name
        // windows of a finished test. Nulling them keeps a later test from sending messages to one
        // of those.
        deckdll_global_main_hwnd = global_decksurface_hwnd = global_horzlist_hwnd = global_listbox_hwnd = nullptr;
        global_fullcard_hwnd = global_titlestrip_hwnd = nullptr;
    }

    // Makes a card strip of the given width. The picture size is set before the window is created,
    // so the strip finds 92 pixels from its first message on. Control id 5 is what its removal
    // reports carry as CtlID.
    HWND strip(int width)
    {
        global_smallcard_piclist_width = global_smallcard_piclist_height = 92;
        return ValdrenneCreateWindowExA(0, DECK_STRIP_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, width, 130, main_,
                                        reinterpret_cast<HMENU>(5), nullptr, nullptr);
    }

    // Makes a deck surface and publishes it as the current one. A second call overwrites the
    // global without destroying the first window, so a test that loops destroys its surface at the
    // end of each round.
    HWND surface(int width, int height)
    {
        HWND s = ValdrenneCreateWindowExA(0, DECK_SURFACE_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, main_,
                                          reinterpret_cast<HMENU>(7), nullptr, nullptr);
        global_decksurface_hwnd = s;
        return s;
    }

    // Counts direct children by walking the sibling chain from the top one. On a deck surface that
    // is the number of small-card windows: one per pile when consolidating, one per copy
    // otherwise.
    static int children(HWND window)
    {
        int n = 0;
        for (HWND c = GetTopWindow(window); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT)) ++n;
        return n;
    }

    HWND main_ = nullptr;
};

// ---- the card strip --------------------------------------------------------------------------------------------------

TEST_F(DeckWindows, AnEmptyStripRefusesEveryIndex)
{
    HWND s = strip(420);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SendMessageA(s, LB_SETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(s, LB_GETITEMDATA, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(s, LB_DELETESTRING, 0, 0), LB_ERR);
    // With nothing selected the strip answers 0xFFFF, that is -1 in sixteen bits, while the
    // refused messages above answer LB_ERR. A caller has to test for the two values separately.
    EXPECT_EQ(SendMessageA(s, LB_GETCURSEL, 0, 0), 0xFFFF);
}

TEST_F(DeckWindows, StripItemsInsertAppendDeleteAndReportTheirRemoval)
{
    HWND s = strip(420);
    // The items run through these states: 10 to 14 at indices 0 to 4, then 99 appended at 5, then
    // 50 put in at 1. That gives 10, 50, 11, 12, 13, 14, 99, so index 2 reads 11 and the last
    // index is 6.
    for (int id : {10, 11, 12, 13, 14}) SendMessageA(s, LB_ADDSTRING, 0, id);
    EXPECT_EQ(SendMessageA(s, LB_INSERTSTRING, 5, 99), 5) << "an index at the end appends";
    EXPECT_EQ(SendMessageA(s, LB_GETITEMDATA, 5, 0), 99);
    EXPECT_EQ(SendMessageA(s, LB_INSERTSTRING, 1, 50), 1);
    EXPECT_EQ(SendMessageA(s, LB_GETITEMDATA, 2, 0), 11) << "later items move up";
    // A standard list box takes -1 as "append"; -2 is neither that nor an index, so it is refused
    // and the seven items stay as they are.
    EXPECT_EQ(SendMessageA(s, LB_INSERTSTRING, static_cast<WPARAM>(-2), 7), LB_ERR);
    // The last item is made current so that deleting it leaves the selection one past the end: six
    // items remain, and 6 has to become 5.
    EXPECT_EQ(SendMessageA(s, LB_SETCURSEL, 6, 0), 6);
    EXPECT_EQ(SendMessageA(s, LB_DELETESTRING, 6, 0), 6) << "answers the new count";
    EXPECT_EQ(SendMessageA(s, LB_GETCURSEL, 0, 0), 5) << "a current item past the end drops by one";
    ASSERT_EQ(g_deleted.size(), 1u);
    // CtlType 2 is ODT_LISTBOX: the strip reports itself as a list box. The index and data are
    // those the item had before it was removed, 6 and 99.
    EXPECT_EQ(g_deleted[0].CtlType, 2u);
    EXPECT_EQ(g_deleted[0].CtlID, 5u);
    EXPECT_EQ(g_deleted[0].itemID, 6u);
    EXPECT_EQ(g_deleted[0].itemData, 99u);

    SendMessageA(s, LB_RESETCONTENT, 0, 0);
    // The list is not emptied in between: one report from the single deletion and six from the
    // reset make seven.
    EXPECT_EQ(g_deleted.size(), 7u) << "a reset reports every item";
    SendMessageA(s, LB_ADDSTRING, 0, 3);
    SendMessageA(s, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageA(s, LB_DELETESTRING, 0, 0), 0);
    EXPECT_EQ(SendMessageA(s, LB_GETCURSEL, 0, 0), 0xFFFF) << "the only item gone: no current item";
    EXPECT_EQ(SendMessageA(s, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(DeckWindows, TheCellWidthDecidesHowManyCardsAreInView)
{
    struct Case {
        int width;
        int in_view;
    };
    // Cells of 100 pixels: 416 / 100 leaves 16, under a quarter cell; 426 / 100 leaves 26, a quarter or more.
    for (const Case c : {Case{420, 4}, Case{430, 5}, Case{104, 1}}) {
        // A card height of 92 gives a cell of 100, so 8 pixels are spacing, and 4 pixels of the
        // strip's width are not used for cells. A strip 104 wide has exactly 100 left, one whole
        // cell with no remainder to earn a second.
        HWND s = strip(c.width);
        SendMessageA(s, LB_SETITEMHEIGHT, 0, 92);
        EXPECT_EQ(GetWindowWord(s, HORZLIST_WIDTHPLUSSPACE_INDEX), 100);
        EXPECT_EQ(GetWindowWord(s, HORZLIST_PICSINLINE_INDEX), c.in_view) << "strip " << c.width << " wide";
        // The next round makes its own strip under the same parent with the same control id, so
        // this one goes first.
        ValdrenneDestroyWindow(s);
    }
}

TEST_F(DeckWindows, SelectingAnItemOutOfViewScrollsTheStrip)
{
    HWND s = strip(420);
    SendMessageA(s, LB_SETITEMHEIGHT, 0, 92);
    for (int id = 0; id < 12; ++id) SendMessageA(s, LB_ADDSTRING, 0, 100 + id);
    // Four cells fit in 420 pixels. For item 9 to be the last of four, the top index must be 9 - 4
    // + 1 = 6. Item 2 then lies before the top, so the strip scrolls back just far enough to make
    // it the top item.
    SendMessageA(s, LB_SETCURSEL, 9, 0);
    EXPECT_EQ(SendMessageA(s, LB_GETTOPINDEX, 0, 0), 6) << "the item becomes the last one in view";
    SendMessageA(s, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessageA(s, LB_GETTOPINDEX, 0, 0), 2) << "the item becomes the first one in view";
    RECT cell{};
    // Cell rectangles count from the top item, not from the start of the list: with item 2 on top,
    // item 3 is the second cell and spans 100 to 200.
    EXPECT_TRUE(horzlist_prep_rectangle(s, 3, &cell));
    EXPECT_EQ(cell.left, 100);
    EXPECT_EQ(cell.right, 200);
}

// ---- the deck surface ----------------------------------------------------------------------------------------------

TEST_F(DeckWindows, ASurfaceOfAThousandPixelsGivesTheThreeCardSizes)
{
    // These are the widths the rebuild test further down reads back from real windows on a surface
    // of 1000 pixels. The strip's picture width is set by the same call and equals the normal
    // card, replacing whatever strip() put there.
    deck_surface_sizes(1000);
    EXPECT_EQ(global_smallcard_normal_width, 190);
    EXPECT_EQ(global_smallcard_smaller_width, 142);
    EXPECT_EQ(global_smallcard_smallest_width, 125);
    EXPECT_EQ(global_smallcard_piclist_width, 190);
}

TEST_F(DeckWindows, DropsAddACopyToAShownCardOnlyWhenConsolidating)
{
    const int card = find_card([](const RawCardRecord& r) { return r.kind_code == 7; });
    ASSERT_GE(card, 0);
    for (int consolidate : {1, 0}) {
        // The deck and the pile counts are globals that outlive the surface, so both are emptied
        // for each setting; otherwise the second round would count four cards instead of two.
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        clear_packs();
        global_cfg_consolidate = static_cast<uint8_t>(consolidate);
        HWND s = surface(700, 500);
        // A drop carries the card id in wparam and the point in lparam. The two points differ, so
        // the second copy joins the first pile because of its card and not because it landed on
        // the same spot.
        EXPECT_EQ(SendMessageA(s, DECK_MSG_DROP, static_cast<WPARAM>(card), MAKELPARAM(20, 20)), 1);
        EXPECT_EQ(SendMessageA(s, DECK_MSG_DROP, static_cast<WPARAM>(card), MAKELPARAM(40, 40)), 1);
        EXPECT_EQ(global_edited_deck.total, 2);
        // The deck total is 2 under either setting; consolidating changes how many windows show
        // the copies, not how many copies the deck holds.
        EXPECT_EQ(children(s), consolidate ? 1 : 2) << "consolidate " << consolidate;
        if (consolidate) {
            EXPECT_EQ(SendMessageA(GetTopWindow(s), DECK_MSG_GET_EXPAND, 0, 0), 2) << "the badge counts both";
        }
        ValdrenneDestroyWindow(s);
    }
}

TEST_F(DeckWindows, ClearThenRestoreGivesBackTheSameCardsInTheSamePiles)
{
    global_cfg_consolidate = 1;
    HWND s = surface(700, 500);
    const int creature = find_card([](const RawCardRecord& r) { return r.kind_code == 7; });
    // Filling the deck takes three steps in this order: the insertions change the deck record,
    // count_packs derives the piles from it, and DECK_MSG_COUNT has the surface rebuild its
    // windows from those. Here 3 and 2 copies become two windows.
    insert_cards_into_deck(kFen, 3, &global_edited_deck);
    insert_cards_into_deck(creature, 2, &global_edited_deck);
    count_packs();
    SendMessageA(s, DECK_MSG_COUNT, 0, 0);
    ASSERT_EQ(children(s), 2);
    std::vector<int> before;
    // The cards are read in sibling order, so comparing this list with the one after the restore
    // checks the order of the piles as well as their cards.
    for (HWND c = GetTopWindow(s); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT))
        before.push_back(static_cast<int>(SendMessageA(c, DECK_MSG_CARD, 0, 0)));

    SendMessageA(s, WM_COMMAND, SURFACE_CMD_CLEAR, 0);
    EXPECT_EQ(global_edited_deck.total, 0);
    EXPECT_EQ(children(s), 0);
    // The surface's menu offers either clear or restore: restore takes the place of clear while
    // there is a cleared deck to bring back, and clear returns after the restore.
    EXPECT_TRUE(deck_surface_menu_has(SURFACE_CMD_RESTORE));
    EXPECT_FALSE(deck_surface_menu_has(SURFACE_CMD_CLEAR));

    SendMessageA(s, WM_COMMAND, SURFACE_CMD_RESTORE, 0);
    EXPECT_EQ(global_edited_deck.total, 5);
    std::vector<int> after;
    for (HWND c = GetTopWindow(s); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT))
        after.push_back(static_cast<int>(SendMessageA(c, DECK_MSG_CARD, 0, 0)));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(deck_surface_menu_has(SURFACE_CMD_CLEAR));

    // The deck is emptied directly, not through the menu, so there is no cleared deck to restore.
    // Had the command switched the menu anyway, restore would be offered with nothing behind it.
    std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
    clear_packs();
    SendMessageA(s, WM_COMMAND, SURFACE_CMD_CLEAR, 0);
    EXPECT_TRUE(deck_surface_menu_has(SURFACE_CMD_CLEAR)) << "clearing an empty deck changes nothing";
}

TEST_F(DeckWindows, RebuildingChoosesTheCardSizeByTheNumberOfCards)
{
    // Without consolidation each copy has its own window, so copies of a single card are enough to
    // reach any number of windows.
    global_cfg_consolidate = 0;
    HWND s = surface(1000, 500);
    ASSERT_NE(s, nullptr);
    struct Case {
        int cards;
        int width;
    };
    // The change to the smaller card falls between 74 and 75 windows, so both sides are tested;
    // 132 is already at the smallest. The surface is the same throughout, so only the count can
    // change the width.
    for (const Case c : {Case{74, 190}, Case{75, 142}, Case{132, 125}}) {
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        insert_cards_into_deck(kFen, c.cards, &global_edited_deck);
        count_packs();
        SendMessageA(s, DECK_MSG_COUNT, 0, 0);
        EXPECT_EQ(children(s), c.cards);
        RECT r{};
        ValdrenneGetWindowRect(GetTopWindow(s), &r);
        EXPECT_EQ(r.right - r.left, c.width) << c.cards << " cards";
    }
}

// ---- the full card ---------------------------------------------------------------------------------------------------

TEST_F(DeckWindows, TheFullCardShowsTheDecksFirstCardInPlaceOfNone)
{
    HWND full = ValdrenneCreateWindowExA(0, DECK_FULLCARD_CLASS, "", WS_CHILD, 0, 0, 200, 300, main_, nullptr, nullptr,
                                         nullptr);
    ASSERT_NE(full, nullptr);
    // The window keeps the id of the card it shows in its extra bytes at offset 4; -1 there means
    // no card.
    EXPECT_EQ(GetWindowLongA(full, 4), -1);
    SendMessageA(full, DECK_MSG_CARD, 5, 0);
    EXPECT_EQ(GetWindowLongA(full, 4), 5);
    SendMessageA(full, DECK_MSG_CARD, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(GetWindowLongA(full, 4), -1) << "an empty deck: the card back";
    insert_cards_into_deck(kGrove, 2, &global_edited_deck);
    // Card 5 is shown first so that the next message has something to replace. Asked for -1 with
    // Groves in the deck, the window must move from 5 to the Grove, neither keeping the old card
    // nor showing the back.
    SendMessageA(full, DECK_MSG_CARD, 5, 0);
    SendMessageA(full, DECK_MSG_CARD, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(GetWindowLongA(full, 4), kGrove);
    SendMessageA(full, WM_COMMAND, DECK_CMD_EXPAND_TEXT, 0);
    // The command flips the window's own flag, which starts from the configured value, and leaves
    // the configuration alone. Whatever the setting is, the two must now be opposite.
    EXPECT_EQ(SendMessageA(full, DECK_MSG_GET_EXPAND, 0, 0) != 0, global_cfg.expand_text_on_big_card == 0);
}

// ---- the filter test ---------------------------------------------------------------------------------------------------

TEST_F(DeckWindows, ColourlessCodesPassWithEveryColourOff)
{
    // Clears all the colour bits while the other filters stay at their initial setting, so a card
    // of any colour has to be refused whatever its kind.
    global_filters.colours = 0;
    for (int id = 0; id < global_available_slots; ++id) {
        const RawCardRecord& r = global_raw_cards_storage[id];
        // Slots without a real card are skipped: they are unnamed or carry the name "Blank", and
        // their colour codes mean nothing.
        if (std::strcmp(r.name, "Blank") == 0 || r.name[0] == '\0') continue;
        const bool colourless = r.frame_color == 0 || r.frame_color == 3 || r.frame_color == 6;
        if (!colourless) {
            EXPECT_FALSE(check_filters(id)) << "card " << id << " colour " << r.frame_color;
        }
    }
    const int artifact = find_card([](const RawCardRecord& r) { return r.kind_code == 1 && (r.frame_color == 0 || r.frame_color == 3 || r.frame_color == 6); });
    ASSERT_GE(artifact, 0);
    global_filters = deck_initial_filters();
    // The answer is recorded first and compared later, because another filter may refuse this
    // card. The test is about the colour buttons making no difference, not about the card being
    // listed.
    const bool listed = check_filters(artifact) != 0;
    global_filters.colours = 0;
    EXPECT_EQ(check_filters(artifact) != 0, listed) << "an artifact does not depend on the colour buttons";
}

TEST_F(DeckWindows, EachTypeButtonHidesItsKind)
{
    struct Case {
        int index;  // filter bar button
        int kind;   // type code it hides
    };
    for (const Case c : {Case{16, 5}, Case{18, 7}, Case{19, 2}, Case{20, 3}, Case{21, 4}, Case{22, 6}}) {
        // Each case starts with all its buttons as they were at first, so only the button under
        // test can hide the kind.
        global_filters = deck_initial_filters();
        const int card = find_card([&](const RawCardRecord& r) { return r.kind_code == c.kind; });
        ASSERT_GE(card, 0);
        int listed = 0, hidden = 0;
        for (int id = 0; id < global_available_slots; ++id)
            if (global_raw_cards_storage[id].kind_code == c.kind && check_filters(id)) ++listed;
        // Without this check a kind that was never listed would make the zero below pass for no
        // reason.
        ASSERT_GT(listed, 0) << "kind " << c.kind;
        // The toggle answers false here because the button goes from on to off.
        EXPECT_FALSE(filter_toggle_button(c.index));
        for (int id = 0; id < global_available_slots; ++id)
            if (global_raw_cards_storage[id].kind_code == c.kind && check_filters(id)) ++hidden;
        EXPECT_EQ(hidden, 0) << "kind " << c.kind << " with button " << c.index << " off";
    }
}

TEST_F(DeckWindows, CastCostFiltersCompareTheSumOfTheCostAndKeepXCostsApart)
{
    // A first cost byte of 40 marks an X cost and is not an amount. Such cards are kept out of the
    // two samples, since adding the 40 would spoil the sum.
    const int three = find_card([](const RawCardRecord& r) {
        const int sum = r.cost[0] + r.cost[1] + r.cost[2] + r.cost[5] + r.cost[7] + r.cost_byte8;
        return r.kind_code == 7 && r.cost[0] != 40 && sum == 3;
    });
    const int two = find_card([](const RawCardRecord& r) {
        const int sum = r.cost[0] + r.cost[1] + r.cost[2] + r.cost[5] + r.cost[7] + r.cost_byte8;
        return r.kind_code == 7 && r.cost[0] != 40 && sum == 2;
    });
    const int x_cost = find_card([](const RawCardRecord& r) { return r.cost[0] == 40 && r.kind_code != 5; });
    ASSERT_GE(three, 0);
    ASSERT_GE(two, 0);
    ASSERT_TRUE(check_filters(three));
    ASSERT_TRUE(check_filters(two));
    // Bit 0x1 switches the cost test on and another bit picks the comparison. Against the value 3,
    // mode 0x2 takes a cost of 3 and refuses 2, while mode 0x4 takes 2.
    global_filters.cost_mode = 0x1 | 0x2;
    global_filters.cost_value = 3;
    EXPECT_TRUE(check_filters(three));
    EXPECT_FALSE(check_filters(two));
    global_filters.cost_mode = 0x1 | 0x4;
    EXPECT_TRUE(check_filters(two));
    // The card data may hold no X cost, so this part runs only when one is found.
    if (x_cost >= 0) {
        global_filters = deck_initial_filters();
        // What the other filters say of this card is noted before the cost mode is set, since X
        // mode can only let through a card that they already allow.
        const bool shown = check_filters(x_cost) != 0;
        global_filters.cost_mode = 0x1 | 0x2;
        global_filters.cost_value = 0;
        EXPECT_FALSE(check_filters(x_cost)) << "an X cost is listed only in X mode";
        global_filters.cost_mode = 0x1 | 0x10;
        EXPECT_EQ(check_filters(x_cost) != 0, shown);
        EXPECT_FALSE(check_filters(three)) << "X mode lists only X costs";
    }
}

TEST_F(DeckWindows, CreatureListModeTestsTheSubtypeInPlaceOfTheKind)
{
    // Subtype codes start at 1 and are stored as bits, 32 to a word, so codes 1 to 224 fill words
    // 0 to 6. The search stays in that range so that the index computed below is valid.
    const int creature = find_card([](const RawCardRecord& r) { return r.kind_code == 7 && r.subtype_code >= 1 && r.subtype_code <= 224; });
    ASSERT_GE(creature, 0);
    ASSERT_TRUE(check_filters(creature));
    const int sub = global_raw_cards_storage[creature].subtype_code;
    global_filters.types = (global_filters.types & ~0x700u) | 0x800u;  // the kinds set aside, list mode on
    EXPECT_TRUE(check_filters(creature));
    // Code 33, for example, gives (33 - 1) / 32 = word 1 and (33 - 1) % 32 = bit 0. Only this
    // subtype is cleared, so a refusal must come from its bit.
    global_filters.creature_types[(sub - 1) / 32] &= ~(1u << ((sub - 1) % 32));
    EXPECT_FALSE(check_filters(creature));
    // The subtype bit is still off, so the card can only pass through its kind. List mode adds a
    // second way in and does not narrow the kinds that are on.
    global_filters.types |= 0x100u;
    EXPECT_TRUE(check_filters(creature)) << "the kind of type code 7 lets it through again";
}

TEST_F(DeckWindows, OneBaseEditionSubFilterAlwaysStaysOn)
{
    // Commands 104 and 106 switch their sub-filters off and leave 0x0020, the bit of 105. Trying
    // to switch that one off changes nothing. Switching 106 on again adds 0x0002, which gives
    // 0x0022.
    EXPECT_TRUE(filter_command(nullptr, 104));
    EXPECT_TRUE(filter_command(nullptr, 106));
    EXPECT_EQ(global_filters.base_edition, 0x0020);
    filter_command(nullptr, 105);
    EXPECT_EQ(global_filters.base_edition, 0x0020) << "the last one cannot be turned off";
    filter_command(nullptr, 106);
    EXPECT_EQ(global_filters.base_edition, 0x0022);
    // An unknown command answers false and is left to the caller.
    EXPECT_FALSE(filter_command(nullptr, 999));
}

TEST_F(DeckWindows, ButtonsLieWhereTheBarPlacesThemAndSetButtonsOnlyWhenShown)
{
    const RECT bar{0, 0, 1008, 43};
    global_db_flags_1 = DECK_RUN_HOST;
    // A hidden button gets a rectangle left of the bar instead of an empty answer, so a mouse
    // position inside the bar cannot hit it.
    EXPECT_EQ(filter_button_rect(bar, 5).left, -100) << "a host-started visit shows no set buttons";
    const RECT white = filter_button_rect(bar, 11);
    // The left edge is a margin of 1, six button widths of 41 and an extra 6 pixels: 1 + 246 + 6 =
    // 253.
    EXPECT_EQ(white.left, 1 + 41 * 6 + 6);
    EXPECT_EQ(white.right - white.left, 41);
    EXPECT_EQ(white.bottom - white.top, 40);
    EXPECT_EQ(filter_button_at(bar, POINT{white.left + 3, 20}), 11);
    const RECT artifact = filter_button_rect(bar, 17);
    const RECT creature = filter_button_rect(bar, 18);
    // The point is taken midway between the two rectangles, so it stays in the gap wherever the
    // layout puts the buttons.
    EXPECT_EQ(filter_button_at(bar, POINT{(artifact.right + creature.left) / 2, 20}), -1) << "the gap hits nothing";
    EXPECT_EQ(filter_button_at(bar, POINT{filter_button_rect(bar, 28).left + 2, 20}), 28);
}

// ---- selling in a town -------------------------------------------------------------------------------------------

int price_of(int)
{
    // One price for any card makes the gold a count of the copies sold: from 100, one copy gives
    // 107 and two give 114.
    return 7;
}

TEST_F(DeckWindows, ASmallCardSoldInATownPaysForItsCopyAndTheTitlePricesADrag)
{
    // The host's gold is reached through a pointer to this local, so the sale writes straight into
    // it and the test reads the result here.
    int32_t gold = 100;
    global_db_flags_1 = DECK_RUN_HOST;
    global_db_flags_2 = DECK_MODE_EDIT | DECK_MODE_SELL;
    deckdll_host.SellPrice = price_of;
    deckdll_host.Gold = &gold;
    global_cfg_consolidate = 1;
    HWND s = surface(700, 500);
    global_titlestrip_hwnd = ValdrenneCreateWindowExA(0, DECK_TITLE_CLASS, "", WS_CHILD, 0, 0, 280, 70, main_,
                                                      reinterpret_cast<HMENU>(1), nullptr, nullptr);
    const int card = find_card([](const RawCardRecord& r) { return r.kind_code == 7; });
    // The copy is put in two places: a row of the pool, in the deck and marked with bit 1 for deck
    // 1, and the edited deck's own record. A sale has to take it out of both, which the two zero
    // checks below confirm.
    add_rows(card, 1, POOL_PLACE_DECK, 1);
    insert_cards_into_deck(card, 1, &global_edited_deck);
    count_packs();
    SendMessageA(s, DECK_MSG_COUNT, 0, 0);
    HWND small = GetTopWindow(s);
    ASSERT_NE(small, nullptr);

    // The hover message carries the window of the dragged card, not its id; the title finds the
    // card and its price from that. A null window means that nothing is being dragged, and the
    // price goes back to -1.
    SendMessageA(global_titlestrip_hwnd, DECK_MSG_SELL_HOVER, reinterpret_cast<WPARAM>(small), 0);
    EXPECT_EQ(global_title_drag_price, 7);
    SendMessageA(global_titlestrip_hwnd, DECK_MSG_SELL_HOVER, 0, 0);
    EXPECT_EQ(global_title_drag_price, -1) << "the drag has ended";

    SendMessageA(small, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));  // the sell menu, priced
    // Command 1 is what the menu sends when the sale is chosen. It is sent directly, so the test
    // does not have to click in the popup.
    SendMessageA(small, WM_COMMAND, 1, 0);
    EXPECT_EQ(gold, 107);
    EXPECT_EQ(global_deck_num_entries, 0) << "the sold copy leaves the pool";
    EXPECT_EQ(global_edited_deck.total, 0);
    EXPECT_FALSE(IsWindow(small)) << "its only copy sold, the window goes";
    // The exports point at this test's local gold and at its price function, so they are emptied
    // before the local goes out of scope.
    deckdll_host = DeckHostExports{};
}

// The question how many copies of a stack to sell names the card sold.
TEST_F(DeckWindows, TheSellQuestionOfAStackNamesTheCard)
{
    int32_t gold = 100;
    global_db_flags_1 = DECK_RUN_HOST;
    global_db_flags_2 = DECK_MODE_EDIT | DECK_MODE_SELL;
    deckdll_host.SellPrice = price_of;
    deckdll_host.Gold = &gold;
    global_cfg_consolidate = 1;
    deck_register_dialog_resources();
    // The pump is a plain function pointer, so its lambda cannot capture; a static local is how it
    // hands the caption back. It is cleared because it keeps its value if the test runs again in
    // the same process.
    static std::string asked;
    asked.clear();
    // Plays the player while the question is open: it reads the caption, types 2 and presses OK.
    // OK is posted and not sent, so the dialog's own loop handles it after the pump has returned
    // and not from inside this call.
    valdrenne_win32_set_pump_proc([](int32_t) -> int32_t {
        HWND dialog = valdrenne_win32_active_dialog();
        if (dialog == nullptr) return 0;
        char caption[128] = "";
        GetWindowTextA(dialog, caption, sizeof caption);
        asked = caption;
        SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, "2");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 1;
    });
    HWND s = surface(700, 500);
    const int card = find_card([](const RawCardRecord& r) { return r.kind_code == 7; });
    add_rows(card, 2, POOL_PLACE_DECK, 1);
    insert_cards_into_deck(card, 2, &global_edited_deck);
    count_packs();
    SendMessageA(s, DECK_MSG_COUNT, 0, 0);
    HWND stack = GetTopWindow(s);
    ASSERT_NE(stack, nullptr);
    // Message 1026 answers how many copies the window stands for. More than one is needed here, as
    // the question is about a stack.
    ASSERT_EQ(SendMessageA(stack, 1026, 0, 0), 2) << "one window stands for both copies";
    SendMessageA(stack, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
    // The question opens and closes inside this call, which returns with the sale done. That is
    // why the pump is set before it and can be removed right after.
    SendMessageA(stack, WM_COMMAND, 1, 0);
    valdrenne_win32_set_pump_proc(nullptr);
    EXPECT_EQ(asked, std::string("How many copies of ") + global_raw_cards_storage[card].name + " will you sell?");
    EXPECT_EQ(gold, 114);
    deckdll_host = DeckHostExports{};
}

// A sale from the library (the strip's menu) leaves the collection, and every deck keeps its count while the pool
// lets it: a spare goes first, a copy two decks hold stays for both, and a deck loses a copy only when it held every
// copy of the card, which a message then names, once for each deck, with the copies it lost. The strip's count of copies follows.
TEST_F(DeckWindows, ASaleFromTheLibraryKeepsEveryDecksCountWhileThePoolLetsIt)
{
    int32_t gold = 100;
    global_db_flags_1 = DECK_RUN_HOST;
    global_db_flags_2 = DECK_MODE_EDIT | DECK_MODE_SELL;
    deckdll_host.SellPrice = price_of;
    deckdll_host.Gold = &gold;
    deck_register_dialog_resources();
    // Number typed into the question, set anew for each case. It is static because the pump below
    // cannot capture.
    static int answer = 0;
    valdrenne_win32_set_pump_proc([](int32_t) -> int32_t {
        if (HWND dialog = valdrenne_win32_active_dialog()) {
            SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, std::to_string(answer).c_str());
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
        return 1;
    });
    // Filtering fills both the list box and the strip, so both windows must exist before the first
    // case runs.
    global_listbox_hwnd = ValdrenneCreateWindowExA(0, "LISTBOX", "", 0x46240152, 0, 0, 100, 100, main_,
                                                   reinterpret_cast<HMENU>(4), nullptr, nullptr);
    global_fullcard_hwnd = ValdrenneCreateWindowExA(0, DECK_FULLCARD_CLASS, "", WS_CHILD, 0, 0, 200, 280, main_,
                                                    reinterpret_cast<HMENU>(2), nullptr, nullptr);
    global_horzlist_hwnd = strip(1000);
    const int card = find_card([](const RawCardRecord& r) { return r.kind_code == 7; });
    // Each number is one pool row, that is one copy, and its bits name the decks holding it: 0b010
    // is deck 2, 0b100 is deck 3, 0b110 both. After a sale a deck holds the smaller of its old
    // count and the copies left. For {0b110, 0b100} with one sold, deck 3 goes from 2 to 1 and is
    // named, while deck 2 keeps its 1.
    const struct {
        std::vector<int> decks;  // each copy's deck bits, in pool order; the visit edits deck 1 (bit 0b001)
        int sold;
        std::vector<int> left;
        std::vector<std::string> told;  // the message's lines
    } cases[] = {
        {{0b010, 0b000}, 1, {0b010}, {}},
        // Decks 2 and 3 each keep their one copy: the copy left holds both.
        {{0b010, 0b000, 0b100}, 2, {0b110}, {}},
        {{0b000, 0b110, 0b000}, 2, {0b110}, {}},
        // Deck 3 held both copies and keeps one; deck 2 keeps its copy.
        {{0b110, 0b100}, 1, {0b110}, {"Deck 3 loses a copy of it."}},
        {{0b010}, 1, {}, {"Deck 2 loses a copy of it."}},
        // Deck 2 holds every copy at each sale: it is named once, with the two copies it lost.
        {{0b010, 0b010, 0b010}, 2, {0b010}, {"Deck 2 loses 2 copies of it."}},
        // Each deck named once with its own count: deck 3 loses all three copies, deck 2 the two it held.
        {{0b110, 0b110, 0b100}, 3, {}, {"Deck 2 loses 2 copies of it.", "Deck 3 loses 3 copies of it."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("copies in decks " + ::testing::PrintToString(c.decks) + ", " + std::to_string(c.sold) + " sold");
        // Setting the count to zero empties the pool, so the rows added next are the whole
        // collection for this case.
        global_deck_num_entries = 0;
        for (int bits : c.decks) add_rows(card, 1, POOL_PLACE_LIBRARY, bits);
        // The strip is refilled from the new rows before the click. Its first item must be the
        // card, because the click below aims at the first cell and not at an id.
        filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
        ASSERT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, 0, 0), card);
        gold = 100;
        answer = c.sold;
        SendMessageA(global_horzlist_hwnd, WM_RBUTTONDOWN, 0, MAKELPARAM(46, 60));  // the menu of the first card
        // The right click tells the strip which card is meant and opens its menu. The menu is
        // closed here and its command sent by hand, so no popup stays open into the next case.
        valdrenne_win32_dismiss_popup();
        SendMessageA(global_horzlist_hwnd, WM_COMMAND, 1, 0);
        std::vector<int> left;
        // The rows are compared in pool order with their bits, which shows both how many copies
        // are left and which decks each of them now serves.
        for (int i = 0; i < global_deck_num_entries; ++i) left.push_back(global_deck[i].deck_bits);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(gold, 100 + 7 * c.sold);
        std::vector<std::string> told;
        // Cuts the messages into lines: "a\nb" gives "a" from 0 to 1, then "b" from 2 to 3, and
        // stops at 4. When no newline is left, find answers npos and min turns that into the end
        // of the text. Because the whole list is compared, any other line in a message would fail
        // the case.
        for (const std::string& m : g_messages)
            for (size_t at = 0; at <= m.size();) {
                const size_t end = std::min(m.find('\n', at), m.size());
                told.push_back(m.substr(at, end - at));
                at = end + 1;
            }
        g_messages.clear();
        EXPECT_EQ(told, c.told) << "the decks named that lost a copy";
        // No row carries the edited deck's bit, so all the copies left count as outside it.
        EXPECT_EQ(count_card_amount_outside_edited_deck(card), static_cast<int>(c.left.size())) << "the strip counts what is left";
    }
    valdrenne_win32_set_pump_proc(nullptr);
    deckdll_host = DeckHostExports{};
}

// ---- leaving and saving --------------------------------------------------------------------------------------------

TEST_F(DeckWindows, TheCopyAllowanceFollowsTheDeckSizeAndTheWorldMagic)
{
    struct Case {
        int total;
        int owned;
        int allowance;
    };
    // The step lies between 58 and 59 cards: below it the allowance is 3, or 4 with the world
    // magic, and from 59 on it is 4, or 103 with it.
    for (const Case c : {Case{58, 0, 3}, Case{58, 1, 4}, Case{59, 0, 4}, Case{59, 1, 103}, Case{40, 0, 3}})
        EXPECT_EQ(deck_copy_allowance(c.total, c.owned), c.allowance) << c.total << " cards, owned " << c.owned;
}

TEST_F(DeckWindows, CardsOverTheLimitAreListedAndMovedOutButBasicLandsNever)
{
    // A shop entry whose town is not zero is still on sale, and zero means it is owned. Entry 5 is
    // the world magic, which the allowance depends on.
    DeckShopEntry shop[12]{};
    shop[5].town = 3;  // the world magic is still for sale
    deckdll_host.Scards = shop;
    const int spell = find_card([](const RawCardRecord& r) { return r.kind_code == 7 && !check_basic(r.card_id); });
    ASSERT_GE(spell, 0);
    // The pool rows and the edited deck are filled alike, because the limit is counted on the deck
    // while the removal moves rows. The deck has 4 + 54 = 58 cards, so the allowance is 3 and the
    // fourth spell is one too many; the 54 Fens are far over it but exempt.
    add_rows(spell, 4, POOL_PLACE_DECK, 1);
    add_rows(kFen, 54, POOL_PLACE_DECK, 1);
    insert_cards_into_deck(spell, 4, &global_edited_deck);
    insert_cards_into_deck(kFen, 54, &global_edited_deck);
    ASSERT_EQ(global_edited_deck.total, 58);
    ASSERT_EQ(deck_collect_excess_cards(), 1);
    EXPECT_EQ(global_excessive_cards[0].card_id, spell);
    EXPECT_EQ(global_excessive_cards[0].excess, 1);
    // The list ends with a card id of -1, so a reader can walk it without knowing the count.
    EXPECT_EQ(global_excessive_cards[1].card_id, -1);
    shop[5].town = 0;
    EXPECT_EQ(deck_collect_excess_cards(), 0) << "owning the world magic allows a fourth copy";
    shop[5].town = 3;
    // The removal works from the list collected last, and the check just above left that list
    // empty. It has to be collected again with the magic unowned.
    deck_collect_excess_cards();
    deck_remove_excess_cards();
    // The excess copy changes place and is not lost: three rows stay in the deck and one is now in
    // the library.
    EXPECT_EQ(rows_at(spell, POOL_PLACE_DECK), 3);
    EXPECT_EQ(rows_at(spell, POOL_PLACE_LIBRARY), 1);
    EXPECT_EQ(global_edited_deck.total, 57) << "the edited deck follows the rows";
    deckdll_host.Scards = nullptr;
}

TEST_F(DeckWindows, TheExcessListNeverPassesItsEndMark)
{
    // More distinct cards over the limit than the list holds.
    int listed = 0;
    for (int id = 0; id < global_available_slots && global_edited_deck.entry_count < 120; ++id) {
        const RawCardRecord& r = global_raw_cards_storage[id];
        // Basic lands are exempt from the limit, so they would take up deck entries without adding
        // to the list.
        if (std::strcmp(r.name, "Blank") == 0 || r.name[0] == '\0' || check_basic(id)) continue;
        // Five copies are more than the 3 or 4 allowed without the world magic, so each card
        // accepted here is one that belongs on the list.
        if (insert_cards_into_deck(id, 5, &global_edited_deck)) ++listed;
    }
    ASSERT_GT(listed, DECK_EXCESS_ENTRIES);
    // The last slot is kept for the end mark, so the list takes one card fewer than it has entries
    // and drops the rest.
    EXPECT_EQ(deck_collect_excess_cards(), DECK_EXCESS_ENTRIES - 1);
    EXPECT_EQ(global_excessive_cards[DECK_EXCESS_ENTRIES - 1].card_id, -1);
}

// Leaving a visit from the adventure: where the deck is edited, a short deck is asked about (naming the deck, the
// minimum and the basic lands a duel lends it) and an empty one is refused; where it is only shown, nothing can be mended, and the visit closes at once
// whatever the deck holds, with no question that would hold the player there.
TEST_F(DeckWindows, LeavingAsksAboutAShortDeckOnlyWhereTheDeckIsEdited)
{
    global_db_flags_1 = DECK_RUN_HOST;
    add_rows(kFen, 39, POOL_PLACE_DECK, 1);
    // Fixes the minimum at 40, so the numbers in the messages do not depend on the host. The lands
    // lent are the difference: 40 - 39 = 1, worded in the singular, and 40 - 25 = 15.
    deck_set_minimum_deck_size_hook([] { return 40; });
    const struct {
        int mode;
        int cards;
        bool closes;          // with the presenter answering Yes
        const char* message;  // the one message shown, nullptr for none
    } cases[] = {
        {DECK_MODE_EDIT, 39, true, "only 39 cards! The minimum is 40."},
        {DECK_MODE_EDIT | DECK_MODE_SELL, 39, true, "only 39 cards! The minimum is 40."},
        // What a duel does with the short deck: it lends basic lands up to the minimum, and takes them back.
        {DECK_MODE_EDIT, 39, true, "1 basic land of random colours will be lent to fill it, and taken back after"},
        {DECK_MODE_EDIT, 25, true, "15 basic lands of random colours will be lent to fill it, and taken back after"},
        {DECK_MODE_EDIT, 0, false, "Your deck is empty!"},
        {0, 39, true, nullptr},
        {0, 0, true, nullptr},
        {0, 40, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.cards) + " cards");
        global_db_flags_2 = c.mode;
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        if (c.cards > 0) insert_cards_into_deck(kFen, c.cards, &global_edited_deck);
        g_messages.clear();
        // A nonzero answer lets the visit close. The presenter presses the first button, so a
        // question about a short deck is answered Yes, while the refusal of an empty deck offers
        // no way through.
        EXPECT_EQ(deck_close_checks(main_) != 0, c.closes);
        if (c.message == nullptr) {
            // The first message is read only if the check fails, and then there is one.
            EXPECT_TRUE(g_messages.empty()) << g_messages.front();
        } else {
            ASSERT_EQ(g_messages.size(), 1u);
            // Only a part of the text is looked for, because one message carries both the count
            // and the loan of lands, and the cases check these separately.
            EXPECT_NE(g_messages[0].find(c.message), std::string::npos) << g_messages[0];
        }
    }
    // The hook is global and would go on setting the minimum for later tests.
    deck_set_minimum_deck_size_hook(nullptr);
}

TEST_F(DeckWindows, ADeckIsSavedFromFortyCardsAndNeedsAName)
{
    global_db_flags_1 = DECK_RUN_STANDALONE;
    std::snprintf(global_deckinfo.name, sizeof global_deckinfo.name, "Fen Tide");
    insert_cards_into_deck(kFen, 39, &global_edited_deck);
    // At 39 cards the save is refused with IDCANCEL after a single message; one more card makes
    // 40, the smallest deck that is saved.
    EXPECT_EQ(deck_save_command(main_), IDCANCEL);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0], "Too few cards.");

    insert_cards_into_deck(kIsle, 1, &global_edited_deck);
    g_messages.clear();
    // Set by hand so that the zero afterwards can only come from the save.
    global_deck_was_edited = 1;
    EXPECT_EQ(deck_save_command(main_), IDYES);
    EXPECT_EQ(global_deck_was_edited, 0);
    FILE* saved = std::fopen(DataFolder::get().dir().file("PlayDeck/Fen Tide.dck").c_str(), "rb");
    ASSERT_NE(saved, nullptr) << "the file is named after the deck";
    std::fclose(saved);
    // Only the last message is compared, since the save may show others before it reports success.
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages.back(), "Fen Tide saved.");
}

// ---- statistics ------------------------------------------------------------------------------------------------------------

TEST_F(DeckWindows, StatisticsCountRowsColumnsAndPercentages)
{
    // Finds a creature of the given colour code that makes no mana. Type 10 in word_a marks a mana
    // source, and such a creature would also count in row 0 and upset the figures expected there.
    auto creature_of = [](int colour) {
        return find_card([colour](const RawCardRecord& r) { return r.kind_code == 7 && r.frame_color == colour && r.word_a != 10; });
    };
    const int black = creature_of(1), red = creature_of(7);
    // The deck builder's sources of any colour: a creature, two artifacts and a land.
    constexpr int kAnyColourCreature = 15, kAnyColourArtifact = 17, kAnyColourLand = 403, kOtherAnyColourArtifact = 441;
    // These ids are fixed, so the card data is checked first: a changed table fails here by id and
    // not later as a wrong percentage.
    for (int id : {kAnyColourCreature, kAnyColourArtifact, kAnyColourLand, kOtherAnyColourArtifact})
        ASSERT_EQ(global_raw_cards_storage[id].word_a, 10) << id << " makes mana";
    ASSERT_GE(black, 0);
    ASSERT_GE(red, 0);
    ASSERT_EQ(global_raw_cards_storage[kFen].word_a, 10) << "the basic lands are mana sources";
    ASSERT_EQ(global_raw_cards_storage[kCrag].word_a, 10);
    struct Cell {
        int row, column;
        const char* text;
    };
    // A colour cell's percentage is its share of the sum of its row's colour counts; column 6 is
    // the row's share of the deck. Two any-colour artifacts and 30 Fens give 32 in column 0 and 2
    // in four others, a sum of 40: 32 / 40 = 80% and 2 / 40 = 5%. The total counts each card once,
    // so it stays 32 of 32.
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> cards;
        std::vector<Cell> cells;
    } cases[] = {
        {"twenty creatures and twenty basic lands",
         {{black, 10}, {red, 10}, {kFen, 10}, {kCrag, 10}},
         {{1, 0, "(10) 50%"}, {1, 3, "(10) 50%"}, {1, 6, "(20) 50%"}, {8, 6, "(40) 100%"},
          {6, 0, "(10) 50%"}, {0, 0, "(10) 50%"}, {0, 3, "(10) 50%"}, {0, 1, "  -"}, {0, 6, "(20) 50%"}}},
        {"no mana source",
         {{black, 10}, {red, 10}},
         {{0, 0, "  -"}, {0, 1, "  -"}, {0, 2, "  -"}, {0, 3, "  -"}, {0, 4, "  -"}, {0, 5, "  -"}, {0, 6, "  -"},
          {1, 0, "(10) 50%"}, {1, 6, "(20) 100%"}, {8, 6, "(20) 100%"}}},
        // A source of any colour counts in each colour column and once in the total, however many copies.
        {"two copies of an any-colour artifact and thirty basic lands",
         {{kAnyColourArtifact, 2}, {kFen, 30}},
         {{0, 0, "(32) 80%"}, {0, 1, "(2) 5%"}, {0, 4, "(2) 5%"}, {0, 6, "(32) 100%"}, {8, 6, "(32) 100%"}}},
        {"two copies each of an any-colour creature, artifact and land",
         {{kAnyColourCreature, 2}, {kAnyColourLand, 2}, {kOtherAnyColourArtifact, 2}, {kCrag, 10}},
         {{0, 3, "(16) 40%"}, {0, 6, "(16) 100%"}, {8, 6, "(16) 100%"}}},
        {"one copy of each any-colour source",
         {{kAnyColourCreature, 1}, {kAnyColourArtifact, 1}, {kAnyColourLand, 1}, {kOtherAnyColourArtifact, 1},
          {kFen, 28}},
         {{0, 0, "(32) 67%"}, {0, 6, "(32) 100%"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A local deck, zeroed for each case; the statistics take the deck as an argument and do
        // not need the edited one.
        EditedDeck deck{};
        for (const auto& [card, copies] : c.cards) insert_cards_into_deck(card, copies, &deck);
        const DeckStatsTable t = deck_count_stats(deck);
        for (const Cell& expected : c.cells) {
            char cell[32];
            // A count of zero is written as a dash, which also covers a row with nothing in it,
            // where there is no sum to divide by. Percentages are rounded to the nearest: 32 of 48
            // is 66.7 and shows as 67%.
            deck_stats_cell_text(t, expected.row, expected.column, cell, sizeof cell);
            EXPECT_STREQ(cell, expected.text) << "row " << expected.row << " column " << expected.column;
        }
    }
}

}  // namespace
