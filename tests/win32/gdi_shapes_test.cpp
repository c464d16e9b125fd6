// Lines and shapes against known pixels, fills with solid and hatched brushes, pens, focus rectangles and the
// RECT helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gdi_test_kit.h"

// Draws lines, fills, frames, ellipses, round rectangles and focus rectangles on small bitmaps and
// compares the resulting pixels with pictures, formulas or plain reference walks. Canvas sets up
// an 8-bit DC in which pen pixels read back as 1 and brush pixels as 2, so a picture shows which
// tool painted last. inked and inverted turn a bitmap into a set of coordinates, which the tests
// compare with the sets from walked_line, ringed_rectangle and dotted_frame. Those references
// visit each step, so they serve moderate coordinates; spans across the 32-bit range are checked
// against formulas instead.
FONT_FOLDER_TEST_FILE();

using gdikit::TestDc;

namespace {
using Pixels = std::set<std::pair<int, int>>;

// The pixels of an 8-bit DC that are not 0.
Pixels inked(const TestDc& t)
{
    Pixels p;
    for (int y = 0; y < t.bitmap->height; ++y)
        for (int x = 0; x < t.bitmap->width; ++x)
            if (t.index(x, y) != 0) p.insert({x, y});
    return p;
}

// An 8-bit DC with a grey palette (entry i is grey i), all pixels 0, pen PALETTEINDEX(1) and brush
// PALETTEINDEX(2).
struct Canvas : TestDc {
    // Canvas owns these three handles. A test may select other objects into the DC, but it must
    // not delete these, because the destructor does.
    HPEN pen;
    HBRUSH brush;
    HPALETTE palette;
    Canvas(int w, int h, int pen_width = 1) : TestDc(w, h, 8)
    {
        pen = CreatePen(PS_SOLID, pen_width, PALETTEINDEX(1));
        brush = ValdrenneCreateSolidBrush(PALETTEINDEX(2));
        palette = gdikit::grey_palette();
        ValdrenneSelectObject(dc, pen);
        ValdrenneSelectObject(dc, brush);
        SelectPalette(dc, palette, FALSE);
    }
    ~Canvas()
    {
        // The DC still refers to the pen, brush and palette here, since the base class is
        // destroyed after this body. Stock objects and a null palette take their places first, so
        // that nothing is deleted while selected.
        ValdrenneSelectObject(dc, GetStockObject(BLACK_PEN));
        ValdrenneSelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectPalette(dc, nullptr, FALSE);
        ValdrenneDeleteObject(pen);
        ValdrenneDeleteObject(brush);
        ValdrenneDeleteObject(palette);
    }
    std::string shape() const
    {
        return picture_of([this](int x, int y) { return index(x, y); });
    }
    template <class F>
    std::string picture_of(F value) const
    {
        std::string s;
        for (int y = 0; y < bitmap->height; ++y) {
            // Index 1 prints as P and 2 as B. Index 0 and anything from 3 up print as a dot, which
            // keeps the lookup inside the three characters but means a stray index such as 7 looks
            // like background; tests that care about other values read index directly.
            for (int x = 0; x < bitmap->width; ++x) s.push_back(".PB"[value(x, y) < 3 ? value(x, y) : 0]);
            s.push_back('\n');
        }
        return s;
    }
};
}  // namespace

// One line with both end points drawn. The pixels are a set, so the table checks which pixels are
// covered, not the order of drawing.
struct LineCase {
    POINT from, to;
    Pixels pixels;
};

