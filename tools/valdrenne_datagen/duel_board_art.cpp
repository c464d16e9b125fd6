// The duel board's own pictures in "DuelArt/", drawn in the card-art palette:
// - "TERR_<COLOUR><type>.pic": the backdrop of a territory, stretched over the battlefield, for each of the
//   five colours and three types: "pict" a landscape of the colour drawn in light lines (a fen with dead
//   trees, islands and waves, a forest, volcanic peaks, open plains under a sun), "patt" a woven lattice in
//   the colour's hues, "mana" the colour's emblem repeated like a watermark. They stay dark and quiet so
//   that the cards on them stand out.
// - "HAND_<COLOUR>.pic": the frame of a hand window, 139 x 40: a title band (columns 0-127, rows 0-28) with
//   room for the hand's name in light letters, the bottom band (rows 29-39), a side border (columns
//   128-134) and a thin inner edge (columns 135-138), the layout the hand window cuts it by.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "datagen.h"
#include "indexed_canvas.h"

namespace {

using canvas::Canvas;
using canvas::Point;
using canvas::Rgb;
using Shape = std::function<float(float, float)>;

constexpr int kBackdropWidth = 364;
constexpr int kBackdropHeight = 192;
constexpr int kHandWidth = 139;
constexpr int kHandHeight = 40;
constexpr int kHandBand = 128;  // columns of the title and bottom bands
constexpr int kHandSide = 7;
constexpr int kHandBottom = 11;

struct Colour {
    const char* word;
    Rgb dark;   // the ground
    Rgb light;  // the lines and emblems
};

const Colour kColours[5] = {
    {"BLACK", canvas::rgb(26, 22, 30), canvas::rgb(120, 104, 132)},
    {"BLUE", canvas::rgb(16, 30, 58), canvas::rgb(104, 150, 210)},
    {"GREEN", canvas::rgb(18, 42, 22), canvas::rgb(110, 170, 100)},
    {"RED", canvas::rgb(56, 20, 14), canvas::rgb(214, 112, 70)},
    {"WHITE", canvas::rgb(86, 80, 66), canvas::rgb(236, 226, 190)},
};

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c)
{
    const std::string bytes = canvas::encode_picture(mapper, mapper.indices(c, 6.0f), c.width(), c.height());
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "DuelArt/" + name, bytes);
}

// A dark ground that lightens a little towards the middle, with a soft texture.
Canvas ground(const Colour& colour, uint32_t seed)
{
    Canvas c(kBackdropWidth, kBackdropHeight);
    const float w = kBackdropWidth, h = kBackdropHeight;
    c.shade([&](float x, float y) {
        const float dx = (x - w / 2) / w, dy = (y - h / 2) / h;
        const float glow = 1.0f - 1.4f * (dx * dx + dy * dy);
        const float n = canvas::fractal_noise(x, y, 40.0f, seed);
        return canvas::scale(colour.dark, 0.75f + 0.35f * glow + 0.25f * n);
    });
    return c;
}

Shape segment(float ax, float ay, float bx, float by, float w)
{
    return [=](float x, float y) { return canvas::sd_segment(x, y, ax, ay, bx, by, w); };
}

// A line along a height profile y = f(x), as a band of the given width.
Shape profile(const std::function<float(float)>& f, float width)
{
    return [=](float x, float y) { return std::fabs(y - f(x)) - width / 2; };
}

void line(Canvas& c, const Shape& shape, const Rgb& ink, float opacity = 0.8f)
{
    c.fill(shape, ink, opacity);
}

