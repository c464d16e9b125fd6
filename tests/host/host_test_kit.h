// Fixtures of the host's in-process tests: SDL video on the test kit's headless drivers with the program's one
// window and renderer, synthetic SDL events as a player's input produces them, and the messages a pump or the
// compositor posted, read back from the queue.
#pragma once

#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "host/host_frame.h"
#include "host/pumps.h"
#include "host/input_script.h"
#include "host/input_translate.h"
#include "support/test_support.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"

namespace hostkit {

// The window and renderer live for the whole test program, as they do in the program, with a font folder of
// DejaVu copies under the program's font file names; every test starts from a reset layer, an empty SDL queue,
// no held keys, an empty key queue and that font folder.
class HostWindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        fonts_ = std::make_unique<vtest::TempDir>();
        for (const FontFileStandIn& f : g_font_file_stand_ins)
            fonts_->write(f.file, vtest::read_file(vtest::font_dir() + "/" + f.dejavu));
        valdrenne_set_default_font_root(fonts_->path().c_str());
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer("host test", VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT, 0,
                                                &g_window, &g_renderer))
            << SDL_GetError();
        SDL_SetRenderLogicalPresentation(g_renderer, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT,
                                         SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    void TearDown() override
    {
        valdrenne_win32_sdl_compositor_shutdown();
        valdrenne_win32_reset();
        release_framebuffer();
        SDL_DestroyRenderer(g_renderer);
        SDL_DestroyWindow(g_window);
        g_renderer = nullptr;
        g_window = nullptr;
        SDL_Quit();
        fonts_.reset();
    }
    static std::string font_folder()
    {
        if (!fonts_) ADD_FAILURE() << vtest::kit_line_message("HOST_WINDOW_TEST_FILE();");
        return fonts_ ? fonts_->path() : "";
    }

private:
    static inline std::unique_ptr<vtest::TempDir> fonts_;
};

inline vtest::FileEnvironment* const g_host_window_environment = vtest::add_file_environment(new HostWindowEnvironment);
// Each test file that includes this kit says so: HOST_WINDOW_TEST_FILE(); after its includes.
#define HOST_WINDOW_TEST_FILE() VTEST_FILE_USES(hostkit::g_host_window_environment)

inline void reset_input_state()
{
    SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    SDL_SetModState(SDL_KMOD_NONE);
    valdrenne_win32_reset();
    valdrenne_input_gestures_reset();
    valdrenne_input_script_reset();
    g_held_arrows = HeldArrows{};
    while (PopQueuedKeyInput() != 0) {
    }
    g_key_input_queue_count = 0;
    ResetAdventureMouseRecord(0);
    RecordAdventureMouseMotion(0, 0);
    // The adventure's input comes through the program's own pumps, whatever pump another kit's environment gave it.
    SetAdventureHostPump(nullptr);
    global_main_hdc = nullptr;
    valdrenne_set_default_font_root(HostWindowEnvironment::font_folder().c_str());
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = g_host_window_environment->missing_kit_line("HOST_WINDOW_TEST_FILE();");
        ASSERT_TRUE(missing.empty()) << missing;
        reset_input_state();
    }
    void TearDown() override
    {
        valdrenne_win32_sdl_compositor_shutdown();
        reset_input_state();
    }
};

// ---- events ----
inline SDL_Event key_event(SDL_Keycode key, bool down, SDL_Keymod modifiers = SDL_KMOD_NONE)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.key = key;
    e.key.scancode = SDL_GetScancodeFromKey(key, nullptr);
    e.key.mod = modifiers;
    e.key.down = down;
    return e;
}

inline SDL_Event text_event(const char* utf8)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.text = utf8;  // the caller's string outlives the event
    return e;
}

inline SDL_Event motion_event(float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event button_event(float x, float y, uint8_t button, bool down, uint8_t clicks = 1)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.down = down;
    e.button.clicks = clicks;
    return e;
}

inline SDL_Event wheel_event(float x, float y, float amount)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_MOUSE_WHEEL;
    e.wheel.y = amount;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouse_x = x;
    e.wheel.mouse_y = y;
    return e;
}

inline void push(const std::vector<SDL_Event>& events)
{
    for (SDL_Event e : events) ASSERT_TRUE(SDL_PushEvent(&e)) << SDL_GetError();
}

// ---- the modes that draw through the ImGui bridge ----
struct ImGuiMode {
    const char* name;
    void (*begin)();
    void (*end)();
    PumpProc pump;
};

inline const ImGuiMode kImGuiModes[] = {
    {"the duel", valdrenne_host_begin_duel, valdrenne_host_end_duel, pump_duel_ui},
    {"the deck builder", valdrenne_host_begin_deckbuilder, valdrenne_host_end_deckbuilder, pump_deckbuilder_ui},
};

// ---- posted messages ----
struct Posted {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool operator==(const Posted& o) const
    {
        return window == o.window && message == o.message && wparam == o.wparam && lparam == o.lparam;
    }
};

inline void PrintTo(const Posted& p, std::ostream* os)
{
    *os << "{msg 0x" << std::hex << p.message << " w 0x" << p.wparam << " l 0x" << p.lparam << std::dec << "}";
}

// Takes every queued message of the range out of the queue, in order; by default the non-client mouse, keyboard
// and mouse messages. A range must leave WM_PAINT out: a paint that nobody dispatches is reported forever.
inline std::vector<Posted> take_messages(UINT first = WM_NCMOUSEMOVE, UINT last = WM_MOUSELAST)
{
    std::vector<Posted> out;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE))
        out.push_back(Posted{msg.hwnd, msg.message, msg.wParam, msg.lParam});
    return out;
}

// Every key code the adventure pump queued, in the order the adventure reads them.
inline std::vector<int32_t> take_key_codes()
{
    std::vector<int32_t> codes;
    for (int32_t code; (code = PopQueuedKeyInput()) != 0;) codes.push_back(code);
    return codes;
}

// A top-level window of a plain class whose procedure answers everything with DefWindowProcA.
inline HWND plain_window(const char* class_name, DWORD style, int x, int y, int width, int height,
                         HWND parent = nullptr, UINT class_style = 0, WNDPROC procedure = DefWindowProcA)
{
    WNDCLASSA wc{};
    wc.style = class_style;
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = class_name;
    RegisterClassA(&wc);
    return ValdrenneCreateWindowExA(0, class_name, class_name, style, x, y, width, height, parent, nullptr, nullptr,
                                    nullptr);
}

}  // namespace hostkit
