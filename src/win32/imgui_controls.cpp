#include "win32/imgui_controls.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"
#include "win32/imgui_text.h"
#include "win32/imgui_text_record.h"
#include "win32/wincontrols_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"

namespace {

constexpr int kLabelChars = 1023;
constexpr int kClassNameChars = 31;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kEditText = 0xFF141414u;
constexpr uint32_t kCoinPlate = 0xFF502030u;
constexpr uint32_t kBorderedFill = 0xFF464CA2u;
constexpr uint32_t kBorderedOutline = 0xFFB8C6E1u;
constexpr uint32_t kBorderedText = 0xFFF7F8F2u;
// The faces of a dialog's push buttons under their black captions: opaque, so that a dark picture behind the dialog
// does not darken them (the style's own faces are see-through) and the caption keeps well over 3:1 of contrast.
constexpr uint32_t kDialogButton = 0xFFD09A8Cu;
constexpr uint32_t kDialogButtonHovered = 0xFFE0B0A2u;
constexpr uint32_t kDialogButtonActive = 0xFFB88474u;

// The caption text of the duel's coin-flip dialog, centred on its dialog.
constexpr int kCoinFlipCaptionId = 1051;
// The colour names beside the radio buttons of the duel's colour choice dialog, and the button each names.
constexpr int kColourNameFirstId = 1126;
constexpr int kColourNameButtons[6] = {1120, 1122, 1124, 1123, 1121, 1125};

// Styles of the BUTTON class by style & 0xF.
constexpr uint32_t kButtonGroupBox = 7;
constexpr uint32_t kButtonOwnerDraw = 11;
constexpr uint32_t kButtonAutoRadio = 9;

// Everything one control's drawing needs: read once per frame.
struct Control {
    HWND window;
    uint32_t style;
    int32_t id;
    float left;
    float top;
    float width;
    float height;
    char label[VALDRENNE_IMGUI_TEXT_BUFFER];  // UTF-8
};

uint32_t window_style(HWND window)
{
    return static_cast<uint32_t>(GetWindowLongA(window, GWL_STYLE));
}

bool class_is(HWND window, const char* name)
{
    char class_name[kClassNameChars + 1] = "";
    if (GetClassNameA(window, class_name, sizeof class_name) <= 0) return false;
    return strcasecmp(class_name, name) == 0;
}

bool has_dialog_ancestor(HWND window)
{
    for (HWND w = GetParent(window); w != nullptr; w = GetParent(w))
        if (class_is(w, VALDRENNE_DIALOG_CLASS)) return true;
    return false;
}

void take_focus(HWND window)
{
    if (ValdrenneGetFocus() != window) ValdrenneSetFocus(window);
}

ImVec2 at(float x, float y)
{
    return ImVec2(x, y);
}

// A one-pixel filled rectangle edge, exact on the pixel grid.
void fill(ImDrawList* list, float x0, float y0, float x1, float y1, uint32_t colour)
{
    if (x1 > x0 && y1 > y0) list->AddRectFilled(at(x0, y0), at(x1, y1), colour);
}

// The text of a list box or combo box item in UTF-8; empty when the item cannot be read.
void item_label(HWND window, int index, char* out, size_t size)
{
    char text[kLabelChars + 1];
    if (valdrenne_control_item_text(window, index, text, sizeof text) < 0) text[0] = '\0';
    imgui_text_from_windows(text, out, size);
}

// ---- BUTTON ---------------------------------------------------------------------------------------------------

// The colours a radio button or a group box is drawn in. Win32 asks the parent for them with
// WM_CTLCOLORSTATIC, as for a static: a parent that answers (a dialog procedure returning a brush) sets the
// text colour on the control's device context, and a solid brush it returns is the plate behind the text
// (NULL_BRUSH leaves the dialog's own background showing). A parent that does not answer leaves ImGui's style.
struct ParentColours {
    bool chosen = false;
    uint32_t text = 0;
    bool plate = false;
    uint32_t back = 0;
};

uint32_t imgui_colour(COLORREF colour)
{
    return 0xFF000000u | (static_cast<uint32_t>(colour) & 0xFFFFFFu);
}

ParentColours parent_colours(HWND window)
{
    ParentColours colours;
    HWND parent = GetParent(window);
    HDC dc = valdrenne_window_backing_dc(window);
    if (parent == nullptr || dc == nullptr) return colours;
    const LRESULT answer =
        SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window));
    // The procedure may have destroyed the control, and its device context with it.
    dc = valdrenne_window_backing_dc(window);
    if (answer == 0 || dc == nullptr) return colours;
    colours.chosen = true;
    colours.text = imgui_colour(valdrenne_dc_resolve_color(dc, GetTextColor(dc)));
    const void* brush = reinterpret_cast<const void*>(answer);
    if (gdi_kind(brush) == GDI_TAG_BRUSH) {
        const GdiBrush* solid = static_cast<const GdiBrush*>(brush);
        if (!solid->null_flag && solid->style == 0) {
            colours.plate = true;
            colours.back = imgui_colour(valdrenne_dc_resolve_color(dc, solid->color));
        }
    }
    return colours;
}

