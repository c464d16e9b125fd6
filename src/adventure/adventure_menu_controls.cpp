#include "adventure/adventure_menu_controls.h"

#include <cstdio>
#include <cstring>

#include "adventure/adventure_input.h"
#include "adventure/adventure_ui.h"
#include "art/opt57_valdrenne_only.h"
#include "win32/input_gestures.h"
#include "win32/winuser_focus.h"

MenuControl* g_menu_controls_by_context[MENU_CONTEXT_LEVELS][MENU_CONTEXT_CONTROLS];
int32_t g_menu_control_count_by_context[MENU_CONTEXT_LEVELS];
int32_t g_menu_allow_arrow_nav_by_context[MENU_CONTEXT_LEVELS] = {1};
int32_t g_menu_context_index = 0;
int32_t g_menu_current_control_index = -1;
int32_t g_menu_prev_control_index = -1;
int32_t g_menu_render_guard = 0;

namespace {

// Pushes refused at the top level, so that their EndMenuContext calls pop nothing.
int32_t g_menu_context_overflow = 0;

constexpr int32_t kTab = 0x0F09;
constexpr int32_t kShiftTab = 0x0F0F;
constexpr int32_t kDown = 0x5000;
constexpr int32_t kUp = 0x4800;

int current_level()
{
    if (g_menu_context_index < 0) return 0;
    if (g_menu_context_index >= MENU_CONTEXT_LEVELS) return MENU_CONTEXT_LEVELS - 1;
    return g_menu_context_index;
}

bool disabled(const MenuControl* control)
{
    return control->state == MENU_CONTROL_DISABLED;
}

int call(MenuControl* control, int look)
{
    return control != nullptr && control->callback != nullptr ? control->callback(control, look) : 0;
}

int call_guarded(MenuControl* control, int look)
{
    const int32_t saved = g_menu_render_guard;
    g_menu_render_guard = 1;
    const int answer = call(control, look);
    g_menu_render_guard = saved;
    return answer;
}

bool has_char(const char* keys, int ch)
{
    return keys != nullptr && ch != 0 && std::strchr(keys, ch) != nullptr;
}

// A control chosen with a key is recorded as the cursor position for GetCursorPos; the pointer itself stays where
// the player left it, so a drag or hit test that follows a key reads the real pointer, not the control's centre.
void point_at(const MenuControl* control)
{
    if (control->x == -1) return;
    ValdrenneSetCursorPos(control->x + control->width / 2, control->y + control->height / 2);
}

// A selection made with a key. The pointer does not follow the keyboard, so the mouse step would otherwise drop
// the selection at once and Tab, arrows and select keys could never lead to Enter: it is kept until the pointer
// moves or a button is used, and Enter presses it wherever the pointer rests.
bool g_key_selection = false;
int32_t g_key_selection_x = 0, g_key_selection_y = 0;

void select_by_key()
{
    g_key_selection = true;
    g_key_selection_x = g_mouse_x;
    g_key_selection_y = g_mouse_y;
}

bool key_selection_held()
{
    return g_key_selection && g_menu_current_control_index >= 0 && g_mouse_x == g_key_selection_x &&
           g_mouse_y == g_key_selection_y && (g_mouse_button_mask_snapshot & 1) == 0 &&
           (g_mouse_button_down_mask & 1) == 0;
}

void remove_key()
{
    PopQueuedKeyInput();
}

}  // namespace

int MenuControlContainsPoint(const MenuControl* control, int x, int y)
{
    if (control == nullptr) return 0;
    return x >= control->x && x <= control->x + control->width && y >= control->y && y <= control->y + control->height
               ? 1
               : 0;
}

void ScaleMenuControlOnce(MenuControl* control)
{
    if (control == nullptr || control->design_x == -1) return;
    if (control->x != control->design_x || control->y != control->design_y ||
        control->width != control->design_width || control->height != control->design_height)
        return;
    control->x = ScaleUiCoordinate(control->design_x);
    control->y = ScaleUiCoordinate(control->design_y);
    control->width = ScaleUiCoordinate(control->design_width);
    control->height = ScaleUiCoordinate(control->design_height);
}

int BeginMenuContext()
{
    if (g_menu_context_index >= MENU_CONTEXT_LEVELS - 1) {
        std::fprintf(stderr, "valdrenne: more than %d screens open at once; the top one is reused\n",
                     MENU_CONTEXT_LEVELS);
        ++g_menu_context_overflow;
        g_menu_context_index = MENU_CONTEXT_LEVELS - 1;
    } else {
        ++g_menu_context_index;
    }
    const int level = g_menu_context_index;
    g_menu_control_count_by_context[level] = 0;
    g_menu_allow_arrow_nav_by_context[level] = 1;
    g_menu_current_control_index = -1;
    g_menu_prev_control_index = -1;
    g_key_selection = false;
    // A panel of controls comes: a screen, or a part of one, that takes its own clicks.
    valdrenne_input_screen_changed();
    return level;
}

void AddMenuControlsToContext(MenuControl* first, int n, int level)
{
    g_menu_render_guard = 0;
    if (first == nullptr || level < 0 || level >= MENU_CONTEXT_LEVELS) return;
    int32_t& count = g_menu_control_count_by_context[level];
    for (int i = 0; i < n; ++i) {
        if (count >= MENU_CONTEXT_CONTROLS) {
            std::fprintf(stderr, "valdrenne: a screen has more than %d controls; the rest are not registered\n",
                         MENU_CONTEXT_CONTROLS);
            return;
        }
        g_menu_controls_by_context[level][count++] = first + i;
    }
}

