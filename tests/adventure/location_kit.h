// The kit of the location tests (towns, shops, wise men, lairs, boards, the endgame): the adventure fixture with the
// texts, rarities, hints, advice blocks and world sprites loaded once per test program, a world generated from a
// seed, a card pool to trade from, duels whose result a test sets, and the helpers that turn 640 x 480 and
// 320 x 240 design positions into scripted clicks.
//
// A robot drives screens whose waits cannot be scripted step by step (a board's walk drops the keys that arrive
// while the figure moves): once a pump it looks at the board and pushes the next move, or a Return that closes
// whatever text or card view waits, or a click on the card browser's picture.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "adventure/adventure_load.h"
#include "adventure/adventure_text_files.h"
#include "adventure/card_shop.h"
#include "adventure/duel_launch.h"
#include "adventure/new_game.h"
#include "adventure/valdrenne.h"
#include "adventure/visitLocation.h"
#include "adventure/wiseman_quests.h"
#include "adventure/world_generation.h"
#include "adventure/world_interface.h"
#include "adventure_fixture.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "duel/duel_events.h"
#include "duel/duel_handoff.h"
#include "duelscreen/duel_main_window.h"
#include "win32/rng.h"

namespace loctest {

// The castle and dungeon boards' sprite sets, the creatures' portraits and figures and their deck files (a duel
// without its creature's deck or the fallback deck is refused) besides the adventure's own data.
inline constexpr char kLocationFamilies[] =
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds,"
    "dungeon_sprites,creature_pictures,creature_sprites,creature_decks";

using namespace advtest;

// A lair's backdrop dissolves in and holds for a moment before anything waits for the player: a few thousand pumps
// on the virtual clock.
constexpr int kBackdropPumps = 3000;

inline int S(int v)
{
    return ScaleUiCoordinate(v);
}

// The result every duel of the test gets (the duel screen's finish message stores it in g_duel_exit_code), and what
// the last duel started with and against whom.
inline int g_set_duel_result = 1;
inline int g_duels_fought = 0;
inline int g_duel_opponent_card_1 = -1;
inline int g_duel_opponent_card_2 = -1;
inline int g_duel_starting_life = 0;  // the player's life as the duel's set-up gives it
inline int g_duel_starting_card = -1;  // the next-duel bonus the duel found (-1 none)
inline int g_duel_opponent_type = -1;
// What the duel does besides its result (a card of it changing the ante), none by default.
inline std::function<void()> g_during_duel;
inline int run_duel(int creature_type)
{
    ++g_duels_fought;
    if (g_during_duel) g_during_duel();
    g_duel_opponent_type = creature_type;
    g_duel_opponent_card_1 = g_opponent_starting_card_id_1;
    g_duel_opponent_card_2 = g_opponent_starting_card_id_2;
    g_duel_starting_life = encounter_duel_starting_life();
    g_duel_starting_card = g_next_duel_card_id;
    g_duel_exit_code = g_set_duel_result;
    return g_set_duel_result;
}

class LocationTest : public AdventureTest {
protected:
    static void SetUpTestSuite()
    {
        // The kit's data holds no card database: the screens show no card picture (a kit that draws the cards, the
        // screen state kit, loads the database after this), whatever database an earlier suite of the process read.
        global_available_slots = 0;
        ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
        loaded_creatures_.assign(std::begin(g_valdrenne_monster_definitions), std::end(g_valdrenne_monster_definitions));
        ASSERT_EQ(LoadAdvBlocksFile("AdvBlocks.txt"), 1);
        ASSERT_GT(LoadCardRaritiesAndCsvOffsets(), 600);
        LoadTownHintMetadata();
        LoadOpeningMenuSpriteResources();
    }
    void SetUp() override
    {
        AdventureTest::SetUp();
        // A new game: every piece a save stores as a new process holds it, then the world and the pool made for it.
        restore_program_saved_game();
        if (HasFatalFailure()) return;
        // The creatures' names as the suite's texts gave them: a lair's elder creature writes another creature's
        // names into the last row, and an earlier test of the suite may have met one.
        constexpr size_t names = offsetof(MonsterDefinition, gender);
        for (size_t i = 0; i < loaded_creatures_.size(); ++i)
            std::memcpy(&g_valdrenne_monster_definitions[i], &loaded_creatures_[i], names);
        valdrenne_srand(11);
        g_valdrenne_difficulty = 1;
        g_world_magic_bitmap = 0;
        ASSERT_EQ(GenerateAdventureWorldMap(), 1);
        ASSERT_EQ(InitializeCastleDungeonSlots(), 1);
        for (WorldMagicShopEntry& m : Scards) m.town = 0;  // no world magic is offered after a city visit
        for (int32_t& e : deck) e = -1;
        // A pool of commons of every type to duel and pay with.
        for (int card = 20, n = 0; card < 400 && n < 40; ++card)
            if (global_cards_data[card].type != 0 && (global_cards_data[card].type & 0x80) == 0) {
                AddCardToDeckSorted(card);
                ++n;
            }
        // What the program derives from a new game before its first frame (the fallen castle towns, the pool's counts).
        DeriveWorldFromGame();
        g_done_text_table_entry = "Done";  // the caption the program reads from its button file
        Gold = 2000;
        g_food = 50;
        for (int32_t& a : g_amulet_inventory) a = 0;
        g_quest_restock_timer = 200;
        g_current_quest_destination = -1;
        g_current_quest_type = 0;
        g_current_quest_data = -1;
        g_pending_quest_destination = -1;
        g_last_town_services_town_index = -1;
        g_next_duel_card_id = -1;
        g_next_duel_life_delta = 0;
        g_defeated_wizards_bitmap = 0;
        g_set_duel_result = 1;
        g_duels_fought = 0;
        g_during_duel = nullptr;
        SetDuelScreenRunner(run_duel);
        g_world_player_x = 32 * 32;
        g_world_player_y = 32 * 32;
        // The figure stands: a walk an earlier test started is not this game's.
        g_world_move_dir_index = 0;
        // A fresh world has seen no duel: the journal and the victory log are empty, whatever an earlier test wrote.
        for (JournalEntry& e : g_journal_entries) e = JournalEntry{};
        g_journal_entry_count = 0;
        std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
    }
    void TearDown() override
    {
        SetDuelScreenRunner(nullptr);
        g_during_duel = nullptr;
        for (int32_t& e : deck) e = -1;
        AdventureTest::TearDown();
    }

