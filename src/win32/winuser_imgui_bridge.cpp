#include "win32/winuser_imgui_bridge.h"

#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>
#include <imgui_internal.h>
#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "win32/clock.h"
#include "win32/file_io.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/imgui_controls.h"
#include "win32/imgui_text.h"
#include "win32/imgui_text_record.h"
#include "win32/input_gestures.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"

DialogFont g_dialog_fonts[VALDRENNE_IMGUI_DIALOG_FONTS] = {
    {kDialogFaceName, 13, kFontFileDialog, nullptr},    {kDialogFaceName, 16, kFontFileDialog, nullptr},
    {kDialogFaceName, 19, kFontFileDialog, nullptr},    {kDialogFaceName, 23, kFontFileDialog, nullptr},
    {kDialogFaceName, 30, kFontFileDialog, nullptr},    {kTrebuchetFaceName, 12, kFontFileSans, nullptr},
    {kSansSerifFaceName, 15, kFontFileSans, nullptr},
};

HWND g_listbox_drag_candidate = nullptr;
HWND g_listbox_drag_target = nullptr;
HWND g_territory_menu_windows[2] = {nullptr, nullptr};

int32_t g_shared_menu_sprite_width = 0;
int32_t g_shared_menu_sprite_height = 0;
uint32_t g_shared_menu_sprite_pixels[VALDRENNE_IMGUI_MENU_SPRITE_SIZE * VALDRENNE_IMGUI_MENU_SPRITE_SIZE];

namespace {

constexpr float kCaption = VALDRENNE_IMGUI_CAPTION_HEIGHT;
constexpr float kScrollBar = VALDRENNE_IMGUI_SCROLLBAR_SIZE;
constexpr int kCaptionTextChars = 511;
constexpr int kMenuLabelChars = 1023;
constexpr int kClassNameChars = 64;
// Submenus are drawn by recursion; a menu that holds itself cannot nest deeper than this.
constexpr int kMenuDepthLimit = 16;

constexpr uint32_t kCaptionFill = 0xFF784623u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMenuShadow = 0xBE1E0E08u;
constexpr uint32_t kMenuPressed = 0xF84B2B20u;
constexpr uint32_t kMenuHovered = 0xF67D5342u;
constexpr uint32_t kMenuFill = 0xEE5E392Bu;
constexpr uint32_t kMenuOutlineHovered = 0xFFDCD3BEu;
constexpr uint32_t kMenuOutline = 0xFFA6866Bu;
constexpr uint32_t kMenuBarsHovered = 0xFFEFEDE1u;
constexpr uint32_t kMenuBars = 0xFFC9B59Du;

// The renderer of this file alone; the host's window renderer and the compositor's have other lifetimes.
SDL_Renderer* g_renderer = nullptr;
ImGuiContext* g_context = nullptr;
bool g_platform_backend = false;
bool g_renderer_backend = false;
// Between begin_frame and render. Window procedures the frame calls may pump again; that nested pump must not
// start a second ImGui frame inside this one.
bool g_frame_open = false;
// begin_frame calls refused because a frame was open; each such nested pump's present and render do nothing.
int g_nested_frames = 0;
// A shutdown asked for while a frame was open runs when the frame ends.
bool g_shutdown_pending = false;
// The program's clock at the last frame's start (0 before the first frame of a context).
uint64_t g_last_frame_ms = 0;
// The last mouse position an event brought, in window coordinates. Events pushed by the scripted-input seam
// never reach SDL's own mouse state, so the frame's position is taken from the events themselves.
bool g_have_mouse = false;
float g_mouse_window_x = 0;
float g_mouse_window_y = 0;
// The popup menu the bridge has opened as an ImGui popup.
HMENU opened_menu = nullptr;
// The platform backend's input-method callback, which the bridge wraps.
void (*g_backend_set_ime_data)(ImGuiContext*, ImGuiViewport*, ImGuiPlatformImeData*) = nullptr;

ImTextureRef texture_ref(SDL_Texture* texture)
{
    return ImTextureRef(static_cast<ImTextureID>(reinterpret_cast<intptr_t>(texture)));
}

ImVec2 at(float x, float y)
{
    return ImVec2(x, y);
}

ImVec2 at(LONG x, LONG y)
{
    return ImVec2(static_cast<float>(x), static_cast<float>(y));
}

uint32_t window_style(HWND window)
{
    return static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE));
}

RECT desktop_client()
{
    RECT rect{0, 0, 1024, 768};
    RECT client;
    if (ValdrenneGetClientRect(ValdrenneGetDesktopWindow(), &client) && client.right > client.left &&
        client.bottom > client.top)
        rect = client;
    return rect;
}

// Top-level windows from the earliest created (the desktop's last child) to the newest.
template <typename Visit>
void for_each_child_bottom_up(HWND window, Visit visit)
{
    HWND child = ValdrenneGetWindow(window, GW_CHILD);
    if (child == nullptr) return;
    for (child = ValdrenneGetWindow(child, GW_HWNDLAST); child != nullptr;
         child = ValdrenneGetWindow(child, GW_HWNDPREV))
        visit(child);
}

// ---- fonts ----------------------------------------------------------------------------------------------------

// Reads a font file through the file layer (so that a file stored in another letter case is found) into memory
// the atlas takes over. NULL when the file cannot be read.
ImFont* load_font_file(const char* root, const char* file, float size)
{
    char path[VALDRENNE_PATH_BUFFER];
    std::snprintf(path, sizeof path, "%s/%s", root, file);
    SDL_IOStream* stream = valdrenne_open_file_io(path, "rb");
    if (stream == nullptr) return nullptr;
    size_t length = 0;
    void* bytes = SDL_LoadFile_IO(stream, &length, true);
    if (bytes == nullptr) return nullptr;
    if (length == 0 || length > static_cast<size_t>(INT_MAX)) {
        SDL_free(bytes);
        return nullptr;
    }
    void* owned = IM_ALLOC(length);
    if (owned == nullptr) {
        SDL_free(bytes);
        return nullptr;
    }
    std::memcpy(owned, bytes, length);
    SDL_free(bytes);
    ImFontConfig config;
    std::snprintf(config.Name, sizeof config.Name, "%s", file);
    // The atlas owns the bytes from here, also when the font is refused.
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(owned, static_cast<int>(length), size, &config);
}

