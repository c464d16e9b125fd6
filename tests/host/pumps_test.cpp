// SDL events pushed through each pump, and the key codes or window messages they give: the adventure's key
// codes with the held-arrow diagonals, the duel's and the deck builder's virtual keys with the focus rule of
// edit boxes, list boxes and combo boxes, the portrait editor's key messages, typed text in Windows-1252, the
// mouse globals, the frame the adventure presents, the mode switches, and the quit that ends the process. What the
// frames on view show is shown_frame_test.cpp's.
#include <gtest/gtest.h>

#include <SDL3_image/SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "art/lib.h"
#include "host/pumps.h"
#include "host_test_kit.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winbase_compat.h"
#include "win32/clock.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"

HOST_WINDOW_TEST_FILE();

using hostkit::button_event;
using hostkit::key_event;
using hostkit::motion_event;
using hostkit::Posted;
using hostkit::text_event;

namespace {

class PumpTest : public hostkit::HostTest {};

// ---- adventure ------------------------------------------------------------------------------------------------

struct AdventureCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<int32_t> codes;  // in the order they were pushed
};

SDL_Event down(SDL_Keycode key, SDL_Keymod modifiers = SDL_KMOD_NONE)
{
    return key_event(key, true, modifiers);
}

SDL_Event up(SDL_Keycode key)
{
    return key_event(key, false);
}

TEST_F(PumpTest, AdventureKeyCodesWithHeldArrows)
{
    const AdventureCase cases[] = {
        {"up then left held, then space", {down(SDLK_UP), down(SDLK_LEFT), down(SDLK_SPACE)}, {0x4800, 0x4700, 0x4700}},
        {"up and left held, left released", {down(SDLK_UP), down(SDLK_LEFT), up(SDLK_LEFT)}, {0x4800, 0x4700, 0x4800}},
        {"a letter released while right is held", {down(SDLK_RIGHT), down(SDLK_A), up(SDLK_A)}, {0x4D00, 0x4D00}},
        {"up and right held", {down(SDLK_UP), down(SDLK_RIGHT), up(SDLK_RETURN)}, {0x4800, 0x4900, 0x4900}},
        {"keypad down and right held, escape released", {down(SDLK_KP_2), down(SDLK_KP_6), up(SDLK_ESCAPE)},
         {0x5000, 0x5100, 0x5100}},
        {"left and down held, a key pressed", {down(SDLK_LEFT), down(SDLK_DOWN), down(SDLK_F1)}, {0x4B00, 0x4F00, 0x4F00}},
        {"both arrows released one by one", {down(SDLK_DOWN), down(SDLK_LEFT), up(SDLK_DOWN), up(SDLK_LEFT)},
         {0x5000, 0x4F00, 0x4B00}},
        {"a release with no arrow held pushes nothing", {down(SDLK_RETURN), up(SDLK_RETURN)}, {0x1C0D}},
        {"shift and tab", {down(SDLK_TAB, SDL_KMOD_LSHIFT), down(SDLK_TAB, SDL_KMOD_RSHIFT), down(SDLK_TAB)},
         {0x0F0F, 0x0F0F, 0x0F09}},
        {"editing keys",
         {down(SDLK_BACKSPACE), down(SDLK_RETURN), down(SDLK_KP_ENTER), down(SDLK_ESCAPE), down(SDLK_DELETE),
          down(SDLK_INSERT)},
         {0x0E08, 0x1C0D, 0x1C0D, 0x011B, 0x5300, 0x5200}},
        {"cursor keys and their keypad twins",
         {down(SDLK_HOME), down(SDLK_KP_7), down(SDLK_PAGEUP), down(SDLK_KP_9), down(SDLK_END), down(SDLK_KP_1),
          down(SDLK_PAGEDOWN), down(SDLK_KP_3)},
         {0x4700, 0x4700, 0x4900, 0x4900, 0x4F00, 0x4F00, 0x5100, 0x5100}},
        {"function keys, letters, digits and space push nothing on key down",
         {down(SDLK_F1), down(SDLK_F7), down(SDLK_F12), down(SDLK_A), down(SDLK_1), down(SDLK_SPACE)},
         {}},
    };
    for (const AdventureCase& c : cases) {
        SCOPED_TRACE(c.name);
        hostkit::reset_input_state();
        hostkit::push(c.events);
        valdrenne_host_pump();
        EXPECT_EQ(hostkit::take_key_codes(), c.codes);
    }
}

