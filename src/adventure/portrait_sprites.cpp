/*
 * Turns the portrait in the top left of a page into two sprites, one at full brightness and one
 * dimmed, and recolours rectangles of 8-bit pages through 256-entry lookup tables. The dimming and
 * both remaps end in remap_rectangle, which swaps pixel indices in place; they differ only in how
 * their table is made. The palette and tint tables outlive the call, so the 256 nearest-colour
 * searches are repeated only on a rebuild.
 */
#include "adventure/portrait_sprites.h"

#include <cstring>
#include <string>

#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/page_access.h"
#include "art/palette.h"

EncodedSprite* g_face_preview_sprite_group[1] = {nullptr};
EncodedSprite* g_face_preview_sprite_selected = nullptr;

namespace {

uint8_t g_portrait_palette_remap_table[256];
// The pair of names g_portrait_palette_remap_table was made for; the table holds for this pair
// alone.
std::string g_remap_palette_picture, g_remap_target_picture;
uint8_t g_portrait_tint_remap_table[256];
bool g_tint_table_built = false;

// The 256 RGB triplets of a picture's palette block, components 0-255; false when it has none.
bool read_picture_triplets(const char* picture, uint8_t (*out)[3])
{
    PaletteChunk block{};
    LoadPcxPalette(picture, &block);
    if (block.tag[0] != 'M') return false;
    // With '0' as the second tag character the components are shifted up two bits, so a stored 63
    // becomes 252; otherwise they are taken as stored.
    const int shift = block.tag[1] == '0' ? 2 : 0;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) out[i][c] = static_cast<uint8_t>(block.colours[i][c] << shift);
    return true;
}

void remap_rectangle(const PageBounds* bounds, int x, int y, int w, int h, const uint8_t* table)
{
    if (bounds == nullptr) return;
    GraphicsPage* page = ArtMemoryPage(bounds->page);
    if (page == nullptr) return;
    for (int row = y; row < y + h; ++row) {
        uint8_t* line = ArtPageRow(page, row);
        if (line == nullptr) continue;
        // The clip works on these through pointers, so each row starts again from the caller's x
        // and w.
        int column = x, n = w, skip = 0;
        if (!ArtClipRun(page, &column, &n, &skip)) continue;
        for (int i = 0; i < n; ++i) line[column + i] = table[line[column + i]];
    }
}

// One session per sprite makes the sprite's pointer the start of its block as well, which is why
// FreeVisageriePortraitSprites can hand the sprite itself to FreeSpriteBlob.
EncodedSprite* encode_own_block(int page, int x, int y, int w, int h)
{
    BeginSpriteEncodeSession();
    EncodedSprite* sprite = EncodeSpriteFromPage(page, x, y, w, h);
    FinalizeSpriteEncodeSession();
    if (sprite == nullptr) {
        FreeSpriteBlob(g_sprite_blob_base);
        return nullptr;
    }
    // The sprite is the first record of the session's block, which it now owns.
    g_sprite_blob_base = nullptr;
    g_sprite_blob_cursor = nullptr;
    g_sprite_blob_byte_count = 0;
    return sprite;
}

}  // namespace

void FreeVisageriePortraitSprites()
{
    if (g_face_preview_sprite_group[0] != nullptr) FreeSpriteBlob(g_face_preview_sprite_group[0]);
    if (g_face_preview_sprite_selected != nullptr) FreeSpriteBlob(g_face_preview_sprite_selected);
    g_face_preview_sprite_group[0] = nullptr;
    g_face_preview_sprite_selected = nullptr;
}

void BuildVisageriePortraitSprites(PageBounds* bounds)
{
    FreeVisageriePortraitSprites();
    if (bounds == nullptr || ArtMemoryPage(bounds->page) == nullptr) return;
    ApplyPortraitPaletteMap(bounds, 0, 0, PORTRAIT_SPRITE_WIDTH, PORTRAIT_SPRITE_HEIGHT, "pedstls.pic", "advfac64.pic");
    // Must stay ahead of the dim table, which is computed from g_palette_rgb_bytes as this load
    // leaves it.
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    g_face_preview_sprite_group[0] = encode_own_block(bounds->page, 0, 0, PORTRAIT_SPRITE_WIDTH, PORTRAIT_SPRITE_HEIGHT);
    uint8_t dim[256];
    // Each entry maps to the palette's nearest match for half its components: (200, 100, 51) looks
    // for (100, 50, 25).
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = g_palette_rgb_bytes + 3 * i;
        dim[i] = static_cast<uint8_t>(Palette_FindNearestEntryIndex(c[0] / 2, c[1] / 2, c[2] / 2, g_palette_rgb_bytes));
    }
    // This overwrites the page's own pixels, so the normal sprite has to be encoded before it, and
    // the page is left holding the dimmed portrait.
    remap_rectangle(bounds, 0, 0, PORTRAIT_SPRITE_WIDTH, PORTRAIT_SPRITE_HEIGHT, dim);
    g_face_preview_sprite_selected = encode_own_block(bounds->page, 0, 0, PORTRAIT_SPRITE_WIDTH, PORTRAIT_SPRITE_HEIGHT);
}

void ApplyPortraitPaletteMap(const PageBounds* bounds, int x, int y, int w, int h, const char* palette_picture,
                             const char* target_picture)
{
    if (palette_picture == nullptr || target_picture == nullptr) return;
    if (g_remap_palette_picture != palette_picture || g_remap_target_picture != target_picture) {
        uint8_t from[256][3], to[256][3];
        // Both palettes are read before the table is touched: a failure leaves the rectangle as it
        // was and the old table still matching its names.
        if (!read_picture_triplets(palette_picture, from) || !read_picture_triplets(target_picture, to)) return;
        for (int i = 0; i < 256; ++i)
            g_portrait_palette_remap_table[i] =
                static_cast<uint8_t>(Palette_FindNearestEntryIndex(from[i][0], from[i][1], from[i][2], &to[0][0]));
        g_remap_palette_picture = palette_picture;
        g_remap_target_picture = target_picture;
    }
    remap_rectangle(bounds, x, y, w, h, g_portrait_palette_remap_table);
}

void ApplyPortraitTintMap(const PageBounds* bounds, int x, int y, int w, int h, uint32_t colour, int rebuild)
{
    // Once a table exists, rebuild 0 ignores the colour passed in. The table also depends on the
    // palette current when it was built, so a palette change calls for a rebuild as much as a new
    // tint does.
    if (rebuild || !g_tint_table_built) {
        const int tint[3] = {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                             static_cast<int>((colour >> 16) & 0xFF)};
        // Red is the tint's low byte. A component of 200 with a tint of 100 looks for 150.
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = g_palette_rgb_bytes + 3 * i;
            g_portrait_tint_remap_table[i] = static_cast<uint8_t>(Palette_FindNearestEntryIndex(
                (c[0] + tint[0]) / 2, (c[1] + tint[1]) / 2, (c[2] + tint[2]) / 2, g_palette_rgb_bytes));
        }
        g_tint_table_built = true;
    }
    remap_rectangle(bounds, x, y, w, h, g_portrait_tint_remap_table);
}
