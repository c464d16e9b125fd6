// The adventure's keyboard and mouse: the key queue and its normalisation, clicks on the world view turned into
// movement keys, the panel commands, the command menu, the world screen's command keys, the amulets and the
// world-magic countdowns, and the waits; and the fixture itself when a run hangs or a file forgets its kit line.
#include "adventure_fixture.h"
#include "support/level_scope.h"

#include <gtest/gtest-spi.h>

#include <cmath>

#include "adventure/adventure_save.h"
#include "adventure/adventure_text_files.h"
#include "adventure/world_interface.h"
#include "adventure/world_page.h"
#include "art/opt57_valdrenne_only.h"
#include "deck/deckdll.h"
#include "duel/duel_globals.h"
#include "win32/rng.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;


class Input : public AdventureTest {};

TEST_F(Input, NormalisationKeepsCursorAndCommandCodesAndReducesTheRestToTheirCharacter)
{
    const struct {
        int32_t popped, answer;
    } cases[] = {
        {0x011B, 0x1B},   {0x1C0D, 0x0D},   {0x0F09, 0x09},   {0x0F0F, 0x0F},   {0x0E08, 0x08},
        {0x4700, 0x4700}, {0x475C, 0x4700}, {0x4800, 0x4800}, {0x487E, 0x4800}, {0x4B00, 0x4B00},
        {0x4B7C, 0x4B00}, {0x4B34, 0x4B34}, {0x4B43, 0x4B34}, {0x4D00, 0x4D00}, {0xF400, 0x4D00},
        {0x4D36, 0x4D36}, {0x4D46, 0x4D36}, {0x5000, 0x5000}, {0x5060, 0x5000}, {0x4737, 0x4737},
        {0x4838, 0x4838}, {0x4900, 0x4900}, {0x4939, 0x4939}, {0x4F00, 0x4F00}, {0x4F31, 0x4F31},
        {0x5032, 0x5032}, {0x5100, 0x5100}, {0x5133, 0x5133}, {0x3B00, 0x3B00}, {0x4000, 0x4000},
        {0x5200, 0x5200}, {0x5300, 0x5300}, {'s', 's'},       {'S', 'S'},       {0x1E61, 0x61},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeKeyCode(c.popped), c.answer) << std::hex << c.popped;
        PushQueuedKeyInput(c.popped);
        EXPECT_EQ(PopNormalizedQueuedKeyInput(), c.answer) << std::hex << c.popped;
    }
}

TEST_F(Input, PushedKeysAreReadFirstAndAFullQueueNeverGrows)
{
    QueueKeyInputFromMessage('a', 1);
    PushQueuedKeyInput('b');
    EXPECT_EQ(PeekQueuedKeyInput(), 'b');
    EXPECT_EQ(PopQueuedKeyInput(), 'b');
    EXPECT_EQ(PopQueuedKeyInput(), 'a');
    EXPECT_EQ(IsKeyInputQueueEmpty(), -1);

    for (int i = 0; i < VALDRENNE_KEY_QUEUE_ENTRIES; ++i) PushQueuedKeyInput(1000 + i);
    PushQueuedKeyInput(7);
    EXPECT_EQ(g_key_input_queue_count, VALDRENNE_KEY_QUEUE_ENTRIES);
    EXPECT_EQ(PeekQueuedKeyInput(), 7);
    EXPECT_EQ(g_key_input_queue[VALDRENNE_KEY_QUEUE_ENTRIES - 1], 1001) << "the key to be read last fell off";
    ClearQueuedKeyInput();
    EXPECT_EQ(IsKeyInputQueueEmpty(), -1);
}

TEST_F(Input, KeysAreReadInTheOrderTheyWereTypedWithinAndAcrossPumps)
{
    script().keys({'a', 'b'});
    script().key('c');
    EXPECT_EQ(PopNormalizedQueuedKeyInput(), 'a');
    EXPECT_EQ(PopNormalizedQueuedKeyInput(), 'b');
    EXPECT_EQ(PopNormalizedQueuedKeyInput(), 'c');
    // Keys typed during an animation (pumps that read nothing) come out in order too.
    script().key('x');
    script().key('y');
    for (int i = 0; i < 2; ++i) RunAdventureHostPump();
    EXPECT_EQ(PopNormalizedQueuedKeyInput(), 'x');
    EXPECT_EQ(PopNormalizedQueuedKeyInput(), 'y');
}

