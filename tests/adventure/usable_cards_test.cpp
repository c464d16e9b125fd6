// The end of the quest for a player left without cards, on every way into a duel the adventure has: a roaming
// creature met on the world, the quest's creature, a lair's sleeping beast, a town a wizard's creature holds, a
// dungeon's creature, a castle's creature and its wizard, and the final duel. A deck that plays only basic lands while
// other cards wait outside it is no such end: the duel is fought (the player antes nothing) and the quest goes on. Only
// a pool with no card but basic lands ends it, before any duel, and a meeting that ends it leaves the last save as it
// was, so that a resumed game does not end the moment it starts.
#include "location_kit.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adventure/castle_endgame.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/lair_events.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_view.h"
#include "duel/duel_card_state.h"
#include "win32/cheat_options.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace usablecards {

using namespace loctest;

struct EndOfProgram {
    int status;
};

// Answers every question: after every few dozen quiet pumps the next key of the cycle (Return, or Return and the
// statistics' "d" at the end of the game), for as long as the path runs; a path still waiting after that many pumps
// has hung, and the script's end says so.
void answer_every_question(std::vector<int32_t> cycle = {kEnter})
{
    struct Answering {
        std::vector<int32_t> cycle;
        size_t next = 0;
        int quiet = 0, pumps = 0;
    };
    static Answering a;
    a = Answering{std::move(cycle)};
    static const std::function<void()> step = [] {
        if (++a.pumps > 300000) return;
        if (!HasQueuedKeyInput() && ++a.quiet >= 60) {
            a.quiet = 0;
            PushQueuedKeyInput(a.cycle[a.next++ % a.cycle.size()]);
        }
        script().call(step);
    };
    script().call(step);
}

// The pool: twelve basic lands in the deck that plays and, outside it, thirty cards that are not lands (as won and
// bought cards wait there) when others is set, else twelve more basic lands.
void lands_in_the_deck(bool others)
{
    for (int32_t& e : deck) e = -1;
    int n = 0;
    for (int i = 0; i < 12; ++i) deck[n++] = i % 5;
    if (!others) {
        for (int i = 0; i < 12; ++i) deck[n++] = (i % 5) | CARD_POOL_OUTSIDE_DECK;
    } else {
        for (int card = 20; card < 400 && n < 42; ++card)
            if (global_cards_data[card].type != 0 && (global_cards_data[card].type & 0x80) == 0) deck[n++] = card | CARD_POOL_OUTSIDE_DECK;
    }
    RecountDeckCardTotals();
}

// A creature that serves the colour and only colours of the mask: the one of the lowest tier.
int creature_for(int colour, int mask)
{
    int best = -1;
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[t];
        if (d.tier <= 0 || d.tier >= 100 || d.kind > 10 || (d.colours & (1 << colour)) == 0 || (d.colours & ~mask & 0x3E) != 0) continue;
        if (best < 0 || d.tier < g_valdrenne_monster_definitions[best].tier) best = t;
    }
    return best;
}

// Stands the player on a land tile that a creature of its colours may walk, and that creature beside the player in
// creature slot 0. The creature's type, or -1.
int creature_beside_the_player()
{
    for (int y = 4; y < WORLD_TILES - 4; ++y)
        for (int x = 4; x < WORLD_TILES - 4; ++x) {
            const int tile = GetWorldTileType(x, y);
            const int mask = GetWorldTileMagicMask(tile);
            if (tile == 0 || FindTownAtWorldCoordinates(x, y) != -1) continue;
            for (int colour = 1; colour <= 5; ++colour) {
                if ((mask & (1 << colour)) == 0) continue;
                const int type = creature_for(colour, mask);
                if (type < 0) continue;
                g_world_player_x = x * 32 + 16;
                g_world_player_y = y * 32 + 16;
                g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 4, g_world_player_y, colour, 0, 0, {}, 0};
                return type;
            }
        }
    return -1;
}

// One way into a duel: whether it is a meeting on the world (which saves the game as it begins), and how the test
// walks it (its own first answers, then an answer to every question).
struct DuelPath {
    const char* name;
    bool meeting;
    std::function<void()> run;
};

