#include "win32/input_gestures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "win32/winreg_compat.h"


namespace {

constexpr int kButtons = 3;  // left, middle, right: SDL's buttons 1 to 3

int button_index(int button)
{
    return button >= 1 && button <= kButtons ? button - 1 : -1;
}

// ---- when: the count of quick presses by the device's times ----------------------------------------------------------

// The device time noted for the next button event SDL makes.
struct DeviceNote {
    bool set = false;
    int button = 0;
    int down = 0;
    float x = 0, y = 0;
    uint32_t time = 0;
};
DeviceNote g_note;

// Per button, the last press counted: its device time (when it had one), place and count; the count a release
// repeats.
struct LastPress {
    bool seen = false;
    bool timed = false;
    uint32_t time = 0;
    float x = 0, y = 0;
    int count = 0;
};
LastPress g_last_press[kButtons];

// The device time of the X event SDL reads now, which every input event SDL makes of it carries.
bool g_input_time_set = false;
uint32_t g_input_time = 0;

bool input_event(const SDL_Event* event)
{
    switch (event->type) {
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL:
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
    case SDL_EVENT_TEXT_INPUT:
    case SDL_EVENT_TEXT_EDITING: return true;
    default: return false;
    }
}

// SDL leaves the common header's spare word of an event it queues to the application: the filter writes the input's
// device time there, for the rules that judge input by when it was given, not when it was read.
void stamp_device_time(SDL_Event* event)
{
    if (event != nullptr && input_event(event)) event->common.reserved = g_input_time_set ? g_input_time : 0;
}

SDL_EventFilter g_chained_filter = nullptr;
void* g_chained_userdata = nullptr;

bool SDLCALL count_clicks_filter(void*, SDL_Event* event)
{
    stamp_device_time(event);
    valdrenne_input_count_clicks(event);
    return g_chained_filter != nullptr ? g_chained_filter(g_chained_userdata, event) : true;
}

bool note_matches(int button, int down, float x, float y)
{
    return g_note.set && g_note.button == button && g_note.down == down && std::fabs(g_note.x - x) < 0.5f &&
           std::fabs(g_note.y - y) < 0.5f;
}

// ---- which screen: the ledger of presses -------------------------------------------------------------------------------

uint32_t g_screen_count = 0;
uint32_t g_presses_taken = 0;
// A screen count no screen is ever taken under: a press given to a screen that has gone.
constexpr uint32_t kScreenBefore = 0xFFFFFFFFu;

struct Press {
    uint32_t tag = 0;
    int button = -1;        // 0 left, 1 middle, 2 right
    uint32_t first = 0;     // the tag of the press this one is the double click's second of; 0 when it starts one
    bool before_box = false;  // the second press of the click that answered a message box
    bool taken = false;
    uint32_t taken_under = 0;
    bool dropped = false;
    int device_clicks = 0;  // the count of quick presses by the device's times; 0 when it had none
};

// The presses of the last while: far more than any screen leaves unanswered.
constexpr uint32_t kLedger = 256;
Press g_ledger[kLedger];
uint32_t g_next_tag = 1;
// Per button, the tag of its last press (the first press of a double click whose second is read next).
uint32_t g_last_tag[kButtons] = {};
// SDL's time a message box was answered by a click, and where, while the first press after it is still to come.
Uint64 g_box_answered_ns = 0;
bool g_box_pending = false;
float g_box_x = 0, g_box_y = 0;

Press* find(uint32_t tag)
{
    if (tag == 0) return nullptr;
    Press& p = g_ledger[tag % kLedger];
    return p.tag == tag ? &p : nullptr;
}

// ---- the view ------------------------------------------------------------------------------------------------------------

uint32_t g_frames = 0;     // frames presented
uint32_t g_view_from = 0;  // the frame the screen showing now came on view with
// Animations playing (they nest), and the frames the outermost has presented.
int g_animations = 0;
uint32_t g_animation_frames = 0;
// An animation brought a screen that has not begun to wait for input: its controls may not be drawn yet.
bool g_view_awaits_wait = false;
void (*g_animation_hook)(int) = nullptr;

// Frame counts only grow; the difference reads them right across a wrap.
bool before_view(uint32_t stamp)
{
    return g_animations > 0 || g_view_awaits_wait || static_cast<int32_t>(stamp - g_view_from) < 0;
}

// The window modes' key press, its repeats, its text and its release, judged as the pump reads them, and the tag of
// the press each belongs to (defined with the keys).
bool window_key_dropped(const SDL_Event* event, uint32_t* tag);

// Whether the second press is for another screen than its first press's.
bool second_press_strays(const Press& p)
{
    if (p.before_box) return true;
    const Press* first = find(p.first);
    return first != nullptr && first->taken && !first->dropped && first->taken_under != g_screen_count;
}

}  // namespace

