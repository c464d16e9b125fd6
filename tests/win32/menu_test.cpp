// Popup menus: the item operations with their lookups and failure answers, and the one active popup with the
// order of the owners' messages, its private copy and the choice that arrives later as a posted WM_COMMAND.
#include <gtest/gtest.h>

#include "message_log.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

#include <string>
#include <vector>

using msglog::msg_wl;

namespace {

// WM_MENUSELECT's word for "the menu closed": item 0, flags 0xFFFF, sign-extended.
const WPARAM kClosed = static_cast<WPARAM>(static_cast<intptr_t>(static_cast<int32_t>(0xFFFF0000u)));

// A snapshot of one menu entry. The defaulted comparison covers all three fields, so an expected
// Item has to name the exact flag bits, including an MF_BYPOSITION that was passed in when the
// item was made.
struct Item {
    UINT flags;
    UINT_PTR id;
    std::string text;
    bool operator==(const Item&) const = default;
};

// Lives in the same namespace as Item so that gtest finds it by argument-dependent lookup and
// prints readable entries in a failure. The flags come out in decimal: MF_CHECKED | MF_GRAYED
// shows as 9.
std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << "{" << item.flags << ", " << item.id << ", \"" << item.text << "\"}";
}

// Copies the menu out item by item, so a result taken earlier can be compared after the menu has
// changed. An invalid or null menu counts 0 items and gives an empty list.
std::vector<Item> items(HMENU menu)
{
    std::vector<Item> out;
    for (int i = 0; i < valdrenne_win32_menu_item_count(menu); ++i) {
        UINT flags = 0;
        UINT_PTR id = 0;
        const char* text = nullptr;
        // EXPECT rather than ASSERT, because a gtest ASSERT can only return from a void function.
        EXPECT_EQ(valdrenne_win32_menu_item(menu, i, &flags, &id, &text), 1);
        // A null text is recorded as a visible word, which keeps it apart from an empty string;
        // the test that inserts an item without a text relies on the difference.
        out.push_back(Item{flags, id, text ? text : "(null)"});
    }
    return out;
}

// Builds a popup menu in list order. The caller owns the handle: tests pass it through keep(),
// except where the test itself has the menu destroyed.
HMENU menu_of(std::initializer_list<Item> list)
{
    HMENU menu = ValdrenneCreatePopupMenu();
    for (const Item& item : list) AppendMenuA(menu, item.flags, item.id, item.text.c_str());
    return menu;
}

// Adds ownership of menus to the window fixture. Menus survive valdrenne_win32_reset(), so the
// base class would not free them.
class Menus : public msglog::WindowTest {
protected:
    void TearDown() override
    {
        // A test may already have destroyed a menu it kept. That is harmless here, since
        // destroying a dead handle only answers FALSE and the answer is ignored.
        for (HMENU menu : menus_) ValdrenneDestroyMenu(menu);
        msglog::WindowTest::TearDown();
    }
    // Returns its argument so that it can wrap the creating call in one expression.
    HMENU keep(HMENU menu)
    {
        menus_.push_back(menu);
        return menu;
    }

private:
    std::vector<HMENU> menus_;
};

}  // namespace

// ---- items ----------------------------------------------------------------------------------------------------

TEST_F(Menus, ItemOperationsFindByPositionOrFirstCommand)
{
    // Two items carry command 40: lookups by command act on the first one.
    HMENU menu = keep(menu_of({{0, 10, "Ten"}, {0, 40, "First forty"}, {0, 40, "Second forty"}}));
    // The answer is the item's flags from before the call, here 0 for a plain item.
    EXPECT_EQ(ValdrenneCheckMenuItem(menu, 40, MF_BYCOMMAND | MF_CHECKED), 0u);
    // The previous flags already hold MF_CHECKED from the call above, which shows that both
    // lookups reached the same item.
    EXPECT_EQ(ValdrenneEnableMenuItem(menu, 40, MF_GRAYED), static_cast<BOOL>(MF_CHECKED));
    // Position 2 is the second item with command 40. Modifying replaces its flags by the ones
    // passed, so MF_BYPOSITION itself ends up stored in the item.
    EXPECT_TRUE(ModifyMenuA(menu, 2, MF_BYPOSITION, 41, "Forty-one"));
    EXPECT_EQ(items(menu), (std::vector<Item>{{0, 10, "Ten"},
                                              {MF_CHECKED | MF_GRAYED, 40, "First forty"},
                                              {MF_BYPOSITION, 41, "Forty-one"}}));
    // Takes out "First forty", which leaves Ten at position 0 and Forty-one at position 1; the
    // removal by position below then takes Ten.
    EXPECT_TRUE(ValdrenneDeleteMenu(menu, 40, MF_BYCOMMAND));
    EXPECT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_EQ(items(menu), (std::vector<Item>{{MF_BYPOSITION, 41, "Forty-one"}}));
    EXPECT_EQ(GetMenuItemCount(menu), 1);
}