std::vector<DuelPath> duel_paths()
{
    const auto meeting = [](bool quest) {
        return [quest] {
            const int type = creature_beside_the_player();
            ASSERT_GT(type, 0) << "no creature walks a tile of the world alone";
            g_current_quest_type = quest ? -type : 0;
            answer_every_question();
            UpdateWorldLairAndMonsterSlots();
        };
    };
    const auto board_duel = [](int slot, int row, int boss) {
        return [slot, row, boss] {
            const int colour = g_castle_dungeon_slots[slot].colour;
            for (int32_t& type : g_dungeon_creature_types) type = creature_for(colour >= 1 && colour <= 5 ? colour : 1, 0x3E);
            answer_every_question();
            RunDungeonMonsterDuel(slot, row, boss);
        };
    };
    return {
        {"a roaming creature", true, meeting(false)},
        {"the quest's creature", true, meeting(true)},
        {"a lair's sleeping beast", false,
         [] {
             script().wait(300);
             script().keys({kDown});  // the fight is the beast's second answer
             script().key(kEnter);
             answer_every_question();
             RunRandomCreatureAnteDuel(4, 1);
         }},
        {"a town a wizard's creature holds", false,
         [] {
             int town = -1;
             for (int i = 0; i < WORLD_TOWN_SLOTS && town < 0; ++i)
                 if (g_town_slots[i].kind == 2 || g_town_slots[i].kind == 3) town = i;
             ASSERT_GE(town, 0);
             g_town_slots[town].holder_colour = 3;
             script().wait(300);
             script().keys({kDown});  // the fight is the holder's second answer
             script().key(kEnter);
             answer_every_question();
             VisitTownSlot(town);
         }},
        {"a dungeon's creature", false, board_duel(5, 0, 0)},
        {"a castle's creature", false, board_duel(0, 1, 0)},
        {"a castle's wizard", false, board_duel(0, 4, 1)},
        {"the final duel", false,
         [] {
             g_defeated_wizards_bitmap = 62;
             answer_every_question({kEnter, 'd'});
             RunEndOfGame(5);
         }},
    };
}

class UsableCards : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        SetEndgameExitFunction([](int status) { throw EndOfProgram{status}; });
        set_developer_switch("InstaWinDuels", "0");
        set_developer_switch("DisableMonsterSpawns", "1");
        set_developer_switch("DisableSieges", "1");
        for (LairMonsterSlot& s : g_lair_or_monster_slots) s = LairMonsterSlot{-1, 0, 0, 0, 0, 0, {}, 0};
        for (auto& side : global_ante_cards)
            for (int32_t& e : side) e = -1;
        std::remove(user_file("tolva3.sve").c_str());
    }
    void TearDown() override
    {
        SetEndgameExitFunction(nullptr);
        set_developer_switch("DisableMonsterSpawns", "0");
        set_developer_switch("DisableSieges", "0");
        script().reset();
        reset_adventure_state();
        g_defeated_wizards_bitmap = 0;
        LocationTest::TearDown();
    }
    // Walks the path; the status of the end of the program when it ended it, -1 when it returned.
    static int walk(const DuelPath& path)
    {
        script().set_idle_limit(2000);
        try {
            path.run();
        } catch (const EndOfProgram& end) {
            script().reset();
            return end.status;
        }
        script().reset();
        return -1;
    }
};

TEST_F(UsableCards, ADeckOfBasicLandsIsPlayedOnEveryWayIntoADuelWhileOtherCardsAreOwned)
{
    for (const DuelPath& path : duel_paths()) {
        run_row(path.name, [&] {
            TearDown();
            SetUp();
            lands_in_the_deck(true);
            const int ended = walk(path);
            EXPECT_EQ(g_duels_fought, 1) << "the duel is fought";
            // The final duel ends the program once its duel is over, as the end of the game does.
            if (std::string(path.name) != "the final duel") {
                EXPECT_EQ(ended, -1) << "the quest goes on";
            }
            EXPECT_EQ(global_ante_cards[0][0], -1) << "a deck of lands has no card to ante";
            if (path.meeting) {
                EXPECT_TRUE(std::filesystem::exists(user_file("tolva3.sve"))) << "the meeting saved the game";
            }
        });
    }
}

TEST_F(UsableCards, APoolOfOnlyBasicLandsEndsTheQuestBeforeAnyDuelAndKeepsTheSaveBeforeIt)
{
    for (const DuelPath& path : duel_paths()) {
        run_row(path.name, [&] {
            TearDown();
            SetUp();
            lands_in_the_deck(false);
            EXPECT_EQ(walk(path), 0) << "the quest ends, the program with status 0";
            EXPECT_EQ(g_duels_fought, 0) << "no duel is fought";
            if (path.meeting) {
                EXPECT_FALSE(std::filesystem::exists(user_file("tolva3.sve"))) << "the meeting that ended the quest saved it";
            }
        });
    }
}

}  // namespace usablecards
