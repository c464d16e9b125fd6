// Picking several cards from a card list (required picks, the finish button, the placeholder a pick leaves,
// the answers of the computer and of a list with nothing to pick), the pick-a-card browser's filters and its
// answer, the library views handed to the adventure's card picker, and the post-duel draws dialog's texts,
// cards and ways to close, over a generated data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "cards/instants_shared_spells.h"
#include "data/global_state.h"
#include "data/savegame_files.h"
#include "duelscreen/duel_save_notice.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_card_picking.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_screen_table.h"
#include "win32/winbase_compat.h"
#include "win32/windialog_compat.h"
#include "duelscreen_kit.h"
#include "zone_kit.h"

// Runs modal dialogs to their end by acting inside the message pump: script() installs a step that
// sees the active dialog on a pump call, reads its controls and posts the input that closes it.
// The step has to be installed before the call that opens the dialog, because that call returns
// only when the dialog has ended. What the step saw lands in the test's locals, and what plain
// callbacks receive lands in file-level records; both are checked afterwards. One fixture builds
// the data folder and the main window, and a second one derived from it sends commands to that
// window.
DUELSCREEN_TEST_FILE();

namespace {

using duelkit::ScriptedPump;

class PickingTest : public ::testing::Test {
protected:
    // As the first member this is destroyed last, after the environment and both temporary folders
    // have been dealt with.
    vtest::ScopedChdir keep_cwd_{"."};
    vtest::TempDir data_;
    vtest::TempDir user_;
    // This takes its value from user_, so it must be declared after it. Destruction runs the other
    // way round, and the variable is put back before the folder it names goes.
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    HWND main = nullptr;
    // Set when script() had to end a dialog itself. Tests check it because such a dialog still
    // returns, and its result could look like an answer.
    bool timed_out_ = false;

    void SetUp() override
    {
        ASSERT_TRUE(vtest::generate_data(data_.path(), "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_windows"));
        zonekit::prepare_duel_screen(data_.path(), true);
        // A fatal failure inside the helper only leaves the helper, so it has to be asked for here
        // before a window is created on a half-prepared screen.
        if (HasFatalFailure()) return;
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, 1);
    }
    void TearDown() override
    {
        // The script goes first because its step holds this fixture and the test's locals by
        // reference, and destroying windows may still run messages. The steps after it go from the
        // window to its classes and then to the data they were built from.
        ScriptedPump::remove();
        duel_screen_install(nullptr);
        // TearDown also runs after a SetUp that failed, and main is then still null.
        if (main != nullptr) ValdrenneDestroyWindow(main);
        // The stored handles name destroyed windows from here on, so the whole set is emptied for
        // the next test.
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
    static std::vector<int> creature_rows(size_t n)
    {
        std::vector<int> rows;
        // Takes the first n creature rows below the effect rows, in table order. The list is
        // shorter than n when the table has too few, so a test that needs an exact number checks
        // the size.
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW && rows.size() < n; ++row)
            if (global_cards_data[row].type == CARD_TYPE_CREATURE && global_cards_data[row].card_id > 0) rows.push_back(row);
        return rows;
    }
    // Plays each step on the dialog open at the time, one step per new dialog or per pump call as asked; a
    // dialog left open long after the steps ran out is ended and reported.
    void script(std::function<bool(HWND, int)> step)
    {
        ScriptedPump::install();
        // The idle counter belongs to the lambda and starts at 0 with each script() call. A step
        // that returns true resets it, and pump calls without a dialog do not count. The 401st
        // false in a row ends the dialog, so a picker that never closes becomes a failed check
        // instead of a test that hangs.
        ScriptedPump::script() = [this, step, idle = 0](int call) mutable {
            HWND dialog = valdrenne_win32_active_dialog();
            if (dialog == nullptr) return;
            if (step(dialog, call)) {
                idle = 0;
            } else if (++idle > 400) {
                timed_out_ = true;
                ValdrenneEndDialog(dialog, -7);
                // WM_NULL asks for nothing; it gives the dialog's loop a message to wake up on, so
                // that it notices the end.
                PostMessageA(dialog, WM_NULL, 0, 0);
            }
        };
    }
};

// ---- several picks ------------------------------------------------------------------------------------------