// ---- when ----------------------------------------------------------------------------------------------------------------

namespace {

// The double-click time in force; 0 until read.
int g_double_click_ms = 0;

int read_double_click_ms()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, VALDRENNE_MOUSE_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return VALDRENNE_DOUBLE_CLICK_MS;
    char value[32] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof value - 1;
    const LONG status = RegQueryValueExA(key, "DoubleClickSpeed", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ValdrenneRegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return VALDRENNE_DOUBLE_CLICK_MS;
    char* end = nullptr;
    const long ms = std::strtol(value, &end, 10);
    // A value Windows would not take leaves the default.
    return end != value && ms >= 1 && ms <= 5000 ? static_cast<int>(ms) : VALDRENNE_DOUBLE_CLICK_MS;
}

}  // namespace

int valdrenne_input_double_click_ms()
{
    if (g_double_click_ms == 0) g_double_click_ms = read_double_click_ms();
    return g_double_click_ms;
}

void valdrenne_input_apply_mouse_settings()
{
    // SDL's X11 back end drops a press it reads within a few milliseconds of the window's taking the keyboard: a
    // click right after a message box answered with a key (the box hands the keyboard back as it goes), or the click
    // with which a window manager brings the window forward, would be lost. A window of Windows takes the click that
    // activates it, and every press here answers the screen it was given to.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    g_double_click_ms = read_double_click_ms();
    char value[16];
    std::snprintf(value, sizeof value, "%d", g_double_click_ms);
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, value);
    std::snprintf(value, sizeof value, "%d", VALDRENNE_DOUBLE_CLICK_DISTANCE);
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, value);
}

void valdrenne_input_count_clicks_by_device_time()
{
    SDL_EventFilter current = nullptr;
    void* userdata = nullptr;
    valdrenne_input_listen_to_x11_event_times();
    if (SDL_GetEventFilter(&current, &userdata) && current == count_clicks_filter) return;
    g_chained_filter = current;
    g_chained_userdata = userdata;
    SDL_SetEventFilter(count_clicks_filter, nullptr);
}

void valdrenne_input_note_device_button(int button, int down, float x, float y, uint32_t time_ms)
{
    g_note = DeviceNote{true, button, down != 0 ? 1 : 0, x, y, time_ms};
    valdrenne_input_note_device_time(time_ms);
}

void valdrenne_input_note_device_time(uint32_t time_ms)
{
    g_input_time_set = true;
    g_input_time = time_ms;
}

uint32_t valdrenne_input_event_device_time(const SDL_Event* event)
{
    // Without the filter (SDL started again, or never asked for it) the word is whatever SDL left there.
    SDL_EventFilter current = nullptr;
    void* userdata = nullptr;
    if (event == nullptr || !input_event(event) || !SDL_GetEventFilter(&current, &userdata) || current != count_clicks_filter)
        return 0;
    return event->common.reserved;
}

