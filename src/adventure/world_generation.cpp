/*
 * Builds a new adventure world on page 2: noise becomes terrain, land cut off from a fixed start
 * tile is sunk, and towns, roads, castles and dungeons are placed on what remains.
 * GenerateAdventureWorldMap runs the steps up to the roads and starts over with new noise when the
 * land or the towns fall short. InitializeCastleDungeonSlots is a separate call that must come
 * later, since it reads the finished terrain, the town slots and the road flags. The steps share
 * the global slot tables and the page's bytes, where terrain fills the first block of tiles, road
 * bits the block below it and working marks the columns to the right.
 */
#include "adventure/world_generation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/valdrenne.h"
#include "adventure/world_page.h"
#include "adventure/world_records.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_support.h"

// Two tables share this buffer: the raw random values from byte 0, 18 rows of 19, and from
// kLatticeStart the 17 by 17 lattice that the terrain reads. The lattice's last byte is 368 + 16 *
// 19 + 16 = 688.
uint8_t g_animated_noise_grid[WORLD_NOISE_GRID_BYTES];
// Indexed by a dungeon's colour, 1 to 5; entry 0 serves a colour out of range.
const int32_t g_dungeon_card_effect_by_color[6] = {0, 8, 867, 939, 178, 51};
// Indexed by the flags_index worked out in InitializeCastleDungeonSlots; the last entry catches an
// index beyond the table.
const int32_t g_dungeon_card_effect_by_monster_flags[9] = {178, 51, 159, 287, 63, 114, 229, 5, -1};
// The row is the castle's slot, 0 to 4, and the column the difficulty, 0 to 3.
const int32_t g_mana_castle_card_effect_by_difficulty[5][4] = {
    {246, 100, 208, 661}, {52, 494, 935, 340}, {288, 15, 262, 803}, {123, 439, 192, 155}, {128, 134, 28, 620},
};
const int32_t g_siege_card_ids[6][3] = {
    {0, 0, 0}, {835, 589, 117}, {160, 859, 456}, {222, 149, 94}, {163, 304, 320}, {13, 161, 463},
};

namespace {

constexpr int kNoiseStride = 19;
constexpr int kLatticeStart = 368;
// Bounds of the draw loops. Each is far above what a sound world needs (a few map attempts, a few hundred draws
// for a tile), so reaching one means the loop could never end.
constexpr int kMapAttempts = 400;
constexpr int kTileDraws = 200000;
constexpr int kTownAttempts = 4;

// Page 2 areas of the work space.
constexpr int kScratchX = 64;   // budget marks, and the backup of tile and road bytes while a road is laid
constexpr int kReachedX = 128;  // 255: reached by the connectivity pass (rows 0-63)
constexpr int kSeedY = 64;      // 255 at (128 + x, 64 + y): a bounded fill still to start from (x, y)

// Rounds down for a negative a too, provided b is positive: -2 over 8 gives -1, where plain
// division gives 0. The terrain needs this for columns and rows 2 and 3, which lie left of or
// above the first noise cell.
int floor_div(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The result lies in 0 to b - 1 for a positive b, so it can serve as an index: -2 modulo 8 gives
// 6.
int floor_mod(int a, int b)
{
    return a - floor_div(a, b) * b;
}

int tile_byte(int x, int y)
{
    return WorldPageRead(x, y);
}

void set_tile_byte(int x, int y, int v)
{
    WorldPageWrite(x, y, v);
}

// Answers false in every case, so that a caller can report and fail in one return statement.
bool give_up(const char* loop, int tries)
{
    std::fprintf(stderr, "valdrenne: world generation gave up: %s found nothing acceptable in %d tries\n", loop, tries);
    return false;
}

// A random land tile, or false after kTileDraws draws.
bool draw_land_tile(int* x, int* y, const char* loop)
{
    for (int i = 0; i < kTileDraws; ++i) {
        *x = internal_rand(WORLD_TILES);
        *y = internal_rand(WORLD_TILES);
        if (GetWorldTileType(*x, *y) != 0) return true;
    }
    return give_up(loop, kTileDraws);
}

// Maps the five plain terrains to the colours 1 to 5. The thin border terrains 8, 10, 13 and 15
// have no colour and give 0, so a town there can't become a wizard's town.
int tile_colour(int terrain)
{
    switch (terrain) {
    case 3: return 1;
    case 1: return 2;
    case 2: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return 0;
    }
}

}  // namespace

// ---- terrain -------------------------------------------------------------------------------------------------------

void InitializeAnimatedNoiseGrid()
{
    std::memset(g_animated_noise_grid, 0, sizeof g_animated_noise_grid);
    for (int row = 0; row < 18; ++row) {
        // Each raw value is a number from 0 to 15; the 19th column repeats the first.
        for (int col = 0; col < 18; ++col) g_animated_noise_grid[row * kNoiseStride + col] = static_cast<uint8_t>(internal_rand(16));
        g_animated_noise_grid[row * kNoiseStride + 18] = g_animated_noise_grid[row * kNoiseStride];
    }
    // Row and column 16 repeat row and column 0, so the noise wraps round, and reading the
    // neighbour at index + 1 stays inside the lattice for any index up to 15.
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j)
            g_animated_noise_grid[kLatticeStart + i * kNoiseStride + j] = g_animated_noise_grid[(i % 16) * kNoiseStride + (j % 16)];
}

