// Every frame counted on view is the screen as it is. A pump counts a frame on view at every call
// (valdrenne_input_frame_presented), whether it put one up or left the window as it was, and input given while it is
// counted is given to it: so after every call what the window shows must be what the program draws of the screen,
// drawn fresh from the screen's state (the adventure's picture; a frame of the ImGui bridge over the windows as they
// are; the compositor's drawing of them), on every screen's pump and through whatever changes a screen: input, a dialog
// opened and closed, a popup menu, a card dragged, a hover help shown by its timer, a prompt's new text, a move drawn, a
// timer's animation, a caret that blinks, the window covered, hidden or resized, and another screen's frames. On the program's
// clock and on a script's. A window pump may show an answer a frame late, as ImGui does: its frame is the screen as it
// is once the pump has had the frames ImGui needs (valdrenne_win32_imgui_settling).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "art/lib.h"
#include "deck/drag_overlay.h"
#include "host/pumps.h"
#include "host_test_kit.h"
#include "portrait/visagerie.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_sdl_compositor.h"
#include "win32/winuser_timers.h"

HOST_WINDOW_TEST_FILE();

using hostkit::button_event;
using hostkit::motion_event;

namespace {

using Pixels = std::vector<uint32_t>;

// ---- what the window shows, and the screen drawn fresh ------------------------------------------------------------------

// A surface's pixels as 0xRRGGBB, read at `scale` times the frame's size (a window presented larger).
Pixels pixels_of(SDL_Surface* surface, int scale = 1)
{
    Pixels out;
    SDL_Surface* rgb = surface != nullptr ? SDL_ConvertSurface(surface, SDL_PIXELFORMAT_XRGB8888) : nullptr;
    if (rgb == nullptr) return out;
    out.reserve(VALDRENNE_SCREEN_WIDTH * VALDRENNE_SCREEN_HEIGHT);
    for (int y = 0; y < VALDRENNE_SCREEN_HEIGHT && y * scale < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y * scale) * rgb->pitch);
        for (int x = 0; x < VALDRENNE_SCREEN_WIDTH && x * scale < rgb->w; ++x) out.push_back(row[x * scale] & 0xFFFFFFu);
    }
    SDL_DestroySurface(rgb);
    return out;
}

// What the player sees: the window's own picture, as the window system was last given it.
Pixels on_window(int scale = 1)
{
    return pixels_of(SDL_GetWindowSurface(g_window), scale);
}

// A frame drawn by the program on a target of its own, as it would put it on the window.
Pixels drawn_fresh(const std::function<void()>& draw)
{
    SDL_Texture* target =
        SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT);
    if (target == nullptr) return {};
    SDL_SetRenderTarget(g_renderer, target);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    draw();
    SDL_Surface* read = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_SetRenderTarget(g_renderer, nullptr);
    SDL_DestroyTexture(target);
    Pixels out = pixels_of(read);
    SDL_DestroySurface(read);
    return out;
}

// The adventure's screen drawn fresh: its main device context's picture.
Pixels adventure_fresh()
{
    Pixels out(VALDRENNE_SCREEN_WIDTH * VALDRENNE_SCREEN_HEIGHT, 0);
    if (global_main_hdc == nullptr || !valdrenne_dc_copy_rgba(global_main_hdc, out.data(), VALDRENNE_SCREEN_WIDTH * 4, VALDRENNE_SCREEN_HEIGHT))
        return {};
    for (uint32_t& v : out) v &= 0xFFFFFFu;
    return out;
}

// A window mode's screen drawn fresh: a frame of the bridge built from the windows as they are (the deck builder's
// overlay in it), drawn by ImGui's renderer.
Pixels imgui_fresh(void (*overlay)())
{
    const int framed = valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(g_renderer);
    if (framed && overlay != nullptr) overlay();
    valdrenne_win32_imgui_end_frame();
    return drawn_fresh([] { ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), g_renderer); });
}

// The portrait editor's screen drawn fresh: the compositor's drawing of the windows as they are.
Pixels compositor_fresh()
{
    return drawn_fresh([] { valdrenne_win32_sdl_compositor_present(g_renderer); });
}

