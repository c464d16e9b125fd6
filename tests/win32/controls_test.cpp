// State and messages of the built-in controls: tables of messages and their answers for each class, the list
// operations (sorted insertion, deletion and the selection, growth), the up-down control with its buddy edit,
// and the button subclass stacked twice over a real button.
#include <gtest/gtest.h>

#include "message_log.h"
#include "win32/buttonclass.h"
#include "win32/wincontrols_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture of the control tests: a parent window for each test and a helper that creates child
// controls in it. The up-down tests derive from it and add two controls of their own.
class Controls : public msglog::WindowTest {
protected:
    void SetUp() override
    {
        msglog::WindowTest::SetUp();
        parent = msglog::create("Parent");
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override
    {
        // The saved button procedure is a global, so a test that subclasses a button would
        // otherwise leave it set for the tests that follow.
        global_wndproc_std_ButtonClass = nullptr;
        msglog::WindowTest::TearDown();
    }

    // Creates a visible child of the fixture's parent. For a child window the menu argument
    // carries the control id, hence the cast of id to HMENU. A failed creation records a test
    // failure but does not stop the test, so the caller may still get NULL.
    HWND control(const char* cls, DWORD style = 0, int id = 100, const char* text = "")
    {
        HWND window = ValdrenneCreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 60, 20, parent,
                                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(window, nullptr) << cls;
        return window;
    }

    HWND parent = nullptr;
};

LRESULT send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
{
    return SendMessageA(window, message, wparam, lparam);
}

// Answers the index the new item got. The default message is the list box one; combo box tests
// pass CB_ADDSTRING, whose arguments have the same layout.
LRESULT add(HWND window, const char* text, UINT message = LB_ADDSTRING)
{
    return send(window, message, 0, reinterpret_cast<LPARAM>(text));
}

// Reads the items back in list order through the LB_ messages. It serves combo boxes too, because
// both classes answer both families here.
std::vector<std::string> texts(HWND window)
{
    std::vector<std::string> out;
    LRESULT count = send(window, LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXT is told no buffer size, so the items of a test that uses this helper must
        // stay under 64 characters with their terminator.
        char buffer[64];
        LRESULT length = send(window, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(length, static_cast<LRESULT>(std::strlen(buffer)));
        out.emplace_back(buffer);
    }
    return out;
}

// The index that means "none". Widened to WPARAM it has all bits set, so a list that took it as
// unsigned would see a huge index and not a negative one.
constexpr WPARAM kMinusOne = static_cast<WPARAM>(-1);

}  // namespace

// ---- buttons, edits and the classes that keep no state ------------------------------------------------------

TEST_F(Controls, ButtonKeepsItsCheckState)
{
    HWND button = control("BUTTON", BS_AUTOCHECKBOX);
    struct Step {
        UINT message;
        WPARAM wparam;
        LRESULT answer;
    };
    // The rows run in order on one button, so each BM_GETCHECK shows what the row before it
    // stored. Setting answers 0 whatever the new state, and the value 2 is kept as given although
    // this button style has two states.
    const Step steps[] = {
        {BM_GETCHECK, 0, 0},  {BM_SETCHECK, 1, 0}, {BM_GETCHECK, 0, 1},
        {BM_SETCHECK, 2, 0},  {BM_GETCHECK, 0, 2}, {BM_SETCHECK, 0, 0},
        {BM_GETCHECK, 0, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(send(button, step.message, step.wparam), step.answer) << "message " << step.message;
    }
    // The text of a control is the default procedure's, untouched by the control state.
    EXPECT_EQ(send(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("OK")), 1);
    char text[8];
    GetWindowTextA(button, text, sizeof text);
    EXPECT_STREQ(text, "OK");
}

TEST_F(Controls, ListMessagesToOtherFamiliesAreNotHandled)
{
    // Each class answers only its own family; the rest falls to the default procedure, which answers 0.
    struct Case {
        const char* cls;
        UINT message;
        // Whether the control owns a state record after the message. A message that is not handled
        // can still leave one: a button sent LB_ADDSTRING has a record, while a static or an edit
        // has none.
        bool makes_record;
    };
    const Case cases[] = {
        {"BUTTON", LB_ADDSTRING, true},   {"BUTTON", UDM_SETPOS32, true}, {"STATIC", BM_SETCHECK, false},
        {"STATIC", LB_ADDSTRING, false},  {"SCROLLBAR", LB_ADDSTRING, false}, {"EDIT", LB_ADDSTRING, false},
        {"EDIT", BM_SETCHECK, false},     {"msctls_updown32", LB_ADDSTRING, true},
        {"LISTBOX", BM_SETCHECK, true},
    };
    for (const Case& c : cases) {
        HWND window = control(c.cls);
        // The arguments would leave a trace if the wrong family took them: 1 would become the
        // check state, and the valid text would become an item.
        EXPECT_EQ(send(window, c.message, 1, reinterpret_cast<LPARAM>("item")), 0) << c.cls << " " << c.message;
        EXPECT_EQ(valdrenne_control_state(window) != nullptr, c.makes_record) << c.cls << " " << c.message;
        // A record made along the way must still hold its starting values: no items, unchecked,
        // and -1 for no selection.
        if (const ControlState* record = valdrenne_control_state(window)) {
            EXPECT_EQ(record->count, 0u) << c.cls;
            EXPECT_EQ(record->check_state, 0) << c.cls;
            EXPECT_EQ(record->selection, -1) << c.cls;
        }
    }
}

TEST_F(Controls, EditRecordsItsLimitWithoutEnforcingIt)
{
    HWND edit = control("EDIT");
    send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
    EXPECT_EQ(valdrenne_control_state(edit), nullptr) << "only EM_LIMITTEXT gives an edit a record";
    // This message is what creates the record; setting the text before it did not. The limit of 2
    // is stored there and read back below.
    EXPECT_EQ(send(edit, EM_LIMITTEXT, 2), 0);
    ASSERT_NE(valdrenne_control_state(edit), nullptr);
    EXPECT_EQ(valdrenne_control_state(edit)->text_limit, 2);
    // Six characters go in against a limit of 2 and all six stay, so the stored limit has no
    // effect on text set by a message.
    send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("longer"));
    EXPECT_EQ(GetWindowTextLengthA(edit), 6);
}

TEST_F(Controls, ClassNamesAreComparedIgnoringCase)
{
    // A class registered in another case with the built-in procedure is served like the built-in one.
    WNDCLASSA wc{};
    // The class brings no procedure of its own. The control state therefore has to recognise
    // "ListBox" by its name, in whatever case the program registered it.
    wc.lpfnWndProc = builtin_wndproc;
    wc.lpszClassName = "ListBox";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND list = control("ListBox");
    EXPECT_EQ(add(list, "one"), 0);
    EXPECT_EQ(send(list, LB_GETCOUNT), 1);
}

// ---- list boxes and combo boxes -------------------------------------------------------------------------------

TEST_F(Controls, SortedInsertionIgnoresCaseAndKeepsEqualTextsInArrival)
{
    struct Case {
        const char* cls;
        DWORD style;
        UINT message;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"LISTBOX", LBS_SORT, LB_ADDSTRING, {"Alpha", "alpha", "beta"}},
        {"COMBOBOX", CBS_SORT, CB_ADDSTRING, {"Alpha", "alpha", "beta"}},
        {"LISTBOX", 0, LB_ADDSTRING, {"beta", "Alpha", "alpha"}},
        // Either class answers both families, but each sorts by its own style bit: LBS_SORT on a combo box is
        // CBS_DROPDOWN, and CBS_SORT on a list box is LBS_NOINTEGRALHEIGHT.
        {"COMBOBOX", LBS_SORT, LB_ADDSTRING, {"beta", "Alpha", "alpha"}},
        {"LISTBOX", CBS_SORT, CB_ADDSTRING, {"beta", "Alpha", "alpha"}},
        {"COMBOBOX", CBS_SORT, LB_ADDSTRING, {"Alpha", "alpha", "beta"}},
    };
    for (const Case& c : cases) {
        HWND list = control(c.cls, c.style);
        std::vector<LRESULT> answers;
        // The answers are collected while adding, because an index is true only at the moment of
        // its insertion: a later item may push the earlier ones down.
        for (const char* text : {"beta", "Alpha", "alpha"}) answers.push_back(add(list, text, c.message));
        EXPECT_EQ(texts(list), c.expected) << c.cls << " style " << c.style;
        // "Alpha" in front marks the sorted rows. There beta gets 0, Alpha goes before it and also
        // gets 0, and alpha, equal to Alpha when case is ignored, goes after it and gets 1.
        if (c.expected.front() == "Alpha") {
            EXPECT_EQ(answers, (std::vector<LRESULT>{0, 0, 1})) << c.cls;
        }
    }
}