// A loaded machine, or a fast typist, hands one pump several keys: the adventure reads them in the order they were
// typed, editing keys among them, so a name typed then is not stored with its letters swapped.
TEST_F(PumpTest, AdventureReadsTheKeysOfOnePollInTheOrderTheyCame)
{
    hostkit::reset_input_state();
    hostkit::push({text_event("S"), text_event("h"), text_event("o"), down(SDLK_BACKSPACE), text_event("p"),
                   down(SDLK_RETURN)});
    valdrenne_host_pump();
    EXPECT_EQ(hostkit::take_key_codes(), (std::vector<int32_t>{'S', 'h', 'o', 0x0E08, 'p', 0x1C0D}));

    // A key a command puts in front is still read first, and the pump's keys follow in their order.
    hostkit::reset_input_state();
    hostkit::push({text_event("a"), text_event("b")});
    valdrenne_host_pump();
    PushQueuedKeyInput(0x011B);
    EXPECT_EQ(hostkit::take_key_codes(), (std::vector<int32_t>{0x011B, 'a', 'b'}));
}

// Every character of a text event is a key of its own (an input method commits a whole word at once), as its
// Windows-1252 byte; a character the code page has no form for comes as the code that says so, in its place.
TEST_F(PumpTest, AdventureTextGivesEveryCharacterAKeyOfItsOwn)
{
    constexpr int32_t kUnusable = ADVENTURE_KEY_UNUSABLE_CHARACTER;
    struct TextCase {
        const char* text;
        std::vector<int32_t> codes;
    };
    const TextCase cases[] = {
        {"a", {'a'}},
        {"Marsh", {'M', 'a', 'r', 's', 'h'}},
        {"\xC3\x96laf", {0xD6, 'l', 'a', 'f'}},        // Ölaf: one key for the Ö, not its two UTF-8 bytes
        {"\xE2\x82\xAC", {0x80}},                      // the euro sign's Windows-1252 byte
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", {kUnusable, 0xF3, 'd', kUnusable}},  // Łódź: two letters without a form
        {"\xF0\x9F\x98\x80x", {kUnusable, 'x'}},       // an emoji, then a letter
        {"\xC3", {kUnusable}},                           // a cut sequence
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        hostkit::reset_input_state();
        hostkit::push({text_event(c.text)});
        valdrenne_host_pump();
        EXPECT_EQ(hostkit::take_key_codes(), c.codes);
    }
}

// What the adventure's screens see of the mouse, snapshot by snapshot: the buttons held, the snapshot's buttons and
// its position.
struct MouseSeen {
    int32_t held;
    int32_t snapshot;
    int32_t x, y;
};

std::vector<MouseSeen> snapshots(int n)
{
    std::vector<MouseSeen> seen;
    for (int i = 0; i < n; ++i) {
        UpdateMouseSnapshot();
        seen.push_back({g_mouse_button_down_mask, g_mouse_button_mask_snapshot, g_mouse_x_snapshot, g_mouse_y_snapshot});
    }
    return seen;
}

bool operator==(const MouseSeen& a, const MouseSeen& b)
{
    return a.held == b.held && a.snapshot == b.snapshot && a.x == b.x && a.y == b.y;
}

void PrintTo(const MouseSeen& m, std::ostream* out)
{
    *out << "{held " << m.held << ", snapshot " << m.snapshot << ", at " << m.x << "," << m.y << "}";
}

class AdventureMouse : public PumpTest {
protected:
    void SetUp() override
    {
        PumpTest::SetUp();
        mouse_active_ = g_legacy_mouse_active;
        g_legacy_mouse_active = -1;
        valdrenne_win32_set_pump_proc(pump_valdrenne_win32_ui);
    }
    void TearDown() override
    {
        g_legacy_mouse_active = mouse_active_;
        PumpTest::TearDown();
    }

private:
    int32_t mouse_active_ = 0;
};

