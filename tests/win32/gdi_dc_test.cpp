// Device contexts: defaults and stock objects, the mapping, the save stack, object lifetimes under selection
// and deletion, object queries and the clip rectangle across every writer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi_test_kit.h"

// Exercises the device-context layer through its GDI-style calls and then reads the DC's own
// fields to see what each call stored. The tests share one ownership model: a DC and its saved
// levels each count as a holder of a selected object, and deleting a held object only marks it
// until the last holder lets go. Mapping and clipping meet in IntersectClipRect, which converts
// its corners to device units before storing them. The realised palette, the stock objects and the
// cursor counter outlive a single DC, so tests that touch them check or restore them before they
// end. Several checks rely on AddressSanitizer or LeakSanitizer to notice a wrong release.
FONT_FOLDER_TEST_FILE();

using gdikit::TestDc;

// A new memory DC has no bitmap but already holds a stock pen, brush and font, so drawing code can
// expect those three to be set. The extents start at 1 rather than 0, which keeps the scaling an
// identity until a caller changes them.
TEST(GdiDc, NewDcDefaultsAndStockObjects)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->bitmap, nullptr);
    EXPECT_EQ(dc->bk_color, PALETTEINDEX(0));
    EXPECT_EQ(dc->bk_mode, OPAQUE);
    EXPECT_EQ(dc->text_color, 0u);
    EXPECT_EQ(dc->pen, GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc->brush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc->font, GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_NE(dc->font, nullptr) << "the default GUI font opens from the font folder";
    EXPECT_EQ(dc->window_ext_x, 1);
    EXPECT_EQ(dc->viewport_ext_y, 1);
    EXPECT_EQ(dc->depth, 0);
    EXPECT_EQ(ValdrenneDeleteDC(dc), 1);
    EXPECT_EQ(ValdrenneDeleteDC(nullptr), 0);

    struct Stock {
        int index;
        uint32_t tag;
        COLORREF color;
        // Tells a null object from a black one: NULL_BRUSH and BLACK_BRUSH both carry colour 0,
        // and only this flag differs.
        int null_flag;
    };
    const Stock table[] = {
        {WHITE_BRUSH, GDI_TAG_BRUSH, 0xFFFFFF, 0}, {LTGRAY_BRUSH, GDI_TAG_BRUSH, 0xC0C0C0, 0},
        {GRAY_BRUSH, GDI_TAG_BRUSH, 0x808080, 0},  {DKGRAY_BRUSH, GDI_TAG_BRUSH, 0x404040, 0},
        {BLACK_BRUSH, GDI_TAG_BRUSH, 0, 0},        {NULL_BRUSH, GDI_TAG_BRUSH, 0, 1},
        {WHITE_PEN, GDI_TAG_PEN, 0xFFFFFF, 0},     {BLACK_PEN, GDI_TAG_PEN, 0, 0},
        {NULL_PEN, GDI_TAG_PEN, 0, 1},
    };
    for (const Stock& s : table) {
        auto* brush = static_cast<GdiBrush*>(GetStockObject(s.index));  // brushes and pens share one layout
        ASSERT_NE(brush, nullptr) << s.index;
        EXPECT_EQ(brush->tag, s.tag) << s.index;
        EXPECT_EQ(brush->color, s.color) << s.index;
        EXPECT_EQ(brush->null_flag, s.null_flag) << s.index;
        // Stock objects are shared by every DC that starts with them, so a delete answers success
        // yet must leave the object usable; the tag is read again afterwards to prove it.
        EXPECT_EQ(ValdrenneDeleteObject(brush), 1);  // ignored
        EXPECT_EQ(brush->tag, s.tag);
    }
    // Both font indices answer one and the same object. An index without an object answers null,
    // and so does DEFAULT_PALETTE, which SelectPalette then takes to mean no palette.
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), nullptr);
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(ValdrenneDeleteObject(GetStockObject(DEFAULT_GUI_FONT)), 1);
    EXPECT_EQ(static_cast<GdiFont*>(GetStockObject(DEFAULT_GUI_FONT))->tag, GDI_TAG_FONT);
}

TEST(GdiDc, ScreenDcsOwnA32BitTopDownBitmap)
{
    // At 32 bits a row needs no padding, so 5 pixels give a stride of 5 * 4 = 20 bytes. Unlike a
    // DC from ValdrenneCreateCompatibleDC, this one comes with its bitmap already selected, and
    // destroying it releases both.
    HDC dc = valdrenne_create_screen_dc(5, 3);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->screen, 1);
    ASSERT_NE(dc->bitmap, nullptr);
    EXPECT_EQ(dc->bitmap->bits_per_pixel, 32);
    EXPECT_EQ(dc->bitmap->top_down, 1);
    EXPECT_EQ(dc->bitmap->width, 5);
    EXPECT_EQ(dc->bitmap->height, 3);
    EXPECT_EQ(dc->bitmap->stride, 20);
    valdrenne_destroy_screen_dc(dc);  // bitmap and DC both freed (LeakSanitizer checks)
    valdrenne_destroy_screen_dc(nullptr);

    // The display DC is a screen DC of 1024 by 768 and is released by the same destroy call. Its
    // RASTERCAPS are 0 because RC_PALETTE is reported for the 8-bit bitmap in the next test, not
    // for 32-bit ones.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(ValdrenneGetDeviceCaps(screen, HORZRES), 1024);
    EXPECT_EQ(ValdrenneGetDeviceCaps(screen, VERTRES), 768);
    EXPECT_EQ(ValdrenneGetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(ValdrenneGetDeviceCaps(screen, RASTERCAPS), 0);
    valdrenne_destroy_screen_dc(screen);
}

