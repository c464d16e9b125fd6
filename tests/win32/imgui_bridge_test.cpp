// The ImGui bridge and the built-in controls, driven the way the duel's pump drives them: SDL events (with the
// window's id, as SDL delivers them) handed to the bridge, then whole frames (begin, present, render) on a
// headless software renderer. Clicks and keys on every kind of control are checked against the messages a
// dialog procedure gets; a screenshot of a dialog holding every control checks that each one is drawn; popup
// menus, captions, scroll bars, territory-menu buttons and a modal dialog are driven the same way. The pure
// parts (the static text layout, the sprite decoder, text conversions, font matching) are checked directly.
#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imgui_screen_kit.h"
#include "message_log.h"
#include "support/test_support.h"
#include "support/text_checks.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/imgui_controls.h"
#include "win32/imgui_text.h"
#include "win32/text_record.h"
#include "win32/wincontrols_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

namespace {

// ---- the window, the renderer and the font folder, made once ----------------------------------------------------

SDL_Window* g_test_window = nullptr;
// The environment below is given the address of this pointer and of the window's, so both are null
// until GoogleTest sets its environments up. The tests borrow the renderer and leave its
// destruction to others.
SDL_Renderer* g_test_renderer = nullptr;

// The dialog face's file is stored in lower case: the bridge must find it through the file layer.
std::string stored_font_name(const std::string& file)
{
    // One name is changed and every other is returned as it came, so a run covers both a file
    // found under its exact name and one found in spite of its case.
    std::string name = file;
    if (name == kFontFileDialog)
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The cast to unsigned char above matters: std::tolower is undefined for a negative char,
    // which a byte over 127 is where char is signed.
    return name;
}

::testing::Environment* const g_environment = vtest::add_file_environment(
    new vtest::ImGuiScreen("bridge test", &g_test_window, &g_test_renderer, stored_font_name), __FILE__);

// ---- events and frames ----------------------------------------------------------------------------------------

SDL_Event motion(float x, float y)
{
    SDL_Event e;
    // SDL_Event is a union much larger than the member used here. Clearing it all first means a
    // field not set below, such as the relative motion or the timestamp, reads as 0 and not as
    // stack rubbish.
    SDL_zero(e);
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.windowID = SDL_GetWindowID(g_test_window);
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// The position is sent with the button, but callers still feed a motion first so that the pointer
// is already there when the press is handled. click, drag and the modal script all keep that
// order.
SDL_Event button(float x, float y, bool down, uint8_t which = SDL_BUTTON_LEFT)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.windowID = SDL_GetWindowID(g_test_window);
    e.button.x = x;
    e.button.y = y;
    e.button.button = which;
    e.button.down = down;
    // The count stays 1 for the second press of double_click too, so a double click has to be
    // recognised from the time and distance between presses, not from this field.
    e.button.clicks = 1;
    return e;
}

SDL_Event key(SDL_Keycode code, bool down)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.windowID = SDL_GetWindowID(g_test_window);
    e.key.key = code;
    // The scancode is looked up from the key code, so the two fields agree as they do in a real
    // event. SDL accepts null for the modifier state, which is not wanted here, and the event's
    // own modifiers stay 0.
    e.key.scancode = SDL_GetScancodeFromKey(code, nullptr);
    e.key.down = down;
    return e;
}

// Text arrives as an event of its own, apart from key presses, so typed stands for the characters
// and key for keys such as Return and Backspace. One event may carry several characters.
SDL_Event typed(const char* utf8)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.windowID = SDL_GetWindowID(g_test_window);
    // The event holds the pointer and no copy of the characters, so the text has to live until
    // feed has handed the event on.
    e.text.text = utf8;  // string literals only
    return e;
}

// Hands the events over in order and draws nothing. What they cause shows after the next frame, so
// callers must follow a feed with at least one frame before they check anything.
void feed(std::initializer_list<SDL_Event> events)
{
    for (const SDL_Event& e : events) valdrenne_win32_imgui_process_event(g_test_renderer, &e);
}

// One frame as the duel's pump draws it.
void frame()
{
    // The target is cleared to opaque black, so a place nothing is drawn on reads as {0, 0, 0} in
    // each frame and no picture of an earlier frame shows through.
    SDL_SetRenderDrawColor(g_test_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_test_renderer);
    // The order is fixed: begin opens the ImGui frame, present fills it with the windows and
    // controls, and render puts the result on the target. Window procedures can be called between
    // begin and render, which the nested pump test makes use of.
    valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(g_test_renderer);
    valdrenne_win32_imgui_render(g_test_renderer);
    SDL_RenderPresent(g_test_renderer);
}

void frames(int count)
{
    for (int i = 0; i < count; ++i) frame();
}

// ImGui takes one button change per frame, so a click is a press frame and a release frame.
void click(float x, float y)
{
    // The press gets a frame to itself, then the release gets two: one in which the control sees
    // the button go up and acts, and one for what follows from it. A click therefore takes three
    // frames and leaves the pointer resting at (x, y).
    feed({motion(x, y), button(x, y, true)});
    frame();
    feed({button(x, y, false)});
    frames(2);
}

// The first half is a whole click, so a control reports that click before it can know of the
// second. The second press is fed without a motion because the pointer is still in place, and it
// must come within ImGui's double-click time and distance.
void double_click(float x, float y)
{
    click(x, y);
    feed({button(x, y, true)});
    frame();
    feed({button(x, y, false)});
    frames(2);
}

// The last frame drawn, as RGBA bytes.
class Screenshot {
public:
    // Taking a screenshot draws a frame of its own: it moves ImGui on by one frame and sends the
    // windows their drawing messages again. A test that counts messages or frames has to reckon
    // with it.
    explicit Screenshot(const char* png_name = nullptr)
    {
        SDL_SetRenderDrawColor(g_test_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_test_renderer);
        valdrenne_win32_imgui_begin_frame();
        valdrenne_win32_imgui_present(g_test_renderer);
        valdrenne_win32_imgui_render(g_test_renderer);
        // The pixels are read before SDL_RenderPresent, because the contents of the back buffer
        // are not defined after it.
        SDL_Surface* read = SDL_RenderReadPixels(g_test_renderer, nullptr);
        // GoogleTest's ASSERT macros return from the function and so cannot be used in a
        // constructor. A failed read is reported here and leaves surface_ null, which the methods
        // below allow for.
        EXPECT_NE(read, nullptr) << SDL_GetError();
        if (read != nullptr) {
            // RGBA32 names the order of the bytes in memory, red first, whatever the machine's
            // byte order. at and the text record both rely on it. The conversion makes a second
            // surface, so the one read is freed at once.
            surface_ = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
            SDL_DestroySurface(read);
        }
        SDL_RenderPresent(g_test_renderer);
        if (surface_ != nullptr && png_name != nullptr)
            vtest::save_rgba_png(vtest::artifact_dir() + "/" + png_name, static_cast<const uint32_t*>(surface_->pixels),
                                 surface_->w, surface_->h, surface_->pitch);
    }
    // SDL takes a null surface here, so a screenshot whose read failed needs no test of its own.
    ~Screenshot() { SDL_DestroySurface(surface_); }
    // The texts the record of drawn text sees in this frame.
    std::vector<TextSeen> texts() const
    {
        // The frame description borrows the surface's pixels for the length of the call, while the
        // list is returned by value. That lets a test write Screenshot().texts() and keep the list
        // after the screenshot is gone. The tests that use it hold the record running with a
        // RecordOn object.
        std::vector<TextSeen> out;
        if (surface_ == nullptr) return out;
        TextRecordFrame frame;
        frame.rgba = static_cast<const uint8_t*>(surface_->pixels);
        frame.width = surface_->w;
        frame.height = surface_->h;
        frame.pitch = surface_->pitch;
        valdrenne_text_record_snapshot(&frame, &out);
        return out;
    }
    // A copy would hold the same surface and destroy it a second time.
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    // Returns red, green and blue and leaves alpha out. The components are ints so that a point
    // outside the picture, or a failed read, can answer {-1, -1, -1}, which equals no real colour:
    // count_of skips such points and count_other_than counts them.
    std::array<int, 3> at(int x, int y) const
    {
        if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {-1, -1, -1};
        // Rows are found by the pitch in bytes and not by the width, as SDL may pad each row.
        const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels of the rectangle that differ from the colour.
    int count_other_than(const RECT& r, std::array<int, 3> colour) const
    {
        // The rectangle's right and bottom edges are left out, as Win32 has them: RECT{400, 300,
        // 500, 340} covers 100 x 40 = 4000 pixels.
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) count += at(x, y) != colour ? 1 : 0;
        return count;
    }
    // The match is exact, so pixels blended at the edge of a glyph or a line do not count.
    // Expectations on it ask for a share of the area unless the picture is one flat colour.
    int count_of(const RECT& r, std::array<int, 3> colour) const
    {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) count += at(x, y) == colour ? 1 : 0;
        return count;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// ---- windows -----------------------------------------------------------------------------------------------------

struct Command {
    // The window the message was posted to: the control's parent in each expectation of this
    // suite.
    HWND to;
    // The low word of wParam. It has 16 bits, so a wider control id arrives shortened.
    int id;
    // The high word of wParam, such as BN_CLICKED or EN_CHANGE.
    int code;
    // The control itself, from lParam. Comparing it as well tells two controls with the same id
    // apart.
    HWND from;
    bool operator==(const Command& o) const { return to == o.to && id == o.id && code == o.code && from == o.from; }
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Command. The handles are left out of the print, so two commands that differ in a handle alone
// look the same in a failure message. std::dec undoes std::hex, which would otherwise stay set on
// the stream.
void PrintTo(const Command& c, std::ostream* os)
{
    *os << "{id " << c.id << " code 0x" << std::hex << c.code << std::dec << "}";
}

// Takes every posted WM_COMMAND out of the queue.
std::vector<Command> take_commands()
{
    // Each test calls this once before the action to drop what the set-up posted, where that
    // matters, and again afterwards to see what the action posted. A second call straight after
    // the first gives an empty list.
    std::vector<Command> out;
    MSG msg;
    // The filter runs from WM_COMMAND to WM_COMMAND with no window named, so commands for every
    // window are taken and other messages stay queued. Messages that are sent and not posted do
    // not pass through here; those are read from msglog.
    while (PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        out.push_back(Command{msg.hwnd, LOWORD(msg.wParam), HIWORD(msg.wParam), reinterpret_cast<HWND>(msg.lParam)});
    return out;
}

// The position is relative to the parent's client area. For a child window the menu parameter
// carries the control id, as in Win32, hence the cast through intptr_t, which widens the int to
// the size of a handle without a warning.
HWND control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND parent, int id)
{
    return ValdrenneCreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

LRESULT check(HWND window)
{
    return SendMessageA(window, BM_GETCHECK, 0, 0);
}

// The fixture starts the bridge anew for each test on the window and renderer they all share, and
// stops it afterwards, so no ImGui state passes from one test to the next. State kept outside the
// bridge, such as the menu sprite, has to be put back by the test that sets it.
class BridgeTest : public msglog::WindowTest {
protected:
    void SetUp() override
    {
        msglog::WindowTest::SetUp();
        // The font folder is set before init because init is where the dialog fonts are loaded.
        // Setting it here each time also undoes the change made by the test that runs without a
        // folder.
        valdrenne_set_default_font_root(vtest::ImGuiScreen::fonts().c_str());
        ASSERT_EQ(valdrenne_win32_imgui_init(g_test_window, g_test_renderer), 1);
        // A parent that records what it is sent; plain controls live in it.
        parent_ = msglog::create("Parent", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 1024, 768);
        // The parent has no caption and its corner is at (0, 0), so a control's position in it is
        // also its position on the screen. The click coordinates in the tests below depend on
        // that.
        ASSERT_NE(parent_, nullptr);
        frames(2);  // ImGui's window takes pointer input from its second frame
    }
    void TearDown() override
    {
        // The bridge stops while the windows still exist, and the base class clears up last. Some
        // tests have already shut the bridge down when they get here, so a second shutdown must do
        // no harm.
        valdrenne_win32_imgui_shutdown();
        // A modal test that leaves early through an ASSERT would otherwise leave its pump in place
        // for the next test.
        valdrenne_win32_set_pump_proc(nullptr);
        msglog::WindowTest::TearDown();
    }
    // Messages of one kind the named window received, in order.
    static std::vector<msglog::Entry> received(const char* window, UINT message)
    {
        // The log is searched from its last clear on, by the name given to msglog::create. Windows
        // made with the same name are not told apart.
        std::vector<msglog::Entry> out;
        for (const msglog::Entry& e : msglog::entries())
            if (e.window == window && e.message == message) out.push_back(e);
        return out;
    }
    HWND parent_ = nullptr;
};

// ---- buttons ---------------------------------------------------------------------------------------------------

TEST_F(BridgeTest, PushButtonClickPostsClickedAndTakesTheFocus)
{
    // The id is wider than 16 bits on purpose: WM_COMMAND has room for the low word alone, so
    // 0x12345 arrives as 0x2345.
    HWND push = control("BUTTON", "&Deal", BS_PUSHBUTTON, 100, 100, 120, 30, parent_, 0x12345);
    frame();
    take_commands();
    click(150, 110);
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 0x2345, BN_CLICKED, push}}));
    EXPECT_EQ(ValdrenneGetFocus(), push);
    // A click on the bare parent must post nothing, and in particular must not repeat the button's
    // command.
    click(400, 400);  // nothing there
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(BridgeTest, CheckBoxesToggleTheirStateAlsoWithoutALabel)
{
    // One box has the automatic style and the other does not, yet a click toggles both here. The
    // bare one has no label, so its whole clickable part is the box itself.
    HWND labelled = control("BUTTON", "Sound", BS_AUTOCHECKBOX, 100, 100, 120, 20, parent_, 7);
    HWND bare = control("BUTTON", "", BS_CHECKBOX, 100, 140, 24, 20, parent_, 8);
    frame();
    // The x of 108 lies on the box at the control's left end, not on the label, so the same offset
    // serves both controls.
    click(108, 110);
    EXPECT_EQ(check(labelled), 1);
    click(108, 110);
    EXPECT_EQ(check(labelled), 0);
    click(108, 150);
    EXPECT_EQ(check(bare), 1);
    // The two clicks on the labelled box give one command each, whether the check went on or off.
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 7, BN_CLICKED, labelled},
                                                     {parent_, 7, BN_CLICKED, labelled},
                                                     {parent_, 8, BN_CLICKED, bare}}));
    EXPECT_EQ(ValdrenneGetFocus(), bare);
}