// ImGui 1.92 sizes fonts when they are pushed, so entries that name the same file share one ImGui font, each
// pushed at its own size.
void load_dialog_fonts()
{
    const char* root = valdrenne_default_font_root();
    if (root == nullptr || root[0] == '\0') return;
    for (int i = 0; i < VALDRENNE_IMGUI_DIALOG_FONTS; ++i) {
        DialogFont& entry = g_dialog_fonts[i];
        bool shared = false;
        for (int j = 0; j < i && !shared; ++j) {
            if (std::strcmp(g_dialog_fonts[j].file, entry.file) != 0) continue;
            entry.font = g_dialog_fonts[j].font;  // NULL too, when that file could not be loaded
            shared = true;
        }
        if (!shared) entry.font = load_font_file(root, entry.file, static_cast<float>(entry.size));
    }
}

void forget_dialog_fonts()
{
    for (DialogFont& entry : g_dialog_fonts) entry.font = nullptr;
}

// ---- window pictures --------------------------------------------------------------------------------------------

void draw_picture(HWND window, ImDrawList* list, bool require_size)
{
    RECT rect;
    if (!ValdrenneGetWindowRect(window, &rect)) return;
    if (!require_size && (rect.right <= rect.left || rect.bottom <= rect.top)) return;
    int width = 0;
    int height = 0;
    SDL_Texture* texture = valdrenne_win32_sdl_compositor_texture(window, &width, &height);
    if (texture == nullptr) return;
    if (require_size && (width <= 0 || height <= 0)) return;
    if (valdrenne_win32_should_render_caption(window)) {
        // The caption strip covers the top; the picture's top rows show 1:1 below it.
        if (height <= kCaption) return;
        list->AddImage(texture_ref(texture), at(static_cast<float>(rect.left), rect.top + kCaption),
                       at(rect.right, rect.bottom), ImVec2(0, 0), ImVec2(1, (height - kCaption) / height), kWhite);
        return;
    }
    list->AddImage(texture_ref(texture), at(rect.left, rect.top), at(rect.right, rect.bottom), ImVec2(0, 0),
                   ImVec2(1, 1), kWhite);
}

// require_size: the overlay form, which tests the texture's size instead of the window's rectangle.
void draw_window_tree(HWND window, ImDrawList* list, bool require_size = false)
{
    if (!IsWindowVisible(window)) return;
    if (!valdrenne_win32_is_builtin_control(window)) draw_picture(window, list, require_size);
    if (ValdrenneGetWindow(window, GW_CHILD) == nullptr) return;
    RECT client;
    if (!get_client_screen_rect(window, &client)) return;
    list->PushClipRect(at(client.left, client.top), at(client.right, client.bottom), true);
    for_each_child_bottom_up(window, [&](HWND child) { draw_window_tree(child, list, require_size); });
    list->PopClipRect();
}

void draw_window_overlay_tree(HWND window, ImDrawList* list)
{
    draw_window_tree(window, list, true);
}

void draw_popups_of_hidden_owners(HWND window, ImDrawList* list)
{
    for_each_child_bottom_up(window, [&](HWND child) {
        if (IsWindowVisible(child) && (window_style(child) & WS_POPUP) && !IsWindowVisible(window))
            draw_window_tree(child, list);
        else
            draw_popups_of_hidden_owners(child, list);
    });
}

// ---- controls and scroll bars -----------------------------------------------------------------------------------

// ImGui's integer sliders accept only ranges within half the int range, and a scroll range may be any pair
// of ints: the slider runs over 0..steps instead, each step standing for span / steps of the range (one for
// ranges of up to 2^30), computed in 64 bits. Both ends of the slider are the ends of the range.
struct ScrollSlider {
    int64_t minimum;
    int64_t span;  // maximum - minimum, above 0
    int steps;

    ScrollSlider(int lo, int hi) : minimum(lo), span((int64_t)hi - lo), steps((int)std::min<int64_t>(span, 1 << 30)) {}
    int to_slider(int position) const
    {
        int64_t offset = std::clamp<int64_t>((int64_t)position - minimum, 0, span);
        return (int)(offset * steps / span);
    }
    int to_position(int value) const
    {
        int64_t v = std::clamp(value, 0, steps);
        return (int)(minimum + (v * span + steps / 2) / steps);
    }
};