TEST_F(Input, AClickOnTheWorldViewGivesTheScreenDirectionInSectorsOf45Degrees)
{
    // The view's centre is S(320), S(188) = (512, 300).
    EXPECT_EQ(MapWorldClickToMovementKey(512, 300), 32) << "on the figure";
    EXPECT_EQ(MapWorldClickToMovementKey(512, 150), 0x4800);
    const double pi = std::acos(-1.0);
    auto at = [&](double degrees_from_up, double r) {
        const int x = 512 + static_cast<int>(std::lround(r * std::sin(degrees_from_up * pi / 180)));
        const int y = 300 - static_cast<int>(std::lround(r * std::cos(degrees_from_up * pi / 180)));
        return MapWorldClickToMovementKey(x, y);
    };
    EXPECT_EQ(at(30, 120), 0x4900);
    EXPECT_EQ(at(10, 120), 0x4800);
    const int32_t sectors[8] = {0x4800, 0x4900, 0x4D00, 0x5100, 0x5000, 0x4F00, 0x4B00, 0x4700};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(at(45.0 * k, 150), sectors[k]) << "centre of sector " << k;
        EXPECT_EQ(at(45.0 * k + 20, 150), sectors[k]) << "inside sector " << k;
        EXPECT_EQ(at(45.0 * k - 20, 150), sectors[k]) << "inside sector " << k;
    }
    EXPECT_EQ(MapWorldClickToMovementKey(101, 300), -1) << "left of the view";
    EXPECT_EQ(MapWorldClickToMovementKey(512, 75), -1) << "above the view";
    EXPECT_EQ(MapWorldClickToMovementKey(512, 525), -1) << "below the view";
    EXPECT_EQ(MapWorldClickToMovementKey(922, 300), -1) << "right of the view";
}

TEST_F(Input, TheMenuButtonSitsAtTheTopRightWithItsRightAndBottomEdgesOutside)
{
    int r[4];
    GetAdventureRightClickMenuButtonRect(r);
    EXPECT_EQ(r[0], 1024 - 44 - 6);
    EXPECT_EQ(r[1], 6);
    EXPECT_EQ(r[2], 44);
    EXPECT_EQ(r[3], 44);
    EXPECT_EQ(IsAdventureRightClickMenuButtonHit(r[0], r[1]), 1);
    EXPECT_EQ(IsAdventureRightClickMenuButtonHit(r[0] + 43, r[1] + 43), 1);
    EXPECT_EQ(IsAdventureRightClickMenuButtonHit(r[0] + 44, r[1]), 0);
    EXPECT_EQ(IsAdventureRightClickMenuButtonHit(r[0], r[1] + 44), 0);
    EXPECT_EQ(IsAdventureRightClickMenuButtonHit(r[0] - 1, r[1]), 0);
}

TEST_F(Input, APanelCommandBecomesItsKeyWithoutAPump)
{
    const struct {
        int32_t code, key;
    } cases[] = {{1, 0x3B00}, {3, 0x3D00}, {6, 0x4000}, {49, '1'}, {53, '5'}};
    for (const auto& c : cases) {
        g_pending_ui_action_code = c.code;
        EXPECT_EQ(QueuePendingMenuActionInput(), 0);
        EXPECT_EQ(PopQueuedKeyInput(), c.key);
        EXPECT_EQ(g_pending_ui_action_code, 0);
    }
    EXPECT_EQ(script().pumps(), 0);
}

TEST_F(Input, AWorldClickBecomesAMovementKeyAndAClickOutsideTheViewNothing)
{
    script().click(512, 150);
    EXPECT_EQ(QueuePendingMenuActionInput(), 1);
    EXPECT_EQ(PopQueuedKeyInput(), 0x4800);
    // The frame after the press meets its release, where the press was: the walk goes on the same way.
    EXPECT_EQ(QueuePendingMenuActionInput(), 1);
    EXPECT_EQ(PopQueuedKeyInput(), 0x4800);
    script().click(30, 300);
    EXPECT_EQ(QueuePendingMenuActionInput(), 1);
    EXPECT_FALSE(HasQueuedKeyInput());
}