void valdrenne_input_count_clicks(SDL_Event* event)
{
    if (event == nullptr || (event->type != SDL_EVENT_MOUSE_BUTTON_DOWN && event->type != SDL_EVENT_MOUSE_BUTTON_UP)) return;
    const int b = button_index(event->button.button);
    if (b < 0) return;
    const int down = event->type == SDL_EVENT_MOUSE_BUTTON_DOWN ? 1 : 0;
    const bool timed = note_matches(event->button.button, down, event->button.x, event->button.y);
    const uint32_t time = g_note.time;
    if (timed) g_note.set = false;
    LastPress& last = g_last_press[b];
    if (!down) {
        // A release repeats its press's count, as SDL's does.
        if (last.seen) event->button.clicks = static_cast<Uint8>(last.count);
        return;
    }
    int count = event->button.clicks;
    // The event's spare byte says whether the count is the device's: ImGui, which counts by its frames, takes it then.
    event->button.padding = timed ? 1 : 0;
    if (timed) {
        // The difference of two times of a clock that wraps; a press noted before the last one is no double click.
        const int32_t apart = static_cast<int32_t>(time - last.time);
        const bool quick = last.seen && last.timed && apart >= 0 && apart <= valdrenne_input_double_click_ms() &&
                           std::fabs(event->button.x - last.x) <= VALDRENNE_DOUBLE_CLICK_DISTANCE &&
                           std::fabs(event->button.y - last.y) <= VALDRENNE_DOUBLE_CLICK_DISTANCE;
        count = quick ? (last.count < 255 ? last.count + 1 : 255) : 1;
        event->button.clicks = static_cast<Uint8>(count);
    }
    last = LastPress{true, timed, time, event->button.x, event->button.y, count};
}

// ---- which screen --------------------------------------------------------------------------------------------------------

namespace {

void (*g_screen_changed_hook)() = nullptr;

void count_screen()
{
    ++g_screen_count;
    if (g_screen_count == kScreenBefore) g_screen_count = 0;
}

}  // namespace

void valdrenne_input_screen_changed()
{
    count_screen();
    valdrenne_input_view_changed();
    if (g_screen_changed_hook != nullptr) g_screen_changed_hook();
}

void valdrenne_input_set_screen_changed_hook(void (*hook)())
{
    g_screen_changed_hook = hook;
}

void valdrenne_input_box_went()
{
    count_screen();
}

uint32_t valdrenne_input_screen_count()
{
    return g_screen_count;
}

uint32_t valdrenne_input_gesture_press(int button, int clicks)
{
    const int b = button_index(button);
    if (b < 0) return 0;
    const uint32_t tag = g_next_tag++;
    if (g_next_tag == 0) g_next_tag = 1;
    Press p;
    p.tag = tag;
    p.button = b;
    // Only the press that continues a double click belongs to the one before it; a third quick press starts a
    // gesture of its own.
    if (clicks >= 2 && clicks % 2 == 0) p.first = g_last_tag[b];
    g_ledger[tag % kLedger] = p;
    g_last_tag[b] = tag;
    return tag;
}

int valdrenne_input_gesture_take(uint32_t tag, int down)
{
    Press* p = find(tag);
    if (p == nullptr) return 0;
    if (p->dropped) return 1;
    if (!down) return p->taken && p->taken_under != g_screen_count ? 1 : 0;
    if (p->taken) return 0;
    if (second_press_strays(*p)) {
        p->dropped = true;
        return 1;
    }
    p->taken = true;
    p->taken_under = g_screen_count;
    ++g_presses_taken;
    return 0;
}

uint32_t valdrenne_input_presses_taken()
{
    return g_presses_taken;
}

void valdrenne_input_gesture_discard(uint32_t tag)
{
    Press* p = find(tag);
    if (p == nullptr || p->taken || p->dropped) return;
    p->taken = true;
    p->taken_under = kScreenBefore;
}

