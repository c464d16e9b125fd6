// The roaming creatures and the sieges on a small made world (every tile of one terrain, the player in the middle):
// the spawn rules and their tables, the steering, the ring the slots respawn on, the ground a creature keeps to, the
// lair that stands still, the army that camps in its town, and a siege from its start to the town it takes. The
// world frames run on the virtual clock.
#include "adventure_fixture.h"
#include "support/level_scope.h"

#include <cstdlib>
#include <cstring>

#include "adventure/adventure_text_files.h"
#include "adventure/encounter_utilities.h"
#include "adventure/world_interface.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_page.h"
#include "adventure/world_view.h"
#include "duel/duel_handoff.h"
#include "win32/rng.h"

// Roaming creatures have figures, portraits and decks.
ADVENTURE_TEST_FILE(
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds,"
    "creature_sprites,creature_pictures,creature_decks");

namespace {

using namespace advtest;

constexpr int kBlueGround = 1;   // terrain 1: colour mask 4 (blue)
constexpr int kGreenGround = 2;  // terrain 2: colour mask 8 (green)
constexpr int kCentre = 32;

void fill_world(int terrain)
{
    for (int y = 0; y < WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x) {
            WorldPageWrite(x, y, terrain);
            WorldPageWrite(x, y + WORLD_TILES, 0);
        }
}

void empty_slots()
{
    for (int i = 0; i < WORLD_CREATURE_SLOTS; ++i) {
        FreeOpeningMenuSpriteWorkEntries(i, i + 8);
        g_lair_or_monster_slots[i] = LairMonsterSlot{-1, 0, 0, 0, 0, 0, {}, 0};
    }
}

// A creature type of the tier that serves only the colour (the table's single-colour rows).
int creature_of(int colour, int tier)
{
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].colours == (1 << colour) && g_valdrenne_monster_definitions[t].tier == tier) return t;
    return -1;
}

class Roaming : public AdventureTest {
protected:
    static void SetUpTestSuite() { LoadAdvStringsFile("AdvStrings.txt"); }
    void SetUp() override
    {
        AdventureTest::SetUp();
        set_developer_switch("DisableMonsterSpawns", "0");
        set_developer_switch("DisableSieges", "0");
        fill_world(kBlueGround);
        empty_slots();
        for (TownSlot& t : g_town_slots) std::memset(&t, -1, sizeof t);
        std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
        g_world_player_x = kCentre * 32 + 16;
        g_world_player_y = kCentre * 32 + 16;
        g_world_player_animation_frame = 0;
        g_valdrenne_difficulty = 1;
        g_monster_timer = 1000000;
        g_lairs_explored = 0;
        g_current_quest_type = 0;
        g_defeated_wizards_bitmap = 0;
        g_siege_indicator = 0;
        g_wizard_siege_count = 0;
        // What a lair gives and where a creature comes up are drawn from the game's generator: each test draws from
        // the same start, whatever the tests before it drew.
        valdrenne_srand(1);
    }
    void TearDown() override
    {
        empty_slots();
        AdventureTest::TearDown();
    }
    LairMonsterSlot& slot(int i) { return g_lair_or_monster_slots[i]; }
    void place(int i, int type, int tile_x, int tile_y, int colour)
    {
        slot(i) = LairMonsterSlot{type, tile_x * 32 + 16, tile_y * 32 + 16, colour, 0, 0, {}, 0};
    }
};

