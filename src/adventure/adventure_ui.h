// The adventure's user-interface toolkit: the 640 x 480 design grid scaled to the screen, the modal text menu (a
// framed box of caption lines and options chosen with keys or the mouse), the tiled dialog frame, clamped text on
// the screen page, nested cursor hiding, the user-interface tick counter and its delay, the 33 ms multimedia timer
// that services the sound library, and the display-mode calls the game logic still makes.
//
// Every adventure screen draws on graphics page 0 through g_page0_window_bounds unless it says otherwise.
//
// Menu text: lines ended by "\n". A line whose first character is a blank or "_" is an option, and the character
// after that marker is its hot key; lines before the first option are the caption; a line after an option that
// starts with neither marker continues that option. Only lines ended by "\n" are laid out, so a text whose last
// character is not "\n" has one option fewer. At most 32 lines are laid out and at most 32 options get hot keys.
#pragma once

#include <cstdint>

#include "art/lib.h"
#include "art/sprite.h"
#include "win32/win32_compat.h"

// The screen size and its device context (global_screen_width, global_screen_height, global_main_hdc) are the
// graphics system's (art/lib.h); the adventure's entry sets the device context.

// The drawing targets of pages 0 to 5. The adventure's worker sets their clip rectangles from the design size;
// screens switch page 0's target (its page field) to page 1 to compose off screen.
extern PageBounds g_page0_window_bounds;
extern PageBounds g_page1_window_bounds;
extern PageBounds g_page2_window_bounds;
extern PageBounds g_page3_window_bounds;
extern PageBounds g_page4_window_bounds;
extern PageBounds g_page5_window_bounds;

// g_ui_message_buffer, the one scratch text shared with the duel: the adventure builds the words of its boxes (menu
// texts and messages) in it. A panel or screen drawn again under a box keeps its words in a buffer of its own, so
// that a redraw never writes over the box's words.
#include "duel/duel_main_phase.h"

// ---- the design grid ------------------------------------------------------------------------------------------
// v x screen width / 640, rounded toward zero; serves both axes (S(640) = 1024, S(480) = 768, S(328) = 524).
int ScaleUiCoordinate(int v);

// ---- text menus ------------------------------------------------------------------------------------------------
#define TEXT_MENU_MAX_LINES 32
#define TEXT_MENU_CANCEL_BUFFER_BYTES 4096

// The text of the text menu that runs (NULL between menus): what a test draws again to compare a screen with.
extern const char* g_text_menu_text;
extern int32_t g_text_menu_left;
extern int32_t g_text_menu_top;
extern int32_t g_text_menu_right;
extern int32_t g_text_menu_line_offsets[TEXT_MENU_MAX_LINES];
extern int32_t g_text_menu_line_y[TEXT_MENU_MAX_LINES];
extern int32_t g_text_menu_line_count;
extern int32_t g_text_menu_max_line_width;
extern int32_t g_text_menu_option_count;
extern int32_t g_text_menu_first_option_line;
extern uint8_t g_text_menu_hotkey_by_option[TEXT_MENU_MAX_LINES];  // 0xFF: none
extern int32_t g_text_menu_line_height;
extern int32_t g_text_menu_color_normal;    // captions and options not selected; 113 at start
extern int32_t g_text_menu_color_selected;  // the selected option; 227 at start
extern int32_t g_text_menu_hovered_selection;
extern int32_t g_text_menu_needs_layout;
// Set to 1 before a menu: the menu is drawn and answers -1 at once (the flag is cleared).
extern int32_t g_text_menu_abort_requested;

// Draws a menu's box: (x, y, width, height, style). DrawTiledDialogBoxFrame at start; a screen may swap in its
// own frame for the length of a menu.
using DialogFrameFunction = void (*)(int x, int y, int width, int height, int style);
extern DialogFrameFunction g_town_dialog_callback;
// The frame sprites: 9 per style (fill, four corners, four edges), at least 4 styles.
#define DIALOG_BOX_SPRITE_ENTRIES SPRITE_FILE_MAX_ENTRIES
extern EncodedSprite* g_dialog_box_sprite_bank[DIALOG_BOX_SPRITE_ENTRIES];
extern int32_t g_dialog_box_sprite_count;

// The rows left between two lines of text that follow each other without an option between them (a caption's
// lines, an option's continuation, a page of advice): a font's line height alone lets a descender of one line
// touch the capitals of the next.
int TextMenuLineLeading();
// All answer the chosen option 0 .. n - 1, or -1 (Escape, a click off the options of a menu of fewer than two
// options, the abort flag). The text is only read.
// The box's top-left at screen (x, y); x -1 centres the box on 160. Wherever it is raised the box and its frame end
// inside the screen: moved left as far as they must, and a caption wider than the screen wrapped to its width.
int RunTextMenuAt(const char* text, int x, int y);
// (x, y) in 320 x 200 units: left = x * width / 320, top = (y & ~1) * height / 200 + (y & 1).
int RunTextMenuAtScaled(const char* text, int x, int y);
// The box a text menu of this text takes in page 0's font (its lines' widest and 16, its lines' rows and the
// margins), before the screen's height limits its lines.
void MeasureTextMenuBox(const char* text, int* width, int* height);
// How far a text menu's frame reaches past its box, in pixels.
constexpr int TEXT_MENU_FRAME_REACH = 24;
// The text menu's text with its caption (the lines before the first option) word-wrapped to width pixels in page 0's
// font, into out; the options stay as they are.
void WrapTextMenuCaption(const char* text, char* out, size_t size, int width);
// A question asked over a screen that stays, at (x, y) of 320 x 200 units as RunTextMenuAtScaled: its box is raised
// as far as needed to end above the world view's lower edge (the status strip and the amulets below stay in
// sight), and the screen under it (with the scratch page its frame is composed on) is put back once it is answered.
int AskTextMenuOverScreen(const char* text, int x, int y);
// As RunTextMenuAtScaled, the box moved left as far as it must (not past `left`) for its right edge to stay at or
// left of `right` (screen pixels): a box over a picture keeps inside it whatever the length of its lines.
int RunTextMenuAtScaledWithin(const char* text, int x, int y, int left, int right);
// The text with a " Cancel" option appended (a line break put in between when the text lacks its last one); the
// Cancel option answers -1. A text too long for the 4096-byte buffer is cut at its last whole line.
int RunTextMenuAtWithCancel(const char* text, int x, int y);

