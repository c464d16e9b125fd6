// The adventure's interface sprite files in the data folder's root: dialog frames, town icons and their frames,
// the world screen's buttons, world-magic emblems, amulets and status icons, the map's small terrain and place
// icons, the quest panel, clock and day counter, the opening menu's icons, the shop's panels and the dungeon
// board's banner. Entry numbers are those the adventure reads; sizes are at the 1024-wide screen's scale.
#include <cmath>
#include <string>
#include <vector>

#include "adventure_files.h"
#include "adventure_motifs.h"
#include "datagen.h"

namespace {

using Cells = std::vector<SpriteCell>;

void add(Cells* cells, Canvas c)
{
    cells->push_back({std::move(c), -1});
}

// ---- dialog frames --------------------------------------------------------------------------------------------

// Nine 16 x 16 pieces a style: fill tile, corners (top-left, top-right, bottom-left, bottom-right), edges (top,
// right, bottom, left). A frame piece lies 10 pixels outside the box and 6 inside; the fill tile is dark so that
// the menu's light text reads on it.
void frame_style(Cells* cells, Rgb band, Rgb fill, Rgb knob, uint32_t seed)
{
    Canvas tile(16, 16);
    tile.rect(0, 0, 16, 16, [&](double u, double v) { return shade(fill, 0.9 + 0.2 * art_smooth(u * 3 + seed, v * 3, seed)); });
    add(cells, std::move(tile));
    for (int corner = 0; corner < 4; ++corner) {
        Canvas c(16, 16);
        c.ball(8, 8, 7, 7, knob);
        c.ball(8, 8, 3, 3, shade(knob, 1.4));
        add(cells, std::move(c));
    }
    // Bands across the box's edge: outer 10 pixels and 4 inside, lit on the outer side.
    for (int side = 0; side < 4; ++side) {
        Canvas c(16, 16);
        for (int d = 1; d < 14; ++d) {
            const Rgb colour = d < 3 ? shade(band, 1.4) : d > 11 ? shade(band, 0.55) : shade(band, 1.0 + 0.04 * ((d % 3) - 1));
            switch (side) {
            case 0: c.rect(0, d, 16, 1, colour); break;
            case 1: c.rect(15 - d, 0, 1, 16, colour); break;
            case 2: c.rect(0, 15 - d, 16, 1, colour); break;
            default: c.rect(d, 0, 1, 16, colour); break;
            }
        }
        add(cells, std::move(c));
    }
}

Cells dialog_frames(bool lair)
{
    Cells cells;
    if (!lair) {
        frame_style(&cells, {150, 105, 55}, {52, 36, 24}, kGold, 1);              // wood and gold
        frame_style(&cells, {135, 130, 122}, {44, 44, 50}, {170, 170, 180}, 2);   // stone
        frame_style(&cells, {60, 70, 110}, {24, 30, 56}, {120, 160, 230}, 3);     // night blue
        frame_style(&cells, {140, 50, 40}, {48, 22, 20}, {230, 180, 90}, 4);      // red leather
    } else {
        frame_style(&cells, {190, 185, 160}, {34, 40, 26}, {220, 215, 190}, 5);  // bone on moss
        frame_style(&cells, {80, 110, 60}, {26, 34, 22}, {150, 190, 90}, 6);
        frame_style(&cells, {100, 80, 120}, {30, 22, 36}, {180, 140, 210}, 7);
        frame_style(&cells, {120, 90, 60}, {36, 28, 20}, {200, 160, 100}, 8);
    }
    return cells;
}

// ---- town services ------------------------------------------------------------------------------------------

Canvas service_icon(int kind)
{
    Canvas c(70, 64);
    c.ellipse(35, 32, 33, 30, [&](double u, double v) { return shade({70, 55, 40}, 1.1 - 0.3 * std::sqrt(u * u + v * v)); });
    switch (kind) {
    case 0:  // food: a loaf and a jug
        c.ball(28, 38, 16, 10, {200, 150, 80});
        c.rect(44, 22, 12, 24, [](double u, double) { return shade({170, 110, 70}, 1.2 - 0.4 * u); });
        c.ellipse(50, 22, 7, 3, Rgb{130, 80, 50});
        break;
    case 1:  // leave: a road through an open gate
        c.rect(14, 14, 10, 38, kStone);
        c.rect(46, 14, 10, 38, kStone);
        c.polygon({{24, 52}, {46, 52}, {38, 24}, {32, 24}}, Rgb{170, 135, 85});
        break;
    case 2:  // wise man: a hooded head and a candle
        c.ellipse(30, 34, 14, 18, Rgb{90, 70, 110});
        c.ball(30, 36, 7, 8, kSkin);
        c.rect(48, 30, 6, 18, Rgb{235, 230, 210});
        c.ellipse(51, 26, 3, 5, Rgb{255, 200, 60});
        break;
    case 3:  // buy cards: a fan of cards and a coin
        for (int k = 0; k < 3; ++k) c.polygon({{16 + k * 9.0, 50}, {24 + k * 9.0, 16}, {40 + k * 9.0, 20}, {32 + k * 9.0, 54}}, shade({230, 220, 190}, 1 - 0.1 * k));
        c.ball(50, 46, 8, 8, kGold);
        break;
    default:  // sell cards: a card and a purse
        c.polygon({{14, 46}, {22, 14}, {38, 18}, {30, 50}}, Rgb{230, 220, 190});
        c.ball(46, 40, 13, 12, {140, 90, 50});
        c.line(40, 28, 52, 28, 3, {90, 60, 30});
        break;
    }
    return c;
}

Cells service_icons()
{
    Cells cells;
    for (int k = 0; k < 8; ++k) add(&cells, service_icon(k % 5));
    return cells;
}

// Frames of the town icons and the tooltip strip, for the normal look (entries 0-3) and the highlighted one
// (4-7), then spare frames.
Cells icon_frames()
{
    Cells cells;
    for (int look = 0; look < 4; ++look) {
        const Rgb band = look == 0 ? Rgb{150, 110, 60} : look == 1 ? Rgb{230, 190, 80} : look == 2 ? Rgb{120, 120, 130} : Rgb{90, 70, 50};
        Canvas frame(86, 76);
        frame.ellipse(43, 38, 42, 37, band);
        frame.ellipse(43, 38, 37, 33, Rgb{0, 0, 0});
        for (int y = 0; y < frame.h; ++y)
            for (int x = 0; x < frame.w; ++x)
                if (frame.opaque(x, y) && frame.at(x, y).r == 0 && frame.at(x, y).g == 0 && frame.at(x, y).b == 0) frame.clear(x, y);
        Canvas middle(64, 26), left(16, 26), right(16, 26);
        // The middle piece is laid side by side under a label as long as it needs: it has edges along its top and
        // bottom only, so that its joins draw no line through the letters.
        middle.rect(0, 0, 64, 26, shade(band, 0.45));
        middle.rect(0, 1, 64, 1, shade(band, 0.65));
        middle.rect(0, 24, 64, 1, shade(band, 0.25));
        middle.rect(0, 0, 64, 1, band);
        middle.rect(0, 25, 64, 1, band);
        left.bevel(0, 0, 16, 26, shade(band, 0.45), 1);
        left.frame(0, 0, 16, 26, 2, band);
        right.bevel(0, 0, 16, 26, shade(band, 0.45), 1);
        right.frame(0, 0, 16, 26, 2, band);
        add(&cells, std::move(frame));
        add(&cells, std::move(middle));
        add(&cells, std::move(left));
        add(&cells, std::move(right));
    }
    return cells;
}

// ---- world screen --------------------------------------------------------------------------------------------

// The emblem of world magic k: the amulet magics (even 2-10) carry their colour's gem, the others a rune.
void magic_emblem(Canvas& c, int k, double cx, double cy, double r)
{
    if (k >= 2 && k <= 10 && k % 2 == 0) {
        const Rgb gem = wizard_colour(k / 2);
        c.polygon({{cx, cy - r}, {cx + r * 0.8, cy}, {cx, cy + r}, {cx - r * 0.8, cy}}, [&](double u, double v) { return shade(gem, 1.35 - 0.5 * u - 0.3 * v); });
    } else {
        const Rgb runes[7] = {{230, 200, 90}, {180, 120, 220}, {120, 200, 200}, {240, 150, 80}, {150, 210, 110}, {220, 110, 140}, {200, 200, 210}};
        const Rgb ink = runes[(k / 2 + k) % 7];
        c.ball(cx, cy, r * 0.75, r * 0.75, shade(ink, 0.6));
        const double t = r * 0.14;
        switch (k % 4) {
        case 0:  // a peak
            c.line(cx - r * 0.4, cy + r * 0.4, cx, cy - r * 0.5, t, ink);
            c.line(cx, cy - r * 0.5, cx + r * 0.4, cy + r * 0.4, t, ink);
            break;
        case 1:  // a ring and a stroke
            c.ellipse(cx, cy, r * 0.4, r * 0.4, ink);
            c.ellipse(cx, cy, r * 0.25, r * 0.25, shade(ink, 0.6));
            c.line(cx, cy - r * 0.55, cx, cy + r * 0.55, t, ink);
            break;
        case 2:  // a zigzag
            c.line(cx - r * 0.4, cy - r * 0.4, cx + r * 0.2, cy - r * 0.1, t, ink);
            c.line(cx + r * 0.2, cy - r * 0.1, cx - r * 0.2, cy + r * 0.1, t, ink);
            c.line(cx - r * 0.2, cy + r * 0.1, cx + r * 0.4, cy + r * 0.4, t, ink);
            break;
        default:  // a star
            for (int a = 0; a < 3; ++a)
                c.line(cx + std::cos(a * 1.047) * r * 0.5, cy + std::sin(a * 1.047) * r * 0.5, cx - std::cos(a * 1.047) * r * 0.5,
                       cy - std::sin(a * 1.047) * r * 0.5, t, ink);
            break;
        }
    }
}

Canvas magic_button(int k, int look)
{
    Canvas c(77, 77);
    const Rgb face = look == 1 ? Rgb{150, 120, 70} : look == 2 ? Rgb{70, 70, 75} : Rgb{100, 80, 55};
    c.bevel(0, 0, 77, 77, face, 3, false);
    if (look != 3) magic_emblem(c, k, 38.5, 38.5, look == 2 ? 20 : 26);
    return c;
}

Canvas left_button(int row, bool highlighted)
{
    Canvas c(91, 86);
    const Rgb face = highlighted ? Rgb{150, 115, 60} : Rgb{105, 78, 48};
    c.bevel(0, 0, 91, 86, face, 3);
    const Rgb ink = highlighted ? Rgb{255, 230, 140} : Rgb{235, 220, 190};
    switch (row) {
    case 0:  // the deck: a stack of cards
        for (int k = 0; k < 3; ++k) c.bevel(24 + k * 4, 16 + k * 4, 36, 50, {225, 215, 185}, 1);
        break;
    case 1:  // the map: a rolled parchment
        parchment(c, 18, 20, 56, 44, 3);
        c.line(28, 50, 44, 36, 2, {150, 90, 60});
        c.line(44, 36, 62, 44, 2, {150, 90, 60});
        break;
    case 2:  // the clues: a magnifying glass
        c.ellipse(40, 38, 18, 18, Rgb{200, 220, 230});
        c.line(52, 52, 68, 68, 7, kWood);
        break;
    default:  // the record: a book
        c.rect(22, 20, 48, 48, Rgb{140, 40, 40});
        c.rect(26, 22, 42, 44, Rgb{230, 220, 190});
        break;
    }
    c.frame(4, 4, 83, 78, 1, ink);
    return c;
}

Canvas status_icon(int k)
{
    Canvas c(45, 59);
    switch (k % 4) {
    case 0: c.bevel(6, 4, 33, 50, {225, 215, 185}, 1); c.ball(22, 29, 8, 8, kGold); break;              // starting card
    case 1: c.bevel(6, 4, 33, 50, {110, 60, 40}, 1); c.polygon({{22, 14}, {30, 44}, {14, 44}}, kGold); break;  // first play
    case 2:                                                                                                  // extra life
        c.ball(15, 22, 10, 10, {200, 40, 50});
        c.ball(30, 22, 10, 10, {200, 40, 50});
        c.polygon({{6, 26}, {39, 26}, {22.5, 50}}, Rgb{200, 40, 50});
        c.text("+", 22, 28, 14, {255, 255, 255}, 1, true, true);
        break;
    default:  // carried life
        c.ball(22, 30, 14, 14, {200, 40, 50});
        c.line(12, 46, 34, 46, 4, kGold);
        break;
    }
    return c;
}

// Sun and moon across a day: 14 phases from dawn to the deep of night.
Canvas day_phase(int phase)
{
    Canvas c(45, 45);
    const double t = phase / 13.0;
    c.ellipse(22.5, 22.5, 21, 21, [&](double, double v) { return mix(mix({120, 180, 235}, {20, 24, 60}, t), {250, 200, 120}, 0.3 * (1 - std::fabs(v)) * (1 - t)); });
    if (t < 0.55) {
        c.ball(22.5 + std::cos(t * 5.7) * 9, 30 - std::sin(t * 5.7) * 14, 7, 7, {255, 220, 80});
    } else {
        c.ball(22.5, 18, 8, 8, {235, 235, 220});
        c.ellipse(26, 16, 7, 7, mix({120, 180, 235}, {20, 24, 60}, t));
    }
    return c;
}

Cells worlds()
{
    Cells cells;
    for (int look = 0; look < 4; ++look)
        for (int k = 0; k < 12; ++k) {
            if (look < 3) {
                add(&cells, magic_button(k, look == 2 ? 2 : look));
            } else {
                // The amulet look: the emblem over a glowing disc.
                Canvas c(77, 77);
                c.ball(38.5, 38.5, 30, 30, {255, 230, 150});
                magic_emblem(c, k, 38.5, 38.5, 24);
                add(&cells, std::move(c));
            }
        }
    for (int row = 0; row < 4; ++row) {
        add(&cells, left_button(row, false));
        add(&cells, left_button(row, true));
    }
    for (int k = 0; k < 4; ++k) add(&cells, status_icon(k));
    for (int k = 0; k < 14; ++k) add(&cells, status_icon(k));  // spare icons up to entry 73
    for (int p = 0; p < 14; ++p) add(&cells, day_phase(p));   // entries 74-87
    return cells;
}

// Amulets: entry 0 white, 1 blue, 2 black, 3 red, 4 green. The world screen draws them at their own size, each
// followed 22 design units (35 pixels) on by its count, so an amulet stays narrower than that.
Canvas amulet(int colour)
{
    Canvas c(24, 34);
    c.line(12, 1, 4, 12, 2, kGold);
    c.line(12, 1, 20, 12, 2, kGold);
    c.ellipse(12, 22, 9, 11, kGold);
    c.ellipse(12, 22, 6.5, 8.5, [&](double u, double v) { return shade(wizard_colour(colour), 1.35 - 0.4 * (u + v)); });
    return c;
}

Cells amulets()
{
    Cells cells;
    const int colour_of[5] = {5, 2, 1, 4, 3};
    for (int k = 0; k < 5; ++k) add(&cells, amulet(colour_of[k]));
    return cells;
}

// ---- the map's small icons ------------------------------------------------------------------------------------

Rgb terrain_colour(int t)
{
    static const int masks[16] = {0, 4, 8, 2, 48, 16, 32, 36, 6, 20, 40, 10, 18, 34, 12, 24};
    if (t == 0) return kWater;
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int c = 1; c <= 5; ++c) {
        if ((masks[t] & (1 << c)) == 0) continue;
        const Rgb land[6] = {{}, {70, 70, 50}, {200, 180, 120}, {60, 130, 50}, {150, 100, 80}, {160, 185, 90}};
        sum.r += land[c].r;
        sum.g += land[c].g;
        sum.b += land[c].b;
        ++n;
    }
    return n == 0 ? kGrass : Rgb{sum.r / n, sum.g / n, sum.b / n};
}

