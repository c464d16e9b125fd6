// Saving and loading from the adventure: a slot's three files (the game, the world map picture and the portrait)
// written and read back to the byte and the pixel; damaged files refused with the game in memory untouched; a
// write that fails at any byte of the save leaving the previous save whole and loadable; every failure's box saying
// why in words; a missing portrait standing in for by the default face; the quit's save that fails; the slot names,
// a save during a duel and the recount of the card slots.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adventure/adventure_save.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/loadsave_menu.h"
#include "adventure/name_entry.h"
#include "adventure/portrait_sprites.h"
#include "adventure/world_generation.h"
#include "adventure/world_page.h"
#include "adventure_fixture.h"
#include "art/page_access.h"
#include "data/savegame.h"
#include "data/savegame_files.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_stack.h"
#include "win32/rng.h"

// The default face the faces folder holds stands in for a missing portrait.
ADVENTURE_TEST_FILE(
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds,"
    "creature_pictures");

namespace {

using namespace advtest;


std::vector<uint8_t> game_image()
{
    std::vector<uint8_t> image;
    save_write_block_image(g_save_block_v1, &image);
    return image;
}

std::vector<uint8_t> page_pixels(GraphicsPage* page, int width, int height)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = ArtPageRow(page, y);
        pixels.insert(pixels.end(), row, row + width);
    }
    return pixels;
}

std::vector<uint8_t> map_pixels()
{
    return page_pixels(g_graphics_pages[2], 320, 200);
}

// A whole game: a generated world, a card pool, a journal, a name, a portrait; seed picks the variant.
void make_game(uint32_t seed)
{
    valdrenne_srand(seed);
    g_valdrenne_difficulty = static_cast<int>(seed % 4);
    g_selected_wizard_color = static_cast<int>(seed % 5) + 1;
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) deck[i] = i < 40 ? (i * 7 + static_cast<int>(seed)) % 600 | (i % 3 == 0 ? 0x4000 : 0) : -1;
    for (int c = 0; c < 5; ++c) g_amulet_inventory[c] = static_cast<int32_t>((seed + c) % 3);
    g_journal_entry_count = 0;
    ASSERT_EQ(GenerateAdventureWorldMap(), 1);
    ASSERT_EQ(InitializeCastleDungeonSlots(), 1);
    Gold = 100 + static_cast<int32_t>(seed);
    g_food = 30 + static_cast<int32_t>(seed % 7);
    g_world_player_x = 32 * static_cast<int32_t>(10 + seed % 40) + 16;
    g_world_player_y = 32 * 20 + 16;
    g_monster_timer = static_cast<int>(seed * 13);
    g_life[0] = static_cast<int>(seed % 20);
    g_town_slots[seed % 100].flags |= 0x03;
    AddJournalEntry(1, static_cast<int>(seed % 100));
    AddJournalEntry(2, 0x80 | 5);
    snprintf(g_name_entry_buffer, sizeof g_name_entry_buffer, "Morwen Tallis %u", seed);
    paint_player_portrait(static_cast<int>(seed));
}

struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileStamp stamp(const std::string& path)
{
    FileStamp s;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    return s;
}

// The fault a failing write meets: after how many bytes, and the error it gives (a full disk unless a test says
// otherwise).
long g_fault_budget = 0;
int g_fault_errno = ENOSPC;

class SaveLoad : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        g_fault_budget = 0;
        g_fault_errno = ENOSPC;
        // Each test meets a player's folder as a new player has it: a game an earlier test of the program saved
        // would fill slot 1, and its name would start the text a test types there.
        for (const auto& entry : std::filesystem::directory_iterator(AdventureEnvironment::user_path()))
            std::filesystem::remove_all(entry.path());
        std::memset(g_loadsave_slot_descriptions, 0, sizeof g_loadsave_slot_descriptions);
        BindAdventureSaveVariables();
        InstallAdventureSaveHooks();
        g_duel_active = 0;
        g_save_write_hook = nullptr;
    }
    void TearDown() override
    {
        g_save_write_hook = nullptr;
        g_duel_active = 0;
        AdventureTest::TearDown();
    }
};

TEST_F(SaveLoad, ASavedGameLoadsBackToTheByteAndTheWorldMapToThePixel)
{
    make_game(7);
    ASSERT_EQ(SaveGameToSlot(4), 1);
    EXPECT_EQ(std::string(g_ui_message_buffer), " Game has been saved.\n Press key to continue.\n");
    EXPECT_EQ(stamp(user_file("tolva4.sve")).size, SAVE_GAME_FILE_BYTES);
    EXPECT_TRUE(stamp(user_file("tolva4.map")).exists);
    EXPECT_TRUE(stamp(user_file("tolva4.fce")).exists);
    const std::vector<uint8_t> image = game_image();
    const std::vector<uint8_t> map = map_pixels();
    const std::vector<uint8_t> portrait = page_pixels(g_visagerie_page4_dib, 276, 170);
    const std::string name = g_player_name;

    make_game(8);
    g_player_name[0] = '\0';
    ASSERT_NE(game_image(), image);
    ASSERT_NE(map_pixels(), map);
    EXPECT_EQ(LoadGameFromPath(g_save_file_path), 1);
    EXPECT_EQ(game_image(), image) << "every item of both the duel and the adventure";
    EXPECT_EQ(map_pixels(), map);
    EXPECT_EQ(page_pixels(g_visagerie_page4_dib, 276, 170), portrait);
    EXPECT_EQ(std::string(g_player_name), name) << "the duel's name is the name as entered";
    EXPECT_STREQ(g_player_name, "Morwen Tallis 7");
    EXPECT_EQ(Gold, 107);
    EXPECT_NE(g_face_preview_sprite_group[0], nullptr) << "the portrait sprites are built from the loaded portrait";
}

