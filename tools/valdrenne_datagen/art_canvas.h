// The canvas the adventure's placeholder art is painted on: RGB pixels with a transparency mask, filled shapes
// whose colour a function of the shape's own coordinates gives (so shading and patterns come with the shape),
// lines, and text rasterised with SDL3_ttf from Debian's DejaVu fonts. indices() turns it into the adventure
// palette's indices, transparent pixels becoming the given index (0 for sprites). Header-only.
#pragma once

#include <SDL3/SDL_surface.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adventure_palette.h"

using ShapeColour = std::function<Rgb(double u, double v)>;

// A deterministic hash of integer coordinates, 0..1: grain and scatter that stay the same for a seed.
inline double art_hash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smooth value noise (bilinear between hashed lattice points), 0..1: soft variation, never speckle.
inline double art_smooth(double x, double y, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = art_hash(x0, y0, seed), b = art_hash(x0 + 1, y0, seed);
    const double c = art_hash(x0, y0 + 1, seed), d = art_hash(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

class Canvas {
public:
    Canvas(int width, int height) : w(width), h(height), rgb_(static_cast<size_t>(width) * height), mask_(static_cast<size_t>(width) * height, 0) {}

    const int w;
    const int h;

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool opaque(int x, int y) const { return inside(x, y) && mask_[index(x, y)] != 0; }
    Rgb at(int x, int y) const { return rgb_[index(x, y)]; }

    void set(int x, int y, Rgb c)
    {
        if (!inside(x, y)) return;
        rgb_[index(x, y)] = c;
        mask_[index(x, y)] = 1;
    }
    // Covers an opaque pixel partly; a transparent pixel becomes the colour when the cover is at least half.
    void blend(int x, int y, Rgb c, double cover)
    {
        if (!inside(x, y) || cover <= 0) return;
        if (mask_[index(x, y)] == 0) {
            if (cover >= 0.5) set(x, y, c);
            return;
        }
        rgb_[index(x, y)] = mix(rgb_[index(x, y)], c, cover);
    }
    void clear(int x, int y)
    {
        if (inside(x, y)) mask_[index(x, y)] = 0;
    }

    void fill(Rgb c) { rect(0, 0, w, h, c); }
    void rect(double x, double y, double rw, double rh, Rgb c)
    {
        rect(x, y, rw, rh, [c](double, double) { return c; });
    }
    // u, v run 0..1 across the rectangle.
    void rect(double x, double y, double rw, double rh, const ShapeColour& colour)
    {
        const int x0 = std::max(0, static_cast<int>(std::floor(x))), x1 = std::min(w, static_cast<int>(std::ceil(x + rw)));
        const int y0 = std::max(0, static_cast<int>(std::floor(y))), y1 = std::min(h, static_cast<int>(std::ceil(y + rh)));
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) set(px, py, colour((px + 0.5 - x) / rw, (py + 0.5 - y) / rh));
    }
    void vgradient(double x, double y, double rw, double rh, Rgb top, Rgb bottom)
    {
        rect(x, y, rw, rh, [=](double, double v) { return mix(top, bottom, v); });
    }
    // A filled ellipse; u, v run -1..1 across it. The edge is softened over one pixel.
    void ellipse(double cx, double cy, double rx, double ry, const ShapeColour& colour)
    {
        if (rx <= 0 || ry <= 0) return;
        const int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(std::ceil(cx + rx + 1));
        const int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(std::ceil(cy + ry + 1));
        for (int py = y0; py <= y1; ++py) {
            for (int px = x0; px <= x1; ++px) {
                const double u = (px + 0.5 - cx) / rx, v = (py + 0.5 - cy) / ry;
                const double d = std::sqrt(u * u + v * v);
                const double edge = (1.0 - d) * std::min(rx, ry) + 0.5;
                if (edge <= 0) continue;
                blend(px, py, colour(u, v), std::min(1.0, edge));
            }
        }
    }
    void ellipse(double cx, double cy, double rx, double ry, Rgb c)
    {
        ellipse(cx, cy, rx, ry, [c](double, double) { return c; });
    }
    // An ellipse lit from the upper left.
    void ball(double cx, double cy, double rx, double ry, Rgb c)
    {
        ellipse(cx, cy, rx, ry, [c](double u, double v) {
            const double light = 1.15 - 0.35 * (u + v) * 0.7 - 0.25 * (u * u + v * v);
            return shade(c, light);
        });
    }
    // A filled polygon (even-odd rule); u, v are the pixel's position in the polygon's bounding box, 0..1.
    void polygon(const std::vector<std::pair<double, double>>& points, const ShapeColour& colour)
    {
        if (points.size() < 3) return;
        double minx = points[0].first, maxx = minx, miny = points[0].second, maxy = miny;
        for (const auto& p : points) {
            minx = std::min(minx, p.first);
            maxx = std::max(maxx, p.first);
            miny = std::min(miny, p.second);
            maxy = std::max(maxy, p.second);
        }
        const double bw = std::max(1e-6, maxx - minx), bh = std::max(1e-6, maxy - miny);
        const int y0 = std::max(0, static_cast<int>(std::floor(miny))), y1 = std::min(h - 1, static_cast<int>(std::ceil(maxy)));
        std::vector<double> xs;
        for (int py = y0; py <= y1; ++py) {
            const double sy = py + 0.5;
            xs.clear();
            for (size_t i = 0; i < points.size(); ++i) {
                const auto& a = points[i];
                const auto& b = points[(i + 1) % points.size()];
                if ((a.second <= sy) == (b.second <= sy)) continue;
                xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                const int xa = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
                const int xb = std::min(w - 1, static_cast<int>(std::floor(xs[k + 1] - 0.5)));
                for (int px = xa; px <= xb; ++px) set(px, py, colour((px + 0.5 - minx) / bw, (sy - miny) / bh));
            }
        }
    }
    void polygon(const std::vector<std::pair<double, double>>& points, Rgb c)
    {
        polygon(points, [c](double, double) { return c; });
    }
    // A thick segment with round ends.
    void line(double x0, double y0, double x1, double y1, double thickness, Rgb c)
    {
        const double r = thickness / 2;
        const int ax = static_cast<int>(std::floor(std::min(x0, x1) - r - 1)), bx = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
        const int ay = static_cast<int>(std::floor(std::min(y0, y1) - r - 1)), by = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
        const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        for (int py = ay; py <= by; ++py) {
            for (int px = ax; px <= bx; ++px) {
                const double qx = px + 0.5 - x0, qy = py + 0.5 - y0;
                const double t = len2 > 0 ? std::clamp((qx * dx + qy * dy) / len2, 0.0, 1.0) : 0.0;
                const double ex = qx - t * dx, ey = qy - t * dy;
                const double cover = r + 0.5 - std::sqrt(ex * ex + ey * ey);
                if (cover > 0) blend(px, py, c, std::min(1.0, cover));
            }
        }
    }
    // An outline of a rectangle, thickness pixels inward.
    void frame(double x, double y, double rw, double rh, double thickness, Rgb c)
    {
        rect(x, y, rw, thickness, c);
        rect(x, y + rh - thickness, rw, thickness, c);
        rect(x, y, thickness, rh, c);
        rect(x + rw - thickness, y, thickness, rh, c);
    }
    // A raised panel: face, light top-left edges, dark bottom-right edges.
    void bevel(double x, double y, double rw, double rh, Rgb face, int edge = 2, bool pressed = false)
    {
        const Rgb light = shade(face, 1.45), dark = shade(face, 0.5);
        rect(x, y, rw, rh, face);
        for (int i = 0; i < edge; ++i) {
            rect(x + i, y + i, rw - 2 * i, 1, pressed ? dark : light);
            rect(x + i, y + i, 1, rh - 2 * i, pressed ? dark : light);
            rect(x + i, y + rh - 1 - i, rw - 2 * i, 1, pressed ? light : dark);
            rect(x + rw - 1 - i, y + i, 1, rh - 2 * i, pressed ? light : dark);
        }
    }
    // Text in a DejaVu face at a pixel size; anchor 0 left, 1 centred on x, 2 right; y is the text's top, or its
    // vertical centre when middle is set. A shadow offset of 0 draws none. Answers the text's width.
    int text(const std::string& s, double x, double y, int size, Rgb colour, int anchor = 1, bool bold = true,
             bool middle = false, int shadow = 0, Rgb shadow_colour = Rgb{0, 0, 0}, bool serif = false)
    {
        TTF_Font* font = art_font(size, bold, serif);
        if (font == nullptr || s.empty()) return 0;
        SDL_Surface* raw = TTF_RenderText_Blended(font, s.data(), s.size(), SDL_Color{255, 255, 255, 255});
        if (raw == nullptr) return 0;
        SDL_Surface* argb = SDL_ConvertSurface(raw, SDL_PIXELFORMAT_ARGB8888);
        SDL_DestroySurface(raw);
        if (argb == nullptr) return 0;
        const int tw = argb->w;
        double left = anchor == 1 ? x - tw / 2.0 : anchor == 2 ? x - tw : x;
        double top = middle ? y - argb->h / 2.0 : y;
        auto paint = [&](double ox, double oy, Rgb c) {
            for (int ty = 0; ty < argb->h; ++ty) {
                const auto* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(argb->pitch) * ty;
                for (int tx = 0; tx < argb->w; ++tx) {
                    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[tx];
                    const double a = (p >> 24) / 255.0;
                    if (a > 0) blend(static_cast<int>(std::lround(ox)) + tx, static_cast<int>(std::lround(oy)) + ty, c, a);
                }
            }
        };
        if (shadow != 0) paint(left + shadow, top + shadow, shadow_colour);
        paint(left, top, colour);
        SDL_DestroySurface(argb);
        return tw;
    }
    // Copies another canvas's opaque pixels with its top-left at (x, y).
    void paste(const Canvas& other, int x, int y)
    {
        for (int py = 0; py < other.h; ++py)
            for (int px = 0; px < other.w; ++px)
                if (other.opaque(px, py)) set(x + px, y + py, other.at(px, py));
    }
    // The palette indices; transparent pixels take the given index. With dither, gradients are spread over
    // neighbouring palette colours in a fixed 4 x 4 pattern (never at random), so skies do not band.
    std::vector<uint8_t> indices(uint8_t transparent = 0, bool dither = false) const
    {
        static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        std::vector<uint8_t> out(rgb_.size(), transparent);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = index(x, y);
                if (mask_[i] == 0) continue;
                Rgb c = rgb_[i];
                if (dither) {
                    const int d = (bayer[y & 3][x & 3] - 8) * 2;
                    c = {c.r + d, c.g + d, c.b + d};
                }
                out[i] = adventure_index_of(c);
            }
        }
        return out;
    }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }

    static TTF_Font* art_font(int size, bool bold, bool serif)
    {
        static std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts;
        auto key = std::make_tuple(size, bold, serif);
        auto found = fonts.find(key);
        if (found != fonts.end()) return found->second;
        if (!TTF_WasInit() && !TTF_Init()) return nullptr;
        std::string file = std::string("/usr/share/fonts/truetype/dejavu/") +
                           (serif ? (bold ? "DejaVuSerif-Bold.ttf" : "DejaVuSerif.ttf")
                                  : (bold ? "DejaVuSansCondensed-Bold.ttf" : "DejaVuSansCondensed.ttf"));
        TTF_Font* font = TTF_OpenFont(file.c_str(), static_cast<float>(size));
        fonts.emplace(key, font);
        return font;
    }

    std::vector<Rgb> rgb_;
    std::vector<uint8_t> mask_;
};
