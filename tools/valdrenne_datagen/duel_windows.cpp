// The pictures of the duel's zone windows, in "DuelArt" and the card-art palette:
// - "WINBK_TellUser.pic": the prompt strip's tile, dark grained wood the gold prompt text reads on;
// - "WINBK_Phase.pic": the phase bar, two halves side by side (left as normally seen, right with every row
//   lit), each a dark column with the computer's eight steps in red above and the human's in blue below, one
//   icon a step (untap, upkeep, draw, main, combat, main after combat, discard, end of turn) in rows at the
//   proportions the bar's hit test uses;
// - "WINBK_ManaPool.pic": the mana pool's slate with one orb a row (black, blue, green, red, white,
//   colourless) left of where the window writes the amounts;
// - "WINBK_Ante.pic" and "WINBK_AnteLabel.pic": the ante view's felt with a gold border, and the brass plate
//   under each row's label; "WINBK_EndDuel.pic": the same felt under the post-duel draws dialog;
// - "LIFE_card431.pic": a heart beside a drawn card, shown while each point of life gained draws a card;
// - "LIFE_<COLOUR>pict|patt|mana.pic": the life windows' backdrops of each colour: a landscape of the colour's
//   land, a pattern, or rows of its mana symbol;
// - "GRAVE_<COLOUR>.pic": an empty graveyard, a tombstone under a sky of the colour;
// - "FACE_<COLOUR>.pic" and "FACE_MULTI.pic": the arched niche the portraits stand in, in the colour (gold
//   for several colours).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "card_art_painter.h"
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

constexpr float kPi = 3.14159265f;

// Colour words by colour index 1-5 and the frame ramp of each (0 black, 1 blue, 2 green, 3 red, 4 white).
const char* const kColourWords[5] = {"BLACK", "BLUE", "GREEN", "RED", "WHITE"};
constexpr int kRampOf[5] = {0, 1, 2, 3, 4};
constexpr int kGoldRamp = 5;
constexpr int kSteelRamp = 6;
constexpr int kWoodRamp = 7;

Rgb ramp(int index, float t)
{
    const PaletteColour c = card_art_detail::ramp_shade(card_art_detail::kFrameRamps[index], canvas::clamp01(t));
    return canvas::rgb(c.red, c.green, c.blue);
}

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c,
           float dither = 8.0f)
{
    const std::string bytes = canvas::encode_picture(mapper, mapper.indices(c, dither), c.width(), c.height());
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "DuelArt/" + name, bytes);
}

// Value noise that repeats every period_x x period_y pixels, so that a tiled picture shows no seams.
float tile_noise(float x, float y, int period_x, int period_y, int cell, uint32_t seed)
{
    const int nx = period_x / cell, ny = period_y / cell;
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = canvas::smoothstep(0, 1, fx - ix), ty = canvas::smoothstep(0, 1, fy - iy);
    auto at = [&](int i, int j) { return canvas::lattice(((i % nx) + nx) % nx, ((j % ny) + ny) % ny, seed); };
    const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Fills (or, with a width, outlines) a shape that lies within `reach` of (cx, cy): only that box is evaluated.
void fill_near(Canvas& c, const Shape& shape, const Rgb& colour, float cx, float cy, float reach, float outline = 0)
{
    const Shape drawn = outline > 0 ? Shape([&](float x, float y) { return std::fabs(shape(x, y)) - outline / 2; }) : shape;
    const int x0 = static_cast<int>(cx - reach) - 1, y0 = static_cast<int>(cy - reach) - 1;
    c.fill(drawn, colour, 1.0f, false, x0, y0, static_cast<int>(cx + reach) + 2, static_cast<int>(cy + reach) + 2);
}

Shape star(float cx, float cy, float r_out, float r_in, int points)
{
    std::vector<Point> p;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -kPi / 2 + kPi * i / points;
        const float r = i % 2 == 0 ? r_out : r_in;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return poly(p);
}

// ---- the prompt strip ----------------------------------------------------------------------------------------

Canvas tell_user_tile(uint32_t seed)
{
    const int w = 96, h = 48;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float grain = 0.5f + 0.5f * std::sin(2 * kPi * (y / h * 5 + 0.35f * std::sin(2 * kPi * x / w)));
        const float n = tile_noise(x, y, w, h, 8, seed);
        return canvas::mix(ramp(kWoodRamp, 0.16f), ramp(kWoodRamp, 0.34f), 0.55f * grain + 0.45f * n);
    });
    return c;
}

