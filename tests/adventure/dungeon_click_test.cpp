// A dungeon board through the whole program. Walked with the mouse, as a quick click reaches it: a saved game stands
// the figure on a dungeon's entrance, the program loads it from the opening menu and enters the board, and a click
// whose press and release come in one poll moves the figure as a slow click does. The board moves only while the
// button is held, so a pump that lets go of a one-poll click at once would lose it. And passed through with a lair
// spirit's promise of five more life: the spirit takes a card, the figure walks into the dungeon and out again, and
// the next duel starts with the five more life.
#include "location_kit.h"
#include "program_kit.h"

#include <filesystem>

#include "adventure/adventure_save.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/visit_screen.h"
#include "adventure/world_view.h"
#include "data/card_csv.h"
#include "host/input_script.h"
#include "support/duel_life_reading.h"
#include "support/ocr_reading.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;
using programkit::ProgramRun;
using programkit::Screenshot;

class DungeonClick : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        BindAdventureSaveVariables();
        InstallAdventureSaveHooks();
    }
    std::string shot(const std::string& name) const { return scratch_.file(name); }

    // Opens the first dungeon of the world that holds a treasure (a board that is no castle; it opens once the
    // player knows one of its clues) and stands the figure on its tile, `x` units in from the tile's west edge, at
    // the tile's middle height: the answer, or -1 when the world holds none.
    static int stand_on_a_dungeon(int x)
    {
        for (int slot = 5; slot < WORLD_CASTLE_DUNGEON_SLOTS; ++slot) {
            CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
            if (s.reward_cards[0] == -1 || (GetWorldMapPixelFlags(s.tile_x, s.tile_y) & 0x40) == 0) continue;
            s.clue_bits = 6;
            g_world_player_x = 32 * s.tile_x + x;
            g_world_player_y = 32 * s.tile_y + 16;
            g_world_player_tile_x = s.tile_x;
            g_world_player_tile_y = s.tile_y;
            return slot;
        }
        return -1;
    }

    // Saves the game in slot 4, into the scratch folder the program reads.
    void save_for_the_program()
    {
        ASSERT_EQ(SaveGameToSlot(4), 1) << g_ui_message_buffer;
        for (const auto& entry : std::filesystem::directory_iterator(AdventureEnvironment::user_path()))
            std::filesystem::copy(entry.path(), scratch_.file(entry.path().filename().string()),
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // Saves the game with the figure at the centre of the first dungeon's entrance, entered as soon as the world
    // screen takes its first step.
    void save_on_a_dungeon_entrance()
    {
        ASSERT_GE(stand_on_a_dungeon(16), 0) << "the world holds a dungeon to enter";
        save_for_the_program();
    }

    // The program loads slot 4 from the opening menu, which drops the figure into the dungeon; Return closes the
    // board's opening look at the card the player begins with; the screen is taken before and after the mouse
    // steps, and Escape leaves the board.
    ProgramRun walk_by_mouse(const std::string& name, const std::string& mouse_steps)
    {
        const std::string script = "wait 3\n"
                                   "click 500 560\n"  // Load a Game
                                   "wait 5\n"
                                   "click 350 156\n"  // the first slot
                                   "wait 60\n"
                                   "key Return\n"
                                   "wait 30\n"
                                   "screenshot " + shot(name + "-before.png") + "\n" +
                                   mouse_steps +
                                   "wait 60\n"
                                   "screenshot " + shot(name + "-after.png") + "\n"
                                   "key Escape\n"
                                   "wait 30\n"
                                   "quit\n";
        return programkit::run_script(scratch_, script, {}, false,
                                      programkit::ProgramData::folder_of(PROGRAMKIT_FAMILIES ",dungeon_sprites"));
    }

    // The developer options of the player's registry in the scratch folder: the debug menu (which runs a lair's
    // event of the player's choosing and meets a creature of the player's choosing), and a still world (no creature
    // comes up, no army marches) so that nothing else comes between two steps.
    void allow_debug_menu_in_a_still_world()
    {
        vtest::ScopedEnv folder("VALDRENNE_USER_DATA_DIR", scratch_.path().c_str());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
        for (const char* name : {"EnableDebugMenu", "DisableMonsterSpawns", "DisableSieges"})
            EXPECT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), 0) << name;
        ValdrenneRegCloseKey(key);
    }

    vtest::TempDir scratch_;
};

