// The font collection reader on arbitrary bytes, and every font it accepts used to measure and draw a line on a
// small page: offsets, width tables and glyph strips that do not fit the file must be refused, never read past.
#include <cstdint>
#include <cstdio>

#include "art/lib.h"
#include "art/text.h"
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
    fuzz_make_private_folder("font");  // silences SDL's log
    global_main_hdc = valdrenne_create_screen_dc(64, 64);
    InitializeGraphicsSystem(64, 64, 32);
    SetGraphicsPage(kPage, CreateGraphicsPage(kPage, 96, 48, 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    set_up_once();
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    const int count = ReadFontCollection(file, nullptr);
    std::fclose(file);
    // Fonts before a damaged one stay loaded: use every slot that holds one.
    const int loaded = count >= 0 ? count : g_loaded_font_count;
    static const char kText[] = "Meadow Fen\nCrag \x7F\x80\xE9 ~";
    for (int slot = 1; slot <= loaded && slot < FONT_SLOT_COUNT; ++slot) {
        PageBounds bounds{kPage, 0, 0, 96, 48, 1, 255, 4, slot};
        MeasureTextSpanWidth(&bounds, kText, 40);
        MeasureMultilineTextWidth(&bounds, kText);
        GetFontCharWidth(slot, 0xE9);
        DrawTextLine(&bounds, -3, 2, kText);
        DrawFormattedTextShadowedCentered(&bounds, 7, 40, 20, "%s", kText);
    }
    ShutdownFontSlots();
    return 0;
}
