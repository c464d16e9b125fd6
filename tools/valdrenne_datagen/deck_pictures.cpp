// The deck builder's pictures "DBART/<name>", drawn in the card-art palette: the filter bar's square buttons
// (one emblem each on a bevelled tile of its own hue: the five mana colours, the card kinds, the numeric and
// list filters and the five card sets), the bar and title backgrounds, the tile behind the main window, the
// statistics background and the five stone-and-parchment tiles of the deck surface's mosaic.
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
using canvas::box;
using canvas::circle;
using canvas::cut;
using canvas::poly;
using canvas::segment;
using canvas::Shape;
using canvas::unite;

// Draws pictures procedurally and stores them under DBART/. Shapes are functions of x and y,
// negative inside and positive outside; buttons() pairs such a shape with a file name and hue, and
// button() paints it on a shaded tile. The backgrounds scale a base colour by noise instead. Each
// finished canvas goes through write(), which maps it to palette indices, encodes it and stores
// the bytes, with one mapper shared by the whole run. A failure does not stop the run but makes
// its result false.
constexpr int kButton = 48;

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c, float dither)
{
    const std::string bytes = canvas::encode_picture(mapper, mapper.indices(c, dither), c.width(), c.height());
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "DBART/" + name, bytes);
}

// A bevelled tile of the hue with the emblem in a pale ink and a soft shadow.
Canvas button(Rgb hue, const Shape& emblem, Rgb ink = canvas::rgb(245, 236, 214))
{
    const float s = kButton;
    Canvas c(kButton, kButton);
    c.shade([&](float x, float y) {
        // Runs from 0 at the top left to 1 at the bottom right. The light end multiplies the hue
        // by 1.25: 190, the table's highest channel, becomes 237.5, but one above 204 would pass
        // 255.
        const float t = (x + y) / (2 * s);
        return canvas::mix(canvas::scale(hue, 1.25f), canvas::scale(hue, 0.6f), t);
    });
    c.stroke([&](float x, float y) { return canvas::sd_box(x, y, 2, 2, s - 2, s - 2, 5); }, 2.0f, canvas::scale(hue, 0.4f));
    // Sampling at x - 1.5, y - 2 moves the shadow right and down. It must be drawn before the
    // emblem, which then leaves only the offset rim visible.
    c.fill([&](float x, float y) { return emblem(x - 1.5f, y - 2.0f); }, canvas::rgb(20, 16, 14), 0.55f);
    c.fill(emblem, ink);
    return c;
}

// The 2 * points vertices alternate between outer and inner radius, pi / points apart, starting
// straight up since y grows downwards. Five points give steps of 36 degrees from (cx, cy - r_out).
// points must be positive, or the polygon is empty.
float sd_star(float x, float y, float cx, float cy, float r_out, float r_in, int points)
{
    std::vector<Point> p;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -1.5708f + 3.14159265f * i / points;
        const float r = i % 2 == 0 ? r_out : r_in;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return canvas::sd_polygon(x, y, p);
}

struct ButtonSpec {
    const char* name;
    Rgb hue;
    Shape emblem;
};

