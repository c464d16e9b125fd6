// The combat check of duel_headless: its rules, each kept and each broken, over combats with several blockers,
// trample, first strike, protection, regeneration, bands, creatures combat damage cannot reach and shields used
// while the damage is prevented; and the soak that holds every combat of seeded duels over the default decks, over
// decks with counter-spells and regenerating creatures, and over decks with the ward aura and shields, to those
// rules.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../tools/duel_headless/combat_check.h"
#include "../../tools/duel_headless/headless_duel.h"
#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace {

using headless::CombatCreature;
using headless::CombatCreatureEnd;
using headless::CombatFate;
using headless::CombatGroup;
using headless::CombatPassEnd;
using headless::CombatPassStart;

constexpr uint32_t TRAMPLE = ABILITY_TRAMPLE;
constexpr uint32_t FROM_GREEN = ABILITY_PROTECTION_BLACK << (COLOR_GREEN - 1);
constexpr uint32_t FROM_BLUE = ABILITY_PROTECTION_BLACK << (COLOR_BLUE - 1);

// A creature of the computer's attack (player 1) or the human's blocks (player 0), green unless said otherwise.
CombatCreature body(int player, int slot, int power, int toughness, uint32_t abilities = 0,
                    uint8_t color = CARD_COLOR_GREEN, int damage = 0)
{
    CombatCreature creature;
    creature.player = player;
    creature.slot = slot;
    creature.power = power;
    creature.toughness = toughness - damage;
    creature.damage = damage;
    creature.abilities = abilities;
    creature.color = color;
    return creature;
}

CombatCreature regenerating(CombatCreature creature)
{
    creature.regenerates = true;
    return creature;
}

// Under the ward aura: it deals no combat damage and is dealt none.
CombatCreature warded(CombatCreature creature)
{
    creature.shielded = true;
    creature.power = 0;
    return creature;
}

struct Outcome {
    int player;
    int slot;
    CombatFate fate;
    int damage;  // marked at the end
};

struct JudgeCase {
    const char* name;
    std::vector<CombatGroup> groups;
    std::vector<Outcome> outcomes;  // the start's creatures not named here died
    int human_loss;                 // the defending human's life lost
    const char* departure;          // a phrase of the departure found, nullptr: none
    int computer_loss = 0;
    bool shield_used = false;       // a shield was used while the damage was prevented
};

CombatGroup group(std::vector<CombatCreature> attackers, std::vector<CombatCreature> blockers, bool blocked = true)
{
    CombatGroup g;
    g.attackers = std::move(attackers);
    g.blockers = std::move(blockers);
    g.blocked = blocked;
    return g;
}