int luma_of(uint32_t colour)
{
    return (299 * static_cast<int>(colour & 0xFF) + 587 * static_cast<int>((colour >> 8) & 0xFF) +
            114 * static_cast<int>((colour >> 16) & 0xFF)) / 1000;
}

// `share` (0-255) of b over a, opaque.
uint32_t blend(uint32_t a, uint32_t b, int share)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>((x * (255 - share) + y * share) / 255) << shift;
    }
    return out;
}

// A light text on the dialog's own background gets the dark shadow the duel's light texts have, so that it
// reads on a light picture as well as on a dark one.
bool needs_shadow(const ParentColours& colours)
{
    if (!colours.chosen || colours.plate) return false;
    return luma_of(colours.text) > 150;
}

constexpr uint32_t kLabelShadow = 0xFF101010u;

void draw_group_box(const Control& c)
{
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ParentColours colours = parent_colours(c.window);
    const uint32_t text = colours.chosen ? colours.text : ImGui::GetColorU32(ImGuiCol_Text);
    const uint32_t border = colours.chosen ? ((text & 0x00FFFFFFu) | 0xA0000000u) : ImGui::GetColorU32(ImGuiCol_Border);
    const float line_y = c.top + static_cast<float>(static_cast<int>(ImGui::GetTextLineHeight() / 2));
    const float right = c.left + c.width;
    const float bottom = c.top + c.height;
    const float label_end = c.left + 10 + ImGui::CalcTextSize(c.label).x;
    fill(list, c.left, line_y, c.left + 7, line_y + 1, border);
    fill(list, label_end + 3, line_y, right, line_y + 1, border);
    fill(list, c.left, line_y, c.left + 1, bottom, border);
    fill(list, right - 1, line_y, right, bottom, border);
    fill(list, c.left, bottom - 1, right, bottom, border);
    if (colours.plate && c.label[0] != '\0')
        list->AddRectFilled(at(c.left + 7, c.top), at(label_end + 3, c.top + ImGui::GetTextLineHeight()), colours.back);
    if (needs_shadow(colours)) add_recorded_text(list, at(c.left + 11, c.top + 1), kLabelShadow, c.label);
    add_recorded_text(list, at(c.left + 10, c.top), text, c.label);
    ImGui::Dummy(ImVec2(c.width, c.height));
}

// What lies under a radio button's or a check box's own drawing: the parent's plate, and the shadow of a light
// label on the dialog's own background.
void draw_plate_and_label_shadow(const Control& c, const ParentColours& colours)
{
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (colours.plate) list->AddRectFilled(at(c.left, c.top), at(c.left + c.width, c.top + c.height), colours.back);
    const ImGuiStyle& style = ImGui::GetStyle();
    if (needs_shadow(colours) && c.label[0] != '\0') {
        const float label_x = c.left + ImGui::GetFrameHeight() + style.ItemInnerSpacing.x;
        add_recorded_text(list, at(label_x + 1, c.top + style.FramePadding.y + 1), kLabelShadow, c.label);
    }
}

// A radio button in its parent's colours: the label in the text colour (on the plate when there is one), the
// ring and the dot in the text colour too, the ring's inside faintly tinted with it.
bool draw_coloured_radio(const Control& c, bool set)
{
    const ParentColours colours = parent_colours(c.window);
    if (!colours.chosen) return ImGui::RadioButton(c.label[0] != '\0' ? c.label : " ", set);
    draw_plate_and_label_shadow(c, colours);
    const uint32_t tint = (colours.text & 0x00FFFFFFu) | 0x30000000u;
    const uint32_t hover = (colours.text & 0x00FFFFFFu) | 0x50000000u;
    ImGui::PushStyleColor(ImGuiCol_Text, colours.text);
    ImGui::PushStyleColor(ImGuiCol_CheckMark, colours.text);
    ImGui::PushStyleColor(ImGuiCol_Border, colours.text);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, tint);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, hover);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, hover);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool pressed = ImGui::RadioButton(c.label[0] != '\0' ? c.label : " ", set);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(6);
    return pressed;
}