TEST_F(Roaming, TheSpawnTablesAndTheStepRules)
{
    const struct {
        int r, second, tier;
    } tiers[] = {{0, 0, 10},  {1, 49, 10}, {2, 50, 11}, {4, 114, 12}, {0, 141, 13}, {1, 164, 14}, {2, 184, 16},
                 {4, 199, 18}, {5, 0, 8},  {6, 0, 6},   {8, 0, 6},    {11, 0, 6},   {7, 0, 4},    {15, 0, 4},
                 {3, 0, 0},   {9, 0, 0},  {12, 0, 0},  {14, 0, 0},   {16, 0, 0},   {20, 0, 0}};
    for (const auto& t : tiers) EXPECT_EQ(RoamingSpawnTier(t.r, t.second), t.tier) << "r " << t.r << " second " << t.second;

    // The delay starts near 70 frames a level below 4 (280 at Apprentice, 70 at Archmage) and falls as the world
    // ages, to half by frame 34600; it never overflows.
    const struct {
        int timer;
        int64_t frames[4];  // at each level
    } delays[] = {{0, {280, 210, 140, 70}}, {34600, {140, 105, 70, 35}}, {0x7fffffff, {0, 0, 0, 0}}};
    for (const int level : vtest::kLevels)
        for (const auto& d : delays) {
            const vtest::ScopedLevel at(level);
            g_monster_timer = d.timer;
            const double frames = static_cast<double>(d.frames[level]);
            EXPECT_NEAR(static_cast<double>(RoamingSpawnDelayFrames()), frames, frames / 50.0 + 1)
                << vtest::level_name(level) << ", timer " << d.timer;
        }

    const struct {
        int vx, vy, direction;
    } steering[] = {{0, -10, 1}, {0, 10, 5}, {10, 0, 3}, {-10, 0, 7}, {5, -5, 2}, {5, 5, 4}, {-5, 5, 6}, {-5, -5, 8}, {3, 10, 5}, {10, 4, 3}};
    for (const auto& s : steering) EXPECT_EQ(SteeringDirection(s.vx, s.vy), s.direction) << s.vx << "," << s.vy;

    EXPECT_EQ(CreatureStepSize(0), 0) << "a lair";
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[t];
        const int expected = (d.movement_flags & 1) != 0 ? 2 : d.kind == 9 ? 2 : d.kind == 0 ? 0 : 1;
        EXPECT_EQ(CreatureStepSize(t), expected) << "type " << t;
    }
    EXPECT_EQ(CreatureBodySpriteFile(7), nullptr) << "a tier-20 creature is never drawn in the world";
    EXPECT_STREQ(CreatureBodySpriteFile(31), "TROLL");
    EXPECT_STREQ(CreatureShadowSpriteFile(54), "S_DG");
}

TEST_F(Roaming, EmptySlotsFillOnTheRingFourTilesOutAndNeverSlotFiveAtTheEasiestLevel)
{
    // The sixth roaming slot takes no creature at Apprentice; above it, it does.
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        int sixth = 0;
        for (int frame = 0; frame < 200; ++frame) {
            UpdateWorldLairAndMonsterSlots();
            ++g_monster_timer;
            sixth += slot(5).creature_type > 0;
            for (int i = 0; i < 6; ++i) slot(i).creature_type = -1;  // every frame a fresh spawn
        }
        if (level == 0) {
            EXPECT_EQ(sixth, 0) << "creatures in the sixth slot in 200 frames";
        } else {
            EXPECT_GT(sixth, 0) << "creatures in the sixth slot in 200 frames";
        }
    }
    int creatures = 0, lairs = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (int i = 0; i < 6; ++i) {
            slot(i).creature_type = -1;
            slot(i).spawn_stamp = 0;
        }
        UpdateWorldLairAndMonsterSlots();
        for (int i = 0; i < 5; ++i) {
            const LairMonsterSlot& m = slot(i);
            if (m.creature_type == -1) continue;
            creatures += m.creature_type > 0;
            lairs += m.creature_type == 0;
            // A fresh slot stands on the ring (a creature may already have taken its first step).
            const int dx = std::abs(m.x / 32 - kCentre), dy = std::abs(m.y / 32 - kCentre);
            EXPECT_TRUE(dx == 4 || dy == 4 || dx == 3 || dy == 3) << dx << "," << dy;
            EXPECT_EQ(m.colour, 2) << "blue ground raises servants of the blue wizard";
            if (m.creature_type > 0) {
                EXPECT_NE(g_valdrenne_monster_definitions[m.creature_type].colours & 4, 0);
            }
        }
        ++g_monster_timer;
    }
    EXPECT_GT(creatures, 0);
    EXPECT_GT(lairs, 0);
}

TEST_F(Roaming, ACreatureFourTilesAwayStaysAndOneFiveTilesAwayRespawns)
{
    const int type = creature_of(2, 4);
    ASSERT_GT(type, 0);
    set_developer_switch("DisableMonsterSpawns", "1");  // a respawn then leaves the slot as it is unless it finds a lair
    place(0, type, kCentre + 4, kCentre, 2);
    UpdateWorldLairAndMonsterSlots();
    EXPECT_EQ(slot(0).creature_type, type);
    EXPECT_LE(std::abs(slot(0).x - ((kCentre + 4) * 32 + 16)), 2) << "it only stepped";

    set_developer_switch("DisableMonsterSpawns", "0");
    place(1, type, kCentre + 5, kCentre, 2);
    slot(1).spawn_stamp = 0;
    UpdateWorldLairAndMonsterSlots();
    const int dx = std::abs(slot(1).x / 32 - kCentre), dy = std::abs(slot(1).y / 32 - kCentre);
    EXPECT_TRUE(dx <= 4 && dy <= 4) << "back on the ring: " << dx << "," << dy;
}