// The window shows the frame drawn fresh: every pixel alike, or on a window presented larger all but the few that the
// edges of ImGui's shapes, drawn at the larger size, put a pixel apart (`allowed` of them).
::testing::AssertionResult shows(const Pixels& window, const Pixels& fresh, int allowed = 0)
{
    if (fresh.empty() || window.size() != fresh.size())
        return ::testing::AssertionFailure() << "no picture to compare (" << window.size() << " and " << fresh.size() << " pixels)";
    int differ = 0, first = -1;
    for (size_t i = 0; i < window.size(); ++i)
        if (window[i] != fresh[i]) {
            if (first < 0) first = static_cast<int>(i);
            ++differ;
        }
    if (differ <= allowed) return ::testing::AssertionSuccess();
    char colours[64];
    std::snprintf(colours, sizeof colours, "%06X shown, %06X drawn", window[static_cast<size_t>(first)], fresh[static_cast<size_t>(first)]);
    return ::testing::AssertionFailure() << differ << " pixels on the window are not the screen as it is, the first at "
                                         << first % VALDRENNE_SCREEN_WIDTH << "," << first / VALDRENNE_SCREEN_WIDTH << " (" << colours << ")";
}

// Another screen's frame (the statistics window's, a mode's) put on the window, counted on view.
void another_screens_frame()
{
    SDL_SetRenderDrawColor(g_renderer, 230, 10, 10, 255);
    SDL_RenderClear(g_renderer);
    SDL_RenderPresent(g_renderer);
    valdrenne_input_frame_presented();
}

// The window system drops the window's picture and says so with the event.
void window_event(SDL_EventType type, bool picture_lost)
{
    if (picture_lost) {
        SDL_Surface* surface = SDL_GetWindowSurface(g_window);
        if (surface != nullptr) SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGB(surface, 230, 10, 10));
    }
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.window.windowID = SDL_GetWindowID(g_window);
    SDL_PushEvent(&e);
}

// ---- the adventure ------------------------------------------------------------------------------------------------------

class ShownFrame : public hostkit::HostTest {
protected:
    void TearDown() override
    {
        global_main_hdc = nullptr;
        if (dc_ != nullptr) valdrenne_destroy_screen_dc(dc_);
        if (page_ != nullptr) ValdrenneDeleteDC(page_);
        if (page_bitmap_ != nullptr) ValdrenneDeleteObject(page_bitmap_);
        SDL_SetWindowSize(g_window, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT);
        valdrenne_clock_set_real();
        hostkit::HostTest::TearDown();
    }
    // The adventure's screen and a memory page of 8 bits under a palette, drawn from, as the adventure draws.
    void make_screens()
    {
        dc_ = valdrenne_create_screen_dc(VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT);
        ASSERT_NE(dc_, nullptr);
        global_main_hdc = dc_;
        page_ = ValdrenneCreateCompatibleDC(nullptr);
        page_bitmap_ = ValdrenneCreateBitmap(VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT, 1, 8, nullptr);
        ValdrenneSelectObject(page_, page_bitmap_);
        for (int band = 0; band < 16; ++band) {
            RECT r{band * 64, 0, band * 64 + 64, VALDRENNE_SCREEN_HEIGHT};
            HBRUSH b = ValdrenneCreateSolidBrush(PALETTEINDEX(band * 16 + 3));
            ValdrenneFillRect(page_, &r, b);
            ValdrenneDeleteObject(b);
        }
    }
    void fill(int l, int t, int r, int b, COLORREF colour)
    {
        HBRUSH brush = ValdrenneCreateSolidBrush(colour);
        RECT rect{l, t, r, b};
        ValdrenneFillRect(dc_, &rect, brush);
        ValdrenneDeleteObject(brush);
    }
    // One adventure pump: the frame it counts on view is the adventure's picture as it is.
    void pump_and_look(const std::string& what, int scale = 1)
    {
        const uint32_t frames = valdrenne_input_frames_presented();
        valdrenne_host_pump();
        ASSERT_EQ(valdrenne_input_frames_presented(), frames + 1) << "every call counts a frame on view";
        EXPECT_TRUE(shows(on_window(scale), adventure_fresh())) << what;
    }
    HDC dc_ = nullptr;
    HDC page_ = nullptr;
    HBITMAP page_bitmap_ = nullptr;
};

