// The spell chain over the duel's window tree at 1024x768 (small cards 128 x 128): it follows the displayed
// stack (pushes, a spell resolving from the top, one countered from the middle, targets chosen anew), places
// the human's and the computer's entries in their rows, sizes itself above the human's territory and scrolls
// when the entries no longer fit, minimises to its bar and back, and reaches the engine's stack through the
// screen's notify.
#include <gtest/gtest.h>

#include <vector>

#include "combat_kit.h"
#include "duel/duel_stack.h"
#include "duelscreen_kit.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_spell_chain.h"
#include "duelscreen/duel_card_row_window.h"
#include "win32/winuser_focus.h"

// Most tests describe a stack as a list of spells, write it into g_duel_displayed, have the chain
// window follow it and then compare entries, child windows and pixel positions. The last one fills
// the engine's own stack instead and goes through notify_duel_action. Window handles saved before
// a change and compared after it tell whether a card's window was kept or made anew. The expected
// positions are built from a card of 128, a gap of 5 and a step of 32 for each further target.
DUELSCREEN_TEST_FILE();

namespace {

// One stack entry as the tests write it: the source's player and card, then its targets as pairs
// of player and card.
struct Spell {
    int player, card;
    std::vector<std::pair<int, int>> targets;
};

class SpellChainTest : public duelkit::ScreenTest {
protected:
    // The chain's handle is read after the main window is made and its children are laid out. A
    // failed assertion here keeps the test body from running with a null handle.
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        main = create_main(1);
        layout_duel_child_windows(main, 1);
        chain = g_duel_windows.spell_chain;
        ASSERT_NE(chain, nullptr);
    }
    // Puts the spells on the displayed stack, bottom first, and lets the chain follow.
    void show(const std::vector<Spell>& spells)
    {
        g_duel_displayed.stack_count = static_cast<int>(spells.size());
        for (size_t i = 0; i < spells.size(); ++i) {
            DisplayedStackEntry& e = g_duel_displayed.stack[i];
            // Cleared first, so that no target of an earlier call is left in an entry that is used
            // again.
            e = DisplayedStackEntry{};
            e.source_player = spells[i].player;
            e.source_card = spells[i].card;
            e.target_count = static_cast<int>(spells[i].targets.size());
            for (size_t k = 0; k < spells[i].targets.size() && k < 20; ++k) {
                e.targets[k][0] = spells[i].targets[k].first;
                e.targets[k][1] = spells[i].targets[k].second;
            }
        }
        // SendMessageA returns once the chain has handled the message, so a caller can check the
        // result at once.
        SendMessageA(chain, DUEL_MSG_RESTACK, 0, 0);
    }
    // A card window keeps its player at offset 0 of its extra bytes and its card at offset 4.
    static std::pair<int, int> pair_of(HWND card)
    {
        return {GetWindowLongA(card, 0), GetWindowLongA(card, 4)};
    }
    // Lists the item of each entry in chain order, which is the bottom of the stack first.
    std::vector<std::pair<int, int>> items()
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < spell_chain_entry_count(chain); ++i) out.push_back(pair_of(spell_chain_entry(chain, i)->item));
        return out;
    }
    // Gives the card's corner in the chain's client coordinates. Scrolling moves the cards, so x
    // turns negative for one pushed out at the left.
    POINT at(HWND card)
    {
        RECT rect{};
        ValdrenneGetWindowRect(card, &rect);
        POINT corner{rect.left, rect.top};
        ValdrenneScreenToClient(chain, &corner);
        return corner;
    }
    int client_width()
    {
        RECT rect{};
        ValdrenneGetClientRect(chain, &rect);
        return rect.right;
    }
    HWND scroll() { return card_row_scroll_bar(chain); }
    int position() { return static_cast<int>(SendMessageA(scroll(), SBM_GETPOS, 0, 0)); }
    bool thumb_shown() { return GetWindowLongA(scroll(), 36) != 0; }
    HWND bar()
    {
        return FindWindowExA(chain, nullptr, "SpellMinimized", nullptr);
    }

    HWND main = nullptr;
    HWND chain = nullptr;
};

// The three differ in their number of targets. kA with one and kB with none both take 128 + 5 =
// 133 pixels, while kC with two takes 32 more.
const Spell kA{0, 10, {{1, 3}}};
const Spell kB{1, 20, {}};
const Spell kC{0, 30, {{1, 4}, {0, 7}}};