// A check box in its label's colour (the parent's, or the dialog's text colour): the mark and the box's edge
// in that colour on an opaque square of the opposite lightness, so that a check reads on any ground, a
// picture's as well as a plain one. ImGui's own look (a faint mark on a see-through square) vanishes on the
// duel's parchment.
bool draw_coloured_checkbox(const Control& c, bool* checked)
{
    const ParentColours colours = parent_colours(c.window);
    const uint32_t ink = colours.chosen ? colours.text : (ImGui::GetColorU32(ImGuiCol_Text) | 0xFF000000u);
    const uint32_t paper = luma_of(ink) < 128 ? 0xFFF4F4F4u : 0xFF1C1C1Cu;
    draw_plate_and_label_shadow(c, colours);
    const std::pair<ImGuiCol, uint32_t> look[] = {
        {ImGuiCol_Text, ink},
        {ImGuiCol_CheckMark, ink},
        {ImGuiCol_Border, ink},
        {ImGuiCol_FrameBg, paper},
        {ImGuiCol_FrameBgHovered, blend(paper, ink, 40)},
        {ImGuiCol_FrameBgActive, blend(paper, ink, 70)},
    };
    for (const auto& [slot, colour] : look) ImGui::PushStyleColor(slot, colour);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    const bool pressed = ImGui::Checkbox(c.label[0] != '\0' ? c.label : "##check", checked);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(static_cast<int>(std::size(look)));
    return pressed;
}

void draw_owner_drawn_button(const Control& c)
{
    const bool clicked = ImGui::InvisibleButton("##owner-drawn", ImVec2(c.width, c.height));
    const bool held = ImGui::IsItemActive();
    if (clicked) {
        take_focus(c.window);
        send_control_command(c.window, BN_CLICKED);
    }
    HDC dc = valdrenne_window_backing_dc(c.window);
    HWND parent = GetParent(c.window);
    if (dc != nullptr && parent != nullptr && IsWindow(c.window)) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(c.id);
        item.itemID = 0;
        item.itemAction = 0;
        item.itemState = (held ? ODS_SELECTED : 0u) | (ValdrenneGetFocus() == c.window ? ODS_FOCUS : 0u) |
                         (IsWindowEnabled(c.window) ? 0u : ODS_DISABLED);
        item.hwndItem = c.window;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, static_cast<LONG>(c.width), static_cast<LONG>(c.height)};
        item.itemData = 0;
        SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(c.id), reinterpret_cast<LPARAM>(&item));
        valdrenne_window_content_changed(c.window);
    }
    int texture_width = 0;
    int texture_height = 0;
    SDL_Texture* texture = valdrenne_win32_sdl_compositor_control_texture(c.window, &texture_width, &texture_height);
    if (texture == nullptr) return;
    const ImTextureRef picture(static_cast<ImTextureID>(reinterpret_cast<intptr_t>(texture)));
    ImGui::GetWindowDrawList()->AddImage(picture, at(c.left, c.top), at(c.left + c.width, c.top + c.height));
}

// The clicked auto radio button is set and the others of its group cleared. The group starts at the nearest
// WS_GROUP window at or before the button (toward the earlier-created siblings; the earliest one reached when
// none has the style) and ends before the next WS_GROUP window after that start.
void update_radio_group(HWND clicked)
{
    HWND start = clicked;
    for (HWND w = clicked; w != nullptr; w = ValdrenneGetWindow(w, GW_HWNDNEXT)) {
        start = w;
        if (window_style(w) & WS_GROUP) break;
    }
    for (HWND w = start; w != nullptr; w = ValdrenneGetWindow(w, GW_HWNDPREV)) {
        if (w != start && (window_style(w) & WS_GROUP)) break;
        if (class_is(w, "BUTTON") && (window_style(w) & 0xF) == kButtonAutoRadio)
            SendMessageA(w, BM_SETCHECK, w == clicked ? 1 : 0, 0);
    }
}

