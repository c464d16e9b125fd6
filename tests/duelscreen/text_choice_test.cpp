// The text-choice question: how the choice list reads a question (caption, options, the chosen mark, the
// unavailable mark), its keys and mouse, the dialog's layout and second card, and do_dialog's paths: the
// human's answer by keys and by mouse, the computer's shown choice, the simulation, a demonstration duel and a
// question whose every option is unavailable, which takes its default instead of waiting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/valdrenne_global_strings.h"
#include "duel/duel.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_text_choice.h"
#include "opening_kit.h"
#include "win32/text_record.h"
#include "win32/winuser_imgui_bridge.h"

// Follows a question from its raw text to its answer on two levels. The list tests create the
// choice list alone under a parent that records WM_COMMAND, whose high word is the option's index
// plus one, or 0 for no option. The dialog tests call do_dialog or raw_do_dialog, which do not
// return until the dialog is over, so their input and observations come from a callback run on
// each frame with the elapsed milliseconds. The dialog calls return the plain index, counted from
// 0.
DUELSCREEN_TEST_FILE();

namespace {

using openkit::item;

// Filled by the parent's window procedure, which has no access to the fixture, hence a global.
// SetUp clears it, and tests clear it again between phases.
std::vector<WPARAM> g_choice_commands;
// Records before passing the message on, so the commands stand in the order in which they arrived.
LRESULT record_commands(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND) g_choice_commands.push_back(wparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

class ChoiceListTest : public openkit::DialogTest {
protected:
    HWND parent = nullptr;
    HWND list = nullptr;
    void SetUp() override
    {
        openkit::DialogTest::SetUp();
        // The list answers by sending a command to its parent, so the parent has to be a window
        // with the recording procedure.
        parent = duelkit::stand_in_window("ChoiceListParent", record_commands);
        ValdrenneSetWindowPos(parent, nullptr, 0, 0, 400, 400, SWP_NOZORDER);
        list = ValdrenneCreateWindowExA(0, "TOLVAGAME_BigCardChoiceClass", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 250,
                                        200, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(1021)), nullptr,
                                        reinterpret_cast<void*>(static_cast<intptr_t>(1)));
        ASSERT_NE(list, nullptr);
        // Cleared last, so that commands from an earlier test or from the creation of the list are
        // not counted.
        g_choice_commands.clear();
    }
    // After a question has been set, the window text is its caption alone; the options are read
    // through option().
    std::string caption() const
    {
        char text[500] = "";
        GetWindowTextA(list, text, sizeof(text));
        return text;
    }
    std::string option(int i) const
    {
        char text[200] = "";
        big_card_choice_option_text(list, i, text, sizeof(text));
        return text;
    }
    // The keys are sent straight to the list and handled before the call returns, so the selection
    // can be checked at once and no focus is needed.
    void keys(std::initializer_list<WPARAM> codes)
    {
        for (WPARAM code : codes) SendMessageA(list, WM_KEYDOWN, code, 0);
    }
    // The client y of the middle of option i's line (lines counted up from the bottom).
    int option_y(int i)
    {
        // Looks down from the top for the first row that belongs to the option, then follows the
        // run to its end. Rows 120 to 139 give (120 + 139) / 2 = 129. An option not found in the
        // first 400 rows gives -1.
        for (int y = 0; y < 400; ++y)
            if (big_card_choice_option_at(list, y) == i) {
                int end = y;
                while (big_card_choice_option_at(list, end + 1) == i) ++end;
                return (y + end) / 2;
            }
        return -1;
    }
};

TEST_F(ChoiceListTest, AQuestionIsReadIntoItsCaptionAndOptions)
{
    struct Case {
        const char* text;
        const char* caption;
        std::vector<std::string> options;
        int selected;
        int mode;  // the list was set to let the human choose
    };
    // A line that starts with a space or > is an option, and > also selects it, so ">Blue" gives
    // index 1. The caption keeps its line break unless an empty line follows it: "cost?\n\n Yes"
    // loses both breaks. Indentation is dropped, and an underscore marks an option as unavailable.
    // A lone caption selects -1, while a list of unavailable options still selects 0.
    const Case cases[] = {
        {"Pay the cost?\n Yes\n No", "Pay the cost?\n", {"Yes", "No"}, 0, 1},
        {"Pay the cost?\n\n Yes\n No", "Pay the cost?", {"Yes", "No"}, 0, 1},
        {"Which?\n Black\n>Blue\n Green", "Which?\n", {"Black", "Blue", "Green"}, 1, 1},
        {"Two lines\nof caption\n   First\n Second", "Two lines\nof caption\n", {"First", "Second"}, 0, 1},
        {"Only a caption", "Only a caption", {}, -1, 0},
        {"Nothing to take\n _ Gone\n _ Also gone", "Nothing to take\n", {"Gone", "Also gone"}, 0, 0},
    };
    for (const Case& c : cases) {
        // Set again for each case, because a text with nothing to take switches the list to mode 0
        // and the next case would inherit that.
        SendMessageA(list, BIG_CARD_MSG_SET_MODE, 1, 0);
        SetWindowTextA(list, c.text);
        EXPECT_EQ(caption(), c.caption) << c.text;
        ASSERT_EQ(SendMessageA(list, BIG_CARD_MSG_COUNT, 0, 0), static_cast<LRESULT>(c.options.size())) << c.text;
        for (size_t i = 0; i < c.options.size(); ++i) EXPECT_EQ(option(static_cast<int>(i)), c.options[i]) << c.text;
        EXPECT_EQ(big_card_choice_selected(list), c.selected) << c.text;
        EXPECT_EQ(big_card_choice_mode(list), c.mode) << c.text << ": a list with nothing to take only displays";
    }
}

TEST_F(ChoiceListTest, UnavailableOptionsAreSkippedByTheKeysAndIgnoredByTheMouse)
{
    SetWindowTextA(list, "Choose\n Alpha\n _ Beta\n Gamma\n Delta");
    EXPECT_EQ(option(1), "Beta") << "shown without its mark and the space after it";
    EXPECT_EQ(big_card_choice_item_is_enabled(list, 1), 0);
    // Option 0 is available, so -1 gives 1. Index 4 lies past the last of the four options and
    // gives 0, as does a null window.
    EXPECT_EQ(big_card_choice_item_is_enabled(list, -1), 1) << "below 0 is tested as the first option";
    EXPECT_EQ(big_card_choice_item_is_enabled(list, 4), 0);
    EXPECT_EQ(big_card_choice_item_is_enabled(nullptr, 0), 0);
    struct Step {
        WPARAM key;
        int selected;
    };
    // Each step starts where the last one ended, from option 0. Down goes 0, 2, 3 past the
    // unavailable 1 and then wraps to 0; Up wraps back to 3. Tab moves like Down, from 3 to 0 and
    // on to 2, and Q leaves 2 as it is.
    const Step steps[] = {{VK_DOWN, 2}, {VK_DOWN, 3}, {VK_DOWN, 0}, {VK_UP, 3}, {VK_HOME, 0},
                          {VK_END, 3},  {VK_TAB, 0},  {VK_TAB, 2},  {'Q', 2}};
    for (const Step& s : steps) {
        keys({s.key});
        EXPECT_EQ(big_card_choice_selected(list), s.selected) << "key " << s.key;
    }
    // Moving the highlight must not answer: the parent hears nothing until Enter.
    EXPECT_TRUE(g_choice_commands.empty());
    keys({VK_RETURN});
    ASSERT_EQ(g_choice_commands.size(), 1u);
    // The low word is the list's control id, and the high word is the highlighted option 2 plus 1.
    EXPECT_EQ(g_choice_commands[0], MAKEWPARAM(1021, 3)) << "Enter answers the highlighted option + 1";

    // The mouse: the unavailable line neither highlights nor answers; an available one answers after the pause.
    UpdateWindow(list);
    g_choice_commands.clear();
    // The rows are looked up after the list has been painted, so they match the lines as drawn.
    const int beta = option_y(1), delta = option_y(3);
    ASSERT_GE(beta, 0);
    ASSERT_GT(delta, beta);
    EXPECT_EQ(big_card_choice_option_at(list, 0), -1) << "over the caption there is no option";
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(20, beta));
    // Option 2 is still highlighted from the last Tab, so the move over the unavailable line
    // changed nothing.
    EXPECT_EQ(big_card_choice_selected(list), 2);
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(20, beta));
    EXPECT_TRUE(g_choice_commands.empty());
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(20, delta));
    EXPECT_EQ(big_card_choice_selected(list), 3);
    // The button message is sent, not posted, so the call returns after the list's pause and the
    // measured time includes it. The answer is index 3 plus 1.
    const uint64_t before = valdrenne_clock_ms();
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(20, delta));
    EXPECT_GE(valdrenne_clock_ms() - before, 750u);
    ASSERT_EQ(g_choice_commands.size(), 1u);
    EXPECT_EQ(HIWORD(g_choice_commands[0]), 4);
}

