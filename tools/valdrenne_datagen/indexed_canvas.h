// Drawing for the generator's card-art pictures: an RGB canvas painted with anti-aliased shapes given as
// signed distances (negative inside, in pixels), value noise for textures, text through SDL_ttf, and the
// reduction to the indices of the card-art palette with the picture written in the game's picture format.
// Masks are kept beside the colours as coverage and written as exact black (0) and white (255) indices.
// Header-only, shared by the generator's card frame and overlay families.
#pragma once

#include <SDL3/SDL_surface.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/rpbits.h"
#include "card_art_painter.h"

namespace canvas {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb rgb(int r, int g, int b) { return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)}; }
inline Rgb mix(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb scale(const Rgb& a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float smoothstep(float a, float b, float x)
{
    const float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// ---- signed distances (pixels; negative inside) ----------------------------------------------------------

inline float sd_circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

inline float sd_box(float x, float y, float x0, float y0, float x1, float y1, float radius = 0)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    const float dx = std::fabs(x - cx) - hx, dy = std::fabs(y - cy) - hy;
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - radius;
}

// A segment of the given thickness with round ends.
inline float sd_segment(float x, float y, float ax, float ay, float bx, float by, float thickness)
{
    const float px = x - ax, py = y - ay, ux = bx - ax, uy = by - ay;
    const float len2 = ux * ux + uy * uy;
    const float t = len2 > 0 ? std::clamp((px * ux + py * uy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - ux * t, py - uy * t) - thickness / 2;
}

struct Point {
    float x, y;
};

// A closed polygon (any winding).
inline float sd_polygon(float x, float y, const std::vector<Point>& points)
{
    float best = 1e9f;
    bool inside = false;
    const size_t n = points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = points[j];
        const Point& b = points[i];
        const float ux = b.x - a.x, uy = b.y - a.y;
        const float len2 = ux * ux + uy * uy;
        const float t = len2 > 0 ? std::clamp(((x - a.x) * ux + (y - a.y) * uy) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, std::hypot(x - a.x - ux * t, y - a.y - uy * t));
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ux / uy) inside = !inside;
    }
    return inside ? -best : best;
}

// A ring: the band of the given thickness along a circle.
inline float sd_ring(float x, float y, float cx, float cy, float r, float thickness)
{
    return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2;
}

// An arc of a ring from angle a0 to a1 (radians, clockwise on screen from the x axis, a0 < a1).
inline float sd_arc(float x, float y, float cx, float cy, float r, float thickness, float a0, float a1)
{
    float angle = std::atan2(y - cy, x - cx);
    while (angle < a0) angle += 6.2831853f;
    if (angle <= a1) return sd_ring(x, y, cx, cy, r, thickness);
    const float e0 = std::hypot(x - (cx + r * std::cos(a0)), y - (cy + r * std::sin(a0)));
    const float e1 = std::hypot(x - (cx + r * std::cos(a1)), y - (cy + r * std::sin(a1)));
    return std::min(e0, e1) - thickness / 2;
}

// ---- shapes: distance functions and their combinations -------------------------------------------------

using Shape = std::function<float(float x, float y)>;

inline Shape circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return sd_circle(x, y, cx, cy, r); };
}

inline Shape poly(std::vector<Point> points)
{
    return [points](float x, float y) { return sd_polygon(x, y, points); };
}

inline Shape segment(float ax, float ay, float bx, float by, float w)
{
    return [=](float x, float y) { return sd_segment(x, y, ax, ay, bx, by, w); };
}

inline Shape box(float x0, float y0, float x1, float y1, float radius = 0)
{
    return [=](float x, float y) { return sd_box(x, y, x0, y0, x1, y1, radius); };
}

