// The portrait editor's face sets and controls on the generated face art: the set table and button texts, the
// cache of a set and its rebuild, the controls' actions, the composed portrait and its file.
#include "support/file_environment.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "art/fileio.h"
#include "art/lib.h"
#include "art/page_access.h"
#include "art/text.h"
#include "portrait/face_assets.h"
#include "portrait/visagerie.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"

extern HDC global_main_hdc;
extern int global_screen_width;
extern int global_screen_height;

namespace {

class FaceArt : public ::testing::Environment {
public:
    void SetUp() override
    {
        data_ = std::make_unique<vtest::TempDir>();
        user_ = std::make_unique<vtest::TempDir>();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_->path(), "host,face_sets", -1, &log)) << log;
        char cwd[1024] = "";
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(data_->path().c_str()), 0);
        setenv("VALDRENNE_USER_DATA_DIR", user_->path().c_str(), 1);
        valdrenne_set_default_font_root(data_->path().c_str());
        valdrenne_assets_set_root(data_->path().c_str());
        global_screen_width = 1024;
        global_screen_height = 768;
        global_main_hdc = valdrenne_create_screen_dc(1024, 768);
        ASSERT_NE(global_main_hdc, nullptr);
        ASSERT_NE(InitializeGraphicsSystem(1024, 768, 32), nullptr);
        SetGraphicsPage(1, CreateGraphicsPage(1, 1024, 768, 8));
        SetGraphicsPage(2, CreateGraphicsPage(2, 1024, 768, 8));
        LoadSystemFont(7, 17, "tt0530m_.ttf", "Condensed", 100, 0);
    }
    void TearDown() override
    {
        ReleaseVisagerieAssets();
        ShutdownFontSlots();
        ShutdownGraphicsSystem();
        valdrenne_destroy_screen_dc(global_main_hdc);
        global_main_hdc = nullptr;
        if (!old_cwd_.empty()) (void)chdir(old_cwd_.c_str());
        unsetenv("VALDRENNE_USER_DATA_DIR");
        user_.reset();
        data_.reset();
    }
    static std::string data(const std::string& relative) { return data_->file(relative); }
    static std::string user(const std::string& relative) { return user_->file(relative); }

private:
    static inline std::unique_ptr<vtest::TempDir> data_;
    static inline std::unique_ptr<vtest::TempDir> user_;
    static inline std::string old_cwd_;
};

const ::testing::Environment* const kFaceArt = vtest::add_file_environment(new FaceArt, __FILE__);