TEST_F(PickingTest, RequiredPicksComeFirstThenTheFinishButtonEndsThePicking)
{
    const std::vector<int> rows = creature_rows(6);
    ASSERT_EQ(rows.size(), 6u);
    // Card 2 cannot be picked. The picks 4, 0 and 5 below are positions in this list of six, not
    // card rows.
    const int selectable[6] = {1, 1, 0, 1, 1, 1};
    const char* prompts[2] = {"Take a first card", "Take another"};
    std::vector<HWND> seen;
    std::vector<int> must;
    std::vector<std::string> titles;
    // Starts at -2 so that a value never read differs from -1, which means an empty entry
    // elsewhere.
    int placeholder_card = -2;
    script([&](HWND dialog, int) {
        // Acts once for each new dialog. The pump calls again while the same dialog is open, and
        // without this test a list would be recorded and clicked several times.
        if (!seen.empty() && seen.back() == dialog) return false;
        seen.push_back(dialog);
        must.push_back(GetWindowLongA(dialog, CARD_LIST_DIALOG_MUST_PICK_OFFSET));
        char title[100] = "";
        GetWindowTextA(dialog, title, sizeof(title));
        titles.push_back(title);
        const size_t n = seen.size();
        // The second list still has a control for position 4, the card picked first. Its window
        // long holds the card shown there, which is now the placeholder.
        if (n == 2) placeholder_card = GetWindowLongA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 4), 0);
        // The clicks for the first three lists, by position. The fourth list is the first that may
        // be finished, so it gets the cancel command instead of a click.
        const int clicks[3] = {4, 0, 5};
        if (n <= 3) {
            // The card picked first is offered again in the second list: a click on it does nothing.
            if (n == 2) PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 4), WM_LBUTTONDOWN, MK_LBUTTON, 0);
            PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + clicks[n - 1]), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        } else {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);  // the finish button's way out
        }
        return true;
    });
    int picks[5] = {-1, -1, -1, -1, -1};
    // Three picks are required and five allowed. The must-pick flags therefore read 1, 1, 1 and
    // then 0, and finishing the fourth list returns the 3 picks made.
    const int n = select_multiple_cards_from_card_list(0, rows.data(), 0, selectable, 6, prompts, 2, picks, 3, 5);
    EXPECT_FALSE(timed_out_);
    EXPECT_EQ(n, 3) << "finishing in the first list with a finish button";
    EXPECT_EQ(std::vector<int>(picks, picks + 3), (std::vector<int>{4, 0, 5}));
    // Only entries for picks that were made are written; the rest of the caller's array keeps its
    // values.
    EXPECT_EQ(picks[3], -1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(must, (std::vector<int>{1, 1, 1, 0}));
    // Two prompts serve four lists: the last prompt is repeated once the prompts run out.
    EXPECT_EQ(titles, (std::vector<std::string>{"Take a first card", "Take another", "Take another", "Take another"}));
    EXPECT_EQ(placeholder_card, CardIDFromType(g_draw_card_placeholder_internal_card_id));
}

// Covers the ways a picking ends without the finish button: the maximum is reached, no card can be
// picked, or the arguments leave nothing to do. The dialog count matters as much as the result,
// since a list opened with nothing to pick and a required pick could not be answered.
TEST_F(PickingTest, PickingStopsAtTheMaximumAndWhenNothingIsLeftToPick)
{
    const std::vector<int> rows = creature_rows(3);
    int dialogs = 0;
    HWND last = nullptr;
    script([&](HWND dialog, int) {
        if (dialog == last) return false;
        last = dialog;
        ++dialogs;
        // Clicks position 2 in whatever list opens, so a second list after the single allowed pick
        // would raise the count to 2.
        PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 2), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        return true;
    });
    int picks[3] = {-1, -1, -1};
    // A null selectable list makes all three cards pickable, and no prompts are given.
    EXPECT_EQ(select_multiple_cards_from_card_list(0, rows.data(), 0, nullptr, 3, nullptr, 0, picks, 1, 1), 1);
    EXPECT_EQ(dialogs, 1);

    // Nothing pickable: no list waits for a pick that cannot come.
    dialogs = 0;
    const int none[3] = {0, 0, 0};
    // Two picks are required here, yet the answer is 0 at once: the requirement gives way when no
    // card is selectable.
    EXPECT_EQ(select_multiple_cards_from_card_list(0, rows.data(), 0, none, 3, nullptr, 0, picks, 2, 3), 0);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(timed_out_);
    // Lists and arguments that hold nothing.
    const int empty[1] = {-1};
    // In turn: a list whose one entry is empty, no array to write the picks to, and a maximum of
    // 0. None of them may open a list or fail.
    EXPECT_EQ(select_multiple_cards_from_card_list(0, empty, 0, nullptr, 1, nullptr, 0, picks, 1, 3), 0);
    EXPECT_EQ(select_multiple_cards_from_card_list(0, rows.data(), 0, nullptr, 3, nullptr, 0, nullptr, 1, 3), 0);
    EXPECT_EQ(select_multiple_cards_from_card_list(0, rows.data(), 0, nullptr, 3, nullptr, 0, picks, 1, 0), 0);
}

