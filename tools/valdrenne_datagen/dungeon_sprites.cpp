// The castle and dungeon board's sprite sets: three dungeons (earth, ice, moss) and one castle per wizard
// colour, 50 entries each on 102 x 102 cells (64 x 64 design units) whose cell point lies at (51, 77). Floors
// (entries 4w + k for w = 0, 1, 6, 7) shade the edges toward back walls (k: 2 the wall up-left, 1 the wall
// up-right), edge pieces 12-19 raise the front walls (2 down-left, 1 down-right; 16-19 in a second stone),
// 20 is rock, 8 treasure, 9 a riddle, 10 dice and 49 the wizard.
#include <cmath>
#include <string>
#include <vector>

#include "adventure_files.h"
#include "adventure_motifs.h"
#include "datagen.h"

namespace {

constexpr int kCell = 102;
constexpr double kCx = 51, kCy = 77, kHalfW = 51, kHalfH = 25.5;

struct BoardStyle {
    Rgb floor;
    Rgb wall;
    Rgb accent;
};

Points diamond(double lift = 0)
{
    return {{kCx, kCy - kHalfH - lift}, {kCx + kHalfW, kCy - lift}, {kCx, kCy + kHalfH - lift}, {kCx - kHalfW, kCy - lift}};
}

Canvas floor_piece(const BoardStyle& s, int variant, int back_walls)
{
    Canvas c(kCell, kCell);
    const Rgb base = shade(s.floor, 0.9 + 0.07 * variant);
    c.polygon(diamond(), [&](double u, double v) {
        // Flagstones: a lattice along the diamond's axes.
        const double a = u * 4 + v * 4, b = u * 4 - v * 4 + 8;
        const bool joint = std::fmod(a, 1.0) < 0.07 || std::fmod(b, 1.0) < 0.07;
        double light = 1.0;
        if ((back_walls & 2) && u + v < 0.75) light *= 0.7;  // the up-left edge
        if ((back_walls & 1) && u - v > 0.25) light *= 0.7;  // the up-right edge
        return shade(joint ? shade(base, 0.75) : base, light);
    });
    if (variant == 2) c.ellipse(kCx + 12, kCy + 4, 8, 4, shade(s.floor, 0.6));
    if (variant == 3) c.ellipse(kCx - 14, kCy - 2, 10, 5, shade(s.accent, 0.8));
    return c;
}

Canvas edge_piece(const BoardStyle& s, int walls, bool second_stone)
{
    Canvas c(kCell, kCell);
    const Rgb wall = second_stone ? shade(s.wall, 0.85) : s.wall;
    const double h = 22;
    if (walls & 2)  // down-left edge: from the left corner to the bottom corner
        c.polygon({{kCx - kHalfW, kCy}, {kCx, kCy + kHalfH}, {kCx, kCy + kHalfH - h}, {kCx - kHalfW, kCy - h}},
                  [&](double u, double v) { return shade(wall, 1.05 - 0.2 * v + ((static_cast<int>(u * 6) + static_cast<int>(v * 3)) % 2 ? 0.05 : 0)); });
    if (walls & 1)  // down-right edge
        c.polygon({{kCx, kCy + kHalfH}, {kCx + kHalfW, kCy}, {kCx + kHalfW, kCy - h}, {kCx, kCy + kHalfH - h}},
                  [&](double u, double v) { return shade(wall, 0.8 - 0.15 * v + ((static_cast<int>(u * 6) + static_cast<int>(v * 3)) % 2 ? 0.04 : 0)); });
    if (walls == 0) c.ellipse(kCx, kCy + kHalfH - 2, 3, 2, shade(wall, 0.6));  // a pebble keeps the cell
    return c;
}

Canvas rock_block(const BoardStyle& s)
{
    Canvas c(kCell, kCell);
    const double h = 44;
    c.polygon({{kCx - kHalfW, kCy}, {kCx, kCy + kHalfH}, {kCx, kCy + kHalfH - h}, {kCx - kHalfW, kCy - h}}, shade(s.wall, 0.9));
    c.polygon({{kCx, kCy + kHalfH}, {kCx + kHalfW, kCy}, {kCx + kHalfW, kCy - h}, {kCx, kCy + kHalfH - h}}, shade(s.wall, 0.7));
    c.polygon(diamond(h), [&](double u, double v) { return shade(s.wall, 1.15 + 0.1 * std::sin((u + v) * 12)); });
    return c;
}

Canvas event_piece(const BoardStyle& s, int kind)
{
    Canvas c(kCell, kCell);
    switch (kind) {
    case 8:  // treasure chest
        c.bevel(kCx - 22, kCy - 28, 44, 28, {130, 80, 40}, 2);
        c.rect(kCx - 22, kCy - 20, 44, 4, kGold);
        c.rect(kCx - 4, kCy - 22, 8, 8, kGold);
        break;
    case 9:  // riddle: a scroll with a question mark
        parchment(c, kCx - 20, kCy - 40, 40, 34, 3);
        c.text("?", kCx, kCy - 23, 22, {120, 40, 30}, 1, true, true);
        break;
    case 10:  // dice
        c.bevel(kCx - 24, kCy - 30, 24, 24, {235, 230, 220}, 2);
        c.bevel(kCx + 2, kCy - 22, 22, 22, {235, 230, 220}, 2);
        for (int k = 0; k < 3; ++k) c.ellipse(kCx - 18 + k * 6, kCy - 24 + k * 6, 2, 2, Rgb{30, 30, 30});
        c.ellipse(kCx + 13, kCy - 11, 2, 2, Rgb{30, 30, 30});
        break;
    case 49:  // the wizard on a dais
        c.ellipse(kCx, kCy, 30, 14, shade(s.accent, 0.7));
        figure(c, kCx, kCy + 2, {Figure::Archmage, s.accent, shade(s.accent, 0.6), 70}, 0, 0);
        break;
    default:  // furnishings: torches, bones, pillars
        if (kind % 3 == 0) {
            c.rect(kCx - 3, kCy - 40, 6, 40, kWood);
            c.ellipse(kCx, kCy - 44, 6, 10, Rgb{255, 170, 50});
        } else if (kind % 3 == 1) {
            c.line(kCx - 16, kCy - 4, kCx + 14, kCy - 10, 4, {230, 225, 210});
            c.ball(kCx + 16, kCy - 12, 6, 5, {230, 225, 210});
        } else {
            c.rect(kCx - 9, kCy - 60, 18, 60, [&](double u, double) { return shade(s.wall, 1.2 - 0.4 * u); });
        }
        break;
    }
    return c;
}

std::vector<SpriteCell> board(const BoardStyle& s)
{
    std::vector<SpriteCell> cells;
    for (int i = 0; i < 50; ++i) {
        Canvas piece(kCell, kCell);
        const int w = i / 4, k = i % 4;
        if (i < 8 || (i >= 24 && i < 32)) {
            const int variant = w == 0 ? 0 : w == 1 ? 1 : w == 6 ? 2 : 3;
            piece.paste(floor_piece(s, variant, k), 0, 0);
        } else if (i >= 12 && i < 20) {
            piece.paste(edge_piece(s, i & 3, i >= 16), 0, 0);
        } else if (i == 20) {
            piece.paste(rock_block(s), 0, 0);
        } else {
            piece.paste(event_piece(s, i), 0, 0);
        }
        cells.push_back({std::move(piece), -1});
    }
    return cells;
}

bool write_dungeon_sprites(const DatagenContext& ctx)
{
    const struct {
        const char* name;
        BoardStyle style;
    } sets[] = {
        {"dungeon1.spr", {{120, 100, 80}, {95, 80, 65}, {200, 120, 60}}},
        {"dungeon2.spr", {{150, 170, 190}, {110, 125, 145}, {120, 170, 230}}},
        {"dungeon3.spr", {{90, 110, 70}, {80, 90, 60}, {140, 190, 90}}},
        {"dungeonb.spr", {mix(kStone, wizard_colour(1), 0.3), shade(wizard_colour(1), 1.2), wizard_colour(1)}},
        {"dungeonu.spr", {mix(kStone, wizard_colour(2), 0.3), shade(wizard_colour(2), 0.8), wizard_colour(2)}},
        {"dungeong.spr", {mix(kStone, wizard_colour(3), 0.3), shade(wizard_colour(3), 0.8), wizard_colour(3)}},
        {"dungeonr.spr", {mix(kStone, wizard_colour(4), 0.3), shade(wizard_colour(4), 0.8), wizard_colour(4)}},
        {"dungeonw.spr", {mix(kStone, wizard_colour(5), 0.3), shade(wizard_colour(5), 0.75), wizard_colour(5)}},
    };
    for (const auto& set : sets)
        if (!write_sprite_file(ctx, set.name, board(set.style))) return false;
    return true;
}

}  // namespace

DATAGEN_FAMILY("dungeon_sprites", 75, write_dungeon_sprites);
