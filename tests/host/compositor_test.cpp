// The SDL compositor: emulated windows drawn in painter's order (a screenshot of two overlapping windows is
// checked), which windows are drawn at all, when textures are uploaded again, and tables of SDL mouse events with
// the messages they become: client messages, double clicks, the wheel, the card-list drag, modal dialogs,
// capture, the non-client area, built-in controls, popup menus and the zones the ImGui bridge draws.
#include <gtest/gtest.h>


#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host_test_kit.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/message_log.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"

HOST_WINDOW_TEST_FILE();

using hostkit::button_event;
using hostkit::motion_event;
using hostkit::Posted;
using hostkit::wheel_event;

namespace {

using Rgb = std::array<int, 3>;

class CompositorTest : public hostkit::HostTest {
protected:
    // The base set-up runs first because the compositor is started on g_renderer. Log and
    // responder are global, so whatever an earlier test left in them is dropped here.
    void SetUp() override
    {
        hostkit::HostTest::SetUp();
        msglog::clear();
        msglog::responder() = nullptr;
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(g_renderer), 1);
    }
    void TearDown() override
    {
        // A responder may hold references to locals of the test body, as the one in
        // PressesOnTheNonClientArea does, so it must be gone before the base tear-down can send
        // another message.
        msglog::responder() = nullptr;
        hostkit::HostTest::TearDown();
    }
};

// Fills a solid colour from the client origin. The rectangle is larger than any window in these
// tests, so one call serves every size, and tests can compare any pixel inside the window with the
// exact colour.
void paint(HWND window, COLORREF colour)
{
    HDC dc = valdrenne_GetDC(window);
    RECT rect;
    ValdrenneGetClientRect(window, &rect);
    RECT whole{0, 0, 4096, 4096};
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    ValdrenneFillRect(dc, &whole, brush);
    ValdrenneDeleteObject(brush);
    ValdrenneReleaseDC(window, dc);  // tells the window its content changed
}