// The whole screen page as it stands, kept to be put back: a question's box answered, a menu gone, the screen shows
// again what it showed before it (the quit's own save may have a question of its own, which is not to stand over the
// quit question's box; the quit question is not to stand over the commands menu that chose it).
class ScreenKeep {
public:
    ScreenKeep();
    ~ScreenKeep();
    ScreenKeep(const ScreenKeep&) = delete;
    ScreenKeep& operator=(const ScreenKeep&) = delete;
    void restore() const;

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    bool kept_ = false;
};
// The loop behind them; clear_input 1 first empties the key queue and waits for the mouse buttons' release.
int RunTextMenuCore(const char* text, int clear_input);
// Lays the menu out (the first time, while g_text_menu_needs_layout is 1) and draws it, option selected (-1 none)
// highlighted. After the first drawing only the selected and the previously highlighted options are redrawn.
void DrawTextMenu(const char* text, int selected);
// The option whose line holds y (line y <= y < line y + line height + 8), -1 when x lies outside the box's
// columns or no option's line holds y.
int TextMenuOptionAtPoint(const char* text, int x, int y);

// ---- drawing on the screen page -------------------------------------------------------------------------------
// The framed box: composed on page 1 from the style's tiles and copied to page 0.
void DrawTiledDialogBoxFrame(int x, int y, int width, int height, int style);
// Through g_town_dialog_callback with style (y / 8) & 3.
void DrawDialogBoxFrameAutoStyle(int x, int y, int width, int height);
// One line in page 0's font, moved back onto the screen when it would cross an edge (never cut).
void DrawTextLineClamped(const char* text, int x, int y, int colour);
void DrawTextLineNoShadow(const char* text, int x, int y, int colour);
// The same with the line centred on x.
void DrawCenteredTextLineClamped(const char* text, int x, int y, int colour);
// Sum of the character widths in page 0's font; 0 for "" or NULL.
int MeasureTextLineWidth(const char* text);
void DrawUiLine(int x1, int y1, int x2, int y2, int colour);
void DrawRectangleBorder(int x, int y, int width, int height, int colour);
// The sprite resampled into the rectangle given in 640 x 480 units.
void DrawEncodedImageUiScaled(const PageBounds* bounds, int x, int y, const EncodedSprite* sprite, int width,
                              int height);
// "spr1024\" (1024 wide), "spr800\" (800) or "spr\" followed by the name, in a buffer of its own (until the next call).
const char* BuildResolutionSpritePath(const char* name);
// The formatted text (at most 1023 characters) centred line by line on x and as a block on y, (x, y) in 640 x 480
// units, in the colour with a one-pixel shadow in colour 0, on page 0 in its font. Answers the formatted length.
int DrawTextAt(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// ---- the cursor -----------------------------------------------------------------------------------------------
// The cursor shows while the depth is at least 1 (the depth starts at 0).
extern int32_t g_cursor_visibility_depth;
void HideMouseCursorNested();
void ShowMouseCursorNested();

// ---- user-interface ticks and the timer -----------------------------------------------------------------------
// One tick is 33 ms of the program's clock.
extern int32_t g_timer_period_ms;
extern int32_t g_ui_tick_wall_base;
extern int32_t g_sound_loader_busy;
extern HANDLE g_timer_thread_handle;
int GetUiTickCount();
// The ticks since the base; the base then moves to now.
int ConsumeUiTickCount();
// A screen that changes by itself at a UI tick (a mark that blinks) says so: the pump that waits for input meanwhile
// wakes when GetUiTickCount reaches `tick`.
void WakeAtUiTick(int tick);
// Pumps until n / 2 ticks have passed since the call (at least one pump); answers the ticks waited. A base moved
// by another call meanwhile does not shorten the wait. The pumps take no snapshot: input given during the delay is
// kept for the screen that reads input next.
int DelayUiTicks(int n);
// The multimedia timer's callback: services the sound library unless a service is already running.
void UiTimerTickCallback(UINT id, UINT message, DWORD_PTR user, DWORD_PTR reserved_a, DWORD_PTR reserved_b);
void ShutdownUiTimer();
void RestoreSystemPaletteAtExit();

// ---- display modes (accepted and ignored by the window layer) --------------------------------------------------
// Both 0: back to the default mode; exactly one 0: -1; otherwise the mode change's answer.
int ChangeDisplayResolution(int width, int height);
void RestoreDisplayResolution();