// Scroll bars of an ordinary window, where its style shows them and its range is not empty; the messages are
// sent at once, as a Win32 scroll bar sends them.
void draw_scroll_bars(HWND window)
{
    const uint32_t style = window_style(window);
    if (!(style & (WS_HSCROLL | WS_VSCROLL))) return;
    RECT client;
    if (!get_client_screen_rect(window, &client)) return;
    const float t = kScrollBar;
    ImGui::PushID(window);
    // Frames as thick as the bars.
    const float padding = ImMax(0.0f, (t - ImGui::GetFontSize()) / 2);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, padding));
    int minimum = 0;
    int maximum = 0;
    if ((style & WS_HSCROLL) && GetScrollRange(window, SB_HORZ, &minimum, &maximum) && minimum < maximum) {
        const ScrollSlider range(minimum, maximum);
        int value = range.to_slider(GetScrollPos(window, SB_HORZ));
        ImGui::SetCursorScreenPos(at(client.left, client.bottom));
        if (ImGui::ArrowButtonEx("##scroll-left", ImGuiDir_Left, ImVec2(t, t)))
            SendMessageA(window, WM_HSCROLL, SB_LINELEFT, 0);
        ImGui::SameLine(0, 0);
        ImGui::SetNextItemWidth(ImMax(1.0f, static_cast<float>(client.right - client.left) - 2 * t));
        if (ImGui::SliderInt("##hscroll-position", &value, 0, range.steps, "", ImGuiSliderFlags_AlwaysClamp))
            SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, range.to_position(value)), 0);
        ImGui::SameLine(0, 0);
        if (ImGui::ArrowButtonEx("##scroll-right", ImGuiDir_Right, ImVec2(t, t)))
            SendMessageA(window, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    if (IsWindow(window) && (style & WS_VSCROLL) && GetScrollRange(window, SB_VERT, &minimum, &maximum) &&
        minimum < maximum) {
        // The slider's top is the top of the content: it shows the position mirrored in the range.
        const ScrollSlider range(minimum, maximum);
        int value = range.steps - range.to_slider(GetScrollPos(window, SB_VERT));
        ImGui::SetCursorScreenPos(at(client.right, client.top));
        if (ImGui::ArrowButtonEx("##scroll-up", ImGuiDir_Up, ImVec2(t, t)))
            SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0);
        ImGui::SetCursorScreenPos(at(static_cast<float>(client.right), client.top + t));
        const float slider = ImMax(1.0f, static_cast<float>(client.bottom - client.top) - 2 * t);
        if (ImGui::VSliderInt("##vscroll-position", ImVec2(t, slider), &value, 0, range.steps, "",
                              ImGuiSliderFlags_AlwaysClamp))
            SendMessageA(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, range.to_position(range.steps - value)), 0);
        ImGui::SetCursorScreenPos(at(static_cast<float>(client.right), client.bottom - t));
        if (ImGui::ArrowButtonEx("##scroll-down", ImGuiDir_Down, ImVec2(t, t)))
            SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
}

// Outside a modal dialog everything is drawn disabled but not dimmed, and built-in controls there let the
// dialog's own widgets above them take the pointer.
void draw_control_tree(HWND window, HWND excluded)
{
    if (!IsWindowVisible(window) || window == excluded) return;
    const bool outside = excluded != nullptr && !valdrenne_win32_is_inside(window, excluded);
    const bool builtin = valdrenne_win32_is_builtin_control(window) != 0;
    const bool disabled = outside || !IsWindowEnabled(window);
    if (outside) ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
    if (disabled) ImGui::BeginDisabled(true);
    if (outside && builtin) ImGui::PushItemFlag(ImGuiItemFlags_AllowOverlap, true);
    if (builtin)
        draw_builtin_control(window);
    else
        draw_scroll_bars(window);
    if (outside && builtin) ImGui::PopItemFlag();
    if (disabled) ImGui::EndDisabled();
    if (outside) ImGui::PopStyleVar();

    if (!IsWindow(window) || ValdrenneGetWindow(window, GW_CHILD) == nullptr) return;
    RECT client;
    if (!get_client_screen_rect(window, &client)) return;
    ImGui::PushClipRect(at(client.left, client.top), at(client.right, client.bottom), true);
    for_each_child_bottom_up(window, [&](HWND child) { draw_control_tree(child, excluded); });
    ImGui::PopClipRect();
}

// ---- captions ------------------------------------------------------------------------------------------------

void draw_window_caption(HWND window)
{
    if (!IsWindowVisible(window) || !valdrenne_win32_should_render_caption(window)) return;
    RECT rect;
    if (!ValdrenneGetWindowRect(window, &rect)) return;
    const uint32_t style = window_style(window);
    const bool close_box = (style & WS_SYSMENU) != 0;
    const float width = static_cast<float>(rect.right - rect.left);
    char text[kCaptionTextChars + 1] = "";
    GetWindowTextA(window, text, sizeof text);
    char label[VALDRENNE_IMGUI_TEXT_BUFFER];
    imgui_text_from_windows(text, label, sizeof label);

    ImGui::PushID(window);
    ImGui::SetCursorScreenPos(at(rect.left, rect.top));
    ImGui::InvisibleButton("##dialog-caption", ImVec2(ImMax(1.0f, close_box ? width - kCaption : width), kCaption));
    const bool held = ImGui::IsItemActive();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at(rect.left, rect.top), at(static_cast<float>(rect.right), rect.top + kCaption), kCaptionFill);
    // The caption's strip left of the close box is where its text stands, and all it may cover.
    list->PushClipRect(at(rect.left, rect.top), at(static_cast<float>(close_box ? rect.right - kCaption : rect.right), rect.top + kCaption),
                       true);
    add_recorded_text(list, at(rect.left + 6.0f, rect.top + 2.0f), kWhite, label);
    list->PopClipRect();
    if (held && ImGui::IsMouseDragging(0)) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        const int dx = static_cast<int>(delta.x);
        const int dy = static_cast<int>(delta.y);
        if (dx != 0 || dy != 0) {
            POINT corner{rect.left + dx, rect.top + dy};
            HWND parent = GetParent(window);
            if ((style & WS_CHILD) && parent != nullptr) ValdrenneScreenToClient(parent, &corner);
            MoveWindow(window, corner.x, corner.y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        }
    }
    if (close_box && IsWindow(window)) {
        ImGui::SetCursorScreenPos(at(static_cast<float>(rect.right) - kCaption, static_cast<float>(rect.top)));
        if (ImGui::Button("X", ImVec2(kCaption, kCaption))) PostMessageA(window, WM_CLOSE, 0, 0);
    }
    ImGui::PopID();
}

void draw_window_caption_tree(HWND window, HWND excluded)
{
    if (!IsWindowVisible(window) || window == excluded) return;
    draw_window_caption(window);
    for_each_child_bottom_up(window, [&](HWND child) { draw_window_caption_tree(child, excluded); });
}

// ---- territory-menu buttons --------------------------------------------------------------------------------------

