#include "duelscreen/duel_prompt_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/mana_symbols.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/global_strings.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_window_support.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

int g_tell_user_button_state = 1;
int g_tell_user_default_button_state = 2;

namespace {

constexpr int kFirstLabelChars = 31;
constexpr int kSecondLabelChars = 255;
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 37
constexpr int kTextLogicalHeight = 20;
// A text too long for one line at the full size is drawn smaller, on one line or wrapped, down to a quarter of
// the full size: a 199-character prompt still fits the strip whole.
constexpr int kTextLogicalHeightMost = 4 * kTextLogicalHeight;
constexpr int kButtonLogicalHeight = 24;
// The depth of the strip's bevel in pixels.
constexpr int kBevel = 4;
// Window data: the font (pointer-sized, index 0), the logical height the text is laid out in (index 4) and the
// width it was wrapped at (index 8, 0 for a text laid out on its own lines).
constexpr int kFontIndex = 0;
constexpr int kTextHeightIndex = 4;
constexpr int kWrapWidthIndex = 8;
// The room the territory's menu button takes at the right end of the band (30 pixels and 5 of margin).
constexpr int kTerritoryMenuButtonRoom = 40;

// Made at registration, freed with the class: one set for every prompt window.
struct PromptClass {
    HBITMAP picture = nullptr;
    HFONT text_font = nullptr;
    HFONT button_font = nullptr;
    HPEN border_pens[3] = {nullptr, nullptr, nullptr};  // 203, 205, 207
    HBRUSH button_brush = nullptr;
    HPEN button_pens[2] = {nullptr, nullptr};           // 203, 207
    char first_label[kFirstLabelChars + 1] = "";
    char second_label[kSecondLabelChars + 1] = "";
};
PromptClass g_prompt;

const COLORREF kTextColour = PALETTEINDEX(182);
const COLORREF kShadowColour = PALETTEINDEX(201);

HWND button(HWND window, int id)
{
    return window != nullptr ? ValdrenneGetDlgItem(window, id) : nullptr;
}

bool button_visible(HWND window, int id)
{
    HWND b = button(window, id);
    return b != nullptr && IsWindowVisible(b);
}

HFONT window_font(HWND window)
{
    return reinterpret_cast<HFONT>(ValdrenneGetWindowLongPtrA(window, kFontIndex));
}

int text_logical_height(HWND window)
{
    const int stored = GetWindowLongA(window, kTextHeightIndex);
    return stored >= kTextLogicalHeight ? stored : kTextLogicalHeight;
}

// A label's width on its button, in pixels: the button font in the mapping the painter gives the item's DC
// (24 logical units onto the button's height; the two x extents are equal, so logical x is pixels).
int button_label_width(HWND window, const char* label, int button_height)
{
    HDC dc = valdrenne_GetDC(window);
    if (dc == nullptr) return 0;
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1000, kButtonLogicalHeight, nullptr);
    SetViewportExtEx(dc, 1000, button_height > 0 ? button_height : 1, nullptr);
    if (g_prompt.button_font != nullptr) ValdrenneSelectObject(dc, g_prompt.button_font);
    SIZE extent{};
    ValdrenneGetTextExtentPoint32A(dc, label, static_cast<int>(std::strlen(label)), &extent);
    RestoreDC(dc, saved);
    ValdrenneReleaseDC(window, dc);
    return extent.cx;
}

// The text as the strip lays it out: a count ("X paid so far: 0 of 2") reads as one, so the blanks inside it are
// Windows-1252's no-break space, which the layout keeps inside its word and the font draws as a blank.
void keep_counts_whole(const char* text, char* out, size_t size)
{
    std::snprintf(out, size, "%s", text);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (char* p = out; *p != '\0'; ++p)
        if (digit(p[0]) && std::strncmp(p + 1, " of ", 4) == 0 && digit(p[5])) {
            p[1] = '\xA0';
            p[4] = '\xA0';
        }
}

// Picks the logical height the text is laid out in, the smallest from 20 up at which the whole text fits
// `room` pixels wide (wrapped where it must), stores it and answers the width of the widest line. Without a
// limit (room 0) the text stays at the full size on the lines its own line feeds make.
int fit_text(HWND window, HDC dc, const RECT& client, const char* given, int room)
{
    char text[PROMPT_TEXT_CHARS + 1];
    keep_counts_whole(given, text, sizeof(text));
    int width = 0;
    SetWindowLongA(window, kWrapWidthIndex, room > 0 ? room : 0);
    for (int height = kTextLogicalHeight; height <= kTextLogicalHeightMost; ++height) {
        SetWindowLongA(window, kTextHeightIndex, height);
        const int saved = SaveDC(dc);
        RECT rect = client;
        setup_duel_prompt_context_text_dc(window, dc, &rect);
        if (room <= 0) rect.right = 2000;
        const int measured = CalcDrawManaText(dc, &rect, text);
        RestoreDC(dc, saved);
        width = measured & 0xFFFF;
        const int lines_height = (measured >> 16) & 0xFFFF;
        if (room <= 0 || (lines_height <= height && width <= room)) return width;
    }
    return width;
}