// Checking may touch only MF_CHECKED and enabling only MF_GRAYED and MF_DISABLED; any other bit in
// the argument is ignored and any other bit of the item is kept.
TEST_F(Menus, CheckAndEnableChangeOnlyTheirBits)
{
    HMENU menu = keep(menu_of({{MF_POPUP | MF_DISABLED, 5, "Sub"}}));
    struct Step {
        bool check;  // else enable
        UINT flags;
        DWORD previous;
        UINT after;
    };
    // The steps run on one item, so the "previous" of a row is the "after" of the row before it
    // and the order matters. With the Win32 values the flags go 0x12, 0x1A, 0x19, 0x11, 0x10: the
    // second row swaps MF_DISABLED for MF_GRAYED and leaves the check mark alone.
    const Step steps[] = {
        {true, MF_CHECKED | MF_GRAYED, MF_POPUP | MF_DISABLED, MF_POPUP | MF_DISABLED | MF_CHECKED},
        {false, MF_GRAYED | MF_CHECKED, MF_POPUP | MF_DISABLED | MF_CHECKED, MF_POPUP | MF_GRAYED | MF_CHECKED},
        {true, MF_UNCHECKED, MF_POPUP | MF_GRAYED | MF_CHECKED, MF_POPUP | MF_GRAYED},
        {false, MF_ENABLED, MF_POPUP | MF_GRAYED, MF_POPUP},
    };
    for (const Step& step : steps) {
        // Enabling answers a signed BOOL; the cast gives both branches the type of the table's
        // column.
        DWORD previous = step.check ? ValdrenneCheckMenuItem(menu, 5, step.flags)
                                    : static_cast<DWORD>(ValdrenneEnableMenuItem(menu, 5, step.flags));
        EXPECT_EQ(previous, step.previous);
        UINT flags = 0;
        valdrenne_win32_menu_item(menu, 0, &flags, nullptr, nullptr);
        EXPECT_EQ(flags, step.after);
    }
}