TEST_F(Input, TheCommandMenuQueuesTheChosenCommandAndCancelQueuesNothing)
{
    // Down three times from "Save the game" reaches "Deck".
    script().wait(1);
    script().key(kDown);
    script().key(kDown);
    script().key(kDown);
    script().key(kEnter);
    EXPECT_EQ(RunRightClickMenuAndQueueInput(), 4);
    EXPECT_EQ(PopQueuedKeyInput(), 0x3B00);
    EXPECT_FALSE(HasQueuedKeyInput());
    EXPECT_EQ(g_page0_window_bounds.font_slot, 1) << "the font slot is restored";

    script().wait(1);
    script().key(kEscape);
    EXPECT_EQ(RunRightClickMenuAndQueueInput(), 0);
    EXPECT_FALSE(HasQueuedKeyInput());

    // A click on the menu button opens the menu too; its hot key Q chooses Quit.
    script().click(990, 20);
    script().wait(1);
    script().key('q');
    script().key(kEnter);
    EXPECT_EQ(QueuePendingMenuActionInput(), 1);
    EXPECT_EQ(PopQueuedKeyInput(), 'Q');
}

TEST_F(Input, TheQuitQuestionEndsTheAdventureOnlyOnItsSecondOption)
{
    script().wait(1);
    script().key(kEnter);
    DispatchAdventureWorldCommandKey(0x1B);
    EXPECT_EQ(g_adventure_world_exit_requested, 0);
    script().wait(1);
    script().key('y');
    script().key(kEnter);
    DispatchAdventureWorldCommandKey('q');
    EXPECT_EQ(g_adventure_world_exit_requested, 1);
}

TEST_F(Input, CursorKeysSetTheWalkingDirectionAndCapitalUTogglesThePresentation)
{
    const struct {
        int32_t key;
        int direction;
    } cases[] = {{0x4700, 1}, {0x4800, 2}, {0x4900, 3}, {0x4D00, 4}, {0x5100, 5},
                 {0x5000, 6}, {0x4F00, 7}, {0x4B00, 8}, {' ', 0}};
    for (const auto& c : cases) {
        g_world_move_dir_index = 9;
        DispatchAdventureWorldCommandKey(c.key);
        EXPECT_EQ(g_world_move_dir_index, c.direction) << std::hex << c.key;
    }
    g_frontbuffer_direct_blit_enabled = 0;
    DispatchAdventureWorldCommandKey('u');
    EXPECT_EQ(g_frontbuffer_direct_blit_enabled, 0);
    DispatchAdventureWorldCommandKey('U');
    EXPECT_EQ(g_frontbuffer_direct_blit_enabled, 1);
    DispatchAdventureWorldCommandKey('U');
    EXPECT_EQ(g_frontbuffer_direct_blit_enabled, 0);
}

TEST_F(Input, OneKeyIsActedOnPerFrameAndTheRestDropped)
{
    // The figure stands on meadow, so that the walk the key starts is not ended by water.
    for (int y = 0; y < WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x) WorldPageWrite(x, y, 6);
    g_world_player_x = 20 * 32 + 16;
    g_world_player_y = 20 * 32 + 16;
    PushQueuedKeyInput(0x4800);
    PushQueuedKeyInput(0x4B00);
    for (int32_t& e : deck) e = -1;
    deck[0] = 5;
    deck[1] = 6 | CARD_POOL_OUTSIDE_DECK;
    UpdateAdventureWorldInputAndMovement();
    EXPECT_EQ(g_world_move_dir_index, 8) << "the last key pushed is read first";
    EXPECT_FALSE(HasQueuedKeyInput());
    EXPECT_EQ(g_deck_total_card_count, 2);
    EXPECT_EQ(g_deck_active_card_count, 1);
    deck[0] = deck[1] = -1;
}