// A landscape of the colour in light lines.
Canvas landscape(int k, const Colour& colour, uint32_t seed)
{
    Canvas c = ground(colour, seed);
    const Rgb ink = canvas::mix(colour.dark, colour.light, 0.75f);
    const float w = kBackdropWidth, h = kBackdropHeight;
    switch (k) {
    case 0: {  // a fen: flat water lines, reeds and dead trees
        for (int i = 0; i < 5; ++i) {
            const float y = h * 0.62f + i * 12.0f;
            line(c, profile([=](float x) { return y + 2.0f * std::sin(x / 23.0f + i); }, 1.2f), ink, 0.5f);
        }
        for (float tx : {60.0f, 250.0f, 320.0f}) {
            line(c, segment(tx, h * 0.62f, tx + 4, h * 0.22f, 3.0f), ink);
            line(c, segment(tx + 2, h * 0.40f, tx + 22, h * 0.30f, 2.0f), ink);
            line(c, segment(tx + 3, h * 0.33f, tx - 14, h * 0.24f, 2.0f), ink);
        }
        for (int i = 0; i < 14; ++i) {
            const float rx = 110 + i * 8.0f;
            line(c, segment(rx, h * 0.64f, rx + (i % 3) - 1.0f, h * 0.52f - (i % 4) * 3.0f, 1.4f), ink, 0.6f);
        }
        line(c, [=](float x, float y) { return canvas::sd_ring(x, y, w * 0.78f, h * 0.2f, 14, 1.6f); }, ink, 0.6f);
        break;
    }
    case 1: {  // islands on waves
        for (int i = 0; i < 6; ++i) {
            const float y = h * 0.55f + i * 13.0f;
            line(c, profile([=](float x) { return y + 4.0f * std::sin(x / 17.0f + i * 1.3f); }, 1.4f), ink, 0.55f);
        }
        for (float ix : {90.0f, 240.0f}) {
            line(c, [=](float x, float y) {
                     return std::max(canvas::sd_circle(x, y, ix, h * 0.58f, 48), y - h * 0.55f);
                 },
                 canvas::scale(colour.dark, 1.4f), 1.0f);
            line(c, [=](float x, float y) {
                     return std::max(std::fabs(canvas::sd_circle(x, y, ix, h * 0.58f, 48)) - 0.8f, y - h * 0.55f);
                 },
                 ink);
        }
        break;
    }
    case 2: {  // a forest: rows of pointed trees
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 11; ++i) {
                const float tx = 18 + i * 33.0f + row * 16.0f, base = h * (0.72f + 0.14f * row);
                const float top = base - 60 + (i * 7 % 5) * 6.0f;
                line(c, [=](float x, float y) {
                         return canvas::sd_polygon(x, y, {{tx, top}, {tx + 14, base - 8}, {tx - 14, base - 8}}) + 0.0f;
                     },
                     canvas::scale(colour.dark, 1.6f), 0.9f);
                line(c, [=](float x, float y) {
                         return std::fabs(canvas::sd_polygon(x, y, {{tx, top}, {tx + 14, base - 8}, {tx - 14, base - 8}})) - 0.8f;
                     },
                     ink);
                line(c, segment(tx, base - 8, tx, base, 2.2f), ink);
            }
        break;
    }
    case 3: {  // volcanic peaks with smoke
        const std::vector<Point> peaks = {{0, h * 0.8f},   {60, h * 0.45f},  {110, h * 0.62f}, {180, h * 0.25f},
                                          {250, h * 0.6f}, {300, h * 0.42f}, {w, h * 0.7f}};
        for (size_t i = 0; i + 1 < peaks.size(); ++i)
            line(c, segment(peaks[i].x, peaks[i].y, peaks[i + 1].x, peaks[i + 1].y, 2.2f), ink);
        for (int i = 0; i < 4; ++i)
            line(c, [=](float x, float y) { return canvas::sd_ring(x, y, 180 + i * 9.0f, h * 0.18f - i * 11.0f, 7 + i * 3.0f, 1.4f); },
                 ink, 0.5f);
        for (int i = 0; i < 3; ++i)
            line(c, segment(172 + i * 8.0f, h * 0.27f, 160 + i * 14.0f, h * 0.55f, 1.5f), canvas::rgb(240, 150, 60), 0.6f);
        break;
    }
    default: {  // plains under a sun
        line(c, [=](float x, float y) { return canvas::sd_ring(x, y, w * 0.7f, h * 0.28f, 20, 2.0f); }, ink);
        for (int i = 0; i < 12; ++i) {
            const float a = 6.2831853f * i / 12;
            line(c, segment(w * 0.7f + 26 * std::cos(a), h * 0.28f + 26 * std::sin(a), w * 0.7f + 36 * std::cos(a),
                            h * 0.28f + 36 * std::sin(a), 1.6f),
                 ink, 0.7f);
        }
        line(c, profile([=](float x) { return h * 0.66f + 8.0f * std::sin(x / 60.0f); }, 1.8f), ink);
        for (int i = 0; i < 40; ++i) {
            const float gx = 6 + i * 9.0f, gy = h * 0.66f + 8.0f * std::sin(gx / 60.0f) + 14 + (i % 3) * 10.0f;
            line(c, segment(gx, gy, gx + 3, gy - 9, 1.2f), ink, 0.55f);
        }
        break;
    }
    }
    return c;
}