TEST_F(ChoiceListTest, AListThatOnlyDisplaysAnswersItsMarkedChoiceOnAnyClickAndMovesNothing)
{
    SendMessageA(list, BIG_CARD_MSG_SET_MODE, 0, 0);
    // The > puts the choice on index 1, so a click answers 2. The click at 5,5 does not have to
    // hit an option's line, unlike in a list where the human chooses.
    SetWindowTextA(list, "It chose\n First\n>Second");
    keys({VK_DOWN, VK_HOME});
    EXPECT_EQ(big_card_choice_selected(list), 1) << "the keys move nothing";
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(g_choice_commands.size(), 1u);
    EXPECT_EQ(HIWORD(g_choice_commands[0]), 2);
    SendMessageA(list, WM_CHAR, 'x', 0);
    // The character does send a command, but with 0 in the high word, which the parent can tell
    // apart from the first option's 1.
    ASSERT_EQ(g_choice_commands.size(), 2u);
    EXPECT_EQ(HIWORD(g_choice_commands[1]), 0) << "a character answers nothing";
}

// An option wider than the list (a card's longest answer) wraps onto lines of the list's own font, inside the list,
// whether the human chooses or the computer's choice is shown: drawn smaller to keep one line it could not be read.
// Each of its lines answers the mouse as that option.
struct DrawnOption {
    // An owned copy of what the observer was handed. The tests take the line height from drawn and
    // check ink against the edges of the list.
    std::string text;
    RECT drawn, ink;
};
// The text comes with a length, so the string is built from both and does not count on a
// terminating zero. The user pointer is the vector given at registration.
void observe_list(const GdiDrawnText* drawn, void* user)
{
    auto* seen = static_cast<std::vector<DrawnOption>*>(user);
    seen->push_back({std::string(drawn->text, static_cast<size_t>(drawn->length)), drawn->drawn, drawn->ink});
}