// Composites the window tree into a 1024x768 target and reads it back.
class Frame {
public:
    // The order matters: SDL_RenderReadPixels reads the current render target, so the read comes
    // after present and before the target is unset. The surface it returns is a copy, which is why
    // the texture can be destroyed at once.
    Frame()
    {
        SDL_Texture* target = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 768);
        EXPECT_NE(target, nullptr) << SDL_GetError();
        SDL_SetRenderTarget(g_renderer, target);
        SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_renderer);
        valdrenne_win32_sdl_compositor_present(g_renderer);
        SDL_Surface* read = SDL_RenderReadPixels(g_renderer, nullptr);
        SDL_SetRenderTarget(g_renderer, nullptr);
        SDL_DestroyTexture(target);
        EXPECT_NE(read, nullptr) << SDL_GetError();
        if (read != nullptr) {
            // RGBA32 fixes the byte order in memory as R, G, B, A on any machine, which is what
            // at() relies on when it takes the first three bytes.
            surface_ = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
            SDL_DestroySurface(read);
        }
    }
    ~Frame()
    {
        if (surface_ != nullptr) SDL_DestroySurface(surface_);
    }
    // Coordinates are not checked: x must lie in 0 to 1023 and y in 0 to 767.
    Rgb at(int x, int y) const
    {
        // No colour has negative channels, so after a failed read every comparison fails instead
        // of matching black by chance.
        if (surface_ == nullptr) return {-1, -1, -1};
        // Rows are stepped by pitch, which may be larger than four bytes times the width.
        const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    void save(const std::string& name) const
    {
        if (surface_ != nullptr) vtest::save_surface_png(vtest::artifact_dir() + "/" + name, surface_);
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// The same colour the frame is cleared to, so finding it at a point means that no window was drawn
// there. No test window is painted with it.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{220, 30, 30};
constexpr Rgb kBlue{30, 40, 210};
constexpr Rgb kGreen{20, 190, 60};
constexpr Rgb kYellow{240, 220, 20};
constexpr Rgb kWhite{255, 255, 255};

// COLORREF keeps red in its lowest byte: kRed, {220, 30, 30}, becomes 0x1E1EDC.
COLORREF ref(const Rgb& c)
{
    return RGB(c[0], c[1], c[2]);
}

// ---- drawing ------------------------------------------------------------------------------------------------------

TEST_F(CompositorTest, TwoOverlappingWindowsAreDrawnInZOrder)
{
    // First covers x 100 to 399 and y 100 to 299, Second x 250 to 549 and y 200 to 399. They
    // overlap in x 250 to 399 and y 200 to 299, where the point (300, 250) lies.
    HWND first = hostkit::plain_window("First", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND second = hostkit::plain_window("Second", WS_POPUP | WS_VISIBLE, 250, 200, 300, 200);
    // Child positions count from the parent's client origin, so Inner covers 110 to 159 on both
    // axes of the screen, and (120, 120) falls inside it.
    HWND child = hostkit::plain_window("Inner", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, first);
    ASSERT_TRUE(first && second && child);
    paint(first, ref(kRed));
    paint(second, ref(kBlue));
    paint(child, ref(kGreen));
    {
        Frame frame;
        frame.save("compositor_two_windows.png");
        EXPECT_EQ(frame.at(50, 50), kBlack);
        EXPECT_EQ(frame.at(150, 250), kRed);
        EXPECT_EQ(frame.at(300, 250), kBlue) << "the newer window lies above the older one";
        // The right and bottom edges are exclusive: 250 + 300 = 550 and 200 + 200 = 400, so (549,
        // 399) is the last pixel of Second and (550, 400) the first outside it.
        EXPECT_EQ(frame.at(549, 399), kBlue);
        EXPECT_EQ(frame.at(550, 400), kBlack);
        EXPECT_EQ(frame.at(120, 120), kGreen) << "a child is drawn above its parent, in its client area";
    }
    // Only the stacking changes. The overlap turns red, while (500, 350), which First does not
    // reach, stays blue.
    BringWindowToTop(first);
    {
        Frame frame;
        frame.save("compositor_two_windows_raised.png");
        EXPECT_EQ(frame.at(300, 250), kRed);
        EXPECT_EQ(frame.at(500, 350), kBlue);
    }
    ValdrenneShowWindow(second, SW_HIDE);
    Frame frame;
    EXPECT_EQ(frame.at(500, 350), kBlack);
}

TEST_F(CompositorTest, HiddenWindowsAndTheirTreesAreSkippedButAnOrphanedPopupIsDrawnLast)
{
    HWND hidden = hostkit::plain_window("Hidden", WS_POPUP, 0, 0, 200, 200);
    HWND hidden_child = hostkit::plain_window("HiddenChild", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, hidden);
    HWND popup = hostkit::plain_window("Orphan", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, hidden);
    // Created after the popup and covering x 550 to 849, y 50 to 349, so plain creation order
    // would hide the popup at (650, 150). Yellow there proves that the orphan is drawn later than
    // Cover.
    HWND cover = hostkit::plain_window("Cover", WS_POPUP | WS_VISIBLE, 550, 50, 300, 300);
    // Visible and painted, yet zero pixels wide: there is nothing to make a texture from, so the
    // query below has to answer null.
    HWND flat = hostkit::plain_window("Flat", WS_POPUP | WS_VISIBLE, 10, 500, 0, 50);
    paint(hidden, ref(kRed));
    paint(hidden_child, ref(kGreen));
    paint(popup, ref(kYellow));
    paint(cover, ref(kWhite));
    paint(flat, ref(kBlue));
    Frame frame;
    EXPECT_EQ(frame.at(50, 50), kBlack) << "a hidden window and its visible child are not drawn";
    EXPECT_EQ(frame.at(650, 150), kYellow) << "a visible popup of a hidden owner comes after every top-level tree";
    EXPECT_EQ(frame.at(800, 300), kWhite);
    EXPECT_EQ(valdrenne_win32_sdl_compositor_texture(flat, nullptr, nullptr), nullptr) << "zero width";
    EXPECT_EQ(valdrenne_win32_sdl_compositor_texture(hidden, nullptr, nullptr), nullptr);
}

// The frame copies a window's picture; an overlay that draws the same picture translucent (the deck builder's
// carried card, drawn at part alpha through ImGui's geometry) still shows what lies under it.
TEST_F(CompositorTest, AWindowsPictureCopiedIntoTheFrameStillBlendsWhereAnOverlayDrawsItTranslucent)
{
    HWND window = hostkit::plain_window("Carried", WS_POPUP | WS_VISIBLE, 0, 0, 64, 32);
    paint(window, ref(kRed));
    {
        // A whole frame is composited first, so that any state the copy leaves on the texture is
        // in place when the overlay draws the same texture afterwards.
        Frame frame;
        EXPECT_EQ(frame.at(10, 10), kRed);
    }
    SDL_Texture* picture = valdrenne_win32_sdl_compositor_texture(window, nullptr, nullptr);
    ASSERT_NE(picture, nullptr);
    SDL_Texture* target = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 32);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_SetRenderTarget(g_renderer, target);
    SDL_SetRenderDrawColor(g_renderer, kBlue[0], kBlue[1], kBlue[2], 255);
    SDL_RenderClear(g_renderer);
    // White at half alpha: the vertex colour leaves the picture's own colours alone and only makes
    // it translucent.
    const SDL_FColor half{1, 1, 1, 0.5f};
    const SDL_Vertex corners[4] = {{{0, 0}, half, {0, 0}}, {{64, 0}, half, {1, 0}}, {{64, 32}, half, {1, 1}},
                                   {{0, 32}, half, {0, 1}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2 cover the whole 64x32 target,
    // so the pixel read below cannot miss the picture.
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(SDL_RenderGeometry(g_renderer, picture, corners, 4, triangles, 6)) << SDL_GetError();
    SDL_Surface* read = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_SetRenderTarget(g_renderer, nullptr);
    SDL_DestroyTexture(target);
    ASSERT_NE(read, nullptr) << SDL_GetError();
    SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(read);
    ASSERT_NE(rgba, nullptr);
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + 10 * rgba->pitch + 10 * 4;
    const Rgb seen{p[0], p[1], p[2]};
    SDL_DestroySurface(rgba);
    // An even mix gives about 125 in red, from 220 and 30, and 120 in blue, from 30 and 210. The
    // accepted bands are 70 to 180 and 70 to 170. An opaque copy would leave 220 in red and fail.
    // Green, 30 against 40, is too close to tell.
    for (const int k : {0, 2}) {  // red and blue, where the two colours lie far apart
        EXPECT_GT(seen[k], std::min(kRed[k], kBlue[k]) + 40) << "channel " << k << ": the picture is not blended";
        EXPECT_LT(seen[k], std::max(kRed[k], kBlue[k]) - 40) << "channel " << k << ": the picture is not blended";
    }
}

TEST_F(CompositorTest, TexturesAreUploadedOnlyWhenContentOrSizeMoves)
{
    HWND window = hostkit::plain_window("Cached", WS_POPUP | WS_VISIBLE, 0, 0, 64, 32);
    paint(window, ref(kRed));
    valdrenne_win32_sdl_compositor_update();
    // Read after the first update, so the window's initial upload is already counted and the later
    // checks measure only what is added.
    const uint64_t uploads = valdrenne_win32_sdl_compositor_upload_count();
    int width = 0;
    int height = 0;
    SDL_Texture* texture = valdrenne_win32_sdl_compositor_texture(window, &width, &height);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    valdrenne_win32_sdl_compositor_update();
    EXPECT_EQ(valdrenne_win32_sdl_compositor_upload_count(), uploads) << "an unchanged window is not uploaded again";

    // New content is only noted at this point. The query still returns the old texture object, and
    // the pixels move with the next update, so a caller that wants fresh content must update
    // first.
    paint(window, ref(kBlue));
    EXPECT_EQ(valdrenne_win32_sdl_compositor_texture(window, nullptr, nullptr), texture);
    EXPECT_EQ(valdrenne_win32_sdl_compositor_upload_count(), uploads) << "the texture query never uploads";
    valdrenne_win32_sdl_compositor_update();
    EXPECT_EQ(valdrenne_win32_sdl_compositor_upload_count(), uploads + 1);

    // A new size alone forces an upload: nothing is painted between the move and the update.
    MoveWindow(window, 0, 0, 80, 40, TRUE);
    valdrenne_win32_sdl_compositor_update();
    EXPECT_EQ(valdrenne_win32_sdl_compositor_upload_count(), uploads + 2);
    valdrenne_win32_sdl_compositor_texture(window, &width, &height);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 40);

    // Asking with the handle of a destroyed window is allowed and gives null, so no texture is
    // handed out for a window that has gone.
    ValdrenneDestroyWindow(window);
    EXPECT_EQ(valdrenne_win32_sdl_compositor_texture(window, nullptr, nullptr), nullptr);
}

// A staging buffer that cannot be had leaves the window undrawn for that frame only: the next frame asks
// for it again and uploads.
TEST_F(CompositorTest, AFailedBufferAllocationIsRetriedOnTheNextFrame)
{
    // Static because the allocator is a lambda without captures, which can reach only variables of
    // static duration.
    static int refusals = 0;
    // Puts the allocator back when the test is left by whatever path; otherwise later tests would
    // go on using the lambda.
    struct Restore {
        ~Restore() { valdrenne_win32_sdl_compositor_set_staging_allocator(nullptr); }
    } restore;
    HWND window = hostkit::plain_window("Starved", WS_POPUP | WS_VISIBLE, 0, 0, 48, 24);
    paint(window, ref(kGreen));
    // One refusal is spent by the update below and the second by the first Frame, whose present
    // asks again. The third request, from the second Frame, is granted.
    refusals = 2;
    valdrenne_win32_sdl_compositor_set_staging_allocator([](size_t size) -> void* {
        if (refusals > 0) {
            --refusals;
            return nullptr;
        }
        return std::malloc(size);
    });
    const uint64_t uploads = valdrenne_win32_sdl_compositor_upload_count();
    valdrenne_win32_sdl_compositor_update();
    EXPECT_EQ(valdrenne_win32_sdl_compositor_upload_count(), uploads) << "no buffer: nothing uploaded";
    // The temporary Frame composites and is destroyed within this statement, so the refusal count
    // on the next line already includes its request.
    EXPECT_EQ(Frame().at(10, 10), kBlack) << "undrawn while the buffer is refused";
    EXPECT_EQ(refusals, 0) << "asked again on the next frame";
    Frame drawn;
    EXPECT_EQ(drawn.at(10, 10), kGreen);
    EXPECT_EQ(valdrenne_win32_sdl_compositor_upload_count(), uploads + 1);
}

TEST_F(CompositorTest, ControlsAndIconButtonsAreNotComposited)
{
    HWND dialog = hostkit::plain_window("Holder", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // A system class name makes this a built-in control. It is kept out of the composited windows,
    // but its device context has a texture through the separate control query.
    HWND button = ValdrenneCreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, dialog, nullptr,
                                           nullptr, nullptr);
    HWND icon = hostkit::plain_window("VAVIRIRUDU_IconButtonClass", WS_CHILD | WS_VISIBLE, 100, 10, 40, 40, dialog);
    ASSERT_TRUE(button && icon);
    EXPECT_EQ(valdrenne_win32_sdl_compositor_texture(button, nullptr, nullptr), nullptr);
    EXPECT_NE(valdrenne_win32_sdl_compositor_control_texture(button, nullptr, nullptr), nullptr)
        << "an owner-drawn button's device context can still be shown";
    // The icon button class is refused by both queries, unlike the BUTTON above, so a caller must
    // be ready for null from the control query too.
    EXPECT_EQ(valdrenne_win32_sdl_compositor_texture(icon, nullptr, nullptr), nullptr);
    EXPECT_EQ(valdrenne_win32_sdl_compositor_control_texture(icon, nullptr, nullptr), nullptr);
}

TEST_F(CompositorTest, NothingIsDrawnOrMadeWhileShutDown)
{
    HWND window = hostkit::plain_window("Late", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    paint(window, ref(kRed));
    // Shut down only after the window has been painted, so there is content that would show if
    // present still drew anything.
    valdrenne_win32_sdl_compositor_shutdown();
    EXPECT_EQ(valdrenne_win32_sdl_compositor_texture(window, nullptr, nullptr), nullptr);
    Frame frame;
    EXPECT_EQ(frame.at(50, 50), kBlack);
    // Starting without a renderer is refused with 0, where the fixture's start with a real one
    // gives 1.
    EXPECT_EQ(valdrenne_win32_sdl_compositor_init(nullptr), 0);
}

// ---- mouse translation ---------------------------------------------------------------------------------------------

int process(const SDL_Event& event)
{
    // The answer 1 means that the compositor took the event, even when no message came of it, as
    // under an open popup menu. 0 means that the event is left for others to handle.
    return valdrenne_win32_sdl_compositor_process_event(g_renderer, &event);
}

// One row of a table: the event, the expected answer, and the exact list of posted messages in
// order. An empty list demands that nothing was posted.
struct EventCase {
    const char* name;
    SDL_Event event;
    int answer;
    std::vector<Posted> posted;
};

void run_event_cases(const std::vector<EventCase>& cases)
{
    // Rows depend on each other: held buttons and the last click carry over from one to the next,
    // so moving or removing a row changes what later rows should expect.
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(process(c.event), c.answer);
        // Taking the messages also empties the queue, so each row is compared with its own
        // messages only.
        EXPECT_EQ(hostkit::take_messages(), c.posted);
    }
}

TEST_F(CompositorTest, ClientMouseMessages)
{
    HWND plain = hostkit::plain_window("Plain", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100);
    HWND doubles = hostkit::plain_window("Doubles", WS_POPUP | WS_VISIBLE, 400, 100, 200, 100, nullptr, CS_DBLCLKS);
    // Drops whatever creating the windows posted, which would otherwise be charged to the first
    // row.
    hostkit::take_messages();
    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_EVENT_KEY_DOWN;
    // Positions are client coordinates without the fraction: 150.6 - 100 gives 50. The button
    // flags describe the state after the event, so a press includes its own button and a release
    // does not. A double click needs a class with CS_DBLCLKS, a click count above 1, and a
    // previous press of the same button on the same window. That is why the first right press with
    // count 2 is single, and the next, with count 3, is double.
    run_event_cases({
        {"motion", motion_event(150.6f, 120.2f), 1, {{plain, WM_MOUSEMOVE, 0, MAKELPARAM(50, 20)}}},
        {"left down", button_event(150, 120, SDL_BUTTON_LEFT, true), 1,
         {{plain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20)}}},
        {"motion while held", motion_event(151, 121), 1, {{plain, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(51, 21)}}},
        {"right down", button_event(152, 122, SDL_BUTTON_RIGHT, true), 1,
         {{plain, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(52, 22)}}},
        {"left up", button_event(153, 123, SDL_BUTTON_LEFT, false), 1,
         {{plain, WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(53, 23)}}},
        {"right up", button_event(153, 123, SDL_BUTTON_RIGHT, false), 1, {{plain, WM_RBUTTONUP, 0, MAKELPARAM(53, 23)}}},
        {"second click on a class without double clicks", button_event(150, 120, SDL_BUTTON_LEFT, true, 2), 1,
         {{plain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 20)}}},
        {"release", button_event(150, 120, SDL_BUTTON_LEFT, false), 1, {{plain, WM_LBUTTONUP, 0, MAKELPARAM(50, 20)}}},
        // SDL counts the clicks wherever they land; the press before this one went to another window.
        {"a second click on another window than the first's is a click of its own",
         button_event(410, 110, SDL_BUTTON_LEFT, true, 2), 1, {{doubles, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)}}},
        {"its release", button_event(410, 110, SDL_BUTTON_LEFT, false), 1, {{doubles, WM_LBUTTONUP, 0, MAKELPARAM(10, 10)}}},
        {"double click", button_event(410, 110, SDL_BUTTON_LEFT, true, 2), 1,
         {{doubles, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10)}}},
        {"release after it", button_event(410, 110, SDL_BUTTON_LEFT, false), 1,
         {{doubles, WM_LBUTTONUP, 0, MAKELPARAM(10, 10)}}},
        {"right click", button_event(410, 110, SDL_BUTTON_RIGHT, true, 2), 1,
         {{doubles, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10)}}},
        {"its right release", button_event(410, 110, SDL_BUTTON_RIGHT, false), 1,
         {{doubles, WM_RBUTTONUP, 0, MAKELPARAM(10, 10)}}},
        {"right double click", button_event(410, 110, SDL_BUTTON_RIGHT, true, 3), 1,
         {{doubles, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(10, 10)}}},
        {"right release", button_event(410, 110, SDL_BUTTON_RIGHT, false), 1,
         {{doubles, WM_RBUTTONUP, 0, MAKELPARAM(10, 10)}}},
        {"the middle button gives nothing", button_event(150, 120, SDL_BUTTON_MIDDLE, true), 0, {}},
        {"nothing under the pointer", button_event(900, 700, SDL_BUTTON_LEFT, true), 0, {}},
        {"not a mouse event", key, 0, {}},
    });
    // The emulated cursor follows the pointer even for an event that no window took: the last
    // mouse event in the table was the press on empty screen at (900, 700).
    POINT cursor{};
    ValdrenneGetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 900);
    EXPECT_EQ(cursor.y, 700);
    EXPECT_EQ(valdrenne_win32_sdl_compositor_buttons(), 0u) << "a press on nothing changes no button";
}