void line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1)
{
    ValdrenneSelectObject(dc, pen != nullptr ? static_cast<HGDIOBJ>(pen) : GetStockObject(BLACK_PEN));
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The strip's bevel, kBevel pixels deep: light edges top and left, dark edges bottom and right.
void draw_frame(HDC dc, int w, int h)
{
    const int saved = SaveDC(dc);
    HPEN p203 = g_prompt.border_pens[0], p205 = g_prompt.border_pens[1], p207 = g_prompt.border_pens[2];
    line(dc, p203, 0, 0, w - 1, 0);
    line(dc, p203, 0, 0, 0, h - 1);
    line(dc, p205, 1, 1, w - 2, 1);
    line(dc, p205, 1, 1, 1, h - 2);
    line(dc, p207, 2, 2, w - 4, 2);
    line(dc, p207, 2, 2, 2, h - 4);
    line(dc, nullptr, 3, 3, w - 4, 3);
    line(dc, nullptr, 3, 3, 3, h - 4);
    line(dc, nullptr, 0, h - 1, w, h - 1);
    line(dc, nullptr, w - 1, 0, w - 1, h);
    line(dc, p207, 1, h - 2, w - 1, h - 2);
    line(dc, p207, w - 2, 1, w - 2, h - 1);
    line(dc, p205, 2, h - 3, w - 2, h - 3);
    line(dc, p205, w - 3, 2, w - 3, h - 2);
    line(dc, p203, 2, h - 4, w - 3, h - 4);
    line(dc, p203, w - 4, 2, w - 4, h - 3);
    RestoreDC(dc, saved);
}

void paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(window, &ps);
    if (dc == nullptr) return;
    ApplyCardArtPaletteToDc(dc);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    if (g_prompt.picture == nullptr) g_prompt.picture = load_duel_art_picture("WINBK_TellUser.pic");
    if (g_prompt.picture != nullptr)
        TileBitmapIntoRect(dc, &client, g_prompt.picture);
    else
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    draw_frame(dc, client.right - client.left, client.bottom - client.top);

    char given[PROMPT_TEXT_CHARS + 1] = "";
    GetWindowTextA(window, given, sizeof(given));
    char text[PROMPT_TEXT_CHARS + 1];
    keep_counts_whole(given, text, sizeof(text));
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    // The words stand on the strip inside its bevel; the rectangle they are laid out in begins half a line in.
    const TextRecordBox field(dc, RECT{client.left + kBevel, client.top + kBevel, client.right - kBevel, client.bottom - kBevel});
    RECT rect = client;
    setup_duel_prompt_context_text_dc(window, dc, &rect);
    DPtoLP(dc, reinterpret_cast<POINT*>(&rect), 2);
    // The shadow pass leaves the symbols out: they would show twice, offset, behind the front pass.
    OffsetRect(&rect, 2, 2);
    SetTextColor(dc, kShadowColour);
    DrawManaText(dc, &rect, text, 0);
    OffsetRect(&rect, -2, -2);
    SetTextColor(dc, kTextColour);
    DrawManaText(dc, &rect, text, 1);
    RestoreDC(dc, saved);
    ValdrenneEndPaint(window, &ps);
}

void draw_button(const DRAWITEMSTRUCT* source)
{
    DRAWITEMSTRUCT item = *source;
    item.itemState &= ~static_cast<UINT>(ODS_FOCUS);
    draw_item(&item, g_prompt.button_brush, nullptr, g_prompt.border_pens[0], g_prompt.border_pens[2], kTextColour, 0,
              kCentredLine);
    const char* label = item.CtlID == PROMPT_BUTTON_FIRST    ? g_prompt.first_label
                        : item.CtlID == PROMPT_BUTTON_SECOND ? g_prompt.second_label
                                                             : "";
    HDC dc = item.hDC;
    const int saved = SaveDC(dc);
    const int w = item.rcItem.right - item.rcItem.left;
    const int h = item.rcItem.bottom - item.rcItem.top;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, w, kButtonLogicalHeight, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    if (g_prompt.button_font != nullptr) ValdrenneSelectObject(dc, g_prompt.button_font);
    SetTextColor(dc, kTextColour);
    SetBkMode(dc, TRANSPARENT);
    RECT rect = item.rcItem;
    if (item.itemState & ODS_SELECTED) OffsetRect(&rect, 2, 2);
    DPtoLP(dc, reinterpret_cast<POINT*>(&rect), 2);
    DrawTextA(dc, label, -1, &rect, kCentredLine);
    RestoreDC(dc, saved);
}

