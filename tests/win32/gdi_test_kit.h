// Fixtures of the GDI tests: DCs over DIB sections of a chosen depth and colour table, pixel access in the
// bitmap's own terms, and the font folder (DejaVu copies under the program's font file names), installed once
// per test program so that every DC gets its default GUI font as in the program.
#pragma once

#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"

namespace gdikit {

// The font folder lives for the whole test program.
class FontFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<vtest::TempDir>();
        for (const FontFileStandIn& f : g_font_file_stand_ins)
            dir_->write(f.file, vtest::read_file(vtest::font_dir() + "/" + f.dejavu));
        valdrenne_set_default_font_root(dir_->path().c_str());
    }
    static const std::string& path()
    {
        static const std::string none;
        if (!dir_) ADD_FAILURE() << vtest::kit_line_message("FONT_FOLDER_TEST_FILE();");
        return dir_ ? dir_->path() : none;
    }

private:
    static inline std::unique_ptr<vtest::TempDir> dir_;
};

inline vtest::FileEnvironment* const g_font_environment = vtest::add_file_environment(new FontFolderEnvironment);
// Each test file that includes this kit says so: FONT_FOLDER_TEST_FILE(); after its includes.
#define FONT_FOLDER_TEST_FILE() VTEST_FILE_USES(gdikit::g_font_environment)

// A memory DC holding a DIB section; both freed at the end of the scope.
struct TestDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;

    TestDc(int width, int height, int bpp, const std::vector<RGBQUAD>& table = {}, bool top_down = true)
    {
        std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = width;
        info->bmiHeader.biHeight = top_down ? -height : height;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = (WORD)bpp;
        info->bmiHeader.biClrUsed = (DWORD)table.size();
        for (size_t i = 0; i < table.size() && i < 256; ++i) info->bmiColors[i] = table[i];
        void* pixels = nullptr;
        dc = ValdrenneCreateCompatibleDC(nullptr);
        bitmap = ValdrenneCreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<uint8_t*>(pixels);
        ValdrenneSelectObject(dc, bitmap);
    }
    ~TestDc()
    {
        ValdrenneDeleteDC(dc);
        ValdrenneDeleteObject(bitmap);
    }
    TestDc(const TestDc&) = delete;
    TestDc& operator=(const TestDc&) = delete;

    // The raw index of an 8-bit pixel.
    uint8_t index(int x, int y) const { return *gdi_pixel_address(bitmap, x, y); }
    void set_index(int x, int y, uint8_t v) { *gdi_pixel_address(bitmap, x, y) = v; }
    // The B, G, R bytes of a 24- or 32-bit pixel as a COLORREF.
    COLORREF rgb(int x, int y) const
    {
        const uint8_t* p = gdi_pixel_address(bitmap, x, y);
        return RGB(p[2], p[1], p[0]);
    }
    uint8_t alpha(int x, int y) const { return gdi_pixel_address(bitmap, x, y)[3]; }
    void set_rgb(int x, int y, COLORREF c)
    {
        uint8_t* p = gdi_pixel_address(bitmap, x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        if (bitmap->bits_per_pixel == 32) p[3] = 255;
    }
    // Every pixel of an 8-bit bitmap set to one index, or of a deeper one to one colour.
    void fill_index(uint8_t v)
    {
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x) set_index(x, y, v);
    }
    void fill_rgb(COLORREF c)
    {
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x) set_rgb(x, y, c);
    }
    // The pixels as text, one character per pixel: '#' where keep(x, y) is true, '.' elsewhere.
    template <class F>
    std::string picture(F keep) const
    {
        std::string s;
        for (int y = 0; y < bitmap->height; ++y) {
            for (int x = 0; x < bitmap->width; ++x) s.push_back(keep(x, y) ? '#' : '.');
            s.push_back('\n');
        }
        return s;
    }
};

inline RGBQUAD quad(int r, int g, int b) { return RGBQUAD{(BYTE)b, (BYTE)g, (BYTE)r, 0}; }

// A table whose entry i is grey i, except the entries given.
inline std::vector<RGBQUAD> grey_table()
{
    std::vector<RGBQUAD> t(256);
    for (int i = 0; i < 256; ++i) t[i] = quad(i, i, i);
    return t;
}

// A palette whose entry i is grey i, with the entries given overridden.
inline HPALETTE grey_palette(std::initializer_list<std::pair<int, COLORREF>> overrides = {})
{
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = PALETTEENTRY{(BYTE)i, (BYTE)i, (BYTE)i, 0};
    for (const auto& [i, c] : overrides) lp->palPalEntry[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    return CreatePalette(lp);
}

// Clears the process's realised palette for the scope's start and end.
struct NoRealizedPalette {
    NoRealizedPalette() { g_realized_palette = nullptr; }
    ~NoRealizedPalette() { g_realized_palette = nullptr; }
};

}  // namespace gdikit