TEST_F(SaveLoad, ADamagedSaveIsRefusedNamingItsFileAndTheGameInMemoryStaysAsItWas)
{
    make_game(3);
    ASSERT_EQ(SaveGameToSlot(5), 1);
    const std::string game = vtest::read_file(user_file("tolva5.sve"));
    const std::string map = vtest::read_file(user_file("tolva5.map"));
    const std::string face = vtest::read_file(user_file("tolva5.fce"));
    auto with_int = [&](size_t offset, int32_t v) {
        std::string b = game;
        std::memcpy(b.data() + offset, &v, sizeof v);
        return b;
    };
    const struct {
        const char* what;
        const char* file;
        std::string bytes;
        bool remove;
        std::string reason = {};  // what the log line says is wrong, when the test reads it
    } cases[] = {
        {"the game one byte short", "tolva5.sve", game.substr(0, game.size() - 1), false,
         "it holds " + std::to_string(game.size() - 1) + " bytes where a saved game holds " + std::to_string(game.size())},
        {"the game one byte long", "tolva5.sve", game + "\x01", false,
         "it holds " + std::to_string(game.size() + 1) + " bytes where a saved game holds " + std::to_string(game.size())},
        {"a stack of 33 entries", "tolva5.sve", with_int(121404, 33), false},
        {"a journal of 2001 lines", "tolva5.sve", with_int(172488, 2001), false},
        {"a town of kind 9", "tolva5.sve", with_int(125688 + 100 * 4, 9), false},
        {"the player off the map", "tolva5.sve", with_int(125676, 64 * 32), false},
        {"a creature of type 57", "tolva5.sve", with_int(125484, 57), false},
        {"difficulty 4", "tolva5.sve", with_int(125476, 4), false},
        {"the map cut in half", "tolva5.map", map.substr(0, map.size() / 2), false},
        {"the map not a picture", "tolva5.map", std::string(map.size(), '\x7f'), false},
        {"the map missing", "tolva5.map", "", true},
        {"the portrait not a picture", "tolva5.fce", std::string(200, 'Z'), false},
        {"the game missing", "tolva5.sve", "", true},
    };
    make_game(4);
    const std::vector<uint8_t> image = game_image();
    const std::vector<uint8_t> pixels = map_pixels();
    for (const auto& c : cases) {
        if (c.remove)
            std::remove(user_file(c.file).c_str());
        else
            vtest::write_file(user_file(c.file), c.bytes);
        bool named = false;
        std::string said;
        // The message first waits for the mouse and empties the key queue: a look at it, then Enter.
        script().call([&] {
            said = g_ui_message_buffer;
            named = said.find(c.file) != std::string::npos;
        });
        script().key(kEnter);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadGameFromPath(g_save_file_path), 0) << c.what;
        const std::string log = testing::internal::GetCapturedStderr();
        if (!c.reason.empty()) {
            EXPECT_NE(log.find(c.reason), std::string::npos) << c.what << ": " << log;
        }
        EXPECT_TRUE(named) << c.what << ": the message names the file";
        // And says why: a file that is not there is missing, any other is damaged.
        EXPECT_NE(said.find(c.remove ? "\nThe saved game cannot be loaded: the file is missing.\n"
                                     : "\nThe saved game cannot be loaded: the file is damaged.\n"),
                  std::string::npos)
            << c.what << ": " << said;
        EXPECT_EQ(said.rfind(c.remove ? "File Error: " : "Damaged Save File: ", 0), 0u) << c.what << ": " << said;
        const std::vector<uint8_t> now = game_image();
        size_t at = 0;
        while (at < now.size() && now[at] == image[at]) ++at;
        EXPECT_EQ(at, now.size()) << c.what << ": nothing was loaded";
        EXPECT_EQ(map_pixels(), pixels) << c.what;
        vtest::write_file(user_file("tolva5.sve"), game);
        vtest::write_file(user_file("tolva5.map"), map);
        vtest::write_file(user_file("tolva5.fce"), face);
    }
    EXPECT_EQ(LoadGameFromPath(g_save_file_path), 1) << "the repaired save loads";
}