Cells map_icons()
{
    Cells cells;
    for (int v = 0; v < 3; ++v)
        for (int t = 0; t < 16; ++t) {
            Canvas c(24, 24);
            const Rgb base = shade(terrain_colour(t), 0.92 + 0.08 * v);
            c.polygon({{12, 0}, {24, 12}, {12, 24}, {0, 12}}, [&](double u, double w) { return shade(base, 1.1 - 0.2 * (u + w) / 2); });
            if (t != 0 && v > 0) c.ellipse(10 + 3 * v, 11, 2, 2, shade(base, 0.7));
            add(&cells, std::move(c));
        }
    // Places (village, city, castle) and three spares, 21 x 32.
    for (int k = 0; k < 6; ++k) {
        Canvas c(21, 32);
        if (k % 3 == 0) {
            house(c, 10.5, 30, 14, {170, 60, 40});
        } else if (k % 3 == 1) {
            tower(c, 6, 30, 7, 14, kStone, {170, 60, 40});
            tower(c, 15, 30, 7, 18, kStone, {60, 80, 130});
        } else {
            castle(c, 10.5, 30, 20, 0);
        }
        add(&cells, std::move(c));
    }
    // Highlight rings, map furniture and the three special marks.
    for (int k = 0; k < 21; ++k) {
        Canvas c(24, 24);
        if (k < 8) {
            // The land colours' rings stand on dark rows and on the map's terrain: a pale rim keeps the black one in
            // sight there.
            c.ellipse(12, 12, 12, 12, Rgb{196, 184, 160});
            c.ellipse(12, 12, 10.5, 10.5, wizard_colour(k % 5 + 1));
            c.ellipse(12, 12, 7, 7, Rgb{40, 30, 20});
        } else if (k < 18) {
            c.polygon({{12, 0}, {15, 9}, {24, 12}, {15, 15}, {12, 24}, {9, 15}, {0, 12}, {9, 9}}, Rgb{200, 170, 100});
        } else {
            c.polygon({{4, 4}, {20, 12}, {4, 20}}, k == 18 ? Rgb{230, 60, 50} : k == 19 ? Rgb{240, 220, 80} : Rgb{90, 200, 90});
        }
        add(&cells, std::move(c));
    }
    return cells;
}