TEST_F(ShownFrame, EveryFrameOnViewShowsTheAdventuresPictureAsItIs)
{
    struct Clock {
        const char* name;
        bool scripted;
    };
    for (const Clock clock : {Clock{"the program's clock", false}, Clock{"a script's clock", true}}) {
        SCOPED_TRACE(clock.name);
        hostkit::reset_input_state();
        if (clock.scripted)
            valdrenne_clock_set_virtual(1000, 1);
        else
            valdrenne_clock_set_real();
        make_screens();
        fill(0, 0, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT, RGB(10, 200, 30));
        pump_and_look("the first frame");
        for (int i = 0; i < 3; ++i) pump_and_look("a picture that stands");

        // The screen's drawing, each kind of the layer's writers, each frame after it.
        const struct {
            const char* what;
            std::function<void()> draw;
        } drawings[] = {
            {"a panel filled", [&] { fill(100, 80, 500, 300, RGB(20, 40, 220)); }},
            {"a page copied onto the screen", [&] { ValdrenneBitBlt(dc_, 64, 80, 800, 450, page_, 64, 80, SRCCOPY); }},
            {"a page stretched onto the screen", [&] { StretchBlt(dc_, 0, 600, 1024, 168, page_, 0, 0, 320, 60, SRCCOPY); }},
            {"a word written", [&] {
                 SetBkMode(dc_, TRANSPARENT);
                 SetTextColor(dc_, RGB(255, 255, 200));
                 TextOutA(dc_, 300, 120, "Leave the adventure?", -1);
             }},
            {"a caret of two pixels' height", [&] { fill(410, 541, 418, 543, RGB(255, 255, 255)); }},
            {"a single pixel", [&] { SetPixelV(dc_, 1023, 767, RGB(1, 2, 3)); }},
            {"a line", [&] {
                 MoveToEx(dc_, 0, 0, nullptr);
                 LineTo(dc_, 1023, 767);
             }},
        };
        for (const auto& d : drawings) {
            d.draw();
            pump_and_look(d.what);
        }
        // A screen's loop draws its buttons on every round as they were: nothing changes on view.
        for (int i = 0; i < 3; ++i) {
            fill(100, 80, 500, 300, RGB(20, 40, 220));
            pump_and_look("a button drawn again as it was");
        }

        another_screens_frame();
        pump_and_look("the frame after another screen's");

        for (const SDL_EventType type : {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_SHOWN, SDL_EVENT_WINDOW_RESTORED}) {
            window_event(type, true);
            pump_and_look("the frame after the window system dropped the picture and said so (event " + std::to_string(type) + ")");
        }
        // The window made twice the size: the picture presented at it, letterboxed.
        ASSERT_TRUE(SDL_SetWindowSize(g_window, 2 * VALDRENNE_SCREEN_WIDTH, 2 * VALDRENNE_SCREEN_HEIGHT));
        SDL_SyncWindow(g_window);
        pump_and_look("the frame on the window resized", 2);
        fill(600, 400, 700, 500, RGB(200, 200, 0));
        pump_and_look("a panel on the window resized", 2);
        ASSERT_TRUE(SDL_SetWindowSize(g_window, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT));
        SDL_SyncWindow(g_window);
        pump_and_look("the frame on the window at its size again");

        // A script's screenshot is of the next frame on view, the picture standing.
        vtest::TempDir dir;
        char error[128];
        ASSERT_EQ(valdrenne_input_script_load_text(("screenshot " + dir.file("shot.png")).c_str(), error, sizeof error), 1) << error;
        pump_and_look("the step's frame");
        pump_and_look("the screenshot's frame");
        EXPECT_TRUE(dir.exists("shot.png")) << "the screenshot a script asked for over a picture that stood";

        global_main_hdc = nullptr;
        valdrenne_destroy_screen_dc(dc_);
        dc_ = nullptr;
        ValdrenneDeleteDC(page_);
        ValdrenneDeleteObject(page_bitmap_);
        page_ = nullptr;
        page_bitmap_ = nullptr;
    }
}

// The duel's and the deck builder's pumps put their own frames on the window; back from either, the adventure's first
// frame on view is its own picture again, though that picture stood the whole time, and drawn again as it was.
TEST_F(ShownFrame, BackFromEveryModeTheFrameOnViewIsTheAdventuresPicture)
{
    make_screens();
    fill(0, 0, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT, RGB(20, 40, 220));
    ValdrenneBitBlt(dc_, 64, 80, 800, 450, page_, 64, 80, SRCCOPY);
    pump_and_look("the adventure before the mode");
    for (const hostkit::ImGuiMode& mode : hostkit::kImGuiModes) {
        SCOPED_TRACE(mode.name);
        mode.begin();
        mode.pump(0);
        EXPECT_FALSE(shows(on_window(), adventure_fresh())) << "the mode's own frame is on the window";
        mode.end();
        ValdrenneBitBlt(dc_, 64, 80, 800, 450, page_, 64, 80, SRCCOPY);
        pump_and_look("the adventure's first frame back from the mode");
    }
}