TEST_F(PickingTest, TheComputerAndTheSimulationPickWithoutAList)
{
    // Installs the table so that duel_screen() further down reaches the same picking through the
    // interface the duel calls.
    duel_screen_install(duel_screen_table());
    const std::vector<int> rows = creature_rows(4);
    const int selectable[4] = {0, 1, 1, 1};
    bool opened = false;
    // The step only notes that a dialog appeared. Returning false lets the idle limit end it, so a
    // list opened by mistake fails the test without blocking it.
    script([&](HWND, int) {
        opened = true;
        return false;
    });
    int picks[2] = {-1, -1};
    // Player 1 is the computer here and takes the first selectable positions in order: 0 is
    // barred, so the picks are 1 and 2.
    EXPECT_EQ(screen_select_multiple_cards(1, rows.data(), selectable, 4, nullptr, 0, picks, 2), 2);
    EXPECT_EQ(picks[0], 1);
    EXPECT_EQ(picks[1], 2);
    // With this state set, even player 0 is answered without a list. It is cleared before the part
    // where a person picks.
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(screen_select_multiple_cards(0, rows.data(), selectable, 4, nullptr, 0, picks, 1), 1);
    g_duel_ai_mode_state = 0;
    EXPECT_FALSE(opened);

    // The person's picks go through the lists.
    HWND last = nullptr;
    script([&](HWND dialog, int) {
        if (dialog == last) return false;
        last = dialog;
        PostMessageA(ValdrenneGetDlgItem(dialog, CARD_LIST_FIRST_CARD_ID + 3), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        return true;
    });
    // Clears the 1 left by the simulated pick, so the 3 checked below can only come from the
    // click.
    picks[0] = -1;
    EXPECT_EQ(duel_screen()->select_multiple_cards_from_card_list(0, rows.data(), selectable, 4, nullptr, 0, picks, 1), 1);
    EXPECT_EQ(picks[0], 3);
}

// ---- the pick-a-card browser -----------------------------------------------------------------------------------

TEST_F(PickingTest, TheBrowserFiltersByColourAndTypeAndAnswersTheChosenCardsRow)
{
    ASSERT_GT(global_available_slots, 0);
    struct Seen {
        std::vector<int> listed;
        bool multi_checked = false, colour_radios_shown = true;
    };
    // Reads the list box from top to bottom. The data of an item is a card id, an index into the
    // raw card records, and not a row of the duel's card table.
    auto listed = [](HWND dialog) {
        std::vector<int> cards;
        const int n = static_cast<int>(SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            cards.push_back(static_cast<int>(SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_GETITEMDATA, i, 0)));
        return cards;
    };
    Seen green, multi, artifacts;
    int chosen = -1;
    char caption[100] = "";
    int step = 0;
    script([&](HWND dialog, int) {
        // The first pump call makes all the readings and the second cancels. Radio commands are
        // sent, not posted, so the list has been rebuilt by the time it is read on the next line.
        switch (step++) {
        case 0:
            GetWindowTextA(dialog, caption, sizeof(caption));
            green.listed = listed(dialog);
            SendMessageA(dialog, WM_COMMAND, PICK_RADIO_MULTI, 0);
            multi.listed = listed(dialog);
            SendMessageA(dialog, WM_COMMAND, PICK_RADIO_ARTIFACT, 0);
            artifacts.listed = listed(dialog);
            artifacts.colour_radios_shown = IsWindowVisible(ValdrenneGetDlgItem(dialog, PICK_RADIO_BLACK)) != 0;
            // Leaves the type filter on creatures, while the colour was last set to multicoloured.
            // The second opening of the browser starts from these two values.
            SendMessageA(dialog, WM_COMMAND, PICK_RADIO_CREATURE, 0);
            return true;
        case 1:
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        default:
            return false;
        }
    });
    EXPECT_EQ(pick_internal_card_from_list_dialog_for_owner(main, "Add a card", PICK_COLOUR_GREEN, PICK_TYPE_CREATURE), -1);
    EXPECT_FALSE(timed_out_);
    EXPECT_STREQ(caption, "Add a card");
    ASSERT_FALSE(green.listed.empty());
    for (int card : green.listed) {
        const RawCardRecord& r = global_raw_cards_storage[card];
        EXPECT_EQ(r.kind_code, 7) << "creatures only";
        // The green list is wider than one frame colour: three frame codes qualify, and so does a
        // card of another frame with a non-zero cost[5].
        EXPECT_TRUE(r.frame_color == 5 || r.frame_color == 3 || r.frame_color == 6 || r.cost[5] != 0) << r.name;
    }
    for (int card : multi.listed) EXPECT_EQ(global_raw_cards_storage[card].frame_color, 4) << "multicoloured only";
    for (int card : artifacts.listed) EXPECT_EQ(global_raw_cards_storage[card].kind_code, 1);
    EXPECT_FALSE(artifacts.colour_radios_shown) << "artifacts are not chosen by colour";
    // Choosing artifacts hides the colour radios but must not reset the colour behind them.
    EXPECT_EQ(g_pick_card_filter.colour, PICK_COLOUR_MULTI) << "the colour filter kept its value";

    // Reopened: the multicoloured radio is checked again; a card chosen from the list answers its row.
    step = 0;
    bool multi_checked = false;
    int expected_card = -1;
    script([&](HWND dialog, int) {
        // All the work is done on the first pump call; later calls return false, so a browser that
        // ignores the double click is ended by the idle limit.
        if (step++ != 0) return false;
        multi_checked = IsDlgButtonChecked(dialog, PICK_RADIO_MULTI) == BST_CHECKED;
        SendMessageA(dialog, WM_COMMAND, PICK_RADIO_GREEN, 0);
        const LRESULT n = SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_GETCOUNT, 0, 0);
        // The second entry is used, so that an answer which ignores the selection and takes the
        // first card would be noticed. With fewer than two cards expected_card stays -1 and the
        // check after the dialog fails.
        if (n > 1) {
            SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_SETCURSEL, 1, 0);
            // Setting the selection by message sends no notification in Win32, so the one a real
            // click would cause is sent by hand.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(PICK_CARD_LIST, LBN_SELCHANGE), 0);
            expected_card = static_cast<int>(SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_GETITEMDATA, 1, 0));
            const HWND view = ValdrenneGetDlgItem(dialog, PICK_CARD_VIEW);
            EXPECT_EQ(GetWindowLongA(view, FULL_CARD_OFFSET_CARD), expected_card) << "the selection is shown";
        }
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(PICK_CARD_LIST, LBN_DBLCLK), 0);
        return true;
    });
    // Passing -1 for colour and type keeps the filter the last browser left, which is why the
    // multicoloured radio must be checked.
    chosen = pick_internal_card_from_list_dialog("Pick", -1, -1);
    EXPECT_TRUE(multi_checked);
    ASSERT_GE(expected_card, 0);
    ASSERT_GE(chosen, 0);
    // The list deals in card ids and the answer is a table row, so the match is checked in both
    // directions.
    EXPECT_EQ(global_cards_data[chosen].card_id, expected_card);
    EXPECT_EQ(CardTypeFromID(expected_card), chosen) << "the first row of the card";
}