// ---- panels, clock, counters -----------------------------------------------------------------------------------

Cells quest_panels()
{
    Cells cells;
    // 0: the idle picture, a rolled map and a quill; 1: the panel's ground; 2: the quest-news marker (clear); 3: a
    // spare.
    // The world screen draws both panels at (403, 329), 219 x 97 units, between the status strip and the seats of
    // the world magics below, right of the white amulet magic's medallion, and the white amulet with its light
    // count on their left end (0 and 22 units in, 71 down): that end is a dark seat, the map and the quest's text
    // lie right of it.
    Canvas idle(219, 97);
    wood_panel(idle, 0, 0, 219, 97, 9);
    idle.ellipse(20, 71, 19, 20, Rgb{60, 42, 26});
    parchment(idle, 44, 6, 171, 85, 9);
    idle.line(62, 76, 102, 34, 4, {120, 70, 40});
    idle.line(102, 34, 152, 60, 4, {120, 70, 40});
    idle.polygon({{172, 16}, {192, 76}, {182, 78}}, Rgb{240, 240, 235});
    add(&cells, std::move(idle));
    // The quest's lines are written light with a dark shadow: the ground is dark wood.
    Canvas panel(219, 97);
    wood_panel(panel, 0, 0, 219, 97, 4);
    panel.rect(38, 5, 176, 87, Rgb{44, 30, 18});
    panel.ellipse(20, 71, 19, 20, Rgb{60, 42, 26});
    panel.frame(0, 0, 219, 97, 3, {90, 60, 30});
    add(&cells, std::move(panel));
    // The quest-news marker the world view and the visit screens set on their picture's bottom edge: this world has
    // no news sign there (the quest panel tells a quest's news), so the cell is clear and the picture shows through
    // (an empty plank with two studs stood there and read as a sign that said nothing).
    add(&cells, Canvas(48, 16));
    Canvas spare(48, 48);
    spare.ball(24, 24, 22, 22, {60, 90, 160});
    add(&cells, std::move(spare));
    return cells;
}

