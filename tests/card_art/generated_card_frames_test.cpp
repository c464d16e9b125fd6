// The generator's card frame, overlay, palette and font families: every picture the card libraries and the
// duel screen open from the card-art folder is there and decodes with the layout its readers assume; masked
// pictures are black exactly where their mask lets the card show through; every background keeps its texts
// readable; and every font the card drawing and the duel windows name in Duel.dat can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/pic.h"
#include "card_art_fixture.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"

namespace {

// An 8-bit picture's indices, row by row.
struct Indices {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> at_row;
    int stride = 0;
    uint8_t at(int x, int y) const { return at_row[static_cast<size_t>(y) * stride + x]; }
};

class GeneratedCardFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        generated_ = cardtest::generate(*folder_, "host,cards,card_palette,card_frames,card_overlays,duel_fonts");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(generated_);
        valdrenne_set_default_font_root(folder_->path().c_str());
        ASSERT_EQ(CardArtLib_InitializeFromRoot(folder_->path().c_str()), 1);
    }
    void TearDown() override { CardArtLib_Shutdown(); }

    static bool load(const std::string& name, Indices* out)
    {
        HBITMAP picture = load_pic(folder_->file("CardArt/" + name).c_str());
        if (picture == nullptr) return false;
        BITMAP info{};
        valdrenne_GetObjectA(picture, sizeof info, &info);
        out->width = info.bmWidth;
        out->height = info.bmHeight;
        out->stride = info.bmWidthBytes;
        const uint8_t* bits = static_cast<const uint8_t*>(info.bmBits);
        out->at_row.assign(bits, bits + static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
        ValdrenneDeleteObject(picture);
        return info.bmBitsPixel == 8;
    }

    // Image cells and their masks: where the mask is white (255) the image must be black (0), and the mask holds
    // nothing but black and white; the image shows something somewhere.
    static void expect_masked(const Indices& p, int image_x, int image_y, int mask_x, int mask_y, int w, int h, const std::string& what)
    {
        int shown = 0;
        int stray = 0;
        int grey = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t mask = p.at(mask_x + x, mask_y + y);
                const uint8_t image = p.at(image_x + x, image_y + y);
                if (mask != 0 && mask != 255) ++grey;
                if (mask == 255 && image != 0) ++stray;
                if (mask == 0 && image != 0) ++shown;
            }
        }
        EXPECT_EQ(grey, 0) << what;
        EXPECT_EQ(stray, 0) << what;
        EXPECT_GT(shown, w * h / 20) << what;
    }

    // Luminance of a card-art palette entry as the library set it up.
    static int light(uint8_t index)
    {
        const RGBQUAD& q = g_cardArtPalette[index];
        return (299 * q.rgbRed + 587 * q.rgbGreen + 114 * q.rgbBlue) / 1000;
    }

    static vtest::TempDir* folder_;
    static bool generated_;
};

vtest::TempDir* GeneratedCardFrames::folder_ = nullptr;
bool GeneratedCardFrames::generated_ = false;

TEST_F(GeneratedCardFrames, EveryBackgroundIsThereAndKeepsItsTextsReadable)
{
    for (const CardBackground& background : g_cardBackgrounds) {
        SCOPED_TRACE(background.name);
        Indices p;
        ASSERT_TRUE(load(std::string(background.name) + ".pic", &p));
        EXPECT_EQ(p.width * 288, p.height * 188) << "the proportions of the card's background area";
        // Mean brightness of three places: the title bar (white titles), the text box (black rules text) and
        // the bottom strip (white artist line and power and toughness).
        auto mean = [&](double x0, double y0, double x1, double y1) {
            long sum = 0, n = 0;
            for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
                for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x, ++n) sum += light(p.at(x, y));
            return n > 0 ? sum / n : 0;
        };
        const long title = mean(0.1, 0.015, 0.9, 0.05);
        const long box = mean(0.12, 0.63, 0.88, 0.9);
        const long bottom = mean(0.1, 0.94, 0.9, 0.99);
        EXPECT_LT(title, 160);
        EXPECT_GT(box, 170);
        EXPECT_LT(bottom, 200);
        EXPECT_GT(box - title, 60);
    }
}