// The shapes live on in the returned table after this call ends, so the lambdas capture m by
// value; a reference would dangle when button() samples them.
std::vector<ButtonSpec> buttons()
{
    // The centre, 24. Positions written around m follow a change of kButton, but radii and plain
    // coordinates, such as those of Land.pic, are fixed for 48 pixels.
    const float m = kButton / 2.0f;
    const Shape gear = [m](float x, float y) {
        const float a = std::atan2(y - m, x - m);
        const float r = std::hypot(x - m, y - m);
        // cos(8a) peaks eight times a turn, giving eight teeth of radius 16 with gaps at 13. At r
        // = 15 a tooth yields -1, inside, and a gap 2, outside. The 6 - r below punches the
        // central hole.
        const float teeth = 13 + 3 * (std::cos(8 * a) > 0.2f ? 1.0f : 0.0f);
        return std::max(r - teeth, 6 - r);
    };
    return {
        {"Artifact.pic", canvas::rgb(120, 110, 100), gear},
        {"CastCost.pic", canvas::rgb(150, 120, 50),
         cut(circle(m, m, 15), unite(box(m - 7, m - 2, m + 7, m + 2), box(m - 2, m - 7, m + 2, m + 7)))},
        {"Creature.pic", canvas::rgb(140, 90, 50),
         unite(unite(circle(m, m + 5, 10), circle(m - 10, m - 6, 4.5f)),
               unite(circle(m + 10, m - 6, 4.5f), unite(circle(m - 4, m - 12, 4.5f), circle(m + 4, m - 12, 4.5f))))},
        {"Enchant.pic", canvas::rgb(110, 70, 140), [m](float x, float y) { return sd_star(x, y, m, m, 17, 7, 5); }},
        {"Instant.pic", canvas::rgb(60, 100, 150),
         poly({{m + 4, 6}, {m - 10, m + 3}, {m - 1, m + 3}, {m - 5, 42}, {m + 10, m - 3}, {m + 1, m - 3}})},
        {"Interrupt.pic", canvas::rgb(150, 60, 60),
         cut([m](float x, float y) {
                 std::vector<Point> p;
                 for (int i = 0; i < 8; ++i) {
                     // Starting at pi/8 and stepping by pi/4 puts flat sides, not corners, at the
                     // top, bottom, left and right.
                     const float a = 0.3927f + 0.7854f * i;
                     p.push_back({m + 17 * std::cos(a), m + 17 * std::sin(a)});
                 }
                 return canvas::sd_polygon(x, y, p);
             },
             box(m - 10, m - 3, m + 10, m + 3))},
        {"Land.pic", canvas::rgb(90, 120, 80), poly({{5, 40}, {18, 14}, {26, 26}, {32, 18}, {43, 40}})},
        {"Power.pic", canvas::rgb(160, 90, 40),
         unite(segment(12, 36, 36, 12, 5), unite(segment(14, 26, 22, 34, 4), poly({{36, 12}, {40, 8}, {38, 14}})))},
        {"Sorcery.pic", canvas::rgb(130, 50, 90),
         [m](float x, float y) {
             const float a = std::atan2(y - m, x - m);
             const float r = std::hypot(x - m, y - m);
             float best = 1e9f;
             for (int turn = 0; turn < 3; ++turn) {
                 // Adding pi turns atan2's range into 0 to 2 pi, and each turn adds a full circle.
                 // At 2.2 per radian the first turn ends at about 3 + 13.8 = 16.8, exactly where
                 // the second starts, so the line has no break where the angle jumps.
                 const float spiral = 3 + 2.2f * (a + 3.14159f + 6.2832f * turn);
                 best = std::min(best, std::fabs(r - spiral) - 2.2f);
             }
             return std::max(best, r - 18);
         }},
        {"Tough.pic", canvas::rgb(80, 100, 120),
         poly({{10, 10}, {38, 10}, {38, 24}, {m, 42}, {10, 24}})},
        {"Artist.pic", canvas::rgb(100, 130, 130),
         unite(segment(14, 36, 34, 12, 4), poly({{10, 40}, {12, 32}, {18, 38}}))},
        {"Rarity.pic", canvas::rgb(60, 120, 140), poly({{m, 8}, {40, 20}, {m, 42}, {8, 20}})},
        {"Ability.pic", canvas::rgb(140, 130, 70),
         [m](float x, float y) {
             const float body = canvas::sd_circle(x, y, m + 4, m + 8, 16);
             const float inner = canvas::sd_circle(x, y, m + 10, m + 2, 14);
             // Taking the max with -inner subtracts that disc and leaves a crescent. At (18, 38)
             // body is about -4.3 and -inner is -6, so the point stays; at (34, 26) -inner is 14
             // and it is cut away.
             return std::max(std::max(body, -inner), -(y - 8.0f));
         }},
        {"All-Butn.pic", canvas::rgb(120, 100, 60),
         unite(unite(circle(16, 16, 6), circle(32, 16, 6)), unite(circle(16, 32, 6), circle(32, 32, 6)))},
        {"Nimbra.pic", canvas::rgb(70, 110, 150),
         unite(unite(circle(17, 27, 8), circle(27, 22, 10)), unite(circle(35, 29, 6), box(12, 28, 38, 35, 3)))},
        {"Quoranex.pic", canvas::rgb(60, 60, 110), cut(circle(m, m, 15), circle(m + 8, m - 5, 12))},
        {"Vestrimo.pic", canvas::rgb(110, 90, 70),
         unite(box(17, 16, 31, 42), unite(box(14, 10, 19, 17), unite(box(22, 10, 26, 17), box(29, 10, 34, 17))))},
        {"Halvery.pic", canvas::rgb(140, 110, 40), poly({{8, 36}, {8, 14}, {17, 24}, {m, 10}, {31, 24}, {40, 14}, {40, 36}})},
        {"Vosk.pic", canvas::rgb(90, 70, 60), poly({{10, 12}, {18, 22}, {30, 22}, {38, 12}, {36, 30}, {m, 40}, {12, 30}})},
        {"Green.pic", canvas::rgb(50, 130, 60),
         unite(poly({{m, 6}, {38, 24}, {m, 42}, {10, 24}}), segment(m, 24, m, 44, 3))},
        {"Yellow.pic", canvas::rgb(190, 170, 90),
         [m](float x, float y) { return std::min(canvas::sd_circle(x, y, m, m, 8), sd_star(x, y, m, m, 19, 9, 12)); }},
        {"Blue.pic", canvas::rgb(40, 80, 160),
         [m](float x, float y) {
             const float drop = canvas::sd_circle(x, y, m, m + 6, 11);
             // The base corners at y = 26 lie 10 from the axis, where the circle reaches about
             // 10.2, so the two parts join without a notch.
             const float tip = canvas::sd_polygon(x, y, {{m, 6}, {m + 10, m + 2}, {m - 10, m + 2}});
             return std::min(drop, tip);
         }},
        {"Grey.pic", canvas::rgb(70, 60, 75),
         unite(cut(circle(m, m - 3, 13), unite(circle(m - 5, m - 3, 3.5f), circle(m + 5, m - 3, 3.5f))),
               box(m - 7, m + 6, m + 7, m + 15, 2))},
        {"Red.pic", canvas::rgb(170, 50, 30),
         [m](float x, float y) {
             const float flame = canvas::sd_circle(x, y, m, m + 8, 11);
             const float tongue = canvas::sd_polygon(x, y, {{m - 3, 5}, {m + 11, m + 4}, {m - 11, m + 4}});
             return std::min(flame, tongue);
         }},
    };
}