TEST_F(ChoiceListTest, AnOptionWiderThanTheListWrapsInTheListsFontAndAnswersOnEachOfItsLines)
{
    const std::string longest = "Trade: take the creature and give up a card from your hand at random";
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "the human chooses" : "the computer's choice shown");
        // The long option is marked and sits between two short ones, so its index is 1 in both
        // modes and there is a neighbour on either side to test against.
        SetWindowTextA(list, ("Choose one\n Pay\n>" + longest + "\n Give up").c_str());
        SendMessageA(list, BIG_CARD_MSG_SET_MODE, static_cast<WPARAM>(mode), 0);
        std::vector<DrawnOption> seen;
        // The observer is set for one repaint and removed again before the vector it writes to
        // leaves scope. InvalidateRect is needed because UpdateWindow paints nothing when no part
        // of the window is marked for painting.
        valdrenne_set_gdi_text_observer(observe_list, &seen);
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        UpdateWindow(list);  // the list has taken the height of its lines

        const DrawnOption* shortest = nullptr;
        const DrawnOption* wrapped = nullptr;
        // The pointers lead into the vector, which is possible because the observer is gone and
        // the vector no longer grows.
        for (const DrawnOption& d : seen) {
            if (d.text == "Pay") shortest = &d;
            if (d.text == longest) wrapped = &d;
        }
        ASSERT_NE(shortest, nullptr);
        ASSERT_NE(wrapped, nullptr);
        // The one-line option gives the height of a line in the list's font. If the long one were
        // shrunk to fit, it would stay below twice that height.
        const int line = shortest->drawn.bottom - shortest->drawn.top;
        ASSERT_GT(line, 0);
        EXPECT_GE(wrapped->drawn.bottom - wrapped->drawn.top, 2 * line)
            << "the long option keeps the font's lines and takes more of them";
        RECT client{};
        ValdrenneGetClientRect(list, &client);
        EXPECT_GE(wrapped->ink.left, client.left);
        EXPECT_LE(wrapped->ink.right, client.right) << "its ink stays inside the list";
        EXPECT_LE(wrapped->ink.bottom, client.bottom) << "the list is as high as its lines";
        // Goes through the ink row by row, so a gap between the wrapped lines or a wrong index on
        // the second line would be caught.
        for (int y = wrapped->ink.top; y < wrapped->ink.bottom; ++y)
            ASSERT_EQ(big_card_choice_option_at(list, y), 1) << "the option's line at y " << y;
        EXPECT_EQ(big_card_choice_option_at(list, shortest->ink.top), 0);
        EXPECT_EQ(big_card_choice_option_at(list, wrapped->drawn.bottom + line), 2) << "the option below it";
    }
}

