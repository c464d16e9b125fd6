/*
 * Implements a horizontal scrollbar window class that paints its track and thumb from bitmaps
 * handed over by message. Each window keeps its range, position and pictures in its extra bytes,
 * while all bars compose on one off-screen surface made at registration. Mouse input does not
 * change the stored position: click, drag and drop send WM_HSCROLL to the parent, which has to
 * send SBM_SETPOS to accept a move. Painting then brings the thumb back in line with the stored
 * position.
 */
#include "duelscreen/duel_scrollbar.h"

#include <cstdio>

#include "art/cardartlib_main.h"
#include "art/mana_symbols.h"
#include "art/palette.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

// Window extra bytes: ten slots of four bytes; the two pictures live in the pointer store at their offsets.
constexpr int kPosition = 0;
constexpr int kMinimum = 4;
constexpr int kMaximum = 8;
// 1 when the thumb faces right, as its picture is drawn, and 0 when it faces left and is painted
// mirrored.
constexpr int kDirection = 12;
constexpr int kTrackPicture = 16;
// Nonzero when the track picture's two halves lie one above the other, 0 when they lie side by
// side.
constexpr int kTrackLayout = 20;
constexpr int kThumbPicture = 24;
constexpr int kThumbFrames = 28;
// A pixel in the client area marking the thumb's centre, unlike kPosition, which is in the owner's
// scroll units.
constexpr int kThumbX = 32;
constexpr int kThumbVisible = 36;
constexpr int kExtraBytes = 40;
// The shared surface bounds what a bar can show: at most this width, and five system scrollbar
// heights.
constexpr int kSurfaceWidth = 1000;
constexpr int kCueBytes = 112;

// One surface serves every bar, so nothing on it may be relied on from one paint to the next.
HDC g_surface = nullptr;
HBITMAP g_surface_bitmap = nullptr;
// The last mouse position a click or drag saw: the drag's direction test compares with it.
int g_last_mouse_x = 0;
int g_last_mouse_y = 0;

int slot(HWND window, int offset)
{
    return GetWindowLongA(window, offset);
}

void set_slot(HWND window, int offset, int value)
{
    SetWindowLongA(window, offset, value);
}

HBITMAP picture_slot(HWND window, int offset)
{
    return reinterpret_cast<HBITMAP>(ValdrenneGetWindowLongPtrA(window, offset));
}

int client_width(HWND window)
{
    RECT rect{};
    ValdrenneGetClientRect(window, &rect);
    return rect.right;
}

int clamp(int value, int low, int high)
{
    // The upper bound is applied last, so it wins if low is greater than high.
    if (value < low) value = low;
    if (value > high) value = high;
    return value;
}

void set_direction(HWND window, int direction)
{
    if (slot(window, kDirection) == direction) return;
    set_slot(window, kDirection, direction);
    InvalidateRect(window, nullptr, TRUE);
}

void notify_owner(HWND window, int code, int position)
{
    HWND owner = GetParent(window);
    if (owner == nullptr) return;
    // Packed as WM_HSCROLL expects: code in the low word, position in the high word. SB_THUMBTRACK
    // (5) at position 300 gives 0x012C0005. Only the low 16 bits of the position travel.
    const WPARAM wparam = static_cast<WPARAM>(static_cast<uint16_t>(code)) |
                          (static_cast<WPARAM>(static_cast<uint16_t>(position)) << 16);
    SendMessageA(owner, WM_HSCROLL, wparam, reinterpret_cast<LPARAM>(window));
}