TEST(GdiDc, DeviceCapsFollowTheSelectedBitmap)
{
    // Without a DC the depth falls back to 32 and the plane count to 1, while the sizes are 0.
    // Callers that ask for the colour depth with a null DC therefore get a usable answer, but no
    // dimensions.
    EXPECT_EQ(ValdrenneGetDeviceCaps(nullptr, BITSPIXEL), 32);
    EXPECT_EQ(ValdrenneGetDeviceCaps(nullptr, HORZRES), 0);
    EXPECT_EQ(ValdrenneGetDeviceCaps(nullptr, PLANES), 1);
    TestDc page(7, 4, 8);
    EXPECT_EQ(ValdrenneGetDeviceCaps(page.dc, BITSPIXEL), 8);
    EXPECT_EQ(ValdrenneGetDeviceCaps(page.dc, HORZRES), 7);
    EXPECT_EQ(ValdrenneGetDeviceCaps(page.dc, VERTRES), 4);
    EXPECT_EQ(ValdrenneGetDeviceCaps(page.dc, RASTERCAPS), RC_PALETTE);
    // LOGPIXELSX answers 0 even with a bitmap selected, so a caller must not divide by it.
    EXPECT_EQ(ValdrenneGetDeviceCaps(page.dc, LOGPIXELSX), 0);
    HDC empty = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_EQ(ValdrenneGetDeviceCaps(empty, RASTERCAPS), 0);
    EXPECT_EQ(ValdrenneGetDeviceCaps(empty, VERTRES), 0);
    ValdrenneDeleteDC(empty);
}

// ---- mapping ------------------------------------------------------------------------------------------------
struct MappingCase {
    const char* name;
    int mode;
    // The scaling is viewport extent over window extent, applied per axis. The window extent is
    // the divisor of LPtoDP and the viewport extent that of DPtoLP.
    SIZE window_ext, viewport_ext;
    // The window origin is subtracted before the scaling; the viewport and device origins are
    // added after it. In the last row x is (12 - 10) * 4 / 2 + 1 + 3 = 8 and y is (14 - 10) * 4 /
    // 2 + 1 + 3 = 12.
    POINT window_org, viewport_org, device_org;
    POINT logical, device;
};

TEST(GdiDc, LogicalToDeviceMappingTable)
{
    // Multiplying before dividing matters for small values: in the third row -3 * 100 / 200 is
    // -300 / 200, which truncates to -1, and 5 * 140 / 280 gives 2. Dividing the extents first
    // would make the factor 0. In the MM_TEXT row with every origin set, x is 0 - 5 + 10 + 100 =
    // 105, with the extents 3 and 7 playing no part.
    const MappingCase cases[] = {
        {"new DC, mode 0", 0, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {10, 20}},
        {"MM_TEXT", MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {10, 20}},
        {"anisotropic: products first, truncated toward zero", MM_ANISOTROPIC, {200, 280}, {100, 140}, {0, 0},
         {0, 0}, {0, 0}, {-3, 5}, {-1, 2}},
        {"MM_TEXT ignores extents, applies every origin", MM_TEXT, {3, 3}, {7, 7}, {5, 5}, {10, 0}, {100, 200},
         {0, 0}, {105, 195}},
        {"isotropic scales each axis on its own", MM_ISOTROPIC, {10, 10}, {20, 5}, {0, 0}, {0, 0}, {0, 0}, {3, 4},
         {6, 2}},
        {"negative viewport extent mirrors", MM_ANISOTROPIC, {10, 10}, {-10, 10}, {0, 0}, {50, 0}, {0, 0}, {3, 4},
         {47, 4}},
        {"origins and device origin around the scaling", MM_ANISOTROPIC, {2, 2}, {4, 4}, {10, 10}, {1, 1}, {3, 3},
         {12, 14}, {8, 12}},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        HDC dc = ValdrenneCreateCompatibleDC(nullptr);
        SetMapMode(dc, c.mode);
        // The extents are accepted and stored in every mode of the table, MM_TEXT included; the
        // mode decides only whether a conversion uses them.
        ASSERT_TRUE(SetWindowExtEx(dc, c.window_ext.cx, c.window_ext.cy, nullptr));
        ASSERT_TRUE(SetViewportExtEx(dc, c.viewport_ext.cx, c.viewport_ext.cy, nullptr));
        SetWindowOrgEx(dc, c.window_org.x, c.window_org.y, nullptr);
        SetViewportOrgEx(dc, c.viewport_org.x, c.viewport_org.y, nullptr);
        valdrenne_dc_set_device_origin(dc, c.device_org.x, c.device_org.y);
        POINT p = c.logical;
        ASSERT_EQ(LPtoDP(dc, &p, 1), 1);
        EXPECT_EQ(p.x, c.device.x);
        EXPECT_EQ(p.y, c.device.y);
        ValdrenneDeleteDC(dc);
    }
}