TEST(BigCardChoice, TheChosenMarkAndTheLayout)
{
    struct Mark {
        const char* text;
        int index;
        const char* marked;
    };
    // The leading space of the chosen option becomes >, so the text keeps its length. Options are
    // counted by their leading space: index 1 in " A\n B" is B, and the spaces inside "Q with
    // space" do not count. Index 2 with two options changes nothing.
    const Mark marks[] = {
        {" A\n B", 1, " A\n>B"},
        {"Q\n A\n B", 0, "Q\n>A\n B"},
        {"Q\n A\n B", 2, "Q\n A\n B"},
        {"Q with space\n A", 0, "Q with space\n>A"},
    };
    for (const Mark& m : marks) {
        // The function writes into the text, so it gets a copy in a buffer and not the literal
        // itself.
        char text[64];
        std::snprintf(text, sizeof(text), "%s", m.text);
        mark_chosen_option(text, m.index);
        EXPECT_STREQ(text, m.marked) << m.text << " #" << m.index;
    }
    // The template's list (111, 7, 102 x 98 dialog units) in its 550 x 401 dialog.
    RECT large{}, small_card{};
    // The large card fills the space left of the list: its right edge is 277 - 16 = 261 and its
    // bottom 401 - 18 = 383, the same margins as at its left and top. The small card starts at the
    // list's left edge and under it, 383 - 248 = 135 high, so as a square it ends at 277 + 135 =
    // 412.
    big_card_choice_layout(RECT{277, 16, 532, 248}, RECT{0, 0, 550, 401}, &large, &small_card);
    EXPECT_EQ(large.left, 16);
    EXPECT_EQ(large.top, 18);
    EXPECT_EQ(large.right, 261);
    EXPECT_EQ(large.bottom, 383);
    EXPECT_EQ(small_card.left, 277);
    EXPECT_EQ(small_card.top, 248);
    EXPECT_EQ(small_card.right - small_card.left, small_card.bottom - small_card.top) << "square";
    EXPECT_EQ(small_card.bottom, 383);
}

// ---- the dialog -------------------------------------------------------------------------------------------------

class TextChoiceTest : public openkit::DialogTest {
protected:
    // The same slot is used for both players, so a test can ask either one or show the other's
    // card as the second card.
    int slot = 3;
    void SetUp() override
    {
        openkit::DialogTest::SetUp();
        const int row = duelkit::row_with_type(CARD_TYPE_CREATURE);
        ASSERT_GE(row, 0);
        for (int player : {0, 1}) {
            CardInstance& card = global_card_instances[player][slot];
            card.internal_card_id = row;
            card.base_internal_card_id = row;
            card.state = STATE_IN_PLAY;
        }
        // The displayed copy is brought in line with the live slots, so a name read from it
        // belongs to the card just placed.
        std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
        // The computer's caption is expected to begin with this text.
        std::snprintf(g_duel_message_text, sizeof(g_duel_message_text), "Grimble");
    }
    // Looked up on each call, since every dialog creates its own list and an earlier handle would
    // be stale.
    HWND list() { return item(BIG_CARD_CHOICE_LIST_ID); }
};