// The write of every file of the save fails after `budget` bytes; the bytes before the fault go nowhere, since the
// files they belong to are abandoned anyway.
long fault_after_budget(int, const void*, size_t size)
{
    if (g_fault_budget <= 0) {
        errno = g_fault_errno;
        return -1;
    }
    const long n = static_cast<long>(size) < g_fault_budget ? static_cast<long>(size) : g_fault_budget;
    g_fault_budget -= n;
    return n;
}

TEST_F(SaveLoad, AWriteThatFailsAtAnyByteOfTheSaveLeavesThePreviousSaveWholeAndLoadable)
{
    make_game(11);
    ASSERT_EQ(SaveGameToSlot(6), 1);
    const std::vector<uint8_t> old_image = game_image();
    const std::vector<uint8_t> old_map = map_pixels();
    const char* names[3] = {"tolva6.sve", "tolva6.fce", "tolva6.map"};
    FileStamp old_stamps[3];
    for (int i = 0; i < 3; ++i) old_stamps[i] = stamp(user_file(names[i]));

    make_game(12);
    std::vector<SaveFileBytes> files;
    ASSERT_EQ(BuildSaveGameFiles(g_save_file_path, &files), 1);
    ASSERT_EQ(files.size(), 3u);
    long total = 0;
    std::vector<long> boundaries;  // where a file or an item of the game block starts: checked by a full load
    for (int i = 0; i < SAVE_BLOCK_V1_ITEMS; ++i) boundaries.push_back(static_cast<long>(save_layout_offset(g_save_block_v1, i)));
    for (const SaveFileBytes& f : files) {
        total += static_cast<long>(f.bytes.size());
        boundaries.push_back(total);
    }
    const std::vector<uint8_t> new_image = game_image();

    g_save_write_hook = fault_after_budget;
    size_t next_boundary = 0;
    int loads = 0;
    for (long fault = 0; fault < total; ++fault) {
        g_fault_budget = fault;
        g_save_errno = 0;
        ASSERT_EQ(save_write_files_replacing(files.data(), 3), 0) << "a fault at byte " << fault;
        ASSERT_EQ(g_save_errno, ENOSPC) << fault;
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(stamp(user_file(names[i])), old_stamps[i]) << names[i] << " after a fault at byte " << fault;
            ASSERT_FALSE(stamp(user_file(std::string(names[i]) + ".tmp")).exists) << fault;
        }
        while (next_boundary < boundaries.size() && boundaries[next_boundary] < fault) ++next_boundary;
        if (next_boundary < boundaries.size() && boundaries[next_boundary] == fault) {
            g_save_write_hook = nullptr;
            ASSERT_EQ(LoadGameFromPath(g_save_file_path), 1) << fault;
            ASSERT_EQ(game_image(), old_image) << fault;
            ASSERT_EQ(map_pixels(), old_map) << fault;
            ++loads;
            g_save_write_hook = fault_after_budget;
        }
    }
    EXPECT_GT(loads, SAVE_BLOCK_V1_ITEMS);
    g_save_write_hook = nullptr;
    ASSERT_EQ(save_write_files_replacing(files.data(), 3), 1);
    make_game(13);
    ASSERT_EQ(LoadGameFromPath(g_save_file_path), 1);
    EXPECT_EQ(game_image(), new_image) << "without a fault the new save replaces the old";
}

TEST_F(SaveLoad, AFailedSaveFromTheSlotSaysWhyAndKeepsThePreviousFiles)
{
    make_game(21);
    ASSERT_EQ(SaveGameToSlot(7), 1);
    const std::string old_game = vtest::read_file(user_file("tolva7.sve"));
    make_game(22);
    const struct {
        const char* what;
        long budget;
        int error;
        const char* why;  // the box's line, in words
    } faults[] = {
        {"a full disk at the first byte", 0, ENOSPC, "The game was not saved: no space is left on the disk."},
        {"a full disk inside the game", 90000, ENOSPC, "The game was not saved: no space is left on the disk."},
        {"a full disk at the portrait", SAVE_GAME_FILE_BYTES, ENOSPC, "The game was not saved: no space is left on the disk."},
        {"a full disk inside the map", SAVE_GAME_FILE_BYTES + 300, ENOSPC, "The game was not saved: no space is left on the disk."},
        {"a folder that may not be written", 0, EACCES, "The game was not saved: writing there is not allowed."},
        {"a read-only disk", 0, EROFS, "The game was not saved: the disk is read-only."},
    };
    g_save_write_hook = fault_after_budget;
    for (const auto& f : faults) {
        g_fault_budget = f.budget;
        g_fault_errno = f.error;
        std::string box;
        script().wait(1);  // the message first waits for the mouse and empties the key queue
        script().call([&] { box = g_ui_message_buffer; });
        script().key(kEnter);
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveGameToSlot(7), 0) << f.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(box.rfind("File Error: ", 0), 0u) << f.what << ": " << box;
        EXPECT_NE(box.find(std::string("\n") + f.why + "\n"), std::string::npos) << f.what << ": " << box;
        EXPECT_EQ(box.find("error "), std::string::npos) << f.what << ": no error number: " << box;
        std::string words = std::string(f.why).substr(std::strlen("The game was not saved: "));
        words.pop_back();  // the full stop
        EXPECT_NE(err.find("(" + words + ")"), std::string::npos) << f.what << ": " << err;
        EXPECT_EQ(std::string(g_ui_message_buffer).rfind(" Game NOT saved.\n", 0), 0u) << f.what;
        EXPECT_EQ(vtest::read_file(user_file("tolva7.sve")), old_game) << f.what;
    }
    g_fault_errno = ENOSPC;
}