int valdrenne_input_gesture_drops(const SDL_Event* event, uint32_t* tag)
{
    if (tag != nullptr) *tag = 0;
    if (event == nullptr) return 0;
    if (event->type == SDL_EVENT_KEY_DOWN || event->type == SDL_EVENT_KEY_UP || event->type == SDL_EVENT_TEXT_INPUT ||
        event->type == SDL_EVENT_TEXT_EDITING) {
        uint32_t pressed = 0;
        if (window_key_dropped(event, &pressed)) return 1;
        if (tag != nullptr) *tag = pressed;
        return 0;
    }
    if (event->type == SDL_EVENT_MOUSE_WHEEL) return valdrenne_input_view_pending();
    if (event->type != SDL_EVENT_MOUSE_BUTTON_DOWN && event->type != SDL_EVENT_MOUSE_BUTTON_UP) return 0;
    const int b = button_index(event->button.button);
    if (b < 0) return event->type == SDL_EVENT_MOUSE_BUTTON_DOWN ? valdrenne_input_view_pending() : 0;
    if (event->type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
        const uint32_t pressed = valdrenne_input_gesture_press(event->button.button, event->button.clicks);
        if (Press* p = find(pressed); p != nullptr && event->button.padding != 0) p->device_clicks = event->button.clicks;
        // Given before the screen showing now was on view: no click of its, and its release goes with it.
        if (valdrenne_input_view_pending()) {
            if (Press* p = find(pressed)) p->dropped = true;
            if (g_box_pending && b == 0) g_box_pending = false;
            return 1;
        }
        if (g_box_pending && b == 0) {
            // The first press of the left button after a box was answered: the second of the answering click when it
            // came after the box was answered (one given before the box came is the screen's) and soon after. Only a
            // player's hand gives one: input without a device's time (a script's, a test's) answers boxes itself.
            g_box_pending = false;
            const Uint64 t = event->common.timestamp;
            if (Press* p = find(pressed))
                p->before_box = event->button.padding != 0 && t >= g_box_answered_ns &&
                                t - g_box_answered_ns <= SDL_MS_TO_NS(static_cast<Uint64>(valdrenne_input_double_click_ms())) &&
                                std::fabs(event->button.x - g_box_x) <= VALDRENNE_DOUBLE_CLICK_DISTANCE &&
                                std::fabs(event->button.y - g_box_y) <= VALDRENNE_DOUBLE_CLICK_DISTANCE;
        }
        if (valdrenne_input_gesture_take(pressed, 1)) return 1;
        if (tag != nullptr) *tag = pressed;
        return 0;
    }
    // A release goes on to every reader but for a dropped press's: a reader that saw the press (the ImGui bridge)
    // must see it end. Whether a window takes it is decided as its message is taken.
    const Press* p = find(g_last_tag[b]);
    if (p != nullptr && p->dropped) return 1;
    if (tag != nullptr) *tag = g_last_tag[b];
    return 0;
}

int valdrenne_input_gesture_message_drops(uint32_t tag, int down)
{
    Press* p = find(tag);
    if (p == nullptr) return 0;
    if (p->dropped) return 1;
    if (!down) return p->taken && p->taken_under != g_screen_count ? 1 : 0;
    if (p->first != 0 && second_press_strays(*p)) {
        p->dropped = true;
        return 1;
    }
    return 0;
}

int valdrenne_input_gesture_device_clicks(uint32_t tag)
{
    const Press* p = find(tag);
    return p != nullptr ? p->device_clicks : 0;
}

int valdrenne_input_gesture_press_dropped(uint32_t tag)
{
    const Press* p = find(tag);
    return p != nullptr && p->dropped ? 1 : 0;
}

void valdrenne_input_gesture_box_answered(int by_click, float x, float y)
{
    g_box_answered_ns = SDL_GetTicksNS();
    // Only a click has a second press; after a key the next press is a click of its own.
    g_box_pending = by_click != 0;
    g_box_x = x;
    g_box_y = y;
}

// ---- keys ---------------------------------------------------------------------------------------------------------------