TEST(GdiShapes, LinePixelTable)
{
    // Direction matters when the ideal line passes halfway between two pixels. From (0,0) to (4,1)
    // the tie at x = 2 goes to (2,1), while the same line drawn backwards takes (2,0), so the two
    // rows are not mirror images and the ends of a line cannot be swapped freely.
    const LineCase cases[] = {
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
        {{4, 1}, {0, 0}, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {{1, 1}, {1, 4}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {{5, 2}, {2, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
        {{0, 4}, {3, 1}, {{0, 4}, {1, 3}, {2, 2}, {3, 1}}},
        {{2, 0}, {3, 5}, {{2, 0}, {2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {{3, 3}, {3, 3}, {{3, 3}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y
                                        << ")");
        Canvas canvas(8, 8);
        MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
        EXPECT_TRUE(LineTo(canvas.dc, c.to.x, c.to.y));
        EXPECT_EQ(inked(canvas), c.pixels);
        EXPECT_EQ(canvas.dc->cur_x, c.to.x);
        EXPECT_EQ(canvas.dc->cur_y, c.to.y);
    }
}

TEST(GdiShapes, LinesOfEverySlopeEndAtTheirEndPoint)
{
    for (int ex = 0; ex < 11; ++ex) {
        for (int ey = 0; ey < 11; ++ey) {
            Canvas canvas(11, 11);
            MoveToEx(canvas.dc, 5, 5, nullptr);
            LineTo(canvas.dc, ex, ey);
            Pixels p = inked(canvas);
            EXPECT_EQ(p.count({ex, ey}), 1u) << ex << "," << ey;
            EXPECT_EQ(p.count({5, 5}), 1u);
            // A line advances one pixel along its longer axis at each step, so it has one pixel
            // per step plus the starting one. From (5,5) to (0,3) that is max(5, 2) + 1 = 6. A gap
            // or a doubled step on the shorter axis would change the count.
            EXPECT_EQ((int)p.size(), std::max(std::abs(ex - 5), std::abs(ey - 5)) + 1) << ex << "," << ey;
        }
    }
}

TEST(GdiShapes, PensAndLineEdges)
{
    Canvas canvas(6, 3);
    ValdrenneSelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc, 5, 0));
    EXPECT_TRUE(inked(canvas).empty()) << "the null pen draws nothing";
    EXPECT_EQ(canvas.dc->cur_x, 5) << "but moves";

    HPEN null_style = CreatePen(PS_NULL, 0, PALETTEINDEX(1));
    EXPECT_EQ(null_style->width, 1);
    ValdrenneSelectObject(canvas.dc, null_style);
    // The null pen moved the current position to (5,0), so this line runs back over the whole row
    // and inks 6 pixels.
    LineTo(canvas.dc, 0, 0);
    EXPECT_EQ(inked(canvas).size(), 6u) << "a PS_NULL pen draws like a solid one";
    // Lines are in device coordinates, unmapped, and run off the bitmap harmlessly.
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetViewportExtEx(canvas.dc, 3, 3, nullptr);
    // With this extent a mapped y of 2 would become 6, below the three rows of the bitmap. Finding
    // ink at (5,2) therefore shows that the coordinates were taken as device pixels.
    MoveToEx(canvas.dc, -10, 2, nullptr);
    LineTo(canvas.dc, 20, 2);
    EXPECT_EQ(canvas.index(5, 2), 1);
    ValdrenneSelectObject(canvas.dc, canvas.pen);
    ValdrenneDeleteObject(null_style);

    LOGPEN lp = {PS_DOT, {3, 0}, PALETTEINDEX(4)};
    HPEN indirect = CreatePenIndirect(&lp);
    EXPECT_EQ(indirect->width, 3);
    EXPECT_EQ(indirect->style, PS_DOT);
    // The pen keeps the PALETTEINDEX form rather than a resolved colour, so what it means is
    // settled when something is drawn.
    EXPECT_EQ(indirect->color, PALETTEINDEX(4));
    HPEN defaults = CreatePenIndirect(nullptr);
    EXPECT_EQ(defaults->width, 1);
    EXPECT_EQ(defaults->color, 0u);
    ValdrenneDeleteObject(indirect);
    ValdrenneDeleteObject(defaults);
    EXPECT_FALSE(LineTo(nullptr, 0, 0));
    EXPECT_EQ(MoveToEx(nullptr, 0, 0, nullptr), 0);
    POINT old = {};
    MoveToEx(canvas.dc, 1, 2, nullptr);
    MoveToEx(canvas.dc, 3, 4, &old);
    EXPECT_EQ(old.x, 1);
    EXPECT_EQ(old.y, 2);
}

TEST(GdiShapes, SolidFills)
{
    gdikit::NoRealizedPalette no_palette;
    Canvas canvas(6, 4);
    RECT r = {1, 1, 4, 3};
    // Success is reported even when nothing is painted: a null brush, a stock NULL_BRUSH and an
    // empty or inverted rectangle all give 1. The result is 0 for a missing DC, rectangle or
    // bitmap.
    EXPECT_EQ(ValdrenneFillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 1);
    EXPECT_TRUE(inked(canvas).empty());
    EXPECT_EQ(ValdrenneFillRect(canvas.dc, &r, nullptr), 1);
    EXPECT_EQ(ValdrenneFillRect(canvas.dc, &r, canvas.brush), 1);
    EXPECT_EQ(canvas.shape(), "......\n.BBB..\n.BBB..\n......\n");
    RECT empty = {3, 1, 3, 4};
    RECT inverted = {5, 3, 4, 0};
    EXPECT_EQ(ValdrenneFillRect(canvas.dc, &empty, canvas.brush), 1);
    EXPECT_EQ(ValdrenneFillRect(canvas.dc, &inverted, canvas.brush), 1);
    EXPECT_EQ(canvas.shape(), "......\n.BBB..\n.BBB..\n......\n") << "empty rectangles fill nothing";
    RECT spill = {-5, -5, 100, 1};
    ValdrenneFillRect(canvas.dc, &spill, canvas.brush);
    EXPECT_EQ(canvas.index(5, 0), 2);
    EXPECT_EQ(ValdrenneFillRect(nullptr, &r, canvas.brush), 0);
    EXPECT_EQ(ValdrenneFillRect(canvas.dc, nullptr, canvas.brush), 0);
    HDC no_bitmap = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_EQ(ValdrenneFillRect(no_bitmap, &r, canvas.brush), 0);
    ValdrenneDeleteDC(no_bitmap);

    // Fills map their rectangle.
    Canvas mapped(8, 8);
    SetMapMode(mapped.dc, MM_ANISOTROPIC);
    SetViewportExtEx(mapped.dc, 2, 2, nullptr);
    SetViewportOrgEx(mapped.dc, 1, 0, nullptr);
    // The edges map as 2 * x + 1 and 2 * y, so x runs from 3 to 5 and y from 2 to 6. Right and
    // bottom stay exclusive after mapping, which leaves columns 3 and 4 and rows 2 to 5.
    RECT one = {1, 1, 2, 3};
    ValdrenneFillRect(mapped.dc, &one, mapped.brush);
    EXPECT_EQ(inked(mapped), (Pixels{{3, 2}, {4, 2}, {3, 3}, {4, 3}, {3, 4}, {4, 4}, {3, 5}, {4, 5}}));

    // Deeper bitmaps store the colour, a PALETTEINDEX resolved through the effective palette.
    TestDc screen(2, 1, 32);
    HPALETTE palette = gdikit::grey_palette({{2, RGB(9, 8, 7)}});
    SelectPalette(screen.dc, palette, FALSE);
    RECT all = {0, 0, 2, 1};
    // The brush was made for the 8-bit canvas, where it wrote index 2. Here the same brush goes
    // through this DC's palette, whose entry 2 is RGB(9, 8, 7), so the target decides how a
    // PALETTEINDEX brush is stored.
    ValdrenneFillRect(screen.dc, &all, canvas.brush);
    EXPECT_EQ(screen.rgb(1, 0), RGB(9, 8, 7));
    EXPECT_EQ(screen.alpha(1, 0), 255);
    LOGBRUSH lb = {BS_HATCHED, RGB(1, 1, 1), HS_CROSS};
    HBRUSH indirect = CreateBrushIndirect(&lb);
    EXPECT_EQ(indirect->style, BS_SOLID) << "style and hatch are not read";
    ValdrenneFillRect(screen.dc, &all, indirect);
    EXPECT_EQ(screen.rgb(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
    SelectPalette(screen.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);
    ValdrenneDeleteObject(indirect);
}

TEST(GdiShapes, HatchedFillsAreAnchoredAtTheDeviceOrigin)
{
    struct HatchCase {
        int hatch;
        // Tells whether a device pixel lies on a hatch line. It takes bitmap coordinates, not
        // offsets within the filled rectangle.
        bool (*line)(int x, int y);
    };
    const HatchCase cases[] = {
        {HS_HORIZONTAL, [](int, int y) { return y % 8 == 0; }},
        {HS_VERTICAL, [](int x, int) { return x % 8 == 0; }},
        {HS_FDIAGONAL, [](int x, int y) { return ((x - y) % 8 + 8) % 8 == 0; }},
        {HS_BDIAGONAL, [](int x, int y) { return (x + y) % 8 == 0; }},
        {HS_CROSS, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
        {HS_DIAGCROSS, [](int x, int y) { return (x + y) % 8 == 0 || ((x - y) % 8 + 8) % 8 == 0; }},
    };
    for (const HatchCase& c : cases) {
        SCOPED_TRACE(c.hatch);
        for (int mode : {TRANSPARENT, OPAQUE}) {
            Canvas canvas(20, 20);
            // The starting index 7 differs from both the hatch colour 1 and the background colour
            // 2, so a gap left alone can be told from one that was painted.
            canvas.fill_index(7);
            SetBkMode(canvas.dc, mode);
            SetBkColor(canvas.dc, PALETTEINDEX(2));
            HBRUSH hatch = CreateHatchBrush(c.hatch, PALETTEINDEX(1));
            // Neither corner coordinate is a multiple of 8. Horizontal lines must appear at y = 8
            // and 16; a pattern started at the rectangle's own top would put them at 5 and 13 and
            // fail.
            RECT r = {3, 5, 19, 18};
            EXPECT_EQ(ValdrenneFillRect(canvas.dc, &r, hatch), 1);
            ValdrenneDeleteObject(hatch);
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    bool inside = x >= 3 && x < 19 && y >= 5 && y < 18;
                    int expected = !inside ? 7 : c.line(x, y) ? 1 : mode == OPAQUE ? 2 : 7;
                    ASSERT_EQ(canvas.index(x, y), expected) << x << "," << y << " mode " << mode;
                }
            }
        }
    }
}

TEST(GdiShapes, FrameRectAndRectangle)
{
    Canvas framed(5, 4);
    RECT r = {0, 0, 5, 4};
    EXPECT_EQ(FrameRect(framed.dc, &r, framed.brush), 1);
    EXPECT_EQ(framed.shape(), "BBBBB\nB...B\nB...B\nBBBBB\n");
    RECT empty = {2, 2, 2, 3};
    // Unlike a fill, a frame reports 0 for an empty rectangle, and also for a null brush.
    EXPECT_EQ(FrameRect(framed.dc, &empty, framed.brush), 0);
    EXPECT_EQ(FrameRect(framed.dc, &r, nullptr), 0);

    Canvas thick(5, 5, 3);
    // Ring 0 covers the border, ring 1 the 3 by 3 square inside it, and ring 2 runs from 2 to 3
    // and is the single centre pixel. No brush pixel survives.
    EXPECT_EQ(Rectangle(thick.dc, 0, 0, 5, 5), 1);
    EXPECT_EQ(thick.shape(), "PPPPP\nPPPPP\nPPPPP\nPPPPP\nPPPPP\n") << "two rings and the centre";
    Canvas thin(6, 5);
    Rectangle(thin.dc, 1, 1, 5, 4);
    EXPECT_EQ(thin.shape(), "......\n.PPPP.\n.PBBP.\n.PPPP.\n......\n");
    Canvas hollow(5, 4);
    ValdrenneSelectObject(hollow.dc, GetStockObject(NULL_BRUSH));
    Rectangle(hollow.dc, 0, 0, 5, 4);
    EXPECT_EQ(hollow.shape(), "PPPPP\nP...P\nP...P\nPPPPP\n");
    ValdrenneSelectObject(hollow.dc, GetStockObject(NULL_PEN));
    ValdrenneSelectObject(hollow.dc, hollow.brush);
    // Without a pen the fill is not inset to leave room for an outline: it covers x and y from 1
    // up to but not including 3, which is four pixels.
    Rectangle(hollow.dc, 1, 1, 3, 3);
    EXPECT_EQ(hollow.shape(), "PPPPP\nPBB.P\nPBB.P\nPPPPP\n") << "no pen: the fill only";
    EXPECT_EQ(Rectangle(nullptr, 0, 0, 1, 1), 0);

    TestDc screen(3, 3, 32);
    HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(6));
    HPALETTE palette = gdikit::grey_palette({{6, RGB(1, 2, 3)}});
    SelectPalette(screen.dc, palette, FALSE);
    ValdrenneSelectObject(screen.dc, pen);
    Rectangle(screen.dc, 0, 0, 3, 3);
    EXPECT_EQ(screen.rgb(0, 0), RGB(1, 2, 3)) << "the outline resolves PALETTEINDEX for deep bitmaps";
    EXPECT_EQ(screen.rgb(1, 1), RGB(255, 255, 255));
    ValdrenneSelectObject(screen.dc, GetStockObject(BLACK_PEN));
    SelectPalette(screen.dc, nullptr, FALSE);
    ValdrenneDeleteObject(pen);
    ValdrenneDeleteObject(palette);
}

TEST(GdiShapes, Ellipses)
{
    Canvas dot(3, 3);
    EXPECT_EQ(Ellipse(dot.dc, 1, 1, 2, 2), 1);
    EXPECT_EQ(dot.shape(), "...\n.P.\n...\n") << "filled, then painted over by the outline";

    Canvas filled(4, 4);
    ValdrenneSelectObject(filled.dc, GetStockObject(NULL_PEN));
    Ellipse(filled.dc, 0, 0, 4, 4);
    EXPECT_EQ(filled.shape(), ".BB.\nBBBB\nBBBB\n.BB.\n");

    // 360 outline points one degree apart over the fill, each coordinate truncated.
    Canvas both(8, 6);
    Ellipse(both.dc, 0, 0, 8, 6);
    EXPECT_EQ(both.shape(),
              ".PPPPPP.\n"
              "PPBBBBPP\n"
              "PBBBBBBP\n"
              "PBBBBBBP\n"
              "PPBBBBPP\n"
              ".PPPPPP.\n");

    // A box of zero width or with top below bottom is refused. The edges are not swapped, so
    // callers must pass them in order.
    EXPECT_EQ(Ellipse(filled.dc, 2, 0, 2, 4), 0);
    EXPECT_EQ(Ellipse(filled.dc, 0, 3, 4, 1), 0);
    EXPECT_EQ(Ellipse(nullptr, 0, 0, 1, 1), 0);
}

TEST(GdiShapes, RoundRectangles)
{
    Canvas square(5, 4);
    EXPECT_EQ(RoundRect(square.dc, 0, 0, 5, 4, 0, 0), 1);
    EXPECT_EQ(square.shape(), "PPPPP\nPBBBP\nPBBBP\nPPPPP\n") << "corners of 0: a plain rectangle";

    Canvas round(6, 6);
    RoundRect(round.dc, 0, 0, 6, 6, 4, 4);
    EXPECT_EQ(round.shape(), ".PPPP.\nPBBBBP\nPBBBBP\nPBBBBP\nPBBBBP\n.PPPP.\n");

    Canvas hollow(6, 6);
    ValdrenneSelectObject(hollow.dc, GetStockObject(NULL_BRUSH));
    RoundRect(hollow.dc, 0, 0, 6, 6, 4, 4);
    EXPECT_EQ(hollow.shape(), ".PPPP.\nP....P\nP....P\nP....P\nP....P\n.PPPP.\n");
    ValdrenneSelectObject(hollow.dc, GetStockObject(NULL_PEN));
    ValdrenneSelectObject(hollow.dc, hollow.brush);
    // The earlier outline has to be cleared first, or leftover pen pixels would show as P in the
    // picture of the brush alone.
    hollow.fill_index(0);
    RoundRect(hollow.dc, 0, 0, 6, 6, 4, 4);
    EXPECT_EQ(hollow.shape(), ".BBBB.\nBBBBBB\nBBBBBB\nBBBBBB\nBBBBBB\n.BBBB.\n")
        << "no pen: the border takes the brush";

    // Mapped: the corner size is measured through the mapping.
    Canvas mapped(12, 12);
    SetMapMode(mapped.dc, MM_ANISOTROPIC);
    SetViewportExtEx(mapped.dc, 2, 2, nullptr);
    // At a scale of 2 the box becomes 6 by 6 and the corners 4 by 4, the same shape as the
    // unmapped case above. An unscaled corner of 2 would describe a different curve.
    RoundRect(mapped.dc, 0, 0, 3, 3, 2, 2);
    EXPECT_EQ(mapped.index(0, 0), 0);
    EXPECT_EQ(mapped.index(1, 0), 1);
    EXPECT_EQ(mapped.index(2, 2), 2);
    EXPECT_EQ(mapped.index(6, 6), 0);
    EXPECT_EQ(RoundRect(mapped.dc, 3, 0, 3, 3, 1, 1), 0);
    EXPECT_EQ(RoundRect(nullptr, 0, 0, 3, 3, 1, 1), 0);
}

TEST(GdiShapes, FocusRectanglesInvertAndUndo)
{
    TestDc screen(6, 5, 32);
    screen.fill_rgb(RGB(10, 20, 30));
    RECT r = {0, 0, 5, 4};
    EXPECT_TRUE(DrawFocusRect(screen.dc, &r));
    // The top and bottom rows both start at the left edge, giving x = 0, 2, 4. The left side
    // starts one below the top, at y = 1. The right side carries on the alternation of the top
    // row: x = 4 is lit at y = 0, so y = 1 is skipped and y = 2 is lit.
    std::string once = screen.picture([&](int x, int y) { return screen.rgb(x, y) != RGB(10, 20, 30); });
    EXPECT_EQ(once,
              "#.#.#.\n"
              "#.....\n"
              "....#.\n"
              "#.#.#.\n"
              "......\n");
    EXPECT_EQ(screen.rgb(0, 0), RGB(245, 235, 225));
    EXPECT_EQ(screen.alpha(0, 0), 0) << "every byte of the pixel is inverted";
    EXPECT_TRUE(DrawFocusRect(screen.dc, &r));
    EXPECT_EQ(screen.picture([&](int x, int y) { return screen.rgb(x, y) != RGB(10, 20, 30); }),
              "......\n......\n......\n......\n......\n");
    EXPECT_EQ(screen.alpha(0, 0), 255);
    RECT empty = {2, 2, 2, 4};
    EXPECT_FALSE(DrawFocusRect(screen.dc, &empty));
    EXPECT_FALSE(DrawFocusRect(nullptr, &r));

    TestDc page(3, 3, 8);
    page.fill_index(0x0F);
    RECT one = {1, 1, 2, 2};
    // In a one-pixel rectangle the top and bottom rows coincide, as do the sides. The pixel must
    // be inverted exactly once, 0x0F to 0xF0, since a second inversion would restore it.
    DrawFocusRect(page.dc, &one);
    EXPECT_EQ(page.index(1, 1), 0xF0);
    EXPECT_EQ(page.index(0, 0), 0x0F);
}

TEST(GdiShapes, RectangleHelpers)
{
    RECT r;
    EXPECT_TRUE(SetRect(&r, 1, 2, 3, 4));
    EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
    RECT copy;
    EXPECT_TRUE(CopyRect(&copy, &r));
    EXPECT_EQ(copy.bottom, 4);
    EXPECT_FALSE(CopyRect(&copy, nullptr));
    EXPECT_TRUE(OffsetRect(&copy, 10, -1));
    EXPECT_EQ(copy.left, 11);
    EXPECT_EQ(copy.right, 13);
    EXPECT_EQ(copy.top, 1);
    EXPECT_TRUE(InflateRect(&copy, 1, 2));
    EXPECT_EQ(copy.left, 10);
    EXPECT_EQ(copy.top, -1);
    EXPECT_EQ(copy.right, 14);
    EXPECT_EQ(copy.bottom, 5);
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
    EXPECT_TRUE(ValdrennePtInRect(&r, POINT{1, 2}));
    EXPECT_FALSE(ValdrennePtInRect(&r, POINT{3, 2})) << "the right edge is outside";
    EXPECT_FALSE(ValdrennePtInRect(&r, POINT{1, 4})) << "the bottom edge is outside";
    EXPECT_FALSE(ValdrennePtInRect(nullptr, POINT{1, 2}));
    EXPECT_TRUE(IsRectEmpty(nullptr));
    RECT flat = {0, 0, 5, 0};
    EXPECT_TRUE(IsRectEmpty(&flat));
    EXPECT_FALSE(IsRectEmpty(&r));
    RECT zero = {0, 0, 0, 0}, box = {10, 10, 20, 20}, u;
    // The empty rectangle at the origin still counts, so the union stretches from (0,0) to (20,20)
    // instead of equalling box. The result is false when the union itself is empty or a source is
    // null.
    EXPECT_TRUE(UnionRect(&u, &zero, &box));
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.top, 0);
    EXPECT_EQ(u.right, 20);
    EXPECT_EQ(u.bottom, 20);
    EXPECT_FALSE(UnionRect(&u, &zero, &zero));
    EXPECT_FALSE(UnionRect(&u, nullptr, &box));
}

// ---- shapes reaching far off the bitmap -------------------------------------------------------------------
namespace {

// The step-by-step walk lines are defined by, visiting every step: the reference for spans it can afford.
Pixels walked_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, int height)
{
    Pixels p;
    // The span from INT32_MIN to INT32_MAX does not fit in 32 bits, so the differences are taken
    // in 64.
    const int64_t dx = std::llabs(x1 - x0), dy = std::llabs(y1 - y0);
    const int64_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    int64_t err = dx - dy;
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) p.insert({(int)x, (int)y});
    };
    plot(x0, y0);
    while (x0 != x1 || y0 != y1) {
        // Both tests use the error from before either update, so one step can move on both axes.
        // For (0,0) to (4,1), dx = 4, dy = 1 and err starts at 3: e2 = 6 moves x alone, then e2 =
        // 4 equals dx and moves both, reaching (2,1). Including equality in the second test is
        // what sends ties onward in y.
        int64_t e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
        plot(x0, y0);
    }
    return p;
}

// The rings of a Rectangle outline, one per unit of pen width, as the definition draws them.
Pixels ringed_rectangle(int64_t l, int64_t t, int64_t r, int64_t b, int pen, int width, int height)
{
    Pixels p;
    auto plot = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) p.insert({(int)x, (int)y});
    };
    for (int64_t i = 0; i < pen; ++i) {
        int64_t il = l + i, it = t + i, ir = r - i, ib = b - i;
        // Rings shrink by one on each side, so a wide pen stops once the middle is used up. An
        // inverted rectangle stops at ring 0 and yields no pixels.
        if (il >= ir || it >= ib) break;
        for (int64_t x = il; x < ir; ++x) {
            plot(x, it);
            plot(x, ib - 1);
        }
        for (int64_t y = it + 1; y < ib - 1; ++y) {
            plot(il, y);
            plot(ir - 1, y);
        }
    }
    return p;
}

// The dotted frame of DrawFocusRect, as the definition walks it.
Pixels dotted_frame(int64_t l, int64_t t, int64_t r, int64_t b, int width, int height)
{
    Pixels p;
    auto flip = [&](int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::pair<int, int> at{(int)x, (int)y};
        // Erasing a pixel that is present and inserting one that is not mirrors inversion: two
        // visits cancel out.
        if (!p.erase(at)) p.insert(at);
    };
    for (int64_t x = l; x < r; x += 2) {
        flip(x, t);
        // With a height of 1 the bottom row is the top row, and flipping it again would erase the
        // dots just made.
        if (b - t > 1) flip(x, b - 1);
    }
    for (int64_t y = t + 1; y <= b - 2; y += 2) flip(l, y);
    if (r - l > 1)
        for (int64_t y = t + 1; y <= b - 2; ++y)
            if (((y - t) + (r - 1 - l)) % 2 == 0) flip(r - 1, y);
    return p;
}

Pixels inverted(const TestDc& t)
{
    Pixels p;
    for (int y = 0; y < t.bitmap->height; ++y)
        for (int x = 0; x < t.bitmap->width; ++x)
            if (t.index(x, y) == 0xFF) p.insert({x, y});
    return p;
}

}  // namespace