class Amulets : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        for (int32_t& a : g_amulet_inventory) a = 0;
        g_world_magic_bitmap = 0;
        g_valdrenne_difficulty = 0;
        for (LairMonsterSlot& m : g_lair_or_monster_slots) m = LairMonsterSlot{-1, 0, 0, 0, 0, 0, {}, 0};
        for (WorldMagicShopEntry& e : Scards) e.countdown = 0;
        g_world_player_x = 1296;
        g_world_player_y = 816;
        g_world_scene_reveal_effect_pending = 0;
        valdrenne_srand(11);
    }
    void TearDown() override
    {
        script().reset();
        AdventureTest::TearDown();
    }
    // Each use says what the amulet did and whether it was used up, and waits for a key: Return closes every word.
    static void close_every_word()
    {
        script().call([] {
            PushQueuedKeyInput(kEnter);
            close_every_word();
        });
    }
    static void own(int colour, int amulets)
    {
        g_amulet_inventory[colour - 1] = amulets;
        g_world_magic_bitmap |= 1 << (2 * colour);
    }
    static void land_everywhere(int terrain)
    {
        uint8_t row[64];
        for (uint8_t& b : row) b = static_cast<uint8_t>(terrain);
        for (int y = 0; y < 64; ++y) WriteGraphicsScanline(row, 2, 0, y, 64);
    }
};

TEST_F(Amulets, NothingHappensWithoutTheAmuletOrItsWorldMagic)
{
    g_amulet_inventory[2] = 1;  // a green amulet, but not the world magic
    UseWorldAmulet(3);
    EXPECT_EQ(Scards[6].countdown, 0);
    g_amulet_inventory[2] = 0;
    g_world_magic_bitmap |= 1 << 6;  // the world magic, but no amulet
    DispatchAdventureWorldCommandKey('3');
    EXPECT_EQ(Scards[6].countdown, 0);
}

// The deck command stands for the black amulet once its world magic is owned, but never spends an amulet unasked and
// never does nothing in silence: with no black amulet it shows the deck as before; with one it asks, in words that say
// the amulet would be used, and shows the deck alone, uses the amulet, or does nothing, as the player answers.
TEST_F(Amulets, TheDeckCommandAsksBeforeItUsesTheBlackAmulet)
{
    ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);  // the shipped words of the question
    g_valdrenne_difficulty = 3;  // every use of an amulet takes one
    g_world_magic_bitmap |= 1 << 2;
    struct Case {
        const char* name;
        int amulets;
        std::vector<int32_t> answer;  // the keys that answer the question (none when it is not asked)
        int mode;                     // the deck builder's mode opened, -1 none
        int amulets_after;
    };
    const Case cases[] = {
        {"no black amulet: the deck", 0, {}, 0, 0},
        {"an amulet, only the deck chosen", 1, {kDown, kEnter}, 0, 1},
        {"an amulet, the amulet chosen", 1, {kEnter}, 1, 0},
        {"an amulet, the question left with Escape", 1, {kEscape}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script().reset();
        g_amulet_inventory[0] = c.amulets;
        global_db_flags_2 = -1;
        bool asked = false;
        std::string question;
        if (!c.answer.empty()) {
            script().wait(3);
            script().call([&] {
                asked = g_text_menu_text != nullptr && g_text_menu_option_count == 2;
                question = g_text_menu_text != nullptr ? g_text_menu_text : "";
            });
            for (int32_t key : c.answer) script().key(key);
        }
        // The amulet's own word after its use.
        if (c.mode == 1) {
            script().wait(10);
            script().key(kEnter);
        }
        DispatchAdventureWorldCommandKey(0x3B00);
        EXPECT_EQ(global_db_flags_2, c.mode) << "the deck builder's mode";
        EXPECT_EQ(g_amulet_inventory[0], c.amulets_after) << "black amulets";
        if (!c.answer.empty()) {
            EXPECT_TRUE(asked) << "the command asked nothing";
            EXPECT_NE(question.find("amulet"), std::string::npos) << "the question does not say the amulet is used: " << question;
        }
        EXPECT_TRUE(script().finished());
    }
    g_valdrenne_difficulty = 0;
}

// A use takes its amulet once in four at Apprentice, once in three at Adept, once in two at Magus and every time at
// Archmage; the green amulet's world magic starts its countdown all the same.
TEST_F(Amulets, AUseTakesItsAmuletWithTheLevelsChance)
{
    close_every_word();
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        valdrenne_srand(static_cast<uint32_t>(17 + level));
        const int uses = level == 3 ? 4 : 24;
        own(3, uses);
        Scards[6].countdown = 0;
        for (int i = 0; i < uses; ++i) UseWorldAmulet(3);
        const int taken = uses - g_amulet_inventory[2];
        const int expected = uses / (4 - level);  // 6, 8, 12 and every one of 4
        if (level == 3) {
            EXPECT_EQ(taken, uses);
        } else {
            EXPECT_GE(taken, expected / 2) << "amulets taken by " << uses << " uses";
            EXPECT_LE(taken, expected * 3 / 2) << "amulets taken by " << uses << " uses";
        }
        EXPECT_EQ(Scards[6].countdown, 150) << "green sets world magic 6's countdown";
    }
}