int NoiseLattice(int i, int j)
{
    if (i < 0 || i > 16 || j < 0 || j > 16) return 0;
    return g_animated_noise_grid[kLatticeStart + i * kNoiseStride + j];
}

int ComputeWorldTerrainType(int x, int y)
{
    // Cuts the map's edges and corners to water. It also keeps x and y at 2 or more, which the
    // plain % 16 below relies on for an index that isn't negative.
    if (x < 2 || x > 61 || y < 2 || y > 61 || x + y < 12 || x + y > 115 || y - x < -32 || y - x > 31) return 0;
    // The coarse noise has one lattice point for every 8 tiles; fx and fy are the position between
    // two points in steps of 4, from 0 to 28 out of 32.
    const int gx = floor_mod(floor_div(x - 4, 8), 16), fx = 4 * floor_mod(x - 4, 8);
    const int gy = floor_mod(floor_div(y - 4, 8), 16), fy = 4 * floor_mod(y - 4, 8);
    // Blends the four surrounding points by their distance. The weights add up to 1024 and the sum
    // is divided by 32, so the result is 32 times a lattice value.
    const int smooth = ((NoiseLattice(gx, gy) * (32 - fx) + NoiseLattice(gx + 1, gy) * fx) * (32 - fy) +
                        (NoiseLattice(gx, gy + 1) * (32 - fx) + NoiseLattice(gx + 1, gy + 1) * fx) * fy) / 32;
    auto four = [](int a, int b) {
        return NoiseLattice(a, b) + NoiseLattice(a + 1, b) + NoiseLattice(a, b + 1) + NoiseLattice(a + 1, b + 1);
    };
    // Two finer layers, each the sum of four neighbouring points: t1 moves one point per tile, t2
    // two points per tile.
    const int t1 = four((x - 1) % 16, (y - 1) % 16);
    const int t2 = four((2 * x - 1) % 16, (2 * y - 1) % 16);
    const int ring = std::abs(x - 32) + std::abs(y - 32);
    // The further a tile lies from the middle and from the diagonal x = y, the larger edge grows,
    // and each unit of it takes 14 from v, so land thins out to water towards the rim.
    int edge = ((ring * ring) >> 9) + (std::abs(x - y) >> 4);
    edge = edge < 0 ? 0 : edge > 12 ? 12 : edge;
    int v = 7 * (4 * smooth + 16 * t1 + 8 * t2 - 512 * edge) / 256;
    v = v < 0 ? 0 : v > 100 ? 100 : v;
    // The bands are tested from low to high, so their order matters. If every lattice point were
    // 8, v would be 7 * (1024 + 512 + 256) / 256 = 49 and the terrain 2; edge 1 lowers v to 35 and
    // gives 6, edge 2 to 21 and gives 1, edge 3 to 7 and gives water.
    if (v <= 15) return 0;
    if (v <= 21) return 1;
    if (v <= 23) return 8;
    if (v <= 31) return 3;
    if (v <= 33) return 13;
    if (v <= 39) return 6;
    if (v <= 42) return 10;
    if (v <= 55) return 2;
    if (v <= 59) return 15;
    return 5;
}

// ---- connectivity ----------------------------------------------------------------------------------------------------

