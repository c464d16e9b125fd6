#include "win32/input_gestures.h"

#include <cstdio>

namespace {

constexpr int kButtons = 3;  // left, middle, right: SDL's buttons 1 to 3

uint32_t g_screen_count = 0;
// Per button: the screen count its last press kept was given under, whether one was kept at all, and whether the
// release to come ends a press that was dropped.
uint32_t g_press_screen[kButtons] = {};
bool g_pressed_once[kButtons] = {};
bool g_dropping[kButtons] = {};

int button_index(int button)
{
    return button >= 1 && button <= kButtons ? button - 1 : -1;
}

}  // namespace

void valdrenne_input_apply_double_click_settings()
{
    char value[16];
    std::snprintf(value, sizeof value, "%d", VALDRENNE_DOUBLE_CLICK_MS);
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, value);
    std::snprintf(value, sizeof value, "%d", VALDRENNE_DOUBLE_CLICK_DISTANCE);
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, value);
}

void valdrenne_input_screen_changed()
{
    ++g_screen_count;
}

uint32_t valdrenne_input_screen_count()
{
    return g_screen_count;
}

int valdrenne_input_gesture_drops(const SDL_Event* event)
{
    if (event == nullptr) return 0;
    if (event->type != SDL_EVENT_MOUSE_BUTTON_DOWN && event->type != SDL_EVENT_MOUSE_BUTTON_UP) return 0;
    return valdrenne_input_gesture_drops_button(event->button.button, event->type == SDL_EVENT_MOUSE_BUTTON_DOWN ? 1 : 0,
                                                event->button.clicks);
}

int valdrenne_input_gesture_drops_button(int button, int down, int clicks)
{
    const int b = button_index(button);
    if (b < 0) return 0;
    if (!down) {
        const bool drop = g_dropping[b];
        g_dropping[b] = false;
        return drop ? 1 : 0;
    }
    // Only the press that continues a double click is in question; a third quick press starts a gesture of its own,
    // and so does every press after a dropped one (its first press went to nobody).
    const bool continues = clicks >= 2 && clicks % 2 == 0;
    if (continues && g_pressed_once[b] && g_press_screen[b] != g_screen_count) {
        g_dropping[b] = true;
        g_pressed_once[b] = false;
        return 1;
    }
    g_dropping[b] = false;
    g_pressed_once[b] = true;
    g_press_screen[b] = g_screen_count;
    return 0;
}

void valdrenne_input_gestures_reset()
{
    g_screen_count = 0;
    for (int b = 0; b < kButtons; ++b) {
        g_press_screen[b] = 0;
        g_pressed_once[b] = false;
        g_dropping[b] = false;
    }
}