// A, B and C form a group started by A's WS_GROUP; D starts the next group and keeps its check.
TEST_F(BridgeTest, RadioClickSetsItsGroupAndStopsAtTheNextGroup)
{
    HWND a = control("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 100, 100, 80, 20, parent_, 1);
    HWND b = control("BUTTON", "B", BS_AUTORADIOBUTTON, 100, 125, 80, 20, parent_, 2);
    HWND c = control("BUTTON", "C", BS_AUTORADIOBUTTON, 100, 150, 80, 20, parent_, 3);
    HWND d = control("BUTTON", "D", BS_AUTORADIOBUTTON | WS_GROUP, 100, 175, 80, 20, parent_, 4);
    // A and C are both checked, a state no click could leave, so that the click on B has to clear
    // a button before it and one after it. D is checked to show that the clearing stops at its
    // WS_GROUP.
    for (HWND w : {a, c, d}) SendMessageA(w, BM_SETCHECK, 1, 0);
    frame();
    // B covers y 125 to 145, so 135 is its middle line.
    click(108, 135);
    EXPECT_EQ(check(a), 0);
    EXPECT_EQ(check(b), 1);
    EXPECT_EQ(check(c), 0);
    EXPECT_EQ(check(d), 1);
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 2, BN_CLICKED, b}}));
}

// With no WS_GROUP among the earlier siblings, the group starts at the earliest one.
TEST_F(BridgeTest, RadioGroupWithoutGroupStyleStartsAtTheEarliestSibling)
{
    // Neither button has WS_GROUP, so the search backwards from B runs out of siblings at A and
    // must take A into the group.
    HWND a = control("BUTTON", "A", BS_AUTORADIOBUTTON, 100, 100, 80, 20, parent_, 1);
    HWND b = control("BUTTON", "B", BS_AUTORADIOBUTTON, 100, 125, 80, 20, parent_, 2);
    SendMessageA(a, BM_SETCHECK, 1, 0);
    frame();
    click(108, 135);
    EXPECT_EQ(check(a), 0);
    EXPECT_EQ(check(b), 1);
}


TEST_F(BridgeTest, DisabledControlsDoNotReact)
{
    HWND push = control("BUTTON", "Deal", BS_PUSHBUTTON, 100, 100, 120, 30, parent_, 5);
    ValdrenneEnableWindow(push, FALSE);
    frame();
    take_commands();
    click(150, 110);
    EXPECT_TRUE(take_commands().empty());
    // The same click at the same place works once the button is enabled. That shows the first
    // click missed nothing but the enabling.
    ValdrenneEnableWindow(push, TRUE);
    frame();
    click(150, 110);
    EXPECT_EQ(take_commands().size(), 1u);
}

// The owner-drawn button asks its parent to draw it every frame and shows what the parent drew.
TEST_F(BridgeTest, OwnerDrawnButtonIsDrawnByItsParentAndClicks)
{
    // Each item is copied, since the structure behind lparam belongs to the sender and is good for
    // the length of the message. The list grows with every frame drawn, including those a
    // Screenshot draws.
    std::vector<DRAWITEMSTRUCT> asked;
    msglog::responder() = [&](HWND, UINT message, WPARAM, LPARAM lparam, LRESULT* answer) {
        // A responder that returns false leaves the message to its usual handling; one that
        // returns true has set the answer itself.
        if (message != WM_DRAWITEM) return false;
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        asked.push_back(*item);
        HBRUSH red = ValdrenneCreateSolidBrush(RGB(220, 20, 30));
        ValdrenneFillRect(item->hDC, &item->rcItem, red);
        ValdrenneDeleteObject(red);
        *answer = TRUE;
        return true;
    };
    HWND drawn = control("BUTTON", "", BS_OWNERDRAW, 300, 200, 80, 40, parent_, 77);
    frame();
    ASSERT_FALSE(asked.empty());
    // This is the latest request, not the earliest. It is a reference into the list, so it may be
    // used until the next frame adds an item and the list moves; the Screenshot below draws such a
    // frame.
    const DRAWITEMSTRUCT& first = asked.back();
    EXPECT_EQ(first.CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(first.CtlID, 77u);
    EXPECT_EQ(first.itemState, 0u);
    EXPECT_EQ(first.hwndItem, drawn);
    // The item is drawn on the control's own backing DC, which is why its rectangle starts at (0,
    // 0) and ends at (80, 40) wherever the button stands on the screen.
    EXPECT_EQ(first.hDC, valdrenne_window_backing_dc(drawn));
    EXPECT_EQ(first.rcItem.right, 80);
    EXPECT_EQ(first.rcItem.bottom, 40);
    {
        Screenshot shot;
        // The middle of the button: 300 + 80 / 2 and 200 + 40 / 2.
        EXPECT_EQ(shot.at(340, 220), (std::array<int, 3>{220, 20, 30}));
    }
    take_commands();
    feed({motion(340, 220), button(340, 220, true)});
    frames(2);
    // The state is masked because a held button may carry other flags such as the focus. After the
    // release the whole value is compared, so the focus flag must then stand alone.
    EXPECT_EQ(asked.back().itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED)) << "held";
    feed({button(340, 220, false)});
    frames(2);
    EXPECT_EQ(asked.back().itemState, static_cast<UINT>(ODS_FOCUS));
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 77, BN_CLICKED, drawn}}));
}

// ---- list boxes and combo boxes ----------------------------------------------------------------------------------

// Rows of a list box drawn in the default GUI font (16 pixels) with ImGui's item spacing of 4, inside the
// list's frame padding of 3.
float list_row_y(int list_top, int row)
{
    // For a list at y 100, row 2 gives 100 + 3 + 40 + 8 = 151, the middle of a row whose text runs
    // from 143 to 159. The result holds for a list that is not scrolled.
    return static_cast<float>(list_top + 3 + row * 20 + 8);
}

// Each list stands at (100, 100), 200 wide, with id 30, so the tests can click at x 150 and expect
// that id. The default height shows four rows whole; a test that wants scrolling asks for more
// items.
HWND make_list(HWND parent, DWORD style, int items, int height = 100)
{
    HWND list = control("LISTBOX", "", style, 100, 100, 200, height, parent, 30);
    for (int i = 0; i < items; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "Item %02d", i);
        // The same buffer is used for every item. That works because a list box without owner
        // drawing stores its own copy of each string.
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    return list;
}

TEST_F(BridgeTest, ListBoxClickSelectsAndDoubleClickNotifiesTwice)
{
    HWND list = make_list(parent_, 0, 4);
    frame();
    click(150, list_row_y(100, 2));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ValdrenneGetFocus(), list);
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 30, LBN_SELCHANGE, list}}));
    // The click before this was on row 2, 20 pixels lower. That is further than ImGui allows
    // between the two halves of a double click, so the first press here starts a new one and
    // exactly one LBN_DBLCLK is expected.
    double_click(150, list_row_y(100, 1));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    // The second click selects the item that is selected already and still reports LBN_SELCHANGE,
    // before the LBN_DBLCLK.
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 30, LBN_SELCHANGE, list},
                                                     {parent_, 30, LBN_SELCHANGE, list},
                                                     {parent_, 30, LBN_DBLCLK, list}}));
}

TEST_F(BridgeTest, MultipleSelectionListTogglesOnlyTheClickedItem)
{
    HWND list = make_list(parent_, LBS_MULTIPLESEL, 4);
    // LB_SETSEL takes the new state in wParam and the index in lParam, so this selects item 0 and
    // posts no command, as the count at the end shows.
    SendMessageA(list, LB_SETSEL, 1, 0);
    frame();
    click(150, list_row_y(100, 2));
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 2, 0), 1);
    click(600, 600);  // far away, so that the next click is not a double click
    click(150, list_row_y(100, 2));
    // Item 0 keeps its selection through both clicks; in a single-selection list the first click
    // would have taken it away.
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(take_commands().size(), 2u);
}

// Dragging moves the content with the pointer; the release that ends the drag selects nothing.
TEST_F(BridgeTest, ListBoxDragScrollsAndItsReleaseDoesNotSelect)
{
    // Thirty rows of 20 pixels are far taller than the 100-pixel list, so there is something to
    // scroll.
    HWND list = make_list(parent_, 0, 30);
    frame();
    const float x = 150;
    const float y = list_row_y(100, 3);
    feed({motion(x, y), button(x, y, true)});
    frame();
    // The press makes the list a candidate, and movement with the button held makes it the target.
    // The two globals are separate so that a plain click, which does not move, still selects.
    EXPECT_EQ(g_listbox_drag_candidate, list);
    // The pointer goes up 10 pixels a frame, from 171 to 131, which scrolls the content by 40
    // pixels in all.
    for (int step = 1; step <= 4; ++step) {
        feed({motion(x, y - 10.0f * step)});
        frame();
    }
    EXPECT_EQ(g_listbox_drag_target, list);
    feed({button(x, y - 40, false)});
    frames(2);
    EXPECT_EQ(g_listbox_drag_target, nullptr) << "cleared once the button is up";
    EXPECT_EQ(g_listbox_drag_candidate, nullptr);
    // No item is selected: -1 is LB_ERR. The release happened over a row, so without the drag
    // target it would have counted as a click there.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), -1);
    EXPECT_TRUE(take_commands().empty());
    // Two rows (40 pixels) went up: the row drawn third from the top is now item 5.
    click(x, y);
    // The click is at the place of row 3. With 40 / 20 = 2 rows scrolled away, item 3 + 2 = 5 lies
    // there.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 5);
}

