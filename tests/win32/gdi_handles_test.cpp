// Handles the GDI layer did not make, or has freed, reach every entry point that takes one and are refused:
// nothing is read through them, nothing is freed twice, and live objects around them stay intact (the
// sanitizer build checks the memory side).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gdi_test_kit.h"
#include "message_log.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"

FONT_FOLDER_TEST_FILE();

using gdikit::TestDc;

namespace {

struct BadHandle {
    std::string name;
    void* handle;
};

// The handles of other parts of the layer: one-byte records and process sentinels that carry no kind tag.
std::vector<BadHandle> foreign_handles()
{
    static int on_stack_like = 0x424D;  // holds a bitmap's tag value, and is still no bitmap
    return {
        {"icon", LoadIconA(nullptr, "APP")},
        {"cursor", LoadCursorA(nullptr, "ARROW")},
        {"module", GetModuleHandleA(nullptr)},
        {"process", ValdrenneGetCurrentProcess()},
        {"plain int", &on_stack_like},
    };
}

// One call of an entry point with a DC handle and the answer it gives for a NULL DC.
struct DcCall {
    const char* name;
    std::function<intptr_t(HDC)> call;
    intptr_t refused;
};

std::vector<DcCall> dc_calls(HDC good, HBITMAP bitmap, HBRUSH brush, HPALETTE palette, HRGN region)
{
    static const char text[] = "Fen";
    return {
        {"ReleaseDC", [](HDC d) { return (intptr_t)ValdrenneReleaseDC(nullptr, d); }, 0},
        {"DeleteDC", [](HDC d) { return (intptr_t)ValdrenneDeleteDC(d); }, 0},
        {"SelectObject", [=](HDC d) { return (intptr_t)ValdrenneSelectObject(d, bitmap); }, 0},
        {"SelectObject brush", [=](HDC d) { return (intptr_t)ValdrenneSelectObject(d, brush); }, 0},
        {"SaveDC", [](HDC d) { return (intptr_t)SaveDC(d); }, 0},
        {"RestoreDC", [](HDC d) { return (intptr_t)RestoreDC(d, -1); }, 0},
        {"SetMapMode", [](HDC d) { return (intptr_t)SetMapMode(d, MM_ANISOTROPIC); }, 0},
        {"SetWindowExtEx", [](HDC d) { return (intptr_t)SetWindowExtEx(d, 2, 2, nullptr); }, 0},
        {"SetViewportExtEx", [](HDC d) { return (intptr_t)SetViewportExtEx(d, 2, 2, nullptr); }, 0},
        {"SetWindowOrgEx", [](HDC d) { return (intptr_t)SetWindowOrgEx(d, 1, 1, nullptr); }, 0},
        {"SetViewportOrgEx", [](HDC d) { return (intptr_t)SetViewportOrgEx(d, 1, 1, nullptr); }, 0},
        {"OffsetViewportOrgEx", [](HDC d) { return (intptr_t)OffsetViewportOrgEx(d, 1, 1, nullptr); }, 0},
        {"set_device_origin", [](HDC d) { valdrenne_dc_set_device_origin(d, 3, 3); return (intptr_t)0; }, 0},
        {"LPtoDP", [](HDC d) { POINT p{1, 1}; return (intptr_t)LPtoDP(d, &p, 1); }, 0},
        {"DPtoLP", [](HDC d) { POINT p{1, 1}; return (intptr_t)DPtoLP(d, &p, 1); }, 0},
        {"IntersectClipRect", [](HDC d) { return (intptr_t)IntersectClipRect(d, 0, 0, 2, 2); }, 0},
        {"SelectClipRgn", [=](HDC d) { return (intptr_t)SelectClipRgn(d, region); }, 0},
        {"SetTextColor", [](HDC d) { return (intptr_t)SetTextColor(d, 0x123456); }, 0},
        {"GetTextColor", [](HDC d) { return (intptr_t)GetTextColor(d); }, 0},
        {"SetBkColor", [](HDC d) { return (intptr_t)SetBkColor(d, 0x123456); }, 0},
        {"SetBkMode", [](HDC d) { return (intptr_t)SetBkMode(d, TRANSPARENT); }, 0},
        {"SetTextAlign", [](HDC d) { return (intptr_t)SetTextAlign(d, TA_CENTER); }, (intptr_t)(UINT)GDI_ERROR},
        {"GetDeviceCaps", [](HDC d) { return (intptr_t)ValdrenneGetDeviceCaps(d, HORZRES); }, 0},
        {"CreateCompatibleBitmap depth",
         [](HDC d) {
             HBITMAP b = ValdrenneCreateCompatibleBitmap(d, 2, 2);
             intptr_t depth = b != nullptr ? b->bits_per_pixel : -1;
             ValdrenneDeleteObject(b);
             return depth;
         },
         8},
        {"BitBlt to", [=](HDC d) { return (intptr_t)ValdrenneBitBlt(d, 0, 0, 2, 2, good, 0, 0, SRCCOPY); }, 0},
        {"BitBlt from", [=](HDC d) { return (intptr_t)ValdrenneBitBlt(good, 0, 0, 2, 2, d, 0, 0, SRCCOPY); }, 0},
        {"StretchBlt to", [=](HDC d) { return (intptr_t)StretchBlt(d, 0, 0, 2, 2, good, 0, 0, 1, 1, SRCCOPY); }, 0},
        {"StretchBlt from", [=](HDC d) { return (intptr_t)StretchBlt(good, 0, 0, 2, 2, d, 0, 0, 1, 1, SRCCOPY); }, 0},
        {"GetPixel", [](HDC d) { return (intptr_t)GetPixel(d, 0, 0); }, (intptr_t)CLR_INVALID},
        {"SetPixelV", [](HDC d) { return (intptr_t)SetPixelV(d, 0, 0, 0xFF); }, 0},
        {"SetPixel", [](HDC d) { return (intptr_t)ValdrenneSetPixel(d, 0, 0, 0xFF); }, (intptr_t)CLR_INVALID},
        {"SetDIBitsToDevice",
         [](HDC d) {
             BITMAPINFO info = {};
             info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
             const uint8_t bits[4] = {1, 2, 3, 0};
             return (intptr_t)SetDIBitsToDevice(d, 0, 0, 1, 1, 0, 0, 0, 1, bits, &info, DIB_RGB_COLORS);
         },
         0},
        {"dc_pixels", [](HDC d) { return (intptr_t)valdrenne_dc_pixels(d, nullptr); }, 0},
        {"dc_blit_argb8888",
         [](HDC d) {
             const uint32_t pixel = 0xFF112233u;
             return (intptr_t)valdrenne_dc_blit_argb8888(d, &pixel, 4, 1, 1);
         },
         0},
        {"dc_copy_rgba",
         [](HDC d) {
             uint32_t out[64] = {};
             return (intptr_t)valdrenne_dc_copy_rgba(d, out, 32, 2);
         },
         0},
        {"SelectPalette", [=](HDC d) { return (intptr_t)SelectPalette(d, palette, FALSE); }, 0},
        {"RealizePalette", [](HDC d) { return (intptr_t)RealizePalette(d); }, 0},
        {"SetDIBColorTable",
         [](HDC d) {
             const RGBQUAD q = {1, 2, 3, 0};
             return (intptr_t)SetDIBColorTable(d, 0, 1, &q);
         },
         0},
        {"FillRect", [=](HDC d) { RECT r{0, 0, 2, 2}; return (intptr_t)ValdrenneFillRect(d, &r, brush); }, 0},
        {"FrameRect", [=](HDC d) { RECT r{0, 0, 2, 2}; return (intptr_t)FrameRect(d, &r, brush); }, 0},
        {"MoveToEx", [](HDC d) { return (intptr_t)MoveToEx(d, 1, 1, nullptr); }, 0},
        {"LineTo", [](HDC d) { return (intptr_t)LineTo(d, 3, 3); }, 0},
        {"Rectangle", [](HDC d) { return (intptr_t)Rectangle(d, 0, 0, 3, 3); }, 0},
        {"Ellipse", [](HDC d) { return (intptr_t)Ellipse(d, 0, 0, 3, 3); }, 0},
        {"RoundRect", [](HDC d) { return (intptr_t)RoundRect(d, 0, 0, 3, 3, 1, 1); }, 0},
        {"DrawFocusRect", [](HDC d) { RECT r{0, 0, 3, 3}; return (intptr_t)DrawFocusRect(d, &r); }, 0},
        {"GetTextExtentPoint32A",
         [](HDC d) {
             SIZE size{};
             return (intptr_t)ValdrenneGetTextExtentPoint32A(d, text, 3, &size);
         },
         0},
        {"GetCharWidthA", [](HDC d) { INT w[2]; return (intptr_t)GetCharWidthA(d, 'a', 'b', w); }, 0},
        {"GetCharABCWidthsA", [](HDC d) { ABC w[2]; return (intptr_t)GetCharABCWidthsA(d, 'a', 'b', w); }, 0},
        {"GetTextMetricsA", [](HDC d) { TEXTMETRICA m; return (intptr_t)GetTextMetricsA(d, &m); }, 0},
        {"TextOutA", [](HDC d) { return (intptr_t)TextOutA(d, 0, 0, text, 3); }, 0},
        {"DrawTextA", [](HDC d) { RECT r{0, 0, 40, 20}; return (intptr_t)DrawTextA(d, text, 3, &r, 0); }, 0},
    };
}

// One call of an entry point with an object handle and the answer it gives for a NULL object.
struct ObjectCall {
    const char* name;
    std::function<intptr_t(void*)> call;
    intptr_t refused;
};

std::vector<ObjectCall> object_calls(HDC good)
{
    return {
        {"SelectObject", [=](void* o) { return (intptr_t)ValdrenneSelectObject(good, o); }, 0},
        {"DeleteObject", [](void* o) { return (intptr_t)ValdrenneDeleteObject(o); }, 0},
        {"GetObjectA",
         [](void* o) {
             unsigned char buffer[128] = {};
             return (intptr_t)valdrenne_GetObjectA(o, (int)sizeof buffer, buffer);
         },
         0},
        {"UnrealizeObject", [](void* o) { return (intptr_t)UnrealizeObject(o); }, 0},
        {"SetRectRgn", [](void* o) { return (intptr_t)SetRectRgn(static_cast<HRGN>(o), 0, 0, 1, 1); }, 0},
        {"SelectClipRgn", [=](void* o) { return (intptr_t)SelectClipRgn(good, static_cast<HRGN>(o)); }, 0},
        {"SelectPalette",
         [=](void* o) {
             SelectPalette(good, nullptr, FALSE);
             SelectPalette(good, static_cast<HPALETTE>(o), FALSE);
             return (intptr_t)SelectPalette(good, nullptr, FALSE);
         },
         0},
        {"GetPaletteEntries",
         [](void* o) {
             PALETTEENTRY e[2];
             return (intptr_t)GetPaletteEntries(static_cast<HPALETTE>(o), 0, 2, e);
         },
         0},
        {"SetPaletteEntries",
         [](void* o) {
             const PALETTEENTRY e[2] = {};
             return (intptr_t)SetPaletteEntries(static_cast<HPALETTE>(o), 0, 2, e);
         },
         0},
        {"FillRect", [=](void* o) { RECT r{0, 0, 2, 2}; return (intptr_t)ValdrenneFillRect(good, &r, static_cast<HBRUSH>(o)); }, 0},
        {"FrameRect", [=](void* o) { RECT r{0, 0, 2, 2}; return (intptr_t)FrameRect(good, &r, static_cast<HBRUSH>(o)); }, 0},
    };
}

}  // namespace

