// The duel launch as the adventure's locations call it, with the duel screen replaced by a runner that plays a
// result: what the launch answers, what it puts back after every duel (the pool's duel marks, a padded pool, the
// next-duel bonuses and starting cards, the computer's weights), and the developer switch that wins at once. Also
// the removal of a lost card from the pool.
#include "adventure_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_ui.h"
#include "adventure/duel_launch.h"
#include "adventure/adventure_text_files.h"
#include "adventure/world_records.h"
#include "cards/artifacts_shared.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_main_window.h"
#include "art/rpbits.h"
#include "support/screen_catalogue.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/rng.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

int g_runs = 0;
int g_screen_answer = 0;
int g_exit_code = 0;
int g_seen_type = -2;

int scripted_screen(int creature_type)
{
    ++g_runs;
    g_seen_type = creature_type;
    g_duel_exit_code = g_exit_code;
    // What a duel leaves behind: pool cards kept out of it, the computer's weights, a running phase.
    deck[0] |= CARD_POOL_KEPT_OUT;
    deck[2] |= CARD_POOL_KEPT_OUT;
    g_ai_combat_value_weights[0] = 16;
    g_current_phase = 5;
    g_duel_active = 1;
    return g_screen_answer;
}

class DuelLaunch : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        set_developer_switch("InstaWinDuels", "0");
        SetDuelScreenRunner(scripted_screen);
        g_runs = 0;
        for (int32_t& e : deck) e = -1;
        deck[0] = 30;
        deck[1] = 31 | CARD_POOL_OUTSIDE_DECK;
        deck[2] = 32;
        g_next_duel_card_id = 3;
        g_next_duel_life_delta = 2;
        g_opponent_starting_card_id_1 = 40;
        g_opponent_starting_card_id_2 = 41;
        g_one_deck_mode = 0;
        g_restore_deck_after_duel = 0;
    }
    void TearDown() override
    {
        SetDuelScreenRunner(nullptr);
        set_developer_switch("InstaWinDuels", "0");
        for (int32_t& e : deck) e = -1;
        g_one_deck_mode = 0;
        g_restore_deck_after_duel = 0;
        AdventureTest::TearDown();
    }
};

