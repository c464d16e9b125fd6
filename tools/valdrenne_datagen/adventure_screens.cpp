// The adventure's pictures: full-screen backdrops (640 x 480, stretched to the screen), the visit backdrops
// (512 x 280), the sheets that screens cut button faces and frame pieces from (at the cells the adventure cuts),
// the world screen's frame, and the palette file "todpal.tr". Every picture carries the adventure palette.
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "adventure_files.h"
#include "adventure_motifs.h"
#include "datagen.h"
#include "palette_writer.h"

namespace {

// ---- scenes ---------------------------------------------------------------------------------------------------

void dusk_landscape(Canvas& c, uint32_t seed, Rgb sky_top, Rgb sky_low, Rgb land)
{
    sky(c, c.h * 0.62, sky_top, sky_low);
    sun(c, c.w * 0.78, c.h * 0.3, c.h * 0.06, {255, 225, 150});
    cloud(c, c.w * 0.22, c.h * 0.16, c.h * 0.06, shade(sky_low, 1.2));
    cloud(c, c.w * 0.55, c.h * 0.1, c.h * 0.05, shade(sky_low, 1.25));
    hills(c, c.h * 0.55, c.h * 0.05, shade(land, 0.7), seed, 2.0);
    hills(c, c.h * 0.68, c.h * 0.04, land, seed + 1, 3.0);
}

void menu_backdrop(Canvas& c)
{
    dusk_landscape(c, 3, {40, 40, 90}, {210, 130, 90}, {70, 100, 60});
    castle(c, c.w * 0.5, c.h * 0.56, c.w * 0.3, 2);
    for (int k = 0; k < 6; ++k) tree(c, 40 + k * 110 + (k % 2) * 30, c.h * 0.74 + (k % 3) * 8, 70, k % 2 ? TreeKind::Pine : TreeKind::Oak, static_cast<uint32_t>(k));
    c.text("Valdrenne", c.w / 2.0, 60, 64, {255, 214, 110}, 1, true, true, 3, {40, 20, 10}, true);
    // The panel under the menu's entries (184, 289) - (461, 453).
    c.rect(176, 281, 293, 180, [](double u, double v) { return shade({50, 34, 22}, 0.9 + 0.15 * std::sin(v * 20 + u * 3)); });
    ornate_frame(c, 176, 281, 293, 180, 6);
}

void hall(Canvas& c, uint32_t seed)
{
    stone_wall(c, 0, 0, c.w, c.h, {100, 96, 92}, seed, 40);
    for (int k = 0; k < 2; ++k) {
        const double x = k == 0 ? 60 : c.w - 90;
        c.rect(x, 80, 30, c.h - 80, [](double u, double) { return shade({130, 125, 118}, 1.2 - 0.5 * u); });
        c.ellipse(x + 15, 150, 14, 20, Rgb{255, 180, 60});
        c.ellipse(x + 15, 150, 7, 12, Rgb{255, 240, 170});
    }
    c.rect(0, c.h * 0.85, c.w, c.h * 0.15, [](double, double v) { return shade({110, 70, 40}, 1.0 - 0.3 * v); });
}

// The four difficulty pictures, in their column of 164 x 413: an apprentice's candle, a blade, a crown, a dragon.
void difficulty_column(Canvas& c, bool lit)
{
    for (int i = 0; i < 4; ++i) {
        const double x = 22, y = 8 + 100 * i, w = 122, h = 92;
        c.bevel(x, y, w, h, lit ? Rgb{120, 100, 70} : Rgb{80, 72, 62}, 3);
        c.rect(x + 6, y + 6, w - 12, h - 12, [&](double, double v) { return mix(lit ? Rgb{70, 60, 100} : Rgb{40, 38, 50}, {20, 18, 26}, v); });
        const double cx = x + w / 2, cy = y + h / 2;
        switch (i) {
        case 0:
            c.rect(cx - 6, cy - 8, 12, 30, Rgb{235, 230, 210});
            c.ellipse(cx, cy - 16, 5, 9, Rgb{255, 200, 60});
            break;
        case 1:
            c.line(cx - 24, cy + 24, cx + 20, cy - 20, 5, {210, 210, 220});
            c.line(cx - 28, cy + 10, cx - 10, cy + 28, 5, kGold);
            break;
        case 2:
            c.polygon({{cx - 30, cy + 16}, {cx - 30, cy - 12}, {cx - 15, cy + 2}, {cx, cy - 20}, {cx + 15, cy + 2}, {cx + 30, cy - 12}, {cx + 30, cy + 16}}, kGold);
            break;
        default: {
            FigureLook look{Figure::Dragon, {170, 40, 35}, {120, 30, 30}, 70};
            figure(c, cx, cy + 34, look, 6, 0);
            break;
        }
        }
        if (lit) c.frame(x + 2, y + 2, w - 4, h - 4, 2, {255, 220, 120});
    }
}

void colour_swatches(Canvas& c, bool pressed)
{
    const int order[5] = {4, 5, 1, 3, 2};  // red, white, black, green, blue from the top
    for (int i = 0; i < 5; ++i) {
        const Rgb colour = wizard_colour(order[i]);
        const double y = 75.0 * i;
        c.bevel(0, y, 70, 75, pressed ? shade(colour, 0.7) : colour, 4, pressed);
        c.polygon({{35, y + 14}, {52, y + 37}, {35, y + 60}, {18, y + 37}}, [&](double u, double v) { return shade(colour, (pressed ? 1.0 : 1.35) - 0.5 * (u + v) / 2); });
    }
}

void parchment_room(Canvas& c, uint32_t seed, Rgb wall)
{
    wood_panel(c, 0, 0, c.w, c.h, seed);
    c.rect(0, 0, c.w, c.h, [&](double u, double v) { return mix(shade(wall, 0.9), shade(wall, 0.5), std::hypot(u - 0.5, v - 0.5)); });
    parchment(c, c.w * 0.05, c.h * 0.08, c.w * 0.9, c.h * 0.84, seed);
    ornate_frame(c, c.w * 0.05, c.h * 0.08, c.w * 0.9, c.h * 0.84, 8);
}

void library(Canvas& c, uint32_t seed)
{
    wood_panel(c, 0, 0, c.w, c.h, seed);
    for (int shelf = 0; shelf < 5; ++shelf) {
        const double y = 30 + shelf * 90;
        c.rect(0, y + 70, c.w, 10, shade(kWood, 0.6));
        for (int b = 0; b < 40; ++b) {
            const double bw = 10 + 6 * art_hash(b, shelf, seed);
            const double x = b * 16 + art_hash(shelf, b, seed) * 4;
            const Rgb spines[5] = {{120, 40, 40}, {40, 70, 120}, {50, 100, 50}, {130, 100, 50}, {90, 60, 100}};
            c.rect(x, y + 10 + 10 * art_hash(b, shelf + 9, seed), bw, 60, spines[(b + shelf) % 5]);
        }
    }
}

void sea_map(Canvas& c, uint32_t seed)
{
    c.rect(0, 0, c.w, c.h, [&](double u, double v) { return shade(kWater, 0.7 + 0.15 * art_smooth(u * 8, v * 6, seed)); });
    parchment(c, c.w * 0.04, c.h * 0.05, c.w * 0.92, c.h * 0.9, seed);
    // Coastlines and mountains sketched in ink.
    for (int k = 0; k < 5; ++k) {
        const double cx = c.w * (0.2 + 0.15 * k), cy = c.h * (0.35 + 0.1 * ((k * 7) % 4));
        c.ellipse(cx, cy, c.w * 0.09, c.h * 0.07, [&](double u, double v) { return std::hypot(u, v) > 0.9 ? Rgb{120, 90, 60} : Rgb{215, 195, 150}; });
        mountain(c, cx, cy, 30, 24, {140, 110, 80}, false);
    }
    // A compass rose.
    const double rx = c.w * 0.86, ry = c.h * 0.8;
    c.polygon({{rx, ry - 34}, {rx + 8, ry}, {rx, ry + 34}, {rx - 8, ry}}, Rgb{150, 60, 40});
    c.polygon({{rx - 34, ry}, {rx, ry - 8}, {rx + 34, ry}, {rx, ry + 8}}, Rgb{90, 70, 50});
}

void village_scene(Canvas& c, uint32_t seed, bool city)
{
    dusk_landscape(c, seed, {110, 160, 220}, {220, 210, 180}, {90, 140, 70});
    const Rgb roofs[3] = {{170, 60, 40}, {120, 70, 50}, {60, 80, 130}};
    if (city) {
        stone_wall(c, c.w * 0.08, c.h * 0.52, c.w * 0.84, c.h * 0.2, kStone, seed, 18);
        for (int k = 0; k < 5; ++k) tower(c, c.w * (0.1 + 0.2 * k), c.h * 0.72, 34, c.h * 0.32, kStone, roofs[k % 3]);
        for (int k = 0; k < 6; ++k) house(c, c.w * (0.18 + 0.13 * k), c.h * 0.52, 40 + 6 * (k % 2), roofs[(k + 1) % 3]);
    } else {
        for (int k = 0; k < 5; ++k) house(c, c.w * (0.15 + 0.17 * k), c.h * (0.74 + 0.04 * (k % 2)), 60 + 8 * (k % 3), roofs[k % 3]);
        c.polygon({{0, c.h}, {c.w * 0.45, c.h * 0.8}, {c.w * 0.55, c.h * 0.8}, {c.w, c.h}}, Rgb{170, 135, 85});
    }
    for (int k = 0; k < 4; ++k) tree(c, c.w * (0.05 + 0.3 * k), c.h * 0.9, 90, TreeKind::Oak, seed + static_cast<uint32_t>(k));
}

void wizard_castle_scene(Canvas& c, int colour, uint32_t seed)
{
    const Rgb tint = wizard_colour(colour);
    dusk_landscape(c, seed, mix({20, 20, 50}, tint, 0.3), mix({200, 150, 110}, tint, 0.3), mix({70, 90, 60}, tint, 0.2));
    castle(c, c.w * 0.5, c.h * 0.8, c.w * 0.5, colour);
}

void lair_scene(Canvas& c, int colour, uint32_t seed)
{
    const Rgb tint = wizard_colour(colour);
    c.rect(0, 0, c.w, c.h, [&](double u, double v) { return mix(shade(tint, 0.35), {15, 12, 10}, 0.4 * v + 0.3 * std::fabs(u - 0.5)); });
    rock(c, c.w * 0.5, c.h * 1.05, c.w * 1.1, c.h * 0.9, mix({90, 80, 70}, tint, 0.2), seed);
    c.ellipse(c.w * 0.5, c.h * 0.82, c.w * 0.16, c.h * 0.3, [](double, double v) { return mix({40, 30, 25}, {5, 5, 5}, 0.5 + 0.5 * v); });
    for (int k = 0; k < 2; ++k) c.ball(c.w * (0.46 + 0.08 * k), c.h * 0.72, 5, 4, {255, 220, 60});
}

void cave(Canvas& c, uint32_t seed)
{
    c.rect(0, 0, c.w, c.h, [&](double u, double v) {
        const double n = art_smooth(u * 7, v * 5, seed);
        return shade({70, 62, 55}, 0.45 + 0.5 * n * (1 - 0.5 * v));
    });
    for (int k = 0; k < 9; ++k) {
        const double x = c.w * art_hash(k, 1, seed);
        c.polygon({{x - 14, 0}, {x + 14, 0}, {x, 40 + 60 * art_hash(k, 2, seed)}}, shade({90, 80, 70}, 0.8));
    }
}

void news(Canvas& c, uint32_t seed)
{
    c.rect(0, 0, c.w, c.h, [](double u, double v) { return mix({60, 40, 30}, {30, 20, 15}, std::hypot(u - 0.5, v - 0.5)); });
    parchment(c, c.w * 0.08, c.h * 0.1, c.w * 0.84, c.h * 0.8, seed);
    c.ball(c.w * 0.85, c.h * 0.82, 20, 20, {170, 30, 30});
    c.text("News of the Realm", c.w / 2.0, c.h * 0.2, 26, {90, 50, 30}, 1, true, true, 0, {}, true);
    for (int k = 0; k < 5; ++k) c.rect(c.w * 0.18, c.h * (0.36 + 0.1 * k), c.w * (0.64 - 0.05 * (k % 2)), 2, Rgb{170, 140, 100});
}

void wise_man(Canvas& c, uint32_t seed)
{
    // The wise man's words are written light over the left two thirds of his room (the offer and its answers from
    // the top left, the advice from the bottom left): that part stays dark, and the moon in its window and the
    // candle stand behind him on the right.
    c.rect(0, 0, c.w, c.h, [&](double u, double v) { return mix({70, 50, 35}, {20, 14, 10}, std::hypot(u - 0.3, v - 0.4)); });
    c.bevel(c.w * 0.84, c.h * 0.08, 64, 64, {40, 34, 50}, 3, true);
    c.ellipse(c.w * 0.84 + 32, c.h * 0.08 + 30, 20, 20, Rgb{255, 200, 110});
    FigureLook look{Figure::MaleWizard, {90, 70, 110}, {70, 50, 90}, c.h * 0.9};
    figure(c, c.w * 0.8, c.h * 1.05, look, 1, 0);
    c.rect(c.w * 0.93, c.h * 0.62, 24, 40, Rgb{230, 225, 205});
    c.ellipse(c.w * 0.93 + 12, c.h * 0.6, 5, 9, Rgb{255, 210, 80});
    (void)seed;
}

void shop(Canvas& c, uint32_t seed)
{
    wood_panel(c, 0, 0, c.w, c.h, seed);
    c.rect(0, c.h * 0.65, c.w, c.h * 0.35, shade(kWood, 0.7));
    for (int k = 0; k < 9; ++k) {
        const double x = c.w * (0.08 + 0.1 * k), y = c.h * 0.7;
        c.polygon({{x, y}, {x + 30, y - 6}, {x + 38, y + 34}, {x + 8, y + 40}}, shade({230, 220, 190}, 0.9 + 0.05 * (k % 3)));
    }
    // The shop's sign hangs in the top left corner: the program writes its title panel at the top centre and lays the
    // price tags and the cards across the middle.
    c.line(40, 0, 40, 8, 2, {60, 40, 20});
    c.line(130, 0, 130, 8, 2, {60, 40, 20});
    c.bevel(14, 8, 142, 42, {70, 46, 26}, 3);
    c.frame(18, 12, 134, 34, 1, kGold);
    c.text("Cards", 85, 29, 26, {240, 210, 120}, 1, true, true, 2, {30, 15, 5}, true);
}


void celebration(Canvas& c, uint32_t seed)
{
    village_scene(c, seed, true);
    for (int k = 0; k < 14; ++k) {
        const double x = c.w * art_hash(k, 3, seed), y = c.h * 0.35 * art_hash(k, 4, seed);
        for (int r = 0; r < 8; ++r) c.line(x, y, x + std::cos(r * 0.785) * 18, y + std::sin(r * 0.785) * 18, 2, wizard_colour(k % 5 + 1));
    }
    for (int k = 0; k < 8; ++k) c.polygon({{c.w * k / 8.0, 0}, {c.w * (k + 1) / 8.0, 0}, {c.w * (k + 0.5) / 8.0, 30}}, wizard_colour(k % 5 + 1));
}

void defeat(Canvas& c, uint32_t seed)
{
    c.rect(0, 0, c.w, c.h, [&](double u, double v) { return mix({60, 40, 50}, {10, 8, 12}, 0.6 * v + 0.3 * std::fabs(u - 0.5)); });
    hills(c, c.h * 0.75, c.h * 0.03, {40, 34, 30}, seed);
    c.line(c.w * 0.45, c.h * 0.78, c.w * 0.55, c.h * 0.55, 6, {160, 160, 170});
    c.line(c.w * 0.58, c.h * 0.8, c.w * 0.62, c.h * 0.7, 6, {160, 160, 170});
    c.ellipse(c.w * 0.7, c.h * 0.82, 40, 10, Rgb{30, 22, 20});
}

void victory(Canvas& c, uint32_t seed)
{
    c.rect(0, 0, c.w, c.h, [](double u, double v) { return mix({255, 220, 130}, {120, 70, 30}, std::hypot(u - 0.5, v - 0.35)); });
    for (int r = 0; r < 24; ++r) c.line(c.w / 2.0, c.h * 0.35, c.w / 2.0 + std::cos(r * 0.2618) * c.w, c.h * 0.35 + std::sin(r * 0.2618) * c.w, 6, {255, 240, 190});
    c.ball(c.w / 2.0, c.h * 0.35, c.h * 0.12, c.h * 0.12, {255, 250, 220});
    hills(c, c.h * 0.8, c.h * 0.03, {90, 120, 60}, seed);
}

void treasure(Canvas& c, uint32_t seed)
{
    cave(c, seed);
    c.bevel(c.w * 0.36, c.h * 0.55, c.w * 0.28, c.h * 0.22, {130, 80, 40}, 4);
    c.rect(c.w * 0.36, c.h * 0.62, c.w * 0.28, 6, kGold);
    for (int k = 0; k < 20; ++k) c.ball(c.w * (0.3 + 0.4 * art_hash(k, 1, seed)), c.h * (0.78 + 0.1 * art_hash(k, 2, seed)), 8, 5, kGold);
}

void market(Canvas& c, uint32_t seed)
{
    village_scene(c, seed, false);
    for (int k = 0; k < 4; ++k) {
        const double x = c.w * (0.1 + 0.23 * k), y = c.h * 0.62;
        c.rect(x, y, c.w * 0.18, c.h * 0.2, shade(kWood, 0.9));
        c.polygon({{x - 8, y}, {x + c.w * 0.09, y - 40}, {x + c.w * 0.18 + 8, y}}, wizard_colour(k + 1));
    }
}

// The card browser's backdrop: a market, with dark boards behind the colour and type rows, the two columns of
// names and the purse, which the program writes in light colours, and a parchment strip behind the title, which
// it writes in dark ink.
void card_browser_backdrop(Canvas& c)
{
    market(c, 17);
    const Rgb board{36, 28, 22};
    const struct {
        double x, y, w, h;
    } boards[5] = {{24, 26, 166, 88}, {450, 26, 166, 88}, {12, 142, 180, 304}, {448, 142, 180, 304}, {210, 450, 248, 24}};
    for (const auto& b : boards) {
        c.rect(b.x, b.y, b.w, b.h, board);
        ornate_frame(c, b.x, b.y, b.w, b.h, 3);
    }
    parchment(c, 196, 38, 248, 28, 17);
    ornate_frame(c, 196, 38, 248, 28, 2);
    // The purse: a coin before the gold, the amulets' colours before their counts.
    c.ball(225, 462, 5, 5, kGold);
    for (int k = 0; k < 5; ++k) c.ball(305 + 35 * k - 14, 462, 4, 4, wizard_colour(k + 1));
}

void pedestal_room(Canvas& c, int colour, uint32_t seed)
{
    const Rgb tint = wizard_colour(colour);
    c.rect(0, 0, c.w, c.h, [&](double u, double v) { return mix(shade(tint, 0.7), shade(tint, 0.2), std::hypot(u - 0.5, v - 0.3)); });
    (void)seed;
    const double cx = c.w / 2.0;
    c.rect(cx - 110, c.h * 0.72, 220, c.h * 0.1, [&](double u, double) { return shade(mix(kStone, tint, 0.3), 1.2 - 0.4 * u); });
    c.ellipse(cx, c.h * 0.72, 110, 16, shade(mix(kStone, tint, 0.3), 1.3));
    c.rect(cx - 80, c.h * 0.82, 160, c.h * 0.18, [&](double u, double) { return shade(mix(kStone, tint, 0.3), 1.1 - 0.4 * u); });
}

void interface_frame(Canvas& c)
{
    // The world screen: the left column of buttons (64 wide), the bottom panel from y 328, the view between.
    c.rect(0, 0, c.w, c.h, Rgb{14, 14, 18});
    wood_panel(c, 0, 0, 64, 328, 2);
    wood_panel(c, 0, 328, 640, 152, 3);
    c.frame(0, 0, 64, 328, 2, {60, 40, 20});
    for (int r = 0; r < 4; ++r) c.bevel(3, 71 + 55 * r, 57, 54, {90, 64, 38}, 2, true);
    c.frame(0, 328, 640, 152, 3, {60, 40, 20});
    // The status strip, the amulet row, the magic icons' seats and the quest panel. The strip's four figures (gold,
    // food, the life a duel starts with, the deck) are written by the program at x 18, 96, 171 and 268 of the strip;
    // their captions stand over them.
    c.bevel(88, 347, 294, 19, {60, 42, 26}, 1, true);
    const struct {
        double x;
        const char* caption;
    } figures[4] = {{88 + 18, "Gold"}, {88 + 96, "Food"}, {88 + 171, "Life"}, {88 + 268, "Deck"}};
    for (const auto& f : figures) c.text(f.caption, f.x, 338, 11, kCaptionInk, 1, true, true, 1, {20, 12, 6});
    // The white amulet's seat is the quest panel's left end.
    for (int k = 0; k < 4; ++k) c.ellipse(98 + 81 * k, 400, 24, 20, Rgb{60, 42, 26});
    for (int k = 0; k < 7; ++k) c.bevel(22 + 91 * k, 427, 48, 48, {70, 50, 32}, 1, true);
    c.bevel(403, 329, 219, 97, {60, 42, 26}, 2, true);
    // The world view fills (64, 47)-(576, 328); a banner above it and a column right of it frame it.
    wood_panel(c, 64, 0, 576, 47, 2);
    wood_panel(c, 576, 0, 64, 328, 2);
    c.frame(64, 0, 576, 47, 2, {60, 40, 20});
    c.frame(576, 0, 64, 328, 2, {60, 40, 20});
    c.rect(66, 49, 508, 277, Rgb{14, 14, 18});
    ornate_frame(c, 63, 46, 514, 283, 4);
    c.text("Valdrenne", 320, 14, 14, {230, 200, 120}, 1, true, true, 1);
}

// ---- sheets the screens cut from --------------------------------------------------------------------------------

// Faces of labelled buttons: looks across a row (normal, highlighted, pressed), as the screens cut them
// before they draw their own labels on them.
void faces(Canvas& c, double x0, double y0, double w, double h, double step, int looks = 3)
{
    for (int look = 0; look < looks; ++look) {
        Canvas face(static_cast<int>(w), static_cast<int>(h));
        button(face, 0, 0, w, h, look, "");
        c.paste(face, static_cast<int>(x0 + step * look), static_cast<int>(y0));
    }
}

void optbox(Canvas& c)
{
    // Frame pieces at the rectangles the load and save screen cuts.
    c.rect(1, 1, 64, 25, [](double, double v) { return shade({140, 100, 50}, 1.2 - 0.4 * v); });
    c.rect(1, 8, 64, 4, kGold);
    for (const auto& p : {std::pair{66, 1}, std::pair{131, 1}, std::pair{1, 29}, std::pair{66, 29}}) {
        c.ball(p.first + 7, p.second + 7, 6, 6, kGold);
        c.ball(p.first + 7, p.second + 7, 3, 3, {150, 40, 40});
    }
    c.rect(131, 29, 8, 11, [](double, double v) { return shade({140, 100, 50}, 1.3 - 0.5 * v); });
    c.rect(1, 57, 11, 8, [](double u, double) { return shade({140, 100, 50}, 0.8 + 0.5 * u); });
    c.rect(66, 57, 8, 11, [](double, double v) { return shade({140, 100, 50}, 0.8 + 0.5 * v); });
    c.rect(131, 57, 11, 8, [](double u, double) { return shade({140, 100, 50}, 1.3 - 0.5 * u); });
    // Slot buttons: left cap, middle, right cap, normal then pressed.
    for (int pressed = 0; pressed < 2; ++pressed) {
        const double y = pressed ? 113 : 85;
        const Rgb face = pressed ? Rgb{80, 60, 40} : Rgb{120, 90, 55};
        c.bevel(1, y, 30, 27, face, 2, pressed != 0);
        c.bevel(66, y, 30, 27, face, 2, pressed != 0);
        c.bevel(131, y, 30, 27, face, 2, pressed != 0);
        c.rect(1 + 25, y + 2, 5, 23, face);
        c.rect(66, y + 2, 30, 23, face);
        c.rect(131, y + 2, 5, 23, face);
    }
}

void stat_buttons(Canvas& c)
{
    c.fill({40, 30, 22});
    for (int k = 0; k < 5; ++k) {
        const double x = 1 + 49 * k;
        c.bevel(x, 76, 48, 48, {70, 55, 40}, 2);
        c.polygon({{x + 24, 80}, {x + 44, 100}, {x + 24, 120}, {x + 4, 100}}, [&](double u, double v) { return shade(wizard_colour(k + 1), 1.3 - 0.5 * (u + v) / 2); });
    }
    faces(c, 1, 1, 84, 24, 85);
    faces(c, 1, 26, 73, 24, 74);
    faces(c, 1, 51, 49, 24, 50);
    c.bevel(27, 125, 15, 18, {160, 130, 80}, 2);
}

void map_buttons(Canvas& c)
{
    c.fill({50, 36, 24});
    for (int k = 0; k < 5; ++k) faces(c, 1, 1 + 28 * k, 93, 27, 94);
    c.bevel(1, 141, 43, 233, {70, 52, 34}, 2, true);
    // An amulet of each colour, black to white, left of where the map writes how many the player holds.
    for (int k = 0; k < 5; ++k) c.ball(10, 141 + 65 + 26 * k, 5, 6, wizard_colour(k + 1));
    c.bevel(45, 141, 209, 28, {70, 52, 34}, 2, true);
    c.bevel(232, 170, 19, 279, {40, 30, 20}, 2, true);
    c.bevel(252, 170, 15, 70, {170, 140, 90}, 2);
}

void info_bar(Canvas& c)
{
    c.fill({50, 36, 24});
    // Scroll faces, one row a control in the order of the screen's column: page up, line up, line down, page down,
    // each in four looks. A line's arrow is single, a page's double; each points the way its control scrolls.
    for (int r = 0; r < 4; ++r) {
        const bool up = r < 2, page = r == 0 || r == 3;
        for (int look = 0; look < 4; ++look) {
            const double x = 43 + 18 * look, y = 28 + 49 * r;
            Canvas face(17, 47);
            button(face, 0, 0, 17, 47, look == 3 ? 3 : look, "");
            const Rgb ink = look == 3 ? Rgb{140, 140, 140} : Rgb{245, 230, 190};
            // One arrow 16 high, or two 12 high one above the other, centred on the face's middle.
            const double height = page ? 12 : 16, gap = 2;
            const double top = 23.5 - (page ? height + gap / 2 : height / 2);
            for (int k = 0; k < (page ? 2 : 1); ++k) {
                const double y0 = top + k * (height + gap), y1 = y0 + height;
                face.polygon(up ? Points{{8.5, y0}, {14, y1}, {3, y1}} : Points{{3, y0}, {14, y0}, {8.5, y1}}, ink);
            }
            c.paste(face, static_cast<int>(x), static_cast<int>(y));
        }
    }
    faces(c, 43, 1, 58, 24, 60);
}

void dungeon_bar(Canvas& c)
{
    c.fill({40, 34, 30});
    for (int i = 0; i < 8; ++i) {
        Canvas face(31, 36);
        const int look = i % 4;
        button(face, 0, 0, 31, 36, look, "");
        const bool up = i < 4;
        face.polygon(up ? Points{{15.5, 9}, {25, 26}, {6, 26}} : Points{{6, 10}, {25, 10}, {15.5, 27}}, look == 3 ? Rgb{140, 140, 140} : Rgb{245, 230, 190});
        c.paste(face, 16 + 32 * i, 28);
    }
    faces(c, 16, 1, 59, 26, 60);
}

// The frame pieces of the pre-duel status panel.
void duel_frame_pieces(Canvas& c)
{
    c.fill({40, 30, 22});
    const struct {
        int x, y, w, h;
    } pieces[] = {{1, 1, 104, 44}, {1, 46, 103, 49}, {1, 96, 102, 44}, {1, 141, 121, 44}, {1, 186, 145, 114}};
    // The pre-duel screen writes gold, food, the deck and the friendly towns in the middle of the first four pieces;
    // each carries its caption along its top.
    const char* const captions[4] = {"Gold", "Food", "Deck", "Cities"};
    for (size_t k = 0; k < std::size(pieces); ++k) {
        const auto& p = pieces[k];
        wood_panel(c, p.x, p.y, p.w, p.h, static_cast<uint32_t>(p.y));
        ornate_frame(c, p.x, p.y, p.w, p.h, 3);
        if (k < 4) c.text(captions[k], p.x + p.w / 2.0, p.y + 10, 9, kCaptionInk, 1, true, true, 1, {20, 12, 6});
    }
}

// A creature portrait's frame and its name plates; the dimmed look for creatures not yet met.
void portrait_frames(Canvas& c, bool dimmed)
{
    c.fill({30, 24, 20});
    const Rgb wood = dimmed ? Rgb{70, 66, 62} : Rgb{130, 90, 50};
    c.bevel(1, 1, 180, 160, shade(wood, 0.8), 3);
    c.bevel(1, 165, 180, 180, wood, 4);
    c.rect(21, 170, 140, 172, Rgb{10, 10, 10});
    ornate_frame(c, 1, 165, 180, 180, 8);
    const struct {
        int y, w;
    } plates[] = {{346, 179}, {382, 152}, {418, 128}};
    for (const auto& p : plates) {
        // The dimmed plate is dark: the name on it is written in a dim stone grey.
        c.bevel(1, p.y, p.w, 35, dimmed ? Rgb{48, 46, 44} : Rgb{150, 110, 60}, 3);
        c.frame(5, p.y + 4, p.w - 8, 27, 1, dimmed ? Rgb{130, 130, 130} : kGold);
    }
}

// ---- the picture table ------------------------------------------------------------------------------------------

struct PictureRecipe {
    const char* name;
    int width;
    int height;
    std::function<void(Canvas&)> paint;
};

const std::vector<PictureRecipe>& pictures()
{
    static const std::vector<PictureRecipe> list = {
        // Opening, difficulty and colour menus.
        {"menubak.pic", 640, 480, menu_backdrop},
        {"menu2.pic", 640, 480, [](Canvas& c) {
             hall(c, 4);
             c.bevel(433, 67, 164, 413, {70, 60, 50}, 4, true);
         }},
        {"menu2-norm.pic", 164, 413, [](Canvas& c) { c.fill({60, 54, 46}); difficulty_column(c, false); }},
        {"menu2-hi.pic", 164, 413, [](Canvas& c) { c.fill({60, 54, 46}); difficulty_column(c, true); }},
        {"menu3.pic", 640, 480, [](Canvas& c) {
             // Dark leather behind the light names and lines, below the caption's band.
             wood_panel(c, 0, 0, 640, 480, 5);
             c.rect(40, 58, 560, 396, [](double u, double v) { return shade({58, 36, 28}, 0.85 + 0.12 * std::sin(v * 17 + u * 5)); });
             ornate_frame(c, 40, 58, 560, 396, 6);
             for (int i = 0; i < 4; ++i) c.rect(121, 67 + 75 * i + 73, 440, 2, Rgb{140, 104, 60});
         }},
        {"menu3-but1.pic", 70, 375, [](Canvas& c) { colour_swatches(c, false); }},
        {"menu3but.pic", 70, 375, [](Canvas& c) { colour_swatches(c, true); }},
        // Loading and saving, names and portraits.
        {"menopt.pic", 640, 480, [](Canvas& c) {
             library(c, 6);
             c.rect(28, 69, 392, 329, [](double u, double v) { return shade({40, 28, 18}, 0.9 + 0.1 * std::sin(u * 9 + v * 4)); });
         }},
        {"optbox.pic", 200, 150, [](Canvas& c) { c.fill({40, 30, 22}); optbox(c); }},
        {"namepick.pic", 360, 106, [](Canvas& c) {
             wood_panel(c, 0, 0, 360, 106, 7);
             c.bevel(20, 40, 320, 36, {230, 215, 180}, 2, true);
             ornate_frame(c, 0, 0, 360, 106, 5);
         }},
        {"pedstls.pic", 640, 480, [](Canvas& c) {
             c.fill({30, 26, 24});
             for (int k = 0; k < 5; ++k) {
                 Canvas p(128, 200);
                 pedestal_room(p, k + 1, 8);
                 c.paste(p, k * 128, 140);
             }
         }},
        {"prdblk.pic", 640, 480, [](Canvas& c) { pedestal_room(c, 1, 9); }},
        {"prdblu.pic", 640, 480, [](Canvas& c) { pedestal_room(c, 2, 9); }},
        {"prdgrn.pic", 640, 480, [](Canvas& c) { pedestal_room(c, 3, 9); }},
        {"prdrd.pic", 640, 480, [](Canvas& c) { pedestal_room(c, 4, 9); }},
        {"prdwt.pic", 640, 480, [](Canvas& c) { pedestal_room(c, 5, 9); }},
        {"prdfrma.pic", 150, 302, duel_frame_pieces},
        {"prdfrmb.pic", 190, 455, [](Canvas& c) { portrait_frames(c, false); }},
        {"prdfrmc.pic", 190, 455, [](Canvas& c) { portrait_frames(c, true); }},
        // The world screen.
        {"advfac64.pic", 640, 480, [](Canvas& c) {
             c.fill({24, 20, 18});
             ornate_frame(c, 0, 0, 640, 480, 10);
         }},
        {"advinter1024.pic", 640, 480, interface_frame},
        {"advinter800.pic", 640, 480, interface_frame},
        {"endtop.pic", 149, 19, [](Canvas& c) {
             c.rect(0, 0, 149, 19, [](double, double v) { return shade({120, 40, 40}, 1.25 - 0.5 * v); });
             c.rect(0, 2, 149, 1, kGold);
             c.rect(0, 16, 149, 1, kGold);
         }},
        {"tips.pic", 20, 90, [](Canvas& c) {
             c.fill({20, 16, 14});
             for (const auto& r : {std::array<int, 4>{1, 57, 8, 27}, std::array<int, 4>{1, 29, 6, 20}, std::array<int, 4>{1, 1, 5, 16}}) c.bevel(r[0], r[1], r[2], r[3], {150, 110, 60}, 1);
             for (const auto& r : {std::array<int, 4>{10, 57, 6, 9}, std::array<int, 4>{10, 29, 5, 3}, std::array<int, 4>{10, 1, 3, 2}}) c.rect(r[0], r[1], r[2], r[3], kGold);
         }},
        // Statistics, journal, map, city information, clues.
        {"statbak.pic", 640, 480, [](Canvas& c) {
             wood_panel(c, 0, 0, 640, 480, 10);
             // The journey's parchment reaches past the last world magic's button, whose right edge is at 628.
             parchment(c, 200, 20, 434, 440, 10);
             c.bevel(30, 8, 156, 186, {100, 70, 40}, 4);
             // The plates that carry the difficulty and the name under the portrait, and the journey's counters:
             // their captions are dark ink, which the wood would swallow. The name's plate spans the ledger's
             // column (10 to 200), room for the longest name a player can give. Its two lines fill its height, so
             // its rim is thin: a wide one darkened the name's lower half to under 3:1 against its ink.
             parchment(c, 10, 189, 190, 34, 14, 2);
             parchment(c, 10, 377, 188, 75, 15);
             // The ledger's figures are written by the program (gold and food at y 258, friendly cities and the deck
             // at y 312, the amulets of the five colours at y 353); their captions and the amulets' colours stand
             // over them.
             const struct {
                 double x, y;
                 const char* caption;
             } ledger[5] = {{79, 241, "Gold"}, {183, 241, "Food"}, {79, 295, "Cities"}, {183, 295, "Deck"}, {115, 327, "Amulets"}};
             for (const auto& l : ledger) c.text(l.caption, l.x, l.y, 11, kCaptionInk, 1, true, true, 1, {20, 12, 6});
             for (int k = 0; k < 5; ++k) {
                 c.ellipse(41 + 37 * k, 340, 4, 4, Rgb{20, 12, 6});
                 c.ellipse(41 + 37 * k, 340, 3, 3, wizard_colour(k + 1));
             }
         }},
        {"statbut1.pic", 250, 150, stat_buttons},
        {"worlbak1.pic", 640, 480, [](Canvas& c) {
             // The world magic's page: its title, name, price, explanation and where it is sold are written in light
             // colours, so the page is dark vellum in the room's frame.
             parchment_room(c, 11, {60, 50, 80});
             c.rect(c.w * 0.05 + 8, c.h * 0.08 + 8, c.w * 0.9 - 16, c.h * 0.84 - 16, [](double u, double v) {
                 return mix(Rgb{52, 40, 58}, Rgb{28, 22, 32}, std::hypot(u - 0.5, v - 0.5));
             });
             c.bevel(335, 76, 79, 78, {90, 70, 50}, 3, true);
         }},
        {"mapback.pic", 640, 480, [](Canvas& c) { sea_map(c, 12); }},
        {"mapbttns.pic", 270, 450, map_buttons},
        {"cityinfo.pic", 640, 480, [](Canvas& c) {
             // The title (centred on y 40) and the amulet counts (y 42) are written light on the room's dark wall,
             // above the table's frame, whose top edge lies below them at y 48.
             wood_panel(c, 0, 0, c.w, c.h, 13);
             c.rect(0, 0, c.w, c.h, [&](double u, double v) { return mix(shade({70, 50, 35}, 0.9), shade({70, 50, 35}, 0.5), std::hypot(u - 0.5, v - 0.5)); });
             parchment(c, 32, 48, 576, 408, 13);
             ornate_frame(c, 32, 48, 576, 408, 6);
             c.rect(40, 56, 560, 26, Rgb{120, 60, 40});
             // The amulets of the five colours beside the counts the screen writes at (204 + 42 k, 42).
             for (int k = 0; k < 5; ++k) c.ball(190 + 42 * k, 42, 5, 6, wizard_colour(k + 1));
         }},
        // A row's ground: the names, wants and magics are written in the towns' label colours, which are light.
        {"cinfopce.pic", 564, 46, [](Canvas& c) {
             c.fill({40, 30, 22});
             c.bevel(0, 2, 561, 42, {84, 62, 42}, 2);
         }},
        {"infobar.pic", 224, 224, info_bar},
        {"clueback.pic", 640, 480, [](Canvas& c) {
             sea_map(c, 14);
             // A dark leather panel behind the clue lines, which are written in light colours.
             c.rect(8, 8, 392, 228, Rgb{44, 32, 26});
             ornate_frame(c, 8, 8, 392, 228, 4);
         }},
        {"cluebutn.pic", 272, 37, [](Canvas& c) { c.fill({40, 30, 22}); faces(c, 1, 1, 89, 35, 90); }},
        {"dun_bar.pic", 280, 66, dungeon_bar},
        {"dung_bd.pic", 640, 480, [](Canvas& c) {
             stone_wall(c, 0, 0, 640, 480, {80, 76, 72}, 15, 36);
             c.rect(80, 70, 520, 378, Rgb{30, 26, 24});
             for (int row = 0; row < 6; ++row)
                 for (int col = 0; col < 2; ++col) c.bevel(84 + 263 * col, 73 + 62 * row, 62, 62, {90, 84, 78}, 2, true);
         }},
        // The card picker and the shop.
        {"seedeck.pic", 640, 480, [](Canvas& c) {
             c.rect(0, 0, 640, 480, [](double u, double v) { return shade({40, 100, 60}, 1.0 - 0.4 * std::hypot(u - 0.5, v - 0.5)); });
             ornate_frame(c, 0, 0, 640, 480, 12);
         }},
        // The shop's Yes, No and Done: captioned light on the normal face and mid gold on the hovered and pressed
        // ones, which are therefore the darker faces, the hovered one edged in gold.
        {"smBuybttn.pic", 272, 37, [](Canvas& c) {
             c.fill({40, 30, 22});
             const Rgb looks[3] = {{96, 70, 44}, {46, 33, 21}, {46, 33, 21}};
             for (int look = 0; look < 3; ++look) {
                 Canvas face(89, 35);
                 button(face, 0, 0, 89, 35, look == 2 ? 2 : 0, "", looks[look]);
                 if (look == 1) face.frame(2, 2, 85, 31, 1, kGold);
                 c.paste(face, 1 + 90 * look, 1);
             }
         }},
        {"buycards.pic", 512, 280, [](Canvas& c) { shop(c, 16); }},
        {"tradscrn.pic", 640, 480, card_browser_backdrop},
        // The browser's Done faces: the captions the program writes on them are mid and light browns.
        {"tradbut1.pic", 296, 29, [](Canvas& c) {
             c.fill({40, 30, 22});
             for (int look = 0; look < 3; ++look) {
                 Canvas face(97, 27);
                 button(face, 0, 0, 97, 27, look, "", Rgb{44, 32, 24});
                 c.paste(face, 1 + 98 * look, 1);
             }
         }},
        // Visits and encounters.
        {"village.pic", 512, 280, [](Canvas& c) { village_scene(c, 18, false); }},
        {"city.pic", 512, 280, [](Canvas& c) { village_scene(c, 19, true); }},
        {"newsback.pic", 512, 280, [](Canvas& c) { news(c, 20); }},
        {"wiseman3.pic", 512, 280, [](Canvas& c) { wise_man(c, 21); }},
        {"0246.pic", 512, 280, [](Canvas& c) { wizard_castle_scene(c, 1, 22); }},
        {"0364.pic", 512, 280, [](Canvas& c) { wizard_castle_scene(c, 2, 23); }},
        {"0335.pic", 512, 280, [](Canvas& c) { wizard_castle_scene(c, 3, 24); }},
        {"0737.pic", 512, 280, [](Canvas& c) { wizard_castle_scene(c, 4, 25); }},
        {"0028.pic", 512, 280, [](Canvas& c) { wizard_castle_scene(c, 5, 26); }},
        {"0333.pic", 512, 280, [](Canvas& c) { lair_scene(c, 1, 27); }},
        {"0873.pic", 512, 280, [](Canvas& c) { lair_scene(c, 2, 28); }},
        {"0281.pic", 512, 280, [](Canvas& c) { lair_scene(c, 3, 29); }},
        {"0329.pic", 512, 280, [](Canvas& c) { lair_scene(c, 4, 30); }},
        {"0569.pic", 512, 280, [](Canvas& c) { lair_scene(c, 5, 31); }},
        {"celeb.pic", 640, 480, [](Canvas& c) { celebration(c, 32); }},
        {"losedul2.pic", 640, 480, [](Canvas& c) { defeat(c, 33); }},
        {"winbak01.pic", 640, 480, [](Canvas& c) { victory(c, 34); }},
        {"winbak02.pic", 640, 480, [](Canvas& c) { treasure(c, 35); }},
        {"vorselbk.pic", 640, 480, [](Canvas& c) { treasure(c, 36); }},
        {"endplak.pic", 296, 54, [](Canvas& c) {
             c.bevel(0, 0, 296, 54, {150, 110, 60}, 3);
             c.frame(6, 6, 284, 42, 1, kGold);
         }},
        // The castle and dungeon board, the end of the game.
        {"CaveBkgd.pic", 640, 480, [](Canvas& c) { cave(c, 37); }},
        {"wingame.pic", 640, 480, [](Canvas& c) {
             victory(c, 38);
             castle(c, 320, 420, 260, 5);
         }},
        {"5thwiz.pic", 640, 480, [](Canvas& c) {
             c.rect(0, 0, 640, 480, [](double u, double v) { return mix({70, 30, 90}, {10, 5, 20}, std::hypot(u - 0.5, v - 0.4)); });
             figure(c, 320, 470, {Figure::Archmage, {110, 60, 140}, {60, 20, 80}, 420}, 0, 0);
         }},
        {"uth-qlv.pic", 640, 480, [](Canvas& c) {
             defeat(c, 39);
             castle(c, 480, 380, 180, 1, true);
         }},
    };
    return list;
}

bool write_adventure_screens(const DatagenContext& ctx)
{
    for (const PictureRecipe& recipe : pictures()) {
        Canvas c(recipe.width, recipe.height);
        recipe.paint(c);
        if (!write_adventure_picture(ctx, recipe.name, c)) return false;
    }
    // The adventure's graphics palette as text.
    return datagen_write(ctx, "todpal.tr", palette_text(adventure_palette()));
}

}  // namespace

DATAGEN_FAMILY("adventure_screens", 74, write_adventure_screens);
