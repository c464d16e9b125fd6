// A page composed as the world screen composes it, from the generator's own files: the interface frame stretched
// to the screen, ground diamonds, a decoration, a town, the player's figure and a creature with its shadow, a
// button column and a framed box of bitmap text. The screen is saved as test-artifacts/adventure_page.png and
// its regions are checked: wood in the button column, grass between the objects, roofs in the town, the
// figure's colours with the ground around it, text ink inside the box only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/opt57_valdrenne_core.h"
#include "art/sprite.h"
#include "art/text.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"

extern HDC global_main_hdc;

namespace {

constexpr int kW = 1024, kH = 768;

struct Rgb8 {
    int r, g, b;
};

class AdventurePage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        status_ = vtest::generate_data(folder_->path(),
                                       "page_fonts,adventure_screens,adventure_sprites,world_sprites,creature_sprites", 9)
                      ? 0
                      : 1;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(status_, 0) << "valdrenne_datagen failed";
        global_main_hdc = valdrenne_create_screen_dc(kW, kH);
        ASSERT_NE(InitializeGraphicsSystem(kW, kH, 32), nullptr);
        for (int n = 1; n <= 2; ++n) SetGraphicsPage(n, CreateGraphicsPage(n, kW, kH, 8));
    }
    void TearDown() override
    {
        for (uint8_t* b : buffers_) FreeSpriteBlob(b);
        ShutdownFontSlots();
        ShutdownGraphicsSystem();
        valdrenne_destroy_screen_dc(global_main_hdc);
        global_main_hdc = nullptr;
    }

    std::vector<EncodedSprite*> sprites(const char* file)
    {
        static EncodedSprite* pointers[SPRITE_FILE_MAX_ENTRIES];
        const int count = ReadSpriteEntryPointersWithLimit(pointers, folder_->file(file).c_str(), 0);
        buffers_.push_back(reinterpret_cast<uint8_t*>(pointers[0]));
        return std::vector<EncodedSprite*>(pointers, pointers + count);
    }
    static Rgb8 pixel(int x, int y)
    {
        const COLORREF c = GetPixel(global_main_hdc, x, y);
        return {static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c))};
    }
    // Counts the pixels of a rectangle that pass a test.
    template <typename F>
    static int count(int x0, int y0, int x1, int y1, F test)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(pixel(x, y)) ? 1 : 0;
        return n;
    }
    static void save(const std::string& name)
    {
        int stride = 0;
        const uint8_t* bgra = valdrenne_dc_pixels(global_main_hdc, &stride);
        ASSERT_NE(bgra, nullptr);
        std::vector<uint32_t> rgba(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const uint8_t* p = bgra + static_cast<size_t>(y) * stride + 4 * x;
                rgba[static_cast<size_t>(y) * kW + x] = static_cast<uint32_t>(p[2]) | p[1] << 8 | p[0] << 16 | 0xFFu << 24;
            }
        }
        EXPECT_TRUE(vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, rgba.data(), kW, kH, kW * 4));
    }

    static vtest::TempDir* folder_;
    static int status_;
    std::vector<uint8_t*> buffers_;
};

vtest::TempDir* AdventurePage::folder_ = nullptr;
int AdventurePage::status_ = -1;

