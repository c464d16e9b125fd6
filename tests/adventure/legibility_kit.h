// Whether a text on an adventure screen can be read, measured the way a player's eye takes it: the text's ink is
// found on a copy of the screen, its box must lie inside the screen and inside the panel it belongs to, every
// pixel of its glyphs must be there in its ink (nothing drawn over it), and its ink must stand out from the pixels
// around it by a contrast ratio of at least 3:1 (the relative-luminance ratio of the web's accessibility rules).
//
// Texts the program draws are found by their glyphs: the same text in the same font slot, drawn alone on a
// scratch page, is moved over the search rectangle until its ink pixels meet the screen's. Texts painted into the
// generated pictures (whose letters come from the generator's own font) are found by their ink colour alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "adventure_fixture.h"
#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/text.h"

namespace legibility {

using advtest::Rgb;

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
    bool contains(const Rect& r) const { return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline std::string describe(const Rect& r)
{
    std::ostringstream out;
    out << "(" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << ")";
    return out.str();
}

// A copy of the screen's pixels at one moment.
struct Shot {
    int w = 1024, h = 768;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
};

inline Shot take_screen()
{
    Shot shot;
    shot.pixels.reserve(static_cast<size_t>(shot.w) * static_cast<size_t>(shot.h));
    // The screen's pixels are found once, not at each pixel (a look-up of the device context among the layer's).
    int stride = 0;
    const uint8_t* bgra = valdrenne_dc_pixels(global_main_hdc, &stride);
    if (bgra == nullptr) return shot;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) {
            const uint8_t* p = bgra + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * static_cast<size_t>(x);
            shot.pixels.push_back(Rgb{p[2], p[1], p[0]});
        }
    return shot;
}

// The colour the screen shows for a palette index.
inline Rgb palette_rgb(int index)
{
    const PALETTEENTRY& e = g_palette_entries[std::clamp(index, 0, 255)];
    return {e.peRed, e.peGreen, e.peBlue};
}

inline bool same(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

inline double luminance(Rgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrast_ratio(Rgb a, Rgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text as found on the screen.
struct Look {
    bool found = false;
    Rect box;                 // the bounding box of its ink
    Rect strokes;             // the box of every pixel its letters touch, smoothed edges included (drawn texts)
    int glyph_pixels = 0;     // ink pixels the text has when drawn alone (0 for painted texts)
    int seen_pixels = 0;      // of those, the ones the screen shows in the ink colour
    double contrast = 0.0;    // ink against the median luminance of the pixels around the ink
    Rgb ground{0, 0, 0};      // that surrounding pixel

    double seen_fraction() const { return glyph_pixels > 0 ? static_cast<double>(seen_pixels) / glyph_pixels : 0.0; }
};

// The contrast of the ink pixels of a mask against the pixels around them: those within three pixels of the
// text's box that are neither ink nor the one-pixel shadow below and right of an ink pixel.
inline void measure_contrast(const Shot& shot, const std::vector<uint8_t>& ink_mask, const Rect& box, Rgb ink, Look* look)
{
    std::vector<std::pair<double, Rgb>> ground;
    const Rect around{std::max(0, box.x0 - 3), std::max(0, box.y0 - 3), std::min(shot.w, box.x1 + 3), std::min(shot.h, box.y1 + 3)};
    auto is_ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < shot.w && y < shot.h && ink_mask[static_cast<size_t>(y) * static_cast<size_t>(shot.w) + static_cast<size_t>(x)] != 0;
    };
    for (int y = around.y0; y < around.y1; ++y)
        for (int x = around.x0; x < around.x1; ++x) {
            if (is_ink(x, y) || is_ink(x - 1, y - 1) || is_ink(x - 1, y) || is_ink(x, y - 1)) continue;
            const Rgb c = shot.at(x, y);
            ground.emplace_back(luminance(c), c);
        }
    if (ground.empty()) return;
    std::nth_element(ground.begin(), ground.begin() + static_cast<long>(ground.size() / 2), ground.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    look->ground = ground[ground.size() / 2].second;
    look->contrast = contrast_ratio(ink, look->ground);
}

// A text painted into a picture: every pixel of the ink colour inside the search rectangle, each channel within the
// tolerance (the generator dithers large pictures, which spreads a painted colour over its palette neighbours).
inline Look find_painted_ink(const Shot& shot, const Rect& search, Rgb ink, int tolerance = 0)
{
    Look look;
    std::vector<uint8_t> mask(static_cast<size_t>(shot.w) * static_cast<size_t>(shot.h), 0);
    Rect box{search.x1, search.y1, search.x0, search.y0};
    for (int y = search.y0; y < search.y1; ++y)
        for (int x = search.x0; x < search.x1; ++x) {
            const Rgb c = shot.at(x, y);
            if (std::abs(c.r - ink.r) > tolerance || std::abs(c.g - ink.g) > tolerance || std::abs(c.b - ink.b) > tolerance) continue;
            mask[static_cast<size_t>(y) * static_cast<size_t>(shot.w) + static_cast<size_t>(x)] = 1;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
            ++look.seen_pixels;
        }
    if (look.seen_pixels == 0) return look;
    look.found = true;
    look.box = box;
    measure_contrast(shot, mask, box, ink, &look);
    return look;
}

// The glyphs of a text in a font slot: the pixels the text inks fully, relative to their box. The text is drawn
// alone twice, white on black and black on white; a pixel counts when it takes the full ink in both, so the smoothed
// edges, whose palette colour depends on what lies under them, are left out.
struct Glyphs {
    int w = 0, h = 0;
    std::vector<std::pair<int, int>> ink;     // fully inked
    std::vector<std::pair<int, int>> stroke;  // touched by the letters at all
    Rect touched;                             // every pixel the letters touch, relative to the fully inked box
};

inline Glyphs glyphs_of(const std::string& text, int font_slot)
{
    Glyphs g;
    int page = -1;
    for (int n = GRAPHICS_PAGE_COUNT - 2; n >= 6 && page < 0; --n)
        if (g_graphics_pages[n] == nullptr) page = n;
    if (page < 0) return g;
    PageBounds probe{0, 0, 0, 1024, 768, 1, 15, 4, font_slot};
    const int width = std::max(8, MeasureTextSpanWidth(&probe, text.c_str(), static_cast<int>(text.size())) + 16);
    const int height = std::max(8, GetFontLineHeight(font_slot) * 2 + 16);
    std::vector<uint8_t> inked(static_cast<size_t>(width) * static_cast<size_t>(height), 1);
    std::vector<uint8_t> touched(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const struct {
        int ground, ink;
    } passes[2] = {{0, 254}, {255, 0}};
    for (const auto& pass : passes) {
        const uint8_t kInk = static_cast<uint8_t>(pass.ink);
        if (CreateGraphicsPage(page, width, height, 8) == nullptr) return g;
        ClearGraphicsPageWithPaletteColor(page, pass.ground);
        PageBounds bounds{page, 0, 0, width, height, 1, pass.ink, 4, font_slot};
        DrawTextLine(&bounds, 4, 4, text.c_str());
        const GraphicsPage* p = g_graphics_pages[page];
        const int stride = p->width + p->padding;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint8_t v = p->pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (v != kInk) inked[i] = 0;
                if (v != pass.ground) touched[i] = 1;
            }
        FreeGraphicsPage(page);
    }
    // The box of the pixels a mask marks; empty when it marks none.
    auto box_of = [&](const std::vector<uint8_t>& mask) {
        Rect box{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mask[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0)
                    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
        return box;
    };
    const Rect inked_box = box_of(inked), touched_box = box_of(touched);
    const int x0 = inked_box.x0, y0 = inked_box.y0, x1 = inked_box.x1, y1 = inked_box.y1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (inked[i] != 0) g.ink.emplace_back(x - x0, y - y0);
            if (touched[i] != 0) g.stroke.emplace_back(x - x0, y - y0);
        }
    g.w = std::max(0, x1 - x0);
    g.h = std::max(0, y1 - y0);
    if (!touched_box.empty()) g.touched = {touched_box.x0 - x0, touched_box.y0 - y0, touched_box.x1 - x0, touched_box.y1 - y0};
    return g;
}

// A text the program draws: where in the search rectangle its glyphs meet the most screen pixels of the ink
// colour, how many of its ink pixels the screen shows there, and its contrast with its surroundings.
inline Look find_drawn_text(const Shot& shot, const std::string& text, int font_slot, int ink_index, const Rect& search)
{
    Look look;
    const Glyphs g = glyphs_of(text, font_slot);
    look.glyph_pixels = static_cast<int>(g.ink.size());
    if (g.ink.empty()) return look;
    const Rgb ink = palette_rgb(ink_index == 255 ? 254 : ink_index);
    // The screen smooths a glyph's edges against what lies under it and then takes the nearest palette colour, so a
    // pixel the glyph inks fully may come out a shade off the ink; a shade, not another colour.
    auto inked = [&](Rgb c) { return std::abs(c.r - ink.r) <= 64 && std::abs(c.g - ink.g) <= 64 && std::abs(c.b - ink.b) <= 64; };
    // Whether each pixel of the part of the screen a place can reach shows the ink, and whether it or a neighbour
    // does, worked out once: every candidate place reads them for each pixel of its box.
    const int ax0 = std::max(0, search.x0 - g.w - 2), ay0 = std::max(0, search.y0 - g.h - 2);
    const int ax1 = std::min(shot.w, search.x1 + g.w + 2), ay1 = std::min(shot.h, search.y1 + g.h + 2);
    const int aw = std::max(0, ax1 - ax0), ah = std::max(0, ay1 - ay0);
    std::vector<uint8_t> ink_here(static_cast<size_t>(aw) * static_cast<size_t>(ah), 0), ink_near(ink_here.size(), 0);
    auto area_index = [&](int x, int y) { return static_cast<size_t>(y - ay0) * static_cast<size_t>(aw) + static_cast<size_t>(x - ax0); };
    for (int y = ay0; y < ay1; ++y)
        for (int x = ax0; x < ax1; ++x) ink_here[area_index(x, y)] = inked(shot.at(x, y)) ? 1 : 0;
    // Small letters may land a pixel off where they land when drawn alone (the line's advances are fractional): a
    // glyph pixel is seen when the ink shows on it or next to it. A text covered by something shows no ink there.
    for (int y = ay0; y < ay1; ++y)
        for (int x = ax0; x < ax1; ++x) {
            if (ink_here[area_index(x, y)] == 0) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= ax0 && ny >= ay0 && nx < ax1 && ny < ay1) ink_near[area_index(nx, ny)] = 1;
                }
        }
    // A place's pixels all lie in the area, but for pixels off the screen's edge, which show no ink.
    auto inked_at = [&](int x, int y) { return x >= ax0 && y >= ay0 && x < ax1 && y < ay1 && ink_here[area_index(x, y)] != 0; };
    auto inked_near = [&](int x, int y) { return x >= ax0 && y >= ay0 && x < ax1 && y < ay1 && ink_near[area_index(x, y)] != 0; };
    // The box's pixels more than a pixel away from every stroke.
    std::vector<uint8_t> near(static_cast<size_t>(g.w) * static_cast<size_t>(g.h), 0);
    for (const auto& [gx, gy] : g.stroke)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = gx + dx, y = gy + dy;
                if (x >= 0 && y >= 0 && x < g.w && y < g.h) near[static_cast<size_t>(y) * static_cast<size_t>(g.w) + static_cast<size_t>(x)] = 1;
            }
    std::vector<std::pair<int, int>> away;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (near[static_cast<size_t>(y) * static_cast<size_t>(g.w) + static_cast<size_t>(x)] == 0) away.emplace_back(x, y);
    int best = -1, best_seen = 0, best_x = 0, best_y = 0;
    const auto [fx, fy] = g.ink.front();
    // Candidate corners: every inked pixel of the search area anchors the first glyph pixel on it or next to it.
    std::vector<uint8_t> tried(ink_here.size(), 0);
    for (int y = search.y0; y < search.y1; ++y)
        for (int x = search.x0; x < search.x1; ++x) {
            if (!inked_at(x, y)) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int ox = x + dx - fx, oy = y + dy - fy;
                    if (ox < 0 || oy < 0 || ox + g.w > shot.w || oy + g.h > shot.h) continue;
                    uint8_t& done = tried[area_index(ox, oy)];
                    if (done != 0) continue;
                    done = 1;
                    int seen = 0;
                    for (const auto& [gx, gy] : g.ink) seen += inked_near(ox + gx, oy + gy) ? 1 : 0;
                    // A light patch takes the ink colour everywhere: inked pixels of the box away from the strokes
                    // (more than a pixel from any) count against a place, so that the text is found where its
                    // letters are, not on a plain of its colour.
                    int between = 0;
                    for (const auto& [bx, by] : away) between += inked_at(ox + bx, oy + by) ? 1 : 0;
                    const int score = 2 * seen - between;
                    if (score > best) {
                        best = score;
                        best_seen = seen;
                        best_x = ox;
                        best_y = oy;
                    }
                }
        }
    if (best <= 0) return look;
    look.found = true;
    look.seen_pixels = best_seen;
    look.box = {best_x, best_y, best_x + g.w, best_y + g.h};
    look.strokes = {best_x + g.touched.x0, best_y + g.touched.y0, best_x + g.touched.x1, best_y + g.touched.y1};
    std::vector<uint8_t> mask(static_cast<size_t>(shot.w) * static_cast<size_t>(shot.h), 0);
    for (const auto& [gx, gy] : g.ink) mask[static_cast<size_t>(best_y + gy) * static_cast<size_t>(shot.w) + static_cast<size_t>(best_x + gx)] = 1;
    measure_contrast(shot, mask, look.box, ink, &look);
    return look;
}