// The wheel scrolls the nearest window with a vertical scroll bar, one line per whole step and at least one;
// without such a window the target hears WM_MOUSEWHEEL.
TEST_F(CompositorTest, WheelScrollsTheNearestScrollingWindow)
{
    msglog::register_class("WheelRecorder");
    // Only Scroller has WS_VSCROLL. Its child Inner covers x 110 to 209, so a wheel at x 150 lands
    // on Inner and has to climb to the parent, while one at x 250 hits Scroller directly.
    HWND scroller = msglog::create("Scroller", WS_POPUP | WS_VISIBLE | WS_VSCROLL, nullptr, 100, 100, 300, 300,
                                   "WheelRecorder");
    HWND inner = msglog::create("Inner", WS_CHILD | WS_VISIBLE, scroller, 10, 10, 100, 100, "WheelRecorder");
    HWND flat = msglog::create("Flat", WS_POPUP | WS_VISIBLE, nullptr, 500, 100, 100, 100, "WheelRecorder");
    ASSERT_TRUE(scroller && inner && flat);
    struct WheelCase {
        float amount;
        float x;
        int count;
        WPARAM code;
    };
    // The fraction is cut off and the sign gives the direction: 3.0 makes three lines up and -2.7
    // two lines down. 0.4 would make none, so it is raised to one.
    for (const WheelCase& c : {WheelCase{3.0f, 150, 3, SB_LINEUP}, WheelCase{0.4f, 150, 1, SB_LINEUP},
                               WheelCase{-2.7f, 150, 2, SB_LINEDOWN}, WheelCase{1.0f, 250, 1, SB_LINEUP}}) {
        SCOPED_TRACE(c.amount);
        msglog::clear();
        EXPECT_EQ(process(wheel_event(c.x, 150, c.amount)), 1);
        int scrolls = 0;
        for (const msglog::Entry& e : msglog::entries()) {
            // The log also holds other messages the windows receive, so they are passed over and
            // only the scrolls are counted.
            if (e.message != WM_VSCROLL) continue;
            EXPECT_EQ(e.window, "Scroller");
            EXPECT_EQ(e.wparam, c.code);
            ++scrolls;
        }
        EXPECT_EQ(scrolls, c.count);
    }
    msglog::clear();
    // The left button is pressed on Flat and kept down, so that the wheel message can be seen to
    // carry MK_LBUTTON in its low word.
    EXPECT_EQ(process(button_event(510, 110, SDL_BUTTON_LEFT, true)), 1);
    hostkit::take_messages();
    EXPECT_EQ(process(wheel_event(520, 130, 3.0f)), 1);
    std::vector<msglog::Entry> wheels;
    for (const msglog::Entry& e : msglog::entries())
        if (e.message == WM_MOUSEWHEEL) wheels.push_back(e);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(wheels[0].window, "Flat");
    // Three steps of WHEEL_DELTA, 120 each, make 360. The cast to short keeps the sign, which
    // matters when the wheel turns the other way.
    EXPECT_EQ(static_cast<short>(HIWORD(wheels[0].wparam)), 360);
    EXPECT_EQ(LOWORD(wheels[0].wparam), MK_LBUTTON);
    EXPECT_EQ(wheels[0].lparam, MAKELPARAM(520, 130)) << "screen coordinates";
}

