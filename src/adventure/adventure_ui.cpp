/*
 * Draws and runs the text menus, dialog frames and single text lines of page 0, and holds the
 * nested cursor, the tick clock, the display mode and the kept screen copies used around them. A
 * menu is one string whose lines end in "\n"; a line starting with a space or underscore is an
 * option. The Run functions put the box's position in the g_text_menu globals and RunTextMenuCore
 * sets g_text_menu_needs_layout, so that the first DrawTextMenu lays out the box, draws its frame
 * and keeps its background. Later calls repaint just the lines whose highlight changes. Those
 * globals hold one menu's layout at a time, so the position must be set before each run.
 */
#include "adventure/adventure_ui.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/hintText.h"
#include "adventure/openingMenu.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "art/opt57_valdrenne_core.h"
#include "art/opt57_valdrenne_only.h"
#include "art/text.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_timers.h"

// Page 0's record also carries state for the text code: its font_slot is the font that menus are
// measured with, and its text_colour is overwritten by each line drawn. DrawTiledDialogBoxFrame
// points it at page 1 for a while.
PageBounds g_page0_window_bounds{0, 0, 0, 640, 480, 1, 15, 4, 0};
PageBounds g_page1_window_bounds{1, 0, 0, 640, 480, 1, 15, 4, 0};
PageBounds g_page2_window_bounds{2, 0, 0, 640, 480, 1, 15, 4, 0};
PageBounds g_page3_window_bounds{3, 0, 0, 640, 480, 1, 15, 4, 0};
PageBounds g_page4_window_bounds{4, 0, 0, 640, 480, 1, 15, 4, 0};
PageBounds g_page5_window_bounds{5, 0, 0, 640, 480, 1, 15, 4, 0};

// Borrowed, not owned: the caller's string or RunTextMenuCore's wrapped copy, and null again once
// the menu has ended.
const char* g_text_menu_text = nullptr;
int32_t g_text_menu_left = 0;
int32_t g_text_menu_top = 0;
int32_t g_text_menu_right = 0;
// Byte offset in the menu's text at which each line starts; g_text_menu_line_y holds the same
// line's top row on the screen.
int32_t g_text_menu_line_offsets[TEXT_MENU_MAX_LINES];
int32_t g_text_menu_line_y[TEXT_MENU_MAX_LINES];
// Lines that are ended by "\n" and fit below the box's top; text after the last "\n" is not among
// them.
int32_t g_text_menu_line_count = 0;
int32_t g_text_menu_max_line_width = 0;
int32_t g_text_menu_option_count = 0;
int32_t g_text_menu_first_option_line = -1;
// Indexed by option, not by line: the character after the option's marker, or 0xFF where there is
// no such option.
uint8_t g_text_menu_hotkey_by_option[TEXT_MENU_MAX_LINES];
int32_t g_text_menu_line_height = 0;
int32_t g_text_menu_color_normal = 113;
int32_t g_text_menu_color_selected = 227;
// The option drawn highlighted at present, -1 for none. DrawTextMenu needs the old value to find
// the line to turn back to the normal colour, so it is changed after the redraw.
int32_t g_text_menu_hovered_selection = -1;
int32_t g_text_menu_needs_layout = 0;
// A request to show the next box without waiting for an answer; RunTextMenuCore clears it when it
// obeys.
int32_t g_text_menu_abort_requested = 0;
DialogFrameFunction g_town_dialog_callback = DrawTiledDialogBoxFrame;
EncodedSprite* g_dialog_box_sprite_bank[DIALOG_BOX_SPRITE_ENTRIES];
int32_t g_dialog_box_sprite_count = 0;

// Shows minus hides. The cursor is switched on when this goes from 0 to 1 and off when it goes
// from 1 to 0.
int32_t g_cursor_visibility_depth = 0;
// Length of one UI tick in milliseconds: at 33, a second is about 30 ticks.
int32_t g_timer_period_ms = 33;
// Counted in ticks, not milliseconds: the clock's tick at which ConsumeUiTickCount last started
// the count again.
int32_t g_ui_tick_wall_base = 0;
int32_t g_sound_loader_busy = 0;
HANDLE g_timer_thread_handle = nullptr;

