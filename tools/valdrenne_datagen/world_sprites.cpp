// The world view's sprite files in the 1024-wide sprite folder: ground diamonds of 204 x 102 that tile without
// seams, road halves that meet at the diamonds' edges, coast and fen edge pieces, decorations of each terrain
// (and their shadows), town, village and dungeon markers, the wizards' castles whole and fallen, and the
// player's figure in eight headings and five steps.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "adventure_files.h"
#include "adventure_motifs.h"
#include "datagen.h"

namespace {

constexpr int kTileW = 204;
constexpr int kTileH = 102;
const std::string kFolder = "spr1024/";

// The diamond's outline in a canvas of the tile's size, a pixel wider than the exact shape so that
// neighbouring diamonds overlap at their edges and corners instead of leaving a seam.
bool in_diamond(double x, double y)
{
    return std::fabs(x - kTileW / 2.0) / (kTileW / 2.0) + std::fabs(y - kTileH / 2.0) / (kTileH / 2.0) <= 1.02;
}

// A ground diamond whose colour a function of the tile position gives.
Canvas ground(const std::function<Rgb(double, double)>& colour)
{
    Canvas c(kTileW, kTileH);
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x)
            if (in_diamond(x + 0.5, y + 0.5)) c.set(x, y, colour(x, y));
    return c;
}

Rgb terrain_ground(int kind, double x, double y, uint32_t seed)
{
    const double soft = art_smooth(x / 26.0, y / 13.0, seed) - 0.5;
    const double fine = art_smooth(x / 7.0, y / 4.0, seed + 7) - 0.5;
    switch (kind) {
    case 1: {  // water: long soft swells
        const double swell = std::sin((x + 2 * y) / 9.0 + soft * 3) * 0.06;
        return shade(kWater, 1.0 + swell + 0.08 * soft);
    }
    case 2: return shade({200, 180, 120}, 1.0 + 0.12 * soft + 0.05 * fine);  // isle sand
    case 4: return shade(mix({70, 80, 45}, {60, 55, 40}, 0.5 + soft), 1.0 + 0.08 * fine);  // fen
    case 5: return shade({125, 118, 105}, 1.0 + 0.15 * soft + 0.06 * fine);  // crag stone
    case 6: return shade({150, 175, 80}, 1.0 + 0.1 * soft + 0.05 * fine);  // meadow
    case 7: return shade({55, 115, 50}, 1.0 + 0.12 * soft + 0.05 * fine);  // grove floor
    default: return shade(kGrass, 1.0 + 0.12 * soft + 0.05 * fine);
    }
}

std::vector<SpriteCell> land_tiles()
{
    // 0 land, 1 water, 2 the blue land of the isles, 3 spare grass, 4 fen; 5-15 the other grounds and variants.
    const int kinds[16] = {0, 1, 2, 0, 4, 5, 6, 7, 0, 1, 2, 4, 5, 6, 7, 0};
    std::vector<SpriteCell> cells;
    for (int i = 0; i < 16; ++i) {
        const uint32_t seed = static_cast<uint32_t>(i < 8 ? 11 : 11 + i);
        cells.push_back({ground([&](double x, double y) { return terrain_ground(kinds[i], x, y, seed); }), -1});
    }
    return cells;
}