void draw_menu_icon(ImDrawList* list, float x, float y, bool hovered)
{
    const int w = g_shared_menu_sprite_width;
    const int h = g_shared_menu_sprite_height;
    if (w <= 0 || h <= 0) {
        for (float bar_y : {y + 10, y + 15, y + 20}) {
            list->AddRectFilled(at(x + 9, bar_y + 1), at(x + 21, bar_y + 3), kMenuShadow);
            list->AddRectFilled(at(x + 9, bar_y), at(x + 21, bar_y + 2), hovered ? kMenuBarsHovered : kMenuBars);
        }
        return;
    }
    // Each run of equal opaque pixels of a row is one rectangle of the 22 x 22 square.
    for (int row = 0; row < h; ++row) {
        const uint32_t* pixels = &g_shared_menu_sprite_pixels[row * w];
        for (int start = 0; start < w;) {
            const uint32_t colour = pixels[start];
            int end = start + 1;
            while (end < w && pixels[end] == colour) ++end;
            if (colour != 0)
                list->AddRectFilled(at(x + 4 + start * 22.0f / w, y + 4 + row * 22.0f / h),
                                    at(x + 4 + end * 22.0f / w, y + 4 + (row + 1) * 22.0f / h), colour);
            start = end;
        }
    }
}

void draw_territory_menu_button(int slot, bool modal)
{
    HWND window = g_territory_menu_windows[slot];
    if (window == nullptr || !IsWindow(window) || !IsWindowVisible(window)) return;
    RECT rect;
    if (!ValdrenneGetWindowRect(window, &rect)) return;
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    if (width < 40 || height < 40) return;
    const float x = static_cast<float>(rect.right - 35);
    const float y = static_cast<float>(rect.bottom - 35);
    // The button belongs to the territory: where another window (a hand, the combat window) lies over the
    // territory's corner, that window is what shows there and what a click reaches.
    const HWND above = WindowFromPoint(POINT{rect.right - 20, rect.bottom - 20});
    if (above != window && !valdrenne_win32_is_inside(above, window)) return;

    ImGui::PushID(slot);
    ImGui::SetCursorScreenPos(at(x, y));
    if (modal) ImGui::BeginDisabled(true);
    const bool clicked = ImGui::InvisibleButton("##territory-menu-button", ImVec2(30, 30)) && !modal;
    const bool hovered = !modal && ImGui::IsItemHovered();
    const bool pressed = !modal && ImGui::IsItemActive();
    if (modal) ImGui::EndDisabled();

    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 octagon[8] = {at(x + 5, y + 1),  at(x + 25, y + 1), at(x + 29, y + 5),  at(x + 29, y + 25),
                               at(x + 25, y + 29), at(x + 5, y + 29), at(x + 1, y + 25), at(x + 1, y + 5)};
    ImVec2 shadow[8];
    for (int i = 0; i < 8; ++i) shadow[i] = at(octagon[i].x + 1, octagon[i].y + 2);
    list->AddConvexPolyFilled(shadow, 8, kMenuShadow);
    list->AddConvexPolyFilled(octagon, 8, pressed ? kMenuPressed : hovered ? kMenuHovered : kMenuFill);
    list->AddPolyline(octagon, 8, hovered ? kMenuOutlineHovered : kMenuOutline, ImDrawFlags_Closed, 1.0f);
    draw_menu_icon(list, x, y, hovered);
    ImGui::PopID();
    // The territory window opens its own right-click menu.
    if (clicked) SendMessageA(window, WM_RBUTTONDOWN, 0, MAKELPARAM(width - 20, height - 35));
}

// ---- popup menus --------------------------------------------------------------------------------------------------

// Answers true when an item was chosen; the popup is closed by then, and neither menu may be read again.
bool draw_popup_menu_items(HMENU menu, int depth)
{
    const int count = valdrenne_win32_menu_item_count(menu);
    for (int index = 0; index < count; ++index) {
        UINT flags = 0;
        UINT_PTR id = 0;
        const char* text = "";
        if (!valdrenne_win32_menu_item(menu, index, &flags, &id, &text)) continue;
        if (flags & MF_SEPARATOR) {
            ImGui::Separator();
            continue;
        }
        char stripped[kMenuLabelChars + 1];
        strip_mnemonic_markers(text, kMenuLabelChars, stripped, sizeof stripped);
        char label[VALDRENNE_IMGUI_TEXT_BUFFER];
        imgui_text_from_windows(stripped[0] != '\0' ? stripped : " ", label, sizeof label);
        const bool enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
        ImGui::PushID(index);
        bool chosen = false;
        if (flags & MF_POPUP) {
            if (ImGui::BeginMenu(label, enabled)) {
                if (depth < kMenuDepthLimit) chosen = draw_popup_menu_items(reinterpret_cast<HMENU>(id), depth + 1);
                ImGui::EndMenu();
            }
        } else if (ImGui::MenuItem(label, nullptr, (flags & MF_CHECKED) != 0, enabled)) {
            valdrenne_win32_choose_menu_item(id);
            chosen = true;
        }
        ImGui::PopID();
        if (chosen) return true;
    }
    return false;
}

// About how wide a popup of the menu's items is drawn: its widest label, the room of a check mark and an arrow, and
// the window's padding.
float popup_width(HMENU menu)
{
    float widest = 0;
    const int count = valdrenne_win32_menu_item_count(menu);
    for (int index = 0; index < count; ++index) {
        UINT flags = 0;
        const char* text = "";
        if (!valdrenne_win32_menu_item(menu, index, &flags, nullptr, &text) || (flags & MF_SEPARATOR)) continue;
        char stripped[kMenuLabelChars + 1];
        strip_mnemonic_markers(text, kMenuLabelChars, stripped, sizeof stripped);
        char label[VALDRENNE_IMGUI_TEXT_BUFFER];
        imgui_text_from_windows(stripped, label, sizeof label);
        widest = std::max(widest, ImGui::CalcTextSize(label).x);
    }
    return widest + 2 * ImGui::GetFontSize() + 2 * 12 + 8;
}