// Every entry point that takes a DC, given DCs that were deleted, DCs of a destroyed or resized window, and
// values of other kinds, answers as it does for NULL and changes nothing.
TEST(GdiHandles, StaleAndForeignDcsAreRefusedEverywhere)
{
    msglog::register_class();
    TestDc good(4, 4, 32);
    good.fill_rgb(0x0000FF);
    HBITMAP bitmap = ValdrenneCreateBitmap(2, 2, 1, 32, nullptr);
    HBRUSH brush = ValdrenneCreateSolidBrush(0x00FF00);
    HPALETTE palette = gdikit::grey_palette();
    HRGN region = ValdrenneCreateRectRgn(0, 0, 1, 1);

    std::vector<BadHandle> bad = foreign_handles();
    bad.push_back({"bitmap as DC", bitmap});
    bad.push_back({"brush as DC", brush});
    HWND destroyed = msglog::create("Destroyed", WS_VISIBLE, nullptr, 0, 0, 8, 8);
    bad.push_back({"DC of a destroyed window", valdrenne_GetDC(destroyed)});
    HWND resized = msglog::create("Resized", WS_VISIBLE, nullptr, 0, 0, 8, 8);
    bad.push_back({"DC of a resized window", valdrenne_GetDC(resized)});
    HDC deleted = ValdrenneCreateCompatibleDC(nullptr);
    bad.push_back({"deleted DC", deleted});
    // Freed last, with nothing of their size made after them, so that no new DC takes their address: the resize,
    // which makes the window a new DC, comes before the others are freed.
    ValdrenneSetWindowPos(resized, nullptr, 0, 0, 9, 9, SWP_NOMOVE | SWP_NOZORDER);
    ValdrenneDestroyWindow(destroyed);
    ASSERT_EQ(ValdrenneDeleteDC(deleted), 1);

    for (const DcCall& c : dc_calls(good.dc, bitmap, brush, palette, region)) {
        for (const BadHandle& b : bad) {
            EXPECT_EQ(c.call(static_cast<HDC>(b.handle)), c.refused) << c.name << " with " << b.name;
        }
    }
    // The live objects named by the calls are untouched.
    EXPECT_EQ(good.rgb(0, 0), 0x0000FFu);
    EXPECT_EQ(gdi_kind(bitmap), GDI_TAG_BITMAP);
    EXPECT_EQ(bitmap->selection_count, 0);
    EXPECT_EQ(ValdrenneDeleteObject(bitmap), 1);
    EXPECT_EQ(ValdrenneDeleteObject(brush), 1);
    EXPECT_EQ(ValdrenneDeleteObject(palette), 1);
    EXPECT_EQ(ValdrenneDeleteObject(region), 1);
    valdrenne_win32_reset();
}