// Pixels of the board (below its title) that differ between two screenshots.
int board_difference(const Screenshot& a, const Screenshot& b)
{
    int n = 0;
    for (int y = 60; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST_F(DungeonClick, AClickOfOnePollMovesTheFigureAsASlowClickDoes)
{
    save_on_a_dungeon_entrance();
    ASSERT_FALSE(HasFatalFailure());
    // Left of and above the figure, along the open corridor of this seed's board: one cell up the board.
    const std::string point = "600 300";
    const ProgramRun slow = walk_by_mouse("slow", "move " + point + "\nwait 2\ndown " + point + "\nwait 2\nup " + point + "\n");
    const ProgramRun quick = walk_by_mouse("quick", "move " + point + "\nwait 2\nclick " + point + "\n");
    EXPECT_EQ(slow.status, 0) << slow.err;
    EXPECT_EQ(quick.status, 0) << quick.err;

    const Screenshot slow_before(shot("slow-before.png")), slow_after(shot("slow-after.png"));
    const Screenshot quick_before(shot("quick-before.png")), quick_after(shot("quick-after.png"));
    ASSERT_TRUE(slow_before.loaded() && slow_after.loaded() && quick_before.loaded() && quick_after.loaded())
        << "the runs reached the board: " << slow.err << quick.err;
    // The figure stands at the foot of the board, its red cloak in view, before either click.
    auto cloak = [](const vtest::Rgb& c) { return c[0] > 110 && c[1] < 90 && c[2] < 90; };
    EXPECT_GT(slow_before.count(730, 400, 800, 540, cloak), 100) << "the figure at the board's entrance";
    const int walked = board_difference(slow_before, slow_after);
    ASSERT_GT(walked, 1500) << "the slow click walked the figure";
    EXPECT_EQ(board_difference(quick_before, slow_before), 0) << "both runs meet the same board";
    EXPECT_GT(board_difference(quick_before, quick_after), walked / 2) << "the quick click walked the figure too";
    EXPECT_LT(board_difference(quick_after, slow_after), walked / 10) << "to the cell the slow click reached";
}

// The lair spirit's promise (five more life in the next duel, for a card) kept through a dungeon: the whole program
// loads a game whose figure stands on a dungeon's tile short of its entrance; the debug menu runs the spirit's lair,
// the spirit is given its card, the figure walks into the dungeon, whose board says the next duel's life, and out
// again, and the debug menu's creature is met: its duel starts with the friendly cities' life and five more.
TEST_F(DungeonClick, TheSpiritsFiveLifeWaitThroughADungeonForTheNextDuel)
{
    // On the dungeon's tile, west of its entrance: a step east leads in.
    ASSERT_GE(stand_on_a_dungeon(2), 0) << "the world holds a dungeon to enter";
    // A card the spirit asks for: the pool's commons do not tempt it.
    for (int card = 20; card < 400; ++card)
        if (GetCardRarity(card) >= 2 && GetCardAvailabilityMask(card) != 0) {
            AddCardToDeckSorted(card | CARD_POOL_OUTSIDE_DECK);
            break;
        }
    RecountDeckCardTotals();
    g_next_duel_card_id = -1;
    g_next_duel_life_delta = 0;
    for (LairMonsterSlot& m : g_lair_or_monster_slots) m.creature_type = -1;  // no creature and no army about
    const int friendly = CountDuelPoolEligibleTowns();
    save_for_the_program();
    allow_debug_menu_in_a_still_world();
    ASSERT_FALSE(HasFatalFailure());

    // The command menu (a right click on the view), its DEBUG line (the second line whose key is D, after the deck's).
    const std::string debug_menu = "click 600 300 right\nwait 5\ntext D\ntext D\nkey Return\nwait 5\n";
    std::string script = "wait 3\n"
                         "click 500 560\n"  // Load a Game
                         "wait 5\n"
                         "click 350 156\n"  // the first slot
                         "wait 60\n"
                         "key Return\n"     // the note that the save holds no portrait
                         "wait 10\n" +
                         debug_menu +
                         "key Return\n"     // Encounter Lair
                         "wait 5\n";
    for (int k = 0; k < 17; ++k) script += "key Down\n";  // the spirit's lair
    script += "key Return\n"
              "wait 80\n"
              "key Return\n"  // the lair's name
              "wait 10\n"
              "screenshot " + shot("spirit.png") + "\n"
              "key Down\n"    // give it for 5 life in your next duel
              "key Return\n"
              "wait 30\n"
              "key Right\n"   // east, into the dungeon
              "wait 120\n"
              "key Return\n"  // the board's opening look
              "wait 30\n"
              "screenshot " + shot("board.png") + "\n"
              "key Escape\n"  // out again
              "wait 60\n"
              "screenshot " + shot("after.png") + "\n" +
              debug_menu +
              "key Down\n"    // Encounter Creature
              "key Return\n"
              "wait 5\n"
              "key Return\n"  // the first tier
              "wait 5\n"
              "key Return\n"  // its first creature
              "wait 300\n"
              // The creature's special rules, when the world's frame count brings them, are told before its choices:
              // one Return closes them and the next chooses the fight, or, without them, the first chooses the fight
              // and the second goes on from the coin's toss, which leaves the life as the duel began it.
              "key Return\n"
              "wait 100\n"
              "key Return\n"
              "wait 200\n"
              "screenshot " + shot("duel.png") + "\n"
              "quit\n";
    const ProgramRun run = programkit::run_script(
        scratch_, script, {{"VALDRENNE_FRAME_BUDGET", "6000"}}, false,
        programkit::ProgramData::folder_of(PROGRAMKIT_FAMILIES
                                           ",dungeon_sprites,card_art,duel_windows,duel_board_art,duel_dialog_pictures,"
                                           "duel_dialogs,duel_combat_pictures,movies"));
    EXPECT_NE(run.status, VALDRENNE_FRAME_BUDGET_STATUS) << run.err;

    // The way there, as the screenshots show it: the spirit's question over its lair, the board's red title banner,
    // the world again.
    const Screenshot spirit(shot("spirit.png")), board(shot("board.png")), after(shot("after.png"));
    ASSERT_TRUE(spirit.loaded() && board.loaded() && after.loaded()) << "the run went its way: " << run.err;
    EXPECT_GT(board.count(380, 0, 644, 50, [](const vtest::Rgb& c) { return c[0] > 90 && c[1] < 60 && c[2] < 60; }), 500)
        << "the board's title banner";
    // The player's life as the duel screen shows it, in large gold figures at its lower left, read as a player reads
    // it: its ink found in the screenshot, read by OCR.
    const Screenshot duel(shot("duel.png"));
    ASSERT_TRUE(duel.loaded()) << "the run reached the duel: " << run.err;
    const std::string artifacts = vtest::build_dir() + "/test-artifacts";
    std::filesystem::create_directories(artifacts);
    std::filesystem::copy_file(shot("duel.png"), artifacts + "/spirit_duel.png", std::filesystem::copy_options::overwrite_existing);
    const std::string unavailable = ocr::unavailable();
    if (!unavailable.empty()) GTEST_SKIP() << "the duel's life is left unread: " << unavailable;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < duel.height(); ++y)
        for (int x = 0; x < duel.width(); ++x) {
            const vtest::Rgb c = duel.at(x, y);
            rgba.insert(rgba.end(), {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]), 255});
        }
    const std::string expected = std::to_string(friendly + 5);
    std::string read, error;
    ASSERT_TRUE(ocr::read_duel_life(rgba, duel.width(), duel.height(), expected, &read, &error, artifacts + "/spirit_duel_life_ocr.png"))
        << error;
    EXPECT_EQ(ocr::comparable_words(read), ocr::comparable_words(expected))
        << "the duel after the dungeon starts with the friendly cities' " << friendly << " life and five more; read \"" << read << "\"";
}

}  // namespace
