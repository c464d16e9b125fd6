#include "win32/winuser_sdl_compositor.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

struct WindowTexture {
    WindowTexture* next;
    HWND window;  // compared by identity
    SDL_Texture* texture;
    int32_t width;
    int32_t height;
    uint64_t revision;  // the window's content revision uploaded last
    uint32_t* staging;  // width x height pixels, rows width x 4 bytes apart: the picture uploaded last
    uint32_t staged;    // the bitmap whose picture the staging buffer holds (valdrenne_dc_refresh_rgba); 0 none yet
};

// A press in a scrollable card list: a click until the pointer leaves the dead zone, a drag-scroll after.
struct CardListDrag {
    HWND pressed;
    HWND dialog;
    int32_t start_x;
    int32_t start_y;
    int32_t last_x;
    int32_t last_y;
    int32_t dragging;
};

constexpr int kDragDeadZone = 6;
constexpr int kClassNameChars = 64;

// The renderer of this file alone; the host's window renderer has a different lifetime.
SDL_Renderer* g_renderer = nullptr;
WindowTexture* g_textures = nullptr;
uint64_t g_mouse_buttons = 0;
CardListDrag g_card_list_drag;
// The window each button's last press went to as a client press (left, right); NULL after a press that went
// anywhere else. SDL counts a double click from any two presses near in time and place, whatever lay under them.
HWND g_last_press[2] = {nullptr, nullptr};
uint64_t g_upload_count = 0;
void* (*g_allocate_staging)(size_t) = std::malloc;

bool class_is(HWND window, const char* name)
{
    char class_name[kClassNameChars + 1];
    if (GetClassNameA(window, class_name, sizeof class_name) <= 0) return false;
    return strcasecmp(class_name, name) == 0;
}

LONG window_style(HWND window)
{
    return GetWindowLongA(window, GWL_STYLE);
}

WindowTexture* find_entry(HWND window)
{
    for (WindowTexture* entry = g_textures; entry != nullptr; entry = entry->next)
        if (entry->window == window) return entry;
    return nullptr;
}

void free_entry(WindowTexture* entry)
{
    if (entry->texture != nullptr) SDL_DestroyTexture(entry->texture);
    std::free(entry->staging);
    std::free(entry);
}