// Where a popup opens: at the point asked, moved left as far as its submenus need to open to its right, the way
// their arrows point (by a screen's right edge they opened to the left, over the menu they came from).
ImVec2 popup_position(HMENU menu, int x, int y)
{
    ImVec2 place = at(static_cast<float>(x), static_cast<float>(y));
    float submenu = 0;
    const int count = valdrenne_win32_menu_item_count(menu);
    for (int index = 0; index < count; ++index) {
        UINT flags = 0;
        UINT_PTR id = 0;
        if (valdrenne_win32_menu_item(menu, index, &flags, &id, nullptr) && (flags & MF_POPUP))
            submenu = std::max(submenu, popup_width(reinterpret_cast<HMENU>(id)));
    }
    if (submenu <= 0) return place;
    const float right = ImGui::GetMainViewport()->Pos.x + ImGui::GetMainViewport()->Size.x;
    const float most = right - popup_width(menu) - submenu;
    if (place.x > most) place.x = std::max(ImGui::GetMainViewport()->Pos.x, most);
    return place;
}

void draw_popup_menu()
{
    int x = 0;
    int y = 0;
    HMENU active = valdrenne_win32_active_popup(nullptr, &x, &y);
    if (active == nullptr) {
        opened_menu = nullptr;
    } else if (active != opened_menu) {
        ImGui::SetNextWindowPos(popup_position(active, x, y));
        ImGui::OpenPopup("##win32-popup");
        opened_menu = active;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12, 10));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    // An opaque menu: through the style's see-through one the board's texts showed among the menu's entries.
    ImVec4 ground = ImGui::GetStyleColorVec4(ImGuiCol_PopupBg);
    ground.w = 1.0f;
    ImGui::PushStyleColor(ImGuiCol_PopupBg, ground);
    if (ImGui::BeginPopup("##win32-popup")) {
        if (opened_menu == nullptr) {
            // Closed by the layer (a new mode, a reset) while ImGui still showed it.
            ImGui::CloseCurrentPopup();
        } else if (draw_popup_menu_items(opened_menu, 0)) {
            opened_menu = nullptr;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    } else if (active != nullptr && active == opened_menu) {
        // Dismissed by ImGui, by a click elsewhere: the owner hears that the menu closed without a choice.
        valdrenne_win32_dismiss_popup();
        opened_menu = nullptr;
    }
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

// ---- lifetime -------------------------------------------------------------------------------------------------------

// The platform backend stops SDL's text input whenever no ImGui text field has the focus. The host starts text
// input for the whole duel and deck builder, and the key forwarder's WM_CHAR messages come from it: text input
// that was on stays on.
void keep_text_input(ImGuiContext* context, ImGuiViewport* viewport, ImGuiPlatformImeData* data)
{
    const intptr_t id = reinterpret_cast<intptr_t>(viewport->PlatformHandle);
    SDL_Window* window = SDL_GetWindowFromID(static_cast<SDL_WindowID>(id));
    const bool was_active = window != nullptr && SDL_TextInputActive(window);
    if (g_backend_set_ime_data != nullptr) g_backend_set_ime_data(context, viewport, data);
    if (was_active && !SDL_TextInputActive(window)) SDL_StartTextInput(window);
}

// The gestures of the button events waiting in ImGui's own queue, by ImGui's event id: ImGui takes one button change a
// frame, so the second press of a double click read in one batch with its first waits there while the first press's
// click closes or opens a dialog.
struct QueuedGesture {
    ImU32 event_id;
    uint32_t tag;
    int button;
    bool down;
};
ImVector<QueuedGesture> g_queued_gestures;

// ---- frames drawn and frames alike ----------------------------------------------------------------------------------
// A frame is built at every pump call, as ImGui wants (its input and its time go by frames), but drawn and presented
// only when it is not the frame drawn last: its draw lists (every vertex, index, clip, texture and command), the
// pictures of the windows (the compositor's uploads) and ImGui's own textures (a glyph baked) are all it shows.
std::vector<uint8_t> g_drawn_frame;   // the description of the frame drawn last
std::vector<uint8_t> g_ended_frame;   // that of the frame ended last
bool g_ended_differs = false;         // whether it is not the frame drawn last
bool g_have_drawn = false;
uint64_t g_uploads_at_draw = 0;
// Frames to build after a change before the screen counts as settled: ImGui shows some answers a frame late (a popup
// opened, a window that appears hidden for its first frame, a press and release it takes in two frames).
constexpr int kSettleFrames = 2;
int g_settle_frames = 0;

template <typename T>
void append(std::vector<uint8_t>* out, const T& value)
{
    const size_t at = out->size();
    out->resize(at + sizeof value);
    std::memcpy(out->data() + at, &value, sizeof value);
}

void describe_frame(const ImDrawData* data, std::vector<uint8_t>* out)
{
    out->clear();
    if (data == nullptr || !data->Valid) return;
    append(out, data->DisplayPos);
    append(out, data->DisplaySize);
    append(out, data->FramebufferScale);
    for (const ImDrawList* list : data->CmdLists) {
        append(out, list->VtxBuffer.Size);
        append(out, list->IdxBuffer.Size);
        append(out, list->CmdBuffer.Size);
        const size_t at = out->size();
        const size_t vertices = static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert);
        const size_t indices = static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx);
        out->resize(at + vertices + indices);
        if (vertices != 0) std::memcpy(out->data() + at, list->VtxBuffer.Data, vertices);
        if (indices != 0) std::memcpy(out->data() + at + vertices, list->IdxBuffer.Data, indices);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            append(out, cmd.ClipRect);
            append(out, cmd.TexRef._TexData);
            append(out, cmd.TexRef._TexID);
            append(out, cmd.VtxOffset);
            append(out, cmd.IdxOffset);
            append(out, cmd.ElemCount);
            append(out, cmd.UserCallback);
        }
    }
}

// ImGui asks the renderer backend to make, fill or free one of its textures: only a drawn frame does that.
bool textures_wait(const ImDrawData* data)
{
    if (data == nullptr || data->Textures == nullptr) return false;
    for (const ImTextureData* texture : *data->Textures)
        if (texture->Status != ImTextureStatus_OK && texture->Status != ImTextureStatus_Destroyed) return true;
    return false;
}

// A window of ImGui's that stays hidden for a frame or more (one appearing, sized on its first frame) shows later.
bool windows_appearing()
{
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->Active && (window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
                               window->HiddenFramesForRenderOnly > 0))
            return true;
    return false;
}