Canvas stone_tile(int w, int h, Rgb base, uint32_t seed, float cell)
{
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, cell, seed);
        return canvas::scale(base, 0.7f + 0.55f * n);
    });
    return c;
}

// The deck surface's mosaic: flagstones in five moods, each a slab with a worn edge and a motif of the world.
Canvas mosaic(int k, uint32_t seed)
{
    // k indexes this table unchecked and must be 0 to 4; the default case below does not protect
    // this lookup.
    static const Rgb kBases[5] = {canvas::rgb(96, 84, 70), canvas::rgb(78, 90, 96), canvas::rgb(88, 96, 72),
                                  canvas::rgb(102, 80, 74), canvas::rgb(92, 88, 100)};
    const int s = 120;
    // Seeds 977 apart give each slab its own noise; the unsigned sum may wrap.
    Canvas c = stone_tile(s, s, kBases[k], seed + static_cast<uint32_t>(k) * 977u, 22.0f);
    c.stroke([&](float x, float y) { return canvas::sd_box(x, y, 3, 3, s - 3, s - 3, 8); }, 3.0f, canvas::scale(kBases[k], 0.5f));
    const Rgb motif = canvas::scale(kBases[k], 1.45f);
    const float m = s / 2.0f;
    switch (k) {
    case 0: c.fill([&](float x, float y) { return sd_star(x, y, m, m, 26, 11, 6); }, motif, 0.5f); break;
    case 1: c.fill([&](float x, float y) { return canvas::sd_ring(x, y, m, m, 24, 5); }, motif, 0.5f); break;
    case 2: c.fill([&](float x, float y) { return canvas::sd_polygon(x, y, {{m, 30}, {m + 26, m}, {m, 90}, {m - 26, m}}); }, motif, 0.5f); break;
    case 3: c.fill([&](float x, float y) { return canvas::sd_polygon(x, y, {{20, 90}, {50, 40}, {70, 70}, {84, 52}, {100, 90}}); }, motif, 0.5f); break;
    default: c.fill([&](float x, float y) { return canvas::sd_circle(x, y, m, m, 20); }, motif, 0.45f); break;
    }
    return c;
}

