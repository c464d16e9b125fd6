// The deck builder's per-frame overlay: turns ImGui's mouse into window messages, draws the menu button over
// the deck surface's corner, and carries cards between the deck builder's windows with a translucent picture
// of the dragged card following the mouse.
//
// A press on a small card or on the card strip is held back until the release: a click without movement sends
// nothing, a drag replays the press at its start with the window layer's drag end point set to the release
// point, so that the window's own drag and drop (the card moves) lands the card where the mouse was let go.
// Only a visit that edits the deck holds such a press: where the deck is only shown, the press goes to the card
// at once, which refuses it, and no picture of the card follows the mouse.
//
// The overlay runs inside the bridge's ImGui frame, and a pump entered from inside that frame cannot draw one
// of its own. A button message may start a card move, whose number dialog runs its own loop; so every button
// message is sent after the frame, from the deck builder's message loop (a posted wake-up to the main window),
// the way the window layer delivers its own controls' commands. Only the mouse move is posted directly.
#include "deck/drag_overlay.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <strings.h>

#include <cstring>
#include <deque>
#include <initializer_list>

#include "deck/card_moves.h"
#include "deck/deck_model.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "win32/input_gestures.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"
#include "win32/windialog_compat.h"

namespace {

constexpr int kSprite = VALDRENNE_IMGUI_MENU_SPRITE_SIZE;

uint32_t g_sprite[kSprite * kSprite];
int g_sprite_width = 0;
int g_sprite_height = 0;
bool g_menu_button_held = false;
HWND g_press_target = nullptr;
// The screen count each button's last press was handed on under: the release of a press whose click changed the
// screen (opened or closed a dialog, a box) is that screen's, and reaches no window of the next.
uint32_t g_press_screen[2] = {};
ImVec2 g_press_position{};
bool g_drag_started = false;
HWND g_hovered_title = nullptr;
// The mouse move posted last: a window hears of the mouse again when it moved, a button or Shift changed or another
// window lies under it (Win32's rule), not at every frame of a pointer that stands, which kept the deck builder busy
// with messages while it stood still.
struct PostedMove {
    HWND window = nullptr;
    WPARAM buttons = 0;
    LPARAM point = 0;
};
PostedMove g_posted_move;

// A button message waiting for the end of the frame. A replay is the held press sent at its start point with the
// drag end point set, then the release at the end point.
struct Deferred {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    bool replay = false;
    bool focus = false;  // the window takes the focus (a press the overlay holds back still gives it, as in Win32)
    ImVec2 from{};
    ImVec2 to{};
};
std::deque<Deferred> g_deferred;

bool class_is(HWND window, const char* name)
{
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    return strcasecmp(cls, name) == 0;
}

LPARAM client_point(HWND window, float x, float y)
{
    POINT p{static_cast<LONG>(x), static_cast<LONG>(y)};
    ValdrenneScreenToClient(window, &p);
    return MAKELPARAM(p.x, p.y);
}

void forget_title()
{
    if (g_hovered_title != nullptr && IsWindow(g_hovered_title)) SendMessageA(g_hovered_title, DECK_MSG_SELL_HOVER, 0, 0);
    g_hovered_title = nullptr;
}

void defer(const Deferred& entry)
{
    g_deferred.push_back(entry);
}

void defer_send(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    Deferred entry;
    entry.window = window;
    entry.message = message;
    entry.wparam = wparam;
    entry.lparam = lparam;
    defer(entry);
}

void run(const Deferred& entry)
{
    if (!IsWindow(entry.window)) return;
    if (entry.focus) {
        ValdrenneSetFocus(entry.window);
        return;
    }
    if (!entry.replay) {
        SendMessageA(entry.window, entry.message, entry.wparam, entry.lparam);
        return;
    }
    const int fx = static_cast<int>(entry.from.x), fy = static_cast<int>(entry.from.y);
    const int tx = static_cast<int>(entry.to.x), ty = static_cast<int>(entry.to.y);
    valdrenne_win32_set_cursor_position(fx, fy);
    valdrenne_win32_set_system_drag_endpoint(tx, ty);
    SendMessageA(entry.window, WM_LBUTTONDOWN, entry.wparam | MK_LBUTTON, client_point(entry.window, entry.from.x, entry.from.y));
    valdrenne_win32_clear_system_drag_endpoint();
    valdrenne_win32_set_cursor_position(tx, ty);
    if (IsWindow(entry.window))
        SendMessageA(entry.window, WM_LBUTTONUP, entry.wparam & ~static_cast<WPARAM>(MK_LBUTTON),
                     client_point(entry.window, entry.to.x, entry.to.y));
}

// Asks the deck builder's loop to run what this frame deferred once the frame is over. Without a main window
// there is no loop of the deck builder to ask, and the messages go at once.
void wake_after_frame()
{
    if (g_deferred.empty()) return;
    if (deckdll_global_main_hwnd != nullptr && IsWindow(deckdll_global_main_hwnd)) {
        PostMessageA(deckdll_global_main_hwnd, DECK_MSG_OVERLAY_INPUT, 0, 0);
        return;
    }
    valdrenne_deck_imgui_run_deferred_input();
}

// Whether the held press of a card (and its drag picture) applies: only a visit that edits the deck moves cards.
bool holds_card_presses()
{
    return (global_db_flags_2 & DECK_MODE_EDIT) != 0;
}

HWND find_title(HWND from)
{
    HWND top = from;
    while (GetParent(top) != nullptr) top = GetParent(top);
    if (HWND found = find_child_window_by_class(top, DECK_TITLE_CLASS)) return found;
    for (HWND window = GetTopWindow(nullptr); window != nullptr; window = ValdrenneGetWindow(window, GW_HWNDNEXT))
        if (HWND found = find_child_window_by_class(window, DECK_TITLE_CLASS)) return found;
    return nullptr;
}

void draw_octagon(ImDrawList* list, float X, float Y, float dx, float dy, ImU32 colour, bool outline)
{
    const ImVec2 points[8] = {{X + 5 + dx, Y + 1 + dy},  {X + 25 + dx, Y + 1 + dy},  {X + 29 + dx, Y + 5 + dy},
                              {X + 29 + dx, Y + 25 + dy}, {X + 25 + dx, Y + 29 + dy}, {X + 5 + dx, Y + 29 + dy},
                              {X + 1 + dx, Y + 25 + dy},  {X + 1 + dx, Y + 5 + dy}};
    if (outline) list->AddPolyline(points, 8, colour, ImDrawFlags_Closed, 1.0f);
    else list->AddConvexPolyFilled(points, 8, colour);
}

void menu_button()
{
    HWND surface = global_decksurface_hwnd;
    if (surface == nullptr || !IsWindow(surface)) return;
    RECT r{};
    ValdrenneGetWindowRect(surface, &r);
    if (r.right - r.left < 40 || r.bottom - r.top < 40) return;
    const float X = static_cast<float>(r.right - 35);
    const float Y = static_cast<float>(r.top + 5);
    ImGui::SetNextWindowPos(ImVec2(X, Y));
    ImGui::SetNextWindowSize(ImVec2(30, 30));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##deck-surface-menu-button", nullptr, flags)) {
        const ImGuiIO& io = ImGui::GetIO();
        const bool hovered = io.MousePos.x >= X && io.MousePos.x < X + 30 && io.MousePos.y >= Y && io.MousePos.y < Y + 30;
        const bool pressed = hovered && io.MouseDown[0];
        if (hovered && io.MouseClicked[0]) {
            g_menu_button_held = true;
            defer_send(surface, WM_RBUTTONDOWN, 0, MAKELPARAM(r.right - r.left - 20, 35));
        }
        ImDrawList* list = ImGui::GetWindowDrawList();
        draw_octagon(list, X, Y, 1, 2, 0xBE1E0E08, false);
        draw_octagon(list, X, Y, 0, 0, pressed ? 0xF84B2B20 : hovered ? 0xF67D5342 : 0xEE5E392B, false);
        draw_octagon(list, X, Y, 0, 0, hovered ? 0xFFDCD3BE : 0xFFA6866B, true);
        if (g_sprite_width > 0 && g_sprite_height > 0) {
            for (int i = 0; i < g_sprite_height; ++i) {
                for (int j = 0; j < g_sprite_width;) {
                    const uint32_t colour = g_sprite[i * g_sprite_width + j];
                    int d = j + 1;
                    while (d < g_sprite_width && g_sprite[i * g_sprite_width + d] == colour) ++d;
                    if (colour != 0)
                        list->AddRectFilled(ImVec2(X + 4 + 22.0f * j / g_sprite_width, Y + 4 + 22.0f * i / g_sprite_height),
                                            ImVec2(X + 4 + 22.0f * d / g_sprite_width,
                                                   Y + 4 + 22.0f * (i + 1) / g_sprite_height),
                                            colour);
                    j = d;
                }
            }
        } else {
            for (float y : {10.0f, 15.0f, 20.0f}) {
                list->AddLine(ImVec2(X + 9, Y + y + 1), ImVec2(X + 21, Y + y + 1), 0xBE1E0E08, 2.0f);
                list->AddLine(ImVec2(X + 9, Y + y), ImVec2(X + 21, Y + y), hovered ? 0xFFEFEDE1 : 0xFFC9B59D, 2.0f);
            }
        }
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

void drag_picture()
{
    const ImGuiIO& io = ImGui::GetIO();
    if (!g_drag_started || g_press_target == nullptr || !IsWindow(g_press_target) || !io.MouseDown[0]) {
        deck_forget_carried_card();
        return;
    }
    int w = 0, h = 0;
    SDL_Texture* texture = valdrenne_win32_sdl_compositor_texture(g_press_target, &w, &h);
    if (texture == nullptr || w <= 0 || h <= 0) return;
    RECT r{};
    ValdrenneGetWindowRect(g_press_target, &r);
    float grab_x = g_press_position.x - static_cast<float>(r.left);
    float grab_y = g_press_position.y - static_cast<float>(r.top);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float pw = static_cast<float>(w), ph = static_cast<float>(h);
    // One copy is carried: a stack's count, or the strip's count of free copies, is drawn on none.
    HWND single = nullptr;
    if (class_is(g_press_target, DECK_STRIP_CLASS)) {
        const int bar = ValdrenneGetSystemMetrics(SM_CYHSCROLL);
        int c = h - bar;
        if (c <= 0) c = h;
        int left = static_cast<int>(grab_x) / c * c;
        if (left + c > w) left = w - c;
        if (left < 0) left = 0;
        u0 = static_cast<float>(left) / w;
        u1 = static_cast<float>(left + c) / w;
        v1 = static_cast<float>(h - bar > 0 ? h - bar : h) / h;
        grab_x -= static_cast<float>(left);
        pw = static_cast<float>(c);
        ph = static_cast<float>(h - bar > 0 ? h - bar : h);
        const int item = GetWindowWord(g_press_target, HORZLIST_LEFTPIC_INDEX) + left / c;
        const int card_id = static_cast<int>(SendMessageA(g_press_target, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
        const int cw = global_smallcard_piclist_width, ch = global_smallcard_piclist_height;
        single = cw <= c && ch <= static_cast<int>(ph) ? deck_carried_card(card_id, cw, ch) : nullptr;
        if (single != nullptr) {
            // The card stands centred in its cell.
            grab_x -= static_cast<float>((c - cw) / 2);
            grab_y -= static_cast<float>((static_cast<int>(ph) - ch) / 2);
        }
    } else if (class_is(g_press_target, DECK_SMALLCARD_CLASS) && GetWindowWord(g_press_target, SMALLCARD_COUNT_INDEX) > 1) {
        single = deck_carried_card(static_cast<int>(GetWindowLongA(g_press_target, SMALLCARD_CARD_INDEX)), w, h);
    }
    if (single != nullptr) {
        if (SDL_Texture* alone = valdrenne_win32_sdl_compositor_texture(single, &w, &h)) {
            texture = alone;
            u0 = v0 = 0;
            u1 = v1 = 1;
            pw = static_cast<float>(w);
            ph = static_cast<float>(h);
        }
    }
    const ImVec2 at(io.MousePos.x - grab_x, io.MousePos.y - grab_y);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddImage(ImTextureRef(static_cast<ImTextureID>(reinterpret_cast<intptr_t>(texture))), at,
                   ImVec2(at.x + pw, at.y + ph), ImVec2(u0, v0), ImVec2(u1, v1), 0xD2FFFFFF);

    // Where the card can be sold, the title strip tells its price: the card slides under the strip rather than
    // over it, so that the price stays readable while the card is carried onto it.
    if (!deck_selling_possible() || g_hovered_title == nullptr || !IsWindow(g_hovered_title)) return;
    RECT title{};
    ValdrenneGetWindowRect(g_hovered_title, &title);
    if (at.x >= title.right || at.x + pw <= title.left || at.y >= title.bottom || at.y + ph <= title.top) return;
    int tw = 0, th = 0;
    SDL_Texture* strip = valdrenne_win32_sdl_compositor_texture(g_hovered_title, &tw, &th);
    if (strip == nullptr || tw <= 0 || th <= 0) return;
    list->AddImage(ImTextureRef(static_cast<ImTextureID>(reinterpret_cast<intptr_t>(strip))),
                   ImVec2(static_cast<float>(title.left), static_cast<float>(title.top)),
                   ImVec2(static_cast<float>(title.left + tw), static_cast<float>(title.top + th)));
}

}  // namespace

void valdrenne_deck_imgui_set_menu_sprite(const void* sprite, const void* palette)
{
    // The window layer converts the sprite once; the overlay keeps its own copy of the result.
    valdrenne_win32_imgui_set_menu_sprite(sprite, palette);
    g_sprite_width = g_sprite_height = 0;
    if (sprite == nullptr || palette == nullptr) return;
    if (g_shared_menu_sprite_width < 1 || g_shared_menu_sprite_width > kSprite || g_shared_menu_sprite_height < 1 ||
        g_shared_menu_sprite_height > kSprite)
        return;
    std::memcpy(g_sprite, g_shared_menu_sprite_pixels, sizeof g_sprite);
    g_sprite_width = g_shared_menu_sprite_width;
    g_sprite_height = g_shared_menu_sprite_height;
}

void valdrenne_deck_imgui_run_deferred_input()
{
    // One at a time from the front: a message may run a loop whose frames defer more, and a nested call takes
    // them in their order after the older ones.
    while (!g_deferred.empty()) {
        const Deferred entry = g_deferred.front();
        g_deferred.pop_front();
        run(entry);
    }
}

void valdrenne_deck_imgui_interaction_shutdown()
{
    g_deferred.clear();
    forget_title();
    g_press_target = nullptr;
    g_drag_started = false;
    g_posted_move = PostedMove{};
    g_menu_button_held = false;
    g_sprite_width = g_sprite_height = 0;
}

namespace {

// One frame's work from the cursor on; every button message it makes is deferred.
void mouse_to_messages()
{
    const ImGuiIO& io = ImGui::GetIO();
    // A frame that posts no move (the pointer off the windows, over a control, under a dialog or a menu, a card held)
    // forgets the last one: the next frame that may post one posts it.
    const PostedMove posted_before = g_posted_move;
    g_posted_move = PostedMove{};
    // ImGui counts a double click from two quick presses whatever lay under them; the window layer's rule decides
    // whether a window has one. Every press is told to it, also one that goes to no window below.
    const HWND left_pairs_with = io.MouseClicked[0] ? valdrenne_win32_take_last_press(0) : nullptr;
    const HWND right_pairs_with = io.MouseClicked[1] ? valdrenne_win32_take_last_press(1) : nullptr;
    for (int b = 0; b < 2; ++b)
        if (io.MouseClicked[b]) g_press_screen[b] = valdrenne_input_screen_count();
    const float mx = io.MousePos.x;
    const float my = io.MousePos.y;
    if (mx < 0 || my < 0) return;
    valdrenne_win32_set_cursor_position(static_cast<int>(mx), static_cast<int>(my));
    if (g_menu_button_held) {
        if (!io.MouseDown[0]) g_menu_button_held = false;
        return;
    }
    WPARAM buttons = 0;
    if (io.MouseDown[0]) buttons |= MK_LBUTTON;
    if (io.MouseDown[1]) buttons |= MK_RBUTTON;
    if (io.KeyShift) buttons |= MK_SHIFT;

    HWND target = GetCapture();
    if (target == nullptr) target = WindowFromPoint(POINT{static_cast<LONG>(mx), static_cast<LONG>(my)});
    const float threshold2 = io.MouseDragThreshold * io.MouseDragThreshold;

    // A held press released this frame: replayed as a press and a release when the mouse moved.
    bool release_handled = false;
    if (io.MouseReleased[0] && g_press_target != nullptr) {
        HWND pressed = g_press_target;
        const bool dragged = g_drag_started;
        const ImVec2 from = g_press_position;
        g_press_target = nullptr;
        g_drag_started = false;
        release_handled = true;
        const float dx = mx - from.x, dy = my - from.y;
        if (IsWindow(pressed) && (dragged || dx * dx + dy * dy >= threshold2)) {
            Deferred replay;
            replay.window = pressed;
            replay.wparam = buttons & ~static_cast<WPARAM>(MK_LBUTTON);
            replay.replay = true;
            replay.from = from;
            replay.to = ImVec2(mx, my);
            defer(replay);
        }
        forget_title();
    }

    if (target == nullptr || target == ValdrenneGetDesktopWindow()) return;
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog != nullptr && !valdrenne_win32_is_inside(target, dialog)) {
        g_press_target = nullptr;
        g_drag_started = false;
        BringWindowToTop(dialog);
        return;
    }
    if (valdrenne_win32_is_builtin_control(target)) return;

    if (g_press_target != nullptr && io.MouseDown[0] && !g_drag_started) {
        const float dx = mx - g_press_position.x, dy = my - g_press_position.y;
        if (dx * dx + dy * dy >= threshold2) g_drag_started = true;
    }
    if (g_drag_started && io.MouseDown[0] && g_press_target != nullptr && IsWindow(g_press_target)) {
        HWND title = find_title(g_press_target);
        if (title != nullptr) {
            if (g_hovered_title != nullptr && g_hovered_title != title && IsWindow(g_hovered_title))
                SendMessageA(g_hovered_title, DECK_MSG_SELL_HOVER, 0, 0);
            g_hovered_title = title;
            SendMessageA(title, DECK_MSG_SELL_HOVER, reinterpret_cast<WPARAM>(g_press_target),
                         client_point(g_press_target, g_press_position.x, g_press_position.y));
        }
    }

    // A held card press is a card in the player's hand: the windows under the mouse do not see it pass, as they
    // would not under the window's own drag that the release replays. Passing over a card would show that card in
    // the big card, and over the card strip would select the strip's card, in place of the card being carried.
    // While a menu is open the mouse is the menu's, as under Win32's menu loop: the cards the pointer passes on its way
    // to an item must not take the big card from the card the menu belongs to (the card being sold).
    const bool menu_open = valdrenne_win32_active_popup(nullptr, nullptr, nullptr) != nullptr;
    if (g_press_target == nullptr && !release_handled && !menu_open) {
        const PostedMove move{target, buttons, client_point(target, mx, my)};
        if (move.window != posted_before.window || move.buttons != posted_before.buttons || move.point != posted_before.point)
            PostMessageA(target, WM_MOUSEMOVE, move.buttons, move.point);
        g_posted_move = move;
    }

    if (io.MouseClicked[0]) {
        // Only an item under the mouse in this frame (an open popup menu's entry) takes the click. The hover of
        // the frame before would also count a button the mouse has just left in one jump, and lose the press.
        if (GImGui->HoveredId != 0) {
            g_press_target = nullptr;
            g_drag_started = false;
        } else if (valdrenne_win32_press_doubles(0, target, io.MouseDoubleClicked[0] ? 2 : 1, left_pairs_with)) {
            g_press_target = nullptr;
            g_drag_started = false;
            defer_send(target, WM_LBUTTONDBLCLK, buttons, client_point(target, mx, my));
        } else if (holds_card_presses() && (class_is(target, DECK_SMALLCARD_CLASS) || class_is(target, DECK_STRIP_CLASS))) {
            g_press_target = target;
            g_press_position = ImVec2(mx, my);
            g_drag_started = false;
            // A press hides the cue card; this one reaches no window until the release, and the card carried must
            // not travel under a hint about the place it left.
            deckdll_hide_cue_card();
            // The strip's own press takes the focus; held back, a click that turns out not to be a drag must still
            // give it the keys.
            if (class_is(target, DECK_STRIP_CLASS)) {
                Deferred focus;
                focus.window = target;
                focus.focus = true;
                defer(focus);
            }
        } else {
            g_press_target = nullptr;
            g_drag_started = false;
            defer_send(target, WM_LBUTTONDOWN, buttons | MK_LBUTTON, client_point(target, mx, my));
        }
    }
    if (io.MouseReleased[0] && !release_handled && g_press_screen[0] == valdrenne_input_screen_count())
        defer_send(target, WM_LBUTTONUP, buttons & ~static_cast<WPARAM>(MK_LBUTTON), client_point(target, mx, my));
    if (io.MouseClicked[1]) {
        const bool doubled = valdrenne_win32_press_doubles(1, target, io.MouseDoubleClicked[1] ? 2 : 1, right_pairs_with);
        const UINT kind = doubled ? static_cast<UINT>(WM_RBUTTONDBLCLK) : static_cast<UINT>(WM_RBUTTONDOWN);
        defer_send(target, kind, buttons, client_point(target, mx, my));
    }
    if (io.MouseReleased[1] && g_press_screen[1] == valdrenne_input_screen_count())
        defer_send(target, WM_RBUTTONUP, buttons, client_point(target, mx, my));
    if (io.MouseWheel != 0) {
        const int delta = static_cast<int>(io.MouseWheel * 120);
        defer_send(target, WM_MOUSEWHEEL, MAKEWPARAM(buttons, delta), MAKELPARAM(static_cast<int>(mx), static_cast<int>(my)));
    }
}

}  // namespace

void valdrenne_deck_imgui_interaction_present()
{
    if (ImGui::GetCurrentContext() == nullptr) return;
    menu_button();
    drag_picture();
    mouse_to_messages();
    wake_after_frame();
}