// ---- the phase bar ---------------------------------------------------------------------------------------------

// The icon of a step, centred on (cx, cy), about r in radius.
Shape step_icon(int row, float cx, float cy, float r)
{
    switch (row) {
    case 0: {  // untap: a turning arrow
        const Shape arc = [=](float x, float y) { return canvas::sd_arc(x, y, cx, cy, r * 0.7f, r * 0.28f, -2.6f, 1.9f); };
        const float ax = cx + r * 0.7f * std::cos(-2.6f), ay = cy + r * 0.7f * std::sin(-2.6f);
        return unite(arc, poly({{ax - r * 0.45f, ay + r * 0.05f}, {ax + r * 0.35f, ay - r * 0.25f}, {ax + r * 0.05f, ay + r * 0.55f}}));
    }
    case 1:  // upkeep: an hourglass
        return unite(poly({{cx - r * 0.6f, cy - r * 0.9f}, {cx + r * 0.6f, cy - r * 0.9f}, {cx, cy}}),
                     poly({{cx, cy}, {cx + r * 0.6f, cy + r * 0.9f}, {cx - r * 0.6f, cy + r * 0.9f}}));
    case 2:  // draw: a card with an arrow up
        return unite(cut(box(cx - r * 0.55f, cy - r * 0.5f, cx + r * 0.35f, cy + r * 0.9f, 2), box(cx - r * 0.35f, cy - r * 0.3f, cx + r * 0.15f, cy + r * 0.7f)),
                     poly({{cx + r * 0.55f, cy - r * 0.95f}, {cx + r * 0.95f, cy - r * 0.4f}, {cx + r * 0.15f, cy - r * 0.4f}}));
    case 3:  // main phase: a star
        return star(cx, cy, r, r * 0.42f, 5);
    case 4:  // combat: crossed swords
        return unite(unite(segment(cx - r * 0.8f, cy + r * 0.8f, cx + r * 0.8f, cy - r * 0.8f, r * 0.22f),
                           segment(cx + r * 0.8f, cy + r * 0.8f, cx - r * 0.8f, cy - r * 0.8f, r * 0.22f)),
                     unite(segment(cx - r * 0.75f, cy + r * 0.25f, cx - r * 0.25f, cy + r * 0.75f, r * 0.2f),
                           segment(cx + r * 0.75f, cy + r * 0.25f, cx + r * 0.25f, cy + r * 0.75f, r * 0.2f)));
    case 5:  // main phase after combat: a star in a ring
        return unite(star(cx, cy, r * 0.62f, r * 0.28f, 5),
                     [=](float x, float y) { return canvas::sd_ring(x, y, cx, cy, r * 0.85f, r * 0.18f); });
    case 6:  // discard: a card with an arrow down
        return unite(cut(box(cx - r * 0.55f, cy - r * 0.9f, cx + r * 0.35f, cy + r * 0.5f, 2), box(cx - r * 0.35f, cy - r * 0.7f, cx + r * 0.15f, cy + r * 0.3f)),
                     poly({{cx + r * 0.55f, cy + r * 0.95f}, {cx + r * 0.95f, cy + r * 0.4f}, {cx + r * 0.15f, cy + r * 0.4f}}));
    default:  // end of turn: a crescent moon
        return cut(circle(cx, cy, r * 0.85f), circle(cx + r * 0.4f, cy - r * 0.25f, r * 0.7f));
    }
}