SDL_Texture* update_window_texture(HWND window, int* out_width, int* out_height, bool force)
{
    if (!IsWindow(window) || !IsWindowVisible(window) || g_renderer == nullptr) return nullptr;
    if (class_is(window, "VAVIRIRUDU_IconButtonClass")) return nullptr;
    if (!force && valdrenne_win32_is_builtin_control(window)) return nullptr;
    RECT rect;
    if (!ValdrenneGetWindowRect(window, &rect)) return nullptr;
    if (rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) return nullptr;
    if (valdrenne_window_backing_dc(window) == nullptr) return nullptr;

    // A pending paint lands in the backing device context now; the procedure may move, resize or destroy the
    // window while it paints, so everything is read again afterwards.
    UpdateWindow(window);
    if (!IsWindow(window) || !ValdrenneGetWindowRect(window, &rect)) return nullptr;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    HDC dc = valdrenne_window_backing_dc(window);
    if (width <= 0 || height <= 0 || dc == nullptr) return nullptr;
    const uint64_t revision = valdrenne_window_content_revision(window);

    WindowTexture* entry = find_entry(window);
    if (entry == nullptr) {
        entry = static_cast<WindowTexture*>(std::calloc(1, sizeof(WindowTexture)));
        if (entry == nullptr) return nullptr;
        entry->window = window;
        entry->next = g_textures;
        g_textures = entry;
    }
    if (entry->texture == nullptr || entry->width != width || entry->height != height) {
        if (entry->texture != nullptr) SDL_DestroyTexture(entry->texture);
        std::free(entry->staging);
        entry->staging = nullptr;
        entry->staged = 0;
        entry->texture =
            SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        entry->width = width;
        entry->height = height;
        if (entry->texture == nullptr) {
            entry->width = 0;
            entry->height = 0;
            return nullptr;
        }
    }
    // A staging buffer that could not be had is asked for again on every refresh until it is there.
    if (entry->staging == nullptr)
        entry->staging = static_cast<uint32_t*>(g_allocate_staging(static_cast<size_t>(width) * height * 4));
    // A missing buffer or a failed copy keeps the old revision, so the next refresh tries again. The picture is
    // uploaded where it changed: what the window's painting wrote and found different (a window painted again as it
    // was, as some are on every round of a loop, is no upload; a picture written without a paint, as the portrait
    // editor draws into its window, is one).
    RECT changed;
    const int refreshed = entry->staging != nullptr ? valdrenne_dc_refresh_rgba(dc, entry->staging, width * 4, height, &entry->staged, &changed) : -1;
    if (refreshed < 0) return nullptr;
    if (refreshed > 0) {
        const SDL_Rect part{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
        SDL_UpdateTexture(entry->texture, &part, entry->staging + static_cast<size_t>(changed.top) * static_cast<size_t>(width) + changed.left,
                          width * 4);
        ++g_upload_count;
    }
    entry->revision = revision;
    if (out_width != nullptr) *out_width = width;
    if (out_height != nullptr) *out_height = height;
    return entry->texture;
}

// Visits a visible window, then its children from the bottom of the z-order to the top.
void visit_window(HWND window, CompositorVisitor visitor, void* user)
{
    if (!IsWindowVisible(window)) return;
    int width = 0;
    int height = 0;
    SDL_Texture* texture = update_window_texture(window, &width, &height, false);
    RECT rect;
    if (texture != nullptr && ValdrenneGetWindowRect(window, &rect)) visitor(window, texture, &rect, width, height, user);
    HWND child = ValdrenneGetWindow(window, GW_CHILD);
    if (child == nullptr) return;
    for (child = ValdrenneGetWindow(child, GW_HWNDLAST); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDPREV))
        visit_window(child, visitor, user);
}

// Popups whose owner is hidden are skipped with their owner's tree; this pass draws them after everything else.
void visit_orphaned_popups(HWND window, CompositorVisitor visitor, void* user)
{
    HWND child = ValdrenneGetWindow(window, GW_CHILD);
    if (child == nullptr) return;
    for (child = ValdrenneGetWindow(child, GW_HWNDLAST); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDPREV)) {
        if (IsWindowVisible(child) && (static_cast<uint32_t>(window_style(child)) & WS_POPUP) && !IsWindowVisible(window))
            visit_window(child, visitor, user);
        else
            visit_orphaned_popups(child, visitor, user);
    }
}

void walk(HWND from, CompositorVisitor visitor, void* user)
{
    if (g_renderer == nullptr || visitor == nullptr) return;
    if (from != nullptr) {
        visit_window(from, visitor, user);
        return;
    }
    HWND desktop = ValdrenneGetDesktopWindow();
    HWND top = ValdrenneGetWindow(desktop, GW_CHILD);
    if (top != nullptr)
        for (HWND window = ValdrenneGetWindow(top, GW_HWNDLAST); window != nullptr;
             window = ValdrenneGetWindow(window, GW_HWNDPREV))
            visit_window(window, visitor, user);
    visit_orphaned_popups(desktop, visitor, user);
}

void update_only(HWND, SDL_Texture*, const RECT*, int, int, void*) {}