// ---- library views ------------------------------------------------------------------------------------------

struct PickerCall {
    std::vector<int> entries;
    int count = 0;
    std::string title;
    // The views pass mode 0, so -1 after a reset means that the picker was not called.
    int mode = -1;
};
// The picker is a plain function pointer without a context argument, so what it receives has to be
// kept at file level.
PickerCall g_picker_call;

int recording_picker(const int* entries, int count, const char* title, int mode)
{
    g_picker_call.count = count;
    // Copies at most six entries, enough for the checks, because the array belongs to the caller.
    // The count is kept apart in full.
    g_picker_call.entries.assign(entries, entries + (count < 6 ? count : 6));
    g_picker_call.title = title != nullptr ? title : "";
    g_picker_call.mode = mode;
    // Answers as if nothing had been chosen.
    return -1;
}

TEST_F(PickingTest, TheLibraryViewsHandEachLibraryToTheAdventuresPicker)
{
    set_adventure_card_picker(recording_picker);
    const int saved_active = g_duel_active;
    g_duel_active = 0;
    const std::vector<int> rows = creature_rows(6);
    for (int p = 0; p < 2; ++p) {
        // The rest of each library is emptied first, so the list ends after the three cards placed
        // next.
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[p][i] = -1;
        // Player 0 gets rows 0 to 2 and player 1 gets rows 3 to 5, so a view that shows the wrong
        // library is caught by its cards as well as its title.
        for (int i = 0; i < 3; ++i) global_library[p][i] = rows[static_cast<size_t>(p * 3 + i)];
    }
    show_opponent_library_window();
    EXPECT_EQ(g_picker_call.title, "Your opponent's library");
    EXPECT_EQ(g_picker_call.mode, 0) << "only looked at";
    // The next check reads four entries, so a shorter list has to stop the test here. The fourth
    // entry is the -1 that follows the three cards.
    ASSERT_GE(g_picker_call.entries.size(), 4u);
    EXPECT_EQ(std::vector<int>(g_picker_call.entries.begin(), g_picker_call.entries.begin() + 4),
              (std::vector<int>{rows[3], rows[4], rows[5], -1}));
    show_player_library_window();
    EXPECT_EQ(g_picker_call.title, "Your library");
    EXPECT_EQ(std::vector<int>(g_picker_call.entries.begin(), g_picker_call.entries.begin() + 3),
              (std::vector<int>{rows[0], rows[1], rows[2]}));
    set_adventure_card_picker(nullptr);
    g_duel_active = saved_active;
    for (int p = 0; p < 2; ++p) global_library[p][0] = -1;
}

// ---- the post-duel draws dialog ---------------------------------------------------------------------------------

TEST_F(PickingTest, ThePostDuelTextsNameTheResultAndTheNextCards)
{
    // The result text shows only "Morvath", so the name is cut at its first hyphen.
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Morvath-the-Pale");
    g_duel_displayed.library[0][0] = 37;
    g_duel_displayed.library_count[0] = 1;
    g_duel_displayed.library_count[1] = 0;
    const struct {
        int result;
        const char* text;
    } cases[] = {{0, "Morvath has beaten you."}, {1, "You have won the duel!"}, {-1, "Nobody won the duel."}, {3, "Nobody won the duel."}};
    for (const auto& c : cases) {
        PostDuelDrawsBlock block{};
        build_post_duel_draws_block(&block, c.result);
        EXPECT_STREQ(block.result_text, c.text) << c.result;
        // The next cards come from the top of the displayed libraries and do not depend on the
        // result. A count of 0 gives -1, whatever the entry itself holds.
        EXPECT_EQ(block.human_next_card, 37);
        EXPECT_EQ(block.computer_next_card, -1) << "an empty library";
    }
}