namespace {

// The bytes of page 2 as the connectivity pass reads and writes them: some hundred thousand a world. Where the page
// holds the pass's whole area (columns up to the reached marks' last, rows up to the seeds' last), the area's bytes
// are taken straight from the page found once, not found again for every byte; any other page is read and written
// through WorldPageRead and WorldPageWrite, each byte checked against it.
struct AreaBytes {
    uint8_t* pixels;
    size_t stride;
    // Not checked against the page's size: coordinates must stay inside the area that area_of_page
    // has tested.
    int read(int x, int y) const { return pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]; }
    void write(int x, int y, int v) const
    {
        pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] = static_cast<uint8_t>(v);
    }
};
struct CheckedBytes {
    int read(int x, int y) const { return WorldPageRead(x, y); }
    void write(int x, int y, int v) const { WorldPageWrite(x, y, v); }
};

// On false the area isn't filled in and must not be used; the callers then go through
// CheckedBytes.
bool area_of_page(AreaBytes* area)
{
    GraphicsPage* page = ArtMemoryPage(2);
    if (page == nullptr || page->width < kReachedX + WORLD_TILES || page->height < kSeedY + WORLD_TILES) return false;
    area->pixels = page->pixels;
    area->stride = static_cast<size_t>(ArtPageStride(page));
    return true;
}

// Marks the tile with the steps left and goes on to land neighbours with one less, so a budget of
// 8 reaches seven steps and leaves marks from 8 down to 1. A tile whose mark is below the current
// budget is entered again, since a shorter way to it may reach further. The start tile isn't
// tested for land, and old marks in the scratch area block the fill, so the caller must clear them
// first.
template <class Bytes>
void flood_fill(const Bytes& bytes, int x, int y, int budget)
{
    bytes.write(kScratchX + x, y, budget);
    if (budget < 2) return;
    // Four of the eight directions that roads can take, so land joined solely through the other
    // four counts as separate.
    static const int kDirections[4] = {1, 3, 5, 7};
    for (int d : kDirections) {
        const int nx = x + g_neighbor_dx[d], ny = y + g_neighbor_dy[d];
        if (nx < 0 || nx >= WORLD_TILES || ny < 0 || ny >= WORLD_TILES) continue;
        if (bytes.read(kScratchX + nx, ny) < budget && bytes.read(nx, ny) != 0) flood_fill(bytes, nx, ny, budget - 1);
    }
}

template <class Bytes>
void propagate(const Bytes& bytes)
{
    for (int y = 0; y < WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x) {
            bytes.write(kReachedX + x, y, 0);
            bytes.write(kReachedX + x, kSeedY + y, 0);
        }
    // The start tile, (40, 24), must have coordinates that are multiples of 4, since the loops
    // below look for seeds at such tiles alone.
    bytes.write(kReachedX + 40, kSeedY + 24, 255);
    bool reached_new = true;
    // A seed set behind the loops' position waits for the next pass. A pass that reaches nothing
    // new sets no seed and has used up those on the grid, so the search is complete.
    while (reached_new) {
        reached_new = false;
        for (int x = 4; x <= 60; x += 4) {
            for (int y = 4; y <= 60; y += 4) {
                if (bytes.read(kReachedX + x, kSeedY + y) != 255) continue;
                for (int j = 0; j < WORLD_TILES; ++j)
                    for (int i = 0; i < WORLD_TILES; ++i) bytes.write(kScratchX + i, j, 0);
                flood_fill(bytes, x, y, 8);
                bytes.write(kReachedX + x, kSeedY + y, 0);
                for (int i = 0; i < WORLD_TILES; ++i)
                    for (int j = 0; j < WORLD_TILES; ++j) {
                        // A seed is set together with the reached mark, so a tile already reached
                        // isn't seeded again and the search must end.
                        if (bytes.read(kScratchX + i, j) == 0 || bytes.read(kReachedX + i, j) == 255) continue;
                        bytes.write(kReachedX + i, j, 255);
                        bytes.write(kReachedX + i, kSeedY + j, 255);
                        reached_new = true;
                    }
            }
        }
    }
    // Sinks all land without a reached mark. This takes islands, and also land more than seven
    // steps from every grid tile that was filled.
    for (int y = 0; y < WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x)
            if (bytes.read(kReachedX + x, y) != 255) bytes.write(x, y, 0);
}

}  // namespace

// Runs one bounded fill and leaves its marks in the scratch columns. It doesn't clear that area,
// so marks from an earlier fill would stop it early.
void FloodFillPathConnectivity(int x, int y, int budget)
{
    AreaBytes area;
    if (area_of_page(&area))
        flood_fill(area, x, y, budget);
    else
        flood_fill(CheckedBytes{}, x, y, budget);
}