TEST(GdiDc, ExtentRulesAndDeviceToLogical)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    SIZE old = {};
    // A zero on either axis refuses the whole call, so the other axis keeps its old value too.
    // This protects the division in LPtoDP, where the window extent is the divisor.
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, &old));
    EXPECT_FALSE(SetWindowExtEx(dc, 5, 0, nullptr));
    EXPECT_EQ(dc->window_ext_x, 1);
    EXPECT_EQ(dc->window_ext_y, 1);
    EXPECT_TRUE(SetWindowExtEx(dc, 200, 280, &old));
    EXPECT_EQ(old.cx, 1);
    EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), 0);
    EXPECT_TRUE(SetViewportExtEx(dc, 100, 140, nullptr));
    // The way back is -1 * 200 / 100 = -2 and 2 * 280 / 140 = 4. Together with the table row that
    // maps (-3, 5) to (-1, 2), this shows that a round trip through integer division need not
    // return the starting point.
    POINT p = {-1, 2};
    ASSERT_EQ(DPtoLP(dc, &p, 1), 1);
    EXPECT_EQ(p.x, -2);
    EXPECT_EQ(p.y, 4);

    // A zero viewport extent is accepted; then DPtoLP fails in every mode but MM_TEXT and leaves the points.
    EXPECT_TRUE(SetViewportExtEx(dc, 0, 0, nullptr));
    POINT q = {7, 9};
    EXPECT_EQ(DPtoLP(dc, &q, 1), 0);
    EXPECT_EQ(q.x, 7);
    SetMapMode(dc, MM_TEXT);
    // In MM_TEXT only the origins count, so the zero viewport extent set above does no harm: 7 + 3
    // = 10 and 9 + 4 = 13.
    SetWindowOrgEx(dc, 3, 4, nullptr);
    EXPECT_EQ(DPtoLP(dc, &q, 1), 1);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 13);

    POINT origin = {};
    EXPECT_TRUE(OffsetViewportOrgEx(dc, 5, -5, &origin));
    // The second call reports the origin as the first one left it, x = 5, and moves it on, so the
    // stored y becomes -5 - 5 = -10.
    EXPECT_TRUE(OffsetViewportOrgEx(dc, 5, -5, &origin));
    EXPECT_EQ(origin.x, 5);
    EXPECT_EQ(dc->viewport_org_y, -10);
    // A null point array or a null DC fails, whereas a count of 0 with a valid DC succeeds and
    // converts nothing.
    EXPECT_EQ(LPtoDP(dc, nullptr, 1), 0);
    EXPECT_EQ(DPtoLP(dc, &q, 0), 1);
    EXPECT_EQ(LPtoDP(nullptr, &q, 1), 0);
    EXPECT_FALSE(SetWindowExtEx(nullptr, 1, 1, nullptr));
    ValdrenneDeleteDC(dc);
}

// ---- the save stack --------------------------------------------------------------------------------------------
TEST(GdiDc, SaveDcLevels)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    // The text colour is set to the level number just before each save, so the colour found after
    // a restore tells which level came back.
    for (int level = 1; level <= 16; ++level) {
        SetTextColor(dc, (COLORREF)level);
        EXPECT_EQ(SaveDC(dc), level);
    }
    SetTextColor(dc, 99);
    EXPECT_EQ(SaveDC(dc), 0) << "a full stack refuses";
    EXPECT_EQ(dc->depth, 16);

    valdrenne_dc_set_device_origin(dc, 40, 50);
    // Negative levels count from the top: at depth 16, -1 means level 16. Restoring a level drops
    // it together with all levels above it, so the depth ends one below the restored number.
    EXPECT_EQ(RestoreDC(dc, -1), 1);
    EXPECT_EQ(dc->depth, 15);
    EXPECT_EQ(GetTextColor(dc), 16u);
    EXPECT_EQ(dc->device_org_x, 40) << "the device origin is not part of the saved state";
    EXPECT_EQ(RestoreDC(dc, 0), 0);
    EXPECT_EQ(RestoreDC(dc, 16), 0) << "level 16 was dropped";
    // At depth 15 the relative levels run from -1 down to -15, so -16 points below the first level
    // and is refused, as 0 is. A refused restore leaves the stack alone, and the next call still
    // finds level 3.
    EXPECT_EQ(RestoreDC(dc, -16), 0);
    // Drops levels 3 to 15 in one step: the depth becomes 2 and the colour is the 3 stored with
    // that level.
    EXPECT_EQ(RestoreDC(dc, 3), 1);
    EXPECT_EQ(dc->depth, 2);
    EXPECT_EQ(GetTextColor(dc), 3u);
    EXPECT_EQ(RestoreDC(dc, 1), 1);
    EXPECT_EQ(dc->depth, 0);
    EXPECT_EQ(GetTextColor(dc), 1u);
    EXPECT_EQ(RestoreDC(dc, -1), 0) << "no saved levels";
    EXPECT_EQ(SaveDC(nullptr), 0);
    ValdrenneDeleteDC(dc);
}