// The pointer is followed at once; a press or release is recorded with where it happened and reaches the screens
// with their next snapshot, one event a snapshot, in the order they came, whatever polls brought them: a click of
// one poll is seen held and then released, so the screens that act on a held button and those that act on the
// release both meet it.
TEST_F(AdventureMouse, TheScreensMeetEachRecordedPressAndReleaseInTurn)
{
    hostkit::push({motion_event(10.7f, 20.2f)});
    valdrenne_host_pump();
    EXPECT_EQ(g_mouse_x, 10);
    EXPECT_EQ(g_mouse_y, 20);

    hostkit::push({button_event(30, 40, SDL_BUTTON_LEFT, true), button_event(30, 40, SDL_BUTTON_LEFT, false),
                   button_event(31, 41, SDL_BUTTON_RIGHT, true), button_event(32, 42, SDL_BUTTON_MIDDLE, true),
                   motion_event(70, 80)});
    valdrenne_host_pump();
    EXPECT_EQ(g_mouse_button_down_mask, 0) << "nothing reaches the screens before they look";
    EXPECT_EQ(g_mouse_button_released_mask, 0);
    EXPECT_EQ(PendingAdventureMouseButtonEvents(), 3) << "the middle button is not the adventure's";
    hostkit::push({button_event(90, 95, SDL_BUTTON_RIGHT, false)});
    EXPECT_EQ(snapshots(5), (std::vector<MouseSeen>{{1, 1, 30, 40},
                                                    {0, 1, 30, 40},
                                                    {2, 2, 31, 41},
                                                    {0, 2, 90, 95},
                                                    {0, 0, 90, 95}}));
    // Once every event is met, the screens' position is the pointer's again.
    hostkit::push({motion_event(5, 6)});
    EXPECT_EQ(snapshots(1), (std::vector<MouseSeen>{{0, 0, 5, 6}}));
}

// A slow click and a double click whose second press comes in the poll after the first click.
TEST_F(AdventureMouse, SlowAndDoubleClicksReachTheScreensAsTheyCame)
{
    hostkit::push({button_event(30, 40, SDL_BUTTON_RIGHT, true)});
    EXPECT_EQ(snapshots(2), (std::vector<MouseSeen>{{2, 2, 30, 40}, {2, 2, 30, 40}}));
    hostkit::push({button_event(30, 40, SDL_BUTTON_RIGHT, false)});
    EXPECT_EQ(snapshots(2), (std::vector<MouseSeen>{{0, 2, 30, 40}, {0, 0, 30, 40}}));

    hostkit::push({button_event(5, 6, SDL_BUTTON_LEFT, true), button_event(5, 6, SDL_BUTTON_LEFT, false)});
    valdrenne_host_pump();
    hostkit::push({button_event(5, 6, SDL_BUTTON_LEFT, true)});
    valdrenne_host_pump();
    hostkit::push({button_event(5, 6, SDL_BUTTON_LEFT, false)});
    EXPECT_EQ(snapshots(5), (std::vector<MouseSeen>{{1, 1, 5, 6}, {0, 1, 5, 6}, {1, 1, 5, 6}, {0, 1, 5, 6}, {0, 0, 5, 6}}));
}

// A record that nobody reads (a screen without the mouse, a long animation clicked through) stays bounded: a press
// past its room is refused with its release, and what it keeps stays whole clicks.
TEST_F(AdventureMouse, AFullRecordRefusesAPressWithItsRelease)
{
    for (int i = 0; i < ADVENTURE_RECORDED_BUTTON_EVENTS / 2 + 3; ++i) {
        hostkit::push({button_event(static_cast<float>(i), 1, SDL_BUTTON_LEFT, true),
                       button_event(static_cast<float>(i), 1, SDL_BUTTON_LEFT, false)});
        valdrenne_host_pump();
    }
    EXPECT_EQ(PendingAdventureMouseButtonEvents(), ADVENTURE_RECORDED_BUTTON_EVENTS);
    std::vector<MouseSeen> seen = snapshots(ADVENTURE_RECORDED_BUTTON_EVENTS + 1);
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].held, i % 2 == 0 ? 1 : 0) << "event " << i;
        EXPECT_EQ(seen[i].x, static_cast<int32_t>(i / 2)) << "event " << i;
    }
    EXPECT_EQ(seen.back().held, 0);
    EXPECT_EQ(seen.back().snapshot, 0) << "no release of a refused press";
}

