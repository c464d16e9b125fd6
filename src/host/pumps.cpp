#include "host/pumps.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "art/lib.h"
#include "art/opt57_valdrenne_only.h"
#include "host/host_frame.h"
#include "host/input_script.h"
#include "host/input_translate.h"
#include "deck/drag_overlay.h"
#include "portrait/visagerie.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"
#include "win32/winuser_timers.h"

uint8_t g_duel_host_active = 0;
uint8_t g_deckbuilder_host_active = 0;
uint8_t g_visagerie_host_active = 0;

namespace {

constexpr uint32_t kAdventureSleepMs = 1;
constexpr uint32_t kWaitSleepMs = 8;

// ---- the ImGui bridge -------------------------------------------------------------------------------------------
// The duel and the deck builder draw their emulated windows, controls, captions and popup menus through the
// ImGui bridge, which also takes every event first. Its frame sits between the clear and the present; the deck
// builder's overlay draws inside it, after the bridge's own widgets.
int imgui_bridge_init()
{
    return valdrenne_win32_imgui_init(g_window, g_renderer);
}

void imgui_bridge_shutdown()
{
    valdrenne_win32_imgui_shutdown();
}

void imgui_bridge_process_event(const SDL_Event* event)
{
    valdrenne_win32_imgui_process_event(g_renderer, event);
}

void imgui_bridge_frame(void (*overlay)())
{
    const int framed = valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(g_renderer);
    if (framed && overlay != nullptr) overlay();
    valdrenne_win32_imgui_render(g_renderer);
}
// -----------------------------------------------------------------------------------------------------------------

bool is_quit_event(const SDL_Event& event)
{
    return event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED;
}

// Typed text in the program's Windows-1252; characters it has no form for are gone.
std::string typed_text(const SDL_Event& event)
{
    const char* text = event.text.text != nullptr ? event.text.text : "";
    std::string converted(std::strlen(text) + 1, '\0');
    converted.resize(valdrenne_utf8_to_windows_1252(text, converted.data(), converted.size()));
    return converted;
}

void post_characters(HWND window, const std::string& text)
{
    for (unsigned char byte : text) PostMessageA(window, WM_CHAR, byte, 0);
}

int32_t adventure_button_bit(uint8_t button)
{
    if (button == SDL_BUTTON_LEFT) return 1;
    if (button == SDL_BUTTON_RIGHT) return 2;
    return 0;
}

void tick_timers_and_assets(bool assets)
{
    valdrenne_win32_runtime_tick();
    valdrenne_win32_mm_timers_tick();
    if (assets) valdrenne_assets_update();
}

void clear_to_black()
{
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
}

void present_frame()
{
    valdrenne_input_script_capture(g_renderer);
    SDL_RenderPresent(g_renderer);
}

// The pump's frame is on view (or the screen stays as it was, when it had none to present): input the next pump
// reads was given while it showed.
void frame_on_view()
{
    valdrenne_input_frame_presented();
}

void restart_text_input()
{
    if (g_window == nullptr) return;
    SDL_StopTextInput(g_window);
    SDL_StartTextInput(g_window);
}

// The shared part of the duel's and the deck builder's begin switch.
void begin_imgui_mode(const char* title, const char* failure, uint8_t* active, PumpProc pump)
{
    valdrenne_host_set_title(title);
    valdrenne_host_set_presentation(VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT);
    if (g_window != nullptr) SDL_StartTextInput(g_window);
    if (!imgui_bridge_init()) {
        std::printf("%s\n", failure);
        std::fflush(stdout);
        return;
    }
    valdrenne_win32_clear_quit_message();
    valdrenne_input_screen_changed();
    *active = 1;
    valdrenne_win32_set_pump_proc(pump);
}

void take_back_adventure_mouse();

void end_imgui_mode(uint8_t* active, void (*before_bridge_shutdown)())
{
    valdrenne_input_screen_changed();
    take_back_adventure_mouse();
    *active = 0;
    valdrenne_win32_set_pump_proc(pump_valdrenne_win32_ui);
    valdrenne_win32_clear_quit_message();
    if (before_bridge_shutdown != nullptr) before_bridge_shutdown();
    imgui_bridge_shutdown();
    restart_text_input();
    valdrenne_host_set_title("Tolva: Valdrenne");
    valdrenne_host_set_presentation(global_screen_width, global_screen_height);
}

}  // namespace

// ---- adventure -------------------------------------------------------------------------------------------------

