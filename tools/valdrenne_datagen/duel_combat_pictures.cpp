// The pictures of the duel's combat and stack windows, "DuelArt/WINBK_<name>.pic", drawn in the card-art
// palette: the attack window's battlefield flagstones, its sword and shield (image left, mask right), a track
// of bones (image above its mask) with a running rat as the thumb (six frames), the bar the window minimises
// to; the spell chain's starry tile, a track of toadstools (image left, mask right) with a creeping snail as
// the thumb (three frames) and its bar; and the combat step bar in four quarters (the computer's steps, the
// same lit, the human's steps, the same lit) with its rows where the attack phase display looks for them.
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
using canvas::circle;
using canvas::poly;
using canvas::segment;
using canvas::Shape;

constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool write(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name,
           const std::vector<uint8_t>& indices, int width, int height)
{
    const std::string bytes = canvas::encode_picture(mapper, indices, width, height);
    if (bytes.empty()) {
        std::fprintf(stderr, "valdrenne_datagen: %s could not be encoded\n", name.c_str());
        return false;
    }
    return datagen_write(ctx, "DuelArt/WINBK_" + name + ".pic", bytes);
}

bool write_plain(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name, const Canvas& c)
{
    return write(ctx, mapper, name, mapper.indices(c, 8.0f), c.width(), c.height());
}

// Frames of masked images, each image beside its mask, the frames stacked top to bottom.
bool write_masked_frames(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name,
                         const std::vector<Canvas>& frames)
{
    const int w = frames[0].width(), h = frames[0].height();
    std::vector<uint8_t> picture(static_cast<size_t>(2 * w) * h * frames.size(), 0);
    for (size_t f = 0; f < frames.size(); ++f) {
        std::vector<uint8_t> image, mask;
        canvas::masked_pair(mapper, frames[f], &image, &mask);
        canvas::blit_indices(&picture, 2 * w, image, w, h, 0, static_cast<int>(f) * h);
        canvas::blit_indices(&picture, 2 * w, mask, w, h, w, static_cast<int>(f) * h);
    }
    return write(ctx, mapper, name, picture, 2 * w, h * static_cast<int>(frames.size()));
}

// A masked image above its mask.
bool write_masked_upper_lower(const DatagenContext& ctx, canvas::PaletteMapper& mapper, const std::string& name,
                              const Canvas& c)
{
    std::vector<uint8_t> image, mask;
    canvas::masked_pair(mapper, c, &image, &mask);
    std::vector<uint8_t> picture(static_cast<size_t>(c.width()) * c.height() * 2, 0);
    canvas::blit_indices(&picture, c.width(), image, c.width(), c.height(), 0, 0);
    canvas::blit_indices(&picture, c.width(), mask, c.width(), c.height(), 0, c.height());
    return write(ctx, mapper, name, picture, c.width(), 2 * c.height());
}

Shape ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::hypot(dx, dy) - 1.0f) * std::min(rx, ry);
    };
}

// Flagstones that tile: slabs in a running bond, each with its own shade and worn edge.
Canvas flagstones(int size, Rgb base, Rgb mortar, uint32_t seed)
{
    Canvas c(size, size);
    const int rows = 4, columns = 2;
    const float rh = static_cast<float>(size) / rows, cw = static_cast<float>(size) / columns;
    c.shade([&](float x, float y) {
        const int row = static_cast<int>(y / rh);
        const float shift = (row % 2) * cw / 2;
        float sx = std::fmod(x + shift, static_cast<float>(size));
        const int column = static_cast<int>(sx / cw);
        const float lx = sx - column * cw, ly = y - row * rh;
        const float edge = std::min(std::min(lx, cw - lx), std::min(ly, rh - ly));
        if (edge < 1.5f) return mortar;
        const float slab = canvas::lattice(column + 7 * row, row, seed);
        const float grain = canvas::fractal_noise(x, y, 10.0f, seed + 31u);
        const float wear = edge < 4.0f ? 0.8f : 1.0f;
        return canvas::scale(base, (0.75f + 0.35f * slab) * (0.85f + 0.3f * grain) * wear);
    });
    return c;
}