TEST(CombatCheck, JudgesEachRuleOfAPassAndNamesWhatBreaksIt)
{
    const CombatCreature colossus = body(1, 0, 7, 7, TRAMPLE);
    const CombatCreature giant = body(1, 0, 9, 9, TRAMPLE);
    const CombatCreature angel_a = body(0, 0, 3, 4);
    const CombatCreature angel_b = body(0, 1, 3, 4);
    const CombatCreature naga_a = body(0, 0, 2, 3, FROM_GREEN, CARD_COLOR_BLUE);
    const CombatCreature naga_b = body(0, 1, 2, 3, FROM_GREEN, CARD_COLOR_BLUE);
    const CombatFate alive = CombatFate::Alive;
    const CombatFate regenerated = CombatFate::Regenerated;
    const JudgeCase cases[] = {
        // Trample over two blockers.
        {"7 over two 3/4: one dies, the other took 3, none over", {group({colossus}, {angel_a, angel_b})},
         {{1, 0, alive, 6}, {0, 1, alive, 3}}, 0, nullptr},
        {"7 over two 3/4, 3 over though the second took nothing", {group({colossus}, {angel_a, angel_b})},
         {{1, 0, alive, 3}, {0, 1, alive, 0}}, 3, "at most 0 more tramples over"},
        {"9 over two 3/4: both die, 1 over", {group({giant}, {angel_a, angel_b})}, {{1, 0, alive, 6}}, 1, nullptr},
        {"9 over two 3/4: 2 over", {group({giant}, {angel_a, angel_b})}, {{1, 0, alive, 6}}, 2,
         "at most 1 more tramples over"},
        {"9 over two 3/4: 1 over while the second lives unhurt", {group({giant}, {angel_a, angel_b})},
         {{1, 0, alive, 3}, {0, 1, alive, 0}}, 1, "at most 0 more"},
        // Three blockers, one with damage already on it.
        {"10 over 2/2, 2/3 with 2 marked, 2/2: 5 lethal, 5 over",
         {group({body(1, 0, 10, 12, TRAMPLE)}, {body(0, 0, 2, 2), body(0, 1, 2, 3, 0, CARD_COLOR_GREEN, 2),
                                                 body(0, 2, 2, 2)})},
         {{1, 0, alive, 6}}, 5, nullptr},
        {"the same, 6 over", {group({body(1, 0, 10, 12, TRAMPLE)}, {body(0, 0, 2, 2),
                                                                    body(0, 1, 2, 3, 0, CARD_COLOR_GREEN, 2),
                                                                    body(0, 2, 2, 2)})},
         {{1, 0, alive, 6}}, 6, "at most 5 more"},
        // Protection: the protected blockers' lethal damage counts though none of it shows.
        {"7 over two protected 2/3: both unhurt, 1 over", {group({colossus}, {naga_a, naga_b})},
         {{1, 0, alive, 4}, {0, 0, alive, 0}, {0, 1, alive, 0}}, 1, nullptr},
        {"7 over two protected 2/3: 2 over", {group({colossus}, {naga_a, naga_b})},
         {{1, 0, alive, 4}, {0, 0, alive, 0}, {0, 1, alive, 0}}, 2, "at most 1 more"},
        {"a protected blocker dies of its green attacker", {group({colossus}, {naga_a, naga_b})},
         {{1, 0, alive, 4}, {0, 1, alive, 0}}, 0, "no damage of its attackers could reach it"},
        {"an attacker protected from blue takes nothing of its blue blocker",
         {group({body(1, 0, 2, 2, FROM_BLUE)}, {body(0, 0, 3, 3, 0, CARD_COLOR_BLUE)})}, {{1, 0, alive, 0}, {0, 0, alive, 2}},
         0, nullptr},
        {"an attacker protected from blue dies of its blue blocker",
         {group({body(1, 0, 2, 2, FROM_BLUE)}, {body(0, 0, 3, 3, 0, CARD_COLOR_BLUE)})}, {{0, 0, alive, 2}}, 0,
         "died from 0 damage"},
        // First strike: in the first-strike pass only first strikers deal damage (the reader gives the others 0).
        {"a first-striking blocker's 2 on a trampler that does not strike yet",
         {group({body(1, 0, 0, 6, TRAMPLE)}, {body(0, 0, 2, 2, ABILITY_FIRST_STRIKE), body(0, 1, 0, 3)})},
         {{1, 0, alive, 2}, {0, 0, alive, 0}, {0, 1, alive, 0}}, 0, nullptr},
        {"the same, the blockers hurt by an attacker that does not strike",
         {group({body(1, 0, 0, 6, TRAMPLE)}, {body(0, 0, 2, 2, ABILITY_FIRST_STRIKE), body(0, 1, 0, 3)})},
         {{1, 0, alive, 2}, {0, 0, alive, 0}, {0, 1, alive, 1}}, 0, "more than the 0 its group deals"},
        {"the same, the first striker's damage missing", {group({body(1, 0, 0, 6, TRAMPLE)},
                                                          {body(0, 0, 2, 2, ABILITY_FIRST_STRIKE), body(0, 1, 0, 3)})},
         {{1, 0, alive, 0}, {0, 0, alive, 0}, {0, 1, alive, 0}}, 0, "took 0 of its blockers' 2"},
        // Regeneration among the blockers: a regenerated blocker took its lethal damage.
        {"6 over a 2/2 that regenerates and a 2/2: 2 over",
         {group({body(1, 0, 6, 6, TRAMPLE)}, {regenerating(body(0, 0, 2, 2)), body(0, 1, 2, 2)})},
         {{1, 0, alive, 4}, {0, 0, regenerated, 0}}, 2, nullptr},
        {"a blocker regenerates that nothing lets", {group({body(1, 0, 6, 6, TRAMPLE)}, {body(0, 0, 2, 2), body(0, 1, 2, 2)})},
         {{1, 0, alive, 4}, {0, 0, regenerated, 0}}, 2, "which nothing lets it"},
        {"a regenerating blocker lives with its lethal damage", {group({body(1, 0, 3, 3)}, {regenerating(body(0, 0, 1, 2))})},
         {{1, 0, alive, 1}, {0, 0, alive, 2}}, 0, "and lives"},
        // A band blocked by one creature: the attacking player splits the blocker's damage.
        {"a band takes its blocker's 3", {group({body(1, 0, 1, 3), body(1, 1, 1, 3)}, {body(0, 0, 3, 5)})},
         {{1, 0, alive, 1}, {1, 1, alive, 2}, {0, 0, alive, 2}}, 0, nullptr},
        {"a band takes 4 of its blocker's 3", {group({body(1, 0, 1, 3), body(1, 1, 1, 3)}, {body(0, 0, 3, 5)})},
         {{1, 0, alive, 2}, {1, 1, alive, 2}, {0, 0, alive, 2}}, 0, "took 4 of its blockers' 3"},
        // Damage lost on the way, the unblocked, and the attacking player's life.
        {"5 over two 0/9 that took 2 and 2", {group({body(1, 0, 5, 5)}, {body(0, 0, 0, 9), body(0, 1, 0, 9)})},
         {{1, 0, alive, 0}, {0, 0, alive, 2}, {0, 1, alive, 2}}, 0, "took 4 of the 5"},
        {"an unblocked 3 and a blocked one whose blockers are gone",
         {group({body(1, 0, 3, 3)}, {}, false), group({body(1, 1, 4, 4)}, {}, true)},
         {{1, 0, alive, 0}, {1, 1, alive, 0}}, 3, nullptr},
        {"the blocked one without blockers reaches the player",
         {group({body(1, 0, 3, 3)}, {}, false), group({body(1, 1, 4, 4)}, {}, true)},
         {{1, 0, alive, 0}, {1, 1, alive, 0}}, 7, "the unblocked damage is 3"},
        {"the attacking player loses life", {group({body(1, 0, 3, 3)}, {}, false)}, {{1, 0, alive, 0}}, 3,
         "though it attacked", 1},
        // A warded blocker still takes a trampler's lethal damage, all of it prevented.
        {"5 over a warded 0/6: none over", {group({body(1, 0, 5, 5, TRAMPLE)}, {warded(body(0, 0, 0, 6))})},
         {{1, 0, alive, 0}, {0, 0, alive, 0}}, 0, nullptr},
        {"5 over a warded 0/6: all 5 over", {group({body(1, 0, 5, 5, TRAMPLE)}, {warded(body(0, 0, 0, 6))})},
         {{1, 0, alive, 0}, {0, 0, alive, 0}}, 5, "at most 0 more tramples over"},
        {"7 over a warded 0/6: 1 over", {group({body(1, 0, 7, 7, TRAMPLE)}, {warded(body(0, 0, 0, 6))})},
         {{1, 0, alive, 0}, {0, 0, alive, 0}}, 1, nullptr},
        {"7 over a warded 0/6 and a 3/4: none over though the 3/4 dies",
         {group({body(1, 0, 7, 7, TRAMPLE)}, {warded(body(0, 0, 0, 6)), body(0, 1, 3, 4)})}, {{1, 0, alive, 3}, {0, 0, alive, 0}},
         0, nullptr},
        {"7 over a warded 0/6 and a 3/4: 3 over", {group({body(1, 0, 7, 7, TRAMPLE)}, {warded(body(0, 0, 0, 6)), body(0, 1, 3, 4)})},
         {{1, 0, alive, 3}, {0, 0, alive, 0}}, 3, "at most 0 more"},
        {"a warded blocker shows combat damage", {group({body(1, 0, 3, 3)}, {warded(body(0, 0, 0, 6))})},
         {{1, 0, alive, 0}, {0, 0, alive, 3}}, 0, "which nothing may deal it"},
        {"a warded blocker dies", {group({body(1, 0, 3, 3)}, {warded(body(0, 0, 2, 2))})}, {{1, 0, alive, 0}}, 0,
         "no damage of its attackers could reach it"},
        {"a warded attacker deals nothing to its blocker", {group({warded(body(1, 0, 4, 4))}, {body(0, 0, 2, 5)})},
         {{1, 0, alive, 0}, {0, 0, alive, 4}}, 0, "more than the 0 its group deals"},
        // A shield used: less may show on creatures and players, never more.
        {"a shield keeps 2 of an unblocked 3 off the player", {group({body(1, 0, 3, 3)}, {}, false)},
         {{1, 0, alive, 0}}, 1, nullptr, 0, true},
        {"the same without a shield", {group({body(1, 0, 3, 3)}, {}, false)}, {{1, 0, alive, 0}}, 1,
         "the unblocked damage is 3"},
        {"a shield keeps 1 off a blocker", {group({body(1, 0, 3, 3)}, {body(0, 0, 2, 5)})},
         {{1, 0, alive, 2}, {0, 0, alive, 2}}, 0, nullptr, 0, true},
        {"a shield keeps 1 off an attacker", {group({body(1, 0, 3, 3)}, {body(0, 0, 2, 5)})},
         {{1, 0, alive, 1}, {0, 0, alive, 3}}, 0, nullptr, 0, true},
        {"with a shield, an attacker shows more than its blockers dealt", {group({body(1, 0, 3, 4)}, {body(0, 0, 2, 5)})},
         {{1, 0, alive, 3}, {0, 0, alive, 3}}, 0, "took 3 of its blockers' 2", 0, true},
        {"with a shield, 7 over two 3/4 still tramples over none while one lives unhurt",
         {group({colossus}, {angel_a, angel_b})}, {{1, 0, alive, 3}, {0, 1, alive, 0}}, 3, "at most 0 more", 0, true},
        {"with a shield, 9 over two 3/4 still tramples 1 at most", {group({giant}, {angel_a, angel_b})},
         {{1, 0, alive, 6}}, 2, "at most 1 more", 0, true},
    };
    for (const JudgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CombatPassStart start;
        start.attacking_player = 1;
        start.life[0] = 20;
        start.life[1] = 20;
        start.groups = c.groups;
        CombatPassEnd end;
        end.life[0] = 20 - c.human_loss;
        end.life[1] = 20 - c.computer_loss;
        for (const Outcome& o : c.outcomes) end.creatures[{o.player, o.slot}] = CombatCreatureEnd{o.fate, o.damage};
        end.prevention_used = c.shield_used;
        const std::string judged = headless::judge_combat_pass(start, end);
        if (c.departure == nullptr)
            EXPECT_EQ(judged, "");
        else
            EXPECT_NE(judged.find(c.departure), std::string::npos) << judged;
    }
}