// Marks a file as written at the given time (seconds since the epoch).
void set_mtime(const std::string& path, time_t when)
{
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

struct EditorScreen : ::testing::Test {
    void SetUp() override
    {
        char error[300] = "";
        ASSERT_EQ(InitializeVisagerieAssets(error, sizeof error), 1) << error;
        g_ignore_mouse_hit_test = 1;  // presses below are made without a mouse
        g_use_desktop_palette = 0;
        g_worker_should_exit = 0;
        g_face_output_path = FaceArt::user("face.pic");
    }
    void TearDown() override
    {
        g_ignore_mouse_hit_test = 0;
        ReleaseVisagerieAssets();
    }
    static void press(int row) { DrawFaceControl(row, 2); }
    static int set_index(const char* file)
    {
        for (int k = 0; k < g_face_set_total; ++k)
            if (std::strcmp(g_face_definitions[k].file, file) == 0) return k;
        return -1;
    }
};

// ---- the set table and the button texts ------------------------------------------------------------------------

TEST(FaceTables, SetLinesAreNameFileAndLetterAndOtherLinesAreSkipped)
{
    vtest::TempDir dir;
    std::string long_name(80, 'N');
    std::string long_file(40, 'f');
    dir.write("FaceData.txt", "Wanderer, wander, m\n"
                              "no commas here\n"
                              "one, comma only\n"
                              "Seer,\t \tseer,\t f\r\n" +
                                  long_name + ", " + long_file + ", x\n");
    FaceDefinition table[8];
    ASSERT_EQ(visagerie_face_definitions_load(dir.file("FaceData.txt").c_str(), table, 8), 3);
    EXPECT_STREQ(table[0].name, "Wanderer");
    EXPECT_STREQ(table[0].file, "wander");
    EXPECT_EQ(table[0].letter, 'm');
    EXPECT_STREQ(table[1].name, "Seer");
    EXPECT_STREQ(table[1].file, "seer");
    EXPECT_EQ(table[1].letter, 'f');
    EXPECT_EQ(std::strlen(table[2].name), 63u);
    EXPECT_EQ(std::strlen(table[2].file), 31u);
    EXPECT_EQ(table[2].letter, 'x');
    EXPECT_EQ(visagerie_face_definitions_load(dir.file("FaceData.txt").c_str(), table, 2), 2) << "the table's size";
    EXPECT_EQ(visagerie_face_definitions_load(dir.file("none.txt").c_str(), table, 8), 0);
}

TEST(FaceTables, ButtonTextsKeepWhatAShortFileLeavesUnread)
{
    vtest::TempDir dir;
    dir.write("full.txt", "Title\r\nFilter\r\nAccept\r\nCompose\r\nFace\r\nParts\r\n7 15,16,17,14\r\n");
    FaceButtonTexts texts{};
    ASSERT_EQ(visagerie_face_buttons_load(dir.file("full.txt").c_str(), &texts), 1);
    EXPECT_STREQ(texts.dialog_title, "Title");
    EXPECT_STREQ(texts.captions[0], "Accept");
    EXPECT_STREQ(texts.captions[3], "Parts");
    EXPECT_EQ(texts.font_slot, 7);
    EXPECT_EQ(texts.text_sizes[1], 16);
    EXPECT_EQ(texts.text_sizes[3], 14);
    EXPECT_STREQ(visagerie_face_buttons_fault(), "");

    dir.write("short.txt", "Other title\nOther filter\nYes\n");
    ASSERT_EQ(visagerie_face_buttons_load(dir.file("short.txt").c_str(), &texts), 1);
    EXPECT_STREQ(texts.dialog_title, "Other title");
    EXPECT_STREQ(texts.captions[0], "Yes");
    EXPECT_STREQ(texts.captions[1], "Compose") << "a line the file does not have stays as it was";
    EXPECT_EQ(texts.font_slot, 7);
    // What the file lacks is said, so the player learns why the editor's buttons have no captions.
    EXPECT_STREQ(visagerie_face_buttons_fault(), "is damaged: it holds 3 of its 7 lines");

    dir.write("bad.txt", "a\nb\nc\nd\ne\nf\nseven and fifteen\n");
    ASSERT_EQ(visagerie_face_buttons_load(dir.file("bad.txt").c_str(), &texts), 1);
    EXPECT_EQ(texts.text_sizes[0], 15) << "an unreadable size line leaves the sizes alone";
    EXPECT_STREQ(visagerie_face_buttons_fault(), "is damaged: its font line cannot be read");
    dir.write("turned.txt", "Title\nFilter\nAcc\x05pt\nCompose\nFace\nParts\n7 15,16,17,14\n");
    ASSERT_EQ(visagerie_face_buttons_load(dir.file("turned.txt").c_str(), &texts), 1);
    EXPECT_STREQ(visagerie_face_buttons_fault(), "is damaged: its line 3 cannot be read");
    EXPECT_EQ(visagerie_face_buttons_load(dir.file("none.txt").c_str(), &texts), 0);
    EXPECT_STREQ(visagerie_face_buttons_fault(), "is missing from the data folder");
}

// ---- the records of a set ----------------------------------------------------------------------------------------

// Records of a cache: base, then layers with the end marks of their group (byte 8) and of the set (byte 10).
struct RecordFixture {
    std::vector<EncodedSprite> records;
    std::vector<EncodedSprite*> pointers;
    void add(bool ends_group, bool ends_set)
    {
        EncodedSprite r{};
        r.length = 16;
        r.bottom_marker_run = ends_group ? 0 : 0xFFFF;
        r.left_marker_run = ends_set ? 0 : 0xFFFF;
        records.push_back(r);
    }
    int sort(FaceSpriteSet* set)
    {
        pointers.clear();
        for (auto& r : records) pointers.push_back(&r);
        return visagerie_face_records_to_set(pointers.data(), static_cast<int>(pointers.size()), set);
    }
};

TEST(FaceRecords, GroupsEndAtTheirMarkAndTheSetAtItsOwn)
{
    RecordFixture f;
    f.add(false, false);  // the base
    f.add(false, false);
    f.add(true, false);  // group 0: two layers
    f.add(true, false);  // group 1: one layer
    f.add(false, false);
    f.add(true, true);  // group 2: two layers, the set ends
    f.add(true, false);  // after the end: not read
    FaceSpriteSet set{};
    ASSERT_EQ(f.sort(&set), 3);
    EXPECT_EQ(set.base, f.pointers[0]);
    EXPECT_EQ(set.layer_counts[0], 2);
    EXPECT_EQ(set.layer_counts[1], 1);
    EXPECT_EQ(set.layer_counts[2], 2);
    EXPECT_EQ(set.layers[1][0], f.pointers[3]);
    EXPECT_EQ(set.layers[2][1], f.pointers[5]);
}

TEST(FaceRecords, AnOpenLastGroupIsClosedAndLimitsHold)
{
    RecordFixture open;
    open.add(false, false);
    open.add(true, false);
    open.add(false, false);  // a group the records leave open
    FaceSpriteSet set{};
    ASSERT_EQ(open.sort(&set), 2);
    EXPECT_EQ(set.layer_counts[1], 1);

    RecordFixture long_group;
    long_group.add(false, false);
    for (int k = 0; k < 25; ++k) long_group.add(k == 24, false);
    ASSERT_EQ(long_group.sort(&set), 1);
    EXPECT_EQ(set.layer_counts[0], FACE_LAYER_MAX) << "at most 20 layers are kept in a group";

    RecordFixture many;
    many.add(false, false);
    for (int k = 0; k < 14; ++k) many.add(true, false);
    EXPECT_EQ(many.sort(&set), FACE_GROUP_MAX);

    RecordFixture none;
    EXPECT_EQ(none.sort(&set), 0);
    EXPECT_EQ(set.base, nullptr);
}

// ---- a set from its pictures and from its cache --------------------------------------------------------------------

TEST(FaceSetLoading, PicturesAreCutOnceAndTheCacheIsReadUntilAPictureChanges)
{
    const std::string cache = FaceArt::data("FaceArt/wander");
    std::remove(cache.c_str());
    FaceSpriteSet cut{};
    ASSERT_EQ(visagerie_face_sprite_set_load("FaceArt/wander", &cut), 1);
    ASSERT_EQ(cut.group_count, 6) << "backdrops, hair, eyes, mouths, beards, cloaks";
    const int expected[6] = {4, 4, 4, 4, 3, 3};
    for (int g = 0; g < 6; ++g) EXPECT_EQ(cut.layer_counts[g], expected[g]) << "group " << g;
    ASSERT_NE(cut.base, nullptr);
    EXPECT_EQ(cut.base->width, FACE_SPRITE_WIDTH);
    EXPECT_EQ(cut.base->height, FACE_SPRITE_HEIGHT);
    struct stat info {};
    ASSERT_EQ(stat(cache.c_str(), &info), 0) << "the cut set is kept as a cache";

    // A cache newer than the pictures is what is read: with the pictures put aside it alone gives the whole set.
    const std::string bytes = vtest::read_file(cache);
    const time_t now = std::time(nullptr);
    std::vector<std::string> pictures;
    for (const std::string suffix : {"", "a", "b", "c", "d"}) {
        const std::string picture = FaceArt::data("FaceArt/wander" + suffix + ".pcx");
        if (access(picture.c_str(), F_OK) != 0) continue;
        set_mtime(picture, now - 100);
        pictures.push_back(picture);
    }
    set_mtime(cache, now - 50);
    for (const std::string& picture : pictures) ASSERT_EQ(std::rename(picture.c_str(), (picture + ".aside").c_str()), 0);
    FaceSpriteSet cached{};
    const int read = visagerie_face_sprite_set_load("FaceArt/wander", &cached);
    for (const std::string& picture : pictures) ASSERT_EQ(std::rename((picture + ".aside").c_str(), picture.c_str()), 0);
    ASSERT_EQ(read, 1);
    EXPECT_EQ(cached.group_count, 6);
    EXPECT_NE(cached.base, nullptr);
    visagerie_face_sprite_set_destroy(&cached);

    // A picture edited after the cache was written is cut again.
    set_mtime(FaceArt::data("FaceArt/wandera.pcx"), now - 10);
    FaceSpriteSet again{};
    ASSERT_EQ(visagerie_face_sprite_set_load("FaceArt/wander", &again), 1);
    EXPECT_EQ(again.group_count, 6);
    EXPECT_EQ(vtest::read_file(cache), bytes) << "the rebuilt cache is the first one again";
    visagerie_face_sprite_set_destroy(&again);
    visagerie_face_sprite_set_destroy(&cut);
}

TEST(FaceSetLoading, ADamagedCacheWithoutPicturesOrASetWithNothingFails)
{
    vtest::TempDir dir;
    dir.write("broken", std::string("\x40\x00\x00\x00garbage", 11));
    FaceSpriteSet set{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(visagerie_face_sprite_set_load(dir.file("broken").c_str(), &set), 0) << "a record past the file's end";
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("broken is damaged and the set has no pictures"), std::string::npos) << said;
    EXPECT_EQ(set.buffer, nullptr);
    EXPECT_EQ(visagerie_face_sprite_set_load(dir.file("nothing").c_str(), &set), 0);
}

// The set as the pictures give it: six groups of the wanderer's layers over the base face.
void expect_whole_wanderer(const FaceSpriteSet& set, const std::string& what)
{
    ASSERT_NE(set.base, nullptr) << what;
    EXPECT_EQ(set.group_count, 6) << what;
    const int expected[6] = {4, 4, 4, 4, 3, 3};
    for (int g = 0; g < 6; ++g) EXPECT_EQ(set.layer_counts[g], expected[g]) << what << ", group " << g;
}

// A cache the pictures are older than, but which does not read whole, is never used: the set is cut again from its
// pictures, said in one line, and the cache written anew. Used, it gave a set without its face or layers, from
// which the player's portrait was composed blank.
TEST(FaceSetLoading, ACacheThatDoesNotReadWholeIsCutAgainFromThePictures)
{
    const std::string cache = FaceArt::data("FaceArt/wander");
    std::remove(cache.c_str());
    FaceSpriteSet fresh{};
    ASSERT_EQ(visagerie_face_sprite_set_load("FaceArt/wander", &fresh), 1);
    const std::string whole = vtest::read_file(cache);
    const size_t base_record = static_cast<size_t>(fresh.base->length);
    visagerie_face_sprite_set_destroy(&fresh);
    ASSERT_GT(whole.size(), 65536u);

    const auto flipped = [&](size_t from, size_t to, size_t step) {
        std::string bytes = whole;
        for (size_t i = from; i < to; i += step) bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
        return bytes;
    };
    const int32_t end = -1;
    const std::string end_mark(reinterpret_cast<const char*>(&end), sizeof end);
    const struct {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"emptied", ""},
        {"cut to half", whole.substr(0, whole.size() / 2)},
        {"cut at 64 KiB, as a disk that filled while it was written leaves it", whole.substr(0, 65536)},
        {"the base face alone and the end mark", whole.substr(0, base_record) + end_mark},
        {"the last bytes cut", whole.substr(0, whole.size() - 4)},
        {"bytes flipped across the middle third", vtest::flip_middle_third(whole)},
        {"one pixel of the base face flipped", flipped(base_record / 2, base_record / 2 + 1, 1)},
    };
    const time_t now = std::time(nullptr);
    for (const std::string suffix : {"", "a", "b", "c", "d"}) {
        const std::string picture = FaceArt::data("FaceArt/wander" + suffix + ".pcx");
        if (access(picture.c_str(), F_OK) == 0) set_mtime(picture, now - 100);
    }
    for (const auto& d : damages) {
        vtest::write_file(cache, d.bytes);
        set_mtime(cache, now - 50);
        FaceSpriteSet set{};
        testing::internal::CaptureStderr();
        EXPECT_EQ(visagerie_face_sprite_set_load("FaceArt/wander", &set), 1) << d.what;
        const std::string said = testing::internal::GetCapturedStderr();
        expect_whole_wanderer(set, d.what);
        visagerie_face_sprite_set_destroy(&set);
        EXPECT_EQ(said, "valdrenne: the face set cache FaceArt/wander is damaged; the set is cut again from its pictures\n")
            << d.what;
        EXPECT_TRUE(vtest::read_file(cache) == whole) << d.what << ": the cache is written anew";
    }
}

