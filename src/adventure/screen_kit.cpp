/*
 * Gives the adventure's screens common helpers for page targets, button texts, control tests,
 * copies and centred labels. The text helpers measure in the font slot of the bounds they are
 * given and draw each shadow before its text, so that the text lies on top. Those that shrink a
 * font change the size of the shared slot and put it back before returning. Text colour is treated
 * less evenly: ScreenKitCentredLines restores it, while the other drawing helpers leave the bounds
 * set to the colour they drew in.
 */
#include "adventure/screen_kit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_ui.h"
#include "adventure/hintText.h"
#include "adventure/iniFile.h"
#include "adventure/openingMenu.h"
#include "adventure/portrait_sprites.h"
#include "adventure/valdrenne.h"
#include "art/text.h"

int ScreenKitScale(int v)
{
    return ScaleUiCoordinate(v);
}

// The page must be a valid index of g_graphics_pages, as the array is read untested. A page that
// has not been created gets the screen's size as its clip rectangle.
PageBounds ScreenKitPage(int page, int font_slot)
{
    PageBounds b{page, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, font_slot};
    if (const GraphicsPage* p = g_graphics_pages[page]) {
        b.clip_right = p->width;
        b.clip_bottom = p->height;
    }
    return b;
}

char** ScreenKitButtonTable(const char* name)
{
    static std::map<std::string, char**> tables;
    const auto found = tables.find(name);
    if (found != tables.end()) return found->second;
    char scratch[INI_LINE_BYTES] = "";
    char** table = g_advbuttons_ini_file != nullptr ? LoadIniEscapedStringTable(g_advbuttons_ini_file, name, scratch) : nullptr;
    if (g_advbuttons_ini_file != nullptr) SayIniTableFault(name);
    // A run keeps its tables (FreeAllIniStringTables at its end frees every table): a missing one is asked again.
    if (table != nullptr) tables[name] = table;
    return table;
}

const char* ScreenKitButtonText(const char* table, int index)
{
    char** t = ScreenKitButtonTable(table);
    // The index is checked against the table's size before the entry is read, and a missing table,
    // index or entry all end as "", so callers can use the result without a null test.
    const char* text = t != nullptr && index >= 0 && index < IniStringTableSize(t) ? IniStringTableEntry(t, index) : nullptr;
    return text != nullptr ? text : "";
}

void ScreenKitButtonSound()
{
    PlaySoundEffectOnChannel("x:sound\\button2.wav", 15, 100, 100, 0);
}

bool ScreenKitPointerOutside(const MenuControl* control)
{
    // While g_menu_render_guard is set the answer is false wherever the pointer is, which lets a
    // redraw reach controls the pointer is not on.
    return !g_menu_render_guard && !MenuControlContainsPoint(control, g_mouse_x, g_mouse_y);
}

bool ScreenKitControlInactive(const MenuControl* control)
{
    // The null test has to come first, since the other two use the control.
    return control == nullptr || ScreenKitPointerOutside(control) || control->state == MENU_CONTROL_DISABLED;
}

int ScreenKitSelectWithSound(MenuControl* control)
{
    ScreenKitButtonSound();
    g_menu_selection_value = control->value;
    return 1;
}

// The globals are cleared after finalizing because the block now belongs to its first sprite; that
// sprite must be the one passed to FreeSpriteBlob, and not before the others cut in the session
// are done with.
void ScreenKitEndEncodeSession()
{
    FinalizeSpriteEncodeSession();
    g_sprite_blob_base = nullptr;
    g_sprite_blob_cursor = nullptr;
    g_sprite_blob_byte_count = 0;
}

void ScreenKitCopy(int from, int x, int y, int w, int h, int to, int dx, int dy)
{
    const PageBounds a = ScreenKitPage(from, 0), b = ScreenKitPage(to, 0);
    BlitGraphicsRect(&a, x, y, w, h, &b, dx, dy);
}

void ScreenKitStretch(int from, int x, int y, int w, int h, int to, int dx, int dy, int dw, int dh)
{
    const PageBounds a = ScreenKitPage(from, 0), b = ScreenKitPage(to, 0);
    StretchBlitGraphicsRect(&a, x, y, w, h, &b, dx, dy, dw, dh);
}

void ScreenKitDimBox(const PageBounds* bounds, int x, int y, int w, int h, uint32_t tint, int rebuild)
{
    // Two pixels are added left, right and above, and three below: a 100 x 16 text at (10, 20)
    // dims 104 x 21 pixels from (8, 18).
    ApplyPortraitTintMap(bounds, x - 2, y - 2, w + 4, h + 5, tint, rebuild);
}

void ScreenKitCentredText(PageBounds* bounds, const char* text, int x, int y, int colour)
{
    if (text == nullptr || text[0] == '\0') return;
    const int w = MeasureMultilineTextWidth(bounds, text);
    const int line = GetFontLineHeight(bounds->font_slot);
    if (colour != 0) {
        bounds->text_colour = 0;
        DrawTextLine(bounds, x - w / 2, y - line / 2 + 1, text);
    }
    bounds->text_colour = colour;
    DrawTextLine(bounds, x - w / 2, y - line / 2, text);
}

