// Drawing targets over whole graphics pages, for the encounter, clue and picker screens: the screen page and the
// off-screen pages they compose on, clipped to the page's size. Header-only.
#pragma once

#include "adventure/adventure_ui.h"
#include "art/lib.h"
#include "art/sprite.h"
#include "art/text.h"

// Page n (0 the screen) with its whole area as the clip rectangle, text colour 15 and the font slot.
inline PageBounds WholePageBounds(int page, int font_slot = 1)
{
    int width = global_screen_width, height = global_screen_height;
    if (page > 0 && page < GRAPHICS_PAGE_COUNT && g_graphics_pages[page] != nullptr) {
        width = g_graphics_pages[page]->width;
        height = g_graphics_pages[page]->height;
    }
    return PageBounds{page, 0, 0, width, height, 1, 15, 4, font_slot};
}

// Cuts sprites into a block the caller owns: begin, EncodeSpriteFromPage for each cell, end; the sprites live until
// the caller frees the block with FreeSpriteBlob (a later encode session leaves it alone).
inline uint8_t* BeginOwnedSpriteBatch()
{
    BeginSpriteEncodeSession();
    return g_sprite_blob_base;
}
inline void EndOwnedSpriteBatch(uint8_t* block)
{
    if (block == nullptr || g_sprite_blob_base != block) return;
    FinalizeSpriteEncodeSession();
    g_sprite_blob_base = nullptr;
    g_sprite_blob_cursor = nullptr;
    g_sprite_blob_byte_count = 0;
}

// The left edge that centres a text menu of this text on the screen (its box is the widest line, in page 0's font,
// and 16 pixels).
inline int CenteredTextMenuLeft(const char* text)
{
    int widest = 0, width = 0;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        if (*p == '\n') {
            widest = width > widest ? width : widest;
            width = 0;
            continue;
        }
        width += GetFontCharWidth(g_page0_window_bounds.font_slot, static_cast<unsigned char>(*p));
    }
    widest = width > widest ? width : widest;
    const int left = (global_screen_width - widest - 16) / 2;
    return left > 0 ? left : 0;
}