TEST_F(Amulets, BlueTeleportsToLandAndStaysWhenThereIsNone)
{
    close_every_word();
    own(2, 3);
    land_everywhere(0);
    UseWorldAmulet(2);
    EXPECT_EQ(g_world_player_x, 1296) << "no land: no move";
    land_everywhere(6);
    UseWorldAmulet(2);
    EXPECT_EQ(g_world_player_x % 32, 16);
    EXPECT_EQ(g_world_player_y % 32, 16);
    EXPECT_EQ(g_world_scene_reveal_effect_pending, 1);
}

TEST_F(Amulets, RedRemovesTheNearestRoamingCreatureTheLowerSlotOnATie)
{
    close_every_word();
    own(4, 9);
    g_lair_or_monster_slots[0] = LairMonsterSlot{0, 1300, 820, 1, 0, 0, {}, 0};   // a lair: never a target
    g_lair_or_monster_slots[2] = LairMonsterSlot{7, 1396, 816, 1, 0, 0, {}, 0};   // 100 units east
    g_lair_or_monster_slots[4] = LairMonsterSlot{9, 1196, 816, 1, 0, 0, {}, 0};   // 100 units west
    g_lair_or_monster_slots[6] = LairMonsterSlot{3, 1297, 816, 1, 0, 0, {}, 0};   // slot 6 holds a town: no
    UseWorldAmulet(4);
    EXPECT_EQ(g_lair_or_monster_slots[2].creature_type, -1);
    EXPECT_EQ(g_lair_or_monster_slots[4].creature_type, 9);
    EXPECT_EQ(g_lair_or_monster_slots[0].creature_type, 0);
    EXPECT_EQ(g_lair_or_monster_slots[6].creature_type, 3);
    UseWorldAmulet(4);
    EXPECT_EQ(g_lair_or_monster_slots[4].creature_type, -1);
}

TEST_F(Amulets, WhiteMovesThePlayerToTheSiegeArmyWhenThereIsOne)
{
    close_every_word();
    own(5, 9);
    UseWorldAmulet(5);
    EXPECT_EQ(g_world_player_x, 1296);
    EXPECT_EQ(g_world_scene_reveal_effect_pending, 1);
    g_lair_or_monster_slots[7] = LairMonsterSlot{12, 0x4A7, 0x312, 3, 0, 0, {}, 0};
    UseWorldAmulet(5);
    EXPECT_EQ(g_world_player_x, 0x4B0);
    EXPECT_EQ(g_world_player_y, 0x31F);
}

TEST_F(Amulets, ACountdownOfOneEndsOnTheNextFrame)
{
    Scards[0].countdown = 1;
    Scards[5].countdown = 3;
    TickWorldMagicSlotTimers();
    EXPECT_EQ(Scards[0].countdown, 0);
    EXPECT_EQ(Scards[5].countdown, 2);
    TickWorldMagicSlotTimers();
    EXPECT_EQ(Scards[0].countdown, 0);
}

TEST_F(Input, WaitingAnswersTheClickOrTheKeyAndDropsTheRest)
{
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(WaitForInputEvent(), 0);
    EXPECT_EQ(WaitForInputEventUnlessBlocked(), 0);
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(script().pumps(), 0);

    script().wait(3);
    script().call([] {
        QueueArrivedKeyInput(0x011B, 0);
        QueueArrivedKeyInput(0x011B, 1);  // the key held: its repeat
        QueueArrivedKeyInput('x', 0);
    });
    EXPECT_EQ(WaitForInputEvent(), 0x1B);
    EXPECT_EQ(PeekQueuedKeyInput(), 0) << "the held key's repeat goes, and so does the key typed with the answer: "
                                          "given while the wait showed, before the next screen did";

    script().down(100, 100);
    script().wait(2);
    script().up(100, 100);
    EXPECT_EQ(WaitForInputEvent(), 1);
    EXPECT_EQ(g_mouse_button_down_mask, 0) << "it waits for the release";
}