namespace {

// Whether the last key press was a held key's repeat: the typed text that follows it is one too.
bool g_last_key_down_repeated = false;

// The adventure's picture as last put on view, when (0: it must be shown again), and the count of frames on view just
// after it: the pump presents a frame only when the picture changed. It spins every millisecond, and a copy and a
// present of the whole screen each time took most of a core on a menu that stood still.
std::vector<uint8_t> g_adventure_shown_picture;
uint64_t g_adventure_shown_at = 0;
uint32_t g_adventure_frames_seen = 0;
// The picture is compared at most this often: a look costs a pass over the whole screen, and a change is shown a few
// milliseconds later at most, well inside one refresh of a display.
constexpr uint64_t kAdventureLookMs = 4;
uint64_t g_adventure_looked_at = 0;
// A frame is shown at least this often all the same, should a window system lose the window's picture unannounced.
constexpr uint64_t kAdventureShowAgainMs = 250;

// Whether a frame is due whatever the picture: the window asked to be shown again, another screen (the duel, the
// deck builder, the portrait editor, the statistics window) presented its own frames meanwhile, or a script waits for
// a frame to record.
bool adventure_frame_forced()
{
    return g_adventure_shown_at == 0 || valdrenne_input_frames_presented() != g_adventure_frames_seen ||
           valdrenne_input_script_capture_due() != 0;
}

// Whether this pump presents the adventure's frame: one is forced, its picture changed, or it has stood for a while.
bool adventure_frame_due()
{
    const bool changed = valdrenne_dc_picture_changed(global_main_hdc, &g_adventure_shown_picture) != 0;
    return changed || adventure_frame_forced() || SDL_GetTicks() - g_adventure_shown_at >= kAdventureShowAgainMs;
}

// The adventure's position of a window position.
void frame_position(float window_x, float window_y, int32_t* x, int32_t* y)
{
    float fx = window_x;
    float fy = window_y;
    if (g_renderer != nullptr) SDL_RenderCoordinatesFromWindow(g_renderer, window_x, window_y, &fx, &fy);
    *x = static_cast<int32_t>(fx);
    *y = static_cast<int32_t>(fy);
}

// While another screen's pump runs (the duel, the deck builder, the portrait editor) the mouse's events go to it, and
// the adventure's record keeps what it held when it left: a press whose release that screen took. Left so, the
// adventure waits for a release already given, and eats the next click as that release. The record starts again
// from the buttons held now; a button still held is released to the adventure, whose wait drops that release.
void take_back_adventure_mouse()
{
    const SDL_MouseButtonFlags buttons = SDL_GetMouseState(nullptr, nullptr);
    ResetAdventureMouseRecord(((buttons & SDL_BUTTON_LMASK) != 0 ? 1 : 0) | ((buttons & SDL_BUTTON_RMASK) != 0 ? 2 : 0));
}

}  // namespace

void valdrenne_host_pump()
{
    const auto keep_key = [](int32_t code, int repeat) {
        if (code != 0) QueueArrivedKeyInput(code, repeat);
    };
    valdrenne_input_script_frame(g_renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (is_quit_event(event)) std::exit(0);
        int32_t x = 0;
        int32_t y = 0;
        switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
            g_last_key_down_repeated = event.key.repeat;
            keep_key(adventure_key_down_code(event.key.key, event.key.mod), event.key.repeat ? 1 : 0);
            break;
        case SDL_EVENT_KEY_UP:
            // The arrow still held when another is let go: no new press, but the held one's going on.
            keep_key(adventure_key_up_code(event.key.key), VALDRENNE_KEY_HELD_ON);
            break;
        case SDL_EVENT_TEXT_INPUT: {
            // Every character of the text is a key of its own: an input method commits a whole word in one event.
            const char* text = event.text.text != nullptr ? event.text.text : "";
            std::vector<int32_t> codes(std::strlen(text));
            codes.resize(adventure_typed_text_codes(text, codes.data(), codes.size()));
            for (const int32_t code : codes) keep_key(code, g_last_key_down_repeated ? 1 : 0);
            break;
        }
        case SDL_EVENT_MOUSE_MOTION:
            frame_position(event.motion.x, event.motion.y, &x, &y);
            RecordAdventureMouseMotion(x, y);
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
            frame_position(event.button.x, event.button.y, &x, &y);
            RecordAdventureMouseButton(adventure_button_bit(event.button.button),
                                       event.type == SDL_EVENT_MOUSE_BUTTON_DOWN ? 1 : 0, x, y, event.button.clicks);
            break;
        default:
            // The window shown again, uncovered or resized: what it showed may be gone.
            if (event.type >= SDL_EVENT_WINDOW_FIRST && event.type <= SDL_EVENT_WINDOW_LAST) g_adventure_shown_at = 0;
            break;
        }
    }
    tick_timers_and_assets(true);
    const int32_t width = global_screen_width;
    const int32_t height = global_screen_height;
    const uint64_t now = SDL_GetTicks();
    // A scripted run's pumps, on a clock of their own, look every time: its frames stay the same wherever it runs.
    const bool look = valdrenne_clock_is_virtual() || now - g_adventure_looked_at >= kAdventureLookMs || adventure_frame_forced();
    if (!look) {
        // The picture is not looked at every time: what is on view is what the last look found, and input given
        // meanwhile was given to it.
        valdrenne_clock_sleep(kAdventureSleepMs);
        return;
    }
    g_adventure_looked_at = now;
    if (adventure_frame_due()) {
        if (ensure_framebuffer(width, height) && valdrenne_dc_copy_rgba(global_main_hdc, g_rgba, width * 4, height)) {
            SDL_UpdateTexture(g_texture, nullptr, g_rgba, width * 4);
            clear_to_black();
            SDL_RenderTexture(g_renderer, g_texture, nullptr, nullptr);
            present_frame();
            g_adventure_shown_at = std::max<uint64_t>(1, SDL_GetTicks());
        } else {
            // Nothing was put on view: the next pump tries again, whatever the picture.
            g_adventure_shown_picture.clear();
        }
    }
    frame_on_view();
    g_adventure_frames_seen = valdrenne_input_frames_presented();
    valdrenne_clock_sleep(kAdventureSleepMs);
}