// Wheel amounts no device sends (huge, infinite, not a number) are bounded: at most 273 lines, the most one
// WM_MOUSEWHEEL delta could express, and a delta that stays within its 16 bits with its sign.
TEST_F(CompositorTest, WheelAmountsAreBounded)
{
    msglog::register_class("WheelRecorder");
    HWND scroller = msglog::create("Scroller", WS_POPUP | WS_VISIBLE | WS_VSCROLL, nullptr, 100, 100, 300, 300,
                                   "WheelRecorder");
    HWND flat = msglog::create("Flat", WS_POPUP | WS_VISIBLE, nullptr, 500, 100, 100, 100, "WheelRecorder");
    ASSERT_TRUE(scroller && flat);
    const float inf = std::numeric_limits<float>::infinity();
    struct WheelCase {
        float amount;
        int scrolls;
        WPARAM code;
        short delta;
    };
    // 273 steps make 273 * 120 = 32760, and one more would exceed 32767. So 300 steps, 36000 as a
    // delta, are held to 273 lines and 32767, while 250 pass unchanged as 250 lines and 30000.
    // Not-a-number counts as zero: a delta of 0, and the minimum of one line, which goes down.
    for (const WheelCase& c : {WheelCase{1e6f, 273, SB_LINEUP, 32767}, WheelCase{-3e9f, 273, SB_LINEDOWN, -32768},
                               WheelCase{1e30f, 273, SB_LINEUP, 32767}, WheelCase{-inf, 273, SB_LINEDOWN, -32768},
                               WheelCase{std::nanf(""), 1, SB_LINEDOWN, 0}, WheelCase{300.0f, 273, SB_LINEUP, 32767},
                               WheelCase{250.0f, 250, SB_LINEUP, 30000}}) {
        SCOPED_TRACE(c.amount);
        msglog::clear();
        // Each amount is sent twice: over Scroller, where it becomes WM_VSCROLL lines, and over
        // Flat, which has no scroll bar and hears the delta.
        EXPECT_EQ(process(wheel_event(150, 150, c.amount)), 1);
        EXPECT_EQ(process(wheel_event(550, 150, c.amount)), 1);
        int scrolls = 0;
        std::vector<short> deltas;
        for (const msglog::Entry& e : msglog::entries()) {
            if (e.message == WM_VSCROLL) {
                EXPECT_EQ(e.wparam, c.code);
                ++scrolls;
            }
            if (e.message == WM_MOUSEWHEEL) deltas.push_back(static_cast<short>(HIWORD(e.wparam)));
        }
        EXPECT_EQ(scrolls, c.scrolls);
        // Exactly one delta is expected for the two events, so a window that was scrolled must not
        // hear WM_MOUSEWHEEL as well.
        EXPECT_EQ(deltas, std::vector<short>{c.delta});
    }
}

