// The backgrounds of the deck builder's dialogs, in "DuelArt" and the card-art palette. Each dialog stretches its
// picture over its client area and writes its labels on it in the default black ink with no plate behind them, so
// both sheets stay pale everywhere a label can stand; their frames and ornaments keep to the margins the dialogs
// leave free. Each picture has the largest client size of the dialogs that draw it, so a stretch only shrinks it.
// - "GAUN_Options.pic" (the number dialog, the colour move and the filter bar's lists, 246 x 360): a parchment sheet
//   in a thin oak frame with brass corner studs and a faint wax seal low in the free corner;
// - "GAUN_Results.pic" (the deck information, the extra cards and the load dialog, 513 x 300): a ledger page in a
//   thin leather binding, faintly ruled, with a margin line down its left.
#include <cmath>
#include <cstdio>
#include <string>

#include "datagen.h"
#include "indexed_canvas.h"

namespace {

using canvas::Canvas;
using canvas::Point;
using canvas::Rgb;
using canvas::box;
using canvas::circle;
using canvas::segment;

// The frame and its shadow end this far from each side: every control of the dialogs lies further in.
constexpr int kFrame = 4;
constexpr float kShadow = 5.0f;

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c)
{
    const std::string bytes = canvas::encode_picture(mapper, mapper.indices(c, 4.0f), c.width(), c.height());
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "DuelArt/" + name, bytes);
}

// Pale paper with a soft mottle and fibres, darkening a little just inside the frame.
Canvas framed_sheet(int w, int h, Rgb paper_light, Rgb paper_dark, Rgb frame, uint32_t seed)
{
    Canvas c(w, h);
    c.shade([&](float x, float y) {
        const float edge = std::min(std::min(x, w - x), std::min(y, h - y)) - kFrame;
        if (edge < 0) {
            const float grain = 0.5f + 0.5f * std::sin((x + 2 * y) * 0.5f + 3.0f * canvas::fractal_noise(x, y, 6.0f, seed + 7u));
            return canvas::scale(frame, 0.75f + 0.35f * grain);
        }
        const float n = canvas::fractal_noise(x, y, 36.0f, seed);
        const float fibre = canvas::fractal_noise(x * 3.0f, y * 0.4f, 10.0f, seed + 5u);
        const Rgb paper = canvas::mix(paper_light, paper_dark, canvas::clamp01(0.55f * n + 0.2f * fibre));
        return canvas::scale(paper, 0.88f + 0.12f * canvas::smoothstep(0, kShadow, edge));
    });
    c.stroke(box(kFrame - 0.5f, kFrame - 0.5f, w - kFrame + 0.5f, h - kFrame + 0.5f, 2), 1.0f, canvas::scale(frame, 0.55f));
    return c;
}

Canvas options_picture(uint32_t seed)
{
    const int w = 246, h = 360;
    Canvas c = framed_sheet(w, h, canvas::rgb(240, 228, 196), canvas::rgb(222, 204, 162), canvas::rgb(118, 80, 44), seed);
    for (Point p : {Point{2, 2}, Point{w - 2.0f, 2}, Point{2, h - 2.0f}, Point{w - 2.0f, h - 2.0f}}) {
        c.fill(circle(p.x, p.y, 4), canvas::rgb(200, 160, 70));
        c.stroke(circle(p.x, p.y, 4), 1.0f, canvas::rgb(90, 60, 24));
    }
    // A faded wax seal between the last row of buttons and the frame, lighter than any label's ink by far.
    const float cx = w / 2.0f, cy = h - 13.0f;
    c.fill(circle(cx, cy, 6), canvas::rgb(214, 160, 140), 0.6f);
    c.fill([&](float x, float y) { return canvas::sd_ring(x, y, cx, cy, 6, 1); }, canvas::rgb(196, 140, 120), 0.6f);
    return c;
}

Canvas results_picture(uint32_t seed)
{
    const int w = 513, h = 300;
    Canvas c = framed_sheet(w, h, canvas::rgb(238, 232, 212), canvas::rgb(220, 210, 180), canvas::rgb(92, 52, 36), seed);
    // The ledger's rules, and its margin where the deck information's labels end and its fields begin; both pale
    // enough that a label written across them keeps its contrast.
    for (float y = 24; y < h - 12; y += 18) c.fill(segment(12, y, w - 12.0f, y, 0.7f), canvas::rgb(170, 186, 206), 0.8f);
    c.fill(segment(111, 10, 111, h - 10.0f, 0.8f), canvas::rgb(206, 150, 140), 0.8f);
    for (Point p : {Point{2, 2}, Point{w - 2.0f, 2}, Point{2, h - 2.0f}, Point{w - 2.0f, h - 2.0f}})
        c.fill(circle(p.x, p.y, 4), canvas::rgb(170, 130, 60));
    return c;
}

bool write_deck_dialog_art(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    const uint32_t seed = ctx.seed * 7919u + 53u;
    bool ok = write(ctx, mapper, "GAUN_Options.pic", options_picture(seed));
    ok = write(ctx, mapper, "GAUN_Results.pic", results_picture(seed + 1)) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("deck_dialogs", 36, write_deck_dialog_art);
