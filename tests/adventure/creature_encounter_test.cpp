// The creature encounter from the meeting to its outcome, with the duel screen replaced by a runner that plays a
// chosen result: a won duel (the victory log, the journal, the won cards, the quest), a lost one (every anted card
// leaves the collection), one nobody won, the bribe, the riddle, the offer of a creature that fears the player, and
// the special rules a duel starts with. Also the encounter's figures (reward level, bribe, handicap, which choices
// are offered) and the lair a slot may hold instead.
#include "adventure_fixture.h"
#include "support/level_scope.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "adventure/adventureListPicker.h"
#include "adventure/adventure_text_files.h"
#include "adventure/creature_decks.h"
#include "adventure/duel_launch.h"
#include "adventure/encounter_utilities.h"
#include "adventure/new_game.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_lair_monster_slots.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duelscreen/duel_main_window.h"

// An encounter shows its creature's portrait and starts a duel with its deck.
ADVENTURE_TEST_FILE(
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds,"
    "creature_pictures,creature_decks");

namespace {

using namespace advtest;

constexpr int kPause = 300;  // pumps before each answer: the screen before it has finished its fades

struct DuelSeen {
    int runs = 0;
    int type = -1;
    int force_opponent_first = 0;
    int opponent_card = -1;
    int opponent_list_cards = 0;
};
DuelSeen g_seen;
int g_result = 1;

int scripted_duel(int creature_type)
{
    ++g_seen.runs;
    g_seen.type = creature_type;
    g_seen.force_opponent_first = g_force_opponent_starts_duel;
    g_seen.opponent_card = g_opponent_starting_card_id_1;
    for (const auto& pair : g_initial_library[1]) g_seen.opponent_list_cards += pair[1];
    g_duel_exit_code = g_result;
    return g_result;
}

int type_with(int kind, int tier = -1)
{
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind == kind && (tier == -1 || g_valdrenne_monster_definitions[t].tier == tier)) return t;
    return -1;
}

int pool_size()
{
    return static_cast<int>(std::count_if(std::begin(deck), std::end(deck), [](int32_t e) { return e != -1; }));
}

class Encounter : public AdventureTest {
protected:
    static void SetUpTestSuite() { LoadAdvStringsFile("AdvStrings.txt"); }
    void SetUp() override
    {
        AdventureTest::SetUp();
        set_developer_switch("InstaWinDuels", "0");
        SetDuelScreenRunner(scripted_duel);
        g_seen = DuelSeen{};
        g_result = 1;
        for (int32_t& e : deck) e = -1;
        // A basic land first: the ante never comes from the pool's first entry, which would withhold the bribe.
        deck[0] = 3;
        for (int i = 1; i < 41; ++i) deck[i] = 15 + i;
        for (CastleDungeonSlot& s : g_castle_dungeon_slots) {
            std::memset(&s, 0, sizeof s);
            for (int32_t& card : s.reward_cards) card = -1;
            s.opening_card = -1;
        }
        for (TownSlot& t : g_town_slots) std::memset(&t, -1, sizeof t);
        std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
        g_journal_entry_count = 0;
        g_valdrenne_difficulty = 1;
        g_monster_timer = 4;  // (4 >> 2) % 3 != 0: no special rules
        g_current_quest_type = 0;
        g_current_quest_destination = -1;
        g_world_magic_bitmap = 0;
        Gold = 500;
        g_food = 50;
        for (int32_t& a : g_amulet_inventory) a = 0;
        g_next_duel_card_id = -1;
        g_next_duel_life_delta = 0;
        g_force_opponent_starts_duel = 0;
        g_opponent_starting_card_id_1 = -1;
        g_world_player_x = g_world_player_y = 32 * 32 + 16;
        for (LairMonsterSlot& s : g_lair_or_monster_slots) s = LairMonsterSlot{-1, 0, 0, 0, 0, 0, {}, 0};
    }
    void TearDown() override
    {
        SetDuelScreenRunner(nullptr);
        for (int32_t& e : deck) e = -1;
        AdventureTest::TearDown();
    }
    // The slot's creature beside the player, serving the colour.
    void meet(int type, int colour, int slot = 0)
    {
        g_lair_or_monster_slots[slot] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, colour, 0, 0, {}, 0};
    }
    void answer(std::vector<int32_t> keys)
    {
        for (int32_t key : keys) {
            script().wait(kPause);
            script().key(key);
        }
    }
    int journal_of_kind(int kind, int data)
    {
        int n = 0;
        for (int i = 0; i < g_journal_entry_count; ++i) n += g_journal_entries[i].kind == kind && g_journal_entries[i].data == data;
        return n;
    }
};

