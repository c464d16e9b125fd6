// Palettes, the colour table of a DC, colour resolution and the nearest-index search with its shared cache.
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"

GdiPalette* g_realized_palette = nullptr;

static int32_t g_table_revision_counter = 0;

int32_t gdi_next_table_revision(void)
{
    // Wrapping after two billion table changes would take the cache's protection back to a per-address one;
    // zero stays reserved for "no table".
    if (++g_table_revision_counter <= 0) g_table_revision_counter = 1;
    return g_table_revision_counter;
}

static int is_palette(const void* object) { return gdi_kind(object) == GDI_TAG_PALETTE; }

HPALETTE CreatePalette(const LOGPALETTE* logpalette)
{
    auto* palette = static_cast<GdiPalette*>(std::calloc(1, sizeof(GdiPalette)));
    if (palette == nullptr) return nullptr;
    if (!gdi_register(palette, GDI_TAG_PALETTE)) {
        std::free(palette);
        return nullptr;
    }
    palette->tag = GDI_TAG_PALETTE;
    if (logpalette != nullptr) {
        uint32_t n = logpalette->palNumEntries < 256 ? logpalette->palNumEntries : 256;
        std::memcpy(palette->entries, logpalette->palPalEntry, n * sizeof(PALETTEENTRY));
    }
    palette->revision = gdi_next_table_revision();
    return palette;
}

void gdi_free_palette(GdiPalette* palette)
{
    if (palette == nullptr) return;
    if (g_realized_palette == palette) g_realized_palette = nullptr;
    gdi_unregister(palette);
    std::free(palette);
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL)
{
    if (!gdi_live_dc(dc)) return nullptr;
    if (palette != nullptr && !is_palette(palette)) return nullptr;
    GdiPalette* previous = dc->palette;
    if (previous == palette) return previous;
    gdi_add_ref(palette);
    dc->palette = palette;
    if (previous != nullptr && gdi_release(previous)) return nullptr;
    return previous;
}

UINT RealizePalette(HDC dc)
{
    if (!gdi_live_dc(dc) || dc->palette == nullptr) return 0;
    g_realized_palette = dc->palette;
    return 256;
}

BOOL UnrealizeObject(HGDIOBJ object)
{
    uint32_t kind = gdi_kind(object);
    return kind != 0 && kind != GDI_KIND_DC && kind != GDI_KIND_WINDOW_DC ? 1 : 0;
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries)
{
    if (!is_palette(palette) || start >= 256) return 0;
    UINT n = count < 256 - start ? count : 256 - start;
    if (entries != nullptr) std::memcpy(entries, &palette->entries[start], n * sizeof(PALETTEENTRY));
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries)
{
    if (!is_palette(palette) || entries == nullptr || start >= 256) return 0;
    UINT n = count < 256 - start ? count : 256 - start;
    std::memcpy(&palette->entries[start], entries, n * sizeof(PALETTEENTRY));
    palette->revision = gdi_next_table_revision();
    return n;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors)
{
    if (!gdi_live_dc(dc) || dc->screen || dc->bitmap == nullptr || dc->bitmap->bits_per_pixel != 8 ||
        colors == nullptr || start >= 256)
        return 0;
    GdiBitmap* bitmap = dc->bitmap;
    UINT n = count < 256 - start ? count : 256 - start;
    for (UINT i = 0; i < n; ++i) {
        bitmap->color_table[start + i][0] = colors[i].rgbRed;
        bitmap->color_table[start + i][1] = colors[i].rgbGreen;
        bitmap->color_table[start + i][2] = colors[i].rgbBlue;
        bitmap->color_table[start + i][3] = 0;
    }
    bitmap->own_table = 1;
    bitmap->table_revision = gdi_next_table_revision();
    return n;
}

// ---- resolution ---------------------------------------------------------------------------------------------
GdiPalette* gdi_effective_palette(const DeviceContext* dc)
{
    if (dc != nullptr && dc->palette != nullptr) return dc->palette;
    return g_realized_palette;
}