// A card list in a scrolling dialog: a press that stays within 6 pixels is a click delivered on release; a
// press that moves further drags the list, and its release clicks nothing.
class CardListDragTest : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Cards", 100, 100, 400, 300);
        ASSERT_NE(dialog, nullptr);
        // The bits are added to the style the dialog was created with, so its own bits survive.
        SetWindowLongA(dialog, GWL_STYLE, GetWindowLongA(dialog, GWL_STYLE) | WS_VSCROLL | WS_VISIBLE);
        ValdrenneShowWindow(dialog, SW_SHOW);
        SetScrollRange(dialog, SB_VERT, 0, 100, FALSE);
        // Starting in the middle of the range leaves room to scroll both ways. The positions the
        // drag test expects are counted from this 50.
        SetScrollPos(dialog, SB_VERT, 50, FALSE);
        // The dialog records its scrolls and moves its position as a scrolling dialog does.
        ValdrenneSetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&scroll_recorder));
        msglog::register_class("ShowListCard");
        // A child of the scrolling dialog. Unlike on the plain windows of the earlier tests, a
        // left press on it is held back until it proves to be a click or a drag.
        card = msglog::create("Card", WS_CHILD | WS_VISIBLE, dialog, 20, 20, 100, 140, "ShowListCard");
        ASSERT_NE(card, nullptr);
        scrolls().clear();
        hostkit::take_messages();
    }
    // Static, because scroll_recorder is a window procedure and has no fixture object to store
    // into.
    static std::vector<WPARAM>& scrolls()
    {
        static std::vector<WPARAM> log;
        return log;
    }
    static LRESULT scroll_recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_VSCROLL) {
            scrolls().push_back(wparam);
            // The high word of an SB_THUMBPOSITION request is the wanted position. Storing it
            // matters, since the next drag step starts from the position the bar then has.
            SetScrollPos(window, SB_VERT, HIWORD(wparam), TRUE);
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }
    // Turns a screen point into the lParam of a client message for the card, so the tests need not
    // know how much room the dialog's frame takes.
    LPARAM card_point(int x, int y)
    {
        POINT p{x, y};
        ValdrenneScreenToClient(card, &p);
        return MAKELPARAM(p.x, p.y);
    }
    HWND dialog = nullptr;
    HWND card = nullptr;
};