void forget_frames()
{
    g_drawn_frame.clear();
    g_ended_frame.clear();
    g_ended_differs = false;
    g_have_drawn = false;
    g_settle_frames = 0;
}

void shut_down_now()
{
    g_queued_gestures.clear();
    forget_frames();
    valdrenne_win32_sdl_compositor_shutdown();
    if (g_context != nullptr) {
        ImGui::SetCurrentContext(g_context);
        if (g_renderer_backend) ImGui_ImplSDLRenderer3_Shutdown();
        if (g_platform_backend) ImGui_ImplSDL3_Shutdown();
        ImGui::DestroyContext(g_context);
    }
    g_context = nullptr;
    g_platform_backend = false;
    g_renderer_backend = false;
    g_frame_open = false;
    g_nested_frames = 0;
    g_shutdown_pending = false;
    g_have_mouse = false;
    g_renderer = nullptr;
    g_last_frame_ms = 0;
    forget_dialog_fonts();
    g_territory_menu_windows[0] = nullptr;
    g_territory_menu_windows[1] = nullptr;
    g_listbox_drag_candidate = nullptr;
    g_listbox_drag_target = nullptr;
}

bool version_accepted()
{
    // The bridge is written against the 1.92 interface (fonts pushed with a size, textures owned by the
    // renderer backend); the data layout check catches a library built with other settings.
    return std::strncmp(ImGui::GetVersion(), "1.92", 4) == 0 && IMGUI_CHECKVERSION();
}

}  // namespace

int valdrenne_win32_imgui_init(SDL_Window* window, SDL_Renderer* renderer)
{
    // A pump entered from inside a frame cannot start a new bridge under that frame.
    if (g_frame_open) return 0;
    if (g_context != nullptr) shut_down_now();
    if (!version_accepted()) return 0;
    g_context = ImGui::CreateContext();
    if (g_context == nullptr) return 0;
    ImGui::SetCurrentContext(g_context);
    ImGui::StyleColorsClassic();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // A press and its release that came in one poll (a quick click on a busy machine) must reach the widgets in
    // two frames: in one, a button would see neither the press nor the click, and the deck builder's mouse would
    // send neither message.
    io.ConfigInputTrickleEventQueue = true;
    // The program's one double click, which SDL's click count and the window messages follow too.
    io.MouseDoubleClickTime = static_cast<float>(valdrenne_input_double_click_ms()) / 1000.0f;
    io.MouseDoubleClickMaxDist = static_cast<float>(VALDRENNE_DOUBLE_CLICK_DISTANCE);
    io.Fonts->AddFontDefault();
    load_dialog_fonts();
    g_renderer = renderer;
    if (!valdrenne_win32_sdl_compositor_init(renderer) || window == nullptr) {
        shut_down_now();
        return 0;
    }
    g_platform_backend = ImGui_ImplSDL3_InitForSDLRenderer(window, renderer);
    if (!g_platform_backend) {
        shut_down_now();
        return 0;
    }
    ImGuiPlatformIO& platform = ImGui::GetPlatformIO();
    g_backend_set_ime_data = platform.Platform_SetImeDataFn;
    platform.Platform_SetImeDataFn = keep_text_input;
    g_renderer_backend = ImGui_ImplSDLRenderer3_Init(renderer);
    if (!g_renderer_backend) {
        shut_down_now();
        return 0;
    }
    return 1;
}

namespace {

// Before ImGui takes its queued input, the gesture rules judge the button events in it again (the screen may have
// changed since they were read): a dropped press goes with its release. A release whose press ImGui has taken stays:
// ImGui would see the button held for good.
void drop_stale_queued_gestures()
{
    ImGuiContext& g = *GImGui;
    ImVector<QueuedGesture> kept;
    for (const QueuedGesture& q : g_queued_gestures) {
        int index = -1;
        for (int i = 0; i < g.InputEventsQueue.Size && index < 0; ++i)
            if (g.InputEventsQueue[i].EventId == q.event_id) index = i;
        if (index < 0) continue;  // taken by ImGui already
        const ImGuiInputEvent& e = g.InputEventsQueue[index];
        const bool drop = e.MouseButton.Down ? valdrenne_input_gesture_message_drops(q.tag, 1) != 0
                                             : valdrenne_input_gesture_press_dropped(q.tag) != 0;
        if (drop)
            g.InputEventsQueue.erase(g.InputEventsQueue.Data + index);
        else
            kept.push_back(q);
    }
    g_queued_gestures.swap(kept);
}

bool still_queued(ImU32 event_id)
{
    for (const ImGuiInputEvent& e : GImGui->InputEventsQueue)
        if (e.EventId == event_id) return true;
    return false;
}

// After ImGui took this frame's input: a press it took is counted by the device's times where it had them (ImGui counts
// by its frames, which a busy program spaces out).
void count_taken_presses_by_device_time()
{
    ImGuiIO& io = ImGui::GetIO();
    ImVector<QueuedGesture> waiting;
    for (const QueuedGesture& q : g_queued_gestures) {
        if (still_queued(q.event_id)) {
            waiting.push_back(q);
            continue;
        }
        if (!q.down || q.button < 0 || q.button >= ImGuiMouseButton_COUNT || !io.MouseClicked[q.button]) continue;
        const int clicks = valdrenne_input_gesture_device_clicks(q.tag);
        if (clicks <= 0) continue;
        io.MouseClickedCount[q.button] = static_cast<ImU16>(clicks);
        io.MouseClickedLastCount[q.button] = static_cast<ImU16>(clicks);
        io.MouseDoubleClicked[q.button] = clicks == 2;
    }
    g_queued_gestures.swap(waiting);
}

}  // namespace