// Level 0 is the outermost open popup and level 1 a submenu of it. The answer is null when nothing
// is open that deep, and may also be null for a popup that ImGui has opened but not yet given a
// window. It reads ImGui's internal stack, so a context must exist.
ImGuiWindow* open_popup_window(int level)
{
    ImGuiContext& g = *ImGui::GetCurrentContext();
    return level < g.OpenPopupStack.Size ? g.OpenPopupStack[level].Window : nullptr;
}

TEST_F(BridgeTest, ComboBoxChoiceSetsTheSelection)
{
    HWND combo = control("COMBOBOX", "", 0, 100, 100, 200, 24, parent_, 40);
    for (const char* colour : {"Crimson", "Emerald", "Sapphire"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));
    // Setting the selection by message notifies nobody. The single CBN_SELCHANGE expected at the
    // end depends on that, as the queue is not emptied in between.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    frame();
    click(150, 110);
    ImGuiWindow* popup = open_popup_window(0);
    ASSERT_NE(popup, nullptr) << "the combo opened";
    const float row = ImGui::GetTextLineHeightWithSpacing();
    // Two whole rows down and half a row further is the third entry, Sapphire, with index 2.
    // Subtracting 2 moves the point from the middle of the spaced row towards the middle of its
    // text.
    click(150, popup->DC.CursorStartPos.y + 2 * row + row / 2 - 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ValdrenneGetFocus(), combo);
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 40, CBN_SELCHANGE, combo}}));
    EXPECT_EQ(open_popup_window(0), nullptr);
}

// ---- edits and up-down controls -------------------------------------------------------------------------------------

std::string text_of(HWND window)
{
    // Text beyond 1023 bytes is cut. The buffer starts as an empty string, so a window without
    // text gives an empty result.
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Press and release fall in two frames, so the key is seen held down for one frame, as with the
// mouse button in click.
void press(SDL_Keycode code)
{
    feed({key(code, true)});
    frame();
    feed({key(code, false)});
    frame();
}

TEST_F(BridgeTest, EditTypingStoresWindows1252TextAndNotifies)
{
    HWND edit = control("EDIT", "", WS_BORDER, 100, 100, 200, 24, parent_, 50);
    frame();
    click(150, 112);
    EXPECT_EQ(ValdrenneGetFocus(), edit) << "the active field takes the window focus";
    take_commands();
    // The two UTF-8 bytes of one accented letter must be stored as the single byte E9, as window
    // text is in Windows-1252 and ImGui's text is in UTF-8.
    feed({typed("h\xC3\xA9")});
    frames(2);
    EXPECT_EQ(text_of(edit), "h\xE9");
    // Two frames were drawn and one of them changed the text, so one EN_CHANGE is expected: the
    // notice follows the change and not the frame.
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 50, EN_CHANGE, edit}}));
    feed({typed("\xE2\x98\xBA")});  // no Windows-1252 form: refused
    frames(2);
    EXPECT_EQ(text_of(edit), "h\xE9");
    EXPECT_TRUE(take_commands().empty());
    // One Backspace takes the whole accented letter, one byte in the window text but two in
    // ImGui's buffer.
    press(SDLK_BACKSPACE);
    EXPECT_EQ(text_of(edit), "h");
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 50, EN_CHANGE, edit}}));
}

TEST_F(BridgeTest, ReadOnlyAndMultiLineEdits)
{
    HWND fixed = control("EDIT", "fixed", ES_READONLY, 100, 100, 200, 24, parent_, 51);
    HWND lines = control("EDIT", "", ES_MULTILINE, 100, 200, 200, 80, parent_, 52);
    frame();
    // The click and the typing on the read-only edit must post nothing either. Nothing empties the
    // queue here, so a stray command would raise the count of three at the end.
    click(150, 112);
    feed({typed("x")});
    frames(2);
    EXPECT_EQ(text_of(fixed), "fixed");
    click(150, 220);
    feed({typed("one")});
    frame();
    press(SDLK_RETURN);
    feed({typed("two")});
    frames(2);
    // Return is stored as a single newline, without the carriage return that Win32's own
    // multi-line edit would put before it.
    EXPECT_EQ(text_of(lines), "one\ntwo");
    EXPECT_EQ(take_commands().size(), 3u) << "one EN_CHANGE per frame that changed the text";
}

struct UpDown {
    // The edit that shows the position. It takes the focus and its id is the one in the notices.
    HWND buddy;
    // The up-down control, which holds the range and the position.
    HWND arrows;
};

// The buddy edit at (200, 100) 60 wide; its arrows 20 wide: "+" at x 260, "-" left of the buddy at x 180.
UpDown make_up_down(HWND parent, int minimum, int maximum, int position)
{
    UpDown u;
    u.buddy = control("EDIT", "", 0, 200, 100, 60, 24, parent, 60);
    u.arrows = control("msctls_updown32", "", 0, 260, 100, 20, 24, parent, 61);
    // The 32-bit messages take the minimum in wParam and the maximum in lParam. The range is set
    // before the position so that the position is judged against the right limits.
    SendMessageA(u.arrows, UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
    // Setting the position also writes it into the edit: the digits test below finds "1" there
    // without having typed it. No message here names the buddy; the tests rely on the layer to
    // pair the arrows with the edit beside them.
    SendMessageA(u.arrows, UDM_SETPOS32, 0, position);
    return u;
}

TEST_F(BridgeTest, UpDownAtItsLimitStaysAndBelowItStepsAndNotifiesFromTheBuddy)
{
    UpDown u = make_up_down(parent_, 0, 20, 20);
    frame();
    // Filling the buddy during the set-up may have posted notices, which are dropped here so that
    // the next check sees the click alone.
    take_commands();
    click(270, 112);  // "+"
    // The position is already 20, the maximum. A step past it changes nothing, so there is no
    // EN_CHANGE, though the click still moves the focus to the buddy.
    EXPECT_EQ(SendMessageA(u.arrows, UDM_GETPOS32, 0, 0), 20);
    EXPECT_EQ(ValdrenneGetFocus(), u.buddy);
    EXPECT_TRUE(take_commands().empty());
    click(190, 112);  // "-"
    EXPECT_EQ(SendMessageA(u.arrows, UDM_GETPOS32, 0, 0), 19);
    EXPECT_EQ(text_of(u.buddy), "19");
    // The notice carries the edit's id, 60, and its handle. The arrows' own id, 61, appears
    // nowhere.
    EXPECT_EQ(take_commands(), (std::vector<Command>{{parent_, 60, EN_CHANGE, u.buddy}}));
}

TEST_F(BridgeTest, UpDownBuddyTakesDigitsOnly)
{
    UpDown u = make_up_down(parent_, 0, 500, 1);
    frame();
    // The click lands well to the right of the one digit, which puts the caret after it. The 7
    // typed later therefore makes 17 and not 71.
    click(250, 112);  // the end of the buddy's text
    take_commands();
    // A letter, a blank and a minus sign are each refused, and as the text stays the same no
    // EN_CHANGE is posted.
    feed({typed("a -")});
    frames(2);
    EXPECT_EQ(text_of(u.buddy), "1");
    EXPECT_TRUE(take_commands().empty());
    feed({typed("7")});
    frames(2);
    EXPECT_EQ(text_of(u.buddy), "17");
    // The position follows what is typed into the edit, as the edit follows the arrows; 17 lies
    // within the range of 0 to 500.
    EXPECT_EQ(SendMessageA(u.arrows, UDM_GETPOS32, 0, 0), 17);
}

// ---- statics --------------------------------------------------------------------------------------------------------

// A click on a colour name of the colour choice dialog focuses the radio button it names.
TEST_F(BridgeTest, ColourNamesFocusTheirRadioButtons)
{
    // Each pair is the id of a name and the id of its radio button. The second numbers do not run
    // in step with the first, so the link cannot be worked out by a fixed offset: 1126 leads to
    // 1120 but 1128 to 1124.
    const int pairs[6][2] = {{1126, 1120}, {1127, 1122}, {1128, 1124}, {1129, 1123}, {1130, 1121}, {1131, 1125}};
    for (int i = 0; i < 6; ++i) {
        control("BUTTON", "", BS_AUTORADIOBUTTON, 20, 100 + 30 * i, 20, 20, parent_, pairs[i][1]);
        control("STATIC", "Colour", 0, 60, 100 + 30 * i, 100, 20, parent_, pairs[i][0]);
    }
    frame();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(pairs[i][0]);
        // The names cover x 60 to 160 and the radio buttons end at x 40, so this click hits the
        // name and not the button. Row i is 30 pixels below the one before.
        click(100, 110.0f + 30 * i);
        EXPECT_EQ(ValdrenneGetFocus(), ValdrenneGetDlgItem(parent_, pairs[i][1]));
    }
    EXPECT_TRUE(take_commands().empty()) << "the names post nothing";
}

bool reddish(std::array<int, 3> c)
{
    // The limits let in red text blended with a dark background and keep out white text, whose
    // green and blue are high as well.
    return c[0] > 150 && c[1] < 100 && c[2] < 100;
}

// The parent picks a static's text colour through WM_CTLCOLORSTATIC on the control's device context.
TEST_F(BridgeTest, StaticTextTakesTheColourItsParentSets)
{
    // The letters are wide ones, so that there is plenty of text colour to count.
    HWND label = control("STATIC", "WWWW MMMM", 0, 100, 100, 200, 30, parent_, 70);
    msglog::responder() = [&](HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT*) {
        // The colour is left on the DC and the message is then reported as not answered. The text
        // must take the colour all the same, without a brush being returned.
        if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lparam) == label)
            SetTextColor(reinterpret_cast<HDC>(wparam), RGB(255, 0, 0));
        return false;
    };
    Screenshot shot("static_colour.png");
    int red = 0;
    for (int y = 100; y < 130; ++y)
        for (int x = 100; x < 300; ++x) red += reddish(shot.at(x, y)) ? 1 : 0;
    EXPECT_GT(red, 40);
    const auto asked = received("Parent", WM_CTLCOLORSTATIC);
    ASSERT_FALSE(asked.empty());
    // The parent is handed the label's own backing DC, so a colour set there belongs to that one
    // control.
    EXPECT_EQ(asked.back().wparam, reinterpret_cast<WPARAM>(valdrenne_window_backing_dc(label)));
}

// Radio buttons and group boxes ask their parent too (with WM_CTLCOLORSTATIC, as Win32 does for these button
// styles): its text colour draws the label, the ring, the dot and the box's lines; a solid brush it returns is
// the plate behind the label; a parent that does not answer leaves ImGui's own colours.
TEST_F(BridgeTest, RadioButtonsAndGroupBoxesTakeTheColoursTheirParentSets)
{
    HWND radio = control("BUTTON", "WWWW MMMM", BS_AUTORADIOBUTTON, 100, 100, 200, 24, parent_, 80);
    HWND group = control("BUTTON", "WWWW", BS_GROUPBOX, 100, 200, 300, 100, parent_, 81);
    // The third control is the comparison: the responder passes its message by, so it must keep
    // ImGui's colours.
    control("BUTTON", "WWWW MMMM", BS_AUTORADIOBUTTON, 500, 100, 200, 24, parent_, 82);
    SendMessageA(radio, BM_SETCHECK, 1, 0);
    // The brush is returned to the layer as an answer and still belongs to the test, so it has to
    // live until the frame has been drawn and is deleted at the end.
    HBRUSH blue = ValdrenneCreateSolidBrush(RGB(0, 0, 255));
    msglog::responder() = [&](HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
        const HWND from = reinterpret_cast<HWND>(lparam);
        // Answers for two controls only. The group box then gets the blue brush and the radio
        // button the null brush, which asks for no plate behind its label.
        if (message != WM_CTLCOLORSTATIC || (from != radio && from != group)) return false;
        SetTextColor(reinterpret_cast<HDC>(wparam), RGB(255, 0, 0));
        *result = reinterpret_cast<LRESULT>(from == group ? blue : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        return true;
    };
    Screenshot shot("radio_group_colours.png");
    // Takes a plain function pointer, which reddish is and which the two lambdas below turn into
    // because they capture nothing.
    auto count = [&](const RECT& r, bool (*test)(std::array<int, 3>)) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += test(shot.at(x, y)) ? 1 : 0;
        return n;
    };
    auto blueish = [](std::array<int, 3> c) { return c[2] > 200 && c[0] < 60 && c[1] < 60; };
    // The lower limit for red, 90 against the 150 of reddish, lets a thin line pass when it comes
    // out darker than the text.
    auto dim_red = [](std::array<int, 3> c) { return c[0] > 90 && c[1] < 60 && c[2] < 60; };
    // The radio: red label right of the ring, red dot inside it (the ring is the control's height square).
    EXPECT_GT(count(RECT{130, 100, 300, 124}, reddish), 40) << "the label";
    // The square keeps 4 pixels away from each side of the 24-pixel ring, so that the ring's own
    // red is not taken for the dot.
    EXPECT_GT(count(RECT{104, 104, 120, 120}, reddish), 10) << "the dot";
    // The group box: its label on the blue plate, in red; its lines in the red.
    EXPECT_GT(count(RECT{107, 200, 170, 216}, blueish), 100) << "the plate";
    EXPECT_GT(count(RECT{107, 200, 170, 216}, reddish), 20) << "the label";
    // The strip is one pixel wide and 60 high, so more than 50 red pixels mean a line that is all
    // but unbroken. It starts below the label and ends above the box's corner.
    EXPECT_GT(count(RECT{100, 230, 101, 290}, dim_red), 50) << "the left line";
    // Not answered: ImGui's colours.
    EXPECT_EQ(count(RECT{530, 100, 700, 124}, reddish), 0);
    // The last pixel of the rectangle lies clear of the label and serves as the background colour,
    // so the test need not know what ImGui's own colours are.
    EXPECT_GT(shot.count_other_than(RECT{530, 100, 700, 124}, shot.at(699, 123)), 40) << "its label is drawn";
    ValdrenneDeleteObject(blue);
}