// A disk that fills while the cache is written leaves no part of it: the cache is written whole beside its place and
// renamed in. Written in place, 64 KiB of it stayed, and every later run read a set without its face from it.
TEST(FaceSetLoading, ACacheWriteOnAFullDiskLeavesNoPartOfTheCache)
{
    const std::string cache = FaceArt::data("FaceArt/wander");
    std::remove(cache.c_str());
    // The process may write no file past 64 KiB, as a disk with that much room left: the write fails with EFBIG
    // (the signal that would end the process is ignored meanwhile).
    struct rlimit kept {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    struct rlimit full = kept;
    full.rlim_cur = 65536;
    void (*signal_kept)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    FaceSpriteSet set{};
    testing::internal::CaptureStderr();
    const int loaded = visagerie_face_sprite_set_load("FaceArt/wander", &set);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &kept), 0);
    std::signal(SIGXFSZ, signal_kept);
    ASSERT_EQ(loaded, 1);
    expect_whole_wanderer(set, "the set cut while the disk was full");
    visagerie_face_sprite_set_destroy(&set);
    EXPECT_EQ(said, "valdrenne: the face set cache FaceArt/wander could not be written (no space is left on the disk); "
                    "the set is cut again at the next load\n");
    EXPECT_NE(access(cache.c_str(), F_OK), 0) << "no part of the cache stays";
    EXPECT_NE(access((cache + ".tmp").c_str(), F_OK), 0) << "nor of its temporary";

    FaceSpriteSet next{};
    ASSERT_EQ(visagerie_face_sprite_set_load("FaceArt/wander", &next), 1);
    expect_whole_wanderer(next, "the next load, with room on the disk");
    visagerie_face_sprite_set_destroy(&next);
    EXPECT_EQ(access(cache.c_str(), F_OK), 0);
}