// A woven lattice of diagonal bands in the colour's hues.
Canvas lattice(const Colour& colour, uint32_t seed)
{
    Canvas c = ground(colour, seed);
    const Rgb band = canvas::mix(colour.dark, colour.light, 0.18f);
    const Rgb edge = canvas::mix(colour.dark, colour.light, 0.4f);
    const float cell = 32.0f;
    c.fill(
        [=](float x, float y) {
            const float u = std::fmod(x + y, cell) - cell / 2, v = std::fmod(x - y + 1000 * cell, cell) - cell / 2;
            return std::min(std::fabs(u), std::fabs(v)) - 3.0f;
        },
        band, 0.7f);
    c.fill(
        [=](float x, float y) {
            const float u = std::fmod(x + y, cell) - cell / 2, v = std::fmod(x - y + 1000 * cell, cell) - cell / 2;
            return std::fabs(std::min(std::fabs(u), std::fabs(v)) - 3.0f) - 0.6f;
        },
        edge, 0.45f);
    return c;
}

// The emblem of a colour in a box of side s centred at (cx, cy).
Shape emblem(int k, float cx, float cy, float s)
{
    const float r = s / 2;
    switch (k) {
    case 0:  // a skull
        return [=](float x, float y) {
            const float head = canvas::sd_circle(x, y, cx, cy - r * 0.15f, r * 0.6f);
            const float jaw = canvas::sd_box(x, y, cx - r * 0.32f, cy + r * 0.2f, cx + r * 0.32f, cy + r * 0.62f, 2);
            const float eyes = std::min(canvas::sd_circle(x, y, cx - r * 0.24f, cy - r * 0.15f, r * 0.16f),
                                        canvas::sd_circle(x, y, cx + r * 0.24f, cy - r * 0.15f, r * 0.16f));
            return std::max(std::min(head, jaw), -eyes);
        };
    case 1:  // a drop
        return [=](float x, float y) {
            return std::min(canvas::sd_circle(x, y, cx, cy + r * 0.2f, r * 0.5f),
                            canvas::sd_polygon(x, y, {{cx, cy - r * 0.8f}, {cx + r * 0.46f, cy + r * 0.05f}, {cx - r * 0.46f, cy + r * 0.05f}}));
        };
    case 2:  // a tree
        return [=](float x, float y) {
            return std::min(canvas::sd_circle(x, y, cx, cy - r * 0.2f, r * 0.52f),
                            canvas::sd_box(x, y, cx - r * 0.1f, cy, cx + r * 0.1f, cy + r * 0.75f));
        };
    case 3:  // a flame
        return [=](float x, float y) {
            return std::min(canvas::sd_circle(x, y, cx, cy + r * 0.25f, r * 0.45f),
                            canvas::sd_polygon(x, y, {{cx - r * 0.1f, cy - r * 0.85f}, {cx + r * 0.45f, cy + r * 0.15f}, {cx - r * 0.45f, cy + r * 0.15f}}));
        };
    default:  // a sun
        return [=](float x, float y) {
            const float a = std::atan2(y - cy, x - cx);
            const float rays = r * (0.62f + 0.18f * (std::cos(12 * a) > 0 ? 1.0f : 0.0f));
            return std::hypot(x - cx, y - cy) - rays;
        };
    }
}

