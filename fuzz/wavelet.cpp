// The card-picture decoder on arbitrary entries: an entry is refused or decoded and resampled, never read or
// written outside its buffers. The first byte picks the resampled size and the colour reduction, so that the
// quantiser and both ditherers run on decoded pictures too.
#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_support.h"
#include "art/haar.h"
#include "art/palette.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A small palette for the colour reduction: a 3 x 3 x 3 cube with full octree paths.
    const std::string path = fuzz_make_private_folder("wavelet") + "pal.TR";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) std::abort();
    int index = 0;
    for (int r = 0; r < 3; ++r) {
        for (int g = 0; g < 3; ++g) {
            for (int b = 0; b < 3; ++b) {
                const int c[3] = {r * 127, g * 127, b * 127};
                std::fprintf(file, "%d - %d %d %d -", index++, c[0], c[1], c[2]);
                for (int k = 0; k < 8; ++k) {
                    const int bit = 7 - k;
                    std::fprintf(file, " %d", 4 * ((c[2] >> bit) & 1) + 2 * ((c[1] >> bit) & 1) + ((c[0] >> bit) & 1));
                }
                std::fprintf(file, "\n");
            }
        }
    }
    std::fclose(file);
    if (ReadPalette(path.c_str(), nullptr) == nullptr) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> bytes(data + 1, data + size);
    WvlEntry entry{};
    if (Wvl_SetEntryFromBytes(&entry, bytes.data(), bytes.size()) == 0 || Wvl_ValidateEntry(&entry) == 0) return 0;
    if (Wvl_DecodeHaar(&entry, nullptr) == nullptr) std::abort();  // a valid entry always decodes

    const int depths[4] = {32, 8, 16, 24};
    global_color_depth = depths[mode & 3];
    global_dither_kernel_id = (mode >> 2) % 9;
    global_serpentine = (mode >> 6) & 1;
    const int width = entry.header.width;
    const int height = entry.header.height;
    const int scale = 1 + ((mode >> 7) & 1);
    // The record is still marked undecoded, so the resampler decodes it again into its own scratch. Every
    // size asked for here fits the read scratch, so a valid entry always gives a picture.
    if (Wvl_DecodeToBgr24(nullptr, &entry, width / scale + 1, height * scale / 2 + 1) == nullptr) std::abort();
    return 0;
}