Cells clocks()
{
    Cells cells;
    for (int k = 0; k < 8; ++k) {
        Canvas c(58, 58);
        c.ball(29, 29, 27, 27, {200, 170, 100});
        c.ellipse(29, 29, 22, 22, Rgb{240, 232, 210});
        for (int m = 0; m < 12; ++m) c.ellipse(29 + std::cos(m * 0.5236) * 18, 29 + std::sin(m * 0.5236) * 18, 1.5, 1.5, Rgb{60, 40, 30});
        const double a = k * 0.7854 - 1.5708;
        c.line(29, 29, 29 + std::cos(a) * 16, 29 + std::sin(a) * 16, 3, {40, 30, 30});
        c.line(29, 29, 29 + std::cos(a * 0.25) * 10, 29 + std::sin(a * 0.25) * 10, 4, {40, 30, 30});
        add(&cells, std::move(c));
    }
    return cells;
}

Cells day_counters()
{
    Cells cells;
    for (int k = 0; k < 16; ++k) {
        Canvas c(40, 40);
        c.ball(20, 20, 18, 18, {120, 90, 50});
        c.text(std::to_string(k), 20, 20, 20, {255, 240, 200}, 1, true, true, 1);
        add(&cells, std::move(c));
    }
    return cells;
}

// Status icons of the quest panel (entries 0-3: a card, a card's back, a number, a heart), little emblems up to
// entry 17, then the day's phases from entry 18.
Cells sun_moon()
{
    Cells cells;
    for (int k = 0; k < 18; ++k) add(&cells, status_icon(k));
    for (int p = 0; p < 14; ++p) add(&cells, day_phase(p));
    return cells;
}