// ---- the editor's controls ---------------------------------------------------------------------------------------

TEST_F(EditorScreen, CyclingWrapsBothWays)
{
    ASSERT_EQ(g_face_set_total, 4);
    LoadSelectedFaceSet(0);
    press(5);
    EXPECT_EQ(g_selected_face_set_index, 3) << "before set 0 comes the last";
    press(6);
    EXPECT_EQ(g_selected_face_set_index, 0) << "after the last comes set 0";
    press(6);
    EXPECT_EQ(g_selected_face_set_index, 1);
}

TEST_F(EditorScreen, WithoutSetsCyclingDoesNothing)
{
    const int total = g_face_set_total;
    g_face_set_total = 0;
    g_selected_face_set_index = 0;
    press(6);
    press(5);
    EXPECT_EQ(g_selected_face_set_index, 0);
    g_face_set_total = total;
}

TEST_F(EditorScreen, VariantArrowsStepThroughAGroupAndSwitchOffAtItsEnds)
{
    LoadSelectedFaceSet(set_index("wander"));
    ASSERT_EQ(g_face_group_count, 6);
    EXPECT_EQ(g_face_controls[7].state, 3) << "six groups: no scrolling";
    EXPECT_EQ(g_face_controls[8].state, 3);
    // Slot 4 shows the beards (three layers): "-1" from the first layer gives none and switches "-1" off.
    press(17);
    EXPECT_EQ(g_face_variant_index[4], -1);
    EXPECT_EQ(g_face_controls[17].state, 3);
    EXPECT_EQ(g_face_controls[18].state, 0);
    press(17);
    EXPECT_EQ(g_face_variant_index[4], -1) << "a switched-off arrow is not pressed";
    for (int k = 0; k < 5; ++k) press(18);
    EXPECT_EQ(g_face_variant_index[4], 2) << "the last layer is the most";
    EXPECT_EQ(g_face_controls[18].state, 3);
    EXPECT_EQ(g_face_controls[17].state, 0);
}