TEST(GdiDc, RestoreBringsBackEverySavedField)
{
    TestDc a(4, 4, 8);
    HBITMAP other = ValdrenneCreateBitmap(2, 2, 1, 8, nullptr);
    HPALETTE palette = gdikit::grey_palette();
    HBRUSH brush = ValdrenneCreateSolidBrush(0x123456);
    SetBkMode(a.dc, TRANSPARENT);
    SetTextAlign(a.dc, TA_CENTER);
    SetMapMode(a.dc, MM_ANISOTROPIC);
    IntersectClipRect(a.dc, 1, 1, 3, 3);
    MoveToEx(a.dc, 2, 3, nullptr);
    // Everything set before this save must come back; everything after it is changed to a
    // different value first, so that a field missing from the saved state would show up below.
    ASSERT_EQ(SaveDC(a.dc), 1);
    ValdrenneSelectObject(a.dc, other);
    SelectPalette(a.dc, palette, FALSE);
    ValdrenneSelectObject(a.dc, brush);
    SetBkMode(a.dc, OPAQUE);
    SetTextAlign(a.dc, 0);
    SetMapMode(a.dc, MM_TEXT);
    SelectClipRgn(a.dc, nullptr);
    MoveToEx(a.dc, 0, 0, nullptr);
    ASSERT_EQ(RestoreDC(a.dc, 1), 1);
    EXPECT_EQ(a.dc->bitmap, a.bitmap);
    EXPECT_EQ(a.dc->palette, nullptr);
    EXPECT_EQ(a.dc->brush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(a.dc->bk_mode, TRANSPARENT);
    EXPECT_EQ(a.dc->text_align, (uint32_t)TA_CENTER);
    EXPECT_EQ(a.dc->map_mode, MM_ANISOTROPIC);
    EXPECT_EQ(a.dc->clip_on, 1);
    EXPECT_EQ(a.dc->clip_right, 3);
    EXPECT_EQ(a.dc->cur_x, 2);
    EXPECT_EQ(a.dc->cur_y, 3);
    // The save gave the original bitmap two holders, the DC and level 1. Selecting the other
    // bitmap left only the level, and the restore hands that hold back to the DC, so the counts
    // end at 1 and 0. The three deletes that follow therefore free their objects at once.
    EXPECT_EQ(other->selection_count, 0);
    EXPECT_EQ(a.bitmap->selection_count, 1);
    EXPECT_EQ(ValdrenneDeleteObject(other), 1);
    EXPECT_EQ(ValdrenneDeleteObject(palette), 1);
    EXPECT_EQ(ValdrenneDeleteObject(brush), 1);
}

// ---- lifetimes -------------------------------------------------------------------------------------------------
TEST(GdiDc, SelectedAndSavedBitmapIsFreedByTheLastRelease)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    HBITMAP bitmap = ValdrenneCreateBitmap(3, 3, 1, 8, nullptr);
    // The answer is null because a new compatible DC has no bitmap to give back. Selecting the
    // same bitmap again must not add a second hold, or the count would never return to 0.
    EXPECT_EQ(ValdrenneSelectObject(dc, bitmap), nullptr);
    EXPECT_EQ(ValdrenneSelectObject(dc, bitmap), bitmap) << "selecting the selected object changes nothing";
    EXPECT_EQ(bitmap->selection_count, 1);
    ASSERT_EQ(SaveDC(dc), 1);
    EXPECT_EQ(bitmap->selection_count, 2);
    EXPECT_EQ(ValdrenneDeleteObject(bitmap), 1);
    EXPECT_EQ(bitmap->delete_pending, 1);
    EXPECT_EQ(bitmap->tag, GDI_TAG_BITMAP) << "still alive while held";
    // Writing a pixel after the delete touches the bitmap's memory, which AddressSanitizer would
    // report if the delete had freed it early.
    EXPECT_TRUE(SetPixelV(dc, 1, 1, PALETTEINDEX(7)));
    EXPECT_EQ(ValdrenneDeleteDC(dc), 1);  // frees the bitmap; LeakSanitizer would report it otherwise
}

TEST(GdiDc, SelectingOverADeletedBitmapAnswersNull)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    HBITMAP first = ValdrenneCreateBitmap(2, 2, 1, 8, nullptr);
    HBITMAP second = ValdrenneCreateBitmap(2, 2, 1, 8, nullptr);
    ValdrenneSelectObject(dc, first);
    ValdrenneDeleteObject(first);
    // The first bitmap had this DC as its only holder, so its count falls to 0 here and it is
    // freed. Returning its address would give the caller a dangling handle to select back later,
    // hence null. The live second bitmap, by contrast, is returned when the third replaces it.
    EXPECT_EQ(ValdrenneSelectObject(dc, second), nullptr) << "the previous bitmap was freed by this release";
    HBITMAP third = ValdrenneCreateBitmap(2, 2, 1, 8, nullptr);
    EXPECT_EQ(ValdrenneSelectObject(dc, third), second);
    ValdrenneDeleteDC(dc);
    EXPECT_EQ(ValdrenneDeleteObject(second), 1);
    EXPECT_EQ(ValdrenneDeleteObject(third), 1);
    EXPECT_EQ(ValdrenneDeleteObject(nullptr), 0);
    // The old third bitmap is already freed, so the variable is reused for a new one. With no DC
    // nothing takes hold of it, and the caller still has to delete it.
    EXPECT_EQ(ValdrenneSelectObject(nullptr, third = ValdrenneCreateBitmap(1, 1, 1, 8, nullptr)), nullptr);
    ValdrenneDeleteObject(third);
}