TEST_F(Roaming, ACreatureOnGroundOfNoColourItServesVanishes)
{
    const int black = creature_of(1, 4);
    ASSERT_GT(black, 0);
    place(6, black, kCentre + 2, kCentre, 1);  // slot 6 never respawns
    UpdateWorldLairAndMonsterSlots();
    EXPECT_EQ(slot(6).creature_type, -1);

    const int blue = creature_of(2, 4);
    place(6, blue, kCentre + 2, kCentre, 2);
    g_monster_timer = 1000002;  // a frame on which slot 6 takes a heading: (timer + 6) % 4 == 0
    const int before = slot(6).x;
    UpdateWorldLairAndMonsterSlots();
    EXPECT_EQ(slot(6).creature_type, blue);
    EXPECT_LT(slot(6).x, before) << "it walks toward the player";
}

TEST_F(Roaming, ALairStandsStillAndIsMetWithinTwentySixUnits)
{
    // Distances are 2 x the larger offset + the smaller: 13 units east is 26, not yet met.
    g_lair_or_monster_slots[6] = LairMonsterSlot{0, g_world_player_x + 13, g_world_player_y, 2, 0, 0, {}, 0};
    for (int frame = 0; frame < 10; ++frame) {
        UpdateWorldLairAndMonsterSlots();
        ++g_monster_timer;
    }
    EXPECT_EQ(slot(6).creature_type, 0);
    EXPECT_EQ(slot(6).x, g_world_player_x + 13) << "a lair never moves";

    slot(6).x = g_world_player_x + 12;
    // The lair's visit: a quiet phase of the frame counter gives a card, whose view waits for a key.
    g_monster_timer = 1000004;
    script().wait(3000);
    script().key(0x1C0D);
    UpdateWorldLairAndMonsterSlots();
    script().reset();
    EXPECT_EQ(slot(6).creature_type, -1) << "met and gone";
    EXPECT_EQ(g_lairs_explored, 1);
    EXPECT_EQ(g_monster_timer & 31, 31) << "the next frame is a travel tick";
}

TEST_F(Roaming, NineWinsOverAKindOfAColourKeepThatKindAway)
{
    int n = 0;
    for (int kind = 1; kind <= 13; ++kind)
        for (int k = 0; k < 9; ++k) g_duel_victory_log[n++] = static_cast<uint8_t>(2 * 16 + kind);
    for (int frame = 0; frame < 80; ++frame) {
        for (int i = 0; i < 6; ++i) {
            slot(i).creature_type = -1;
            slot(i).spawn_stamp = 0;
        }
        UpdateWorldLairAndMonsterSlots();
        for (int i = 0; i < 6; ++i) EXPECT_LE(slot(i).creature_type, 0) << "frame " << frame;
        ++g_monster_timer;
    }
}

TEST_F(Roaming, AnArmyCampsInItsTownOverAnyGroundUntilThePlayerComesNear)
{
    fill_world(0);  // water everywhere: the army alone may walk it
    TownSlot& town = g_town_slots[3];
    town.kind = 2;
    town.tile_x = kCentre + 6;
    town.tile_y = kCentre;
    town.holder_colour = 0;
    const int army = creature_of(3, 4);
    ASSERT_GT(army, 0);
    place(7, army, kCentre + 6, kCentre, 3);
    for (int frame = 0; frame < 300; ++frame) {
        UpdateWorldLairAndMonsterSlots();
        ++g_monster_timer;
        ASSERT_EQ(slot(7).creature_type, army);
        EXPECT_EQ(slot(7).x / 32, kCentre + 6) << "frame " << frame;
        EXPECT_EQ(slot(7).y / 32, kCentre);
    }
    // Near the player (within 25 units) it turns on the player instead.
    slot(7).x = g_world_player_x + 10;
    slot(7).y = g_world_player_y;
    const int before = ApproximateDistance(slot(7).x - g_world_player_x, slot(7).y - g_world_player_y);
    g_monster_timer = 4 * 1000;  // a frame on which slot 7 may turn: (timer + 7) % 4 must be 0
    g_monster_timer += 1;
    g_lair_or_monster_slots[7].heading = 7;
    UpdateWorldLairAndMonsterSlots();
    EXPECT_LT(ApproximateDistance(slot(7).x - g_world_player_x, slot(7).y - g_world_player_y), before);
}

