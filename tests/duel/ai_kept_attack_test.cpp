// The computer's real attack is the attack its search scored: when the kept line is played for real, the
// attack (who attacks and who bands with whom) is the one its trial made, also when a banding creature lets
// the trials alternate between the banding plan and the plain one.
#include <map>
#include <utility>
#include <vector>

#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_handoff.h"
#include "ai_turn_kit.h"
#include "duel_flow_kit.h"
#include "support/level_scope.h"

namespace duelfx {
namespace {

// Who of the computer's creatures attacks, and with whom each is banded: (slot, combat link) of each attacker.
using AttackShape = std::vector<std::pair<int, int>>;

// Follows one turn of the computer: the attack each trial of each search declared, and for the real play the
// search whose kept line it played and the attack it declared.
struct AttackWatch {
    std::map<std::pair<int, int>, AttackShape> trial_attacks;  // (search, trial) -> the trial's attack
    int searches = 0;
    int played_search = -1;  // the last search before combat whose kept line the real play followed, its kept trial
    int played_trial = -1;
    AttackShape real_attack;  // empty when the real play attacked with nothing
    int banded_trials = 0;   // trials whose attack banded creatures together

    static AttackWatch*& current()
    {
        static AttackWatch* watch = nullptr;
        return watch;
    }
    static AttackShape shape()
    {
        AttackShape attack;
        for (int c = 0; c < g_active_cards_count[1]; ++c)
            if (is_in_play(1, c) && (card(1, c).state & STATE_ATTACKING)) attack.push_back({c, card(1, c).combat_link});
        return attack;
    }
    static void probe(SnapshotScope scope, int restored)
    {
        AttackWatch* self = current();
        if (scope != SnapshotScope::Search) return;
        if (!restored) {
            ++self->searches;
        } else if (!duel_in_simulation() && g_current_player == 1 && g_current_phase <= PHASE_MAIN) {
            // A search of the main phase before combat stopped: the real play follows the line it kept.
            self->played_search = self->searches;
            self->played_trial = g_ai_kept_line_trial;
        }
    }
    // Heard by the watching card when an attack has been declared (and once before, with no attacker marked).
    void attack_declared()
    {
        if (g_current_player != 1) return;
        const AttackShape attack = shape();
        if (duel_in_simulation()) {
            if (g_ai_combat_simulation_active) return;
            trial_attacks[{searches, g_ai_search_try_count}] = attack;
            for (const auto& [slot, link] : attack) banded_trials += link != 255 && link != slot ? 1 : 0;
        } else if (!attack.empty()) {
            real_attack = attack;
        }
    }
};

class AiKeptAttackTest : public DuelFlowTest {
protected:
    void TearDown() override
    {
        set_snapshot_probe(nullptr);
        AttackWatch::current() = nullptr;
        g_duel_ai_mode_state = 0;
        DuelFlowTest::TearDown();
    }
    static int creature_row(int16_t power, int16_t toughness, uint32_t abilities, Script script)
    {
        CardRecipe recipe;
        recipe.power = power;
        recipe.toughness = toughness;
        recipe.abilities = abilities;
        recipe.colored_cost = 1;
        recipe.generic_cost = 0;
        return define_scripted(recipe, std::move(script));
    }
};

// A computer's board on which the banding plan and the plain plan attack differently.
struct BandingBoard {
    const char* name;
    int banding_creatures;   // 2/2 creatures with banding
    int plain_power;         // a plain creature of this power and toughness beside them
    int blocker_toughness;   // the human's one untapped blocker, power 2
};

TEST_F(AiKeptAttackTest, AKeptLineWithABandingCreatureAttacksInRealPlayAsItsTrialDid)
{
    const BandingBoard boards[] = {
        {"one banding creature beside a 3/3", 1, 3, 4},
        {"two banding creatures beside a 3/3", 2, 3, 4},
    };
    for (const int level : vtest::kLevels)
        for (const BandingBoard& board : boards) {
            SCOPED_TRACE(testing::Message() << vtest::level_name(level) << ", " << board.name);
            reset_duel_for_test();
            card_scripts().clear();
            const vtest::ScopedLevel at(level);
            AttackWatch watch;
            AttackWatch::current() = &watch;
            set_snapshot_probe(&AttackWatch::probe);
            const Script watching = [](int, int, int event) {
                if (event == EVENT_ATTACKERS_DECLARED) AttackWatch::current()->attack_declared();
                return 0;
            };
            const Script quiet = [](int, int, int) { return 0; };

            // The computer's turn: lands, creatures that can attack, and a creature to cast, so that the real play
            // reads the kept line's main-phase choice before it attacks.
            g_duel_active = 1;
            g_current_player = 1;
            for (int i = 0; i < 4; ++i) put_in_play(1, basic_land_row(COLOR_GREEN));
            put_in_play(1, creature_row(2, 2, ABILITY_BANDING, watching));
            for (int i = 1; i < board.banding_creatures; ++i) put_in_play(1, creature_row(2, 2, ABILITY_BANDING, quiet));
            put_in_play(1, creature_row(static_cast<int16_t>(board.plain_power), static_cast<int16_t>(board.plain_power), 0, quiet));
            put_in_hand(1, creature_row(1, 1, 0, quiet));
            put_in_play(0, creature_row(2, static_cast<int16_t>(board.blocker_toughness), 0, quiet));
            play_computer_turn_on_board();
            set_snapshot_probe(nullptr);
            AttackWatch::current() = nullptr;

            ASSERT_GE(watch.played_search, 1) << "a search ended and its line was played";
            ASSERT_GE(watch.played_trial, 0);
            EXPECT_GT(watch.banded_trials, 0) << "some trials tried the banding plan";
            const auto kept = watch.trial_attacks.find({watch.played_search, watch.played_trial});
            ASSERT_NE(kept, watch.trial_attacks.end()) << "the kept trial declared an attack";
            ASSERT_FALSE(kept->second.empty()) << "the kept trial attacked";
            EXPECT_EQ(watch.real_attack, kept->second) << "the real attack is the kept trial's, bands included";
        }
}

}  // namespace
}  // namespace duelfx
