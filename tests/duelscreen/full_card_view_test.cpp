// The full card view: its 2:3 aspect, what the show and withdraw messages store and when a repeated card
// repaints, the press that toggles the expanded text or closes the Advanced layout's popup, the popup's
// twelve-second close, the popup menu, the pseudo-cards' titles and texts, and the view as the player sees it
// over a generated data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "data/card_csv.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_full_card_view.h"
#include "win32/text_record.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"
#include "duelscreen_kit.h"
#include "zone_kit.h"

// Drives the card window through its messages and reads the outcome from its window words, its
// paint flag, its visibility and the global option. A test opens a screen, puts an instance into
// the shared card tables, alters the displayed copy if needed, shows a card and then checks what
// was stored or asked for. One group of tests composes the pseudo-cards' records without painting,
// and the last group paints real windows and compares pixel averages and written texts. The
// instance tables, legacy texts and interface options are globals, so the tests set what they rely
// on, and the replaced legacy texts are put back.
DUELSCREEN_TEST_FILE();

namespace {

using duelkit::at;

// Delivers what is waiting in the queue and returns when it is empty. The limit of 200 messages
// keeps a message that comes back each time, such as a paint request nobody validates, from
// hanging the test.
void pump_messages()
{
    MSG msg;
    for (int guard = 0; guard < 200 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) DispatchMessageA(&msg);
}

// Moves the virtual clock on in steps, delivering the timers that fall due.
void run_for(int ms)
{
    // The queue is emptied after each 20 ms, so a timer that a handler starts or stops takes
    // effect before the next step. A time that is no multiple of 20 is rounded up: 50 would
    // advance the clock by 60.
    for (int t = 0; t < ms; t += 20) {
        valdrenne_clock_advance(20);
        pump_messages();
    }
}

// Reads the window's paint flag directly. Nothing is dispatched, so asking does not itself cause
// the paint.
bool needs_paint(HWND window) { return valdrenne_win32_live_window(window)->needs_paint != 0; }

// Paints what is pending and then clears the flag by hand, so that a later needs_paint() can only
// report a request made after this call.
void settle(HWND window)
{
    UpdateWindow(window);
    valdrenne_win32_live_window(window)->needs_paint = 0;
}

int shown(HWND view, int offset) { return static_cast<int>(GetWindowLongA(view, offset)); }

// A displayed instance of the card-table row at (player, slot).
void place(int player, int slot, int row)
{
    // Only the two ids are set here; the other fields of the live instance keep the values they
    // had.
    CardInstance& live = global_card_instances[player][slot];
    live.internal_card_id = row;
    live.base_internal_card_id = row;
    // The whole live instance is copied, which overwrites anything set earlier through
    // displayed(). Place a card first and change its displayed copy afterwards.
    global_displayed_card_instances[player][slot] = live;
}

// Gives the displayed copy by reference. A change made through it leaves the live instance alone
// and lasts until place() is called for the same slot.
CardInstance& displayed(int player, int slot) { return global_displayed_card_instances[player][slot]; }

// Opens a duel screen in a chosen layout and talks to its card view by messages. Members are built
// in the order they are declared, so the temporary folder exists before the environment variable
// takes its path, and options saved by a test land in that folder.
class FullCardViewTest : public duelkit::ScreenTest {
protected:
    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    vtest::ScopedVirtualClock clock_{1000, 0};
    HWND main = nullptr;
    HWND view = nullptr;

