// What the duel's zone windows (prompt, phase bar, life, mana, faces, library, graveyard) share beyond the
// window tree: their pictures from the duel art and card art folders, the pumped wait for a second click,
// the popup menus that are filled when they open and emptied when they close, and the side a window stands for.
#pragma once

#include <cstddef>

#include "art/palette.h"
#include "win32/win32_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

// A picture of the duel art folder (global_duelart_path) or of the card art folder, read with load_pic: the
// caller owns it; null when the file is missing or damaged.
HBITMAP load_duel_art_picture(const char* file_name);
// Names a picture of the folder that did not load, once per file for the run, on one line of the standard error
// (the loaders above call it; a window then draws nothing in the picture's place).
void report_unloaded_duel_picture(const char* folder, const char* file_name);
HBITMAP load_card_art_picture(const char* file_name);

// The UI strings file the duel's sections are read from ("UIStrings.txt" until the start-up names it).
const char* duel_ui_strings_file();

// Copies line `line` of the shared text table into out, cut to its size, when the last load read that many
// lines (count); otherwise empties it, so that a missing section never leaves another section's line.
void copy_loaded_text_line(char* out, int out_size, int lines_loaded, int line);

// Waits the double-click time through the mode's pump, then answers 1 when a message of that kind for the
// window is waiting in the queue (it is left there for the window), else 0.
int wait_for_second_click(HWND window, UINT message);

// Removes every item of the menu, by position (the items' submenus survive).
void clear_popup_menu(HMENU menu);
// WM_MENUSELECT telling that a popup closed (high word of wParam 0xFFFF and lParam 0).
bool popup_menu_closed(WPARAM wparam, LPARAM lparam);
// Opens the menu at a client point of the window (x in the low word of lparam, y in the high word), in
// screen coordinates, with the right-button flag and the window as owner.
void track_popup_menu_at(HWND window, HMENU menu, LPARAM lparam);

// Asks the help service for a topic of "duel.hlp" in the base folder (the layer's help has no effect).
void show_duel_help(HWND window, int context);

// The answer of a click that chooses a player (the life and face windows): waits the double-click time, notes
// whether a double click follows in the double-click flag, and posts {chosen, player, -1, 0} to the waiting
// request. Nothing while no request waits.
void choose_player_by_click(HWND window, int player);

// Keeps a picture the window owns in its pointer store at the index, deleting the one it replaces.
void replace_owned_window_picture(HWND window, int index, HBITMAP picture);
// The picture kept there (null: none).
HBITMAP owned_window_picture(HWND window, int index);

// 0 when the window is pair[0] (the human's), 1 when it is pair[1] (the computer's), -1 otherwise.
int duel_window_side(HWND window, const HWND* pair);

// Client width and height.
void duel_client_size(HWND window, int* width, int* height);
// The window's rectangle in the client coordinates of `parent` (any window, not only its own parent).
RECT duel_window_rect_in(HWND parent, HWND window);

// Paints the window through painter(dc, client rectangle) between BeginPaint and EndPaint, with the card-art
// palette applied to the DC first; without a DC the painter is not called.
template <class Painter>
void paint_with_card_palette(HWND window, Painter painter)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(window, &ps);
    if (dc != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        painter(dc, client);
    }
    ValdrenneEndPaint(window, &ps);
}

// The font a small window keeps in its pointer store at 0, and WM_SETFONT's storing of it (the fallback when
// wParam is null).
HFONT small_window_font(HWND window);
// A floating window's title on its caption strip, in the DC's font: five pixels in from the strip's left end (the
// shadow, when its colour is given, a pixel down and right), its letters rather than its font's cell centred on the
// strip's height (the cell's top keeps room for accents, and a descender came within a pixel of the strip's lower
// edge). The record of drawn text is told the strip.
void draw_duel_caption_title(HDC dc, const RECT& caption, const char* title, COLORREF colour, const COLORREF* shadow = nullptr);
void store_small_window_font(HWND window, WPARAM font, HFONT fallback);

// Registers a duel window class with the arrow cursor (and the application's icon when asked): 1 when
// RegisterClassA succeeded (a class registered before counts).
int register_duel_window_class(const char* class_name, WNDPROC procedure, UINT style, int extra_bytes,
                               HBRUSH background, bool application_icon);

// BeginPaint for a duel window: the card-art palette applied and, while the main window's repaint trace is
// on, the client area flashed white for 200 ms. The DC, or null (EndPaint is still the caller's).
HDC begin_duel_window_paint(HWND window, PAINTSTRUCT* ps, const RECT& client);
// The paint every composing zone window ends with: begin_duel_window_paint and the composed client area
// copied in.
void present_composed_window(HWND window, HDC composed, int width, int height);

// The messages the zone windows (life, mana, library, graveyard, faces, phase bar) answer alike: nothing to
// erase, the waiting cursor while the engine computes, the class's popup menu opened by a right click and
// emptied when it closes, and the shared palette handling. Anything else goes to DefWindowProcA.
LRESULT zone_window_default(HWND window, HMENU menu, UINT message, WPARAM wparam, LPARAM lparam);

// A zone window's cue text into a 112-byte buffer: the human's side copies its line, the opponent's fills its
// format with the opponent's short name.
void write_zone_cue_text(char* buffer, int side, const char* human_text, const char* opponent_format);

// The surface a duel window composes its picture in before it copies it to its paint DC: the shared
// off-screen DC, held under the card-render lock with its state saved; when the start-up made none (a window
// used on its own), a surface of the asked size made for the occasion.
class DuelComposeSurface {
public:
    DuelComposeSurface(int width, int height);
    ~DuelComposeSurface();
    DuelComposeSurface(const DuelComposeSurface&) = delete;
    DuelComposeSurface& operator=(const DuelComposeSurface&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HDC own_dc_ = nullptr;
    HBITMAP own_bitmap_ = nullptr;
    int saved_ = 0;
};
