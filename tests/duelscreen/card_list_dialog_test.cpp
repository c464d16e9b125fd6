// The card list dialog: the grid's shape, the context its callers fill, the person's pick by mouse and keys
// through its modal loop, the lists that must be picked from, scrolling, the closing text in the caption,
// the previews it sends, the answers of the computer and of the simulation, and the dialog as a player sees
// it over a generated data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "art/drawing.h"
#include "data/card_db.h"
#include "data/global_strings.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_screen_table.h"
#include "duelscreen/duel_small_card.h"
#include "win32/text_record.h"
#include "win32/windialog_compat.h"
#include "duelscreen_kit.h"
#include "screen_shot_kit.h"
#include "zone_kit.h"

// The tests open the real list dialog, whose modal loop keeps the caller inside show_cardlist
// until the list closes. Input therefore comes from a ScriptedPump script, called from the message
// pump, which finds the active dialog and posts or sends messages to it or its cards. What a test
// wants to know of the window is noted inside the script, because the dialog is gone when the call
// returns. The result is the index of the picked card, or -1 for a list closed without a pick. The
// last two tests draw the dialog over generated data and look at its pixels and at the texts
// drawn.
DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using duelkit::ScriptedPump;

TEST(CardListGrid, ColumnsAndRowsFollowTheCount)
{
    // The rows are the count divided by the columns, rounded up: 13 cards in 5 columns need 3
    // rows, 500 in 6 need 84. The neighbours 6 and 7, and 24 and 25, stand on either side of a
    // change in the number of columns.
    const struct {
        int count, columns, rows;
    } cases[] = {{1, 5, 1}, {6, 6, 1}, {7, 5, 2}, {13, 5, 3}, {24, 6, 4}, {25, 5, 5}, {500, 6, 84}};
    for (const auto& c : cases) {
        int columns = 0, rows = 0;
        card_list_grid(c.count, &columns, &rows);
        EXPECT_EQ(columns, c.columns) << c.count;
        EXPECT_EQ(rows, c.rows) << c.count;
    }
}

class CardListTest : public duelkit::BoardTest {
protected:
    // Table rows that have a card id, up to 30 of them and below the effect rows; the tests build
    // their lists from its start.
    std::vector<int> rows_;
    // Set when run() had to close the list itself. It stays set, so a test with several runs
    // clears it before each.
    bool timed_out_ = false;
    // Set once a script has seen an active dialog, to tell an answer given through the dialog from
    // one given without it.
    bool opened_ = false;

    void SetUp() override
    {
        BoardTest::SetUp();
        duel_register_dialog_resources();
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW && rows_.size() < 30; ++row)
            if (global_cards_data[row].card_id > 0) rows_.push_back(row);
    }
    void TearDown() override
    {
        // The scripts hold references to locals of the test body, which are gone by now, so the
        // script has to go before anything else here can pump messages.
        ScriptedPump::remove();
        // A mode left at 1 would make later lists answer as the simulation does, without a dialog.
        g_duel_ai_mode_state = 0;
        BoardTest::TearDown();
    }
    // n must not exceed the size of rows_, as the range is not checked; the longest list here has
    // 25 cards.
    std::vector<int> cards(int n) const { return std::vector<int>(rows_.begin(), rows_.begin() + n); }

    // Runs the list with the steps played one per pump call while it is open (the first when it has
    // opened); a list still open 400 calls after the last step is closed and reported.
    int run(const std::vector<int>& list, const int* numbers, const int* pickable, int must_pick,
            const char* closing, std::vector<std::function<void(HWND)>> steps)
    {
        ScriptedPump::install();
        size_t next = 0;
        int idle = 0;
        // Capturing by reference works because show_cardlist returns only when the list is closed,
        // and the script is removed right after it, while these locals still live.
        ScriptedPump::script() = [&](int) {
            HWND dialog = valdrenne_win32_active_dialog();
            // Calls before the dialog is active use up no step, so the first step always finds an
            // open list.
            if (dialog == nullptr) return;
            opened_ = true;
            if (next < steps.size()) {
                // The index moves on before the step runs, so a step that makes the pump run again
                // would not start itself a second time.
                steps[next++](dialog);
            } else if (++idle > 400) {
                timed_out_ = true;
                // -7 is neither a card index nor the -1 of a closed list, so a list that hangs
                // also fails the comparison of its result.
                ValdrenneEndDialog(dialog, -7);
                // Wakes a loop that is waiting for a message, so that it sees the dialog has
                // ended.
                PostMessageA(dialog, WM_NULL, 0, 0);
            }
        };
        const int result = show_cardlist(list.data(), numbers, pickable, static_cast<int>(list.size()), "Pick one",
                                         must_pick, closing);
        ScriptedPump::remove();
        return result;
    }
    // The click is posted, not sent: the modal loop handles it after the script has returned, as
    // it would a real click.
    static std::function<void(HWND)> click_card(int i)
    {
        return [i](HWND dialog) { PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + i), WM_LBUTTONDOWN, MK_LBUTTON, 0); };
    }
    // Keys go to the first card's window and not to the dialog, so the tests also cover the way a
    // key takes from a card to the list.
    static std::function<void(HWND)> key(int vk)
    {
        return [vk](HWND dialog) { PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID), WM_KEYDOWN, vk, 0); };
    }
    static std::function<void(HWND)> post(UINT message, WPARAM wparam = 0)
    {
        return [message, wparam](HWND dialog) { PostMessageA(dialog, message, wparam, 0); };
    }
    // An empty step gives the loop one more round in which the effect of posted messages can show.
    static std::function<void(HWND)> wait() { return [](HWND) {}; }
};

