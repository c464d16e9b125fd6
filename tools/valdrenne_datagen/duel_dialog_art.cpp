// The backgrounds of the duel's small dialogs, in "DuelArt" and the card-art palette, each light enough under
// its texts for the dark ink the dialogs write with:
// - "WINBK_Options.pic": the display options, a parchment sheet in a carved wooden frame;
// - "WINBK_QuestN.pic": the number entry, a scroll with a column of tally marks at its left;
// - "WINBK_ManaBurn.pic": the mana burn notice, a bright blaze in a charred rim (its texts are grey with
//   black shadows);
// - "WINBK_QuestMana.pic" and "WINBK_QuestManaSelection.pic": the colour choice, a dark stone disc with six
//   hollows where the mana symbols stand, and the golden halo stretched over the chosen one;
// - "QUESTMANA_<Colour>.pic": the six mana symbols (grey, black, blue, green, red, white), image left and
//   mask right;
// - "WINBK_ChangeText.pic": the word change, a scribe's desk with a blank page where the card is shown;
// - "WINBK_Card159.pic": the damage split, dark tooled leather under its pale labels, with a card-sized
//   niche at its left and bolts of fire along its edge.
#include <algorithm>
#include <cmath>
#include <cstdio>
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
using canvas::poly;
using canvas::segment;
using canvas::Shape;
using canvas::unite;

constexpr float kPi = 3.14159265f;

bool write_indices(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name,
                   const std::vector<uint8_t>& indices, int width, int height)
{
    const std::string bytes = canvas::encode_picture(mapper, indices, width, height);
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "DuelArt/" + name, bytes);
}

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c)
{
    return write_indices(ctx, mapper, name, mapper.indices(c, 6.0f), c.width(), c.height());
}

// Image beside its mask.
bool write_masked(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c)
{
    std::vector<uint8_t> image, mask;
    canvas::masked_pair(mapper, c, &image, &mask);
    const int w = c.width(), h = c.height();
    std::vector<uint8_t> picture(static_cast<size_t>(2 * w) * h, 0);
    canvas::blit_indices(&picture, 2 * w, image, w, h, 0, 0);
    canvas::blit_indices(&picture, 2 * w, mask, w, h, w, 0);
    return write_indices(ctx, mapper, name, picture, 2 * w, h);
}

Rgb parchment(float x, float y, uint32_t seed)
{
    const float n = canvas::fractal_noise(x, y, 40.0f, seed);
    const float fibre = canvas::fractal_noise(x * 3.0f, y * 0.4f, 12.0f, seed + 5u);
    return canvas::mix(canvas::rgb(232, 214, 170), canvas::rgb(206, 182, 132), 0.6f * n + 0.25f * fibre);
}

// A parchment sheet with darkened, burnt-looking edges inside a frame of the given colour and width.
Canvas framed_parchment(int w, int h, Rgb frame, int frame_width, uint32_t seed)
{
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float edge = std::min(std::min(x, w - x), std::min(y, h - y)) - frame_width;
        if (edge < 0) {
            const float grain = 0.5f + 0.5f * std::sin((x + y) * 0.35f + 4.0f * canvas::fractal_noise(x, y, 9.0f, seed + 9u));
            return canvas::scale(frame, 0.7f + 0.35f * grain);
        }
        const Rgb paper = parchment(x, y, seed);
        return canvas::mix(canvas::rgb(120, 82, 40), paper, canvas::smoothstep(0, 26, edge) * 0.85f + 0.15f);
    });
    c.stroke(box(frame_width - 1.0f, frame_width - 1.0f, w - frame_width + 1.0f, h - frame_width + 1.0f, 3), 2.0f,
             canvas::rgb(70, 44, 20));
    c.stroke(box(2, 2, w - 2.0f, h - 2.0f, 4), 2.0f, canvas::rgb(60, 36, 16));
    return c;
}

Canvas options_picture(uint32_t seed)
{
    Canvas c = framed_parchment(450, 553, canvas::rgb(128, 84, 44), 10, seed);
    // Corner rosettes in the frame, and a faint compass drawn on the sheet.
    for (Point p : {Point{10, 10}, Point{440, 10}, Point{10, 543}, Point{440, 543}}) {
        c.fill(circle(p.x, p.y, 9), canvas::rgb(196, 150, 60));
        c.stroke(circle(p.x, p.y, 9), 1.5f, canvas::rgb(80, 52, 20));
    }
    const float cx = 350, cy = 420;
    c.stroke(circle(cx, cy, 60), 2.0f, canvas::rgb(190, 162, 112));
    for (int i = 0; i < 8; ++i) {
        const float a = kPi * i / 4, r = i % 2 == 0 ? 58.0f : 34.0f;
        c.fill(poly({{cx, cy}, {cx + r * std::cos(a - 0.18f), cy + r * std::sin(a - 0.18f)}, {cx + r * std::cos(a), cy + r * std::sin(a)}}),
               canvas::rgb(196, 168, 118), 0.8f);
    }
    return c;
}