TEST_F(AdventurePage, AWorldScreenComposedFromGeneratedSpritesAndText)
{
    // The frame picture with its palette, stretched from 640 x 480 to the page.
    PageBounds one{1, 0, 0, kW, kH, 1, 15, 4, 0}, two{2, 0, 0, kW, kH, 1, 15, 4, 0}, screen{0, 0, 0, kW, kH, 1, 15, 4, 0};
    ASSERT_EQ(LoadPcxIntoPage(2, folder_->file("advinter1024.pic").c_str()), 1);
    StretchBlitGraphicsRect(&two, 0, 0, 640, 480, &one, 0, 0, kW, kH);

    // The world view: ground diamonds in staggered rows clipped to the view, then objects by depth.
    const std::vector<EncodedSprite*> ground = sprites("spr1024/landtile.spr");
    const std::vector<EncodedSprite*> land = sprites("spr1024/land.spr");
    const std::vector<EncodedSprite*> towns = sprites("spr1024/locatn01.spr");
    const std::vector<EncodedSprite*> hero = sprites("spr1024/ego_m.spr");
    const std::vector<EncodedSprite*> knight = sprites("spr1024/BK_KHT.spr");
    const std::vector<EncodedSprite*> knight_shadow = sprites("spr1024/SB_KHT.spr");
    PageBounds view = one;
    view.clip_left = 104;
    view.clip_top = 76;
    view.clip_right = 104 + 817;
    view.clip_bottom = 76 + 448;
    for (int row = -1; row < 11; ++row)
        for (int col = -1; col < 6; ++col)
            DrawEncodedImageUnscaledClipped(&view, 104 + col * 204 + (row % 2 != 0 ? 102 : 0), 76 + row * 51 - 51, ground[0]);
    // A town (its ground drawn, its houses over it), a tree, the player and a creature with its shadow.
    DrawEncodedImageUnscaledClipped(&view, 512, 262 + 38 - towns[1]->height, towns[7]);
    DrawEncodedImageUnscaledClipped(&view, 512, 262 + 38 - towns[1]->height, towns[1]);
    const EncodedSprite* tree = land[2 * 5 + 2];
    DrawEncodedImageUnscaledClipped(&view, 280, 420 - tree->height, tree);
    const EncodedSprite* figure = hero[7 * 5 + 0];  // facing down the screen, standing
    const int hero_x = 400, hero_foot = 440;
    DrawEncodedImageUnscaledClipped(&view, hero_x, hero_foot - figure->left_marker_run, figure);
    DrawEncodedImageUnscaledClipped(&view, 760, 470 - knight_shadow[0]->left_marker_run, knight_shadow[2 * 5 + 1]);
    DrawEncodedImageUnscaledClipped(&view, 760, 470 - knight[0]->left_marker_run, knight[2 * 5 + 1]);

    // The left column's buttons, scaled into their design rectangles.
    const std::vector<EncodedSprite*> worlds = sprites("worlds.spr");
    for (int r = 0; r < 4; ++r) DrawEncodedImageResampled(&one, 5, (71 + 55 * r) * kH / 480, 91, 86, worlds[static_cast<size_t>(48 + 2 * r)]);

    // A framed box of bitmap text in the bottom panel, in the tiled frame's pieces.
    const std::vector<EncodedSprite*> frame = sprites("dbox.spr");
    const int bx = 640, by = 560, bw = 320, bh = 96;
    for (int y = by; y < by + bh; y += 16)
        for (int x = bx; x < bx + bw; x += 16) DrawEncodedImageUnscaled(&one, x, y, frame[0]);
    for (int x = bx; x < bx + bw; x += 16) {
        DrawEncodedImageUnscaled(&one, x, by - 10, frame[5]);
        DrawEncodedImageUnscaled(&one, x, by + bh - 6, frame[7]);
    }
    for (int y = by; y < by + bh; y += 16) {
        DrawEncodedImageUnscaled(&one, bx - 10, y, frame[8]);
        DrawEncodedImageUnscaled(&one, bx + bw - 6, y, frame[6]);
    }
    ASSERT_GE(LoadFontCollection(folder_->file("fonts.cv").c_str()), 4);
    PageBounds text = one;
    text.font_slot = 4;
    const char* line = "Vestrimo holds the Fen road";
    EXPECT_EQ(DrawFormattedTextShadowed(&text, 227, bx + 16, by + 20, "%s", line), static_cast<int>(std::strlen(line)));
    const int text_w = MeasureTextSpanWidth(&text, line, static_cast<int>(std::strlen(line)));
    const int text_h = GetFontLineHeight(4);

    CopyGraphicsRect(&one, 0, 0, kW, kH, &screen, 0, 0);
    save("adventure_page.png");

    auto wood = [](Rgb8 c) { return c.r > c.g && c.g > c.b && c.r > 60; };
    auto grass = [](Rgb8 c) { return c.g > c.r && c.g > c.b; };
    auto roof = [](Rgb8 c) { return c.r > 130 && c.g < 100 && c.b < 90; };
    auto skin = [](Rgb8 c) { return c.r > 190 && c.g > 140 && c.g < 210 && c.b > 100 && c.b < 170; };
    auto gold = [](Rgb8 c) { return c.r > 240 && c.g > 200 && c.b < 130; };
    // The button column is wood; the view between the objects is grass.
    EXPECT_GT(count(0, 0, 100, 520, wood), 100 * 520 / 2);
    EXPECT_GT(count(600, 420, 700, 500, grass), 100 * 80 * 9 / 10);
    // The town shows its roofs within its cell, and nothing of it leaks past the cell.
    EXPECT_GT(count(512, 262 + 38 - towns[1]->height, 512 + 204, 300, roof), 200);
    EXPECT_EQ(count(512 + 204, 150, 600 + 204, 300, roof), 0);
    // The figure shows its face; around its cell the ground shows through its transparent pixels.
    const int top = hero_foot - figure->left_marker_run;
    EXPECT_GT(count(hero_x, top, hero_x + figure->width, top + figure->height / 3, skin), 20);
    EXPECT_GT(count(hero_x, top, hero_x + 10, top + 20, grass), 150) << "the cell's empty corner";
    // The text's ink is the selected-menu gold, inside its line and nowhere else in the box.
    const int inside = count(bx + 16, by + 20, bx + 16 + text_w, by + 20 + text_h, gold);
    EXPECT_GT(inside, 60);
    EXPECT_EQ(count(bx, by, bx + bw, by + bh, gold), inside);
    EXPECT_EQ(count(bx + 16 + text_w + 2, by, bx + bw, by + bh, gold), 0);
}

}  // namespace
