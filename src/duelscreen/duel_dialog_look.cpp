/*
 * Gives the duel's dialogs shared drawing objects, readable button captions, focus and drag
 * handling, and room for long texts. A dialog fills a DuelDialogLook with make_duel_dialog_look,
 * draws its background and buttons from it, and releases it with free_duel_dialog_look. Messages
 * it has no answer for can go to answer_common_duel_dialog_message, which also keeps the default
 * button in step with the focus. The two text height functions measure with a window's own font,
 * and grow_duel_dialog_control makes the space by moving the controls below and enlarging the
 * dialog.
 */
#include "duelscreen/duel_dialog_look.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_window_support.h"
#include "win32/colour_contrast.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/imgui_controls.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

void make_duel_dialog_look(DuelDialogLook* look, const char* picture_name, int brush_index, int first_pen_index,
                           int second_pen_index)
{
    if (look == nullptr) return;
    // The old objects are released first, so the structure must be initialised before its first
    // use here, while a repeated call leaks nothing.
    free_duel_dialog_look(look);
    look->picture = picture_name != nullptr ? load_duel_art_picture(picture_name) : nullptr;
    HBRUSH brush = brush_index >= 0 ? ValdrenneCreateSolidBrush(PALETTEINDEX(brush_index)) : nullptr;
    // A negative index or a failed creation falls back to a stock object. The own flags record
    // which handles were created here, so that free_duel_dialog_look deletes only those.
    look->own_brush = brush != nullptr;
    look->brush = brush != nullptr ? brush : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    // The colour is kept beside the brush because the contrast test in draw_duel_dialog_button
    // needs a colour to weigh; RGB(128, 128, 128) is that of GRAY_BRUSH.
    look->face = brush != nullptr ? PALETTEINDEX(brush_index) : RGB(128, 128, 128);
    const int pen_indices[2] = {first_pen_index, second_pen_index};
    const int stock_pens[2] = {WHITE_PEN, BLACK_PEN};
    for (int i = 0; i < 2; ++i) {
        HPEN pen = pen_indices[i] >= 0 ? CreatePen(PS_SOLID, 0, PALETTEINDEX(pen_indices[i])) : nullptr;
        look->own_pens[i] = pen != nullptr;
        look->pens[i] = pen != nullptr ? pen : static_cast<HPEN>(GetStockObject(stock_pens[i]));
    }
}

void free_duel_dialog_look(DuelDialogLook* look)
{
    if (look == nullptr) return;
    if (look->picture != nullptr) delete_and_close_object(look->picture);
    if (look->own_brush) ValdrenneDeleteObject(look->brush);
    for (int i = 0; i < 2; ++i)
        if (look->own_pens[i]) ValdrenneDeleteObject(look->pens[i]);
    *look = DuelDialogLook{};
}

void erase_duel_dialog_background(HWND dialog, HDC dc, HBITMAP picture, int fallback_stock_brush)
{
    if (dc == nullptr) return;
    // The palette comes before any drawing, since colours given by palette index depend on the one
    // selected in the device context.
    ApplyCardArtPaletteToDc(dc);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    if (picture != nullptr)
        DrawBitmapToRect(dc, &client, picture);
    else
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(fallback_stock_brush)));
}

namespace {

// The contrast ratio of two colours as the readability rules measure it, from their relative luminances.
double contrast_ratio(COLORREF a, COLORREF b) { return valdrenne_contrast_ratio(a, b); }

// 3:1 for the letters' solid strokes, with room for a caption's thin strokes that the font blends into the face.
constexpr double kReadableContrast = 3.5;

}  // namespace