// Deleting a brush, pen, font or palette that a DC holds leaves the DC with a live object: the DC's release
// frees it.
TEST(GdiDc, DeletingHeldBrushPenFontOrPaletteWaitsForTheDc)
{
    TestDc page(8, 8, 8, gdikit::grey_table());
    HBRUSH brush = ValdrenneCreateSolidBrush(PALETTEINDEX(9));
    HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(200));
    HFONT font = CreateFontA(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Trebuchet MS");
    ASSERT_NE(font, nullptr);
    HPALETTE palette = gdikit::grey_palette();
    ValdrenneSelectObject(page.dc, brush);
    ValdrenneSelectObject(page.dc, pen);
    ValdrenneSelectObject(page.dc, font);
    SelectPalette(page.dc, palette, FALSE);
    // Realising publishes the palette in g_realized_palette, a plain pointer that does not keep
    // the object alive, which is why a delete has to clear it.
    RealizePalette(page.dc);
    ASSERT_EQ(g_realized_palette, palette);

    EXPECT_EQ(ValdrenneDeleteObject(brush), 1);
    EXPECT_EQ(ValdrenneDeleteObject(pen), 1);
    EXPECT_EQ(ValdrenneDeleteObject(font), 1);
    EXPECT_EQ(ValdrenneDeleteObject(palette), 1);
    EXPECT_EQ(g_realized_palette, nullptr) << "deleting the realised palette clears it at once";

    // The DC still draws with all four (AddressSanitizer reports any use of freed memory).
    EXPECT_EQ(Rectangle(page.dc, 0, 0, 4, 4), 1);
    EXPECT_EQ(page.index(0, 0), 200);
    EXPECT_EQ(page.index(1, 1), 9);
    SetTextColor(page.dc, PALETTEINDEX(255));
    EXPECT_EQ(TextOutA(page.dc, 0, 0, "Hi", 2), 1);
    EXPECT_EQ(valdrenne_dc_resolve_color(page.dc, PALETTEINDEX(77)), RGB(77, 77, 77));

    // Saved levels hold them too; restoring and selecting others release them one by one.
    ASSERT_EQ(SaveDC(page.dc), 1);
    ValdrenneSelectObject(page.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(brush->delete_pending, 1) << "the saved level still holds the brush";
    ASSERT_EQ(RestoreDC(page.dc, 1), 1);
    EXPECT_EQ(ValdrenneSelectObject(page.dc, GetStockObject(BLACK_BRUSH)), nullptr) << "freed by this release";
    EXPECT_EQ(ValdrenneSelectObject(page.dc, GetStockObject(NULL_PEN)), nullptr);
    EXPECT_EQ(ValdrenneSelectObject(page.dc, GetStockObject(DEFAULT_GUI_FONT)), nullptr);
    RealizePalette(page.dc);  // realising a palette whose deletion is pending ...
    // Realising again made g_realized_palette point at the doomed palette. This selection removes
    // its last holder, so the release itself must clear the pointer, not only the delete call.
    EXPECT_EQ(SelectPalette(page.dc, nullptr, FALSE), nullptr);
    EXPECT_EQ(g_realized_palette, nullptr) << "... and then freeing it leaves no realised palette behind";
}

// Many create, select, save, delete and restore cycles in shifting orders, for the sanitizer build.
TEST(GdiDc, ObjectCyclesStayBalanced)
{
    for (int round = 0; round < 200; ++round) {
        // The divisors 3, 4, 5 and 50 mix the DC kind, release order, pen width and font use in
        // changing combinations. Palettes are realised only in odd rounds, which are also the
        // rounds with 8-bit bitmaps.
        HDC dc = round % 3 == 0 ? valdrenne_create_screen_dc(4, 4) : ValdrenneCreateCompatibleDC(nullptr);
        HBITMAP bitmap = ValdrenneCreateBitmap(4, 4, 1, round % 2 ? 8 : 32, nullptr);
        HBRUSH brush = round % 4 ? ValdrenneCreateSolidBrush(0x00FF00) : CreateHatchBrush(HS_CROSS, 0xFF);
        HPEN pen = CreatePen(PS_DASH, round % 5, 0x0000FF);
        HPALETTE palette = gdikit::grey_palette();
        HRGN region = ValdrenneCreateRectRgn(0, 0, 2, 2);
        HFONT font = round % 50 == 0 ? CreateFontA(10, 0, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, "Zurich Cn BT") : nullptr;
        // Has to be read before the selection below, which replaces dc->bitmap. The screen bitmap
        // then lives on through level 1 alone.
        HBITMAP screen_bitmap = dc->screen ? dc->bitmap : nullptr;
        // Level 1 holds the DC's starting objects; the second save, further down, also holds the
        // new bitmap and brush but not the pen, font or palette.
        SaveDC(dc);
        ValdrenneSelectObject(dc, bitmap);
        if (screen_bitmap != nullptr) ValdrenneDeleteObject(screen_bitmap);  // held by the saved level
        ValdrenneSelectObject(dc, brush);
        SaveDC(dc);
        ValdrenneSelectObject(dc, pen);
        if (font != nullptr) ValdrenneSelectObject(dc, font);
        SelectPalette(dc, palette, FALSE);
        SelectClipRgn(dc, region);
        if (round % 2) RealizePalette(dc);
        Rectangle(dc, 0, 0, 4, 4);
        switch (round % 4) {
        // Deletes the bitmap and brush while they are held, so the restore to level 1 frees them;
        // the pen and palette are released by that restore and freed by their own deletes.
        case 0:
            ValdrenneDeleteObject(bitmap);
            ValdrenneDeleteObject(brush);
            RestoreDC(dc, 1);
            ValdrenneDeleteObject(pen);
            ValdrenneDeleteObject(palette);
            break;
        // Goes back one level, which releases the pen and palette before their deletes. The bitmap
        // and brush are still selected and wait for the DC's end.
        case 1:
            RestoreDC(dc, -1);
            ValdrenneDeleteObject(pen);
            ValdrenneDeleteObject(palette);
            ValdrenneDeleteObject(bitmap);
            ValdrenneDeleteObject(brush);
            break;
        // Restores nothing: every object is deleted while held, and deleting the DC has to release
        // the current selections and both saved levels.
        case 2:
            ValdrenneDeleteObject(palette);
            ValdrenneDeleteObject(pen);
            ValdrenneDeleteObject(brush);
            ValdrenneDeleteObject(bitmap);
            break;
        // Level 2 is the top one, so this restores the same state as -1 but deletes the objects
        // still held before the released ones.
        default:
            RestoreDC(dc, 2);
            ValdrenneDeleteObject(bitmap);
            ValdrenneDeleteObject(brush);
            ValdrenneDeleteObject(palette);
            ValdrenneDeleteObject(pen);
            break;
        }
        if (font != nullptr) ValdrenneDeleteObject(font);
        ValdrenneDeleteObject(region);
        if (dc->screen && screen_bitmap == nullptr) ValdrenneDeleteObject(dc->bitmap);
        ValdrenneDeleteDC(dc);
    }
    EXPECT_EQ(g_realized_palette, nullptr);
}

TEST(GdiDc, ObjectQueries)
{
    TestDc page(5, 3, 8);
    BITMAP bm = {};
    // The buffer size picks the answer: from 104 bytes a DIBSECTION, from 32 a BITMAP, below that
    // nothing, which is why 103 gives 32 and 31 gives 0. Both sizes include the padding around
    // 64-bit pointers. The 8 bytes per row are 5 pixels rounded up to a multiple of 4.
    EXPECT_EQ(valdrenne_GetObjectA(page.bitmap, (int)sizeof bm, &bm), 32);
    EXPECT_EQ(bm.bmType, 0);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3) << "positive for a top-down bitmap";
    EXPECT_EQ(bm.bmWidthBytes, 8);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    EXPECT_EQ(bm.bmBits, page.bits);

    DIBSECTION ds;
    // Filling the buffer with a non-zero pattern makes the zero fields below meaningful: they were
    // written as 0, not left as they were.
    std::memset(&ds, 0xAB, sizeof ds);
    EXPECT_EQ(valdrenne_GetObjectA(page.bitmap, (int)sizeof ds, &ds), 104);
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBmih.biSize, 40u);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    EXPECT_EQ(ds.dsBmih.biPlanes, 0);
    EXPECT_EQ(ds.dsBmih.biBitCount, 8);
    EXPECT_EQ(ds.dsBmih.biClrUsed, 0u);
    EXPECT_EQ(ds.dshSection, nullptr);
    EXPECT_EQ(valdrenne_GetObjectA(page.bitmap, 31, &bm), 0);
    EXPECT_EQ(valdrenne_GetObjectA(page.bitmap, 103, &ds), 32);

    HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, kDialogFaceName);
    ASSERT_NE(font, nullptr);
    LOGFONTA lf;
    EXPECT_EQ(valdrenne_GetObjectA(font, (int)sizeof lf, &lf), 60);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, kDialogFaceName);
    char small[80];
    std::memset(small, 0x5A, sizeof small);
    // A font query is cut to the buffer instead of refused, unlike a bitmap query; the pattern
    // byte after the eighth shows where the copy stopped.
    EXPECT_EQ(valdrenne_GetObjectA(font, 8, small), 8);
    EXPECT_EQ(small[8], 0x5A) << "only the buffer size given is written";
    EXPECT_EQ(valdrenne_GetObjectA(font, 0, small), 0);
    ValdrenneDeleteObject(font);

    HRGN region = ValdrenneCreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(valdrenne_GetObjectA(region, 64, small), 0);
    EXPECT_EQ(valdrenne_GetObjectA(nullptr, 64, small), 0);
    EXPECT_EQ(ValdrenneSelectObject(page.dc, region), nullptr) << "regions are selected by SelectClipRgn";
    ValdrenneDeleteObject(region);
}

