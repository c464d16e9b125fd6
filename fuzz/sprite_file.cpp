// The sprite file reader on arbitrary bytes, and every record it accepts drawn at size, clipped and scaled onto
// a small page: no record may make a reader or a drawing routine read outside its buffer or write outside the
// page. The first input byte picks the scaled size and the drawing position.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "art/lib.h"
#include "art/sprite.h"
#include "fuzz_support.h"
#include "win32/gdi_compat.h"

extern HDC global_main_hdc;

namespace {

constexpr int kPage = 1;

void set_up_once()
{
    static bool done = false;
    if (done) return;
    done = true;
    fuzz_make_private_folder("sprite");  // silences SDL's log
    global_main_hdc = valdrenne_create_screen_dc(64, 64);
    InitializeGraphicsSystem(64, 64, 32);
    SetGraphicsPage(kPage, CreateGraphicsPage(kPage, 48, 40, 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    set_up_once();
    const uint8_t mode = data[0];
    ++data;
    --size;
    // Records need 4-byte alignment, which a file buffer of the reader has.
    auto* buffer = static_cast<uint8_t*>(std::malloc(size + 4));
    if (buffer == nullptr) return 0;
    if (size != 0) std::memcpy(buffer, data, size);
    EncodedSprite* pointers[64];
    const int count = ParseSpriteFileEntries(buffer, size, pointers, 64, nullptr);
    PageBounds bounds{kPage, 3, 2, 40, 33, 1, 15, 4, 0};
    const int x = (mode & 15) - 8, y = ((mode >> 4) & 15) - 8;
    for (int i = 0; i < count; ++i) {
        const EncodedSprite* sprite = pointers[i];
        DrawEncodedImageUnscaled(&bounds, x, y, sprite);
        DrawEncodedImageUnscaledClipped(&bounds, x, y, sprite);
        DrawEncodedImageResampled(&bounds, x, y, 1 + (mode % 61), 1 + (mode % 37), sprite);
        DrawEncodedImageResampledFitBoxCentered(&bounds, x, y, 30, 20, sprite);
        int lo = 0, hi = 0;
        GetEncodedImageSpanXExtents(sprite, &lo, &hi);
    }
    std::free(buffer);
    return 0;
}