TEST_F(CardListTest, TheContextTakesTheListUpToItsEnd)
{
    CardListContext context{};
    std::vector<int> list = cards(5);
    // The ids expected below are those of the plain rows, so the flags have to be masked off
    // before the lookup.
    list[1] |= 0x3000;  // flags of the caller's list above the row
    // The -1 ends the list early: of the five entries announced only the first three count.
    list[3] = -1;
    const int numbers[5] = {7, 8, 9, 10, 11};
    const int pickable[5] = {1, 0, 1, 0, 1};
    ASSERT_EQ(fill_card_list_context(&context, list.data(), numbers, pickable, 5, "t", 0, "Done with it"), 3);
    EXPECT_EQ(context.count, 3);
    EXPECT_EQ(context.card_ids[1], CardIDFromType(rows_[1]));
    EXPECT_EQ(context.numbers[2], 9);
    EXPECT_EQ(context.numbers[3], 0) << "nothing after the end is copied";
    EXPECT_EQ(context.pickable[1], 0);
    EXPECT_EQ(context.numbers_present, 1);
    // "Done with it" has 12 characters, so its last one is dropped.
    EXPECT_STREQ(context.closing_text, "Done with i") << "at most 11 characters";
    // The same context is filled again on purpose: the 0 in pickable[1], the numbers mark and the
    // closing text of the first call must not survive.
    ASSERT_EQ(fill_card_list_context(&context, list.data(), nullptr, nullptr, 2, "t", 1, "Done"), 2);
    EXPECT_EQ(context.pickable[1], 1) << "every card pickable without flags";
    EXPECT_EQ(context.numbers_present, 0);
    EXPECT_STREQ(context.closing_text, "") << "a list that must be picked from has no closing text";
    const int none[1] = {-1};
    EXPECT_EQ(fill_card_list_context(&context, none, nullptr, nullptr, 1, "t", 0, ""), 0);
    EXPECT_EQ(fill_card_list_context(&context, nullptr, nullptr, nullptr, 1, "t", 0, ""), 0);
    EXPECT_EQ(fill_card_list_context(&context, list.data(), nullptr, nullptr, 0, "t", 0, ""), 0);
    // No script is running here, so an empty list has to answer before it opens a dialog that
    // nobody would close.
    EXPECT_EQ(show_cardlist(none, nullptr, nullptr, 1, "t", 0, ""), -1);
}

TEST_F(CardListTest, APersonPicksAPickableCardWithTheMouse)
{
    const int pickable[6] = {1, 1, 0, 1, 1, 1};
    // Had the click on card 2 counted, the result would be 2; the wait lets that click be handled
    // before card 3 is clicked.
    EXPECT_EQ(run(cards(6), nullptr, pickable, 0, "Done", {click_card(2), wait(), click_card(3)}), 3);
    EXPECT_FALSE(timed_out_) << "the unpickable card 2 left it open, card 3 ended it";
}