void press(HWND window, WPARAM which)
{
    if (!g_duel_modal_action_active) return;
    const bool first = button_visible(window, PROMPT_BUTTON_FIRST);
    const bool second = button_visible(window, PROMPT_BUTTON_SECOND);
    if (!first && !second) return;
    int answer = -1;
    if (which == PROMPT_BUTTON_SECOND)
        answer = -2;
    else if (which == 0 && second)
        answer = -2;
    g_stop_phase = -1;
    g_stop_phase_player = -1;
    g_recorded_action_player = 0;
    post_duel_selection(SELECTION_COMMAND, -1, answer, 0);
}

void free_class_resources()
{
    auto drop = [](HGDIOBJ* object) {
        if (*object != nullptr) ValdrenneDeleteObject(*object);
        *object = nullptr;
    };
    delete_and_close_object(g_prompt.picture);
    g_prompt.picture = nullptr;
    drop(reinterpret_cast<HGDIOBJ*>(&g_prompt.text_font));
    drop(reinterpret_cast<HGDIOBJ*>(&g_prompt.button_font));
    for (HPEN& pen : g_prompt.border_pens) drop(reinterpret_cast<HGDIOBJ*>(&pen));
    drop(reinterpret_cast<HGDIOBJ*>(&g_prompt.button_brush));
    for (HPEN& pen : g_prompt.button_pens) drop(reinterpret_cast<HGDIOBJ*>(&pen));
}

}  // namespace

int register_TOLVA_TellUserClass(const char* class_name)
{
    g_tell_user_button_state = 1;
    g_tell_user_default_button_state = 2;
    WNDCLASSA window_class{};
    window_class.style = CS_VREDRAW;
    window_class.lpfnWndProc = wndproc_TOLVA_TellUserClass;
    window_class.cbWndExtra = 12;
    window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    window_class.lpszClassName = class_name;
    const int registered = RegisterClassA(&window_class) != 0 ? 1 : 0;

    // A second registration (the next duel) makes the set again: the old one must not be left behind.
    free_class_resources();
    g_prompt.picture = load_duel_art_picture("WINBK_TellUser.pic");
    const int count = load_text(duel_ui_strings_file(), "BUTTONLABELS");
    copy_loaded_text_line(g_prompt.first_label, sizeof(g_prompt.first_label), count, 0);
    copy_loaded_text_line(g_prompt.second_label, sizeof(g_prompt.second_label), count, 1);
    g_prompt.text_font = CreateFontIndirectA(LoadFontFromIni("TellUser", 0));
    g_prompt.button_font = CreateFontIndirectA(LoadFontFromIni("TellUser", 0));
    const int shades[3] = {203, 205, 207};
    for (int i = 0; i < 3; ++i) g_prompt.border_pens[i] = CreatePen(PS_SOLID, 0, PALETTEINDEX(shades[i]));
    g_prompt.button_brush = ValdrenneCreateSolidBrush(PALETTEINDEX(205));
    g_prompt.button_pens[0] = CreatePen(PS_SOLID, 0, PALETTEINDEX(203));
    g_prompt.button_pens[1] = CreatePen(PS_SOLID, 0, PALETTEINDEX(207));
    const bool made = g_prompt.text_font != nullptr && g_prompt.button_font != nullptr && g_prompt.border_pens[0] &&
                      g_prompt.border_pens[1] && g_prompt.border_pens[2] && g_prompt.button_brush != nullptr &&
                      g_prompt.button_pens[0] != nullptr && g_prompt.button_pens[1] != nullptr;
    return registered && made ? 1 : 0;
}

void destroy_TOLVA_TellUserClass(const char*)
{
    free_class_resources();
}

