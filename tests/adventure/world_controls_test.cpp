// The world screen's own controls and the developer's menus: the left buttons and the amulet buttons leave a pending
// command (an amulet only with its world magic and an amulet of its colour), the wizards' figures handed to the stats
// window, the DEBUG menus reaching their encounters, and the reveal of a new view over the frame loop's frames.
#include <cstring>
#include <vector>

#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_text_files.h"
#include "adventure/world_generation.h"
#include "adventure/world_interface.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_reveal.h"
#include "adventure/world_view.h"
#include "adventure_fixture.h"
#include "support/level_scope.h"
#include "duel/duel_card_state.h"
#include "win32/rng.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

constexpr int kEnter = 0x1C0D;
constexpr int kDown = 0x5000;

// Picks option n of the next text menu with the arrow keys.
void choose(int option)
{
    script().wait(1);  // the menu first waits for the mouse and empties the key queue
    for (int i = 0; i < option; ++i) script().key(kDown);
    script().key(kEnter);
}

void click_control(const MenuControl& c)
{
    script().click(c.x + c.width / 2, c.y + c.height / 2);
}

struct Asked {
    std::vector<int> lair_colours;
    std::vector<int> lair_events;
    std::vector<std::pair<int, int>> creatures;
    int creature_type = -1;
};
Asked g_asked;

class WorldControls : public AdventureTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
        LoadOpeningMenuSpriteResources();
        InitializeMainMenuAndWorldMagicChoiceControls();
    }
    void SetUp() override
    {
        AdventureTest::SetUp();
        g_asked = Asked{};
        g_debug_encounter_targets = {[](int colour) {
                                         g_asked.lair_colours.push_back(colour);
                                         g_asked.lair_events.push_back(g_debug_lair_event_type);
                                         return 0;
                                     },
                                     [](int slot, int colour) {
                                         g_asked.creatures.emplace_back(slot, colour);
                                         g_asked.creature_type = g_lair_or_monster_slots[slot].creature_type;
                                         return 1;
                                     }};
        for (LairMonsterSlot& m : g_lair_or_monster_slots) m.creature_type = -1;
        for (int32_t& a : g_amulet_inventory) a = 0;
        for (int32_t& f : g_world_magic_town_flags) f = 0;
        g_world_magic_bitmap = 0;
        g_selected_wizard_color = -1;
    }
};

TEST_F(WorldControls, AButtonLeavesItsCommandAndAnAmuletOnlyWhenItsMagicCanBeUsed)
{
    // The deck button: its command waits for the input step.
    script().wait(1);
    click_control(g_main_menu_controls[0]);
    script().wait(2);
    for (int i = 0; i < 4; ++i) UpdateMenuControlSelection(), UpdateMouseSnapshot();
    EXPECT_EQ(g_pending_ui_action_code, 1);

    // Blue's amulet button without the magic, then without an amulet: nothing; with both: the "2" command.
    const struct {
        int magic_bitmap, amulets, expected;
    } cases[] = {{0, 1, 0}, {1 << 4, 0, 0}, {1 << 4, 1, 50}};
    for (const auto& c : cases) {
        g_pending_ui_action_code = 0;
        g_world_magic_bitmap = c.magic_bitmap;
        g_amulet_inventory[1] = c.amulets;
        script().wait(1);
        click_control(g_world_magic_choice_controls[1]);
        script().wait(2);
        for (int i = 0; i < 4; ++i) UpdateMenuControlSelection(), UpdateMouseSnapshot();
        EXPECT_EQ(g_pending_ui_action_code, c.expected) << c.magic_bitmap << " " << c.amulets;
    }
}

// A wizard's strength is 30 less the player's wins over it, or 20 less its towns times the level when that is more.
TEST_F(WorldControls, TheWizardsFiguresWeighTownsWinsAndDifficulty)
{
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        // The world's towns are the test's own: none held, whatever towns an earlier suite left.
        std::memset(g_town_slots, 0, sizeof g_town_slots);
        std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
        for (int32_t& fallen : g_world_magic_town_flags) fallen = 0;
        StatwinData d{};
        ComputeWorldMagicUnlockProgress(&d);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(d.strength[i], 30) << "no town, no win";

        g_town_slots[3].kind = 2;
        g_town_slots[3].holder_colour = 3;
        g_town_slots[4].kind = 2;
        g_town_slots[4].holder_colour = 3;
        for (int i = 5; i < 9; ++i) {
            g_town_slots[i].kind = 2;
            g_town_slots[i].holder_colour = 4;
        }
        for (int i = 0; i < 4; ++i) g_duel_victory_log[i] = 3 << 4 | 2;
        for (int i = 4; i < 29; ++i) g_duel_victory_log[i] = 4 << 4 | 2;
        g_world_magic_town_flags[0] = 1;  // black's castle town has fallen
        g_duel_victory_log[29] = 1 << 4 | 2;
        UpdateWorldMagicUnlockProgress();
        ASSERT_NE(statwin_kept_data(), nullptr);
        const StatwinData& kept = *statwin_kept_data();
        EXPECT_EQ(kept.towns[3], 2) << "green's towns";
        EXPECT_EQ(kept.wins[3], 4);
        EXPECT_EQ(kept.strength[3], 26) << "green: 30 - 4 wins, more than 20 less its two towns";
        const int red[] = {20, 16, 12, 8};
        EXPECT_EQ(kept.towns[1], 4) << "red's towns";
        EXPECT_EQ(kept.wins[1], 25);
        EXPECT_EQ(kept.strength[1], red[level]) << "red: 20 less four towns times the level, more than 30 - 25 wins";
        EXPECT_EQ(kept.strength[4], 0) << "a defeated wizard";
        EXPECT_EQ(kept.wins[4], 0);
        EXPECT_EQ(kept.strength[0], 30) << "white: 30 - no win";
    }
}