// The duels of a soak with the check watching: every combat judged by the rules. Answers the human's casts of its
// counter-spells and the computer's spells they countered, read from the transcripts.
struct SoakRun {
    headless::CombatCheck check;
    int human_counters = 0;
    int countered_by_human = 0;
};

void play_checked(SoakRun* run, const char* label, uint64_t seed, int games, bool computer_opponent,
                  const std::vector<int>* rows, const std::vector<int>& counter_rows = {})
{
    for (int game = 0; game < games; ++game) {
        headless::DuelSetup setup;
        setup.seed = seed;
        setup.game = game;
        setup.chooser_plays_computer = !computer_opponent;
        if (rows != nullptr) {
            setup.human = headless::build_game_row_deck(*rows, seed, game, 0, "human");
            setup.computer = headless::build_game_row_deck(*rows, seed, game, 1, "computer");
        } else {
            setup.human = headless::build_seeded_deck(headless::mix_seed(seed, game, 3), "human");
            setup.computer = headless::build_seeded_deck(headless::mix_seed(seed, game, 4), "computer");
        }
        run->check.label = std::string(label) + " game " + std::to_string(game + 1);
        setup.combat_check = &run->check;
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        EXPECT_FALSE(outcome.stopped()) << run->check.label;
        // A computer's spell countered while the last spell cast was one of the human's counter-spells.
        bool human_countering = false;
        std::istringstream lines(transcript.text);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" casts ") != std::string::npos) {
                human_countering = false;
                for (int row : counter_rows)
                    if (line == std::string("    Human casts ") + global_cards_data[row].short_name) {
                        human_countering = true;
                        ++run->human_counters;
                    }
            } else if (human_countering && line.rfind("    Computer's ", 0) == 0 &&
                       line.size() > 13 && line.compare(line.size() - 13, 13, " is countered") == 0) {
                ++run->countered_by_human;
            }
        }
    }
}