void draw_button(const Control& c)
{
    const uint32_t kind = c.style & 0xF;
    if (kind == kButtonGroupBox) {
        draw_group_box(c);
        return;
    }
    if (kind == kButtonOwnerDraw) {
        draw_owner_drawn_button(c);
        return;
    }
    if ((c.style & 0xE) == BS_CHECKBOX) {
        bool checked = SendMessageA(c.window, BM_GETCHECK, 0, 0) == 1;
        if (draw_coloured_checkbox(c, &checked)) {
            SendMessageA(c.window, BM_SETCHECK, checked ? 1 : 0, 0);
            take_focus(c.window);
            send_control_command(c.window, BN_CLICKED);
        }
        return;
    }
    if (kind == kButtonAutoRadio) {
        const bool set = SendMessageA(c.window, BM_GETCHECK, 0, 0) == 1;
        if (draw_coloured_radio(c, set)) {
            update_radio_group(c.window);
            take_focus(c.window);
            send_control_command(c.window, BN_CLICKED);
        }
        return;
    }
    if (ImGui::Button(c.label[0] != '\0' ? c.label : " ", ImVec2(c.width, c.height))) {
        take_focus(c.window);
        send_control_command(c.window, BN_CLICKED);
    }
}

// ---- STATIC ---------------------------------------------------------------------------------------------------

bool is_blank(char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\v' || character == '\f';
}

int utf8_step(const char* text, int index, int length)
{
    const unsigned char lead = static_cast<unsigned char>(text[index]);
    int step = 1;
    if (lead >= 0xF0)
        step = 4;
    else if (lead >= 0xE0)
        step = 3;
    else if (lead >= 0xC0)
        step = 2;
    return std::min(step, length - index);
}

float measure_with_imgui(const char* begin, const char* end, void*)
{
    return ImGui::CalcTextSize(begin, end).x;
}

bool draw_coin_flip_caption(const Control& c)
{
    if (c.id != kCoinFlipCaptionId) return false;
    HWND parent = GetParent(c.window);
    RECT dialog;
    if (parent == nullptr || !class_is(parent, VALDRENNE_DIALOG_CLASS) || !ValdrenneGetWindowRect(parent, &dialog))
        return false;
    const ImVec2 size = ImGui::CalcTextSize(c.label);
    const float x = static_cast<float>(static_cast<int>((dialog.left + dialog.right - size.x) / 2));
    const float y = c.top;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at(x - 10, y - 3), at(x + size.x + 10, y + size.y + 3), kCoinPlate);
    add_recorded_text(list, at(x + 1, y), kWhite, c.label);
    add_recorded_text(list, at(x, y), kWhite, c.label);
    ImGui::Dummy(ImVec2(1, 1));
    return true;
}

void draw_bordered_static(const Control& c)
{
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 min = at(c.left, c.top);
    const ImVec2 max = at(c.left + c.width, c.top + c.height);
    list->AddRectFilled(min, max, kBorderedFill);
    // The outline as four one-pixel edges: exact on the pixel grid, where a stroked rectangle is smoothed.
    fill(list, min.x, min.y, max.x, min.y + 1, kBorderedOutline);
    fill(list, min.x, max.y - 1, max.x, max.y, kBorderedOutline);
    fill(list, min.x, min.y, min.x + 1, max.y, kBorderedOutline);
    fill(list, max.x - 1, min.y, max.x, max.y, kBorderedOutline);
    const ImVec2 size = ImGui::CalcTextSize(c.label);
    ImGui::PushClipRect(min, max, true);
    add_recorded_text(list,
                      at(static_cast<float>(static_cast<int>(c.left + (c.width - size.x) / 2)),
                         static_cast<float>(static_cast<int>(c.top + (c.height - size.y) / 2))),
                      kBorderedText, c.label);
    ImGui::PopClipRect();
}

void draw_static(const Control& c)
{
    if (draw_coin_flip_caption(c)) return;
    if (c.style & WS_BORDER) {
        draw_bordered_static(c);
    } else {
        const RECT rect{static_cast<LONG>(c.left), static_cast<LONG>(c.top), static_cast<LONG>(c.left + c.width),
                        static_cast<LONG>(c.top + c.height)};
        draw_static_text(c.label, &rect, c.style, legacy_static_text_color(c.window));
    }
    const int pair = c.id - kColourNameFirstId;
    if (pair < 0 || pair >= 6) {
        ImGui::Dummy(ImVec2(c.width, c.height));
        return;
    }
    ImGui::SetCursorScreenPos(at(c.left, c.top));
    if (ImGui::InvisibleButton("##static-click-proxy", ImVec2(c.width, c.height))) {
        if (HWND item = ValdrenneGetDlgItem(GetParent(c.window), kColourNameButtons[pair])) take_focus(item);
    }
}