// The colour's emblem repeated in staggered rows, faint like a watermark.
Canvas watermark(int k, const Colour& colour, uint32_t seed)
{
    Canvas c = ground(colour, seed);
    const Rgb ink = canvas::mix(colour.dark, colour.light, 0.3f);
    const float step = 48.0f;
    for (int row = 0; row * step < kBackdropHeight + step; ++row)
        for (int col = -1; col * step < kBackdropWidth + step; ++col) {
            const float cx = col * step + (row % 2) * step / 2 + step / 2, cy = row * step + step / 2 - 8;
            const Shape e = emblem(k, cx, cy, 30.0f);
            c.fill(e, ink, 0.7f, false, static_cast<int>(cx - 24), static_cast<int>(cy - 24), static_cast<int>(cx + 24),
                   static_cast<int>(cy + 24));
        }
    return c;
}

// The hand frame: the title band and bottom band in the left columns, then the side border and the inner
// edge, each running the whole height so that the window can repeat them down its sides.
Canvas hand_frame(const Colour& colour, uint32_t seed)
{
    Canvas c(kHandWidth, kHandHeight);
    const Rgb wood = canvas::mix(colour.dark, colour.light, 0.3f);
    const int band_height = kHandHeight - kHandBottom;
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x * 2.0f, y * 0.5f, 12.0f, seed);
        if (x < kHandBand) {
            if (y < band_height) {
                const float t = y / band_height;
                return canvas::scale(wood, 1.15f - 0.45f * t + 0.2f * n);
            }
            const float t = (y - band_height) / kHandBottom;
            return canvas::scale(wood, 0.9f - 0.5f * t + 0.2f * n);
        }
        if (x < kHandBand + kHandSide) {
            const float t = (x - kHandBand) / kHandSide;
            return canvas::scale(wood, 0.6f + 0.5f * std::sin(3.14159f * t) + 0.15f * n);
        }
        return canvas::scale(colour.dark, 0.5f);
    });
    // An engraved border around the title band and a line above the bottom band.
    const Rgb groove = canvas::scale(wood, 0.45f);
    const Rgb shine = canvas::mix(wood, colour.light, 0.5f);
    c.stroke([&](float x, float y) { return canvas::sd_box(x, y, 1.5f, 1.5f, kHandBand - 1.5f, band_height - 1.5f, 3); }, 1.2f, groove);
    c.fill(segment(3, 3, kHandBand - 3, 3, 1.0f), shine, 0.7f);
    c.fill(segment(0, band_height + 1.5f, kHandBand, band_height + 1.5f, 1.2f), groove);
    return c;
}

bool write_duel_board_art(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    bool ok = true;
    for (int k = 0; k < 5; ++k) {
        const Colour& colour = kColours[k];
        const uint32_t seed = ctx.seed * 131u + static_cast<uint32_t>(k) * 7919u;
        const std::string word = colour.word;
        ok = write(ctx, mapper, "TERR_" + word + "pict.pic", landscape(k, colour, seed)) && ok;
        ok = write(ctx, mapper, "TERR_" + word + "patt.pic", lattice(colour, seed + 1)) && ok;
        ok = write(ctx, mapper, "TERR_" + word + "mana.pic", watermark(k, colour, seed + 2)) && ok;
        ok = write(ctx, mapper, "HAND_" + word + ".pic", hand_frame(colour, seed + 3)) && ok;
    }
    return ok;
}

}  // namespace

DATAGEN_FAMILY("duel_board_art", 36, write_duel_board_art);
