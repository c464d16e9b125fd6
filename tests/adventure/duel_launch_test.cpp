// The duel launch as the adventure's locations call it, with the duel screen replaced by a runner that plays a
// result: what the launch answers, what it puts back after every duel (the pool's duel marks, a padded pool, the
// next-duel bonuses and starting cards, the computer's weights), and the developer switch that wins at once. Also
// the removal of a lost card from the pool.
#include "adventure_fixture.h"
#include "engine_duel_kit.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "adventure/adventure_ui.h"
#include "adventure/duel_launch.h"
#include "adventure/adventure_text_files.h"
#include "adventure/visit_screen.h"
#include "adventure/world_records.h"
#include "cards/artifacts_shared.h"
#include "data/checked_format.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/next_duel_promises.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_main_window.h"
#include "art/rpbits.h"
#include "support/screen_catalogue.h"
#include "support/level_scope.h"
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
        // Nothing at stake: the launch settles the player's stakes on the lands lent to the duel.
        for (auto& side : global_ante_cards)
            for (int& card : side) card = -1;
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

TEST_F(DuelLaunch, TheLandsLentToAPaddedDeckGoBackAndThePlayersOwnStay)
{
    g_restore_deck_after_duel = 1;
    deck[3] = 0 | CARD_POOL_LENT;  // basic lands the set-up lent
    deck[4] = 1 | CARD_POOL_LENT;
    deck[5] = 1;                   // the player's own land of the same kind
    deck[6] = 2 | CARD_POOL_LENT;
    g_screen_answer = g_exit_code = 0;
    RunDuelEngine(nullptr, 3);
    const std::vector<int32_t> after(deck, deck + 5);
    EXPECT_EQ(after, (std::vector<int32_t>{30, 31 | CARD_POOL_OUTSIDE_DECK, 32, 1, -1}));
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

// A card lost out of the deck that played leaves that deck, and no other deck loses a copy while the pool holds one
// it can spare: a copy only the deck that played holds, else a copy no deck holds (the deck's mark moved off the copy
// it shares). Only a deck that held every copy of the card loses one too, and the answer names it. The cases are the
// pool as a player sees it: which decks hold how many copies. Each case is played every way the card can leave: as an
// ante lost after a duel, and traded away for good inside a duel (the Pactbroker Imp's trade) that the engine plays
// through the launch with the deck under the level's minimum, at every level, so that the set-up lends it lands: the
// trade's card given and the card it takes stay changed, and the lent lands never stay in the pool. A duel the player
// plays with another creature's deck (the random-deck event), at every level, trades that deck's Imp: nothing of the
// player's own played, so no copy leaves the pool and no deck loses one, while the card the trade takes joins the
// collection; and no land is lent to a deck that is not dealt.
class PoolRemoval : public AdventureTest {
protected:
    void TearDown() override
    {
        SetDuelScreenRunner(nullptr);
        engineduel::g_act = nullptr;
        for (int32_t& e : deck) e = -1;
        g_current_deck_number = 0;
        g_next_duel_card_id = -1;
        g_selected_wizard_color = -1;
        AdventureTest::TearDown();
    }
    // The launch's duel played by the engine with the player's act at its first question and the result given. The
    // pool is the test's; the computer plays `computer` (40 copies), the player the pool or, with another_deck, a
    // creature's deck of 40 copies of that card; words over the world afterwards are answered.
    static int play(int computer, int another_deck, std::function<void()> act, int result, bool words_after)
    {
        for (auto& side : global_ante_cards)
            for (int& e : side) e = -1;
        g_opponent_starting_card_id_1 = g_opponent_starting_card_id_2 = -1;
        g_force_opponent_starts_duel = 0;
        g_one_deck_mode = 0;
        g_monster_timer = 1;  // the creature does not play the player's own deck
        engineduel::computer_plays(computer, 40);
        if (another_deck >= 0) engineduel::player_plays_another_deck(another_deck, 40);
        EXPECT_EQ(PromiseNextDuelFirstTurn(), 1);  // the player acts in the duel's first turn
        PromiseNextDuelLife(20);                   // a world without friendly cities gives no life
        engineduel::g_act = std::move(act);
        engineduel::g_result = result;
        SetDuelScreenRunner(engineduel::engine_duel);
        if (words_after) {
            script().wait(20);
            script().key(KEYCODE_ENTER);
        }
        const int answered = RunDuelEngine(nullptr, 3);
        script().reset();
        return answered;
    }
};

TEST_F(PoolRemoval, ALostCardLeavesTheDeckThatPlayedAndEveryOtherDeckKeepsItsCount)
{
    const engineduel::EngineCards cards;
    const int kCard = engineduel::EngineCards::row_of("card_537");  // the Pactbroker Imp
    const int kOther = engineduel::EngineCards::plain_creature_after(0);
    const int kTaken = engineduel::EngineCards::plain_creature_after(kOther);  // all the computer's deck
    ASSERT_GE(kCard, 5);
    ASSERT_GE(kOther, 5);
    ASSERT_GE(kTaken, 5);
    constexpr int kMinimum[4] = {30, 35, 40, 40};  // the deck a duel is played with at each level, at least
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
    enum Way { kAnte, kTraded, kTradedWithAnotherDeck };
    struct Played {
        Way way;
        int level;
    };
    std::vector<Played> ways = {{kAnte, 0}};
    for (int level : vtest::kLevels) ways.push_back({kTraded, level});
    for (int level : vtest::kLevels) ways.push_back({kTradedWithAnotherDeck, level});
    for (const auto& c : cases)
        for (const Played& played : ways) {
            const bool traded = played.way != kAnte, own_deck = played.way != kTradedWithAnotherDeck;
            SCOPED_TRACE(std::string(c.what) + (played.way == kAnte ? ", lost as an ante"
                                                : own_deck         ? ", traded away in a padded duel at "
                                                                   : ", traded in a duel with another creature's deck at ") +
                         (traded ? vtest::level_name(played.level) : ""));
            const vtest::ScopedLevel level(played.level);
            for (int32_t& e : deck) e = -1;
            g_current_deck_number = c.playing;
            int i = 0;
            deck[i++] = kOther;
            int active = 1, held_before[3] = {};
            for (unsigned decks : c.copies) {
                const bool plays = (decks >> c.playing) & 1;
                active += plays ? 1 : 0;
                for (int k = 0; k < 3; ++k) held_before[k] += (decks >> k) & 1;
                deck[i++] = static_cast<int32_t>(decks << 16) | (plays ? 0 : CARD_POOL_OUTSIDE_DECK) | kCard;
            }
            deck[i++] = kOther | CARD_POOL_OUTSIDE_DECK;
            const int entries_before = i;
            ForgetLastPoolRemoval();
            int told = -1;
            if (!traded) {
                told = RemoveCardFromDeckById(kCard, POOL_REMOVAL_ANTE_CREATURE);
                EXPECT_EQ(LastPoolRemoval().cause, POOL_REMOVAL_ANTE_CREATURE);
            } else {
                EXPECT_EQ(play(kTaken, own_deck ? -1 : kCard, [kCard] { engineduel::trade_with_imp(kCard); }, 1,
                               own_deck && c.told != 0),
                          1);
                EXPECT_EQ(engineduel::g_lent_in_duel, own_deck ? kMinimum[played.level] - active : 0)
                    << "the set-up lent the deck it dealt the lands it lacked";
                told = static_cast<int>(LastPoolRemoval().other_decks_losing);
                EXPECT_EQ(LastPoolRemoval().cause, own_deck ? POOL_REMOVAL_DUEL_TRADE : -1);
                EXPECT_EQ(TakeUntoldDuelTradeLosses(), 0u) << "the launch told them";
            }
            EXPECT_EQ(told, own_deck ? c.told : 0) << "the other decks that lost a copy";
            int held[3] = {}, copies = 0, others = 0, taken = 0, lands = 0, entries = 0;
            for (int32_t e : deck) {
                if (e == -1) continue;
                ++entries;
                const int id = e & 0xFFF;
                if (id < 5) ++lands;
                if (id == kTaken) ++taken;
                if (id == kOther) ++others;
                if (id != kCard) continue;
                ++copies;
                for (int k = 0; k < 3; ++k) {
                    const bool in = k == c.playing ? (e & CARD_POOL_OUTSIDE_DECK) == 0 : ((e >> (16 + k)) & 1) != 0;
                    held[k] += in ? 1 : 0;
                }
            }
            const int left = own_deck ? 1 : 0;
            EXPECT_EQ(copies, static_cast<int>(c.copies.size()) - left) << (own_deck ? "one copy left the pool" : "no copy left");
            EXPECT_EQ(others, 2) << "no other card was touched";
            EXPECT_EQ(taken, traded ? 1 : 0) << "the trade's card taken from the computer joined the collection";
            EXPECT_EQ(lands, 0) << "no lent land stayed in the pool";
            for (int k = 0; k < 3; ++k) EXPECT_EQ(held[k], own_deck ? c.count_after[k] : held_before[k]) << "deck " << k + 1;
            EXPECT_EQ(entries, entries_before - left + (traded ? 1 : 0));
            EXPECT_EQ(deck[entries], -1) << "the later entries moved down, the last one is empty";
        }
    const int32_t before = deck[1];
    EXPECT_EQ(RemoveCardFromDeckById(555, POOL_REMOVAL_ANTE_CREATURE), -1) << "a card not in the pool";
    EXPECT_EQ(deck[1], before) << "a card not in the pool changes nothing";
}

// The pool's entries by card, with how many copies of each; `entries` the entries in use.
std::map<int, int> pool_by_card(int* entries = nullptr)
{
    std::map<int, int> cards;
    int n = 0;
    for (int32_t e : deck)
        if (e != -1) {
            ++cards[e & 0xFFF];
            ++n;
        }
    if (entries != nullptr) *entries = n;
    return cards;
}

// A card a duel gives the player is never lost to the lands lent to it: while the pool has no empty entry the card
// waits, and it joins as soon as the trade that gave it frees an entry (the player's card it takes) or, at the latest,
// when the lent lands leave after the duel. Only a card that finds no room even then is lost, and the words over the
// world name it. Every case fills each of the pool's entries, at every level (the level sets the lands lent).
TEST_F(PoolRemoval, ACardADuelGivesJoinsThePoolOrIsNamedOverTheWorld)
{
    ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
    const engineduel::EngineCards cards;
    const int kImp = engineduel::EngineCards::row_of("card_537");
    const int kOwn = engineduel::EngineCards::plain_creature_after(0);
    const int kSpare = engineduel::EngineCards::plain_creature_after(kOwn);
    const int kTaken = engineduel::EngineCards::plain_creature_after(kSpare);
    ASSERT_GE(kImp, 5);
    ASSERT_GE(kTaken, 5);
    const struct {
        const char* what;
        int in_deck;          // the player's own cards in the deck that plays; the rest of the pool waits outside it
        bool players_imp;     // the player's Imp trades, in a duel with another creature's deck of Imps; else the computer's
        int given;            // the card the trade gives the player
        bool joins;           // it joins the pool
        int own_after;        // the player's own cards of the deck afterwards
    } cases[] = {
        {"a deck of no card of the player's own, lent lands in the pool's last entries; the computer's Imp takes a lent land",
         0, false, kImp, true, 0},
        {"the player's own cards fill the pool; the computer's Imp takes one of them", 40, false, kImp, true, 39},
        {"the player's own cards fill the pool; the Imp of the creature's deck the player duels with takes a card", 40, true,
         kTaken, false, 40},
    };
    for (const auto& c : cases)
        for (int at : vtest::kLevels) {
            SCOPED_TRACE(std::string(c.what) + ", at " + vtest::level_name(at));
            const vtest::ScopedLevel level(at);
            for (int32_t& e : deck) e = -1;
            g_current_deck_number = 0;
            const int spares = c.in_deck == 0 ? CARD_POOL_ENTRIES - 10 : CARD_POOL_ENTRIES - c.in_deck;
            int i = 0;
            for (int k = 0; k < c.in_deck; ++k) deck[i++] = kOwn;
            for (int k = 0; k < spares; ++k) deck[i++] = kSpare | CARD_POOL_OUTSIDE_DECK;
            int at_act = 0;
            std::string said;
            if (!c.joins) {
                script().wait(20);
                script().call([&said] {
                    for (const TextSeen& t : catalogue::look_at_screen_texts(global_main_hdc).texts)
                        if (t.seen > 0) said += t.text + "\n";
                });
            }
            valdrenne_text_record_start();
            EXPECT_EQ(play(c.players_imp ? kTaken : kImp, c.players_imp ? kImp : -1,
                           [&c, &at_act, kImp] {
                               pool_by_card(&at_act);
                               engineduel::trade_with_imp(kImp, c.players_imp ? 0 : 1);
                           },
                           1, !c.joins),
                      1);
            valdrenne_text_record_stop();
            EXPECT_EQ(at_act, CARD_POOL_ENTRIES) << "the pool had no empty entry when the trade gave the card";
            int entries = 0;
            std::map<int, int> after = pool_by_card(&entries);
            EXPECT_EQ(after[c.given], c.joins ? 1 : 0) << "the card the trade gave";
            EXPECT_EQ(after[kOwn], c.own_after) << "the player's own cards";
            EXPECT_EQ(after[kSpare], spares) << "the cards outside the deck";
            for (int land = 0; land < 5; ++land) EXPECT_EQ(after[land], 0) << "no lent land stayed";
            char words[160];
            checked_sprintf(words, sizeof words, AdvLine(g_adv_encounter_postduel, 36), AdventureCardName(c.given));
            if (!c.joins) {
                EXPECT_NE(said.find(words), std::string::npos) << "said over the world: " << said;
            }
        }
}

// A land lent to a duel that goes into the player's ante during it (a card makes each player ante the top card of
// the library) is a lent copy at stake, as a lent copy is the one a trade gives away: when the duel is lost, the loss
// of the stakes takes nothing the player owns, whichever location takes them. A land of the player's own at stake is
// the player's, and the loss takes it. At every level, for every way a lost duel's ante leaves the pool.
TEST_F(PoolRemoval, ALentLandAtStakeIsTheCopyALostDuelTakes)
{
    const engineduel::EngineCards cards;
    const int kSpare = engineduel::EngineCards::plain_creature_after(0);
    const int kComputer = engineduel::EngineCards::plain_creature_after(kSpare);
    constexpr int kOwnLand = 2;
    const struct {
        const char* what;
        int own_lands_in_deck;  // the player's own lands of one kind in the deck that plays (lands of every kind wait
                                // outside it)
        int staked;             // the top cards put into the ante
        int owned_lost;         // lands of the player's own the loss takes
    } cases[] = {
        {"a deck of lent lands alone, two of which go into the ante", 0, 2, 0},
        {"a deck of the player's own lands, one of which goes into the ante", 40, 1, 1},
    };
    const PoolRemovalCause losses[] = {POOL_REMOVAL_ANTE_CREATURE, POOL_REMOVAL_ANTE_DUNGEON, POOL_REMOVAL_ANTE_CASTLE,
                                       POOL_REMOVAL_ANTE_HELD_TOWN};
    for (const auto& c : cases)
        for (PoolRemovalCause cause : losses)
            for (int at : vtest::kLevels) {
                SCOPED_TRACE(std::string(c.what) + ", lost to the cause " + std::to_string(cause) + " at " +
                             vtest::level_name(at));
                const vtest::ScopedLevel level(at);
                for (int32_t& e : deck) e = -1;
                g_current_deck_number = 0;
                int i = 0;
                for (int k = 0; k < c.own_lands_in_deck; ++k) deck[i++] = kOwnLand;
                for (int land = 0; land < 5; ++land) deck[i++] = land | CARD_POOL_OUTSIDE_DECK;
                deck[i++] = kSpare | CARD_POOL_OUTSIDE_DECK;
                int owned = 0;
                for (int32_t e : deck) owned += e != -1 && (e & 0xFFF) < 5;
                EXPECT_EQ(play(kComputer, -1, [&c] { engineduel::ante_top_cards(c.staked); }, 0, false), 0);
                int stakes[DUEL_ANTE_ENTRIES];
                const int staked = duel_stakes(0, stakes);
                ASSERT_EQ(staked, c.staked) << "the stakes as the duel ended";
                // The location's loss: every card at stake leaves the pool.
                for (int k = 0; k < staked; ++k) {
                    EXPECT_LT(stakes[k], 5) << "a land went into the ante";
                    RemoveCardFromDeckById(stakes[k], cause);
                }
                int owned_after = 0, lent_after = 0;
                for (int32_t e : deck) {
                    owned_after += e != -1 && (e & 0xFFF) < 5;
                    lent_after += e != -1 && (e & CARD_POOL_LENT) != 0;
                }
                EXPECT_EQ(owned - owned_after, c.owned_lost) << "lands of the player's own the loss took";
                EXPECT_EQ(lent_after, 0);
                EXPECT_EQ(pool_by_card()[kSpare], 1) << "no other card was touched";
            }
}

// A land lent to a duel is nobody's card: while the pool holds a lent copy of the card a removal asks for, that copy
// goes, and the player's own copies and every deck's count stay.
TEST(CardPool, ALentLandIsTheCopyThatLeavesAndNoDeckLosesOne)
{
    const struct {
        const char* what;
        std::vector<int32_t> copies;  // in pool order, of land 2
        std::vector<int32_t> after;
        int told;
    } cases[] = {
        {"the player's own copy first, then a lent one", {2, 2 | CARD_POOL_LENT}, {2}, 0},
        {"a lent copy the duel did not deal and one it did", {2 | CARD_POOL_LENT, 2 | CARD_POOL_LENT | CARD_POOL_KEPT_OUT, 2 | 1 << 17},
         {2 | CARD_POOL_LENT, 2 | 1 << 17}, 0},
        {"the only copies are lent", {2 | CARD_POOL_LENT}, {}, 0},
        {"the only copy the whole collection holds, in every deck, beside a lent one", {2 | 0b111 << 16, 2 | CARD_POOL_LENT},
         {2 | 0b111 << 16}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t& e : deck) e = -1;
        g_current_deck_number = 0;
        deck[0] = 30;
        std::copy(c.copies.begin(), c.copies.end(), deck + 1);
        EXPECT_EQ(PoolRemovalWouldCost(2, 0), c.told);
        EXPECT_EQ(RemoveCardFromPool(2, 0, POOL_REMOVAL_DUEL_TRADE), c.told);
        std::vector<int32_t> after;
        for (int k = 1; k < CARD_POOL_ENTRIES && deck[k] != -1; ++k) after.push_back(deck[k]);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(deck[0], 30);
    }
    // After the duel every lent copy goes back and the rest keep their order.
    const int32_t pool[] = {2 | CARD_POOL_LENT, 30, 0 | CARD_POOL_LENT | CARD_POOL_KEPT_OUT, 2, 31 | CARD_POOL_OUTSIDE_DECK};
    for (int32_t& e : deck) e = -1;
    std::copy(std::begin(pool), std::end(pool), deck);
    EXPECT_EQ(ReturnLentPoolCards(nullptr, 0), 2);
    const std::vector<int32_t> kept(deck, deck + 4);
    EXPECT_EQ(kept, (std::vector<int32_t>{30, 2, 31 | CARD_POOL_OUTSIDE_DECK, -1}));
    for (int32_t& e : deck) e = -1;
    TakeUntoldDuelTradeLosses();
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