TEST_F(PumpTest, AdventurePumpAnswersOneAndLeavesOtherEventsAlone)
{
    hostkit::push({key_event(SDLK_A, true)});
    EXPECT_EQ(pump_valdrenne_win32_ui(0), 1);
    EXPECT_EQ(valdrenne_win32_queue_count(), 0);
}

// The adventure presents its main device context: a screenshot of the frame shows its pixels; without a
// device context no frame is presented at all.
TEST_F(PumpTest, AdventureFramePresentsTheMainDeviceContext)
{
    vtest::TempDir dir;
    const std::string shot = dir.file("frame.png");
    char error[128];
    ASSERT_EQ(valdrenne_input_script_load_text(("screenshot " + shot).c_str(), error, sizeof error), 1) << error;
    valdrenne_host_pump();  // no main device context: nothing presented, nothing captured
    EXPECT_FALSE(dir.exists("frame.png"));

    valdrenne_input_script_reset();
    ASSERT_EQ(valdrenne_input_script_load_text(("screenshot " + shot).c_str(), error, sizeof error), 1) << error;
    HDC dc = valdrenne_create_screen_dc(VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT);
    ASSERT_NE(dc, nullptr);
    HBRUSH green = ValdrenneCreateSolidBrush(RGB(10, 200, 30));
    RECT left_half{0, 0, 512, 768};
    ValdrenneFillRect(dc, &left_half, green);
    ValdrenneDeleteObject(green);
    global_main_hdc = dc;
    valdrenne_host_pump();
    global_main_hdc = nullptr;
    valdrenne_destroy_screen_dc(dc);

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* rgba = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(loaded);
    ASSERT_NE(rgba, nullptr);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgba->w, 1024);
    EXPECT_EQ(pixel(100, 100), (std::vector<int>{10, 200, 30}));
    EXPECT_EQ(pixel(900, 700), (std::vector<int>{0, 0, 0}));
    SDL_DestroySurface(rgba);
}

TEST_F(PumpTest, FramebufferIsMadeOnceAndKeptOnABadSize)
{
    release_framebuffer();
    ASSERT_EQ(ensure_framebuffer(1024, 768), 1);
    SDL_Texture* texture = g_texture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ensure_framebuffer(1024, 768), 1);
    EXPECT_EQ(g_texture, texture);
    EXPECT_EQ(ensure_framebuffer(0, 768), 0);
    EXPECT_EQ(ensure_framebuffer(1024, -1), 0);
    EXPECT_EQ(g_texture, texture);
    EXPECT_EQ(g_texture_width, 1024);
    EXPECT_EQ(ensure_framebuffer(640, 480), 1);
    EXPECT_EQ(g_texture_width, 640);
    EXPECT_EQ(g_texture_height, 480);
    float w = 0;
    float h = 0;
    ASSERT_TRUE(SDL_GetTextureSize(g_texture, &w, &h));
    EXPECT_EQ(w, 640.0f);
    EXPECT_EQ(h, 480.0f);
    release_framebuffer();
    EXPECT_EQ(g_texture, nullptr);
    EXPECT_EQ(g_rgba, nullptr);
}

// ---- duel and deck builder --------------------------------------------------------------------------------------

struct ForwardCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::pair<UINT, WPARAM>> messages;
};

std::vector<std::pair<UINT, WPARAM>> message_pairs(const std::vector<Posted>& posted, HWND expected_window)
{
    std::vector<std::pair<UINT, WPARAM>> pairs;
    for (const Posted& p : posted) {
        EXPECT_EQ(p.window, expected_window);
        EXPECT_EQ(p.lparam, 0);
        pairs.emplace_back(p.message, p.wparam);
    }
    return pairs;
}

void run_forward_cases(int32_t (*pump)(int32_t), HWND focus, const std::vector<ForwardCase>& cases)
{
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        hostkit::push(c.events);
        pump(0);
        EXPECT_EQ(message_pairs(hostkit::take_messages(), focus), c.messages);
    }
}

const char kEuro[] = "\xE2\x82\xAC";
const char kEAcute[] = "\xC3\xA9";
const char kSmile[] = "\xF0\x9F\x98\x80";