namespace {

constexpr int kDialogFrameFillColour = 227;
// Piece 0 of a style fills the inside, 1 to 4 are the corners (top left, top right, bottom left,
// bottom right), and 5 to 8 the top, right, bottom and left edges.
constexpr int kFrameSpritesPerStyle = 9;

int page0_font_slot()
{
    return g_page0_window_bounds.font_slot;
}

// The marker is part of the line: it is measured and drawn with the rest, which indents the
// option's words.
bool is_option_marker(char c)
{
    return c == ' ' || c == '_';
}

// A rectangle of a page's picture kept aside, to be put back as it was.
class KeptArea {
public:
    // Cuts the rectangle to the page before copying it. When nothing is left, the page has no DC
    // or a bitmap can't be made, dc_ stays null and the later calls do nothing.
    KeptArea(int page, int x, int y, int width, int height)
    {
        const GraphicsPage* p = page >= 0 && page < GRAPHICS_PAGE_COUNT ? g_graphics_pages[page] : nullptr;
        if (p == nullptr || p->dc == nullptr) return;
        left_ = std::max(x, 0);
        top_ = std::max(y, 0);
        // The right edge is taken from the uncut x, so a part off the left side is lost rather
        // than shifted: x -10 and width 100 give left 0 and width 90.
        width_ = std::min(x + width, p->width) - left_;
        height_ = std::min(y + height, p->height) - top_;
        if (width_ <= 0 || height_ <= 0) return;
        page_ = page;
        dc_ = ValdrenneCreateCompatibleDC(p->dc);
        bitmap_ = ValdrenneCreateCompatibleBitmap(p->dc, width_, height_);
        if (dc_ == nullptr || bitmap_ == nullptr) {
            release();
            return;
        }
        previous_ = ValdrenneSelectObject(dc_, bitmap_);
        ValdrenneBitBlt(dc_, 0, 0, width_, height_, p->dc, left_, top_, SRCCOPY);
    }
    ~KeptArea() { release(); }
    KeptArea(const KeptArea&) = delete;
    KeptArea& operator=(const KeptArea&) = delete;
    void put_back() const { put_back(left_, top_, width_, height_); }
    int left() const { return left_; }
    int top() const { return top_; }
    // Tests dc_ because width_ keeps its computed value, possibly negative, even when no copy was
    // made.
    int width() const { return dc_ != nullptr ? width_ : 0; }
    int height() const { return dc_ != nullptr ? height_ : 0; }
    // The part of the kept rectangle that lies in (x, y, width, height).
    void put_back(int x, int y, int width, int height) const
    {
        // The page is looked up again at each call, so one that has lost its DC since the copy was
        // taken is skipped.
        const GraphicsPage* p = page_ >= 0 ? g_graphics_pages[page_] : nullptr;
        if (p == nullptr || p->dc == nullptr || dc_ == nullptr) return;
        const int left = std::max(x, left_), top = std::max(y, top_);
        // Works on the overlap of the two rectangles. With columns 100 to 300 kept, a request for
        // x 90 and width 50 puts back columns 100 to 140, read from column 0 of the copy.
        const int right = std::min(x + width, left_ + width_), bottom = std::min(y + height, top_ + height_);
        if (right > left && bottom > top) ValdrenneBitBlt(p->dc, left, top, right - left, bottom - top, dc_, left - left_, top - top_, SRCCOPY);
    }

private:
    // The DC's first bitmap is selected back before anything is deleted, since GDI does not delete
    // a bitmap that is still selected into a DC. It copes with either handle being null, so the
    // constructor can call it half way.
    void release()
    {
        if (dc_ != nullptr) {
            if (previous_ != nullptr) ValdrenneSelectObject(dc_, previous_);
            ValdrenneDeleteDC(dc_);
        }
        if (bitmap_ != nullptr) ValdrenneDeleteObject(bitmap_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        page_ = -1;
    }
    int page_ = -1, left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// The box's background as it was right after its frame was drawn, so that an option redrawn in another colour is
// drawn on clean ground rather than over its previous glyphs.
// A plain pointer: nothing is left to destroy at the program's exit, after the window layer is gone.
KeptArea* g_menu_background = nullptr;

// The columns a menu's box must keep within (RunTextMenuAtScaledWithin); right 0: anywhere.
struct MenuFit {
    int left = 0, right = 0;
};
MenuFit g_text_menu_fit;

void release_menu_background()
{
    delete g_menu_background;
    g_menu_background = nullptr;
}

// Frees the former copy first, so there is one kept background at most, and it belongs to the box
// laid out last.
void keep_menu_background(int x, int y, int width, int height)
{
    release_menu_background();
    g_menu_background = new KeptArea(0, x, y, width, height);
}

void restore_menu_background(int x, int y, int width, int height)
{
    if (g_menu_background != nullptr) g_menu_background->put_back(x, y, width, height);
}

// The line that starts at offset, without its "\n", into out (cut to the buffer).
void copy_line(const char* text, int offset, char* out, size_t size)
{
    const char* start = text + offset;
    const char* end = std::strchr(start, '\n');
    size_t n = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    // size must be at least 1, as size - 1 is unsigned and would wrap round at 0.
    n = std::min(n, size - 1);
    std::memcpy(out, start, n);
    out[n] = '\0';
}

// Whether the text holds a line after the one starting at offset, and that line is an option.
bool next_line_is_option(const char* text, int offset)
{
    const char* end = std::strchr(text + offset, '\n');
    // end[1] can always be read: at worst it is the string's terminator, which is no marker.
    return end != nullptr && is_option_marker(end[1]);
}

// The rows a laid-out line takes: an option's line, and a line an option follows, are spaced for the option's
// highlight; the lines of a caption by the font's line and the leading.
int menu_line_step(const char* text, int offset, int line_height)
{
    // With a 16 pixel font on a 640 wide screen, a caption line followed by another takes 16 + 2 =
    // 18 rows, while an option, or the caption line just above one, takes 24.
    return is_option_marker(text[offset]) || next_line_is_option(text, offset) ? line_height + 8 : line_height + TextMenuLineLeading();
}

// Finds the lines, options, hotkeys and widest line in one pass, then places the box, draws its
// frame and keeps the clean background. g_text_menu_left and g_text_menu_top must hold the wanted
// position; left may be changed here to keep the box in bounds, top is not.
void lay_out_menu(const char* text)
{
    const int slot = page0_font_slot();
    const int line_height = GetFontLineHeight(slot);
    g_text_menu_line_height = line_height;
    std::memset(g_text_menu_hotkey_by_option, 0xFF, sizeof g_text_menu_hotkey_by_option);
    g_text_menu_line_count = 0;
    g_text_menu_max_line_width = 0;
    g_text_menu_first_option_line = -1;
    g_text_menu_line_offsets[0] = 0;

    int options = 0;
    int lines = 0;  // lines ended by "\n", counted past the table's end
    int width = 0;
    for (int pos = 0; text[pos] != '\0'; ++pos) {
        const char c = text[pos];
        if (c == '\n') {
            g_text_menu_max_line_width = std::max(g_text_menu_max_line_width, width);
            ++lines;
            // The start of the line after each break is stored, also after the last one, where it
            // points at the terminator or at an unended line; g_text_menu_line_count keeps the
            // drawing away from that entry.
            if (lines < TEXT_MENU_MAX_LINES) g_text_menu_line_offsets[lines] = pos + 1;
            width = 0;
            continue;
        }
        // A width of 0 marks the start of a line, so spaces and underscores further along a line
        // are not taken for markers.
        if (width == 0 && is_option_marker(c)) {
            // For " Attack" the hotkey is 'A'. Options are numbered from 0 in the order they
            // appear, whatever caption lines stand between them.
            if (options < TEXT_MENU_MAX_LINES) g_text_menu_hotkey_by_option[options] = static_cast<uint8_t>(text[pos + 1]);
            if (g_text_menu_first_option_line == -1) g_text_menu_first_option_line = lines;
            ++options;
        }
        // The cast keeps characters above 127 from reaching the width lookup as negative numbers.
        width += GetFontCharWidth(slot, static_cast<unsigned char>(c));
    }
    // Each line is counted at the taller option step: with top 400 on a 480 row screen and a 16
    // pixel font, 80 / 24 leaves 3 lines.
    const int fits = line_height + 8 > 0 ? (global_screen_height - g_text_menu_top) / (line_height + 8) : 0;
    // A top below the screen makes fits negative; raising it to 0 keeps the clamp's upper bound
    // from falling under its lower one.
    g_text_menu_line_count = std::clamp(std::min(lines, TEXT_MENU_MAX_LINES), 0, std::max(fits, 0));

    int y = g_text_menu_top + 10;
    for (int j = 0; j < g_text_menu_line_count; ++j) {
        g_text_menu_line_y[j] = y;
        y += menu_line_step(text, g_text_menu_line_offsets[j], line_height);
    }
    // draw_menu_line starts the text 10 pixels inside the box, so 6 of the 16 are left on the
    // right of the widest line.
    const int box_width = g_text_menu_max_line_width + 16;
    if (g_text_menu_left == -1) g_text_menu_left = 160 - box_width / 2;
    // Moves the box left until its right side meets the limit, but not past the left limit: within
    // 100 to 400, a box 200 wide at 250 goes to 200. One wider than the range starts at its left
    // limit.
    if (g_text_menu_fit.right > 0 && g_text_menu_left + box_width > g_text_menu_fit.right)
        g_text_menu_left = std::max(g_text_menu_fit.left, g_text_menu_fit.right - box_width);
    // Wherever a box is raised, it and its frame stand inside the screen: moved in from the edge they would pass.
    const int screen_right = global_screen_width - TEXT_MENU_FRAME_REACH;
    if (g_text_menu_left + box_width > screen_right) g_text_menu_left = screen_right - box_width;
    // Done after the right edge, so that in a box too wide for both limits the left side, where
    // lines begin, wins.
    if (g_text_menu_left < TEXT_MENU_FRAME_REACH) g_text_menu_left = TEXT_MENU_FRAME_REACH;
    g_text_menu_right = g_text_menu_left + box_width;
    g_text_menu_option_count = options;
    const size_t length = std::strlen(text);
    // An unended last line is not laid out, so one option is taken off for it: "Go?\n Yes\n No"
    // finds two options but offers one.
    if (length == 0 || text[length - 1] != '\n') g_text_menu_option_count = std::max(options - 1, 0);
    // y already stands below the last line. With top 100, a 16 pixel font and two options, it runs
    // from 110 to 158 and the box is 62 high.
    const int box_height = y + 4 - g_text_menu_top;
    if (g_town_dialog_callback != nullptr)
        g_town_dialog_callback(g_text_menu_left, g_text_menu_top, box_width, box_height, (g_text_menu_top / 8) & 3);
    keep_menu_background(g_text_menu_left, g_text_menu_top, box_width, box_height);
}

// Draws or redraws one laid-out line.
void draw_menu_line(const char* text, int line, int colour, bool clear_first)
{
    char buffer[1024];
    // Lines longer than 1023 bytes are cut to the buffer.
    copy_line(text, g_text_menu_line_offsets[line], buffer, sizeof buffer);
    const int x = g_text_menu_left + 10;
    const int y = g_text_menu_line_y[line];
    // The strip cleared runs from 2 rows above the text to 4 below it. Option rows are 8 pixels
    // further apart than the font is high, so a neighbouring option is not touched; sideways the
    // strip ends at the box's right edge.
    if (clear_first) restore_menu_background(x - 2, y - 2, g_text_menu_right - x + 2, g_text_menu_line_height + 6);
    // The line stands in the menu's box, the rectangle kept behind it (none while no box is kept).
    const KeptArea* kept = g_menu_background;
    const PageTextBox box(&g_page0_window_bounds, kept != nullptr ? kept->left() : 0, kept != nullptr ? kept->top() : 0,
                          kept != nullptr ? kept->width() : 0, kept != nullptr ? kept->height() : 0);
    DrawTextLineClamped(buffer, x, y, colour);
}

}  // namespace

// ---- the design grid --------------------------------------------------------------------------------------------

int ScaleUiCoordinate(int v)
{
    // The product is formed in 64 bits and then truncated: 328 becomes 524 on a 1024 wide screen.
    return static_cast<int>(static_cast<int64_t>(v) * global_screen_width / 640);
}

// ---- text menus ---------------------------------------------------------------------------------------------------

int TextMenuLineLeading()
{
    return ScaleUiCoordinate(2);
}

// After a layout it draws every laid-out line; otherwise just the lines of the selected option and
// of the one highlighted before. A selected of -1 highlights nothing.
void DrawTextMenu(const char* text, int selected)
{
    if (text == nullptr) return;
    const bool layout = g_text_menu_needs_layout != 0;
    if (layout) lay_out_menu(text);
    g_page0_window_bounds.text_colour = g_text_menu_color_normal;
    if (g_text_menu_line_count <= 0) return;
    int option = -1;
    for (int j = 0; j < g_text_menu_line_count; ++j) {
        // The option number carries on over caption lines below an option, so those lines change
        // colour together with it.
        if (is_option_marker(text[g_text_menu_line_offsets[j]])) ++option;
        const bool is_selected = option >= 0 && option == selected;
        const bool was_highlighted = option >= 0 && option == g_text_menu_hovered_selection;
        if (!layout && !is_selected && !was_highlighted) continue;
        draw_menu_line(text, j, is_selected ? g_text_menu_color_selected : g_text_menu_color_normal, !layout);
    }
}

// Uses the rows of the last layout. Caption lines above the first option answer -1, and a line
// below an option that is no option itself answers for the option above it. Both side edges of the
// box count as inside.
int TextMenuOptionAtPoint(const char* text, int x, int y)
{
    if (text == nullptr || x < g_text_menu_left || x > g_text_menu_right) return -1;
    int option = -1;
    for (int j = 0; j < g_text_menu_line_count; ++j) {
        if (is_option_marker(text[g_text_menu_line_offsets[j]])) ++option;
        if (option < 0) continue;
        const int top = g_text_menu_line_y[j];
        if (y >= top && y < top + g_text_menu_line_height + 8) return option;
    }
    return -1;
}

// Waits for an answer and returns the option's number from 0, or -1 for Escape, an abort, a null
// text, or a box closed without an option chosen. The mouse and the keys move the same selection
// s, and the loop redraws when it changes.
int RunTextMenuCore(const char* text, int clear_input)
{
    if (text == nullptr) return -1;
    // A caption wider than the screen can hold, frame and all (a long card's name in the dice's words), is wrapped to
    // the screen's width: moved left alone, its box would still run past the right edge. The wrapped text is this
    // menu's own for as long as it runs, whatever menu another one raised meanwhile wraps.
    std::string fitted;
    {
        int width = 0;
        MeasureTextMenuBox(text, &width, nullptr);
        const int room = global_screen_width - 2 * TEXT_MENU_FRAME_REACH;
        if (width > room) {
            // The spare 256 bytes leave room for line breaks that the wrapping adds.
            fitted.resize(std::strlen(text) + 256);
            // The box is 16 pixels wider than its widest line, so the text gets that much less
            // than the room.
            WrapTextMenuCaption(text, fitted.data(), fitted.size(), room - 16);
            fitted.resize(std::strlen(fitted.c_str()));
            // text now points into fitted, which must not be resized or changed until the menu has
            // ended.
            text = fitted.c_str();
        }
    }
    // Otherwise the click or key that raised this menu could answer it at once.
    if (!g_text_menu_abort_requested && clear_input) ClearInputAndWaitForMouseRelease();
    g_text_menu_text = text;
    g_text_menu_needs_layout = 1;
    g_text_menu_hovered_selection = -1;
    g_text_menu_line_height = GetFontLineHeight(page0_font_slot());
    // The cursor is switched off while the box is drawn and its background copied, so that it does
    // not end up in either.
    HideMouseCursorNested();
    DrawTextMenu(text, -1);
    ShowMouseCursorNested();
    // The box stays on the screen, but no input is read. The request is used up here, so the next
    // menu waits for its answer as usual.
    if (g_text_menu_abort_requested) {
        g_text_menu_abort_requested = 0;
        g_text_menu_needs_layout = 0;
        release_menu_background();
        g_text_menu_text = nullptr;
        valdrenne_input_screen_changed();
        return -1;
    }

    // The first option starts out selected, so Enter alone takes it. In a box without options the
    // range check below turns s into -1 at once.
    int s = 0;
    bool mouse_mode = false;
    bool held = false;
    bool done = false;
    while (!done) {
        g_text_menu_needs_layout = 0;
        g_mouse_button_mask_snapshot = 0;
        if (g_random_seed_initialized == 0) SeedRandomFromTickCount();
        UpdateMouseSnapshot();
        // A button press hands the selection to the pointer until the left button is released;
        // meanwhile the keys are not read.
        if (g_mouse_button_mask_snapshot != 0 || mouse_mode) {
            mouse_mode = true;
            if (g_mouse_button_down_mask & 1) held = true;
            s = TextMenuOptionAtPoint(text, g_mouse_x_snapshot, g_mouse_y_snapshot);
            // The option under the pointer at release counts, not the one pressed: pressing on
            // option 0 and letting go on option 2 answers 2. Releasing outside the options goes on
            // waiting, unless there are fewer than two, when a click anywhere closes the box.
            if (held && !(g_mouse_button_down_mask & 1)) {
                held = false;
                if (s != -1 || g_text_menu_option_count < 2) done = true;
                mouse_mode = false;
            } else if ((g_mouse_button_mask_snapshot & 1) && !(g_mouse_button_down_mask & 1)) {
                // Catches a click pressed and released between two passes: the snapshot has seen
                // the button, but it is no longer down, so held was never set.
                if (s != -1 || g_text_menu_option_count < 2) done = true;
            }
        } else if (HasQueuedKeyInput()) {
            const int32_t key = PopNormalizedQueuedKeyInput();
            if (key == 0x0D || key == ' ') {
                done = true;
            } else if (key == 0x1B) {
                done = true;
                s = -1;
            } else if (key == 0x4800) {
                // The arrows stop at the first and last option instead of going round.
                if (s > 0) --s;
            } else if (key == 0x5000) {
                if (s < g_text_menu_option_count - 1) ++s;
            } else if (s <= 30) {
                // A hotkey moves the selection without answering. The search starts below the
                // current option and does not wrap: with Attack, Block and Abandon, 'A' pressed on
                // the first goes to the third and then stays there.
                for (int option = s + 1; option < TEXT_MENU_MAX_LINES; ++option) {
                    const uint8_t hotkey = g_text_menu_hotkey_by_option[option];
                    // Comparing the low five bits ignores case: 'a' (0x61) and 'A' (0x41) both
                    // give 1.
                    if (hotkey != 0xFF && (hotkey & 0x1F) == (key & 0x1F)) {
                        s = option;
                        break;
                    }
                }
            }
        }
        // Also catches a hotkey that belongs to an option not offered, such as an unended last
        // line.
        if (s < 0 || s >= g_text_menu_option_count) s = -1;
        if (s != g_text_menu_hovered_selection) {
            DrawTextMenu(text, s);
            g_text_menu_hovered_selection = s;
        }
    }
    if (s != -1) {
        HideMouseCursorNested();
        DrawTextMenu(text, s);
        ShowMouseCursorNested();
    }
    g_text_menu_hovered_selection = -1;
    // Frees just the kept copy. The box's picture stays on the page until the caller redraws or
    // puts back what was under it.
    release_menu_background();
    g_text_menu_text = nullptr;
    // The box has gone: the second press of the double click that answered it is no click on what lies beneath.
    valdrenne_input_screen_changed();
    return s;
}

// Takes screen pixels, unlike RunTextMenuAtScaled.
int RunTextMenuAt(const char* text, int x, int y)
{
    g_text_menu_left = x;
    g_text_menu_top = y;
    return RunTextMenuCore(text, 1);
}

int RunTextMenuAtScaled(const char* text, int x, int y)
{
    g_text_menu_left = x * global_screen_width / 320;
    // The position is given on a 320 by 200 grid. The lowest bit of y is not scaled but added as a
    // single pixel: on a 480 row screen, y 51 becomes 50 * 480 / 200 + 1 = 121.
    g_text_menu_top = (y & ~1) * global_screen_height / 200 + (y & 1);
    return RunTextMenuCore(text, 1);
}

// Repeats the measuring of lay_out_menu without drawing or touching the menu's globals, so the two
// must be changed together. It does not drop lines that would pass the screen's lower edge. An
// empty or null text measures 16 by 14.
void MeasureTextMenuBox(const char* text, int* width, int* height)
{
    const char* t = text != nullptr ? text : "";
    const int slot = page0_font_slot();
    const int line_height = GetFontLineHeight(slot);
    int widest = 0, line_width = 0, y = 10, lines = 0, offset = 0;
    for (int pos = 0; t[pos] != '\0'; ++pos) {
        if (t[pos] != '\n') {
            line_width += GetFontCharWidth(slot, static_cast<unsigned char>(t[pos]));
            continue;
        }
        widest = std::max(widest, line_width);
        line_width = 0;
        // Stops adding rows at the line table's size, as the layout does.
        if (lines++ < TEXT_MENU_MAX_LINES) y += menu_line_step(t, offset, line_height);
        offset = pos + 1;
    }
    if (width != nullptr) *width = widest + 16;
    if (height != nullptr) *height = y + 4;
}

// Wraps the caption lines above the first option and copies everything from that option on
// unchanged, since a broken option would lose its marker on the second line. The work is done on
// copies, so out may be the same buffer as text.
void WrapTextMenuCaption(const char* text, char* out, size_t size, int width)
{
    if (out == nullptr || size == 0) return;
    const std::string t = text != nullptr ? text : "";
    size_t options = 0;
    while (options < t.size() && !is_option_marker(t[options])) {
        const size_t end = t.find('\n', options);
        if (end == std::string::npos) {
            options = t.size();
            break;
        }
        options = end + 1;
    }
    std::string caption = t.substr(0, options);
    // The caption's last break is taken off before wrapping and put back when the parts are
    // joined. Without a caption none is added, or the menu would begin with an empty line.
    if (!caption.empty() && caption.back() == '\n') caption.pop_back();
    std::vector<char> wrapped(size);
    WrapTextToWidthForPopup(caption.c_str(), wrapped.data(), wrapped.size(), width);
    std::snprintf(out, size, "%s%s%s", wrapped.data(), caption.empty() ? "" : "\n", t.c_str() + options);
}

int AskTextMenuOverScreen(const char* text, int x, int y)
{
    int left = x * global_screen_width / 320;
    int top = (y & ~1) * global_screen_height / 200 + (y & 1);
    int width = 0, height = 0;
    MeasureTextMenuBox(text, &width, &height);
    // The frame's tiles reach up to a little over twenty pixels past the box, and are composed in page 1 before
    // they reach the screen: the frame ends above the view's lower edge, and both pages are kept around the box
    // and put back once the question is answered.
    constexpr int kFrameReach = TEXT_MENU_FRAME_REACH, kFrameMargin = 32;
    // The box must end above design row 328, less the frame's reach. One that would pass it moves
    // up, but its top goes no higher than design row 48 plus the reach, even if a tall box then
    // runs below the floor.
    const int floor = ScaleUiCoordinate(328) - kFrameReach;
    if (top + height > floor) top = std::max(ScaleUiCoordinate(48) + kFrameReach, floor - height);
    const KeptArea screen(0, left - kFrameMargin, top - kFrameMargin, width + 2 * kFrameMargin, height + 2 * kFrameMargin);
    const KeptArea scratch(1, left - kFrameMargin, top - kFrameMargin, width + 2 * kFrameMargin, height + 2 * kFrameMargin);
    const int answer = RunTextMenuAt(text, left, top);
    scratch.put_back();
    screen.put_back();
    return answer;
}

// x and y are on the 320 by 200 grid, while left and right are screen pixels. The limits are
// cleared after the answer, so that they do not bind later menus.
int RunTextMenuAtScaledWithin(const char* text, int x, int y, int left, int right)
{
    g_text_menu_fit = {left, right};
    const int answer = RunTextMenuAtScaled(text, x, y);
    g_text_menu_fit = {0, 0};
    return answer;
}

// Adds a Cancel option as the last one and answers -1 for it, the same as for Escape.
int RunTextMenuAtWithCancel(const char* text, int x, int y)
{
    static char buffer[TEXT_MENU_CANCEL_BUFFER_BYTES];
    static const char kCancel[] = " Cancel\n";
    const char* source = text != nullptr ? text : "";
    size_t length = std::strlen(source);
    // Room for a line break and the Cancel line: a longer text loses its last lines, never the Cancel option.
    const size_t room = sizeof buffer - sizeof kCancel - 1;
    if (length > room) {
        length = room;
        while (length > 0 && source[length - 1] != '\n') --length;
    }
    std::memcpy(buffer, source, length);
    if (length > 0 && buffer[length - 1] != '\n') buffer[length++] = '\n';
    std::memcpy(buffer + length, kCancel, sizeof kCancel);
    int options = 0;
    for (size_t i = 0; buffer[i] != '\0';) {
        if (is_option_marker(buffer[i])) ++options;
        const char* end = std::strchr(buffer + i, '\n');
        if (end == nullptr) break;
        i = static_cast<size_t>(end - buffer) + 1;
    }
    const int answer = RunTextMenuAt(buffer, x, y);
    // Cancel has the highest number: for " Yes\n No\n" three options are counted, so an answer of
    // 2 becomes -1 while 0 and 1 pass through.
    return answer == options - 1 ? -1 : answer;
}

// ---- drawing on the screen page -----------------------------------------------------------------------------------

void DrawTiledDialogBoxFrame(int x, int y, int width, int height, int style)
{
    // Page 0's record is turned to page 1 for the drawing, so the frame is built out of sight and
    // appears on the screen in a single copy. The page must be set back before returning, since
    // all the text code draws through this record.
    const int saved_page = g_page0_window_bounds.page;
    g_page0_window_bounds.page = 1;
    // Rounds up to whole 16 pixel tiles that cover the box and at least 8 pixels more. A width of
    // 100 gives 7 tiles, 112 pixels; for x 200 they run from 194 to 306, 6 pixels past the box on
    // each side.
    const int tx = (width + 23) / 16, ty = (height + 23) / 16;
    const int bw = 16 * tx, bh = 16 * ty;
    x -= static_cast<int>(static_cast<unsigned>(bw - width - 8) >> 1);
    const int left = x - 4;
    y -= static_cast<int>(static_cast<unsigned>(bh - height - 8) >> 1);
    const int top = y - 4;
    FillGraphicsRect(&g_page0_window_bounds, left, top, bw, bh, kDialogFrameFillColour);

    auto piece = [&](int k) -> const EncodedSprite* {
        // Style 1, piece 4 is entry 13. A negative style counts as 0, and a piece beyond the
        // loaded sprites is left out.
        const int index = kFrameSpritesPerStyle * std::max(style, 0) + k;
        return index < g_dialog_box_sprite_count ? g_dialog_box_sprite_bank[index] : nullptr;
    };
    auto draw = [&](int k, int px, int py) {
        if (const EncodedSprite* sprite = piece(k)) DrawEncodedImageUnscaled(&g_page0_window_bounds, px, py, sprite);
    };
    if (height >= -7 && width >= -7) {
        for (int row = 0; row < std::max(ty, 1); ++row)
            for (int col = 0; col < std::max(tx, 1); ++col) draw(0, left + 16 * col, top + 16 * row);
    }
    for (int col = 0; col < tx; ++col) {
        draw(5, left + 16 * col, y - 14);
        draw(7, left + 16 * col, top + bh - 6);
    }
    for (int row = 0; row < ty; ++row) {
        draw(8, x - 14, top + 16 * row);
        draw(6, left + bw - 6, top + 16 * row);
    }
    // The corners come last, so that they cover the ends of the edge tiles.
    draw(1, x - 14, y - 14);
    draw(2, left + bw - 6, y - 14);
    draw(3, x - 14, top + bh - 6);
    draw(4, left + bw - 6, top + bh - 6);

    g_page0_window_bounds.page = saved_page;
    const PageBounds from{1, 0, 0, 0, 0, 1, 15, 4, 0};
    const PageBounds to{0, 0, 0, 0, 0, 1, 15, 4, 0};
    // The copy reaches 10 pixels past the tiled area on each side, taking in the edge and corner
    // pieces.
    BlitGraphicsRect(&from, x - 14, y - 14, bw + 20, bh + 20, &to, x - 14, y - 14);
}

void DrawDialogBoxFrameAutoStyle(int x, int y, int width, int height)
{
    // Chooses one of four styles by the box's height on the screen, as the menus do: y 104 gives
    // 13 & 3 = 1. Nothing is drawn while no frame function is set.
    if (g_town_dialog_callback != nullptr) g_town_dialog_callback(x, y, width, height, (y / 8) & 3);
}

int MeasureTextLineWidth(const char* text)
{
    if (text == nullptr) return 0;
    const int slot = page0_font_slot();
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p) width += GetFontCharWidth(slot, static_cast<unsigned char>(*p));
    return width;
}

// Shifts the line to keep it on the screen instead of cutting it: 100 pixels of text at x 600 on a
// 640 wide screen start at 539. The colour stays set in page 0's record afterwards.
void DrawTextLineClamped(const char* text, int x, int y, int colour)
{
    if (text == nullptr) return;
    const int width = MeasureTextLineWidth(text);
    const int line_height = GetFontLineHeight(page0_font_slot());
    if (x < 0) x = 0;
    if (x + width >= global_screen_width) x = global_screen_width - width - 1;
    if (y < 0) y = 0;
    if (y + line_height >= global_screen_height) y = global_screen_height - line_height - 1;
    g_page0_window_bounds.text_colour = colour;
    DrawTextLine(&g_page0_window_bounds, x, y, text);
}

void DrawTextLineNoShadow(const char* text, int x, int y, int colour)
{
    DrawTextLineClamped(text, x, y, colour);
}

// x is the middle of the line; near an edge the clamping moves the text off that middle.
void DrawCenteredTextLineClamped(const char* text, int x, int y, int colour)
{
    DrawTextLineClamped(text, x - MeasureTextLineWidth(text) / 2, y, colour);
}

void DrawUiLine(int x1, int y1, int x2, int y2, int colour)
{
    DrawGraphicsLine(&g_page0_window_bounds, x1, y1, x2, y2, colour);
}

// The right and bottom lines run along x + width and y + height themselves, not one pixel inside
// them.
void DrawRectangleBorder(int x, int y, int width, int height, int colour)
{
    DrawUiLine(x, y, x + width, y, colour);
    DrawUiLine(x, y + height, x + width, y + height, colour);
    DrawUiLine(x + width, y, x + width, y + height, colour);
    DrawUiLine(x, y, x, y + height, colour);
}

void DrawEncodedImageUiScaled(const PageBounds* bounds, int x, int y, const EncodedSprite* sprite, int width,
                              int height)
{
    // Position and size are both given on the 640 by 480 grid and scaled separately across and
    // down, so the picture stretches with the screen.
    DrawEncodedImageResampled(bounds, x * global_screen_width / 640, y * global_screen_height / 480,
                              width * global_screen_width / 640, height * global_screen_height / 480, sprite);
}

// Screen widths other than 1024 and 800 use the plain folder. The result lies in a static buffer
// and is valid until the next call, so a caller that needs it longer must copy it.
const char* BuildResolutionSpritePath(const char* name)
{
    const char* folder = global_screen_width == 1024 ? "spr1024\\" : global_screen_width == 800 ? "spr800\\" : "spr\\";
    // A path of its own: a box's words waiting in the message buffer outlast the sprites a redraw loads.
    static char path[1024];
    std::snprintf(path, sizeof path, "%s%s", folder, name != nullptr ? name : "");
    return path;
}

int DrawTextAt(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
{
    if (bounds == nullptr) return 0;
    const int before = bounds->text_colour;
    va_list args;
    va_start(args, format);
    const int length = DrawTextFormattedVa(bounds, colour, 1, 1, 1, 1, x, y, format, args);
    va_end(args);
    // The caller's colour is put back, so one coloured text does not change what is drawn later
    // through the same record.
    bounds->text_colour = before;
    return length;
}

// ---- the cursor ---------------------------------------------------------------------------------------------------

void HideMouseCursorNested()
{
    // The depth is counted even while the mouse is inactive, so hides and shows stay paired. From
    // depth 1, two hides switch the cursor off at the first, and it takes two shows to bring it
    // back.
    if (g_legacy_mouse_active && g_cursor_visibility_depth == 1) HideMouseCursor();
    --g_cursor_visibility_depth;
}

void ShowMouseCursorNested()
{
    const int32_t before = g_cursor_visibility_depth++;
    if (g_legacy_mouse_active && before == 0) ShowMouseCursor();
}

// ---- ticks and the timer --------------------------------------------------------------------------------------------

namespace {

int ui_tick_now()
{
    // The period is raised to at least 1, which avoids a division by zero.
    return static_cast<int>(ValdrenneGetTickCount() / static_cast<DWORD>(std::max(g_timer_period_ms, 1)));
}

}  // namespace

int GetUiTickCount()
{
    return ui_tick_now() - g_ui_tick_wall_base;
}

// Answers the ticks since the last call and starts the count again, so GetUiTickCount goes on from
// about 0.
int ConsumeUiTickCount()
{
    const int ticks = ui_tick_now() - g_ui_tick_wall_base;
    g_ui_tick_wall_base = ui_tick_now();
    return ticks;
}

// Takes a tick on GetUiTickCount's scale and asks the pump to wake at the matching millisecond:
// with base 100, tick 10 and a period of 33 that is 3630. A time of 0 or less sets no wake.
void WakeAtUiTick(int tick)
{
    const int64_t at = (static_cast<int64_t>(tick) + g_ui_tick_wall_base) * std::max(g_timer_period_ms, 1);
    if (at > 0) valdrenne_win32_pump_wake_at(static_cast<uint64_t>(at));
}

// n counts half ticks: 10 waits for 5 ticks, about 165 ms at a period of 33. The pump runs at
// least once, even for 0, and the ticks really waited are returned, which may be more than asked.
int DelayUiTicks(int n)
{
    const int start = ui_tick_now();
    const int target = n / 2;
    int waited = 0;
    // A delay takes no input: a click or key given meanwhile waits for the screen that reads input next.
    do {
        RunAdventureHostPump();
        waited = ui_tick_now() - start;
    } while (waited < target);
    return waited;
}

void UiTimerTickCallback(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    if (g_timer_thread_handle == nullptr) {
        // GetCurrentThread gives a pseudo-handle that means whichever thread uses it; the
        // duplicate is a real handle that still means the timer's thread elsewhere. It is made
        // once, at the first tick.
        ValdrenneDuplicateHandle(ValdrenneGetCurrentProcess(), ValdrenneGetCurrentThread(), ValdrenneGetCurrentProcess(),
                                 &g_timer_thread_handle, 0, FALSE, 0);
    }
    // A tick that comes while the sound is being updated is dropped, not queued, so update_snd is
    // not entered a second time from here.
    if (g_sound_loader_busy) return;
    g_sound_loader_busy = 1;
    update_snd();
    g_sound_loader_busy = 0;
}

void ShutdownUiTimer()
{
    if (g_timer_event_handle != 0) timeKillEvent(g_timer_event_handle);
    // Cleared so that a second call does not kill the event again.
    g_timer_event_handle = 0;
    ValdrenneTimeEndPeriod(0);
}

void RestoreSystemPaletteAtExit()
{
    // 1 is SYSPAL_STATIC, which gives the system its static palette colours back.
    SetSystemPaletteUse(global_main_hdc, 1);
}

// ---- display modes ----------------------------------------------------------------------------------------------------

int ChangeDisplayResolution(int width, int height)
{
    // Two zeros ask for the mode stored in the registry, as RestoreDisplayResolution does; a
    // single zero is refused with -1 before anything changes.
    if (width == 0 && height == 0) return static_cast<int>(ChangeDisplaySettingsA(nullptr, 0));
    if (width == 0 || height == 0) return -1;
    // The mode record: its size, the fields given (width and height) and the two values, at their offsets.
    uint8_t mode[156] = {};
    const uint16_t size = sizeof mode;
    const uint32_t fields = 0x180000;
    // memcpy is used because the byte array promises no alignment for wider values.
    std::memcpy(mode + 36, &size, sizeof size);
    std::memcpy(mode + 40, &fields, sizeof fields);
    const uint32_t w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    std::memcpy(mode + 108, &w, sizeof w);
    std::memcpy(mode + 112, &h, sizeof h);
    return static_cast<int>(ChangeDisplaySettingsA(mode, 0));
}

void RestoreDisplayResolution()
{
    ChangeDisplaySettingsA(nullptr, 0);
}

// ---- the screen kept ---------------------------------------------------------------------------------------------------------

namespace {

HDC screen_page_dc()
{
    return g_graphics_pages[0] != nullptr ? g_graphics_pages[0]->dc : nullptr;
}

}  // namespace

// Copies the whole of page 0. If the DC or the bitmap can't be made it returns before kept_ is
// set, and the destructor frees whichever one exists.
ScreenKeep::ScreenKeep()
{
    HDC screen = screen_page_dc();
    if (screen == nullptr) return;
    dc_ = ValdrenneCreateCompatibleDC(screen);
    bitmap_ = ValdrenneCreateCompatibleBitmap(screen, global_screen_width, global_screen_height);
    if (dc_ == nullptr || bitmap_ == nullptr) return;
    previous_ = ValdrenneSelectObject(dc_, bitmap_);
    ValdrenneBitBlt(dc_, 0, 0, global_screen_width, global_screen_height, screen, 0, 0, SRCCOPY);
    kept_ = true;
}

ScreenKeep::~ScreenKeep()
{
    if (dc_ != nullptr) {
        // The bitmap is taken out of the DC before both are deleted.
        if (previous_ != nullptr) ValdrenneSelectObject(dc_, previous_);
        ValdrenneDeleteDC(dc_);
    }
    if (bitmap_ != nullptr) ValdrenneDeleteObject(bitmap_);
}

// Can be called repeatedly, as the copy stays. The size is read afresh, so the screen must have
// the same size as when the copy was taken.
void ScreenKeep::restore() const
{
    HDC screen = screen_page_dc();
    if (kept_ && screen != nullptr) ValdrenneBitBlt(screen, 0, 0, global_screen_width, global_screen_height, dc_, 0, 0, SRCCOPY);
}
