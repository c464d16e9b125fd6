// Procedural card pictures and the duel palette of the generated data. Every card gets a landscape in the
// colours of its frame colour (a sky ramp, a sun or moon, two ranges of hills, for lands a wide plain) with
// its card id written large in a corner; later art versions shift the scene. Header-only, shared by the
// generator's card-art family, the card-art benchmark and the fuzz seeds.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "palette_writer.h"

struct CardArtSubject {
    int card_id = 0;
    int version = 0;      // 0 the plain picture, 1.. the lettered ones
    int frame_color = 0;  // the card record's colour code: 1 black, 2 blue, 3/6 colourless, 4 several, 5 green, 7 red, 8 white
    int kind = 0;         // the card record's type code (5 land)
};

namespace card_art_detail {

struct Rgb {
    double r, g, b;
};

inline Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Sky top, sky horizon, near hills, far hills, sun, for each frame colour.
struct Scheme {
    Rgb sky_top, horizon, near_hills, far_hills, sun;
};

inline Scheme scheme_for(int frame_color)
{
    switch (frame_color) {
    case 1: return {{25, 15, 35}, {95, 70, 110}, {20, 18, 24}, {55, 45, 65}, {220, 215, 235}};
    case 2: return {{20, 45, 120}, {130, 185, 235}, {15, 50, 90}, {60, 110, 160}, {250, 250, 220}};
    case 4: return {{120, 80, 20}, {240, 205, 110}, {90, 60, 20}, {170, 130, 60}, {255, 245, 200}};
    case 5: return {{40, 90, 60}, {170, 210, 150}, {20, 70, 25}, {70, 130, 60}, {250, 240, 170}};
    case 7: return {{110, 20, 15}, {245, 150, 70}, {70, 20, 10}, {150, 60, 30}, {255, 230, 120}};
    case 8: return {{150, 170, 200}, {250, 245, 225}, {170, 160, 130}, {215, 205, 180}, {255, 255, 240}};
    case 3:
    case 6: return {{70, 65, 60}, {190, 175, 150}, {80, 65, 50}, {140, 125, 105}, {235, 225, 200}};
    default: return {{50, 50, 60}, {160, 160, 180}, {40, 40, 50}, {100, 100, 115}, {240, 240, 250}};
    }
}

// 5 x 7 digits, one row per byte, bit 4 the left column.
constexpr uint8_t kDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

// Dark, middle and light anchors of the palette's frame ramps: black, blue, green, red, white, gold, artifact,
// land and special frames (the same order as the card backgrounds the generator paints with them).
struct FrameRamp {
    int dark[3], mid[3], light[3];
};
constexpr FrameRamp kFrameRamps[9] = {
    {{14, 10, 18}, {78, 64, 92}, {214, 206, 220}},   {{8, 20, 52}, {40, 96, 170}, {206, 224, 244}},
    {{8, 32, 12}, {46, 118, 56}, {214, 234, 200}},   {{48, 8, 4}, {180, 52, 28}, {246, 214, 196}},
    {{70, 62, 46}, {196, 184, 150}, {252, 248, 236}}, {{60, 40, 6}, {196, 150, 40}, {252, 238, 190}},
    {{26, 29, 34}, {108, 114, 124}, {222, 226, 232}}, {{40, 26, 14}, {128, 92, 56}, {236, 220, 196}},
    {{40, 12, 44}, {140, 60, 150}, {236, 214, 240}},
};

// The ramp's shade at t (0 dark, 0.5 middle, 1 light).
inline PaletteColour ramp_shade(const FrameRamp& ramp, double t)
{
    const int* a = t < 0.5 ? ramp.dark : ramp.mid;
    const int* b = t < 0.5 ? ramp.mid : ramp.light;
    const double u = t < 0.5 ? t * 2 : (t - 0.5) * 2;
    auto channel = [&](int c) { return static_cast<int>(std::lround(a[c] + (b[c] - a[c]) * u)); };
    return {channel(0), channel(1), channel(2)};
}

inline uint32_t mix_bits(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

}  // namespace card_art_detail

// Paints the subject's picture, width x height BGR without row padding, into *bgr.
inline void paint_card_art(const CardArtSubject& subject, uint32_t seed, int width, int height, std::vector<uint8_t>* bgr)
{
    using namespace card_art_detail;
    bgr->assign(static_cast<size_t>(width) * height * 3, 0);
    const Scheme scheme = scheme_for(subject.frame_color);
    uint32_t h = mix_bits(seed ^ mix_bits(static_cast<uint32_t>(subject.card_id) * 2654435761u + static_cast<uint32_t>(subject.version)));
    auto unit = [&h]() {
        h = mix_bits(h + 0x9E3779B9u);
        return (h >> 8) / 16777216.0;
    };
    const bool land = subject.kind == 5;
    const double horizon = land ? 0.55 + 0.1 * unit() : 0.45 + 0.2 * unit();
    const double sun_x = 0.15 + 0.7 * unit();
    const double sun_y = 0.12 + 0.25 * unit();
    const double sun_r = 0.06 + 0.06 * unit();
    const double far_phase = 6.283 * unit();
    const double near_phase = 6.283 * unit();
    const double far_wave = 2.0 + 3.0 * unit();
    const double near_wave = 1.0 + 2.0 * unit();
    const double relief = land ? 0.05 : 0.12;
    for (int y = 0; y < height; ++y) {
        const double v = (y + 0.5) / height;
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width;
            Rgb c = mix(scheme.sky_top, scheme.horizon, std::min(1.0, v / horizon));
            const double dx = (u - sun_x) * width / height;
            const double dy = v - sun_y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < sun_r) {
                c = scheme.sun;
            } else if (d < sun_r * 2.2) {
                c = mix(scheme.sun, c, (d - sun_r) / (sun_r * 1.2));  // glow
            }
            const double far_line = horizon - relief * (0.6 + 0.4 * std::sin(far_phase + u * far_wave * 6.283));
            const double near_line = horizon + relief * (0.3 + 0.5 * std::sin(near_phase + u * near_wave * 6.283));
            if (v > far_line) c = mix(scheme.far_hills, scheme.horizon, std::max(0.0, 0.35 - (v - far_line)));
            if (v > near_line) c = mix(scheme.near_hills, scheme.far_hills, std::max(0.0, 0.5 - 2.0 * (v - near_line)));
            uint8_t* p = &(*bgr)[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 255.0));
        }
    }
    // The card id, large, in the lower right corner, light on a dark outline (a letter for later versions).
    char text[8];
    int length = 0;
    for (int id = std::max(0, subject.card_id), digits = 1000; digits > 0; digits /= 10) text[length++] = static_cast<char>('0' + (id / digits) % 10);
    const int cell = std::max(1, height / 90);
    const int glyph_w = 6 * cell;
    const int left = width - length * glyph_w - 2 * cell;
    const int top = height - 9 * cell;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < length; ++i) {
            const uint8_t* rows = kDigits[text[i] - '0'];
            for (int gy = 0; gy < 7; ++gy) {
                for (int gx = 0; gx < 5; ++gx) {
                    if ((rows[gy] & (0x10 >> gx)) == 0) continue;
                    // First pass: the outline, one cell around each lit cell; second: the digit itself.
                    const int grow = pass == 0 ? cell : 0;
                    const int x0 = left + i * glyph_w + gx * cell - grow;
                    const int y0 = top + gy * cell - grow;
                    for (int y = std::max(0, y0); y < std::min(height, y0 + cell + 2 * grow); ++y) {
                        for (int x = std::max(0, x0); x < std::min(width, x0 + cell + 2 * grow); ++x) {
                            uint8_t* p = &(*bgr)[(static_cast<size_t>(y) * width + x) * 3];
                            const uint8_t value = pass == 0 ? 24 : static_cast<uint8_t>(240 - 40 * (subject.version % 2));
                            p[0] = value;
                            p[1] = value;
                            p[2] = pass == 0 ? 24 : 250;
                        }
                    }
                }
            }
        }
    }
}