// What a screen leaves when the next one comes: nothing, the button that closed it still held (its release comes with
// the first pump), a release already counted, a key typed before, the right button held.
struct Leftover {
    const char* name;
    int32_t held;
    int32_t released;
    int32_t key;
};
constexpr Leftover kLeftovers[] = {
    {"nothing", 0, 0, 0},
    {"the closing click's button held", 1, 0, 0},
    {"a release already counted", 0, 1, 0},
    {"a key typed before", 0, 0, 'x'},
    {"the right button held", 2, 0, 0},
};

void leave(const Leftover& l)
{
    g_mouse_button_down_mask = l.held;
    g_mouse_button_released_mask = l.released;
    if (l.key != 0) PushQueuedKeyInput(l.key);
    // A held button is let go in the first pump, which is also the first to show the next screen.
    if (l.held != 0) script().up(500, 400, l.held);
}

TEST_F(Input, TheWaitDropsWhatTheScreenBeforeLeftAndNothingGivenAfter)
{
    for (const Leftover& l : kLeftovers) {
        for (const bool click : {true, false}) {
            SCOPED_TRACE(std::string(l.name) + (click ? ", then a click" : ", then a key"));
            reset_adventure_state();
            leave(l);
            if (click)
                script().click(600, 300);
            else
                script().key('k');
            ClearInputAndWaitForMouseRelease();
            EXPECT_EQ(script().pumps(), l.held != 0 ? 1 : 0) << "pumps only until the held button's release";
            EXPECT_FALSE(HasQueuedKeyInput()) << "the key typed before is dropped";
            // The next screen's first look.
            UpdateMouseSnapshot();
            if (click) {
                EXPECT_EQ(g_mouse_button_mask_snapshot, 1) << "the click given after reaches the next screen";
                EXPECT_EQ(g_mouse_x_snapshot, 600);
                EXPECT_FALSE(HasQueuedKeyInput());
            } else {
                EXPECT_EQ(g_mouse_button_mask_snapshot, 0) << "the held button's release is not a click";
                EXPECT_EQ(PeekQueuedKeyInput(), 'k') << "the key given after reaches the next screen";
            }
            EXPECT_TRUE(script().finished());
        }
    }
}

// A screen that takes a key (or a click) takes it and what was given before it: the keys still queued from before it
// are the screen's and go at the next screen's clear, with a held key's repeats; the keys pressed after it stay, in
// order, even when they came before the screen took its key.
TEST_F(Input, AClearDropsTheKeysGivenBeforeTheLastTakeAndTheRepeatsOnly)
{
    QueueArrivedKeyInput('a', 0);
    QueueArrivedKeyInput('b', 0);
    PushQueuedKeyInput('S');  // a key the screen's command puts in front, read first: given after 'a' and 'b'
    EXPECT_EQ(PopQueuedKeyInput(), 'S');
    QueueArrivedKeyInput('c', 0);
    QueueArrivedKeyInput('c', 1);  // the same key held
    QueueArrivedKeyInput('d', 0);
    DropStaleQueuedKeyInput();
    std::vector<int32_t> kept;
    while (HasQueuedKeyInput()) kept.push_back(PopQueuedKeyInput());
    EXPECT_EQ(kept, (std::vector<int32_t>{'c', 'd'}));

    // Keys typed in one batch: the screen takes the first, the second was given once it had its answer.
    QueueArrivedKeyInput('e', 0);
    QueueArrivedKeyInput('f', 0);
    EXPECT_EQ(PopQueuedKeyInput(), 'e');
    DropStaleQueuedKeyInput();
    EXPECT_EQ(PeekQueuedKeyInput(), 'f');
}