namespace {

struct KeyPress {
    uint32_t tag = 0;
    bool taken = false;
    bool discarded = false;
    uint32_t taken_under = 0;
};
// The key presses of the last while: far more than a screen leaves unread.
constexpr uint32_t kKeyLedger = 256;
KeyPress g_key_ledger[kKeyLedger];
uint32_t g_next_key_tag = 1;

// The last press of each key a reader keeps: the tag its repeats carry. Few keys are held at once; the oldest entry
// goes when the table is full.
struct LastKey {
    int32_t key = 0;
    bool sdl = false;  // an SDL key code (a screen that reads SDL's events), not a reader's code
    uint32_t tag = 0;
};
constexpr int kLastKeys = 32;
LastKey g_last_keys[kLastKeys];
int g_last_key_next = 0;
// The tag of the newest press a reader kept.
uint32_t g_newest_key_tag = 0;

KeyPress* find_key(uint32_t tag)
{
    if (tag == 0) return nullptr;
    KeyPress& k = g_key_ledger[tag % kKeyLedger];
    return k.tag == tag ? &k : nullptr;
}

uint32_t* last_key_tag(int32_t key, bool sdl, bool make)
{
    for (LastKey& k : g_last_keys)
        if (k.tag != 0 && k.key == key && k.sdl == sdl) return &k.tag;
    if (!make) return nullptr;
    LastKey& slot = g_last_keys[g_last_key_next];
    g_last_key_next = (g_last_key_next + 1) % kLastKeys;
    slot = LastKey{key, sdl, 0};
    return &slot.tag;
}

uint32_t new_key_press(int32_t key, bool sdl)
{
    const uint32_t tag = g_next_key_tag++;
    if (g_next_key_tag == 0) g_next_key_tag = 1;
    g_key_ledger[tag % kKeyLedger] = KeyPress{tag, false, false, 0};
    *last_key_tag(key, sdl, true) = tag;
    if (!sdl) g_newest_key_tag = tag;
    return tag;
}

}  // namespace

uint32_t valdrenne_input_key_given(int32_t key, int repeat)
{
    if (repeat == VALDRENNE_KEY_HELD_ON) return g_newest_key_tag;
    if (repeat) {
        const uint32_t* tag = last_key_tag(key, false, false);
        return tag != nullptr ? *tag : 0;
    }
    return new_key_press(key, false);
}

void valdrenne_input_key_taken(uint32_t tag)
{
    KeyPress* k = find_key(tag);
    if (k == nullptr || k->taken || k->discarded) return;
    k->taken = true;
    k->taken_under = g_screen_count;
}

void valdrenne_input_key_discard(uint32_t tag)
{
    KeyPress* k = find_key(tag);
    if (k != nullptr && !k->taken) k->discarded = true;
}

void valdrenne_input_key_answered(uint32_t tag)
{
    KeyPress* k = find_key(tag);
    if (k == nullptr || k->discarded) return;
    // No screen count is ever the one before: whatever shows now, the press is another's.
    k->taken = true;
    k->taken_under = kScreenBefore;
}

int valdrenne_input_key_repeat_refused(uint32_t tag)
{
    const KeyPress* k = find_key(tag);
    if (k == nullptr || k->discarded) return 1;
    if (!k->taken) return 0;
    return k->taken_under != g_screen_count ? 1 : 0;
}

int valdrenne_input_key_event_refused(const SDL_Event* event)
{
    if (event == nullptr || event->type != SDL_EVENT_KEY_DOWN) return 0;
    const int32_t key = static_cast<int32_t>(event->key.key);
    if (!event->key.repeat) {
        valdrenne_input_key_taken(new_key_press(key, true));
        return 0;
    }
    const uint32_t* tag = last_key_tag(key, true, false);
    return valdrenne_input_key_repeat_refused(tag != nullptr ? *tag : 0);
}

int valdrenne_input_key_message_drops(uint32_t tag)
{
    const KeyPress* k = find_key(tag);
    if (k == nullptr) return 0;
    if (k->discarded) return 1;
    return k->taken && k->taken_under != g_screen_count ? 1 : 0;
}