TEST_F(CardListTest, ListsThatNeedNoPickCloseByKeyCommandOrBackground)
{
    const struct {
        const char* how;
        std::function<void(HWND)> step;
    } cases[] = {
        {"Escape", key(VK_ESCAPE)},
        {"OK", post(WM_COMMAND, IDOK)},
        {"cancel", post(WM_COMMAND, IDCANCEL)},
        {"the background", post(WM_LBUTTONDOWN)},
        {"the close message", post(WM_CLOSE)},
    };
    for (const auto& c : cases) {
        // One test makes several runs, and a mark left by one way of closing would be blamed on
        // the next.
        timed_out_ = false;
        EXPECT_EQ(run(cards(4), nullptr, nullptr, 0, "Done", {c.step}), -1) << c.how;
        EXPECT_FALSE(timed_out_) << c.how;
    }
}

TEST_F(CardListTest, AListThatMustBePickedFromIgnoresEveryWayOutButAPick)
{
    const int pickable[4] = {0, 0, 1, 0};
    // The valid pick comes last. If an earlier step ended the list, card 2 would never be clicked
    // and the result could not be 2. Card 0 is not pickable, and the two waits after it leave time
    // for a wrong close to happen.
    const int result = run(cards(4), nullptr, pickable, 1, "Done",
                           {key(VK_ESCAPE), post(WM_COMMAND, IDOK), post(WM_COMMAND, IDCANCEL), post(WM_LBUTTONDOWN),
                            post(WM_NCLBUTTONDOWN, CARD_LIST_HIT_CLOSING_TEXT), click_card(0), wait(), wait(),
                            click_card(2)});
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(timed_out_);
}

TEST_F(CardListTest, AListThatMustBePickedFromWithNothingPickableAnswersAtOnce)
{
    const int pickable[3] = {0, 0, 0};
    // With no steps, a dialog that did open would be closed by run() after its idle calls with -7,
    // and both marks would be set.
    EXPECT_EQ(run(cards(3), nullptr, pickable, 1, "", {}), -1);
    EXPECT_FALSE(opened_) << "no dialog waits for a pick that cannot come";
    EXPECT_FALSE(timed_out_);
}

TEST_F(CardListTest, TheClosingTextInTheCaptionClosesTheList)
{
    LRESULT closing_hit = 0, title_hit = 0;
    const int result = run(cards(3), nullptr, nullptr, 0, "Done", {[&](HWND dialog) {
                               RECT window{}, client{};
                               ValdrenneGetWindowRect(dialog, &window);
                               ValdrenneGetClientRect(dialog, &client);
                               // The top right corner of the client area, turned into screen
                               // coordinates. Halfway between the window's top and this point lies
                               // the caption: with a top at 100 and the corner at 124, the row
                               // asked is 112.
                               POINT corner{client.right, 0};
                               ValdrenneClientToScreen(dialog, &corner);
                               const int caption_y = (window.top + corner.y) / 2;
                               // Sent and not posted, because the answer is needed at once;
                               // WM_NCHITTEST takes screen coordinates.
                               closing_hit = SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(corner.x - 3, caption_y));
                               title_hit = SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(window.left + 12, caption_y));
                               // The click carries the code the hit test returned, so the list
                               // closes only if the hit test and the click handler agree on it.
                               PostMessageA(dialog, WM_NCLBUTTONDOWN, static_cast<WPARAM>(closing_hit), 0);
                           }});
    EXPECT_EQ(closing_hit, CARD_LIST_HIT_CLOSING_TEXT);
    EXPECT_EQ(title_hit, HTCAPTION);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(timed_out_);
}