// The save menu's slot rows on the 1024-wide screen.
int slot_row_x()
{
    return ScaleUiCoordinate(44 + 180);
}
int slot_row_y(int i)
{
    return ScaleUiCoordinate(85 + 30 * i + 13);
}

// What the error output said during the last save_through_menu's save.
std::string g_menu_save_err;

// Saves the game into slot 4 through the save menu, typing text after the slot's description (and answering yes
// when the menu asks before replacing the slot's game); what the failed save's file message said, "" when there was
// none.
std::string save_through_menu(const char* text, bool fails)
{
    const bool replaces = SaveSlotHoldsGame(4) != 0;
    script().wait(2);
    script().click(slot_row_x(), slot_row_y(0));
    script().wait(2);
    script().text(text);
    script().key(kEnter);
    if (replaces) {
        script().wait(2);
        script().keys({'y'});
        script().key(kEnter);
    }
    EXPECT_EQ(RunSaveMenuAndSelectSlot(), 4);
    static std::string said;
    said.clear();
    if (fails) {
        script().wait(1);
        script().call([] {
            said = g_ui_message_buffer;
            // The box and its frame lie on the screen, however long the path it names.
            EXPECT_GE(g_text_menu_left, 0);
            EXPECT_LE(g_text_menu_right + 8, global_screen_width) << said;
            // It stands over the save list, whose rows are still drawn beside it: the buttons' light wood, not the
            // dark panel behind them, and the saved slot's name.
            for (int row = 0; row < 10; ++row) {
                const int x0 = ScaleUiCoordinate(54), x1 = g_text_menu_left - 4, y0 = slot_row_y(row) - 8;
                EXPECT_GT(count_pixels(x0, y0, x1, y0 + 16, [](advtest::Rgb c) { return c.r > 90 && c.g > 70; }),
                          (x1 - x0) * 16 / 2)
                    << "the list's row " << row;
            }
            EXPECT_GT(count_pixels(ScaleUiCoordinate(54), slot_row_y(0) - 10, g_text_menu_left - 4, slot_row_y(0) + 10,
                                   [](advtest::Rgb c) { return c.r > 115 && c.g > 115 && c.b > 90; }),
                      40)
                << "the saved slot's name";
        });
        script().key(kEnter);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveGameToSlot(4), fails ? 0 : 1);
    const std::string err = testing::internal::GetCapturedStderr();
    g_menu_save_err = err;
    if (fails) {
        EXPECT_NE(err.find("could not be written"), std::string::npos) << err;
    }
    return said;
}

// A save that fails leaves the slot's old game whole, so the slot keeps the old game's description; the message
// names the file that could not be written (here the map, which a folder of the same name blocks), and a path as
// long as a deep user folder makes is cut in its middle to keep the box on the screen.
TEST_F(SaveLoad, AFailedSaveKeepsTheSlotsDescriptionAndNamesTheFileThatFailed)
{
    const struct {
        const char* what;
        int folder_length;  // of the user folder below the fixture's, 0 the fixture's own
    } cases[] = {{"the fixture's user folder", 0}, {"a user folder of 200 characters", 200}};
    const std::string base = AdventureEnvironment::user_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string user = base;
        while (static_cast<int>(user.size()) < c.folder_length) user += "/deep-folder-of-saves";
        std::filesystem::create_directories(user);
        setenv("VALDRENNE_USER_DATA_DIR", user.c_str(), 1);
        std::remove((user + "/saveDescs").c_str());
        make_game(41);
        EXPECT_EQ(save_through_menu("Old", false), "");
        const std::string old_descriptions = vtest::read_file(user + "/saveDescs");
        ASSERT_NE(old_descriptions.find("Old\n"), std::string::npos) << old_descriptions;
        const std::string old_game = vtest::read_file(user + "/tolva4.sve");

        make_game(42);
        ASSERT_EQ(::mkdir((user + "/tolva4.map.tmp").c_str(), 0700), 0);
        const std::string said = save_through_menu("New", true);
        ::rmdir((user + "/tolva4.map.tmp").c_str());
        EXPECT_EQ(vtest::read_file(user + "/saveDescs"), old_descriptions) << "the old game keeps its name";
        EXPECT_STREQ(g_loadsave_slot_descriptions[0], "Old");
        EXPECT_EQ(vtest::read_file(user + "/tolva4.sve"), old_game);
        // The map, the file that failed, by the name the system gives it, with the start of its folder.
        EXPECT_EQ(said.rfind("File Error: " + user.substr(0, 12), 0), 0u) << said;
        EXPECT_NE(said.find("/tolva4.map\nThe game was not saved: a folder stands in the file's place.\n"), std::string::npos)
            << said;
        EXPECT_EQ(said.find('\\'), std::string::npos) << said;
        if (c.folder_length > 0) {
            // Cut in the middle: the folder's start, the cut, the last folder's end and the name.
            EXPECT_NE(said.find("..."), std::string::npos) << said;
            EXPECT_EQ(said.rfind("File Error: " + user.substr(0, 20), 0), 0u) << said;
            EXPECT_NE(said.find("saves/tolva4.map"), std::string::npos) << said;
        }
    }
    setenv("VALDRENNE_USER_DATA_DIR", base.c_str(), 1);
}