std::vector<ForwardCase> duel_key_cases()
{
    return {
        {"a letter is upper-cased", {down(SDLK_A), up(SDLK_A)}, {{WM_KEYDOWN, 65}, {WM_KEYUP, 65}}},
        {"z", {down(SDLK_Z)}, {{WM_KEYDOWN, 90}}},
        {"digits and space unchanged", {down(SDLK_1), down(SDLK_SPACE)}, {{WM_KEYDOWN, '1'}, {WM_KEYDOWN, ' '}}},
        {"backspace, return, escape", {down(SDLK_BACKSPACE), down(SDLK_RETURN), down(SDLK_ESCAPE)},
         {{WM_KEYDOWN, 8}, {WM_KEYDOWN, 13}, {WM_KEYDOWN, 27}}},
        {"shift and tab give tab; the receiver reads the shift", {down(SDLK_TAB, SDL_KMOD_LSHIFT)}, {{WM_KEYDOWN, 9}}},
        {"delete is caught before the values that pass unchanged", {down(SDLK_DELETE)}, {{WM_KEYDOWN, 0x2E}}},
        {"function keys",
         {down(SDLK_F1), down(SDLK_F2), down(SDLK_F3), down(SDLK_F4), down(SDLK_F5), down(SDLK_F6), down(SDLK_F8),
          down(SDLK_F9), down(SDLK_F10), down(SDLK_F12)},
         {{WM_KEYDOWN, 0x70}, {WM_KEYDOWN, 0x71}, {WM_KEYDOWN, 0x72}, {WM_KEYDOWN, 0x73}, {WM_KEYDOWN, 0x74},
          {WM_KEYDOWN, 0x75}, {WM_KEYDOWN, 0x77}, {WM_KEYDOWN, 0x78}, {WM_KEYDOWN, 0x79}, {WM_KEYDOWN, 0x7B}}},
        {"F7, F11, insert and the keypad are not forwarded",
         {down(SDLK_F7), up(SDLK_F7), down(SDLK_F11), down(SDLK_INSERT), down(SDLK_KP_8), down(SDLK_KP_ENTER)},
         {}},
        {"cursor keys",
         {down(SDLK_HOME), down(SDLK_PAGEUP), down(SDLK_END), down(SDLK_PAGEDOWN), down(SDLK_LEFT), down(SDLK_UP),
          down(SDLK_RIGHT), down(SDLK_DOWN)},
         {{WM_KEYDOWN, 0x24}, {WM_KEYDOWN, 0x21}, {WM_KEYDOWN, 0x23}, {WM_KEYDOWN, 0x22}, {WM_KEYDOWN, 0x25},
          {WM_KEYDOWN, 0x26}, {WM_KEYDOWN, 0x27}, {WM_KEYDOWN, 0x28}}},
        {"typed text, one character per message", {text_event("ab")}, {{WM_CHAR, 'a'}, {WM_CHAR, 'b'}}},
        {"typed text in Windows-1252", {text_event(kEAcute), text_event(kEuro)}, {{WM_CHAR, 0xE9}, {WM_CHAR, 0x80}}},
        {"a character without a Windows-1252 form", {text_event(kSmile)}, {}},
    };
}

TEST_F(PumpTest, DuelPumpForwardsKeysAndTextToTheFocusWindow)
{
    HWND focus = hostkit::plain_window("DuelBoard", WS_VISIBLE, 0, 0, 200, 100);
    ASSERT_NE(focus, nullptr);
    ValdrenneSetFocus(focus);
    hostkit::take_messages();
    run_forward_cases(pump_duel_ui, focus, duel_key_cases());
}

TEST_F(PumpTest, DeckBuilderPumpForwardsKeysAndTextToTheFocusWindow)
{
    HWND focus = hostkit::plain_window("DeckPile", WS_VISIBLE, 0, 0, 200, 100);
    ASSERT_NE(focus, nullptr);
    ValdrenneSetFocus(focus);
    hostkit::take_messages();
    run_forward_cases(pump_deckbuilder_ui, focus, duel_key_cases());
}