int draw_duel_dialog_button(const DRAWITEMSTRUCT* item, const DuelDialogLook& look, COLORREF focus_colour,
                            COLORREF plain_colour)
{
    if (item == nullptr) return 0;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    ApplyCardArtPaletteToDc(item->hDC);
    // A dialog names its colours by palette index, and one entry can suit only so many of the pairs the dialogs
    // make of it: caption and face are weighed as the palette shows them.
    const COLORREF face = valdrenne_dc_resolve_color(item->hDC, look.face);
    auto reads = [&](COLORREF colour) {
        return contrast_ratio(valdrenne_dc_resolve_color(item->hDC, colour), face) >= kReadableContrast;
    };
    COLORREF caption = focused ? focus_colour : plain_colour;
    int show_focus = 0;
    // An unreadable focus colour gives way to the plain colour if that reads, otherwise to black
    // or white, whichever contrasts more. On a face of RGB(128, 128, 128) black has about 5.3
    // against 3.9 for white and is taken. A focused button that loses its focus colour asks for a
    // focus mark instead, so the focus still shows.
    if (!reads(caption)) {
        show_focus = focused ? 1 : 0;
        if (focused && reads(plain_colour))
            caption = plain_colour;
        else
            caption = contrast_ratio(RGB(0, 0, 0), face) >= contrast_ratio(RGB(255, 255, 255), face) ? RGB(0, 0, 0)
                                                                                                   : RGB(255, 255, 255);
    }
    return draw_owner_draw_button_centered(item, look.brush, look.pens[0], look.pens[1], caption, show_focus);
}

void follow_duel_dialog_button_focus(HWND dialog, WPARAM gaining, LPARAM losing)
{
    HWND cancel = ValdrenneGetDlgItem(dialog, IDCANCEL);
    const HWND gained = reinterpret_cast<HWND>(gaining);
    // Enter then presses Cancel only while Cancel has the focus, and OK in the other cases. The
    // null test keeps a dialog without a Cancel button from matching a focus that went to no
    // window.
    SendMessageA(dialog, DM_SETDEFID, gained != nullptr && gained == cancel ? IDCANCEL : IDOK, 0);
    // Both buttons are repainted because the caption colour depends on the focus.
    if (gained != nullptr) InvalidateRect(gained, nullptr, TRUE);
    if (HWND lost = reinterpret_cast<HWND>(losing)) InvalidateRect(lost, nullptr, TRUE);
}

void focus_duel_dialog_ok(HWND dialog)
{
    change_buttonclass_wndproc(dialog);
    if (HWND ok = ValdrenneGetDlgItem(dialog, IDOK)) ValdrenneSetFocus(ok);
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
}

RECT duel_dialog_control_rect(HWND dialog, int id)
{
    RECT r{};
    HWND control = ValdrenneGetDlgItem(dialog, id);
    // A missing control gives an empty rectangle, in which duel_dialog_point_in finds no point.
    if (control == nullptr) return r;
    ValdrenneGetWindowRect(control, &r);
    // The rectangle is passed as two points, which turns screen coordinates into the dialog's
    // client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void show_duel_dialog_control(HWND dialog, int id, bool shown)
{
    if (HWND control = ValdrenneGetDlgItem(dialog, id)) ValdrenneShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

POINT duel_dialog_mouse_point(LPARAM lparam)
{
    return POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
}

bool duel_dialog_point_in(const RECT& rect, POINT point)
{
    // Right and bottom are excluded: a rectangle from 10 to 20 holds 10 and 19 but not 20.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Meant for the default branch of a dialog procedure: 0 says the message was not handled here and
// leaves it to the dialog manager.
INT_PTR answer_common_duel_dialog_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        SendMessageA(dialog, WM_SYSCOMMAND, 0xF012, 0);  // SC_MOVE by the mouse: the body drags the dialog
        return 1;
    case WM_BUTTON_FOCUS_CHANGED:
        follow_duel_dialog_button_focus(dialog, wparam, lparam);
        return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(dialog, message, wparam, lparam);
    default:
        return 0;
    }
}

namespace {

// The window's font selected into its device context for the life of the object.
class WindowFontDc {
public:
    explicit WindowFontDc(HWND window) : window_(window), dc_(valdrenne_GetDC(window))
    {
        if (dc_ == nullptr) return;
        // Saving the whole state lets the destructor put back the original font without
        // remembering its handle. When the window reports no font, the one already in the device
        // context is used.
        saved_ = SaveDC(dc_);
        if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0))) ValdrenneSelectObject(dc_, font);
    }
    ~WindowFontDc()
    {
        if (dc_ == nullptr) return;
        RestoreDC(dc_, saved_);
        ValdrenneReleaseDC(window_, dc_);
    }
    // A copy would restore and release the same device context twice.
    WindowFontDc(const WindowFontDc&) = delete;
    WindowFontDc& operator=(const WindowFontDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    int saved_ = 0;
};