TEST_F(CardListDragTest, APressWithinTheDeadZoneIsOneClickOnRelease)
{
    EXPECT_EQ(process(button_event(200, 200, SDL_BUTTON_LEFT, true)), 1);
    EXPECT_TRUE(hostkit::take_messages().empty()) << "nothing is sent at the press";
    // Six pixels right and six up are both exactly at the limit and still a click. The axes are
    // judged separately, as the straight distance would be about 8.5.
    EXPECT_EQ(process(motion_event(206, 194)), 1);
    // A right press while the left one is pending is taken but passed to nobody, and it adds no
    // MK_RBUTTON to the release below.
    EXPECT_EQ(process(button_event(206, 194, SDL_BUTTON_RIGHT, true)), 1);
    EXPECT_EQ(process(button_event(206, 194, SDL_BUTTON_LEFT, false)), 1);
    // Both messages come out together at the release, and each keeps its own point: the press
    // where the button went down, the release where it came up.
    EXPECT_EQ(hostkit::take_messages(),
              (std::vector<Posted>{{card, WM_LBUTTONDOWN, MK_LBUTTON, card_point(200, 200)},
                                   {card, WM_LBUTTONUP, 0, card_point(206, 194)}}));
    EXPECT_TRUE(scrolls().empty());
}

TEST_F(CardListDragTest, ADragScrollsByThePixelsMovedWithinTheRange)
{
    EXPECT_EQ(process(button_event(200, 200, SDL_BUTTON_LEFT, true)), 1);
    EXPECT_EQ(process(motion_event(200, 207)), 1);  // 7 pixels: a drag, the list follows the pointer down
    EXPECT_EQ(process(motion_event(200, 197)), 1);  // up by 10: 10 positions further down
    // Moves the bar behind the drag's back. A drag that remembered its last position, 53, would
    // now ask for 63; one that reads the bar gets 95 + 10 = 105 and stops at 100.
    SetScrollPos(dialog, SB_VERT, 95, FALSE);
    EXPECT_EQ(process(motion_event(200, 187)), 1);  // up by 10 again, from 95: held at the maximum
    EXPECT_EQ(process(motion_event(250, 187)), 1);  // sideways: nothing to scroll
    EXPECT_EQ(process(button_event(250, 187, SDL_BUTTON_LEFT, false)), 1);
    // From the start at 50: 50 - 7 = 43, then 43 + 10 = 53, then the held 100. There is no fourth
    // entry, so the sideways move sent no request at all.
    EXPECT_EQ(scrolls(), (std::vector<WPARAM>{MAKEWPARAM(SB_THUMBPOSITION, 43), MAKEWPARAM(SB_THUMBPOSITION, 53),
                                              MAKEWPARAM(SB_THUMBPOSITION, 100)}));
    EXPECT_TRUE(hostkit::take_messages().empty()) << "a drag's release clicks nothing";
    EXPECT_EQ(valdrenne_win32_sdl_compositor_buttons(), 0u);
}

