// The graphics palette, its application and the adventure's palette fades.
#include "art/gfx_palette.h"

#include <algorithm>
#include <cstring>

#include "art/lib.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"

// Keeps the current palette block and turns it into the GDI palette and the colour tables of the
// off-screen pages, and animates it for fades. Applying a block copies it into the kept buffer,
// rebuilds both 256-entry tables from that copy, then hands them to GDI. The fades work on the
// same buffer: they convert its triplets to fixed-point HSV, write altered triplets back and apply
// the buffer again at each step. The kept block must therefore already hold the wanted colours
// when a fade starts. Both fades share the static work tables, so they cannot overlap.
LOGPALETTE* g_palette_layout = nullptr;
PALETTEENTRY g_palette_entries[256];
HPALETTE g_palette_handle = nullptr;
HPALETTE g_realized_palette_handle = nullptr;
RGBQUAD g_palette_rgb[256];
uint8_t g_palette_data_words[PALETTE_DATA_BYTES];
uint8_t* g_palette_rgb_bytes = g_palette_data_words + PALETTE_CHUNK_HEADER_BYTES;
int g_scanline_palette_needs_refresh = 1;
int g_default_palette_fade_steps = 48;

// Fade work areas.
static uint8_t g_palette_transition_source_words[768];
static int32_t g_palette_transition_hsv[256][3];
// Despite the name this is the saturation change per step; the brightness change is one number for
// all entries.
static int32_t g_palette_transition_value_step[256];
static int32_t g_palette_transition_work_words[3];