// The measuring callback for layout_static_text: user carries the device context, and the length
// is passed because the piece between begin and end need not be terminated.
float measure_in_dc(const char* begin, const char* end, void* user)
{
    SIZE extent{};
    ValdrenneGetTextExtentPoint32A(static_cast<HDC>(user), begin, static_cast<int>(end - begin), &extent);
    return static_cast<float>(extent.cx);
}

bool shares_columns(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right;
}

}  // namespace

int duel_dialog_wrapped_text_height(HWND window, const char* text, int width)
{
    if (window == nullptr || text == nullptr || text[0] == '\0' || width <= 0) return 0;
    const WindowFontDc font(window);
    if (font.dc() == nullptr) return 0;
    RECT r{0, 0, width, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle downwards to the height of the
    // wrapped text.
    DrawTextA(font.dc(), text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
    return r.bottom - r.top;
}

int duel_dialog_static_text_height(HWND control)
{
    if (control == nullptr) return 0;
    char text[512] = "";
    GetWindowTextA(control, text, sizeof(text));
    if (text[0] == '\0') return 0;
    const WindowFontDc font(control);
    if (font.dc() == nullptr) return 0;
    TEXTMETRICA metrics{};
    GetTextMetricsA(font.dc(), &metrics);
    RECT r{};
    ValdrenneGetClientRect(control, &r);
    // Lines are broken a little early, so a text that barely fits is counted as wrapping: with a
    // height of 16 the slack is 4, and a control 200 wide is measured at 196. The result is whole
    // lines, so three lines give 48.
    const int slack = metrics.tmHeight / 4;
    const std::vector<StaticTextLine> lines =
        layout_static_text(text, static_cast<uint32_t>(GetWindowLongA(control, GWL_STYLE)),
                           static_cast<float>(std::max(1, static_cast<int>(r.right) - slack)), 1e6f,
                           static_cast<float>(metrics.tmHeight), measure_in_dc, font.dc());
    return static_cast<int>(lines.size()) * metrics.tmHeight;
}

// Returns the pixels added, 0 when the control is missing or already tall enough. Growing a
// control at 100 to 120 to a height of 50 adds 30, and a control in its columns with its top at
// 118, past the middle at 110, moves to 148.
int grow_duel_dialog_control(HWND dialog, int id, int height)
{
    HWND grown = ValdrenneGetDlgItem(dialog, id);
    if (grown == nullptr) return 0;
    const RECT before = duel_dialog_control_rect(dialog, id);
    const int by = height - (before.bottom - before.top);
    if (by <= 0) return 0;
    // The controls to move are gathered before anything changes, because the test compares them
    // with the old layout.
    std::vector<HWND> below;
    LONG lowest = before.bottom;
    for (HWND c = ValdrenneGetWindow(dialog, GW_CHILD); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT)) {
        if (c == grown) continue;
        const RECT r = duel_window_rect_in(dialog, c);
        lowest = std::max(lowest, r.bottom);
        // A control laid out to touch or overlap the grown one's old bottom edge is still under it.
        if (r.top > (before.top + before.bottom) / 2 && shares_columns(r, before)) below.push_back(c);
    }
    ValdrenneSetWindowPos(grown, nullptr, 0, 0, before.right - before.left, height,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND c : below) {
        const RECT r = duel_window_rect_in(dialog, c);
        ValdrenneSetWindowPos(c, nullptr, r.left, r.top + by, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    LONG lowest_after = 0;
    for (HWND c = ValdrenneGetWindow(dialog, GW_CHILD); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT))
        lowest_after = std::max(lowest_after, duel_window_rect_in(dialog, c).bottom);
    // The dialog grows only by what the lowest bottom edge gained. If a control in another column
    // already reached lower than the moved ones, its size stays.
    const int taller = static_cast<int>(lowest_after - lowest);
    if (taller > 0) {
        RECT outer{};
        ValdrenneGetWindowRect(dialog, &outer);
        const int w = outer.right - outer.left, h = outer.bottom - outer.top + taller;
        // A dialog that would run off the bottom moves up: on a screen 600 high, a height of 500
        // and a top of 150 give a top of 100. One taller than the screen starts at 0.
        const int top = std::max(0, std::min(static_cast<int>(outer.top), ValdrenneGetSystemMetrics(SM_CYSCREEN) - h));
        ValdrenneSetWindowPos(dialog, nullptr, outer.left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return by;
}
