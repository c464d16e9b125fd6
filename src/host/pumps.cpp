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
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"
#include "win32/winuser_timers.h"

uint8_t g_duel_host_active = 0;
uint8_t g_deckbuilder_host_active = 0;
uint8_t g_visagerie_host_active = 0;

namespace {

constexpr uint32_t kAdventureSleepMs = 1;
constexpr uint32_t kWaitSleepMs = 8;

// What the window modes (the duel, the deck builder, the portrait editor: one at a time) keep of their frame on the
// window.
FrameShownRecord g_window_mode_frame;

// Whether a frame goes up whatever the screen shows: the window needs it, or a script waits to record it.
bool window_frame_forced(const FrameShownRecord* shown)
{
    return valdrenne_win32_frame_forced(shown) != 0 || valdrenne_input_script_capture_due() != 0;
}

// ---- the ImGui bridge -------------------------------------------------------------------------------------------
// The duel and the deck builder draw their emulated windows, controls, captions and popup menus through the
// ImGui bridge, which also takes every event first. Its frame is built at every call; the deck builder's overlay
// draws inside it, after the bridge's own widgets. It goes on the window only when it shows something new.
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

void clear_to_black();
void present_frame();

// Builds the frame, and puts it on the window when it differs from the one there or the window needs one: true then.
bool imgui_bridge_frame(void (*overlay)())
{
    const int framed = valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(g_renderer);
    if (framed && overlay != nullptr) overlay();
    const int changed = valdrenne_win32_imgui_end_frame();
    if (!changed && !window_frame_forced(&g_window_mode_frame)) return false;
    clear_to_black();
    valdrenne_win32_imgui_draw(g_renderer);
    present_frame();
    valdrenne_win32_frame_put_up(&g_window_mode_frame);
    return true;
}

// When the window mode's screen next shows something new by itself: its frame shown again, the edited text's caret.
uint64_t window_mode_frame_due()
{
    const uint64_t again = valdrenne_win32_frame_due_ms(&g_window_mode_frame);
    const uint64_t caret = valdrenne_win32_imgui_next_change_ms();
    if (again == 0) return caret;
    return caret == 0 ? again : std::min(again, caret);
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
void frame_on_view(FrameShownRecord* shown)
{
    valdrenne_input_frame_presented();
    valdrenne_win32_frame_counted(shown);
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
    g_window_mode_frame = FrameShownRecord{};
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

// What the adventure keeps of its frame on the window. The pump puts a frame up only when the picture changed or the window needs one (win32/winuser_pump.h): its callers pump
// every millisecond or so, and a copy and present of the whole screen each time kept a core busy on a menu that stood
// still. The picture is looked at where its writers marked it written (valdrenne_dc_refresh_rgba): a screen's loop
// that draws its buttons again on every round, as they were, costs a look at the buttons.
FrameShownRecord g_adventure_frame;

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
    valdrenne_win32_pump_began();
    valdrenne_input_script_frame(g_renderer);
    bool input = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        input = true;
        valdrenne_win32_note_window_event(&event);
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
            break;
        }
    }
    tick_timers_and_assets(true);
    const int32_t width = global_screen_width;
    const int32_t height = global_screen_height;
    int refreshed = -1;
    RECT part{0, 0, 0, 0};
    if (ensure_framebuffer(width, height))
        refreshed = valdrenne_dc_refresh_rgba(global_main_hdc, g_rgba, width * 4, height, &g_rgba_picture, &part);
    const bool changed = refreshed > 0;
    bool shown = false;
    if (changed) {
        const SDL_Rect rect{part.left, part.top, part.right - part.left, part.bottom - part.top};
        SDL_UpdateTexture(g_texture, &rect, g_rgba + static_cast<size_t>(part.top) * static_cast<size_t>(width) + part.left, width * 4);
    }
    // Nothing is put on view without a picture: the next pump tries again.
    if (refreshed >= 0 && (changed || window_frame_forced(&g_adventure_frame))) {
        clear_to_black();
        SDL_RenderTexture(g_renderer, g_texture, nullptr, nullptr);
        present_frame();
        valdrenne_win32_frame_put_up(&g_adventure_frame);
        shown = true;
    }
    frame_on_view(&g_adventure_frame);
    valdrenne_win32_pump_rest(kAdventureSleepMs, input || shown || refreshed < 0, valdrenne_win32_frame_due_ms(&g_adventure_frame));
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

namespace {

// The duel's and the deck builder's pump: the duel hands the mouse to the compositor too and services asset requests;
// the deck builder draws its overlay in the frame.
struct ImguiMode {
    bool compositor_mouse;
    bool assets;
    void (*overlay)();
};

// A button or key event's messages and ImGui's queued copy of a button event carry the gesture it belongs to (the tag
// set while it is handed on): the loops that take them later judge them again, the screen having maybe changed
// meanwhile.
void imgui_mode_pump(int32_t wait, const ImguiMode& mode)
{
    valdrenne_win32_pump_began();
    const bool again = valdrenne_win32_pump_repeats_wait() != 0;
    const uint64_t posted = valdrenne_win32_messages_posted();
    const uint64_t sent = valdrenne_win32_messages_sent();
    valdrenne_input_script_frame(g_renderer);
    bool input = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        input = true;
        valdrenne_win32_note_window_event(&event);
        uint32_t tag = 0;
        if (valdrenne_input_gesture_drops(&event, &tag)) continue;
        valdrenne_win32_set_input_tag(tag);
        imgui_bridge_process_event(&event);
        if (mode.compositor_mouse) valdrenne_win32_sdl_compositor_process_event(g_renderer, &event);
        if (is_quit_event(event)) std::exit(0);
        forward_deckbuilder_keyboard_event(&event);
        valdrenne_win32_set_input_tag(0);
    }
    tick_timers_and_assets(mode.assets);
    // A call that repeats a message wait and brought nothing (no input, no message posted or sent: the multimedia timer,
    // which serves the sound, woke it) would build the frame the call before built: none is built. A frame ImGui still
    // owes (its settling, the caret's blink) or the window's need of one is something; a scripted run builds every
    // frame, as ImGui's time and input go by frames.
    const uint64_t caret = valdrenne_win32_imgui_next_change_ms();
    const bool quiet = again && !input && valdrenne_win32_messages_posted() == posted && valdrenne_win32_messages_sent() == sent &&
                       !valdrenne_win32_imgui_settling() && (caret == 0 || caret > valdrenne_clock_scan_ms()) &&
                       !window_frame_forced(&g_window_mode_frame) && !valdrenne_win32_paced();
    const bool shown = !quiet && imgui_bridge_frame(mode.overlay);
    frame_on_view(&g_window_mode_frame);
    valdrenne_win32_pump_rest(wait ? kWaitSleepMs : 0, input || shown || valdrenne_win32_imgui_settling(), window_mode_frame_due());
}

}  // namespace