// Every entry point that takes a GDI object, given objects that were deleted, objects of the wrong kind and
// handles of other parts of the layer, answers as it does for NULL.
TEST(GdiHandles, StaleForeignAndMistypedObjectsAreRefusedEverywhere)
{
    TestDc good(4, 4, 8);
    std::vector<BadHandle> bad = foreign_handles();
    bad.push_back({"DC as object", good.dc});

    HBITMAP bitmap = ValdrenneCreateBitmap(2, 2, 1, 8, nullptr);
    HBRUSH brush = ValdrenneCreateSolidBrush(0x00FF00);
    HPEN pen = CreatePen(PS_SOLID, 1, 0xFF);
    HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Zurich Cn BT");
    ASSERT_NE(font, nullptr);
    HPALETTE palette = gdikit::grey_palette();
    HRGN region = ValdrenneCreateRectRgn(0, 0, 1, 1);
    bad.push_back({"deleted bitmap", bitmap});
    bad.push_back({"deleted brush", brush});
    bad.push_back({"deleted pen", pen});
    bad.push_back({"deleted font", font});
    bad.push_back({"deleted palette", palette});
    bad.push_back({"deleted region", region});
    for (void* object : {(void*)bitmap, (void*)brush, (void*)pen, (void*)font, (void*)palette, (void*)region})
        ASSERT_EQ(ValdrenneDeleteObject(object), 1);

    for (const ObjectCall& c : object_calls(good.dc)) {
        for (const BadHandle& b : bad) {
            EXPECT_EQ(c.call(b.handle), c.refused) << c.name << " with " << b.name;
        }
    }
    // Objects of a wrong kind for the call are refused as well.
    HPEN live_pen = CreatePen(PS_SOLID, 1, 0xFF);
    HBRUSH live_brush = ValdrenneCreateSolidBrush(0xFF);
    RECT r{0, 0, 2, 2};
    EXPECT_EQ(ValdrenneFillRect(good.dc, &r, reinterpret_cast<HBRUSH>(live_pen)), 0);
    EXPECT_EQ(FrameRect(good.dc, &r, reinterpret_cast<HBRUSH>(live_pen)), 0);
    EXPECT_EQ(SetRectRgn(reinterpret_cast<HRGN>(live_brush), 0, 0, 1, 1), 0);
    EXPECT_EQ(SelectClipRgn(good.dc, reinterpret_cast<HRGN>(live_brush)), 0);
    EXPECT_EQ(GetPaletteEntries(reinterpret_cast<HPALETTE>(live_brush), 0, 0, nullptr), 0u);
    EXPECT_EQ(good.dc->clip_on, 0);
    EXPECT_EQ(ValdrenneDeleteObject(live_pen), 1);
    EXPECT_EQ(ValdrenneDeleteObject(live_brush), 1);
}