inline Shape unite(const Shape& a, const Shape& b)
{
    return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// a with b taken out of it.
inline Shape cut(const Shape& a, const Shape& b)
{
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

// The coverage of a pixel by a distance: half a pixel of soft edge.
inline float coverage(float distance) { return clamp01(0.5f - distance); }

// ---- noise ------------------------------------------------------------------------------------------------

inline float lattice(int x, int y, uint32_t seed)
{
    uint32_t h = card_art_detail::mix_bits(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed);
    return (h >> 8) / 16777216.0f;
}

// Smooth value noise in 0..1 with features about `cell` pixels apart.
inline float value_noise(float x, float y, float cell, uint32_t seed)
{
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = smoothstep(0, 1, fx - ix), ty = smoothstep(0, 1, fy - iy);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Four octaves of value noise, 0..1.
inline float fractal_noise(float x, float y, float cell, uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * value_noise(x, y, cell, seed + static_cast<uint32_t>(octave) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        cell *= 0.5f;
        if (cell < 1) break;
    }
    return sum / weight;
}

// ---- the canvas ---------------------------------------------------------------------------------------------

class Canvas {
public:
    Canvas(int width, int height, Rgb fill = {}) : width_(width), height_(height), colours_(static_cast<size_t>(width) * height, fill),
                                                  mask_(static_cast<size_t>(width) * height, 0.0f)
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb& at(int x, int y) { return colours_[static_cast<size_t>(y) * width_ + x]; }
    const Rgb& at(int x, int y) const { return colours_[static_cast<size_t>(y) * width_ + x]; }
    float& mask_at(int x, int y) { return mask_[static_cast<size_t>(y) * width_ + x]; }
    float mask_at(int x, int y) const { return mask_[static_cast<size_t>(y) * width_ + x]; }

    // Every pixel from a function of its centre.
    void shade(const std::function<Rgb(float x, float y)>& colour)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) at(x, y) = colour(x + 0.5f, y + 0.5f);
    }

    // Blends the colour where the distance is negative, with an anti-aliased edge; also adds to the mask
    // when asked. The distance function is only evaluated inside the pixel box (x0, y0)-(x1, y1).
    void fill(const std::function<float(float x, float y)>& distance, const Rgb& colour, float opacity = 1.0f,
              bool add_to_mask = false, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1)
    {
        if (x1 < 0) x1 = width_;
        if (y1 < 0) y1 = height_;
        for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
                const float c = coverage(distance(x + 0.5f, y + 0.5f)) * opacity;
                if (c <= 0) continue;
                at(x, y) = mix(at(x, y), colour, c);
                if (add_to_mask) mask_at(x, y) = std::max(mask_at(x, y), c);
            }
        }
    }

    // Fills with a colour that varies over the shape.
    void fill_shaded(const std::function<float(float x, float y)>& distance, const std::function<Rgb(float x, float y)>& colour,
                     bool add_to_mask = false)
    {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const float c = coverage(distance(x + 0.5f, y + 0.5f));
                if (c <= 0) continue;
                at(x, y) = mix(at(x, y), colour(x + 0.5f, y + 0.5f), c);
                if (add_to_mask) mask_at(x, y) = std::max(mask_at(x, y), c);
            }
        }
    }

    // The outline of a shape: a band of the given width centred on its edge.
    void stroke(const std::function<float(float x, float y)>& distance, float width, const Rgb& colour, bool add_to_mask = false)
    {
        fill([&](float x, float y) { return std::fabs(distance(x, y)) - width / 2; }, colour, 1.0f, add_to_mask);
    }

    // Draws text centred on (cx, cy), its height about `size` pixels, with the font file given.
    void text(const std::string& font_file, float size, const std::string& utf8, float cx, float cy, const Rgb& colour,
              bool add_to_mask = false)
    {
        if (!TTF_WasInit() && !TTF_Init()) return;
        TTF_Font* font = TTF_OpenFont(font_file.c_str(), size);
        if (font == nullptr) return;
        SDL_Surface* rendered = TTF_RenderText_Blended(font, utf8.c_str(), utf8.size(), SDL_Color{255, 255, 255, 255});
        TTF_CloseFont(font);
        if (rendered == nullptr) return;
        SDL_Surface* argb = SDL_ConvertSurface(rendered, SDL_PIXELFORMAT_ARGB8888);
        SDL_DestroySurface(rendered);
        if (argb == nullptr) return;
        // Centre on the ink, not on the line box, so digits sit in the middle of a symbol.
        int top = argb->h, bottom = -1, left = argb->w, right = -1;
        auto alpha = [&](int x, int y) {
            const uint8_t* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch;
            uint32_t v;
            std::memcpy(&v, row + 4 * static_cast<size_t>(x), 4);
            return static_cast<float>(v >> 24) / 255.0f;
        };
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alpha(x, y) > 0.1f) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (bottom >= 0) {
            const int ox = static_cast<int>(std::lround(cx - (left + right + 1) / 2.0f));
            const int oy = static_cast<int>(std::lround(cy - (top + bottom + 1) / 2.0f));
            for (int y = 0; y < argb->h; ++y) {
                for (int x = 0; x < argb->w; ++x) {
                    const int tx = ox + x, ty = oy + y;
                    if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
                    const float a = alpha(x, y);
                    if (a <= 0) continue;
                    at(tx, ty) = mix(at(tx, ty), colour, a);
                    if (add_to_mask) mask_at(tx, ty) = std::max(mask_at(tx, ty), a);
                }
            }
        }
        SDL_DestroySurface(argb);
    }

    // Copies another canvas (colours and mask) to (x, y).
    void paste(const Canvas& other, int x, int y)
    {
        for (int j = 0; j < other.height(); ++j)
            for (int i = 0; i < other.width(); ++i) {
                if (x + i < 0 || y + j < 0 || x + i >= width_ || y + j >= height_) continue;
                at(x + i, y + j) = other.at(i, j);
                mask_at(x + i, y + j) = other.mask_at(i, j);
            }
    }

private:
    int width_;
    int height_;
    std::vector<Rgb> colours_;
    std::vector<float> mask_;
};

// ---- to palette indices ---------------------------------------------------------------------------------------

