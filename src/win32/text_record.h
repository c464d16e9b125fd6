// The record of drawn text: when a test switches it on, every text the layer draws (TextOutA, DrawTextA, the
// graphics pages' bitmap glyphs, Dear ImGui's labels) is kept with its ink, the rectangle it was given, its
// colour and the colour under each of its ink pixels, and is followed from the bitmap it was drawn into to the
// screen: copies carry it (BitBlt, StretchBlt, the pages' own copies), opaque writes cover it, and the
// compositor's and the ImGui bridge's frames place window bitmaps on the screen. A snapshot answers the texts a
// player sees in a frame, each pixel of their ink checked against the frame itself, so that whatever was drawn
// over a text afterwards (a picture, a window above it, a popup) is seen to hide it.
//
// Off by default: every hook costs one pointer test. Main thread only, as the rest of the layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/gdi_compat.h"

// ---- the draw log: each text as it is drawn ---------------------------------------------------------------------
// An observer of drawn text, for tests that check that a text is drawn whole: TextOutA and DrawTextA (not its
// DT_CALCRECT measuring) report each text they draw with the device rectangles of its rendering (the font's line
// boxes, wrapped lines included: a wrapped rendering is as wide as its wrapping width) and of the pixels that
// rendering covers, and the device rectangle outside which nothing of it reaches the pixels (the DrawTextA
// rectangle's right and bottom edge, the DC's clip and its bitmap). Ink outside the limit is cut.
struct GdiDrawnText {
    HDC dc;
    const char* text;  // Windows-1252, as displayed (DrawTextA's '&' markers taken out), `length` bytes
    int length;
    RECT drawn;
    RECT ink;  // empty (all 0) for a rendering that covers no pixel
    RECT limit;
};
typedef void (*GdiTextObserver)(const GdiDrawnText* drawn, void* user);
// Sets the observer (NULL removes it); answers the previous one.
GdiTextObserver valdrenne_set_gdi_text_observer(GdiTextObserver observer, void* user);

// ---- switching the record on and off ------------------------------------------------------------------------------
// Starts an empty record (a record already running is emptied). Texts drawn before the start are not known.
void valdrenne_text_record_start();
// Ends the record and frees it.
void valdrenne_text_record_stop();
int valdrenne_text_record_active();

// ---- what higher layers tell the record ----------------------------------------------------------------------------
// The next text drawn on the DC is one word of a line of words drawn one by one (card rules text). Words drawn one
// after another on one device row of one bitmap belong to one line.
void valdrenne_text_record_word(HDC dc);
// The rectangle (logical coordinates of the DC) the next text drawn on the DC was given: the panel or bounds it
// belongs in, when the call that draws it does not say (TextOutA).
void valdrenne_text_record_given(HDC dc, const RECT* rect);
// The rectangle (logical coordinates of the DC) every text drawn on the DC is meant to stand in, from the push to
// its pop: the panel, field, plaque or tag a screen writes its texts into, where the drawing calls say no more than
// the page or the clip, or lay a line out in a rectangle of its own inside the panel: a text drawn meanwhile is
// given this box (what its call's rectangle cuts away is still cut). Boxes nest; the innermost holds, unless an
// outer one was pushed to hold (`holds`: a panel whose lines a helper lays out in boxes of its own, one a line).
// TextRecordBox pushes and pops one for a C++ scope.
void valdrenne_text_record_box_push(HDC dc, const RECT* rect, int holds = 0);
void valdrenne_text_record_box_pop(HDC dc);
// A text a picture shows (a caption painted into a button's face or a frame, the figure on a mana symbol), drawn
// already into the DC's rectangle `box` (logical coordinates): its words are the caller's to tell, since only the
// caller knows which picture it drew. Its ink is the box's pixels within `tolerance` (each channel) of the colour
// `ink`; what lies under the ink is read from the box's other pixels around it. It is meant to stand in `given`
// (logical coordinates; the box when NULL), and is followed to the screen as a drawn text is. `line_height` is
// the height of its letters' line on the DC (0: the box's height).
void valdrenne_text_record_picture(HDC dc, const char* text, const RECT* box, COLORREF ink, int tolerance,
                                   const RECT* given, int line_height);
// A text whose pixels the caller writes itself (the pages' bitmap fonts): before drawing, its ink as coverage
// (0-255) over the device box `ink`, `stride` bytes a row, its colour and the rectangle it was given (device
// coordinates); after drawing, valdrenne_text_record_glyphs_drawn on the same DC.
void valdrenne_text_record_glyphs(HDC dc, const char* text, int length, const RECT* ink, const uint8_t* coverage,
                                  int stride, COLORREF colour, const RECT* given);
void valdrenne_text_record_glyphs_drawn(HDC dc);
// Pixels the caller wrote without the layer (device coordinates of the DC): texts under them are covered.
void valdrenne_text_record_cover(HDC dc, const RECT* rect);
// Whether pixels written in the device rectangle of the DC could cover a text the record holds: 0 tells a caller
// that writes there in many pieces (a sprite's runs) that none of them needs telling.
int valdrenne_text_record_may_cover(HDC dc, const RECT* rect);
// A copy the caller made without the layer, from (sx, sy) of src to the device rectangle of dst, one to one.
void valdrenne_text_record_copy(HDC dst, const RECT* rect, HDC src, int sx, int sy);