TEST_F(TextChoiceTest, TheHumanAnswersByKeysOrByMouse)
{
    const char* question = "Pay the cost?\n Yes\n No";
    std::string caption;
    // do_dialog blocks, so the keys have to come from inside its frames. Testing for an exact time
    // sends each key once, with Down well before Enter.
    on_each_frame([&](uint64_t ms) {
        char text[500] = "";
        GetWindowTextA(list(), text, sizeof(text));
        caption = text;
        if (ms == 100) openkit::key(VK_DOWN);
        if (ms == 200) openkit::key(VK_RETURN);
    });
    // The default 0 is highlighted first, Down moves to 1 and Enter takes it. Getting 1 shows that
    // the key counted and not the default.
    EXPECT_EQ(do_dialog(0, 0, slot, -1, -1, question, 0), 1);
    EXPECT_EQ(caption, std::string(get_displayed_card_name(0, slot)) + "...\nPay the cost?\n");

    // By mouse: the press on an option's line (not moved) answers it.
    int answered_line = -1;
    // The default is 1 this time, so the expected 0 can only come from the click.
    on_each_frame([&](uint64_t ms) {
        if (ms != 100) return;
        HWND l = list();
        UpdateWindow(l);
        for (int y = 0; y < 400; ++y)
            if (big_card_choice_option_at(l, y) == 0) {
                answered_line = y;
                // Posted, so that the dialog's own loop handles the click after this callback has
                // returned. y is the option's topmost row, and 2 more puts the click inside its
                // line.
                PostMessageA(l, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, y + 2));
                PostMessageA(l, WM_LBUTTONUP, 0, MAKELPARAM(10, y + 2));
                break;
            }
    });
    EXPECT_EQ(do_dialog(0, 0, slot, -1, -1, question, 1), 0);
    EXPECT_GE(answered_line, 0);
}

