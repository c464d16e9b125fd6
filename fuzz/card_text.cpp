// Card texts on arbitrary bytes: the mana token parser, the cost string, the removal of word marks, the artist
// line (the input as its format) and the layout of text mixed with symbols, which must answer the same when
// measuring as when drawing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "art/drawing.h"
#include "art/mana_symbols.h"
#include "fuzz_support.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"

namespace {

HDC g_dc = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = fuzz_make_private_folder("card-text");
    // The font the layout measures with, under the name the font layer opens for "MS Sans Serif".
    FILE* in = std::fopen("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", "rb");
    if (in == nullptr) std::abort();
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
    std::fclose(in);
    fuzz_write_input(folder + kFontFileSans, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    fuzz_write_input(folder + kFontFileDialog, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    valdrenne_set_default_font_root(folder.c_str());
    g_dc = valdrenne_create_screen_dc(160, 120);
    ValdrenneSelectObject(g_dc, CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kSansSerifFaceName));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size > 2000 ? 2000 : size);
    const char* c = text.c_str();  // up to the first NUL, as the card files hold their texts

    for (const char* p = c; *p != '\0';) {
        const char* before = p;
        const int code = GetNextManaSymbol(&p);
        if (code == 0) {
            if (p != before) std::abort();
            ++p;
        } else if (ManaSymbolCell(code) < 0 || p - before < 2 || p - before > 3) {
            std::abort();
        }
    }
    char out[1000];
    StripWordMarks(c, out, sizeof out);
    if (std::strlen(out) > 999) std::abort();
    char line[128];
    FormatArtistLine(c, "Ada Brook", line, sizeof line);
    if (std::strlen(line) >= sizeof line) std::abort();
    if (size >= 9) {
        char cost[64];
        BuildCostString(data, cost, sizeof cost);
        if (std::strlen(cost) >= sizeof cost) std::abort();
    }
    const RECT rect{4, 4, 150, 110};
    const int measured = CalcDrawManaText(g_dc, &rect, c);
    if (DrawManaText(g_dc, &rect, c, 1) != measured) std::abort();
    return 0;
}