TEST_F(CardListDragTest, ADragEndsWhenItsWindowsAreGone)
{
    EXPECT_EQ(process(button_event(200, 200, SDL_BUTTON_LEFT, true)), 1);
    // The card goes with its parent, so the pending press now refers to two windows that no longer
    // exist. The next motion has to notice that and fall back to ordinary handling.
    ValdrenneDestroyWindow(dialog);
    HWND under = hostkit::plain_window("Under", WS_POPUP | WS_VISIBLE, 150, 150, 200, 200);
    hostkit::take_messages();
    EXPECT_EQ(process(motion_event(210, 210)), 1);
    // The button still counts as held, although its press was never delivered. The position is 210
    // - 150 = 60 on both axes, relative to Under.
    EXPECT_EQ(hostkit::take_messages(),
              (std::vector<Posted>{{under, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 60)}}));
}

// While a modal dialog runs, input elsewhere brings the dialog to the top and reaches nobody, except the release
// of a captured mouse.
TEST_F(CompositorTest, ModalDialogKeepsOtherWindowsAway)
{
    // The factory and the pump are lambdas without captures, so whatever they share with the test
    // body must be static.
    static HWND other;
    static std::vector<std::function<void()>> checks;
    // A static keeps its value when the test is repeated in one process, so the handle of an
    // earlier run is cleared.
    other = nullptr;
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(4711, [](HINSTANCE, int, HWND owner) {
        HWND dialog = valdrenne_win32_create_dialog(nullptr, owner, "Modal", 100, 100, 200, 150);
        // Created after the dialog and therefore above it at first; otherwise the later check of
        // the top window would prove nothing.
        other = hostkit::plain_window("Other", WS_POPUP | WS_VISIBLE, 500, 100, 200, 150);
        return dialog;
    }), 1);
    // The pump only collects results. They are checked after DialogBoxParamA has returned, when
    // the modal loop is over.
    static int answer_outside;
    static int answer_inside;
    static std::vector<Posted> outside;
    static std::vector<Posted> inside;
    static std::vector<Posted> captured;
    static HWND top_after;
    // Called from within the modal loop, it plays the whole input in one go and then ends the
    // dialog. Without an active dialog it returns 0 and does nothing.
    valdrenne_win32_set_pump_proc([](int32_t) -> int32_t {
        HWND dialog = valdrenne_win32_active_dialog();
        if (dialog == nullptr) return 0;
        hostkit::take_messages();
        // Press, motion and release all fall on Other. The press is answered with 1 although
        // nothing is posted, so the caller treats it as dealt with.
        answer_outside = process(button_event(550, 150, SDL_BUTTON_LEFT, true));
        process(motion_event(560, 160));
        process(button_event(560, 160, SDL_BUTTON_LEFT, false));
        outside = hostkit::take_messages();
        top_after = GetTopWindow(nullptr);
        answer_inside = process(button_event(150, 200, SDL_BUTTON_LEFT, true));
        inside = hostkit::take_messages();
        // Releases the button inside the dialog and drops the message, so that the capture part
        // begins with no button held.
        process(button_event(150, 200, SDL_BUTTON_LEFT, false));
        hostkit::take_messages();
        // With Other holding the capture, its press is still withheld but the release is
        // delivered, so a window that was tracking the mouse when the dialog opened can finish.
        ValdrenneSetCapture(other);
        process(button_event(560, 160, SDL_BUTTON_LEFT, true));
        process(button_event(560, 160, SDL_BUTTON_LEFT, false));
        captured = hostkit::take_messages();
        ValdrenneReleaseCapture();
        // The 9 becomes the result of DialogBoxParamA, which is compared below.
        ValdrenneEndDialog(dialog, 9);
        PostMessageA(dialog, WM_USER, 0, 0);  // the loop looks at the end after its next message
        return 1;
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, 4711, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0), 9);
    EXPECT_EQ(answer_outside, 1);
    EXPECT_TRUE(outside.empty());
    EXPECT_NE(top_after, other) << "the dialog was brought above the window clicked";
    EXPECT_EQ(answer_inside, 1);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    // Measured from Other's corner: 560 - 500 = 60 and 160 - 100 = 60.
    EXPECT_EQ(captured, (std::vector<Posted>{{other, WM_LBUTTONUP, 0, MAKELPARAM(60, 60)}}))
        << "only the captured release gets through";
}

TEST_F(CompositorTest, CaptureTakesTheMouseWhereverItIs)
{
    HWND left = hostkit::plain_window("Left", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND right = hostkit::plain_window("Right", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    ASSERT_TRUE(left && right);
    // From here the target no longer depends on what lies under the pointer, so Right must not
    // hear the press made over it.
    ValdrenneSetCapture(left);
    hostkit::take_messages();
    // Coordinates stay relative to Left and may lie outside its 100x100 area. Since Left sits at
    // the screen origin, client and screen values are equal. The motion over empty screen is
    // answered with 1, because the capture supplies a target.
    run_event_cases({
        {"over another window", button_event(250, 50, SDL_BUTTON_LEFT, true), 1,
         {{left, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 50)}}},
        {"over nothing at all", motion_event(600, 600), 1, {{left, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, 600)}}},
    });
    ValdrenneReleaseCapture();
}