// The news of a siege zooms in before its words show; a key given before they show answers nothing.
constexpr int kNewsZoomPumps = 300;

class Siege : public Roaming {
protected:
    void SetUp() override
    {
        Roaming::SetUp();
        // Green ground; the green wizard's castle town in the west, two free cities and a village.
        fill_world(kGreenGround);
        add_town(0, 4, 10, 32);
        add_town(1, 2, 30, 30);
        add_town(2, 3, 50, 50);
        add_town(3, 1, 20, 20);
        g_town_slots[1].flags = 0x01;
        Scards[11].town = 9;
    }
    void add_town(int n, int kind, int x, int y)
    {
        TownSlot& t = g_town_slots[n];
        std::memset(&t, 0, sizeof t);
        t.kind = kind;
        t.tile_x = x;
        t.tile_y = y;
        t.visits = -1;
    }
};

TEST_F(Siege, TheNearestWizardSendsAnArmyToAFreeCity)
{
    script().wait(kNewsZoomPumps);
    script().key(' ');  // the news
    g_siege_timer = 1;
    StartWizardTownSiege();
    const LairMonsterSlot& army = g_lair_or_monster_slots[7];
    ASSERT_GT(army.creature_type, 0);
    EXPECT_EQ(army.colour, 3);
    EXPECT_EQ(g_valdrenne_monster_definitions[army.creature_type].tier, 4) << "the first sieges send the weakest";
    const bool at_a_city = (army.x / 32 == 30 && army.y / 32 == 30) || (army.x / 32 == 50 && army.y / 32 == 50);
    EXPECT_TRUE(at_a_city) << army.x / 32 << "," << army.y / 32;
    EXPECT_NE(GetWorldMapPixelFlags(army.x / 32, army.y / 32) & 0x80, 0) << "the target becomes known";
    EXPECT_EQ(g_siege_indicator, 1);
    EXPECT_EQ(g_wizard_siege_count, 1);

    // One siege at a time, and none with the switch.
    const LairMonsterSlot kept = army;
    StartWizardTownSiege();
    EXPECT_EQ(g_lair_or_monster_slots[7].x, kept.x);
    g_siege_indicator = 0;
    set_developer_switch("DisableSieges", "1");
    StartWizardTownSiege();
    EXPECT_EQ(g_wizard_siege_count, 1);
}

TEST_F(Siege, TheArmyTakesItsTownAndAFriendlyTownIsLost)
{
    script().wait(kNewsZoomPumps);
    script().key(' ');
    place(7, creature_of(3, 4), 30, 30, 3);
    g_siege_indicator = 1;
    ResolveWizardTownSiege();
    EXPECT_EQ(g_town_slots[1].holder_colour, 3);
    EXPECT_EQ(g_town_slots[1].flags & 0x01, 0) << "the town no longer counts the player a friend";
    EXPECT_EQ(g_lair_or_monster_slots[7].creature_type, -1);
    EXPECT_EQ(g_siege_indicator, 0);
    EXPECT_EQ(g_wizard_siege_count, 1);
}

TEST_F(Siege, AWizardWinsWithThreeTownsOrFiveOnceTheLastWorldMagicIsBought)
{
    EXPECT_EQ(WizardTownLimit(), 3);
    Scards[11].town = 0;
    EXPECT_EQ(WizardTownLimit(), 5);
    // Two towns held already: with the last world magic bought the third is one of five.
    add_town(4, 2, 40, 10);
    add_town(5, 2, 40, 20);
    g_town_slots[4].holder_colour = 3;
    g_town_slots[5].holder_colour = 3;
    script().wait(kNewsZoomPumps);
    script().key(' ');
    place(7, creature_of(3, 4), 30, 30, 3);
    ResolveWizardTownSiege();
    EXPECT_EQ(g_town_slots[1].holder_colour, 3);
    // Without it the third ends the game. The ending process runs in a fresh copy of the test program, whose own
    // data folder it takes with it when it ends.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Scards[11].town = 9;
    g_town_slots[1].holder_colour = 0;
    EXPECT_EXIT(
        {
            script().wait(kNewsZoomPumps);
            script().key(' ');
            script().wait(kNewsZoomPumps);
            script().key(' ');
            add_town(4, 2, 40, 10);
            add_town(5, 2, 40, 20);
            g_town_slots[4].holder_colour = 3;
            g_town_slots[5].holder_colour = 3;
            place(7, creature_of(3, 4), 30, 30, 3);
            ResolveWizardTownSiege();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