// The game and its name are put in place together: a save whose description cannot be written is not made, so the
// slot keeps the game it held under the name it had, in this run and the next, and the player is told the file and
// why. A slot that holds a game never reads as empty, not even from a file whose line for it holds the empty slot's
// text: the list names it by its number, and a save into it asks about it by that name.
TEST_F(SaveLoad, ASaveWhoseDescriptionCannotBeWrittenIsNotMadeAndNoHeldSlotReadsEmpty)
{
    // The list's texts: the empty slot's among them.
    ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
    const std::string user = AdventureEnvironment::user_path();
    make_game(61);
    EXPECT_EQ(save_through_menu("Old", false), "");
    // The slots without a game keep blank lines, whatever the list showed for them.
    EXPECT_EQ(vtest::read_file(user + "/saveDescs"), "Old\n\n\n\n\n\n\n\n\n\n");
    const std::string old_game = vtest::read_file(user + "/tolva4.sve");

    make_game(62);
    // A folder in the place of the file's temporary: the descriptions cannot be written, so nothing is.
    ASSERT_EQ(::mkdir((user + "/saveDescs.tmp").c_str(), 0700), 0);
    const std::string said = save_through_menu("New", true);
    ::rmdir((user + "/saveDescs.tmp").c_str());
    EXPECT_NE(g_menu_save_err.find("the game was not saved: " + user + "/saveDescs could not be written (a folder stands in "
                                   "the file's place)"),
              std::string::npos)
        << g_menu_save_err;
    EXPECT_NE(said.find("/saveDescs\nThe game was not saved: a folder stands in the file's place.\n"), std::string::npos) << said;
    EXPECT_EQ(vtest::read_file(user + "/tolva4.sve"), old_game) << "the slot keeps its game";
    EXPECT_EQ(vtest::read_file(user + "/saveDescs"), "Old\n\n\n\n\n\n\n\n\n\n") << "and its name";
    EXPECT_STREQ(g_loadsave_slot_descriptions[0], "Old");

    // A file whose line of a slot that holds a game holds the empty-slot text: the list names that game by its
    // slot, and a save into it asks about it by that name.
    vtest::write_file(user + "/saveDescs", "Empty\nEmpty\n\n\n\n\n\n\n\n\n");
    script().wait(2);
    script().call([] {
        EXPECT_STREQ(g_loadsave_slot_descriptions[0], "Save Slot 1");
        EXPECT_STREQ(g_loadsave_slot_descriptions[1], g_adv_loadsave[2]) << "a slot without a game shows the empty text";
    });
    script().click(slot_row_x(), slot_row_y(0));
    script().wait(2);
    script().key(kEnter);
    script().wait(2);
    script().call([] {
        EXPECT_EQ(std::string(g_ui_message_buffer), "Replace the saved game \"Save Slot 1\"?\n No, keep it\n Yes, replace it\n");
    });
    script().keys({'n'});
    script().key(kEnter);
    script().wait(2);
    script().key(kEscape);
    EXPECT_EQ(RunSaveMenuAndSelectSlot(), -1);
}

// The quit question, then the quit's save. Saved, leaving leaves; when the save fails while the player leaves, the
// quit question's box is gone and the player is told why and that the journey since the last save is not kept, and
// asked whether to leave anyway. The game quit with nothing written, under a failure box drawn over the question
// that had said the journey is kept.
constexpr char kQuitQuestion[] = "Leave the adventure? Your journey is kept.\n No, keep travelling\n Yes, leave Valdrenne\n";

// The screen's pixels.
std::vector<advtest::Rgb> screen_pixels()
{
    std::vector<advtest::Rgb> pixels;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) pixels.push_back(screen_pixel(x, y));
    return pixels;
}