// A lookup that finds nothing must leave the menu as it was, and a handle that is null, destroyed
// or not a menu at all must be recognised before it is used.
TEST_F(Menus, MissingItemsAndInvalidMenusAnswerTheirFailureValues)
{
    HMENU menu = keep(menu_of({{0, 1, "A"}, {0, 2, "B"}, {0, 3, "C"}}));
    HMENU destroyed = ValdrenneCreatePopupMenu();
    ASSERT_TRUE(ValdrenneDestroyMenu(destroyed));
    // A valid address that holds no menu. The variable is checked at the end of the test to show
    // that no call wrote through the forged handle.
    int not_a_menu = 0;
    HMENU forged = reinterpret_cast<HMENU>(&not_a_menu);
    const std::vector<Item> before = items(menu);

    EXPECT_EQ(ValdrenneCheckMenuItem(menu, 5, MF_BYPOSITION | MF_CHECKED), 0xFFFFFFFFu);
    // Position 3 is the first one past the three items, so this pins the boundary, while 5 above
    // lies well beyond it.
    EXPECT_EQ(ValdrenneCheckMenuItem(menu, 3, MF_BYPOSITION), 0xFFFFFFFFu);
    EXPECT_EQ(ValdrenneCheckMenuItem(menu, 9, MF_BYCOMMAND), 0xFFFFFFFFu);
    // The same failure value as for checking, seen through a signed return type.
    EXPECT_EQ(ValdrenneEnableMenuItem(menu, 5, MF_BYPOSITION), -1);
    EXPECT_FALSE(ModifyMenuA(menu, 5, MF_BYPOSITION, 7, "X"));
    EXPECT_FALSE(ValdrenneDeleteMenu(menu, 9, MF_BYCOMMAND));
    EXPECT_FALSE(RemoveMenu(menu, 3, MF_BYPOSITION));
    EXPECT_EQ(items(menu), before) << "nothing changed";

    // The cast gives the list a single element type, HMENU, which a bare nullptr would not allow.
    for (HMENU bad : {static_cast<HMENU>(nullptr), destroyed, forged}) {
        EXPECT_FALSE(AppendMenuA(bad, 0, 1, "X"));
        EXPECT_FALSE(InsertMenuA(bad, 0, MF_BYPOSITION, 1, "X"));
        EXPECT_FALSE(ModifyMenuA(bad, 0, MF_BYPOSITION, 1, "X"));
        EXPECT_EQ(ValdrenneCheckMenuItem(bad, 0, MF_BYPOSITION), 0xFFFFFFFFu);
        EXPECT_EQ(ValdrenneEnableMenuItem(bad, 0, MF_BYPOSITION), -1);
        EXPECT_FALSE(ValdrenneDeleteMenu(bad, 0, MF_BYPOSITION));
        EXPECT_FALSE(ValdrenneDestroyMenu(bad));
        EXPECT_EQ(GetMenuItemCount(bad), -1);
        // The layer's own count answers 0 for a bad menu where GetMenuItemCount answers -1, so a
        // loop over it simply does not run.
        EXPECT_EQ(valdrenne_win32_menu_item_count(bad), 0);
        EXPECT_EQ(valdrenne_win32_menu_item(bad, 0, nullptr, nullptr, nullptr), 0);
        // The owner is a live window, so the refusal can only come from the menu.
        EXPECT_FALSE(ValdrenneTrackPopupMenu(bad, 0, 0, 0, 0, msglog::create("Owner"), nullptr));
    }
    EXPECT_EQ(valdrenne_win32_menu_item(menu, 3, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(valdrenne_win32_menu_item(menu, -1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(not_a_menu, 0);
}

// The new item has command 9, and only the order of commands is compared. Each case starts from a
// fresh menu 1, 2, 3.
TEST_F(Menus, InsertionGoesBeforeTheItemFoundOrAtTheEnd)
{
    struct Case {
        UINT item;
        UINT flags;
        std::vector<UINT_PTR> order;
    };
    // The number 2 appears both ways to tell the lookups apart: as a position it means the third
    // item and gives 1, 2, 9, 3; as a command it means the second item and gives 1, 9, 2, 3.
    // Command 8 does not exist, so the item goes to the end.
    const Case cases[] = {
        {0, MF_BYPOSITION, {9, 1, 2, 3}},
        {2, MF_BYPOSITION, {1, 2, 9, 3}},
        {3, MF_BYPOSITION, {1, 2, 3, 9}},  // position not below the count: appended
        {2, MF_BYCOMMAND, {1, 9, 2, 3}},
        {8, MF_BYCOMMAND, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        HMENU menu = keep(menu_of({{0, 1, "1"}, {0, 2, "2"}, {0, 3, "3"}}));
        EXPECT_TRUE(InsertMenuA(menu, c.item, c.flags, 9, "9"));
        std::vector<UINT_PTR> order;
        for (const Item& item : items(menu)) order.push_back(item.id);
        EXPECT_EQ(order, c.order) << c.item << " flags " << c.flags;
    }
    HMENU empty = keep(ValdrenneCreatePopupMenu());
    // Position 0 of an empty menu is not below the count either, so this insertion is an append.
    EXPECT_TRUE(InsertMenuA(empty, 0, MF_BYPOSITION, 4, nullptr));
    EXPECT_EQ(items(empty), (std::vector<Item>{{MF_BYPOSITION, 4, ""}})) << "no text reads as empty";
}

// Reads the capacity straight from the menu's structure. A new menu has room for nothing; the
// first item brings 8 places, the ninth 16 and the seventeenth 32.
TEST_F(Menus, ItemArrayGrowsFromEightByDoubling)
{
    HMENU menu = keep(ValdrenneCreatePopupMenu());
    EXPECT_EQ(menu->capacity, 0u);
    std::vector<uint64_t> capacities;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(i), std::to_string(i).c_str()));
        // Records a capacity only when it differs from the last one seen, so twenty appends leave
        // three entries.
        if (capacities.empty() || capacities.back() != menu->capacity) capacities.push_back(menu->capacity);
    }
    EXPECT_EQ(capacities, (std::vector<uint64_t>{8, 16, 32}));
    EXPECT_EQ(GetMenuItemCount(menu), 20);
    EXPECT_EQ(items(menu)[19], (Item{MF_STRING, 19, "19"}));
}

// ---- the active popup -------------------------------------------------------------------------------------------

TEST_F(Menus, TrackingCopiesTheMenuAndReturnsAtOnce)
{
    HWND owner = msglog::create("Owner");
    HMENU menu = keep(menu_of({{0, 11, "Attack"}, {MF_SEPARATOR, 0, ""}, {MF_GRAYED, 12, "Block"}}));
    // Drops the messages of the window's creation, so that the sequence below holds only what
    // tracking sent.
    msglog::clear();
    EXPECT_TRUE(ValdrenneTrackPopupMenu(menu, TPM_RIGHTBUTTON, 300, 200, 0, owner, nullptr));
    // The message carries the caller's menu and not the copy, which lets the owner still change
    // the menu before it is shown.
    EXPECT_TRUE(msglog::sequence({msg_wl("Owner", WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0)}));
    HWND popup_owner = nullptr;
    int x = 0, y = 0;
    HMENU popup = valdrenne_win32_active_popup(&popup_owner, &x, &y);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup, menu) << "the popup is a copy";
    EXPECT_EQ(popup_owner, owner);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(items(popup), items(menu));
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), popup);

    // The caller's menu is independent: changing and destroying it leaves the popup as it was opened.
    const std::vector<Item> opened = items(popup);
    // Changed first and destroyed afterwards, so the popup is shown to share neither the items nor
    // the lifetime of the caller's menu.
    ModifyMenuA(menu, 0, MF_BYPOSITION, 99, "Changed");
    ASSERT_TRUE(ValdrenneDestroyMenu(menu));
    EXPECT_EQ(items(popup), opened);
    EXPECT_FALSE(ValdrenneDestroyMenu(popup)) << "the popup belongs to the layer";
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), popup);
    EXPECT_EQ(valdrenne_win32_queue_count(), 0) << "nothing posted while the popup is open";
}