void PropagatePathConnectivity()
{
    AreaBytes area;
    if (area_of_page(&area))
        propagate(area);
    else
        propagate(CheckedBytes{});
}

// ---- towns -------------------------------------------------------------------------------------------------------------

namespace {

// Stands for "no such town yet" in the distance tests below; it passes all of them, so the first
// town is placed without restriction.
constexpr int kFar = 0x7FFF;

// One attempt of the town placement: 1 passed, 0 failed, -1 a draw loop reached its bound.
int place_towns_once()
{
    // Town 0 means that nobody sells the magic, which is why slot 0 is kept from selling any
    // further down.
    for (WorldMagicShopEntry& e : Scards) e.town = 0;
    int s = internal_rand(WORLD_TOWN_SLOTS);
    // Sets every field to -1; a tile_x of -1 marks a slot without a town.
    std::memset(g_town_slots, 0xFF, sizeof g_town_slots);
    bool wizard_done[6] = {};
    int friendly = 0, cities = 0;
    for (int k = 0; k < WORLD_TOWN_SLOTS; ++k) {
        int x = 0, y = 0, d_all = kFar, d_big = kFar;
        for (int n = 1;; ++n) {
            if (!draw_land_tile(&x, &y, "the town placement's land draw")) return -1;
            d_all = kFar;
            d_big = kFar;
            for (const TownSlot& t : g_town_slots) {
                if (t.tile_x == -1) continue;
                const int d = ApproximateDistance(t.tile_x - x, t.tile_y - y);
                if (d < d_all) d_all = d;
                if (t.kind == 3 && d < d_big) d_big = d;
            }
            // The distance asked for starts at 7 and drops by one every 100 draws, so a crowded
            // map still finds room: draw 250 accepts a distance of 5, and draw 700 accepts any
            // land.
            if (d_all >= 7 - n / 100) break;
        }
        TownSlot& town = g_town_slots[s];
        town.tile_x = x;
        town.tile_y = y;
        // Kind 3 keeps 33 away from its own kind and kind 2 keeps 11 away from every town. With
        // d_all 12 and d_big 20 the town is of kind 2, unless the next test makes it a wizard's
        // town.
        town.kind = d_big >= 33 ? 3 : d_all >= 11 ? 2 : 1;
        town.wanted = 0;
        town.flags = 0;
        town.holder_colour = 0;
        town.pad[0] = town.pad[1] = 0;
        for (int32_t& stamp : town.restock_stamps) stamp = -1000;
        town.quest_stamp = -1000;
        town.offer_stamp = -1000;
        const int terrain = GetWorldTileType(x, y);
        const int c = tile_colour(terrain);
        // The first town on each colour's terrain that lies at least 17 from a town of kind 3
        // becomes kind 4, once per colour. It then sells no magic and gets no wanted value.
        if (d_big >= 17 && c != 0 && !wizard_done[c]) {
            town.kind = 4;
            wizard_done[c] = true;
        }
        if (s != 0 && (town.kind == 2 || town.kind == 3)) {
            const int mask = GetWorldTileMagicMask(terrain);
            bool taken = false;
            for (int draw = 0; draw < 99 && !taken; ++draw) {
                // Draws from entries 2 to 11, two for each mask bit from 1 to 5: entries 6 and 7
                // both need bit 3. An entry that already has a seller isn't taken again.
                const int e = internal_rand(10) + 2;
                if (Scards[e].town == 0 && (mask & (1 << (e / 2))) != 0) {
                    Scards[e].town = s;
                    taken = true;
                }
            }
            // Entries 0 and 1 get a seller through this fallback alone. It may replace the town
            // that held the entry before.
            if (!taken) Scards[internal_rand(2)].town = s;
            if (friendly < 10) {
                town.flags |= 0x01;
                ++friendly;
            }
        }
        SetWorldMapPixelFlags(0x10, x, y);
        if (g_town_slots[k].kind >= 2) ++cities;
        // When the slot count is a power of two, this step visits every slot once before it
        // repeats. With 8 slots, starting at 0, the order is 0, 1, 6, 7, 4, 5, 2, 3.
        s = (5 * s + 1) % WORLD_TOWN_SLOTS;
    }
    int m = internal_rand(12);
    for (TownSlot& town : g_town_slots) {
        if (town.kind != 2 && town.kind != 3) continue;
        // Neighbouring values of m alternate between a bit in the low byte and a number from 1 to
        // 5 in the byte above: m = 7 gives 1 << 3 = 8, and m = 8 gives 256 * 5 = 1280.
        town.wanted = (m & 1) != 0 ? 1 << ((m % 12) / 2) : 256 * ((m % 10) / 2 + 1);
        ++m;
    }
    bool every_magic_sold = true;
    for (int e = 0; e < WORLD_MAGIC_COUNT; ++e) {
        // The test comes before the removal, so a magic already set in g_world_magic_bitmap counts
        // as sold although it then leaves the shops.
        if (Scards[e].town == 0) every_magic_sold = false;
        if ((g_world_magic_bitmap & (1 << e)) != 0) Scards[e].town = 0;
    }
    bool every_wizard = true;
    for (int c = 1; c <= 5; ++c) every_wizard = every_wizard && wizard_done[c];
    if (every_magic_sold && cities >= 30 && every_wizard) return 1;
    // A failed attempt takes back its town flags and shop entries, so the next one starts from
    // bare terrain; the slots are reset at its start.
    for (const TownSlot& t : g_town_slots)
        if (t.tile_x != -1) ClearWorldMapPixelFlags(0x10, t.tile_x, t.tile_y);
    for (WorldMagicShopEntry& e : Scards) e.town = 0;
    return 0;
}

}  // namespace