// Pixels that differ between two screens outside the rectangle [x0, x1) x [y0, y1).
int differences_outside(const std::vector<advtest::Rgb>& a, const std::vector<advtest::Rgb>& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
            const advtest::Rgb& p = a[static_cast<size_t>(y) * 1024 + x];
            const advtest::Rgb& q = b[static_cast<size_t>(y) * 1024 + x];
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

TEST_F(SaveLoad, AQuitWhoseSaveFailsAsksWhetherToLeaveAnyway)
{
    make_game(71);
    g_page0_window_bounds.font_slot = 4;
    const auto quit = [](char answer, bool fails, char anyway, std::string* asked, std::vector<advtest::Rgb>* shown) {
        g_save_write_hook = fails ? fault_after_budget : nullptr;
        g_fault_budget = 0;
        g_fault_errno = ENOSPC;
        script().wait(1);
        script().keys({answer});
        script().key(kEnter);
        if (fails) {
            script().wait(1);
            script().call([asked, shown] {
                *asked = g_ui_message_buffer;
                *shown = screen_pixels();
                save_screen("quit_save_failed.png");
            });
            script().keys({anyway});
            script().key(kEnter);
        }
        testing::internal::CaptureStderr();
        const int left = RunQuitQuestionAndSave(kQuitQuestion);
        testing::internal::GetCapturedStderr();
        g_save_write_hook = nullptr;
        return left;
    };
    std::string asked;
    std::vector<advtest::Rgb> shown;

    EXPECT_EQ(quit('y', false, 0, &asked, &shown), 1) << "saved, the player leaves";
    EXPECT_TRUE(stamp(user_file("tolva3.sve")).exists);
    const std::string saved = vtest::read_file(user_file("tolva3.sve"));

    make_game(72);
    const std::vector<advtest::Rgb> before = screen_pixels();
    EXPECT_EQ(quit('y', true, 'n', &asked, &shown), 0) << "the player stays";
    // The save the player never chose a file for is named as the player knows it, with its folder.
    EXPECT_EQ(asked, "File Error: the automatic save\nin " + AdventureEnvironment::user_path() +
                         "\nThe journey could not be saved: no space is left on the disk.\n"
                         "The journey since the last save is not kept.\nLeave anyway?\n No, keep travelling\n"
                         " Yes, leave without saving\n");
    // The question stands alone on the screen: the quit question's box is gone.
    EXPECT_EQ(differences_outside(before, shown, g_text_menu_left - 32, g_text_menu_top - 32, g_text_menu_right + 32, 768), 0)
        << "a box left over beside the question";
    EXPECT_EQ(differences_outside(before, screen_pixels(), 0, 0, 0, 0), 0) << "the screen is as it was once answered";
    EXPECT_EQ(vtest::read_file(user_file("tolva3.sve")), saved) << "the last save is kept";

    EXPECT_EQ(quit('y', true, 'y', &asked, &shown), 1) << "the player leaves anyway";
    // Staying at the quit question, a failed save is said as any failed save is.
    std::string box;
    g_save_write_hook = fault_after_budget;
    g_fault_budget = 0;
    script().wait(1);
    script().keys({'n'});
    script().key(kEnter);
    script().wait(1);
    script().call([&] { box = g_ui_message_buffer; });
    script().key(kEnter);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunQuitQuestionAndSave(kQuitQuestion), 0);
    testing::internal::GetCapturedStderr();
    g_save_write_hook = nullptr;
    EXPECT_EQ(box, "File Error: the automatic save\nin " + AdventureEnvironment::user_path() +
                       "\nThe game was not saved: no space is left on the disk.\n");
}

// A new game's automatic save that fails tells the player in the plain font of the game's boxes, not the large italic
// one its heading was written in, and names the automatic save and its folder rather than a file of it cut short.
TEST_F(SaveLoad, TheNewGamesFailedAutomaticSaveIsSaidInTheBoxFontNamingTheAutomaticSave)
{
    make_game(83);
    const std::string user = AdventureEnvironment::user_path() + "/a-player-folder/that-is/deeper-than/the-box-is-wide";
    std::filesystem::create_directories(user);
    setenv("VALDRENNE_USER_DATA_DIR", user.c_str(), 1);
    g_page0_window_bounds.font_slot = 5;
    std::string box;
    int font = -1;
    script().wait(1);
    script().call([&] {
        box = g_ui_message_buffer;
        font = g_page0_window_bounds.font_slot;
    });
    script().key(kEnter);
    g_save_write_hook = fault_after_budget;
    g_fault_budget = 0;
    g_fault_errno = EROFS;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveGameToSlot(3), 0);
    testing::internal::GetCapturedStderr();
    g_save_write_hook = nullptr;
    setenv("VALDRENNE_USER_DATA_DIR", AdventureEnvironment::user_path().c_str(), 1);
    EXPECT_EQ(font, 4) << "the boxes' font";
    EXPECT_EQ(g_page0_window_bounds.font_slot, 5) << "the screen's font afterwards";
    // The folder cut in its middle to keep the box on the screen: its start and its last folder stay.
    EXPECT_EQ(box.rfind("File Error: the automatic save\nin " + user.substr(0, 12), 0), 0u) << box;
    EXPECT_NE(box.find("/the-box-is-wide\nThe game was not saved: the disk is read-only.\n"), std::string::npos) << box;
    EXPECT_EQ(box.find("tolva3"), std::string::npos) << box;
}