TEST_F(BridgeTest, CoinFlipCaptionIsCentredOnItsDialogOverAPlate)
{
    HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Coin", 200, 200, 400, 200);
    // The dialog is shown by hand before its picture is taken; the same is done for each dialog
    // here that is made outside DialogBoxParamA.
    ValdrenneShowWindow(dialog, SW_SHOW);
    // The control itself sits at the dialog's left; its text is centred on the whole dialog.
    control("STATIC", "Heads", 0, 10, 60, 60, 20, dialog, 1051);
    Screenshot shot("coin_caption.png");
    const std::array<int, 3> plate{0x30, 0x20, 0x50};
    // The two limits start the wrong way round, so if no pixel of the plate is found left stays
    // above right and the assertion below fails with its message.
    int left = 1024;
    int right = -1;
    for (int x = 200; x < 600; ++x)
        if (shot.at(x, 200 + 19 + 60 - 2) == plate) {
            // The row examined is 200 + 19 + 60 - 2 = 277: the dialog's top, its caption, the
            // control's offset, and two pixels up, where the plate shows but no letters do.
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_LT(left, right) << "no plate";
    // The dialog spans x 200 to 600, so its middle is 400. The right limit is the last plate
    // pixel, hence the 1 added: a plate from 370 to 429 gives (370 + 429 + 1) / 2 = 400.
    EXPECT_NEAR((left + right + 1) / 2.0, 400.0, 1.0);
}

TEST_F(BridgeTest, BorderedStaticIsAFilledOutlinedPlate)
{
    control("STATIC", "Life 20", WS_BORDER, 100, 100, 120, 40, parent_, 71);
    Screenshot shot;
    // The outline is checked at the first and last pixel of the 120 x 40 control, and the fill two
    // pixels in. The count then covers the inside without the outline, where anything that is not
    // the fill must be the label.
    EXPECT_EQ(shot.at(100, 100), (std::array<int, 3>{0xE1, 0xC6, 0xB8}));
    EXPECT_EQ(shot.at(219, 139), (std::array<int, 3>{0xE1, 0xC6, 0xB8}));
    EXPECT_EQ(shot.at(102, 102), (std::array<int, 3>{0xA2, 0x4C, 0x46}));
    EXPECT_GT(shot.count_other_than(RECT{101, 101, 219, 139}, {0xA2, 0x4C, 0x46}), 20) << "the label";
}


// ---- scroll bars of ordinary windows ------------------------------------------------------------------------------

// A window at (100, 100), 300 x 200, with both bars: its client area is (100, 100) to (383, 283).
TEST_F(BridgeTest, ScrollBarArrowsAndSlidersSendScrollMessages)
{
    // The bars are 17 pixels thick, which leaves 283 x 183 of client area. The middle of the
    // vertical bar is therefore near x 391 and that of the horizontal one near y 291.
    HWND pane = msglog::create("Pane", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, nullptr, 100, 100, 300, 200);
    SetScrollRange(pane, SB_VERT, 0, 100, FALSE);
    SetScrollPos(pane, SB_VERT, 10, FALSE);
    SetScrollRange(pane, SB_HORZ, 0, 50, FALSE);
    SetScrollPos(pane, SB_HORZ, 25, FALSE);
    frame();
    // Creating the window and setting its ranges may have logged messages, so the log is emptied
    // just before the clicks.
    msglog::clear();
    click(391, 108);  // up
    click(391, 274);  // down
    click(108, 291);  // left
    click(374, 291);  // right
    // The arrows take the first and last 17 pixels of the bar, up to y 117 and from 266. The
    // points 118 and 264 are just inside the slider between them, so each must give an end of the
    // range.
    click(391, 118);  // the vertical slider's top end: the top of the content
    click(391, 264);  // its bottom end
    click(120, 291);  // the horizontal slider's left end
    click(364, 291);  // its right end
    std::vector<std::pair<UINT, WPARAM>> scrolls;
    for (const msglog::Entry& e : msglog::entries())
        if (e.window == "Pane" && (e.message == WM_VSCROLL || e.message == WM_HSCROLL)) {
            // A window's own scroll bars send 0 in lParam; a scroll bar control would send its
            // handle.
            EXPECT_EQ(e.lparam, 0);
            scrolls.emplace_back(e.message, e.wparam);
        }
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_VSCROLL, SB_LINEUP},
        {WM_VSCROLL, SB_LINEDOWN},
        {WM_HSCROLL, SB_LINELEFT},
        {WM_HSCROLL, SB_LINERIGHT},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0)},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100)},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0)},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50)},
    };
    // Eight clicks give exactly eight messages in order, so the release of the button must not
    // send another.
    EXPECT_EQ(scrolls, expected);
}

// Scroll ranges of any size, up to the whole int range: both ends of each slider are the ends of the range.
// (ImGui's sliders take only ranges within half the int range; the position travels in 16 bits.)
TEST_F(BridgeTest, ScrollRangesOfAnySizeReachTheirEnds)
{
    struct Range {
        int minimum, maximum;
    };
    // The cases cover the whole int range, a range of large positive numbers, one wider than half
    // the int range from near zero, and one that is wholly negative.
    for (const Range& r : {Range{INT32_MIN, INT32_MAX}, Range{2000000000, 2100000000}, Range{-5, INT32_MAX},
                           Range{INT32_MIN, -70000}}) {
        SCOPED_TRACE(testing::Message() << r.minimum << ".." << r.maximum);
        HWND pane = msglog::create("Pane", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, nullptr, 100, 100, 300, 200);
        SetScrollRange(pane, SB_VERT, r.minimum, r.maximum, FALSE);
        // Each limit is halved before the sum because the plain sum can overflow: 2000000000 +
        // 2100000000 does not fit an int, while 1050000000 + 1000000000 does. For the whole int
        // range the result is -1.
        SetScrollPos(pane, SB_VERT, r.maximum / 2 + r.minimum / 2, FALSE);
        SetScrollRange(pane, SB_HORZ, r.minimum, r.maximum, FALSE);
        SetScrollPos(pane, SB_HORZ, r.maximum / 2 + r.minimum / 2, FALSE);
        frame();
        // All the panes have the same name, so the log is emptied for each one; the messages of
        // the pane before would otherwise be counted again.
        msglog::clear();
        click(391, 118);  // the vertical slider's top end
        click(391, 264);  // its bottom end
        click(120, 291);  // the horizontal slider's left end
        click(364, 291);  // its right end
        std::vector<std::pair<UINT, WPARAM>> scrolls;
        for (const msglog::Entry& e : msglog::entries())
            if (e.window == "Pane" && (e.message == WM_VSCROLL || e.message == WM_HSCROLL))
                scrolls.emplace_back(e.message, e.wparam);
        // MAKEWPARAM keeps 16 bits of the position, and the expected values are cut in the same
        // way: INT32_MIN travels as 0, INT32_MAX as 0xFFFF and -5 as 0xFFFB.
        const std::vector<std::pair<UINT, WPARAM>> expected = {
            {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, r.minimum)},
            {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, r.maximum)},
            {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, r.minimum)},
            {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, r.maximum)},
        };
        EXPECT_EQ(scrolls, expected);
        // The next pane is made at the same place, so this one is destroyed and a frame is drawn
        // without it first.
        ValdrenneDestroyWindow(pane);
        frame();
    }
}

TEST_F(BridgeTest, NoScrollBarsWithoutARange)
{
    msglog::create("Pane", WS_POPUP | WS_VISIBLE | WS_VSCROLL, nullptr, 100, 100, 300, 200);
    frame();
    msglog::clear();
    // The point is the one that hits the up arrow in the tests above. The style alone does not
    // bring up a working bar while no range is set.
    click(391, 108);
    EXPECT_TRUE(received("Pane", WM_VSCROLL).empty());
}

// ---- captions ---------------------------------------------------------------------------------------------------

void drag(float x, float y, float dx, float dy, int steps)
{
    // The press has a frame of its own before the pointer moves, so what lies under the starting
    // point is what gets dragged.
    feed({motion(x, y), button(x, y, true)});
    frame();
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start and not from the one before, so errors do not
        // add up and the last step ends exactly at the target. With dy 30 in 4 steps the pointer
        // goes down by 7.5, 15, 22.5 and 30.
        feed({motion(x + dx * i / steps, y + dy * i / steps)});
        frame();
    }
    feed({button(x + dx, y + dy, false)});
    frames(2);
}

TEST_F(BridgeTest, CaptionDragMovesAWindow)
{
    HWND window =
        msglog::create("Captioned", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, 200, 150, 300, 200);
    ASSERT_TRUE(valdrenne_win32_should_render_caption(window));
    frame();
    // The starting point is 8 pixels below the window's top, within its 19-pixel caption. The
    // window must move by the whole (40, 30), although some steps end on half pixels, and keep its
    // size.
    drag(260, 158, 40, 30, 4);
    RECT rect;
    ASSERT_TRUE(ValdrenneGetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 240);
    EXPECT_EQ(rect.top, 180);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
}

TEST_F(BridgeTest, CaptionDragOfAChildMovesItInItsParentsClientCoordinates)
{
    HWND outer = msglog::create("Outer", WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 600, 400);
    // The child's corner is at (100 + 50, 100 + 40) = (150, 140) on the screen, and the drag
    // starts in its caption.
    HWND child = msglog::create("Inner", WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, outer, 50, 40, 200, 150);
    frame();
    drag(170, 148, 20, 10, 2);
    RECT rect;
    ASSERT_TRUE(ValdrenneGetWindowRect(child, &rect));
    EXPECT_EQ(rect.left, 170);
    EXPECT_EQ(rect.top, 150);
    POINT corner{rect.left, rect.top};
    // After the drag the child is at (170, 150) on the screen. Back in the parent's client area
    // that is (70, 50), which is (50, 40) moved by (20, 10); mixing up the two systems would add
    // the parent's corner once more.
    ValdrenneScreenToClient(outer, &corner);
    EXPECT_EQ(corner.x, 70);
    EXPECT_EQ(corner.y, 50);
}

