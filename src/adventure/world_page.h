// Direct access to the bytes of the world-map page (graphics page 2) for the world's own code: tile bytes at
// (x 0-63, y 0-63), road bytes at (x, y + 64), generation work space at x 64-191. Reads outside the page give 0
// and writes there are dropped, so a world without its page reads as all water.
#pragma once

#include <cstdint>

#include "art/page_access.h"

inline uint8_t* WorldPageByte(int x, int y)
{
    GraphicsPage* page = ArtMemoryPage(2);
    if (page == nullptr || x < 0 || x >= page->width) return nullptr;
    uint8_t* row = ArtPageRow(page, y);
    return row != nullptr ? row + x : nullptr;
}

inline int WorldPageRead(int x, int y)
{
    const uint8_t* p = WorldPageByte(x, y);
    return p != nullptr ? *p : 0;
}

inline void WorldPageWrite(int x, int y, int value)
{
    if (uint8_t* p = WorldPageByte(x, y)) *p = static_cast<uint8_t>(value);
}