// Small gems, coins and arrows the adventure's screens place here and there.
Cells trinkets(int count, uint32_t seed, bool arrows)
{
    Cells cells;
    for (int k = 0; k < count; ++k) {
        Canvas c(32, 32);
        if (arrows) {
            double dx, dy;
            facing_vector(k, &dx, &dy);
            c.line(16 - dx * 11, 16 - dy * 11, 16 + dx * 11, 16 + dy * 11, 4, {240, 220, 150});
            c.polygon({{16 + dx * 14, 16 + dy * 14}, {16 + dx * 4 - dy * 8, 16 + dy * 4 + dx * 8}, {16 + dx * 4 + dy * 8, 16 + dy * 4 - dx * 8}}, Rgb{240, 220, 150});
        } else if ((k + seed) % 3 == 0) {
            c.ball(16, 16, 12, 12, kGold);
            c.ellipse(16, 16, 7, 7, Rgb{190, 140, 40});
        } else {
            magic_emblem(c, static_cast<int>((k + seed) % 12), 16, 16, 13);
        }
        add(&cells, std::move(c));
    }
    return cells;
}

Cells compass()
{
    Cells cells;
    for (int k = 0; k < 8; ++k) {
        Canvas c(64, 64);
        c.ball(32, 32, 30, 30, {190, 160, 100});
        c.ellipse(32, 32, 25, 25, Rgb{235, 225, 200});
        double dx, dy;
        facing_vector(k, &dx, &dy);
        c.polygon({{32 + dx * 22, 32 + dy * 22}, {32 - dy * 5, 32 + dx * 5}, {32 + dy * 5, 32 - dx * 5}}, Rgb{200, 40, 40});
        c.polygon({{32 - dx * 22, 32 - dy * 22}, {32 - dy * 5, 32 + dx * 5}, {32 + dy * 5, 32 - dx * 5}}, Rgb{60, 60, 70});
        add(&cells, std::move(c));
    }
    return cells;
}

