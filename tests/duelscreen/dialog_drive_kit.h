// The duel's small dialogs driven as a player meets them: a generated data folder (texts, card files and art,
// the dialogs' pictures), the program's window layer with the duel's classes, and the ImGui bridge drawing on
// an SDL window. A modal dialog runs its own loop; each pass of the loop is one frame of the bridge in which
// the test's script takes its next step: a click fed as SDL mouse events at a control, typed text, a key.
// When the script has run out and the frame budget is spent, the pump ends the mode, as the program closing
// under an open dialog does.
#pragma once

#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "data/global_duel_ui_ids.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_sdl_compositor.h"

namespace dialogkit {

class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer("duel dialog test", 1024, 768, 0, &window_, &renderer_)) << SDL_GetError();
        SDL_SetRenderLogicalPresentation(renderer_, 1024, 768, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    void TearDown() override
    {
        valdrenne_win32_imgui_shutdown();
        valdrenne_win32_sdl_compositor_shutdown();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    static SDL_Window* window() { return window_; }
    static SDL_Renderer* renderer() { return renderer_; }

private:
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_Renderer* renderer_ = nullptr;
};
inline vtest::FileEnvironment* const g_video = vtest::add_file_environment(new VideoEnvironment);
// Each test file that includes this kit says so: DIALOG_DRIVE_TEST_FILE(); after its includes (it names the board
// kit's environment too).
#define DIALOG_DRIVE_TEST_FILE() DUELSCREEN_TEST_FILE(); VTEST_FILE_USES(dialogkit::g_video)

inline const std::string& data_folder()
{
    static const std::unique_ptr<vtest::TempDir> dir = [] {
        auto made = std::make_unique<vtest::TempDir>();
        EXPECT_TRUE(vtest::generate_data(made->file("data"),
                                         "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_dialogs"))
            << "valdrenne_datagen failed";
        return made;
    }();
    static const std::string path = dir->file("data");
    return path;
}

// ---- SDL events ----
inline SDL_Event mouse_event(Uint32 type, float x, float y, bool down = false)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_EVENT_MOUSE_MOTION) {
        e.motion.windowID = SDL_GetWindowID(VideoEnvironment::window());
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = SDL_GetWindowID(VideoEnvironment::window());
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = down;
        e.button.clicks = 1;
    }
    return e;
}

// An event goes where the duel's pump sends it: the bridge first, then the compositor (windows of their own).
inline void feed(const SDL_Event& e)
{
    valdrenne_win32_imgui_process_event(VideoEnvironment::renderer(), &e);
    valdrenne_win32_sdl_compositor_process_event(VideoEnvironment::renderer(), &e);
}

inline void frame()
{
    SDL_Renderer* r = VideoEnvironment::renderer();
    valdrenne_win32_runtime_tick();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(r);
    valdrenne_win32_imgui_render(r);
    SDL_RenderPresent(r);
}

// The last frame as RGBA bytes, saved under the artifacts folder when named.
struct Shot {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::array<int, 3> at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels of the rectangle that pass the test.
    template <class Test>
    int count(RECT r, Test test) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};
inline Shot take_shot(const char* png_name)
{
    Shot shot;
    SDL_Renderer* r = VideoEnvironment::renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(r);
    valdrenne_win32_imgui_render(r);
    SDL_Surface* read = SDL_RenderReadPixels(r, nullptr);
    SDL_RenderPresent(r);
    if (read == nullptr) return shot;
    // Converted straight into the shot's own pixels: a converted copy of the whole screen in between cost as much
    // again, the dialogs' tests taking hundreds of shots.
    std::vector<uint8_t> pixels(static_cast<size_t>(read->w) * static_cast<size_t>(read->h) * 4);
    const bool converted = SDL_ConvertPixels(read->w, read->h, read->format, read->pixels, read->pitch, SDL_PIXELFORMAT_RGBA32,
                                             pixels.data(), read->w * 4);
    const int width = read->w, height = read->h;
    SDL_DestroySurface(read);
    if (!converted) return shot;
    shot.width = width;
    shot.height = height;
    shot.rgba = std::move(pixels);
    if (png_name != nullptr)
        vtest::save_rgba_png(vtest::artifact_dir() + "/" + png_name, reinterpret_cast<const uint32_t*>(shot.rgba.data()),
                             shot.width, shot.height, shot.width * 4);
    return shot;
}

// A control of the open dialog, on screen.
inline RECT control_on_screen(int id)
{
    RECT r{};
    HWND dialog = valdrenne_win32_active_dialog();
    HWND control = dialog != nullptr ? ValdrenneGetDlgItem(dialog, id) : nullptr;
    if (control != nullptr) ValdrenneGetWindowRect(control, &r);
    return r;
}

// The script: one step a frame, each frame 20 ms of the program's virtual clock.
struct Script {
    static constexpr int kFrameMs = 20;
    static inline std::vector<std::function<void()>> steps;
    static inline size_t next = 0;
    static inline int frames = 0;
    static inline int budget = 0;

