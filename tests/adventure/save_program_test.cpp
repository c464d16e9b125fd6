// A saved game across two runs of the program, driven as a player drives it: a new game is walked and saved into a
// slot with a description, the program quits; started again it loads that slot from the opening menu and at once
// saves it into another slot. Both saves hold the same game to the byte (but the world frame counter, the random
// generator's state and the creatures' heading and walk frame, which the frames between the load and the second save
// advance) and the same
// world map to the pixel. A game saved with its second deck playing is loaded by a new run, whose deck builder opens on
// that deck.
#include <cstring>
#include <string>
#include <vector>

#include "art/rpbits.h"
#include "data/card_pool_hooks.h"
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

// The creatures and sieges stay still between the load and the second save.
void still_world(const vtest::TempDir& scratch)
{
    vtest::ScopedEnv user("VALDRENNE_USER_DATA_DIR", scratch.path().c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
    for (const char* name : {"DisableMonsterSpawns", "DisableSieges"}) RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
    ValdrenneRegCloseKey(key);
}

TEST(SaveProgram, AGameSavedInOneRunLoadsInTheNextToTheByteThePixelAndTheDeckThatPlays)
{
    vtest::TempDir scratch;
    still_world(scratch);
    const std::string& data = ProgramData::folder_of(PROGRAMKIT_FAMILIES ",deck_pictures");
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
    const ProgramRun saved = run_script(scratch, first, {{"VALDRENNE_SEED", "7"}}, true, data);
    ASSERT_EQ(saved.status, 0) << saved.err;
    ASSERT_TRUE(scratch.exists("tolva4.sve")) << saved.err;
    EXPECT_EQ(scratch.read("tolva4.sve").size(), static_cast<size_t>(SAVE_GAME_FILE_BYTES));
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
    const ProgramRun loaded = run_script(scratch, second, {{"VALDRENNE_SEED", "8"}}, true, data);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    ASSERT_TRUE(scratch.exists("tolva5.sve")) << loaded.err;
    std::string a = scratch.read("tolva4.sve"), b = scratch.read("tolva5.sve");
    ASSERT_EQ(a.size(), b.size());
    for (std::string* game : {&a, &b}) {
        std::memset(game->data() + kFrameCounterOffset, 0, 4);
        // The random generator's state, which the frames between draw from.
        std::memset(game->data() + SAVE_BLOCK_V1_BYTES + save_layout_offset(g_save_game_tail, save_layout_find(g_save_game_tail, SAVE_VAR_RANDOM_STATE)), 0, 4);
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

    // The game saved with its second deck playing (the starter's cards but the basic lands; the first deck keeps them
    // all), loaded by a new run: the world's deck builder opens on the second deck, and leaving it keeps that deck
    // playing with its cards, as the next save shows.
    std::string game = scratch.read("tolva4.sve");
    ASSERT_EQ(game.size(), static_cast<size_t>(SAVE_GAME_FILE_BYTES));
    const auto item = [](std::string& bytes, SaveVariable variable) {
        return reinterpret_cast<int32_t*>(bytes.data() + save_layout_offset(g_save_block_v1, save_layout_find(g_save_block_v1, variable)));
    };
    int32_t* pool = item(game, SAVE_VAR_CARD_POOL);
    int in_second = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES && pool[i] != -1; ++i) {
        const int row = pool[i] & 0xFFF;
        const int32_t decks = row >= 5 ? 0b011 : 0b001;
        pool[i] = row | decks << 16 | (row >= 5 ? 0 : CARD_POOL_OUTSIDE_DECK);
        in_second += row >= 5;
    }
    ASSERT_GT(in_second, 0);
    *item(game, SAVE_VAR_CURRENT_DECK_NUMBER) = 1;
    // Without the black amulet's magic, the world's top button is its deck builder, which only shows the deck.
    *item(game, SAVE_VAR_WORLD_MAGIC_BITMAP) &= ~(1 << 2);
    scratch.write("tolva4.sve", game);

    const std::string builder = scratch.file("builder.png");
    const std::string on_second = "wait 3\n"
                                  "text l\n"         // the opening menu's load
                                  "key Return\n"
                                  "wait 4\n"
                                  "click 358 156\n"  // slot 4
                                  "wait 8\n"
                                  "click 48 157\n"   // the world's deck builder
                                  "wait 30\n"
                                  "screenshot " + builder + "\n"
                                  "key Escape\n"
                                  "wait 10\n" +
                                  save_into_slot(2, "") + quit();
    const ProgramRun reloaded = run_script(scratch, on_second, {{"VALDRENNE_SEED", "9"}}, true, data);
    ASSERT_EQ(reloaded.status, 0) << reloaded.err;

    // The deck builder's three deck buttons: only the shown deck's caption is lit, the others are greyed.
    const Screenshot shot(builder);
    ASSERT_TRUE(shot.loaded());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shot.count(546 + 80 * k, 529, 622 + 80 * k, 547, [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 170; }) > 20, k == 1)
            << "deck button " << k + 1;

    std::string after = scratch.read("tolva6.sve");
    ASSERT_EQ(after.size(), static_cast<size_t>(SAVE_GAME_FILE_BYTES)) << reloaded.err;
    EXPECT_EQ(*item(after, SAVE_VAR_CURRENT_DECK_NUMBER), 1) << "the second deck still plays";
    const int32_t* kept = item(after, SAVE_VAR_CARD_POOL);
    int counted = 0, wrong = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES && kept[i] != -1; ++i) {
        const bool second_deck = (kept[i] >> 17) & 1, outside = (kept[i] & CARD_POOL_OUTSIDE_DECK) != 0;
        counted += second_deck;
        wrong += second_deck == outside;
    }
    EXPECT_EQ(counted, in_second) << "the second deck's cards";
    EXPECT_EQ(wrong, 0) << "entries marked outside the deck that plays while in it, or the other way";
}

}  // namespace