    // Layout 1 is the Standard screen, where the view is a fixed panel, and layout 2 the Advanced
    // one, where it is a popup. Call it before show() or content(), which use the view handle it
    // stores.
    void open(int layout)
    {
        duelkit::admit_every_card_id();
        // The option is a global that some tests switch on, so it is set to 0 here and a toggle is
        // then seen as a change to 1.
        g_duel_interface_options.expand_text_box_on_big_card = 0;
        main = create_main(layout);
        layout_duel_child_windows(main, layout);
        view = g_duel_windows.full_card;
        ASSERT_NE(view, nullptr);
    }
    // The with_pair argument keeps two cases apart: no pair at all, sent as a zero LPARAM, and a
    // pair that holds -1 and -1. The array is local, which is enough because SendMessageA returns
    // only after the view has handled the message.
    void show(int card, int player = -1, int slot = -1, bool with_pair = false)
    {
        int pair[2] = {player, slot};
        SendMessageA(view, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(card), with_pair ? reinterpret_cast<LPARAM>(pair) : 0);
    }
    // Returns card, player and slot in that order, so one comparison covers all three; an empty
    // view gives -1, -1, -1.
    std::vector<int> content() const
    {
        return {shown(view, FULL_CARD_OFFSET_CARD), shown(view, FULL_CARD_OFFSET_PLAYER), shown(view, FULL_CARD_OFFSET_SLOT)};
    }
};

TEST(FullCardAspect, SizesComeToTwoByThreeOnlyWhenFiveOrMorePixelsOff)
{
    // The side that is too long is cut and the other is kept. 358x460 is too wide, so the width
    // becomes 460 * 2 / 3 = 306; 100x400 is too tall, so the height becomes 100 * 3 / 2 = 150. The
    // limit lies between 200x302, where 3w and 2h are 600 and 604 and the size stays, and 200x303,
    // where they are 600 and 606 and the height drops to 300.
    const struct {
        int w, h, want_w, want_h;
    } cases[] = {
        {300, 300, 200, 300}, {200, 302, 200, 302}, {200, 303, 200, 300}, {358, 460, 306, 460},
        {256, 384, 256, 384}, {100, 400, 100, 150},
    };
    for (const auto& c : cases) {
        // The function changes both values in place, so it works on copies and the case keeps its
        // own numbers for the failure text.
        int w = c.w, h = c.h;
        full_card_view_aspect(&w, &h);
        EXPECT_EQ(w, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.want_h) << c.w << "x" << c.h;
    }
}

TEST_F(FullCardViewTest, TheWindowKeepsTheAspectWhenMadeAndWhenResized)
{
    open(1);
    // A second window of the class, made apart from the screen's own view, so its size can be set
    // freely. The 300x300 asked for comes out as 200x300.
    HWND made = ValdrenneCreateWindowExA(0, "TOLVAGAME_FullCardClass", "Full-size card", WS_POPUP, 0, 0, 300, 300,
                                         nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    RECT r{};
    ValdrenneGetWindowRect(made, &r);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 300);
    // 400x303 is too wide for its height, so the width becomes 303 * 2 / 3 = 202.
    ValdrenneSetWindowPos(made, nullptr, 0, 0, 400, 303, SWP_NOMOVE | SWP_NOZORDER);
    ValdrenneGetWindowRect(made, &r);
    EXPECT_EQ(r.right - r.left, 202);
    EXPECT_EQ(r.bottom - r.top, 303);
    EXPECT_EQ(content(), (std::vector<int>{-1, -1, -1})) << "the main view starts empty";
    ValdrenneDestroyWindow(made);
}

TEST_F(FullCardViewTest, ShowStoresTheCardUnlessThePairIsIncomplete)
{
    open(1);
    place(0, 4, duelkit::row_with_type(CARD_TYPE_CREATURE));
    const int effect = g_effect_display_internal_card_id;
    // The cases run in order on one view and lean on each other: a refused card must leave the
    // content of the case before it. That is why card 20 still expects 15, 0, 4 and the refused
    // pseudo-cards expect 21.
    const struct {
        const char* what;
        int card, player, slot;
        bool with_pair;
        std::vector<int> want;
    } cases[] = {
        {"a plain card", 12, -1, -1, false, {12, -1, -1}},
        {"a card of an instance", 15, 0, 4, true, {15, 0, 4}},
        {"a player without a slot", 20, 0, -1, true, {15, 0, 4}},
        {"a pair of -1 and -1 stands for no instance", 21, -1, -1, true, {21, -1, -1}},
        {"a pseudo-card without its instance", effect, -1, -1, false, {21, -1, -1}},
        {"a pseudo-card with slot -1", effect, 0, -1, true, {21, -1, -1}},
        {"a pseudo-card with its instance", effect, 0, 4, true, {effect, 0, 4}},
        {"nothing", -1, -1, -1, false, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        show(c.card, c.player, c.slot, c.with_pair);
        EXPECT_EQ(content(), c.want) << c.what;
    }
}

TEST_F(FullCardViewTest, ARepeatedCardRepaintsOnlyWhenWhatItShowsChanged)
{
    open(1);
    const int row = duelkit::row_with_type(CARD_TYPE_CREATURE);
    place(0, 4, row);
    // The table row and the card id are different numbers: the instance holds the row, while the
    // show message takes the id.
    const int card = CardIDFromType(row);
    show(card, 0, 4, true);
    EXPECT_TRUE(needs_paint(view));
    // Without this the paint request of the first show would still be pending and the next check
    // could not tell the two apart.
    settle(view);
    show(card, 0, 4, true);
    EXPECT_FALSE(needs_paint(view)) << "the same card, unchanged";

    // The colour is a mask with one bit per colour, so the colour's number is shifted into place.
    displayed(0, 4).color = 1 << COLOR_RED;
    show(card, 0, 4, true);
    EXPECT_TRUE(needs_paint(view)) << "its colour changed";
    settle(view);

    // The refresh message carries no card: the view looks again at the instance it already shows.
    // The flag must ask for a paint although the card and its colour are the same as before.
    displayed(0, 4).flags |= 0x4;
    SendMessageA(view, FULL_CARD_MSG_REFRESH, 0, 0);
    EXPECT_TRUE(needs_paint(view)) << "the instance asks for a redraw";
    // Cleared again so that the last step is not answered by a redraw request left in the
    // instance.
    displayed(0, 4).flags &= ~0x4u;
    settle(view);

    place(0, 4, duelkit::row_with_type(CARD_TYPE_LAND));
    SendMessageA(view, FULL_CARD_MSG_REFRESH, 0, 0);
    EXPECT_TRUE(needs_paint(view)) << "another card now holds the slot";
}

TEST_F(FullCardViewTest, ACounterChangeOnAnEffectRepaints)
{
    open(1);
    place(0, 6, g_duel_generated_internal_card_id_0f);
    const int effect = g_effect_display_internal_card_id;
    displayed(0, 6).power_bonus = 1;
    show(effect, 0, 6, true);
    // The paint done here matters: the view keeps the counters it last painted, and the refresh
    // that follows compares with them.
    settle(view);
    SendMessageA(view, FULL_CARD_MSG_REFRESH, 0, 0);
    EXPECT_FALSE(needs_paint(view)) << "nothing changed yet";
    EXPECT_EQ(shown(view, FULL_CARD_OFFSET_PAINTED_COUNTERS), full_card_view_counters_value(effect, 0, 6));
    EXPECT_EQ(full_card_view_counters_value(effect, 0, 6), 1);
    displayed(0, 6).toughness_bonus = -2;
    // Both bonuses are packed into one int as 16-bit halves. Toughness -2 is 0xFFFE in the upper
    // half and power 1 is 0x0001 in the lower, which gives 0xFFFE0001.
    EXPECT_EQ(full_card_view_counters_value(effect, 0, 6), static_cast<int>(0xFFFE0001u)) << "toughness high, power low";
    SendMessageA(view, FULL_CARD_MSG_REFRESH, 0, 0);
    EXPECT_TRUE(needs_paint(view));
}

TEST_F(FullCardViewTest, AWithdrawnCardClearsTheViewOnlyWhenItWasTheOneShown)
{
    open(1);
    place(1, 9, duelkit::row_with_type(CARD_TYPE_CREATURE));
    show(30, 1, 9, true);
    // Same player, other slot: both numbers of the pair have to match before the view is cleared.
    // Withdraw takes its pair in WPARAM, while show takes it in LPARAM, and its result tells
    // whether the view was cleared.
    int other[2] = {1, 8};
    EXPECT_EQ(SendMessageA(view, FULL_CARD_MSG_WITHDRAW, reinterpret_cast<WPARAM>(other), 0), 0);
    EXPECT_EQ(content(), (std::vector<int>{30, 1, 9}));
    int same[2] = {1, 9};
    EXPECT_EQ(SendMessageA(view, FULL_CARD_MSG_WITHDRAW, reinterpret_cast<WPARAM>(same), 0), 1);
    EXPECT_EQ(content(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(SendMessageA(view, FULL_CARD_MSG_WITHDRAW, 0, 0), 0) << "no pair";
}

TEST_F(FullCardViewTest, TheAdvancedPopupOpensOnACardAndAShortClickClosesIt)
{
    open(2);
    // The popup is created hidden and comes up only when a card is shown.
    EXPECT_FALSE(IsWindowVisible(view));
    show(12);
    EXPECT_TRUE(IsWindowVisible(view));
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 50));
    // The press captures the mouse, so the release reaches the view even if the pointer has left
    // it; the release must give the capture back.
    EXPECT_EQ(GetCapture(), view);
    // Stays below the time that makes a press a long one, so the option must still be 0 after the
    // release.
    run_for(200);
    SendMessageA(view, WM_LBUTTONUP, 0, at(50, 50));
    EXPECT_FALSE(IsWindowVisible(view)) << "a short click";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_duel_interface_options.expand_text_box_on_big_card, 0);
}

TEST_F(FullCardViewTest, ALongPressTogglesTheExpandedTextAndKeepsThePopup)
{
    open(2);
    show(12);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 50));
    // Moves 8 pixels on both axes, the largest distance that still counts as holding still.
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, at(58, 42));  // 8 pixels: still a press
    // Runs past the double-click time while the button is down. The option changes at that moment,
    // before any release.
    run_for(520);
    EXPECT_EQ(g_duel_interface_options.expand_text_box_on_big_card, 1) << "held for the double-click time";
    EXPECT_TRUE(user_.exists("registry.ini")) << "the option is saved at once";
    SendMessageA(view, WM_LBUTTONUP, 0, at(58, 42));
    EXPECT_TRUE(IsWindowVisible(view)) << "a long press does not close the popup";

    // Moving 9 pixels cancels the long press; the release then closes the popup.
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 50));
    SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, at(59, 50));
    // Well past the long-press time, so a long press that had survived the movement would have
    // switched the option back to 0.
    run_for(1000);
    EXPECT_EQ(g_duel_interface_options.expand_text_box_on_big_card, 1) << "not toggled back";
    SendMessageA(view, WM_LBUTTONUP, 0, at(59, 50));
    EXPECT_FALSE(IsWindowVisible(view));
}