// Edit boxes, list boxes and combo boxes take their typing from the ImGui bridge; only Escape reaches them here.
TEST_F(PumpTest, ControlsWithTextOfTheirOwnGetOnlyEscape)
{
    HWND parent = hostkit::plain_window("DeckDialog", WS_VISIBLE, 0, 0, 300, 200);
    const std::vector<ForwardCase> cases = {
        {"typing", {down(SDLK_A), up(SDLK_A), text_event("ab"), down(SDLK_DELETE)}, {}},
        {"escape down", {down(SDLK_ESCAPE)}, {{WM_KEYDOWN, 27}}},
        {"escape up", {up(SDLK_ESCAPE)}, {}},
    };
    for (const char* control : {"EDIT", "LISTBOX", "COMBOBOX"}) {
        SCOPED_TRACE(control);
        HWND box = ValdrenneCreateWindowExA(0, control, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, parent, nullptr,
                                            nullptr, nullptr);
        ASSERT_NE(box, nullptr);
        ValdrenneSetFocus(box);
        hostkit::take_messages();
        run_forward_cases(pump_duel_ui, box, cases);
        run_forward_cases(pump_deckbuilder_ui, box, cases);
    }
}

TEST_F(PumpTest, NothingIsForwardedWithoutAFocusWindow)
{
    hostkit::plain_window("Unfocused", WS_VISIBLE, 0, 0, 200, 100);
    ValdrenneSetFocus(nullptr);
    hostkit::push({down(SDLK_A), text_event("a"), down(SDLK_ESCAPE)});
    pump_duel_ui(0);
    hostkit::push({down(SDLK_A), text_event("a"), down(SDLK_ESCAPE)});
    pump_deckbuilder_ui(0);
    hostkit::push({down(SDLK_A), text_event("a"), down(SDLK_ESCAPE)});
    pump_visagerie_ui(0);
    EXPECT_TRUE(hostkit::take_messages().empty());
}

// The duel's pump hands mouse input to the compositor; the deck builder's leaves it to the ImGui bridge alone.
TEST_F(PumpTest, DuelPumpTranslatesTheMouseAndTheDeckBuilderPumpDoesNot)
{
    HWND board = hostkit::plain_window("Board", WS_VISIBLE, 100, 100, 200, 100);
    ASSERT_NE(board, nullptr);
    hostkit::take_messages();
    hostkit::push({button_event(150, 120, SDL_BUTTON_LEFT, true)});
    pump_duel_ui(0);
    EXPECT_EQ(hostkit::take_messages(), (std::vector<Posted>{{board, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20)}}));
    hostkit::push({button_event(150, 120, SDL_BUTTON_LEFT, false)});
    pump_deckbuilder_ui(0);
    EXPECT_TRUE(hostkit::take_messages().empty());
}

// ---- portrait editor --------------------------------------------------------------------------------------------

TEST_F(PumpTest, PortraitPumpKeysKeepTheirSdlValues)
{
    HWND focus = hostkit::plain_window("Face", WS_VISIBLE, 0, 0, 200, 100);
    ValdrenneSetFocus(focus);
    hostkit::take_messages();
    const std::vector<ForwardCase> cases = {
        {"a letter stays lower case", {down(SDLK_A), up(SDLK_A)}, {{WM_KEYDOWN, 97}, {WM_KEYUP, 97}}},
        {"arrows", {down(SDLK_RIGHT), down(SDLK_LEFT), down(SDLK_DOWN), down(SDLK_UP)},
         {{WM_KEYDOWN, 39}, {WM_KEYDOWN, 37}, {WM_KEYDOWN, 40}, {WM_KEYDOWN, 38}}},
        {"backspace, return, escape, delete", {down(SDLK_BACKSPACE), down(SDLK_RETURN), down(SDLK_ESCAPE), down(SDLK_DELETE)},
         {{WM_KEYDOWN, 8}, {WM_KEYDOWN, 13}, {WM_KEYDOWN, 27}, {WM_KEYDOWN, 127}}},
        {"function keys and the keypad are dropped", {down(SDLK_F1), down(SDLK_KP_8), down(SDLK_HOME)}, {}},
        {"typed text", {text_event(kEAcute), text_event("z")}, {{WM_CHAR, 0xE9}, {WM_CHAR, 'z'}}},
    };
    run_forward_cases(pump_visagerie_ui, focus, cases);
}