int32_t pump_valdrenne_win32_ui(int32_t)
{
    valdrenne_host_pump();
    return 1;
}

// ---- duel and deck builder ----------------------------------------------------------------------------------------

void forward_deckbuilder_keyboard_event(const SDL_Event* event)
{
    if (event == nullptr) return;
    // An open popup menu takes the keyboard (Escape closes it): the key must not also answer the prompt or a dialog.
    if (event->type == SDL_EVENT_KEY_DOWN || event->type == SDL_EVENT_KEY_UP || event->type == SDL_EVENT_TEXT_INPUT) {
        const int32_t key = event->type == SDL_EVENT_TEXT_INPUT ? -1 : forward_key_virtual_code(event->key.key);
        if (valdrenne_win32_popup_takes_key(key, event->type == SDL_EVENT_KEY_DOWN ? 1 : 0)) return;
    }
    HWND focus = ValdrenneGetFocus();
    if (focus == nullptr) return;
    char class_name[32] = "";
    GetClassNameA(focus, class_name, sizeof class_name);
    if (strcasecmp(class_name, "EDIT") == 0 || strcasecmp(class_name, "LISTBOX") == 0 ||
        strcasecmp(class_name, "COMBOBOX") == 0) {
        // The bridge edits the text of these controls itself; only Escape reaches their procedures from here.
        if (event->type == SDL_EVENT_KEY_DOWN && event->key.key == SDLK_ESCAPE) PostMessageA(focus, WM_KEYDOWN, 27, 0);
        return;
    }
    if (event->type == SDL_EVENT_TEXT_INPUT) {
        post_characters(focus, typed_text(*event));
        return;
    }
    if (event->type != SDL_EVENT_KEY_DOWN && event->type != SDL_EVENT_KEY_UP) return;
    const int32_t code = forward_key_virtual_code(event->key.key);
    if (code < 0) return;
    PostMessageA(focus, event->type == SDL_EVENT_KEY_DOWN ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(code), 0);
}

// A button or key event's messages and ImGui's queued copy of a button event carry the gesture it belongs to (the tag
// set while it is handed on): the loops that take them later judge them again, the screen having maybe changed
// meanwhile.
int32_t pump_duel_ui(int32_t wait)
{
    valdrenne_input_script_frame(g_renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        uint32_t tag = 0;
        if (valdrenne_input_gesture_drops(&event, &tag)) continue;
        valdrenne_win32_set_input_tag(tag);
        imgui_bridge_process_event(&event);
        valdrenne_win32_sdl_compositor_process_event(g_renderer, &event);
        if (is_quit_event(event)) std::exit(0);
        forward_deckbuilder_keyboard_event(&event);
        valdrenne_win32_set_input_tag(0);
    }
    tick_timers_and_assets(true);
    clear_to_black();
    imgui_bridge_frame(nullptr);
    present_frame();
    frame_on_view();
    if (wait) valdrenne_clock_sleep(kWaitSleepMs);
    return g_duel_host_active;
}

int32_t pump_deckbuilder_ui(int32_t wait)
{
    valdrenne_input_script_frame(g_renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        uint32_t tag = 0;
        if (valdrenne_input_gesture_drops(&event, &tag)) continue;
        valdrenne_win32_set_input_tag(tag);
        imgui_bridge_process_event(&event);
        if (is_quit_event(event)) std::exit(0);
        forward_deckbuilder_keyboard_event(&event);
        valdrenne_win32_set_input_tag(0);
    }
    tick_timers_and_assets(false);
    clear_to_black();
    imgui_bridge_frame(valdrenne_deck_imgui_interaction_present);
    present_frame();
    frame_on_view();
    if (wait) valdrenne_clock_sleep(kWaitSleepMs);
    return g_deckbuilder_host_active;
}