// ---- EDIT -----------------------------------------------------------------------------------------------------

HWND g_field_given_keys = nullptr;  // the field that takes the keyboard at its next frame

struct EditFilter {
    bool digits_only;
};

// Keeps out what the game logic's Windows-1252 cannot hold (and, for an up-down buddy, everything but digits),
// and keeps the text to the control's 1023 characters.
int edit_callback(ImGuiInputTextCallbackData* data)
{
    const EditFilter* filter = static_cast<const EditFilter*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
        const ImWchar c = data->EventChar;
        if (filter->digits_only) return c >= '0' && c <= '9' ? 0 : 1;
        return windows_byte_for_code_point(c) > 0 ? 0 : 1;
    }
    if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
        int characters = 0;
        for (int i = 0; i < data->BufTextLen; ++i) {
            if ((static_cast<unsigned char>(data->Buf[i]) & 0xC0) == 0x80) continue;
            if (++characters > kLabelChars) {
                data->DeleteChars(i, data->BufTextLen - i);
                break;
            }
        }
    }
    return 0;
}

void draw_edit(const Control& c, const char* windows_text)
{
    if (g_field_given_keys == c.window && (c.style & ES_READONLY)) g_field_given_keys = nullptr;
    HWND created_after = ValdrenneGetWindow(c.window, GW_HWNDPREV);
    EditFilter filter{created_after != nullptr && class_is(created_after, "msctls_updown32")};
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit;
    if (c.style & ES_READONLY) flags |= ImGuiInputTextFlags_ReadOnly;

    char buffer[VALDRENNE_IMGUI_TEXT_BUFFER];
    imgui_text_from_windows(windows_text, buffer, sizeof buffer);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kWhite);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, kWhite);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, kWhite);
    ImGui::PushStyleColor(ImGuiCol_Text, kEditText);
    int style_vars = 0;
    if (c.style & WS_BORDER) {
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
        ++style_vars;
    }
    if (g_field_given_keys == c.window && ImGui::GetActiveID() == 0) ImGui::SetKeyboardFocusHere();
    bool changed;
    if (c.style & ES_MULTILINE) {
        changed = ImGui::InputTextMultiline("##edit", buffer, sizeof buffer, ImVec2(c.width, c.height), flags,
                                            edit_callback, &filter);
    } else {
        if (filter.digits_only) {
            const float padding = std::max(0.0f, (c.height - ImGui::GetTextLineHeight()) / 2);
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, padding));
            ++style_vars;
        }
        ImGui::SetNextItemWidth(c.width);
        changed = ImGui::InputText("##edit", buffer, sizeof buffer, flags, edit_callback, &filter);
    }
    const bool active = ImGui::IsItemActive();
    if (ImGui::IsItemActivated() && g_field_given_keys == c.window) {
        if (ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID())) state->SelectAll();
        g_field_given_keys = nullptr;
    }
    // Return ends a one-line field's editing in ImGui; the dialog around it must still hear it, as its default
    // button's key (the key forwarder passes no key of a field on).
    const bool entered = !(c.style & ES_MULTILINE) && ImGui::IsItemDeactivated() &&
                         (ImGui::IsKeyPressed(ImGuiKey_Enter, false) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, false));
    ImGui::PopStyleVar(style_vars);
    ImGui::PopStyleColor(4);
    if (changed) {
        char text[kLabelChars + 1];
        windows_text_from_imgui(buffer, text, sizeof text, kLabelChars);
        SetWindowTextA(c.window, text);
        send_control_command(c.window, EN_CHANGE);
    }
    if (active) take_focus(c.window);
    if (entered) PostMessageA(c.window, WM_KEYDOWN, VK_RETURN, 0);
}

// ---- LISTBOX and COMBOBOX -------------------------------------------------------------------------------------