int valdrenne_win32_imgui_process_event(SDL_Renderer* renderer, const SDL_Event* event)
{
    if (event == nullptr || g_context == nullptr || g_shutdown_pending) return 0;
    SDL_Event copy = *event;
    float* x = nullptr;
    float* y = nullptr;
    if (copy.type == SDL_EVENT_MOUSE_MOTION) {
        x = &copy.motion.x;
        y = &copy.motion.y;
    } else if (copy.type == SDL_EVENT_MOUSE_BUTTON_DOWN || copy.type == SDL_EVENT_MOUSE_BUTTON_UP) {
        x = &copy.button.x;
        y = &copy.button.y;
    }
    if (x != nullptr) {
        g_have_mouse = true;
        g_mouse_window_x = *x;
        g_mouse_window_y = *y;
        if (renderer != nullptr) SDL_RenderCoordinatesFromWindow(renderer, *x, *y, x, y);
    }
    ImGui::SetCurrentContext(g_context);
    const int queued = GImGui->InputEventsQueue.Size;
    ImGui_ImplSDL3_ProcessEvent(&copy);
    const uint32_t tag = valdrenne_win32_input_tag();
    if (tag != 0)
        for (int i = queued; i < GImGui->InputEventsQueue.Size; ++i)
            if (const ImGuiInputEvent& e = GImGui->InputEventsQueue[i]; e.Type == ImGuiInputEventType_MouseButton)
                g_queued_gestures.push_back(QueuedGesture{e.EventId, tag, e.MouseButton.Button, e.MouseButton.Down});
    return 1;
}