TEST_F(Encounter, TheFiguresOfAnEncounter)
{
    const int ordinary = type_with(3);
    ASSERT_GT(ordinary, 0);
    const MonsterDefinition& d = g_valdrenne_monster_definitions[ordinary];
    EXPECT_EQ(EncounterRewardLevel(ordinary), d.strength + d.tier / 2);
    EXPECT_EQ(EncounterRewardLevel(type_with(11)), 0) << "a world magic's guardian gives no cards";
    EXPECT_EQ(EncounterRewardLevel(type_with(12)), 0);
    const struct {
        int level, cost;
    } bribes[] = {{0, 0}, {1, 10}, {4, 40}, {12, 120}};
    for (const auto& b : bribes) EXPECT_EQ(EncounterBribeCost(b.level), b.cost) << b.level;

    // The handicap: -3 for a newcomer, none after nine wins, at Archmage or against a triple-ante creature.
    const struct {
        int wins, type, handicap[4];  // at each level
    } handicaps[] = {{0, ordinary, {-3, -3, -3, 0}}, {3, ordinary, {-2, -2, -2, 0}}, {8, ordinary, {-1, -1, -1, 0}},
                     {9, ordinary, {0, 0, 0, 0}},    {0, type_with(12), {0, 0, 0, 0}}};
    // The riddle: at Apprentice after two to four wins over the kind, at Adept after exactly four, above it never; and
    // never away from the open land.
    const struct {
        int wins, place;
        bool offered[4];
    } riddles[] = {{1, 0, {false, false, false, false}}, {2, 0, {true, false, false, false}},
                   {3, 0, {true, false, false, false}},  {4, 0, {true, true, false, false}},
                   {5, 0, {false, false, false, false}}, {3, 2, {false, false, false, false}},
                   {4, 1, {false, false, false, false}}};
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        for (const auto& h : handicaps) {
            std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
            for (int i = 0; i < h.wins; ++i) g_duel_victory_log[i] = 0x13;
            EXPECT_EQ(EncounterHandicap(h.type, 1), h.handicap[level]) << h.wins << " wins";
        }
        for (const auto& r : riddles)
            EXPECT_EQ(EncounterOffersRiddle(r.wins, r.place), r.offered[level]) << r.wins << " wins, place " << r.place;
    }
    std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
    // The bribe: not to an army, not when the gold is short, not from a cowed creature, not for the pool's first card.
    Gold = 100;
    EXPECT_TRUE(EncounterOffersBribe(3, 0, 100, 4));
    EXPECT_FALSE(EncounterOffersBribe(3, 2, 10, 0));
    EXPECT_FALSE(EncounterOffersBribe(3, 0, 101, 0));
    EXPECT_FALSE(EncounterOffersBribe(3, 0, 10, 5));
    EXPECT_FALSE(EncounterOffersBribe(0, 0, 10, 0));
}

TEST_F(Encounter, AWonDuelLogsTheVictoryAndBringsCardsIntoTheCollection)
{
    const int type = type_with(3);
    meet(type, 1);
    g_current_quest_type = -type;
    const int before = pool_size();
    answer({kEnter, kEnter, kEnter, kEnter});
    script().set_idle_limit(2000);
    const int result = RunWorldLairMonsterEncounter(0, 1);
    script().reset();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_seen.runs, 1);
    EXPECT_EQ(g_seen.type, type);
    EXPECT_GE(g_seen.opponent_list_cards, 40) << "the creature's deck is the opponent's";
    EXPECT_EQ(g_duel_victory_log[0], 1 * 16 + g_valdrenne_monster_definitions[type].kind);
    EXPECT_EQ(journal_of_kind(2, type | 0x80), 1);
    EXPECT_GT(pool_size(), before) << "the won cards";
    int outside = 0;
    for (int32_t e : deck) outside += e != -1 && (e & CARD_POOL_OUTSIDE_DECK) != 0;
    EXPECT_EQ(outside, pool_size() - before) << "won cards wait outside the active deck";
    EXPECT_EQ(g_current_quest_type, -type - 100) << "the quest's creature is beaten";
    EXPECT_EQ(g_current_encounter_color, 1);
}