TEST_F(WorldControls, TheDebugMenusReachTheirLairEventsAndCreatures)
{
    choose(0);  // Encounter Lair
    choose(7);  // the lair event 7
    RunDebugRightClickMenu();
    ASSERT_EQ(g_asked.lair_colours.size(), 1u);
    EXPECT_EQ(g_asked.lair_colours[0], 1) << "no player colour: black";
    EXPECT_EQ(g_asked.lair_events[0], 7);
    EXPECT_EQ(g_debug_lair_event_type, -1) << "forgotten after the event";

    g_selected_wizard_color = 4;
    choose(0);
    choose(2);  // event 2 takes its own colour, 3
    RunDebugRightClickMenu();
    ASSERT_EQ(g_asked.lair_colours.size(), 2u);
    EXPECT_EQ(g_asked.lair_colours[1], 3);

    choose(1);  // Encounter Creature
    choose(0);  // the lowest tier
    choose(0);  // its first creature
    g_lair_or_monster_slots[0].creature_type = 5;
    RunDebugRightClickMenu();
    ASSERT_EQ(g_asked.creatures.size(), 1u);
    EXPECT_EQ(g_asked.creatures[0].first, 1) << "the first empty slot";
    EXPECT_GE(g_asked.creature_type, 1);
    const int definition_colour = single_color_test_bit_to_color_t(static_cast<uint8_t>(g_valdrenne_monster_definitions[g_asked.creature_type].colours));
    EXPECT_EQ(g_asked.creatures[0].second, definition_colour != 0 ? definition_colour : 4);
    EXPECT_EQ(g_lair_or_monster_slots[1].creature_type, -1) << "the slot is emptied again";

    for (LairMonsterSlot& m : g_lair_or_monster_slots) m.creature_type = 3;
    choose(1);
    choose(0);
    choose(0);
    RunDebugRightClickMenu();
    EXPECT_EQ(g_asked.creatures.size(), 1u) << "all eight slots busy: no duel";
}

TEST_F(WorldControls, ToggledWorldMagicsAndTheRevealSwitch)
{
    Scards[6].town = 40;
    choose(2);  // Toggle World Magic
    choose(6);  // on
    choose(6);  // off again
    script().wait(1);
    script().key(0x011B);
    RunDebugRightClickMenu();
    EXPECT_EQ(g_world_magic_bitmap & (1 << 6), 0);
    EXPECT_EQ(Scards[6].town, 0) << "no town sells it any more";

    choose(3);
    RunDebugRightClickMenu();
    EXPECT_EQ(g_reveal_all_world_info, 1);
    choose(3);
    RunDebugRightClickMenu();
    EXPECT_EQ(g_reveal_all_world_info, 0);
}

TEST_F(WorldControls, ANewViewDissolvesInOverFramesAndKeysWaitingMeanwhileAreKept)
{
    valdrenne_srand(23);
    ASSERT_EQ(GenerateAdventureWorldMap(), 1);
    g_world_player_x = 32 * 32 + 16;
    g_world_player_y = 32 * 32 + 16;
    RefreshAdventureInterfaceLayout();
    g_world_scene_reveal_effect_pending = 1;
    PushQueuedKeyInput('x');
    int frames = 0;
    std::vector<int> shown;
    do {
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 0);
        shown.push_back(WorldViewRevealShownTiles());
        valdrenne_clock_advance(ADVENTURE_FRAME_MS);
        ++frames;
    } while (WorldViewRevealActive() && frames < 100);
    EXPECT_FALSE(WorldViewRevealActive());
    EXPECT_GE(frames, WORLD_REVEAL_MS / ADVENTURE_FRAME_MS - 1) << "paced on the clock over about a second of frames";
    EXPECT_LE(frames, WORLD_REVEAL_MS / ADVENTURE_FRAME_MS + 2);
    EXPECT_EQ(shown.back(), WorldViewRevealTotalTiles());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << "every frame shows more";
    EXPECT_EQ(PeekQueuedKeyInput(), 'x') << "the reveal takes no input";
    ClearQueuedKeyInput();

    // A view that moves during the reveal is shown whole at once.
    g_world_scene_reveal_effect_pending = 1;
    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 0);
    ASSERT_TRUE(WorldViewRevealActive());
    RenderAdventureWorldScene(g_world_player_x + 8, g_world_player_y, 0);
    EXPECT_FALSE(WorldViewRevealActive());
}

}  // namespace