const uint8_t* gdi_dc_color_table(const DeviceContext* dc, int32_t* revision)
{
    if (dc != nullptr && dc->bitmap != nullptr && dc->bitmap->bits_per_pixel == 8 && dc->bitmap->own_table) {
        *revision = dc->bitmap->table_revision;
        return &dc->bitmap->color_table[0][0];
    }
    const GdiPalette* palette = gdi_effective_palette(dc);
    if (palette != nullptr) {
        *revision = palette->revision;
        return &palette->entries[0].peRed;
    }
    *revision = 0;
    return nullptr;
}

static int is_palette_index(COLORREF color) { return (color & 0xFF000000u) == 0x01000000u; }

COLORREF valdrenne_dc_resolve_color(const DeviceContext* dc, COLORREF color)
{
    if (is_palette_index(color)) {
        const GdiPalette* palette = gdi_effective_palette(dc);
        if (palette != nullptr) {
            const PALETTEENTRY& e = palette->entries[color & 0xFF];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
    }
    return color & 0xFFFFFFu;
}

struct ColorCacheEntry {
    uint32_t color;
    const uint8_t* table;
    int32_t revision;
    int32_t index;
};

static ColorCacheEntry g_color_cache[4096];

// Candidate lists of the tables searched lately. RGB space is cut into 8 x 8 x 8 cells of 32 values per axis;
// a cell lists, in index order, every entry whose nearest possible distance to the cell is at most the
// smallest farthest possible distance of any entry. The nearest entry of any colour in the cell, and every
// entry tied with it, is therefore on the list, so searching the list in index order gives the same first
// smallest distance as trying all 256 entries. A table's content is named by its address and revision, as in
// the cache above.
//
// A table is kept for as long as it is in use, however many a screen goes through (text drawn in turn into
// pictures that carry their own colour tables uses one after the other; a cyclic use of more tables than are
// kept would find none of them). A table is named by its address: a new revision at the same address replaces
// the lists of the old one, whose colours no longer exist. Only when very many addresses were seen are the
// least recently used given up. A cell's list is built when a colour of that cell is first looked up and
// appended to the table's pool: a table used for a handful of colours costs a handful of short lists, not all
// 512.
struct CellTable {
    const uint8_t* table;
    int32_t revision;
    uint64_t last_use;
    uint8_t* pool;  // grown as lists are appended; at most 512 x 256 bytes
    uint32_t pool_used;
    uint32_t pool_size;
    uint32_t start[512];  // the list of a cell is pool[start .. start + count)
    uint16_t count[512];  // kUnbuilt until the list is built
};

static const uint16_t kUnbuilt = 0xFFFF;
static const size_t kKeptTables = 1024;
static const uint32_t kPoolBytes = 512 * 256;
// Never destroyed: a text drawn while the program exits may still look colours up.
static std::unordered_map<const uint8_t*, CellTable*>& g_cell_tables = *new std::unordered_map<const uint8_t*, CellTable*>;
static uint64_t g_cell_clock = 0;

static void forget_lists(CellTable& t, int32_t revision)
{
    t.revision = revision;
    t.pool_used = 0;
    for (uint16_t& count : t.count) count = kUnbuilt;
}

static int axis_near(int v, int lo) { return v < lo ? lo - v : v > lo + 31 ? v - (lo + 31) : 0; }
static int axis_far(int v, int lo) { return v - lo > lo + 31 - v ? v - lo : lo + 31 - v; }

// The kept lists of the table; NULL when they cannot be had (the caller then tries every entry).
static CellTable* cell_table(const uint8_t* table, int32_t revision)
{
    static CellTable* last = nullptr;  // most searches ask for the table of the search before
    if (last != nullptr && last->table == table && last->revision == revision) return last;
    const auto found = g_cell_tables.find(table);
    if (found != g_cell_tables.end()) {
        CellTable& t = *found->second;
        if (t.revision != revision) forget_lists(t, revision);
        t.last_use = ++g_cell_clock;
        return last = &t;
    }
    if (g_cell_tables.size() >= kKeptTables) {
        auto oldest = g_cell_tables.begin();
        for (auto i = g_cell_tables.begin(); i != g_cell_tables.end(); ++i)
            if (i->second->last_use < oldest->second->last_use) oldest = i;
        if (last == oldest->second) last = nullptr;
        std::free(oldest->second->pool);
        std::free(oldest->second);
        g_cell_tables.erase(oldest);
    }
    auto* t = static_cast<CellTable*>(std::calloc(1, sizeof(CellTable)));
    if (t == nullptr) return nullptr;
    t->table = table;
    t->last_use = ++g_cell_clock;
    forget_lists(*t, revision);
    g_cell_tables.emplace(table, t);
    return last = t;
}

// Room for count more bytes in the pool; false when it cannot grow.
static bool reserve_pool(CellTable& t, uint32_t count)
{
    if (t.pool_used + count <= t.pool_size) return true;
    uint32_t size = t.pool_size == 0 ? 4096 : t.pool_size * 2;
    while (size < t.pool_used + count) size *= 2;
    if (size > kPoolBytes) size = kPoolBytes;
    auto* grown = static_cast<uint8_t*>(std::realloc(t.pool, size));
    if (grown == nullptr) return false;
    t.pool = grown;
    t.pool_size = size;
    return true;
}

static bool build_cell(CellTable& t, int cell)
{
    int lr = (cell >> 6) * 32, lg = ((cell >> 3) & 7) * 32, lb = (cell & 7) * 32;
    int bound = 1 << 30;
    int near[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = t.table + 4 * i;
        int fr = axis_far(e[0], lr), fg = axis_far(e[1], lg), fb = axis_far(e[2], lb);
        int far = fr * fr + fg * fg + fb * fb;
        if (far < bound) bound = far;
        int nr = axis_near(e[0], lr), ng = axis_near(e[1], lg), nb = axis_near(e[2], lb);
        near[i] = nr * nr + ng * ng + nb * nb;
    }
    // At most 256 per cell and each cell once per table: the pool never needs more than its largest size.
    uint16_t count = 0;
    for (int i = 0; i < 256; ++i) count += near[i] <= bound;
    if (!reserve_pool(t, count)) return false;
    uint8_t* list = t.pool + t.pool_used;
    count = 0;
    for (int i = 0; i < 256; ++i)
        if (near[i] <= bound) list[count++] = (uint8_t)i;
    t.start[cell] = t.pool_used;
    t.count[cell] = count;
    t.pool_used += count;
    return true;
}

// The first entry (lowest index) with the smallest squared distance.
static int search_nearest(const uint8_t* table, int32_t revision, int r, int g, int b)
{
    static const uint8_t kAll[256] = {};  // stands for the list 0..255 when no lists can be kept
    CellTable* t = cell_table(table, revision);
    int cell = (r >> 5) << 6 | (g >> 5) << 3 | (b >> 5);
    const uint8_t* list = kAll;
    int count = 256;
    if (t != nullptr && t->count[cell] == kUnbuilt && !build_cell(*t, cell)) t = nullptr;
    if (t != nullptr) {
        list = t->pool + t->start[cell];
        count = t->count[cell];
    }
    int best = 0, best_distance = 1 << 30;
    for (int k = 0; k < count; ++k) {
        int index = t != nullptr ? list[k] : k;
        const uint8_t* e = table + 4 * index;
        int dr = r - e[0], dg = g - e[1], db = b - e[2];
        int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = index;
        }
    }
    return best;
}

int gdi_nearest_index(const uint8_t* table, int32_t revision, uint32_t rgb)
{
    rgb &= 0xFFFFFFu;
    int r = (int)(rgb & 0xFF), g = (int)((rgb >> 8) & 0xFF), b = (int)((rgb >> 16) & 0xFF);
    if (table == nullptr) return (r + g + b) / 3;
    // The revision takes part in the slot, so that tables used in turn keep their answers side by side.
    ColorCacheEntry& slot = g_color_cache[(uint32_t)((rgb ^ (uint32_t)revision * 0x85EBCA6Bu) * 0x9E3779B1u) >> 20];
    if (slot.table == table && slot.color == rgb && slot.revision == revision) return slot.index;
    int best = search_nearest(table, revision, r, g, b);
    slot.color = rgb;
    slot.table = table;
    slot.revision = revision;
    slot.index = best;
    return best;
}

int color_to_index(const DeviceContext* dc, COLORREF color)
{
    if (is_palette_index(color)) return (int)(color & 0xFF);
    int32_t revision = 0;
    const uint8_t* table = gdi_dc_color_table(dc, &revision);
    return gdi_nearest_index(table, revision, color);
}