Canvas number_picture(uint32_t seed)
{
    Canvas c = framed_parchment(465, 275, canvas::rgb(110, 70, 36), 8, seed);
    // Tally marks down the left margin: four strokes and a bar, twice.
    for (int group = 0; group < 2; ++group) {
        const float top = 60.0f + group * 90.0f;
        for (int i = 0; i < 4; ++i) c.fill(segment(24.0f + i * 8, top, 26.0f + i * 8, top + 50, 2.0f), canvas::rgb(92, 60, 30));
        c.fill(segment(18, top + 40, 58, top + 12, 2.0f), canvas::rgb(92, 60, 30));
    }
    return c;
}

Canvas mana_burn_picture(uint32_t seed)
{
    // A bright blaze under the whole of the notice's text, which reaches almost to the picture's edges: the grey
    // letters need a light ground to stand out (3:1 at the least), so the fire darkens only in a narrow rim.
    const int w = 310, h = 144;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 18.0f, seed);
        const float flicker = 0.5f + 0.5f * std::sin(x * 0.08f + 6.0f * n - y * 0.05f);
        const Rgb blaze = canvas::mix(canvas::rgb(255, 232, 150), canvas::rgb(248, 190, 100), flicker);
        const float edge = std::min(std::min(x, w - x), std::min(y, h - y));
        return canvas::mix(blaze, canvas::rgb(170, 50, 20), canvas::clamp01(1.0f - (edge - 2.0f) / 6.0f));
    });
    // Sparks rising, and a charred rim.
    for (int i = 0; i < 40; ++i) {
        const float x = canvas::lattice(i, 1, seed) * w, y = canvas::lattice(i, 2, seed) * h;
        const float r = 1.0f + 1.5f * canvas::lattice(i, 3, seed);
        c.fill(circle(x, y, r), canvas::rgb(255, 244, 190), 0.8f);
    }
    c.stroke(box(2, 2, w - 2.0f, h - 2.0f, 5), 4.0f, canvas::rgb(70, 24, 12));
    return c;
}

// Centres of the six symbols of the colour choice, where dialog 222's buttons stand (in pixels).
constexpr float kChoiceCentres[6][2] = {{240, 216}, {302, 320}, {365, 199}, {107, 199}, {170, 320}, {237, 104}};

Canvas mana_choice_picture(uint32_t seed)
{
    const int w = 482, h = 489;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 30.0f, seed);
        const float d = std::hypot(x - w / 2.0f, y - 230.0f) / 260.0f;
        return canvas::mix(canvas::rgb(104, 96, 86), canvas::rgb(62, 56, 50), canvas::clamp01(0.55f * n + 0.6f * d * d));
    });
    c.stroke(circle(w / 2.0f, 220, 168), 3.0f, canvas::rgb(150, 136, 110));
    for (const auto& p : kChoiceCentres) {
        c.fill(circle(p[0], p[1], 34), canvas::rgb(52, 46, 40));
        c.stroke(circle(p[0], p[1], 34), 2.0f, canvas::rgb(150, 136, 110));
    }
    c.stroke(box(3, 3, w - 3.0f, h - 3.0f, 6), 4.0f, canvas::rgb(170, 150, 110));
    return c;
}

Canvas selection_halo()
{
    const int w = 96, h = 96;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float d = std::hypot(x - w / 2.0f, y - h / 2.0f) / (w / 2.0f);
        return canvas::mix(canvas::rgb(255, 236, 150), canvas::rgb(200, 150, 40), canvas::clamp01(d));
    });
    c.stroke(box(2, 2, w - 2.0f, h - 2.0f, 10), 3.0f, canvas::rgb(150, 100, 20));
    return c;
}