TEST_F(PickingTest, ThePostDuelDialogShowsTheCardsAndClosesOnAClickAKeyOrCancel)
{
    const std::vector<int> rows = creature_rows(2);
    // The displayed library holds card ids, while creature_rows gives table rows, hence the
    // conversion.
    g_duel_displayed.library[0][0] = CardIDFromType(rows[0]);
    g_duel_displayed.library_count[0] = 1;
    g_duel_displayed.library_count[1] = 0;
    zonekit::recorded_messages().clear();
    // A recording window takes the place of the full card view, so the preview caused by the mouse
    // move can be read back at the end.
    g_duel_windows.full_card = zonekit::make_recording_window(main);
    COLORREF human_card = 0, computer_card = 0, background = 0;
    std::string opponent_label;
    const struct {
        const char* how;
        int result;
        std::function<void(HWND)> close;
    } cases[] = {
        {"a click", 1, [](HWND dialog) {
             valdrenne_win32_set_system_drag_endpoint(40, 40);  // the press's drag ends where it began
             SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
         }},
        {"Enter", 1, [](HWND dialog) { PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0); }},
        {"Space", 1, [](HWND dialog) { PostMessageA(dialog, WM_CHAR, ' ', 0); }},
        {"cancel", 0, [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }},
    };
    for (const auto& c : cases) {
        int step = 0;
        timed_out_ = false;
        script([&](HWND dialog, int) {
            // The first pump call returns true and the second false, and the third, with step at
            // 2, does the work. The dialog thus has two rounds to settle before its pixels are
            // read. Later calls return false and let the idle limit count.
            if (step++ != 2) return step < 2;
            UpdateWindow(dialog);
            HDC dc = valdrenne_GetDC(dialog);
            RECT r{};
            ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, POST_DUEL_HUMAN_CARD), &r);
            // Turns the control's screen rectangle into the dialog's own coordinates, which
            // GetPixel needs. The 2 stands for the two corner points that make up a RECT.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            human_card = GetPixel(dc, (r.left + r.right) / 2, r.top + (r.bottom - r.top) / 3);
            // Kept aside because r is used again for the computer's card, and the mouse move below
            // needs the human's.
            const RECT human = r;
            ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, POST_DUEL_COMPUTER_CARD), &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            // Sampled at the same relative place as the human's card, half across and a third
            // down, so the two colours can be compared.
            computer_card = GetPixel(dc, (r.left + r.right) / 2, r.top + (r.bottom - r.top) / 3);
            background = GetPixel(dc, 3, 3);
            ValdrenneReleaseDC(dialog, dc);
            char text[200] = "";
            GetDlgItemTextA(dialog, POST_DUEL_OPPONENT_LABEL, text, sizeof(text));
            opponent_label = text;
            // Sent before the dialog is closed and three pixels inside the card's corner, so the
            // preview is asked for while the dialog can still answer.
            SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(human.left + 3, human.top + 3));
            c.close(dialog);
            return true;
        });
        // A click, Enter and Space return 1, and only cancel returns 0.
        EXPECT_EQ(show_post_duel_draws(1), c.result) << c.how;
        EXPECT_FALSE(timed_out_) << c.how;
    }
    // The felt shows where the computer's empty library has no card; the human's card covers it.
    auto felt = [](COLORREF c) { return GetGValue(c) > GetRValue(c) + 10 && GetGValue(c) > GetBValue(c) + 10 && GetGValue(c) < 120; };
    EXPECT_TRUE(felt(background));
    EXPECT_TRUE(felt(computer_card)) << "no card from an empty library";
    EXPECT_NE(human_card, computer_card) << "the human's next card is drawn";
    EXPECT_NE(opponent_label.find("The next card of"), std::string::npos);
    const std::vector<int> shown = zonekit::shown_cards();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), CardIDFromType(rows[0])) << "pointing at the card previews it";
}