// A text whose font the screen may have made smaller to fit its place: looked for at the slot's size and then at
// each smaller size down to the smallest, the first size at which all of its glyphs show. The size is put back;
// *size (when given) is the size it was found at, 0 when none.
inline Look find_fitted_text(const Shot& shot, const std::string& text, int font_slot, int ink_index, const Rect& search,
                             int smallest, int* size = nullptr)
{
    const int kept = GetFontStyleSize(font_slot);
    Look best;
    if (size != nullptr) *size = 0;
    for (int s = kept; s >= smallest; --s) {
        SetFontStyleSize(font_slot, s);
        const Look look = find_drawn_text(shot, text, font_slot, ink_index, search);
        if (!look.found) continue;
        if (!best.found || look.seen_fraction() > best.seen_fraction()) best = look;
        if (look.seen_fraction() >= 0.97) {
            if (size != nullptr) *size = s;
            best = look;
            break;
        }
    }
    SetFontStyleSize(font_slot, kept);
    return best;
}

// The checks every text of a screen must pass: found, inside the screen and its panel, whole (for drawn texts),
// and at least 3:1 against its surroundings. Answers what failed, empty when it reads well.
inline std::string reads_well(const Look& look, const Rect& panel, const std::string& what)
{
    std::ostringstream out;
    if (!look.found) {
        out << what << ": not found on the screen";
        return out.str();
    }
    const Rect screen{0, 0, 1024, 768};
    if (!screen.contains(look.box)) out << what << ": its box " << describe(look.box) << " leaves the screen; ";
    if (!panel.empty() && !panel.contains(look.box))
        out << what << ": its box " << describe(look.box) << " leaves its panel " << describe(panel) << "; ";
    if (look.glyph_pixels > 0 && look.seen_fraction() < 0.97)
        out << what << ": only " << look.seen_pixels << " of its " << look.glyph_pixels << " ink pixels show (something covers it); ";
    if (look.contrast < 3.0)
        out << what << ": contrast " << look.contrast << ":1 of ink against (" << look.ground.r << ", " << look.ground.g << ", "
            << look.ground.b << ") is below 3:1; ";
    return out.str();
}

}  // namespace legibility
