// What the adventure's and the portrait editor's readers expect of the generated art beyond its size: face sets
// laid out as the editor's cutter walks them, figures that mark their feet, location markers enough for the
// world view's lookup tables, and ground diamonds that tile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "art/pcxw.h"
#include "art/sprite.h"
#include "support/test_support.h"
#include "win32/winbase_compat.h"

namespace {

class AdventureArt : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        status_ = vtest::generate_data(folder_->path(), "face_sets,world_sprites,creature_sprites", 4) ? 0 : 1;
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(status_, 0) << "valdrenne_datagen failed"; }

    // The sprites of a file (kept until the end of the test).
    std::vector<EncodedSprite*> sprites(const std::string& file)
    {
        static EncodedSprite* pointers[SPRITE_FILE_MAX_ENTRIES];
        uint8_t* buffer = nullptr;
        size_t size = 0;
        const int count = visagerie_sprite_blob_load_entries(folder_->file(file).c_str(), &buffer, &size, pointers,
                                                             SPRITE_FILE_MAX_ENTRIES);
        if (buffer != nullptr) buffers_.push_back(buffer);
        return std::vector<EncodedSprite*>(pointers, pointers + std::max(count, 0));
    }
    void TearDown() override
    {
        for (uint8_t* b : buffers_) FreeSpriteBlob(b);
    }

    static vtest::TempDir* folder_;
    static int status_;
    std::vector<uint8_t*> buffers_;
};

vtest::TempDir* AdventureArt::folder_ = nullptr;
int AdventureArt::status_ = -1;

// Walks a face set's pictures as the editor's cutter does: cell 0 of the first picture is the base face; then a
// cell holding anything but the key colour is a layer of the current group, an empty cell closes the group, a
// second empty cell in a row closes the set.
TEST_F(AdventureArt, FaceSetsHoldABaseFaceAndClosedGroupsOfLayers)
{
    std::istringstream data(folder_->read("FaceData.txt"));
    std::string line;
    int sets = 0;
    while (std::getline(data, line)) {
        const size_t first = line.find(','), second = line.find(',', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        std::string file = line.substr(first + 1, second - first - 1);
        file.erase(0, file.find_first_not_of(" \t"));
        ++sets;
        std::vector<int> groups;  // layers per group
        int layers = 0, empties = 0, cells = 0;
        bool ended = false, base = false;
        for (int picture = 0; !ended; ++picture) {
            const std::string name = "FaceArt/" + file + (picture == 0 ? "" : std::string(1, static_cast<char>('a' + picture - 1))) + ".pcx";
            ASSERT_TRUE(folder_->exists(name)) << name << ": the set ends before two empty cells";
            uint8_t colours[768];
            uint8_t* image = PcxLoad8bppImage(folder_->file(name).c_str(), nullptr, colours);
            ASSERT_NE(image, nullptr) << name;
            const int stride = (global_pcxw_image_width + 3) & ~3;
            EXPECT_EQ(colours[109 * 3], 255) << "the key colour is magenta";
            for (int c = 0; c < 8 && !ended; ++c, ++cells) {
                bool any = false;
                for (int y = 0; y < 170 && !any; ++y)
                    for (int x = 0; x < 138 && !any; ++x)
                        any = image[static_cast<size_t>((c / 4) * 170 + y) * stride + (c % 4) * 138 + x] != 109;
                if (cells == 0) {
                    base = any;
                    continue;
                }
                if (any) {
                    ++layers;
                    empties = 0;
                } else if (++empties == 2) {
                    ended = true;
                } else {
                    groups.push_back(layers);
                    layers = 0;
                }
            }
            ValdrenneGlobalFree(image);
        }
        EXPECT_TRUE(base) << file;
        ASSERT_GE(groups.size(), 5u) << file;
        EXPECT_LE(groups.size(), 10u) << file;
        for (int n : groups) {
            EXPECT_GE(n, 2) << file << ": every group offers a choice";
            EXPECT_LE(n, 20) << file;
        }
    }
    EXPECT_GE(sets, 2);
}

TEST_F(AdventureArt, FiguresMarkTheirFeetWithinTheCell)
{
    for (const char* file : {"spr1024/ego_m.spr", "spr1024/ego_f.spr", "spr1024/BK_KHT.spr", "spr1024/DG_BRU.spr"}) {
        const std::vector<EncodedSprite*> set = sprites(file);
        ASSERT_EQ(set.size(), 40u) << file;
        for (const EncodedSprite* s : set) {
            EXPECT_EQ(s->width, set[0]->width) << file << ": one cell size a set";
            EXPECT_LE(s->left_marker_run, s->height) << file;
            EXPECT_GE(s->left_marker_run, s->height * 2 / 3) << file << ": the feet are near the bottom";
            EXPECT_EQ(s->first_row + s->row_count <= s->left_marker_run + 1, true) << file << ": nothing below the feet";
        }
    }
}

TEST_F(AdventureArt, LocationMarkersCoverTheWorldViewsLookups)
{
    size_t total = 0, locatn04 = 0;
    for (int f = 1; f <= 6; ++f) {
        const size_t n = sprites("spr1024/locatn0" + std::to_string(f) + ".spr").size();
        if (f == 4) locatn04 = total;
        total += n;
    }
    EXPECT_GE(total, 87u) << "the dungeon markers reach entry 86";
    EXPECT_EQ(locatn04, 62u) << "held towns and the location marker sit at fixed offsets from locatn04's first entry";
    EXPECT_EQ(sprites("spr1024/castles1.spr").size(), 12u) << "castles2's entries start at 12";
}

TEST_F(AdventureArt, GroundDiamondsTile)
{
    for (const EncodedSprite* tile : sprites("spr1024/landtile.spr")) {
        ASSERT_EQ(tile->width, 204);
        ASSERT_EQ(tile->height, 102);
        int lo = 0, hi = 0;
        GetEncodedImageSpanXExtents(tile, &lo, &hi);
        EXPECT_EQ(lo, 0) << "the left corner reaches the cell's edge";
        EXPECT_EQ(hi, 204) << "and the right one";
        EXPECT_EQ(tile->first_row, 0);
        EXPECT_EQ(tile->row_count, 102);
    }
}

}  // namespace
