// The cards a duel begins with in play, from every table the adventure takes them from: a castle's siege cards and
// its guardian's card, a dungeon's, a held town's, a creature's own opening card, the final duel's pair, and the
// player's next-duel card (a reward's creature or artifact, the lair's golem, a card the dice drew from the deck).
// What the duel is told to begin with is what is in play when it starts, and an aura stands there only on a
// permanent it enchants, as its type line says: never in a graveyard, never in a hand.
#include "adventure_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/duel_headless/row_decks.h"
#include "adventure/castle_endgame.h"
#include "adventure/world_generation.h"
#include "adventure/world_records.h"
#include "cards/card_registry.h"
#include "data/card_catalogue.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_starting_cards.h"
#include "support/level_scope.h"
#include "win32/rng.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

// What an aura enchants as its type line tells a player: "Enchant Creature", "Enchant Enemy Artifact", ...; 0 for
// a card that enchants nothing.
struct Enchants {
    uint8_t type = 0;
    bool other_side_only = false;
};

// The permanent's printed protection from one of the card's colours ("Protection from white").
bool protected_from_colour_of(int permanent, int card)
{
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if ((global_cards_data[card].colors & (1 << c)) &&
            (global_cards_data[permanent].abilities & (ABILITY_PROTECTION_BLACK << (c - 1))))
            return true;
    return false;
}

Enchants enchants_by_type_line(int row)
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    const int id = global_cards_data[row].card_id;
    const std::string& line = catalogue.records[static_cast<size_t>(id)].type_line;
    if (line.rfind("Enchant ", 0) != 0) return {};
    Enchants e;
    e.other_side_only = line.find(" Enemy ") != std::string::npos;
    if (line.find("Creature") != std::string::npos) e.type = CARD_TYPE_CREATURE;
    else if (line.find("Artifact") != std::string::npos) e.type = CARD_TYPE_ARTIFACT;
    else if (line.find("Land") != std::string::npos) e.type = CARD_TYPE_LAND;
    else if (line.find("Enchantment") != std::string::npos) e.type = CARD_TYPE_ENCHANTMENT;
    return e;
}

class DuelStartingCards : public ::testing::Test {
protected:
    // The card table, its behaviours and the records' codes as a duel has them; put back afterwards for the
    // suite's other tests.
    void SetUp() override
    {
        saved_rows_.assign(global_cards_data, global_cards_data + CARD_TABLE_ROWS);
        saved_names_.assign(g_card_function_names, g_card_function_names + CARD_TABLE_ROWS);
        saved_records_.assign(global_raw_cards_storage, global_raw_cards_storage + CARD_DB_MAX_RECORDS);
        ResetCardTableFromCatalogue();
        InitializeDuelUiGlobalIds();
        bind_card_behaviours();
        headless::fill_card_record_codes_from_catalogue();
        duel_screen_install(nullptr);
        headless_duel_screen_set_chooser(nullptr, nullptr);
    }
    void TearDown() override
    {
        reset_duel_state_tables();
        reset_duel_globals();
        // No duel runs once the test is over: a duel left marked running blocks the adventure's input waits
        // (the next suite's screens would pass by unread).
        g_duel_active = 0;
        g_opponent_starting_card_id_1 = g_opponent_starting_card_id_2 = -1;
        g_next_duel_card_id = -1;
        std::copy(saved_rows_.begin(), saved_rows_.end(), global_cards_data);
        std::copy(saved_names_.begin(), saved_names_.end(), g_card_function_names);
        std::copy(saved_records_.begin(), saved_records_.end(), global_raw_cards_storage);
    }

    // The set-up's start: an empty board, the computer's life and name, nothing pending.
    static void fresh_duel()
    {
        reset_duel_state_tables();
        reset_duel_globals();
        g_duel_active = 1;
        g_current_player = 0;
        g_life[0] = g_life[1] = 20;
        std::snprintf(g_duel_message_text, sizeof(g_duel_message_text), "%s", "Seraphon");
    }