// The strip beside the attack window is a third of a card wide: sword and shield are tall and narrow.
Canvas sword()
{
    Canvas c(30, 128);
    const Rgb steel = canvas::rgb(196, 204, 214), gold = canvas::rgb(214, 170, 60), leather = canvas::rgb(110, 64, 36);
    const std::vector<Point> blade = {{15, 4}, {20, 18}, {19, 86}, {11, 86}, {10, 18}};
    c.fill_shaded(poly(blade), [&](float x, float) { return canvas::scale(steel, x < 15 ? 1.05f : 0.78f); }, true);
    c.fill(segment(15, 14, 15, 84, 1.2f), canvas::rgb(240, 244, 250));
    c.fill(poly({{2, 86}, {28, 86}, {26, 93}, {4, 93}}), gold, 1.0f, true);
    c.fill(segment(15, 94, 15, 114, 7), leather, 1.0f, true);
    for (int band = 0; band < 4; ++band) c.fill(segment(12, 98.0f + band * 5, 18, 98.0f + band * 5, 1.5f), canvas::scale(leather, 0.6f));
    c.fill(circle(15, 119, 5), gold, 1.0f, true);
    c.stroke(poly(blade), 1.0f, canvas::rgb(70, 76, 86));
    return c;
}

Canvas shield()
{
    Canvas c(30, 128);
    const std::vector<Point> outline = {{2, 30}, {15, 24}, {28, 30}, {27, 78}, {15, 104}, {3, 78}};
    c.fill_shaded(poly(outline), [](float x, float y) {
        const float t = (x + y) / 140.0f;
        return canvas::mix(canvas::rgb(70, 110, 190), canvas::rgb(30, 50, 110), t);
    }, true);
    c.fill(segment(15, 32, 15, 96, 4), canvas::rgb(230, 200, 90));
    c.fill(segment(6, 54, 24, 54, 4), canvas::rgb(230, 200, 90));
    c.fill(circle(15, 54, 4), canvas::rgb(250, 230, 140));
    c.stroke(poly(outline), 2.0f, canvas::rgb(200, 170, 70), true);
    return c;
}

// One bone lying along the track, its knobs touching the next tile's.
Canvas bones(int w, int h)
{
    Canvas c(w, h);
    const Rgb ivory = canvas::rgb(226, 216, 186);
    const float m = h / 2.0f;
    c.fill(segment(10, m, w - 10.0f, m, 8), ivory, 1.0f, true);
    for (float end : {7.0f, w - 7.0f})
        for (float side : {-5.0f, 5.0f}) c.fill(circle(end, m + side, 6), ivory, 1.0f, true);
    c.stroke(segment(10, m, w - 10.0f, m, 8), 1.0f, canvas::rgb(150, 136, 110));
    return c;
}

// A rat running right; the legs and tail move with the frame.
Canvas rat(int frame)
{
    Canvas c(48, 40);
    const Rgb fur = canvas::rgb(120, 110, 104), pink = canvas::rgb(220, 150, 150);
    const float phase = 6.2832f * frame / 6.0f;
    c.fill(segment(10, 26, 1, 22.0f + 6 * std::sin(phase), 2.5f), pink, 1.0f, true);
    for (int leg = 0; leg < 4; ++leg) {
        const float x = 16.0f + leg * 6.0f;
        const float swing = 4 * std::sin(phase + leg * 1.6f);
        c.fill(segment(x, 28, x + swing, 36, 3), canvas::scale(fur, 0.7f), 1.0f, true);
    }
    c.fill(ellipse(24, 24, 15, 9), fur, 1.0f, true);
    c.fill(ellipse(38, 21, 8, 6), fur, 1.0f, true);
    c.fill(circle(36, 15, 4), pink, 1.0f, true);
    c.fill(circle(41, 19, 1.5f), canvas::rgb(20, 20, 20));
    c.fill(circle(46, 22, 1.8f), pink, 1.0f, true);
    return c;
}