TEST_F(Encounter, ALostDuelAgainstATripleAnteCreatureTakesEveryAntedCard)
{
    const int type = type_with(12);
    ASSERT_GT(type, 0);
    meet(type, 1);
    g_result = 0;
    std::vector<int32_t> before(std::begin(deck), std::end(deck));
    answer({kEnter, kEnter, kEnter, kEnter});
    script().set_idle_limit(2000);
    const int result = RunWorldLairMonsterEncounter(0, 1);
    script().reset();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_seen.runs, 1);
    // Three antes, possibly the same card twice: each anted card leaves the pool once for every time it was anted,
    // as long as copies are left.
    std::vector<int32_t> expected = before;
    for (int j = 0; j < 3; ++j) {
        const int32_t card = global_ante_cards[0][j];
        ASSERT_NE(card, -1) << "a triple-ante creature takes three cards";
        auto at = std::find_if(expected.begin(), expected.end(), [&](int32_t e) { return e != -1 && (e & 0xFFF) == card; });
        if (at != expected.end()) {
            expected.erase(at);
            expected.push_back(-1);
        }
    }
    EXPECT_EQ(std::vector<int32_t>(std::begin(deck), std::end(deck)), expected);
    EXPECT_EQ(journal_of_kind(2, type), 1);
    EXPECT_EQ(g_duel_victory_log[0], 0);
}

TEST_F(Encounter, ADuelNobodyWonGivesNothingAndTakesNothing)
{
    meet(type_with(3), 2);
    g_result = -1;
    std::vector<int32_t> before(std::begin(deck), std::end(deck));
    answer({kEnter, kEnter});
    script().set_idle_limit(2000);
    EXPECT_EQ(RunWorldLairMonsterEncounter(0, 2), -1);
    script().reset();
    EXPECT_EQ(std::vector<int32_t>(std::begin(deck), std::end(deck)), before);
    EXPECT_EQ(g_duel_victory_log[0], 0);
    EXPECT_EQ(g_journal_entry_count, 0);
}

TEST_F(Encounter, TheBribeCostsGoldAndNoDuel)
{
    const int type = type_with(3);
    meet(type, 1);
    const int cost = EncounterBribeCost(EncounterRewardLevel(type));
    answer({kDown, kEnter});  // the second choice: the bribe
    script().set_idle_limit(2000);
    EXPECT_EQ(RunWorldLairMonsterEncounter(0, 1), 0);
    script().reset();
    EXPECT_EQ(Gold, 500 - cost);
    EXPECT_EQ(g_seen.runs, 0);
}

TEST_F(Encounter, AFailedRiddleCostsTheAntedCardAndNoDuel)
{
    const int type = type_with(3);
    meet(type, 1);
    g_valdrenne_difficulty = 0;
    const int kind = g_valdrenne_monster_definitions[type].kind;
    g_duel_victory_log[0] = g_duel_victory_log[1] = static_cast<uint8_t>(16 + kind);  // two wins over the kind
    Gold = 0;  // no bribe: the riddle is the second choice
    const int before = pool_size();
    answer({kDown, kEnter});  // the riddle
    // The riddle left unanswered (no option of it is right whichever place the draw gave the answer), then its
    // card's view and the words of the lost ante closed.
    answer({0x011B, kEnter, kEnter});
    script().set_idle_limit(2000);
    EXPECT_EQ(RunWorldLairMonsterEncounter(0, 1), 0);
    script().reset();
    EXPECT_EQ(g_seen.runs, 0);
    EXPECT_EQ(pool_size(), before - 1) << "the riddle is not answered: the ante is lost";
}

TEST_F(Encounter, ACreatureThatFearsThePlayerOffersAGift)
{
    const int type = type_with(3);
    meet(type, 1);
    const int kind = g_valdrenne_monster_definitions[type].kind;
    for (int i = 0; i < 5; ++i) g_duel_victory_log[i] = static_cast<uint8_t>(16 + kind);  // cowed: five wins
    answer({kEnter, kDown, kEnter});  // hear the offer, then take the gift
    script().set_idle_limit(2000);
    EXPECT_EQ(RunWorldLairMonsterEncounter(0, 1), 0);
    script().reset();
    EXPECT_EQ(g_seen.runs, 0);
    int amulets = 0;
    for (int32_t a : g_amulet_inventory) amulets += a;
    EXPECT_TRUE(Gold > 500 || g_food == 90 || amulets > 0) << "gold, food or amulets";
}