TEST_F(Input, AClickOrKeyGivenWhenTheWorldOrAMenuShowsAgainReachesIt)
{
    // Each route shows its screen and clears what the screen before left; the input comes with the first pump after
    // the clear, and the screen's own reading must meet it.
    const struct {
        const char* route;
        const char* input;
        std::function<void()> show;  // to the screen, as the program comes back to it
        std::function<void()> give;  // the input, pump by pump
        std::function<void()> read;  // the screen's reading of it
        int32_t key;                 // the key its reading leaves queued
    } cases[] = {
        {"the world after the deck builder", "a click on the command menu's button, then Q",
         [] { RestoreAdventureUiPaletteAndFocus(); },
         [] {
             script().click(995, 27);
             script().wait(1);
             script().key('q');
             script().key(kEnter);
         },
         [] { EXPECT_EQ(QueuePendingMenuActionInput(), 1); }, 'Q'},
        {"the world after the deck builder", "the Right arrow", [] { RestoreAdventureUiPaletteAndFocus(); },
         [] { script().key(0x4D00); }, [] { EXPECT_EQ(QueuePendingMenuActionInput(), 1); }, 0x4D00},
        {"the world after a panel command's screen", "the deck command's hot key",
         [] {
             g_pending_ui_action_code = 0;
             ClearInputAndWaitForMouseRelease();
         },
         [] { script().key(0x3B00); }, [] { EXPECT_EQ(QueuePendingMenuActionInput(), 1); }, 0x3B00},
        {"the command menu opened by a press", "Q and Enter", [] {},
         [] {
             script().key('q');
             script().key(kEnter);
         },
         [] { EXPECT_EQ(RunRightClickMenuAndQueueInput(), 3); }, 'Q'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + ": " + c.input);
        reset_adventure_state();
        RefreshAdventureInterfaceLayout();
        leave(kLeftovers[1]);
        c.give();
        c.show();
        c.read();
        EXPECT_EQ(PeekQueuedKeyInput(), c.key);
        EXPECT_TRUE(script().finished()) << "input was left unread";
        ClearQueuedKeyInput();
    }
}

// ---- the fixture itself ------------------------------------------------------------------------------------------
// As its users meet it when something goes wrong: a row of a table that the adventure hangs on is reported under its
// name and the rows after it still run; a test file that uses a kit's environment without its line is told which line
// it lacks.

class AdventureFixture : public AdventureTest {};

TEST_F(AdventureFixture, AHungRowIsReportedByItsNameAndTheTableGoesOn)
{
    // The middle row waits on whatever it is given, Escape included.
    const struct {
        const char* name;
        bool hangs;
    } rows[] = {{"the first row", false}, {"the row that hangs", true}, {"the last row", false}};
    std::vector<std::string> finished;
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        for (const auto& r : rows) {
            run_row(r.name, [&] {
                script().set_idle_limit(5);
                script().key(kEnter);
                while (!HasQueuedKeyInput()) RunAdventureHostPump();
                PopQueuedKeyInput();
                for (;;) {
                    if (!r.hangs) break;
                    RunAdventureHostPump();
                    while (HasQueuedKeyInput()) PopQueuedKeyInput();
                }
                finished.push_back(r.name);
            });
        }
    }
    script().set_idle_limit(400);
    EXPECT_EQ(finished, (std::vector<std::string>{"the first row", "the last row"})) << "the rows after the hung one ran";
    bool named = false;
    for (int i = 0; i < failures.size(); ++i) {
        const std::string message = failures.GetTestPartResult(i).message();
        EXPECT_NE(message.find("the row that hangs"), std::string::npos) << "a failure of another row: " << message;
        named = named || message.find("the row that hangs: the adventure still waits for input after the script ended, "
                                      "and Escape does not end the wait") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the hung row is reported by its name";
}

class Inert : public ::testing::Environment {};

// A kit's environment is set up only for the files that name themselves its users. A test of a file that forgot its
// line is told the line, rather than failing later on an environment that never set up.
TEST(KitLine, ATestOfAFileThatDoesNotNameItselfIsToldTheLineItLacks)
{
    vtest::FileEnvironment kit(new Inert);
    const std::string missing = kit.missing_kit_line("SOME_KIT_TEST_FILE();");
    EXPECT_NE(missing.find("input_test.cpp"), std::string::npos) << missing;
    EXPECT_NE(missing.find("write SOME_KIT_TEST_FILE(); after its includes"), std::string::npos) << missing;
    kit.use_in(__FILE__);
    EXPECT_EQ(kit.missing_kit_line("SOME_KIT_TEST_FILE();"), "");
    // The adventure's own environment knows this file, which names itself below its includes.
    EXPECT_EQ(g_adventure_environment->missing_kit_line(kAdventureKitLine), "");
}

}  // namespace