// Lines, outlines and focus frames from anywhere: the pixels that land on the bitmap are those of the
// definition, and only the part on the bitmap is walked (a span of the whole 32-bit range takes no longer
// than a short one). Random shapes far around a small bitmap against the definitions, then the longest
// spans against what they must draw.
TEST(GdiShapes, ShapesReachingFarOffTheBitmapDrawOnlyTheirVisiblePart)
{
    const int w = 23, h = 17;
    // A fixed seed repeats the same shapes on each run with a given C library, so a failure can be
    // reproduced; the trace below also prints the coordinates.
    std::srand(20);
    auto coordinate = [](int reach) { return std::rand() % (2 * reach + 1) - reach; };
    for (int n = 0; n < 300; ++n) {
        // A third of the shapes stay within 40 of the origin and so often cross the 23 by 17
        // bitmap. The others reach 700 away and mostly test clipping.
        const int reach = n % 3 == 0 ? 40 : 700;
        const int x0 = coordinate(reach), y0 = coordinate(reach), x1 = coordinate(reach), y1 = coordinate(reach);
        SCOPED_TRACE(testing::Message() << "(" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")");
        Canvas line(w, h);
        MoveToEx(line.dc, x0, y0, nullptr);
        LineTo(line.dc, x1, y1);
        ASSERT_EQ(inked(line), walked_line(x0, y0, x1, y1, w, h));

        const int pen = 1 + n % 4;
        Canvas outline(w, h, pen);
        ValdrenneSelectObject(outline.dc, GetStockObject(NULL_BRUSH));
        Rectangle(outline.dc, x0, y0, x1, y1);
        ASSERT_EQ(inked(outline), ringed_rectangle(x0, y0, x1, y1, pen, w, h)) << "pen " << pen;

        TestDc focus(w, h, 8);
        RECT rect{x0, y0, x1, y1};
        DrawFocusRect(focus.dc, &rect);
        // DrawFocusRect puts inverted edges in order, hence the min and max here, while Rectangle
        // above receives them as they come and draws nothing when they are inverted.
        ASSERT_EQ(inverted(focus), dotted_frame(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                                std::max(y0, y1), w, h));
    }

    const int lo = INT32_MIN, hi = INT32_MAX;
    auto line = [&](int x0, int y0, int x1, int y1) {
        Canvas canvas(w, h);
        MoveToEx(canvas.dc, x0, y0, nullptr);
        EXPECT_TRUE(LineTo(canvas.dc, x1, y1));
        return inked(canvas);
    };
    auto where = [&](auto keep) {
        Pixels p;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (keep(x, y)) p.insert({x, y});
        return p;
    };
    EXPECT_EQ(line(lo, 5, hi, 5), where([](int, int y) { return y == 5; }));
    EXPECT_EQ(line(7, hi, 7, lo), where([](int x, int) { return x == 7; }));
    EXPECT_EQ(line(lo, lo, hi, hi), where([](int x, int y) { return x == y; }));
    EXPECT_EQ(line(hi, hi, lo, lo), where([](int x, int y) { return x == y; }));
    // The line stays between y = -3 and y = -9, above the bitmap along its whole length, though
    // its x range crosses it.
    EXPECT_EQ(line(lo, -3, hi, -9), Pixels{});
    // A slope of 1/2 over the whole range, 2^32 - 2 steps long, that reaches (0, 0) after 2^31 of them: from
    // there, step j rises by (j + 1) / 2.
    EXPECT_EQ(line(lo, -(1 << 30), hi - 1, (1 << 30) - 1), where([](int x, int y) { return y == (x + 1) / 2; }));

    Canvas outline(w, h, 2);
    ValdrenneSelectObject(outline.dc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(Rectangle(outline.dc, lo, 2, hi, 8));
    EXPECT_EQ(inked(outline), where([](int, int y) { return y == 2 || y == 3 || y == 6 || y == 7; }));
    // The width is just large enough. Pixel (0,0) is nearest to the right and bottom edges, at
    // ring (2^31 - 1) - 1 - 0 = 2^31 - 2, which is the last ring of a pen 2^31 - 1 wide. The other
    // pixels lie in lower rings.
    Canvas wide_pen(w, h, INT32_MAX);
    ValdrenneSelectObject(wide_pen.dc, GetStockObject(NULL_BRUSH));
    EXPECT_TRUE(Rectangle(wide_pen.dc, lo, lo, hi, hi));
    EXPECT_EQ(inked(wide_pen).size(), (size_t)(w * h)) << "all inside the pen's width";

    TestDc focus(w, h, 8);
    RECT frame{lo, 1, hi, 9};
    EXPECT_TRUE(DrawFocusRect(focus.dc, &frame));
    // INT32_MIN is even, so dots counted from the left edge fall on even x. The two sides are far
    // off the bitmap, leaving the rows at 1 and 8.
    EXPECT_EQ(inverted(focus), where([](int x, int y) { return (y == 1 || y == 8) && x % 2 == 0; }));
}