namespace {

// The last key press a window mode's pump read: whether it was dropped, and its tag. The text it types comes right
// behind it, and is its own.
bool g_last_window_key_dropped = false;
uint32_t g_last_window_key_tag = 0;

bool window_key_dropped(const SDL_Event* event, uint32_t* tag)
{
    if (event->type == SDL_EVENT_KEY_UP) {
        // A release goes on: a reader that saw its press must see it end. It is its press's.
        const uint32_t* press = last_key_tag(static_cast<int32_t>(event->key.key), true, false);
        *tag = press != nullptr ? *press : 0;
        return false;
    }
    if (event->type != SDL_EVENT_KEY_DOWN) {
        *tag = g_last_window_key_tag;
        return g_last_window_key_dropped || valdrenne_input_view_pending();
    }
    const int32_t key = static_cast<int32_t>(event->key.key);
    if (!event->key.repeat) {
        // A press given before the screen was on view is left with what showed then: its repeats go with it. Any
        // other is the screen's that shows as the pump reads it, and so is every message made of it.
        g_last_window_key_dropped = valdrenne_input_view_pending() != 0;
        g_last_window_key_tag = new_key_press(key, true);
        if (g_last_window_key_dropped)
            valdrenne_input_key_discard(g_last_window_key_tag);
        else
            valdrenne_input_key_taken(g_last_window_key_tag);
        *tag = g_last_window_key_tag;
        return g_last_window_key_dropped;
    }
    // A held key repeats only for the screen that took its press.
    const uint32_t* press = last_key_tag(key, true, false);
    g_last_window_key_tag = press != nullptr ? *press : 0;
    g_last_window_key_dropped =
        valdrenne_input_view_pending() != 0 || valdrenne_input_key_repeat_refused(g_last_window_key_tag) != 0;
    *tag = g_last_window_key_tag;
    return g_last_window_key_dropped;
}

}  // namespace

// ---- the view -------------------------------------------------------------------------------------------------------------

void valdrenne_input_frame_presented()
{
    ++g_frames;
    if (g_animations > 0 && g_animation_hook != nullptr) g_animation_hook(static_cast<int>(++g_animation_frames));
}

uint32_t valdrenne_input_frames_presented()
{
    return g_frames;
}

void valdrenne_input_view_changed()
{
    g_view_from = g_frames + 1;
    // The screen waits now, its controls drawn: an animation still playing keeps it off view until it ends.
    if (g_animations == 0) g_view_awaits_wait = false;
}

void valdrenne_input_animation_begins()
{
    if (g_animations++ == 0) g_animation_frames = 0;
}

void valdrenne_input_animation_ends()
{
    if (g_animations == 0) return;
    if (g_animations == 1 && g_animation_hook != nullptr) g_animation_hook(0);
    if (--g_animations > 0) return;
    // The screen the animation brought is drawn whole only by the time it waits for input.
    g_view_awaits_wait = true;
    g_view_from = g_frames + 1;
}

int valdrenne_input_animation_playing()
{
    return g_animations > 0 ? 1 : 0;
}

void valdrenne_input_screen_reads()
{
    if (g_animations > 0 || !g_view_awaits_wait) return;
    g_view_awaits_wait = false;
    g_view_from = g_frames + 1;
}

void valdrenne_input_set_animation_hook(void (*hook)(int frame))
{
    g_animation_hook = hook;
}

int valdrenne_input_given_before_view(uint32_t stamp)
{
    return before_view(stamp) ? 1 : 0;
}

int valdrenne_input_view_pending()
{
    return before_view(g_frames) ? 1 : 0;
}

void valdrenne_input_gestures_reset()
{
    g_frames = 0;
    g_view_from = 0;
    g_animations = 0;
    g_animation_frames = 0;
    g_view_awaits_wait = false;
    g_last_window_key_dropped = false;
    g_last_window_key_tag = 0;
    g_presses_taken = 0;
    for (KeyPress& k : g_key_ledger) k = KeyPress{};
    for (LastKey& k : g_last_keys) k = LastKey{};
    g_next_key_tag = 1;
    g_last_key_next = 0;
    g_newest_key_tag = 0;
    g_screen_count = 0;
    for (Press& p : g_ledger) p = Press{};
    g_next_tag = 1;
    for (int b = 0; b < kButtons; ++b) {
        g_last_tag[b] = 0;
        g_last_press[b] = LastPress{};
    }
    g_note = DeviceNote{};
    g_input_time_set = false;
    g_input_time = 0;
    g_box_pending = false;
    g_box_answered_ns = 0;
    g_double_click_ms = 0;
}