TEST_F(FullCardViewTest, ThePopupClosesAfterTwelveSecondsOnlyWithThePointerElsewhere)
{
    open(2);
    RECT r{};
    ValdrenneGetWindowRect(view, &r);
    // The pointer is put inside the popup's rectangle before the card is shown, so it is already
    // there when the first timer falls due.
    ValdrenneSetCursorPos(r.left + 20, r.top + 20);
    show(12);
    run_for(12100);
    EXPECT_TRUE(IsWindowVisible(view)) << "the pointer is over it";
    ValdrenneSetCursorPos(900, 700);
    // 12100 + 11000 ms is 23.1 seconds after the show. The second check falls due at about 24
    // seconds, so the popup is still up although the pointer has gone.
    run_for(11000);
    EXPECT_TRUE(IsWindowVisible(view)) << "checked again only twelve seconds later";
    // Brings the total to 24.2 seconds, just past the second check.
    run_for(1100);
    EXPECT_FALSE(IsWindowVisible(view));
}

TEST_F(FullCardViewTest, TheStandardPanelStaysOnClicksAndTimers)
{
    open(1);
    show(12);
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 50));
    SendMessageA(view, WM_LBUTTONUP, 0, at(50, 50));
    // The popup's timer message is sent by hand, so the test shows that the panel ignores it
    // whether or not such a timer would ever run in this layout.
    SendMessageA(view, WM_TIMER, FULL_CARD_TIMER_POPUP, 0);
    EXPECT_TRUE(IsWindowVisible(view));
}