// ---- the duel and the deck builder ------------------------------------------------------------------------------------------

// A window of the screen that paints itself in the colour it holds (GWL_USERDATA), as a card or a board paints.
LRESULT pane_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != WM_PAINT) return DefWindowProcA(window, message, wparam, lparam);
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(window, &ps);
    RECT all{0, 0, 2000, 2000};
    HBRUSH brush = ValdrenneCreateSolidBrush(static_cast<COLORREF>(GetWindowLongA(window, GWL_USERDATA)));
    ValdrenneFillRect(dc, &all, brush);
    ValdrenneDeleteObject(brush);
    ValdrenneEndPaint(window, &ps);
    return 0;
}

HWND pane(HWND parent, DWORD style, int x, int y, int w, int h, COLORREF colour)
{
    // The layer's reset forgets the classes: registered again for every screen.
    WNDCLASSA wc{};
    wc.lpfnWndProc = pane_procedure;
    wc.lpszClassName = "ShownFramePane";
    RegisterClassA(&wc);
    HWND window = ValdrenneCreateWindowExA(0, "ShownFramePane", "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    SetWindowLongA(window, GWL_USERDATA, static_cast<LONG>(colour));
    InvalidateRect(window, nullptr, TRUE);
    return window;
}

void recolour(HWND window, COLORREF colour)
{
    SetWindowLongA(window, GWL_USERDATA, static_cast<LONG>(colour));
    InvalidateRect(window, nullptr, TRUE);
}

// A window mode's screen: a board, a card on it, a prompt, a button, a text field and a hover help that is hidden.
struct WindowScreen {
    HWND board, card, prompt, button, field, help;
};

WindowScreen make_window_screen()
{
    WindowScreen s{};
    s.board = pane(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT, RGB(30, 80, 40));
    s.card = pane(s.board, WS_CHILD | WS_VISIBLE, 100, 420, 72, 100, RGB(200, 180, 120));
    s.prompt = ValdrenneCreateWindowExA(0, "STATIC", "Play a land or pass.", WS_CHILD | WS_VISIBLE, 300, 372, 300, 20, s.board,
                                        reinterpret_cast<HMENU>(20), nullptr, nullptr);
    s.button = ValdrenneCreateWindowExA(0, "BUTTON", "Done", WS_CHILD | WS_VISIBLE, 620, 370, 80, 24, s.board, reinterpret_cast<HMENU>(21),
                                        nullptr, nullptr);
    s.field = ValdrenneCreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 720, 370, 160, 24, s.board,
                                       reinterpret_cast<HMENU>(22), nullptr, nullptr);
    s.help = pane(nullptr, WS_POPUP, 500, 100, 260, 120, RGB(250, 240, 200));
    return s;
}

struct WindowMode {
    const char* name;
    void (*begin)();
    void (*end)();
    PumpProc pump;
    void (*overlay)();
};

const WindowMode kWindowModes[] = {
    {"the duel", valdrenne_host_begin_duel, valdrenne_host_end_duel, pump_duel_ui, nullptr},
    {"the deck builder", valdrenne_host_begin_deckbuilder, valdrenne_host_end_deckbuilder, pump_deckbuilder_ui,
     valdrenne_deck_imgui_interaction_present},
};

class WindowModeFrame : public ShownFrame {
protected:
    void TearDown() override
    {
        valdrenne_host_end_duel();
        valdrenne_host_end_deckbuilder();
        ShownFrame::TearDown();
    }
    // Pump calls until ImGui has shown its answer (bounded), each frame counted; then the frame on view is the screen
    // as it is. The scale reads a window presented larger.
    void pump_and_look(const WindowMode& mode, const std::string& what, int scale = 1)
    {
        int calls = 0;
        do {
            mode.pump(0);
        } while (valdrenne_win32_imgui_settling() && ++calls < 20);
        ASSERT_FALSE(valdrenne_win32_imgui_settling()) << what << ": ImGui did not settle";
        EXPECT_TRUE(shows(on_window(scale), imgui_fresh(mode.overlay), scale == 1 ? 0 : VALDRENNE_SCREEN_WIDTH * VALDRENNE_SCREEN_HEIGHT / 200))
            << what;
    }
    // Dispatches the window messages waiting, as the mode's message loop does between its pumps.
    static void dispatch_messages()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
};