int GenerateWorldTownSlots()
{
    for (int attempt = 0; attempt < kTownAttempts; ++attempt) {
        const int result = place_towns_once();
        // Both 1 and -1 end the attempts at once. After four failed attempts the answer is 0, and
        // the caller makes new terrain.
        if (result != 0) return result;
    }
    return 0;
}

// ---- roads -------------------------------------------------------------------------------------------------------------

void MarkPathConnection(int x, int y, int direction)
{
    // An invalid start or direction changes nothing. If only the neighbour lies off the map, the
    // first tile still keeps its half of the road.
    if (x < 0 || x >= WORLD_TILES || y < 0 || y >= WORLD_TILES || direction < 1 || direction > 8) return;
    // The road byte has one bit for each direction, bit 0 for direction 1. The neighbour gets the
    // opposite one, four further on: direction 6 sets bit 5 here and bit (6 + 3) % 8 = 1 there,
    // which is direction 2.
    WorldPageWrite(x, y + WORLD_TILES, WorldPageRead(x, y + WORLD_TILES) | (1 << (direction - 1)));
    SetWorldMapPixelFlags(0x20, x, y);
    const int nx = x + g_neighbor_dx[direction], ny = y + g_neighbor_dy[direction];
    if (nx < 0 || nx >= WORLD_TILES || ny < 0 || ny >= WORLD_TILES) return;
    WorldPageWrite(nx, ny + WORLD_TILES, WorldPageRead(nx, ny + WORLD_TILES) | (1 << ((direction + 3) % 8)));
    SetWorldMapPixelFlags(0x20, nx, ny);
}

namespace {

// Copies twice WORLD_TILES rows, so the road bytes below the terrain travel with it. Source and
// target are WORLD_TILES columns wide and must not overlap.
void copy_map_block(int from_x, int to_x)
{
    for (int y = 0; y < 2 * WORLD_TILES; ++y) {
        const uint8_t* from = WorldPageByte(from_x, y);
        uint8_t* to = WorldPageByte(to_x, y);
        if (from != nullptr && to != nullptr) std::memcpy(to, from, WORLD_TILES);
    }
}

}  // namespace