TEST_F(EditorScreen, NineGroupsScrollTheSlots)
{
    LoadSelectedFaceSet(set_index("elder"));
    ASSERT_EQ(g_face_group_count, 9);
    EXPECT_EQ(g_face_controls[7].state, 3);
    EXPECT_EQ(g_face_controls[8].state, 0);
    press(8);
    EXPECT_EQ(g_face_list_scroll_offset, 1);
    EXPECT_EQ(g_face_controls[7].state, 0);
    press(8);
    press(8);
    press(8);
    EXPECT_EQ(g_face_list_scroll_offset, 3) << "the last group stays in the last slot";
    EXPECT_EQ(g_face_controls[8].state, 3);
    // Slot 0 now shows group 3: its "-1" acts on that group.
    press(9);
    EXPECT_EQ(g_face_variant_index[3], -1);
    EXPECT_EQ(g_face_variant_index[0], 0);
}

TEST_F(EditorScreen, TheAcceptedPortraitIsTheCompositeAndItsMaskAndReadsBack)
{
    LoadSelectedFaceSet(set_index("wayfar"));
    press(10);  // the second backdrop
    press(12);  // the second hair
    press(19);  // no cloak
    std::remove(FaceArt::user("face.pic").c_str());
    press(2);
    EXPECT_EQ(g_worker_should_exit, 1);
    ASSERT_EQ(g_face_composite_ready, 1);

    GraphicsPage* scratch = ArtMemoryPage(2);
    ASSERT_NE(scratch, nullptr);
    int transparent = 0, opaque = 0;
    for (int y = 0; y < FACE_CELL_HEIGHT; ++y) {
        const uint8_t* row = ArtPageRow(scratch, y);
        for (int x = 0; x < FACE_CELL_WIDTH; ++x) {
            ASSERT_EQ(row[FACE_CELL_WIDTH + x], row[x] == 0 ? 255 : 0) << x << "," << y;
            (row[x] == 0 ? transparent : opaque)++;
        }
    }
    EXPECT_GT(opaque, FACE_SPRITE_WIDTH * FACE_SPRITE_HEIGHT * 9 / 10) << "a backdrop fills the portrait";
    EXPECT_GE(transparent, FACE_CELL_WIDTH + FACE_CELL_HEIGHT - 1) << "the column and row past the sprite";

    char error[300] = "";
    ASSERT_EQ(visagerie_check_portrait_file(FaceArt::user("face.pic").c_str(), error, sizeof error), 1) << error;
    std::vector<uint8_t> written(FACE_PORTRAIT_WIDTH * FACE_PORTRAIT_HEIGHT);
    for (int y = 0; y < FACE_PORTRAIT_HEIGHT; ++y)
        std::memcpy(&written[static_cast<size_t>(y) * FACE_PORTRAIT_WIDTH], ArtPageRow(scratch, y), FACE_PORTRAIT_WIDTH);
    ClearGraphicsPageWithPaletteColor(2, 7);
    ASSERT_EQ(LoadPcxIntoPageNoPalette(2, FaceArt::user("face.pic").c_str()), 1);
    for (int y = 0; y < FACE_PORTRAIT_HEIGHT; ++y)
        ASSERT_EQ(std::memcmp(&written[static_cast<size_t>(y) * FACE_PORTRAIT_WIDTH], ArtPageRow(scratch, y),
                              FACE_PORTRAIT_WIDTH),
                  0)
            << "row " << y;
    EXPECT_EQ(vtest::read_file(FaceArt::user("FaceMostRecent.txt")), std::to_string(set_index("wayfar")) + ", wayfar\n");
}