TEST_F(WindowModeFrame, EveryFrameOnViewShowsTheScreenAsItIs)
{
    for (const WindowMode& mode : kWindowModes) {
        SCOPED_TRACE(mode.name);
        hostkit::reset_input_state();
        mode.begin();
        ASSERT_EQ(valdrenne_win32_imgui_running(), 1);
        const WindowScreen s = make_window_screen();
        ASSERT_TRUE(s.board != nullptr && s.card != nullptr && s.prompt != nullptr && s.button != nullptr && s.field != nullptr &&
                    s.help != nullptr);
        pump_and_look(mode, "the first frame");
        pump_and_look(mode, "a screen that stands");

        // Input: the pointer over the button, then a click on it.
        hostkit::push({motion_event(650, 380)});
        pump_and_look(mode, "the button under the pointer");
        hostkit::push({button_event(650, 380, SDL_BUTTON_LEFT, true), button_event(650, 380, SDL_BUTTON_LEFT, false)});
        pump_and_look(mode, "the button clicked");
        dispatch_messages();
        hostkit::push({motion_event(900, 700)});
        pump_and_look(mode, "the pointer gone from the button");

        // The prompt's new text, and the computer's move drawn on the card, painted and drawn without a paint.
        SetWindowTextA(s.prompt, "Choose the blockers.");
        pump_and_look(mode, "the prompt's new text");
        recolour(s.card, RGB(90, 20, 160));
        pump_and_look(mode, "the card painted anew");
        HDC card_dc = valdrenne_GetDC(s.card);
        RECT corner{0, 0, 20, 20};
        ValdrenneFillRect(card_dc, &corner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ValdrenneReleaseDC(s.card, card_dc);
        pump_and_look(mode, "the card drawn on through its DC");

        // A card dragged across the board, a step a frame.
        for (int step = 1; step <= 4; ++step) {
            MoveWindow(s.card, 100 + 60 * step, 420 - 40 * step, 72, 100, TRUE);
            pump_and_look(mode, "the card dragged, step " + std::to_string(step));
        }

        // The hover help, shown by its timer when the timer's message is taken, and gone again.
        {
            vtest::ScopedVirtualClock clock(5000);
            const UINT_PTR timer = ValdrenneSetTimer(s.board, 7, 300, nullptr);
            valdrenne_clock_advance(400);
            mode.pump(0);
            MSG msg;
            ASSERT_TRUE(PeekMessageA(&msg, s.board, WM_TIMER, WM_TIMER, PM_REMOVE)) << "the help's timer fired";
            ValdrenneKillTimer(s.board, timer);
            ValdrenneShowWindow(s.help, SW_SHOWNA);
            pump_and_look(mode, "the hover help shown");
            // A timer's animation: the help's colour at every tick.
            for (int tick = 0; tick < 3; ++tick) {
                recolour(s.help, RGB(250, 240 - 40 * tick, 200));
                valdrenne_clock_advance(100);
                pump_and_look(mode, "the animation's tick " + std::to_string(tick));
            }
            ValdrenneShowWindow(s.help, SW_HIDE);
            pump_and_look(mode, "the hover help gone");

            // The caret of a text being typed blinks on the clock.
            hostkit::push({button_event(760, 382, SDL_BUTTON_LEFT, true), button_event(760, 382, SDL_BUTTON_LEFT, false)});
            pump_and_look(mode, "the field clicked");
            for (int half = 0; half < 4; ++half) {
                valdrenne_clock_advance(450);
                pump_and_look(mode, "the caret after " + std::to_string(450 * (half + 1)) + " ms");
            }
            hostkit::push({button_event(900, 700, SDL_BUTTON_LEFT, true), button_event(900, 700, SDL_BUTTON_LEFT, false)});
            pump_and_look(mode, "the field left");
            dispatch_messages();
        }

        // A popup menu opened at the pointer (ImGui shows a window a frame after it opens), and closed.
        HMENU menu = ValdrenneCreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 31, "Concede the duel");
        AppendMenuA(menu, MF_STRING, 32, "Show the graveyard");
        ASSERT_TRUE(ValdrenneTrackPopupMenu(menu, 0, 400, 300, 0, s.board, nullptr));
        pump_and_look(mode, "the popup menu opened");
        valdrenne_win32_dismiss_popup();
        pump_and_look(mode, "the popup menu closed");
        dispatch_messages();
        ValdrenneDestroyMenu(menu);

        // A dialog opened over the screen, and closed.
        HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Result", 300, 200, 300, 150);
        ValdrenneShowWindow(dialog, SW_SHOW);
        pump_and_look(mode, "the dialog opened");
        ValdrenneDestroyWindow(dialog);
        pump_and_look(mode, "the dialog closed");

        // The window covered and uncovered, hidden and shown, resized; and another screen's frames.
        for (const SDL_EventType type : {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_SHOWN}) {
            window_event(type, true);
            pump_and_look(mode, "the frame after the window system dropped the picture and said so");
        }
        ASSERT_TRUE(SDL_SetWindowSize(g_window, 2 * VALDRENNE_SCREEN_WIDTH, 2 * VALDRENNE_SCREEN_HEIGHT));
        SDL_SyncWindow(g_window);
        pump_and_look(mode, "the frame on the window resized", 2);
        ASSERT_TRUE(SDL_SetWindowSize(g_window, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT));
        SDL_SyncWindow(g_window);
        pump_and_look(mode, "the frame on the window at its size again");
        another_screens_frame();
        pump_and_look(mode, "the frame after another screen's");
        mode.end();
        valdrenne_win32_reset();
    }
}