// One half of the bar: w x h, every row lit or none. Each row is drawn on a canvas of its own, over the same
// stone as the column, and pasted: the shapes are then evaluated over a row, not over the whole bar.
Canvas phase_bar(int w, int h, bool lit, uint32_t seed)
{
    static const int kTops[8] = {2, 43, 84, 125, 166, 207, 248, 289};
    auto stone = [&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 24, seed);
        return canvas::mix(ramp(kSteelRamp, 0.04f), ramp(kSteelRamp, 0.16f), n);
    };
    Canvas c(w, h);
    c.shade(stone);
    const int row_h = h / 19;
    for (int half = 0; half < 2; ++half) {
        const int tone = half == 0 ? 3 : 1;  // the computer's half red, the human's blue
        for (int row = 0; row < 8; ++row) {
            int top = row == 0 ? h / 380 : h * kTops[row] / 760;
            if (half == 1) top += h * 430 / 760;
            Canvas cell(w, row_h);
            cell.shade([&](float x, float y) { return stone(x, y + static_cast<float>(top)); });
            const float x0 = 3, x1 = static_cast<float>(w) - 3, y0 = 1, y1 = static_cast<float>(row_h) - 1;
            const Shape frame = box(x0, y0, x1, y1, 5);
            if (lit) {
                cell.fill_shaded(frame, [&](float, float y) { return canvas::mix(ramp(kGoldRamp, 0.85f), ramp(kGoldRamp, 0.55f), y / row_h); });
            } else {
                cell.fill_shaded(frame, [&](float, float y) { return canvas::mix(ramp(tone, 0.36f), ramp(tone, 0.2f), y / row_h); });
            }
            cell.stroke(frame, 1.5f, lit ? ramp(kGoldRamp, 0.3f) : ramp(tone, 0.55f));
            const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = std::min(x1 - x0, y1 - y0) * 0.36f;
            const Shape icon = step_icon(row, cx, cy, r);
            cell.fill([&](float x, float y) { return icon(x - 1, y - 1); }, canvas::rgb(0, 0, 0), 0.6f);
            cell.fill(icon, lit ? ramp(kWoodRamp, 0.12f) : ramp(4, 0.85f));
            c.paste(cell, 0, top);
        }
    }
    // Between the halves: a gold knot that parts the computer's turn from the human's.
    const float mid = (h * 330 / 760 + h * 432 / 760) / 2.0f, cx = w / 2.0f;
    const Shape knot = unite(poly({{cx, mid - 18}, {cx + 12, mid}, {cx, mid + 18}, {cx - 12, mid}}),
                             segment(cx - w * 0.4f, mid, cx + w * 0.4f, mid, 3));
    c.fill(knot, ramp(kGoldRamp, 0.6f), 1.0f, false, 0, static_cast<int>(mid) - 20, w, static_cast<int>(mid) + 20);
    c.stroke(knot, 1.2f, ramp(kGoldRamp, 0.2f));
    return c;
}

Canvas phase_picture(uint32_t seed)
{
    const int half = 64, h = 768;
    Canvas c(2 * half, h);
    c.paste(phase_bar(half, h, false, seed), 0, 0);
    c.paste(phase_bar(half, h, true, seed), half, 0);
    return c;
}

// ---- the mana pool -----------------------------------------------------------------------------------------------

Canvas mana_pool(uint32_t seed)
{
    const int w = 128, h = 192;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 20, seed);
        return canvas::mix(ramp(kSteelRamp, 0.06f), ramp(kSteelRamp, 0.2f), 0.4f * n + 0.4f * (1 - y / h));
    });
    // Rows from the top: black, blue, green, red, white, colourless, as the window lays them out.
    const int rh = h * 145 / 1000;
    struct Orb {
        int ramp_index;
        float shade;
    };
    const Orb orbs[6] = {{0, 0.42f}, {1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {4, 0.8f}, {kSteelRamp, 0.55f}};
    for (int r = 0; r < 6; ++r) {
        const float top = static_cast<float>(h / 20 + (rh + h / 50) * r);
        const Shape band = box(2, top, w - 2.0f, top + rh, 4);
        c.fill(band, ramp(kSteelRamp, 0.26f), 0.7f);
        c.stroke(band, 1.0f, ramp(kSteelRamp, 0.45f));
        // A plate under the amount, which the window writes centred at 40% of the width in the row's own
        // colour: light under the dark colours, dark under white and colourless.
        const bool dark_plate = r >= 4;
        const Shape plate = box(w * 0.27f, top + 2, w * 0.53f, top + rh - 2.0f, 3);
        c.fill(plate, dark_plate ? ramp(kSteelRamp, 0.1f) : ramp(4, 0.78f));
        c.stroke(plate, 1.0f, ramp(kGoldRamp, 0.4f));
        const float radius = std::min(rh * 0.42f, w * 0.12f);
        const float cx = 6 + radius, cy = top + rh / 2.0f;
        const Orb o = orbs[r];
        c.fill_shaded(circle(cx, cy, radius), [&](float x, float y) {
            const float d = std::hypot(x - (cx - radius * 0.35f), y - (cy - radius * 0.35f)) / (radius * 1.6f);
            return canvas::mix(ramp(o.ramp_index, std::min(1.0f, o.shade + 0.35f)), ramp(o.ramp_index, o.shade * 0.45f), d);
        });
        c.stroke(circle(cx, cy, radius), 1.0f, ramp(kGoldRamp, 0.45f));
        if (r == 5) c.fill(poly({{cx, cy - radius * 0.5f}, {cx + radius * 0.4f, cy}, {cx, cy + radius * 0.5f}, {cx - radius * 0.4f, cy}}), ramp(kSteelRamp, 0.9f));
    }
    return c;
}

