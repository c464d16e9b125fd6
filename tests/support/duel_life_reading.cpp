/*
 * Boxes the gold pixels in the screenshot's lower left corner and hands that box to read_texts as
 * a single text, returning its reading without comparing it to the expected life.
 */
#include "support/duel_life_reading.h"

#include <algorithm>

#include "support/ocr_reading.h"

namespace ocr {

bool read_duel_life(const std::vector<uint8_t>& rgba, int width, int height, const std::string& expected, std::string* read,
                    std::string* error, const std::string& sheet_path)
{
    // The figures stand left of x 130 and below y 660, over the dark ground of the player's corner.
    constexpr int kRight = 130, kTop = 660;
    TextSeen life;
    life.text = expected;
    // Starts inside out, left 130 and right 0, so the first gold pixel sets all four sides; if
    // left is still not below right after the scan, no pixel matched.
    life.ink = RECT{kRight, height, 0, kTop};
    for (int y = kTop; y < height; ++y)
        for (int x = 0; x < std::min(kRight, width); ++x) {
            const uint8_t* c = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Red and green high with blue low: 230, 180, 60 counts, while white fails on its
            // blue.
            if (c[0] <= 200 || c[1] <= 150 || c[2] >= 120) continue;
            RECT& ink = life.ink;
            // Right and bottom are exclusive: a lone pixel at 40,700 gives 40,700,41,701.
            ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                       std::max<LONG>(ink.bottom, y + 1)};
            life.colour = RGB(c[0], c[1], c[2]);
        }
    if (life.ink.left >= life.ink.right) {
        *error = "no gold figures at the duel screen's lower left";
        return false;
    }
    life.given = RECT{0, kTop, kRight, height};
    std::vector<TextReading> readings;
    if (!read_texts(rgba, width, height, {life}, &readings, error, sheet_path)) return false;
    if (readings.size() != 1) {
        *error = "the reading gave " + std::to_string(readings.size()) + " texts for the one place";
        return false;
    }
    *read = readings[0].read;
    return true;
}

}  // namespace ocr