TEST_F(FullCardViewTest, ThePopupMenuIsFilledWhenItOpensAndEmptiedWhenItCloses)
{
    open(1);
    ASSERT_NE(g_tolvagame_full_card_menu, nullptr);
    // The menu handle is viewed as the compatibility layer's own menu record, which gives the
    // items' ids, flags and texts directly.
    auto* menu = reinterpret_cast<ValdrenneMenu*>(g_tolvagame_full_card_menu);
    g_duel_interface_options.expand_text_box_on_big_card = 1;
    SendMessageA(view, WM_RBUTTONDOWN, 0, at(10, 10));
    ASSERT_EQ(menu->count, 3u);
    EXPECT_EQ(menu->items[0].id, 1u);
    EXPECT_NE(menu->items[0].flags & MF_CHECKED, 0u) << "the option is on";
    EXPECT_EQ(menu->items[1].id, 100u);
    EXPECT_EQ(menu->items[2].id, 101u);
    // An item word of 0 with flags of 0xFFFF and no menu handle is how Windows reports that a menu
    // has closed.
    SendMessageA(view, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(GetMenuItemCount(g_tolvagame_full_card_menu), 0);
    // The command works on the option itself, not on the menu, which is empty by now; it turns the
    // 1 set above into 0.
    SendMessageA(view, WM_COMMAND, FULL_CARD_CMD_EXPAND_TEXT, 0);
    EXPECT_EQ(g_duel_interface_options.expand_text_box_on_big_card, 0);
}

// ---- the pseudo-cards ----------------------------------------------------------------------------------------

class PseudoCardTest : public FullCardViewTest {
protected:
    static constexpr int kRow = 300;  // a LEGACY.CSV row the tests fill
    // Holds the row's original text pointers, not copies of the texts. The tests only swap
    // pointers, so putting these back restores the row.
    const char* saved_[5] = {};
    void SetUp() override
    {
        FullCardViewTest::SetUp();
        open(1);
        for (int i = 0; i < 5; ++i) saved_[i] = global_legacy_names[kRow].text[i];
        // The words the composed titles and rules are built from get fixed values here, so the
        // expected strings do not depend on a loaded string table.
        std::snprintf(g_ui_card_titles[0], sizeof g_ui_card_titles[0], "%s", "Damage");
        std::snprintf(g_ui_color_words[UI_WORD_FORM_CAPITALISED][COLOR_RED], UI_WORD_BYTES, "%s", "Red");
        std::snprintf(g_ui_ability_words[0], sizeof g_ui_ability_words[0], "%s", "Flying");
        std::snprintf(g_ui_ability_words[2], sizeof g_ui_ability_words[2], "%s", "Trample");
        std::snprintf(g_ui_ability_words[3], sizeof g_ui_ability_words[3], "%s", "Unpreventable");
        std::snprintf(g_ui_ability_words[4], sizeof g_ui_ability_words[4], "%s", "Rampage");
    }
    void TearDown() override
    {
        for (int i = 0; i < 5; ++i) global_legacy_names[kRow].text[i] = saved_[i];
        FullCardViewTest::TearDown();
    }
    // An effect instance at (0, 7) whose linked id is the row.
    CardInstance& effect(int linked = kRow)
    {
        // Placing the card anew drops the bonuses, amount and flags of an earlier call, so each
        // effect() starts from the live instance. The returned reference always names the same
        // slot, (0, 7).
        place(0, 7, g_duel_generated_internal_card_id_0f);
        displayed(0, 7).display_id = static_cast<uint32_t>(linked);
        return displayed(0, 7);
    }
    // Composes the pseudo-card for the instance at (0, 7), so effect() has to be called first. The
    // checks in it hold for damage and effect cards alike.
    SpecialEffectCard compose(int id)
    {
        SpecialEffectCard card{};
        RawCardRecord record{};
        EXPECT_EQ(compose_special_effect_card(&card, &record, id, 0, 7), 1);
        // Compares addresses: the record points into the card's own rules buffer. It is usable
        // only as long as that card, which is why only the card is returned.
        EXPECT_EQ(record.rules_text, card.rules);
        EXPECT_EQ(record.frame_color, -1) << "the special background";
        EXPECT_EQ(record.kind_code, 0) << "no cost";
        return card;
    }
};

TEST_F(PseudoCardTest, ADamageCardNamesItsAmountAndColour)
{
    // Text 0 of the row is the one a damage card uses; the effect tests below use text 1 for the
    // title and text 2 for the rules.
    global_legacy_names[kRow].text[0] = "Deals damage.";
    CardInstance& e = effect();
    e.amount = 3;
    e.color = 1 << COLOR_RED;
    SpecialEffectCard card = compose(g_damage_display_internal_card_id);
    EXPECT_STREQ(card.title, "Damage: 3 (Red)");
    EXPECT_STREQ(card.rules, "Deals damage.\n");
    // Without a colour the brackets disappear from the title. The two flags add one ability word
    // each after the rules text, parted by a line break that the last one does not get.
    e.color = 0;
    e.flags = 0x100000 | 0x80000;
    card = compose(g_damage_display_internal_card_id);
    EXPECT_STREQ(card.title, "Damage: 3");
    EXPECT_STREQ(card.rules, "Deals damage.\nRampage\nUnpreventable");
}

TEST_F(PseudoCardTest, BonusesFillTheirPatternsInAnyCaseAndMarksAreRemoved)
{
    // In a power/toughness pair the first number is the power bonus and the second the toughness
    // bonus. The sign comes from the text and only the size from the bonus, so -|n with -1 gives
    // -1 and not --1. A lone |n, as in the damage text, takes the toughness bonus, here 6.
    const struct {
        const char* text;
        int power, toughness;
        const char* want;
    } cases[] = {
        {"Gets +|n/+|n.", 2, 2, "Gets +2/+2."},
        {"Gets +|N/+|N.", 2, 3, "Gets +2/+3."},
        {"Gets +0/+|n.", 0, 4, "Gets +0/+4."},
        {"Gets +|n/+0.", 5, 0, "Gets +5/+0."},
        {"Gets -|n/-0.", -1, 0, "Gets -1/-0."},
        {"Gets +|n/-|n.", 2, -2, "Gets +2/-2."},
        {"Deals |n damage.", 0, 6, "Deals 6 damage."},
        {"A |S1Fen|H creature.", 0, 0, "A Fen creature."},
    };
    for (const auto& c : cases) {
        global_legacy_names[kRow].text[2] = c.text;
        CardInstance& e = effect();
        e.power_bonus = static_cast<int16_t>(c.power);
        e.toughness_bonus = static_cast<int16_t>(c.toughness);
        EXPECT_STREQ(compose(g_effect_display_internal_card_id).rules, c.want) << c.text;
    }
}

TEST_F(PseudoCardTest, AnEffectShowsItsChosenAlternativeAndTheGrantedAbilities)
{
    global_legacy_names[kRow].text[1] = "|#1First title|#2Second title";
    global_legacy_names[kRow].text[2] = "|#1Gains +|n/+|n.|#2Loses it.";
    CardInstance& e = effect();
    // Picks the alternative marked |#2, in the title and in the rules text alike.
    e.scratch2 = 2;
    SpecialEffectCard card = compose(g_effect_display_internal_card_id);
    EXPECT_STREQ(card.title, "Second title");
    EXPECT_STREQ(card.rules, "Loses it.");

    // This row is outside the one TearDown restores, so the test keeps its pointer and puts it
    // back itself.
    const char* saved = global_legacy_names[539].text[2];
    global_legacy_names[539].text[2] = "Gains |A and -|n/-|n.";
    CardInstance& granted = effect(539);
    // Each of the three bits grants one ability, and |A is replaced by their names as a list with
    // commas. The positive bonuses 1 and 2 become -1/-2 because the text supplies the minus signs.
    granted.amount = 0x20 | 0x80 | 0x100;
    granted.power_bonus = 1;
    granted.toughness_bonus = 2;
    card = compose(g_effect_display_internal_card_id);
    EXPECT_STREQ(card.rules, "Gains Flying, Rampage, Unpreventable and -1/-2.");
    global_legacy_names[539].text[2] = saved;
}

// ---- as the player sees it ------------------------------------------------------------------------------------

class FullCardViewScreen : public ::testing::Test {
protected:
    vtest::TempDir data_;
    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    HWND main = nullptr;
    HWND view = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(vtest::generate_data(data_.path(), "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_windows"));
        zonekit::prepare_duel_screen(data_.path(), false);
        // A failed ASSERT inside a helper leaves only that helper, so the failure is asked for
        // here before a window is made on a half-prepared screen.
        if (HasFatalFailure()) return;
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, 1);
        view = g_duel_windows.full_card;
    }
    void TearDown() override
    {
        // The window goes first, while its class and the data folder still exist. The handle is
        // null when SetUp stopped early.
        if (main != nullptr) ValdrenneDestroyWindow(main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
    void paint_now()
    {
        InvalidateRect(view, nullptr, FALSE);
        UpdateWindow(view);
    }
    // Averages each colour channel over the rectangle, with the right and bottom edges left out.
    // An area without pixels gives 0, which is also the value of black, so pass a rectangle that
    // is not empty.
    static COLORREF mean(HWND window, const RECT& r)
    {
        HDC dc = valdrenne_GetDC(window);
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x, ++n) {
                const COLORREF c = GetPixel(dc, x, y);
                sum[0] += GetRValue(c);
                sum[1] += GetGValue(c);
                sum[2] += GetBValue(c);
            }
        ValdrenneReleaseDC(window, dc);
        return n == 0 ? 0 : RGB(sum[0] / n, sum[1] / n, sum[2] / n);
    }
};