void draw_track(HDC dc, HWND window, const RECT& client)
{
    HBITMAP track = picture_slot(window, kTrackPicture);
    int pw = 0, ph = 0;
    CardArt_BitmapSize(track, &pw, &ph);
    const int h = client.bottom;
    const bool upper_lower = slot(window, kTrackLayout) != 0;
    const int tile_step = upper_lower ? pw : pw / 2;
    const int row_step = upper_lower ? ph / 2 : ph;
    // This test also keeps the divisions and the remainder below from a zero divisor when there is
    // no usable picture.
    if (track == nullptr || tile_step <= 0 || row_step <= 0) {
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        return;
    }
    const int tile_width = upper_lower ? h * pw / (ph / 2) : h * (pw / 2) / ph;
    // Starting left of the client area makes the track move with the position: with a picture 64
    // pixels wide and position 70, the first tile starts at -6.
    for (int x = -(slot(window, kPosition) % pw); x < client.right; x += tile_step) {
        for (int y = 0; y < client.bottom; y += row_step) {
            const RECT tile{x, y, x + tile_width, y + h};
            if (upper_lower)
                DrawMaskedBitmapToRect(dc, &tile, track, pw, ph / 2, 0, 0, 0, ph / 2);
            else
                draw_masked_bitmap_left_half_to_rect(dc, &tile, track);
        }
    }
}