TEST_F(Menus, OpeningASecondPopupClosesTheFirstBeforeTheNewOwnerHearsOfIt)
{
    HWND first = msglog::create("First");
    HWND second = msglog::create("Second");
    HMENU one = keep(menu_of({{0, 1, "One"}}));
    HMENU two = keep(menu_of({{0, 2, "Two"}}));
    ASSERT_TRUE(ValdrenneTrackPopupMenu(one, 0, 10, 10, 0, first, nullptr));
    // Forgets the first popup's own WM_INITMENU; what follows is the hand-over alone.
    msglog::clear();
    ASSERT_TRUE(ValdrenneTrackPopupMenu(two, 0, 20, 20, 0, second, nullptr));
    EXPECT_TRUE(msglog::sequence({
        msg_wl("First", WM_MENUSELECT, kClosed, 0),
        msg_wl("Second", WM_INITMENU, reinterpret_cast<WPARAM>(two), 0),
    }));
    HWND owner = nullptr;
    EXPECT_EQ(items(valdrenne_win32_active_popup(&owner, nullptr, nullptr)), (std::vector<Item>{{0, 2, "Two"}}));
    EXPECT_EQ(owner, second);
    // The expected value below is the 64-bit form: 0xFFFF0000 read as a negative 32-bit number
    // fills the upper half with ones.
    static_assert(sizeof(WPARAM) == 8);
    EXPECT_EQ(kClosed, 0xFFFFFFFFFFFF0000ull);
}

// Programs fill in a context menu while handling WM_INITMENU, so the popup's copy has to be taken
// after the owner has answered and not before.
TEST_F(Menus, AnItemAppendedDuringInitMenuIsShown)
{
    HWND owner = msglog::create("Owner");
    HMENU menu = keep(menu_of({{0, 1, "Existing"}}));
    msglog::responder() = [](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT* answer) {
        if (message != WM_INITMENU) return false;
        AppendMenuA(reinterpret_cast<HMENU>(wparam), MF_CHECKED, 2, "Added late");
        *answer = 0;
        // True means the message has been answered and DefWindowProcA is not called.
        return true;
    };
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    EXPECT_EQ(items(valdrenne_win32_active_popup(nullptr, nullptr, nullptr)),
              (std::vector<Item>{{0, 1, "Existing"}, {MF_CHECKED, 2, "Added late"}}));
}

