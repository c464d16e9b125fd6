// The card-art palette reader on arbitrary text (and the same bytes as the binary palette): lines that do not
// parse are skipped, the octree is built from the rest and answers every colour with a palette colour.
#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "art/palette.h"

namespace {

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = fuzz_make_private_folder("palette");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = g_folder + "DUELPALall.TR";
    fuzz_write_input(path, data, size);
    if (ReadPalette(path.c_str(), path.c_str()) == nullptr) std::abort();
    if (g_palette_log.palNumEntries > 256) std::abort();
    for (DWORD colour : {0x000000u, 0xFFFFFFu, 0x804020u, 0x17E3A9u}) {
        const int index = Octree_FindNearestIndex(colour);
        if (index < 0 || index > 255) std::abort();
    }
    BYTE pixels[4 * 3] = {0, 0, 0, 200, 100, 50, 255, 255, 255, 9, 99, 199};
    DitherBgr24ToPaletteColors(3, 1, pixels, 2, 2, 0);
    DestroyPaletteOctree();
    return 0;
}