// The box of valdrenne_text_record_box_push for the scope of one object.
class TextRecordBox {
public:
    TextRecordBox(HDC dc, const RECT& rect) : dc_(dc) { valdrenne_text_record_box_push(dc, &rect); }
    ~TextRecordBox() { valdrenne_text_record_box_pop(dc_); }
    TextRecordBox(const TextRecordBox&) = delete;
    TextRecordBox& operator=(const TextRecordBox&) = delete;

private:
    HDC dc_;
};

// ---- frames of composited windows ---------------------------------------------------------------------------------
// A frame of the compositor or the ImGui bridge: window pictures placed on the screen and texts drawn on it
// directly, in the order they are drawn. A new frame forgets the last one.
void valdrenne_text_record_frame_begin();
// The window's backing bitmap, its pixels `source` (texture pixels) shown on the screen rectangle `screen`,
// cut by `clip` (screen coordinates).
void valdrenne_text_record_frame_place(HWND window, HDC dc, const RECT* source, const RECT* screen, const RECT* clip);
// A text drawn straight onto the screen (ImGui): its UTF-8 string, its ink as coverage over the screen box `ink`,
// its colour (0xAABBGGRR, ImGui's packing), the rectangle it was clipped to and whether the clip cut letters from it
// (a glyph cut, glyphs left out, ink past the clip by more than the pixel a glyph's fraction may reach).
struct TextRecordScreenText {
    std::string text;
    RECT ink{};
    std::vector<uint8_t> coverage;  // (ink.right - ink.left) x (ink.bottom - ink.top)
    uint32_t colour = 0;
    RECT clip{};
    int cut = 0;
    int line_height = 0;  // the font's line, in pixels
};
void valdrenne_text_record_frame_text(const TextRecordScreenText* text);

// ---- the snapshot: the texts a player sees -------------------------------------------------------------------------
// The frame the player sees: either the screen DC whose pixels are presented (the adventure), or the pixels of a
// composited frame (RGBA bytes) over which the last frame's placements and texts lie.
struct TextRecordFrame {
    HDC screen = nullptr;
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// One pixel of a text's ink on the screen.
struct TextInkPixel {
    int16_t x, y;
    uint8_t contrast;  // the contrast of the text's colour with the colour under this pixel, times 10 (10-210)
    uint8_t seen;      // 1 when the frame shows the text's ink here
};

enum TextSource { TEXT_SOURCE_GDI = 1, TEXT_SOURCE_GLYPHS = 2, TEXT_SOURCE_IMGUI = 3, TEXT_SOURCE_PICTURE = 4 };

struct TextSeen {
    std::string text;      // UTF-8
    int source = 0;        // TextSource
    COLORREF colour = 0;   // RGB
    HWND window = nullptr;  // the top-level window it belongs to; NULL for the adventure's screen
    std::string window_name;
    RECT window_rect{};    // where that window shows on the screen (a child window's own place)
    RECT root_rect{};      // where the top-level window it belongs to shows on the screen
    RECT ink{};            // the whole ink as drawn, on the screen (cut parts included)
    RECT given{};          // the rectangle it was given, on the screen
    int line = 0, word = 0;  // words drawn one by one: their line (from 1) and place in it (from 0)
    int reference = 0;     // ink pixels as drawn
    int seen = 0;          // of those, the ones the frame shows
    int twice = 0;         // times drawn again in one place over itself
    int cut = 0;           // a copy or a clip cut part of it away
    int line_height = 0;   // the font's line on the screen, in pixels
    // The rows from the top of its tallest letters to the row most of its columns end on (its baseline, a
    // descender's few columns aside), over the pixels its letters cover at least half; 0 when not measured.
    int letter_rows = 0;
    std::vector<TextInkPixel> pixels;
};

// The texts of the frame that show at least a few of their ink pixels, in the order they were drawn. Answers 0
// (and nothing) while the record is off.
int valdrenne_text_record_snapshot(const TextRecordFrame* frame, std::vector<TextSeen>* out);

// ---- the layer's own hooks (gdi and compositor files) -------------------------------------------------------------
struct TextRecordState;
extern TextRecordState* g_text_record;
extern GdiTextObserver g_text_observer;
inline bool text_record_wanted()
{
    return g_text_record != nullptr || g_text_observer != nullptr;
}
// A TrueType rendering about to be blended into the DC: the text as displayed, its coverage (ARGB8888 surface's
// alpha) at device (x, y), the limits draw_text_surface stops at. text_record_text_drawn follows the blend.
void text_record_text(DeviceContext* dc, const char* text, size_t length, const void* argb, int pitch, int width,
                      int height, int64_t x, int64_t y, int64_t right_limit, int64_t bottom_limit, const RECT* given,
                      int line_height);
void text_record_text_drawn(DeviceContext* dc);
// A copy the layer made: the destination pixels [left, left + n) x [top, top + m), cut to [j0, j1) x [i0, i1)
// of those, sample the source at sx + sw * j / n (mirrored when asked), likewise down.
struct TextRecordCopy {
    int64_t left, top, n, m;
    int mirror_x, mirror_y;
    int64_t sx, sy, sw, sh;
    int64_t j0, j1, i0, i1;
};
void text_record_copied(DeviceContext* dst, const DeviceContext* src, const TextRecordCopy* copy);
// An opaque write the layer made over device pixels [left, right) x [top, bottom).
void text_record_covered(const DeviceContext* dc, int64_t left, int64_t top, int64_t right, int64_t bottom);
// A bitmap freed: its texts go with it.
void text_record_forget_bitmap(const GdiBitmap* bitmap);