// A set that gives no face (its pictures and its cache both gone) composes nothing: the player's portrait is kept as
// it was, not written blank, and the editor stays open.
TEST_F(EditorScreen, ASetWithoutAFaceWritesNoPortrait)
{
    LoadSelectedFaceSet(set_index("wayfar"));
    press(2);
    ASSERT_EQ(g_worker_should_exit, 1);
    const std::string portrait = vtest::read_file(FaceArt::user("face.pic"));
    ASSERT_FALSE(portrait.empty());

    g_worker_should_exit = 0;
    const int index = set_index("seer");
    char kept[sizeof g_face_definitions[0].file];
    std::memcpy(kept, g_face_definitions[index].file, sizeof kept);
    std::snprintf(g_face_definitions[index].file, sizeof kept, "gone");
    LoadSelectedFaceSet(index);
    std::memcpy(g_face_definitions[index].file, kept, sizeof kept);
    ASSERT_EQ(g_face_loaded_set.base, nullptr);
    testing::internal::CaptureStderr();
    press(2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_worker_should_exit, 0);
    EXPECT_TRUE(vtest::read_file(FaceArt::user("face.pic")) == portrait) << "the portrait there was is kept";
    EXPECT_NE(said.find("No portrait was written"), std::string::npos) << said;
}

