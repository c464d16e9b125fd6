// Drawing text: TextOutA and DrawTextA render with SDL3_ttf in white and blend the coverage into any DC,
// 8-bit ones included, through the layer's pixel rule (so the clip rectangle applies and 8-bit pixels take the
// nearest palette index of the blend).
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_surface.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"
#include "win32/text_record.h"

namespace {

// An SDL surface that is destroyed at the end of the scope.
struct SurfaceHolder {
    SDL_Surface* surface = nullptr;
    explicit SurfaceHolder(SDL_Surface* s) : surface(s) {}
    ~SurfaceHolder()
    {
        if (surface != nullptr) SDL_DestroySurface(surface);
    }
    SurfaceHolder(const SurfaceHolder&) = delete;
    SurfaceHolder& operator=(const SurfaceHolder&) = delete;
};

// The colour text is drawn in: PALETTEINDEX through the effective palette, else the low 24 bits.
COLORREF text_rgb(const DeviceContext* dc) { return valdrenne_dc_resolve_color(dc, dc->text_color); }

// Blends the coverage (alpha) of a white rendering into the DC at device (x, y); pixels at or beyond the
// right and bottom limits, left of or above the bitmap, outside it or outside the clip are left alone.
void draw_text_surface(DeviceContext* dc, SDL_Surface* rendered, int64_t x, int64_t y, int64_t right_limit,
                       int64_t bottom_limit)
{
    SurfaceHolder converted(rendered->format == SDL_PIXELFORMAT_ARGB8888
                                ? nullptr
                                : SDL_ConvertSurface(rendered, SDL_PIXELFORMAT_ARGB8888));
    SDL_Surface* s = converted.surface != nullptr ? converted.surface : rendered;
    if (s->format != SDL_PIXELFORMAT_ARGB8888) return;
    if (SDL_MUSTLOCK(s) && !SDL_LockSurface(s)) return;
    const GdiBitmap* bitmap = dc->bitmap;
    COLORREF ink = text_rgb(dc);
    int ir = GetRValue(ink), ig = GetGValue(ink), ib = GetBValue(ink);
    for (int sy = 0; sy < s->h; ++sy) {
        int64_t dy = y + sy;
        if (dy >= bottom_limit || dy >= bitmap->height) break;
        if (dy < 0) continue;
        const auto* row = static_cast<const uint8_t*>(s->pixels) + (size_t)s->pitch * (size_t)sy;
        for (int sx = 0; sx < s->w; ++sx) {
            int64_t dx = x + sx;
            if (dx >= right_limit || dx >= bitmap->width) break;
            if (dx < 0) continue;
            uint32_t v;
            std::memcpy(&v, row + 4 * (size_t)sx, sizeof v);
            int a = (int)(v >> 24);
            if (a == 0 || !gdi_clip_admits(dc, (int32_t)dx, (int32_t)dy)) continue;
            COLORREF under = read_pixel_color(dc, (int32_t)dx, (int32_t)dy);
            if (under == CLR_INVALID) continue;
            int r = (ir * a + GetRValue(under) * (255 - a)) / 255;
            int g = (ig * a + GetGValue(under) * (255 - a)) / 255;
            int b = (ib * a + GetBValue(under) * (255 - a)) / 255;
            write_pixel_color(dc, (int32_t)dx, (int32_t)dy, RGB(r, g, b), SRCCOPY);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

const SDL_Color kWhite = {255, 255, 255, 255};
// The widest wrap (pixels) whose lines are centred one by one: wider, a text is laid out as a left-aligned block.
constexpr int kWidestCentredWrap = 8192;

int32_t saturated(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// Tells the record (and the draw log) about a rendering about to be blended at device (x, y), and where
// draw_text_surface stops it; text_record_text_drawn follows the blend.
void record_text(DeviceContext* dc, GdiFont* font, const char* text, size_t length, SDL_Surface* rendered, int64_t x,
                 int64_t y, int64_t right_limit, int64_t bottom_limit, const RECT* given)
{
    SurfaceHolder converted(rendered->format == SDL_PIXELFORMAT_ARGB8888
                                ? nullptr
                                : SDL_ConvertSurface(rendered, SDL_PIXELFORMAT_ARGB8888));
    SDL_Surface* s = converted.surface != nullptr ? converted.surface : rendered;
    if (s->format != SDL_PIXELFORMAT_ARGB8888 || (SDL_MUSTLOCK(s) && !SDL_LockSurface(s))) return;
    text_record_text(dc, text, length, s->pixels, s->pitch, s->w, s->h, x, y, right_limit, bottom_limit, given,
                     TTF_GetFontHeight(font->ttf));
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// A font file that opens but cannot draw leaves every text of its font out of the screens (a card's rules, the gold):
// the player is told which file, once for each file, since a screen redrawn many times a second would repeat it
// without end; the text it failed on and SDL's reason are details.
void report_undrawable_font(const GdiFont* font, const char* text, size_t length)
{
    static std::set<std::string> reported;
    if (!reported.insert(font->file_name).second) return;
    std::fprintf(stderr, "valdrenne: %s is damaged: the texts drawn in its font are left out\n", font->file_name);
    SDL_Log("gdi: the font file %s could not draw \"%.*s\" (%s)", font->file_name, (int)std::min<size_t>(length, 200), text,
            SDL_GetError());
}

SDL_Surface* render_line(GdiFont* font, const std::string& utf8)
{
    return TTF_RenderText_Blended(font->ttf, utf8.data(), utf8.size(), kWhite);
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (!gdi_live_dc(dc) || dc->bitmap == nullptr || text == nullptr) return 0;
    GdiFont* font = gdi_usable_font(dc);
    if (font == nullptr) return 0;
    int n = length < 0 ? (int)std::strlen(text) : length;
    std::string utf8;
    if (!utf8_from_windows_text(text, n, &utf8)) return 0;
    // 64-bit positions: aligning a text at the edge of the coordinate range must not wrap it around.
    int64_t dx = gdi_map_x(dc, x), dy = gdi_map_y(dc, y);
    prepare_font_for_dc(font, dc);
    SurfaceHolder rendered(utf8.empty() ? nullptr : render_line(font, utf8));
    if (rendered.surface == nullptr) {
        if (!utf8.empty()) report_undrawable_font(font, text, (size_t)n);
        return 0;
    }
    int w = rendered.surface->w, h = rendered.surface->h;
    if ((dc->text_align & TA_CENTER) == TA_CENTER)
        dx -= w / 2;
    else if (dc->text_align & TA_RIGHT)
        dx -= w;
    if ((dc->text_align & TA_BASELINE) == TA_BASELINE)
        dy -= TTF_GetFontAscent(font->ttf);
    else if (dc->text_align & TA_BOTTOM)
        dy -= h;
    const bool recorded = text_record_wanted();
    if (recorded)
        record_text(dc, font, text, (size_t)n, rendered.surface, dx, dy, dc->bitmap->width, dc->bitmap->height, nullptr);
    draw_text_surface(dc, rendered.surface, dx, dy, dc->bitmap->width, dc->bitmap->height);
    if (recorded) text_record_text_drawn(dc);
    return 1;
}

int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format)
{
    if (!gdi_live_dc(dc) || dc->bitmap == nullptr || rect == nullptr || text == nullptr) return 0;
    GdiFont* font = gdi_usable_font(dc);
    if (font == nullptr) return 0;
    size_t n = length < 0 ? std::strlen(text) : (size_t)length;

    // "&&" shows one "&"; "&x" shows x and the first such x is underlined; a trailing "&" is dropped.
    std::string display;
    int prefix = -1;
    if (format & DT_NOPREFIX) {
        display.assign(text, n);
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (text[i] != '&') {
                display.push_back(text[i]);
            } else if (i + 1 < n) {
                if (text[i + 1] != '&' && prefix < 0) prefix = (int)display.size();
                display.push_back(text[++i]);
            }
        }
    }

    // Rectangles may span the whole coordinate range: widths, centres and edges are taken in 64 bits.
    int64_t left = gdi_map_x(dc, rect->left), top = gdi_map_y(dc, rect->top);
    int64_t right = gdi_map_x(dc, rect->right), bottom = gdi_map_y(dc, rect->bottom);
    int64_t width = right - left;
    if (left >= right || (top >= bottom && !(format & DT_CALCRECT))) return 0;
    int wrap = (int)std::min<int64_t>(width, INT32_MAX);

    std::string utf8;
    utf8_from_windows_text(display.data(), (int)display.size(), &utf8);
    prepare_font_for_dc(font, dc);
    int single = (format & DT_SINGLELINE) != 0;
    SDL_Surface* s = nullptr;
    if (!utf8.empty()) {
        if (single) {
            s = render_line(font, utf8);
        } else {
            // Each wrapped line of a centred text is centred on its own, not only the block: its shorter lines
            // would stand at its left edge. A line set so is placed on a surface as wide as the wrap, which only a
            // rectangle of a sane width can have.
            const bool centred = (format & DT_CENTER) != 0 && wrap <= kWidestCentredWrap;
            if (centred) TTF_SetFontWrapAlignment(font->ttf, TTF_HORIZONTAL_ALIGN_CENTER);
            s = TTF_RenderText_Blended_Wrapped(font->ttf, utf8.data(), utf8.size(), kWhite, wrap);
            if (centred) TTF_SetFontWrapAlignment(font->ttf, TTF_HORIZONTAL_ALIGN_LEFT);
        }
    }
    SurfaceHolder rendered(s);
    if (s == nullptr) {
        if (!utf8.empty()) report_undrawable_font(font, display.data(), display.size());
        return 0;
    }

    int before_width = 0, prefix_width = 0;
    if (single && prefix >= 0) {
        int h = 0;
        if (prefix > 0) gdi_measure_text(font, display.data(), prefix, &before_width, &h);
        gdi_measure_text(font, display.data() + prefix, 1, &prefix_width, &h);
    }

    double fx = gdi_factor_x(dc), fy = gdi_factor_y(dc);
    if (format & DT_CALCRECT) {
        rect->right = saturated((int64_t)rect->left + gdi_logical_size(s->w, fx));
        rect->bottom = saturated((int64_t)rect->top + gdi_logical_size(s->h, fy));
        return saturated((int64_t)rect->bottom - rect->top);
    }

    int64_t sx = left;
    if (format & DT_RIGHT)
        sx = right - s->w;
    else if (format & DT_CENTER)
        sx = left + (width - s->w) / 2;
    int64_t sy = top;
    if (single && (format & DT_VCENTER))
        sy = top + (bottom - top - s->h) / 2;
    else if (single && (format & DT_BOTTOM))
        sy = bottom - s->h;
    const bool recorded = text_record_wanted();
    if (recorded) {
        // The rectangle it was given, as far as the DC lets anything be drawn.
        RECT given{saturated(left), saturated(top), saturated(right), saturated(bottom)};
        record_text(dc, font, display.data(), display.size(), s, sx, sy, right, bottom, &given);
    }
    draw_text_surface(dc, s, sx, sy, right, bottom);

    if (prefix_width > 0) {
        COLORREF ink = dc->bitmap->bits_per_pixel >= 24 ? text_rgb(dc) : dc->text_color;
        int64_t row = (bottom < sy + s->h ? bottom : sy + s->h) - 1;
        for (int i = 0; i < prefix_width && row >= 0 && row < dc->bitmap->height; ++i) {
            int64_t column = sx + before_width + i;
            if (column >= right || column >= dc->bitmap->width) break;
            if (column >= 0) write_pixel_color(dc, (int32_t)column, (int32_t)row, ink, SRCCOPY);
        }
    }
    if (recorded) text_record_text_drawn(dc);
    return gdi_logical_size(s->h, fy);
}