TEST_F(FullCardViewScreen, TheViewDrawsTheCardItsInstanceRecolouredAndTheBackForNothing)
{
    const int row = duelkit::row_with_type(CARD_TYPE_CREATURE);
    ASSERT_GE(row, 0);
    const int card = CardIDFromType(row);
    ASSERT_LT(card, global_available_slots);
    RECT client{};
    ValdrenneGetClientRect(view, &client);
    const int w = client.right, h = client.bottom;
    // The text box of the 200 x 300 card and the band of background beside the picture.
    const RECT text_box{w * 30 / 200, h * 190 / 300, w * 170 / 200, h * 260 / 300};
    const RECT border{w * 8 / 200, h * 60 / 300, w * 18 / 200, h * 150 / 300};

    show_card_in_full_card_view(view, card, -1, -1);
    paint_now();
    zonekit::save_window(view, "full_card_view_plain");
    const COLORREF plain_border = mean(view, border);
    const COLORREF plain_text = mean(view, text_box);
    // The sum of the three channels is compared with 3 * 120, which asks for an average brightness
    // above 120.
    EXPECT_GT(GetRValue(plain_text) + GetGValue(plain_text) + GetBValue(plain_text), 3 * 120) << "a light text box";

    // The same card as an instance turned to another colour takes that colour's background.
    place(0, 3, row);
    const int own = global_raw_cards_storage[card].frame_color;
    // Chooses a colour unlike the card's own; otherwise the recoloured border could equal the
    // plain one and the comparison would prove nothing.
    const int other_colour = own == 7 ? COLOR_BLUE : COLOR_RED;
    displayed(0, 3).color = static_cast<uint8_t>(1 << other_colour);
    show_card_in_full_card_view(view, card, 0, 3);
    paint_now();
    zonekit::save_window(view, "full_card_view_recoloured");
    const COLORREF recoloured = mean(view, border);
    EXPECT_NE(recoloured, plain_border) << "the background follows the instance's colour";
    // Blue may have been chosen instead, so the check for a reddish border applies only when red
    // was.
    if (other_colour == COLOR_RED) {
        EXPECT_GT(GetRValue(recoloured), GetBValue(recoloured) + 20);
    }

    // The menu's texts come from the UI strings.
    SendMessageA(view, WM_RBUTTONDOWN, 0, MAKELPARAM(10, 10));
    auto* menu = reinterpret_cast<ValdrenneMenu*>(g_tolvagame_full_card_menu);
    ASSERT_EQ(menu->count, 3u);
    EXPECT_STREQ(menu->items[0].text, "Show the whole text");
    EXPECT_STREQ(menu->items[2].text, "More help");
    SendMessageA(view, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);

    // Nothing shown: the card back, black around its picture.
    show_card_in_full_card_view(view, -1, -1, -1);
    paint_now();
    zonekit::save_window(view, "full_card_view_back");
    const COLORREF corner = mean(view, RECT{0, 0, 3, 3});
    EXPECT_EQ(corner, RGB(0, 0, 0));
    EXPECT_NE(mean(view, text_box), plain_text);
}