TEST_F(SpellChainTest, FollowsTheStackAsSpellsArePushedResolvedAndCountered)
{
    show({});
    EXPECT_FALSE(IsWindowVisible(chain)) << "an empty stack hides the chain";
    show({kA});
    ASSERT_TRUE(IsWindowVisible(chain));
    EXPECT_EQ(client_width(), 5 + 128 + 5) << "sized for one card and its target";
    RECT frame{};
    ValdrenneGetWindowRect(chain, &frame);
    EXPECT_EQ(frame.left, 299) << "at the human's territory's left edge";
    EXPECT_EQ(frame.bottom, 367) << "standing on the prompt's band, which straddles the territories at 367-401";
    // The sum is 341, so with its bottom at 367 the chain's top is at 26.
    EXPECT_EQ(frame.bottom - frame.top, 6 + 19 + 34 + (128 + 10) + 128 + 10 + 6)
        << "room for the scroll bar from the first layout on";

    show({kA, kB, kC});
    ASSERT_EQ(items(), (std::vector<std::pair<int, int>>{{0, 10}, {1, 20}, {0, 30}}));
    // Saved now, because the checks below compare these handles with the chain's windows after the
    // stack has changed.
    const HWND a = spell_chain_entry(chain, 0)->item, b = spell_chain_entry(chain, 1)->item;
    const HWND c = spell_chain_entry(chain, 2)->item;
    EXPECT_EQ(at(b).x, 5 + 128 + 5);
    EXPECT_EQ(at(c).x, 5 + 133 + 133);

    show({kA, kB});  // C resolves from the top
    ASSERT_EQ(items(), (std::vector<std::pair<int, int>>{{0, 10}, {1, 20}}));
    EXPECT_EQ(spell_chain_entry(chain, 0)->item, a);
    EXPECT_EQ(spell_chain_entry(chain, 1)->item, b);
    // The window of a resolved spell is destroyed, not merely hidden.
    EXPECT_FALSE(IsWindow(c));

    show({kA, kB, kC});
    const HWND c2 = spell_chain_entry(chain, 2)->item;
    // This is 5 + 133 + 133 = 271, and 138 once B is gone.
    const int c_x = at(c2).x;
    show({kA, kC});  // B is countered from the middle
    ASSERT_EQ(items(), (std::vector<std::pair<int, int>>{{0, 10}, {0, 30}}));
    EXPECT_EQ(spell_chain_entry(chain, 1)->item, c2) << "the later entry keeps its windows";
    EXPECT_EQ(at(c2).x, c_x - 133) << "and moves left by the removed entry's width";
    EXPECT_EQ(spell_chain_entry(chain, 1)->target_count, 2);

    show({});
    EXPECT_EQ(spell_chain_entry_count(chain), 0);
    EXPECT_FALSE(IsWindowVisible(chain));
}