void valdrenne_host_begin_duel()
{
    begin_imgui_mode("Tolvagrand", "valdrenne: duel imgui init failed", &g_duel_host_active, pump_duel_ui);
}

void valdrenne_host_end_duel()
{
    end_imgui_mode(&g_duel_host_active, nullptr);
}

void valdrenne_host_begin_deckbuilder()
{
    begin_imgui_mode("Tolva: Deck Builder", "valdrenne: deckbuilder imgui init failed", &g_deckbuilder_host_active,
                     pump_deckbuilder_ui);
}

void valdrenne_host_end_deckbuilder()
{
    end_imgui_mode(&g_deckbuilder_host_active, valdrenne_deck_imgui_interaction_shutdown);
}

// ---- portrait editor ------------------------------------------------------------------------------------------------

namespace {

// The portrait editor's keys and typed text, as messages to the window with the keyboard.
void forward_visagerie_keyboard_event(const SDL_Event& event)
{
    HWND focus = ValdrenneGetFocus();
    if (focus == nullptr) return;
    if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP) {
        const int32_t code = visagerie_key_code(event.key.key);
        if (code >= 0)
            PostMessageA(focus, event.type == SDL_EVENT_KEY_DOWN ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(code), 0);
    } else if (event.type == SDL_EVENT_TEXT_INPUT) {
        post_characters(focus, typed_text(event));
    }
}

}  // namespace

int32_t pump_visagerie_ui(int32_t wait)
{
    valdrenne_input_script_frame(g_renderer);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        uint32_t tag = 0;
        if (valdrenne_input_gesture_drops(&event, &tag)) continue;
        valdrenne_win32_set_input_tag(tag);
        valdrenne_win32_sdl_compositor_process_event(g_renderer, &event);
        if (is_quit_event(event)) std::exit(0);
        forward_visagerie_keyboard_event(event);
        valdrenne_win32_set_input_tag(0);
    }
    // The editor's timers fire from its own PeekMessageA loop.
    valdrenne_window_content_changed(g_main_hwnd);
    clear_to_black();
    valdrenne_win32_sdl_compositor_present(g_renderer);
    present_frame();
    frame_on_view();
    if (wait) valdrenne_clock_sleep(kWaitSleepMs);
    return g_visagerie_host_active;
}

int32_t valdrenne_host_run_visagerie(const char* root)
{
    HDC saved_main_dc = global_main_hdc;
    const int32_t saved_width = global_screen_width;
    const int32_t saved_height = global_screen_height;
    valdrenne_host_set_title("Tolva: Visagerie");
    valdrenne_host_set_presentation(VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT);
    if (g_window != nullptr) SDL_StartTextInput(g_window);
    if (!valdrenne_win32_sdl_compositor_init(g_renderer)) return 0;

    const char* folder = root != nullptr ? root : "";
    valdrenne_assets_set_root(folder);
    const std::string module_path = std::string(folder) + "/Visagerie.exe";
    valdrenne_win32_set_module_path(module_path.c_str());
    valdrenne_set_default_font_root(folder);

    valdrenne_win32_set_pump_proc(pump_visagerie_ui);
    valdrenne_win32_clear_quit_message();
    valdrenne_input_screen_changed();
    g_worker_should_exit = 0;
    g_worker_exit_code = 0;
    g_ui_ready = 0;
    g_mouse_button_down = 0;
    g_visagerie_host_active = 1;
    // The editor sets the graphics system up for itself.
    if (g_graphics_pages[0] != nullptr || g_graphics_pages[1] != nullptr) ShutdownGraphicsSystem();

    char command_line[] = "/S";
    const int result = VisagerieWinMain(reinterpret_cast<HINSTANCE>(1), nullptr, command_line, 5);

    g_visagerie_host_active = 0;
    valdrenne_input_screen_changed();
    take_back_adventure_mouse();
    valdrenne_win32_set_pump_proc(nullptr);
    valdrenne_win32_sdl_compositor_shutdown();
    ShutdownGraphicsSystem();
    global_main_hdc = saved_main_dc;
    global_screen_width = saved_width;
    global_screen_height = saved_height;
    restart_text_input();
    valdrenne_host_set_title("Tolva: Valdrenne");
    valdrenne_host_set_presentation(saved_width, saved_height);
    return result == 0 ? 1 : 0;
}