TEST_F(DuelLaunch, AnswersTheScreensResultAndPutsTheDuelsStateBack)
{
    const struct {
        const char* name;
        int screen, exit_code, result;
    } cases[] = {
        {"won", 1, 1, 1},
        {"lost", 0, 0, 0},
        {"nobody won", -1, -1, -1},
        {"the screen could not be made, whatever an earlier duel left", -1, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_screen_answer = c.screen;
        g_exit_code = c.exit_code;
        EXPECT_EQ(RunDuelEngine(nullptr, 12), c.result);
        EXPECT_EQ(g_runs, 1);
        EXPECT_EQ(g_seen_type, 12);
        EXPECT_EQ(deck[0], 30) << "the duel marks are cleared";
        EXPECT_EQ(deck[2], 32);
        EXPECT_EQ(deck[1], 31 | CARD_POOL_OUTSIDE_DECK) << "other flags stay";
        EXPECT_EQ(g_next_duel_card_id, -1);
        EXPECT_EQ(g_next_duel_life_delta, 0);
        EXPECT_EQ(g_opponent_starting_card_id_1, -1);
        EXPECT_EQ(g_opponent_starting_card_id_2, -1);
        for (int w : g_ai_combat_value_weights) EXPECT_EQ(w, 8);
        EXPECT_EQ(g_duel_active, 0);
        EXPECT_EQ(g_current_phase, 0);
        EXPECT_EQ(g_duel_extra_turn_player, -1);
    }
}

TEST_F(DuelLaunch, APaddedPoolGoesBackToWhatThePlayerOwns)
{
    std::memcpy(g_deck_restore_buffer, deck, sizeof deck);
    g_restore_deck_after_duel = 1;
    deck[3] = 0;  // a basic land the set-up added
    deck[4] = 1;
    g_screen_answer = g_exit_code = 0;
    RunDuelEngine(nullptr, 3);
    EXPECT_EQ(deck[3], -1);
    EXPECT_EQ(deck[4], -1);
    EXPECT_EQ(deck[0], 30);
}

TEST_F(DuelLaunch, OneDeckModeKeepsTheDuelMarks)
{
    g_one_deck_mode = 1;
    g_screen_answer = g_exit_code = 1;
    RunDuelEngine(nullptr, 3);
    EXPECT_EQ(deck[0], 30 | CARD_POOL_KEPT_OUT);
    EXPECT_EQ(g_next_duel_card_id, -1) << "the bonuses go in any mode";
}

TEST_F(DuelLaunch, TheInstantWinSwitchWinsWithoutADuelAndChangesNothing)
{
    set_developer_switch("InstaWinDuels", "1");
    deck[0] |= CARD_POOL_KEPT_OUT;
    EXPECT_EQ(RunDuelEngine(nullptr, 12), 1);
    EXPECT_EQ(g_runs, 0);
    EXPECT_EQ(deck[0], 30 | CARD_POOL_KEPT_OUT);
    EXPECT_EQ(g_next_duel_card_id, 3);
    EXPECT_EQ(g_next_duel_life_delta, 2);
    EXPECT_EQ(g_opponent_starting_card_id_1, 40);
}

TEST_F(DuelLaunch, TheDuelUsesTheAdventuresPoolOrderAndCursor)
{
    InstallDuelEncounterWorld();
    const int cards[] = {0, 30, 2, 31};
    int32_t adventure_order[CARD_POOL_ENTRIES];
    for (int32_t& e : deck) e = -1;
    for (int card : cards) AddCardToDeckSorted(card);
    std::memcpy(adventure_order, deck, sizeof deck);

    for (int32_t& e : deck) e = -1;
    for (int card : cards) duel_add_card_to_card_pool(card);
    EXPECT_EQ(std::memcmp(deck, adventure_order, sizeof deck), 0);
    for (int32_t& e : deck) e = -1;
    for (int card : cards) duel_card_pool_insert_by_id(card);
    EXPECT_NE(std::memcmp(deck, adventure_order, sizeof deck), 0) << "these cards tell the two orders apart";

    const int32_t depth = g_cursor_visibility_depth;
    duel_show_mouse_cursor_nested();
    EXPECT_EQ(g_cursor_visibility_depth, depth + 1);
    duel_hide_mouse_cursor_nested();
    EXPECT_EQ(g_cursor_visibility_depth, depth);
}

// What the duels of a seeded run open with: the generator as the duel seeds it, read as its first shuffle reads it.
std::vector<std::vector<int>> g_openings;
int opening_duel(int)
{
    seed_duel_generator();
    std::vector<int> draws;
    for (int k = 0; k < 7; ++k) draws.push_back(valdrenne_rand());
    g_openings.push_back(draws);
    g_duel_exit_code = 1;
    return 1;
}

// With VALDRENNE_SEED set, one duel after another opens differently, and the same run from the same seed opens its
// duels as before.
TEST_F(DuelLaunch, ASeededRunsDuelsDifferFromEachOtherAndTheRunRepeats)
{
    vtest::ScopedEnv seed("VALDRENNE_SEED", "271828");
    SetDuelScreenRunner(opening_duel);
    std::vector<std::vector<int>> runs[2];
    for (auto& run : runs) {
        g_openings.clear();
        valdrenne_srand_default(1);  // as the program starts a seeded run
        for (int duel = 0; duel < 3; ++duel) {
            EXPECT_EQ(RunDuelEngine(nullptr, 5), 1);
            for (int k = 0; k < 50; ++k) (void)valdrenne_rand();  // the world between two duels
        }
        run = g_openings;
    }
    ASSERT_EQ(runs[0].size(), 3u);
    EXPECT_NE(runs[0][0], runs[0][1]) << "the second duel opens as the first";
    EXPECT_NE(runs[0][1], runs[0][2]) << "the third duel opens as the second";
    EXPECT_EQ(runs[0], runs[1]) << "the same seed plays the run again alike";
    // A duel outside the adventure (the tools, the duel's own tests) still opens as the seed alone says.
    g_openings.clear();
    opening_duel(0);
    opening_duel(0);
    EXPECT_EQ(g_openings[0], g_openings[1]);
}

// A card of the player's traded away for good inside a duel, where no word of the adventure can be shown, that another
// deck held as its only copy: once the duel is over, the world says which deck lost it.
int trading_screen(int)
{
    remove_card_from_valdrenne_deck_by_id(32);
    g_duel_exit_code = 1;
    return 1;
}

TEST_F(DuelLaunch, ADeckThatLostACardTradedAwayInTheDuelIsNamedAfterIt)
{
    ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
    char told[128];
    std::snprintf(told, sizeof told, AdvLine(g_adv_encounter_postduel, 35), 2);
    ASSERT_NE(std::string(told).find('2'), std::string::npos) << told;
    g_current_deck_number = 0;
    deck[2] = 32 | 1 << 17;  // the deck that plays and deck 2 hold the only copy
    SetDuelScreenRunner(trading_screen);
    std::string said;
    valdrenne_text_record_start();
    script().wait(20);
    script().call([&said] {
        for (const TextSeen& t : catalogue::look_at_screen_texts(global_main_hdc).texts)
            if (t.seen > 0) said += t.text + "\n";
    });
    script().key(KEYCODE_ENTER);
    EXPECT_EQ(RunDuelEngine(nullptr, 1), 1);
    script().reset();
    valdrenne_text_record_stop();
    EXPECT_NE(said.find(told), std::string::npos) << "said after the duel: " << said;
    EXPECT_EQ(deck[2], -1) << "the card left the pool";
    EXPECT_EQ(TakeUntoldDuelTradeLosses(), 0u) << "told once";
}

// A card lost out of the deck that played (an ante) leaves that deck, and no other deck loses a copy while the pool
// holds one it can spare: a copy only the deck that played holds, else a copy no deck holds (the deck's mark moved
// off the copy it shares). Only a deck that held every copy of the card loses one too, and the answer names it. The
// cases are the pool as a player sees it: which decks hold how many copies.
TEST(CardPool, ALostCardLeavesTheDeckThatPlayedAndEveryOtherDeckKeepsItsCount)
{
    constexpr int kCard = 101, kOther = 100;
    const struct {
        const char* what;
        int playing;
        std::vector<unsigned> copies;  // in pool order
        int count_after[3];            // copies each deck holds afterwards
        int told;                      // the other decks the answer names
    } cases[] = {
        {"deck 2 holds one of two copies, deck 1 both: deck 1 held every copy", 1, {0b011, 0b001}, {1, 0, 0}, 0b001},
        {"a spare first in the pool: the deck that played gives up its own", 1, {0b000, 0b010}, {0, 0, 0}, 0},
        {"a copy decks 1 and 2 share and a spare: the spare goes, deck 1 keeps its copy", 1, {0b011, 0b000}, {1, 0, 0}, 0},
        {"the copy only deck 3 holds, after copies the others share", 2, {0b011, 0b111, 0b100}, {2, 2, 1}, 0},
        {"no spare: the shared copy goes, and deck 2 takes its mark to deck 3's copy", 0, {0b011, 0b010, 0b100}, {0, 2, 1}, 0},
        {"every deck holds the only copy", 0, {0b111}, {0, 0, 0}, 0b110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t& e : deck) e = -1;
        g_current_deck_number = c.playing;
        int i = 0;
        deck[i++] = kOther;
        for (unsigned decks : c.copies) {
            const bool plays = (decks >> c.playing) & 1;
            deck[i++] = static_cast<int32_t>(decks << 16) | (plays ? 0 : CARD_POOL_OUTSIDE_DECK) | kCard;
        }
        deck[i++] = kOther | CARD_POOL_OUTSIDE_DECK;
        const int told = RemoveCardFromDeckById(kCard, POOL_REMOVAL_ANTE_CREATURE);
        EXPECT_EQ(told, c.told) << "the other decks that lost a copy";
        int held[3] = {}, copies = 0, others = 0;
        for (int32_t e : deck) {
            if (e == -1) continue;
            if ((e & 0xFFF) != kCard) {
                ++others;
                continue;
            }
            ++copies;
            for (int k = 0; k < 3; ++k) {
                const bool in = k == c.playing ? (e & CARD_POOL_OUTSIDE_DECK) == 0 : ((e >> (16 + k)) & 1) != 0;
                held[k] += in ? 1 : 0;
            }
        }
        EXPECT_EQ(copies, static_cast<int>(c.copies.size()) - 1) << "one copy left the pool";
        EXPECT_EQ(others, 2) << "no other card was touched";
        for (int k = 0; k < 3; ++k) EXPECT_EQ(held[k], c.count_after[k]) << "deck " << k + 1;
        EXPECT_EQ(deck[i - 1], -1) << "the later entries moved down, the last one is empty";
        EXPECT_EQ(LastPoolRemoval().cause, POOL_REMOVAL_ANTE_CREATURE);
    }
    const int32_t before = deck[1];
    EXPECT_EQ(RemoveCardFromDeckById(555, POOL_REMOVAL_ANTE_CREATURE), -1) << "a card not in the pool";
    EXPECT_EQ(deck[1], before) << "a card not in the pool changes nothing";
    for (int32_t& e : deck) e = -1;
    g_current_deck_number = 0;
}


// The duel screen gets the portrait composed for this game: the runner looks at the human's face as the screen
// loads it for the duel's face window; once the duel is over, a duel started elsewhere no longer sees it.
int g_portrait_index = -1;

int portrait_of_duel(HBITMAP picture)
{
    DIBSECTION section{};
    if (picture == nullptr || valdrenne_GetObjectA(picture, sizeof(section), &section) < static_cast<int>(sizeof(section)) ||
        section.dsBm.bmBits == nullptr || section.dsBm.bmBitsPixel != 8)
        return -1;
    return static_cast<const uint8_t*>(section.dsBm.bmBits)[10];
}

int portrait_screen(int)
{
    HBITMAP picture = load_duel_player_portrait();
    g_portrait_index = portrait_of_duel(picture);
    if (picture != nullptr) ValdrenneDeleteObject(picture);
    g_duel_exit_code = 1;
    return 1;
}

TEST_F(DuelLaunch, TheDuelScreenShowsThePortraitComposedForTheGame)
{
    vtest::TempDir user;
    vtest::ScopedEnv user_folder("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    std::vector<uint8_t> pixels(276 * 170, 0);
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 138; ++x) pixels[static_cast<size_t>(y) * 276 + x] = 37;
    // The game's portrait, on the page a new game's portrait step and a load put it on.
    paint_player_portrait(0);
    for (int y = 0; y < 170; ++y) std::memcpy(ArtPageRow(g_visagerie_page4_dib, y), &pixels[static_cast<size_t>(y) * 276], 276);
    SetDuelScreenRunner(portrait_screen);
    g_portrait_index = -1;
    EXPECT_EQ(RunDuelEngine(nullptr, 3), 1);
    EXPECT_EQ(g_portrait_index, 37) << "the face window's portrait is the composed face";
    HBITMAP after = load_duel_player_portrait();
    EXPECT_NE(portrait_of_duel(after), 37) << "a later duel elsewhere shows the default face";
    if (after != nullptr) ValdrenneDeleteObject(after);
}

}  // namespace
