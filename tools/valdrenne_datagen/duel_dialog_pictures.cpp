// The pictures of the duel's opening dialogs and its big-card question, in "DuelArt" and the card-art palette:
// - "WINBK_StartDuel.pic": the opening-hand dialog's parchment, with a wax seal on the right between its two
//   buttons; stretched over the dialog. The ante cards lie on the bare paper: a duel without an ante shows
//   none, and frames drawn for them would stand empty;
// - "WINBK_StartDuel2.pic": the play-or-draw dialog's parchment, a coin stamped at its head;
// - "WINBK_StartDuelButtonNormal.pic", "...Depressed.pic", "...Disabled.pic": the bronze plate of those
//   dialogs' push buttons, the same plate pushed in (darker, lit from below) and greyed stone; black and
//   white button texts both read on the bronze;
// - "WINBK_BigCard.pic": the big-card question's dark velvet, light option texts reading on it, with a gilt
//   frame where the large card goes on the left.
// The dialogs stretch these pictures over themselves, so each is drawn at half the dialog's size.
#include <cmath>
#include <cstdio>
#include <string>

#include "card_art_painter.h"
#include "datagen.h"
#include "indexed_canvas.h"

namespace {

using canvas::Canvas;
using canvas::Rgb;
using canvas::box;
using canvas::circle;
using canvas::Shape;

constexpr int kGoldRamp = 5;
constexpr int kSteelRamp = 6;
constexpr int kWoodRamp = 7;

Rgb ramp(int index, float t)
{
    const PaletteColour c = card_art_detail::ramp_shade(card_art_detail::kFrameRamps[index], canvas::clamp01(t));
    return canvas::rgb(c.red, c.green, c.blue);
}

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c)
{
    const std::string bytes = canvas::encode_picture(mapper, mapper.indices(c, 6.0f), c.width(), c.height());
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "DuelArt/" + name, bytes);
}

// Old paper: warm, lighter in the middle, darker and mottled toward the edges, under a gilt border. The dialogs'
// lines start about 16 pixels (8 here) in from the edge: a second, inner border line there ran along their letters.
Canvas parchment(int w, int h, uint32_t seed)
{
    Canvas c(w, h);
    const Rgb light = canvas::rgb(238, 222, 184), dark = canvas::rgb(196, 168, 118);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 10, seed);
        const float edge = std::min(std::min(x, w - x), std::min(y, h - y)) / (0.25f * std::min(w, h));
        return canvas::mix(dark, light, canvas::clamp01(0.25f + 0.55f * canvas::clamp01(edge) + 0.3f * (n - 0.5f)));
    });
    c.stroke(box(3, 3, w - 3.0f, h - 3.0f, 5), 3.0f, ramp(kGoldRamp, 0.45f));
    return c;
}

Canvas start_duel(uint32_t seed)
{
    // Half of the 790 x 489 dialog.
    const int w = 395, h = 245;
    Canvas c = parchment(w, h, seed);
    // The seal between the new-hand button and the OK button.
    const float sx = 308, sy = 165;
    c.fill(circle(sx + 2, sy + 2, 16), canvas::rgb(90, 60, 40), 0.5f);
    c.fill(circle(sx, sy, 16), canvas::rgb(150, 30, 26));
    c.stroke(circle(sx, sy, 11), 2.0f, canvas::rgb(190, 60, 50));
    for (int i = 0; i < 5; ++i) {
        const float a = -1.5708f + i * 1.2566f;
        c.fill(canvas::segment(sx, sy, sx + 8 * std::cos(a), sy + 8 * std::sin(a), 2.5f), canvas::rgb(200, 70, 60));
    }
    return c;
}

Canvas start_duel_2(uint32_t seed)
{
    const int w = 146, h = 178;
    Canvas c = parchment(w, h, seed);
    // A coin stamped into the paper at its head, clear of the headline under it.
    const float cx = w / 2.0f, cy = 12;
    c.fill(circle(cx, cy, 7), ramp(kGoldRamp, 0.62f));
    c.stroke(circle(cx, cy, 7), 1.5f, ramp(kGoldRamp, 0.3f));
    c.stroke(circle(cx, cy, 4.5f), 1.0f, ramp(kGoldRamp, 0.4f));
    return c;
}

// A plate with a bevel: lit from above (raised) or from below (pushed in).
Canvas plate(Rgb top, Rgb bottom, Rgb rim, bool pushed, uint32_t seed)
{
    const int w = 146, h = 40;
    Canvas c(w, h, canvas::rgb(0, 0, 0));
    const Shape outline = box(1, 1, w - 1.0f, h - 1.0f, 7);
    c.fill_shaded(outline, [&](float x, float y) {
        const float t = pushed ? 1 - y / h : y / h;
        const float n = canvas::fractal_noise(x, y, 6, seed);
        return canvas::mix(top, bottom, canvas::clamp01(t + 0.15f * (n - 0.5f)));
    });
    c.stroke(outline, 2.0f, rim);
    c.stroke(box(5, 5, w - 5.0f, h - 5.0f, 5), 1.0f, canvas::mix(rim, top, 0.5f));
    return c;
}

Canvas big_card_velvet(uint32_t seed)
{
    // Half of the 550 x 401 dialog; the large card takes the left part, the question the right.
    const int w = 275, h = 200;
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 7, seed);
        const float d = std::hypot((x - w * 0.7f) / w, (y - h * 0.4f) / h);
        return canvas::mix(canvas::rgb(48, 26, 58), canvas::rgb(14, 8, 22), canvas::clamp01(d * 1.3f + 0.2f * (n - 0.5f)));
    });
    c.stroke(box(2, 2, w - 2.0f, h - 2.0f, 4), 2.5f, ramp(kGoldRamp, 0.5f));
    c.stroke(box(9, 9, 112, h - 9.0f, 3), 1.5f, ramp(kGoldRamp, 0.35f));
    return c;
}

bool write_duel_dialog_pictures(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    const uint32_t seed = ctx.seed * 6151u + 41u;
    const Rgb bronze_light = canvas::mix(ramp(kGoldRamp, 0.55f), ramp(kWoodRamp, 0.5f), 0.4f);
    const Rgb bronze_dark = canvas::mix(ramp(kGoldRamp, 0.3f), ramp(kWoodRamp, 0.25f), 0.4f);
    bool ok = true;
    ok = write(ctx, mapper, "WINBK_StartDuel.pic", start_duel(seed)) && ok;
    ok = write(ctx, mapper, "WINBK_StartDuel2.pic", start_duel_2(seed + 1)) && ok;
    ok = write(ctx, mapper, "WINBK_StartDuelButtonNormal.pic",
               plate(bronze_light, bronze_dark, ramp(kGoldRamp, 0.2f), false, seed + 2)) && ok;
    ok = write(ctx, mapper, "WINBK_StartDuelButtonDepressed.pic",
               plate(canvas::scale(bronze_light, 0.75f), canvas::scale(bronze_dark, 0.75f), ramp(kGoldRamp, 0.15f), true,
                     seed + 3)) && ok;
    ok = write(ctx, mapper, "WINBK_StartDuelButtonDisabled.pic",
               plate(ramp(kSteelRamp, 0.55f), ramp(kSteelRamp, 0.35f), ramp(kSteelRamp, 0.2f), false, seed + 4)) && ok;
    ok = write(ctx, mapper, "WINBK_BigCard.pic", big_card_velvet(seed + 5)) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("duel_dialog_pictures", 36, write_duel_dialog_pictures);