// Screen offset to the neighbour in world direction d (1 north, clockwise to 8 north-west).
std::pair<double, double> neighbour_offset(int d)
{
    static const int dx[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
    static const int dy[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
    return {(dx[d] + dy[d]) * kTileW / 2.0, (dy[d] - dx[d]) * kTileH / 2.0};
}

std::vector<SpriteCell> roads()
{
    std::vector<SpriteCell> cells;
    const Rgb dirt{160, 125, 80};
    for (int e = 0; e < 12; ++e) {
        Canvas c(kTileW, kTileH);
        const double cx = kTileW / 2.0, cy = kTileH / 2.0;
        if (e >= 1 && e <= 8) {
            const int d = (e + 1) % 8 + 1;  // entry e serves direction d with ((d + 5) mod 8) + 1 == e
            const auto [ox, oy] = neighbour_offset(d);
            c.line(cx, cy, cx + ox / 2, cy + oy / 2, 16, shade(dirt, 0.8));
            c.line(cx, cy, cx + ox / 2, cy + oy / 2, 11, dirt);
            c.line(cx, cy, cx + ox / 2, cy + oy / 2, 2, shade(dirt, 1.2));
        } else {
            // The hub where roads meet, a ford and two spare stones.
            c.ellipse(cx, cy, e == 0 ? 14 : 10, e == 0 ? 8 : 6, shade(dirt, e == 9 ? 0.9 : 1.0));
            if (e == 10) c.ellipse(cx + 12, cy + 2, 6, 3, Rgb{140, 135, 125});
        }
        cells.push_back({std::move(c), -1});
    }
    return cells;
}

// Edge pieces: groups of 7 by a 3-bit pattern of neighbours; coast groups 0-3, fen groups 4-7. Each piece
// covers the part of the diamond where its group is drawn and marks the diamond's edges or corners toward the
// neighbours its pattern names.
std::vector<SpriteCell> edge_pieces()
{
    // Per group: the piece's origin in the tile and its three directions (bits 0, 1, 2).
    const struct {
        double ox, oy;
        int dir[3];
    } groups[4] = {{51, 0, {1, 2, 3}}, {51, 51, {5, 6, 7}}, {0, 25, {7, 8, 1}}, {102, 25, {3, 4, 5}}};
    // Diamond edges facing the four straight directions and corners toward the diagonal ones.
    auto edge = [](int d, double* x0, double* y0, double* x1, double* y1) {
        const double w = kTileW, h = kTileH;
        switch (d) {
        case 1: *x0 = 0; *y0 = h / 2; *x1 = w / 2; *y1 = 0; return true;   // north: upper left
        case 3: *x0 = w / 2; *y0 = 0; *x1 = w; *y1 = h / 2; return true;   // east: upper right
        case 5: *x0 = w; *y0 = h / 2; *x1 = w / 2; *y1 = h; return true;   // south: lower right
        case 7: *x0 = w / 2; *y0 = h; *x1 = 0; *y1 = h / 2; return true;   // west: lower left
        case 2: *x0 = *x1 = w / 2; *y0 = *y1 = 0; return false;            // corners
        case 4: *x0 = *x1 = w; *y0 = *y1 = h / 2; return false;
        case 6: *x0 = *x1 = w / 2; *y0 = *y1 = h; return false;
        default: *x0 = *x1 = 0; *y0 = *y1 = h / 2; return false;
        }
    };
    // The pieces carry the neighbour's ground onto this tile's edge: water for the coast groups (so that on a sea
    // tile, whose water neighbours all set their bits, they vanish into the sea) and fen for the fen groups.
    std::vector<SpriteCell> cells;
    for (int kind = 0; kind < 2; ++kind) {
        const Rgb band = kind == 0 ? shade(kWater, 1.0) : Rgb{66, 70, 43};
        const Rgb lip = kind == 0 ? shade(kWater, 1.04) : Rgb{62, 64, 41};
        for (const auto& g : groups) {
            for (int pattern = 1; pattern <= 7; ++pattern) {
                Canvas c(102, 52);
                for (int bit = 0; bit < 3; ++bit) {
                    if ((pattern & (1 << bit)) == 0) continue;
                    double x0, y0, x1, y1;
                    const bool straight = edge(g.dir[bit], &x0, &y0, &x1, &y1);
                    // Pulled a little toward the tile's centre, so that the band lies on this tile.
                    const double mx = kTileW / 2.0, my = kTileH / 2.0;
                    auto in = [&](double x, double y, double t) { return std::make_pair(x + (mx - x) * t - g.ox, y + (my - y) * t - g.oy); };
                    if (straight) {
                        auto a = in(x0, y0, 0.12), b = in(x1, y1, 0.12);
                        c.line(a.first, a.second, b.first, b.second, 16, band);
                        auto a2 = in(x0, y0, 0.04), b2 = in(x1, y1, 0.04);
                        c.line(a2.first, a2.second, b2.first, b2.second, 8, lip);
                    } else {
                        auto p = in(x0, y0, 0.12);
                        c.ellipse(p.first, p.second, 16, 8, band);
                    }
                }
                // A piece must keep its cell even when its marks fall outside it.
                if (!c.opaque(51, 26)) {
                    bool any = false;
                    for (int y = 0; y < c.h && !any; ++y)
                        for (int x = 0; x < c.w && !any; ++x) any = c.opaque(x, y);
                    if (!any) c.ellipse(51, 26, 4, 2, band);
                }
                cells.push_back({std::move(c), -1});
            }
        }
    }
    return cells;
}

// Decorations: 22 rows of 5; rows 0-10 the single-colour grounds (fen, isle, grove, crag, meadow), rows 11-21
// the mixed ones (fen and isle, fen and meadow, grove and meadow, grove and crag, and a spare column).
Canvas decoration(int row, int column, uint32_t seed)
{
    const bool mixed = row >= 11;
    const int v = row % 11;
    const double scale = 0.7 + 0.06 * v;
    Canvas c(96, 140);
    const double x = 48, foot = 136, h = 120 * scale;
    if (!mixed) {
        switch (column) {
        case 0: tree(c, x, foot, h * (v % 3 == 0 ? 0.5 : 0.9), v % 3 == 0 ? TreeKind::Reed : TreeKind::Dead, seed); break;
        case 1:
            if (v % 3 == 2) {
                rock(c, x, foot, 50 * scale, 26 * scale, {150, 140, 120}, seed);
            } else {
                tree(c, x, foot, h, TreeKind::Palm, seed);
            }
            break;
        case 2: tree(c, x, foot, h, v % 2 == 0 ? TreeKind::Oak : TreeKind::Pine, seed); break;
        case 3:
            if (v % 2 == 0) {
                mountain(c, x, foot, 90 * scale, 110 * scale, {120, 110, 100}, v % 4 == 0);
            } else {
                rock(c, x, foot, 70 * scale, 45 * scale, {130, 115, 100}, seed);
            }
            break;
        default: tree(c, x, foot, h * 0.45, v % 2 == 0 ? TreeKind::Flower : TreeKind::Bush, seed); break;
        }
    } else {
        switch (column) {
        case 0: tree(c, x, foot, h * 0.8, v % 2 == 0 ? TreeKind::Mushroom : TreeKind::Dead, seed); break;
        case 1:  // old stones
            c.rect(x - 10, foot - 40 * scale, 20, 40 * scale, [](double u, double) { return shade({160, 160, 165}, 1.2 - 0.4 * u); });
            c.ellipse(x, foot - 40 * scale, 10, 8, Rgb{170, 170, 175});
            break;
        case 2: tree(c, x, foot, h, TreeKind::Birch, seed); break;
        case 3: tree(c, x, foot, h, v % 3 == 0 ? TreeKind::Pine : TreeKind::Autumn, seed); break;
        default: rock(c, x, foot, 40 * scale, 22 * scale, {140, 130, 115}, seed); break;
        }
    }
    return c;
}

std::vector<SpriteCell> decorations(bool second_half, bool shadows)
{
    std::vector<SpriteCell> cells;
    for (int k = 0; k < 55; ++k) {
        const int row = k / 5 + (second_half ? 11 : 0), column = k % 5;
        const Canvas art = decoration(row, column, static_cast<uint32_t>(row * 5 + column + 3));
        if (!shadows) {
            cells.push_back({art, -1});
            continue;
        }
        // The shadow falls to the lower right of the foot, as wide as the decoration.
        int left = art.w, right = 0;
        for (int y = 0; y < art.h; ++y)
            for (int x = 0; x < art.w; ++x)
                if (art.opaque(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        Canvas s(art.w, art.h);
        s.ellipse((left + right) / 2.0 + 8, art.h - 8, std::max(6.0, (right - left) * 0.55), 6, Rgb{24, 28, 20});
        cells.push_back({std::move(s), -1});
    }
    return cells;
}

// ---- places ------------------------------------------------------------------------------------------------

constexpr int kPlaceW = 204;

// A town of houses (village: three, city: walls and towers) with its base line near the bottom.
Canvas town_buildings(bool city, uint32_t seed, int banner)
{
    Canvas c(kPlaceW, 150);
    const double base = 140;
    const Rgb roofs[4] = {{170, 60, 40}, {120, 70, 50}, {60, 80, 130}, {140, 110, 60}};
    // Each seed lays its town out a little differently: wall height, towers, houses and their places.
    const double jitter = art_hash(static_cast<int>(seed), 1, 77) * 16 - 8;
    if (city) {
        const double wall = 28 + 12 * art_hash(static_cast<int>(seed), 2, 77);
        house(c, 84 + jitter, base - wall + 4, 34, roofs[(seed + 2) % 4]);
        house(c, 126 - jitter, base - wall, 40, roofs[(seed + 3) % 4]);
        if (seed % 3 == 0) tower(c, 104, base - wall + 6, 18, 50, kStone, roofs[(seed + 1) % 4]);
        stone_wall(c, 30, base - wall, 144, wall, kStone, seed, 14);
        tower(c, 36, base, 22, 50 + 16 * art_hash(static_cast<int>(seed), 3, 77), kStone, roofs[seed % 4]);
        tower(c, 168, base, 22, 50 + 16 * art_hash(static_cast<int>(seed), 4, 77), kStone, roofs[(seed + 1) % 4]);
        c.rect(94, base - 22, 16, 22, Rgb{50, 35, 25});
    } else {
        house(c, 70 + jitter, base - 4, 40, roofs[seed % 4]);
        house(c, 128, base, 42 + 8 * art_hash(static_cast<int>(seed), 5, 77), roofs[(seed + 1) % 4]);
        if (seed % 2 == 0) house(c, 98 - jitter, base - 24, 34, roofs[(seed + 2) % 4]);
        tree(c, seed % 2 == 0 ? 164 : 36, base, 50, seed % 3 == 0 ? TreeKind::Pine : TreeKind::Oak, seed);
    }
    if (banner > 0) {
        c.line(102, base - 20, 102, base - 120, 3, {70, 55, 40});
        c.polygon({{102, base - 120}, {140, base - 110}, {102, base - 98}}, wizard_colour(banner));
    }
    return c;
}

Canvas town_ground(bool city)
{
    Canvas c(kPlaceW, 150);
    c.ellipse(102, 128, city ? 96 : 80, city ? 22 : 18, [&](double u, double v) {
        const double r = std::sqrt(u * u + v * v);
        return city ? shade({150, 140, 120}, 1.05 - 0.2 * r) : shade({150, 120, 75}, 1.05 - 0.2 * r);
    });
    return c;
}

Canvas dungeon_entrance(uint32_t seed)
{
    Canvas c(kPlaceW, 110);
    rock(c, 102, 104, 150, 90, {115, 105, 95}, seed);
    c.ellipse(102, 92, 30, 30, [](double, double v) { return v > 0.2 ? Rgb{10, 8, 8} : Rgb{25, 20, 18}; });
    c.rect(72, 92, 60, 14, Rgb{10, 8, 8});
    rock(c, 102, 106, 160, 14, {100, 92, 84}, seed + 1);
    return c;
}

Canvas dungeon_ground()
{
    Canvas c(kPlaceW, 110);
    c.ellipse(102, 96, 90, 14, Rgb{80, 70, 60});
    return c;
}

// A tall place sprite (castles and held towns) of the castle height.
constexpr int kCastleH = 300;

Canvas castle_picture(int colour, bool fallen, uint32_t seed)
{
    Canvas c(kPlaceW, kCastleH);
    castle(c, 102, kCastleH - 20, 190, colour, fallen);
    (void)seed;
    return c;
}

Canvas castle_ground(int colour)
{
    Canvas c(kPlaceW, kCastleH);
    c.ellipse(102, kCastleH - 16, 100, 22, [&](double u, double v) {
        const double r = std::sqrt(u * u + v * v);
        return r > 0.82 ? shade(kWater, 0.9) : shade(mix(kStone, wizard_colour(colour), 0.15), 0.9);
    });
    return c;
}

Canvas held_town(int colour)
{
    Canvas c(kPlaceW, kCastleH);
    Canvas town = town_buildings(true, static_cast<uint32_t>(colour), colour);
    c.paste(town, 0, kCastleH - 150 - 10);
    // A tall standard of the holding wizard over the town.
    c.line(170, kCastleH - 40, 170, kCastleH - 230, 4, {60, 50, 40});
    c.polygon({{170, kCastleH - 230}, {200, kCastleH - 215}, {170, kCastleH - 200}}, wizard_colour(colour));
    return c;
}

Canvas location_marker()
{
    Canvas c(kPlaceW, kCastleH);
    // A gold ring around the place the player stands at, and a pennant above it.
    for (int k = 0; k < 2; ++k) c.ellipse(102, kCastleH - 20 - k, 96 - k * 4, 22 - k, Rgb{230, 190, 70});
    c.ellipse(102, kCastleH - 21, 90, 19, Rgb{0, 0, 0});
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (c.opaque(x, y) && c.at(x, y).r == 0 && c.at(x, y).g == 0) c.clear(x, y);
    c.line(30, kCastleH - 20, 30, kCastleH - 110, 3, {90, 70, 40});
    c.polygon({{30, kCastleH - 110}, {60, kCastleH - 100}, {30, kCastleH - 90}}, Rgb{230, 190, 70});
    return c;
}

// The 89 location markers, cut into the six files that append to one table.
std::vector<Canvas> location_markers()
{
    std::vector<int> role(89, 0);  // 0 spare town, 1 village, 2 city, 3 town ground, 4 dungeon, 5 dungeon ground
    const int towns[18][2] = {{1, 7},   {5, 11},  {28, 32}, {25, 29}, {0, 6},   {35, 36}, {13, 19}, {33, 34}, {2, 8},
                              {12, 18}, {14, 20}, {26, 30}, {27, 31}, {38, 44}, {39, 45}, {52, 58}, {3, 9},   {4, 10}};
    const int dungeons[10][2] = {{42, 48}, {63, 67}, {54, 60}, {53, 59}, {50, 56}, {51, 57}, {78, 84}, {80, 86}, {79, 85}, {55, 61}};
    for (int k = 0; k < 18; ++k) {
        role[static_cast<size_t>(towns[k][0])] = k >= 16 ? 1 : 2;
        role[static_cast<size_t>(towns[k][1])] = 3;
    }
    for (const auto& d : dungeons) {
        role[static_cast<size_t>(d[0])] = 4;
        role[static_cast<size_t>(d[1])] = 5;
    }
    // From locatn04's first entry (62): held towns of colours 1, 2, 3 and 5 at +10, +2, +8, +3, the marker at +6;
    // locatn06's first entry (87) is the held town of colour 4.
    const int held[5] = {72, 64, 70, 87, 65};
    std::vector<Canvas> out;
    for (int i = 0; i < 89; ++i) {
        const uint32_t seed = static_cast<uint32_t>(i);
        int colour = 0;
        for (int k = 0; k < 5; ++k)
            if (held[k] == i) colour = k + 1;
        if (colour != 0) {
            out.push_back(held_town(colour));
        } else if (i == 68) {
            out.push_back(location_marker());
        } else if (role[static_cast<size_t>(i)] == 4) {
            out.push_back(dungeon_entrance(seed));
        } else if (role[static_cast<size_t>(i)] == 5) {
            out.push_back(dungeon_ground());
        } else if (role[static_cast<size_t>(i)] == 3) {
            out.push_back(town_ground(i != 9 && i != 10));
        } else {
            out.push_back(town_buildings(role[static_cast<size_t>(i)] != 1, seed, 0));
        }
    }
    return out;
}

bool write_world_sprites(const DatagenContext& ctx)
{
    auto cells_of = [](std::vector<Canvas> canvases, size_t from, size_t to) {
        std::vector<SpriteCell> cells;
        for (size_t i = from; i < to; ++i) cells.push_back({std::move(canvases[i]), -1});
        return cells;
    };
    const std::vector<Canvas> markers = location_markers();
    const size_t cuts[7] = {0, 24, 38, 62, 74, 87, 89};
    for (int f = 0; f < 6; ++f) {
        const std::string name = kFolder + "locatn0" + std::to_string(f + 1) + ".spr";
        if (!write_sprite_file(ctx, name, cells_of(markers, cuts[f], cuts[f + 1]))) return false;
    }
    // Other places of the world: wells, standing stones, shrines, camps.
    std::vector<SpriteCell> places;
    for (int i = 0; i < 12; ++i) {
        Canvas c(120, 120);
        switch (i % 4) {
        case 0:
            c.ellipse(60, 100, 22, 10, Rgb{120, 115, 110});
            c.rect(40, 80, 40, 20, [](double u, double) { return shade(kStone, 1.2 - 0.4 * u); });
            c.line(40, 80, 40, 50, 3, kWood);
            c.line(80, 80, 80, 50, 3, kWood);
            c.polygon({{34, 52}, {60, 36}, {86, 52}}, Rgb{130, 60, 40});
            break;
        case 1:
            for (int k = 0; k < 3; ++k) c.rect(28 + k * 24, 60 - (k % 2) * 10, 14, 50 + (k % 2) * 10, [](double u, double) { return shade({150, 150, 155}, 1.2 - 0.4 * u); });
            break;
        case 2:
            c.polygon({{20, 110}, {60, 40}, {100, 110}}, [](double u, double) { return shade({150, 120, 80}, 1.1 - 0.3 * u); });
            c.polygon({{50, 110}, {60, 80}, {70, 110}}, Rgb{40, 30, 20});
            break;
        default: tree(c, 60, 112, 100, i < 8 ? TreeKind::Oak : TreeKind::Pine, static_cast<uint32_t>(i)); break;
        }
        places.push_back({std::move(c), -1});
    }
    if (!write_sprite_file(ctx, kFolder + "locatn07.spr", places)) return false;

    // Castles: pairs (castle, ground) by colour, a wizard's first and a fallen one's after.
    const int whole[5][2] = {{8, 9}, {2, 6}, {12, 16}, {14, 18}, {0, 4}};
    const int fallen[5][2] = {{10, 11}, {3, 7}, {13, 17}, {15, 19}, {1, 5}};
    std::vector<SpriteCell> first, second;
    for (int i = 0; i < 20; ++i) {
        Canvas art(kPlaceW, kCastleH);
        for (int colour = 1; colour <= 5; ++colour) {
            if (whole[colour - 1][0] == i) art.paste(castle_picture(colour, false, static_cast<uint32_t>(i)), 0, 0);
            if (fallen[colour - 1][0] == i) art.paste(castle_picture(colour, true, static_cast<uint32_t>(i)), 0, 0);
            if (whole[colour - 1][1] == i || fallen[colour - 1][1] == i) art.paste(castle_ground(colour), 0, 0);
        }
        (i < 12 ? first : second).push_back({std::move(art), -1});
    }
    if (!write_sprite_file(ctx, kFolder + "castles1.spr", first) || !write_sprite_file(ctx, kFolder + "castles2.spr", second))
        return false;

    // The player's figures and the shadow.
    const struct {
        const char* name;
        Figure kind;
        bool shadow;
    } players[] = {{"ego_m.spr", Figure::Hero, false}, {"ego_f.spr", Figure::Heroine, false}, {"sego_f.spr", Figure::Heroine, true}};
    for (const auto& p : players) {
        std::vector<SpriteCell> cells;
        for (int set = 0; set < 8; ++set) {
            for (int step = 0; step < 5; ++step) {
                SpriteCell cell{Canvas(80, 120), 116};
                if (p.shadow) {
                    figure_shadow(cell.canvas, 40, 116, 48);
                } else {
                    figure(cell.canvas, 40, 116, {p.kind, {150, 60, 50}, {70, 60, 120}, 108}, set, step);
                }
                cells.push_back(std::move(cell));
            }
        }
        mark_common_foot(&cells);
        if (!write_sprite_file(ctx, kFolder + p.name, cells)) return false;
    }

    return write_sprite_file(ctx, kFolder + "landtile.spr", land_tiles()) &&
           write_sprite_file(ctx, kFolder + "roads.spr", roads()) &&
           write_sprite_file(ctx, kFolder + "cstline1.spr", edge_pieces()) &&
           write_sprite_file(ctx, kFolder + "land.spr", decorations(false, false)) &&
           write_sprite_file(ctx, kFolder + "land2.spr", decorations(true, false)) &&
           write_sprite_file(ctx, kFolder + "sland.spr", decorations(false, true)) &&
           write_sprite_file(ctx, kFolder + "sland2.spr", decorations(true, true));
}

}  // namespace

DATAGEN_FAMILY("world_sprites", 71, write_world_sprites);