void draw_list_box(const Control& c)
{
    if (!ImGui::BeginListBox("##list", ImVec2(c.width, c.height))) return;
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && ImGui::IsMouseClicked(0))
        g_listbox_drag_candidate = c.window;
    if (g_listbox_drag_candidate == c.window && ImGui::IsMouseDragging(0)) g_listbox_drag_target = c.window;
    if (g_listbox_drag_target == c.window) ImGui::SetScrollY(ImGui::GetScrollY() - io.MouseDelta.y);
    // A release that ends a drag-scroll lands on some item; it must not select it.
    const bool dragging = g_listbox_drag_target == c.window;

    const bool multiple = (c.style & LBS_MULTIPLESEL) != 0;
    const int count = static_cast<int>(SendMessageA(c.window, LB_GETCOUNT, 0, 0));
    const int current = multiple ? -1 : static_cast<int>(SendMessageA(c.window, LB_GETCURSEL, 0, 0));
    // Only the rows in view are read and submitted: a list of a thousand items costs what its view costs.
    ImGuiListClipper clipper;
    clipper.Begin(std::max(count, 0), ImGui::GetTextLineHeightWithSpacing());
    int clicked = -1;
    bool clicked_selected = false;
    bool double_click = false;
    while (clipper.Step()) {
        for (int index = clipper.DisplayStart; index < clipper.DisplayEnd; ++index) {
            char label[VALDRENNE_IMGUI_TEXT_BUFFER];
            item_label(c.window, index, label, sizeof label);
            const bool selected =
                multiple ? SendMessageA(c.window, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0 : index == current;
            ImGui::PushID(index);
            if (ImGui::Selectable(label, selected, ImGuiSelectableFlags_AllowDoubleClick) && !dragging) {
                clicked = index;
                clicked_selected = selected;
                double_click = ImGui::IsMouseDoubleClicked(0);
            }
            ImGui::PopID();
        }
    }
    ImGui::EndListBox();
    if (clicked < 0) return;
    // The messages go out after the list is closed: a procedure that answers them may change the items.
    if (multiple)
        SendMessageA(c.window, LB_SETSEL, clicked_selected ? 0 : 1, clicked);
    else
        SendMessageA(c.window, LB_SETCURSEL, static_cast<WPARAM>(clicked), 0);
    take_focus(c.window);
    send_control_command(c.window, LBN_SELCHANGE);
    if (double_click) send_control_command(c.window, LBN_DBLCLK);
}

void draw_combo_box(const Control& c)
{
    const int current = static_cast<int>(SendMessageA(c.window, CB_GETCURSEL, 0, 0));
    char preview[VALDRENNE_IMGUI_TEXT_BUFFER] = "";
    if (current >= 0) item_label(c.window, current, preview, sizeof preview);
    ImGui::SetNextItemWidth(c.width);
    if (!ImGui::BeginCombo("##combo", preview)) return;
    const int count = static_cast<int>(SendMessageA(c.window, CB_GETCOUNT, 0, 0));
    int chosen = -1;
    for (int index = 0; index < count; ++index) {
        char label[VALDRENNE_IMGUI_TEXT_BUFFER];
        item_label(c.window, index, label, sizeof label);
        const bool selected = index == current;
        ImGui::PushID(index);
        if (ImGui::Selectable(label, selected)) chosen = index;
        if (selected) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
    }
    ImGui::EndCombo();
    if (chosen < 0) return;
    SendMessageA(c.window, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    take_focus(c.window);
    send_control_command(c.window, CBN_SELCHANGE);
}

// ---- msctls_updown32 -----------------------------------------------------------------------------------------

void draw_up_down(const Control& c)
{
    // The buddy is the edit created just before the up-down control.
    HWND buddy = ValdrenneGetWindow(c.window, GW_HWNDNEXT);
    RECT buddy_rect;
    if (buddy == nullptr || !ValdrenneGetWindowRect(buddy, &buddy_rect)) return;
    const int32_t position = static_cast<int32_t>(SendMessageA(c.window, UDM_GETPOS32, 0, 0));
    int64_t requested = position;
    ImGui::SetCursorScreenPos(at(static_cast<float>(buddy_rect.left) - c.width, c.top));
    if (ImGui::Button("-", ImVec2(c.width, c.height)) && position != INT32_MIN) requested = position - 1;
    ImGui::SetCursorScreenPos(at(c.left, c.top));
    if (ImGui::Button("+", ImVec2(c.width, c.height)) && position != INT32_MAX) requested = position + 1;
    if (requested == position) return;
    const int32_t answered =
        static_cast<int32_t>(SendMessageA(c.window, UDM_SETPOS32, 0, static_cast<LPARAM>(requested)));
    if (!IsWindow(buddy)) return;
    take_focus(buddy);
    if (answered != position) send_control_command(buddy, EN_CHANGE);
}

}  // namespace