// A portrait that cannot be written (a full disk, a folder that may not be written, a folder in its way) does not
// hold the new game in the editor: the face accepted is kept for the run, and the player is told why in words, in
// the box and on the error output, and that the face lasts for this run only.
TEST_F(EditorScreen, APortraitThatCannotBeWrittenIsKeptForTheRunAndTheBoxSaysWhy)
{
    static std::string box;
    valdrenne_set_message_box_presenter([](const SDL_MessageBoxData* shown, int*) {
        box = shown->message != nullptr ? shown->message : "";
        return false;
    });
    const struct {
        const char* what;
        std::string output;
        const char* why;
    } cases[] = {
        {"a folder in the way", FaceArt::user("face.pic"), "a folder stands in the file's place"},
        {"no folder", FaceArt::user("no/such/folder/face.pic"), "its folder does not exist"},
    };
    ASSERT_EQ(::mkdir(FaceArt::user("face.pic.tmp").c_str(), 0700), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.clear();
        g_worker_should_exit = 0;
        LoadSelectedFaceSet(set_index("wayfar"));
        g_face_output_path = c.output;
        testing::internal::CaptureStderr();
        press(2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_worker_should_exit, 1) << "the game goes on";
        EXPECT_EQ(box, "The portrait could not be written to " + c.output + ": " + c.why +
                           ".\nThe game goes on with this face for this run only.");
        EXPECT_EQ(err, "valdrenne: the portrait could not be written to " + c.output + " (" + c.why +
                           "); the game goes on with it for this run\n");
        // The face kept is the composite and its mask, as the file would have held them.
        const std::vector<uint8_t>& kept = visagerie_portrait_kept_for_run();
        ASSERT_EQ(kept.size(), static_cast<size_t>(FACE_PORTRAIT_WIDTH) * FACE_PORTRAIT_HEIGHT);
        GraphicsPage* scratch = ArtMemoryPage(2);
        for (int y = 0; y < FACE_PORTRAIT_HEIGHT; ++y)
            ASSERT_EQ(std::memcmp(&kept[static_cast<size_t>(y) * FACE_PORTRAIT_WIDTH], ArtPageRow(scratch, y), FACE_PORTRAIT_WIDTH), 0)
                << "row " << y;
    }
    ::rmdir(FaceArt::user("face.pic.tmp").c_str());
    valdrenne_set_message_box_presenter(nullptr);
    // Written, nothing is kept apart: the file is the portrait.
    g_face_output_path = FaceArt::user("face.pic");
    g_worker_should_exit = 0;
    press(2);
    EXPECT_EQ(g_worker_should_exit, 1);
    EXPECT_TRUE(visagerie_portrait_kept_for_run().empty());
}

