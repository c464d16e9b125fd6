// Direct access to the pixels of the off-screen graphics pages for the drawing routines of this folder
// (sprites, text, effects): every write through these helpers lands inside the page, whatever the caller's
// coordinates. Header-only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/lib.h"

// Page n when it is an off-screen 8-bit page with pixels of its own (pages 1..9), else none.
inline GraphicsPage* ArtMemoryPage(int n)
{
    if (n < 1 || n >= GRAPHICS_PAGE_COUNT) return nullptr;
    GraphicsPage* page = g_graphics_pages[n];
    if (page == nullptr || page->pixels == nullptr || page->bits_per_pixel != 8) return nullptr;
    return page;
}

inline int ArtPageStride(const GraphicsPage* page)
{
    return page->width + page->padding;
}

// Row y of the page, or none outside it.
inline uint8_t* ArtPageRow(GraphicsPage* page, int y)
{
    if (y < 0 || y >= page->height) return nullptr;
    return page->pixels + static_cast<size_t>(y) * static_cast<size_t>(ArtPageStride(page));
}

// Clips the run [x, x + n) of a row to the page's columns: answers false when nothing is left, else moves x
// to the first column inside and sets *skip to the number of leading source bytes dropped.
inline bool ArtClipRun(const GraphicsPage* page, int* x, int* n, int* skip)
{
    *skip = 0;
    if (*x < 0) {
        *skip = -*x;
        *n += *x;
        *x = 0;
    }
    if (*x + *n > page->width) *n = page->width - *x;
    return *n > 0;
}