// The lines of a box's text joined by spaces, as a player reads them across the box's line breaks.
std::string read_across_lines(std::string text)
{
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// In every font the page holds, a failed save's box and the quit's question after it lie on the screen and say the
// whole reason, which in the world's large font is wider than the screen right of the box.
TEST_F(SaveLoad, AFailedSavesBoxLiesOnTheScreenInEveryFont)
{
    make_game(81);
    g_fault_budget = 0;
    g_fault_errno = ENOSPC;
    int tried = 0;
    for (int slot = 0; slot < FONT_SLOT_COUNT; ++slot) {
        if (GetFontLineHeight(slot) <= 0) continue;
        SCOPED_TRACE(slot);
        ++tried;
        g_page0_window_bounds.font_slot = slot;
        std::string box, question;
        int box_left = 0, box_right = 0, question_left = 0, question_right = 0;
        script().wait(1);
        script().call([&] {
            box = g_ui_message_buffer;
            box_left = g_text_menu_left;
            box_right = g_text_menu_right;
        });
        script().key(kEnter);
        // The quit question, yes; the question after the failed save, no.
        script().wait(1);
        script().keys({'y'});
        script().key(kEnter);
        script().wait(1);
        script().call([&] {
            question = g_ui_message_buffer;
            question_left = g_text_menu_left;
            question_right = g_text_menu_right;
        });
        script().keys({'n'});
        script().key(kEnter);
        g_save_write_hook = fault_after_budget;
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveGameToSlot(7), 0);
        g_page0_window_bounds.font_slot = slot;
        EXPECT_EQ(RunQuitQuestionAndSave(kQuitQuestion), 0) << "the player stays";
        testing::internal::GetCapturedStderr();
        g_save_write_hook = nullptr;
        EXPECT_GE(box_left, 0);
        EXPECT_LE(box_right + 8, global_screen_width) << box;
        EXPECT_NE(read_across_lines(box).find(" The game was not saved: no space is left on the disk. "), std::string::npos) << box;
        EXPECT_GE(question_left, 0);
        EXPECT_LE(question_right + 8, global_screen_width) << question;
        EXPECT_NE(read_across_lines(question).find(" The journey could not be saved: no space is left on the disk. The journey "
                                                   "since the last save is not kept. Leave anyway? "),
                  std::string::npos)
            << question;
    }
    EXPECT_GE(tried, 4) << "the page's fonts are loaded";
}

TEST_F(SaveLoad, SlotTwelveIsTheDigitCAndADuelWritesAndReadsNoMap)
{
    make_game(31);
    ASSERT_EQ(SaveGameToSlot(12), 1);
    EXPECT_TRUE(stamp(user_file("tolvac.sve")).exists);
    EXPECT_TRUE(stamp(user_file("tolvac.map")).exists);
    const FileStamp map_before = stamp(user_file("tolvac.map"));
    const std::vector<uint8_t> map = map_pixels();

    g_duel_active = 1;
    ASSERT_EQ(SaveGameToSlot(12), 1);
    EXPECT_EQ(stamp(user_file("tolvac.map")), map_before) << "a save during a duel writes no map";
    make_game(32);
    g_duel_active = 1;
    const std::vector<uint8_t> other_map = map_pixels();
    ASSERT_EQ(LoadGameFromPath(g_save_file_path), 1);
    EXPECT_EQ(map_pixels(), other_map) << "a load during a duel leaves the map page alone";
    g_duel_active = 0;
    ASSERT_EQ(LoadGameFromPath(g_save_file_path), 1);
    EXPECT_EQ(map_pixels(), map);
}

TEST_F(SaveLoad, ALoadRecountsTheCardSlotsAndMakesAMissingPortraitPage)
{
    make_game(41);
    for (auto& player : global_card_instances)
        for (CardInstance& instance : player) instance.internal_card_id = -1;
    for (int slot = 0; slot < 5; ++slot) global_card_instances[0][slot].internal_card_id = 1;
    global_card_instances[1][12].internal_card_id = 2;
    g_active_cards_count[0] = 40;
    g_active_cards_count[1] = 2;
    ASSERT_EQ(SaveGameToSlot(8), 1);
    GraphicsPage* previous = g_graphics_pages[4];
    drop_player_portrait();
    ASSERT_EQ(LoadGameFromPath(g_save_file_path), 1);
    EXPECT_EQ(g_active_cards_count[0], 5);
    EXPECT_EQ(g_active_cards_count[1], 13);
    ASSERT_NE(g_visagerie_page4_dib, nullptr);
    EXPECT_EQ(g_visagerie_page4_dib->width, 276);
    EXPECT_EQ(g_visagerie_page4_dib->height, 170);
    EXPECT_EQ(g_graphics_pages[4], previous) << "the portrait page stays out of the page table";

    // A save made without a portrait leaves no older portrait beside it (its load then stands the default face in).
    drop_player_portrait();
    ASSERT_EQ(SaveGameToSlot(8), 1);
    EXPECT_FALSE(stamp(user_file("tolva8.fce")).exists);
}