TEST_F(CardListTest, TheGridAndTheScrollBarFollowTheCount)
{
    // The list shows its cards at two thirds of the small card's size, with 8 pixels around and
    // between them.
    const int cw = g_showlist_smallcard_width * 2 / 3, ch = g_showlist_smallcard_height * 2 / 3;
    // Measurements copied out while the dialog is open, to be checked after it has closed.
    struct Seen {
        RECT client{};
        bool scrolls = false;
        RECT card6{};
    };
    // Builds a step that writes through the pointer and then cancels the list, so one step is the
    // whole run; the Seen must outlive that run.
    auto measure = [](Seen* seen) {
        return [seen](HWND dialog) {
            ValdrenneGetClientRect(dialog, &seen->client);
            seen->scrolls = (GetWindowLongA(dialog, GWL_STYLE) & WS_VSCROLL) != 0;
            HWND card = ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 6);
            if (card != nullptr) {
                ValdrenneGetWindowRect(card, &seen->card6);
                // Two points make up the rectangle, which is moved from screen to client
                // coordinates to compare with the grid.
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&seen->card6), 2);
            }
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        };
    };
    Seen seven, twenty_four;
    run(cards(7), nullptr, nullptr, 0, "", {measure(&seven)});
    // Each of the five columns takes a card and the gap after it; the extra 8 is the gap before
    // the first.
    EXPECT_EQ(seven.client.right, (cw + 8) * 5 + 8) << "five columns";
    EXPECT_EQ(seven.client.bottom, (ch + 8) * 2 + 8);
    EXPECT_FALSE(seven.scrolls);
    // Index 6 in five columns is row 1, column 1, counted from 0, so one card and one gap lie to
    // its left and above it.
    EXPECT_EQ(seven.card6.left, 8 + cw + 8) << "card 6 is the second of the second row";
    EXPECT_EQ(seven.card6.top, 8 + ch + 8);
    // 24 cards fill six columns and four rows, the most rows shown without a scroll bar; 25 cards
    // need a fifth row.
    run(cards(24), nullptr, nullptr, 0, "", {measure(&twenty_four)});
    EXPECT_EQ(twenty_four.client.bottom, (ch + 8) * 4 + 8);
    EXPECT_FALSE(twenty_four.scrolls);
}

TEST_F(CardListTest, ALongListScrollsByLinesAndPages)
{
    const int ch = g_showlist_smallcard_height * 2 / 3;
    // The client height stops at four rows while the content has five. With ch at 92, for example,
    // shown is 408 and full is 508, which leaves 100 to scroll.
    const int shown = 8 + 4 * (ch + 8), full = 8 + 5 * (ch + 8);
    std::vector<int> positions;
    RECT client{};
    bool scrolls = false;
    int low = -1, high = -1, first_top_after = 0;
    // Reads the position one pump call after the key was posted, so each key step is followed by a
    // note.
    auto note = [&](HWND dialog) { positions.push_back(GetScrollPos(dialog, SB_VERT)); };
    run(cards(25), nullptr, nullptr, 0, "",
        {[&](HWND dialog) {
             ValdrenneGetClientRect(dialog, &client);
             scrolls = (GetWindowLongA(dialog, GWL_STYLE) & WS_VSCROLL) != 0;
             GetScrollRange(dialog, SB_VERT, &low, &high);
             PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID), WM_KEYDOWN, VK_DOWN, 0);
         },
         note, key(VK_NEXT), note, key(VK_PRIOR), note, key(VK_UP), note,
         [&](HWND dialog) {
             // Sent, so that the cards have already moved when the first card's rectangle is read
             // just below.
             SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
             RECT r{};
             ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID), &r);
             MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
             first_top_after = r.top;
             note(dialog);
             PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
         }});
    EXPECT_TRUE(scrolls);
    EXPECT_EQ(client.bottom, shown) << "four rows show";
    EXPECT_EQ(low, 0);
    // The range ends where the last row touches the bottom of the client area, not at the full
    // height.
    EXPECT_EQ(high, full - shown);
    const int line = ch + 8;
    // Both are ch + 8, so the first line down already reaches the end and the page down after it
    // must not go past it.
    const int bottom = full - shown;  // one row's worth: a line reaches it
    ASSERT_EQ(positions.size(), 5u);
    EXPECT_EQ(positions[0], std::min(line, bottom));
    EXPECT_EQ(positions[1], bottom) << "a page down stops at the end";
    // A page is four rows and only one row is hidden, so the difference is negative and the
    // position stops at 0; the line up after it has to stay there.
    EXPECT_EQ(positions[2], std::max(0, bottom - (shown - 8))) << "a page up moves up by the client height less 8";
    EXPECT_EQ(positions[3], 0);
    EXPECT_EQ(positions[4], 30);
    // The first card sits 8 below the top when not scrolled, so at position 30 its top is at -22,
    // above the client area.
    EXPECT_EQ(first_top_after, 8 - 30) << "the cards moved with the scroll";
}