    static inline std::vector<MonsterDefinition> loaded_creatures_;

    // The first town of the kind (a kind of 2 takes a large city too).
    static int town_of_kind(int kind)
    {
        for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
            const TownSlot& t = g_town_slots[i];
            if (t.holder_colour != 0) continue;
            if (t.kind == kind || (kind == 2 && t.kind == 3)) return i;
        }
        return -1;
    }
    static int pool_holds(int card)
    {
        int n = 0;
        for (int32_t e : deck) n += e != -1 && (e & 0xFFF) == card;
        return n;
    }
    // A click at the centre of a control's design rectangle (640 x 480 units).
    static void click_design(int x, int y, int w, int h) { script().click(S(x + w / 2), S(y + h / 2)); }
    // The services screen and most screens are built by a zoom of a few hundred pumps, which empties the key queue.
    static void settle() { script().wait(300); }
};

// The cards of the pool by internal card id, with how many copies of each.
inline std::map<int, int> pool_cards()
{
    std::map<int, int> cards;
    for (int32_t e : deck)
        if (e != -1) ++cards[e & 0xFFF];
    return cards;
}

// What one pool lacks of another: the cards, a copy a time, in card order.
inline std::vector<int> missing_from(const std::map<int, int>& before, const std::map<int, int>& after)
{
    std::vector<int> gone;
    for (const auto& [card, copies] : before) {
        const auto it = after.find(card);
        for (int k = it == after.end() ? 0 : it->second; k < copies; ++k) gone.push_back(card);
    }
    return gone;
}

// The first city, held by nobody, whose place has its holder put up that many of the player's cards (1 to 3).
inline int held_city_staking(int stakes)
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& t = g_town_slots[i];
        if ((t.kind == 2 || t.kind == 3) && t.holder_colour == 0 && t.tile_x % 3 == stakes - 1) return i;
    }
    return -1;
}

}  // namespace loctest