// Two toadstools on a tuft of grass.
Canvas toadstools(int w, int h)
{
    Canvas c(w, h);
    const Rgb cap = canvas::rgb(200, 50, 40), stem = canvas::rgb(236, 226, 200), grass = canvas::rgb(70, 140, 60);
    c.fill(poly({{0, static_cast<float>(h)}, {0, h - 6.0f}, {static_cast<float>(w), h - 6.0f}, {static_cast<float>(w), static_cast<float>(h)}}),
           grass, 1.0f, true);
    struct Stool {
        float x, top, r;
    };
    for (const Stool& s : {Stool{18, 10, 12}, Stool{46, 18, 9}}) {
        c.fill(segment(s.x, s.top + 4, s.x, h - 4.0f, s.r * 0.55f), stem, 1.0f, true);
        c.fill([&](float x, float y) { return std::max(canvas::sd_circle(x, y, s.x, s.top + s.r * 0.7f, s.r), y - (s.top + s.r * 0.7f)); },
               cap, 1.0f, true);
        for (float dx : {-0.5f, 0.1f, 0.55f}) c.fill(circle(s.x + dx * s.r, s.top + s.r * 0.2f + std::fabs(dx) * 3, 1.8f), stem);
    }
    return c;
}

// A snail creeping right; its eye stalks rise and fall with the frame.
Canvas snail(int frame)
{
    Canvas c(48, 40);
    const Rgb body = canvas::rgb(196, 170, 120), shell = canvas::rgb(160, 96, 40);
    c.fill(poly({{4, 36}, {44, 36}, {44, 30}, {36, 26}, {8, 30}}), body, 1.0f, true);
    const float rise = 3.0f * frame;
    c.fill(segment(38, 28, 42, 14 + rise, 2), body, 1.0f, true);
    c.fill(segment(36, 28, 36, 16 + rise, 2), body, 1.0f, true);
    c.fill(circle(42, 14 + rise, 2), canvas::rgb(40, 30, 20), 1.0f, true);
    c.fill(circle(36, 16 + rise, 2), canvas::rgb(40, 30, 20), 1.0f, true);
    c.fill(circle(20, 21, 12), shell, 1.0f, true);
    c.fill([&](float x, float y) {
        const float a = std::atan2(y - 21, x - 20), r = std::hypot(x - 20, y - 21);
        float best = 1e9f;
        for (int turn = 0; turn < 3; ++turn) best = std::min(best, std::fabs(r - (1.5f + 1.6f * (a + 3.14159f + 6.2832f * turn))) - 1.0f);
        return std::max(best, r - 11.0f);
    }, canvas::scale(shell, 0.55f));
    return c;
}

// A bar the window minimises to: a banner of the colour with the emblem and a word.
Canvas minimised_bar(Rgb hue, const Shape& emblem, const char* word)
{
    Canvas c(40, 80);
    c.shade([&](float x, float y) { return canvas::scale(hue, 0.65f + 0.5f * (1 - std::fabs(x - 20) / 20) - 0.2f * y / 80); });
    c.stroke([](float x, float y) { return canvas::sd_box(x, y, 1.5f, 1.5f, 38.5f, 78.5f, 3); }, 2.0f, canvas::rgb(230, 200, 110));
    c.fill(emblem, canvas::rgb(245, 232, 190));
    c.text(kFont, 9, word, 20, 66, canvas::rgb(250, 240, 210));
    return c;
}

Shape crossed_swords()
{
    return [](float x, float y) {
        return std::min(std::min(canvas::sd_segment(x, y, 8, 44, 32, 12, 4), canvas::sd_segment(x, y, 32, 44, 8, 12, 4)),
                        std::min(canvas::sd_segment(x, y, 6, 36, 16, 44, 3), canvas::sd_segment(x, y, 34, 36, 24, 44, 3)));
    };
}

Shape star_emblem()
{
    return [](float x, float y) {
        std::vector<Point> p;
        for (int i = 0; i < 10; ++i) {
            const float a = -1.5708f + 3.14159265f * i / 5;
            const float r = i % 2 == 0 ? 15.0f : 6.0f;
            p.push_back({20 + r * std::cos(a), 28 + r * std::sin(a)});
        }
        return canvas::sd_polygon(x, y, p);
    };
}