// The 256 colours of "DUELPALall.TR". Index 0 is black and 255 white; the indices the card drawing and the
// duel screen name for their texts, frames and fills get colours that suit those uses; 236-254 are the
// near-black entries the card-art library forces anyway. The rest holds a ramp of twelve shades for each kind
// of card frame (so that frames, symbols and overlays drawn in the palette keep smooth shading), a grey ramp
// and a small colour cube for everything else.
inline std::array<PaletteColour, 256> duel_palette_colours()
{
    std::array<PaletteColour, 256> colours{};
    std::array<bool, 256> fixed{};
    auto set = [&](int index, int r, int g, int b) {
        colours[static_cast<size_t>(index)] = {r, g, b};
        fixed[static_cast<size_t>(index)] = true;
    };
    set(0, 0, 0, 0);
    set(255, 255, 255, 255);
    for (int i = 236; i <= 254; ++i) set(i, 1, 1, 1);
    set(1, 8, 8, 8);           // dialog text
    set(13, 58, 46, 34);       // dialog background
    set(26, 96, 80, 60);       // button face
    set(30, 196, 40, 30);      // red
    set(31, 255, 214, 40);     // highlighted card frame
    set(38, 20, 110, 40);      // green mana, dark enough for its light plate
    set(47, 140, 36, 36);      // id tag of the computer's cards
    set(49, 225, 225, 235);    // small-card title, fallback
    set(64, 240, 230, 200);    // button text
    set(74, 230, 200, 80);     // highlighted text
    set(93, 40, 80, 200);      // blue; the protect frame
    set(118, 120, 100, 70);
    set(124, 36, 64, 140);     // id tag of the human's cards
    set(140, 160, 140, 110);   // button pen
    set(151, 200, 200, 200);   // light text
    set(154, 90, 90, 90);      // text relief
    set(158, 255, 244, 214);   // power and toughness and damage on small cards
    set(182, 250, 220, 120);   // captions
    set(190, 236, 232, 222);   // light card border (set flags 0x10 and 0x80)
    set(191, 254, 254, 254);   // titles, white mana
    set(195, 255, 230, 100);   // selection
    set(196, 30, 24, 18);      // small-card border and title background
    set(197, 150, 150, 160);   // colourless
    set(200, 30, 30, 30);      // black mana
    set(201, 4, 4, 4);         // rules text, shadows
    set(202, 18, 16, 14);      // dark card border (every other card)
    set(203, 70, 60, 50);
    set(205, 110, 95, 75);
    set(207, 150, 130, 100);
    set(208, 210, 170, 40);    // gold
    set(216, 255, 220, 0);     // alternative small-card title
    std::vector<PaletteColour> fill;
    for (const auto& ramp : card_art_detail::kFrameRamps) {
        for (int k = 0; k < 12; ++k) fill.push_back(card_art_detail::ramp_shade(ramp, k / 11.0));
    }
    for (int i = 1; i <= 16; ++i) fill.push_back({i * 15, i * 15, i * 15});
    for (int r = 0; r < 4; ++r) {
        for (int g = 0; g < 4; ++g) {
            for (int b = 0; b < 4; ++b) fill.push_back({r * 85, g * 85, b * 85});
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int g = 0; g < 3; ++g) {
            for (int b = 0; b < 3; ++b) fill.push_back({42 + r * 85, 42 + g * 85, 42 + b * 85});
        }
    }
    // A colour listed twice would share one octree leaf: fill colours already present are left out.
    auto present = [&](const PaletteColour& c) {
        for (size_t i = 0; i < 256; ++i) {
            const PaletteColour& o = colours[i];
            if (fixed[i] && o.red == c.red && o.green == c.green && o.blue == c.blue) return true;
        }
        return false;
    };
    size_t next = 0;
    for (size_t i = 1; i < 255; ++i) {
        if (fixed[i]) continue;
        while (next < fill.size() && present(fill[next])) ++next;
        if (next == fill.size()) break;
        colours[i] = fill[next++];
        fixed[i] = true;
    }
    // The card list dialog's felt and caption text. Set after the fill, so the entries around them keep the
    // colours the card art was already quantised to; the two cube shades they replace are near others.
    colours[144] = {236, 226, 190};
    colours[199] = {34, 44, 38};
    // The word change writes its words in 152 on its button face 118: a light parchment tone there, in place of
    // the cube's pure cyan (the cube keeps a lighter and a darker cyan beside it).
    colours[152] = {245, 232, 196};
    // The band of the combat window's frame in the computer's turn, along its top and under its caption: a tone of
    // the red the rest of that frame is drawn in.
    colours[211] = {170, 80, 70};
    return colours;
}
