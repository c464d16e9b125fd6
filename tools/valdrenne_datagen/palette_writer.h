// Palette file writers: the text palette with each colour's octree path, read by ReadPalette
// (src/art/palette.cpp), and the optional 1028-byte binary LOGPALETTE beside it. Header-only, shared by the
// data generator and the tests.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "art/palette.h"

struct PaletteColour {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The colour's full path: at level k the child 4 x (bit 7 - k of blue) + 2 x (bit 7 - k of green) +
// (bit 7 - k of red), eight levels, separated by blanks.
inline std::string palette_octree_path(const PaletteColour& c)
{
    std::string path;
    for (int k = 0; k < 8; ++k) {
        const int bit = 7 - k;
        const int child = 4 * ((c.blue >> bit) & 1) + 2 * ((c.green >> bit) & 1) + ((c.red >> bit) & 1);
        if (k > 0) path += ' ';
        path += static_cast<char>('0' + child);
    }
    return path;
}

inline std::string palette_text_line(int index, const PaletteColour& c)
{
    char line[64];
    std::snprintf(line, sizeof line, "%d - %d %d %d - ", index, c.red, c.green, c.blue);
    return line + palette_octree_path(c) + "\n";
}

inline std::string palette_text(const std::array<PaletteColour, 256>& colours)
{
    std::string text;
    for (int i = 0; i < 256; ++i) text += palette_text_line(i, colours[static_cast<size_t>(i)]);
    return text;
}

// Version 0x300, 256 entries, flags as given for every entry.
inline std::string palette_binary(const std::array<PaletteColour, 256>& colours, BYTE flags)
{
    LogPalette256 log{};
    log.palVersion = 0x300;
    log.palNumEntries = 256;
    for (size_t i = 0; i < 256; ++i) {
        log.palPalEntry[i] = {static_cast<BYTE>(colours[i].red), static_cast<BYTE>(colours[i].green),
                              static_cast<BYTE>(colours[i].blue), flags};
    }
    return std::string(reinterpret_cast<const char*>(&log), sizeof log);
}