TEST_F(BridgeTest, CloseBoxPostsCloseAndACaptionWithoutOneHasNone)
{
    HWND closable =
        msglog::create("Closable", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, nullptr, 100, 100, 200, 100);
    // This dialog has a caption but no system menu, and it is as wide as the other window, so the
    // second click falls at the same distance from its right end.
    HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Plain", 400, 100, 200, 100);
    ValdrenneShowWindow(dialog, SW_SHOW);
    ASSERT_TRUE(valdrenne_win32_should_render_caption(dialog));
    frame();
    click(290, 109);  // Closable's "X"
    click(590, 109);  // the same place of the dialog's caption: no "X" there
    MSG msg;
    std::vector<HWND> closed;
    while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) closed.push_back(msg.hwnd);
    // The close box posts WM_CLOSE and does not destroy the window itself, so the message is found
    // in the queue.
    EXPECT_EQ(closed, (std::vector<HWND>{closable}));
    Screenshot shot;
    EXPECT_EQ(shot.at(402, 101), (std::array<int, 3>{0x23, 0x46, 0x78})) << "the caption strip";
}

// ---- popup menus ---------------------------------------------------------------------------------------------

// Menu items in ImGui's default font (13 pixels) with the popup's item spacing of 8.
float menu_item_y(int item)
{
    ImGuiWindow* popup = open_popup_window(0);
    // Each item takes 13 + 8 = 21 pixels and the 6 points at the middle of its text: item 2 is 48
    // below the start. With no popup open the answer lies off the screen, so the click does
    // nothing and the test fails at its next check.
    return popup != nullptr ? popup->DC.CursorStartPos.y + item * 21.0f + 6 : -100;
}

HMENU make_menu()
{
    // The caller owns the menu and destroys it. The three items cover a mnemonic, a doubled
    // ampersand with a check mark, and an item that cannot be chosen.
    HMENU menu = ValdrenneCreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 201, "&Attack");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 202, "Save && Quit");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 203, "Grayed");
    return menu;
}

TEST_F(BridgeTest, PopupMenuChoicePostsTheCommandToTheOwner)
{
    HMENU menu = make_menu();
    // The call returns with the menu still open; the choice comes in later frames and is posted to
    // the owner.
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 300, 200, 0, parent_, nullptr));
    frames(2);  // a popup is measured in the frame it appears and shown from the next
    ImGuiWindow* popup = open_popup_window(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Pos.x, 300);
    EXPECT_EQ(popup->Pos.y, 200);
    click(330, menu_item_y(2));  // grayed: nothing
    // A click on a grayed item leaves the whole menu open, so the next click can still choose from
    // it.
    EXPECT_NE(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    click(330, menu_item_y(1));
    // The layer forgets the popup as soon as the choice is made, while ImGui's own popup may need
    // further frames to go. That is why the two are checked apart, with frames in between.
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, parent_);
    EXPECT_EQ(msg.wParam, 202u);
    frames(2);
    EXPECT_EQ(open_popup_window(0), nullptr);
    ValdrenneDestroyMenu(menu);
}

TEST_F(BridgeTest, PopupDismissedByAClickElsewhereTellsTheOwnerOnceAndPostsNoCommand)
{
    HMENU menu = make_menu();
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 300, 200, 0, parent_, nullptr));
    frame();
    // Opening the menu may have told the owner about it, so the log is emptied to leave the
    // closing message alone.
    msglog::clear();
    click(800, 600);
    frames(3);
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    const auto closed = received("Parent", WM_MENUSELECT);
    // Three more frames are drawn after the click, so a notice sent again in each frame would be
    // found here.
    ASSERT_EQ(closed.size(), 1u);
    // A high word of 0xFFFF is how WM_MENUSELECT says that the menu was closed.
    EXPECT_EQ(HIWORD(closed[0].wparam), 0xFFFF);
    EXPECT_TRUE(take_commands().empty());
    ValdrenneDestroyMenu(menu);
}

TEST_F(BridgeTest, SubmenuChoiceEndsTheWholeMenu)
{
    HMENU sub = ValdrenneCreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 301, "Deeper");
    HMENU menu = ValdrenneCreatePopupMenu();
    // With MF_POPUP the id parameter carries the handle of the submenu.
    AppendMenuA(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 300, 200, 0, parent_, nullptr));
    frames(2);
    // The click on the parent item opens the submenu and chooses nothing; the outer popup stays at
    // level 0 and the new one comes at level 1.
    click(330, menu_item_y(0));
    frame();
    ImGuiWindow* submenu = open_popup_window(1);
    ASSERT_NE(submenu, nullptr) << "the submenu opened";
    click(submenu->DC.CursorStartPos.x + 10, submenu->DC.CursorStartPos.y + 6);
    // One choice in the inner menu closes both levels and posts the inner item's id, 301, to the
    // owner.
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 301u);
    ValdrenneDestroyMenu(menu);
    ValdrenneDestroyMenu(sub);
}

// ---- territory-menu buttons ------------------------------------------------------------------------------------

TEST_F(BridgeTest, TerritoryMenuButtonNeedsFortyPixelsAndSendsARightClick)
{
    // This window is one pixel too narrow though high enough, and the next is exactly 40 in both
    // directions, so the limit is tested from both sides.
    HWND small = msglog::create("Small", WS_POPUP | WS_VISIBLE, nullptr, 100, 500, 39, 60);
    HWND exact = msglog::create("Exact", WS_POPUP | WS_VISIBLE, nullptr, 500, 500, 40, 40);
    valdrenne_win32_imgui_register_territory_menu(small);
    valdrenne_win32_imgui_register_territory_menu(exact);
    frame();
    msglog::clear();
    click(120, 540);  // where Small's button would be
    // The button keeps 5 pixels from the right and bottom edges: 500 + 40 - 5 - 30 = 505. By the
    // same reckoning Small's would cover x 104 to 134 and y 525 to 555, where the click above
    // falls.
    click(520, 520);  // Exact's button, at its top-left plus (5, 5), 30 x 30
    EXPECT_TRUE(received("Small", WM_RBUTTONDOWN).empty());
    const auto opened = received("Exact", WM_RBUTTONDOWN);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].wparam, 0u);
    // The point sent is in the window's client area, half its width across and 5 pixels down, and
    // not the point that was clicked.
    EXPECT_EQ(opened[0].lparam, MAKELPARAM(20, 5));
}

TEST_F(BridgeTest, TwoTerritoryWindowsAtMostAndADestroyedOneFreesItsSlot)
{
    HWND first = msglog::create("First");
    HWND second = msglog::create("Second");
    HWND third = msglog::create("Third");
    // A null window and a window registered twice take no slot, so First and Second fill the two
    // and Third finds no room.
    valdrenne_win32_imgui_register_territory_menu(nullptr);
    valdrenne_win32_imgui_register_territory_menu(first);
    valdrenne_win32_imgui_register_territory_menu(first);
    valdrenne_win32_imgui_register_territory_menu(second);
    valdrenne_win32_imgui_register_territory_menu(third);
    EXPECT_EQ(g_territory_menu_windows[0], first);
    EXPECT_EQ(g_territory_menu_windows[1], second);
    ValdrenneDestroyWindow(first);
    valdrenne_win32_imgui_register_territory_menu(third);
    // Destroying First empties its slot without a call to unregister, and Third then takes that
    // slot while Second keeps its own.
    EXPECT_EQ(g_territory_menu_windows[0], third);
    valdrenne_win32_imgui_unregister_territory_menu(second);
    EXPECT_EQ(g_territory_menu_windows[1], nullptr);
}

TEST_F(BridgeTest, TerritoryMenuButtonShowsTheMenuSprite)
{
    HWND land = msglog::create("Land", WS_POPUP | WS_VISIBLE, nullptr, 500, 500, 100, 100);
    valdrenne_win32_imgui_register_territory_menu(land);
    // A 2 x 1 sprite: a green pixel and a blue one, each half of the 22-pixel icon square.
    const uint8_t sprite[] = {20, 0, 0, 0, 2, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 1, 0, 0, 2, 1, 2};
    uint8_t palette[256 * 4] = {};
    // Each palette entry has four bytes, blue first, then green and red; that is why the green
    // goes to offset 1 of its entry and the blue to offset 0.
    palette[1 * 4 + 1] = 200;  // entry 1: green
    palette[2 * 4 + 0] = 210;  // entry 2: blue
    valdrenne_win32_imgui_set_menu_sprite(sprite, palette);
    Screenshot shot("territory_button.png");
    // The button's top-left is (565, 565); the icon square starts 4 pixels in.
    EXPECT_EQ(shot.at(575, 580), (std::array<int, 3>{0, 200, 0}));
    // The icon square covers x 569 to 591 and its two halves meet at 580, so 575 and 585 are well
    // inside one sprite pixel each.
    EXPECT_EQ(shot.at(585, 580), (std::array<int, 3>{0, 0, 210}));
    // The sprite is kept when the bridge shuts down, so it is taken away here to leave none for
    // the tests that follow.
    valdrenne_win32_imgui_set_menu_sprite(nullptr, nullptr);
}

// ---- a modal dialog --------------------------------------------------------------------------------------------

constexpr int kModalDialogId = 9100;
constexpr int kModalOkId = 1;
// Holds the dialog between its creation and the making of its button. It is not cleared when the
// dialog ends, so it must not be used after that.
HWND g_modal_dialog = nullptr;

// A factory is a plain function that the layer calls for its dialog id, so it cannot capture a
// test's variables. The button is made here, before the modal loop starts, and lies at y 200 + 19
// + 100 = 319 to 349 on the screen.
HWND build_modal_dialog(HINSTANCE instance, int, HWND owner)
{
    g_modal_dialog = valdrenne_win32_create_dialog(instance, owner, "Modal", 300, 200, 300, 200);
    control("BUTTON", "OK", BS_PUSHBUTTON, 100, 100, 100, 30, g_modal_dialog, kModalOkId);
    return g_modal_dialog;
}

INT_PTR modal_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wparam) == kModalOkId) {
        // The 7 is there to be recognised: it comes back as the result of DialogBoxParamA, so a
        // loop that ended for any other reason gives itself away.
        ValdrenneEndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}

// Each pump call is one frame with the script's step of that frame; past the script the mode ends.
std::vector<std::function<void()>> g_modal_script;
// The index of the next step. It has to be set to 0 with each new script.
size_t g_modal_step = 0;

int32_t modal_pump(int32_t)
{
    // Ending the mode once the script has run out keeps a dialog that ignores its button from
    // holding the test for ever.
    if (g_modal_step >= g_modal_script.size()) return 0;
    // The index moves on before the step runs, so a step that led back into the pump would go on
    // with the next one and not repeat itself. The frame follows the step, so events it feeds are
    // handled in the same call.
    g_modal_script[g_modal_step++]();
    frame();
    return 1;
}

