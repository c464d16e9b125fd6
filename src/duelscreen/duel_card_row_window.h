// What the two captioned popups that show a scrolling row of card windows have in common (the attack window
// and the spell chain): their pictures from the duel art folder, scrolling by their duel scroll bar, the
// popup menu that is filled when it opens and emptied when it closes, the caption that is a minimise button,
// and minimising to a bar over the phase display and restoring.
#pragma once

#include "duelscreen/duel_window_support.h"
#include "win32/win32_compat.h"

// Width and height of a picture, 0 x 0 for none.
void duel_picture_size(HBITMAP picture, int* width, int* height);
// The size the Win32 layer gives the system minimise-button bitmap, which the frames draw their button at.
int duel_minimise_button_size();

// WM_HSCROLL of a card-row window: moves every child by the change of the scroll bar's position, one line
// being `line` pixels and one page the client width; the scroll bar itself stays where it is.
void scroll_card_row_window(HWND window, WPARAM wparam, int line);
// The duel scroll bar of a card-row window (its child with id 0), or null.
HWND card_row_scroll_bar(HWND window);

// Opens the popup menu at a screen point (a non-client press), right-button tracking, owned by the window.
void track_duel_popup_menu(HMENU menu, HWND owner, POINT screen_point);
// The default hit test, with the caption answered as the minimise button: the window is never dragged.
LRESULT card_row_caption_hit_test(HWND window, WPARAM wparam, LPARAM lparam);
// SC_MOVE (low four bits ignored) is refused with 0; other system commands get the default.
LRESULT card_row_system_command(HWND window, WPARAM wparam, LPARAM lparam);

// Hides the window and shows its bar over the phase display, the bar's height keeping the picture's
// proportions at the phase display's width (twice that width without a picture). The bar stands with its top
// two pixels below half its height under the phase display's middle (the attack's) or centred on it.
void minimise_card_row_window(HWND window, HWND bar, HBITMAP picture, bool below_middle);
// Hides the bar and shows the window again.
void restore_card_row_window(HWND window, HWND bar);
// The prompt window places itself anew (below a visible card-row window).
void ask_prompt_to_place_itself();

// What tells the attack window and the spell chain apart in the messages they answer alike.
struct CardRowWindowKind {
    HMENU* menu;                // the class's popup menu, shared with the minimised bar
    const char* minimise_text;  // the window menu's items 101 and 100
    const char* help_text;
    int help_topic;
    const char* bar_class;      // the minimised bar, a popup the window owns
    HBITMAP* bar_picture;       // its picture, loaded again when missing
    const char* bar_picture_name;
    bool bar_below_middle;
    void (*paint_frame)(HWND window);
    // Calls visit for every card window the window shows.
    void (*for_each_card)(HWND window, void (*visit)(HWND card, LPARAM value), LPARAM value);
};
// The messages both card-row windows answer alike (closing, cursor, caption and frame, menu, commands 100-102,
// scrolling, palette, and 1074-1077 and 1079 on their cards): true when handled, the answer in *result.
bool handle_card_row_window_message(const CardRowWindowKind& kind, HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam, LRESULT* result);
HWND card_row_minimised_bar(HWND window, const char* bar_class);
// The window's background picture tiled over its client area from x = -(scroll position mod its width), so
// that it moves with the cards; without it (after one more try to load it) the stock brush.
void tile_card_row_background(HWND window, HDC dc, HBITMAP* picture, const char* name, int fallback_brush);

// The procedure of a minimised bar: a click or the menu's item 102 restores its owner.
struct MinimisedBarKind {
    const CardRowWindowKind* owner_kind;
    const char* restore_text;  // the bar menu's items 102 and 100
    const char* help_text;
    int fallback_brush;        // without the picture
    const char* cue_text;
};
LRESULT card_row_minimised_bar_message(const MinimisedBarKind& kind, HWND bar, UINT message, WPARAM wparam,
                                       LPARAM lparam);

// The client rectangle in the window's own coordinates (its top-left corner at 0, 0), as the frames use it.
void card_row_client_in_window(HWND window, RECT* rect);
// A line in a pen, leaving the pen selected.
void draw_duel_frame_line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1);