TEST_F(PickingTest, TheMainWindowShowsTheDrawsAtTheEndOnlyWhenAsked)
{
    int opened = 0;
    script([&](HWND dialog, int) {
        // Counts pump calls, not dialogs, since the step has no check for a new one. The test
        // therefore asks only for 0 or for more than 0.
        ++opened;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    MSG msg;
    g_duel_interface_options.see_next_draws_at_end_of_duel = 0;
    SendMessageA(main, WM_DUEL_FINISHED, 1, 0);
    EXPECT_EQ(opened, 0);
    // Empties the queue, because a quit message left in it would end the loop of the next dialog
    // before the script could act.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }  // the quit the duel's end posts
    g_duel_interface_options.see_next_draws_at_end_of_duel = 1;
    SendMessageA(main, WM_DUEL_FINISHED, 1, 0);
    EXPECT_GT(opened, 0);
    g_duel_interface_options.see_next_draws_at_end_of_duel = 0;
    // The second finish posts its quit as well, which must not reach the next test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace

// ---- the main window's commands that show a library, pick a card or save the game ---------------------------

namespace {

// Turns the debug commands on around each test. The base SetUp runs first because the commands
// need its main window, and the base TearDown runs last, once the commands are off again.
class CommandTest : public PickingTest {
protected:
    void SetUp() override
    {
        PickingTest::SetUp();
        g_duel_cheats_state = 1;
    }
    void TearDown() override
    {
        g_duel_cheats_state = 0;
        PickingTest::TearDown();
    }
    // The browser answered with the first card it lists (a double click on it), or cancelled.
    void browser_answers(bool pick, int* listed_first)
    {
        *listed_first = -1;
        // The pointer to the caller's variable is kept in the step, so the variable must live
        // until the command has returned. It stays -1 when the browser is cancelled.
        script([pick, listed_first, step = 0](HWND dialog, int) mutable {
            if (step++ != 0) return false;
            if (!pick) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_SETCURSEL, 0, 0);
            *listed_first = static_cast<int>(SendDlgItemMessageA(dialog, PICK_CARD_LIST, LB_GETITEMDATA, 0, 0));
            // The list box is told its selection directly and then only the double click is
            // reported, so the answer has to come from the list's current selection.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(PICK_CARD_LIST, LBN_DBLCLK), 0);
            return true;
        });
    }
};

TEST_F(CommandTest, TheLibraryCommandsShowEachLibrary)
{
    set_adventure_card_picker(recording_picker);
    const int saved_active = g_duel_active;
    g_duel_active = 0;
    const std::vector<int> rows = creature_rows(2);
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[p][i] = -1;
        // One card for each library, with rows[0] for player 0 and rows[1] for player 1, tells the
        // two commands apart.
        global_library[p][0] = rows[static_cast<size_t>(p)];
    }
    const struct {
        WPARAM command;
        const char* title;
        int top_card;
    } cases[] = {{605, "Your opponent's library", rows[1]}, {606, "Your library", rows[0]}};
    for (const auto& c : cases) {
        // Reset before each command, so that a record left by the previous one cannot satisfy the
        // checks.
        g_picker_call = PickerCall{};
        SendMessageA(main, WM_COMMAND, c.command, 0);
        EXPECT_EQ(g_picker_call.title, c.title) << c.command;
        ASSERT_FALSE(g_picker_call.entries.empty()) << c.command;
        EXPECT_EQ(g_picker_call.entries[0], c.top_card) << c.command;
        // The same command is repeated with the debug commands off. The mode then has to keep its
        // -1, and the state is turned on again for the next case.
        g_duel_cheats_state = 0;
        g_picker_call = PickerCall{};
        SendMessageA(main, WM_COMMAND, c.command, 0);
        EXPECT_EQ(g_picker_call.mode, -1) << "a debug command does nothing while they are off";
        g_duel_cheats_state = 1;
    }
    set_adventure_card_picker(nullptr);
    g_duel_active = saved_active;
    for (int p = 0; p < 2; ++p) global_library[p][0] = -1;
}

TEST_F(CommandTest, ThePickCommandsPutTheChosenCardIntoPlayOrHand)
{
    // Commands 619 and 620 put a card into play for player 0 and 1, and 621 and 622 put one into
    // the hand. The last two cases cancel the browser, once for each kind of command.
    const struct {
        WPARAM command;
        int player;
        bool into_play;
        bool pick;
    } cases[] = {
        {619, 0, true, true},  {620, 1, true, true},  {621, 0, false, true},
        {622, 1, false, true}, {621, 0, false, false}, {619, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << (c.pick ? " picked" : " cancelled"));
        duelkit::clear_card_tables();
        // The tables and counts start empty for each case, so the numbers checked below are what
        // this one command added.
        g_active_cards_count[0] = g_active_cards_count[1] = 0;
        std::memset(g_duel_summary, 0, sizeof(g_duel_summary));
        g_current_player = c.player;
        g_current_phase = 20;
        // The stop is set for the player and phase that are current, where a command that lets the
        // duel run on could alter it. The value must still be 3 afterwards.
        g_duel_phase_stop_settings.stops[c.player][20] = 3;  // a stop, and the acted mark
        // The browser opens on the filter the last pick left: the test names its own, black creatures, whose first
        // card stays where it is put.
        g_pick_card_filter.colour = PICK_COLOUR_BLACK;
        g_pick_card_filter.type = PICK_TYPE_CREATURE;
        int listed = -1;
        browser_answers(c.pick, &listed);
        SendMessageA(main, WM_COMMAND, c.command, 0);
        EXPECT_FALSE(timed_out_);
        int held = 0, in_play = 0;
        for (int slot = 0; slot < g_active_cards_count[c.player]; ++slot) {
            const int row = global_card_instances[c.player][slot].internal_card_id;
            // Passes over slots without a card and slots holding another card. The comparison is
            // by card id because the browser lists ids, while a slot holds a table row.
            if (row < 0 || global_cards_data[row].card_id != listed) continue;
            ++held;
            in_play += is_in_play(c.player, slot);
        }
        EXPECT_EQ(g_active_cards_count[1 - c.player], 0) << "the other player got nothing";
        // A cancelled browser must add no slot and leave the hand count at 0. The checks after
        // this need a listed card, so the case ends here.
        if (!c.pick) {
            EXPECT_EQ(g_active_cards_count[c.player], 0);
            EXPECT_EQ(g_duel_summary[SUMMARY_HAND + c.player], 0);
            continue;
        }
        ASSERT_GE(listed, 0);
        EXPECT_EQ(held, 1);
        // The card exists once in either case; whether it counts as in play is what separates 619
        // and 620 from 621 and 622.
        EXPECT_EQ(in_play, c.into_play ? 1 : 0);
        if (!c.into_play) {
            EXPECT_EQ(g_duel_summary[SUMMARY_HAND + c.player], 1) << "the hand count counts it";
        }
        EXPECT_EQ(g_duel_phase_stop_settings.stops[c.player][20], 3) << "the stop is back as it was";
    }
    g_duel_phase_stop_settings.stops[0][20] = g_duel_phase_stop_settings.stops[1][20] = 0;
    duelkit::clear_card_tables();
    g_active_cards_count[0] = g_active_cards_count[1] = 0;
}

std::vector<std::string> g_boxes;  // the message boxes' texts
std::vector<int> g_box_answers;    // the buttons pressed, in order; OK when none is left

// Notes the text of a message box and presses a button for the player. Returning true reports the
// box as shown, so no real one opens and waits.
bool record_box(const SDL_MessageBoxData* box, int* button)
{
    g_boxes.push_back(box->message != nullptr ? box->message : "");
    *button = g_box_answers.empty() ? IDOK : g_box_answers.front();
    if (!g_box_answers.empty()) g_box_answers.erase(g_box_answers.begin());
    return true;
}

// A save folder of the test's own and the duel's run mode for one test, both put back at its end.
struct SaveFolderForTheDuel {
    vtest::TempDir folder;
    char kept_path[sizeof(global_savegame_path)];
    // This initialiser runs before the constructor's body, so it still sees the old mode although
    // the body overwrites it.
    int kept_mode = g_duel_run_mode;
    explicit SaveFolderForTheDuel(int mode)
    {
        // The whole buffer is copied, not just the string, so the destructor puts back exactly the
        // bytes that were there.
        std::memcpy(kept_path, global_savegame_path, sizeof(kept_path));
        std::snprintf(global_savegame_path, sizeof(global_savegame_path), "%s", folder.path().c_str());
        g_duel_run_mode = mode;
    }
    ~SaveFolderForTheDuel()
    {
        g_duel_run_mode = kept_mode;
        std::memcpy(global_savegame_path, kept_path, sizeof(kept_path));
    }
    // A copy would restore the path and the mode a second time when it is destroyed, perhaps in
    // the middle of a test.
    SaveFolderForTheDuel(const SaveFolderForTheDuel&) = delete;
    SaveFolderForTheDuel& operator=(const SaveFolderForTheDuel&) = delete;
};

// Ctrl+S asks for the name under the shipped title, offering a save beside the autosave; OK copies the autosave
// there and says so. A second save under that name is replaced only after a Yes; a save that cannot be made
// is said too. No other file of the player's is touched.
TEST_F(CommandTest, SavingFromTheDuelAsksForTheNameCopiesTheAutosaveAndSaysSo)
{
    SaveFolderForTheDuel saves(1);
    char autosave[VALDRENNE_PATH_BUFFER + 16];
    autosave_file_name(1, 0, autosave, sizeof(autosave));
    // The autosave is 3000 times 'g' now and 3000 times 'h' later, so the content of the save
    // shows which autosave it was copied from.
    const std::string game(3000, 'g');
    vtest::write_file(autosave, game);
    // A file in the player's folder that has nothing to do with saving. It is read again later to
    // show that the name from the dialog led only to the save folder.
    vtest::write_file(user_.file("face.pic"), "the portrait");
    valdrenne_set_message_box_presenter(record_box);
    g_duel_cheats_state = 0;  // not a debug command

    // The player's part: the question's title and offered name noted, then OK, or (a second time) Cancel.
    std::vector<std::string> titles, offered;
    const auto answer = [&](std::vector<int> commands) {
        // The step outlives the call to answer(), so it takes its own copy of the commands; the
        // two vectors are test locals and may be held by reference.
        script([&titles, &offered, commands, seen = static_cast<HWND>(nullptr), next = size_t{0}](HWND dialog, int) mutable {
            // Title and offered name are noted once for each dialog, while commands go out one per
            // pump call. A question that stays open after a No therefore receives the next command
            // without being noted twice.
            if (dialog != seen) {
                seen = dialog;
                char text[128] = "";
                GetWindowTextA(dialog, text, sizeof text);
                titles.push_back(text);
                GetDlgItemTextA(dialog, 1152, text, sizeof text);
                offered.push_back(text);
            }
            // With no commands left the idle limit takes over, so a question that should have
            // closed shows up as timed out.
            if (next >= commands.size()) return false;
            PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(commands[next++]), 0);
            return true;
        });
    };

    answer({IDOK});
    SendMessageA(main, WM_COMMAND, 635, 0);
    EXPECT_FALSE(timed_out_);
    ASSERT_EQ(titles.size(), 1u) << "the question was asked";
    EXPECT_EQ(titles[0], g_ui_title_save_game);
    EXPECT_STRNE(g_ui_title_save_game, "");
    EXPECT_EQ(offered[0], DUEL_SAVE_FILE_NAME);
    EXPECT_TRUE(saves.folder.exists(DUEL_SAVE_FILE_NAME)) << "the save beside the autosave";
    if (saves.folder.exists(DUEL_SAVE_FILE_NAME)) {
        EXPECT_EQ(saves.folder.read(DUEL_SAVE_FILE_NAME), game);
    }
    EXPECT_EQ(g_boxes, (std::vector<std::string>{std::string("The duel was saved as ") + DUEL_SAVE_FILE_NAME + "."}));
    EXPECT_EQ(user_.read("face.pic"), "the portrait") << "the dialog's answer named no other file";

    // Again under the same name: No keeps the old save and the question stays; Cancel ends it, saying nothing.
    vtest::write_file(autosave, std::string(3000, 'h'));
    g_boxes.clear();
    g_box_answers = {IDNO};
    // OK brings up the question about replacing the save, which is answered No. The name dialog is
    // then still open and takes the Cancel.
    answer({IDOK, IDCANCEL});
    SendMessageA(main, WM_COMMAND, 635, 0);
    EXPECT_FALSE(timed_out_);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("already exists"), std::string::npos) << g_boxes[0];
    // The autosave holds 'h' by now, so reading the 'g' content proves that nothing was copied
    // over the old save.
    EXPECT_EQ(saves.folder.read(DUEL_SAVE_FILE_NAME), game) << "the old save stays";

    // Without an autosave to copy, the player is told the duel was not saved.
    std::remove(autosave);
    // The earlier save goes too, so no replace question comes up and the one box expected is the
    // message about the failure.
    std::remove(saves.folder.file(DUEL_SAVE_FILE_NAME).c_str());
    g_boxes.clear();
    answer({IDOK});
    SendMessageA(main, WM_COMMAND, 635, 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("could not be saved"), std::string::npos) << g_boxes[0];

    // Detaches the recorder, so boxes of later tests do not end up in these lists.
    valdrenne_set_message_box_presenter(nullptr);
}

