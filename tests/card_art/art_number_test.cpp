// A full card drawn after its picture was made for a smaller card (a row of ante cards, a list) shows the picture
// as it shows when drawn fresh: the number the generated art carries in its corner reads as it does in the duel,
// not as a row of blocks stretched up from a few pixels. Every art flag the program's full cards are drawn with
// (the adventure's and the deck builder's, the duel's windows and dialogs) is held to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/drawing.h"
#include "card_art_fixture.h"
#include "data/card_db.h"
#include "win32/gdi_compat.h"

namespace {

// The card drawn, a stalker whose picture carries its art number, 0325: thin strokes that a picture made for a
// smaller card and stretched up turns into blocks.
constexpr int kStalker = 325;

class ArtNumber : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        generated_ = cardtest::generate(*folder_, "host,card_palette,card_frames,card_overlays,duel_fonts,card_art,cards");
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(generated_) << "valdrenne_datagen failed";
        valdrenne_set_default_font_root(folder_->path().c_str());
        ASSERT_GT(read_db_guts(folder_->file("CARDS.DAT").c_str()), kStalker);
        ASSERT_EQ(CardArtLib_InitializeFromRoot(folder_->path().c_str()), 1);
        ASSERT_EQ(DrawCardLib_InitializeFromRoot(folder_->path().c_str()), 1);
    }
    void TearDown() override
    {
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
    }

    // The card drawn into a fresh page of the size; answers the pixels of its picture.
    static std::vector<uint32_t> picture_of(int width, int height, int art_flags, std::string* save_as = nullptr)
    {
        HDC dc = valdrenne_create_screen_dc(width, height);
        const RECT rect{0, 0, width, height};
        DrawFullCard(dc, &rect, &global_raw_cards_storage[kStalker], 0, art_flags, 0, nullptr);
        std::vector<uint32_t> all(static_cast<size_t>(width) * height);
        valdrenne_dc_copy_rgba(dc, all.data(), width * 4, height);
        if (save_as != nullptr) {
            std::vector<uint32_t> p = all;
            for (uint32_t& v : p) v = (v & 0xFF00FF00u) | (v >> 16 & 0xFF) | (v & 0xFF) << 16;
            vtest::save_rgba_png(vtest::artifact_dir() + "/" + *save_as, p.data(), width, height, width * 4);
        }
        valdrenne_destroy_screen_dc(dc);
        // The picture's place on the card, (21,25)-(181,164) of its 200 x 300 units.
        std::vector<uint32_t> picture;
        for (int y = 25 * height / 300 + 1; y < 164 * height / 300 - 1; ++y)
            for (int x = 21 * width / 200 + 1; x < 181 * width / 200 - 1; ++x)
                picture.push_back(all[static_cast<size_t>(y) * width + x]);
        return picture;
    }
    static int channel_gap(uint32_t a, uint32_t b)
    {
        int most = 0;
        for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
        return most;
    }

    static vtest::TempDir* folder_;
    static bool generated_;
};

vtest::TempDir* ArtNumber::folder_ = nullptr;
bool ArtNumber::generated_ = false;

TEST_F(ArtNumber, AFullCardShowsItsPictureAsFreshAfterTheSamePictureWasMadeForASmallerCard)
{
    // The adventure's full card of 80 x 112 of its 320 x 240 grid on the 1024 x 768 screen, and a card of a row.
    const int width = 80 * 1024 / 320, height = 112 * 768 / 240;
    const int small_width = 56, small_height = 84;
    DestroyBigArt(kStalker, 0);
    std::string fresh_name = "art_number_fresh.png";
    const std::vector<uint32_t> fresh = picture_of(width, height, kFullCardArtLoadExact, &fresh_name);
    for (const int flags : {kFullCardArtLoad, kFullCardArtLoad | kFullCardArtSmallFirst, kFullCardArtLoadExact,
                            kFullCardArtLoadExact | kFullCardArtSmallFirst}) {
        SCOPED_TRACE("art flags " + std::to_string(flags));
        DestroyBigArt(kStalker, 0);
        picture_of(small_width, small_height, kFullCardArtLoadExact | kFullCardLegibleTextsOnly);
        ASSERT_EQ(IsBigArtRightSize(kStalker, 0, 160 * small_width / 200, 139 * small_height / 300), 1)
            << "the picture made for the small card";
        std::string name = "art_number_after_small_" + std::to_string(flags) + ".png";
        const std::vector<uint32_t> after = picture_of(width, height, flags, &name);
        ASSERT_EQ(after.size(), fresh.size());
        size_t apart = 0;
        for (size_t i = 0; i < fresh.size(); ++i) apart += channel_gap(fresh[i], after[i]) > 48;
        EXPECT_LT(apart, fresh.size() / 100) << "pixels of the picture unlike the fresh one's, of " << fresh.size();
    }
}

}  // namespace