// Outside the dialog controls show at full strength but do not react; the dialog's picture lies over them;
// territory-menu buttons do nothing; the dialog's own button works.
TEST_F(BridgeTest, ModalDialogKeepsEverythingElseDrawnButInert)
{
    // The button covers x 20 to 140 and y 20 to 50, well outside the dialog, which lies at (300,
    // 200) and is 300 x 200.
    HWND outside = control("BUTTON", "Outside", BS_PUSHBUTTON, 20, 20, 120, 30, parent_, 90);
    // A bright plate under the dialog's middle.
    control("STATIC", "", WS_BORDER, 400, 300, 100, 40, parent_, 91);
    HWND land = msglog::create("Land", WS_POPUP | WS_VISIBLE, nullptr, 800, 500, 100, 100);
    valdrenne_win32_imgui_register_territory_menu(land);
    ASSERT_TRUE(valdrenne_win32_register_dialog_factory(kModalDialogId, build_modal_dialog));
    // The outside button as it looks with no dialog open.
    std::vector<std::array<int, 3>> normal_button;
    {
        // The pixels are kept row by row, and the comparison in the script walks the same
        // rectangle in the same order so that its running index matches.
        Screenshot shot;
        for (int y = 20; y < 50; ++y)
            for (int x = 20; x < 140; ++x) normal_button.push_back(shot.at(x, y));
    }
    // The two counts start at -1, which no count can give, so a screenshot step that was never
    // reached fails the checks for 0 below.
    int outside_plate = -1;
    int outside_button_changes = -1;
    std::array<int, 3> inside{};
    auto idle = [] {};
    // The coordinates are captured by value because the step runs later, from inside the modal
    // loop, when the arguments of this call are gone.
    auto press_at = [](float x, float y) { return [x, y] { feed({motion(x, y), button(x, y, true)}); }; };
    auto release_at = [](float x, float y) { return [x, y] { feed({button(x, y, false)}); }; };
    // Two idle frames let the dialog come up before it is looked at. After that come three clicks,
    // on the outside button, on the territory button and last on the dialog's own, since that one
    // ends the mode. Each press and each release gets a pump call of its own.
    g_modal_script = {idle,
                      idle,
                      [&] {
                          Screenshot shot("modal.png");
                          outside_plate = shot.count_of(RECT{400, 300, 500, 340}, {0xA2, 0x4C, 0x46});
                          outside_button_changes = 0;
                          size_t i = 0;
                          for (int y = 20; y < 50; ++y)
                              for (int x = 20; x < 140; ++x)
                                  outside_button_changes += shot.at(x, y) != normal_button[i++] ? 1 : 0;
                          inside = shot.at(320, 240);
                      },
                      press_at(80, 35),
                      release_at(80, 35),
                      idle,
                      press_at(865, 565),
                      release_at(865, 565),
                      idle,
                      press_at(450, 335),
                      release_at(450, 335),
                      idle,
                      idle};
    g_modal_step = 0;
    // The pump has to be in place before DialogBoxParamA, which returns only when its loop has
    // ended and draws its frames through the pump.
    valdrenne_win32_set_pump_proc(modal_pump);
    msglog::clear();
    const INT_PTR result = DialogBoxParamA(nullptr, kModalDialogId, parent_, modal_procedure, 0);
    valdrenne_win32_set_pump_proc(nullptr);
    EXPECT_EQ(result, 7) << "the dialog's own button ended it";
    EXPECT_EQ(outside_plate, 0) << "the dialog's picture lies above the plate";
    EXPECT_EQ(outside_button_changes, 0) << "the outside button is drawn as without the dialog, not dimmed";
    EXPECT_EQ(inside, (std::array<int, 3>{0xC0, 0xC0, 0xC0})) << "the dialog's client area";
    // The log and not the queue is looked at here, since the modal loop hands out posted messages
    // while it runs.
    EXPECT_TRUE(received("Parent", WM_COMMAND).empty()) << "the outside button did not react";
    EXPECT_TRUE(received("Land", WM_RBUTTONDOWN).empty()) << "the territory button did nothing";
    EXPECT_NE(ValdrenneGetFocus(), outside);
}


// ---- a dialog holding every built-in control --------------------------------------------------------------------

struct Placed {
    // The control's name in failure messages.
    const char* name;
    HWND window;
};

// Takes the place of the dialog's window procedure and passes on every message but WM_DRAWITEM, so
// the dialog goes on working as before. The answer TRUE says that the item was drawn.
LRESULT green_owner_drawing_dialog(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_DRAWITEM) return dialog_window_proc(window, message, wparam, lparam);
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    HBRUSH brush = ValdrenneCreateSolidBrush(RGB(30, 160, 60));
    ValdrenneFillRect(item->hDC, &item->rcItem, brush);
    ValdrenneDeleteObject(brush);
    return TRUE;
}

// The dialog's client area starts under its 19-pixel caption: a child at client (x, y) shows at
// (100 + x, 80 + 19 + y).
TEST_F(BridgeTest, EveryControlOfADialogIsDrawn)
{
    HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Every control", 100, 80, 640, 440);
    ValdrenneShowWindow(dialog, SW_SHOW);
    msglog::responder() = nullptr;
    // The lines below pick controls by their place in this list: 5 is the owner-drawn button, 7
    // the bordered static, 8 the edit, 10 the list box, 11 the combo box and 13 the up-down. A new
    // control belongs at the end, or those numbers must change too.
    std::vector<Placed> placed = {
        {"push button", control("BUTTON", "&Push", BS_PUSHBUTTON, 10, 10, 100, 24, dialog, 101)},
        {"check box", control("BUTTON", "Check", BS_AUTOCHECKBOX, 10, 44, 120, 20, dialog, 102)},
        {"group box", control("BUTTON", "Group", BS_GROUPBOX, 5, 70, 200, 110, dialog, 103)},
        {"radio one", control("BUTTON", "One", BS_AUTORADIOBUTTON | WS_GROUP, 15, 90, 80, 20, dialog, 104)},
        {"radio two", control("BUTTON", "Two", BS_AUTORADIOBUTTON, 15, 115, 80, 20, dialog, 105)},
        {"owner-drawn button", control("BUTTON", "", BS_OWNERDRAW, 220, 10, 80, 30, dialog, 106)},
        {"static", control("STATIC", "Plain static text", 0, 220, 50, 150, 20, dialog, 107)},
        {"bordered static", control("STATIC", "Bordered", WS_BORDER, 220, 75, 150, 24, dialog, 108)},
        {"edit", control("EDIT", "Edit me", WS_BORDER, 220, 110, 150, 24, dialog, 109)},
        {"multi-line edit", control("EDIT", "Two\nlines", ES_MULTILINE, 220, 145, 150, 50, dialog, 110)},
        {"list box", control("LISTBOX", "", 0, 400, 10, 150, 100, dialog, 111)},
        {"combo box", control("COMBOBOX", "", 0, 400, 120, 150, 24, dialog, 112)},
        {"buddy edit", control("EDIT", "", 0, 440, 160, 60, 24, dialog, 113)},
        {"up-down", control("msctls_updown32", "", 0, 500, 160, 20, 24, dialog, 114)},
    };
    // The list and the other controls get messages next, so a control that could not be made has
    // to stop the test here.
    for (const Placed& p : placed) ASSERT_NE(p.window, nullptr) << p.name;
    SendMessageA(placed[10].window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("First"));
    SendMessageA(placed[10].window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Second"));
    SendMessageA(placed[11].window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Chosen"));
    SendMessageA(placed[11].window, CB_SETCURSEL, 0, 0);
    SendMessageA(placed[13].window, UDM_SETRANGE32, 0, 99);
    SendMessageA(placed[13].window, UDM_SETPOS32, 0, 42);
    // The dialog draws its owner-drawn button when asked.
    ValdrenneSetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&green_owner_drawing_dialog));
    frame();
    Screenshot shot("every_control.png");

    // The dialog's own background. Any other colour inside a control's rectangle counts as
    // something drawn by or in that control.
    const std::array<int, 3> dialog_grey{0xC0, 0xC0, 0xC0};
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        RECT r;
        ASSERT_TRUE(ValdrenneGetWindowRect(p.window, &r));
        // A twentieth of the area is a low bar that thin text can pass: the push button, 100 x 24,
        // needs more than 120 pixels. The group box also counts the radio buttons that lie in it.
        const int area = (r.right - r.left) * (r.bottom - r.top);
        // Something of the control's own covers a good part of its rectangle (text-only controls: their text).
        EXPECT_GT(shot.count_other_than(r, dialog_grey), area / 20);
    }
    // The rectangles are in screen coordinates, which are those of the screenshot, so the dialog's
    // corner and caption are already in them.
    auto rect_of = [&](int index) {
        RECT r;
        ValdrenneGetWindowRect(placed[index].window, &r);
        return r;
    };
    EXPECT_GT(shot.count_of(rect_of(8), {255, 255, 255}), 150 * 24 / 2) << "the edit's white field";
    EXPECT_GT(shot.count_of(rect_of(7), {0xA2, 0x4C, 0x46}), 150 * 24 / 2) << "the bordered static's plate";
    // Every pixel must match, 80 x 30 = 2400 of them: the picture the dialog drew is shown at its
    // own size with nothing laid over its edges.
    EXPECT_EQ(shot.count_of(rect_of(5), {30, 160, 60}), 80 * 30) << "the owner-drawn picture";
    const RECT minus{420, 80 + 19 + 160, 440, 80 + 19 + 184};
    EXPECT_GT(shot.count_other_than(minus, dialog_grey), 20 * 24 / 2) << "the up-down's minus, left of its buddy";
    const RECT caption{100, 80, 740, 99};
    EXPECT_GT(shot.count_of(caption, {0x23, 0x46, 0x78}), 640 * 19 / 2) << "the caption strip";
    EXPECT_GT(shot.count_of(caption, {255, 255, 255}), 20) << "the caption's text";
    // The client area starts under the caption.
    EXPECT_EQ(shot.at(110, 420), dialog_grey);
}

// ---- the parts: static text layout, sprite, search, text conversion, fonts ------------------------------------

// Every character 10 pixels wide.
float ten_per_byte(const char* begin, const char* end, void*)
{
    // The layout takes its text measure as a callback, so these cases need neither a font nor an
    // ImGui context. The third argument is the caller's own pointer and is not used.
    return 10.0f * static_cast<float>(end - begin);
}

// Width and height are those of the box in pixels. With ten_per_byte a width of 60 holds six
// characters.
struct LayoutCase {
    const char* name;
    const char* text;
    uint32_t style;
    float width;
    float height;
    std::vector<std::string> lines;
    std::vector<float> x;  // empty: all 0
};

TEST(StaticTextLayout, WrapsClipsAndAligns)
{
    const std::vector<LayoutCase> cases = {
        {"a break at the last blank that fits", "Hello world", 0, 60, 100, {"Hello", "world"}, {}},
        {"a blank that does not fit is the break", "abc def", 0, 30, 100, {"abc", "def"}, {}},
        {"no blank: cut before the character that does not fit", "abcdefgh", 0, 30, 100, {"abc", "def", "gh"}, {}},
        {"a line holds one character at least", "ab", 0, 5, 100, {"a", "b"}, {}},
        {"newlines end lines", "ab\ncd", 0, 100, 100, {"ab", "cd"}, {}},
        {"trailing blanks are not drawn", "ab   \ncd", 0, 100, 100, {"ab", "cd"}, {}},
        {"two lines fit a box two lines high", "a\nb\nc", 0, 100, 20, {"a", "b"}, {}},
        {"a line starting above the bottom is drawn", "a\nb\nc", 0, 100, 25, {"a", "b", "c"}, {}},
        {"centred", "ab", SS_CENTER, 60, 100, {"ab"}, {20}},
        {"right-aligned", "ab\nabcd", SS_RIGHT, 60, 100, {"ab", "abcd"}, {40, 20}},
        {"SS_SIMPLE draws one line", "ab cd\nef", SS_SIMPLE, 20, 100, {"ab cd"}, {}},
        {"SS_LEFTNOWORDWRAP draws one line", "ab cd\nef", SS_LEFTNOWORDWRAP, 20, 100, {"ab cd"}, {}},
        {"empty text", "", 0, 100, 100, {}, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each line is 10 pixels high. In a box 25 high the lines start at 0, 10 and 20, all above
        // the bottom, so three are drawn; in one 20 high the third would start at the bottom and
        // is left out.
        const std::vector<StaticTextLine> lines =
            layout_static_text(c.text, c.style, c.width, c.height, 10, ten_per_byte, nullptr);
        std::vector<std::string> got;
        // A line is an offset and a length in the original text, not a copy of it, so the text
        // must live as long as the lines are used.
        for (const StaticTextLine& line : lines)
            got.emplace_back(c.text + line.start, static_cast<size_t>(line.length));
        EXPECT_EQ(got, c.lines);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].x, c.x.empty() ? 0.0f : c.x[i]) << "line " << i;
    }
}

