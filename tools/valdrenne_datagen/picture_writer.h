// Pieces the picture writers of the tools share (the generator's sample pictures, the fuzz corpus's picture
// seeds, the picture converter): an empty palette block, a whole PCX file made in memory with the program's
// PCX writing primitives, and the small random sequence the sample pictures are drawn with. Header-only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/pcxw.h"

// The classic rand() sequence, so that a seed always draws the same picture.
struct PictureLcg {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

// A full palette block as pictures carry it ("M1", entries 0-255), every colour black.
inline PaletteChunk blank_palette_chunk()
{
    PaletteChunk block{};
    block.tag[0] = 'M';
    block.tag[1] = '1';
    block.length = 770;
    block.first = 0;
    block.last = 255;
    return block;
}

// An 8-bit PCX file of height rows of width pixels, followed by the palette's 256 colours when one is given.
// Empty when no memory stream can be opened.
inline std::string pcx_file_bytes(const std::vector<uint8_t>& pixels, int width, int height,
                                  const PaletteChunk* palette)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&data, &size);
    if (memory == nullptr) return {};
    gPcxOutFile = memory;
    PcxWriteHeader(width, height);
    for (int y = 0; y < height; ++y) PcxWriteScanlineRle(pixels.data() + static_cast<size_t>(y) * width, width);
    if (palette != nullptr) PcxWritePalette256(&palette->colours[0][0]);
    std::fclose(memory);
    gPcxOutFile = nullptr;
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}