LRESULT wndproc_TOLVA_TellUserClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        ValdrenneSetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(g_prompt.text_font));
        for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND}) {
            HWND b = ValdrenneCreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_BORDER | BS_OWNERDRAW, 0, 0, 0, 0, window,
                                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
            if (b == nullptr) return -1;
        }
        return 0;
    }
    case WM_PAINT:
        paint(window);
        return 1;
    case WM_ERASEBKGND:
        return 1;
    case WM_DRAWITEM:
        if (lparam != 0) draw_button(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return 1;
    case WM_SETFONT:
        ValdrenneSetWindowLongPtrA(window, 0,
                                   reinterpret_cast<LONG_PTR>(wparam != 0 ? reinterpret_cast<HFONT>(wparam) : g_prompt.text_font));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window_font(window));
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == PROMPT_BUTTON_FIRST || id == PROMPT_BUTTON_SECOND)
            SendMessageA(window, PROMPT_MSG_PRESS, static_cast<WPARAM>(id), 0);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The strip can be dragged by any point.
        SendMessageA(window, WM_SYSCOMMAND, 0xF012, 0);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    case PROMPT_MSG_PRESS:
        press(window, wparam);
        return 0;
    case PROMPT_MSG_QUERY: {
        if (wparam != 0) GetWindowTextA(window, reinterpret_cast<char*>(wparam), PROMPT_TEXT_CHARS + 1);
        int shown = 0;
        if (button_visible(window, PROMPT_BUTTON_FIRST)) shown |= 1;
        if (button_visible(window, PROMPT_BUTTON_SECOND)) shown |= 2;
        return shown;
    }
    case PROMPT_MSG_PLACE:
        position_duel_prompt_context_window(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

void setup_duel_prompt_context_text_dc(HWND window, HDC dc, RECT* rect)
{
    HFONT font = window_font(window);
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int m = metrics.tmHeight / 2;
    // Below the bevel a row more than its depth: the capitals' tops stood a pixel from its inner edge.
    rect->left += m;
    rect->top += kBevel + 1;
    rect->bottom -= 3;
    for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND}) {
        HWND b = button(window, id);
        if (b == nullptr || !IsWindowVisible(b)) continue;
        RECT placed{};
        ValdrenneGetWindowRect(b, &placed);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
        if (placed.right + m > rect->left) rect->left = placed.right + m;
    }
    // A text wrapped to fit is laid out at the width it was fitted at, so that it breaks where it was measured
    // to break, whatever room the strip's width leaves it.
    const int wrap = GetWindowLongA(window, kWrapWidthIndex);
    if (wrap > 0) rect->right = rect->left + wrap;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, rect->right - rect->left, text_logical_height(window), nullptr);
    SetViewportExtEx(dc, rect->right - rect->left, rect->bottom - rect->top, nullptr);
}

void set_duel_prompt_context(HWND window, const char* text, int flags)
{
    if (window == nullptr || !IsWindow(window)) return;
    const bool empty = text == nullptr || text[0] == '\0';
    HWND first = button(window, PROMPT_BUTTON_FIRST);
    HWND second = button(window, PROMPT_BUTTON_SECOND);
    if (empty) ValdrenneShowWindow(window, SW_HIDE);
    if (!(flags & 1) && first != nullptr) ValdrenneShowWindow(first, SW_HIDE);
    if (!(flags & 2) && second != nullptr) ValdrenneShowWindow(second, SW_HIDE);

    RECT client{};
    ValdrenneGetClientRect(window, &client);
    const int height = client.bottom - client.top;
    const int button_height = height - 8;
    // Each button is as wide as its own label needs, measured as its painter draws it.
    const int first_width = (height - 8) / 2 + button_label_width(window, g_prompt.first_label, button_height);
    const int second_width = (height - 8) / 2 + button_label_width(window, g_prompt.second_label, button_height);
    const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
    int reserved = 0;
    if (flags & 3) {
        ValdrenneSetWindowPos(second, nullptr, 0, 0, second_width, button_height, SWP_NOMOVE | keep);
        reserved += second_width + 7;
    }
    // With the first button alone both slots are reserved: it always sits in the second one.
    if (flags & 1) {
        ValdrenneSetWindowPos(first, nullptr, 0, 0, first_width, button_height, SWP_NOMOVE | keep);
        reserved += first_width + 7;
    }

    int text_width = 0;
    HDC dc = valdrenne_GetDC(window);
    if (!empty) {
        // The strip may reach the screen's right edge and no further: a longer text is drawn smaller.
        const int most = prompt_room_on_screen(window);
        const int room = most > 0 ? std::max(most - reserved - 33, 1) : 0;
        text_width = fit_text(window, dc, client, text, room);
        char kept[PROMPT_TEXT_CHARS + 1];
        std::snprintf(kept, sizeof(kept), "%s", text);
        SetWindowTextA(window, kept);
    } else {
        SetWindowLongA(window, kTextHeightIndex, kTextLogicalHeight);
        SetWindowLongA(window, kWrapWidthIndex, 0);
        SetWindowTextA(window, "");
    }
    ValdrenneReleaseDC(window, dc);

    RECT outer{};
    ValdrenneGetWindowRect(window, &outer);
    ValdrenneSetWindowPos(window, nullptr, 0, 0, reserved + text_width + 33, outer.bottom - outer.top, SWP_NOMOVE | keep);

    const int top = height / 2 - button_height / 2;
    int base = 4;
    if (flags & 2) {
        ValdrenneSetWindowPos(second, nullptr, 11, top, 0, 0, SWP_NOSIZE | keep);
        base = 11;
    }
    if (flags & 1) ValdrenneSetWindowPos(first, nullptr, base + second_width + 7, top, 0, 0, SWP_NOSIZE | keep);

    position_duel_prompt_context_window(window);
    if (first != nullptr) InvalidateRect(first, nullptr, TRUE);
    if (second != nullptr) InvalidateRect(second, nullptr, TRUE);
    InvalidateRect(window, nullptr, TRUE);
    if ((flags & 1) && first != nullptr) ValdrenneShowWindow(first, SW_SHOWNA);
    if ((flags & 2) && second != nullptr) ValdrenneShowWindow(second, SW_SHOWNA);
    if (!empty) ValdrenneShowWindow(window, SW_SHOWNA);
    restack_duel_child_windows();
    UpdateWindow(window);
}