// In a duel of the adventure (the only duel a player meets) the game is the adventure's to save: Ctrl+S and the
// same command from a menu say so in one notice of the duel's own, with when the adventure saved last, and offer no
// file; Return closes the notice, and no file is written.
TEST_F(CommandTest, SavingInADuelOfTheAdventureSaysTheAdventureKeepsTheGameAndOffersNoFile)
{
    SaveFolderForTheDuel saves(4);
    g_duel_cheats_state = 0;
    // What was shown: each dialog's notice, or the file question's title; closed with Return as a person does.
    std::vector<std::string> notices, file_questions;
    const auto read_and_close = [&] {
        script([&](HWND dialog, int) {
            char text[600] = "";
            // Only the file question has a control 1152, so its presence tells the two dialogs
            // apart. Cancelling it lets the test go on to report that a file was offered.
            if (ValdrenneGetDlgItem(dialog, 1152) != nullptr) {
                GetWindowTextA(dialog, text, sizeof text);
                file_questions.push_back(text);
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            GetDlgItemTextA(dialog, SAVE_NOTICE_TEXT, text, sizeof text);
            notices.push_back(text);
            PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
            return true;
        });
    };

    // No save yet.
    read_and_close();
    SendMessageA(main, WM_COMMAND, 635, 0);
    EXPECT_FALSE(timed_out_) << "Return did not close the notice";
    EXPECT_TRUE(file_questions.empty()) << "a file question was asked: " << file_questions.front();
    ASSERT_EQ(notices.size(), 1u) << "one notice";
    EXPECT_NE(notices[0].find("keeps your game in its save slots"), std::string::npos) << notices[0];
    // The save folder and the player's folder are both fresh, so there is no time to tell yet.
    EXPECT_NE(notices[0].find("has not saved it yet"), std::string::npos) << notices[0];

    // The adventure's autosave and a slot of its load and save screen: the newer one is told, by its time.
    vtest::write_file(user_.file("tolva3.sve"), "autosave");
    vtest::write_file(user_.file("tolva7.sve"), "slot 7");
    const std::time_t now = std::time(nullptr);
    // Three days back, 259,200 seconds, so the notice has to name a day and cannot say today.
    const std::time_t newer = now - 3 * 24 * 3600;
    // The two entries are the access and the modification time. The first file is made an hour
    // older than the second, so a search that stops at the first file found gives the wrong time.
    struct timespec times[2] = {{newer - 3600, 0}, {newer - 3600, 0}};
    utimensat(AT_FDCWD, user_.file("tolva3.sve").c_str(), times, 0);
    times[0].tv_sec = times[1].tv_sec = newer;
    utimensat(AT_FDCWD, user_.file("tolva7.sve").c_str(), times, 0);
    EXPECT_EQ(newest_adventure_save_time(), newer);
    std::tm at{};
    // Uses local time, because the notice shows the player's clock.
    localtime_r(&newer, &at);
    char clock[16];
    // The space after the day keeps a day such as 2 from matching the start of 23. The longest
    // text, like "at 14:05 on 23 ", has 15 characters and just fits the 16 bytes with its
    // terminator.
    std::snprintf(clock, sizeof clock, "at %02d:%02d on %d ", at.tm_hour, at.tm_min, at.tm_mday);
    notices.clear();
    read_and_close();
    SendMessageA(main, WM_COMMAND, 635, 0);
    EXPECT_FALSE(timed_out_);
    EXPECT_TRUE(file_questions.empty());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(std::string("last saved it ") + clock), std::string::npos) << notices[0];
    // Saved today: the notice says today.
    EXPECT_NE(adventure_save_notice(now, now).find("last saved it today at "), std::string::npos);
    EXPECT_FALSE(saves.folder.exists(DUEL_SAVE_FILE_NAME)) << "nothing is written";

}

}  // namespace