// ---- the ante view -------------------------------------------------------------------------------------------------

Canvas ante_felt(uint32_t seed)
{
    const int w = 400, h = 260;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 6, seed);
        const float edge = std::min(std::min(x, w - x), std::min(y, h - y)) / 60.0f;
        return canvas::mix(ramp(2, 0.08f), ramp(2, 0.26f), 0.35f * n + 0.65f * canvas::clamp01(edge));
    });
    const Shape border = box(6, 6, w - 6.0f, h - 6.0f, 10);
    c.stroke(border, 4.0f, ramp(kGoldRamp, 0.55f));
    c.stroke(box(12, 12, w - 12.0f, h - 12.0f, 8), 1.5f, ramp(kGoldRamp, 0.35f));
    for (const Point& p : {Point{18, 18}, Point{w - 18.0f, 18}, Point{18, h - 18.0f}, Point{w - 18.0f, h - 18.0f}}) {
        fill_near(c, star(p.x, p.y, 10, 4, 4), ramp(kGoldRamp, 0.7f), p.x, p.y, 11);
    }
    return c;
}

Canvas ante_label()
{
    const int w = 200, h = 32;
    Canvas c(w, h, ramp(kGoldRamp, 0.2f));
    const Shape plate = box(1, 1, w - 1.0f, h - 1.0f, 6);
    c.fill_shaded(plate, [&](float, float y) { return canvas::mix(ramp(kGoldRamp, 0.88f), ramp(kGoldRamp, 0.58f), y / h); });
    c.stroke(plate, 1.5f, ramp(kGoldRamp, 0.3f));
    for (float x : {7.0f, w - 7.0f}) c.fill(circle(x, h / 2.0f, 2.2f), ramp(kGoldRamp, 0.25f));
    return c;
}

// ---- the life windows -------------------------------------------------------------------------------------------------

Canvas card_431_picture()
{
    const int w = 128, h = 96;
    Canvas c(w, h);
    c.shade([&](float, float y) { return canvas::mix(ramp(4, 0.7f), ramp(4, 0.45f), y / h); });
    // A card drawn from the heart: the card leans right, an arrow leads from the heart to it.
    const Shape card = poly({{70, 18}, {104, 24}, {96, 82}, {62, 76}});
    c.fill(card, ramp(kWoodRamp, 0.35f));
    c.stroke(card, 2.0f, ramp(kGoldRamp, 0.3f));
    c.fill(poly({{76, 28}, {98, 32}, {93, 70}, {71, 66}}), ramp(1, 0.45f));
    const Shape heart = unite(unite(circle(28, 40, 11), circle(46, 40, 11)), poly({{18.5f, 45}, {55.5f, 45}, {37, 70}}));
    c.fill([&](float x, float y) { return heart(x - 2, y - 2); }, canvas::rgb(0, 0, 0), 0.4f);
    c.fill(heart, ramp(3, 0.55f));
    c.fill(circle(31, 36, 3.5f), ramp(3, 0.85f));
    c.fill(unite(segment(52, 58, 64, 52, 3), poly({{66, 47}, {68, 57}, {59, 55}})), ramp(kGoldRamp, 0.3f));
    return c;
}

