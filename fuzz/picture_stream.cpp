// The ".pic" decoder on arbitrary bytes: it must end every stream (with pixels or an error) without reading or
// writing outside its buffers. A stream that decodes cleanly must also survive a round trip through the
// encoder unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "art/gfx_palette.h"
#include "art/rpbits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    PaletteChunk palette;
    // Pictures past 256K pixels cost time without reaching new code.
    int ok = DecodeRpBitsPicture(data, size, &pixels, &width, &height, &palette, 1u << 18);
    if (ok != 1 || pixels.empty() || RpBits_IsFourBit() || width > RPBITS_ROW_BUFFER_BYTES) return 0;

    std::vector<uint8_t> encoded = EncodeRpBitsPicture(pixels.data(), width, height, width, nullptr);
    std::vector<uint8_t> again;
    int w2 = 0;
    int h2 = 0;
    if (DecodeRpBitsPicture(encoded.data(), encoded.size(), &again, &w2, &h2, nullptr, 1u << 18) != 1 ||
        w2 != width || h2 != height || again != pixels) {
        std::abort();
    }
    return 0;
}