// ---- menus and shops -------------------------------------------------------------------------------------------

// The opening menu: entries 0-13 small ornaments (the colours' gems and knots), 14-17 the entry icon in its
// four looks (normal, highlighted, pressed, disabled).
Cells opening_icons()
{
    Cells cells;
    for (int k = 0; k < 14; ++k) {
        Canvas c(38, 38);
        c.polygon({{19, 1}, {37, 19}, {19, 37}, {1, 19}}, [&](double u, double v) { return shade(wizard_colour(k % 5 + 1), 1.3 - 0.4 * (u + v) / 2); });
        add(&cells, std::move(c));
    }
    // The opening menu's row icons: normal (a red gem), highlighted (the gem lit, in a glowing ring), pressed (the
    // gem dark), disabled (grey).
    for (int look = 0; look < 4; ++look) {
        Canvas c(38, 38);
        if (look == 1) c.ball(19, 19, 19, 19, Rgb{255, 236, 150});
        const Rgb ring = look == 3 ? Rgb{90, 90, 90} : look == 1 ? Rgb{255, 214, 90} : kGold;
        const Rgb gem = look == 3 ? Rgb{110, 110, 110} : look == 1 ? Rgb{255, 246, 200} : look == 2 ? Rgb{120, 30, 25} : Rgb{180, 60, 50};
        c.ball(19, 19, look == 1 ? 15 : 17, look == 1 ? 15 : 17, ring);
        c.ball(19, 19, 11, 11, gem);
        if (look == 0) c.ellipse(14, 14, 3, 3, Rgb{240, 160, 140});
        add(&cells, std::move(c));
    }
    return cells;
}

