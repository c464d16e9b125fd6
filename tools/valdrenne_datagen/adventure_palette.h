// The adventure's one palette: every picture of the adventure and the portrait editor carries it, the sprite
// files are drawn in it, and "todpal.tr" holds it as text. Colour 0 is black and transparent in sprites, 255
// white; the indices the game logic names as text colours hold readable light colours, the frame fill and
// panel colours their shades, and 109 the portrait editor's transparent key (a magenta nothing else uses).
// Header-only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "art/gfx_palette.h"
#include "palette_writer.h"
#include "picture_writer.h"

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {static_cast<int>(a.r + (b.r - a.r) * t + 0.5), static_cast<int>(a.g + (b.g - a.g) * t + 0.5),
            static_cast<int>(a.b + (b.b - a.b) * t + 0.5)};
}
inline Rgb shade(Rgb c, double f)
{
    return f < 1.0 ? mix(Rgb{0, 0, 0}, c, f) : mix(c, Rgb{255, 255, 255}, f - 1.0);
}

// The portrait editor's transparent key in face pictures.
inline constexpr int kFaceTransparentIndex = 109;

inline const std::array<PaletteColour, 256>& adventure_palette()
{
    static const std::array<PaletteColour, 256> table = [] {
        std::array<PaletteColour, 256> t{};
        // Fifteen ramps of 17 shades from near black to a light tint: greys, earths, greens, blues, reds,
        // golds, purples, skin, stone, sand, teal, olive, rust, slate, rose.
        const Rgb hues[15] = {{128, 128, 128}, {120, 80, 45},  {60, 130, 50},  {50, 90, 170},  {170, 40, 35},
                              {200, 160, 40},  {110, 60, 140}, {200, 150, 110}, {110, 105, 100}, {200, 180, 120},
                              {40, 130, 130},  {120, 120, 50}, {160, 80, 40},   {70, 80, 110},  {190, 100, 120}};
        for (int ramp = 0; ramp < 15; ++ramp) {
            for (int k = 0; k < 17; ++k) {
                const int i = 1 + ramp * 17 + k;
                if (i > 254) break;
                const double f = 0.12 + k * (1.55 - 0.12) / 16.0;
                const Rgb c = shade(hues[ramp], f);
                t[static_cast<size_t>(i)] = {c.r, c.g, c.b};
            }
        }
        // Text colours named by the game logic, and the panel shades it fills with.
        const struct {
            int index;
            Rgb colour;
        } named[] = {
            {8, {255, 222, 120}},   {10, {240, 232, 205}},  {12, {34, 26, 20}},     {24, {92, 70, 46}},
            {25, {205, 170, 110}},  {26, {160, 128, 86}},   {27, {250, 236, 200}},  {37, {228, 218, 196}},
            {58, {244, 234, 212}},  {60, {255, 212, 100}},  {63, {255, 214, 92}},   {64, {255, 244, 164}},
            {66, {255, 204, 84}},   {72, {236, 226, 202}},  {98, {226, 200, 150}},  {99, {255, 230, 150}},
            {103, {255, 226, 130}}, {109, {255, 0, 255}},   {113, {236, 226, 206}}, {118, {255, 212, 120}},
            {123, {246, 236, 216}}, {141, {224, 200, 255}}, {152, {255, 202, 120}}, {155, {255, 216, 140}},
            {156, {250, 242, 222}}, {163, {255, 226, 150}}, {171, {236, 228, 208}}, {174, {150, 140, 120}},
            {180, {255, 220, 160}}, {183, {242, 232, 212}}, {188, {255, 150, 90}},  {190, {255, 242, 200}},
            {191, {240, 84, 64}},   {193, {246, 236, 216}}, {200, {255, 212, 132}}, {202, {255, 242, 192}},
            {206, {250, 242, 222}}, {208, {255, 222, 120}}, {210, {232, 204, 142}}, {213, {222, 212, 192}},
            {216, {255, 236, 172}}, {227, {255, 222, 92}},  {230, {246, 236, 216}}, {234, {255, 124, 100}},
            {237, {44, 22, 12}},    {240, {140, 140, 140}}, {244, {126, 230, 126}}, {246, {84, 255, 124}},
            {254, {254, 254, 254}},
        };
        for (const auto& n : named) t[static_cast<size_t>(n.index)] = {n.colour.r, n.colour.g, n.colour.b};
        t[0] = {0, 0, 0};
        t[255] = {255, 255, 255};
        return t;
    }();
    return table;
}

// The palette block pictures carry.
inline PaletteChunk adventure_palette_chunk()
{
    PaletteChunk block = blank_palette_chunk();
    const auto& t = adventure_palette();
    for (size_t i = 0; i < 256; ++i) {
        block.colours[i][0] = static_cast<uint8_t>(t[i].red);
        block.colours[i][1] = static_cast<uint8_t>(t[i].green);
        block.colours[i][2] = static_cast<uint8_t>(t[i].blue);
    }
    return block;
}

// The nearest palette colour of the art (never 0, the transparent index, nor the face key).
inline uint8_t adventure_index_of(Rgb c)
{
    static std::unordered_map<uint32_t, uint8_t> cache;
    c.r = std::clamp(c.r, 0, 255);
    c.g = std::clamp(c.g, 0, 255);
    c.b = std::clamp(c.b, 0, 255);
    const uint32_t key = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    const auto& t = adventure_palette();
    int best = 1;
    long best_distance = -1;
    for (int i = 1; i < 256; ++i) {
        if (i == kFaceTransparentIndex) continue;
        const PaletteColour& p = t[static_cast<size_t>(i)];
        // Weighted as the eye weighs the channels.
        const long dr = p.red - c.r, dg = p.green - c.g, db = p.blue - c.b;
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    cache.emplace(key, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
}