    // How many instances of the row the player has, and where.
    struct Seen {
        int in_play = 0;
        int elsewhere = 0;  // in a hand or on the stack
        bool on_its_kind = true;  // every aura in play is on a permanent in play of the kind it enchants
    };
    // A card may take a row of its own as it enters play (a golem whose size is chosen): it is known by its card id.
    static Seen seen(int player, int row)
    {
        Seen s;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& i = global_card_instances[player][c];
            if (i.internal_card_id < 0 || global_cards_data[i.internal_card_id].card_id != global_cards_data[row].card_id)
                continue;
            if (!is_in_play(player, c)) {
                ++s.elsewhere;
                continue;
            }
            ++s.in_play;
            const Enchants e = enchants_by_type_line(row);
            if (e.type == 0) continue;
            const int hp = i.attached_to_player == 255 ? -1 : i.attached_to_player;
            const int hc = i.attached_to_card;
            const bool fits = hp >= 0 && hc >= 0 && is_in_play(hp, hc) &&
                              (global_cards_data[global_card_instances[hp][hc].internal_card_id].type & e.type) != 0 &&
                              (hp != player) == e.other_side_only;
            s.on_its_kind = s.on_its_kind && fits;
        }
        return s;
    }

private:
    std::vector<CardData> saved_rows_;
    std::vector<const char*> saved_names_;
    std::vector<RawCardRecord> saved_records_;
};

int row_of_id(int card_id)
{
    return FindCardIndexByCsvid(card_id);
}