    static int32_t pump(int32_t)
    {
        if (++frames > budget) return 0;
        valdrenne_clock_advance(kFrameMs);
        if (next < steps.size()) steps[next++]();
        frame();
        return 1;
    }
    // Starts a script; after it, idle frames up to the budget.
    static void start(std::vector<std::function<void()>> script, int idle_budget = 60)
    {
        steps = std::move(script);
        next = 0;
        frames = 0;
        budget = static_cast<int>(steps.size()) + idle_budget;
        valdrenne_win32_set_pump_proc(pump);
    }
    static void stop()
    {
        valdrenne_win32_set_pump_proc(nullptr);
        steps.clear();
    }
    static bool finished() { return next >= steps.size(); }
};

inline void idle() {}
inline void append(std::vector<std::function<void()>>& script, std::initializer_list<std::function<void()>> more)
{
    script.insert(script.end(), more.begin(), more.end());
}
// A press and a release at a point (a frame each, then a frame to settle): ImGui takes one change a frame.
inline void click_at(std::vector<std::function<void()>>& script, float x, float y)
{
    append(script, {[=] {
                        feed(mouse_event(SDL_EVENT_MOUSE_MOTION, x, y));
                        feed(mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y, true));
                    },
                    [=] { feed(mouse_event(SDL_EVENT_MOUSE_BUTTON_UP, x, y, false)); }, idle});
}
// A click on a control of the open dialog: at its middle, or `from_left` pixels in from its left edge (the box
// of a check box or radio button).
inline void click_control(std::vector<std::function<void()>>& script, int id, int from_left = -1)
{
    auto point = std::make_shared<POINT>();
    append(script, {[=] {
                        const RECT r = control_on_screen(id);
                        EXPECT_GT(r.right, r.left) << "control " << id << " is on screen";
                        point->x = from_left >= 0 ? r.left + from_left : (r.left + r.right) / 2;
                        point->y = (r.top + r.bottom) / 2;
                        feed(mouse_event(SDL_EVENT_MOUSE_MOTION, static_cast<float>(point->x), static_cast<float>(point->y)));
                        feed(mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, static_cast<float>(point->x),
                                         static_cast<float>(point->y), true));
                    },
                    [=] {
                        feed(mouse_event(SDL_EVENT_MOUSE_BUTTON_UP, static_cast<float>(point->x),
                                         static_cast<float>(point->y), false));
                    },
                    idle});
}
// Text typed into the focused field, as the duel's pump hands it on: to the bridge and, a character at a time,
// to the window with the focus.
inline void type_text(std::vector<std::function<void()>>& script, const char* utf8)
{
    append(script, {[=] {
                        SDL_Event e;
                        SDL_zero(e);
                        e.type = SDL_EVENT_TEXT_INPUT;
                        e.text.windowID = SDL_GetWindowID(VideoEnvironment::window());
                        e.text.text = utf8;
                        valdrenne_win32_imgui_process_event(VideoEnvironment::renderer(), &e);
                        if (HWND focus = ValdrenneGetFocus())
                            for (const char* c = utf8; *c != '\0'; ++c) PostMessageA(focus, WM_CHAR, static_cast<unsigned char>(*c), 0);
                    },
                    idle});
}
inline void press_key(std::vector<std::function<void()>>& script, SDL_Keycode key)
{
    for (bool down : {true, false})
        script.push_back([=] {
            SDL_Event e;
            SDL_zero(e);
            e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
            e.key.windowID = SDL_GetWindowID(VideoEnvironment::window());
            e.key.key = key;
            e.key.scancode = SDL_GetScancodeFromKey(key, nullptr);
            e.key.down = down;
            valdrenne_win32_imgui_process_event(VideoEnvironment::renderer(), &e);
        });
    script.push_back(idle);
}

// The duel's windows and dialogs over the generated folder, with the bridge drawing them; no main window (the
// dialogs are owned by none), unless a test makes one.
class DialogTest : public ::testing::Test {
protected:
    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    vtest::ScopedVirtualClock clock_{1000, 1};

    void SetUp() override
    {
        const std::string missing = g_video->missing_kit_line("DIALOG_DRIVE_TEST_FILE();");
        ASSERT_TRUE(missing.empty()) << missing;
        const std::string& root = data_folder();
        ASSERT_FALSE(root.empty());
        valdrenne_win32_reset();
        ASSERT_TRUE(duelshot::use_data_folder(root.c_str()));
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(VideoEnvironment::renderer()), 1);
        ASSERT_EQ(valdrenne_win32_imgui_init(VideoEnvironment::window(), VideoEnvironment::renderer()), 1);
        InitializeDuelUiGlobalIds();
        duel_register_dialog_resources();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        duelkit::clear_card_tables();
    }
    void TearDown() override
    {
        Script::stop();
        if (g_duel_windows.main != nullptr) ValdrenneDestroyWindow(g_duel_windows.main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        valdrenne_win32_imgui_shutdown();
        valdrenne_win32_sdl_compositor_shutdown();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
};

}  // namespace dialogkit