void draw_thumb(HDC dc, HWND window, const RECT& client)
{
    const int frames = slot(window, kThumbFrames);
    // The frame follows the thumb's pixel, so the thumb is animated as it moves: with 5 frames,
    // pixel 63 shows frame 3.
    const int frame = frames > 0 ? slot(window, kThumbX) % frames : 0;
    const int position = slot(window, kPosition);
    // SBM_SETPOS stores only the position, so this is where the thumb catches up. A pixel that
    // already maps to the position is kept, which spares the thumb a jump within one scroll step.
    if (scrollbar_client_x_to_position(window, slot(window, kThumbX)) != position)
        set_slot(window, kThumbX, scrollbar_position_to_client_x(window, position));
    RECT thumb{};
    get_scrollbar_thumb_rect(window, &thumb);
    HBITMAP picture = picture_slot(window, kThumbPicture);
    int pw = 0, ph = 0;
    CardArt_BitmapSize(picture, &pw, &ph);
    const int frame_height = frames > 0 ? ph / frames : 0;
    if (picture == nullptr || frames <= 0 || frame_height <= 0) {
        ValdrenneFillRect(dc, &thumb, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    const int saved = SaveDC(dc);
    RECT target = thumb;
    if (slot(window, kDirection) == 0) {
        // Mirrored left to right: device x = client right - logical x.
        SetMapMode(dc, MM_ANISOTROPIC);
        // The extents take effect only in the mapping mode set just before; in the fixed modes
        // these calls are ignored.
        SetWindowExtEx(dc, 1, 1, nullptr);
        SetViewportExtEx(dc, -1, 1, nullptr);
        SetViewportOrgEx(dc, client.right, 0, nullptr);
        // The edges swap so that the mirrored thumb lands on the same pixels: in a bar 200 wide, a
        // thumb at 50 to 70 becomes logical 130 to 150, which maps back to 70 and 50.
        target.left = client.right - thumb.right;
        target.right = client.right - thumb.left;
    }
    const int source_y = frame < 0 ? 0 : frame * frame_height;
    // Frames are stacked vertically and each is split into a left and a right half. An 80 by 100
    // picture with 5 frames gives halves of 40 by 20, and frame 3 starts at y 60.
    DrawMaskedBitmapToRect(dc, &target, picture, pw / 2, frame_height, 0, source_y, pw / 2, source_y);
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
    if (g_surface != nullptr) {
        const int saved = SaveDC(g_surface);
        // The surface is larger than a bar, so drawing is kept to this bar's area; RestoreDC lifts
        // the clip again.
        IntersectClipRect(g_surface, 0, 0, client.right, client.bottom);
        // The owner paints its own background as if at our place in its client area, so the track looks cut
        // out of the owner's picture.
        POINT at{0, 0};
        HWND owner = GetParent(window);
        RECT mine{};
        ValdrenneGetWindowRect(window, &mine);
        at.x = mine.left;
        at.y = mine.top;
        if (owner != nullptr) ValdrenneScreenToClient(owner, &at);
        // With the bar at (20, 300) in its owner, the owner's point (20, 300) now falls on the
        // surface's origin. The shift is undone before the track is drawn, because that uses the
        // bar's own coordinates.
        OffsetViewportOrgEx(g_surface, -at.x, -at.y, nullptr);
        if (owner != nullptr) SendMessageA(owner, WM_ERASEBKGND, reinterpret_cast<WPARAM>(g_surface), 0);
        OffsetViewportOrgEx(g_surface, at.x, at.y, nullptr);
        draw_track(g_surface, window, client);
        if (slot(window, kThumbVisible)) draw_thumb(g_surface, window, client);
        RestoreDC(g_surface, saved);
        ValdrenneBitBlt(dc, 0, 0, client.right, client.bottom, g_surface, 0, 0, SRCCOPY);
    }
    // Runs even without a surface, since it pairs with BeginPaint, which has already marked the
    // area as painted.
    ValdrenneEndPaint(window, &ps);
}

void click(HWND window, int x, int y)
{
    // A pending paint may still have to move the thumb to a new position; doing it now makes the
    // hit test below use the thumb's current place.
    UpdateWindow(window);
    if (!slot(window, kThumbVisible)) return;
    RECT thumb{};
    get_scrollbar_thumb_rect(window, &thumb);
    if (x > thumb.right) {
        set_direction(window, 1);
        notify_owner(window, SB_LINERIGHT, 0);
    } else if (x < thumb.left) {
        set_direction(window, 0);
        notify_owner(window, SB_LINELEFT, 0);
    } else {
        // Holding the capture is what marks a drag: the window procedure passes moves and the
        // button's release on only while this window has it.
        ValdrenneSetCapture(window);
    }
    g_last_mouse_x = x;
    g_last_mouse_y = y;
}

void drag(HWND window, int px, int py)
{
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    // Under capture the mouse may leave the bar, and its coordinates may be negative or beyond the
    // edge.
    const int x = clamp(px, 0, client.right);
    const int y = clamp(py, 0, client.bottom);
    const int position = slot(window, kPosition);
    // Both tests are strict, so a purely vertical move keeps the direction.
    if (x > g_last_mouse_x && slot(window, kDirection) == 0) set_direction(window, 1);
    if (x < g_last_mouse_x && slot(window, kDirection) == 1) set_direction(window, 0);
    const int t = clamp(x, slot(window, kMinimum), slot(window, kMaximum));
    if (t != position) {
        set_slot(window, kThumbX, t);
        InvalidateRect(window, nullptr, TRUE);
    }
    const int to = scrollbar_client_x_to_position(window, x);
    // Reported only when it differs from the stored position, so small moves within one step do
    // not bother the owner.
    if (to != position) notify_owner(window, SB_THUMBTRACK, to);
    UpdateWindow(window);
    g_last_mouse_x = x;
    g_last_mouse_y = y;
}

void drop(HWND window, int px)
{
    // Released first, so mouse moves that arrive while the owner handles the drop no longer count
    // as dragging.
    ValdrenneReleaseCapture();
    const int x = clamp(px, 0, client_width(window));
    set_slot(window, kThumbX, x);
    InvalidateRect(window, nullptr, TRUE);
    notify_owner(window, SB_THUMBPOSITION, scrollbar_client_x_to_position(window, x));
}

}  // namespace

int register_TOLVAGAME_ScrollbarClass(const char* class_name)
{
    WNDCLASSA window_class{};
    // Track tiles and thumb scale with the height, so a change of height needs a full repaint.
    window_class.style = CS_VREDRAW;
    window_class.lpfnWndProc = wndproc_TOLVAGAME_ScrollbarClass;
    window_class.cbWndExtra = kExtraBytes;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    window_class.lpszClassName = class_name;
    const bool registered = RegisterClassA(&window_class) != 0;
    // An existing surface is kept. The result is 1 only if this call registered the class and a
    // surface exists.
    if (g_surface == nullptr)
        CreateOffscreen32bppDibSection(kSurfaceWidth, 5 * ValdrenneGetSystemMetrics(SM_CYHSCROLL), &g_surface, nullptr,
                                       &g_surface_bitmap, nullptr, nullptr);
    return registered && g_surface != nullptr ? 1 : 0;
}

void destroy_TOLVAGAME_ScrollbarClass()
{
    checked_DeleteDC_DeleteObject(g_surface, g_surface_bitmap);
    // The cleared handle makes paint skip its drawing and lets a later registration create the
    // surface anew.
    g_surface = nullptr;
    g_surface_bitmap = nullptr;
}

int scrollbar_client_x_to_position(HWND window, int x)
{
    if (window == nullptr) return 0;
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    const int w = client.right;
    if (w <= 0) return slot(window, kMinimum);
    const int minimum = slot(window, kMinimum);
    const int range = slot(window, kMaximum) - minimum + 1;
    x = clamp(x, client.left, w);
    // For a range of 1 to 10 in a bar 200 wide, x 60 gives 1 + 10 * 60 / 200 = 4. The product is
    // taken in 64 bits so that a large range cannot overflow it.
    return minimum + static_cast<int>(static_cast<long long>(range) * x / w);
}

int scrollbar_position_to_client_x(HWND window, int position)
{
    if (window == nullptr) return 0;
    const int minimum = slot(window, kMinimum);
    const int maximum = slot(window, kMaximum);
    const int range = maximum - minimum + 1;
    // An inverted range may leave no steps at all, and the division below needs at least one.
    if (range <= 0) return 0;
    position = clamp(position, minimum, maximum);
    return static_cast<int>(static_cast<long long>(position) * client_width(window) / range);
}

void get_scrollbar_thumb_rect(HWND window, RECT* rect)
{
    if (window == nullptr || rect == nullptr) return;
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    const int w = client.right;
    HBITMAP picture = picture_slot(window, kThumbPicture);
    const int frames = slot(window, kThumbFrames);
    int pw = 0, ph = 0;
    CardArt_BitmapSize(picture, &pw, &ph);
    // Without a usable picture the thumb takes about a tenth of the bar, rounded down to an even
    // width: 205 gives 20.
    int width = 2 * (w / 20);
    // Keeps one frame's proportions at the bar's height: an 80 by 100 picture with 5 frames in a
    // bar 16 high gives 40 * 16 / 20 = 32.
    if (picture != nullptr && frames > 0 && ph / frames > 0) width = (pw / 2) * client.bottom / (ph / frames);
    RECT thumb{slot(window, kThumbX) - width / 2, 0, 0, client.bottom};
    thumb.right = thumb.left + width;
    // At either end the thumb is shifted, not cut: centre 10 and width 32 give -6 to 26, which
    // becomes 0 to 32. Its middle then no longer lies on kThumbX.
    if (thumb.left < client.left) {
        thumb.right += client.left - thumb.left;
        thumb.left = client.left;
    } else if (thumb.right > w) {
        thumb.left -= thumb.right - w;
        thumb.right = w;
    }
    *rect = thumb;
}

LRESULT wndproc_TOLVAGAME_ScrollbarClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // A new bar thus starts with range 0 to 0, no pictures and a hidden thumb; it ignores
        // clicks until SCROLLBAR_MSG_SHOW_THUMB.
        for (int offset = 0; offset < kExtraBytes; offset += 4) set_slot(window, offset, 0);
        ValdrenneSetWindowLongPtrA(window, kTrackPicture, 0);
        ValdrenneSetWindowLongPtrA(window, kThumbPicture, 0);
        set_slot(window, kDirection, 1);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, because paint copies a finished picture over the whole client
        // area and a separate erase would flicker.
        return 1;
    case SBM_SETPOS:
        // The value is stored as given, without clamping to the range, and the answer is 0, not
        // the previous position.
        if (static_cast<int>(wparam) != slot(window, kPosition)) {
            set_slot(window, kPosition, static_cast<int>(wparam));
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case SBM_GETPOS:
        return slot(window, kPosition);
    case SBM_SETRANGE:
        if (static_cast<int>(wparam) != slot(window, kMinimum) || static_cast<int>(lparam) != slot(window, kMaximum)) {
            set_slot(window, kMinimum, static_cast<int>(wparam));
            set_slot(window, kMaximum, static_cast<int>(lparam));
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case SBM_GETRANGE: {
        const int minimum = slot(window, kMinimum), maximum = slot(window, kMaximum);
        if (wparam != 0) *reinterpret_cast<int*>(wparam) = minimum;
        if (lparam != 0) *reinterpret_cast<int*>(lparam) = maximum;
        // The packed answer has room for 16 bits of each bound, so 0 to 99 gives 0x00630000; the
        // pointers receive the full values.
        return static_cast<LRESULT>(static_cast<uint32_t>(MAKELONG(minimum, maximum)));
    }
    case WM_MOUSEMOVE:
        if (GetCapture() == window) drag(window, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_LBUTTONDOWN:
        click(window, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window) drop(window, GET_X_LPARAM(lparam));
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    // The value of DUEL_MSG_UPDATE, the notice to read the displayed state again.
    case 1074:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    // The value of DUEL_MSG_CUE_TEXT; the buffer must hold the kCueBytes that the copy is limited
    // to. Only x decides between the two texts.
    case 1079: {
        char* buffer = reinterpret_cast<char*>(wparam);
        if (buffer == nullptr) return 0;
        RECT thumb{};
        get_scrollbar_thumb_rect(window, &thumb);
        const int x = GET_X_LPARAM(lparam);
        const bool on_thumb = slot(window, kThumbVisible) && x >= thumb.left && x <= thumb.right;
        valdrenne_copy_cut(buffer, kCueBytes, on_thumb ? g_ui_cue_scroll_thumb : g_ui_cue_other[6]);
        return 1;
    }
    case SCROLLBAR_MSG_SET_TRACK:
        if (reinterpret_cast<HBITMAP>(wparam) != picture_slot(window, kTrackPicture)) {
            // Only the handle is kept and nothing here deletes it, so the sender must keep the
            // bitmap alive while the bar uses it. The layout is stored only along with a different
            // picture.
            ValdrenneSetWindowLongPtrA(window, kTrackPicture, static_cast<LONG_PTR>(wparam));
            set_slot(window, kTrackLayout, static_cast<int>(lparam));
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case SCROLLBAR_MSG_GET_TRACK:
        if (wparam != 0) *reinterpret_cast<HBITMAP*>(wparam) = picture_slot(window, kTrackPicture);
        return reinterpret_cast<LRESULT>(picture_slot(window, kTrackPicture));
    case SCROLLBAR_MSG_SET_THUMB:
        if (reinterpret_cast<HBITMAP>(wparam) != picture_slot(window, kThumbPicture)) {
            ValdrenneSetWindowLongPtrA(window, kThumbPicture, static_cast<LONG_PTR>(wparam));
            // As with the track, the frame count is taken over only when the picture handle
            // changes.
            set_slot(window, kThumbFrames, static_cast<int>(lparam));
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case SCROLLBAR_MSG_GET_THUMB:
        if (wparam != 0) *reinterpret_cast<HBITMAP*>(wparam) = picture_slot(window, kThumbPicture);
        if (lparam != 0) *reinterpret_cast<int*>(lparam) = slot(window, kThumbFrames);
        return reinterpret_cast<LRESULT>(picture_slot(window, kThumbPicture));
    case SCROLLBAR_MSG_SHOW_THUMB:
        if (static_cast<int>(wparam) != slot(window, kThumbVisible)) {
            set_slot(window, kThumbVisible, static_cast<int>(wparam));
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