TEST_F(TextChoiceTest, TheComputersChoiceIsShownMarkedAndTheDialogClosesByItself)
{
    int mode = -1, selected = -1;
    std::string caption;
    uint64_t last = 0;
    // The values are overwritten on each frame, so after the call they describe the last frame
    // before the dialog closed, and last is about how long it stayed open.
    on_each_frame([&](uint64_t ms) {
        mode = big_card_choice_mode(list());
        selected = big_card_choice_selected(list());
        char text[500] = "";
        GetWindowTextA(list(), text, sizeof(text));
        caption = text;
        last = ms;
    });
    // The decider is player 1, the computer, so the default is the answer and the list is in
    // display mode while it is shown.
    EXPECT_EQ(do_dialog(1, 1, slot, -1, -1, "Pay the cost?\n Yes\n No", 1), 1);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(selected, 1) << "the default is marked as the computer's choice";
    EXPECT_EQ(caption.rfind("Grimble", 0), 0u) << caption;
    EXPECT_GE(last, 8900u);
    EXPECT_LT(last, 9100u) << "closes after 9 s";

    // A click ends it at once, and the computer's choice stands.
    on_each_frame([&](uint64_t ms) {
        // The click goes to the dialog itself near its corner, not to the list, so it shows that
        // no option has to be hit.
        if (ms == 100) PostMessageA(valdrenne_win32_active_dialog(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        if (ms == 100) PostMessageA(valdrenne_win32_active_dialog(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    });
    // Under one second instead of nine shows that the click ended the wait. The default is now 0,
    // so the answer follows the default and is not left over from the first call.
    const uint64_t start = valdrenne_clock_ms();
    EXPECT_EQ(do_dialog(1, 1, slot, -1, -1, "Pay the cost?\n Yes\n No", 0), 0);
    EXPECT_LT(valdrenne_clock_ms() - start, 1000u);
}

TEST_F(TextChoiceTest, QuestionsNobodyCanAnswerTakeTheirDefaultWithoutWaiting)
{
    struct Case {
        const char* why;
        int decider, card, simulation, demo;
        const char* text;
        int default_answer;
        bool dialog;
    };
    // The last column tells whether a dialog opens. The simulation and a missing card return the
    // default without one; the other three show the question and still end with the default. Where
    // there are options, that default is the second, so picking the first would fail.
    const Case cases[] = {
        {"the simulation", 0, 3, 1, 0, "Q\n A\n B", 1, false},
        {"no card", 0, -1, 0, 0, "Q\n A\n B", 1, false},
        {"a demonstration duel", 0, 3, 0, 1, "Q\n A\n B", 1, true},
        {"every option unavailable", 0, 3, 0, 0, "Q\n _ A\n _ B", 1, true},
        {"no option at all", 0, 3, 0, 0, "Just a remark", 0, true},
    };
    for (const Case& c : cases) {
        // Both globals are written on each pass, so a case does not inherit the state of the one
        // before it.
        g_duel_ai_mode_state = c.simulation;
        g_duel_network_state = c.demo;
        bool dialog = false;
        // The callback runs while frames are being shown, so the flag stays false when the call
        // returns without opening a dialog.
        on_each_frame([&](uint64_t) { dialog = true; });
        const uint64_t start = valdrenne_clock_ms();
        EXPECT_EQ(do_dialog(c.decider, 0, c.card, -1, -1, c.text, c.default_answer), c.default_answer) << c.why;
        EXPECT_EQ(dialog, c.dialog) << c.why;
        EXPECT_LE(valdrenne_clock_ms() - start, 9100u) << c.why;
    }
    // Reset after the loop. The checks inside are EXPECTs, so a failing case does not skip this.
    g_duel_ai_mode_state = 0;
    g_duel_network_state = 0;
}

TEST_F(TextChoiceTest, ASecondCardIsShownSmallUnlessItIsNone)
{
    struct Case {
        int player, card;
        bool small_card;
    };
    // A slot of 255 counts as no card even with a valid player, just like the pair -1, -1.
    const Case cases[] = {{1, 3, true}, {-1, -1, false}, {1, 255, false}};
    for (const Case& c : cases) {
        bool found = false;
        RECT placed{};
        on_each_frame([&](uint64_t ms) {
            HWND small_card = find_child_window_by_class(valdrenne_win32_active_dialog(), "TOLVAGAME_BigCardCardClass");
            // Stays true once the window has been seen on one frame, since it may already be gone
            // when the dialog closes.
            found = found || small_card != nullptr;
            if (small_card != nullptr) ValdrenneGetClientRect(small_card, &placed);
            if (ms == 60) PostMessageA(valdrenne_win32_active_dialog(), WM_COMMAND, IDOK, 0);
        });
        // The posted IDOK has 0 in its high word, the value that names no option. The result is
        // therefore -1, although the text marks option 0.
        EXPECT_EQ(raw_do_dialog(0, slot, c.player, c.card, "It chose\n>This", 0), -1);
        EXPECT_EQ(found, c.small_card) << c.player << "," << c.card;
        if (c.small_card) {
            // Multiplied before dividing, in integers: a width of 100 gives 200 / 3 = 66.
            EXPECT_EQ(placed.right, g_showlist_smallcard_width * 2 / 3) << "the card list's small-card size";
        }
    }
}

}  // namespace

namespace {

// The computer's cast shown as its card: it goes away by itself, says under its text that a click ends it, and
// a click anywhere on it (the large card, the text) ends it at once.
TEST_F(TextChoiceTest, TheComputersCastSaysAClickEndsItAndAClickAnywhereDoes)
{
    const std::string hint = openkit::line_of("PROMPT_CLICKTOGOON", 0);
    // An empty hint would be found in any caption, so the last check below would hold without the
    // hint being shown.
    ASSERT_FALSE(hint.empty());
    enum class Where { Card, Text };
    for (const Where where : {Where::Card, Where::Text}) {
        SCOPED_TRACE(where == Where::Card ? "a click on the large card" : "a click on the text");
        std::string caption;
        on_each_frame([&](uint64_t ms) {
            // The caption is taken 200 ms before the click, while the dialog is certain to be
            // still open.
            if (ms == 100) {
                char text[500] = "";
                GetWindowTextA(list(), text, sizeof(text));
                caption = text;
            }
            if (ms != 300) return;
            RECT area{};
            if (where == Where::Text) {
                // The list's rectangle is in screen coordinates and has to be mapped to the
                // dialog, where the click is aimed.
                ValdrenneGetWindowRect(list(), &area);
                MapWindowPoints(nullptr, valdrenne_win32_active_dialog(), reinterpret_cast<POINT*>(&area), 2);
            } else {
                RECT client{};
                ValdrenneGetClientRect(valdrenne_win32_active_dialog(), &client);
                // The middle of this patch is 25, 35 from the dialog's corner. In the layout
                // checked above the large card starts at 16, 18, so the click lands on it.
                area = RECT{client.left + 10, client.top + 10, client.left + 40, client.top + 60};
            }
            openkit::click_dialog_at((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        });
        const uint64_t start = valdrenne_clock_ms();
        // The text has no option to choose, so the return value is not looked at. What counts is
        // the time taken and the caption.
        raw_do_dialog(1, slot, -1, -1, "Grimble casts this spell.", 0);
        EXPECT_LT(valdrenne_clock_ms() - start, 1000u) << "the click ended it";
        EXPECT_NE(caption.find("Grimble casts this spell."), std::string::npos) << caption;
        EXPECT_NE(caption.find(hint), std::string::npos) << caption;
    }
}

}  // namespace