TEST(GdiDc, ClipRectangleOperations)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 50, 50), 1);
    EXPECT_EQ(dc->clip_on, 1);
    // Keeps the larger left and top and the smaller right and bottom: 20 over 10, 10 over 0, 50
    // under 60, 30 under 50.
    EXPECT_EQ(IntersectClipRect(dc, 20, 0, 60, 30), 1);
    EXPECT_EQ(dc->clip_left, 20);
    EXPECT_EQ(dc->clip_top, 10);
    EXPECT_EQ(dc->clip_right, 50);
    EXPECT_EQ(dc->clip_bottom, 30);
    // The result has left 70 and right 50, so no pixel can lie inside. Code that computes a width
    // from the clip rectangle must expect a negative one.
    EXPECT_EQ(IntersectClipRect(dc, 70, 70, 80, 80), 1);
    EXPECT_EQ(dc->clip_left, 70) << "an empty intersection is stored as it is";
    EXPECT_EQ(dc->clip_right, 50);

    // IntersectClipRect maps; SelectClipRgn copies device coordinates as they are.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    HRGN region = ValdrenneCreateRectRgn(1, 2, 3, 4);
    EXPECT_EQ(SelectClipRgn(dc, region), 1);
    EXPECT_EQ(dc->clip_left, 1);
    EXPECT_EQ(dc->clip_bottom, 4);
    EXPECT_EQ(SetRectRgn(region, 0, 0, 9, 9), 1);
    EXPECT_EQ(dc->clip_right, 3) << "the DC took a copy";
    EXPECT_EQ(SelectClipRgn(dc, nullptr), 1);
    EXPECT_EQ(dc->clip_on, 0);
    // With clipping off there is nothing to intersect, so the rectangle is taken as given after
    // mapping: 1 * 2 / 1 = 2 and 3 * 2 / 1 = 6.
    EXPECT_EQ(IntersectClipRect(dc, 1, 1, 3, 3), 1);
    EXPECT_EQ(dc->clip_left, 2);
    EXPECT_EQ(dc->clip_right, 6);
    RECT r = {5, 6, 7, 8};
    HRGN indirect = CreateRectRgnIndirect(&r);
    ASSERT_NE(indirect, nullptr);
    EXPECT_EQ(indirect->top, 6);
    EXPECT_EQ(CreateRectRgnIndirect(nullptr), nullptr);
    HBRUSH not_a_region = ValdrenneCreateSolidBrush(0);
    // The cast compiles for any handle, so the object's kind has to be checked at run time; a
    // brush passed as a region is refused by both calls.
    EXPECT_EQ(SelectClipRgn(dc, reinterpret_cast<HRGN>(not_a_region)), 0);
    EXPECT_EQ(SetRectRgn(reinterpret_cast<HRGN>(not_a_region), 0, 0, 1, 1), 0);
    EXPECT_EQ(SelectClipRgn(nullptr, region), 0);
    ValdrenneDeleteObject(not_a_region);
    ValdrenneDeleteObject(region);
    ValdrenneDeleteObject(indirect);
    ValdrenneDeleteDC(dc);
}

