// The palette viewer: a debug window showing the 256 colours of the card-art palette as a 16 x 16 grid, and
// the number and colour of the entry under the mouse.
#include <cstdio>

#include "art/palette.h"
#include "duelscreen/duel_small_windows.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

// The grid's top-left corner in client pixels. Every paint sets it and square_at reads it, so the
// mouse is tested against the grid as last drawn.
int g_palette_viewer_origin_x = 0;
int g_palette_viewer_origin_y = 0;

namespace {

// Offset into the window's extra bytes, where the entry last pointed at is kept between messages.
constexpr int kIndex = 0;
constexpr int kCell = 16;

void paint(HWND window)
{
    paint_with_card_palette(window, [&](HDC dc, const RECT& client) {
        // Centres the 16 x 16 = 256 pixel grid: a client 300 wide gives (300 - 256) / 2 = 22. A
        // client under 256 gives a negative origin, and the grid's edges are clipped.
        g_palette_viewer_origin_x = (client.right - 256) / 2;
        g_palette_viewer_origin_y = (client.bottom - 256) / 2;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column) {
                const int x = g_palette_viewer_origin_x + kCell * column, y = g_palette_viewer_origin_y + kCell * row;
                const RECT square{x, y, x + kCell, y + kCell};
                // PALETTEINDEX names an entry of the palette selected in the DC, not a fixed
                // colour; row 2, column 3 is entry 35.
                HBRUSH brush = ValdrenneCreateSolidBrush(PALETTEINDEX(16 * row + column));
                ValdrenneFillRect(dc, &square, brush);
                ValdrenneDeleteObject(brush);
            }
        const int index = GetWindowLongA(window, kIndex);
        PALETTEENTRY entry{};
        char text[64];
        // A count other than 1 means the index lies past the end of the palette, so no colour is
        // printed for it.
        if (global_cart_art_hpalette != nullptr &&
            GetPaletteEntries(global_cart_art_hpalette, static_cast<UINT>(index), 1, &entry) == 1)
            std::snprintf(text, sizeof(text), "#%3d: %3d,%3d,%3d         ", index, entry.peRed, entry.peGreen,
                          entry.peBlue);
        else
            std::snprintf(text, sizeof(text), "#%3d: not in palette         ", index);
        TextOutA(dc, 0, 0, text, -1);
    });
}

// The index of the square under the client point, or -1.
int square_at(int x, int y)
{
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            const int left = g_palette_viewer_origin_x + kCell * column, top = g_palette_viewer_origin_y + kCell * row;
            // Left and top edges belong to the square, right and bottom to the next one, so no
            // point matches two squares. With the origin at 0, 0 the point 40, 20 is column 2, row
            // 1: entry 18.
            if (x >= left && x < left + kCell && y >= top && y < top + kCell) return 16 * row + column;
        }
    return -1;
}

}  // namespace

int register_TOLVA_PaletteClass(const char* class_name)
{
    return register_duel_window_class(class_name, wndproc_TOLVA_PaletteClass, CS_VREDRAW | CS_HREDRAW, 4,
                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(6)), false);
}

LRESULT wndproc_TOLVA_PaletteClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: SetWindowLongA(window, kIndex, 0); return 0;
    case WM_PAINT: paint(window); return 0;
    // Closing only hides the window, so it keeps its stored index and can be shown again.
    case WM_CLOSE: ValdrenneShowWindow(window, SW_HIDE); return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        ValdrenneFillRect(reinterpret_cast<HDC>(wparam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    case WM_MOUSEMOVE: {
        const int index = square_at(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        // Moves inside the same square cost no repaint, and leaving the grid keeps the last entry
        // on show.
        if (index >= 0 && index != GetWindowLongA(window, kIndex)) {
            SetWindowLongA(window, kIndex, index);
            // No erase is needed: the solid squares are painted over themselves, without a white
            // flash.
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