TEST_F(FullCardViewScreen, APseudoCardShowsItsEffectOnTheSpecialBackground)
{
    place(0, 7, g_duel_generated_internal_card_id_0f);
    const int picture_card = CardIDFromType(duelkit::row_with_type(CARD_TYPE_CREATURE));
    // Links the effect to an ordinary card, which supplies its picture and its texts.
    displayed(0, 7).display_id = static_cast<uint32_t>(picture_card);
    displayed(0, 7).power_bonus = 2;
    displayed(0, 7).toughness_bonus = 2;
    RECT client{};
    ValdrenneGetClientRect(view, &client);
    // On a 200x300 card this is x 30 to 120 and y 186 to 200, a strip where the rules text is
    // written.
    const RECT text_band{client.right * 30 / 200, client.bottom * 186 / 300, client.right * 120 / 200, client.bottom * 200 / 300};
    // Counts the different colours in a rectangle. Written letters add shades to the plain
    // background, so the count rises when text is drawn.
    auto varied = [&](const RECT& r) {
        HDC dc = valdrenne_GetDC(view);
        std::vector<COLORREF> seen;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (std::find(seen.begin(), seen.end(), GetPixel(dc, x, y)) == seen.end()) seen.push_back(GetPixel(dc, x, y));
        ValdrenneReleaseDC(view, dc);
        return seen.size();
    };
    // The texts the view writes, as it writes them.
    struct Written {
        std::vector<std::string> texts;
        static void note(const GdiDrawnText* drawn, void* user)
        {
            // The string is built from the reported length, so it does not rely on a terminator
            // after the drawn part.
            static_cast<Written*>(user)->texts.emplace_back(drawn->text, static_cast<size_t>(drawn->length));
        }
        // Matches a whole drawn string only; a title drawn in several pieces would not be found.
        bool has(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    } written;
    const GdiTextObserver before = valdrenne_set_gdi_text_observer(&Written::note, &written);
    const char* saved[2] = {global_legacy_names[picture_card].text[1], global_legacy_names[picture_card].text[2]};
    global_legacy_names[picture_card].text[1] = "";
    global_legacy_names[picture_card].text[2] = "";
    show_card_in_full_card_view(view, g_effect_display_internal_card_id, 0, 7);
    paint_now();
    // The strip without rules text is the base that the later count is compared with.
    const size_t blank_text = varied(text_band);
    // Without a title of its own the effect is named after its picture card, never left without a name.
    const std::string picture_name = effect_card_legacy_text(picture_card, 1);
    EXPECT_FALSE(picture_name.empty());
    EXPECT_TRUE(written.has(picture_name)) << "the picture card's name for a title";
    // Forgets the first paint, so the title looked for below must come from the second one.
    written.texts.clear();
    global_legacy_names[picture_card].text[1] = "Surge of Might";
    global_legacy_names[picture_card].text[2] = "The creature gets +|n/+|n until end of turn.";
    // The texts changed but the card and its instance did not, so the view is told outright to
    // repaint.
    SendMessageA(view, FULL_CARD_MSG_REPAINT, 0, 0);
    UpdateWindow(view);
    // The observer writes into a local object, so it is taken off before that object goes out of
    // scope.
    valdrenne_set_gdi_text_observer(before, nullptr);
    zonekit::save_window(view, "full_card_view_effect");
    // Drawn (not the black card back): the card frame shows at the edge, and the title and the text are written.
    const COLORREF edge = mean(view, RECT{client.right / 2 - 10, 2, client.right / 2 + 10, 5});
    EXPECT_NE(edge, RGB(0, 0, 0));
    EXPECT_TRUE(written.has("Surge of Might")) << "the effect's title";
    EXPECT_GT(varied(text_band), blank_text + 5) << "the effect's text";
    // The same pseudo-card drawn directly matches what the view shows.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    ASSERT_TRUE(CreateOffscreen32bppDibSection(client.right, client.bottom, &dc, nullptr, &bitmap, nullptr, nullptr));
    // The bitmap gets the card art palette before drawing, so that its colours can be compared
    // with the window's.
    ApplyCardArtPaletteToDc(dc);
    // A call without a device context draws nothing and returns 0.
    EXPECT_EQ(draw_special_effect_full_card(nullptr, &client, g_effect_display_internal_card_id, 0, 7), 0);
    draw_special_effect_full_card(dc, &client, g_effect_display_internal_card_id, 0, 7);
    HDC shown_dc = valdrenne_GetDC(view);
    int differing = 0;
    // Every seventh pixel in both directions is compared, which covers the whole card at about a
    // forty-ninth of the reads.
    for (int y = 0; y < client.bottom; y += 7)
        for (int x = 0; x < client.right; x += 7)
            if (GetPixel(dc, x, y) != GetPixel(shown_dc, x, y)) ++differing;
    ValdrenneReleaseDC(view, shown_dc);
    checked_DeleteDC_DeleteObject(dc, bitmap);
    EXPECT_EQ(differing, 0);
    global_legacy_names[picture_card].text[1] = saved[0];
    global_legacy_names[picture_card].text[2] = saved[1];
}

}  // namespace