// GetDC and ReleaseDC free nothing of a window: a window's DC released without its window, or against
// another window, stays the window's; a DC released after its window went is not freed again.
TEST(GdiHandles, ReleaseDcNeverFreesAWindowsDc)
{
    msglog::register_class();
    HWND a = msglog::create("A", WS_VISIBLE, nullptr, 0, 0, 6, 6);
    HWND b = msglog::create("B", WS_VISIBLE, nullptr, 10, 0, 6, 6);
    HDC dc = valdrenne_GetDC(a);
    ASSERT_EQ(dc, valdrenne_window_backing_dc(a));
    EXPECT_EQ(ValdrenneReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(ValdrenneReleaseDC(b, dc), 0);
    EXPECT_EQ(ValdrenneDeleteDC(dc), 0) << "the window layer frees its DCs";
    EXPECT_EQ(valdrenne_window_backing_dc(a), dc);
    EXPECT_TRUE(SetPixelV(dc, 1, 1, 0x00FF00)) << "still live";
    EXPECT_EQ(ValdrenneReleaseDC(a, dc), 1);

    // Resized: the old DC is gone; releasing it later frees nothing.
    ValdrenneSetWindowPos(a, nullptr, 0, 0, 7, 7, SWP_NOMOVE | SWP_NOZORDER);
    HDC after_resize = valdrenne_window_backing_dc(a);
    EXPECT_NE(after_resize, nullptr);
    if (after_resize != dc) {
        EXPECT_EQ(ValdrenneReleaseDC(a, dc), 0);
    }
    EXPECT_EQ(ValdrenneReleaseDC(a, after_resize), 1);

    // Destroyed: likewise.
    HDC b_dc = valdrenne_GetDC(b);
    ValdrenneDestroyWindow(b);
    EXPECT_EQ(ValdrenneReleaseDC(b, b_dc), 0);
    EXPECT_EQ(ValdrenneReleaseDC(nullptr, b_dc), 0);
    valdrenne_win32_reset();
}

// A window's DC goes with its own bitmap: a bitmap the caller selected into it is only released, and stays
// the caller's to use and delete.
TEST(GdiHandles, AWindowDcFreesItsOwnBitmapAndLeavesTheCallersBitmap)
{
    msglog::register_class();
    HWND window = msglog::create("W", WS_VISIBLE, nullptr, 0, 0, 6, 6);
    HDC dc = valdrenne_GetDC(window);
    HBITMAP mine = ValdrenneCreateBitmap(3, 3, 1, 32, nullptr);
    HBITMAP own = static_cast<HBITMAP>(ValdrenneSelectObject(dc, mine));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(gdi_kind(own), GDI_TAG_BITMAP);

    ValdrenneSetWindowPos(window, nullptr, 0, 0, 8, 8, SWP_NOMOVE | SWP_NOZORDER);  // a new DC
    EXPECT_EQ(gdi_kind(own), 0u) << "the window's own bitmap went with its DC (LeakSanitizer checks too)";
    BITMAP bm = {};
    EXPECT_EQ(valdrenne_GetObjectA(mine, (int)sizeof bm, &bm), 32) << "the caller's bitmap is alive";
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(mine->selection_count, 0);

    // Selected into the new DC, then the window is destroyed: the same.
    dc = valdrenne_GetDC(window);
    own = static_cast<HBITMAP>(ValdrenneSelectObject(dc, mine));
    ValdrenneDestroyWindow(window);
    EXPECT_EQ(gdi_kind(own), 0u);
    EXPECT_EQ(valdrenne_GetObjectA(mine, (int)sizeof bm, &bm), 32);
    EXPECT_EQ(ValdrenneDeleteObject(mine), 1);
    EXPECT_EQ(valdrenne_GetObjectA(mine, (int)sizeof bm, &bm), 0);

    // A screen DC made by CreateDCA is deleted with DeleteDC, its bitmap with it.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP screen_bitmap = screen->bitmap;
    EXPECT_EQ(ValdrenneDeleteDC(screen), 1);
    EXPECT_EQ(gdi_kind(screen_bitmap), 0u);
    valdrenne_win32_reset();
}
