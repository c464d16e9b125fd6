// A saved game across two runs of the program, driven as a player drives it: a new game is walked and saved into a
// slot with a description, the program quits; started again it loads that slot from the opening menu and at once
// saves it into another slot. Both saves hold the same game to the byte (but the world frame counter and the
// creatures' heading and walk frame, which the frames between the load and the second save advance) and the same
// world map to the pixel.
#include <cstring>
#include <string>
#include <vector>

#include "art/rpbits.h"
#include "data/savegame.h"
#include "program_kit.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

namespace {

using namespace programkit;

// The world frame counter's place in the game block (item 157).
constexpr size_t kFrameCounterOffset = 125684;
// The eight creature slots (item 154, before the player's x and y), 24 bytes each; bytes 16 and 17 of a slot are its
// heading and walk frame, which even a standing lair turns and steps through every frame.
constexpr size_t kCreatureSlotBytes = 24;
constexpr size_t kCreatureSlotsOffset = kFrameCounterOffset - 4 - 4 - 8 * kCreatureSlotBytes;

std::vector<uint8_t> map_store(const std::string& bytes)
{
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_EQ(DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &pixels, &w, &h, nullptr, 320u * 200u), 1);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    pixels.resize(320u * 128u);  // rows 0-127: the tiles and their roads
    return pixels;
}

// The world screen's save menu, the slot of row `row` (0 for slot 4), the description typed, Enter.
std::string save_into_slot(int row, const std::string& typing)
{
    return "text s\n"
           "wait 4\n"
           "click 358 " + std::to_string(156 + 48 * row) + "\n"
           "wait 3\n" + typing + "key Return\n"
           "wait 4\n";
}

// The quit question, answered yes.
std::string quit()
{
    return "key Escape\n"
           "wait 3\n"
           "text y\n"
           "key Return\n";
}

// The creatures and sieges stay still between the load and the second save.
void still_world(const vtest::TempDir& scratch)
{
    vtest::ScopedEnv user("VALDRENNE_USER_DATA_DIR", scratch.path().c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
    for (const char* name : {"DisableMonsterSpawns", "DisableSieges"}) RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    ValdrenneRegCloseKey(key);
}

TEST(SaveProgram, AGameSavedInOneRunLoadsInTheNextToTheByteAndThePixel)
{
    vtest::TempDir scratch;
    still_world(scratch);
    const std::string first = new_game_by_keys() +
                              "key Up\n"
                              "wait 20\n"
                              "key Space\n"
                              "wait 3\n"
                              // The world view marks tiles known around the place it last drew afresh, which a
                              // walk inside its cached picture leaves behind; a load draws afresh where the figure
                              // stands. A look at the world map, which redraws the view on its return, does the same
                              // before this save.
                              "click 50 245\n"
                              "wait 3\n"
                              "text d\n"
                              "wait 3\n"
                              "screenshot " + scratch.file("before.png") + "\n" +
                              save_into_slot(0, "text M\ntext a\ntext r\ntext s\ntext h\n") + quit();
    const ProgramRun saved = run_script(scratch, first, {{"VALDRENNE_SEED", "7"}});
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_TRUE(scratch.exists("tolva4.sve")) << saved.err;
    EXPECT_EQ(scratch.read("tolva4.sve").size(), static_cast<size_t>(SAVE_BLOCK_V1_BYTES));
    EXPECT_NE(scratch.read("saveDescs").find("Marsh\n"), std::string::npos);

    const std::string second = "wait 3\n"
                               "text l\n"          // the opening menu's load
                               "key Return\n"
                               "wait 4\n"
                               "screenshot " + scratch.file("slots.png") + "\n"
                               "click 358 156\n"   // slot 4
                               "wait 8\n"
                               "screenshot " + scratch.file("after.png") + "\n" +
                               save_into_slot(1, "") + quit();
    const ProgramRun loaded = run_script(scratch, second, {{"VALDRENNE_SEED", "8"}});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    ASSERT_TRUE(scratch.exists("tolva5.sve")) << loaded.err;
    std::string a = scratch.read("tolva4.sve"), b = scratch.read("tolva5.sve");
    ASSERT_EQ(a.size(), b.size());
    for (std::string* game : {&a, &b}) {
        std::memset(game->data() + kFrameCounterOffset, 0, 4);
        for (size_t slot = 0; slot < 8; ++slot) std::memset(game->data() + kCreatureSlotsOffset + kCreatureSlotBytes * slot + 16, 0, 2);
    }
    size_t first_difference = 0;
    while (first_difference < a.size() && a[first_difference] == b[first_difference]) ++first_difference;
    EXPECT_EQ(first_difference, a.size()) << "the games differ from byte " << first_difference;
    EXPECT_EQ(map_store(scratch.read("tolva4.map")), map_store(scratch.read("tolva5.map")));
    EXPECT_EQ(scratch.read("tolva4.fce"), scratch.read("tolva5.fce"));
    EXPECT_NE(scratch.read("saveDescs").find("Marsh\nSave Slot 2\n"), std::string::npos);

    // The load menu listed the saved slot by its description; the loaded game shows the same world.
    const Screenshot slots(scratch.file("slots.png"));
    ASSERT_TRUE(slots.loaded());
    EXPECT_GT(slots.count(70, 136, 646, 178, light_text), 100) << "slot 4's description";
    expect_new_game_world(Screenshot(scratch.file("before.png")));
    expect_new_game_world(Screenshot(scratch.file("after.png")));
}

}  // namespace