// A mana symbol: an orb of the colour with its emblem (0 colourless .. 5 white).
Canvas mana_symbol(int colour)
{
    const int w = 50, h = 52;
    const Rgb orbs[6] = {canvas::rgb(170, 168, 160), canvas::rgb(58, 52, 60),  canvas::rgb(60, 110, 200),
                         canvas::rgb(48, 140, 64),   canvas::rgb(210, 60, 40), canvas::rgb(246, 240, 210)};
    const Rgb marks[6] = {canvas::rgb(70, 68, 64),   canvas::rgb(200, 190, 210), canvas::rgb(220, 236, 255),
                          canvas::rgb(210, 240, 180), canvas::rgb(255, 220, 120), canvas::rgb(190, 150, 40)};
    Canvas c(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f, r = 22;
    c.fill_shaded(circle(cx, cy, r), [&](float x, float y) {
        const float light = canvas::clamp01(1.0f - std::hypot(x - cx + 7, y - cy + 7) / (2 * r));
        return canvas::mix(canvas::scale(orbs[colour], 0.75f), orbs[colour], light);
    }, true);
    c.stroke(circle(cx, cy, r), 2.0f, canvas::rgb(30, 26, 24), true);
    Shape emblem;
    switch (colour) {
    case 0: emblem = unite(box(cx - 9, cy - 2, cx + 9, cy + 2), box(cx - 2, cy - 9, cx + 2, cy + 9)); break;
    case 1: emblem = unite(circle(cx, cy - 3, 8), box(cx - 5, cy + 2, cx + 5, cy + 10, 2)); break;  // a skull
    case 2: emblem = unite(circle(cx, cy + 4, 7), poly({{cx, cy - 12}, {cx + 6, cy + 2}, {cx - 6, cy + 2}})); break;  // a drop
    case 3: emblem = unite(poly({{cx, cy - 12}, {cx + 10, cy + 4}, {cx - 10, cy + 4}}), box(cx - 2, cy + 2, cx + 2, cy + 12)); break;  // a tree
    case 4: emblem = poly({{cx, cy - 13}, {cx + 9, cy + 6}, {cx + 3, cy + 2}, {cx, cy + 12}, {cx - 3, cy + 2}, {cx - 9, cy + 6}}); break;  // a flame
    default: {  // a sun
        emblem = circle(cx, cy, 6);
        for (int i = 0; i < 8; ++i) {
            const float a = kPi * i / 4;
            emblem = unite(emblem, segment(cx + 8 * std::cos(a), cy + 8 * std::sin(a), cx + 13 * std::cos(a), cy + 13 * std::sin(a), 1.6f));
        }
    }
    }
    c.fill(emblem, marks[colour]);
    return c;
}

Canvas change_text_picture(uint32_t seed)
{
    const int w = 660, h = 384;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float grain = 0.5f + 0.5f * std::sin(y * 0.12f + 3.0f * canvas::fractal_noise(x, y, 24.0f, seed));
        return canvas::mix(canvas::rgb(120, 78, 42), canvas::rgb(150, 102, 58), grain);
    });
    // The page the card lies on, and a second page under the word lists.
    c.fill(box(10, 22, 254, 360, 4), canvas::rgb(90, 58, 30), 0.6f);
    c.fill_shaded(box(270, 30, 650, 360, 6), [&](float x, float y) { return parchment(x, y, seed + 3u); });
    c.stroke(box(270, 30, 650, 360, 6), 2.0f, canvas::rgb(80, 52, 24));
    // An inkwell and a quill in the corner.
    c.fill(circle(620, 330, 14), canvas::rgb(30, 30, 40));
    c.fill(segment(620, 318, 586, 250, 2.5f), canvas::rgb(230, 226, 214));
    c.stroke(box(2, 2, w - 2.0f, h - 2.0f, 4), 3.0f, canvas::rgb(60, 36, 16));
    return c;
}

Canvas card159_picture(uint32_t seed)
{
    // Dark tooled leather, so that the dialog's pale labels read on it.
    const int w = 707, h = 517;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 22.0f, seed);
        const float edge = std::min(std::min(x, w - x), std::min(y, h - y));
        const Rgb leather = canvas::mix(canvas::rgb(58, 30, 22), canvas::rgb(84, 44, 30), n);
        return canvas::scale(leather, 0.7f + 0.3f * canvas::smoothstep(0, 30, edge));
    });
    c.stroke(box(12, 12, w - 12.0f, h - 12.0f, 8), 3.0f, canvas::rgb(196, 150, 60));
    // The niche the card stands in, and bolts of fire along the bottom.
    c.fill(box(20, 45, 292, 470, 6), canvas::rgb(30, 16, 12), 0.8f);
    c.stroke(box(20, 45, 292, 470, 6), 2.0f, canvas::rgb(150, 110, 50));
    for (int i = 0; i < 6; ++i) {
        const float x = 320.0f + i * 62;
        c.fill(poly({{x, 470}, {x + 14, 488}, {x + 6, 488}, {x + 18, 506}, {x - 2, 486}, {x + 6, 486}}), canvas::rgb(230, 110, 30));
    }
    return c;
}

bool write_duel_dialog_art(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    const uint32_t seed = ctx.seed * 6151u + 41u;
    bool ok = true;
    ok = write(ctx, mapper, "WINBK_Options.pic", options_picture(seed)) && ok;
    ok = write(ctx, mapper, "WINBK_QuestN.pic", number_picture(seed + 1)) && ok;
    ok = write(ctx, mapper, "WINBK_ManaBurn.pic", mana_burn_picture(seed + 2)) && ok;
    ok = write(ctx, mapper, "WINBK_QuestMana.pic", mana_choice_picture(seed + 3)) && ok;
    ok = write(ctx, mapper, "WINBK_QuestManaSelection.pic", selection_halo()) && ok;
    const char* const names[6] = {"Gray", "Black", "Blue", "Green", "Red", "White"};
    for (int colour = 0; colour < 6; ++colour)
        ok = write_masked(ctx, mapper, std::string("QUESTMANA_") + names[colour] + ".pic", mana_symbol(colour)) && ok;
    ok = write(ctx, mapper, "WINBK_ChangeText.pic", change_text_picture(seed + 4)) && ok;
    ok = write(ctx, mapper, "WINBK_Card159.pic", card159_picture(seed + 5)) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("duel_dialogs", 36, write_duel_dialog_art);