int32_t pump_duel_ui(int32_t wait)
{
    imgui_mode_pump(wait, ImguiMode{true, true, nullptr});
    return g_duel_host_active;
}

int32_t pump_deckbuilder_ui(int32_t wait)
{
    imgui_mode_pump(wait, ImguiMode{false, false, valdrenne_deck_imgui_interaction_present});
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

// The editor's frame as the compositor draws it: each window reached, its texture and its place. A frame of the same
// windows in the same places, no picture uploaded since, is the frame on the window. (The editor draws into its main
// window's picture without telling the window: the compositor sees what was written all the same.)
struct DrawnWindow {
    HWND window;
    SDL_Texture* texture;
    RECT place;
};
std::vector<DrawnWindow> g_portrait_drawn;
std::vector<DrawnWindow> g_portrait_walked;
uint64_t g_portrait_uploads = 0;

bool same_windows(const std::vector<DrawnWindow>& a, const std::vector<DrawnWindow>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const DrawnWindow& x, const DrawnWindow& y) {
               return x.window == y.window && x.texture == y.texture && x.place.left == y.place.left && x.place.top == y.place.top &&
                      x.place.right == y.place.right && x.place.bottom == y.place.bottom;
           });
}

// Refreshes the windows' pictures and puts the frame on the window when it differs from the one there or the window
// needs one: true then.
bool portrait_frame()
{
    g_portrait_walked.clear();
    valdrenne_win32_sdl_compositor_visit_all(
        [](HWND window, SDL_Texture* texture, const RECT* place, int, int, void* user) {
            static_cast<std::vector<DrawnWindow>*>(user)->push_back(DrawnWindow{window, texture, *place});
        },
        &g_portrait_walked);
    const uint64_t uploads = valdrenne_win32_sdl_compositor_upload_count();
    if (uploads == g_portrait_uploads && same_windows(g_portrait_walked, g_portrait_drawn) && !window_frame_forced(&g_window_mode_frame))
        return false;
    clear_to_black();
    valdrenne_win32_sdl_compositor_present(g_renderer);
    present_frame();
    valdrenne_win32_frame_put_up(&g_window_mode_frame);
    g_portrait_drawn.swap(g_portrait_walked);
    g_portrait_uploads = uploads;
    return true;
}

}  // namespace

int32_t pump_visagerie_ui(int32_t wait)
{
    valdrenne_win32_pump_began();
    valdrenne_input_script_frame(g_renderer);
    bool input = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        input = true;
        valdrenne_win32_note_window_event(&event);
        uint32_t tag = 0;
        if (valdrenne_input_gesture_drops(&event, &tag)) continue;
        valdrenne_win32_set_input_tag(tag);
        valdrenne_win32_sdl_compositor_process_event(g_renderer, &event);
        if (is_quit_event(event)) std::exit(0);
        forward_visagerie_keyboard_event(event);
        valdrenne_win32_set_input_tag(0);
    }
    // The editor's timers fire from its own PeekMessageA loop.
    const bool shown = portrait_frame();
    frame_on_view(&g_window_mode_frame);
    valdrenne_win32_pump_rest(wait ? kWaitSleepMs : 0, input || shown, valdrenne_win32_frame_due_ms(&g_window_mode_frame));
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
    g_window_mode_frame = FrameShownRecord{};
    g_portrait_drawn.clear();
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