bool write_deck_pictures(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    bool ok = true;
    // write() stands left of && so that it runs even when ok is already false; swapped, the first
    // failure would skip every later picture.
    for (const ButtonSpec& spec : buttons()) ok = write(ctx, mapper, spec.name, button(spec.hue, spec.emblem), 6.0f) && ok;

    // The tile behind the main window: dark oak planks.
    Canvas tile(32, 29);
    tile.shade([&](float x, float y) {
        // Quartering x and doubling y makes the noise vary eight times slower along x, which reads
        // as horizontal grain.
        const float grain = canvas::fractal_noise(x * 0.25f, y * 2.0f, 6.0f, ctx.seed + 11u);
        // Darkens the top 1.5 pixels of the 29, so each vertical repeat shows one seam.
        const float seam = std::fmod(y, 29.0f) < 1.5f ? 0.55f : 1.0f;
        return canvas::scale(canvas::rgb(70, 48, 34), (0.75f + 0.5f * grain) * seam);
    });
    ok = write(ctx, mapper, "dektile4.pic", tile, 4.0f) && ok;

    // The strip behind the filter bar and the card strip: a leather band with a stitched edge.
    Canvas bar(320, 48);
    bar.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 10.0f, ctx.seed + 23u);
        return canvas::scale(canvas::rgb(84, 58, 40), 0.8f + 0.35f * n);
    });
    // Dashes 5 long start every 10, the last at 314. The next would fall at 324, which is 4 on a
    // repeated strip, so the rhythm continues across the join.
    for (float y : {4.0f, 43.0f})
        for (float x = 4; x < 320; x += 10) bar.fill(segment(x, y, x + 5, y, 1.5f), canvas::rgb(196, 168, 120), 0.8f);
    ok = write(ctx, mapper, "dekbar1.pic", bar, 5.0f) && ok;

    // The title strip: a parchment banner.
    Canvas title(300, 80);
    title.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 18.0f, ctx.seed + 31u);
        const float edge = std::min(std::min(x, 300 - x), std::min(y, 80 - y));
        // At the border dark is 0 and its factor 0.55; 7 pixels in, smoothstep gives 0.5 and the
        // factor is 0.775; from 14 inwards it is 1.
        const float dark = canvas::smoothstep(0, 14, edge);
        return canvas::scale(canvas::rgb(120, 92, 62), (0.55f + 0.45f * dark) * (0.85f + 0.3f * n));
    });
    ok = write(ctx, mapper, "dektit1.pic", title, 5.0f) && ok;

    ok = write(ctx, mapper, "statbak1.pic", stone_tile(128, 128, canvas::rgb(44, 52, 66), ctx.seed + 41u, 30.0f), 5.0f) && ok;
    for (int k = 0; k < 5; ++k) {
        char name[32];
        // k counts from 0 but the names from 1, bldr01c.pic to bldr05c.pic.
        std::snprintf(name, sizeof name, "bldr0%dc.pic", k + 1);
        ok = write(ctx, mapper, name, mosaic(k, ctx.seed), 5.0f) && ok;
    }
    return ok;
}

}  // namespace

DATAGEN_FAMILY("deck_pictures", 35, write_deck_pictures);