void render_texture(HWND window, SDL_Texture* texture, const RECT* rect, int width, int height, void* user)
{
    SDL_FRect target{static_cast<float>(rect->left), static_cast<float>(rect->top),
                     static_cast<float>(rect->right - rect->left), static_cast<float>(rect->bottom - rect->top)};
    // A window's picture is opaque (valdrenne_dc_copy_rgba): copied rather than blended, it gives the same pixels
    // for a fraction of the software renderer's work on every frame. The texture itself stays blended, for the
    // overlays that draw it translucent (the deck builder's carried card); a draw keeps the mode it was queued with.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderTexture(static_cast<SDL_Renderer*>(user), texture, nullptr, &target);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (g_text_record != nullptr) {
        const RECT whole{0, 0, width, height};
        valdrenne_text_record_frame_place(window, valdrenne_window_backing_dc(window), &whole, rect, rect);
    }
}

// ---- mouse translation ----------------------------------------------------------------------------------------

uint64_t button_bit(uint8_t button)
{
    if (button == SDL_BUTTON_LEFT) return MK_LBUTTON;
    if (button == SDL_BUTTON_RIGHT) return MK_RBUTTON;
    return 0;
}

void update_button_bits(const SDL_Event* event)
{
    if (event->type == SDL_EVENT_MOUSE_BUTTON_DOWN) g_mouse_buttons |= button_bit(event->button.button);
    if (event->type == SDL_EVENT_MOUSE_BUTTON_UP) g_mouse_buttons &= ~button_bit(event->button.button);
}

bool has_scroll_range(HWND window, int bar)
{
    int minimum = 0;
    int maximum = 0;
    return GetScrollRange(window, bar, &minimum, &maximum) && minimum < maximum;
}

// Scroll bars and captions drawn by the ImGui bridge: a press there is the bridge's alone.
bool in_rendered_frame_part(HWND window, int x, int y)
{
    const uint32_t style = static_cast<uint32_t>(window_style(window));
    RECT client;
    const bool have_client = get_client_screen_rect(window, &client);
    if (have_client && (style & WS_HSCROLL) && has_scroll_range(window, SB_HORZ) && x >= client.left &&
        x < client.right && y >= client.bottom && y < client.bottom + VALDRENNE_SCROLLBAR_SIZE)
        return true;
    if (have_client && (style & WS_VSCROLL) && has_scroll_range(window, SB_VERT) && x >= client.right &&
        x < client.right + VALDRENNE_SCROLLBAR_SIZE && y >= client.top && y < client.bottom)
        return true;
    RECT rect;
    if (valdrenne_win32_should_render_caption(window) && ValdrenneGetWindowRect(window, &rect) && x >= rect.left &&
        x < rect.right && y >= rect.top && y < rect.top + VALDRENNE_CAPTION_HEIGHT)
        return true;
    return false;
}