// A starry night tile with a faint ring of runes, tileable (stars kept inside).
Canvas spell_tile(uint32_t seed)
{
    const int s = 128;
    Canvas c(s, s);
    c.shade([&](float x, float y) {
        const float n = canvas::fractal_noise(x, y, 32.0f, seed);
        return canvas::mix(canvas::rgb(22, 20, 60), canvas::rgb(58, 40, 110), n);
    });
    c.stroke(circle(64, 64, 40), 1.5f, canvas::rgb(90, 80, 160));
    for (int i = 0; i < 8; ++i) {
        const float a = 0.7854f * i;
        c.fill(circle(64 + 40 * std::cos(a), 64 + 40 * std::sin(a), 3), canvas::rgb(140, 130, 220));
    }
    for (int i = 0; i < 24; ++i) {
        const float x = 4 + canvas::lattice(i, 1, seed) * (s - 8), y = 4 + canvas::lattice(i, 2, seed) * (s - 8);
        c.fill(circle(x, y, 0.8f + canvas::lattice(i, 3, seed)), canvas::rgb(240, 236, 200));
    }
    return c;
}

// One quarter of the combat step bar: the rows of steps 21-25, normal damage and 30 at the display's
// proportions of a 760-high picture, each a plaque with its name; lit, the plaques glow.
Canvas step_bar(bool computer, bool lit)
{
    const int w = 60, h = 760;
    Canvas c(w, h);
    const Rgb ground = computer ? canvas::rgb(70, 30, 26) : canvas::rgb(24, 44, 70);
    c.shade([&](float x, float y) { return canvas::scale(ground, 0.8f + 0.3f * canvas::fractal_noise(x, y, 40, computer ? 7u : 9u)); });
    struct Step {
        int top;
        const char* name;
    };
    const Step steps[] = {{2, "Attack"}, {43, "Fast"}, {84, "Block"}, {125, "Fast"}, {166, "First"}, {207, "Damage"}, {289, "Main"}};
    const Rgb plaque = lit ? canvas::rgb(240, 200, 90) : (computer ? canvas::rgb(130, 64, 50) : canvas::rgb(50, 86, 130));
    for (const Step& s : steps) {
        const float top = static_cast<float>(s.top) + 1, bottom = static_cast<float>(s.top + h / 19) - 1;
        c.fill([&](float x, float y) { return canvas::sd_box(x, y, 2, top, w - 2.0f, bottom, 4); }, plaque);
        c.stroke([&](float x, float y) { return canvas::sd_box(x, y, 2, top, w - 2.0f, bottom, 4); }, 1.5f,
                 canvas::scale(plaque, 0.5f));
        c.text(kFont, 10, s.name, w / 2.0f, (top + bottom) / 2, lit ? canvas::rgb(40, 24, 10) : canvas::rgb(240, 230, 210));
    }
    return c;
}

bool write_duel_combat_pictures(const DatagenContext& ctx)
{
    canvas::PaletteMapper mapper;
    bool ok = true;
    ok = write_plain(ctx, mapper, "Attack", flagstones(128, canvas::rgb(110, 92, 74), canvas::rgb(40, 32, 26), ctx.seed)) && ok;
    ok = write_masked_frames(ctx, mapper, "AttackSword", {sword()}) && ok;
    ok = write_masked_frames(ctx, mapper, "AttackShield", {shield()}) && ok;
    ok = write_masked_upper_lower(ctx, mapper, "AttackBones", bones(64, 40)) && ok;
    std::vector<Canvas> rats;
    for (int f = 0; f < 6; ++f) rats.push_back(rat(f));
    ok = write_masked_frames(ctx, mapper, "AttackRats", rats) && ok;
    ok = write_plain(ctx, mapper, "AttackMin", minimised_bar(canvas::rgb(150, 40, 30), crossed_swords(), "Attack")) && ok;
    ok = write_plain(ctx, mapper, "SpellChain", spell_tile(ctx.seed + 17u)) && ok;
    ok = write_masked_frames(ctx, mapper, "SpellMushrooms", {toadstools(64, 40)}) && ok;
    std::vector<Canvas> snails;
    for (int f = 0; f < 3; ++f) snails.push_back(snail(f));
    ok = write_masked_frames(ctx, mapper, "SpellSnails", snails) && ok;
    ok = write_plain(ctx, mapper, "SpellMin", minimised_bar(canvas::rgb(50, 60, 150), star_emblem(), "Spells")) && ok;
    Canvas bar(240, 760);
    int quarter = 0;
    for (bool computer : {true, false})
        for (bool lit : {false, true}) bar.paste(step_bar(computer, lit), 60 * quarter++, 0);
    ok = write_plain(ctx, mapper, "PhaseCombat", bar) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("duel_combat_pictures", 36, write_duel_combat_pictures);