TEST_F(DuelStartingCards, WhatTheDuelIsToldToBeginWithIsInPlayAndEveryAuraStandsOnWhatItEnchants)
{
    // The computer's cards, by card database id, from every table the adventure draws them from.
    std::vector<int> computer;
    for (int colour = 1; colour <= 5; ++colour)
        for (int k = 0; k < 3; ++k) computer.push_back(g_siege_card_ids[colour][k]);
    for (int id : g_dungeon_card_effect_by_color) computer.push_back(id);
    for (int id : g_dungeon_card_effect_by_monster_flags) computer.push_back(id);
    for (const auto& by_difficulty : g_mana_castle_card_effect_by_difficulty)
        for (int id : by_difficulty) computer.push_back(id);
    for (const MonsterDefinition& m : g_valdrenne_monster_definitions) computer.push_back(m.opening_card);
    for (int id : g_final_duel_starting_card_ids) computer.push_back(id);
    // The player's: a creature's opening card as a reward, the lair's golem, and the dice's creature and artifact
    // drawn from the deck (any of the pool's).
    std::vector<int> human;
    for (const MonsterDefinition& m : g_valdrenne_monster_definitions) human.push_back(m.opening_card);
    human.push_back(436);
    std::vector<int> computer_rows, human_rows;
    for (int id : computer)
        if (id > 0 && row_of_id(id) >= 0) computer_rows.push_back(row_of_id(id));
    for (int id : human)
        if (id > 0 && row_of_id(id) >= 0) human_rows.push_back(row_of_id(id));
    for (int row = 6; row < CARD_FIRST_EFFECT_ROW; ++row)
        if ((global_cards_data[row].type & CARD_TYPE_CREATURE) && !(global_cards_data[row].type & CARD_TYPE_ARTIFACT)) {
            human_rows.push_back(row);
            break;
        }
    for (int row = 6; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].type == CARD_TYPE_ARTIFACT) {
            human_rows.push_back(row);
            break;
        }
    for (auto* rows : {&computer_rows, &human_rows}) {
        std::sort(rows->begin(), rows->end());
        rows->erase(std::unique(rows->begin(), rows->end()), rows->end());
    }
    std::vector<int> auras;
    for (int row : computer_rows)
        if (enchants_by_type_line(row).type != 0) auras.push_back(row);
    ASSERT_FALSE(auras.empty()) << "the castles' tables hold auras";

    // Every card alone; and every aura of the computer's in either of its places, beside every other card of the
    // computer's, with and without each card of the player's.
    struct Set {
        int first, second, bonus;  // rows, -1 none
        int level = 0;
    };
    std::vector<Set> sets;
    for (int row : computer_rows) sets.push_back({row, -1, -1});
    for (int row : human_rows) sets.push_back({-1, -1, row});
    for (int aura : auras) {
        std::vector<int> bonuses = human_rows;
        bonuses.push_back(-1);
        for (int other : computer_rows) {
            sets.push_back({aura, other, -1});
            sets.push_back({other, aura, -1});
        }
        for (int bonus : bonuses) sets.push_back({aura, -1, bonus});
    }
    // Each set at every level: the computer's set-up runs no search, and the level must not decide what enters play.
    std::vector<Set> at_levels;
    for (int level : vtest::kLevels)
        for (Set set : sets) {
            set.level = level;
            at_levels.push_back(set);
        }
    int auras_in_play = 0, auras_left_out = 0;
    for (const Set& set : at_levels) {
        vtest::ScopedLevel at(set.level);
        SCOPED_TRACE(vtest::level_name(set.level));
        const std::string name = std::string(set.first >= 0 ? global_cards_data[set.first].short_name : "-") + " / " +
                                 (set.second >= 0 ? global_cards_data[set.second].short_name : "-") + " / " +
                                 (set.bonus >= 0 ? global_cards_data[set.bonus].short_name : "-");
        SCOPED_TRACE(name);
        fresh_duel();
        g_opponent_starting_card_id_1 = set.first;
        g_opponent_starting_card_id_2 = set.second;
        g_next_duel_card_id = set.bonus;
        struct Given {
            int player, row;
        };
        std::vector<Given> given;
        if (set.first >= 0) given.push_back({1, set.first});
        if (set.second >= 0) given.push_back({1, set.second});
        if (set.bonus >= 0) given.push_back({0, set.bonus});
        // The rule as a player states it: a card that enchants nothing is there; an aura is there when one of the
        // others is a permanent its type line names, without protection from its colour, and of the aura's own side
        // (of the other side when the type line says "Enemy").
        std::vector<bool> expected, told;
        for (const Given& g : given) {
            const Enchants e = enchants_by_type_line(g.row);
            bool there = e.type == 0;
            for (const Given& other : given)
                there = there || (&other != &g && enchants_by_type_line(other.row).type == 0 &&
                                  (global_cards_data[other.row].type & e.type) != 0 &&
                                  (other.player != g.player) == e.other_side_only &&
                                  !protected_from_colour_of(other.row, g.row));
            expected.push_back(there);
            told.push_back(duel_starting_card_promised(g.player, g.row) != 0);
        }
        put_duel_starting_cards_into_play();
        EXPECT_EQ(g_opponent_starting_card_id_1, -1);
        EXPECT_EQ(g_opponent_starting_card_id_2, -1);
        for (size_t i = 0; i < given.size(); ++i) {
            const Given& g = given[i];
            SCOPED_TRACE(global_cards_data[g.row].short_name);
            // Two of the same card of one player count together.
            int copies = 0, expected_copies = 0;
            for (size_t j = 0; j < given.size(); ++j)
                if (given[j].player == g.player && given[j].row == g.row) {
                    ++copies;
                    expected_copies += expected[j];
                }
            const Seen s = seen(g.player, g.row);
            EXPECT_EQ(told[i], expected[i]) << "what the adventure tells";
            EXPECT_EQ(s.in_play, expected_copies) << "in play when the duel starts (" << copies << " given)";
            EXPECT_EQ(s.elsewhere, 0) << "left in a hand or on the stack";
            EXPECT_TRUE(s.on_its_kind) << "an aura in play on what it enchants";
            if (enchants_by_type_line(g.row).type != 0) (expected[i] ? auras_in_play : auras_left_out) += 1;
        }
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            EXPECT_EQ(global_graveyard_slots[p][0], -1) << "a starting card in player " << p << "'s graveyard";
    }
    EXPECT_GT(auras_in_play, 0);
    EXPECT_GT(auras_left_out, 0);
}