TEST_F(PumpTest, PortraitPumpFiresNoTimersAndTheOthersDo)
{
    HWND window = hostkit::plain_window("Timed", WS_VISIBLE, 0, 0, 50, 50);
    vtest::ScopedVirtualClock clock(1000);
    ASSERT_NE(ValdrenneSetTimer(window, 7, 10, nullptr), 0u);
    valdrenne_clock_advance(20);
    pump_visagerie_ui(0);  // the editor's timers fire from its own PeekMessageA loop
    EXPECT_EQ(valdrenne_win32_queue_count(), 0);
    pump_duel_ui(0);
    ASSERT_EQ(valdrenne_win32_queue_count(), 1);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, 7u);
}

// ---- mode switches --------------------------------------------------------------------------------------------------

std::string window_title()
{
    const char* title = SDL_GetWindowTitle(g_window);
    return title != nullptr ? title : "";
}

struct ModeSwitch {
    const char* title;
    const char* failure;
    void (*begin)();
    void (*end)();
    PumpProc pump;
    uint8_t* active;
};

const ModeSwitch kModeSwitches[] = {
    {"Tolvagrand", "valdrenne: duel imgui init failed\n", valdrenne_host_begin_duel, valdrenne_host_end_duel, pump_duel_ui,
     &g_duel_host_active},
    {"Tolva: Deck Builder", "valdrenne: deckbuilder imgui init failed\n", valdrenne_host_begin_deckbuilder,
     valdrenne_host_end_deckbuilder, pump_deckbuilder_ui, &g_deckbuilder_host_active},
};