TEST_F(Controls, InsertionPlacesAtTheIndexOrTheEnd)
{
    struct Case {
        WPARAM index;
        LRESULT answer;
        std::vector<std::string> expected;
    };
    // With three items, 0 to 2 insert before that item and 3 appends. An index past the end or a
    // negative one appends as well and answers 3, so insertion has no failing index here, unlike
    // deletion.
    const Case cases[] = {
        {0, 0, {"new", "a", "b", "c"}},
        {1, 1, {"a", "new", "b", "c"}},
        {3, 3, {"a", "b", "c", "new"}},
        {7, 3, {"a", "b", "c", "new"}},
        {kMinusOne, 3, {"a", "b", "c", "new"}},
        {static_cast<WPARAM>(0x80000000u), 3, {"a", "b", "c", "new"}},  // negative as a 32-bit number
    };
    for (const Case& c : cases) {
        HWND list = control("LISTBOX");
        for (const char* text : {"a", "b", "c"}) add(list, text);
        // The selection is kept as an index and does not follow its item. It names "b" before the
        // insertion; after "new" goes in at 0, the unchanged index 1 names "a".
        send(list, LB_SETCURSEL, 1);
        EXPECT_EQ(send(list, LB_INSERTSTRING, c.index, reinterpret_cast<LPARAM>("new")), c.answer) << c.index;
        EXPECT_EQ(texts(list), c.expected) << c.index;
        EXPECT_EQ(send(list, LB_GETCURSEL), 1) << "insertion does not move the selection";
    }
    HWND combo = control("COMBOBOX");
    // The combo box is empty, so index 5 falls back to the end, which is 0.
    EXPECT_EQ(send(combo, CB_INSERTSTRING, 5, 0), 0) << "a NULL text becomes an empty item";
    // Filled beforehand, so that the empty string below proves a terminator was written; a length
    // of 0 alone would not show it.
    char buffer[4] = "x";
    EXPECT_EQ(send(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(Controls, DeletionMovesTheSelectionOnlyWhenItFallsOffTheEnd)
{
    struct Case {
        int count;
        WPARAM selection;
        WPARAM deleted;
        // LB_DELETESTRING answers the number of items left, or -1 for a bad index.
        LRESULT answer;
        int selection_after;
    };
    const Case cases[] = {
        {3, 2, 2, 2, 1},           // the selected last item: the selection moves to the new last
        {4, 2, 0, 3, 2},           // an earlier item: the index stays (now the former item 3)
        {3, 2, 0, 2, 1},           // an earlier item in a shorter list: beyond the end, lowered
        {3, 0, 1, 2, 0},           // a later item
        {1, 0, 0, 0, -1},          // the list empties
        {3, kMinusOne, 0, 2, -1},  // nothing selected stays so
        {3, 1, 3, -1, 1},          // a bad index answers -1 and changes nothing
        {3, 1, kMinusOne, -1, 1},
    };
    for (const Case& c : cases) {
        HWND list = control("LISTBOX");
        for (int i = 0; i < c.count; ++i) add(list, std::to_string(i).c_str());
        // A selection of -1 selects nothing, which sets up the row where no selection must appear
        // after the deletion.
        send(list, LB_SETCURSEL, c.selection);
        EXPECT_EQ(send(list, LB_DELETESTRING, c.deleted), c.answer) << c.count << "/" << c.deleted;
        // The rule the rows share: the index changes only when it no longer fits. With 3 items and
        // 2 selected, deleting item 0 leaves 2 items, so 2 becomes 1; with 4 items it leaves 3 and
        // 2 still fits.
        EXPECT_EQ(send(list, LB_GETCURSEL), c.selection_after) << c.count << "/" << c.deleted;
    }
    HWND list = control("LISTBOX");
    for (const char* text : {"a", "b", "c", "d"}) add(list, text);
    send(list, LB_DELETESTRING, 1);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(Controls, ListMessagesAndTheirAnswers)
{
    // One list box carried through a script of messages: each row is a message, its arguments and the answer.
    HWND list = control("LISTBOX", LBS_MULTIPLESEL);
    for (const char* text : {"zero", "one", "two", "three"}) add(list, text);
    struct Step {
        const char* what;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        LRESULT answer;
    };
    // Each row builds on the ones before it, so the order matters. LB_SETSEL takes the mark in
    // wParam and the index in lParam, the reverse of what the neighbouring rows suggest, and -1 is
    // a bad index for it, not a request to mark the whole list. The item data needs more than 32
    // bits, which shows that it is kept at full width. "one" sits at index 1, so the 0 from
    // LB_FINDSTRING is the default answer and not a match.
    const Step steps[] = {
        {"count", LB_GETCOUNT, 0, 0, 4},
        {"no selection yet", LB_GETCURSEL, 0, 0, -1},
        {"select 2", LB_SETCURSEL, 2, 0, 2},
        {"selection", LB_GETCURSEL, 0, 0, 2},
        {"select beyond the end clears", LB_SETCURSEL, 4, 0, -1},
        {"selection cleared", LB_GETCURSEL, 0, 0, -1},
        {"caret sets the selection", LB_SETCARETINDEX, 3, 0, 0},
        {"selection from the caret", LB_GETCURSEL, 0, 0, 3},
        {"bad caret clears", LB_SETCARETINDEX, kMinusOne, 0, 0},
        {"selection from the bad caret", LB_GETCURSEL, 0, 0, -1},
        {"mark item 1", LB_SETSEL, 1, 1, 0},
        {"mark of item 1", LB_GETSEL, 1, 0, 1},
        {"unmark item 1", LB_SETSEL, 0, 1, 0},
        {"mark of item 1 cleared", LB_GETSEL, 1, 0, 0},
        {"mark a bad item", LB_SETSEL, 1, 9, -1},
        {"mark a negative item", LB_SETSEL, 1, -1, -1},
        {"mark of a bad item", LB_GETSEL, 4, 0, -1},
        {"top index", LB_SETTOPINDEX, 2, 0, 0},
        {"top index read", LB_GETTOPINDEX, 0, 0, 2},
        {"bad top index gives 0", LB_SETTOPINDEX, 9, 0, 0},
        {"top index reset", LB_GETTOPINDEX, 0, 0, 0},
        {"data of item 3", LB_SETITEMDATA, 3, 0x123456789LL, 0},
        {"data read", LB_GETITEMDATA, 3, 0, 0x123456789LL},
        {"data of a fresh item", LB_GETITEMDATA, 0, 0, 0},
        {"data of a bad item", LB_SETITEMDATA, 4, 5, -1},
        {"data read of a bad item", LB_GETITEMDATA, 4, 0, -1},
        {"text length", LB_GETTEXTLEN, 3, 0, 5},
        {"text length of a bad item", LB_GETTEXTLEN, 4, 0, -1},
        {"text into no buffer", LB_GETTEXT, 0, 0, -1},
        {"directory listing does nothing", LB_DIR, 0, 0, 0},
        {"item height does nothing", LB_SETITEMHEIGHT, 0, 20, 0},
        {"find string is not handled", LB_FINDSTRING, kMinusOne, reinterpret_cast<LPARAM>("one"), 0},
        {"count unchanged", LB_GETCOUNT, 0, 0, 4},
        {"reset", LB_RESETCONTENT, 0, 0, 0},
        {"empty", LB_GETCOUNT, 0, 0, 0},
        {"selection after reset", LB_GETCURSEL, 0, 0, -1},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(send(list, step.message, step.wparam, step.lparam), step.answer) << step.what;
    }
}

// A typed character moves the selection to the next item whose text begins with it (letter case ignored), round
// to the start; a character no item begins with leaves the selection.
TEST_F(Controls, ATypedCharacterSelectsTheNextItemOfThatLetter)
{
    // Sorted, so the items below end up in a known order although they are added out of it.
    HWND list = control("LISTBOX", LBS_SORT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOTIFY);
    // The byte C9 is a capital E with an acute accent in Latin-1. It sorts after the ASCII
    // letters, which puts this item last, at index 5.
    for (const char* text : {"Cedar", "beech", "Ash", "\xC9lan", "Birch", "aspen"}) add(list, text);
    ASSERT_EQ(texts(list), (std::vector<std::string>{"Ash", "aspen", "beech", "Birch", "Cedar", "\xC9lan"}));
    // The search starts after the selected item and wraps. From Birch at 3, typing b passes 4, 5,
    // 0 and 1 and stops at beech, 2. From Cedar at 4, typing c goes the whole way round and comes
    // back to 4.
    const struct {
        int selected;
        char typed;
        int answer;
    } cases[] = {
        {-1, 'b', 2},      // nothing selected: the first item of the letter
        {0, 'c', 4},       //
        {2, 'B', 3},       // the next one of the letter, whatever its case
        {3, 'b', 2},       // round to the start
        {4, 'a', 0},       //
        {4, 'c', 4},       // the only one of its letter stays
        {1, 'z', 1},       // no item of the letter
        {1, '\xE9', 5},    // a Latin-1 letter, case ignored
        {2, '\r', 2},      // not a character an item begins with
    };
    for (const auto& c : cases) {
        send(list, LB_SETCURSEL, static_cast<WPARAM>(c.selected));
        msglog::clear();
        // The cast to unsigned char matters for the accented letter: where char is signed, E9
        // would otherwise widen to a negative number instead of 233.
        EXPECT_EQ(send(list, WM_CHAR, static_cast<unsigned char>(c.typed)), 0);
        EXPECT_EQ(send(list, LB_GETCURSEL), c.answer) << "from " << c.selected << " typing " << c.typed;
        MSG message{};
        int notified = 0;
        // The change is reported by a posted WM_COMMAND, so it waits in the parent's queue.
        // Draining the queue here also keeps one case's report from being counted in the next.
        while (PeekMessageA(&message, parent, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            notified += message.message == WM_COMMAND && HIWORD(message.wParam) == LBN_SELCHANGE &&
                        message.lParam == reinterpret_cast<LPARAM>(list);
        // A report is due only when the selection really moved. Typing c on the only item of that
        // letter ends where it began and reports nothing.
        EXPECT_EQ(notified, c.answer != c.selected ? 1 : 0) << "from " << c.selected << " typing " << c.typed;
    }

    // A list box whose items may be selected together keeps its selection to the clicks.
    HWND multiple = control("LISTBOX", LBS_SORT | LBS_MULTIPLESEL);
    // With a single-selection list, typing b would select Birch at index 1; the style alone makes
    // the difference.
    for (const char* text : {"Ash", "Birch"}) add(multiple, text);
    send(multiple, WM_CHAR, 'b');
    EXPECT_EQ(send(multiple, LB_GETCURSEL), -1);
}

TEST_F(Controls, ComboBoxMessagesAndTheirAnswers)
{
    HWND combo = control("COMBOBOX", CBS_DROPDOWNLIST);
    char buffer[32];
    LPARAM out = reinterpret_cast<LPARAM>(buffer);
    struct Step {
        const char* what;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
        LRESULT answer;
    };
    // Without CBS_SORT the texts stay where they are put: Swamp, Island, then Forest inserted in
    // front gives Forest, Swamp, Island. So item 1 is Swamp with 5 characters and item 2 is Island
    // with 6. Deleting item 0 leaves two items, which makes index 2 a bad one in the next row.
    const Step steps[] = {
        {"add", CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Swamp"), 0},
        {"add", CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Island"), 1},
        {"insert first", CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Forest"), 0},
        {"count", CB_GETCOUNT, 0, 0, 3},
        {"select", CB_SETCURSEL, 1, 0, 1},
        {"selection", CB_GETCURSEL, 0, 0, 1},
        {"text", CB_GETLBTEXT, 1, out, 5},
        {"text length", CB_GETLBTEXTLEN, 2, 0, 6},
        {"text length of a bad item", CB_GETLBTEXTLEN, 3, 0, -1},
        {"text of a bad item", CB_GETLBTEXT, 3, out, -1},
        {"item data is not handled", CB_GETITEMDATA, 0, 0, 0},
        {"delete", CB_DELETESTRING, 0, 0, 2},
        {"delete a bad item", CB_DELETESTRING, 2, 0, -1},
        {"reset", CB_RESETCONTENT, 0, 0, 0},
        {"selection after reset", CB_GETCURSEL, 0, 0, -1},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(send(combo, step.message, step.wparam, step.lparam), step.answer) << step.what;
        // Only the successful read has a text to compare; the read of the bad item answers -1.
        if (step.message == CB_GETLBTEXT && step.answer > 0) {
            EXPECT_STREQ(buffer, "Swamp");
        }
    }
}

TEST_F(Controls, TextLengthSizesTheBufferOfGetText)
{
    HWND list = control("LISTBOX");
    // Long enough that a length cut to 8 bits would show: 300 would come back as 44.
    std::string long_text(300, 'x');
    add(list, long_text.c_str());
    LRESULT length = send(list, LB_GETTEXTLEN, 0);
    ASSERT_EQ(length, 300);
    // The length leaves out the terminator, so the buffer needs one character more.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '#');
    EXPECT_EQ(send(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer.data())), 300);
    EXPECT_EQ(std::string(buffer.data()), long_text);

    // The sized reader cuts to the buffer and still answers the whole length.
    char small[8];
    // Eight bytes hold seven characters and the terminator. Answering 300 all the same lets a
    // caller see that the text was cut.
    EXPECT_EQ(valdrenne_control_item_text(list, 0, small, sizeof small), 300);
    EXPECT_STREQ(small, "xxxxxxx");
    // No buffer and size 0 make this a pure length query.
    EXPECT_EQ(valdrenne_control_item_text(list, 0, nullptr, 0), 300);
    // A bad index still empties the buffer, so text from the call before cannot be taken for this
    // item's text.
    EXPECT_EQ(valdrenne_control_item_text(list, 1, small, sizeof small), -1);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(valdrenne_control_item_text(list, -1, small, sizeof small), -1);
    EXPECT_EQ(valdrenne_control_item_text(control("EDIT"), 0, small, sizeof small), -1);
}

TEST_F(Controls, ItemArrayGrowsFromSixteenByDoubling)
{
    HWND list = control("LISTBOX");
    std::vector<uint64_t> capacities;
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(add(list, std::to_string(i).c_str()), i);
        // The capacity is read after each addition and noted when it changes: 16 from the first
        // item, 32 from the seventeenth and 64 from the thirty-third.
        uint64_t capacity = valdrenne_control_state(list)->capacity;
        if (capacities.empty() || capacities.back() != capacity) capacities.push_back(capacity);
    }
    EXPECT_EQ(capacities, (std::vector<uint64_t>{16, 32, 64}));
    send(list, LB_RESETCONTENT);
    EXPECT_EQ(valdrenne_control_state(list)->capacity, 64u) << "clearing keeps the array";
    EXPECT_EQ(add(list, "again"), 0);
}

TEST_F(Controls, SelectedItemsAreListedAscendingUpToTheRoom)
{
    HWND list = control("LISTBOX", LBS_MULTIPLESEL);
    for (int i = 0; i < 8; ++i) add(list, std::to_string(i).c_str());
    // Marked out of order, so the ascending answers below come from a walk over the items and not
    // from the order of marking.
    for (LPARAM index : {6, 1, 4}) send(list, LB_SETSEL, 1, index);
    struct Case {
        WPARAM room;
        LRESULT answer;
        std::vector<int32_t> stored;
    };
    const Case cases[] = {
        {2, 2, {1, 4}},
        {3, 3, {1, 4, 6}},
        {10, 3, {1, 4, 6}},
        {0, 0, {}},
        {kMinusOne, 0, {}},
    };
    for (const Case& c : cases) {
        // The filler -7 can be no item index, so a slot written beyond the answer shows up in the
        // last check of this loop.
        std::vector<int32_t> out(12, -7);
        EXPECT_EQ(send(list, LB_GETSELITEMS, c.room, reinterpret_cast<LPARAM>(out.data())), c.answer) << c.room;
        std::vector<int32_t> stored(out.begin(), out.begin() + static_cast<long>(c.stored.size()));
        EXPECT_EQ(stored, c.stored) << c.room;
        EXPECT_EQ(out[c.stored.size()], -7) << "nothing written past the answer, room " << c.room;
    }
    EXPECT_EQ(send(list, LB_GETSELITEMS, 4, 0), 0) << "no array";
    int32_t none[4] = {};
    EXPECT_EQ(send(control("LISTBOX"), LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(none)), 0) << "empty list";
}

// ---- up-down controls -----------------------------------------------------------------------------------------

class UpDown : public Controls {
protected:
    // Creates the edit directly before the up-down control, and that order is what pairs them. The
    // control takes the sibling created just before it as its buddy; no message names one. A
    // control created between the two would become the buddy instead.
    void SetUp() override
    {
        Controls::SetUp();
        buddy = control("EDIT", 0, 200, "0");
        updown = control("msctls_updown32", 0, 201);
    }
    // Reads what the up-down control wrote into the edit, to compare the text with the position it
    // answered.
    std::string buddy_text()
    {
        char text[32];
        GetWindowTextA(buddy, text, sizeof text);
        return text;
    }
    HWND buddy = nullptr;
    HWND updown = nullptr;
};

TEST_F(UpDown, RangesPackSixteenBitHalves)
{
    struct Case {
        LPARAM packed;
        int32_t minimum;
        int32_t maximum;
    };
    // The low half is the maximum and the high half the minimum, each a signed 16-bit number.
    // 0xFFF60064 splits into FFF6, which is -10, and 0064, which is 100; 0x0000FFFF gives minimum
    // 0 and maximum -1.
    const Case cases[] = {
        {0x00000014, 0, 20},
        {0x0005000A, 5, 10},
        {static_cast<LPARAM>(0xFFF60064u), -10, 100},
        {static_cast<LPARAM>(0x0000FFFFu), 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(updown, UDM_SETRANGE, 0, c.packed), 0);
        int32_t minimum = 99, maximum = 99;
        send(updown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
        EXPECT_EQ(minimum, c.minimum) << std::hex << c.packed;
        EXPECT_EQ(maximum, c.maximum) << std::hex << c.packed;
        // Both sides are cut to 32 bits, because a packed range with its top bit set may be
        // sign-extended in a 64-bit answer.
        EXPECT_EQ(static_cast<uint32_t>(send(updown, UDM_GETRANGE)), static_cast<uint32_t>(c.packed));
    }
    // Limits of 100000 do not fit in 16 bits, so they need the 32-bit message.
    EXPECT_EQ(send(updown, UDM_SETRANGE32, static_cast<WPARAM>(-100000), 100000), 0);
    int32_t maximum = 0;
    EXPECT_EQ(send(updown, UDM_GETRANGE32, 0, reinterpret_cast<LPARAM>(&maximum)), 0) << "a NULL out is skipped";
    EXPECT_EQ(maximum, 100000);
}

TEST_F(UpDown, SetPositionClampsAndWritesTheBuddy)
{
    // Range 0 to 20, packed as maximum low and minimum high.
    send(updown, UDM_SETRANGE, 0, 0x00000014);
    struct Case {
        UINT message;
        LPARAM requested;
        // The answer is the clamped position just set, not the previous one: the second row asks
        // for 25 after 7 and gets 20. The buddy shows the same number.
        LRESULT answer;
        const char* text;
    };
    const Case cases[] = {
        {UDM_SETPOS32, 7, 7, "7"},
        {UDM_SETPOS32, 25, 20, "20"},
        {UDM_SETPOS32, -5, 0, "0"},
        {UDM_SETPOS, 0x7FFF0011, 17, "17"},                       // only the low 16 bits count
        {UDM_SETPOS, static_cast<LPARAM>(0x0000FFFFu), 0, "0"},  // -1 as a 16-bit number
        {UDM_SETPOS32, 0x100000005LL, 5, "5"},                    // 32 bits of lParam
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(updown, c.message, 0, c.requested), c.answer) << c.requested;
        EXPECT_EQ(buddy_text(), c.text) << c.requested;
    }
    // A range whose minimum exceeds its maximum clamps to the maximum.
    send(updown, UDM_SETRANGE32, 10, 3);
    // The minimum is applied first and the maximum last, so 1 is raised to 10 and then lowered to
    // 3. In the other order the answer would be 10.
    EXPECT_EQ(send(updown, UDM_SETPOS32, 0, 1), 3);
    EXPECT_EQ(send(updown, UDM_SETPOS32, 0, 50), 3);
}

TEST_F(UpDown, GetPositionRereadsTheBuddyText)
{
    struct Case {
        const char* text;
        int32_t position;
        // What UDM_GETPOS32 stores through lParam: 1 when the text could not be used as a
        // position, else 0.
        int32_t failed;
    };
    const Case cases[] = {
        {"12", 12, 0},
        {"007", 7, 0},
        {"  9", 9, 0},
        {"+3", 3, 0},
        {"7a", 5, 1},
        {"", 5, 1},
        {"5 ", 5, 1},
        {"21", 5, 1},     // above the maximum
        {"-1", 5, 1},     // below the minimum
        {"0x10", 5, 1},   // base 10 only
        {"99999999999999999999", 5, 1},
        {"20", 20, 0},
        {"0", 0, 0},
    };
    for (const Case& c : cases) {
        send(updown, UDM_SETRANGE, 0, 0x00000014);
        // The position the failing rows must fall back to. Setting it also writes "5" into the
        // edit, so the text under test has to be put in afterwards.
        send(updown, UDM_SETPOS32, 0, 5);
        SetWindowTextA(buddy, c.text);
        int32_t failed = -1;
        EXPECT_EQ(send(updown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), c.position) << '"' << c.text << '"';
        EXPECT_EQ(failed, c.failed) << '"' << c.text << '"';
        // Set again, because a successful read may have changed the position; the 16-bit message
        // then starts from the same state as the 32-bit one.
        send(updown, UDM_SETPOS32, 0, 5);
        SetWindowTextA(buddy, c.text);
        LRESULT packed = send(updown, UDM_GETPOS);
        // The 16-bit answer has no lParam for the failure, so it sets bit 16 above the position:
        // "7a" answers 0x10005.
        EXPECT_EQ(packed, (c.position & 0xFFFF) | (c.failed ? 0x10000 : 0)) << '"' << c.text << '"';
    }
    // The 16-bit answer keeps only the low half of a wider position.
    send(updown, UDM_SETRANGE32, 0, 100000);
    SetWindowTextA(buddy, "70000");
    // 70000 is 65536 + 4464, so 4464 is left. This is no failure, and bit 16 stays clear.
    EXPECT_EQ(send(updown, UDM_GETPOS), 70000 & 0xFFFF);
    EXPECT_EQ(send(updown, UDM_GETPOS32), 70000);
}

TEST_F(UpDown, WithoutABuddyThePositionStands)
{
    // The only child of its parent: no window was created before it there.
    HWND lone = ValdrenneCreateWindowExA(0, "msctls_updown32", "", WS_CHILD, 0, 0, 20, 20,
                                         msglog::create("Empty"), nullptr, nullptr, nullptr);
    ASSERT_NE(lone, nullptr);
    // The condition the test rests on: with no next sibling there is no buddy whose text could be
    // read.
    ASSERT_EQ(ValdrenneGetWindow(lone, GW_HWNDNEXT), nullptr);
    send(lone, UDM_SETRANGE32, 0, 50);
    EXPECT_EQ(send(lone, UDM_SETPOS32, 0, 30), 30);
    // Starts at -1, so the 0 checked below must have been written by the message.
    int32_t failed = -1;
    EXPECT_EQ(send(lone, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 30);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(send(lone, UDM_GETPOS), 30);
    // The buddy follows from the order of creation alone, so this message cannot attach one.
    EXPECT_EQ(send(lone, UDM_SETBUDDY, 0, 0), 0) << "not handled";
}

// ---- records, the reset and subclassing -----------------------------------------------------------------------

TEST_F(Controls, RecordsOutliveTheControlUntilTheReset)
{
    HWND list = control("LISTBOX");
    add(list, "kept");
    ASSERT_TRUE(ValdrenneDestroyWindow(list));
    // The record is found by the old handle although the window is gone. The item reader does
    // check that the window lives, so it answers -1 for the same handle.
    const ControlState* record = valdrenne_control_state(list);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->count, 1u);
    EXPECT_EQ(valdrenne_control_item_text(list, 0, nullptr, 0), -1) << "a dead control is not read";
    // The reset is what drops the records; destroying a control does not.
    valdrenne_controls_reset();
    EXPECT_EQ(valdrenne_control_state(list), nullptr);
}

TEST_F(Controls, SubclassingAButtonTwiceStillReachesItsState)
{
    HWND dialog = msglog::create("Dialog");
    HWND button = ValdrenneCreateWindowExA(0, "BUTTON", "Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50,
                                           20, dialog, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    change_buttonclass_wndproc(dialog);
    change_buttonclass_wndproc(dialog);
    // After the second call the global still names the built-in procedure and not the subclass.
    // That keeps a way through to the check state, which the next two messages use.
    EXPECT_EQ(global_wndproc_std_ButtonClass, &builtin_wndproc);
    EXPECT_EQ(send(button, BM_SETCHECK, 1), 0);
    EXPECT_EQ(send(button, BM_GETCHECK), 1);
    // Clears the log so that the count below covers this one focus change.
    msglog::clear();
    ValdrenneSetFocus(button);
    // The focus report reaches the parent once, not once per subclassing.
    int reports = 0;
    for (const msglog::Entry& entry : msglog::entries()) reports += entry.message == WM_BUTTON_FOCUS_CHANGED;
    EXPECT_EQ(reports, 1);
}