TEST_F(CardListTest, PointingAtACardPreviewsItOnce)
{
    // The record of messages is shared by the tests that use it, so what earlier ones left must go
    // first.
    zonekit::recorded_messages().clear();
    g_duel_windows.full_card = zonekit::make_recording_window(main);
    const std::vector<int> list = cards(3);
    run(list, nullptr, nullptr, 0, "",
        {[](HWND dialog) {
             HWND card = ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 1);
             // Two moves and a right click over the same card may give one preview between them;
             // the move to card 2 gives the second.
             SendMessageA(card, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
             SendMessageA(card, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
             SendMessageA(card, WM_RBUTTONDOWN, 0, MAKELPARAM(4, 4));
             SendMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 2), WM_MOUSEMOVE, 0, 0);
             PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
         }});
    EXPECT_EQ(zonekit::shown_cards(), (std::vector<int>{CardIDFromType(list[1]), CardIDFromType(list[2])}));
}

TEST_F(CardListTest, TheComputerAndTheSimulationAnswerWithoutTheDialog)
{
    duel_screen_install(duel_screen_table());
    const std::vector<int> list = cards(4);
    // The first card flagged is index 2, so an answer that ignored the flags and took the first
    // card would show as 0.
    const int pickable[4] = {0, 0, 1, 1};
    ScriptedPump::install();
    // Keeps its value once true, so a dialog that opened and closed between two checks of the test
    // is still noticed.
    ScriptedPump::script() = [&](int) { opened_ = opened_ || valdrenne_win32_active_dialog() != nullptr; };
    EXPECT_EQ(screen_show_selectable_cardlist(1, list.data(), pickable, 4, "t", ""), 2) << "the computer's first pickable";
    const int amounts[4] = {1, 2, 3, 4};
    // This list has no flags, so the computer's answer is simply the first card.
    EXPECT_EQ(screen_show_damage_assignment_cardlist(1, list.data(), amounts, 4, "t"), 0);
    g_duel_ai_mode_state = 1;
    // The simulation's 1 is a fixed answer and not a pick: card 1 is flagged as not pickable here.
    EXPECT_EQ(show_selectable_cardlist(list.data(), pickable, 4, "t", 1, ""), 1) << "the simulation's answer";
    EXPECT_EQ(show_damage_assignment_cardlist(list.data(), amounts, 4, "t", 1, ""), 1);
    EXPECT_EQ(show_cardlist_if_human(list.data(), 4, "t", 1, ""), 1);
    g_duel_ai_mode_state = 0;
    EXPECT_FALSE(opened_);
    // The installed screen is global; without this the next test would start with it.
    duel_screen_install(nullptr);
}

TEST_F(CardListTest, ThePersonAnswersTheEnginesListThroughTheDialog)
{
    duel_screen_install(duel_screen_table());
    const std::vector<int> list = cards(4);
    const int pickable[4] = {0, 1, 1, 1};
    ScriptedPump::install();
    int step = 0;
    ScriptedPump::script() = [&](int) {
        HWND dialog = valdrenne_win32_active_dialog();
        if (dialog == nullptr) return;
        opened_ = true;
        // The click waits for the second call that sees the dialog, and the counter then moves
        // past 1, so it is posted once.
        if (step++ == 1) PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 3), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    };
    // Player 0 is the person, so the same entry that answers at once for player 1 opens the dialog
    // here.
    EXPECT_EQ(duel_screen()->show_selectable_cardlist(0, list.data(), pickable, 4, "t", ""), 3);
    EXPECT_TRUE(opened_);
    duel_screen_install(nullptr);
}

// ---- as the player sees it ------------------------------------------------------------------------------------