TEST_F(PumpTest, ModeSwitchesInstallTheirPumpAndGoBackToTheAdventure)
{
    for (const ModeSwitch& mode : kModeSwitches) {
        SCOPED_TRACE(mode.title);
        valdrenne_win32_set_pump_proc(pump_valdrenne_win32_ui);
        PostQuitMessage(3);
        mode.begin();
        EXPECT_EQ(g_pump_proc, mode.pump);
        EXPECT_EQ(*mode.active, 1);
        EXPECT_EQ(window_title(), mode.title);
        MSG msg;
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "a posted quit survived the switch";
        EXPECT_EQ(valdrenne_win32_pump(0), 1);

        PostQuitMessage(4);
        mode.end();
        EXPECT_EQ(*mode.active, 0);
        EXPECT_EQ(mode.pump(0), 0) << "an ended mode's pump tells waiting loops it is over";
        EXPECT_EQ(g_pump_proc, pump_valdrenne_win32_ui);
        EXPECT_EQ(window_title(), "Tolva: Valdrenne");
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        int w = 0;
        int h = 0;
        SDL_RendererLogicalPresentation presentation;
        ASSERT_TRUE(SDL_GetRenderLogicalPresentation(g_renderer, &w, &h, &presentation));
        EXPECT_EQ(w, global_screen_width);
        EXPECT_EQ(h, global_screen_height);
        EXPECT_EQ(presentation, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
}

// The click that opens the duel or the deck builder is pressed in the adventure and let go in the other screen's pump.
// Back in the adventure nothing is held: its wait for the release pumps nothing, and the next click given once the
// screen shows is the screen's, not the release of one long given.
TEST_F(PumpTest, BackFromAModeTheAdventureHoldsNoButtonTheModeLetGo)
{
    const int32_t mouse_active = g_legacy_mouse_active;
    g_legacy_mouse_active = -1;
    for (const ModeSwitch& mode : kModeSwitches) {
        SCOPED_TRACE(mode.title);
        hostkit::reset_input_state();
        valdrenne_win32_set_pump_proc(pump_valdrenne_win32_ui);
        hostkit::push({button_event(200, 300, SDL_BUTTON_LEFT, true)});
        UpdateMouseSnapshot();
        ASSERT_EQ(g_mouse_button_down_mask, 1);
        mode.begin();
        hostkit::push({button_event(200, 300, SDL_BUTTON_LEFT, false)});
        mode.pump(0);
        mode.end();
        EXPECT_EQ(g_mouse_button_down_mask, 0) << "the button the mode let go";
        EXPECT_EQ(g_mouse_button_released_mask, 0);

        const uint32_t frames = valdrenne_input_frames_presented();
        ClearInputAndWaitForMouseRelease();
        EXPECT_EQ(valdrenne_input_frames_presented(), frames) << "the wait pumped for a release";
        UpdateMouseSnapshot();  // the screen's first frame
        hostkit::push({button_event(600, 40, SDL_BUTTON_LEFT, true), button_event(600, 40, SDL_BUTTON_LEFT, false)});
        UpdateMouseSnapshot();
        EXPECT_EQ(g_mouse_button_mask_snapshot, 1) << "the click reaches the adventure's screen";
        EXPECT_EQ(g_mouse_x_snapshot, 600);
    }
    g_legacy_mouse_active = mouse_active;
}

TEST_F(PumpTest, ModeThatCannotStartItsBridgeKeepsThePreviousPump)
{
    for (const ModeSwitch& mode : kModeSwitches) {
        SCOPED_TRACE(mode.title);
        valdrenne_win32_set_pump_proc(pump_valdrenne_win32_ui);
        SDL_Renderer* renderer = g_renderer;
        g_renderer = nullptr;  // nothing to start the bridge on
        testing::internal::CaptureStdout();
        mode.begin();
        const std::string out = testing::internal::GetCapturedStdout();
        g_renderer = renderer;
        EXPECT_EQ(out, mode.failure);
        EXPECT_EQ(g_pump_proc, pump_valdrenne_win32_ui);
        EXPECT_EQ(*mode.active, 0);
    }
}

// The portrait editor runs on its own pump and root; afterwards no pump is installed, and the adventure's device
// context, screen size, title and presentation are back. The editor is a stand-in that leaves at once without a
// portrait, so the run answers 0.
TEST_F(PumpTest, PortraitEditorRunRestoresTheAdventuresState)
{
    vtest::TempDir root;
    HDC main_dc = valdrenne_create_screen_dc(64, 64);
    global_main_hdc = main_dc;
    valdrenne_win32_set_pump_proc(pump_valdrenne_win32_ui);
    ASSERT_NE(InitializeGraphicsSystem(1024, 768, 32), nullptr);

    EXPECT_EQ(valdrenne_host_run_visagerie(root.path().c_str()), 0);
    EXPECT_EQ(g_pump_proc, nullptr);
    EXPECT_EQ(g_visagerie_host_active, 0);
    EXPECT_EQ(global_main_hdc, main_dc);
    EXPECT_EQ(global_screen_width, 1024);
    EXPECT_EQ(global_screen_height, 768);
    EXPECT_EQ(window_title(), "Tolva: Valdrenne");
    EXPECT_EQ(g_graphics_initialized, 0) << "the graphics system is shut down for the adventure to set up again";
    char module[1024];
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string expected = root.path() + "/Visagerie.exe";
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(std::string(module), expected);
    EXPECT_EQ(std::string(valdrenne_default_font_root()), root.path());
    global_main_hdc = nullptr;
    valdrenne_destroy_screen_dc(main_dc);
}

// ---- quitting -------------------------------------------------------------------------------------------------------

using PumpCall = void (*)();
void call_adventure_pump() { valdrenne_host_pump(); }
void call_duel_pump() { pump_duel_ui(0); }
void call_deckbuilder_pump() { pump_deckbuilder_ui(0); }
void call_portrait_pump() { pump_visagerie_ui(0); }

void quit_through(PumpCall pump, Uint32 type)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    SDL_PushEvent(&e);
    pump();
    std::fprintf(stderr, "the pump returned\n");
    std::_Exit(7);
}

using PumpQuitDeathTest = PumpTest;

TEST_F(PumpQuitDeathTest, QuitOrCloseEndsTheProcessWithStatusZeroFromAnyPump)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (PumpCall pump : {call_adventure_pump, call_duel_pump, call_deckbuilder_pump, call_portrait_pump}) {
        EXPECT_EXIT(quit_through(pump, SDL_EVENT_QUIT), testing::ExitedWithCode(0), "");
        EXPECT_EXIT(quit_through(pump, SDL_EVENT_WINDOW_CLOSE_REQUESTED), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