void ScreenKitCentredLines(PageBounds* bounds, const char* text, int x, int y, int colour, bool shadow, int leading)
{
    if (bounds == nullptr || text == nullptr) return;
    std::vector<std::string> lines;
    // A line break at the very end adds no line, but an empty line in the middle keeps its place:
    // "a\n\nb" gives three lines.
    for (const char* p = text; *p != '\0';) {
        const char* end = std::strchr(p, '\n');
        lines.emplace_back(p, end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p));
        p = end != nullptr ? end + 1 : p + std::strlen(p);
    }
    if (lines.empty()) return;
    const int step = GetFontLineHeight(bounds->font_slot) + leading;
    const int cx = ScaleUiCoordinate(x);
    // The gap after the last line is not counted. Three lines of a 16-pixel font with leading 2
    // step by 18 and stand 52 high, so the first starts 26 above the middle.
    int top = y * global_screen_height / 480 - (static_cast<int>(lines.size()) * step - leading) / 2;
    const int before = bounds->text_colour;
    for (const std::string& line : lines) {
        const int left = cx - MeasureTextSpanWidth(bounds, line.c_str(), static_cast<int>(line.size())) / 2;
        if (shadow) {
            bounds->text_colour = 0;
            DrawTextLine(bounds, left + 1, top + 1, line.c_str());
        }
        bounds->text_colour = colour;
        DrawTextLine(bounds, left, top, line.c_str());
        top += step;
    }
    bounds->text_colour = before;
}

void ScreenKitCentredTextFitted(PageBounds* bounds, const char* text, int x, int y, int colour, int max_width, int min_size)
{
    if (bounds == nullptr || text == nullptr) return;
    const int slot = bounds->font_slot;
    const int kept = GetFontStyleSize(slot);
    // The size falls one at a time and stops at min_size even if the text is still too wide. From
    // 14 with a minimum of 10, sizes 14 to 11 are measured and 10 is used unmeasured.
    for (int size = kept; size > min_size && MeasureMultilineTextWidth(bounds, text) > max_width;) SetFontStyleSize(slot, --size);
    ScreenKitCentredText(bounds, text, x, y, colour);
    SetFontStyleSize(slot, kept);
}

void ScreenKitTextInBox(PageBounds* bounds, const char* text, int x, int y, int w, int h, int colour, int min_size, int leading)
{
    if (bounds == nullptr || text == nullptr) return;
    // Made from the caller's rectangle, before the inset below shrinks x, y, w and h.
    const PageTextBox box(bounds, x, y, w, h);
    // The lines keep clear of the box's edges, their shadow included: a line wrapped to the whole width stood on the
    // box's edge.
    constexpr int kClear = 3;
    // A box 12 pixels or less in either direction keeps its full size, as the inset would take too
    // much of it.
    if (w > 4 * kClear && h > 4 * kClear) {
        x += kClear;
        y += kClear;
        w -= 2 * kClear;
        h -= 2 * kClear;
    }
    const int slot = bounds->font_slot;
    const int kept = GetFontStyleSize(slot);
    // The word wrap measures in page 0's font.
    const int32_t page0_font = g_page0_window_bounds.font_slot;
    g_page0_window_bounds.font_slot = slot;
    // Static, so it is shared by all calls, and each pass of the loop overwrites it; the wrapped
    // text is limited to its size.
    static char wrapped[4096];
    int lines = 0;
    // A smaller font breaks lines elsewhere, so every size wraps the original text afresh. The
    // caller's size is tried at least once, even when it is already below min_size.
    for (int size = kept;; --size) {
        SetFontStyleSize(slot, size);
        WrapTextToWidthForPopup(text, wrapped, sizeof wrapped, w);
        // Line breaks at the end take no room.
        size_t used = std::strlen(wrapped);
        while (used > 0 && (wrapped[used - 1] == '\n' || wrapped[used - 1] == ' ')) wrapped[--used] = '\0';
        lines = 1 + static_cast<int>(std::count(wrapped, wrapped + used, '\n'));
        // With a 16-pixel font line and leading 2, two lines need 34 pixels and fit a height of
        // 40, while three need 52 and do not. At min_size the loop ends whether they fit or not.
        if (lines * (GetFontLineHeight(slot) + leading) - leading <= h || size <= min_size) break;
    }
    const int step = GetFontLineHeight(slot) + leading;
    // Two such lines in a height of 40 start 3 pixels down; a block still too tall gets a negative
    // offset and sticks out above and below.
    const int top = y + (h - (lines * step - leading)) / 2;
    const char* line = wrapped;
    for (int k = 0; k < lines && line != nullptr; ++k) {
        const char* end = std::strchr(line, '\n');
        const std::string one(line, end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line));
        const int width = MeasureTextSpanWidth(bounds, one.c_str(), static_cast<int>(one.size()));
        bounds->text_colour = 0;
        DrawTextLine(bounds, x + (w - width) / 2 + 1, top + k * step + 1, one.c_str());
        bounds->text_colour = colour;
        DrawTextLine(bounds, x + (w - width) / 2, top + k * step, one.c_str());
        line = end != nullptr ? end + 1 : nullptr;
    }
    SetFontStyleSize(slot, kept);
    g_page0_window_bounds.font_slot = page0_font;
}

void ScreenKitPictureCaption(const PageBounds* bounds, const char* text, int x, int y, int w, int h, PictureCaption look)
{
    if (text == nullptr || text[0] == '\0') return;
    // The colour is only passed on with the caption's record; no text is drawn here.
    const COLORREF ink = look == PictureCaption::Lit        ? RGB(255, 225, 110)
                         : look == PictureCaption::Disabled ? RGB(150, 150, 150)
                                                            : RGB(245, 235, 210);
    RecordPagePictureText(bounds, text, x, y, w, h, ink, 40);
}

void ScreenKitWaitForRelease()
{
    ClearInputAndWaitForMouseRelease();
}