// ---- the portrait editor ---------------------------------------------------------------------------------------------------

class PortraitFrame : public ShownFrame {
protected:
    void SetUp() override
    {
        ShownFrame::SetUp();
        ASSERT_TRUE(valdrenne_win32_sdl_compositor_init(g_renderer));
        g_visagerie_host_active = 1;
    }
    void TearDown() override
    {
        g_main_hwnd = nullptr;
        g_visagerie_host_active = 0;
        valdrenne_win32_sdl_compositor_shutdown();
        ShownFrame::TearDown();
    }
    void pump_and_look(const std::string& what)
    {
        const uint32_t frames = valdrenne_input_frames_presented();
        pump_visagerie_ui(0);
        ASSERT_EQ(valdrenne_input_frames_presented(), frames + 1);
        EXPECT_TRUE(shows(on_window(), compositor_fresh())) << what;
    }
};

// The editor draws into its main window's picture through the graphics pages, without a paint and without telling the
// window; its controls and the name field are windows of their own.
TEST_F(PortraitFrame, EveryFrameOnViewShowsTheEditorAsItIs)
{
    g_main_hwnd = pane(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT, RGB(60, 40, 30));
    HWND control = pane(g_main_hwnd, WS_CHILD | WS_VISIBLE, 340, 145, 115, 35, RGB(90, 90, 90));
    pump_and_look("the first frame");
    pump_and_look("the editor standing");
    HDC main = valdrenne_GetDC(g_main_hwnd);  // as the editor takes it for its graphics pages
    ASSERT_NE(main, nullptr);
    const struct {
        const char* what;
        std::function<void()> draw;
    } drawings[] = {
        {"a face's part drawn", [&] {
             HBRUSH b = ValdrenneCreateSolidBrush(RGB(200, 150, 120));
             RECT r{600, 100, 800, 400};
             ValdrenneFillRect(main, &r, b);
             ValdrenneDeleteObject(b);
         }},
        {"an arrow drawn", [&] {
             MoveToEx(main, 395, 217, nullptr);
             LineTo(main, 410, 230);
         }},
        {"a pixel", [&] { SetPixelV(main, 5, 5, RGB(255, 255, 255)); }},
    };
    for (const auto& d : drawings) {
        d.draw();
        pump_and_look(d.what);
    }
    recolour(control, RGB(140, 100, 60));
    pump_and_look("a control lit");
    MoveWindow(control, 340, 300, 115, 35, TRUE);
    pump_and_look("a control moved");
    ValdrenneShowWindow(control, SW_HIDE);
    pump_and_look("a control hidden");
    window_event(SDL_EVENT_WINDOW_EXPOSED, true);
    pump_and_look("the frame after the window was uncovered");
    another_screens_frame();
    pump_and_look("the frame after another screen's");
}

}  // namespace