class CardListScreen : public ::testing::Test {
protected:
    vtest::ScopedChdir keep_cwd_{"."};
    vtest::TempDir data_;
    vtest::TempDir user_;
    // Declared after user_, because it reads that folder's path when it is built; it is also
    // destroyed before it.
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    HWND main = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(vtest::generate_data(data_.path(), "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_windows"));
        zonekit::prepare_duel_screen(data_.path(), true);
        // An ASSERT that fails inside prepare_duel_screen leaves only that function, so SetUp has
        // to look for the failure itself.
        if (HasFatalFailure()) return;
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(duelkit::VideoEnvironment::renderer()), 1);
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        ValdrenneShowWindow(main, SW_SHOW);
        layout_duel_child_windows(main, 1);
    }
    void TearDown() override
    {
        ScriptedPump::remove();
        valdrenne_win32_sdl_compositor_shutdown();
        // TearDown runs even when SetUp stopped early, and then the window may never have been
        // created.
        if (main != nullptr) ValdrenneDestroyWindow(main);
        // The handles in this global belong to windows that are now destroyed, so they are cleared
        // before the next test.
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
};

TEST_F(CardListScreen, CardsWithNumbersACardBackAndTheCaptionWithItsClosingText)
{
    std::vector<int> list;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && list.size() < 6; ++row)
        if (global_cards_data[row].type == CARD_TYPE_CREATURE && global_cards_data[row].card_id > 0) list.push_back(row);
    ASSERT_EQ(list.size(), 6u);
    // The card back becomes the seventh entry, index 6, and so stands in the second row.
    list.push_back(CardTypeFromID(g_card_back_display_internal_card_id));
    ASSERT_GE(list.back(), 0);
    // The card back gets the only number with two digits, since light digits are easiest to count
    // on its black edge.
    const int numbers[7] = {1, 2, 3, 4, 5, 6, 17};
    duelshot::Picture picture;
    RECT window{}, client{}, card0{}, back{};
    POINT origin{0, 0};
    ScriptedPump::install();
    int calls = 0;
    ScriptedPump::script() = [&](int) {
        HWND dialog = valdrenne_win32_active_dialog();
        // The first two calls that see the dialog are let pass, the third measures and takes the
        // picture, and later ones do nothing.
        if (dialog == nullptr || ++calls < 3) return;
        if (calls == 3) {
            ValdrenneGetWindowRect(dialog, &window);
            ValdrenneGetClientRect(dialog, &client);
            ValdrenneClientToScreen(dialog, &origin);
            ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID), &card0);
            ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 6), &back);
            // Taken in the same call as the rectangles, so the pixels and the positions belong to
            // the same state of the dialog.
            picture = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    };
    EXPECT_EQ(show_cardlist(list.data(), numbers, nullptr, 7, "Cards of the graveyard", 0, "Done"), -1);
    // Fatal, because the checks below read pixels at screen positions.
    ASSERT_EQ(picture.width, 1024);
    shotkit::save(picture, "card_list_dialog.png");

    // The dialog is centred on the screen.
    EXPECT_NEAR((window.left + window.right) / 2, 512, 2);
    EXPECT_NEAR((window.top + window.bottom) / 2, 384, 2);
    // A card: drawn, not the black fill; its number in the bottom-right corner differs from the same corner
    // of a card drawn without one (the card back's corner is black, its number light).
    auto light = [](SDL_Color c) { return c.r + c.g + c.b > 3 * 150; };
    int number_pixels = 0;
    // The bottom fifth and the right third of the card, where the number is drawn.
    for (int y = back.bottom - (back.bottom - back.top) / 5; y < back.bottom; ++y)
        for (int x = back.right - (back.right - back.left) / 3; x < back.right; ++x) number_pixels += light(picture.at(x, y)) ? 1 : 0;
    EXPECT_GT(number_pixels, 6) << "the number 17 on the card back";
    const SDL_Color back_corner = picture.at(back.left + 1, back.top + 1);
    EXPECT_TRUE(shotkit::near(back_corner, 0, 0, 0, 8)) << shotkit::describe(back_corner);
    // The lower inset is 30 instead of 20, to keep the number at the bottom out of the average.
    const SDL_Color back_middle = shotkit::average(picture, back.left + 20, back.top + 20, back.right - 20, back.bottom - 30);
    EXPECT_GT(back_middle.b, 60) << "the card back's picture";
    const SDL_Color face = shotkit::average(picture, card0.left + 4, card0.top + 4, card0.right - 4, card0.bottom - 4);
    EXPECT_GT(face.r + face.g + face.b, 90) << "a card face";
    // The background between the cards, and the caption band above the client area with its texts.
    const SDL_Color gap = picture.at(origin.x + 3, origin.y + 3);
    EXPECT_FALSE(shotkit::near(gap, 0, 0, 0, 4)) << "the background brush: " << shotkit::describe(gap);
    // A sum below 240 means the three channels average less than 80.
    EXPECT_LT(gap.r + gap.g + gap.b, 240) << "a dark felt, against which the cards' light frames stand out: "
                                          << shotkit::describe(gap);
    const int caption_top = window.top + 3, caption_bottom = origin.y - 3;
    // An empty band would make the loops below count nothing, so the test stops here with a
    // clearer message.
    ASSERT_GT(caption_bottom, caption_top);
    // The reference colour comes from the middle of the caption, just under its top edge, between
    // the title at the left and the closing text at the right.
    const SDL_Color band = picture.at(window.left + (window.right - window.left) / 2, caption_top + 1);
    int left_text = 0, right_text = 0;
    for (int y = caption_top; y < caption_bottom; ++y) {
        // A pixel counts as text when it differs from the caption's colour by more than the
        // tolerance of 20.
        for (int x = window.left + 5; x < window.left + 60; ++x) left_text += shotkit::near(picture.at(x, y), band.r, band.g, band.b, 20) ? 0 : 1;
        for (int x = window.right - 40; x < window.right - 5; ++x) right_text += shotkit::near(picture.at(x, y), band.r, band.g, band.b, 20) ? 0 : 1;
    }
    EXPECT_GT(left_text, 15) << "the title";
    EXPECT_GT(right_text, 15) << "the closing text";
}