// ---- entry points ---------------------------------------------------------------------------------------------

void valdrenne_win32_imgui_give_field_keys(HWND edit)
{
    g_field_given_keys = edit;
}

void send_control_command(HWND window, int code)
{
    HWND parent = GetParent(window);
    if (parent == nullptr) return;
    const WPARAM wparam = MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window) & 0xFFFF), static_cast<WORD>(code));
    PostMessageA(parent, WM_COMMAND, wparam, reinterpret_cast<LPARAM>(window));
}

uint32_t legacy_static_text_color(HWND window)
{
    HDC dc = valdrenne_window_backing_dc(window);
    if (dc == nullptr) return ImGui::GetColorU32(ImGuiCol_Text);
    if (HWND parent = GetParent(window))
        SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window));
    // The procedure may have destroyed the control, and its device context with it.
    dc = valdrenne_window_backing_dc(window);
    if (dc == nullptr) return ImGui::GetColorU32(ImGuiCol_Text);
    const COLORREF colour = valdrenne_dc_resolve_color(dc, GetTextColor(dc));
    return 0xFF000000u | (static_cast<uint32_t>(colour) & 0xFFFFFFu);
}

std::vector<StaticTextLine> layout_static_text(const char* text, uint32_t style, float width, float height,
                                               float line_height, TextMeasure measure, void* user)
{
    std::vector<StaticTextLine> lines;
    if (text == nullptr || measure == nullptr) return lines;
    const int length = static_cast<int>(std::strlen(text));
    const uint32_t type = style & 0x1F;
    if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) {
        const char* newline = std::strchr(text, '\n');
        lines.push_back(StaticTextLine{0, newline != nullptr ? static_cast<int32_t>(newline - text) : length, 0.0f});
        return lines;
    }
    int position = 0;
    for (float y = 0; y < height && position < length; y += line_height) {
        const int start = position;
        int end = start;          // the line is [start, end)
        int next = start;         // where the following line starts
        int last_blank = -1;      // the last blank met after the line's first character
        bool broke = false;
        for (int i = start; i < length && text[i] != '\n';) {
            const int step = utf8_step(text, i, length);
            if (i > start && is_blank(text[i])) last_blank = i;
            if (i > start && measure(text + start, text + i + step, user) > width) {
                if (last_blank > start) {
                    end = last_blank;
                    next = last_blank + 1;
                } else {
                    end = i;
                    next = i;
                }
                broke = true;
                break;
            }
            i += step;
            end = i;
        }
        if (!broke) next = end < length && text[end] == '\n' ? end + 1 : end;
        int drawn_end = end;
        while (drawn_end > start && is_blank(text[drawn_end - 1])) --drawn_end;
        const float line_width = drawn_end > start ? measure(text + start, text + drawn_end, user) : 0.0f;
        float x = 0.0f;
        if (type == SS_CENTER) x = (width - line_width) / 2;
        if (type == SS_RIGHT) x = width - line_width;
        lines.push_back(StaticTextLine{start, drawn_end - start, x});
        position = next;
    }
    return lines;
}