// The card-art palette as the card-art library sets it up (191, 236-254 and 255 forced), with a cache of
// nearest indices by 5-bit colour.
class PaletteMapper {
public:
    PaletteMapper()
    {
        const auto colours = duel_palette_colours();
        for (int i = 0; i < 256; ++i) {
            table_[static_cast<size_t>(i)] = {colours[static_cast<size_t>(i)].red, colours[static_cast<size_t>(i)].green,
                                              colours[static_cast<size_t>(i)].blue};
        }
        table_[191] = {254, 254, 254};
        for (int i = 236; i <= 254; ++i) table_[static_cast<size_t>(i)] = {1, 1, 1};
        table_[255] = {255, 255, 255};
        cache_.fill(-1);
    }

    const std::array<std::array<int, 3>, 256>& table() const { return table_; }

    // The nearest entry; 0 (black) and 255 (white) only for colours near them, since masked pictures rely on
    // their images being exactly black where they show nothing.
    int nearest(float r, float g, float b)
    {
        const int ri = std::clamp(static_cast<int>(std::lround(r)), 0, 255);
        const int gi = std::clamp(static_cast<int>(std::lround(g)), 0, 255);
        const int bi = std::clamp(static_cast<int>(std::lround(b)), 0, 255);
        const int key = (ri >> 3) << 10 | (gi >> 3) << 5 | (bi >> 3);
        int& cached = cache_[static_cast<size_t>(key)];
        if (cached >= 0) return cached;
        const int cr = (ri & ~7) + 4, cg = (gi & ~7) + 4, cb = (bi & ~7) + 4;
        int best = 0;
        long best_distance = -1;
        for (int i = 0; i < 256; ++i) {
            if (i >= 236 && i <= 254) continue;
            const auto& c = table_[static_cast<size_t>(i)];
            const long dr = c[0] - cr, dg = c[1] - cg, db = c[2] - cb;
            // Weighted towards green as the eye is.
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (best_distance < 0 || d < best_distance) {
                best_distance = d;
                best = i;
            }
        }
        cached = best;
        return best;
    }

    // The canvas as indices; dither adds a 4 x 4 ordered pattern of that many levels a channel.
    std::vector<uint8_t> indices(const Canvas& canvas, float dither = 10.0f)
    {
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        std::vector<uint8_t> out(static_cast<size_t>(canvas.width()) * canvas.height());
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const Rgb& c = canvas.at(x, y);
                const float d = (bayer[y & 3][x & 3] / 15.0f - 0.5f) * dither;
                out[static_cast<size_t>(y) * canvas.width() + x] = static_cast<uint8_t>(nearest(c.r + d, c.g + d, c.b + d));
            }
        }
        return out;
    }

    // The palette block written in front of every picture, so that the picture tools show its colours.
    PaletteChunk block() const
    {
        PaletteChunk chunk{};
        chunk.tag[0] = 'M';
        chunk.tag[1] = '1';
        chunk.length = 770;
        chunk.first = 0;
        chunk.last = 255;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) chunk.colours[i][c] = static_cast<uint8_t>(table_[static_cast<size_t>(i)][static_cast<size_t>(c)]);
        return chunk;
    }

private:
    std::array<std::array<int, 3>, 256> table_{};
    std::array<int, 32768> cache_{};
};

// Pixels of a masked picture: where the mask covers at least half a pixel the image keeps its colour index
// (never 0, so that black ink stays visible after the OR), elsewhere the image is 0 and the mask 255; the mask
// is 0 where the picture shows.
inline void masked_pair(PaletteMapper& mapper, const Canvas& image, std::vector<uint8_t>* image_indices,
                        std::vector<uint8_t>* mask_indices)
{
    *image_indices = mapper.indices(image, 0.0f);
    mask_indices->assign(image_indices->size(), 255);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const size_t i = static_cast<size_t>(y) * image.width() + x;
            if (image.mask_at(x, y) >= 0.5f) {
                (*mask_indices)[i] = 0;
                if ((*image_indices)[i] == 0) (*image_indices)[i] = 236;  // near black, still black to the eye
            } else {
                (*image_indices)[i] = 0;
            }
        }
    }
}

// Copies a block of indices into a larger row-major picture at (x, y).
inline void blit_indices(std::vector<uint8_t>* picture, int picture_width, const std::vector<uint8_t>& block, int block_width,
                         int block_height, int x, int y)
{
    for (int j = 0; j < block_height; ++j)
        for (int i = 0; i < block_width; ++i)
            (*picture)[static_cast<size_t>(y + j) * picture_width + x + i] = block[static_cast<size_t>(j) * block_width + i];
}

// The picture file's bytes, with the card-art palette block; empty when the encoder refuses it.
inline std::string encode_picture(const PaletteMapper& mapper, const std::vector<uint8_t>& indices, int width, int height)
{
    const PaletteChunk block = mapper.block();
    const std::vector<uint8_t> bytes = EncodeRpBitsPicture(indices.data(), width, height, width, &block);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace canvas