// The deck that plays is the saved game's after a load, whatever deck the running program had on. A game saved before
// the number was kept holds 0 whatever deck played; its pool's marks (the entries outside the deck that plays) show
// which deck it was, and that deck plays. A number the marks agree with as well as with any other stands.
TEST_F(SaveLoad, ALoadSetsTheDeckThatPlaysFromTheSaveOrWhereTheSaveIsOlderFromItsMarks)
{
    // Twelve cards, each in some of the three decks: the decks differ from each other.
    const int decks_of[12] = {0b001, 0b011, 0b111, 0b110, 0b100, 0b101, 0b010, 0b001, 0b011, 0b000, 0b100, 0b111};
    const auto pool_playing = [&](int playing) {
        for (int32_t& e : deck) e = -1;
        for (int i = 0; i < 12; ++i)
            deck[i] = (10 + i) | decks_of[i] << 16 | (((decks_of[i] >> playing) & 1) ? 0 : CARD_POOL_OUTSIDE_DECK);
    };
    const struct {
        int marks_of;  // the deck the entries' marks follow
        int saved;     // the number the save holds
        int loaded;
    } cases[] = {
        {0, 0, 0}, {1, 1, 1}, {2, 2, 2},  // the saves the game makes: number and marks agree
        {1, 0, 1}, {2, 0, 2},             // an older save: 0 whatever deck played
        {2, 7, 2}, {0, -1, 0},            // a number no deck has
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("marks of deck " + std::to_string(c.marks_of) + ", number " + std::to_string(c.saved));
        pool_playing(c.marks_of);
        g_current_deck_number = c.saved;
        std::vector<uint8_t> image = game_image();
        g_current_deck_number = (c.loaded + 1) % 3;  // the running program on another deck
        ASSERT_EQ(save_commit_block_v1_image(&image), 1);
        EXPECT_EQ(g_current_deck_number, c.loaded);
        RecountDeckCardTotals();
        int in_deck = 0;
        for (int d : decks_of) in_deck += (d >> c.loaded) & 1;
        EXPECT_EQ(g_deck_active_card_count, in_deck) << "the world counts the deck that plays";
    }
    // Without marks to tell (an empty pool), the saved number stands.
    for (int32_t& e : deck) e = -1;
    g_current_deck_number = 2;
    std::vector<uint8_t> image = game_image();
    g_current_deck_number = 0;
    ASSERT_EQ(save_commit_block_v1_image(&image), 1);
    EXPECT_EQ(g_current_deck_number, 2);
}

// The composite half of the portrait page: pixels of a face (not 0).
int portrait_face_pixels()
{
    int n = 0;
    for (int y = 0; y < 170; ++y) {
        const uint8_t* row = ArtPageRow(g_visagerie_page4_dib, y);
        for (int x = 0; x < 138; ++x) n += row[x] != 0;
    }
    return n;
}

// A save whose portrait file is lost loads with the default face in the portrait's place, and the player is told
// which file it was: loaded in silence, the world showed an empty portrait frame.
TEST_F(SaveLoad, AMissingPortraitLoadsWithTheDefaultFaceAndSaysWhichFile)
{
    make_game(51);
    ASSERT_EQ(SaveGameToSlot(9), 1);
    ASSERT_EQ(std::remove(user_file("tolva9.fce").c_str()), 0);
    make_game(52);
    const std::vector<uint8_t> painted = page_pixels(g_visagerie_page4_dib, 276, 170);
    std::string box;
    script().wait(1);
    script().call([&] { box = g_ui_message_buffer; });
    script().key(kEnter);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGameFromPath(g_save_file_path), 1) << "the game is loaded";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Gold, 151) << "the saved game, not the one in memory";
    EXPECT_EQ(box.rfind("Missing Portrait: ", 0), 0u) << box;
    EXPECT_NE(box.find("/tolva9.fce\nThe game goes on with the default face.\n"), std::string::npos) << box;
    EXPECT_NE(err.find("tolva9.fce is missing; the default face stands in for it"), std::string::npos) << err;
    ASSERT_NE(g_visagerie_page4_dib, nullptr);
    EXPECT_NE(page_pixels(g_visagerie_page4_dib, 276, 170), painted) << "the portrait of the game in memory is gone";
    EXPECT_GT(portrait_face_pixels(), 138 * 170 / 2) << "the default face fills the portrait";
    EXPECT_NE(g_face_preview_sprite_group[0], nullptr) << "the world draws the default face";
    EXPECT_NE(g_face_preview_sprite_selected, nullptr);
    // Saved again, the game keeps the face that stood in.
    ASSERT_EQ(SaveGameToSlot(9), 1);
    EXPECT_TRUE(stamp(user_file("tolva9.fce")).exists);
}

}  // namespace