// The owner's handler runs in the middle of tracking. Both the menu and the owner have to be
// looked at again after it returns, before a popup is opened from them.
TEST_F(Menus, AnOwnerThatDestroysTheMenuOrItselfDuringInitMenuGetsNoPopup)
{
    for (bool destroy_owner : {false, true}) {
        HWND owner = msglog::create("Owner");
        HMENU menu = menu_of({{0, 1, "Gone"}});
        // In this pass the menu is not handed to keep(), because the responder destroys it; in the
        // other pass only the window dies and the menu still needs an owner.
        if (!destroy_owner) {
            msglog::responder() = [menu](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
                if (message == WM_INITMENU) ValdrenneDestroyMenu(menu);
                return false;
            };
        } else {
            keep(menu);
            msglog::responder() = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
                if (message == WM_INITMENU) ValdrenneDestroyWindow(window);
                return false;
            };
        }
        EXPECT_FALSE(ValdrenneTrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr)) << destroy_owner;
        EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr) << destroy_owner;
        // The responder must not stay in place for the next pass, whose window and menu are new
        // ones.
        msglog::responder() = nullptr;
    }
}

TEST_F(Menus, TrackingNeedsALiveOwner)
{
    HMENU menu = keep(menu_of({{0, 1, "A"}}));
    HWND dead = msglog::create("Dead");
    // The handle's value is kept on purpose: a stale owner has to be refused just like the null
    // one below.
    ValdrenneDestroyWindow(dead);
    EXPECT_FALSE(ValdrenneTrackPopupMenu(menu, 0, 0, 0, 0, dead, nullptr));
    EXPECT_FALSE(ValdrenneTrackPopupMenu(menu, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Menus, AChoiceIsPostedAfterTheCloseNotice)
{
    HWND owner = msglog::create("Owner");
    HMENU menu = keep(menu_of({{0, 11, "Attack"}, {0, 12, "Block"}}));
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 5, 5, 0, owner, nullptr));
    msglog::clear();
    // The choice is given as a command number, not as a position in the menu.
    valdrenne_win32_choose_menu_item(12);
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    // Comparing also clears the log, so the sequence after the dispatch can contain only the
    // posted command.
    EXPECT_TRUE(msglog::sequence({msg_wl("Owner", WM_MENUSELECT, kClosed, 0)})) << "the command is not sent";
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, owner);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(msg.wParam, 12u);
    EXPECT_EQ(msg.lParam, 0);
    // The command reaches the owner's procedure only here, through the ordinary message loop
    // steps.
    DispatchMessageA(&msg);
    EXPECT_TRUE(msglog::sequence({msg_wl("Owner", WM_COMMAND, 12, 0)}));
    EXPECT_EQ(valdrenne_win32_queue_count(), 0);
}

TEST_F(Menus, DismissingClosesOnceWithoutACommand)
{
    HWND owner = msglog::create("Owner");
    HMENU menu = keep(menu_of({{0, 11, "Attack"}}));
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 5, 5, 0, owner, nullptr));
    msglog::clear();
    valdrenne_win32_dismiss_popup();
    // A second dismissal finds no popup and must not send the closing notice again.
    valdrenne_win32_dismiss_popup();
    valdrenne_win32_choose_menu_item(11);  // nothing open: no owner to post to
    EXPECT_TRUE(msglog::sequence({msg_wl("Owner", WM_MENUSELECT, kClosed, 0)}));
    EXPECT_EQ(valdrenne_win32_queue_count(), 0);
    // Starts from values other than null and 0, to show that the outputs are written even when no
    // popup is open.
    HWND popup_owner = owner;
    int x = 1, y = 1;
    EXPECT_EQ(valdrenne_win32_active_popup(&popup_owner, &x, &y), nullptr);
    EXPECT_EQ(popup_owner, nullptr);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(Menus, TheLayerResetClosesThePopup)
{
    HWND owner = msglog::create("Owner");
    HMENU menu = keep(menu_of({{0, 11, "Attack"}}));
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 5, 5, 0, owner, nullptr));
    // Cleared so that the first entry in the log is the first message of the reset itself.
    msglog::clear();
    valdrenne_win32_reset();
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    // The reset goes on to destroy the windows and logs more messages; only the first one matters
    // here.
    ASSERT_FALSE(msglog::entries().empty());
    EXPECT_EQ(msglog::entries().front().message, static_cast<UINT>(WM_MENUSELECT)) << "closed before the owner dies";
    EXPECT_EQ(GetMenuItemCount(menu), 1) << "the caller's menu survives the reset";
}
