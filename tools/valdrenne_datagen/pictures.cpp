// Sample pictures in the game's picture format and in PCX, drawn procedurally and written with the program's
// own encoder and PCX writing primitives. Families that need pictures of their own encode them the same way:
// EncodeRpBitsPicture (art/rpbits.h) and datagen_write.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/rpbits.h"
#include "datagen.h"
#include "picture_writer.h"

namespace {

// Four ramps of 63 colours: sky, grass, earth, stone; 0 black, 255 white.
PaletteChunk landscape_palette()
{
    // Entry 0 keeps the black of the blank block because the ramps start at 1. They end at 1 + 3 *
    // 63 + 62 = 252, so 253 and 254 stay black too.
    PaletteChunk block = blank_palette_chunk();
    const int base[4][3] = {{40, 90, 200}, {30, 120, 40}, {110, 70, 30}, {90, 90, 100}};
    for (int ramp = 0; ramp < 4; ++ramp) {
        for (int k = 0; k < 63; ++k) {
            int i = 1 + ramp * 63 + k;
            // The cap matters for the sky's blue: 200 + 2k reaches 255 at k = 28, and from there
            // on the sky shades differ in red and green alone.
            for (int c = 0; c < 3; ++c) block.colours[i][c] = static_cast<uint8_t>(std::min(255, base[ramp][c] + k * 2));
        }
    }
    block.colours[255][0] = block.colours[255][1] = block.colours[255][2] = 255;
    return block;
}

std::vector<uint8_t> landscape(int width, int height, uint32_t seed)
{
    // The random numbers are drawn column by column, so swapping the x and y loops would give
    // another picture for the same seed.
    PictureLcg rng{seed};
    double phase = (rng.next() % 628) / 100.0;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int x = 0; x < width; ++x) {
        int hill = static_cast<int>(height * 0.55 + std::sin(x * 0.03 + phase) * height * 0.12);
        int ridge = static_cast<int>(height * 0.8 + std::sin(x * 0.07 + 2 * phase) * height * 0.05);
        for (int y = 0; y < height; ++y) {
            int ramp;
            int shade;
            if (y < hill) {
                ramp = 0;
                // The sky runs from shade 62 at the top to about 1 just above the hill. With hill
                // = 110, row 109 gives 62 - 61 = 1.
                shade = 62 - y * 62 / std::max(hill, 1);
            } else if (y < ridge) {
                ramp = 1;
                shade = static_cast<int>(rng.next() % 8) + (y - hill) * 30 / std::max(ridge - hill, 1);
            } else {
                ramp = (x / 16 + y / 8) % 5 == 0 ? 3 : 2;
                shade = static_cast<int>(rng.next() % 20) + 10;
            }
            // The clamp keeps a shade inside its own ramp; 63 would be the first colour of the
            // next one.
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(1 + ramp * 63 + std::clamp(shade, 0, 62));
        }
    }
    return pixels;
}

bool write_pictures(const DatagenContext& ctx)
{
    PaletteChunk palette = landscape_palette();
    std::vector<uint8_t> scene = landscape(320, 200, ctx.seed);
    std::vector<uint8_t> encoded = EncodeRpBitsPicture(scene.data(), 320, 200, 320, &palette);
    bool ok = !encoded.empty() &&
              datagen_write(ctx, "Samples/landscape.pic", std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));

    std::vector<uint8_t> checker(64 * 48);
    // The coloured squares take 1, 64, 127 or 190, the darkest entry of each ramp.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) checker[static_cast<size_t>(y) * 64 + x] = ((x / 8 + y / 8) % 2) != 0 ? 255 : 1 + 63 * ((x / 16) % 4);
    std::string pcx = pcx_file_bytes(checker, 64, 48, &palette);
    // ok comes last so that the checker is still written when the landscape has failed.
    ok = !pcx.empty() && datagen_write(ctx, "Samples/checker.pcx", pcx) && ok;
    return ok;
}

}  // namespace

DATAGEN_FAMILY("pictures", 20, write_pictures);