void draw_static_text(const char* text, const RECT* rect, uint32_t style, uint32_t colour)
{
    if (text == nullptr || rect == nullptr) return;
    const ImVec2 min = at(static_cast<float>(rect->left), static_cast<float>(rect->top));
    const ImVec2 max = at(static_cast<float>(rect->right), static_cast<float>(rect->bottom));
    const float line_height = ImGui::GetTextLineHeight();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // A borderless static has no edge a player sees: its letters may come up to its rectangle, so the clip (which
    // the record of drawn text takes for the rectangle the text stands in) reaches the record's margin round it.
    constexpr float kUnseenEdge = 2.0f;
    ImGui::PushClipRect(ImVec2(min.x - kUnseenEdge, min.y - kUnseenEdge), ImVec2(max.x + kUnseenEdge, max.y + kUnseenEdge), true);
    try {
        const std::vector<StaticTextLine> lines =
            layout_static_text(text, style, max.x - min.x, max.y - min.y, line_height, measure_with_imgui, nullptr);
        for (size_t i = 0; i < lines.size(); ++i) {
            const StaticTextLine& line = lines[i];
            if (line.length <= 0) continue;
            const ImVec2 position(static_cast<float>(static_cast<int>(min.x + line.x)),
                                  min.y + line_height * static_cast<float>(i));
            add_recorded_text(list, position, colour, text + line.start, text + line.start + line.length);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the text is not drawn this frame.
    }
    ImGui::PopClipRect();
}

int dialog_font_index_for_control(HWND window)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (font == nullptr) return -1;
    LOGFONTA logfont{};
    if (valdrenne_GetObjectA(font, sizeof logfont, &logfont) != static_cast<int>(sizeof logfont)) return -1;
    logfont.lfFaceName[sizeof logfont.lfFaceName - 1] = '\0';
    const int32_t height = logfont.lfHeight < 0 ? -logfont.lfHeight : logfont.lfHeight;
    for (int i = 0; i < VALDRENNE_IMGUI_DIALOG_FONTS; ++i) {
        const DialogFont& entry = g_dialog_fonts[i];
        if (entry.font != nullptr && entry.size == height && strcasecmp(entry.face, logfont.lfFaceName) == 0) return i;
    }
    return -1;
}

void draw_builtin_control(HWND window)
{
    if (!IsWindowVisible(window)) return;
    char class_name[kClassNameChars + 1] = "";
    GetClassNameA(window, class_name, sizeof class_name);
    RECT rect;
    if (!ValdrenneGetWindowRect(window, &rect)) return;
    if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1) return;

    Control c;
    c.window = window;
    c.style = window_style(window);
    c.id = GetDlgCtrlID(window);
    c.left = static_cast<float>(rect.left);
    c.top = static_cast<float>(rect.top);
    c.width = static_cast<float>(rect.right - rect.left);
    c.height = static_cast<float>(rect.bottom - rect.top);
    char text[kLabelChars + 1] = "";
    GetWindowTextA(window, text, sizeof text);
    const bool plain_label = strcasecmp(class_name, "BUTTON") == 0 || strcasecmp(class_name, "STATIC") == 0;
    if (plain_label) {
        char stripped[kLabelChars + 1];
        strip_mnemonic_markers(text, kLabelChars, stripped, sizeof stripped);
        imgui_text_from_windows(stripped, c.label, sizeof c.label);
    } else {
        imgui_text_from_windows(text, c.label, sizeof c.label);
    }

    ImGui::SetCursorScreenPos(at(c.left, c.top));
    ImGui::PushID(window);
    const int font = dialog_font_index_for_control(window);
    if (font >= 0) ImGui::PushFont(g_dialog_fonts[font].font, static_cast<float>(g_dialog_fonts[font].size));
    const bool dialog_text = has_dialog_ancestor(window);
    if (dialog_text) {
        ImGui::PushStyleColor(ImGuiCol_Text, kBlack);
        ImGui::PushStyleColor(ImGuiCol_Button, kDialogButton);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kDialogButtonHovered);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, kDialogButtonActive);
    }

    // A button's rectangle is all its texts may cover, and where the record of drawn text holds them (it takes the
    // clip for that rectangle). A button with no face of its own (a check box's or a radio button's label, a
    // group's caption) has no edge a player sees: its letters may reach its rectangle's edge, so the clip reaches
    // the record's margin round it. The other controls clip to their own frames.
    const bool is_button = strcasecmp(class_name, "BUTTON") == 0;
    const uint32_t type = c.style & BS_TYPEMASK;
    const bool faceless = type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW;
    const float edge = faceless ? 2.0f : 0.0f;
    if (is_button) ImGui::PushClipRect(at(c.left - edge, c.top - edge), at(c.left + c.width + edge, c.top + c.height + edge), true);
    if (is_button)
        draw_button(c);
    else if (strcasecmp(class_name, "STATIC") == 0)
        draw_static(c);
    else if (strcasecmp(class_name, "EDIT") == 0)
        draw_edit(c, text);
    else if (strcasecmp(class_name, "LISTBOX") == 0)
        draw_list_box(c);
    else if (strcasecmp(class_name, "COMBOBOX") == 0)
        draw_combo_box(c);
    else if (strcasecmp(class_name, "msctls_updown32") == 0)
        draw_up_down(c);
    if (is_button) ImGui::PopClipRect();

    if (dialog_text) ImGui::PopStyleColor(4);
    if (font >= 0) ImGui::PopFont();
    ImGui::PopID();
}