// Lays a road by a greedy walk without search: each step goes to the cheapest land neighbour that
// is nearer to the target. Since the distance shrinks with every step, the walk must end. It
// answers 1 at the target or on meeting another road, so success doesn't mean that the target
// itself was reached. When no neighbour is nearer, it restores the bytes saved at the start and
// answers 0.
int CreateTownConnectionPath(int x0, int y0, int x1, int y1)
{
    copy_map_block(0, kScratchX);
    SetWorldMapPixelFlags(0x20, x0, y0);
    int x = x0, y = y0;
    for (int steps = 0;; ++steps) {
        const int d = ApproximateDistance(x - x1, y - y1);
        int best = -1, best_cost = 0;
        for (int dir = 1; dir <= 8; ++dir) {
            const int nx = x + g_neighbor_dx[dir], ny = y + g_neighbor_dy[dir];
            const int terrain = GetWorldTileType(nx, ny);
            if (terrain == 0) continue;
            const int nd = ApproximateDistance(nx - x1, ny - y1);
            if (nd >= d) continue;
            int cost = nd;
            if (terrain == 2 || terrain == 11) cost += 1;
            if (terrain == 4 || terrain == 5) cost += 4;
            // Existing road is favoured, except on the first step, so that a new road can join it.
            // A tile of terrain 2 with a road at distance 9 costs 9 + 1 - 4 = 6 and beats a bare
            // one costing 8.
            if (steps > 0 && (GetWorldMapPixelFlags(nx, ny) & 0x20) != 0) cost -= 4;
            if (best == -1 || cost < best_cost) {
                best = dir;
                best_cost = cost;
            }
        }
        if (best == -1) {
            copy_map_block(kScratchX, 0);
            return 0;
        }
        const int nx = x + g_neighbor_dx[best], ny = y + g_neighbor_dy[best];
        // Must be read before MarkPathConnection, which sets the road flag on this very tile.
        const bool had_road = (GetWorldMapPixelFlags(nx, ny) & 0x20) != 0;
        MarkPathConnection(x, y, best);
        if (had_road && steps > 0) return 1;
        x = nx;
        y = ny;
        if (x == x1 && y == y1) return 1;
    }
}

void GenerateTownConnections()
{
    for (const TownSlot& town : g_town_slots) {
        if (town.kind <= 0) continue;
        // A town starts as many roads as its kind, each with up to three tries. Every try aims at
        // the nearest of 42 random draws, so targets vary but tend to be close.
        for (int road = 0; road < town.kind; ++road) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                int target = -1, target_distance = 0;
                for (int draw = 0; draw < 42; ++draw) {
                    const TownSlot& other = g_town_slots[internal_rand(WORLD_TOWN_SLOTS)];
                    // A draw of the town itself would always be nearest and make the whole try fail.
                    if (other.kind == -1 || &other == &town) continue;
                    const int d = ApproximateDistance(other.tile_x - town.tile_x, other.tile_y - town.tile_y);
                    if (target == -1 || d < target_distance) {
                        target = static_cast<int>(&other - g_town_slots);
                        target_distance = d;
                    }
                }
                if (target == -1) continue;
                const TownSlot& to = g_town_slots[target];
                if (CreateTownConnectionPath(town.tile_x, town.tile_y, to.tile_x, to.tile_y)) break;
            }
        }
    }
    // Every town must be reachable by road: a town whose random tries all failed (its near towns lay across water
    // for the greedy walk) tries the other towns from the nearest out, until a road leaves it.
    for (const TownSlot& town : g_town_slots) {
        // Roads started by other towns count as well, so this affects just the towns that no road
        // touches.
        if (town.kind <= 0 || (GetWorldMapPixelFlags(town.tile_x, town.tile_y) & 0x20) != 0) continue;
        bool tried[WORLD_TOWN_SLOTS] = {};
        for (int attempt = 0; attempt < WORLD_TOWN_SLOTS - 1; ++attempt) {
            int target = -1, target_distance = 0;
            for (int n = 0; n < WORLD_TOWN_SLOTS; ++n) {
                const TownSlot& other = g_town_slots[n];
                if (tried[n] || other.kind == -1 || &other == &town) continue;
                const int d = ApproximateDistance(other.tile_x - town.tile_x, other.tile_y - town.tile_y);
                if (target == -1 || d < target_distance) {
                    target = n;
                    target_distance = d;
                }
            }
            if (target == -1) break;
            tried[target] = true;
            if (CreateTownConnectionPath(town.tile_x, town.tile_y, g_town_slots[target].tile_x, g_town_slots[target].tile_y)) break;
        }
    }
}

// ---- the whole map ------------------------------------------------------------------------------------------------------