int valdrenne_win32_imgui_begin_frame()
{
    if (g_context == nullptr || g_shutdown_pending) return 0;
    if (g_frame_open) {
        ++g_nested_frames;
        return 0;
    }
    ImGui::SetCurrentContext(g_context);
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui's time, which decides its double clicks, is the program's one clock (virtual under a test's or a
    // scripted run's clock) rather than the backend's own reading of the machine's.
    const uint64_t now = valdrenne_clock_ms();
    io.DeltaTime = g_last_frame_ms != 0 && now > g_last_frame_ms ? static_cast<float>(now - g_last_frame_ms) / 1000.0f
                                                                  : 1.0f / 1000.0f;
    g_last_frame_ms = now;
    const RECT desktop = desktop_client();
    io.DisplaySize =
        ImVec2(static_cast<float>(desktop.right - desktop.left), static_cast<float>(desktop.bottom - desktop.top));
    // The platform backend reports the window's pixel density; under the letterboxed logical presentation the
    // renderer already scales, and a second scale would misplace everything.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    float x = 0;
    float y = 0;
    if (g_have_mouse && g_renderer != nullptr &&
        SDL_RenderCoordinatesFromWindow(g_renderer, g_mouse_window_x, g_mouse_window_y, &x, &y))
        io.AddMousePosEvent(x, y);
    drop_stale_queued_gestures();
    ImGui::NewFrame();
    count_taken_presses_by_device_time();
    g_frame_open = true;
    return 1;
}

void valdrenne_win32_imgui_present(SDL_Renderer* renderer)
{
    if (renderer == nullptr || g_context == nullptr || !g_frame_open || g_nested_frames > 0 || g_shutdown_pending)
        return;
    valdrenne_win32_sdl_compositor_update();

    HWND desktop = ValdrenneGetDesktopWindow();
    ImDrawList* background = ImGui::GetBackgroundDrawList();
    for_each_child_bottom_up(desktop, [&](HWND window) { draw_window_tree(window, background); });
    draw_popups_of_hidden_owners(desktop, background);

    const RECT area = desktop_client();
    ImGui::SetNextWindowPos(at(area.left, area.top));
    ImGui::SetNextWindowSize(
        ImVec2(static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // No scrolling with the wheel either: controls placed beyond the screen must not let the wheel shift every
    // control on it.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##win32-controls", nullptr, flags);

    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog != nullptr) BringWindowToTop(dialog);
    for_each_child_bottom_up(desktop, [&](HWND window) { draw_control_tree(window, dialog); });
    if (dialog != nullptr && IsWindow(dialog)) {
        draw_window_overlay_tree(dialog, ImGui::GetWindowDrawList());
        draw_control_tree(dialog, nullptr);
    }
    for_each_child_bottom_up(desktop, [&](HWND window) { draw_window_caption_tree(window, dialog); });
    if (dialog != nullptr) draw_window_caption(dialog);
    for (int slot = 0; slot < 2; ++slot) draw_territory_menu_button(slot, dialog != nullptr);
    draw_popup_menu();

    ImGui::End();
    ImGui::PopStyleVar();
    if (!ImGui::IsMouseDown(0)) {
        g_listbox_drag_candidate = nullptr;
        g_listbox_drag_target = nullptr;
    }
}

int valdrenne_win32_imgui_end_frame()
{
    if (g_context == nullptr || !g_frame_open) return 0;
    if (g_nested_frames > 0) {
        --g_nested_frames;
        return 0;
    }
    ImGui::SetCurrentContext(g_context);
    ImGui::Render();
    g_frame_open = false;
    const ImDrawData* data = ImGui::GetDrawData();
    record_imgui_frame(data);
    if (g_shutdown_pending) {
        shut_down_now();
        return 0;
    }
    describe_frame(data, &g_ended_frame);
    g_ended_differs = !g_have_drawn || g_ended_frame != g_drawn_frame ||
                      valdrenne_win32_sdl_compositor_upload_count() != g_uploads_at_draw || textures_wait(data);
    if (g_ended_differs || !GImGui->InputEventsQueue.empty() || windows_appearing())
        g_settle_frames = kSettleFrames;
    else if (g_settle_frames > 0)
        --g_settle_frames;
    return g_ended_differs ? 1 : 0;
}

void valdrenne_win32_imgui_draw(SDL_Renderer* renderer)
{
    if (g_context == nullptr || g_frame_open || renderer == nullptr) return;
    ImGui::SetCurrentContext(g_context);
    ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr || !data->Valid) return;
    ImGui_ImplSDLRenderer3_RenderDrawData(data, renderer);
    g_drawn_frame.swap(g_ended_frame);
    g_have_drawn = true;
    g_ended_differs = false;
    g_uploads_at_draw = valdrenne_win32_sdl_compositor_upload_count();
}

void valdrenne_win32_imgui_render(SDL_Renderer* renderer)
{
    if (g_context == nullptr || !g_frame_open) return;
    const bool nested = g_nested_frames > 0;
    valdrenne_win32_imgui_end_frame();
    if (!nested) valdrenne_win32_imgui_draw(renderer);
}

int valdrenne_win32_imgui_settling()
{
    if (g_context == nullptr) return 0;
    return g_settle_frames > 0 || !g_context->InputEventsQueue.empty() ? 1 : 0;
}

uint64_t valdrenne_win32_imgui_next_change_ms()
{
    if (g_context == nullptr) return 0;
    const ImGuiContext& g = *g_context;
    // The caret of the text being edited blinks: visible 0.8 s of every 1.2 s, and steadily for a moment after a key.
    if (g.ActiveId == 0 || g.InputTextState.ID != g.ActiveId || !g.IO.ConfigInputTextCursorBlink) return 0;
    const float anim = g.InputTextState.CursorAnim;
    const float phase = anim <= 0.0f ? anim : std::fmod(anim, 1.2f);
    const float wait = phase < 0.0f ? -phase : phase <= 0.8f ? 0.8f - phase : 1.2f - phase;
    return g_last_frame_ms + static_cast<uint64_t>(std::ceil(wait * 1000.0f)) + 1;
}

void valdrenne_win32_imgui_shutdown()
{
    if (g_frame_open) {
        g_shutdown_pending = true;
        return;
    }
    shut_down_now();
}

int valdrenne_win32_imgui_running()
{
    return g_context != nullptr && !g_shutdown_pending ? 1 : 0;
}

int valdrenne_win32_imgui_caption_width(HWND window)
{
    if (!valdrenne_win32_imgui_running() || !IsWindow(window)) return 0;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(g_context);
    // The font is baked on its first frame; before it there is nothing to measure with.
    int width = 0;
    if (ImGui::GetFrameCount() > 0) {
        char text[kCaptionTextChars + 1] = "";
        GetWindowTextA(window, text, sizeof text);
        char label[VALDRENNE_IMGUI_TEXT_BUFFER];
        imgui_text_from_windows(text, label, sizeof label);
        const ImGuiIO& io = ImGui::GetIO();
        ImFont* font = io.FontDefault != nullptr ? io.FontDefault : io.Fonts->Fonts[0];
        const float text_width = font->CalcTextSizeA(ImGui::GetStyle().FontSizeBase, FLT_MAX, 0.0f, label).x;
        const bool close_box = (window_style(window) & WS_SYSMENU) != 0;
        // The text stands 6 pixels in, as the caption draws it, with as much room after it.
        width = static_cast<int>(std::ceil(text_width)) + 12 + (close_box ? static_cast<int>(kCaption) : 0);
    }
    ImGui::SetCurrentContext(previous);
    return width;
}

void valdrenne_win32_imgui_set_menu_sprite(const void* sprite, const void* palette)
{
    g_shared_menu_sprite_width = 0;
    g_shared_menu_sprite_height = 0;
    if (sprite == nullptr || palette == nullptr) return;
    const uint8_t* record = static_cast<const uint8_t*>(sprite);
    const uint8_t* colours = static_cast<const uint8_t*>(palette);
    auto int16_at = [&](int offset) { return static_cast<int16_t>(record[offset] | record[offset + 1] << 8); };
    const int32_t length = static_cast<int32_t>(static_cast<uint32_t>(record[0]) | record[1] << 8 | record[2] << 16 |
                                                static_cast<uint32_t>(record[3]) << 24);
    const int width = int16_at(4);
    const int height = int16_at(6);
    const int first_row = int16_at(12);
    const int row_count = int16_at(14);
    constexpr int kHeader = 16;
    constexpr int kMost = VALDRENNE_IMGUI_MENU_SPRITE_SIZE;
    if (width < 1 || width > kMost || height < 1 || height > kMost || length < kHeader)
        return;
    std::memset(g_shared_menu_sprite_pixels, 0, sizeof g_shared_menu_sprite_pixels);
    // Every read stays inside the record's own length.
    int p = kHeader;
    for (int r = 0; r < row_count && p < length; ++r) {
        const int start = record[p++];
        if (start == 255) continue;
        if (p >= length) break;
        int run = record[p++];
        if (run == 254) {
            if (p >= length) break;
            run = record[p++];
        }
        const int row = first_row + r;
        for (int j = 0; j < run && p < length; ++j) {
            const int index = record[p++];
            const int column = start + j;
            if (index == 0 || row < 0 || row >= height || column >= width) continue;
            const uint8_t* entry = colours + index * 4;
            g_shared_menu_sprite_pixels[row * width + column] =
                0xFF000000u | static_cast<uint32_t>(entry[0]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[2];
        }
    }
    g_shared_menu_sprite_width = width;
    g_shared_menu_sprite_height = height;
}

void valdrenne_win32_imgui_register_territory_menu(HWND window)
{
    if (window == nullptr || g_territory_menu_windows[0] == window || g_territory_menu_windows[1] == window) return;
    for (HWND& slot : g_territory_menu_windows) {
        if (slot == nullptr || !IsWindow(slot)) {
            slot = window;
            return;
        }
    }
}

void valdrenne_win32_imgui_unregister_territory_menu(HWND window)
{
    for (HWND& slot : g_territory_menu_windows)
        if (slot == window) slot = nullptr;
}

HWND find_child_window_by_class(HWND window, const char* class_name)
{
    if (window == nullptr || class_name == nullptr) return nullptr;
    for (HWND child = ValdrenneGetWindow(window, GW_CHILD); child != nullptr;
         child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        char name[kClassNameChars + 1] = "";
        if (GetClassNameA(child, name, sizeof name) > 0 && strcasecmp(name, class_name) == 0) return child;
        if (HWND found = find_child_window_by_class(child, class_name)) return found;
    }
    return nullptr;
}