TEST_F(CompositorTest, PressesOnTheNonClientArea)
{
    msglog::register_class("HitRecorder");
    HWND window = msglog::create("Framed", WS_POPUP | WS_VISIBLE, nullptr, 100, 100, 200, 100, "HitRecorder");
    ASSERT_NE(window, nullptr);
    // The responder captures this by reference, so assigning a new value later changes the next
    // hit test without installing another responder.
    LRESULT hit = HTCAPTION;
    msglog::responder() = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
        // False leaves every other message to its normal handling; only the hit test is answered
        // here.
        if (message != WM_NCHITTEST) return false;
        *answer = hit;
        return true;
    };
    hostkit::take_messages();
    // Non-client messages carry the hit-test code in wParam in place of button flags, and screen
    // coordinates in lParam in place of client ones.
    run_event_cases({
        {"left on the caption", button_event(150, 110, SDL_BUTTON_LEFT, true), 1,
         {{window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(150, 110)}}},
        {"right on the caption", button_event(150, 110, SDL_BUTTON_RIGHT, true), 1,
         {{window, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(150, 110)}}},
    });
    // The flags are missing from those messages, but the presses are still tracked, which the
    // client press at the end of the test relies on.
    EXPECT_EQ(valdrenne_win32_sdl_compositor_buttons(), static_cast<uint64_t>(MK_LBUTTON | MK_RBUTTON));
    hit = HTTRANSPARENT;  // negative, so above 1 when taken unsigned
    // HTTRANSPARENT is -1. Going through LRESULT first extends the sign to the full width, so the
    // expected wParam has all its bits set.
    run_event_cases({{"a negative hit-test answer", button_event(150, 110, SDL_BUTTON_LEFT, true), 1,
                      {{window, WM_NCLBUTTONDOWN, static_cast<WPARAM>(static_cast<LRESULT>(HTTRANSPARENT)),
                        MAKELPARAM(150, 110)}}}});
    hit = HTCLIENT;
    // Back to client coordinates, 150 - 100 = 50 and 110 - 100 = 10. MK_RBUTTON is present because
    // the right button pressed on the caption was never released.
    run_event_cases({{"the client area", button_event(150, 110, SDL_BUTTON_LEFT, true), 1,
                      {{window, WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(50, 10)}}}});
}

TEST_F(CompositorTest, BuiltInControlsPopupMenusAndBridgeZonesAreLeftToTheBridge)
{
    HWND holder = hostkit::plain_window("Holder", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    ValdrenneCreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, holder, nullptr, nullptr,
                             nullptr);
    HWND captioned = hostkit::plain_window("Captioned", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 400, 0, 300, 200);
    HWND scrolling = hostkit::plain_window("Scrolling", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 400, 300,
                                           200, 200);
    // Both bars get a real range, so that there is something to scroll and the bars count as
    // rendered.
    SetScrollRange(scrolling, SB_VERT, 0, 10, FALSE);
    SetScrollRange(scrolling, SB_HORZ, 0, 10, FALSE);
    // A precondition: if this caption were not rendered, the press at (500, 5) would go to the
    // window and the row would fail for another reason.
    ASSERT_TRUE(valdrenne_win32_should_render_caption(captioned));
    hostkit::take_messages();
    // The bar points lie 10 pixels inside the right edge at 600 and the bottom edge at 500. The
    // first four presses are answered with 0 and post nothing, yet they count as held, so the
    // right press in the client area carries MK_LBUTTON too.
    run_event_cases({
        {"a built-in control", button_event(20, 20, SDL_BUTTON_LEFT, true), 0, {}},
        {"a rendered caption", button_event(500, 5, SDL_BUTTON_LEFT, true), 0, {}},
        {"a rendered vertical scroll bar", button_event(590, 350, SDL_BUTTON_LEFT, true), 0, {}},
        {"a rendered horizontal scroll bar", button_event(450, 490, SDL_BUTTON_LEFT, true), 0, {}},
        {"the scrolling window's client area", button_event(450, 350, SDL_BUTTON_RIGHT, true), 1,
         {{scrolling, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(50, 50)}}},
    });
    HMENU menu = ValdrenneCreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 5, "Five");
    // The call returns while the menu is still open, so the events below meet an open popup.
    ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 100, 100, 0, holder, nullptr));
    hostkit::take_messages();
    // Releases under an open popup are swallowed: answered with 1, posted to nobody. They must
    // still clear the button state, or both buttons would seem held after the menu closes.
    run_event_cases({
        {"left release with a popup open", button_event(150, 150, SDL_BUTTON_LEFT, false), 1, {}},
        {"right release with a popup open", button_event(150, 150, SDL_BUTTON_RIGHT, false), 1, {}},
    });
    EXPECT_EQ(valdrenne_win32_sdl_compositor_buttons(), 0u);
    // The popup is closed before the menu it shows is destroyed, so it is never left open on a
    // dead handle.
    valdrenne_win32_dismiss_popup();
    ValdrenneDestroyMenu(menu);
}

}  // namespace