int GenerateAdventureWorldMap()
{
    const GraphicsPage* page = ArtMemoryPage(2);
    if (page == nullptr || page->width < 192 || page->height < 128) {
        std::fprintf(stderr, "valdrenne: world generation needs the world-map page (page 2)\n");
        return 0;
    }
    // At most 320 columns and 200 rows are cleared; a row the page doesn't have gives null and is
    // skipped.
    const int clear_width = page->width < 320 ? page->width : 320;
    for (int attempt = 0; attempt < kMapAttempts; ++attempt) {
        InitializeAnimatedNoiseGrid();
        // Must come before the terrain is written. Road bits are only ever added by
        // MarkPathConnection, so bits left from an earlier map would show up as roads in the new
        // one.
        for (int y = 0; y < 200; ++y)
            if (uint8_t* row = WorldPageByte(0, y)) std::memset(row, 0, static_cast<size_t>(clear_width));
        int land = 0;
        for (int x = 0; x < WORLD_TILES; ++x)
            for (int y = 0; y < WORLD_TILES; ++y) {
                const int terrain = ComputeWorldTerrainType(x, y);
                set_tile_byte(x, y, terrain);
                if (terrain != 0) ++land;
            }
        if (land < WORLD_MIN_LAND_TILES) continue;
        // Fills single water tiles with land on all four sides. The limits 1 and 62 keep the four
        // neighbours on the map.
        for (int x = 1; x <= 62; ++x)
            for (int y = 1; y <= 62; ++y)
                if (tile_byte(x, y) == 0 && tile_byte(x, y - 1) != 0 && tile_byte(x + 1, y) != 0 && tile_byte(x, y + 1) != 0 &&
                    tile_byte(x - 1, y) != 0)
                    set_tile_byte(x, y, 6);
        PropagatePathConnectivity();
        if (GetWorldTileType(40, 24) == 0) continue;  // no land survived: the town draws would find none
        const int towns = GenerateWorldTownSlots();
        // A negative answer means that a draw loop ran out, which ends the whole generation; 0 is
        // an ordinary failure and leads to new noise.
        if (towns < 0) return 0;
        if (towns == 0) continue;
        GenerateTownConnections();
        // Staggers the stamps back in time by slot, less so at a higher difficulty: slot 3 at
        // difficulty 1 gets -100 * 3 * 3 = -900.
        for (int k = 0; k <= 6; ++k) g_lair_or_monster_slots[k].spawn_stamp = -100 * k * (4 - g_valdrenne_difficulty);
        return 1;
    }
    give_up("the world map (enough land, towns accepted)", kMapAttempts);
    return 0;
}

// ---- castles and dungeons --------------------------------------------------------------------------------------------

namespace {

bool is_treasure_row(int row)
{
    // The row's treasure mark is the low bit of the second byte of its value word.
    return ((static_cast<uint32_t>(global_cards_data[row].value_adjustment) >> 8) & 1) != 0;
}

}  // namespace