// The colour's land under a sky: fen, sea and isle, forest, mountains, plains with the sun.
Canvas life_landscape(int colour, uint32_t seed)
{
    const int w = 128, h = 96, tone = kRampOf[colour - 1];
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 18, seed);
        return canvas::mix(ramp(tone, 0.42f), ramp(tone, 0.18f), canvas::clamp01(y / h + 0.15f * n));
    });
    const float horizon = h * 0.58f;
    auto ground = [&](float x, float y) { return horizon + 6 * std::sin(x * 0.05f + colour) - y; };
    switch (colour) {
    case 1:  // fen: still dark water and a dead tree
        c.fill([&](float x, float y) { return ground(x, y); }, ramp(0, 0.12f));
        c.fill(segment(90, 30, 92, horizon, 4), ramp(kWoodRamp, 0.12f));
        c.fill(segment(91, 42, 104, 32, 2.5f), ramp(kWoodRamp, 0.12f));
        c.fill(segment(91, 50, 78, 40, 2.5f), ramp(kWoodRamp, 0.12f));
        break;
    case 2:  // sea and an isle
        c.fill([&](float x, float y) { return ground(x, y); }, ramp(1, 0.25f));
        c.fill(unite(circle(44, horizon + 2, 16), box(24, horizon, 66, horizon + 8)), ramp(2, 0.3f));
        break;
    case 3:  // forest: three firs
        c.fill([&](float x, float y) { return ground(x, y); }, ramp(2, 0.2f));
        for (float x : {30.0f, 62.0f, 96.0f}) {
            c.fill(poly({{x, 22}, {x + 14, horizon + 4}, {x - 14, horizon + 4}}), ramp(2, 0.12f));
            c.fill(segment(x, horizon, x, horizon + 10, 3), ramp(kWoodRamp, 0.15f));
        }
        break;
    case 4:  // mountains with snow
        c.fill(poly({{-4, horizon + 8}, {40, 16}, {82, horizon + 8}}), ramp(3, 0.18f));
        c.fill(poly({{46, horizon + 8}, {92, 26}, {134, horizon + 8}}), ramp(3, 0.26f));
        c.fill(poly({{32, 26}, {40, 16}, {48, 26}}), ramp(4, 0.9f));
        c.fill(poly({{85, 34}, {92, 26}, {99, 34}}), ramp(4, 0.9f));
        c.fill([&](float x, float y) { return ground(x, y) + 12; }, ramp(3, 0.12f));
        break;
    default:  // plains and the sun
        c.fill(circle(96, 26, 12), ramp(kGoldRamp, 0.85f));
        c.fill([&](float x, float y) { return ground(x, y); }, ramp(kGoldRamp, 0.5f));
        break;
    }
    return c;
}

Canvas life_pattern(int colour, uint32_t seed)
{
    const int w = 128, h = 96, tone = kRampOf[colour - 1];
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float u = std::fmod(x + y + 1000, 24.0f) / 24.0f, v = std::fmod(x - y + 1000, 24.0f) / 24.0f;
        const float diamond = (std::fabs(u - 0.5f) + std::fabs(v - 0.5f)) < 0.5f ? 1.0f : 0.0f;
        const float n = canvas::fractal_noise(x, y, 16, seed);
        return canvas::mix(ramp(tone, 0.16f), ramp(tone, 0.34f), 0.7f * diamond + 0.3f * n);
    });
    return c;
}

// The colour's mana symbol repeated in rows.
Canvas life_mana(int colour, uint32_t)
{
    const int w = 128, h = 96, tone = kRampOf[colour - 1];
    Canvas c(w, h, ramp(tone, 0.14f));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 6; ++col) {
            const float cx = 12 + col * 22.0f + (row % 2) * 11.0f, cy = 12 + row * 24.0f;
            fill_near(c, circle(cx, cy, 8), ramp(tone, 0.3f), cx, cy, 9);
            fill_near(c, circle(cx, cy, 8), ramp(tone, 0.45f), cx, cy, 9, 1.0f);
            fill_near(c, star(cx, cy, 5, 2.2f, 5), ramp(tone, 0.5f), cx, cy, 6);
        }
    }
    return c;
}