// The artist line and the power and toughness are written on the frame's border below the text box, light
// letters with a dark shadow: anything of the frame's own drawing there (a rivet's light head in its dark ring
// stood right at the foot of the artist line's first letter, and "Illus." read "Jllus.") becomes part of the
// letters it touches. The border there is its texture alone: no two neighbouring pixels differ much.
TEST_F(GeneratedCardFrames, TheBorderUnderTheBottomLineIsPlain)
{
    for (const CardBackground& background : g_cardBackgrounds) {
        SCOPED_TRACE(background.name);
        Indices p;
        ASSERT_TRUE(load(std::string(background.name) + ".pic", &p));
        // The bottom line's rectangle (12,276)-(188,292) of the card, on the background that covers (6,6)-(194,294).
        const int left = (12 - 6) * p.width / 188, right = (188 - 6) * p.width / 188;
        const int top = (276 - 6) * p.height / 288, bottom = (292 - 6) * p.height / 288;
        int steepest = 0, at_x = 0, at_y = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const int step = std::max(std::abs(light(p.at(x, y)) - light(p.at(x + 1, y))),
                                          std::abs(light(p.at(x, y)) - light(p.at(x, y + 1))));
                if (step > steepest) {
                    steepest = step;
                    at_x = x;
                    at_y = y;
                }
            }
        EXPECT_LT(steepest, 60) << "at " << at_x << "," << at_y << " of the picture";
    }
}

TEST_F(GeneratedCardFrames, SymbolStripsHaveTheirCellsAndMasks)
{
    Indices symbols;
    ASSERT_TRUE(load("ManaSymbols.pic", &symbols));
    EXPECT_EQ(symbols.width, 19 * symbols.height) << "18 symbols and the mask";
    const int side = symbols.height;
    for (int cell = 0; cell < 18; ++cell)
        expect_masked(symbols, cell * side, 0, symbols.width - side, 0, side, side, "mana symbol " + std::to_string(cell));

    Indices sets;
    ASSERT_TRUE(load("CardSets.pic", &sets));
    ASSERT_EQ(sets.width % 10, 0);
    const int cell = sets.width / 10;
    for (int k = 0; k < 10; k += 2) expect_masked(sets, k * cell, 0, (k + 1) * cell, 0, cell, sets.height, "set symbol " + std::to_string(k));

    Indices back;
    ASSERT_TRUE(load("CardBack.pic", &back));
    EXPECT_GT(back.height, back.width);
}

TEST_F(GeneratedCardFrames, OverlaysHaveTheLayoutsTheirReadersAssume)
{
    for (const char* name : {"Damage.pic", "Summon.pic", "Dying.pic", "Target.pic", "CantTarget.pic", "WillUntap.pic", "Poison.pic"}) {
        Indices p;
        ASSERT_TRUE(load(name, &p)) << name;
        ASSERT_EQ(p.width % 2, 0) << name;
        expect_masked(p, 0, 0, p.width / 2, 0, p.width / 2, p.height, name);
    }
    const struct {
        const char* name;
        int strips;
    } columns[] = {{"CardCounters.pic", 25}, {"Abilities.pic", 18}};
    for (const auto& c : columns) {
        Indices p;
        ASSERT_TRUE(load(c.name, &p)) << c.name;
        ASSERT_EQ(p.height % c.strips, 0) << c.name;
        const int h = p.height / c.strips;
        for (int k = 0; k + 1 < c.strips; ++k)
            expect_masked(p, 0, k * h, 0, (c.strips - 1) * h, p.width, h, std::string(c.name) + " strip " + std::to_string(k));
    }
    Indices stripes;
    ASSERT_TRUE(load("ManaStripes.pic", &stripes));
    ASSERT_EQ(stripes.height % 6, 0);
    const int h = stripes.height / 6;
    for (int k = 0; k < 6; ++k) expect_masked(stripes, 0, k * h, stripes.width / 2, k * h, stripes.width / 2, h, "stripe " + std::to_string(k));
}

TEST_F(GeneratedCardFrames, EveryNamedFontCanBeMade)
{
    ASSERT_EQ(DrawCardLib_InitializeFromRoot(folder_->path().c_str()), 1);
    for (const char* file : g_cardFontFiles) {
        EXPECT_EQ(valdrenne_resolve_existing_path(folder_->file(file).c_str(), nullptr, 0), 1) << file;
    }
    for (const char* name : {"BigCardTitle", "BigCardSubtitle", "BigCardPT", "BigCardText", "SmallCardTitle", "SmallCardPT", "Damage",
                             "IDTag", "Chat", "CueCard", "Face", "Hand", "Life", "ManaPool", "TellUser"}) {
        char key[64];
        std::snprintf(key, sizeof key, "size%s", name);
        EXPECT_GT(GetPrivateProfileIntA("Fonts", key, -1, global_dual_dat_filename), 5) << name;
        std::snprintf(key, sizeof key, "font%s", name);
        char face[64] = "";
        GetPrivateProfileStringA("Fonts", key, "", face, sizeof face, global_dual_dat_filename);
        EXPECT_STRNE(face, "") << name;
        HFONT font = CreateFontIndirectA(LoadFontFromIni(name, 0));
        EXPECT_NE(font, nullptr) << name;
        if (font != nullptr) ValdrenneDeleteObject(font);
    }
    DrawCardLib_Shutdown();
}

}  // namespace