// Fills slots 0 to 4 as castles and the rest as dungeons, and answers 0 when no tile can be found
// for one. The reward cards are dealt first, because the number a dungeon holds decides its budget
// and with it the level, rules and opening card.
int InitializeCastleDungeonSlots()
{
    for (CastleDungeonSlot& slot : g_castle_dungeon_slots) {
        for (int32_t& card : slot.reward_cards) card = -1;
        slot.entries = -1;
        slot.last_field = -1;
        slot.clue_bits = 0;
    }
    if (g_card_count >= 58) {
        // Leaves out the last 57 rows of the card table: with 100 cards, rows 0 to 42 are looked
        // at.
        for (int row = 0; row < g_card_count - 57 && row < CARD_TABLE_ROWS; ++row) {
            if (!is_treasure_row(row)) continue;
            // Ten dungeons hold 30 cards: marks beyond that find no room and are left out.
            bool room = false;
            // Cards fill a slot from the front, so an empty third place means there is room.
            // Without this test the draw below would never end once all dungeons are full.
            for (int i = 5; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i) room = room || g_castle_dungeon_slots[i].reward_cards[2] == -1;
            if (!room) break;
            CastleDungeonSlot* slot = nullptr;
            do slot = &g_castle_dungeon_slots[5 + internal_rand(10)];
            while (slot->reward_cards[2] != -1);
            for (int32_t& card : slot->reward_cards)
                if (card == -1) {
                    card = row;
                    break;
                }
        }
    }
    for (int i = 0; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i) {
        CastleDungeonSlot& slot = g_castle_dungeon_slots[i];
        int x = 0, y = 0, nearest = -1, wizard_town = -1;
        bool placed = false;
        for (int draw = 0; draw < kTileDraws && !placed; ++draw) {
            x = internal_rand(WORLD_TILES);
            y = internal_rand(WORLD_TILES);
            // Rejects water and any tile with a town or a road.
            if (GetWorldTileType(x, y) == 0 || (GetWorldMapPixelFlags(x, y) & 0x30) != 0) continue;
            int t = 255;
            nearest = -1;
            wizard_town = -1;
            for (int n = 0; n < WORLD_TOWN_SLOTS; ++n) {
                const TownSlot& town = g_town_slots[n];
                if (town.kind == 2 || town.kind == 3) {
                    const int d = ApproximateDistance(town.tile_x - x, town.tile_y - y);
                    if (d < t) {
                        t = d;
                        nearest = n;
                    }
                }
                // Castle i looks for the wizard's town whose terrain mask is the single bit i + 1,
                // so castle 0 needs mask 2.
                if (i <= 4 && town.kind == 4 && GetWorldTileMagicMask(GetWorldTileType(town.tile_x, town.tile_y)) == 2 << i)
                    wizard_town = n;
            }
            // Slots placed earlier count for the distance, but they don't change which city is
            // nearest.
            for (int j = 0; j < i; ++j) {
                const int d = ApproximateDistance(g_castle_dungeon_slots[j].tile_x - x, g_castle_dungeon_slots[j].tile_y - y);
                if (d < t) t = d;
            }
            placed = t >= 4;
        }
        if (!placed) return give_up("the castle and dungeon placement", kTileDraws);
        slot.nearest_city = nearest;
        slot.pad[0] = slot.pad[1] = 0;
        int level;
        if (i >= 5) {
            SetWorldMapPixelFlags(0x40, x, y);
            slot.tile_x = x;
            slot.tile_y = y;
            slot.colour = static_cast<uint8_t>(internal_rand(5) + 1);
            level = 2;
        } else {
            slot.colour = static_cast<uint8_t>(i + 1);
            level = 0x81;
            // A castle stands on its wizard's town; the drawn tile is used when there is no such
            // town.
            slot.tile_x = wizard_town >= 0 ? g_town_slots[wizard_town].tile_x : x;
            slot.tile_y = wizard_town >= 0 ? g_town_slots[wizard_town].tile_y : y;
        }
        int budget;
        // The draw gives 1 or 2, so a dungeon at level 2 is raised to 0x82 half the time, and a
        // castle at 0x81 isn't.
        if (internal_rand(2) + 1 >= level) {
            budget = 28;
            level = 0x82;
        } else {
            budget = i >= 5 ? 10 : 1000;
        }
        // Fewer than two cards raise the budget by half, three cards cut it by a third. A raised
        // dungeon gets 42, 28 or 18 and the others 15, 10 or 6, which makes k 10, 7 or 4 and 3, 2
        // or 1.
        if (slot.reward_cards[1] == -1) budget = 3 * budget / 2;
        if (slot.reward_cards[2] != -1) budget = 2 * budget / 3;
        const int flags_index = (level & 0x7F) + internal_rand(2) + ((level & 0xC0) != 0 ? 4 : 0);
        slot.opening_card = g_dungeon_card_effect_by_monster_flags[flags_index < 9 ? flags_index : 8];
        slot.rules = 0x01;
        int k = budget / 4;
        // Dungeons with two or three cards and the small budget end up here: they go from level 2
        // to 3 and are then treated like k = 3.
        if (k <= 2) {
            ++level;
            k = 3;
        }
        if (k == 3) {
            slot.opening_card = g_dungeon_card_effect_by_color[slot.colour <= 5 ? slot.colour : 0];
            const int r = internal_rand(5);
            // Four of the five draws add one more rule bit, 0x10, 0x20, 0x40 or 0x80; the fifth
            // leaves the rules at 0x01.
            if (r != 4) slot.rules = 0x01 | (0x10 << r);
        } else if (k == 4) {
            slot.opening_card = g_dungeon_card_effect_by_color[slot.colour <= 5 ? slot.colour : 0];
        }
        // The field is signed, so 0x81 and 0x82 are stored as -127 and -126; a reader has to mask
        // with 0x7F to get the plain level.
        slot.level = static_cast<int8_t>(static_cast<uint8_t>(level));
        // Replaces the rules and opening card chosen above for castles; a difficulty outside 0 to
        // 3 uses the first column.
        if (i <= 4) {
            slot.rules = 0x03;
            const int d = g_valdrenne_difficulty >= 0 && g_valdrenne_difficulty <= 3 ? g_valdrenne_difficulty : 0;
            slot.opening_card = g_mana_castle_card_effect_by_difficulty[i][d];
        }
    }
    return 1;
}