TEST(GdiDc, ModesColoursAndStubs)
{
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_EQ(SetTextColor(dc, 0x123456), 0u);
    EXPECT_EQ(SetTextColor(dc, 1), 0x123456u);
    EXPECT_EQ(SetBkColor(dc, 5), PALETTEINDEX(0));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetTextAlign(dc, TA_BASELINE), 0u);
    EXPECT_EQ(SetTextAlign(nullptr, 0), (UINT)GDI_ERROR);
    EXPECT_EQ(SetTextColor(nullptr, 1), 0u);
    // These two answer the mode just passed in, unlike the setters above, which answer the
    // previous value. Code that saves the result to restore it later gets no old mode from them.
    EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_XORPEN);
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), HALFTONE);
    EXPECT_EQ(GdiFlush(), 1);
    EXPECT_EQ(GdiGetBatchLimit(), 0u);
    EXPECT_EQ(GdiSetBatchLimit(20), 20u);
    // Starts with a non-zero value so that the 0 below proves that initialising wrote the field.
    CRITICAL_SECTION section = {77};
    InitializeCriticalSection(&section);
    EXPECT_EQ(section.unused, 0);
    ValdrenneEnterCriticalSection(&section);
    ValdrenneLeaveCriticalSection(&section);
    ValdrenneDeleteCriticalSection(&section);
    InitializeCriticalSection(nullptr);
    // The counter belongs to the process, so this check depends on no earlier test having left it
    // changed. The calls here go -1, 0, 1, and the last one brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1) << "a fresh process counts from 0";
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    ShowCursor(FALSE);
    // The default palette is no object: selecting it clears the DC's palette.
    HPALETTE palette = gdikit::grey_palette();
    SelectPalette(dc, palette, FALSE);
    EXPECT_EQ(SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE), palette);
    EXPECT_EQ(dc->palette, nullptr);
    ValdrenneDeleteObject(palette);
    ValdrenneDeleteDC(dc);
}

// ---- the clip rectangle across the writers -------------------------------------------------------------------
// Each writer draws over an 8x8 DC whose clip rectangle admits only device pixel (0, 0); the table says whether
// the writer honours it, in which case no other pixel may change.
struct ClipCase {
    const char* writer;
    int bpp;
    // Records what the writer does, not a wish: when a writer starts or stops respecting the clip
    // rectangle, its row must change with it.
    bool honours_clip;
    // Runs twice on the same DC, first clipped and then unclipped, so it has to select whatever
    // pen, brush or colour it needs on its own.
    std::function<void(HDC)> draw;
};

namespace {
// Places two colour entries directly behind the header, the layout a BITMAPINFO pointer expects,
// since BITMAPINFO itself declares room for only one.
struct SmallDib {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
};

// 1 when any pixel but (0, 0) is not zero.
bool changed_outside_origin(const TestDc& t)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            if (x == 0 && y == 0) continue;
            // An 8-bit target is judged by its indices and a deeper one by its colours. Black
            // output counts as no change, so the writers have to draw something non-zero.
            if (t.bitmap->bits_per_pixel == 8 ? t.index(x, y) != 0 : t.rgb(x, y) != 0) return true;
        }
    return false;
}
}  // namespace