TEST_F(SpellChainTest, TargetsChosenAnewKeepTheItemAndGetNewTargetWindows)
{
    show({kA});
    // The pointer is used again after later calls to show, so the test also relies on a surviving
    // entry staying at its address.
    const SpellChainEntry* entry = spell_chain_entry(chain, 0);
    const HWND item = entry->item, first = entry->targets[0];
    show({Spell{0, 10, {{1, 6}}}});
    EXPECT_EQ(entry->item, item);
    EXPECT_NE(entry->targets[0], first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(pair_of(entry->targets[0]), std::make_pair(1, 6));
    show({Spell{0, 10, {{1, 6}, {1, 8}}}});
    EXPECT_EQ(entry->item, item);
    ASSERT_EQ(entry->target_count, 2);
    EXPECT_EQ(pair_of(entry->targets[1]), std::make_pair(1, 8));
    // Taken after the targets last changed, so that showing the same stack once more must leave
    // this very window in place.
    const HWND kept = entry->targets[0];
    show({Spell{0, 10, {{1, 6}, {1, 8}}}});
    EXPECT_EQ(entry->targets[0], kept) << "unchanged targets keep their windows";
}

TEST_F(SpellChainTest, TheHumansEntriesSitLowAndTheComputersHigh)
{
    // The first entry has two targets and so is 32 wider than one card, which puts the second
    // entry at 5 + 160 + 5 = 170.
    show({Spell{0, 1, {{1, 2}, {1, 3}}}, Spell{1, 4, {{0, 5}}}});
    const SpellChainEntry* human = spell_chain_entry(chain, 0);
    const SpellChainEntry* computer = spell_chain_entry(chain, 1);
    struct Case {
        HWND card;
        int x, y;
    };
    // Two rows: the human's items in the lower with their targets above them, the computer's items in the
    // upper with their targets below them.
    const int next = 5 + 32 + 128 + 5;  // one further target, a card and the gap
    for (const Case& c : {Case{human->item, 5, 128 + 10}, Case{human->targets[0], 5, 5},
                          Case{human->targets[1], 5 + 32, 5}, Case{computer->item, next, 5},
                          Case{computer->targets[0], next, 128 + 10}}) {
        EXPECT_EQ(at(c.card).x, c.x);
        EXPECT_EQ(at(c.card).y, c.y);
    }
    RECT extent{};
    // Called on the chain, it fills in the extent of the content: 170 + 128 + 5 = 303 wide and 138
    // + 128 + 5 = 271 high.
    layout_phase_display_window(chain, &extent);
    EXPECT_EQ(extent.right, next + 128 + 5);
    EXPECT_EQ(extent.bottom, 128 + 10 + 128 + 5);
}

TEST_F(SpellChainTest, EntriesThatNoLongerFitScrollAndTheViewKeepsItsPlace)
{
    // No spell in these tests has more targets than this one, whose 20 pairs are also the limit up
    // to which show copies them.
    Spell wide{0, 1, {}};
    for (int k = 0; k < 20; ++k) wide.targets.push_back({1, k});
    show({wide});
    // W + 19 (W / 4) + 5 = 741 pixels of entry after the margin of 5: the wanted client is 746 wide, the
    // window 758, the territory 726.
    ASSERT_TRUE(thumb_shown());
    // Starting from -1, a range that was never filled in cannot pass for one that starts at 0.
    int minimum = -1, maximum = -1;
    SendMessageA(scroll(), SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    EXPECT_EQ(minimum, 0);
    // The range is the part that does not fit: 758 wanted less the 726 available.
    EXPECT_EQ(maximum, 32);
    RECT frame{};
    ValdrenneGetWindowRect(chain, &frame);
    EXPECT_EQ(frame.right - frame.left, 726) << "never wider than the territory";

    // A spell without targets adds one card and a gap, 133 pixels, to the content and so to the
    // range.
    const Spell extra{1, 40, {}};
    show({wide, extra});
    SendMessageA(chain, WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(position(), 32 + 133);
    const HWND item = spell_chain_entry(chain, 0)->item;
    EXPECT_EQ(at(item).x, 5 - 165) << "cards keep x relative to the scrolled content";
    // Without the extra entry the range ends at 32 again, so the position of 165 is no longer
    // valid and the cards have to move along with it.
    show({wide});
    EXPECT_EQ(position(), 32) << "the position is clamped into the new range";
    EXPECT_EQ(at(item).x, 5 - 32);
    // One line to the left would be 32 - 128 = -96, which is held at 0.
    SendMessageA(chain, WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(position(), 0) << "a line is a card width, clamped";

    // One target fewer takes 32 pixels off the wanted 758, and the remaining 726 is exactly the
    // territory's width.
    wide.targets.pop_back();
    show({wide});
    EXPECT_FALSE(thumb_shown()) << "19 targets fit";
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(at(item).x, 5);
}

TEST_F(SpellChainTest, MinimisesToItsBarAndComesBack)
{
    show({kA});
    ASSERT_NE(bar(), nullptr);
    RECT before{};
    ValdrenneGetWindowRect(chain, &before);
    // WM_NCHITTEST takes screen coordinates. The chain starts at 299 and is 138 + 12 = 150 wide,
    // so x = 400 lies within it, and 10 below the top is in the caption.
    EXPECT_EQ(SendMessageA(chain, WM_NCHITTEST, 0, MAKELPARAM(400, before.top + 10)), HTMINBUTTON)
        << "the caption is a button";
    // The system uses the low four bits of this wparam itself, so the move must be recognised with
    // them set too.
    EXPECT_EQ(SendMessageA(chain, WM_SYSCOMMAND, SC_MOVE | 2, 0), 0);
    RECT after{};
    ValdrenneGetWindowRect(chain, &after);
    EXPECT_EQ(after.left, before.left) << "it cannot be dragged";

    // The press alone minimises the chain; no button release is sent.
    SendMessageA(chain, WM_NCLBUTTONDOWN, HTMINBUTTON, 0);
    EXPECT_FALSE(IsWindowVisible(chain));
    ASSERT_TRUE(IsWindowVisible(bar()));
    RECT placed{};
    ValdrenneGetWindowRect(bar(), &placed);
    // The bar spans 257 to 299 and so ends where the chain's left edge stood.
    EXPECT_EQ(placed.left, 257) << "over the phase display";
    EXPECT_EQ(placed.right - placed.left, 42);
    EXPECT_EQ(placed.bottom - placed.top, 84) << "twice the width without its picture";
    EXPECT_EQ(placed.top, 384 - 42) << "centred on the phase display's middle";

    // The entries go on following the stack while the chain is minimised, so it comes back up to
    // date.
    show({kA, kB});
    EXPECT_FALSE(IsWindowVisible(chain)) << "a minimised chain stays minimised across layouts";
    EXPECT_EQ(spell_chain_entry_count(chain), 2);
    SendMessageA(bar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(IsWindowVisible(chain));
    EXPECT_FALSE(IsWindowVisible(bar()));

    // The 0 tells that the bar was not showing before the call, which then shows it. The restoring
    // call afterwards brings the chain back.
    EXPECT_EQ(show_spell_window_for_target_selection(), 0) << "the bar was hidden";
    EXPECT_TRUE(IsWindowVisible(bar()));
    EXPECT_EQ(restore_spell_window_after_target_selection(), 1);
    EXPECT_TRUE(IsWindowVisible(chain));

    SendMessageA(chain, WM_COMMAND, 101, 0);
    // The test has not emptied the displayed stack, so the count of 0 below comes from the reset
    // and not from following the stack.
    SendMessageA(chain, DUEL_MSG_RESET, 0, 0);
    EXPECT_FALSE(IsWindowVisible(chain));
    EXPECT_FALSE(IsWindowVisible(bar())) << "clearing hides both, so every duel starts unminimised";
    EXPECT_EQ(spell_chain_entry_count(chain), 0);
}

TEST_F(SpellChainTest, TheBarKeepsItsPicturesProportionsEvenForAWidePicture)
{
    show({kA});
    HBITMAP wide = combatkit::make_picture(84, 42, [](int, int) { return RGB(10, 20, 30); });
    // Called directly with a picture of the test's own, twice as wide as it is high, instead of
    // through a click on the caption.
    minimise_card_row_window(chain, bar(), wide, false);
    RECT placed{};
    ValdrenneGetWindowRect(bar(), &placed);
    EXPECT_EQ(placed.right - placed.left, 42);
    // In whole numbers 42 / 84 is 0 and would give the bar no height, so the product has to come
    // first: 1764 / 84 = 21.
    EXPECT_EQ(placed.bottom - placed.top, 21) << "42 x 42 / 84, not 42 x (42 / 84)";
    ValdrenneDeleteObject(wide);
}

TEST_F(SpellChainTest, TheScreensNotifyBringsTheEnginesStack)
{
    const int row = duelkit::row_with_type(CARD_TYPE_CREATURE);
    ASSERT_GE(row, 0);
    // Both the spell and its target need an instance with a valid card row before the stack can
    // refer to them.
    for (int card : {2, 5}) {
        CardInstance& c = global_card_instances[0][card];
        c.internal_card_id = row;
        c.state = 0x2;
    }
    CardInstance& spell = global_card_instances[0][2];
    spell.target_count = 1;
    spell.targets[0].player = 0;
    spell.targets[0].card = 5;
    // A player of -1 marks a free slot. All are freed first, so that only the two set below are in
    // use.
    for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
    global_stack_cards[0] = CardTargetPair{0, 2};
    // The flags run parallel to the stack's slots. Slot 0 is marked and slot 1 is not, so two
    // engine entries give a chain of one.
    g_stack_prompt_flags[0] = 1;
    global_stack_cards[1] = CardTargetPair{0, 5};
    g_stack_prompt_flags[1] = 0;  // not marked for display
    notify_duel_action(nullptr, 0);
    ASSERT_EQ(items(), (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(pair_of(spell_chain_entry(chain, 0)->targets[0]), std::make_pair(0, 5));
    EXPECT_TRUE(IsWindowVisible(chain));
    // Slot 1 is still filled but unmarked, so freeing slot 0 leaves nothing to display and the
    // chain hides.
    global_stack_cards[0].player = -1;
    notify_duel_action(nullptr, 0);
    EXPECT_EQ(spell_chain_entry_count(chain), 0);
    EXPECT_FALSE(IsWindowVisible(chain));
}

}  // namespace