Canvas grave(int colour, uint32_t seed)
{
    const int w = 64, h = 96, tone = kRampOf[colour - 1];
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 12, seed);
        return canvas::mix(ramp(tone, 0.3f), ramp(tone, 0.1f), canvas::clamp01(y / h + 0.2f * n));
    });
    c.fill([&](float x, float y) { return 74 + 3 * std::sin(x * 0.2f) - y; }, ramp(kWoodRamp, 0.12f));
    const Shape stone = unite(circle(32, 40, 16), box(16, 40, 48, 78));
    c.fill([&](float x, float y) { return stone(x - 2, y - 2); }, canvas::rgb(0, 0, 0), 0.5f);
    c.fill_shaded(stone, [&](float x, float) { return canvas::mix(ramp(kSteelRamp, 0.62f), ramp(kSteelRamp, 0.38f), x / w); });
    c.fill(unite(box(30, 34, 34, 58), box(24, 40, 40, 44)), ramp(kSteelRamp, 0.2f));
    return c;
}

// ---- the faces -----------------------------------------------------------------------------------------------------

Canvas face_backdrop(int tone, uint32_t seed)
{
    const int w = 256, h = 192;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float d = std::hypot((x - w / 2.0f) / w, (y - h / 2.0f) / h) * 1.6f;
        const float n = canvas::fractal_noise(x, y, 20, seed);
        return canvas::mix(ramp(tone, 0.42f), ramp(tone, 0.08f), canvas::clamp01(d + 0.15f * n));
    });
    const Shape niche = unite(circle(w / 2.0f, 70, 58), box(w / 2.0f - 58, 70, w / 2.0f + 58, h - 14.0f));
    c.fill(niche, ramp(tone, 0.1f), 0.8f);
    c.stroke(niche, 4.0f, ramp(kGoldRamp, 0.5f));
    c.stroke(box(3, 3, w - 3.0f, h - 3.0f, 6), 3.0f, ramp(kGoldRamp, 0.4f));
    return c;
}

bool write_duel_windows(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    const uint32_t seed = ctx.seed * 7919u + 25u;
    bool ok = true;
    ok = write(ctx, mapper, "WINBK_TellUser.pic", tell_user_tile(seed)) && ok;
    ok = write(ctx, mapper, "WINBK_Phase.pic", phase_picture(seed + 1)) && ok;
    ok = write(ctx, mapper, "WINBK_ManaPool.pic", mana_pool(seed + 2)) && ok;
    ok = write(ctx, mapper, "WINBK_Ante.pic", ante_felt(seed + 3)) && ok;
    ok = write(ctx, mapper, "WINBK_AnteLabel.pic", ante_label()) && ok;
    ok = write(ctx, mapper, "LIFE_card431.pic", card_431_picture()) && ok;
    for (int colour = 1; colour <= 5; ++colour) {
        const std::string word = kColourWords[colour - 1];
        const uint32_t s = seed + 10u * static_cast<uint32_t>(colour);
        ok = write(ctx, mapper, "LIFE_" + word + "pict.pic", life_landscape(colour, s)) && ok;
        ok = write(ctx, mapper, "LIFE_" + word + "patt.pic", life_pattern(colour, s + 1)) && ok;
        ok = write(ctx, mapper, "LIFE_" + word + "mana.pic", life_mana(colour, s + 2)) && ok;
        ok = write(ctx, mapper, "GRAVE_" + word + ".pic", grave(colour, s + 3)) && ok;
        ok = write(ctx, mapper, "FACE_" + word + ".pic", face_backdrop(kRampOf[colour - 1], s + 4)) && ok;
    }
    ok = write(ctx, mapper, "FACE_MULTI.pic", face_backdrop(kGoldRamp, seed + 99)) && ok;
    ok = write(ctx, mapper, "WINBK_EndDuel.pic", ante_felt(seed + 100)) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("duel_windows", 36, write_duel_windows);