int ResetMenuContext(int level)
{
    if (level < 0 || level >= MENU_CONTEXT_LEVELS) return 0;
    g_menu_control_count_by_context[level] = 0;
    g_menu_allow_arrow_nav_by_context[level] = 1;
    return 0;
}

void EndMenuContext()
{
    const int level = current_level();
    g_menu_control_count_by_context[level] = 0;
    g_menu_allow_arrow_nav_by_context[level] = 1;
    if (g_menu_context_overflow > 0)
        --g_menu_context_overflow;
    else if (g_menu_context_index > 0)
        --g_menu_context_index;
    g_menu_current_control_index = -1;
    g_menu_prev_control_index = -1;
    g_key_selection = false;
    valdrenne_input_screen_changed();
}

int SetCurrentMenuContextArrowNavigation(int flag)
{
    g_menu_allow_arrow_nav_by_context[current_level()] = flag;
    return 1;
}

namespace {

// One step of the current level; with `keys` off the keyboard's part is left out and no key is taken. Input is
// taken in the order it was given: a key typed after the click the snapshot has just delivered waits for the next
// step, so a key given as a click closes the screen is the next screen's.
int update_selection(bool keys)
{
    if (keys && QueuedKeyCameAfterSnapshotButton()) keys = false;
    const int level = current_level();
    MenuControl** list = g_menu_controls_by_context[level];
    const int n = g_menu_control_count_by_context[level];
    int32_t& cur = g_menu_current_control_index;
    int32_t& prev = g_menu_prev_control_index;
    if (n <= 0) {
        cur = prev = -1;
        return -1;
    }
    if (cur >= n) cur = -1;
    if (prev >= n) prev = -1;

    if (keys && HasQueuedKeyInput()) {
        const int32_t k = g_key_input_queue[0];
        const int ch = k & 0xFF;
        const bool arrows = g_menu_allow_arrow_nav_by_context[level] != 0;
        if (k == kTab || k == kShiftTab || (arrows && (k == kDown || k == kUp))) {
            remove_key();
            const int step = (k == kDown || k == kTab) ? 1 : -1;
            cur = cur == -1 ? (step > 0 ? 0 : n - 1) : (cur + step + n) % n;
            // A level whose controls are all disabled has nothing to select.
            int tries = 0;
            while (disabled(list[cur]) && ++tries <= n) cur = (cur + step + n) % n;
            if (tries > n) {
                cur = -1;
            } else {
                // The pointer is not on a control chosen with a key: its looks are drawn whatever the pointer.
                if (prev != -1) call_guarded(list[prev], 0);
                point_at(list[cur]);
                call_guarded(list[cur], 1);
                select_by_key();
            }
        }
        if (!(ch == 0 && arrows)) {
            int found = -1;
            for (int i = 1; i <= n; ++i) {
                const int j = ((cur == -1 ? -1 : cur) + i + n) % n;
                MenuControl* c = list[j];
                if (disabled(c)) continue;
                if (c->key_code == k || has_char(c->select_keys, ch)) {
                    found = j;
                    break;
                }
            }
            if (found != -1) {
                cur = found;
                point_at(list[cur]);
                if (prev != -1) call_guarded(list[prev], 0);
                call_guarded(list[cur], 1);
                select_by_key();
                if (list[cur]->key_code == k || has_char(list[cur]->activate_keys, ch)) {
                    call_guarded(list[cur], 2);
                    prev = cur;
                    remove_key();
                    return cur;
                }
                remove_key();
            }
            if (ch == 0x0D && cur != -1) {
                // Enter presses a control under the pointer, or the one the keyboard chose while the mouse rests.
                if (key_selection_held()) {
                    if (prev != -1) call_guarded(list[prev], 0);
                    call_guarded(list[cur], 2);
                } else {
                    if (prev != -1) call(list[prev], 0);
                    call(list[cur], 2);
                }
                prev = cur;
                remove_key();
                return cur;
            }
            prev = cur;
        }
    }

    // The mouse.
    if (keys) remove_key();
    if (key_selection_held()) {
        prev = cur;
        return cur;
    }
    g_key_selection = false;
    if (prev >= 0 && !MenuControlContainsPoint(list[prev], g_mouse_x, g_mouse_y)) {
        call_guarded(list[prev], 0);
        prev = cur = -1;
    }
    for (int i = 0; i < n; ++i) {
        if (i == prev) continue;
        if (call(list[i], 0) != 0) cur = i;
    }
    if (cur != prev) {
        if (prev >= 0) call_guarded(list[prev], 0);
        if (cur >= 0) call(list[cur], 1);
    }
    if ((g_mouse_button_mask_snapshot & 1) && !(g_mouse_button_down_mask & 1) && cur >= 0) call(list[cur], 2);
    prev = cur;
    return cur;
}

}  // namespace

int UpdateMenuControlSelection()
{
    return update_selection(true);
}

int UpdateMenuControlPointerSelection()
{
    return update_selection(false);
}

int RenderCurrentMenuContextControls()
{
    const int level = current_level();
    const int n = g_menu_control_count_by_context[level];
    for (int i = 0; i < n; ++i) call_guarded(g_menu_controls_by_context[level][i], i == g_menu_prev_control_index ? 1 : 0);
    return 1;
}

int RenderMenuControlRange(int first, int n)
{
    const int level = current_level();
    const int count = g_menu_control_count_by_context[level];
    const int last = first + n < count ? first + n : count;
    for (int i = first < 0 ? 0 : first; i < last; ++i) call_guarded(g_menu_controls_by_context[level][i], 0);
    return 1;
}

int RenderAdvMenuControlNormally(MenuControl* control)
{
    if (control == nullptr) return 0;
    const int32_t before = control->state;
    control->state = 0;
    call_guarded(control, 0);
    return before;
}