// The order of entering: what enchants nothing first, in the order given, then the auras; the castle's aura named
// first and its creature second.
TEST_F(DuelStartingCards, TheCreatureEntersPlayBeforeTheAuraThatEnchantsIt)
{
    const int ward = row_of_id(463), pilgrim = row_of_id(134);
    ASSERT_GE(ward, 0);
    ASSERT_GE(pilgrim, 0);
    const DuelStartingCard given[] = {{1, ward}, {1, pilgrim}};
    DuelStartingCard out[DUEL_STARTING_CARDS];
    ASSERT_EQ(order_duel_starting_cards(given, 2, out), 2);
    EXPECT_EQ(out[0].internal_card_id, pilgrim);
    EXPECT_EQ(out[1].internal_card_id, ward);
    EXPECT_EQ(out[1].host, 0) << "the ward is promised on the pilgrim";
    EXPECT_EQ(order_duel_starting_cards(given, 1, out), 0) << "the ward alone has nothing to enchant";

    for (int level : vtest::kLevels) {
        vtest::ScopedLevel at(level);
        SCOPED_TRACE(vtest::level_name(level));
        fresh_duel();
        g_opponent_starting_card_id_1 = ward;
        g_opponent_starting_card_id_2 = pilgrim;
        put_duel_starting_cards_into_play();
        EXPECT_EQ(seen(1, pilgrim).in_play, 1);
        EXPECT_EQ(seen(1, ward).in_play, 1);
        for (int c = 0; c < g_active_cards_count[1]; ++c)
            if (global_card_instances[1][c].internal_card_id == ward) {
                EXPECT_EQ(global_card_instances[1][c].attached_to_player, 1);
                EXPECT_EQ(global_card_instances[1][global_card_instances[1][c].attached_to_card].internal_card_id,
                          pilgrim);
            }
        EXPECT_EQ(g_next_duel_card_id, 0) << "the computer's cards leave the player the first turn's mark";
    }
}

// The page names the creature the ward is announced with, and that is the creature it enchants: a bigger creature of
// the computer's already in play, which its own pick would prefer, does not take it.
TEST_F(DuelStartingCards, TheAuraEnchantsThePermanentItWasAnnouncedWith)
{
    const int ward = row_of_id(463), pilgrim = row_of_id(134);
    ASSERT_GE(ward, 0);
    ASSERT_GE(pilgrim, 0);
    int bigger = -1;
    for (int row = 6; row < CARD_FIRST_EFFECT_ROW && bigger == -1; ++row) {
        const CardData& r = global_cards_data[row];
        if (r.type == CARD_TYPE_CREATURE && r.abilities == 0 && r.power >= 4 && r.toughness >= 4 && r.power < 16)
            bigger = row;
    }
    ASSERT_NE(bigger, -1) << "the catalogue has a plain creature of 4/4 or more";
    for (int level : vtest::kLevels) {
        vtest::ScopedLevel at(level);
        SCOPED_TRACE(vtest::level_name(level));
        fresh_duel();
        const int big = add_card_to_hand(1, bigger);
        ASSERT_NE(big, -1);
        global_card_instances[1][big].state |= STATE_IN_PLAY;
        g_opponent_starting_card_id_1 = ward;
        g_opponent_starting_card_id_2 = pilgrim;
        put_duel_starting_cards_into_play();
        int host = -1;
        for (int c = 0; c < g_active_cards_count[1]; ++c)
            if (global_card_instances[1][c].internal_card_id == ward && is_in_play(1, c))
                host = global_card_instances[1][c].attached_to_card;
        ASSERT_GE(host, 0) << "the ward is in play on a creature";
        EXPECT_EQ(global_card_instances[1][host].internal_card_id, pilgrim);
    }
}

}  // namespace