HWND find_scrollable_card_list_dialog(HWND target)
{
    bool passed_card_list = false;
    for (HWND w = target; w != nullptr; w = GetParent(w)) {
        if (class_is(w, "ShowListCard")) passed_card_list = true;
        if (!class_is(w, VALDRENNE_DIALOG_CLASS) || !(static_cast<uint32_t>(window_style(w)) & WS_VSCROLL) ||
            !has_scroll_range(w, SB_VERT))
            continue;
        if (passed_card_list) return w;
        HWND child = ValdrenneGetWindow(w, GW_CHILD);
        for (; child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
            if (class_is(child, "ShowListCard")) return w;
    }
    return nullptr;
}

LPARAM client_point(HWND window, int x, int y)
{
    POINT p{x, y};
    ValdrenneScreenToClient(window, &p);
    return MAKELPARAM(p.x, p.y);
}

// Consumes an event while a card-list press or drag is under way.
void continue_card_list_drag(const SDL_Event* event, int x, int y)
{
    CardListDrag& drag = g_card_list_drag;
    if (event->type == SDL_EVENT_MOUSE_BUTTON_UP && event->button.button == SDL_BUTTON_LEFT) {
        g_mouse_buttons &= ~static_cast<uint64_t>(MK_LBUTTON);
        if (!drag.dragging) {
            PostMessageA(drag.pressed, WM_LBUTTONDOWN, MK_LBUTTON, client_point(drag.pressed, drag.start_x, drag.start_y));
            PostMessageA(drag.pressed, WM_LBUTTONUP, 0, client_point(drag.pressed, x, y));
        }
        drag = CardListDrag{};
        return;
    }
    if (event->type != SDL_EVENT_MOUSE_MOTION) return;
    if (!drag.dragging) {
        if (std::abs(x - drag.start_x) <= kDragDeadZone && std::abs(y - drag.start_y) <= kDragDeadZone) return;
        drag.dragging = 1;
    }
    int minimum = 0;
    int maximum = 0;
    if (y != drag.last_y && GetScrollRange(drag.dialog, SB_VERT, &minimum, &maximum)) {
        int position = GetScrollPos(drag.dialog, SB_VERT) + (drag.last_y - y);
        if (position < minimum) position = minimum;
        if (position > maximum) position = maximum;
        SendMessageA(drag.dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
    }
    drag.last_x = x;
    drag.last_y = y;
}

// A wheel event scrolls at most as many lines as one WM_MOUSEWHEEL delta (16 bits, 120 a line) can express;
// amounts beyond, and the infinite ones, are taken at that bound, and one that is no number as none. Both
// are bounded before any conversion to an integer.
constexpr double kMaxWheelLines = 32767 / 120;

int deliver_wheel(HWND target, const SDL_Event* event, int x, int y)
{
    double amount = event->wheel.y;
    if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
    if (std::isnan(amount)) amount = 0.0;
    for (HWND w = target; w != nullptr; w = GetParent(w)) {
        if (!(static_cast<uint32_t>(window_style(w)) & WS_VSCROLL)) continue;
        int steps = static_cast<int>(std::min(std::fabs(std::trunc(amount)), kMaxWheelLines));
        if (steps < 1) steps = 1;
        const WPARAM code = amount > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (int i = 0; i < steps; ++i) SendMessageA(w, WM_VSCROLL, code, 0);
        return 1;
    }
    const int delta = static_cast<int>(std::clamp(amount * 120.0, -32768.0, 32767.0));
    SendMessageA(target, WM_MOUSEWHEEL, MAKEWPARAM(g_mouse_buttons & 0xFFFF, delta), MAKELPARAM(x, y));
    return 1;
}

// The button a press event presses: 0 left, 1 right, -1 any other button or no press.
int pressed_button(const SDL_Event* event)
{
    if (event->type != SDL_EVENT_MOUSE_BUTTON_DOWN) return -1;
    if (event->button.button == SDL_BUTTON_LEFT) return 0;
    if (event->button.button == SDL_BUTTON_RIGHT) return 1;
    return -1;
}

// `pairs_with`: the window the last press of a pressed button went to.
int deliver_client_message(HWND target, const SDL_Event* event, int x, int y, HWND pairs_with)
{
    if (event->type == SDL_EVENT_MOUSE_WHEEL) return deliver_wheel(target, event, x, y);
    const LPARAM point = client_point(target, x, y);
    if (event->type == SDL_EVENT_MOUSE_MOTION) {
        PostMessageA(target, WM_MOUSEMOVE, static_cast<WPARAM>(g_mouse_buttons), point);
        return 1;
    }
    const bool down = event->type == SDL_EVENT_MOUSE_BUTTON_DOWN;
    const int pressed = pressed_button(event);
    const bool double_click =
        pressed >= 0 && valdrenne_win32_press_doubles(pressed, target, event->button.clicks, pairs_with);
    UINT message;
    if (event->button.button == SDL_BUTTON_LEFT) {
        message = down ? (double_click ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    } else if (event->button.button == SDL_BUTTON_RIGHT) {
        message = down ? (double_click ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    } else {
        return 0;
    }
    update_button_bits(event);
    PostMessageA(target, message, static_cast<WPARAM>(g_mouse_buttons), point);
    return 1;
}

}  // namespace

int valdrenne_win32_sdl_compositor_init(SDL_Renderer* renderer)
{
    if (renderer == nullptr) return 0;
    g_renderer = renderer;
    g_mouse_buttons = 0;
    g_last_press[0] = g_last_press[1] = nullptr;
    return 1;
}

void valdrenne_win32_sdl_compositor_shutdown()
{
    while (g_textures != nullptr) {
        WindowTexture* next = g_textures->next;
        free_entry(g_textures);
        g_textures = next;
    }
    g_renderer = nullptr;
    g_mouse_buttons = 0;
    g_card_list_drag = CardListDrag{};
    g_last_press[0] = g_last_press[1] = nullptr;
}

void valdrenne_win32_sdl_compositor_update()
{
    walk(nullptr, update_only, nullptr);
}

void valdrenne_win32_sdl_compositor_present(SDL_Renderer* renderer)
{
    if (renderer == nullptr) return;
    valdrenne_text_record_frame_begin();
    walk(nullptr, render_texture, renderer);
}

HWND valdrenne_win32_sdl_compositor_window_of_texture(const SDL_Texture* texture)
{
    if (texture == nullptr) return nullptr;
    for (WindowTexture* entry = g_textures; entry != nullptr; entry = entry->next)
        if (entry->texture == texture) return entry->window;
    return nullptr;
}

void valdrenne_win32_sdl_compositor_visit_all(CompositorVisitor visitor, void* user)
{
    walk(nullptr, visitor, user);
}

void valdrenne_win32_sdl_compositor_visit_subtree(HWND window, CompositorVisitor visitor, void* user)
{
    if (window != nullptr) walk(window, visitor, user);
}

SDL_Texture* valdrenne_win32_sdl_compositor_texture(HWND window, int* width, int* height)
{
    if (WindowTexture* entry = find_entry(window); entry != nullptr && entry->texture != nullptr) {
        if (width != nullptr) *width = entry->width;
        if (height != nullptr) *height = entry->height;
        return entry->texture;
    }
    return update_window_texture(window, width, height, false);
}

SDL_Texture* valdrenne_win32_sdl_compositor_control_texture(HWND window, int* width, int* height)
{
    return update_window_texture(window, width, height, true);
}

void valdrenne_win32_sdl_compositor_forget_window(HWND window)
{
    for (WindowTexture** link = &g_textures; *link != nullptr; link = &(*link)->next) {
        if ((*link)->window != window) continue;
        WindowTexture* entry = *link;
        *link = entry->next;
        free_entry(entry);
        return;
    }
}

int valdrenne_win32_sdl_compositor_process_event(SDL_Renderer* renderer, const SDL_Event* event)
{
    if (renderer == nullptr || event == nullptr) return 0;
    float window_x;
    float window_y;
    switch (event->type) {
    case SDL_EVENT_MOUSE_MOTION:
        window_x = event->motion.x;
        window_y = event->motion.y;
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        window_x = event->button.x;
        window_y = event->button.y;
        break;
    case SDL_EVENT_MOUSE_WHEEL:
        // The pointer's position when the wheel turned, as the event carries it.
        window_x = event->wheel.mouse_x;
        window_y = event->wheel.mouse_y;
        break;
    default:
        return 0;
    }
    float render_x;
    float render_y;
    if (!SDL_RenderCoordinatesFromWindow(renderer, window_x, window_y, &render_x, &render_y)) return 0;
    const int x = static_cast<int>(render_x);
    const int y = static_cast<int>(render_y);
    valdrenne_win32_set_cursor_position(x, y);
    // A press pairs only with the last press of its button; whatever takes this one below (a card list, a menu,
    // a dialog's barrier, a frame part, a control, the non-client area) leaves none for the next press to pair with.
    const int pressed = pressed_button(event);
    const HWND pairs_with = pressed >= 0 ? valdrenne_win32_take_last_press(pressed) : nullptr;

    // 1. A card-list press or drag owns every event until the left button is released.
    if (g_card_list_drag.pressed != nullptr) {
        if (IsWindow(g_card_list_drag.pressed) && IsWindow(g_card_list_drag.dialog)) {
            continue_card_list_drag(event, x, y);
            return 1;
        }
        g_card_list_drag = CardListDrag{};
    }
    // 2. An open popup menu is the bridge's to draw and operate.
    if (valdrenne_win32_active_popup(nullptr, nullptr, nullptr) != nullptr) {
        update_button_bits(event);
        return 1;
    }
    // 3. The target.
    HWND capture = GetCapture();
    HWND target = capture != nullptr ? capture : WindowFromPoint(POINT{x, y});
    if (target == nullptr || target == ValdrenneGetDesktopWindow()) return 0;
    const bool button_down = event->type == SDL_EVENT_MOUSE_BUTTON_DOWN;
    // 4. A modal dialog keeps everything outside it away, save a captured window's release.
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog != nullptr && !valdrenne_win32_is_inside(target, dialog)) {
        if (!(event->type == SDL_EVENT_MOUSE_BUTTON_UP && capture != nullptr)) {
            update_button_bits(event);
            BringWindowToTop(dialog);
            return 1;
        }
        return deliver_client_message(target, event, x, y, pairs_with);
    }
    // 5. Scroll bars and captions that the bridge draws.
    for (HWND w = target; w != nullptr; w = GetParent(w)) {
        if (in_rendered_frame_part(w, x, y)) {
            update_button_bits(event);
            return 0;
        }
    }
    // 6. A press in a scrollable card list waits to become a click or a drag.
    if (button_down && event->button.button == SDL_BUTTON_LEFT) {
        if (HWND list_dialog = find_scrollable_card_list_dialog(target)) {
            g_card_list_drag = CardListDrag{target, list_dialog, x, y, x, y, 0};
            g_mouse_buttons |= MK_LBUTTON;
            return 1;
        }
    }
    // 7. Built-in controls are operated through ImGui.
    if (valdrenne_win32_is_builtin_control(target)) return 0;
    // 8. Presses on the non-client area.
    if (button_down && button_bit(event->button.button) != 0) {
        const LRESULT hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (static_cast<ULONG_PTR>(hit) >= 2) {
            const UINT message = event->button.button == SDL_BUTTON_RIGHT ? WM_NCRBUTTONDOWN : WM_NCLBUTTONDOWN;
            PostMessageA(target, message, static_cast<WPARAM>(hit), MAKELPARAM(x, y));
            update_button_bits(event);
            return 1;
        }
        if (!IsWindow(target)) return 1;
    }
    // 9. Client messages.
    return deliver_client_message(target, event, x, y, pairs_with);
}

HWND valdrenne_win32_take_last_press(int button)
{
    if (button < 0 || button > 1) return nullptr;
    HWND last = g_last_press[button];
    g_last_press[button] = nullptr;
    return last;
}

int valdrenne_win32_press_doubles(int button, HWND target, int clicks, HWND pairs_with)
{
    if (button < 0 || button > 1) return 0;
    g_last_press[button] = target;
    // The second of two presses on different windows (a land clicked out of the hand, then the card that took its
    // place; a card of a pile, then the next card just below it) is a press of its own, which the window that gets
    // it would otherwise take for the second half of a click it never had.
    return clicks >= 2 && target != nullptr && target == pairs_with && valdrenne_win32_accepts_double_click(target) ? 1
                                                                                                                 : 0;
}

uint64_t valdrenne_win32_sdl_compositor_buttons()
{
    return g_mouse_buttons;
}

uint64_t valdrenne_win32_sdl_compositor_upload_count()
{
    return g_upload_count;
}

void valdrenne_win32_sdl_compositor_set_staging_allocator(void* (*allocate)(size_t))
{
    g_allocate_staging = allocate != nullptr ? allocate : std::malloc;
}