namespace {

constexpr int32_t kHueSixth = 3840;
constexpr int32_t kHueFull = 23040;
// Being 64-bit, it widens the products in ConvertHsvToRgb: 4096 * 3839 * 255 is about 4.0e9,
// beyond int32_t.
constexpr int64_t kSatHue = 4096LL * 3840;  // 15728640

// The buffer starts zeroed, so this is false until a tagged block has been kept.
bool kept_block_is_palette()
{
    return g_palette_data_words[0] == 'M' && (g_palette_data_words[1] == '0' || g_palette_data_words[1] == '1');
}

// A fade needs at least one step; fewer counts as one (a straight move to the end).
int fade_steps(int steps)
{
    return steps < 1 ? 1 : steps;
}

uint8_t clamp_component(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// The block must hold 6 + 3 * (last + 1) bytes even when first is above 0, because triplets are
// placed by index from 0. With last = 15 that is 54 bytes. Entries outside first..last keep their
// earlier colours, apart from the fixed ones set after the loop.
void RpBits_ApplyPalette(const void* block)
{
    if (block == nullptr) return;
    const uint8_t* b = static_cast<const uint8_t*>(block);
    int first = b[4];
    int last = b[5];
    size_t bytes = PALETTE_CHUNK_HEADER_BYTES + 3 * static_cast<size_t>(last + 1);
    // The fades pass the kept buffer itself, so source and destination may be the same memory.
    // With last at 255 the copy is 774 bytes, which fits the 800-byte buffer.
    std::memmove(g_palette_data_words, b, bytes);
    const uint8_t* kept = g_palette_data_words;

    // At 16 bits per pixel only the top five bits of a component stay, so 255 becomes 248 and the
    // white test below cannot match.
    uint8_t mask = g_graphics_bpp == 16 ? 0xF8 : 0xFF;
    uint8_t near_white = g_graphics_bpp == 16 ? 0xF8 : 0xFE;
    bool eight_bit = kept[0] == 'M' && kept[1] == '1';
    bool six_bit = kept[0] == 'M' && kept[1] == '0';
    if (eight_bit || six_bit) {
        for (int i = first; i <= last; ++i) {
            const uint8_t* t = kept + PALETTE_CHUNK_HEADER_BYTES + 3 * i;
            int32_t rgb[3] = {t[0], t[1], t[2]};
            if (six_bit) {
                // Scales 0..63 to 0..255, so 32 becomes 129; a component above 63 is held at 255.
                // The kept copy stays unscaled.
                for (int32_t& c : rgb) c = std::min(c * 255 / 63, 255);
            }
            uint8_t r = static_cast<uint8_t>(rgb[0]) & mask;
            uint8_t g = static_cast<uint8_t>(rgb[1]) & mask;
            uint8_t bl = static_cast<uint8_t>(rgb[2]) & mask;
            if (r == 255 && g == 255 && bl == 255 && i != 255) r = g = bl = near_white;
            g_palette_entries[i] = PALETTEENTRY{r, g, bl, 1};
            g_palette_rgb[i] = RGBQUAD{bl, g, r, 0};
        }
    }
    // Set after the loop so that no block can override the reserved entries.
    g_palette_entries[0] = PALETTEENTRY{0, 0, 0, 0};
    g_palette_rgb[0] = RGBQUAD{0, 0, 0, 0};
    g_palette_entries[253].peFlags = 1;
    g_palette_entries[254].peFlags = 1;
    g_palette_entries[255].peFlags = 0;
    g_palette_rgb[253].rgbReserved = 0;
    g_palette_rgb[255] = RGBQUAD{255, 255, 255, 0};

    // The new entries must be in the logical palette before page 0 realizes it. The other pages
    // take their colours from a DIB colour table instead.
    if (g_palette_handle != nullptr) SetPaletteEntries(g_palette_handle, 0, 256, g_palette_entries);
    if (g_graphics_pages[0] != nullptr && g_graphics_pages[0]->dc != nullptr) RealizePalette(g_graphics_pages[0]->dc);
    for (int n = 1; n < GRAPHICS_PAGE_COUNT; ++n) {
        GraphicsPage* page = g_graphics_pages[n];
        if (page != nullptr && page->dc != nullptr) SetDIBColorTable(page->dc, 0, 256, g_palette_rgb);
    }
    g_scanline_palette_needs_refresh = 1;
}

// Black has no hue and gets -1, while other greys get hue 0 with saturation 0. For (255, 128, 0)
// the result is hue 128 * 3840 / 255 = 1927, saturation 4096, value 16320.
void ConvertRgbToHsv(int32_t* out, const int32_t* in)
{
    int32_t r = in[0], g = in[1], b = in[2];
    int32_t max = std::max({r, g, b});
    int32_t min = std::min({r, g, b});
    if (max == 0) {
        out[0] = -1;
        out[1] = 0;
        out[2] = 0;
        return;
    }
    int32_t diff = max - min;
    out[1] = (diff << 12) / max;
    out[2] = max << 6;
    int32_t hue = 0;
    if (diff != 0) {
        if (r >= std::max(g, b)) {
            hue = (g - b) * kHueSixth / diff;
        } else if (g >= b) {
            hue = (b - r) * kHueSixth / diff + 2 * kHueSixth;
        } else {
            hue = (r - g) * kHueSixth / diff + 4 * kHueSixth;
        }
        // Red with more blue than green comes out negative and wraps to the top of the circle:
        // (255, 0, 128) gives -1927, stored as 21113.
        if (hue < 0) hue += kHueFull;
    }
    out[0] = hue;
}

// Divisions truncate, so a round trip can lose a unit: hue 1927, saturation 4096, value 16320
// gives (255, 127, 0), although it came from green 128.
void ConvertHsvToRgb(int32_t* in, int32_t* out)
{
    int32_t saturation = in[1];
    int32_t value = in[2];
    if (saturation == 0 && in[0] == -1) {
        out[0] = out[1] = out[2] = value / 64;
        return;
    }
    if (in[0] == kHueFull) in[0] = 0;
    int32_t hue = in[0];
    int32_t sector = hue / kHueSixth;
    int64_t f = hue % kHueSixth;
    int64_t v = value / 64;
    int64_t s = saturation;
    int32_t p = static_cast<int32_t>((4096 - s) * v / 4096);
    int32_t q = static_cast<int32_t>((kSatHue - s * f) * v / kSatHue);
    int32_t t = static_cast<int32_t>(v * (s * (f - kHueSixth) + kSatHue) / kSatHue);
    int32_t V = static_cast<int32_t>(v);
    switch (sector) {
    case 0: out[0] = V; out[1] = t; out[2] = p; break;
    case 1: out[0] = q; out[1] = V; out[2] = p; break;
    case 2: out[0] = p; out[1] = V; out[2] = t; break;
    case 3: out[0] = p; out[1] = q; out[2] = V; break;
    case 4: out[0] = t; out[1] = p; out[2] = V; break;
    case 5: out[0] = V; out[1] = p; out[2] = q; break;
    default: out[0] = out[1] = out[2] = 0; break;
    }
}

// Lowers only the value of each entry, so colours darken without shifting hue. The original
// triplets are not saved: the kept block stays darkened, and a later fade-in needs a fresh block
// in it.
int AnimatePaletteToColor(void* /*ignored*/, int steps)
{
    // The screen goes dark between two screens (whether or not a palette shows it): the second press of the double
    // click that left the screen before is no click for the next.
    valdrenne_input_screen_changed();
    if (g_graphics_bpp != 8 || !kept_block_is_palette()) return 0;
    steps = fade_steps(steps);
    // With 48 steps this is 341, and 48 * 341 = 16368 covers the largest value, 16320.
    int32_t d = 16384 / steps;
    RpBits_ApplyPalette(g_palette_data_words);
    for (int i = 0; i < 256; ++i) {
        const uint8_t* t = g_palette_rgb_bytes + 3 * i;
        int32_t rgb[3] = {t[0], t[1], t[2]};
        ConvertRgbToHsv(g_palette_transition_hsv[i], rgb);
    }
    for (int step = 0; step < steps; ++step) {
        for (int i = 0; i < 256; ++i) {
            int32_t* hsv = g_palette_transition_hsv[i];
            // The table itself is lowered, so the darkening adds up from step to step without
            // rounding through RGB.
            hsv[2] = std::max(hsv[2] - d, 0);
            int32_t rgb[3];
            ConvertHsvToRgb(hsv, rgb);
            uint8_t* t = g_palette_rgb_bytes + 3 * i;
            for (int c = 0; c < 3; ++c) t[c] = clamp_component(rgb[c]);
        }
        RpBits_ApplyPalette(g_palette_data_words);
    }
    RpBits_ApplyPalette(g_palette_data_words);
    GraphicsPage* screen = g_graphics_pages[0];
    if (screen != nullptr && screen->dc != nullptr) {
        const PALETTEENTRY& black = g_palette_entries[0];
        HBRUSH brush = ValdrenneCreateSolidBrush(RGB(black.peRed, black.peGreen, black.peBlue));
        RECT all = {0, 0, screen->width, screen->height};
        ValdrenneFillRect(screen->dc, &all, brush);
        ValdrenneDeleteObject(brush);
    }
    return 1;
}

// On other depths it returns before touching the kept block, so the block is not applied either.
int FadeInPaletteFromGray(int grey, int steps)
{
    if (g_graphics_bpp != 8) return 0;
    steps = fade_steps(steps);
    grey = std::clamp(grey, 0, 255);
    int32_t c = 16320 / steps;
    // The target must be saved before the next line overwrites the kept triplets with grey; the
    // block's tag and index range stay as they are.
    std::memcpy(g_palette_transition_source_words, g_palette_rgb_bytes, sizeof(g_palette_transition_source_words));
    std::memset(g_palette_rgb_bytes, grey, 768);
    RpBits_ApplyPalette(g_palette_data_words);

    int32_t grey_rgb[3] = {grey, grey, grey};
    int32_t grey_hsv[3];
    ConvertRgbToHsv(grey_hsv, grey_rgb);
    for (int j = 0; j < 256; ++j) {
        const uint8_t* t = g_palette_transition_source_words + 3 * j;
        int32_t rgb[3] = {t[0], t[1], t[2]};
        ConvertRgbToHsv(g_palette_transition_hsv[j], rgb);
        g_palette_transition_value_step[j] =
            g_palette_transition_hsv[j][1] < grey_hsv[1] ? 4096 / steps : -4096 / steps;
    }
    // Each pass starts from the target and subtracts or adds n steps, so rounding does not build
    // up. From black with 48 steps, c is 340: an entry of value 6400 shows 0 at first, 3000
    // (component 46) at n = 10 and 6060 (94) at n = 1.
    for (int n = steps; n >= 1; --n) {
        for (int j = 0; j < 256; ++j) {
            const int32_t* hsv = g_palette_transition_hsv[j];
            int32_t* work = g_palette_transition_work_words;
            work[0] = hsv[0];
            if (grey != 0) {
                int32_t s = n * g_palette_transition_value_step[j] + hsv[1];
                if (s < 0) s = 0;
                if (s > 4095) s = 4096;
                work[1] = s;
                work[2] = std::min(hsv[2] + c * n, 16320);
            } else {
                work[1] = hsv[1];
                work[2] = std::max(hsv[2] - c * n, 0);
            }
            int32_t rgb[3];
            ConvertHsvToRgb(work, rgb);
            uint8_t* t = g_palette_rgb_bytes + 3 * j;
            for (int k = 0; k < 3; ++k) t[k] = clamp_component(rgb[k]);
        }
        RpBits_ApplyPalette(g_palette_data_words);
    }
    // The loop ends one step short of the target and HSV rounding may be off by one, so the exact
    // saved bytes are put back and applied.
    std::memcpy(g_palette_rgb_bytes, g_palette_transition_source_words, sizeof(g_palette_transition_source_words));
    RpBits_ApplyPalette(g_palette_data_words);
    return 0;
}