// Builds a sprite record in memory: a 16-byte header with the length, size and row range, then the
// rows as raw bytes. The decoder gets the pointer that finish returns.
struct SpriteRecord {
    std::vector<uint8_t> bytes;
    explicit SpriteRecord(int width, int height, int first_row, int rows)
    {
        // Room for the length, which finish fills in once the size is known.
        bytes = {0, 0, 0, 0};
        put16(width);
        put16(height);
        put16(0xFFFF);
        put16(0xFFFF);
        put16(first_row);
        put16(rows);
    }
    void put16(int value)
    {
        // The low byte goes first. A negative number is stored in two's complement, so a first row
        // of -1 becomes FF FF.
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    SpriteRecord& row(std::initializer_list<int> entry)
    {
        // The bytes are appended unchecked: the starting x, the number of pixels and then one
        // palette index for each. This lets a test write rows that are false on purpose.
        for (int b : entry) bytes.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    // The length field holds the record's size, or a shorter one to cut it.
    const uint8_t* finish(int length = -1)
    {
        // Without an argument the length is the true size. The pointer returned leads into bytes
        // and is good until another row is added or the object goes.
        const uint32_t size = length < 0 ? static_cast<uint32_t>(bytes.size()) : static_cast<uint32_t>(length);
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(size >> (8 * i));
        return bytes.data();
    }
};

// Entry i of the colour table: blue i, green i + 1, red i + 2.
std::vector<uint8_t> ramp_palette()
{
    // Neighbouring entries differ in every colour byte and the three bytes of an entry differ from
    // each other, so a wrong index and a swapped channel both show. The fourth byte stays 0; the
    // additions wrap round at the end of the table.
    std::vector<uint8_t> table(256 * 4);
    for (int i = 0; i < 256; ++i) {
        table[i * 4 + 0] = static_cast<uint8_t>(i);
        table[i * 4 + 1] = static_cast<uint8_t>(i + 1);
        table[i * 4 + 2] = static_cast<uint8_t>(i + 2);
    }
    return table;
}

uint32_t ramp(int i)
{
    // The pixel expected for palette entry i, fully opaque, with blue above green above red:
    // ramp(5) is 0xFF050607. It holds up to i = 253, past which the sums no longer fit their
    // bytes.
    return 0xFF000000u | static_cast<uint32_t>(i) << 16 | static_cast<uint32_t>(i + 1) << 8 |
           static_cast<uint32_t>(i + 2);
}

uint32_t sprite_pixel(int x, int y)
{
    // Reads the decoded icon with no check of its range, so the tests first assert the width,
    // which is also the length of a row.
    return g_shared_menu_sprite_pixels[y * g_shared_menu_sprite_width + x];
}

TEST(MenuSprite, RowsRunsTransparencyAndClipping)
{
    const std::vector<uint8_t> palette = ramp_palette();
    // Four rows starting at -1 are the image rows -1, 0, 1 and 2, of which the picture, 3 high,
    // has the last three.
    SpriteRecord sprite(4, 3, -1, 4);
    sprite.row({0, 2, 9, 9})             // image row -1: dropped
        .row({1, 2, 5, 0})              // row 0: a pixel at x 1, a transparent one at x 2
        .row({255})                     // row 1: empty
        .row({2, 254, 3, 7, 8, 6});     // row 2: the long form of the length; x 4 lies outside
    valdrenne_win32_imgui_set_menu_sprite(sprite.finish(), palette.data());
    ASSERT_EQ(g_shared_menu_sprite_width, 4);
    ASSERT_EQ(g_shared_menu_sprite_height, 3);
    // Row 0 starts at x 1 with index 5 and then index 0, which is transparent although the palette
    // has a colour for it. Row 2 starts at x 2, so 7 and 8 fall on x 2 and 3 and the 6 would fall
    // on x 4, outside the picture.
    const uint32_t expected[3][4] = {{0, ramp(5), 0, 0}, {0, 0, 0, 0}, {0, 0, ramp(7), ramp(8)}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(sprite_pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(MenuSprite, BadArgumentsLeaveNoIcon)
{
    const std::vector<uint8_t> palette = ramp_palette();
    SpriteRecord good(2, 2, 0, 1);
    good.row({0, 1, 3});
    SpriteRecord wide(65, 2, 0, 1);
    wide.row({0, 1, 3});
    SpriteRecord empty(0, 2, 0, 1);
    empty.row({0, 1, 3});
    struct Case {
        const char* name;
        const void* sprite;
        const void* palette;
    } cases[] = {{"no sprite", nullptr, palette.data()},
                 {"no palette", good.finish(), nullptr},
                 {"65 wide", wide.finish(), palette.data()},
                 {"0 wide", empty.finish(), palette.data()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good sprite is set before each case, so a size of 0 afterwards shows that the bad call
        // took the icon away and did not just fail to set one.
        valdrenne_win32_imgui_set_menu_sprite(good.finish(), palette.data());
        ASSERT_EQ(g_shared_menu_sprite_width, 2);
        valdrenne_win32_imgui_set_menu_sprite(c.sprite, c.palette);
        EXPECT_EQ(g_shared_menu_sprite_width, 0);
        EXPECT_EQ(g_shared_menu_sprite_height, 0);
    }
}

// A record whose rows claim more bytes than its length holds is read only up to its length.
TEST(MenuSprite, RowsPastTheRecordLengthAreNotRead)
{
    const std::vector<uint8_t> palette = ramp_palette();
    SpriteRecord sprite(8, 1, 0, 1);
    sprite.row({0, 8, 1, 2, 3, 4, 5, 6, 7, 8});
    const int cut = 16 + 2 + 3;  // header, start and length, three pixels
    valdrenne_win32_imgui_set_menu_sprite(sprite.finish(cut), palette.data());
    ASSERT_EQ(g_shared_menu_sprite_width, 8);
    // The record is cut to 21 bytes, which leaves the indices 1, 2 and 3 of the eight the row
    // claims. Pixel 2 is the last one read and pixel 3 stays transparent.
    EXPECT_EQ(sprite_pixel(2, 0), ramp(3));
    EXPECT_EQ(sprite_pixel(3, 0), 0u);
}

TEST_F(BridgeTest, ChildSearchIsDepthFirstNewestFirstIgnoringCase)
{
    msglog::register_class("Target");
    // Root gets three children in this order: Older, which holds a target, a target of its own,
    // and Newest, which holds another. Each search result below is thus a different window,
    // depending on the order of the walk.
    HWND root = msglog::create("Root", WS_POPUP);
    HWND older = msglog::create("Older", WS_CHILD, root);
    msglog::create("OlderTarget", WS_CHILD, older, 0, 0, 10, 10, "Target");
    HWND sibling_target = msglog::create("SiblingTarget", WS_CHILD, root, 0, 0, 10, 10, "Target");
    HWND newest = msglog::create("Newest", WS_CHILD, root);
    HWND deep = msglog::create("Deep", WS_CHILD, newest, 0, 0, 10, 10, "Target");
    EXPECT_EQ(find_child_window_by_class(root, "TARGET"), deep) << "the newest child's subtree comes first";
    // Destroying Newest takes Deep with it. The next search then has to find the newer sibling
    // before the target inside Older.
    ValdrenneDestroyWindow(newest);
    EXPECT_EQ(find_child_window_by_class(root, "target"), sibling_target);
    EXPECT_EQ(find_child_window_by_class(root, "Missing"), nullptr);
    EXPECT_EQ(find_child_window_by_class(sibling_target, "Target"), nullptr) << "the window itself is not searched";
}

TEST(ImGuiText, MnemonicMarkers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&Attack", "Attack"}, {"Save && Quit", "Save & Quit"}, {"a&&&b", "a&b"}, {"end&", "end"}, {"", ""}};
    for (const auto& [in, out] : cases) {
        char buffer[64];
        // The 1023 limits how much is taken, apart from the size of the buffer. In "a&&&b" the
        // first two ampersands give one and the third is a marker that goes, which leaves "a&b".
        strip_mnemonic_markers(in, 1023, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, out) << in;
    }
    char small[4];
    // The result is the number of characters written without the closing zero: a buffer of 4 holds
    // three and the zero.
    EXPECT_EQ(strip_mnemonic_markers("&abcdef", 1023, small, sizeof small), 3u);
    EXPECT_STREQ(small, "abc");
}

TEST(ImGuiText, Windows1252AndUtf8BothWays)
{
    char utf8[64];
    // In Windows-1252 the byte 80 is the euro sign and 85 the ellipsis. Both lie outside Latin-1
    // and become three bytes of UTF-8, so copying the byte value as the character would fail here.
    imgui_text_from_windows("caf\xE9 \x80 \x85", utf8, sizeof utf8);
    EXPECT_STREQ(utf8, "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA6");
    char back[64];
    windows_text_from_imgui(utf8, back, sizeof back, 1023);
    EXPECT_STREQ(back, "caf\xE9 \x80 \x85");
    // The literal is broken up because b and c are hexadecimal digits and would otherwise be read
    // as part of the escape before them.
    windows_text_from_imgui("a\xE2\x98\xBA" "b\xFF" "c", back, sizeof back, 1023);
    EXPECT_STREQ(back, "abc") << "characters without a Windows-1252 form and broken bytes are dropped";
    // The last argument stops the text at four characters although the buffer has room for all
    // six.
    windows_text_from_imgui("abcdef", back, sizeof back, 4);
    EXPECT_STREQ(back, "abcd");
    char tight[4];
    imgui_text_from_windows("\xE9\xE9", tight, sizeof tight);
    // Two letters need four bytes and a closing zero, one more than there is. The spare byte must
    // stay unused, as half a letter would not be valid UTF-8.
    EXPECT_STREQ(tight, "\xC3\xA9") << "cut at a character boundary";
}

// ---- fonts --------------------------------------------------------------------------------------------------

TEST_F(BridgeTest, DialogFontsLoadThroughTheFileLayerAndShareTheirFiles)
{
    for (const DialogFont& entry : g_dialog_fonts) EXPECT_NE(entry.font, nullptr) << entry.face << " " << entry.size;
    // The first five entries are one face at several sizes and share a font object; entry 5 is
    // another face from another file.
    EXPECT_EQ(g_dialog_fonts[0].font, g_dialog_fonts[4].font) << "one font of one file, pushed at each size";
    EXPECT_NE(g_dialog_fonts[0].font, g_dialog_fonts[5].font);
    // Menus and other text with no dialog font fall back on ImGui's own font, and menu_item_y
    // counts on its 13 pixels, so the dialog fonts must come after it in the atlas.
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts[0], ImGui::GetDefaultFont()) << "ImGui's own font stays the default";
    EXPECT_NE(g_dialog_fonts[0].font, ImGui::GetIO().Fonts->Fonts[0]);
}

TEST_F(BridgeTest, WithoutAFontFolderEveryDialogFontStaysUnloaded)
{
    // The folder is read when the bridge starts, so the bridge has to be stopped and started again
    // for the change to count. SetUp puts the folder back for the next test.
    valdrenne_win32_imgui_shutdown();
    valdrenne_set_default_font_root("");
    ASSERT_EQ(valdrenne_win32_imgui_init(g_test_window, g_test_renderer), 1);
    for (const DialogFont& entry : g_dialog_fonts) EXPECT_EQ(entry.font, nullptr);
    HWND push = control("BUTTON", "Deal", BS_PUSHBUTTON, 100, 100, 120, 30, parent_, 5);
    // An index of -1 means no dialog font fits the control.
    EXPECT_EQ(dialog_font_index_for_control(push), -1);
    frames(2);  // ImGui's window takes pointer input from its second frame
    click(150, 110);
    EXPECT_EQ(take_commands().size(), 1u) << "drawn in ImGui's default font, and working";
}

TEST_F(BridgeTest, ControlsMatchADialogFontByFaceAndHeightMagnitude)
{
    HWND push = control("BUTTON", "Deal", BS_PUSHBUTTON, 100, 100, 120, 30, parent_, 5);
    // The height is compared without its sign, so -16 and 16 mean the same size, and the face
    // without regard to case. The last two cases miss on one point each: a known face at a size
    // not loaded, and a face not in the table.
    struct Case {
        int height;
        const char* face;
        int index;
    } cases[] = {{-16, "tolva dialog", 1}, {30, kDialogFaceName, 4}, {-12, kTrebuchetFaceName, 5},
                 {15, "ms sans serif", 6},  {17, kDialogFaceName, -1}, {16, "Arial", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        HFONT font = CreateFontA(c.height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
        SendMessageA(push, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
        EXPECT_EQ(dialog_font_index_for_control(push), c.index);
        // The font is taken off the control before it is deleted, so that the control does not go
        // on naming a deleted object.
        SendMessageA(push, WM_SETFONT, 0, 0);
        ValdrenneDeleteObject(font);
    }
}

// ---- life cycle and re-entry ----------------------------------------------------------------------------------

TEST_F(BridgeTest, InitFailureLeavesNothingRunning)
{
    valdrenne_win32_imgui_shutdown();
    // Each of the two arguments is left out once. After either failure the bridge must count as
    // stopped, and a later init with both must still work.
    EXPECT_EQ(valdrenne_win32_imgui_init(g_test_window, nullptr), 0);
    EXPECT_EQ(valdrenne_win32_imgui_running(), 0);
    for (const DialogFont& entry : g_dialog_fonts) EXPECT_EQ(entry.font, nullptr);
    SDL_Event e = motion(10, 10);
    // The same event is refused with 0 while the bridge is stopped and taken with 1 once it runs
    // again.
    EXPECT_EQ(valdrenne_win32_imgui_process_event(g_test_renderer, &e), 0);
    frame();  // nothing to draw, and nothing breaks
    EXPECT_EQ(valdrenne_win32_imgui_init(nullptr, g_test_renderer), 0);
    EXPECT_EQ(valdrenne_win32_imgui_running(), 0);
    EXPECT_EQ(valdrenne_win32_imgui_init(g_test_window, g_test_renderer), 1);
    EXPECT_EQ(valdrenne_win32_imgui_process_event(g_test_renderer, &e), 1);
    EXPECT_EQ(valdrenne_win32_imgui_process_event(g_test_renderer, nullptr), 0);
}

TEST_F(BridgeTest, ShutdownForgetsSlotsAndDragButKeepsTheMenuIcon)
{
    HWND land = msglog::create("Land");
    valdrenne_win32_imgui_register_territory_menu(land);
    // The drag globals are set by hand to any window, as only their being cleared matters here.
    g_listbox_drag_candidate = land;
    g_listbox_drag_target = land;
    SpriteRecord sprite(1, 1, 0, 1);
    sprite.row({0, 1, 4});
    const std::vector<uint8_t> palette = ramp_palette();
    valdrenne_win32_imgui_set_menu_sprite(sprite.finish(), palette.data());
    valdrenne_win32_imgui_shutdown();
    EXPECT_EQ(g_territory_menu_windows[0], nullptr);
    EXPECT_EQ(g_listbox_drag_candidate, nullptr);
    EXPECT_EQ(g_listbox_drag_target, nullptr);
    EXPECT_EQ(g_dialog_fonts[0].font, nullptr);
    // The icon is the one thing that outlives the bridge, so the picture need not be set again
    // after a restart. The test therefore has to take it away itself at the end.
    EXPECT_EQ(g_shared_menu_sprite_width, 1);
    EXPECT_EQ(sprite_pixel(0, 0), ramp(4));
    valdrenne_win32_imgui_set_menu_sprite(nullptr, nullptr);
}

// A window procedure called from inside the frame may pump again: that nested frame draws nothing and the outer
// frame goes on. A shutdown asked for from inside the frame waits for its end.
TEST_F(BridgeTest, NestedPumpsAndShutdownFromInsideAFrame)
{
    HWND label = control("STATIC", "Text", 0, 100, 100, 200, 30, parent_, 70);
    int nested_began = -1;
    bool shut_down = false;
    // The label asks for its colours once in each frame, which brings the test into the middle of
    // a frame. The first call tries a nested frame, the second asks for a shutdown, and later ones
    // do nothing.
    msglog::responder() = [&](HWND, UINT message, WPARAM, LPARAM lparam, LRESULT*) {
        if (message != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(lparam) != label) return false;
        if (nested_began < 0) {
            nested_began = valdrenne_win32_imgui_begin_frame();
            valdrenne_win32_imgui_present(g_test_renderer);
            valdrenne_win32_imgui_render(g_test_renderer);
        } else if (!shut_down) {
            // The flag is set before the call, so if the shutdown led to this message again it
            // would not be asked for twice.
            shut_down = true;
            valdrenne_win32_imgui_shutdown();
            // The bridge counts as stopped at once, although the frame that is under way still has
            // to be finished before it is taken down.
            EXPECT_EQ(valdrenne_win32_imgui_running(), 0);
        }
        return false;
    };
    // A second control stands beside the label, so the frame has more to draw after the responder
    // has returned.
    HWND push = control("BUTTON", "Deal", BS_PUSHBUTTON, 400, 100, 120, 30, parent_, 5);
    (void)push;
    frame();
    EXPECT_EQ(nested_began, 0);
    EXPECT_EQ(valdrenne_win32_imgui_running(), 1) << "the outer frame was not ended by the nested one";
    frame();
    EXPECT_TRUE(shut_down);
    EXPECT_EQ(valdrenne_win32_imgui_running(), 0);
    frame();  // nothing left to draw with
    EXPECT_EQ(valdrenne_win32_imgui_init(g_test_window, g_test_renderer), 1);
    // The responder refers to variables of this test and has done its work, so it is removed
    // before the last check.
    msglog::responder() = nullptr;
    frames(2);
    click(450, 110);
    EXPECT_EQ(take_commands().size(), 1u);
}

// ---- the record of drawn text ---------------------------------------------------------------------------------------

// A frame's labels are read back from what ImGui draws, each on its control and in its colour, and the texts of a
// window's own picture land where the picture is shown; a window drawn over a text hides it, wholly or in part.
TEST_F(BridgeTest, TheRecordReadsTheFramesLabelsAndTheTextsOfWindowPictures)
{
    // Stops the record at the end of the test, even when an ASSERT leaves it early, so that it
    // does not go on into the next test.
    struct RecordOn {
        RecordOn() { valdrenne_text_record_start(); }
        ~RecordOn() { valdrenne_text_record_stop(); }
    } record_on;
    HWND accept = control("BUTTON", "&Accept the task", BS_PUSHBUTTON, 100, 100, 160, 30, parent_, 9);
    ASSERT_NE(accept, nullptr);
    frames(2);
    // The text is drawn straight into the parent's picture. The parent lies at (0, 0), so (300,
    // 300) in the picture is also the place on the screen.
    HDC picture = valdrenne_window_backing_dc(parent_);
    ASSERT_NE(picture, nullptr);
    SetBkMode(picture, TRANSPARENT);
    SetTextColor(picture, RGB(240, 230, 200));
    TextOutA(picture, 300, 300, "Your Journey", -1);
    // Tells the layer that the picture is not as it was, so that the next frame shows the new
    // text.
    valdrenne_window_content_changed(parent_);

    auto find = [](const std::vector<TextSeen>& texts, const std::string& text) -> const TextSeen* {
        // The result points into the list passed in, so the list needs a name as long as the
        // pointer is used. The last check of this test passes a temporary list, but only compares
        // the pointer with null.
        for (const TextSeen& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    };
    {
        const std::vector<TextSeen> texts = Screenshot("record_labels.png").texts();
        const TextSeen* label = find(texts, "Accept the task");
        ASSERT_NE(label, nullptr) << textcheck::describe(texts);
        EXPECT_EQ(label->source, TEXT_SOURCE_IMGUI);
        // The label is put down to the parent and not to the button, and its text is the one
        // shown, without the mnemonic marker.
        EXPECT_EQ(label->window, parent_);
        EXPECT_GE(label->ink.left, 100);
        EXPECT_LE(label->ink.right, 260);
        EXPECT_GE(label->ink.top, 100);
        EXPECT_LE(label->ink.bottom, 130);
        const TextSeen* journey = find(texts, "Your Journey");
        ASSERT_NE(journey, nullptr) << textcheck::describe(texts);
        EXPECT_EQ(journey->source, TEXT_SOURCE_GDI);
        EXPECT_GE(journey->ink.left, 300);
        // Two pixels are allowed because a glyph's ink may begin a little to the right of the
        // point where it is placed.
        EXPECT_LE(journey->ink.left, 302);
        // With nothing lying over it, all the ink the text should show is there. The covered case
        // below expects less than three quarters of it.
        EXPECT_EQ(journey->seen, journey->reference);
        EXPECT_TRUE(textcheck::check_texts("labels", texts).empty())
            << textcheck::check_texts("labels", texts)[0].message;
    }
    // A window over the right half of the text: the rest shows, and the check says what hides.
    HWND cover = msglog::create("Cover", WS_POPUP | WS_VISIBLE, nullptr, 340, 290, 200, 40);
    ASSERT_NE(cover, nullptr);
    {
        const std::vector<TextSeen> texts = Screenshot("record_half_hidden.png").texts();
        const TextSeen* journey = find(texts, "Your Journey");
        ASSERT_NE(journey, nullptr) << textcheck::describe(texts);
        EXPECT_LT(journey->seen, journey->reference * 3 / 4);
        bool hidden = false;
        for (const textcheck::Fault& f : textcheck::check_texts("half hidden", texts)) hidden |= f.kind == textcheck::kHidden;
        EXPECT_TRUE(hidden);
    }
    // Now the cover runs from x 280 to 580 and y 290 to 330, over the whole text, and the record
    // must leave the text out altogether.
    MoveWindow(cover, 280, 290, 300, 40, TRUE);
    EXPECT_EQ(find(Screenshot().texts(), "Your Journey"), nullptr) << "wholly under the window above it";
}

// A caption longer than its strip is recorded as cut, wherever the strip's end falls: ImGui leaves out every glyph
// that starts past the clip, so a strip ending between two words shows the first words whole and nothing more, and
// only the record's knowledge of the whole caption tells the player's shortened question from a whole one.
TEST_F(BridgeTest, ACaptionLongerThanItsStripIsRecordedAsCut)
{
    struct RecordOn {
        RecordOn() { valdrenne_text_record_start(); }
        ~RecordOn() { valdrenne_text_record_stop(); }
    } record_on;
    const char* caption = "Sell how many copies of Moss Lantern?";
    const char* kept = "Sell how many copies of ";
    // The strip's width the caption or its first words need (6 pixels in and as much after them).
    auto needs = [](const char* text) {
        HWND probe = valdrenne_win32_create_dialog(nullptr, nullptr, text, 0, 0, 50, 50);
        // The width is measured from the caption's text and not from the window, so the 50-pixel
        // probe need not be shown or be wide enough.
        const int width = valdrenne_win32_imgui_caption_width(probe);
        ValdrenneDestroyWindow(probe);
        return width;
    };
    // The margins alone make 12 pixels, so anything above that shows that the text itself was
    // measured.
    ASSERT_GT(needs(kept), 12) << "the caption is measured once a frame has baked the font";
    // If the kept words are W wide, needs(kept) is 6 + W + 6 and the pen reaches the next word at
    // 6 + W. Taking off 7 ends the strip at 5 + W, one pixel short of it; taking off 3 ends it at
    // 9 + W, three pixels into the letter.
    const struct {
        const char* name;
        int width;
        bool cut;
    } cases[] = {
        {"whole", needs(caption), false},
        // The strip ends a pixel before the pen reaches the card's name: its first glyph is left out whole.
        {"between two words", needs(kept) - 7, true},
        // The strip ends inside the name's first letter.
        {"through a letter", needs(kept) - 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, caption, 200, 200, c.width, 120);
        ValdrenneShowWindow(dialog, SW_SHOW);
        frames(2);
        const std::vector<TextSeen> texts = Screenshot().texts();
        const TextSeen* shown = nullptr;
        // A caption cut between words is recorded with fewer words, so it is looked for by its
        // beginning and not by the whole text.
        for (const TextSeen& t : texts)
            if (t.text.rfind("Sell how many", 0) == 0) shown = &t;
        ASSERT_NE(shown, nullptr) << textcheck::describe(texts);
        EXPECT_EQ(shown->cut != 0, c.cut) << shown->text;
        bool outside = false;
        // The check gets a list of this one text, so that a fault of another text on the screen
        // cannot count for it.
        for (const textcheck::Fault& f : textcheck::check_texts(c.name, {*shown})) outside |= f.kind == textcheck::kOutsideGiven;
        EXPECT_EQ(outside, c.cut) << textcheck::describe({*shown});
        if (std::string(c.name) == "between two words") {
            // What ImGui drew lies inside the strip, and reads as a shorter caption.
            EXPECT_EQ(shown->text, "Sell how many copies of");
            // The ink alone gives no sign that anything is missing, which is why the record's cut
            // mark has to carry it. The blank after the last word is not part of the recorded
            // text.
            EXPECT_LE(shown->ink.right, shown->given.right);
        }
        // The next dialog opens at the same place with the same caption, so this one must be gone
        // or the search could find its text.
        ValdrenneDestroyWindow(dialog);
    }
}

}  // namespace