TEST(GdiDc, WhichWritersHonourTheClipRectangle)
{
    gdikit::NoRealizedPalette no_palette;
    // Static, like the buffers below, so that the lambdas can name them without a capture.
    static TestDc source8(8, 8, 8);
    static TestDc source24(8, 8, 24);
    static TestDc source32(8, 8, 32);
    static TestDc other_table(8, 8, 8, {gdikit::quad(0, 0, 0), gdikit::quad(255, 255, 255)});
    source8.fill_index(1);
    source24.fill_rgb(0xFFFFFF);
    source32.fill_rgb(0xFFFFFF);
    other_table.fill_index(1);
    static uint32_t argb[64];
    for (uint32_t& v : argb) v = 0xFFFFFFFF;
    static std::vector<uint8_t> dib8(64, 1);
    static std::vector<uint8_t> dib24(8 * 24, 0xFF);
    // The negative height makes the rows run from the top, and the table maps index 1, which fills
    // dib8, to white.
    static SmallDib info8 = {{40, 8, -8, 1, 8, 0, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    static SmallDib info24 = {{40, 8, -8, 1, 24, 0, 0, 0, 0, 0, 0}, {}};
    static const BITMAPINFO* bits8 = reinterpret_cast<const BITMAPINFO*>(&info8);
    static const BITMAPINFO* bits24 = reinterpret_cast<const BITMAPINFO*>(&info24);

    // Several writers appear more than once because the answer depends on the path taken, not on
    // the function: BitBlt copying 8-bit indices ignores the clip rectangle, while BitBlt
    // converting from 24 bits keeps to it.
    const ClipCase cases[] = {
        {"BitBlt index copy", 8, false, [](HDC dc) { ValdrenneBitBlt(dc, 0, 0, 8, 8, source8.dc, 0, 0, SRCCOPY); }},
        {"BitBlt converting", 8, true, [](HDC dc) { ValdrenneBitBlt(dc, 0, 0, 8, 8, source24.dc, 0, 0, SRCCOPY); }},
        {"BitBlt colour 8 to 32", 32, true,
         [](HDC dc) { ValdrenneBitBlt(dc, 0, 0, 8, 8, other_table.dc, 0, 0, SRCCOPY); }},
        {"BitBlt colour 24 to 32", 32, true,
         [](HDC dc) { ValdrenneBitBlt(dc, 0, 0, 8, 8, source24.dc, 0, 0, SRCCOPY); }},
        {"BitBlt colour 32 to 32", 32, true,
         [](HDC dc) { ValdrenneBitBlt(dc, 0, 0, 8, 8, source32.dc, 0, 0, SRCCOPY); }},
        {"BitBlt colour 32 to 24", 24, true,
         [](HDC dc) { ValdrenneBitBlt(dc, 0, 0, 8, 8, source32.dc, 0, 0, SRCCOPY); }},
        {"BitBlt colour SRCPAINT", 32, true,
         [](HDC dc) { ValdrenneBitBlt(dc, 0, 0, 8, 8, source24.dc, 0, 0, SRCPAINT); }},
        {"BitBlt converting within one bitmap", 32, true,
         [](HDC dc) {
             // Source and target are one bitmap here. NOTSRCCOPY turns the black source pixels
             // white, so an unclipped run leaves visible pixels on a target that started out all
             // zero.
             SetPixelV(dc, 0, 0, 0xFFFFFF);
             ValdrenneBitBlt(dc, 1, 1, 7, 7, dc, 0, 0, NOTSRCCOPY);
         }},
        {"StretchBlt colour 8 to 32", 32, true,
         [](HDC dc) { StretchBlt(dc, 0, 0, 8, 8, other_table.dc, 0, 0, 8, 8, SRCCOPY); }},
        {"StretchBlt index", 8, true,
         [](HDC dc) { StretchBlt(dc, 0, 0, 8, 8, source8.dc, 0, 0, 8, 8, SRCCOPY); }},
        {"StretchBlt 24 to 8", 8, true,
         [](HDC dc) { StretchBlt(dc, 0, 0, 8, 8, source24.dc, 0, 0, 8, 8, SRCCOPY); }},
        {"StretchBlt converting", 32, true,
         [](HDC dc) { StretchBlt(dc, 0, 0, 8, 8, source24.dc, 0, 0, 8, 8, SRCCOPY); }},
        {"SetDIBitsToDevice 8 into 8", 8, false,
         [](HDC dc) { SetDIBitsToDevice(dc, 0, 0, 8, 8, 0, 0, 0, 8, dib8.data(), bits8, DIB_RGB_COLORS); }},
        {"SetDIBitsToDevice 24 into 8", 8, true,
         [](HDC dc) { SetDIBitsToDevice(dc, 0, 0, 8, 8, 0, 0, 0, 8, dib24.data(), bits24, DIB_RGB_COLORS); }},
        {"SetDIBitsToDevice 8 into 32", 32, true,
         [](HDC dc) { SetDIBitsToDevice(dc, 0, 0, 8, 8, 0, 0, 0, 8, dib8.data(), bits8, DIB_RGB_COLORS); }},
        {"blit_argb8888 into 8", 8, false, [](HDC dc) { valdrenne_dc_blit_argb8888(dc, argb, 32, 8, 8); }},
        {"blit_argb8888 into 32", 32, true, [](HDC dc) { valdrenne_dc_blit_argb8888(dc, argb, 32, 8, 8); }},
        {"FillRect solid", 8, false,
         [](HDC dc) {
             RECT r = {0, 0, 8, 8};
             HBRUSH b = ValdrenneCreateSolidBrush(0xFFFFFF);
             ValdrenneFillRect(dc, &r, b);
             ValdrenneDeleteObject(b);
         }},
        {"FillRect hatched", 8, true,
         [](HDC dc) {
             RECT r = {0, 0, 8, 8};
             HBRUSH b = CreateHatchBrush(99, 0xFFFFFF);
             ValdrenneFillRect(dc, &r, b);
             ValdrenneDeleteObject(b);
         }},
        {"Rectangle outline", 32, true,
         [](HDC dc) {
             // The null brush leaves only the outline, and the next row uses the null pen to leave
             // only the fill; one Rectangle call thus has two different answers. Neither rectangle
             // includes the admitted pixel.
             ValdrenneSelectObject(dc, GetStockObject(NULL_BRUSH));
             ValdrenneSelectObject(dc, GetStockObject(WHITE_PEN));
             Rectangle(dc, 4, 4, 6, 6);
         }},
        {"Rectangle fill", 32, false,
         [](HDC dc) {
             ValdrenneSelectObject(dc, GetStockObject(NULL_PEN));
             Rectangle(dc, 3, 3, 6, 6);
         }},
        {"SetPixelV", 32, false, [](HDC dc) { SetPixelV(dc, 4, 4, 0xFFFFFF); }},
        {"LineTo", 32, false,
         [](HDC dc) {
             // The default pen is black, which would write zeros onto zeros and go unnoticed.
             ValdrenneSelectObject(dc, GetStockObject(WHITE_PEN));
             MoveToEx(dc, 0, 4, nullptr);
             LineTo(dc, 7, 4);
         }},
        {"Ellipse", 32, false, [](HDC dc) { Ellipse(dc, 0, 0, 8, 8); }},
        {"RoundRect", 32, false, [](HDC dc) { RoundRect(dc, 0, 0, 8, 8, 2, 2); }},
        {"DrawFocusRect", 32, true,
         [](HDC dc) {
             RECT r = {4, 4, 6, 6};
             DrawFocusRect(dc, &r);
         }},
        {"TextOutA", 32, true,
         [](HDC dc) {
             // White for the same reason: the default text colour is 0. Starting at y = -4 moves
             // the text up so that a lower part of its cells falls on the 8 rows.
             SetTextColor(dc, 0xFFFFFF);
             TextOutA(dc, 0, -4, "MW", 2);
         }},
        {"DrawTextA", 8, true,
         [](HDC dc) {
             SetTextColor(dc, 0xFFFFFF);
             RECT r = {0, -4, 8, 8};
             DrawTextA(dc, "MW", 2, &r, DT_SINGLELINE);
         }},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.writer);
        std::vector<RGBQUAD> table;
        // Gives 8-bit targets black at index 0 and white at index 1, so white output lands on a
        // non-zero index.
        if (c.bpp == 8) table = {gdikit::quad(0, 0, 0), gdikit::quad(255, 255, 255)};
        TestDc target(8, 8, c.bpp, table);
        HRGN region = ValdrenneCreateRectRgn(0, 0, 1, 1);
        SelectClipRgn(target.dc, region);
        // Can go at once, because the DC has copied the rectangle and holds no reference to the
        // region.
        ValdrenneDeleteObject(region);
        c.draw(target.dc);
        EXPECT_EQ(changed_outside_origin(target), !c.honours_clip);
        // Without the clip rectangle every one of them reaches the pixels.
        SelectClipRgn(target.dc, nullptr);
        // Wipes what the first run drew; otherwise pixels left by a writer that ignores clipping
        // would satisfy the second check without it drawing anything.
        if (c.bpp == 8)
            target.fill_index(0);
        else
            target.fill_rgb(0);
        c.draw(target.dc);
        // Guards the table against empty successes: a writer that draws nothing at all would look
        // as if it honoured the clip rectangle.
        EXPECT_TRUE(changed_outside_origin(target));
    }
}