void set_duel_prompt_text(const char* text)
{
    set_duel_prompt_context(g_duel_windows.prompt, text != nullptr ? text : "", 0);
}

void display_duel_prompt_text(const char* text)
{
    set_duel_prompt_text(text);
}

// The strip stays where the layout put it, straddling the two territories, whatever opens above it: a button
// a player has just seen must still be under the pointer when the spell chain or the combat window appears.
// Those windows stand above the strip instead (their own layouts).
void position_duel_prompt_context_window(HWND window)
{
    if (window == nullptr) return;
    HWND reference = g_duel_windows.territory[1];
    if (reference == nullptr) return;
    RECT corner{};
    ValdrenneGetWindowRect(reference, &corner);
    RECT own{};
    ValdrenneGetWindowRect(window, &own);
    const int y = corner.bottom - (own.bottom - own.top) / 2;
    ValdrenneSetWindowPos(window, nullptr, corner.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int prompt_room_on_screen(HWND)
{
    const DuelScreenWindows& w = g_duel_windows;
    if (w.main == nullptr || w.territory[1] == nullptr) return 0;
    RECT client{}, territory{};
    ValdrenneGetClientRect(w.main, &client);
    POINT right{client.right, 0};
    ValdrenneClientToScreen(w.main, &right);
    ValdrenneGetWindowRect(w.territory[1], &territory);
    // The ImGui bridge draws the opponent's territory's menu button over the corner the strip's right end
    // would reach, half over the band.
    return std::min<int>(right.x, territory.right - kTerritoryMenuButtonRoom) - territory.left;
}

// The floating windows are popups of the duel's main window, and each rises to the top of its siblings when it
// is shown. Whatever was shown last, this order is put back, bottom to top: the full-size card, the hands
// (which must not lie over the combat and stack windows that open later), the sword-and-shield strip, the
// attack window, the spell chain, the prompt and the player directive. The topmost of them stays where it is
// and the others are slid in under it, so that a dialog open over the board stays over all of them.
void restack_duel_child_windows()
{
    const DuelScreenWindows& w = g_duel_windows;
    HWND sword = nullptr;
    if (w.main != nullptr) sword = FindWindowExA(w.main, nullptr, "AttackSwordShield", nullptr);
    const HWND order[] = {w.player_directive, w.prompt, w.spell_chain, w.attack, sword, w.hand[0], w.hand[1],
                          w.full_card};
    HWND above = nullptr;
    for (HWND window : order) {
        if (window == nullptr || !IsWindowVisible(window)) continue;
        if (above != nullptr)
            ValdrenneSetWindowPos(window, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = window;
    }
}

int draw_owner_draw_button_centered(const DRAWITEMSTRUCT* item, HBRUSH brush, HPEN first_pen, HPEN second_pen,
                                    COLORREF text_colour, int focus)
{
    return draw_item(item, brush, nullptr, first_pen, second_pen, text_colour, focus, kCentredLine);
}