Cells shop_panels()
{
    Cells cells;
    // The preview panel carries the hint popup's and the purchase question's light text: dark leather.
    Canvas preview(200, 250);
    preview.bevel(0, 0, 200, 250, {80, 60, 40}, 4);
    preview.rect(12, 12, 176, 226, [](double u, double v) { return mix(Rgb{50, 36, 28}, Rgb{30, 22, 18}, std::hypot(u - 0.5, v - 0.5)); });
    preview.frame(12, 12, 176, 226, 1, kGold);
    add(&cells, std::move(preview));
    Canvas title(240, 40);
    title.bevel(0, 0, 240, 40, {110, 40, 40}, 3);
    title.frame(4, 4, 232, 32, 1, kGold);
    add(&cells, std::move(title));
    Canvas tag(80, 32);
    // The price is written on the tag in a light colour: a dark red tag with a gold edge.
    tag.polygon({{0, 16}, {14, 0}, {80, 0}, {80, 32}, {14, 32}}, Rgb{200, 160, 70});
    tag.polygon({{3, 16}, {15, 3}, {77, 3}, {77, 29}, {15, 29}}, Rgb{96, 34, 28});
    tag.ellipse(12, 16, 4, 4, Rgb{230, 200, 120});
    add(&cells, std::move(tag));
    for (int look = 0; look < 3; ++look) {
        Canvas done(89, 35);
        button(done, 0, 0, 89, 35, look, "Done");
        add(&cells, std::move(done));
    }
    return cells;
}

Cells dungeon_board_pieces()
{
    Cells cells;
    Canvas intro(197, 251);
    stone_wall(intro, 0, 0, 197, 251, {90, 85, 80}, 5, 20);
    parchment(intro, 14, 14, 169, 223, 12);
    ornate_frame(intro, 0, 0, 197, 251, 6);
    add(&cells, std::move(intro));
    Canvas left(40, 44), middle(40, 44), right(40, 44);
    left.polygon({{0, 22}, {16, 2}, {40, 2}, {40, 42}, {16, 42}}, Rgb{110, 40, 40});
    left.ellipse(14, 22, 5, 5, kGold);
    middle.rect(0, 2, 40, 40, [](double, double v) { return shade({110, 40, 40}, 1.2 - 0.4 * v); });
    middle.rect(0, 2, 40, 2, kGold);
    middle.rect(0, 40, 40, 2, kGold);
    right.polygon({{0, 2}, {24, 2}, {40, 22}, {24, 42}, {0, 42}}, Rgb{110, 40, 40});
    right.ellipse(26, 22, 5, 5, kGold);
    add(&cells, std::move(left));
    add(&cells, std::move(middle));
    add(&cells, std::move(right));
    return cells;
}

bool write_adventure_sprites(const DatagenContext& ctx)
{
    return write_sprite_file(ctx, "dbox.spr", dialog_frames(false)) &&
           write_sprite_file(ctx, "dbox2.spr", dialog_frames(true)) &&
           write_sprite_file(ctx, "iconb.spr", icon_frames()) && write_sprite_file(ctx, "icons.spr", service_icons()) &&
           write_sprite_file(ctx, "worlds.spr", worlds()) && write_sprite_file(ctx, "amsprite.spr", amulets()) &&
           write_sprite_file(ctx, "ttsprite.spr", map_icons()) &&
           write_sprite_file(ctx, "tsprite2.spr", trinkets(30, 2, false)) &&
           write_sprite_file(ctx, "gsprite.spr", trinkets(16, 5, false)) &&
           write_sprite_file(ctx, "asprite.spr", trinkets(8, 0, true)) && write_sprite_file(ctx, "compnew.spr", compass()) &&
           write_sprite_file(ctx, "questnew.spr", quest_panels()) && write_sprite_file(ctx, "clocknew.spr", clocks()) &&
           write_sprite_file(ctx, "daysnew.spr", day_counters()) && write_sprite_file(ctx, "Sunmoon.spr", sun_moon()) &&
           write_sprite_file(ctx, "begin.spr", opening_icons()) &&
           write_sprite_file(ctx, "BuyButtons.spr", shop_panels()) &&
           write_sprite_file(ctx, "dungbutt.spr", dungeon_board_pieces());
}

}  // namespace

DATAGEN_FAMILY("adventure_sprites", 70, write_adventure_sprites);