// ---- the recent-set note and the portrait file --------------------------------------------------------------------

TEST_F(EditorScreen, TheRecentNoteNamesASetOnlyWhileItMatches)
{
    const std::string note = FaceArt::user("FaceMostRecent.txt");
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"2, ELDER\n", 2},  // the name compares ignoring case
        {"2, wander\n", 0},  // the index names another set now
        {"9, wander\n", 0},  // past the table
        {"-1, wander\n", 0},
        {"garbage\n", 0},
    };
    ASSERT_STREQ(g_face_definitions[2].file, "elder");
    for (const Case& c : cases) {
        vtest::write_file(note, c.text);
        EXPECT_EQ(visagerie_read_recent_face(3), c.expected) << c.text;
    }
    std::remove(note.c_str());
    EXPECT_EQ(visagerie_read_recent_face(3), 3) << "without a note the index stays";
}

TEST(PortraitFile, OnlyAWholePortraitIsAccepted)
{
    vtest::TempDir dir;
    char error[600] = "";
    EXPECT_EQ(visagerie_check_portrait_file(dir.file("missing.pic").c_str(), error, sizeof error), 0);
    EXPECT_NE(std::strstr(error, "does not exist"), nullptr) << error;

    dir.write("empty.pic", "");
    dir.write("short.pic", "RP");
    dir.write("text.pic", std::string(300, 'x'));
    for (const char* name : {"empty.pic", "short.pic", "text.pic"}) {
        error[0] = '\0';
        EXPECT_EQ(visagerie_check_portrait_file(dir.file(name).c_str(), error, sizeof error), 0) << name;
        EXPECT_NE(error[0], '\0') << name;
    }

    // A readable picture of another size is not a portrait.
    ClearGraphicsPageWithPaletteColor(2, 5);
    ASSERT_EQ(ExportEncodedImage(2, 0, 0, 100, 80, 0, dir.file("small.pic").c_str()), 0);
    EXPECT_EQ(visagerie_check_portrait_file(dir.file("small.pic").c_str(), error, sizeof error), 0);
    EXPECT_NE(std::strstr(error, "100 x 80"), nullptr) << error;
    ASSERT_EQ(ExportEncodedImage(2, 0, 0, 276, 170, 0, dir.file("whole.pic").c_str()), 0);
    EXPECT_EQ(visagerie_check_portrait_file(dir.file("whole.pic").c_str(), error, sizeof error), 1) << error;
    // The same file cut short.
    const std::string whole = dir.read("whole.pic");
    dir.write("cut.pic", whole.substr(0, whole.size() / 3));
    EXPECT_EQ(visagerie_check_portrait_file(dir.file("cut.pic").c_str(), error, sizeof error), 0) << "a cut file";
}

TEST(EditorAssets, AFaceTableWithoutSetsIsRefusedWithAMessage)
{
    const std::string table = FaceArt::data("FaceData.txt");
    const std::string kept = vtest::read_file(table);
    vtest::write_file(table, "# no sets\nnothing here\n");
    char error[300] = "";
    EXPECT_EQ(InitializeVisagerieAssets(error, sizeof error), 0);
    EXPECT_NE(std::strstr(error, "FaceData.txt"), nullptr) << error;
    ReleaseVisagerieAssets();
    vtest::write_file(table, kept);
}

}  // namespace