// The creatures of a list show their power and toughness as the cards on the board do, in a line a player reads
// (where the card's own small print at the corner was all there was, a smudge of 5 pixels).
struct PowerToughnessSeen {
    std::vector<std::pair<std::string, int>> texts;  // each text drawn with its line's height
    // Static because the observer is a plain function; the object that collects the texts comes
    // back through the user pointer.
    static void hear(const GdiDrawnText* drawn, void* user)
    {
        // The text is copied by its given length and does not rely on an ending zero.
        static_cast<PowerToughnessSeen*>(user)->texts.emplace_back(std::string(drawn->text, static_cast<size_t>(drawn->length)),
                                                                   static_cast<int>(drawn->drawn.bottom - drawn->drawn.top));
    }
};

TEST_F(CardListScreen, ACreatureShowsItsPowerAndToughnessInALineAPlayerReads)
{
    std::vector<int> list;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && list.size() < 3; ++row)
        if (global_cards_data[row].type == CARD_TYPE_CREATURE && global_cards_data[row].card_id > 0) list.push_back(row);
    ASSERT_EQ(list.size(), 3u);
    PowerToughnessSeen seen;
    // The observer holds the address of seen, a local, so the previous one has to be put back
    // before the test returns.
    const GdiTextObserver previous = valdrenne_set_gdi_text_observer(&PowerToughnessSeen::hear, &seen);
    ScriptedPump::install();
    int calls = 0;
    ScriptedPump::script() = [&](int) {
        HWND dialog = valdrenne_win32_active_dialog();
        if (dialog == nullptr || ++calls < 3) return;
        if (calls == 3) {
            // The picture itself is not kept; the test looks at the texts heard by the observer up
            // to this point.
            duelshot::take_picture(duelkit::VideoEnvironment::renderer());
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    };
    show_cardlist(list.data(), nullptr, nullptr, 3, "Cards of the graveyard", 0, "Done");
    valdrenne_set_gdi_text_observer(previous, nullptr);
    for (int row : list) {
        // Power and toughness come from the raw record, which is found by card id and not by row.
        const RawCardRecord& record = global_raw_cards_storage[global_cards_data[row].card_id];
        char pt[32];
        // The expected text is made by the small card's own formatter, so the comparison does not
        // depend on how it is written.
        format_small_card_power_toughness(pt, sizeof pt, record.power, record.toughness);
        // The same text may be drawn more than once, for example in the small print too, so the
        // tallest line counts. A text never drawn leaves 0 and fails as well.
        int tallest = 0;
        for (const auto& [text, height] : seen.texts)
            if (text == pt) tallest = std::max(tallest, height);
        EXPECT_GE(tallest, kLegibleCardLine) << pt << " of " << global_cards_data[row].short_name;
    }
}

}  // namespace