// The soak: seeded duels over the default decks, the random chooser in both seats and the computer opponent in
// its own; then decks of counter-spells, tramplers and regenerating creatures. No combat departs from the rules,
// every combat of the default decks is judged, and the soak meets what it is there for: trample, first strike,
// protection and banding among several blockers, creatures that regenerate, and counter-spells the human plays.
TEST(CombatCheck, NoCombatOfTheSoakDepartsFromTheRules)
{
    headless::use_catalogue_table();
    headless::fill_card_record_codes_from_catalogue();
    SoakRun defaults;
    play_checked(&defaults, "chooser", 20260, 150, false, nullptr);
    play_checked(&defaults, "computer", 20261, 6, true, nullptr);
    const headless::CombatCheck::Counts& counts = defaults.check.counts;
    EXPECT_TRUE(defaults.check.departures.empty()) << defaults.check.summary();
    EXPECT_EQ(counts.judged, counts.combats) << defaults.check.summary();
    EXPECT_GT(counts.trample_multi_blocked, 20) << defaults.check.summary();
    EXPECT_GT(counts.first_strike_multi_blocked, 20) << defaults.check.summary();
    EXPECT_GT(counts.protection_multi_blocked, 5) << defaults.check.summary();
    EXPECT_GT(counts.banding_multi_blocked, 5) << defaults.check.summary();

    // Blue and green rows by card id: the three counter-spells, two regenerating creatures, three tramplers and
    // plain creatures (one protected from green).
    std::vector<int> rows;
    for (int id : {762, 353, 821, 198, 221, 262, 803, 939, 314, 355, 154, 25, 150, 58, 357}) {
        rows.push_back(CardTypeFromID(id));
        ASSERT_NE(rows.back(), -1) << id;
    }
    const std::vector<int> counters(rows.begin(), rows.begin() + 3);
    for (int row : counters) ASSERT_NE(global_cards_data[row].type & CARD_TYPE_INTERRUPT, 0) << row;
    SoakRun answered;
    play_checked(&answered, "counter-spells", 11, 10, true, &rows, counters);
    EXPECT_TRUE(answered.check.departures.empty()) << answered.check.summary();
    EXPECT_GT(answered.check.counts.judged, 0) << answered.check.summary();
    EXPECT_GT(answered.check.counts.regenerated, 0) << answered.check.summary();
    EXPECT_GT(answered.human_counters, 0);
    EXPECT_GT(answered.countered_by_human, 0);

    // Green tramplers and the ward aura against white walls, bands and first strikers, with shields of every kind
    // (a creature's, a land's and an artifact's ability, a potion, the spell that leaves a paid shield): every
    // combat is judged, tramplers meet warded blockers and shields are used.
    std::vector<int> warded_rows;
    for (int id : {645, 803, 939, 863, 161, 382, 503, 182, 744, 481, 79, 740}) {
        warded_rows.push_back(CardTypeFromID(id));
        ASSERT_NE(warded_rows.back(), -1) << id;
    }
    SoakRun shielded;
    play_checked(&shielded, "wards and shields", 2718, 5, true, &warded_rows);
    const headless::CombatCheck::Counts& shield_counts = shielded.check.counts;
    EXPECT_TRUE(shielded.check.departures.empty()) << shielded.check.summary();
    EXPECT_EQ(shield_counts.judged, shield_counts.combats) << shielded.check.summary();
    EXPECT_GT(shield_counts.trample_over_warded, 0) << shielded.check.summary();
    EXPECT_GT(shield_counts.shields_used, 0) << shielded.check.summary();
}

}  // namespace