TEST_F(Encounter, TheSpecialRulesOfACreatureThatPlaysFirst)
{
    int type = -1;
    for (int t = 1; t < WORLD_CREATURE_TYPES && type == -1; ++t) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[t];
        if (d.encounter_flags == 0x08 && d.kind <= 10) type = t;
    }
    ASSERT_GT(type, 0);
    meet(type, g_valdrenne_monster_definitions[type].colours & 2 ? 1 : 5);
    g_monster_timer = 0;  // a special-rules meeting
    g_result = -1;
    answer({kEnter, kEnter, kEnter});  // fight, the message, the end
    script().set_idle_limit(2000);
    RunWorldLairMonsterEncounter(0, g_lair_or_monster_slots[0].colour);
    script().reset();
    EXPECT_EQ(g_seen.force_opponent_first, 1);
}

TEST_F(Encounter, ALairRunsItsEventAndCountsTheLairsExplored)
{
    g_lair_or_monster_slots[2] = LairMonsterSlot{0, g_world_player_x, g_world_player_y, 3, 0, 0, {}, 0};
    g_lairs_explored = 7;
    g_monster_timer = 4;  // a quiet phase: the lair gives a card, whose view waits for a key
    script().wait(3000);
    script().key(kEnter);
    EXPECT_EQ(RunWorldLairMonsterEncounter(2, 3), 0);
    script().reset();
    EXPECT_EQ(g_lairs_explored, 8);
    EXPECT_EQ(g_seen.runs, 0);
}

TEST_F(Encounter, TheAntesComeFromTheActiveDeckAndTheOpponentsDeck)
{
    for (int32_t& e : deck) e = -1;
    deck[0] = 3;                                 // a basic land: never anted
    deck[1] = 40 | CARD_POOL_OUTSIDE_DECK;       // outside the active deck: never anted
    deck[2] = 41;
    const int ordinary = type_with(3);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(PickPlayerEncounterAnte(ordinary), 2);
        EXPECT_EQ(global_ante_cards[0][0], 41);
    }
    deck[2] = -1;
    EXPECT_EQ(PickPlayerEncounterAnte(ordinary), -1) << "nothing to ante";

    LoadCreatureDuelDeck(ordinary, 0, 0, -1);
    const int own = g_valdrenne_monster_definitions[ordinary].deck_number;
    for (int k = 0; k < 10; ++k) {
        const int card = PickOpponentEncounterAnte(ordinary);
        if (card == -1) break;
        EXPECT_GE(card, 5);
        EXPECT_NE(global_cards_data[card].card_id, own) << "never the creature's own card";
    }
    std::memset(g_initial_library[1], 0, sizeof g_initial_library[1]);
    EXPECT_EQ(PickOpponentEncounterAnte(ordinary), -1) << "an empty deck list ends the draw";
}

TEST_F(Encounter, TheLookAtACreaturesDeckShowsADrawOfIt)
{
    InstallAdventureCardPicker();
    for (int32_t& card : global_library[1]) card = -1;
    answer({kEnter, 'q'});  // the first creature of the colour, then any key ends the look
    WisemanChooseLairCreatureAndSetupDuel(2);
    script().reset();
    EXPECT_EQ(g_opponent_initial_library_index, 1);
    int first = -1, cards = 0;
    for (int t = 1; t < WORLD_CREATURE_TYPES && first == -1; ++t)
        if ((g_valdrenne_monster_definitions[t].colours & (1 << 2)) != 0) first = t;
    ASSERT_GT(first, 0);
    char name[64];
    BuildCreatureDeckFileName(g_valdrenne_monster_definitions[first].deck_number, name, sizeof name);
    EXPECT_STREQ(g_last_parsed_deck_path, name) << "the chosen creature's deck";
    for (int32_t card : global_library[1]) cards += card != -1;
    EXPECT_GE(cards, 40) << "the whole deck drawn into the list the picker shows";
    while (HasQueuedKeyInput()) PopQueuedKeyInput();
}

}  // namespace
